// Cases files, prueba and califica, and the formats grading tools read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "lote_support.h"

namespace mtsim::lote {
namespace {

using namespace testing;

// --- cases files -------------------------------------------------------------------------------

TEST(CasesFile, EveryFormOfALineIsRead) {
  struct Row {
    const char* name;
    const char* line;
    RunVerdict expected;
    std::optional<std::uint32_t> steps;
    bool atMost;
    std::optional<std::string> tape;  // Windows-1252
    std::uint32_t points;
    bool hidden;
  };
  const std::vector<Row> rows = {
      {"the old form", "<1011> acepta 7", RunVerdict::Accepts, 7, false, {}, 100, false},
      {"no steps", "<10> rechaza", RunVerdict::Rejects, {}, false, {}, 100, false},
      {"exact steps", "<1> aborta pasos=3", RunVerdict::Aborts, 3, false, {}, 100, false},
      {"steps at most, decimal", "<1> bucle pasos<=010", RunVerdict::Loops, 10, true, {}, 100, false},
      {"a limit", "<1> limite", RunVerdict::Limit, {}, false, {}, 100, false},
      {"the tape, in UTF-8", "<1> acepta cinta=<\xC3\xB1>", RunVerdict::Accepts, {}, false, "<\xF1>", 100, false},
      {"points and hidden in any order", "<1>\tacepta oculto puntos=2.5 pasos=4", RunVerdict::Accepts, 4,
       false, {}, 250, true},
      {"hundredths of a point", "<1> acepta puntos=0.25", RunVerdict::Accepts, {}, false, {}, 25, false},
      {"no points", "<1> acepta puntos=0", RunVerdict::Accepts, {}, false, {}, 0, false},
      {"a comment after the case", "<1> acepta 3 # tres pasos", RunVerdict::Accepts, 3, false, {}, 100, false},
  };
  for (const Row& row : rows) {
    const std::vector<CaseLine> cases = ParseCases(row.line, "casos.txt");
    ASSERT_EQ(cases.size(), 1u) << row.name;
    const CaseLine& c = cases[0];
    EXPECT_EQ(c.expected, row.expected) << row.name;
    EXPECT_EQ(c.steps, row.steps) << row.name;
    EXPECT_EQ(c.stepsAtMost, row.atMost) << row.name;
    EXPECT_EQ(c.tape, row.tape) << row.name;
    EXPECT_EQ(c.points, row.points) << row.name;
    EXPECT_EQ(c.hidden, row.hidden) << row.name;
  }
}

TEST(CasesFile, CommentsBlankLinesCrlfAndABomAreAccepted) {
  const std::vector<CaseLine> cases = ParseCases(
      "\xEF\xBB\xBF# Palíndromos\r\n\r\n   \r\n<0110> acepta 14\r\n  # sangrado\r\n<10> rechaza\r\n"
      "<1> rechaza",
      "casos.txt");
  ASSERT_EQ(cases.size(), 3u);
  EXPECT_EQ(cases[0].lineNumber, 4);
  EXPECT_EQ(cases[0].input, "<0110>");
  EXPECT_EQ(cases[0].written, "acepta 14");
  EXPECT_EQ(cases[1].lineNumber, 6);
  EXPECT_EQ(cases[2].lineNumber, 7) << "the last line counts without its line end";
}

TEST(CasesFile, ABadLineIsNamedWithItsNumber) {
  struct Row {
    const char* name;
    const char* content;
    const char* message;
  };
  const std::vector<Row> rows = {
      {"unknown result", "<1011> acepta\n<0> quizas\n",
       "línea 2: el resultado debe ser acepta, rechaza, aborta, bucle, limite o no_termina"},
      {"no result", "<1011>\n", "línea 1: el resultado debe ser"},
      {"steps not a number", "<1011> acepta ocho\n", "línea 1: no se entiende 'ocho'"},
      {"text after the steps", "<1011> acepta 8 9\n", "línea 1: no se entiende '9'"},
      {"hexadecimal steps", "<1011> acepta pasos=0x8\n", "línea 1: los pasos deben ser un número decimal"},
      {"steps past 32 bits", "<1011> acepta pasos=4294967296\n", "línea 1: los pasos deben ser"},
      {"steps twice", "<1011> acepta 8 pasos<=9\n", "línea 1: pasos aparece dos veces"},
      {"points with three decimals", "<1> acepta puntos=0.125\n", "línea 1: los puntos deben ser"},
      {"negative points", "<1> acepta puntos=-1\n", "línea 1: los puntos deben ser"},
      {"empty tape", "<1> acepta cinta=\n", "línea 1: la cinta debe tener de 1 a 25"},
      {"tape outside Windows-1252", "<1> acepta cinta=<\xCE\xB1>\n", "línea 1: la cinta debe tener"},
      {"input too long", "<11111111111111111111111111> rechaza\n",
       "línea 1: Cadena de entrada sin definir o excedida"},
      {"input of one character", "1 rechaza\n", "línea 1: MT no fue cargada o entrada no definida"},
      {"no cases at all", "# nada\n\n", "no tiene ningún caso"},
  };
  for (const Row& row : rows) {
    try {
      ParseCases(row.content, "casos.txt");
      ADD_FAILURE() << row.name << ": accepted";
    } catch (const CommandError& error) {
      const std::string what = error.what();
      EXPECT_EQ(what.rfind("no se puede leer 'casos.txt': ", 0), 0u) << row.name << ": " << what;
      EXPECT_NE(what.find(row.message), std::string::npos) << row.name << ": " << what;
    }
  }
}

// --- prueba ------------------------------------------------------------------------------------

TEST(Prueba, PassesAndFailsWithTheirExitCodes) {
  TempFolder folder;
  const fs::path good = folder / "buenos.txt";
  WriteBytes(good, "# Incremento binario\n<1011> acepta 8\n\n<0> acepta\r\n  <11111> acepta 16\n");
  const Ran passing = Lote({"prueba", Example("Incremento_binario"), good.string()});
  EXPECT_EQ(passing.code, kExitDone) << passing.err;
  EXPECT_TRUE(passing.out.ends_with("puntos: 3 de 3\n3 correctos, 0 incorrectos\n")) << passing.out;

  const fs::path bad = folder / "malos.txt";
  WriteBytes(bad, "<1011> acepta 9\n<0111> acepta\n<0110> acepta 14\n");
  const Ran failing = Lote({"prueba", Example("Palindromo", ".txt"), bad.string()});
  EXPECT_EQ(failing.code, kExitFailed);
  EXPECT_NE(failing.out.find("FALLA  <1011> acepta 9 (línea 1): rechaza"), std::string::npos)
      << failing.out;
  EXPECT_NE(failing.out.find("se esperaba acepta y resulta rechaza"), std::string::npos);
  EXPECT_NE(failing.out.find("ok  <0110> acepta 14 (línea 3)"), std::string::npos);
  EXPECT_TRUE(failing.out.ends_with("1 correcto, 2 incorrectos\n")) << failing.out;

  const fs::path steps = folder / "pasos.txt";
  WriteBytes(steps, "<0110> acepta 13\n");
  const Ran wrongSteps = Lote({"prueba", Example("Palindromo"), steps.string()});
  EXPECT_EQ(wrongSteps.code, kExitFailed);
  EXPECT_NE(wrongSteps.out.find("se esperaban 13 pasos y son 14"), std::string::npos);
}

// A cases file is read a piece at a time: a case whose line straddles where one piece ends and
// the next begins, after a BOM and CRLF line ends, is read as the whole text read at once reads it.
TEST(Prueba, CasesAcrossTheReadingPiecesAreReadWhole) {
  TempFolder folder;
  for (const std::size_t filler : {65530u, 65533u, 65536u, 131070u}) {
    std::string content = "\xEF\xBB\xBF# comentario\r\n";
    while (content.size() < filler) content += "#" + std::string(std::min<std::size_t>(filler - content.size(), 99), 'x') + "\r\n";
    content += "<0110> acepta 14 cinta=<xxxx> puntos=2\r\n<0111> rechaza\r\n<11> acepta pasos<=5";
    const std::vector<CaseLine> whole = ParseCases(content, "casos.txt");
    ASSERT_EQ(whole.size(), 3u);
    const fs::path cases = folder / "casos.txt";
    WriteBytes(cases, content);
    const Ran ran = Lote({"prueba", Example("Palindromo"), cases.string(), "--formato", "csv"});
    EXPECT_EQ(ran.code, kExitDone) << filler << ran.err << ran.out;
    for (const CaseLine& c : whole) {
      EXPECT_NE(ran.out.find(std::to_string(c.lineNumber) + "," + c.input + ","), std::string::npos)
          << filler << ": line " << c.lineNumber << "\n" << ran.out;
    }
  }
}

// Each kind of expectation, on the Palindromo machine (<0110>: accepted in 14 steps, tape
// <xxxx>), on a machine that accepts at once and on one that never halts.
TEST(Prueba, EveryExpectationIsChecked) {
  TempFolder folder;
  const std::string atOnce = WriteMachine(folder.path(), "VedOD-acepta.txt", AcceptsAtOnce());
  const std::string bouncer = WriteMachine(folder.path(), "VedOD-rebote.txt", Bouncer());
  MachineDefinition stays = mtsim::testing::MakeMachine("pf", "1<>b", {{'p', '1', "p, 1, N"}});
  stays.finalState = 'f';
  const std::string inPlace = WriteMachine(folder.path(), "VedOD-quieta.txt", stays);
  MachineDefinition right = mtsim::testing::MakeMachine(
      "pf", "1<>b", {{'p', '1', "p, 1, D"}, {'p', '>', "p, >, D"}, {'p', 'b', "p, b, D"}});
  right.finalState = 'f';
  const std::string rightward = WriteMachine(folder.path(), "VedOD-derecha.txt", right);
  struct Row {
    const char* name;
    std::string machine;
    const char* line;
    bool ok;
    const char* why;
  };
  const std::vector<Row> rows = {
      {"steps at most, met", Example("Palindromo"), "<0110> acepta pasos<=14", true, ""},
      {"steps at most, exceeded", Example("Palindromo"), "<0110> acepta pasos<=13", false,
       "se esperaban 13 pasos como mucho y son 14"},
      {"the tape computed", Example("Incremento_binario"), "<1011> acepta cinta=<1100>", true, ""},
      // A machine that accepts at once computes nothing: the tape shows it.
      {"a function never computed", atOnce, "<1011> acepta cinta=<1100>", false,
       "se esperaba la cinta <1100> y queda <1011>"},
      {"a loop expected", bouncer, "<11> bucle", true, ""},
      // The bouncer's way back stops on cell 1 (the move left is dropped): its loop comes from
      // there, the loop in place does not.
      {"the limit expected", bouncer, "<11> limite", false,
       "se esperaba limite y resulta bucle: el cabezal quedó contra el borde de la cinta en el "
       "paso 5"},
      {"a loop in place", inPlace, "<11> acepta", false, "se esperaba acepta y resulta bucle"},
      {"a loop at the right end", rightward, "<11> rechaza", false,
       "se esperaba rechaza y resulta bucle: el cabezal quedó contra el borde de la cinta en el "
       "paso 24"},
      {"an abort expected", Example("Paridad_aborta"), "<1101> aborta pasos=2", true, ""},
      {"every fault listed", Example("Palindromo"), "<0110> rechaza pasos=1 cinta=<>", false,
       "se esperaba rechaza y resulta acepta; se esperaban 1 pasos y son 14; se esperaba la "
       "cinta <> y queda <xxxx>"},
  };
  for (const Row& row : rows) {
    const std::vector<CaseLine> cases = ParseCases(row.line, "casos.txt");
    const MachineGrade g = GradeMachine(row.machine, row.machine, cases, 100000);
    ASSERT_EQ(g.error, "") << row.name;
    ASSERT_EQ(g.cases.size(), 1u);
    EXPECT_EQ(g.cases[0].ok, row.ok) << row.name;
    EXPECT_EQ(g.cases[0].why, row.why) << row.name;
  }
}

TEST(Prueba, HiddenCasesShowNeitherInputNorResult) {
  TempFolder folder;
  const fs::path cases = folder / "casos.txt";
  WriteBytes(cases, "<0110> acepta puntos=2\n<1001001> rechaza oculto puntos=3\n<0111> acepta oculto\n");
  for (const char* format : {"texto", "csv", "json", "jsonl", "junit", "tap", "gradescope", "vpl"}) {
    const Ran ran = Lote({"prueba", Example("Palindromo"), cases.string(), "--formato", format});
    EXPECT_EQ(ran.code, kExitFailed) << format << ran.err;
    for (const char* secret : {"1001001", "0111", "rechaza en", "acepta en 35", "35"}) {
      EXPECT_EQ(ran.out.find(secret), std::string::npos) << format << ": " << secret << "\n" << ran.out;
    }
    EXPECT_NE(ran.out.find("0110"), std::string::npos) << format;
  }
  const Ran text = Lote({"prueba", Example("Palindromo"), cases.string()});
  EXPECT_NE(text.out.find("FALLA  caso oculto (línea 2): oculto; el caso oculto no se cumple"),
            std::string::npos)
      << text.out;
  EXPECT_TRUE(text.out.ends_with("puntos: 2 de 6\n1 correcto, 2 incorrectos\n")) << text.out;
}

TEST(Prueba, GradescopeResultsAreWhatGradescopeReads) {
  TempFolder folder;
  const fs::path cases = folder / "casos.txt";
  WriteBytes(cases, "<0110> acepta puntos=2\n<10> rechaza puntos=0.5\n<0111> acepta oculto\n");
  const Ran ran = Lote({"prueba", Example("Palindromo"), cases.string(), "--formato", "gradescope"});
  EXPECT_EQ(ran.code, kExitFailed);
  const json results = json::parse(ran.out);
  EXPECT_EQ(results["score"], 2.5);
  ASSERT_EQ(results["tests"].size(), 3u);
  const json& first = results["tests"][0];
  EXPECT_EQ(first["name"], "línea 1: <0110> acepta puntos=2");
  EXPECT_EQ(first["score"], 2);
  EXPECT_EQ(first["max_score"], 2);
  EXPECT_EQ(first["output"], "acepta en 14 pasos");
  EXPECT_EQ(first["visibility"], "visible");
  EXPECT_EQ(results["tests"][1]["max_score"], 0.5);
  const json& hidden = results["tests"][2];
  EXPECT_EQ(hidden["visibility"], "hidden");
  EXPECT_EQ(hidden["score"], 0);
  EXPECT_EQ(hidden["name"], "línea 3: caso oculto");
  EXPECT_EQ(results["output"], "2 correctos, 1 incorrecto");

  // A damaged machine still gives the grader its report: nothing earned, and why.
  const Ran damaged = Lote({"prueba", (kData / "VedOD-corto.trn").string(), cases.string(), "--formato", "gradescope"});
  EXPECT_EQ(damaged.code, kExitUsage);
  const json nothing = json::parse(damaged.out);
  EXPECT_EQ(nothing["score"], 0);
  EXPECT_EQ(nothing["tests"].size(), 3u);
  EXPECT_EQ(nothing["output"], "ERROR: Máquina dañada: tiene 100 bytes y una máquina ocupa 3401");
}

TEST(Prueba, VplCommentsAndTheGradeOnTheLastLine) {
  TempFolder folder;
  const fs::path cases = folder / "casos.txt";
  WriteBytes(cases, "<0110> acepta puntos=1.5\n<0111> acepta\n");
  const Ran ran = Lote({"prueba", Example("Palindromo"), cases.string(), "--formato", "vpl"});
  EXPECT_EQ(ran.code, kExitFailed);
  std::istringstream in(ran.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back(), "Grade :=>> 1.5");
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    EXPECT_EQ(lines[k].rfind("Comment :=>>", 0), 0u) << lines[k];
  }
  EXPECT_EQ(lines[0], "Comment :=>> ok línea 1: <0110> acepta puntos=1.5: acepta en 14 pasos");
}

TEST(Prueba, CasesFromTheStandardInput) {
  TempFolder folder;
  const fs::path cases = folder / "casos.txt";
  WriteBytes(cases, "<0110> acepta 14\n");
  // The standard input of this process, for the time of one command.
  const int saved = ::dup(STDIN_FILENO);
  const int file = ::open(cases.c_str(), O_RDONLY);
  ASSERT_GE(file, 0);
  ::dup2(file, STDIN_FILENO);
  const Ran ran = Lote({"prueba", Example("Palindromo"), "-"});
  ::dup2(saved, STDIN_FILENO);
  ::close(file);
  ::close(saved);
  EXPECT_EQ(ran.code, kExitDone) << ran.err;
  EXPECT_TRUE(ran.out.ends_with("1 correcto, 0 incorrectos\n")) << ran.out;
}

// --- califica ----------------------------------------------------------------------------------

TEST(Califica, GradesAFolderAndGoesOnPastADamagedFile) {
  TempFolder folder;
  const fs::path entregas = folder / "entregas";
  fs::create_directory(entregas);
  fs::copy_file(Example("Palindromo"), entregas / "ana.trn");
  fs::copy_file(Example("Palindromo", ".txt"), entregas / "VedOD-beto.TXT");
  fs::copy_file(Example("Ceros_unos"), entregas / "VedOD-carla.trn");
  fs::copy_file(kData / "VedOD-corto.trn", entregas / "VedOD-dani.trn");
  WriteBytes(entregas / "leeme.md", "no es una máquina");
  fs::create_directory(entregas / "viejas");
  WriteMachine(entregas, "VedOD-eva.txt", Bouncer());
  WriteBytes(entregas / "hola.txt", "hola mundo");
  const fs::path cases = entregas / "casos.txt";  // the cases file itself is never graded
  WriteBytes(cases, "<0110> acepta\n<1001001> acepta 35 puntos=2\n<10> rechaza\n");
  const std::string given = entregas.string() + "/";

  const Ran ran = Lote({"califica", cases.string(), given, "--formato", "csv"});
  EXPECT_EQ(ran.code, kExitDone) << ran.err;
  EXPECT_EQ(ran.out,
            "maquina,aprobados,total,puntos,maximo,pasos,error\r\n" +
                given + "VedOD-beto.TXT,3,3,4,4,52,\r\n" +
                given + "VedOD-carla.trn,1,3,1,4,0,\r\n" +
                given + "VedOD-dani.trn,0,3,0,4,0,Máquina dañada: tiene 100 bytes y una máquina ocupa 3401\r\n" +
                given + "VedOD-eva.txt,0,3,0,4,0,\r\n" +
                given + "ana.trn,3,3,4,4,52,\r\n" +
                given + "hola.txt,0,3,0,4,0,Máquina dañada: no tiene estados\r\n");
  EXPECT_NE(ran.err.find("aviso: se omite '" + given + "leeme.md': no es un archivo de máquina"),
            std::string::npos)
      << ran.err;
  EXPECT_NE(ran.err.find("aviso: se omite '" + given + "viejas': es una carpeta"), std::string::npos);

  // Every row has the same keys, the cases included.
  const Ran asJson = Lote({"califica", cases.string(), given, "--formato", "json"});
  const nlohmann::ordered_json rows = nlohmann::ordered_json::parse(asJson.out);
  ASSERT_EQ(rows.size(), 6u);
  for (const auto& row : rows) {
    std::vector<std::string> keys;
    for (auto it = row.begin(); it != row.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"maquina", "aprobados", "total", "puntos", "maximo",
                                              "pasos", "error", "casos"}));
    ASSERT_EQ(row["casos"].size(), 3u);
    for (const auto& c : row["casos"]) {
      for (const char* key : {"linea", "entrada", "oculto", "esperado", "obtenido", "pasos", "cinta",
                              "ok", "puntos", "maximo", "motivo"}) {
        EXPECT_TRUE(c.contains(key)) << key;
      }
    }
  }
  EXPECT_EQ(rows[0]["maquina"], given + "VedOD-beto.TXT");
  EXPECT_EQ(rows[0]["puntos"], 4);
  EXPECT_EQ(rows[0]["casos"][1]["pasos"], 35);
  EXPECT_EQ(rows[2]["error"], "Máquina dañada: tiene 100 bytes y una máquina ocupa 3401");
  EXPECT_EQ(rows[2]["casos"][0]["obtenido"], nullptr);
  EXPECT_EQ(rows[3]["casos"][0]["obtenido"], "bucle");

  const Ran lines = Lote({"califica", cases.string(), given, "--formato", "jsonl"});
  std::istringstream in(lines.out);
  int count = 0;
  for (std::string line; std::getline(in, line); ++count) {
    EXPECT_EQ(nlohmann::ordered_json::parse(line), rows[count]);
  }
  EXPECT_EQ(count, 6);

  const Ran text = Lote({"califica", cases.string(), (entregas / "VedOD-dani.trn").string(),
                         Example("Palindromo")});
  EXPECT_EQ(text.code, kExitDone);
  EXPECT_EQ(text.out, (entregas / "VedOD-dani.trn").string() +
                          ": ERROR: Máquina dañada: tiene 100 bytes y una máquina ocupa 3401\n" +
                          Example("Palindromo") + ": 3 de 3 casos, 4 de 4 puntos, 52 pasos\n");
}

