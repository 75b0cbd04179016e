// Why what a file holds is no machine, in Spanish: for the command line and for what the page
// imports.
#pragma once

#include <string>
#include <vector>

#include "files/machine_file.h"

namespace mtsim {

// Why a machine read from a file is no machine, each reason in Spanish: no states or symbols,
// control characters or repeats in the alphabets, an initial or final state that is none of the
// states, more states or symbols than the grid holds. Empty for a machine.
std::vector<std::string> DamageOf(const MachineFile& file);

// A character of the machine for a message: 'p', or its code when it cannot be shown.
std::string MachineCharacterText(char c);

}  // namespace mtsim
