// mtsim-lote's runs, fits, usage and output through its whole command line (Main), on the
// example machines and on machines written for the test into a private folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "analysis/fit.h"
#include "lote_support.h"
#include "model/run.h"

namespace mtsim::lote {
namespace {

using namespace testing;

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
            "temporal,cinta\r\n"
            "<1011>,3,acepta,8,f,ALCANZADO,SOBRE ENTRADA,RECORRIDA,42,5,8,<1100>\r\n"
            "<0>,0,acepta,2,f,ALCANZADO,SOBRE ENTRADA,RECORRIDA,42,2,2,<1>\r\n");
  const Ran lines = Lote({"ejecuta", Example("Incremento_binario"), "<1011>", "<0>", "--formato", "jsonl"});
  ASSERT_EQ(lines.code, kExitDone) << lines.err;
  std::istringstream in(lines.out);
  std::string line;
  std::vector<json> objects;
  while (std::getline(in, line)) objects.push_back(json::parse(line));
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[1]["entrada"], "<0>");
  EXPECT_EQ(objects[1]["pasos"], 2);
}

// The trace is the window's list (step 0 and every counted step, by Step itself), then the
// configuration after the halting step, which the list does not show.
TEST(Ejecuta, TraceIsTheWindowsListThenTheFinalConfiguration) {
  for (const char* input : {"<1011>", "<0110>", "<1101>"}) {
    const MachineFile file = ReadMachinePath(Example("Palindromo"));
    Tape tape;
    InputString in;
    ClearTape(tape);
    LoadInput(tape, in, input);
    RunState run;
    StartRun(file.machine, tape, run);
    std::vector<std::string> lines = {InstantaneousDescription(run, tape)};
    StepResult result;
    while ((result = Step(file.machine, tape, run).result) == StepResult::Stepped) {
      lines.push_back(InstantaneousDescription(run, tape));
    }
    ASSERT_EQ(result, StepResult::Halted) << input;
    lines.push_back(InstantaneousDescription(run, tape));
    std::string expected;
    for (const std::string& line : lines) expected += line + "\n";

    const Ran ran = Lote({"ejecuta", Example("Palindromo"), input, "--traza"});
    ASSERT_EQ(ran.code, kExitDone);
    EXPECT_EQ(ran.out.substr(0, expected.size()), expected) << input;
    EXPECT_EQ(ran.out.substr(expected.size(), 8), "entrada ") << input;

    const Ran asJson = Lote({"ejecuta", Example("Palindromo"), input, "--traza", "--formato", "json"});
    ASSERT_EQ(asJson.code, kExitDone);
    EXPECT_EQ(json::parse(asJson.out).at(0)["traza"], json(lines)) << input;
  }
}

