// Imports any bytes as a .jff with the symbols of some words added: either a machine mtsim can
// hold, whose words fit on its tape, or a refusal of one bounded line that a terminal shows as
// it is (no control character, whatever the file held). The page's way in, the bytes decoded
// and their entities weighed, gives such refusals too, or text that is UTF-8.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_invariants.h"
#include "jflap/entities.h"
#include "lote/lote.h"
#include "model/code_page.h"

namespace {

void RequireOneShownLine(std::string_view why) {
  mtsim::fuzz::Require(why.size() < 1024);
  for (const char c : why) mtsim::fuzz::Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mtsim;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const std::optional<std::string> text = jflap::DocumentAsUtf8(bytes)) {
    for (std::size_t at = 0; at < text->size();) fuzz::Require(NextCodePoint(*text, at).has_value());
    if (const std::optional<std::string> refusal = jflap::EntityRefusal(*text)) RequireOneShownLine(*refusal);
  }
  try {
    const lote::JflapMachine imported = lote::ImportJflap(bytes, "fuzz.jff", "ab<b");
    const MachineDefinition& m = imported.file.machine;
    fuzz::CheckLimits(m, imported.file.input);
    fuzz::Require(m.stateCount >= 1 && m.stateCount <= kMaxStates);
    fuzz::Require(m.symbolCount >= 1 && m.symbolCount <= kMaxSymbols);
    fuzz::Require(lote::DamageOf(imported.file).empty());
    const std::string word(static_cast<std::size_t>(imported.longestWord), 'a');
    fuzz::Require(imported.TapeInput(word).size() <= static_cast<std::size_t>(kTapeLength));
    (void)EncodeTextMachine(m);
  } catch (const lote::CommandError& refusal) {
    RequireOneShownLine(refusal.what());
  }
  return 0;
}
