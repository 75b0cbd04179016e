#include "model/report.h"

namespace mtsim {

int UsedTapeLength(const Tape& tape) {
  // The right marker '>' counts as used; the last cell stops the count whatever it holds.
  int cell = 1;
  while (cell < kLastCell && tape.cells[cell] != kBlank && tape.cells[cell] != kLeftMarker) {
    ++cell;
  }
  return cell - 1;
}

void DropOldestCase(TestCaseTable& table) {
  for (std::size_t k = 0; k + 1 < table.cases.size(); ++k) table.cases[k] = table.cases[k + 1];
  table.caseCount = 4;
}

EndOfRunReport ReportEndOfRun(bool undefinedEnd, const MachineDefinition& machine,
                              const Tape& tape, const InputString& input, const RunState& run,
                              TestCaseTable& table) {
  EndOfRunReport report;
  const bool accepted = run.currentState == machine.finalState;
  // The step engine keeps the head on the tape; the guard only protects a damaged record.
  const char underHead = tape.head < kTapeLength ? tape.cells[tape.head] : kBlank;
  const int used = UsedTapeLength(tape);

  if (undefinedEnd) {
    report.finalState = FinalStateVerdict::Undefined;
  } else {
    report.finalState = accepted ? FinalStateVerdict::Reached : FinalStateVerdict::NotReached;
  }
  report.headAtEnd = underHead == kLeftMarker || underHead == kRightMarker || underHead == kBlank;
  report.traversed = run.stepCount >= static_cast<std::uint32_t>(used);
  report.temporal = run.stepCount;
  report.spatial = static_cast<std::uint32_t>(used);
  report.structural = static_cast<std::uint32_t>(machine.stateCount) * machine.symbolCount;

  // An ending in '-' is accepted too when the final state itself is '-'.
  if (accepted && table.caseCount <= 4) {
    ++table.caseCount;
    if (table.caseCount > 4) DropOldestCase(table);
    // n is 16 bits wide ('<>' gives n = 65535); T keeps the whole count, so a long run is
    // never fitted from a wrapped value.
    table.cases[table.caseCount - 1] =
        TestCase{static_cast<std::uint16_t>(InputSize(input.lastIndex + 1u)), run.stepCount};
    report.caseRecorded = true;
    report.fitDue = table.caseCount == 4;
  }
  return report;
}

}  // namespace mtsim