TEST(Ejecuta, MachinesThatNeverHaltEndInACycleOrAtTheLimit) {
  TempFolder folder;
  const std::string bouncer = WriteMachine(folder.path(), "VedOD-rebote.txt", Bouncer());
  const std::string counter = WriteMachine(folder.path(), "VedOD-contador.txt", Counter());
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
      // Decimal only: a leading zero is no octal.
      {"limit with a leading zero", {"ejecuta", counter, "<0000000000000000000000", "--max-pasos", "010"},
       "limite", 10, 10},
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

// --- complejidad -------------------------------------------------------------------------------

// The texts of the window's fit panel for the same four accepted runs, and its "Calcula".
TEST(Complejidad, ShowsTheWindowsCoefficientTexts) {
  struct Case {
    const char* machine;
    std::vector<std::string> inputs;
    const char* size;
    const char* expression;
    const char* calculate;
  };
  const std::vector<Case> cases = {
      {"Incremento_binario", {"<11>", "<111>", "<1111>", "<11111>"}, "10",
       "T(n) = 0.0000·n³ + 0.0000·n² + 3.0000·n + 4.0000", "T(10) =   34"},
      {"Copia_unaria", {"<11>", "<111>", "<11111>", "<11111111>"}, "10",
       "T(n) = 0.0000·n³ + 2.0000·n² + 8.0000·n + 7.0000", "T(10) =  287"},
      // Decimal only: "010" is ten.
      {"LBA_0n1n2n", {"<012>", "<001122>", "<000111222>", "<000011112222>"}, "010",
       "T(n) = 0.0000·n³ + 0.4444·n² + 1.8889·n + 1.4444", "T(10) =   65"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"complejidad", Example(c.machine)};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    args.insert(args.end(), {"--calcula", c.size});
    const Ran ran = Lote(args);
    ASSERT_EQ(ran.code, kExitDone) << c.machine << ran.err;
    EXPECT_NE(ran.out.find(std::string(c.expression) + "\n" + c.calculate + "\n"), std::string::npos)
        << c.machine << "\n" << ran.out;
  }
}

TEST(Complejidad, RefusesAsTheWindowDoesInSpanish) {
  struct Case {
    const char* name;
    std::vector<std::string> inputs;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"repeated sizes", {"<11>", "<10>", "<1111>", "<11111>"},
       "Calculo de complejidad suspendido - registros repetidos\n"},
      {"size 0 among the first three", {"<0>", "<11>", "<111>", "<1111>"},
       "ERROR: el ajuste de T(n) divide por cero: hay un caso de tamaño n = 0 entre los tres "
       "primeros\n"},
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

// "Calcula" does nothing for a size of 0 (or 256), and reads no other base than ten here.
TEST(Complejidad, SizesOtherThanOneTo255InDecimalAreRefused) {
  for (const char* size : {"diez", "0", "256", "300", "-1", "0x0A", "$0A", "1e1", " 10", ""}) {
    const Ran ran = Lote({"complejidad", Example("Incremento_binario"), "<11>", "<111>", "<1111>",
                          "<11111>", "--calcula", size});
    EXPECT_EQ(ran.code, kExitUsage) << size;
    EXPECT_EQ(ran.out, "") << size;
    EXPECT_EQ(ran.err.rfind("ERROR: --calcula: '", 0), 0u) << size << ": " << ran.err;
  }
}

// --- usage -------------------------------------------------------------------------------------

TEST(Usage, WrongUsageAndUnreadableFilesExitWithTwoAndOneSpanishLine) {
  TempFolder folder;
  const std::string missing = (folder / "VedOD-nada.trn").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no command", {}, "ERROR: falta la orden"},
      {"unknown command", {"corre"}, "ERROR: orden desconocida: 'corre'"},
      {"missing machine argument", {"ejecuta"}, "ERROR: falta MAQUINA"},
      {"missing input", {"ejecuta", Example("Palindromo")}, "ERROR: falta ENTRADA"},
      {"unknown option", {"ejecuta", Example("Palindromo"), "<1>", "--rapido"}, "ERROR: sobra: --rapido"},
      {"a word for a flag", {"ejecuta", Example("Palindromo"), "<11>", "--traza=quizas"},
       "ERROR: --traza: valor no válido 'quizas'"},
      {"option without its value", {"ejecuta", Example("Palindromo"), "<11>", "--max-pasos"},
       "ERROR: --max-pasos: falta su valor"},
      {"zero limit", {"ejecuta", Example("Palindromo"), "<11>", "--max-pasos", "0"},
       "ERROR: --max-pasos: '0' no es un número decimal de 1 a 4294967295"},
      {"hexadecimal limit", {"ejecuta", Example("Palindromo"), "<11>", "--max-pasos", "0x10"},
       "ERROR: --max-pasos: '0x10' no es un número decimal"},
      {"limit past 32 bits", {"ejecuta", Example("Palindromo"), "<11>", "--max-pasos", "4294967296"},
       "ERROR: --max-pasos: '4294967296' no es un número decimal"},
      {"limit past 64 bits", {"ejecuta", Example("Palindromo"), "<11>", "--max-pasos", "99999999999999999999"},
       "ERROR: --max-pasos: '99999999999999999999' no es un número decimal"},
      {"size past 8 bits", {"complejidad", Example("Palindromo"), "<11>", "<1001>", "<010>", "<0110>",
                            "--calcula", "99999999999"},
       "ERROR: --calcula: '99999999999' no es un tamaño"},
      {"bad format", {"prueba", Example("Palindromo"), "x", "--formato", "xml"},
       "ERROR: --formato: 'xml' no es uno de: texto, csv, json, jsonl, junit, tap, gradescope o vpl"},
      {"grader formats are for one machine", {"califica", "x", "y", "--formato", "vpl"},
       "ERROR: --formato: 'vpl' no es uno de"},
      {"three inputs for a fit", {"complejidad", Example("Palindromo"), "<1>", "<11>", "<111>"},
       "ERROR: complejidad necesita cuatro entradas y hay 3"},
      {"five inputs for a fit", {"complejidad", Example("Palindromo"), "<1>", "<11>", "<111>", "<1>", "<1>"},
       "ERROR: complejidad necesita cuatro entradas y hay 5"},
      {"missing machine", {"ejecuta", missing, "<11>"}, "ERROR: no se puede leer '"},
      {"other extension", {"diagrama", (kData / "Config-short.dat").string()},
       "ERROR: no se puede leer '"},
      {"a folder as machine", {"diagrama", folder.path().string() + "/.trn"}, "ERROR: no se puede leer '"},
      {"missing cases", {"califica", missing, Example("Palindromo")}, "ERROR: no se puede leer '"},
      {"conversion of a missing file", {"convierte", missing, (folder / "VedOD-x.txt").string()},
       "ERROR: no se puede leer '"},
      {"conversion to another kind", {"convierte", Example("Palindromo"), (folder / "x.dat").string()},
       "ERROR: no se puede escribir '"},
  };
  // Words of the option parser's own messages that must never show.
  const std::vector<std::string> english = {"required", "Expected", "argument", "not ", "Could",
                                            "convert", "At Most", "At least", "allowed", "value"};
  for (const Case& c : cases) {
    const Ran ran = Lote(c.args);
    EXPECT_EQ(ran.code, kExitUsage) << c.name;
    EXPECT_EQ(ran.out, "") << c.name;
    EXPECT_EQ(ran.err.rfind(c.message, 0), 0u) << c.name << ": " << ran.err;
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << c.name << ": " << ran.err;
    for (const std::string& word : english) {
      EXPECT_EQ(ran.err.find(word), std::string::npos) << c.name << ": " << ran.err;
    }
    EXPECT_TRUE(fs::is_empty(folder.path())) << c.name;
  }
  EXPECT_NE(Lote({"diagrama", missing}).err.find("VedOD-nada.trn': no existe"), std::string::npos);
}

TEST(Usage, HelpAndVersionInSpanish) {
  const Ran help = Lote({"--help"});
  EXPECT_EQ(help.code, kExitDone);
  for (const char* command :
       {"ejecuta", "prueba", "califica", "complejidad", "convierte", "valida", "diagrama"}) {
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
  }
  for (const char* command :
       {"ejecuta", "prueba", "califica", "complejidad", "convierte", "valida", "diagrama"}) {
    const Ran commandHelp = Lote({command, "--help"});
    EXPECT_EQ(commandHelp.code, kExitDone) << command;
    EXPECT_NE(commandHelp.out.find("Uso: mtsim-lote " + std::string(command)), std::string::npos)
        << commandHelp.out;
    for (const char* word : {"Usage", "Options", "Positionals", "REQUIRED", " TEXT ", ":TEXT", "Print"}) {
      EXPECT_EQ(commandHelp.out.find(word), std::string::npos) << command << ": " << word;
    }
  }
  EXPECT_EQ(Lote({"--version"}).out, "mtsim-lote 1.0\n");
}

// --- output --------------------------------------------------------------------------------------

// The standard output as the program has it, over a file descriptor.
struct DescriptorStream {
  explicit DescriptorStream(const char* path) : fd(::open(path, O_WRONLY | O_CLOEXEC)), buffer(fd), out(&buffer) {}
  ~DescriptorStream() {
    out.rdbuf(nullptr);
    ::close(fd);
  }
  int fd;
  DescriptorOutput buffer;
  std::ostream out;
};

// A full device takes nothing: every command that writes ends with the system's reason in
// Spanish and exit code 2, also when the output is larger than any buffer.
TEST(Output, EveryWriteToAFullDeviceEndsWithExitTwo) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempFolder folder;
  const fs::path cases = folder / "casos.txt";
  WriteBytes(cases, "<0110> acepta\n<10> rechaza\n");
  const std::string bouncer = WriteMachine(folder.path(), "VedOD-rebote.txt", Bouncer());
  const std::vector<std::vector<std::string>> commands = {
      {"ejecuta", Example("Palindromo"), "<0110>"},
      {"ejecuta", bouncer, "<11>", "--traza", "--max-pasos", "100000", "--formato", "json"},
      {"prueba", Example("Palindromo"), cases.string()},
      {"califica", cases.string(), kExamples.string(), "--formato", "junit"},
      {"diagrama", Example("Palindromo")},
      {"valida", Example("Palindromo")},
      {"complejidad", Example("Copia_unaria"), "<11>", "<111>", "<11111>", "<11111111>"},
      {"--help"},
      {"ejecuta", "--help"},
      {"--version"},
  };
  for (const auto& args : commands) {
    DescriptorStream full("/dev/full");
    const Ran ran = Lote(args, &full.out);
    const std::string name = args[0] + (args.size() > 3 ? " " + args[3] : "");
    EXPECT_EQ(ran.code, kExitUsage) << name;
    EXPECT_EQ(ran.err, "ERROR: no se puede escribir la salida estándar: No queda espacio en el "
                       "dispositivo\n")
        << name;
  }
}

