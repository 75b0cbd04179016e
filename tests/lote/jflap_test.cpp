// .jff machines against a runner of JFLAP's rules written here: JFLAP's own layout read, every
// word up to the length convierte states run to the same verdict, the example machines written
// for JFLAP too; and .jff machines graded with JFLAP's words.
#include <gtest/gtest.h>

#include <expat.h>

#include <map>
#include <regex>

#include "lote/common.h"
#include "lote_support.h"
#include "model/code_page.h"

namespace mtsim::lote {
namespace {

using namespace testing;

// A Turing machine as JFLAP holds it.
struct Tm {
  struct State {
    int id;
    std::string name;
    bool initial = false, final = false;
  };
  struct Move {
    int from, to;
    std::string read, write;  // empty for the blank
    char move;                // R, L or S
  };
  std::vector<State> states;
  std::vector<Move> moves;
};

enum class Outcome { Accepts, Rejects, Runs };

const char* OutcomeName(Outcome o) {
  return o == Outcome::Accepts ? "accepts" : o == Outcome::Rejects ? "rejects" : "runs";
}

// JFLAP's rules: a tape without ends, blank on both sides of the word, the head on its first
// symbol; it accepts as soon as the state is final and rejects where no transition applies.
// Every symbol is one byte here. The tape keeps only its written cells.
struct JflapEnd {
  Outcome outcome = Outcome::Runs;
  std::map<long, char> tape;
};

JflapEnd RunJflapWhole(const Tm& tm, const std::string& word) {
  JflapEnd end;
  std::map<long, char>& tape = end.tape;
  for (std::size_t k = 0; k < word.size(); ++k) tape[static_cast<long>(k)] = word[k];
  int state = -1;
  for (const Tm::State& s : tm.states) {
    if (s.initial) state = s.id;
  }
  long head = 0;
  for (int step = 0; step < 20000; ++step) {
    for (const Tm::State& s : tm.states) {
      if (s.id == state && s.final) {
        end.outcome = Outcome::Accepts;
        return end;
      }
    }
    const auto cell = tape.find(head);
    const std::string under = cell == tape.end() ? "" : std::string(1, cell->second);
    const Tm::Move* move = nullptr;
    for (const Tm::Move& m : tm.moves) {
      if (m.from == state && m.read == under) move = &m;
    }
    if (!move) {
      end.outcome = Outcome::Rejects;
      return end;
    }
    if (move->write.empty()) {
      tape.erase(head);
    } else {
      tape[head] = move->write[0];
    }
    head += move->move == 'R' ? 1 : move->move == 'L' ? -1 : 0;
    state = move->to;
  }
  return end;
}

Outcome RunJflap(const Tm& tm, const std::string& word) { return RunJflapWhole(tm, word).outcome; }

// The tape JFLAP shows at the end, as a cases file writes it (UTF-8): from the first written
// cell to the last, □ for a blank between them, λ for none.
std::string JflapTapeWritten(const Tm& tm, const std::string& word) {
  const std::map<long, char> tape = RunJflapWhole(tm, word).tape;
  if (tape.empty()) return "λ";
  std::string written;
  for (long k = tape.begin()->first; k <= tape.rbegin()->first; ++k) {
    const auto cell = tape.find(k);
    written += cell == tape.end() ? std::string("□") : Utf8FromCodePage(std::string(1, cell->second));
  }
  return written;
}

// mtsim's verdicts in JFLAP's terms: an abort is a rejection, a loop or the limit a run without
// end.
Outcome OutcomeOf(const std::string& verdict) {
  if (verdict == "acepta") return Outcome::Accepts;
  if (verdict == "rechaza" || verdict == "aborta") return Outcome::Rejects;
  return Outcome::Runs;
}

// As JFLAP 6.4 and 7 write a Turing machine: its states as blocks with their tags, comments,
// the list of automata; `cr` puts &#13; after every element, as many saved files have.
std::string JflapXml(const Tm& tm, const std::string& type, bool cr) {
  const std::string end = cr ? "&#13;\n" : "\n";
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><!--Created with "
                    "JFLAP 6.4.--><structure>" + end + "\t<type>" + type + "</type>" + end +
                    "\t<automaton>" + end + "\t\t<!--The list of states.-->" + end;
  for (const Tm::State& s : tm.states) {
    const std::string id = std::to_string(s.id);
    xml += "\t\t<block id=\"" + id + "\" name=\"" + s.name + "\">" + end + "\t\t\t<tag>Machine" +
           id + "</tag>" + end + "\t\t\t<x>" + std::to_string(100 + 50 * s.id) + ".0</x>" + end +
           "\t\t\t<y>80.0</y>" + end + (s.initial ? "\t\t\t<initial/>" + end : "") +
           (s.final ? "\t\t\t<final/>" + end : "") + "\t\t</block>" + end;
  }
  xml += "\t\t<!--The list of transitions.-->" + end;
  const auto symbol = [&end](const char* tag, const std::string& text) {
    const std::string escaped = text == "<" ? "&lt;" : text == ">" ? "&gt;" : text;
    return "\t\t\t<" + std::string(tag) + (text.empty() ? "/>" : ">" + escaped + "</" + tag + ">") + end;
  };
  for (const Tm::Move& m : tm.moves) {
    xml += "\t\t<transition>" + end + "\t\t\t<from>" + std::to_string(m.from) + "</from>" + end +
           "\t\t\t<to>" + std::to_string(m.to) + "</to>" + end + symbol("read", m.read) +
           symbol("write", m.write) + "\t\t\t<move>" + m.move + "</move>" + end +
           "\t\t</transition>" + end;
  }
  xml += "\t\t<!--The list of automata-->" + end;
  for (const Tm::State& s : tm.states) xml += "\t\t<Machine" + std::to_string(s.id) + "/>" + end;
  return xml + "\t</automaton>" + end + "</structure>";
}

// Reads the states (or blocks) and transitions of a .jff, for the runner.
struct Reader {
  Tm tm;
  std::vector<std::string> open;
  std::string text;
  static void XMLCALL Start(void* data, const char* name, const char** attributes) {
    auto& r = *static_cast<Reader*>(data);
    const std::string tag = name;
    if (tag == "state" || tag == "block") {
      Tm::State s{};
      for (int k = 0; attributes[k]; k += 2) {
        if (std::string(attributes[k]) == "id") s.id = std::stoi(attributes[k + 1]);
        if (std::string(attributes[k]) == "name") s.name = attributes[k + 1];
      }
      r.tm.states.push_back(s);
    }
    if (tag == "initial") r.tm.states.back().initial = true;
    if (tag == "final") r.tm.states.back().final = true;
    if (tag == "transition") r.tm.moves.push_back({0, 0, "", "", 'S'});
    r.open.push_back(tag);
    r.text.clear();
  }
  static void XMLCALL End(void* data, const char* name) {
    auto& r = *static_cast<Reader*>(data);
    const std::string tag = name;
    r.open.pop_back();
    if (!r.open.empty() && r.open.back() == "transition") {
      Tm::Move& m = r.tm.moves.back();
      if (tag == "from") m.from = std::stoi(r.text);
      if (tag == "to") m.to = std::stoi(r.text);
      if (tag == "read") m.read = CodePageFromUtf8(r.text).value();
      if (tag == "write") m.write = CodePageFromUtf8(r.text).value();
      if (tag == "move") m.move = r.text[0];
    }
    r.text.clear();
  }
  static void XMLCALL Text(void* data, const char* text, int length) {
    static_cast<Reader*>(data)->text.append(text, static_cast<std::size_t>(length));
  }
};

Tm ReadTm(const std::string& xml) {
  Reader reader;
  const XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &reader);
  XML_SetElementHandler(parser, Reader::Start, Reader::End);
  XML_SetCharacterDataHandler(parser, Reader::Text);
  const bool parsed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) ==
                      XML_STATUS_OK;
  XML_ParserFree(parser);
  EXPECT_TRUE(parsed);
  return reader.tm;
}

