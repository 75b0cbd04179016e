// JFLAP's .jff for a one-tape Turing machine, both ways, keeping the verdicts.
//
// JFLAP's tape has no ends: a word is written from the head on, blanks on both sides. It accepts
// as soon as the machine is in a final state and rejects when no transition applies. mtsim ends
// a run only on a halting cell ('P'), on an inexecutable cell (an abort) or in the undefined
// state '-', accepts when it ends in its one final state, and drops a move past cell 1 or the
// last cell. So:
//
// JFLAP to mtsim: a word w goes on the tape as "<b" + w, and an added initial state steps right
// over the blank of cell 1 into JFLAP's initial state: the head starts on the word's first cell
// with one blank cell to its left, as in JFLAP (a machine that fills the grid without that state
// gets "<" + w instead). The final states become one final state whose
// every cell halts in place; a missing transition of another state is a cell that halts in place
// there (a rejection). The alphabet is every symbol read or written, and the blank; mtsim's own
// characters (b, <, >, -, _ and the space) are given free ones. A state keeps a one-character
// name; the others take the last character of their name when free, or the first free of 0-9,
// A-Z. Without a final state an unreachable one is added. JFLAP's states may be written as
// building blocks that hold no machine (<block> with its <tag>, and an empty <MachineN/> in the
// list of automata): those are states too.
//
// mtsim to JFLAP: the input is the tape without its cell 0, which the head never reaches (mtsim's
// "<0110>" is JFLAP's "0110>"). Each state is a state of its own name (none final), the states
// reached only ('-') too; a cell moving D, I or N is a transition moving R, L or S; a halting
// cell writes and stays (S) and goes to the final state "acepta" when it halts in the final
// state, otherwise to "rechaza", which has no transitions; an inexecutable cell is no transition
// (JFLAP rejects where mtsim aborts). The blank 'b' is JFLAP's blank (an empty read or write).
//
// Both ways a run keeps its verdict as long as it drops no move at an end of the tape; the words
// that do are found by running every word up to a length (CheckVerdictRange).
//
// A .jff written here carries the mtsim machine in a comment as well: while its states and
// transitions are as written, converting it back gives the very machine it was made from.
#include "jflap/jflap.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "analysis/number_text.h"
#include "files/machine_faults.h"
#include "model/code_page.h"
#include "model/definition.h"
#include "model/edge_watch.h"
#include "model/fast_run.h"
#include "text/escapes.h"
#include "text/texts.h"