TEST(Califica, AMissingCasesFileIsExitTwo) {
  TempFolder folder;
  const Ran ran = Lote({"califica", (folder / "casos.txt").string(), Example("Palindromo")});
  EXPECT_EQ(ran.code, kExitUsage);
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(ran.err, "ERROR: no se puede leer '" + (folder / "casos.txt").string() + "': no existe\n");
}

// A path given that holds no machine is a student without grades, not a path left out: it has
// its row with the reason, and only what a folder holds besides machines is left out.
TEST(Califica, EveryPathGivenHasItsRow) {
  TempFolder folder;
  const fs::path cases = folder / "casos.txt";
  WriteBytes(cases, "<0110> acepta\n<10> rechaza\n");
  fs::create_directory(folder / "vacia");
  fs::create_directory(folder / "sin_maquinas");
  WriteBytes(folder / "sin_maquinas" / "leeme.md", "hola");
  WriteBytes(folder / "notas.pdf", "%PDF");
  fs::copy_file(kData / "VedOD-corto.trn", folder / "VedOD-corto.trn");
  struct Row {
    const char* name;
    std::string path;
    const char* error;
  };
  const std::vector<Row> rows = {
      {"an empty folder", (folder / "vacia").string(), "la carpeta no tiene ninguna máquina (.trn, .txt o .jff)"},
      {"a folder of other files", (folder / "sin_maquinas").string(),
       "la carpeta no tiene ninguna máquina (.trn, .txt o .jff)"},
      {"a file of another kind", (folder / "notas.pdf").string(), "no es un archivo de máquina (.trn, .txt o .jff)"},
      {"a damaged machine", (folder / "VedOD-corto.trn").string(),
       "Máquina dañada: tiene 100 bytes y una máquina ocupa 3401"},
      {"a path that is not there", (folder / "nadie.trn").string(), "no existe"},
      {"a folder that is not there", (folder / "nadie").string(), "no existe"},
      {"a machine", Example("Palindromo"), ""},
  };
  std::vector<std::string> args = {"califica", cases.string()};
  for (const Row& row : rows) args.push_back(row.path);
  for (const char* format : {"texto", "csv", "json", "jsonl", "junit", "tap"}) {
    std::vector<std::string> withFormat = args;
    withFormat.insert(withFormat.end(), {"--formato", format});
    const Ran ran = Lote(withFormat);
    EXPECT_EQ(ran.code, kExitDone) << format << ran.err;
    for (const Row& row : rows) {
      EXPECT_NE(ran.out.find(row.path), std::string::npos) << format << ": " << row.name << "\n" << ran.out;
      if (*row.error) {
        EXPECT_NE(ran.out.find(row.error), std::string::npos) << format << ": " << row.name;
      }
    }
    // The file a folder holds besides machines is the only one left out, with a warning.
    EXPECT_EQ(ran.err, "aviso: se omite '" + (folder / "sin_maquinas" / "leeme.md").string() +
                           "': no es un archivo de máquina (.trn, .txt o .jff)\n")
        << format;
  }
  const Ran rowsOnly = Lote(args);
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    expected.push_back(row.path + ": " +
                       (*row.error ? "ERROR: " + std::string(row.error) : "2 de 2 casos, 2 de 2 puntos, 17 pasos"));
  }
  std::vector<std::string> lines;
  std::istringstream in(rowsOnly.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, expected);
}