// Every word over symbols with at most `longest` of them, the empty one first when asked.
std::vector<std::string> WordsUpTo(const std::string& symbols, int longest, bool empty) {
  std::vector<std::string> words, last = {""};
  if (empty) words.push_back("");
  for (int length = 1; length <= longest; ++length) {
    std::vector<std::string> next;
    for (const std::string& w : last) {
      for (const char c : symbols) {
        next.push_back(w);
        next.back() += c;
      }
    }
    words.insert(words.end(), next.begin(), next.end());
    last = std::move(next);
  }
  return words;
}

// mtsim's verdicts of the machine on these inputs (Windows-1252), by ejecuta.
std::vector<std::string> MtsimVerdicts(const std::string& machine, const std::vector<std::string>& inputs) {
  std::vector<std::string> args = {"ejecuta", machine, "--formato", "jsonl"};
  for (const std::string& input : inputs) args.push_back(Utf8FromCodePage(input));
  const Ran ran = Lote(args);
  EXPECT_EQ(ran.code, kExitDone) << ran.err;
  std::vector<std::string> verdicts;
  std::istringstream lines(ran.out);
  for (std::string line; std::getline(lines, line);) {
    verdicts.push_back(nlohmann::json::parse(line)["resultado"].get<std::string>());
  }
  EXPECT_EQ(verdicts.size(), inputs.size());
  return verdicts;
}