namespace mtsim::jflap {

namespace {

constexpr const char* kEmbeddedMark = "mtsim-lote maquina: ";
constexpr const char* kAccepting = "acepta";
constexpr const char* kRejecting = "rechaza";
// Words tried by CheckVerdictRange, and the steps of each.
constexpr std::size_t kRangeRuns = 4096;
constexpr std::uint32_t kRangeSteps = 10'000;

struct JState {
  int id = 0;
  std::string name;  // UTF-8
  bool initial = false;
  bool final = false;
  bool operator==(const JState&) const = default;
};

struct JTransition {
  int from = 0, to = 0;
  std::string read, write;  // UTF-8, empty for the blank
  char move = 'S';
  auto Key() const { return std::tie(from, to, read, write, move); }
  bool operator<(const JTransition& other) const { return Key() < other.Key(); }
  bool operator==(const JTransition& other) const { return Key() == other.Key(); }
};

struct JMachine {
  std::string type;
  std::vector<JState> states;
  std::vector<JTransition> transitions;
  std::string embedded;  // the hex record of a file written here
};

bool SameStructure(JMachine a, JMachine b) {
  const auto byId = [](const JState& x, const JState& y) { return x.id < y.id; };
  std::sort(a.states.begin(), a.states.end(), byId);
  std::sort(b.states.begin(), b.states.end(), byId);
  std::sort(a.transitions.begin(), a.transitions.end());
  std::sort(b.transitions.begin(), b.transitions.end());
  return a.type == b.type && a.states == b.states && a.transitions == b.transitions;
}

using text::ShownInMessage;

// Text of the file in a message: quoted, bounded, control characters escaped.
std::string Echo(std::string_view utf8) { return "'" + text::EchoText(utf8) + "'"; }

// A Windows-1252 character of the machine in a message.
std::string CharText(char c) { return "'" + ShownInMessage(c) + "'"; }

// --- mtsim to JFLAP ---------------------------------------------------------------------------

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

std::optional<std::string> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t k = 0; k < text.size(); k += 2) {
    const auto value = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    const int high = value(text[k]), low = value(text[k + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::string SymbolText(char c) { return c == kBlank ? "" : Utf8FromCodePage(std::string(1, c)); }

std::string RecordOf(const MachineFile& file) {
  return EncodeBinaryMachineWithInput(file.machine, file.input);
}

bool HasSymbol(const MachineDefinition& m, char c) {
  return std::find(m.symbols.begin() + 1, m.symbols.begin() + 1 + m.symbolCount, c) !=
         m.symbols.begin() + 1 + m.symbolCount;
}

// The symbols JFLAP's machine writes left and right of the tape mtsim has, when it keeps mtsim's
// ends: two characters that are not the machine's (0 when there are none).
std::pair<char, char> EdgeMarksOf(const MachineDefinition& m) {
  std::string free;
  for (const char c : std::string_view("#|$%&@*+=?^")) {
    if (!HasSymbol(m, c)) free += c;
  }
  if (free.size() < 2) return {0, 0};
  return {free[0], free[1]};
}

// Which ends of mtsim's tape the JFLAP machine keeps: none, the left one (a mark left of the
// word: states "inicio" and "borde"), or both (then it also walks to the cell after mtsim's last
// one, "ir0" to "ir23" and "tope", marks it and comes back, "vuelve"). In every state of the
// machine a mark sends the head back, as mtsim drops a move past its ends.
JMachine JflapStructure(const MachineFile& file, EdgeMarks marks) {
  const MachineDefinition& m = file.machine;
  JMachine j;
  j.type = "turing";
  std::map<char, int> ids;
  const auto stateId = [&](char state) {
    auto found = ids.find(state);
    if (found == ids.end()) {
      found = ids.emplace(state, static_cast<int>(j.states.size())).first;
      j.states.push_back({found->second, Utf8FromCodePage(std::string(1, state)),
                          state == m.initialState, false});
    }
    return found->second;
  };
  for (int r = 1; r <= m.stateCount; ++r) stateId(m.states[r]);
  int accepting = -1, rejecting = -1;
  const auto halting = [&](bool accepts) {
    int& id = accepts ? accepting : rejecting;
    if (id < 0) {
      id = static_cast<int>(j.states.size());
      j.states.push_back({id, accepts ? kAccepting : kRejecting, false, accepts});
    }
    return id;
  };
  // A blank that is not one of the symbols is read as the tenth symbol when there are ten
  // (a character in no slot gives the last column); with fewer, its cell is empty.
  const bool blankAsLast = m.symbolCount == kMaxSymbols && !HasSymbol(m, kBlank);
  for (int r = 1; r <= m.stateCount; ++r) {
    for (int c = 1; c <= m.symbolCount; ++c) {
      const TransitionCell& cell = m.transitions.cells[r][c];
      if (!IsExecutableCell(m, cell)) continue;
      const char target = cell[0], write = cell[3], move = cell[6];
      const bool known = std::find(m.states.begin() + 1, m.states.begin() + 1 + m.stateCount,
                                   target) != m.states.begin() + 1 + m.stateCount;
      if (!known && target != kUndefined) {
        throw Refusal("la celda '" + ShownInMessage(cell) + "' va a un estado que no es de la máquina");
      }
      if (!HasSymbol(m, write)) {
        throw Refusal("la celda '" + ShownInMessage(cell) + "' escribe un símbolo que no es de la máquina");
      }
      JTransition t;
      t.from = stateId(m.states[r]);
      t.write = SymbolText(write);
      if (move == 'P') {
        t.to = halting(target == m.finalState);
        t.move = 'S';
      } else {
        t.to = stateId(target);
        t.move = move == 'D' ? 'R' : move == 'I' ? 'L' : 'S';
      }
      t.read = SymbolText(m.symbols[c]);
      j.transitions.push_back(t);
      if (blankAsLast && c == kMaxSymbols) {
        t.read = "";
        j.transitions.push_back(t);
      }
    }
  }
  const auto [leftMark, rightMark] = EdgeMarksOf(m);
  if (marks != EdgeMarks::None && leftMark != 0) {
    for (JState& s : j.states) s.initial = false;
    const auto addState = [&j](const std::string& stateName, bool initial) {
      const int id = static_cast<int>(j.states.size());
      j.states.push_back({id, stateName, initial, false});
      return id;
    };
    std::vector<std::string> read;
    for (int c = 1; c <= m.symbolCount; ++c) read.push_back(SymbolText(m.symbols[c]));
    if (!HasSymbol(m, kBlank)) read.push_back("");
    const auto overEvery = [&](int from, int to, char move) {
      for (const std::string& c : read) j.transitions.push_back({from, to, c, c, move});
    };
    const std::string left = SymbolText(leftMark), right = SymbolText(rightMark);
    const int start = addState("inicio", true), edge = addState("borde", false);
    overEvery(start, edge, 'L');
    int walk = stateId(m.initialState);
    if (marks == EdgeMarks::Both) {
      walk = addState("ir0", false);
      for (int cell = 1; cell < kLastCell; ++cell) {
        const int next = addState("ir" + std::to_string(cell), false);
        overEvery(next - 1, next, 'R');
      }
      const int top = addState("tope", false), back = addState("vuelve", false);
      overEvery(top - 1, top, 'R');
      j.transitions.push_back({top, back, "", right, 'L'});
      overEvery(back, back, 'L');
      j.transitions.push_back({back, stateId(m.initialState), left, left, 'R'});
    }
    j.transitions.push_back({edge, walk, "", left, 'R'});
    for (int r = 1; r <= m.stateCount; ++r) {
      const int id = stateId(m.states[r]);
      j.transitions.push_back({id, id, left, left, 'R'});
      if (marks == EdgeMarks::Both) j.transitions.push_back({id, id, right, right, 'L'});
    }
  }
  j.embedded = Hex(RecordOf(file));
  return j;
}

// As JFLAP writes a Turing machine: each state a block with its tag, and the list of automata
// (one empty element for each block) after the transitions.
std::string WriteJflap(const JMachine& j) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
                    "<!--Escrito por mtsim-lote: una máquina de Turing de una cinta.-->\n";
  xml += "<!--" + std::string(kEmbeddedMark) + j.embedded + "-->\n";
  xml += "<structure>\n\t<type>turing</type>\n\t<automaton>\n\t\t<!--The list of states.-->\n";
  const double radius = 60.0 + 25.0 * static_cast<double>(j.states.size());
  for (std::size_t k = 0; k < j.states.size(); ++k) {
    const JState& s = j.states[k];
    const double angle = 2 * 3.14159265358979 * static_cast<double>(k) /
                         static_cast<double>(j.states.size());
    const auto coordinate = [](double value) { return std::to_string(std::lround(value)) + ".0"; };
    xml += "\t\t<block id=\"" + std::to_string(s.id) + "\" name=\"" + text::XmlText(s.name) + "\">\n";
    xml += "\t\t\t<tag>Machine" + std::to_string(s.id) + "</tag>\n";
    xml += "\t\t\t<x>" + coordinate(radius + 80 + radius * std::cos(angle)) + "</x>\n";
    xml += "\t\t\t<y>" + coordinate(radius + 80 + radius * std::sin(angle)) + "</y>\n";
    if (s.initial) xml += "\t\t\t<initial/>\n";
    if (s.final) xml += "\t\t\t<final/>\n";
    xml += "\t\t</block>\n";
  }
  const auto element = [](const char* tag, const std::string& text) {
    return text.empty() ? "\t\t\t<" + std::string(tag) + "/>\n"
                        : "\t\t\t<" + std::string(tag) + ">" + text::XmlText(text) + "</" + tag + ">\n";
  };
  xml += "\t\t<!--The list of transitions.-->\n";
  for (const JTransition& t : j.transitions) {
    xml += "\t\t<transition>\n";
    xml += element("from", std::to_string(t.from));
    xml += element("to", std::to_string(t.to));
    xml += element("read", t.read);
    xml += element("write", t.write);
    xml += element("move", std::string(1, t.move));
    xml += "\t\t</transition>\n";
  }
  xml += "\t\t<!--The list of automata-->\n";
  for (const JState& s : j.states) xml += "\t\t<Machine" + std::to_string(s.id) + "/>\n";
  xml += "\t</automaton>\n</structure>";
  return xml;
}

// --- reading the element tree --------------------------------------------------------------

bool IsAutomatonEntry(const std::string& tag) {
  return tag.size() > 7 && tag.rfind("Machine", 0) == 0 &&
         std::all_of(tag.begin() + 7, tag.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<int> WholeNumber(const std::string& text) {
  std::string trimmed = text;
  trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
  trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
  const std::optional<std::uint64_t> value = DecimalNumber(trimmed, 999'999'999);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

// The machine of the tree, read element by element in the order of the file: the first thing
// that does not map is the refusal.
struct Reading {
  JMachine machine;
  std::vector<const std::string*> path;  // the elements around the one read
  JState state;
  JTransition transition;
  bool inState = false, inTransition = false;
  std::string refusal;
  std::string fromText, toText;

  void Refuse(const std::string& why) {
    if (refusal.empty()) refusal = why;
  }
  // The children of the machine itself: structure/automaton/<tag>.
  bool AtMachineLevel() const { return path.size() == 2 && *path[1] == "automaton"; }

  void Read(const Element& e) {
    Open(e);
    path.push_back(&e.name);
    for (const Element& child : e.children) Read(child);
    path.pop_back();
    Close(e);
  }

  void Open(const Element& e) {
    const std::string& tag = e.name;
    // A building block that holds a machine: its entry in the list of automata is not empty, or
    // an automaton stands inside the machine's own.
    if (path.size() >= 3 && *path[1] == "automaton" && IsAutomatonEntry(*path[2])) {
      Refuse("tiene un bloque de construcción que contiene una máquina (" + Echo(*path[2]) + ")");
    }
    if (tag == "automaton" && path.size() >= 2) {
      Refuse("tiene un bloque de construcción que contiene una máquina");
    }
    if (AtMachineLevel() && (tag == "state" || tag == "block")) {
      inState = true;
      state = JState{};
      const std::optional<std::string> id = e.Attribute("id");
      const std::optional<int> number = id ? WholeNumber(*id) : std::nullopt;
      if (!number) Refuse("un estado no tiene un número (id) válido");
      state.id = number.value_or(-1);
      state.name = e.Attribute("name").value_or(id.value_or(""));
    }
    if (AtMachineLevel() && tag == "transition") {
      inTransition = true;
      transition = JTransition{};
      fromText.clear();
      toText.clear();
    }
    if (inTransition && (tag == "read" || tag == "write" || tag == "move") && e.Attribute("tape")) {
      const std::optional<int> tape = WholeNumber(*e.Attribute("tape"));
      if (!tape || *tape != 1) Refuse("tiene varias cintas");
    }
    if (inState && path.size() == 3 && tag == "initial") state.initial = true;
    if (inState && path.size() == 3 && tag == "final") state.final = true;
  }

  void Close(const Element& e) {
    const std::string& tag = e.name;
    const std::string& text = e.text;
    if (tag == "type" && path.size() == 1) machine.type = text;
    if (tag == "tapes") {
      const std::optional<int> tapes = WholeNumber(text);
      if (!tapes || *tapes != 1) Refuse("tiene varias cintas");
    }
    if (inTransition && path.size() == 3) {
      if (tag == "from") fromText = text;
      if (tag == "to") toText = text;
      if (tag == "read") transition.read = text;
      if (tag == "write") transition.write = text;
      if (tag == "move") {
        if (text == "R" || text == "L" || text == "S") {
          transition.move = text[0];
        } else {
          Refuse("un movimiento " + Echo(text) + " no es R, L ni S");
        }
      }
    }
    if (inState && AtMachineLevel() && (tag == "state" || tag == "block")) {
      inState = false;
      machine.states.push_back(state);
    }
    if (inTransition && AtMachineLevel() && tag == "transition") {
      inTransition = false;
      const std::optional<int> from = WholeNumber(fromText), to = WholeNumber(toText);
      if (!from || !to) Refuse("una transición no dice de qué estado a qué estado va");
      transition.from = from.value_or(-1);
      transition.to = to.value_or(-1);
      machine.transitions.push_back(transition);
    }
  }
};

JMachine ReadTree(const Document& document) {
  Reading reading;
  if (!document.root.name.empty()) reading.Read(document.root);
  for (const std::string& comment : document.comments) {
    if (comment.rfind(kEmbeddedMark, 0) == 0 && comment.size() < 2 * kMachineRecordSize + 64) {
      reading.machine.embedded = comment.substr(std::string_view(kEmbeddedMark).size());
    }
  }
  if (!reading.refusal.empty()) throw Refusal(reading.refusal);
  // JFLAP 7 says "turingbb" of a machine it can hold building blocks in.
  const std::string& type = reading.machine.type;
  if (type != "turing" && type != "turingbb") {
    throw Refusal(type.empty() ? std::string("no es un archivo de JFLAP")
                               : "no es una máquina de Turing de JFLAP (tipo " + Echo(type) + ")");
  }
  return reading.machine;
}

// --- JFLAP to mtsim ---------------------------------------------------------------------------

// A JFLAP symbol as one Windows-1252 character; the blank is 'b'.
char SymbolOf(const std::string& text) {
  if (text.empty()) return kBlank;
  if (text == "~" || text.starts_with("!") || text.find('}') != std::string::npos) {
    throw Refusal("usa los comodines o variables de JFLAP (" + Echo(text) + ")");
  }
  const std::optional<std::string> byte = CodePageFromUtf8(text);
  if (!byte) throw Refusal("el símbolo " + Echo(text) + " no es de Windows-1252");
  if (byte->size() != 1) throw Refusal("el símbolo " + Echo(text) + " no es un carácter");
  const char32_t u = UnicodeOf(static_cast<unsigned char>((*byte)[0]));
  if (IsControlCharacter(u)) {
    throw Refusal("el símbolo " + Echo(text) + " no se puede escribir en la cinta");
  }
  return (*byte)[0];
}

// Characters that mean something of their own on mtsim's tape or in its cells.
bool IsReservedSymbol(char c) {
  return c == kBlank || c == '<' || c == '>' || c == kUndefined || c == kEmptyField || c == ' ';
}

bool FitsAsStateName(char c) {
  const char32_t u = UnicodeOf(static_cast<unsigned char>(c));
  return !IsControlCharacter(u) && u != ' ' && c != kUndefined && c != kEmptyField;
}

const std::string kFreeStateNames = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

char FirstFree(std::string_view wanted, const std::set<char>& taken) {
  for (const char c : wanted) {
    if (!taken.count(c)) return c;
  }
  return 0;
}

JflapMachine StructuralMachine(const JMachine& j, const std::string& name,
                               std::string_view extraSymbols) {
  std::map<int, const JState*> byId;
  for (const JState& s : j.states) {
    if (!byId.emplace(s.id, &s).second) throw Refusal("dos estados tienen el mismo número");
  }
  const JState* initial = nullptr;
  for (const JState& s : j.states) {
    if (!s.initial) continue;
    if (initial) throw Refusal("tiene dos estados iniciales");
    initial = &s;
  }
  if (!initial) throw Refusal("no tiene estado inicial");

  // The states of the machine: every state that is not final, in the order of their numbers,
  // then one for all the final states (or an unreachable one when there is none), then the
  // initial state that steps over the blank left of the word.
  std::vector<const JState*> kept;
  const JState* firstFinal = nullptr;
  for (const auto& [id, s] : byId) {
    if (s->final) {
      if (!firstFinal) firstFinal = s;
    } else {
      kept.push_back(s);
    }
  }
  // The blank cell left of the word needs a state of its own; a machine that fills the grid
  // without it starts on cell 1 with its word there.
  const bool reserved = kept.size() + 2 <= static_cast<std::size_t>(kMaxStates);
  const std::size_t stateCount = kept.size() + (reserved ? 2 : 1);
  if (stateCount > static_cast<std::size_t>(kMaxStates)) {
    throw Refusal("tiene " + std::to_string(stateCount) + " estados (contando uno final) y una "
                      "máquina tiene a lo sumo " + std::to_string(kMaxStates));
  }
  // Names: one character kept; the others the last character of their name, or a free one.
  std::vector<std::string> names;
  for (const JState* s : kept) names.push_back(s->name);
  names.push_back(firstFinal ? firstFinal->name : "f");
  std::vector<char> chars(names.size(), 0);
  std::set<char> taken;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::optional<std::string> byte = CodePageFromUtf8(names[k]);
    if (byte && byte->size() == 1 && FitsAsStateName((*byte)[0]) && !taken.count((*byte)[0])) {
      chars[k] = (*byte)[0];
      taken.insert(chars[k]);
    }
  }
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (chars[k] != 0) continue;
    const std::optional<std::string> bytes = CodePageFromUtf8(names[k]);
    const char last = bytes && !bytes->empty() ? bytes->back() : 0;
    chars[k] = last != 0 && FitsAsStateName(last) && !taken.count(last)
                   ? last
                   : FirstFree(kFreeStateNames, taken);
    taken.insert(chars[k]);
  }
  const char finalChar = chars.back();
  const char startChar = reserved ? FirstFree("I" + kFreeStateNames, taken) : 0;
  std::map<int, char> stateChar;
  for (std::size_t k = 0; k < kept.size(); ++k) stateChar[kept[k]->id] = chars[k];
  for (const JState& s : j.states) {
    if (s.final) stateChar[s.id] = finalChar;
  }

  JflapMachine result;
  std::vector<std::string>& notes = result.notes;
  for (const auto& [id, s] : byId) {
    const std::optional<std::string> bytes = CodePageFromUtf8(s->name);
    if (!bytes || *bytes != std::string(1, stateChar[id])) {
      notes.push_back("el estado " + Echo(s->name) + " de JFLAP es " + CharText(stateChar[id]) +
                      (s->final ? " (el final)" : ""));
    }
  }
  if (!firstFinal) notes.push_back("no tiene estado final: el final " + CharText(finalChar) +
                                   " no se alcanza");

  // Symbols in the order they are first read or written, then those the caller adds, and the
  // blank.
  std::vector<char> jflapSymbols;  // as JFLAP names them, in Windows-1252
  const auto addSymbol = [&jflapSymbols](char c) {
    if (std::find(jflapSymbols.begin(), jflapSymbols.end(), c) == jflapSymbols.end()) {
      jflapSymbols.push_back(c);
    }
  };
  struct Move {
    int to;
    char write, direction;
  };
  std::map<std::pair<int, char>, Move> moves;
  for (const JTransition& t : j.transitions) {
    if (!byId.count(t.from) || !byId.count(t.to)) {
      throw Refusal("una transición va de o a un estado que no existe");
    }
    const char read = SymbolOf(t.read), write = SymbolOf(t.write);
    if (!t.read.empty()) addSymbol(read);
    if (!t.write.empty()) addSymbol(write);
    if (byId[t.from]->final) continue;  // JFLAP has accepted before it would take them
    const char readKey = t.read.empty() ? 0 : read;
    const char writeKey = t.write.empty() ? 0 : write;
    if (!moves.emplace(std::make_pair(t.from, readKey), Move{t.to, writeKey, t.move}).second) {
      throw Refusal("no es determinista: el estado " + Echo(byId[t.from]->name) +
                            " tiene dos transiciones al leer " +
                            (t.read.empty() ? std::string("el blanco") : Echo(t.read)));
    }
  }
  for (const char c : extraSymbols) {
    if (!IsControlCharacter(UnicodeOf(static_cast<unsigned char>(c)))) addSymbol(c);
  }
  if (jflapSymbols.size() + 1 > static_cast<std::size_t>(kMaxSymbols)) {
    throw Refusal("tiene " + std::to_string(jflapSymbols.size() + 1) +
                          " símbolos (con el blanco) y una máquina tiene a lo sumo " +
                          std::to_string(kMaxSymbols));
  }
  // mtsim's own characters take free ones.
  for (int c = 0; c < 256; ++c) result.symbolFor[c] = static_cast<char>(c);
  std::set<char> usedSymbols(jflapSymbols.begin(), jflapSymbols.end());
  usedSymbols.insert(kBlank);
  for (const char c : jflapSymbols) {
    if (!IsReservedSymbol(c)) continue;
    std::set<char> unavailable = usedSymbols;
    for (int r = 0; r < 256; ++r) {
      if (IsReservedSymbol(static_cast<char>(r))) unavailable.insert(static_cast<char>(r));
    }
    const std::string preferred = c == kBlank ? "B" : c == '<' ? "[" : c == '>' ? "]" : "";
    const char free = FirstFree(preferred + "#$%&*+=?@^ABCDEFGHJKLMNOPQRSTUVWXYZ", unavailable);
    result.symbolFor[static_cast<unsigned char>(c)] = free;
    usedSymbols.insert(free);
    notes.push_back("el símbolo " + CharText(c) + " de JFLAP es " + CharText(free));
  }
  const auto mapped = [&result](char c) { return result.symbolFor[static_cast<unsigned char>(c)]; };

  MachineFile& file = result.file;
  MachineDefinition& m = file.machine;
  ClearAlphabets(m);
  m.stateCount = static_cast<std::uint8_t>(stateCount);
  m.symbolCount = static_cast<std::uint8_t>(jflapSymbols.size() + 1);
  for (std::size_t k = 0; k < chars.size(); ++k) m.states[k + 1] = chars[k];
  const char firstState = stateChar[initial->id];
  if (reserved) m.states[stateCount] = startChar;
  for (std::size_t k = 0; k < jflapSymbols.size(); ++k) m.symbols[k + 1] = mapped(jflapSymbols[k]);
  m.symbols[m.symbolCount] = kBlank;
  m.initialState = reserved ? startChar : firstState;
  m.finalState = finalChar;
  for (int r = 1; r <= m.stateCount; ++r) {
    const char state = m.states[r];
    const int id = r <= static_cast<int>(kept.size()) ? kept[r - 1]->id : -1;
    for (int c = 1; c <= m.symbolCount; ++c) {
      const char read = m.symbols[c];
      std::string cell{state, ',', ' ', read, ',', ' ', 'P'};  // no transition: halt in place
      if (reserved && state == startChar && read == kBlank) {
        cell = {firstState, ',', ' ', kBlank, ',', ' ', 'D'};
      }
      const char jflapRead = c == m.symbolCount ? 0 : jflapSymbols[c - 1];
      const auto move = moves.find({id, jflapRead});
      if (id >= 0 && move != moves.end()) {
        const Move& to = move->second;
        cell = {stateChar[to.to], ',', ' ', to.write == 0 ? kBlank : mapped(to.write), ',', ' ',
                to.direction == 'R' ? 'D' : to.direction == 'L' ? 'I' : 'N'};
      }
      SetTableCell(m.transitions, r, c, cell);
    }
  }
  // The file's name stands for the description JFLAP does not keep.
  const std::optional<std::string> description =
      CodePageFromUtf8(std::filesystem::path(name).stem().string());
  if (description) SetDescription(m, *description);
  file.sizes = {m.stateCount, m.symbolCount};

  result.wordSymbols.assign(jflapSymbols.begin(), jflapSymbols.end());
  if (reserved) {
    result.inputPrefix = std::string("<") + kBlank;
    result.longestWord = kTapeLength - 2;
    notes.push_back("el estado " + CharText(startChar) + " es el inicial añadido: pasa sobre el "
                    "blanco de la celda 1 al estado inicial de JFLAP; una palabra w de JFLAP se "
                    "escribe <bw (a lo sumo " + std::to_string(result.longestWord) + " símbolos)");
  } else {
    result.inputPrefix = "<";
    result.longestWord = kTapeLength - 1;
    notes.push_back("no queda sitio para el estado inicial que pasa sobre una celda en blanco: una "
                    "palabra w de JFLAP se escribe <w (a lo sumo " +
                    std::to_string(result.longestWord) + " símbolos), sin celda en blanco a su "
                    "izquierda");
  }
  return result;
}

// The words of `symbols` of one length, in order, one after another.
class Words {
 public:
  Words(std::string symbols, std::size_t length) : symbols_(std::move(symbols)), at_(length, 0) {}
  std::string Word() const {
    std::string word;
    for (const std::size_t k : at_) word += symbols_[k];
    return word;
  }
  bool Next() {
    for (std::size_t k = at_.size(); k-- > 0;) {
      if (++at_[k] < symbols_.size()) return true;
      at_[k] = 0;
    }
    return false;
  }

 private:
  std::string symbols_;
  std::vector<std::size_t> at_;
};

}  // namespace

std::string JflapMachine::TapeInput(std::string_view word) const {
  std::string input = inputPrefix;
  for (const char c : word) input += symbolFor[static_cast<unsigned char>(c)];
  return input;
}

VerdictRange CheckVerdictRange(const JflapMachine& j) {
  const FastMachine fast = PrecomputeMachine(j.file.machine);
  VerdictRange range;
  // A word of no symbols leaves the prefix alone, which the window takes only when it has two
  // characters.
  const std::size_t shortest = j.inputPrefix.size() >= 2 ? 0 : 1;
  range.longest = static_cast<int>(shortest) - 1;
  std::size_t runs = 0;
  for (std::size_t length = shortest; length <= static_cast<std::size_t>(j.longestWord); ++length) {
    double count = std::pow(static_cast<double>(j.wordSymbols.size()), static_cast<double>(length));
    if (j.wordSymbols.empty() && length > 0) count = 0;
    if (static_cast<double>(runs) + count > static_cast<double>(kRangeRuns)) {
      range.untried = true;
      return range;
    }
    if (count > 0) {
      Words words(j.wordSymbols, length);
      do {
        const std::string word = words.Word();
        const EdgeWatch watch = WatchEdges(fast, j.file.machine, j.TapeInput(word), kRangeSteps,
                                           true, !j.rightEdgeMarked, !j.leftEdgeMarked);
        ++runs;
        if (watch.firstDrop != 0 && !j.rightEdgeMarked) {
          range.leaves = word;
          range.leavesBy = watch.firstDropMove;
          return range;
        }
        if (watch.ending == RunEnding::StepLimit) {
          range.unfinished = word;
          return range;
        }
      } while (words.Next());
    }
    range.longest = static_cast<int>(length);
  }
  return range;
}

std::string VerdictRangeNote(const VerdictRange& range, bool toJflap) {
  const std::string what = toJflap ? "entrada" : "palabra";
  std::string note = toJflap ? "JFLAP da el veredicto de mtsim" : "da el veredicto de JFLAP";
  const auto shown = [](const std::string& word) { return "'" + ShownInMessage(word) + "'"; };
  if (range.longest < 0) {
    note += " con ninguna " + what;
  } else {
    note += " en toda " + what + " de hasta " + std::to_string(range.longest) + " símbolos";
  }
  if (range.leaves) {
    note += "; con " + shown(*range.leaves) + " el cabezal llega al borde " +
            (range.leavesBy == 'I' ? "izquierdo" : "derecho") + " de la cinta";
  } else if (range.unfinished) {
    note += "; " + shown(*range.unfinished) + " no termina en " + std::to_string(kRangeSteps) +
            " pasos y no se comprobó";
  } else if (range.untried) {
    note += " (probadas una por una; las más largas no se probaron)";
  } else {
    note += ", las más largas que caben en la cinta";
  }
  return note;
}

JflapExport ExportJflap(const MachineFile& file) {
  // The ends of mtsim's tape are kept in JFLAP only when a word tried meets them.
  EdgeMarks marks = EdgeMarks::None;
  JflapMachine mapping = EmbeddedMapping(file, marks);
  VerdictRange range = CheckVerdictRange(mapping);
  const bool markable = EdgeMarksOf(file.machine).first != 0;
  while (markable && range.leaves && marks != EdgeMarks::Both) {
    marks = range.leavesBy == 'I' && marks == EdgeMarks::None ? EdgeMarks::Left : EdgeMarks::Both;
    mapping = EmbeddedMapping(file, marks);
    range = CheckVerdictRange(mapping);
  }
  if (range.longest < 1 && !mapping.wordSymbols.empty()) {
    throw Refusal("en JFLAP daría otros veredictos: " + VerdictRangeNote(range, true));
  }
  JflapExport result;
  result.xml = WriteJflap(JflapStructure(file, marks));
  result.notes.push_back("en JFLAP la entrada es la cinta sin su celda 0, que el cabezal no "
                         "alcanza: <0110> es 0110>, y 'b' es el blanco");
  const auto [leftMark, rightMark] = EdgeMarksOf(file.machine);
  if (marks == EdgeMarks::Left) {
    result.notes.push_back("en JFLAP los estados 'inicio' y 'borde' marcan con " +
                           CharText(leftMark) + " la celda a la izquierda de la entrada, de la "
                           "que el cabezal vuelve como en mtsim");
  }
  if (marks == EdgeMarks::Both) {
    result.notes.push_back("en JFLAP los estados 'inicio', 'borde', 'ir0' a 'ir23', 'tope' y "
                           "'vuelve' marcan con " + CharText(leftMark) + " y " +
                           CharText(rightMark) + " las celdas a los lados de la cinta de mtsim, "
                           "de las que el cabezal vuelve como en mtsim");
  }
  result.notes.push_back(VerdictRangeNote(range, true));
  return result;
}

JflapMachine EmbeddedMapping(const MachineFile& file, EdgeMarks marks) {
  JflapMachine mapping;
  mapping.file = file;
  mapping.leftEdgeMarked = marks != EdgeMarks::None;
  mapping.rightEdgeMarked = marks == EdgeMarks::Both;
  for (int c = 0; c < 256; ++c) mapping.symbolFor[c] = static_cast<char>(c);
  mapping.inputPrefix = "<";
  mapping.longestWord = kTapeLength - 1;
  const MachineDefinition& m = file.machine;
  for (int c = 1; c <= m.symbolCount; ++c) {
    const char symbol = m.symbols[c];
    if (symbol == kBlank || symbol == kUndefined || symbol == kEmptyField ||
        IsControlCharacter(UnicodeOf(static_cast<unsigned char>(symbol))) ||
        mapping.wordSymbols.find(symbol) != std::string::npos) {
      continue;
    }
    mapping.wordSymbols += symbol;
  }
  return mapping;
}

JflapMachine ImportJflap(const Document& document, const std::string& name,
                         std::string_view extraSymbols) {
  const JMachine parsed = ReadTree(document);
  if (!parsed.embedded.empty()) {
    const std::optional<std::string> record = FromHex(parsed.embedded);
    if (record && record->size() == kMachineRecordSize) {
      MachineFile embedded;
      ClearAlphabets(embedded.machine);
      DecodeBinaryMachine(*record, embedded.machine, embedded.tape, embedded.input,
                          &embedded.sizes);
      // Only while the file still says what it said when written here.
      if (DamageOf(embedded).empty()) {
        for (const EdgeMarks marks : {EdgeMarks::None, EdgeMarks::Left, EdgeMarks::Both}) {
          try {
            if (SameStructure(JflapStructure(embedded, marks), parsed)) {
              JflapMachine mapping = EmbeddedMapping(embedded, marks);
              mapping.notes.push_back("es la máquina de mtsim guardada en el archivo; una "
                                      "entrada w de JFLAP se escribe <w");
              return mapping;
            }
          } catch (const Refusal&) {
          }
        }
      }
    }
  }
  return StructuralMachine(parsed, name, extraSymbols);
}

std::optional<std::string> JflapWordOf(std::string_view utf8) {
  if (utf8 == kEmptyJflapWord) return std::string();
  const std::optional<std::string> word = CodePageFromUtf8(utf8);
  if (!word || word->empty() || word->size() > static_cast<std::size_t>(kTapeLength - 2)) {
    return std::nullopt;
  }
  return word;
}

std::string JflapWordRule() {
  return "una palabra de JFLAP tiene de 1 a " + std::to_string(kTapeLength - 2) +
         " caracteres de Windows-1252, o es " + std::string(kEmptyJflapWord) + ", la palabra vacía";
}

std::optional<std::string> JflapMachine::WordDoesNotFit(std::string_view word) const {
  if (word.size() > static_cast<std::size_t>(longestWord)) return "no cabe en la cinta";
  // The window starts no run on a tape of one cell.
  if (TapeInput(word).size() < 2) return "no se puede escribir sin una celda en blanco a su izquierda";
  return std::nullopt;
}

std::string JflapMachine::JflapTape(const Tape& tape) const {
  // Every symbol keeps its name but those renamed, which are given theirs back.
  std::array<char, 256> jflapName{};
  for (int k = 0; k < 256; ++k) jflapName[static_cast<std::size_t>(k)] = static_cast<char>(k);
  for (int k = 0; k < 256; ++k) {
    const char mapped = symbolFor[static_cast<std::size_t>(k)];
    if (mapped != static_cast<char>(k)) jflapName[static_cast<unsigned char>(mapped)] = static_cast<char>(k);
  }
  // JFLAP shows its tape from the first written cell to the last; cell 0 is mtsim's own.
  std::string cells;
  for (std::size_t k = 1; k < tape.cells.size(); ++k) {
    const char cell = tape.cells[k];
    cells += cell == kBlank ? kJflapBlank : jflapName[static_cast<unsigned char>(cell)];
  }
  const std::size_t first = cells.find_first_not_of(kJflapBlank);
  if (first == std::string::npos) return {};
  return cells.substr(first, cells.find_last_not_of(kJflapBlank) - first + 1);
}

std::optional<std::string> JflapTapeOf(std::string_view utf8) {
  if (utf8 == kEmptyJflapWord) return std::string();
  std::string text(utf8);
  // The blank is a byte no JFLAP symbol is (XML holds no NUL): the written one must not be there.
  if (text.find(kJflapBlank) != std::string::npos) return std::nullopt;
  for (std::size_t at = 0; (at = text.find(kJflapBlankShown, at)) != std::string::npos;) {
    text.replace(at, std::string_view(kJflapBlankShown).size(), 1, kJflapBlank);
    ++at;
  }
  const std::optional<std::string> tape = CodePageFromUtf8(text);
  if (!tape || tape->empty() || tape->size() > static_cast<std::size_t>(kTapeLength)) {
    return std::nullopt;
  }
  return tape;
}

std::string ShownJflapTape(std::string_view tape) {
  if (tape.empty()) return kEmptyJflapWord;
  std::string shown;
  std::size_t from = 0;
  for (std::size_t at = 0; at <= tape.size(); ++at) {
    if (at == tape.size() || tape[at] == kJflapBlank) {
      shown += ShownInMessage(tape.substr(from, at - from));
      if (at < tape.size()) shown += kJflapBlankShown;
      from = at + 1;
    }
  }
  return shown;
}

}  // namespace mtsim::jflap
