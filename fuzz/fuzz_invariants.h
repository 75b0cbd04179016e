// Checks shared by the machine-file fuzz targets: whatever the file held, the records stay
// within their limits. A broken limit stops the fuzzer like a crash.
#pragma once

#include <cstdlib>

#include "model/machine.h"
#include "model/tape.h"

namespace mtsim::fuzz {

inline void Require(bool holds) {
  if (!holds) std::abort();
}

inline void CheckLimits(const MachineDefinition& machine, const InputString& input) {
  Require(machine.description.size() <= kDescriptionCapacity);
  Require(machine.stateCount <= kSlotCapacity);
  Require(machine.symbolCount <= kSlotCapacity);
  Require(input.lastIndex <= kLastCell);
  for (const auto& row : machine.transitions.cells) {
    for (const auto& cell : row) Require(cell.size() <= kCellLength);
  }
}

}  // namespace mtsim::fuzz