int StatedLength(const std::string& err, const std::string& before) {
  std::smatch m;
  if (std::regex_search(err, m, std::regex(before + " en toda (?:palabra|entrada) de hasta (\\d+) símbolos"))) {
    return std::stoi(m[1]);
  }
  ADD_FAILURE() << "no length stated: " << err;
  return -1;
}

// Machines of the kinds JFLAP exercises hold, with the words they are tried on.
struct Machine {
  const char* name;
  Tm tm;
  std::string symbols;  // of the words
  std::string type = "turing";
  bool cr = false;
  int least = 0;  // the stated length is at least this
  std::vector<std::string> notes = {};  // lines convierte writes on the standard error
};

Tm Eleven() {
  Tm tm;
  for (int s = 0; s <= 11; ++s) tm.states.push_back({s, std::string("q").append(std::to_string(s)), s == 0, s == 11});
  for (int s = 0; s <= 10; ++s) {
    tm.moves.push_back({s, (s + 1) % 11, "a", "a", 'R'});
    tm.moves.push_back({s, s, "b", "b", 'R'});
  }
  tm.moves.push_back({0, 11, "", "", 'S'});
  return tm;
}

std::vector<Machine> JflapMachines() {
  using S = Tm::State;
  using M = Tm::Move;
  return {
      // Even numbers of a's.
      {"pares",
       {{S{0, "q0", true}, S{1, "q1"}, S{2, "q2", false, true}},
        {M{0, 1, "a", "a", 'R'}, M{1, 0, "a", "a", 'R'}, M{0, 2, "", "", 'L'}}},
       "a", "turing", true, 12},
      // To the right end and back to the blank left of the word, then the first symbol must be
      // an a: the usual way back to the start. 'b' is a symbol of JFLAP's here.
      {"vuelve",
       {{S{0, "q0", true}, S{1, "q1"}, S{2, "q2"}, S{3, "q3", false, true}},
        {M{0, 0, "a", "a", 'R'}, M{0, 0, "b", "b", 'R'}, M{0, 1, "", "", 'L'}, M{1, 1, "a", "a", 'L'},
         M{1, 1, "b", "b", 'L'}, M{1, 2, "", "", 'R'}, M{2, 3, "a", "a", 'S'}}},
       "ab", "turingbb", true, 8, {"el símbolo 'b' de JFLAP es 'B'\n"}},
      // a^n b^n, marking with x and y and going back each round.
      {"anbn",
       {{S{0, "q0", true}, S{1, "q1"}, S{2, "q2"}, S{3, "q3"}, S{4, "q4", false, true}},
        {M{0, 1, "a", "x", 'R'}, M{0, 3, "y", "y", 'R'}, M{0, 4, "", "", 'S'}, M{1, 1, "a", "a", 'R'},
         M{1, 1, "y", "y", 'R'}, M{1, 2, "b", "y", 'L'}, M{2, 2, "a", "a", 'L'}, M{2, 2, "y", "y", 'L'},
         M{2, 0, "x", "x", 'R'}, M{3, 3, "y", "y", 'R'}, M{3, 4, "", "", 'S'}}},
       "ab", "turing", false, 5},
      // mtsim's own markers as JFLAP's symbols: < then >, accepted at the first >.
      {"marcas",
       {{S{0, "inicio", true}, S{1, "fin", false, true}},
        {M{0, 0, "<", "<", 'R'}, M{0, 1, ">", ">", 'S'}}},
       "<>", "turing", true, 8,
       {"el símbolo '<' de JFLAP es '['\n", "el símbolo '>' de JFLAP es ']'\n",
        "el estado 'inicio' de JFLAP es 'o'\n", "el estado 'fin' de JFLAP es 'n' (el final)\n"}},
      // Eleven states counting a's modulo eleven, and a final one: the grid is full without the
      // added initial state, so the word starts on cell 1 with no blank cell left of it.
      {"once", Eleven(), "ab", "turing", false, 6,
       {"no queda sitio para el estado inicial que pasa sobre una celda en blanco"}},
      // Loops for ever on a c, with no end in sight on the left.
      {"huye",
       {{S{0, "q0", true}, S{1, "q1", false, true}},
        {M{0, 0, "c", "c", 'L'}, M{0, 1, "d", "d", 'R'}}},
       "cd", "turing", false, 0},
  };
}

