// mtsim-lote's commands through its whole command line (Main), on the example machines and on
// machines written for the test into a private folder.
#include "lote/lote.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "../files/file_test_support.h"
#include "../model/machine_fixture.h"
#include "analysis/fit.h"
#include "analysis/number_text.h"
#include "files/machine_file.h"
#include "model/run.h"

namespace mtsim::lote {
namespace {

namespace fs = std::filesystem;
using filetest::ReadBytes;
using filetest::TempFolder;
using filetest::WriteBytes;
using nlohmann::json;

const fs::path kExamples = MTSIM_EXAMPLES_DIR;
const fs::path kData = MTSIM_TEST_DATA_DIR;

struct Ran {
  int code;
  std::string out, err;
};

Ran Lote(std::vector<std::string> args) {
  args.insert(args.begin(), "mtsim-lote");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int code = Main(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

std::string Example(const std::string& name, const char* extension = ".trn") {
  return (kExamples / ("VedOD-" + name + extension)).string();
}

// A machine written as the window writes a text file, for the machines that never halt; the
// grid's confirmation leaves no cell empty, an unused one reads "-, -, -".
std::string WriteMachine(const TempFolder& folder, const std::string& fileName,
                         MachineDefinition machine) {
  for (int r = 1; r <= machine.stateCount; ++r) {
    for (int c = 1; c <= machine.symbolCount; ++c) {
      if (machine.transitions.cells[r][c].empty()) SetTableCell(machine.transitions, r, c, "-, -, -");
    }
  }
  const fs::path path = folder / fileName;
  WriteBytes(path, EncodeTextMachine(machine));
  return path.string();
}

// Back and forth between cell 1 and the right marker for ever.
MachineDefinition Bouncer() {
  MachineDefinition m = testing::MakeMachine(
      "pqf", "01<>b", {{'p', '1', "p, 1, D"}, {'p', '0', "p, 0, D"}, {'p', '>', "q, >, I"},
                       {'q', '1', "q, 1, I"}, {'q', '0', "q, 0, I"}, {'q', '<', "p, <, D"}});
  m.finalState = 'f';
  return m;
}

// Counts in binary on cells 1 to 23 for ever: its first repeated configuration lies beyond any
// limit a test uses.
MachineDefinition Counter() {
  MachineDefinition m = testing::MakeMachine(
      "rcf", "01b<", {{'r', '0', "r, 0, D"}, {'r', '1', "r, 1, D"}, {'r', 'b', "c, b, I"},
                      {'c', '1', "c, 0, I"}, {'c', '0', "r, 1, D"}, {'c', '<', "r, <, D"}});
  m.finalState = 'f';
  return m;
}

// --- ejecuta -----------------------------------------------------------------------------------

// The examples' verdicts and step counts, as the window's run of them gives them.
TEST(Ejecuta, ExamplesGiveTheWindowsResultsAndSteps) {
  struct Row {
    const char* machine;
    const char* input;
    const char* result;
    std::uint32_t steps;
    const char* finalStateWords;
    const char* tape;
  };
  const std::vector<Row> rows = {
      {"Incremento_binario", "<1011>", "acepta", 8, "ALCANZADO", "<1100>"},
      {"Incremento_binario", "<11111>", "acepta", 16, "ALCANZADO", "<100000>"},
      {"Suma_unaria", "<11+111>", "acepta", 7, "ALCANZADO", "<11111>"},
      {"Copia_unaria", "<11111111>", "acepta", 161, "ALCANZADO", "<11111111>11111111"},
      {"Palindromo", "<0111>", "rechaza", 5, "NO ALCANZADO", "<x111>"},
      {"Palindromo", "<1001001>", "acepta", 35, "ALCANZADO", "<xxxxxxx>"},
      {"Ceros_unos", "<10>", "rechaza", 0, "NO ALCANZADO", "<10>"},
      {"LBA_0n1n2n", "<000011112222>", "acepta", 76, "ALCANZADO", "<xxxxyyyyzzzz>"},
      {"LBA_0n1n2n", "<021>", "rechaza", 1, "NO ALCANZADO", "<x21>"},
      {"Complemento_indef", "<0121>", "rechaza", 3, "NO (INDEF.)", "<1021>"},
      {"Paridad_aborta", "<1101>", "aborta", 2, "NO ALCANZADO", "<1101>"},
      {"Paridad_aborta", "<11111111>", "acepta", 8, "ALCANZADO", "<11111111>"},
  };
  for (const char* extension : {".trn", ".txt"}) {
    for (const Row& row : rows) {
      const std::string name = std::string(row.machine) + extension + " " + row.input;
      const Ran ran = Lote({"ejecuta", Example(row.machine, extension), row.input, "--formato", "json"});
      ASSERT_EQ(ran.code, kExitDone) << name << ran.err;
      const json result = json::parse(ran.out).at(0);
      EXPECT_EQ(result["entrada"], row.input) << name;
      EXPECT_EQ(result["resultado"], row.result) << name;
      EXPECT_EQ(result["pasos"], row.steps) << name;
      EXPECT_EQ(result["temporal"], row.steps) << name;
      EXPECT_EQ(result["estado"], row.finalStateWords) << name;
      EXPECT_EQ(result["cinta"], row.tape) << name;
    }
  }
}

TEST(Ejecuta, ReportsEveryFieldOfTheWindowsReport) {
  const Ran ran = Lote({"ejecuta", Example("Incremento_binario"), "<1011>", "<0>", "--formato", "csv"});
  ASSERT_EQ(ran.code, kExitDone) << ran.err;
  EXPECT_EQ(ran.out,
            "entrada,n,resultado,pasos,estado_final,estado,cabezal,cadena,estructural,espacial,"
            "temporal,cinta\n"
            "<1011>,3,acepta,8,f,ALCANZADO,SOBRE ENTRADA,RECORRIDA,42,5,8,<1100>\n"
            "<0>,0,acepta,2,f,ALCANZADO,SOBRE ENTRADA,RECORRIDA,42,2,2,<1>\n");
}

// The trace is the window's list: step 0 and every counted step, by Step itself.
TEST(Ejecuta, TraceIsTheWindowsListLineForLine) {
  for (const char* input : {"<1011>", "<0110>", "<1101>"}) {
    MachineFile file = ReadMachinePath(Example("Palindromo"));
    Tape tape;
    InputString in;
    ClearTape(tape);
    LoadInput(tape, in, input);
    RunState run;
    StartRun(file.machine, tape, run);
    std::string expected = InstantaneousDescription(run, tape) + "\n";
    while (Step(file.machine, tape, run).result == StepResult::Stepped) {
      expected += InstantaneousDescription(run, tape) + "\n";
    }
    const Ran ran = Lote({"ejecuta", Example("Palindromo"), input, "--traza"});
    ASSERT_EQ(ran.code, kExitDone);
    EXPECT_EQ(ran.out.substr(0, expected.size()), expected) << input;
    EXPECT_EQ(ran.out.substr(expected.size(), 8), "entrada ") << input;
  }
}

TEST(Ejecuta, MachinesThatNeverHaltEndInACycleOrAtTheLimit) {
  TempFolder folder;
  const std::string bouncer = WriteMachine(folder, "VedOD-rebote.txt", Bouncer());
  const std::string counter = WriteMachine(folder, "VedOD-contador.txt", Counter());
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* result;
    std::uint32_t minSteps, maxSteps;
  };
  const std::vector<Case> cases = {
      // The bounce repeats every 6 steps from step 0: found within a few rounds.
      {"bounce", {"ejecuta", bouncer, "<11>"}, "bucle", 6, 30},
      {"bounce under a low limit", {"ejecuta", bouncer, "<11>", "--max-pasos", "4"}, "limite", 4, 4},
      {"counter", {"ejecuta", counter, "<0000000000000000000000", "--max-pasos", "100000"},
       "limite", 100000, 100000},
      // Four digits repeat after 2^4 increments.
      {"small counter", {"ejecuta", counter, "<0000"}, "bucle", 40, 400},
  };
  for (Case c : cases) {
    c.args.insert(c.args.end(), {"--formato", "json"});
    const Ran ran = Lote(c.args);
    ASSERT_EQ(ran.code, kExitDone) << c.name << ran.err;
    const json result = json::parse(ran.out).at(0);
    EXPECT_EQ(result["resultado"], c.result) << c.name;
    EXPECT_GE(result["pasos"], c.minSteps) << c.name;
    EXPECT_LE(result["pasos"], c.maxSteps) << c.name;
  }
}

TEST(Ejecuta, InputsTheWindowRefusesAreRefusedBeforeAnythingRuns) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"26 characters", "<111111111111111111111111>"},
      {"empty", ""},
      {"a character Windows-1252 cannot hold", "<1\xCE\xB1>"},
      {"one character", "1"},
  };
  for (const auto& [name, input] : cases) {
    const Ran ran = Lote({"ejecuta", Example("Incremento_binario"), "<1011>", input});
    EXPECT_EQ(ran.code, kExitUsage) << name;
    EXPECT_EQ(ran.out, "") << name;
    EXPECT_EQ(ran.err.rfind("ERROR: ", 0), 0u) << name;
    EXPECT_NE(ran.err.find(input.empty() ? "sin definir" : input), std::string::npos) << name;
  }
  // Latin letters Windows-1252 holds are taken, and shown again in UTF-8.
  const Ran latin = Lote({"ejecuta", Example("Incremento_binario"), "<\xC3\xB1>", "--formato", "csv"});
  EXPECT_EQ(latin.code, kExitDone);
  EXPECT_NE(latin.out.find("<\xC3\xB1>,0,aborta"), std::string::npos) << latin.out;
}