TEST(Califica, TapAndJUnitCountEveryCase) {
  TempFolder folder;
  const fs::path cases = folder / "casos.txt";
  WriteBytes(cases, "<0110> acepta\n<10> rechaza # comentario\n");
  const Ran tap = Lote({"califica", cases.string(), Example("Palindromo"), Example("Ceros_unos"),
                        (kData / "VedOD-corto.trn").string(), "--formato", "tap"});
  EXPECT_EQ(tap.code, kExitDone) << tap.err;
  EXPECT_EQ(tap.out.rfind("TAP version 13\n1..6\n", 0), 0u) << tap.out;
  const auto count = [&](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = tap.out.find(text); at != std::string::npos; at = tap.out.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\nok "), 3u) << tap.out;
  EXPECT_EQ(count("\nnot ok "), 3u) << tap.out;
  EXPECT_NE(tap.out.find("message: \"Máquina dañada: tiene 100 bytes"), std::string::npos);

  const Ran junit = Lote({"califica", cases.string(), Example("Palindromo"),
                          (kData / "VedOD-corto.trn").string(), "--formato", "junit"});
  EXPECT_EQ(junit.code, kExitDone);
  EXPECT_EQ(junit.out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"mtsim-lote\" "
                            "tests=\"4\" failures=\"0\" errors=\"2\">",
                            0),
            0u)
      << junit.out;
  EXPECT_NE(junit.out.find("name=\"línea 1: &lt;0110&gt; acepta\""), std::string::npos) << junit.out;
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

}  // namespace
}  // namespace mtsim::lote