// -o stores the whole output through the file layer, or leaves the old file as it was.
TEST(Output, AnOutputFileIsWrittenWholeOrNotAtAll) {
  TempFolder folder;
  const fs::path target = folder / "notas.csv";
  const fs::path cases = folder / "casos.txt";
  WriteBytes(cases, "<0110> acepta\n");
  WriteBytes(target, "antes");
  const Ran written = Lote({"califica", cases.string(), Example("Palindromo"), "--formato", "csv",
                            "-o", target.string()});
  EXPECT_EQ(written.code, kExitDone) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(ReadBytes(target).rfind("maquina,aprobados,total,puntos,maximo,pasos,error\r\n", 0), 0u);

  WriteBytes(target, "antes");
  const Ran failed = Lote({"prueba", (kData / "VedOD-corto.trn").string(), cases.string(),
                           "--salida", target.string()});
  EXPECT_EQ(failed.code, kExitUsage);
  EXPECT_EQ(ReadBytes(target), "antes");

  const Ran special = Lote({"valida", Example("Palindromo"), "-o", "/dev/null"});
  EXPECT_EQ(special.code, kExitUsage);
  EXPECT_EQ(special.err, "ERROR: no se puede escribir '/dev/null': No es un archivo normal\n");
}

}  // namespace
}  // namespace mtsim::lote