TEST(JflapRules, EveryWordUpToTheStatedLengthGetsJflapsVerdict) {
  TempFolder folder;
  for (const Machine& row : JflapMachines()) {
    const fs::path jff = folder / (std::string(row.name) + ".jff");
    WriteBytes(jff, JflapXml(row.tm, row.type, row.cr));
    const fs::path text = folder / ("VedOD-" + std::string(row.name) + ".txt");
    const Ran converted = Lote({"convierte", jff.string(), text.string()});
    ASSERT_EQ(converted.code, kExitDone) << row.name << ": " << converted.err;
    const int stated = StatedLength(converted.err, "da el veredicto de JFLAP");
    EXPECT_GE(stated, row.least) << row.name << ": " << converted.err;
    for (const std::string& note : row.notes) {
      EXPECT_NE(converted.err.find(note), std::string::npos) << row.name << ": " << converted.err;
    }
    const JflapMachine mapping = ImportJflap(ReadBytes(jff), jff.string());
    // The empty word needs a prefix of two cells, as an input has two characters at least.
    const std::vector<std::string> words =
        WordsUpTo(row.symbols, stated, mapping.inputPrefix.size() >= 2);
    std::vector<std::string> inputs;
    for (const std::string& w : words) inputs.push_back(mapping.TapeInput(w));
    if (words.empty()) continue;
    const std::vector<std::string> verdicts = MtsimVerdicts(text.string(), inputs);
    for (std::size_t k = 0; k < words.size() && k < verdicts.size(); ++k) {
      EXPECT_STREQ(OutcomeName(OutcomeOf(verdicts[k])), OutcomeName(RunJflap(row.tm, words[k])))
          << row.name << " '" << words[k] << "' as " << inputs[k];
    }
  }
}

// A word whose run leaves the reserved cell is named, and its verdict is indeed JFLAP's no more:
// the length stated stops before it.
TEST(JflapRules, AWordPastTheReservedCellIsNamed) {
  using S = Tm::State;
  using M = Tm::Move;
  // Two cells left of the word, then back: JFLAP reads a blank there, mtsim its own mark.
  const Tm tm{{S{0, "q0", true}, S{1, "q1"}, S{2, "q2"}, S{3, "q3", false, true}},
              {M{0, 1, "", "", 'L'}, M{1, 2, "", "x", 'L'}, M{2, 3, "", "", 'S'}}};
  TempFolder folder;
  const fs::path jff = folder / "izquierda.jff";
  WriteBytes(jff, JflapXml(tm, "turing", false));
  const fs::path text = folder / "VedOD-izquierda.txt";
  const Ran converted = Lote({"convierte", jff.string(), text.string()});
  ASSERT_EQ(converted.code, kExitDone) << converted.err;
  EXPECT_NE(converted.err.find("da el veredicto de JFLAP con ninguna palabra; con '' el cabezal "
                               "llega al borde izquierdo de la cinta\n"),
            std::string::npos)
      << converted.err;
  EXPECT_EQ(RunJflap(tm, ""), Outcome::Accepts);
  EXPECT_EQ(MtsimVerdicts(text.string(), {"<b"}), std::vector<std::string>{"rechaza"});
}

