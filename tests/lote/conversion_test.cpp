// convierte never writes a machine that reads back as another one: what a text file cannot hold
// is refused with its reason, and every conversion that succeeds gives the same machine back.
#include <gtest/gtest.h>

#include "lote_support.h"

namespace mtsim::lote {
namespace {

using namespace testing;

// Palindromo's record with one field changed.
struct Variant {
  const char* name;
  std::string description;
  std::optional<std::pair<int, std::string>> cell;  // cell (1, column) as stored
  std::string storedInput;                          // empty: none stored
};

MachineFile Palindromo() { return ReadMachinePath(Example("Palindromo")); }

std::string RecordOf(const Variant& v) {
  MachineFile file = Palindromo();
  file.machine.description = v.description;
  if (v.cell) file.machine.transitions.cells[1][v.cell->first] = v.cell->second;
  InputString input;
  if (!v.storedInput.empty()) {
    std::copy(v.storedInput.begin(), v.storedInput.end(), input.chars.begin());
    input.lastIndex = static_cast<std::uint8_t>(v.storedInput.size() - 1);
  }
  return EncodeBinaryMachineWithInput(file.machine, input);
}

// Every field a machine file stores, side by side.
void ExpectSameMachine(const MachineFile& a, const MachineFile& b, const std::string& what) {
  EXPECT_EQ(a.machine.description, b.machine.description) << what;
  ASSERT_EQ(a.machine.stateCount, b.machine.stateCount) << what;
  ASSERT_EQ(a.machine.symbolCount, b.machine.symbolCount) << what;
  EXPECT_EQ(a.machine.initialState, b.machine.initialState) << what;
  EXPECT_EQ(a.machine.finalState, b.machine.finalState) << what;
  for (int i = 1; i <= a.machine.stateCount; ++i) EXPECT_EQ(a.machine.states[i], b.machine.states[i]) << what;
  for (int j = 1; j <= a.machine.symbolCount; ++j) EXPECT_EQ(a.machine.symbols[j], b.machine.symbols[j]) << what;
  for (int r = 1; r <= a.machine.stateCount; ++r) {
    for (int c = 1; c <= a.machine.symbolCount; ++c) {
      EXPECT_EQ(a.machine.transitions.cells[r][c], b.machine.transitions.cells[r][c])
          << what << ": cell " << r << ", " << c;
    }
  }
  ASSERT_EQ(a.input.lastIndex, b.input.lastIndex) << what;
  if (a.input.lastIndex > 0) {
    for (int k = 0; k <= a.input.lastIndex; ++k) EXPECT_EQ(a.input.chars[k], b.input.chars[k]) << what;
  }
}

TEST(Convierte, RefusesWhatATextFileCannotHold) {
  const std::string prefix = "un archivo de texto no puede guardar ";
  const std::vector<std::pair<Variant, std::string>> rows = {
      {{"a carriage return", "Palindromos\r5 :", {}, ""},
       prefix + "un salto de línea en el comentario, que allí parte la línea"},
      {{"a line feed", "Palindromos\n5 :", {}, ""},
       prefix + "un salto de línea en el comentario, que allí parte la línea"},
      {{"a semicolon", "Palindromos; 5 casos", {}, ""},
       prefix + "';' en el comentario, que allí termina el comentario"},
      {{"Ctrl-Z", "Palindromos\x1A", {}, ""}, prefix + "Ctrl-Z en el comentario, que allí termina el archivo"},
      {{"a short cell", "Palindromos", std::pair{1, std::string("p, 1")}, ""},
       prefix + "la celda de la fila 1 y la columna 1 (no tiene 7 caracteres) tal como está"},
      {{"an empty cell", "Palindromos", std::pair{2, std::string()}, ""},
       prefix + "la celda de la fila 1 y la columna 2 (no tiene 7 caracteres) tal como está"},
      {{"a line end in a cell", "Palindromos", std::pair{1, std::string("p, \n, D")}, ""},
       prefix + "la celda de la fila 1 y la columna 1 tal como está"},
      {{"a line end in the stored input", "Palindromos", {}, "<0\r1>"},
       prefix + "un salto de línea o Ctrl-Z en la entrada guardada"},
  };
  TempFolder folder;
  for (const auto& [variant, reason] : rows) {
    const fs::path from = folder / "VedOD-origen.trn";
    const fs::path to = folder / "VedOD-destino.txt";
    WriteBytes(from, RecordOf(variant));
    const Ran ran = Lote({"convierte", from.string(), to.string()});
    EXPECT_EQ(ran.code, kExitUsage) << variant.name;
    EXPECT_EQ(ran.err, "ERROR: no se puede escribir '" + to.string() + "': " + reason + "\n") << variant.name;
    EXPECT_FALSE(fs::exists(to)) << variant.name;
    // The binary kind holds it as it is.
    const fs::path copy = folder / "VedOD-copia.trn";
    EXPECT_EQ(Lote({"convierte", from.string(), copy.string(), "--forzar"}).code, kExitDone) << variant.name;
    EXPECT_EQ(ReadBytes(copy), ReadBytes(from)) << variant.name;
  }
}

// Every example, and records at the edge of what the text layout holds, both ways and back.
TEST(Convierte, EveryConversionGivesTheSameMachineBack) {
  TempFolder folder;
  std::vector<std::pair<std::string, fs::path>> sources;
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    const char kind = MachineFileKind(entry.path());
    const bool machine = entry.path().filename().string().starts_with(kMachineFilePrefix);
    if (machine && (kind == 'B' || kind == 'T')) sources.emplace_back(entry.path().filename().string(), entry.path());
  }
  const std::vector<Variant> edges = {
      {"a colon and spaces", "  Palindromos: 5 casos  ", {}, ""},
      {"thirty characters", std::string(30, 'x'), {}, ""},
      {"Windows-1252 letters", "Pal\xEDndromos \xF1 \x80", {}, ""},
      {"no description", "", {}, ""},
      {"a stored input with a semicolon", "Palindromos", {}, "<0;1>"},
      {"a stored input of 25 characters", "Palindromos", {}, "<11111111111111111111111>"},
  };
  for (const Variant& v : edges) {
    const fs::path path = folder / ("VedOD-borde" + std::to_string(sources.size()) + ".trn");
    WriteBytes(path, RecordOf(v));
    sources.emplace_back(v.name, path);
  }
  ASSERT_GT(sources.size(), edges.size() + 10);
  for (const auto& [name, source] : sources) {
    const bool binary = MachineFileKind(source) == 'B';
    const fs::path there = folder / (binary ? "VedOD-ida.txt" : "VedOD-ida.trn");
    const fs::path back = folder / (binary ? "VedOD-vuelta.trn" : "VedOD-vuelta.txt");
    const Ran first = Lote({"convierte", source.string(), there.string(), "--forzar"});
    ASSERT_EQ(first.code, kExitDone) << name << first.err;
    const Ran second = Lote({"convierte", there.string(), back.string(), "--forzar"});
    ASSERT_EQ(second.code, kExitDone) << name << second.err;
    const MachineFile original = ReadMachineContent(source);
    ExpectSameMachine(original, ReadMachineContent(there), name + " converted");
    ExpectSameMachine(original, ReadMachineContent(back), name + " and back");
  }
}

}  // namespace
}  // namespace mtsim::lote
