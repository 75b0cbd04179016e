#include "model/cycle_check.h"

#include <functional>
#include <string_view>

namespace mtsim {

// Hashed and compared as its bytes.
static_assert(sizeof(Configuration) == kTapeLength + 2);

Configuration ConfigurationOf(const Tape& tape, const RunState& run) {
  return {tape.cells, tape.head, run.currentState};
}

std::size_t CycleMemory::Hash::operator()(const Configuration& configuration) const {
  return std::hash<std::string_view>()(
      std::string_view(reinterpret_cast<const char*>(&configuration), sizeof configuration));
}

std::optional<std::uint32_t> CycleMemory::Visit(const Configuration& configuration, std::uint32_t step) {
  const auto [place, isNew] = seen_.try_emplace(configuration, step);  // no node made for a known one
  if (isNew || place->second >= step) return std::nullopt;
  return place->second;
}

void CycleMemory::Forget(const Configuration& configuration, std::uint32_t step) {
  const auto found = seen_.find(configuration);
  if (found != seen_.end() && found->second == step) seen_.erase(found);
}

}  // namespace mtsim