// --- prueba ------------------------------------------------------------------------------------

TEST(Prueba, PassesAndFailsWithTheirExitCodes) {
  TempFolder folder;
  const fs::path good = folder / "buenos.txt";
  WriteBytes(good, "# Incremento binario\n<1011> acepta 8\n\n<0> acepta\r\n  <11111> acepta 16\n");
  const Ran passing = Lote({"prueba", Example("Incremento_binario"), good.string()});
  EXPECT_EQ(passing.code, kExitDone) << passing.err;
  EXPECT_EQ(passing.out.substr(passing.out.rfind("3 passed")), "3 passed, 0 failed\n");

  const fs::path bad = folder / "malos.txt";
  WriteBytes(bad, "<1011> acepta 9\n<0111> acepta\n<0110> acepta 14\n");
  const Ran failing = Lote({"prueba", Example("Palindromo", ".txt"), bad.string()});
  EXPECT_EQ(failing.code, kExitFailed);
  EXPECT_NE(failing.out.find("FALLA  <1011> acepta 9 (línea 1): rechaza"), std::string::npos)
      << failing.out;
  EXPECT_NE(failing.out.find("se esperaba acepta y resulta rechaza"), std::string::npos);
  EXPECT_NE(failing.out.find("ok  <0110> acepta 14 (línea 3)"), std::string::npos);
  EXPECT_EQ(failing.out.substr(failing.out.rfind("1 passed")), "1 passed, 2 failed\n");

  const fs::path steps = folder / "pasos.txt";
  WriteBytes(steps, "<0110> acepta 13\n");
  const Ran wrongSteps = Lote({"prueba", Example("Palindromo"), steps.string()});
  EXPECT_EQ(wrongSteps.code, kExitFailed);
  EXPECT_NE(wrongSteps.out.find("se esperaban 13 pasos y son 14"), std::string::npos);
}

