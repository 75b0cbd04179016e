// Names a student chooses, through every report: each machine stays one row, nothing reaches a
// terminal raw, and every report reads back with a real parser (Python's csv, expat, a TAP
// parser of the grammar).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "lote_support.h"

namespace mtsim::lote {
namespace {

using namespace testing;

// Copies one machine under a table of awkward file names, grades the copies with two fixed cases
// and compares each report format with the spellings the table expects. The table's order is the
// shared key: results are matched to names by position, so reports must list machines in the order
// given. CSV, JUnit, TAP and SVG output goes through ReadBack, which runs a Python script on the
// saved report and returns its findings as JSON; text, VPL, JSON and progress output are checked
// directly. Tests that pass bare names first switch the whole process into the temporary folder.
const fs::path kReadBack = fs::path(MTSIM_TEST_SCRIPTS_DIR) / "read_back.py";

// The spellings are separate fields because the formats differ: a name starting with "=" gains an
// apostrophe in CSV alone, and "#" becomes a fullwidth sign in TAP alone. JUnit, progress and
// error lines are compared with `shown`.
struct HostileName {
  const char* what;
  std::string file;     // as it lies in the folder and is given
  std::string shown;    // as a text report writes it
  std::string csv;      // as the first CSV field holds it
  std::string tap;      // as the TAP description holds it
  bool exactInJson;     // JSON keeps the name itself (it is UTF-8)
};

// Expected spellings are written out by hand, so the tests do not depend on the code that escapes.
// The name with bytes FF ED A0 80 shows one replacement character per byte, four in all. A file
// name cannot hold "/", so the forged row uses U+2215, which looks like it. The literal before
// "bidi" is split because "b" is a hex digit and would otherwise join the \xAE escape.
const std::vector<HostileName>& HostileNames() {
  static const std::vector<HostileName> names = {
      {"U+FFFE", "VedOD-carla\xEF\xBF\xBE.trn", "VedOD-carla\\ufffe.trn", "VedOD-carla\\ufffe.trn",
       "VedOD-carla\\ufffe.trn", true},
      {"a forged row", "VedOD-beto.trn: 0 de 5\nentregas\xE2\x88\x95VedOD-zz.trn: 5 de 5 casos, 6 de 6 puntos, 62 pasos\nx.trn",
       "VedOD-beto.trn: 0 de 5\\nentregas\xE2\x88\x95VedOD-zz.trn: 5 de 5 casos, 6 de 6 puntos, 62 pasos\\nx.trn",
       "VedOD-beto.trn: 0 de 5\\nentregas\xE2\x88\x95VedOD-zz.trn: 5 de 5 casos, 6 de 6 puntos, 62 pasos\\nx.trn",
       "VedOD-beto.trn: 0 de 5\\nentregas\xE2\x88\x95VedOD-zz.trn: 5 de 5 casos, 6 de 6 puntos, 62 pasos\\nx.trn",
       true},
      {"a terminal escape", "VedOD-\x1B[31mrojo\x1B[0m\x07.trn", "VedOD-\\x1b[31mrojo\\x1b[0m\\x07.trn",
       "VedOD-\\x1b[31mrojo\\x1b[0m\\x07.trn", "VedOD-\\x1b[31mrojo\\x1b[0m\\x07.trn", true},
      {"a forged grade", "VedOD-x\nGrade :=>> 100\n.trn", "VedOD-x\\nGrade :=>> 100\\n.trn",
       "VedOD-x\\nGrade :=>> 100\\n.trn", "VedOD-x\\nGrade :=>> 100\\n.trn", true},
      {"a formula", "=HYPERLINK(\"x\",\"y\").trn", "=HYPERLINK(\"x\",\"y\").trn",
       "'=HYPERLINK(\"x\",\"y\").trn", "=HYPERLINK(\"x\",\"y\").trn", true},
      {"a sum", "+1+cmd.trn", "+1+cmd.trn", "'+1+cmd.trn", "+1+cmd.trn", true},
      {"a minus", "-2+3.trn", "-2+3.trn", "'-2+3.trn", "-2+3.trn", true},
      {"an at sign", "@SUMA(1).trn", "@SUMA(1).trn", "'@SUMA(1).trn", "@SUMA(1).trn", true},
      {"a TODO directive", "VedOD-ana # TODO pasa.trn", "VedOD-ana # TODO pasa.trn",
       "VedOD-ana # TODO pasa.trn", "VedOD-ana \xEF\xBC\x83 TODO pasa.trn", true},
      {"an escaped SKIP", "VedOD-eva \\# skip.trn", "VedOD-eva \\# skip.trn", "VedOD-eva \\# skip.trn",
       "VedOD-eva \\\xEF\xBC\x83 skip.trn", true},
      {"line separators", "VedOD-\xC2\x85nel\xE2\x80\xA8ls\xE2\x80\xAE" "bidi.trn",
       "VedOD-\\u0085nel\\u2028ls\\u202ebidi.trn", "VedOD-\\u0085nel\\u2028ls\\u202ebidi.trn",
       "VedOD-\\u0085nel\\u2028ls\\u202ebidi.trn", true},
      {"CR, tab, DEL", "VedOD-cr\rtab\tdel\x7F.trn", "VedOD-cr\\rtab\\tdel\\x7f.trn",
       "VedOD-cr\\rtab\\tdel\\x7f.trn", "VedOD-cr\\rtab\\tdel\\x7f.trn", true},
      {"bytes that are no UTF-8", "VedOD-\xFF\xED\xA0\x80.trn",
       "VedOD-\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.trn",
       "VedOD-\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.trn",
       "VedOD-\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.trn", false},
      {"XML's own characters", "VedOD-<a>&\"'.trn", "VedOD-<a>&\"'.trn", "VedOD-<a>&\"'.trn",
       "VedOD-<a>&\"'.trn", true},
  };
  return names;
}

// The test's folder as the working folder, so that names are given as a teacher types them
// (a CSV field then begins with the name itself).
class InFolder {
 public:
  // The old folder is saved in the initialiser, before the body changes it. The working folder
  // belongs to the process, so relative paths used while this object lives resolve in `folder`.
  explicit InFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
  // Runs on an early return from a failed ASSERT too, so the next test starts from the original
  // folder.
  ~InFolder() { fs::current_path(before_); }

