// Decodes any bytes as a text machine file, over a machine that already holds one (the reader
// leaves fields without a line as they were), and checks the limits.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/machine_file.h"
#include "fuzz_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mtsim;
  MachineDefinition machine;
  machine.stateCount = 20;  // an earlier binary machine with full counts
  machine.symbolCount = 20;
  Tape tape;
  InputString input;
  input.lastIndex = 24;
  DecodeTextMachine(std::string_view(reinterpret_cast<const char*>(data), size), machine, tape,
                    input);
  fuzz::CheckLimits(machine, input);
  // Whatever was read can be stored again.
  (void)EncodeTextMachine(machine);
  (void)EncodeTextInputLine(input);
  return 0;
}