TEST(Prueba, ABadCasesFileIsAUsageErrorNamingTheLine) {
  TempFolder folder;
  const std::vector<std::pair<std::string, std::string>> files = {
      {"unknown result", "<1011> acepta\n<0> quizas\n"},
      {"steps not a number", "<1011> acepta ocho\n"},
      {"text after the steps", "<1011> acepta 8 9\n"},
      {"input too long", "<11111111111111111111111111> rechaza\n"},
  };
  for (const auto& [name, content] : files) {
    const fs::path path = folder / "casos.txt";
    WriteBytes(path, content);
    const Ran ran = Lote({"prueba", Example("Incremento_binario"), path.string()});
    EXPECT_EQ(ran.code, kExitUsage) << name;
    EXPECT_EQ(ran.out, "") << name;
    EXPECT_NE(ran.err.find("casos.txt': línea "), std::string::npos) << name << ran.err;
  }
}

// --- califica ----------------------------------------------------------------------------------

TEST(Califica, GradesAFolderAndGoesOnPastADamagedFile) {
  TempFolder folder;
  fs::copy_file(Example("Palindromo"), folder / "VedOD-ana.trn");
  fs::copy_file(Example("Palindromo", ".txt"), folder / "VedOD-beto.txt");
  fs::copy_file(Example("Ceros_unos"), folder / "VedOD-carla.trn");
  fs::copy_file(kData / "VedOD-corto.trn", folder / "VedOD-dani.trn");
  WriteBytes(folder / "notas.txt", "not a machine");  // not VedOD-*: left out
  WriteMachine(folder, "VedOD-eva.txt", Bouncer());
  const fs::path cases = folder / "casos.txt";
  WriteBytes(cases, "<0110> acepta\n<1001001> acepta 35\n<10> rechaza\n");

  const Ran ran = Lote({"califica", cases.string(), folder.path().string(), "--formato", "csv"});
  EXPECT_EQ(ran.code, kExitDone) << ran.err;
  EXPECT_EQ(ran.out,
            "maquina,aprobados,total,pasos\n"
            "VedOD-ana.trn,3,3,52\n"
            "VedOD-beto.txt,3,3,52\n"
            "VedOD-carla.trn,1,3,0\n"
            "VedOD-dani.trn,0,3,\n"
            "VedOD-eva.txt,0,3,0\n");
  EXPECT_NE(ran.err.find("VedOD-dani.trn': archivo dañado: tiene 100 bytes"), std::string::npos)
      << ran.err;

  const Ran asJson = Lote({"califica", cases.string(), folder.path().string(), "--formato", "json"});
  const json rows = json::parse(asJson.out);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (json{{"maquina", "VedOD-ana.trn"}, {"aprobados", 3}, {"total", 3}, {"pasos", 52}}));
  EXPECT_EQ(rows[3]["aprobados"], 0);
  EXPECT_NE(rows[3]["error"].get<std::string>().find("archivo dañado"), std::string::npos);
  EXPECT_FALSE(rows[4].contains("error"));

  const Ran text = Lote({"califica", cases.string(), (folder / "VedOD-dani.trn").string(),
                         Example("Palindromo")});
  EXPECT_EQ(text.code, kExitDone);
  EXPECT_EQ(text.out,
            "VedOD-dani.trn: ERROR: no se puede leer '" + (folder / "VedOD-dani.trn").string() +
                "': archivo dañado: tiene 100 bytes y una máquina ocupa 3401\n"
                "VedOD-Palindromo.trn: 3 de 3 casos, 52 pasos\n");
}