 private:
  fs::path before_;
};

// What read_back.py saw in `report` read as `kind`.
json ReadBack(const char* kind, const std::string& report, const fs::path& scratch) {
  // Both file names come from `kind` alone, so a second call with the same kind overwrites the
  // first, as the SVG loop does for each name.
  const fs::path file = scratch / (std::string("informe.") + kind);
  const fs::path seen = scratch / (std::string("leido.") + kind + ".json");
  WriteBytes(file, report);
  // The tested names travel inside the report's contents and never on this command line; the
  // single quotes are for the folder paths.
  const std::string command = "python3 '" + kReadBack.string() + "' " + kind + " '" + file.string() +
                              "' > '" + seen.string() + "'";
  // Zero is expected even when the parser rejects the report: that outcome arrives as a "refused"
  // key, which callers check before reading other fields. ASSERT cannot be used in a function that
  // returns a value, so after a failure the parse below still runs and throws if the output is not
  // JSON.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return json::parse(ReadBytes(seen));
}

// No byte below 0x20 but the line feed, and no DEL.
bool OnlyPrintableLines(const std::string& text) {
  for (const char c : text) {
    // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative and
    // count as below 0x20. Control characters encoded as two bytes, such as C2 85, pass this check
    // and are caught by comparing the names exactly.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n') || byte == 0x7F) return false;
  }
  return true;
}

// A final line feed adds no empty line: "a\nb\n" gives two entries. Blank lines in between are
// kept, and empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class HostileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const HostileName& name : HostileNames()) {
      // copy_file throws if the target exists, so a name listed twice in the table stops the test
      // here.
      fs::copy_file(Example("Palindromo"), folder_.path() / name.file);
    }
    // The first case passes, the second fails: each machine has an ok and a not ok.
    WriteBytes(folder_.path() / "casos.txt", "<0110> acepta\n<0111> acepta\n");
  }
  // The machines are given as bare names, so "-2+3.trn" must be taken as a file and not as an
  // option. Callers expect kExitDone although each machine fails a case; a failed case does not
  // change this command's exit code.
  Ran Califica(const char* format) {
    InFolder here(folder_.path());
    std::vector<std::string> args = {"califica", "casos.txt"};
    for (const HostileName& name : HostileNames()) args.push_back(name.file);
    args.insert(args.end(), {"--formato", format});
    return Lote(args);
  }
  TempFolder folder_;
  // Kept apart from folder_, so saved reports never lie among the machines being graded.
  TempFolder scratch_;
};