// Each example machine written for JFLAP runs there, by JFLAP's rules, to mtsim's verdict on
// every input up to the length convierte states (mtsim's input is JFLAP's with cell 0 before it).
TEST(JflapRules, TheExamplesWrittenForJflapKeepTheirVerdicts) {
  TempFolder folder;
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    if (entry.path().extension() != ".trn") continue;
    ++examples;
    const std::string name = entry.path().stem().string();
    const fs::path jff = folder / (name + ".jff");
    const Ran converted = Lote({"convierte", entry.path().string(), jff.string()});
    ASSERT_EQ(converted.code, kExitDone) << name << ": " << converted.err;
    const int stated = StatedLength(converted.err, "JFLAP da el veredicto de mtsim");
    EXPECT_GE(stated, 4) << name << ": " << converted.err;
    const Tm tm = ReadTm(ReadBytes(jff));
    const MachineFile file = ReadMachinePath(entry.path());
    std::string symbols;
    for (int c = 1; c <= file.machine.symbolCount; ++c) {
      if (file.machine.symbols[c] != kBlank) symbols += file.machine.symbols[c];
    }
    const std::vector<std::string> words = WordsUpTo(symbols, stated, false);
    std::vector<std::string> inputs;
    for (const std::string& w : words) inputs.push_back("<" + w);
    const std::vector<std::string> verdicts = MtsimVerdicts(entry.path().string(), inputs);
    for (std::size_t k = 0; k < words.size() && k < verdicts.size(); ++k) {
      EXPECT_STREQ(OutcomeName(RunJflap(tm, words[k])), OutcomeName(OutcomeOf(verdicts[k])))
          << name << " '" << words[k] << "'";
    }
  }
  EXPECT_EQ(examples, 8);
}

// prueba, califica and valida take .jff machines; their cases are JFLAP's words.
TEST(JflapRules, JffMachinesAreGradedWithJflapsWords) {
  TempFolder folder;
  const std::vector<Machine> machines = JflapMachines();
  const Machine& pares = machines[0];
  const Machine& vuelve = machines[1];
  fs::create_directory(folder / "entregas");
  const fs::path right = folder / "entregas" / "ana.jff";
  const fs::path wrong = folder / "entregas" / "beto.jff";
  WriteBytes(right, JflapXml(pares.tm, "turing", true));
  WriteBytes(wrong, JflapXml(vuelve.tm, "turingbb", false));
  // 'ab' has a b, which the even a's machine has no transition for: JFLAP rejects it.
  const fs::path cases = folder / "casos.txt";
  std::string lines;
  for (const std::string word : {"aaaa", "aaa", "a", "ab", "abab"}) {
    lines += word + " " + (RunJflap(pares.tm, word) == Outcome::Accepts ? "acepta" : "rechaza") + "\n";
  }
  WriteBytes(cases, lines);
  const Ran ok = Lote({"prueba", right.string(), cases.string()});
  EXPECT_EQ(ok.code, kExitDone) << ok.out << ok.err;
  EXPECT_NE(ok.out.find("5 correctos, 0 incorrectos"), std::string::npos) << ok.out;
  const Ran graded = Lote({"califica", cases.string(), (folder / "entregas").string(), "--formato", "csv"});
  ASSERT_EQ(graded.code, kExitDone) << graded.err;
  EXPECT_NE(graded.out.find("ana.jff,5,5,5,5,"), std::string::npos) << graded.out;
  // vuelve accepts the words that begin with a: it passes where that agrees with even a's.
  int agreeing = 0;
  for (const std::string word : {"aaaa", "aaa", "a", "ab", "abab"}) {
    agreeing += RunJflap(vuelve.tm, word) == RunJflap(pares.tm, word);
  }
  EXPECT_EQ(agreeing, 1);
  EXPECT_NE(graded.out.find("beto.jff," + std::to_string(agreeing) + ",5,"), std::string::npos)
      << graded.out;
  // A word of one symbol is JFLAP's, not a tape of the window's.
  const Ran checked = Lote({"valida", right.string()});
  EXPECT_EQ(checked.code, kExitDone) << checked.out;
  // Cases are JFLAP's words or tapes, never both in one grading.
  fs::copy_file(Example("Palindromo"), folder / "entregas" / "VedOD-Palindromo.trn");
  const Ran mixed = Lote({"califica", cases.string(), (folder / "entregas").string()});
  EXPECT_EQ(mixed.code, kExitUsage);
  EXPECT_NE(mixed.err.find("no se pueden calificar con unos mismos casos máquinas .jff"), std::string::npos)
      << mixed.err;
}