TEST(Califica, ReportsProgressForEveryMachine) {
  TempFolder folder;
  const fs::path cases = folder / "casos.txt";
  WriteBytes(cases, "<0110> acepta\n");
  std::vector<std::string> seen;
  const GradeProgress progress = [&](std::size_t done, std::size_t total, const std::string& name) {
    seen.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + name);
  };
  std::ostringstream out, err;
  GradeCommand command{cases, {Example("Palindromo"), Example("Ceros_unos")}};
  EXPECT_EQ(Califica(command, out, err, progress), kExitDone);
  EXPECT_EQ(seen, (std::vector<std::string>{"0/2 VedOD-Palindromo.trn", "1/2 VedOD-Ceros_unos.trn",
                                            "2/2 "}));
}

// --- complejidad -------------------------------------------------------------------------------

// The texts of the window's fit panel for the same four accepted runs, and its "Calcula".
TEST(Complejidad, ShowsTheWindowsCoefficientTexts) {
  struct Case {
    const char* machine;
    std::vector<std::string> inputs;
    const char* expression;
    const char* calculate;
  };
  const std::vector<Case> cases = {
      {"Incremento_binario", {"<11>", "<111>", "<1111>", "<11111>"},
       "T(n) = 0.0000·n³ + -0.0000·n² + 3.0000·n + 4.0000", "T(10) =   34"},
      {"Copia_unaria", {"<11>", "<111>", "<11111>", "<11111111>"},
       "T(n) = 0.0000·n³ + 2.0000·n² + 8.0000·n + 7.0000", "T(10) =  287"},
      {"LBA_0n1n2n", {"<012>", "<001122>", "<000111222>", "<000011112222>"},
       "T(n) = -0.0000·n³ + 0.4444·n² + 1.8889·n + 1.4444", "T(10) =   65"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"complejidad", Example(c.machine)};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    args.insert(args.end(), {"--calcula", "10"});
    const Ran ran = Lote(args);
    ASSERT_EQ(ran.code, kExitDone) << c.machine << ran.err;
    EXPECT_NE(ran.out.find(std::string(c.expression) + "\n" + c.calculate + "\n"), std::string::npos)
        << c.machine << "\n" << ran.out;
  }
}

