// The precomputed run against Step on machines made from the fuzz input: every ending, tape,
// head, state and step count must agree, and a cycle may only be reported for a run that never
// ends. An odd first byte decodes the rest as a binary machine file (its stored input is the
// input); an even one builds machine and input from the bytes directly, drawing states and
// symbols from a few characters so that runs go on for a while.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/machine_file.h"
#include "fuzz_invariants.h"
#include "model/differential.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mtsim;
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  testing::DifferentialCase c;
  if (data[0] % 2 == 1) {
    std::string record = bytes.substr(0, kMachineRecordSize);
    record.resize(kMachineRecordSize, '\0');
    ClearAlphabets(c.machine);
    Tape tape;
    InputString input;
    DecodeBinaryMachine(record, c.machine, tape, input);
    c.input = input.lastIndex > 0 ? std::string(input.chars.data(), input.lastIndex + 1u) : "<01>";
  } else {
    c = testing::CaseFromBytes(bytes);
  }
  fuzz::Require(testing::DifferenceFromStep(c, 2000).empty());
  return 0;
}