// The tape a .jff machine's case expects is JFLAP's: the word's part of mtsim's tape, in JFLAP's
// symbols, as the independent runner leaves it; λ is the empty word and the empty tape.
TEST(JflapRules, CasesCompareJflapsTapeAndTakeTheEmptyWord) {
  using S = Tm::State;
  using M = Tm::Move;
  std::vector<Machine> machines = JflapMachines();
  // Erases the first a and writes a c in the blank left of the word: a blank inside the tape,
  // and a written cell left of where the word began.
  machines.push_back({"izquierda",
                      {{S{0, "q0", true}, S{1, "q1"}, S{2, "q2", false, true}},
                       {M{0, 1, "a", "", 'L'}, M{1, 2, "", "c", 'S'}}},
                      "ab"});
  TempFolder folder;
  for (const Machine& row : machines) {
    const fs::path jff = folder / (std::string(row.name) + ".jff");
    WriteBytes(jff, JflapXml(row.tm, row.type, row.cr));
    // The empty word needs a prefix of two cells, as an input has two characters at least.
    const bool empty = ImportJflap(ReadBytes(jff), jff.string()).inputPrefix.size() >= 2;
    std::string lines;
    int count = 0;
    for (const std::string& word : WordsUpTo(row.symbols, 3, empty)) {
      const Outcome outcome = RunJflap(row.tm, word);
      if (outcome == Outcome::Runs) continue;
      lines += (word.empty() ? std::string("λ") : Utf8FromCodePage(word)) + " " +
               (outcome == Outcome::Accepts ? "acepta" : "rechaza") +
               " cinta=" + JflapTapeWritten(row.tm, word) + "\n";
      ++count;
    }
    const fs::path cases = folder / (std::string(row.name) + ".casos");
    WriteBytes(cases, lines);
    const Ran ran = Lote({"prueba", jff.string(), cases.string()});
    EXPECT_EQ(ran.code, kExitDone) << row.name << "\n" << lines << ran.out << ran.err;
    EXPECT_NE(ran.out.find(std::to_string(count) + " correctos, 0 incorrectos"), std::string::npos)
        << row.name << "\n" << ran.out;
  }

  // A tape that differs is told in JFLAP's symbols: vuelve's b is mtsim's B.
  struct Row {
    const char* name;
    std::string line;
    std::string told;  // in the reason, or "" when the case passes
  };
  const std::vector<Row> rows = {
      {"a renamed symbol given back its name", "ba rechaza cinta=bb",
       "se esperaba la cinta bb y queda ba"},
      {"the empty word and tape", "λ rechaza cinta=λ", ""},
      {"an empty tape expected, a word left", "ab acepta cinta=λ", "se esperaba la cinta λ y queda ab"},
  };
  const fs::path vuelve = folder / "vuelve.jff";
  for (const Row& row : rows) {
    const fs::path cases = folder / "uno.casos";
    WriteBytes(cases, row.line + "\n");
    const Ran ran = Lote({"prueba", vuelve.string(), cases.string()});
    EXPECT_EQ(ran.code, row.told.empty() ? kExitDone : kExitFailed) << row.name << ran.out << ran.err;
    if (!row.told.empty()) {
      EXPECT_NE(ran.out.find(row.told), std::string::npos) << row.name << ": " << ran.out;
    }
  }

  // What is not a JFLAP word or tape stops the command at its line.
  const std::vector<Row> refused = {
      {"an empty tape written with nothing", "a acepta cinta=", "línea 1: la cinta de JFLAP"},
      {"a tape past the cells", "a acepta cinta=" + std::string(26, 'a'), "línea 1: la cinta de JFLAP"},
      {"a word past the cells", std::string(24, 'a') + " acepta", "línea 1: una palabra de JFLAP"},
  };
  for (const Row& row : refused) {
    const fs::path cases = folder / "malo.casos";
    WriteBytes(cases, row.line + "\n");
    const Ran ran = Lote({"prueba", vuelve.string(), cases.string()});
    EXPECT_EQ(ran.code, kExitUsage) << row.name;
    EXPECT_NE(ran.err.find(row.told), std::string::npos) << row.name << ": " << ran.err;
  }
}

