// A run that never drops a move at an end of the tape moves as it would on a tape without ends.
#include "model/edge_watch.h"

#include <algorithm>
#include <limits>

#include "model/run.h"
#include "model/tape.h"

namespace mtsim {

namespace {

struct StopAtDrop {};

}  // namespace

EdgeWatch WatchEdges(const FastMachine& fast, const MachineDefinition& machine,
                     std::string_view input, std::uint32_t maxSteps, bool cycleCheck,
                     bool stopAtFirstDrop, bool watchLeft) {
  Tape tape;
  InputString loaded;
  RunState run;
  ClearTape(tape);
  LoadInput(tape, loaded, input);
  run.runStarted = true;
  StartRun(machine, tape, run);
  EdgeWatch watch;
  std::uint32_t before = tape.head;
  const StepTrace trace = [&](const RunState& now, const Tape& after) {
    const bool moves = now.lastMove == 'D' || now.lastMove == 'I';
    if (moves && after.head == before && (watchLeft || now.lastMove == 'D')) {
      if (watch.firstDrop == 0) {
        watch.firstDrop = now.stepCount;
        watch.firstDropMove = now.lastMove;
      }
      watch.lastDrop = now.stepCount;
      if (stopAtFirstDrop) throw StopAtDrop{};
    }
    before = after.head;
  };
  try {
    watch.ending = RunFast(fast, tape, run, {maxSteps, cycleCheck, &trace});
  } catch (const StopAtDrop&) {
    watch.ending = RunEnding::StepLimit;
  }
  return watch;
}

std::string EdgeReason(const FastMachine& fast, const MachineDefinition& machine,
                       std::string_view input, std::uint32_t cycleFoundAt) {
  // The configuration after step cycleFoundAt came back: the steps after it go round the cycle,
  // whose length is at most cycleFoundAt, so one more such stretch holds all of it.
  const std::uint64_t through = std::min<std::uint64_t>(
      2 * std::uint64_t{cycleFoundAt}, std::numeric_limits<std::uint32_t>::max());
  const EdgeWatch watch = WatchEdges(fast, machine, input, static_cast<std::uint32_t>(through),
                                     false, false, true);
  if (watch.lastDrop <= cycleFoundAt) return "";
  return "el cabezal quedó contra el borde de la cinta en el paso " +
         std::to_string(watch.firstDrop);
}

}  // namespace mtsim