namespace mtsim::lote {
namespace {

using namespace testing;

// -o onto a file the command reads, however the path is spelled, is refused before anything is
// written, and the input stays byte for byte.
TEST(Output, NeverOverOneOfTheInputs) {
  TempFolder folder;
  const fs::path entregas = folder / "entregas";
  fs::create_directory(entregas);
  const fs::path machine = entregas / "VedOD-ana.trn";
  fs::copy_file(Example("Palindromo"), machine);
  const fs::path cases = folder / "casos.txt";
  WriteBytes(cases, "<0110> acepta\n");
  fs::create_hard_link(machine, folder / "enlace_duro.trn");
  fs::create_symlink(cases, folder / "enlace.txt");
  const std::string m = machine.string(), c = cases.string();
  const std::string otherSpelling = (entregas / ".." / "entregas" / "." / "VedOD-ana.trn").string();
  struct Row {
    const char* name;
    std::vector<std::string> args;
    fs::path input;  // the file the output would have replaced
  };
  const std::vector<Row> rows = {
      {"prueba onto its cases", {"prueba", m, c, "-o", c}, cases},
      {"prueba onto its machine, spelled otherwise", {"prueba", m, c, "-o", otherSpelling}, machine},
      {"califica onto a machine of a folder", {"califica", c, entregas.string(), "--formato", "csv", "-o", m}, machine},
      {"califica onto a hard link of a machine", {"califica", c, m, "-o", (folder / "enlace_duro.trn").string()}, machine},
      {"califica onto a symbolic link to its cases", {"califica", c, m, "-o", (folder / "enlace.txt").string()}, cases},
      {"ejecuta onto its machine", {"ejecuta", m, "<0110>", "--salida", m}, machine},
      {"complejidad onto its machine", {"complejidad", m, "<0>", "<00>", "<000>", "<0000>", "-o", m}, machine},
      {"valida onto a file it checks", {"valida", Example("Palindromo"), m, "-o", otherSpelling}, machine},
      {"diagrama onto its machine", {"diagrama", m, "-o", m}, machine},
      {"convierte onto its source", {"convierte", m, otherSpelling, "--forzar"}, machine},
  };
  const std::string machineBytes = ReadBytes(machine), casesBytes = ReadBytes(cases);
  for (const Row& row : rows) {
    const Ran ran = Lote(row.args);
    EXPECT_EQ(ran.code, kExitUsage) << row.name << ran.err;
    EXPECT_NE(ran.err.find("que la orden lee; elija otro archivo de salida"), std::string::npos)
        << row.name << ": " << ran.err;
    EXPECT_EQ(ReadBytes(machine), machineBytes) << row.name;
    EXPECT_EQ(ReadBytes(cases), casesBytes) << row.name;
  }
  // Another file next to them is written as ever.
  const Ran elsewhere = Lote({"califica", c, entregas.string(), "-o", (folder / "notas.txt").string()});
  EXPECT_EQ(elsewhere.code, kExitDone) << elsewhere.err;
  EXPECT_EQ(ReadBytes(folder / "notas.txt"), m + ": 1 de 1 casos, 1 de 1 puntos, 14 pasos\n");
}

// no_termina is met by a loop and by the step limit, by nothing that halts.
TEST(Prueba, NotHaltingPassesOnALoopOrTheLimit) {
  TempFolder folder;
  const std::string bouncer = WriteMachine(folder.path(), "VedOD-rebote.txt", Bouncer());
  const std::string counter = WriteMachine(folder.path(), "VedOD-cuenta.txt", Counter());
  struct Row {
    const char* name;
    std::string machine;
    const char* line;
    bool ok;
    const char* why;
  };
  const std::vector<Row> rows = {
      {"a loop", bouncer, "<11> no_termina", true, ""},
      {"the limit", counter, "<0000000000000000000000 no_termina", true, ""},
      {"the limit with its steps", counter, "<0000000000000000000000 no_termina pasos=1000", true, ""},
      {"an acceptance", Example("Palindromo"), "<0110> no_termina", false,
       "se esperaba no_termina y resulta acepta"},
      {"a rejection", Example("Palindromo"), "<0111> no_termina", false,
       "se esperaba no_termina y resulta rechaza"},
      {"an abort", Example("Paridad_aborta"), "<1101> no_termina", false,
       "se esperaba no_termina y resulta aborta"},
  };
  for (const Row& row : rows) {
    const std::vector<CaseLine> cases = ParseCases(row.line, "casos.txt");
    const MachineGrade g = GradeMachine(row.machine, row.machine, cases, 1000);
    ASSERT_EQ(g.error, "") << row.name;
    ASSERT_EQ(g.cases.size(), 1u);
    EXPECT_EQ(g.cases[0].ok, row.ok) << row.name << ": " << VerdictWord(g.cases[0].obtained);
    EXPECT_EQ(g.cases[0].why, row.why) << row.name;
  }
  // The expectation is named as written in every report.
  const fs::path file = folder / "casos.txt";
  WriteBytes(file, "<11> no_termina oculto\n");
  const Ran csv = Lote({"prueba", bouncer, file.string(), "--formato", "csv", "--max-pasos", "1000"});
  EXPECT_EQ(csv.code, kExitDone) << csv.err;
  EXPECT_NE(csv.out.find("\r\n1,oculto,no_termina,oculto,,si,1,\r\n"), std::string::npos) << csv.out;
  const Ran asJson = Lote({"prueba", bouncer, file.string(), "--formato", "json", "--max-pasos", "1000"});
  EXPECT_EQ(json::parse(asJson.out)["casos"][0]["esperado"]["resultado"], "no_termina");
}

}  // namespace
}  // namespace mtsim::lote