// ejecuta, complejidad and diagrama take a .jff machine through the same import, its inputs
// JFLAP's words: the same as on the machine convierte writes, with the words laid on its tape.
TEST(JflapRules, RunsFitsAndDiagramsTakeJffMachines) {
  TempFolder folder;
  const std::vector<Machine> machines = JflapMachines();
  for (const Machine& row : {machines[0], machines[2]}) {
    const fs::path jff = folder / (std::string(row.name) + ".jff");
    WriteBytes(jff, JflapXml(row.tm, row.type, row.cr));
    const fs::path text = folder / ("VedOD-" + std::string(row.name) + ".txt");
    ASSERT_EQ(Lote({"convierte", jff.string(), text.string()}).code, kExitDone);
    const JflapMachine mapping = ImportJflap(ReadBytes(jff), jff.string(), row.symbols);
    const std::vector<std::string> words = WordsUpTo(row.symbols, 4, true);
    std::vector<std::string> jflapArgs = {"ejecuta", jff.string(), "--formato", "jsonl"};
    std::vector<std::string> tapes;
    for (const std::string& word : words) {
      jflapArgs.push_back(word.empty() ? "λ" : word);
      tapes.push_back(mapping.TapeInput(word));
    }
    const Ran ran = Lote(jflapArgs);
    ASSERT_EQ(ran.code, kExitDone) << row.name << ": " << ran.err;
    std::vector<std::string> lines;
    std::istringstream in(ran.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), words.size()) << row.name;
    const std::vector<std::string> verdicts = MtsimVerdicts(text.string(), tapes);
    for (std::size_t k = 0; k < words.size() && k < verdicts.size(); ++k) {
      const std::string verdict = nlohmann::json::parse(lines[k])["resultado"].get<std::string>();
      EXPECT_EQ(verdict, verdicts[k]) << row.name << " '" << words[k] << "'";
      EXPECT_STREQ(OutcomeName(OutcomeOf(verdict)), OutcomeName(RunJflap(row.tm, words[k])))
          << row.name << " '" << words[k] << "'";
    }

    const std::vector<std::string> fitWords = {row.symbols.substr(0, 1), std::string(2, row.symbols[0]),
                                               std::string(4, row.symbols[0]), std::string(6, row.symbols[0])};
    std::vector<std::string> fitArgs = {"complejidad", jff.string()}, fitTapes = {"complejidad", text.string()};
    for (const std::string& word : fitWords) {
      fitArgs.push_back(word);
      fitTapes.push_back(mapping.TapeInput(word));
    }
    const Ran fit = Lote(fitArgs), fitOfText = Lote(fitTapes);
    EXPECT_EQ(fit.code, fitOfText.code) << row.name;
    EXPECT_EQ(fit.err, fitOfText.err) << row.name;
    EXPECT_NE(fit.out, "") << row.name;
    EXPECT_EQ(fit.out, fitOfText.out) << row.name;

    const Ran dot = Lote({"diagrama", jff.string(), "--formato", "dot"});
    const Ran dotOfText = Lote({"diagrama", text.string(), "--formato", "dot"});
    EXPECT_EQ(dot.code, kExitDone) << row.name << ": " << dot.err;
    EXPECT_NE(dot.out.find("digraph"), std::string::npos) << row.name;
    EXPECT_EQ(dot.out, dotOfText.out) << row.name;
  }
  // A word the tape cannot hold, or that is no JFLAP word, is refused before any run; so is the
  // empty word where no blank cell is left of the word (a tape of one cell starts no run).
  const fs::path pares = folder / "pares.jff", once = folder / "once.jff";
  WriteBytes(once, JflapXml(Eleven(), "turing", false));
  struct Refused {
    const char* name;
    std::vector<std::string> args;
    std::string told;
  };
  const std::vector<Refused> refused = {
      {"a word past the cells", {"ejecuta", pares.string(), std::string(24, 'a')},
       "ERROR: una palabra de JFLAP tiene de 1 a 23"},
      {"a word past the cells, among good ones", {"ejecuta", pares.string(), "aa", std::string(24, 'a')},
       "ERROR: una palabra de JFLAP tiene de 1 a 23"},
      {"the empty word with no blank cell", {"ejecuta", once.string(), "ab", "λ"},
       "ERROR: la palabra 'λ' no se puede escribir sin una celda en blanco a su izquierda\n"},
      {"a fit with the empty word and no blank cell", {"complejidad", once.string(), "λ", "a", "aa", "aaa"},
       "ERROR: la palabra 'λ' no se puede escribir sin una celda en blanco a su izquierda\n"},
  };
  for (const Refused& row : refused) {
    const Ran ran = Lote(row.args);
    EXPECT_EQ(ran.code, kExitUsage) << row.name;
    EXPECT_EQ(ran.err.rfind(row.told, 0), 0u) << row.name << ": " << ran.err;
    EXPECT_EQ(ran.out, "") << row.name;
  }
  // Graded, the same word gives the machine its row with the reason.
  const fs::path cases = folder / "vacia.casos";
  WriteBytes(cases, "a rechaza\nλ rechaza\n");
  const Ran graded = Lote({"califica", cases.string(), once.string()});
  EXPECT_EQ(graded.code, kExitDone) << graded.err;
  EXPECT_EQ(graded.out, once.string() + ": ERROR: la palabra 'λ' de la línea 2 no se puede escribir sin "
                                        "una celda en blanco a su izquierda\n");
}

