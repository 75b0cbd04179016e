// A run watched for the moves dropped at the ends of the tape, where a tape without ends (JFLAP's)
// would go on: the head stays on cell 1 for an 'I' and on the last cell for a 'D'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/fast_run.h"
#include "model/machine.h"

namespace mtsim {

// A run from "Inicia proceso" watched for moves dropped at the ends of the tape.
struct EdgeWatch {
  RunEnding ending = RunEnding::StepLimit;  // StepLimit too when it stopped at the first drop
  std::uint32_t firstDrop = 0;  // the counted step whose move was dropped first; 0 for none
  char firstDropMove = 0;       // its move: 'I' on cell 1, 'D' on the last cell
  std::uint32_t lastDrop = 0;
};
// watchLeft false: only the last cell is watched.
EdgeWatch WatchEdges(const FastMachine& fast, const MachineDefinition& machine,
                     std::string_view input, std::uint32_t maxSteps, bool cycleCheck,
                     bool stopAtFirstDrop, bool watchLeft);
// For a run whose configuration came back after step cycleFoundAt: "el cabezal quedó contra el
// borde de la cinta en el paso N" when its cycle drops a move at an end of the tape, else "".
std::string EdgeReason(const FastMachine& fast, const MachineDefinition& machine,
                       std::string_view input, std::uint32_t cycleFoundAt);

}  // namespace mtsim