TEST(Complejidad, RefusesAsTheWindowDoes) {
  struct Case {
    const char* name;
    std::vector<std::string> inputs;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"repeated sizes", {"<11>", "<10>", "<1111>", "<11111>"},
       "Calculo de complejidad suspendido - registros repetidos\n"},
      {"size 0 among the first three", {"<0>", "<11>", "<111>", "<1111>"},
       "Floating point division by zero.\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"complejidad", Example("Incremento_binario")};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    const Ran ran = Lote(args);
    EXPECT_EQ(ran.code, kExitFailed) << c.name;
    EXPECT_EQ(ran.err, c.message) << c.name;
    EXPECT_EQ(ran.out.find("T(n)"), std::string::npos) << c.name;
  }
  const Ran rejected = Lote({"complejidad", Example("Palindromo"), "<11>", "<10>", "<0110>", "<1001001>"});
  EXPECT_EQ(rejected.code, kExitFailed);
  EXPECT_EQ(rejected.err, "ERROR: la entrada <10> no es aceptada\nHay 3 casos y son necesarios 4\n");
}

// --- convierte ---------------------------------------------------------------------------------

TEST(Convierte, RoundTripsByteForByteBothWays) {
  TempFolder folder;
  for (const char* name : {"Incremento_binario", "Palindromo", "LBA_0n1n2n", "Paridad_aborta"}) {
    const fs::path text = folder / (std::string("VedOD-") + name + ".txt");
    const fs::path binary = folder / (std::string("VedOD-") + name + ".trn");
    ASSERT_EQ(Lote({"convierte", Example(name), text.string()}).code, kExitDone) << name;
    EXPECT_EQ(ReadBytes(text), ReadBytes(Example(name, ".txt"))) << name;
    ASSERT_EQ(Lote({"convierte", text.string(), binary.string()}).code, kExitDone) << name;
    EXPECT_EQ(ReadBytes(binary), ReadBytes(Example(name))) << name;
  }
}

TEST(Convierte, ReplacesAnExistingFileOnlyWhenForced) {
  TempFolder folder;
  const fs::path target = folder / "VedOD-x.txt";
  WriteBytes(target, "old");
  const Ran refused = Lote({"convierte", Example("Palindromo"), target.string()});
  EXPECT_EQ(refused.code, kExitUsage);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "ERROR: no se puede escribir '" + target.string() +
                             "': ya existe (use --forzar)\n");
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(Lote({"convierte", Example("Palindromo"), target.string(), "--forzar"}).code, kExitDone);
  EXPECT_EQ(ReadBytes(target), ReadBytes(Example("Palindromo", ".txt")));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// A FIFO left at the old fixed temporary name, or a machine file as a FIFO, never hangs it.
TEST(Convierte, SpecialFilesNeverHangIt) {
  TempFolder folder;
  const fs::path target = folder / "VedOD-x.txt";
  const fs::path oldTemporary = target.string() + ".~tmp";
  ASSERT_EQ(::mkfifo(oldTemporary.c_str(), 0644), 0);
  ASSERT_EQ(Lote({"convierte", Example("Palindromo"), target.string()}).code, kExitDone);
  EXPECT_EQ(ReadBytes(target), ReadBytes(Example("Palindromo", ".txt")));
  EXPECT_TRUE(fs::is_fifo(oldTemporary));

  const fs::path fifoMachine = folder / "VedOD-tubo.trn";
  ASSERT_EQ(::mkfifo(fifoMachine.c_str(), 0644), 0);
  const Ran refused = Lote({"convierte", fifoMachine.string(), (folder / "VedOD-y.txt").string()});
  EXPECT_EQ(refused.code, kExitUsage);
  EXPECT_FALSE(fs::exists(folder / "VedOD-y.txt"));
}

// --- diagrama ----------------------------------------------------------------------------------

TEST(Diagrama, OneNodePerStateAndOneEdgePerPairOfStates) {
  const Ran ran = Lote({"diagrama", Example("Complemento_indef", ".txt")});
  ASSERT_EQ(ran.code, kExitDone) << ran.err;
  const std::string& dot = ran.out;
  EXPECT_EQ(dot.rfind("digraph \"Complemento_indef\" {\n", 0), 0u) << dot;
  EXPECT_NE(dot.find("inicio [shape=point, style=invis];\n  inicio -> \"p\";"), std::string::npos) << dot;
  EXPECT_NE(dot.find("\"f\" [shape=doublecircle];"), std::string::npos) << dot;
  // Each transition a line of its pair's label; the 2 leads to the undefined state '-'.
  EXPECT_NE(dot.find("\"p\" -> \"p\" [label=\"0/1,D\\n1/0,D\"];"), std::string::npos) << dot;
  EXPECT_NE(dot.find("\"p\" -> \"-\" [label=\"2/2,N\"];"), std::string::npos) << dot;
}