// What a refusal quotes from a file: control characters as escapes, at most 40 characters.
TEST(JflapRules, EchoedTextIsEscapedAndShort) {
  struct Row {
    const char* name;
    std::string text;
    std::string shown;
  };
  const std::vector<Row> rows = {
      {"plain", "q0", "q0"},
      {"line breaks", "a\nERROR: b\r", "a\\nERROR: b\\r"},
      {"a tab and an escape", "\t\x1b[2J", "\\t\\x1b[2J"},
      {"a C1 control", "x\xC2\x85y", "x\\u0085y"},
      {"delete", "\x7F", "\\x7f"},
      {"not UTF-8", "\xFF", "\xEF\xBF\xBD"},
      {"forty characters", std::string(40, 'e'), std::string(40, 'e')},
      {"forty-one", std::string(41, 'e'), std::string(40, 'e') + "\u2026"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EchoText(row.text), row.shown) << row.name;
  }
  // A letter of two bytes counts once.
  std::string accents;
  for (int k = 0; k < 41; ++k) accents += "\xC3\xB1";  // ñ
  std::string forty;
  for (int k = 0; k < 40; ++k) forty += "\xC3\xB1";
  EXPECT_EQ(EchoText(accents), forty + "\u2026");
}

}  // namespace
}  // namespace mtsim::lote