namespace mtsim::lote {
namespace {

using namespace testing;

// The JSON reports are written case by case; what they write is JSON's own layout all the same.
TEST(Califica, JsonWrittenCaseByCaseIsLaidOutAsAWholeDocument) {
  TempFolder folder;
  const fs::path cases = folder / "casos.txt";
  WriteBytes(cases, "<0110> acepta\n<1001001> acepta 35 puntos=2\n<10> rechaza oculto\n");
  const std::vector<std::vector<std::string>> commands = {
      {"prueba", Example("Palindromo"), cases.string(), "--formato", "json"},
      {"prueba", Example("Palindromo"), cases.string(), "--formato", "gradescope"},
      {"califica", cases.string(), Example("Palindromo"), (kData / "VedOD-corto.trn").string(),
       Example("Ceros_unos"), "--formato", "json"},
  };
  for (const auto& args : commands) {
    const Ran ran = Lote(args);
    EXPECT_EQ(ran.out, nlohmann::ordered_json::parse(ran.out).dump(2) + "\n") << args[0] << " " << args.back();
  }
  const Ran lines = Lote({"califica", cases.string(), Example("Palindromo"), Example("Ceros_unos"),
                          "--formato", "jsonl"});
  std::istringstream in(lines.out);
  int count = 0;
  for (std::string line; std::getline(in, line); ++count) {
    EXPECT_EQ(line, nlohmann::ordered_json::parse(line).dump());
  }
  EXPECT_EQ(count, 2);
}

}  // namespace
}  // namespace mtsim::lote