TEST(Diagrama, LeavesOutUndefinedCellsAndEscapesQuotes) {
  MachineDefinition m = testing::MakeMachine("p\"f", "1\\b",
                                             {{'p', '1', "\", \\, D"}, {'"', 'b', "f, b, P"}});
  m.finalState = 'f';
  m.name = "comillas";
  SetTableCell(m.transitions, 1, 2, "-, -, -");
  EXPECT_EQ(DiagramDot(m),
            "digraph \"comillas\" {\n  rankdir=LR;\n  node [shape=circle];\n"
            "  \"\\\"\";\n  \"f\" [shape=doublecircle];\n  \"p\";\n"
            "  inicio [shape=point, style=invis];\n  inicio -> \"p\";\n"
            "  \"\\\"\" -> \"f\" [label=\"b/b,P\"];\n"
            "  \"p\" -> \"\\\"\" [label=\"1/\\\\,D\"];\n}\n");
}

// --- usage -------------------------------------------------------------------------------------

TEST(Usage, WrongUsageAndUnreadableFilesExitWithTwoAndOneLine) {
  TempFolder folder;
  const std::string missing = (folder / "VedOD-nada.trn").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no command", {}, "ERROR: falta la orden"},
      {"unknown command", {"corre"}, "ERROR: falta la orden"},
      {"missing input", {"ejecuta", Example("Palindromo")}, "ERROR: falta"},
      {"bad limit", {"ejecuta", Example("Palindromo"), "<1>", "--max-pasos", "0"}, "ERROR: valor no válido"},
      {"bad format", {"prueba", Example("Palindromo"), "x", "--formato", "xml"}, "ERROR: valor no válido"},
      {"three inputs for a fit", {"complejidad", Example("Palindromo"), "<1>", "<11>", "<111>"}, "ERROR: "},
      {"missing machine", {"ejecuta", missing, "<1>"},
       "ERROR: no se puede leer '"},
      {"damaged machine", {"diagrama", (kData / "VedOD-corto.trn").string()},
       "ERROR: no se puede leer '"},
      {"other extension", {"diagrama", (kData / "Config-short.dat").string()},
       "ERROR: no se puede leer '"},
      {"a folder as machine", {"diagrama", folder.path().string() + "/.trn"}, "ERROR: no se puede leer '"},
      {"missing cases", {"califica", missing, Example("Palindromo")}, "ERROR: no se puede leer '"},
      {"conversion of a missing file", {"convierte", missing, (folder / "VedOD-x.txt").string()},
       "ERROR: no se puede leer '"},
      {"conversion to another kind", {"convierte", Example("Palindromo"), (folder / "x.dat").string()},
       "ERROR: no se puede escribir '"},
      {"bad size for Calcula",
       {"complejidad", Example("Incremento_binario"), "<11>", "<111>", "<1111>", "<11111>", "--calcula", "diez"},
       "ERROR: --calcula: 'diez' is not a valid integer value."},
  };
  for (const Case& c : cases) {
    const Ran ran = Lote(c.args);
    EXPECT_EQ(ran.code, kExitUsage) << c.name;
    EXPECT_EQ(ran.out, "") << c.name;
    EXPECT_EQ(ran.err.rfind(c.message, 0), 0u) << c.name << ": " << ran.err;
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << c.name << ": " << ran.err;
    EXPECT_TRUE(fs::is_empty(folder.path())) << c.name;
  }
  EXPECT_NE(Lote({"diagrama", missing}).err.find("VedOD-nada.trn': no existe"), std::string::npos);
}

TEST(Usage, HelpAndVersion) {
  const Ran help = Lote({"--help"});
  EXPECT_EQ(help.code, kExitDone);
  for (const char* command : {"ejecuta", "prueba", "califica", "complejidad", "convierte", "diagrama"}) {
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
  }
  const Ran commandHelp = Lote({"califica", "--help"});
  EXPECT_EQ(commandHelp.code, kExitDone);
  EXPECT_NE(commandHelp.out.find("MAQUINA_O_CARPETA"), std::string::npos) << commandHelp.out;
  EXPECT_EQ(Lote({"--version"}).out, "mtsim-lote 1.0\n");
}

}  // namespace
}  // namespace mtsim::lote
