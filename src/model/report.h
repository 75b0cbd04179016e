// The end of a run: its verdicts and complexities, and the accepted runs kept as test cases.
#pragma once

#include <array>
#include <cstdint>

#include "model/machine.h"
#include "model/run.h"
#include "model/tape.h"

namespace mtsim {

struct TestCase {
  std::uint16_t n = 0;  // input length - 3, modulo 65536
  std::uint32_t T = 0;  // steps of the run, the halting step not counted: as wide as stepCount
};

// The four most recent accepted runs of the current machine, oldest first.
struct TestCaseTable {
  std::array<TestCase, 4> cases{};
  std::uint8_t caseCount = 0;
};

enum class FinalStateVerdict { Reached, NotReached, Undefined };  // "ALCANZADO", ...

struct EndOfRunReport {
  FinalStateVerdict finalState = FinalStateVerdict::NotReached;
  bool headAtEnd = false;     // the head stopped on '<', '>' or 'b'
  bool traversed = false;     // stepCount >= the used tape length
  std::uint32_t temporal = 0;    // stepCount
  std::uint32_t spatial = 0;     // UsedTapeLength()
  std::uint32_t structural = 0;  // stateCount x symbolCount
  bool caseRecorded = false;  // an accepted run became the newest test case
  bool fitDue = false;        // a case was recorded and there are now four
};


// Cells from cell 1 on before the first 'b' or '<', or before cell 24: 0 to 23.
int UsedTapeLength(const Tape& tape);

// Cases 2, 3, 4 move to places 1, 2, 3 and caseCount becomes 4.
void DropOldestCase(TestCaseTable& table);

// Works out the verdicts of a run that ended and records an accepted run as test case; the run
// itself is left as it is. undefinedEnd is true for an ending in state '-'.
EndOfRunReport ReportEndOfRun(bool undefinedEnd, const MachineDefinition& machine,
                              const Tape& tape, const InputString& input, const RunState& run,
                              TestCaseTable& table);

}  // namespace mtsim