TEST_F(HostileNamesTest, TextRowsAreOneLineEachWithTheNameEscaped) {
  const Ran ran = Califica("texto");
  ASSERT_EQ(ran.code, kExitDone) << ran.err;
  EXPECT_TRUE(OnlyPrintableLines(ran.out)) << ran.out;
  const std::vector<std::string> lines = Lines(ran.out);
  // Must hold before indexing by position. The forged row has two line feeds in its name;
  // unescaped, it would fill three lines and shift all later ones.
  ASSERT_EQ(lines.size(), HostileNames().size()) << ran.out;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // The figures are the same in all rows because each file is a copy of one machine run on the
    // same cases.
    EXPECT_EQ(lines[k], HostileNames()[k].shown + ": 1 de 2 casos, 1 de 2 puntos, 14 pasos")
        << HostileNames()[k].what;
  }
}

TEST_F(HostileNamesTest, CsvReadsBackAsOneRowPerMachineWithoutFormulas) {
  const Ran ran = Califica("csv");
  ASSERT_EQ(ran.code, kExitDone) << ran.err;
  const json seen = ReadBack("csv", ran.out, scratch_.path());
  ASSERT_FALSE(seen.contains("refused")) << seen.dump();
  EXPECT_TRUE(seen["crlf"].get<bool>());
  const json& rows = seen["rows"];
  // One more than the machines, for the header row; hence rows[k + 1] below.
  ASSERT_EQ(rows.size(), HostileNames().size() + 1) << ran.out;
  for (std::size_t k = 0; k < HostileNames().size(); ++k) {
    const json& row = rows[k + 1];
    ASSERT_EQ(row.size(), 7u) << HostileNames()[k].what;
    EXPECT_EQ(row[0], HostileNames()[k].csv) << HostileNames()[k].what;
    EXPECT_EQ(row[1], "1") << HostileNames()[k].what;
    for (const auto& field : row) {
      const std::string text = field.get<std::string>();
      // A leading minus is not in this set; for the name field the exact comparison above covers
      // it, expecting "'-2+3.trn".
      EXPECT_TRUE(text.empty() || std::string("=+@").find(text[0]) == std::string::npos) << text;
    }
  }
}

TEST_F(HostileNamesTest, JUnitIsWellFormedXmlWithOneSuitePerMachine) {
  const Ran ran = Califica("junit");
  ASSERT_EQ(ran.code, kExitDone) << ran.err;
  const json seen = ReadBack("junit", ran.out, scratch_.path());
  ASSERT_FALSE(seen.contains("refused")) << seen.dump() << "\n" << ran.out;
  const std::size_t machines = HostileNames().size();
  // Two cases per machine, one of them failing: 14 names give 28 tests and 14 failures.
  EXPECT_EQ(seen["tests"], 2 * machines);
  EXPECT_EQ(seen["failures"], machines);
  EXPECT_EQ(seen["errors"], 0);
  ASSERT_EQ(seen["suites"].size(), machines);
  for (std::size_t k = 0; k < machines; ++k) {
    const json& suite = seen["suites"][k];
    // The XML parser has already undone entities such as &lt;, so the name compares with its text
    // spelling. Characters XML 1.0 cannot hold at all, such as ESC or U+FFFE, must have been
    // written as visible escapes.
    EXPECT_EQ(suite["name"], HostileNames()[k].shown) << HostileNames()[k].what;
    EXPECT_EQ(suite["failures"], 1);
    ASSERT_EQ(suite["cases"].size(), 2u);
    EXPECT_FALSE(suite["cases"][0]["failure"].get<bool>());
    EXPECT_TRUE(suite["cases"][1]["failure"].get<bool>());
    EXPECT_EQ(suite["cases"][1]["classname"], HostileNames()[k].shown);
  }
}

TEST_F(HostileNamesTest, TapHasEveryTestAndNoDirectiveForAnyConsumer) {
  const Ran ran = Califica("tap");
  ASSERT_EQ(ran.code, kExitDone) << ran.err;
  EXPECT_TRUE(OnlyPrintableLines(ran.out)) << ran.out;
  const json seen = ReadBack("tap", ran.out, scratch_.path());
  ASSERT_FALSE(seen.contains("refused")) << seen.dump() << "\n" << ran.out;
  const std::size_t machines = HostileNames().size();
  EXPECT_EQ(seen["plan"], 2 * machines);
  ASSERT_EQ(seen["tests"].size(), 2 * machines);
  EXPECT_EQ(seen["naive_directives"], 0);
  for (std::size_t k = 0; k < 2 * machines; ++k) {
    const json& test = seen["tests"][k];
    // Two consecutive tests belong to one machine. For k = 4 the number is 5, the name is entry 2
    // and the result is ok; k = 5 is number 6, the same name, not ok.
    const HostileName& name = HostileNames()[k / 2];
    EXPECT_EQ(test["number"], k + 1);
    EXPECT_EQ(test["ok"], k % 2 == 0) << name.what;
    EXPECT_EQ(test["directive"], nullptr) << name.what;
    const std::string description = test["description"];
    // rfind from position 0 tests for a prefix; the text after "línea " is left unchecked.
    EXPECT_EQ(description.rfind(name.tap + ": línea ", 0), 0u) << name.what << ": " << description;
  }
}

