// convierte and valida: machine files from one kind to another, and every fault of a file.
#include "lote/common.h"

namespace mtsim::lote {
namespace fs = std::filesystem;

namespace {

// A machine in any kind convierte reads; a damaged one is refused. What a .jff maps to is told
// on err.
MachineFile ReadAnyMachine(const fs::path& path, std::ostream& err) {
  if (MachineFileKind(path) != 'J') return ReadMachinePath(path);
  const JflapMachine jflap = ReadJflapMachine(path);
  for (const std::string& note : jflap.notes) err << note << "\n";
  err << VerdictRangeNote(CheckVerdictRange(jflap), false) << "\n";
  return jflap.file;
}

// The bytes the window's writers give for this machine in that kind, with its stored input when
// it has one (as "Guarda entrada" adds it).
std::string MachineBytes(char kind, const MachineFile& file, std::ostream& err) {
  if (kind == 'J') {
    const JflapExport jflap = ExportJflap(file);
    for (const std::string& note : jflap.notes) err << note << "\n";
    return jflap.xml;
  }
  if (kind == 'B') return EncodeBinaryMachineWithInput(file.machine, file.input);
  const bool stored = file.input.lastIndex > 0;
  return EncodeTextMachine(file.machine) + (stored ? EncodeTextInputLine(file.input) : "");
}

}  // namespace

int Convierte(const fs::path& from, const fs::path& to, bool force, std::ostream& out,
              std::ostream& err) {
  const char kind = MachineFileKind(to);
  if (kind == 0) {
    throw CommandError("no se puede escribir " + Quoted(to) +
                       ": la extensión debe ser .trn (binario), .txt (texto) o .jff (JFLAP)");
  }
  if (MachineFileKind(from) == 0) {
    throw ReadError(from, "la extensión debe ser .trn (binario), .txt (texto) o .jff (JFLAP)");
  }
  MachineFile file = ReadAnyMachine(from, err);
  file.machine.name = to.stem().string();
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec)) && !force) {
    throw CommandError("no se puede escribir " + Quoted(to) + ": ya existe (use --forzar)");
  }
  // A text file that read back as another machine would change the machine silently.
  if (kind == 'T') {
    const std::string refusal = TextLayoutRefusal(file.machine, file.input);
    if (!refusal.empty()) throw CommandError("no se puede escribir " + Quoted(to) + ": " + refusal);
  }
  const std::string bytes = MachineBytes(kind, file, err);
  // Stored as the window stores a machine: only over a file the user may write, a binary record
  // as the file's first record, through a temporary file of its own renamed over the old one.
  fileio::StoreResult stored;
  try {
    stored = fileio::StoreFile(
        to, bytes, kind == 'B' ? fileio::Placement::LeadingRecord : fileio::Placement::WholeFile,
        fileio::Opening::ExistingOrNew);
  } catch (const std::ios_base::failure& failure) {
    throw CommandError(failure.what());
  }
  if (!stored.stored) {
    throw CommandError("no se puede escribir " + Quoted(to) + ": " + stored.reason);
  }
  out << Printable(from.string()) << " -> " << Printable(to.string()) << " (" << bytes.size()
      << " bytes)\n";
  return kExitDone;
}

int Valida(const CheckCommand& command, std::ostream& out) {
  bool unreadable = false, damaged = false;
  json all = json::array();
  for (const fs::path& path : command.files) {
    std::vector<std::string> errors, warnings;
    std::string verdict = "correcta";
    try {
      if (MachineFileKind(path) == 'J') {
        const std::string xml = ReadJflapFile(path);
        try {
          warnings = CellWarnings(MachineFromJflap(xml, path.string()).machine);
        } catch (const CommandError& refusal) {
          errors.push_back(refusal.what());
        }
      } else {
        const MachineFile file = ReadMachineContent(path);
        errors = DamageOf(file);
        warnings = CellWarnings(file.machine);
      }
    } catch (const DamagedMachine& damage) {
      errors.push_back(damage.reason);
    } catch (const CommandError& error) {
      errors.push_back(error.what());
      verdict = "ilegible";
      unreadable = true;
    }
    if (!errors.empty() && verdict == "correcta") {
      verdict = "dañada";
      damaged = true;
    }
    if (command.format == Format::Json) {
      all.push_back(json{{"archivo", ValidUtf8(path.string())},
                         {"estado", verdict},
                         {"errores", errors},
                         {"avisos", warnings}});
      continue;
    }
    out << Printable(path.string()) << ": " << verdict;
    if (!warnings.empty()) {
      out << ", " << warnings.size() << (warnings.size() == 1 ? " aviso" : " avisos");
    }
    out << "\n";
    for (const std::string& error : errors) out << "  error: " << Printable(error) << "\n";
    for (const std::string& warning : warnings) out << "  aviso: " << Printable(warning) << "\n";
  }
  if (command.format == Format::Json) out << JsonText(all);
  return unreadable ? kExitUsage : damaged ? kExitFailed : kExitDone;
}

}  // namespace mtsim::lote
