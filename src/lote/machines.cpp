// Machine files as the command line reads them: the window's reader, then the checks that keep
// a file that holds no machine from being run or graded.
#include <algorithm>
#include <cerrno>

#include "lote/common.h"
#include "model/code_page.h"
#include "text/texts.h"

namespace mtsim::lote {
namespace fs = std::filesystem;


std::vector<std::string> CellWarnings(const MachineDefinition& machine) {
  std::vector<std::string> warnings;
  for (int r = 1; r <= std::min<int>(machine.stateCount, kMaxStates); ++r) {
    for (int c = 1; c <= std::min<int>(machine.symbolCount, kMaxSymbols); ++c) {
      const TransitionCell& cell = machine.transitions.cells[r][c];
      const CellFault fault = CheckCellText(machine, cell);
      if (fault == CellFault::None) continue;
      warnings.push_back("celda del estado " + MachineCharacterText(machine.states[r]) +
                         " con el símbolo " + MachineCharacterText(machine.symbols[c]) + " ('" +
                         ShownInMessage(cell) + "'): " + text::CellFaultWords(fault) +
                         "; una ejecución que llegue a ella aborta");
    }
  }
  return warnings;
}

MachineFile ReadMachineContent(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) throw ReadError(path, "no existe");
  if (!fs::is_regular_file(status)) throw ReadError(path, "no es un archivo");
  const char kind = MachineFileKind(path);
  if (kind != 'B' && kind != 'T') {
    throw ReadError(path, "la extensión debe ser .trn (binario), .txt (texto) o .jff (JFLAP)");
  }
  MachineFile file;
  // As in a window just started or with its machine closed: slots beyond the counts hold '-'.
  ClearAlphabets(file.machine);
  try {
    if (!ReadMachineFileAt(kind, path, file.machine, file.tape, file.input, &file.sizes)) {
      throw ReadError(path, SystemReason(errno));
    }
  } catch (const DamagedMachineFile& damaged) {
    throw DamagedMachine(path, damaged.reason());
  } catch (const std::ios_base::failure& failure) {
    throw CommandError(failure.what());
  }
  file.machine.name = MachineNameOfFile(path);
  file.machine.loaded = true;
  return file;
}

MachineFile ReadMachinePath(const fs::path& path) {
  MachineFile file = ReadMachineContent(path);
  const std::vector<std::string> damage = DamageOf(file);
  if (!damage.empty()) throw DamagedMachine(path, damage.front());
  return file;
}

std::string InputFromArgument(std::string_view utf8) {
  const std::optional<std::string> bytes = CodePageFromUtf8(utf8);
  if (!bytes || bytes->empty() || bytes->size() > static_cast<std::size_t>(kTapeLength)) {
    throw CommandError(std::string(text::kInputUndefinedOrTooLong) + ": '" + ValidUtf8(utf8) + "'");
  }
  // "Inicia proceso" refuses an input of one character (lastIndex 0).
  if (bytes->size() == 1) {
    throw CommandError(text::RefusalMessage(Session::Refusal::NoInput) + ": '" + ValidUtf8(utf8) + "'");
  }
  return *bytes;
}

std::optional<RunVerdict> VerdictOfWord(std::string_view word) {
  for (const RunVerdict verdict : {RunVerdict::Accepts, RunVerdict::Rejects, RunVerdict::Aborts,
                                   RunVerdict::Loops, RunVerdict::Limit}) {
    if (word == VerdictWord(verdict)) return verdict;
  }
  return std::nullopt;
}

std::string FinalTape(const Tape& tape) {
  std::string cells(tape.cells.begin(), tape.cells.end());
  while (!cells.empty() && cells.back() == kBlank) cells.pop_back();
  return cells;
}

std::string PointsText(std::uint64_t hundredths) {
  std::string text = std::to_string(hundredths / 100);
  const std::uint64_t part = hundredths % 100;
  if (part != 0) {
    text += '.';
    text += static_cast<char>('0' + part / 10);
    if (part % 10 != 0) text += static_cast<char>('0' + part % 10);
  }
  return text;
}

}  // namespace mtsim::lote
