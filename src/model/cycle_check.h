// The cycle check of the run engine. A run is going round for ever once its configuration (the
// 25 cells, the head and the state) is one it was in at an earlier step: the engine then stops at
// the later step and reports it with that earlier one. Two ways of finding it, for two kinds of
// run: a memory of every configuration, which can forget a step taken back (the session's runs),
// and Brent's method, in constant memory, for a whole run that nobody steps back.
//
// What the engine asks of a cycle check, called C below, for a stepper S (see run_engine.h):
//   bool C.Begin(const S&, step)    before the first step of a call; true: already going round
//   void C.Keep(const S&, step)     at every step where StepsToKeep said one is due
//   std::uint64_t C.StepsToKeep(step) const    counted steps from step to the next Keep
//   bool C.Visit(const S&, step)    after each counted step; true: the configuration came back
//   std::uint32_t C.earlier() const the earlier step, once Begin or Visit said true
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>

#include "model/run.h"
#include "model/tape.h"

namespace mtsim {

struct Configuration {
  std::array<char, kTapeLength> cells{};
  std::uint8_t head = 0;
  char state = 0;
  bool operator==(const Configuration&) const = default;
};

Configuration ConfigurationOf(const Tape& tape, const RunState& run);

// The configurations a run has been in, each with the first step at which it was there.
class CycleMemory {
 public:
  void Clear() { seen_ = {}; }
  void Reserve(std::size_t configurations) { seen_.reserve(configurations); }
  std::size_t size() const { return seen_.size(); }
  // The configuration at `step`: the earlier step at which the run was in it, if there was one;
  // otherwise it is remembered at `step` (unless known already).
  std::optional<std::uint32_t> Visit(const Configuration& configuration, std::uint32_t step);
  // The configuration reached at `step` is taken back: it is forgotten when that step is the one
  // at which it was first reached.
  void Forget(const Configuration& configuration, std::uint32_t step);
  // The present configuration and those of the steps before it, taken back one after the other
  // (newest first) from what undo gives for each.
  template <typename History>
  void Rebuild(Tape tape, RunState run, const History& history);

 private:
  struct Hash {
    std::size_t operator()(const Configuration& configuration) const;
  };
  std::unordered_map<Configuration, std::uint32_t, Hash> seen_;
};

// For runs whose cycle nobody looks for.
struct NoCycleCheck {
  template <typename S>
  bool Begin(const S&, std::uint32_t) { return false; }
  template <typename S>
  void Keep(const S&, std::uint32_t) {}
  std::uint64_t StepsToKeep(std::uint32_t) const { return std::numeric_limits<std::uint64_t>::max(); }
  template <typename S>
  bool Visit(const S&, std::uint32_t) { return false; }
  std::uint32_t earlier() const { return 0; }
};

// The session's runs: every configuration goes into memory (none when it is null), and with stop
// a configuration found there ends the run. Stepping by hand remembers without stopping.
class RememberedCycles {
 public:
  RememberedCycles(CycleMemory* memory, bool stop) : memory_(memory), stop_(stop) {}
  template <typename S>
  bool Begin(const S& stepper, std::uint32_t step) { return Visit(stepper, step); }
  template <typename S>
  void Keep(const S&, std::uint32_t) {}
  std::uint64_t StepsToKeep(std::uint32_t) const { return std::numeric_limits<std::uint64_t>::max(); }
  template <typename S>
  bool Visit(const S& stepper, std::uint32_t step) {
    if (!memory_) return false;
    const std::optional<std::uint32_t> earlier = memory_->Visit(stepper.Now(), step);
    if (!earlier || !stop_) return false;
    earlier_ = *earlier;
    return true;
  }
  std::uint32_t earlier() const { return earlier_; }

 private:
  CycleMemory* memory_;
  bool stop_;
  std::uint32_t earlier_ = 0;
};

// Brent's method: one configuration kept, taken at the first step and again each time the steps
// since the last one reach a power of two, which then doubles. A cycle that begins at step s and
// is l steps long is found by about step 2s + 2l, in constant memory. S::Snapshot is what the
// stepper keeps of a configuration to tell it again at once.
template <typename S>
class BrentCycleCheck {
 public:
  bool Begin(const S&, std::uint32_t step) {
    nextKeep_ = step;
    power_ = 1;
    return false;
  }
  void Keep(const S& stepper, std::uint32_t step) {
    if (step != nextKeep_) return;
    kept_ = stepper.Save();
    keptStep_ = step;
    nextKeep_ += power_;
    power_ <<= 1;
  }
  std::uint64_t StepsToKeep(std::uint32_t step) const { return nextKeep_ - step; }
  bool Visit(const S& stepper, std::uint32_t) { return stepper.Matches(kept_); }
  std::uint32_t earlier() const { return keptStep_; }

 private:
  typename S::Snapshot kept_{};
  std::uint32_t keptStep_ = 0;
  std::uint64_t nextKeep_ = 0;
  std::uint64_t power_ = 1;
};

template <typename History>
void CycleMemory::Rebuild(Tape tape, RunState run, const History& history) {
  seen_ = {};
  seen_.reserve(history.size() + 1);
  seen_[ConfigurationOf(tape, run)] = run.stepCount;
  for (auto change = history.rbegin(); change != history.rend(); ++change) {
    UndoStep(tape, run, *change);
    seen_[ConfigurationOf(tape, run)] = run.stepCount;
  }
}

}  // namespace mtsim
