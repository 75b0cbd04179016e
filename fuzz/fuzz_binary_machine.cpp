// Decodes any 3401-byte record as a binary machine file (shorter inputs are padded with zeros,
// longer ones cut), then stores the result again and decodes that.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/machine_file.h"
#include "fuzz_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mtsim;
  std::string record(reinterpret_cast<const char*>(data), size < kMachineRecordSize ? size : kMachineRecordSize);
  record.resize(kMachineRecordSize, '\0');

  MachineDefinition machine;
  Tape tape;
  InputString input;
  DecodeBinaryMachine(record, machine, tape, input);
  fuzz::CheckLimits(machine, input);

  // What was read is stored again unchanged, but for the input, which becomes blanks.
  const std::string stored = EncodeBinaryMachine(machine, input);
  fuzz::Require(stored.size() == kMachineRecordSize);
  MachineDefinition again;
  Tape againTape;
  InputString againInput;
  DecodeBinaryMachine(stored, again, againTape, againInput);
  fuzz::Require(again.description == machine.description);
  fuzz::Require(again.stateCount == machine.stateCount && again.symbolCount == machine.symbolCount);
  fuzz::Require(again.transitions.cells == machine.transitions.cells);
  fuzz::Require(againInput.lastIndex == input.lastIndex);
  return 0;
}