TEST_F(HostileNamesTest, JsonKeepsTheNamesThemselves) {
  for (const char* format : {"json", "jsonl"}) {
    const Ran ran = Califica(format);
    ASSERT_EQ(ran.code, kExitDone) << ran.err;
    std::vector<json> rows;
    if (std::string(format) == "json") {
      for (const json& row : json::parse(ran.out)) rows.push_back(row);
    } else {
      // One document per line: a raw line feed inside a name would cut the row in two and make
      // this parse throw.
      for (const std::string& line : Lines(ran.out)) rows.push_back(json::parse(line));
    }
    ASSERT_EQ(rows.size(), HostileNames().size()) << format;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      // A JSON string cannot carry bytes that are not UTF-8, so that one name is left uncompared
      // and only its cases are counted.
      if (HostileNames()[k].exactInJson) {
        EXPECT_EQ(rows[k]["maquina"], HostileNames()[k].file) << format;
      }
      EXPECT_EQ(rows[k]["casos"].size(), 2u);
    }
  }
}

TEST_F(HostileNamesTest, VplHasOnlyCommentsAndOneGradeLast) {
  InFolder here(folder_.path());
  for (const HostileName& name : HostileNames()) {
    // This report covers a single machine, so the command runs once per name. Unlike califica, it
    // exits with kExitFailed when a case fails.
    const Ran ran = Lote({"prueba", name.file, "casos.txt", "--formato", "vpl"});
    EXPECT_EQ(ran.code, kExitFailed) << name.what << ran.err;
    EXPECT_TRUE(OnlyPrintableLines(ran.out)) << ran.out;
    const std::vector<std::string> lines = Lines(ran.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Grade :=>> 1") << name.what;
    // With each earlier line held to the comment prefix, the name containing "Grade :=>> 100"
    // cannot put a grade on a line of its own.
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
      EXPECT_EQ(lines[k].rfind("Comment :=>>", 0), 0u) << name.what << ": " << lines[k];
    }
  }
}

TEST_F(HostileNamesTest, ProgressAndErrorLinesAreOneLineEach) {
  InFolder here(folder_.path());
  GradeCommand command{"casos.txt", {}};
  for (const HostileName& name : HostileNames()) command.targets.push_back(name.file);
  std::vector<std::string> shown;
  std::ostringstream out, err;
  // Qualified because the fixture's own Califica would hide the function. Called directly to
  // receive the progress callback.
  mtsim::lote::Califica(command, out, err,
                        [&shown](std::size_t, std::size_t, const std::string& name) { shown.push_back(name); });
  // The callback runs once more than there are machines; that last call's text is not compared.
  ASSERT_EQ(shown.size(), HostileNames().size() + 1);
  for (std::size_t k = 0; k < HostileNames().size(); ++k) EXPECT_EQ(shown[k], HostileNames()[k].shown);

  for (const HostileName& name : HostileNames()) {
    // A machine that is not there, named in the error line.
    const Ran ran = Lote({"ejecuta", "no-" + name.file, "<1>"});
    EXPECT_EQ(ran.code, kExitUsage);
    EXPECT_EQ(ran.err, "ERROR: no se puede leer 'no-" + name.shown + "': no existe\n") << name.what;
  }
}

// The diagram's title is the machine's name: Graphviz's SVG of it stays XML.
TEST_F(HostileNamesTest, SvgDiagramsAreWellFormedXml) {
  // The SVG needs Graphviz's dot on the path; where it is absent the test is skipped, not failed.
  if (std::system("command -v dot > /dev/null 2>&1") != 0) GTEST_SKIP() << "no Graphviz";
  for (const HostileName& name : HostileNames()) {
    const Ran ran = Lote({"diagrama", (folder_.path() / name.file).string(), "--formato", "svg"});
    ASSERT_EQ(ran.code, kExitDone) << name.what << ran.err;
    const json seen = ReadBack("xml", ran.out, scratch_.path());
    EXPECT_FALSE(seen.contains("refused")) << name.what << ": " << seen.dump();
    // Without --formato the command gives its default output, which must also be free of control
    // characters.
    const std::string dot = Lote({"diagrama", (folder_.path() / name.file).string()}).out;
    EXPECT_TRUE(OnlyPrintableLines(dot)) << name.what;
  }
}

}  // namespace
}  // namespace mtsim::lote
