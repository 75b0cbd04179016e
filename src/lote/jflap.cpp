// JFLAP's .jff for a one-tape Turing machine, both ways, keeping the verdicts.
//
// JFLAP accepts as soon as the machine is in a final state and rejects when no transition
// applies; mtsim ends a run only on a halting cell ('P'), on an inexecutable cell (an abort) or in
// the undefined state '-', and accepts when it ends in its one final state. So:
//
// mtsim to JFLAP: each state is a state of its own name (none final), the states reached only
// ('-') too; a cell moving D, I or N is a transition moving R, L or S; a halting cell writes and
// stays (S) and goes to the final state "acepta" when it halts in the final state, otherwise to
// "rechaza", which has no transitions; an inexecutable cell is no transition (JFLAP rejects
// where mtsim aborts). The blank 'b' is JFLAP's blank (an empty read or write).
//
// JFLAP to mtsim: the final states become one final state whose every cell halts in place;
// a missing transition of another state is a cell that halts in place there (a rejection);
// the alphabet is every symbol read or written, and the blank. A state keeps a one-character
// name; the others take the last character of their name when free, or the first free of 0-9,
// A-Z. Without a final state an unreachable one is added.
//
// A .jff written here carries the mtsim machine in a comment as well: while its states and
// transitions are as written, converting it back gives the very machine it was made from.
#include <expat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "lote/common.h"
#include "model/code_page.h"

namespace mtsim::lote {

namespace {

constexpr const char* kEmbeddedMark = "mtsim-lote maquina: ";
constexpr const char* kAccepting = "acepta";
constexpr const char* kRejecting = "rechaza";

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

CommandError NoMap(const std::string& name, const std::string& why) {
  return CommandError("no se puede convertir '" + ValidUtf8(name) + "': " + why);
}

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

JMachine JflapStructure(const MachineFile& file, const std::string& name) {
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
  for (int r = 1; r <= m.stateCount; ++r) {
    for (int c = 1; c <= m.symbolCount; ++c) {
      const TransitionCell& cell = m.transitions.cells[r][c];
      if (!IsExecutableCell(m, cell)) continue;
      const char target = cell[0], write = cell[3], move = cell[6];
      const bool known = std::find(m.states.begin() + 1, m.states.begin() + 1 + m.stateCount,
                                   target) != m.states.begin() + 1 + m.stateCount;
      if (!known && target != kUndefined) {
        throw NoMap(name, "la celda '" + Shown(cell) + "' va a un estado que no es de la máquina");
      }
      if (std::find(m.symbols.begin() + 1, m.symbols.begin() + 1 + m.symbolCount, write) ==
          m.symbols.begin() + 1 + m.symbolCount) {
        throw NoMap(name, "la celda '" + Shown(cell) + "' escribe un símbolo que no es de la máquina");
      }
      JTransition t;
      t.from = stateId(m.states[r]);
      t.read = SymbolText(m.symbols[c]);
      t.write = SymbolText(write);
      if (move == 'P') {
        t.to = halting(target == m.finalState);
        t.move = 'S';
      } else {
        t.to = stateId(target);
        t.move = move == 'D' ? 'R' : move == 'I' ? 'L' : 'S';
      }
      j.transitions.push_back(t);
    }
  }
  j.embedded = Hex(RecordOf(file));
  return j;
}

std::string WriteJflap(const JMachine& j) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                    "<!--Escrito por mtsim-lote: una máquina de Turing de una cinta.-->\n";
  xml += "<!--" + std::string(kEmbeddedMark) + j.embedded + "-->\n";
  xml += "<structure>\n\t<type>turing</type>\n\t<automaton>\n";
  const double radius = 60.0 + 25.0 * static_cast<double>(j.states.size());
  for (std::size_t k = 0; k < j.states.size(); ++k) {
    const JState& s = j.states[k];
    const double angle = 2 * 3.14159265358979 * static_cast<double>(k) /
                         static_cast<double>(j.states.size());
    const auto coordinate = [](double value) { return std::to_string(std::lround(value)) + ".0"; };
    xml += "\t\t<state id=\"" + std::to_string(s.id) + "\" name=\"" + XmlText(s.name) + "\">\n";
    xml += "\t\t\t<x>" + coordinate(radius + 80 + radius * std::cos(angle)) + "</x>\n";
    xml += "\t\t\t<y>" + coordinate(radius + 80 + radius * std::sin(angle)) + "</y>\n";
    if (s.initial) xml += "\t\t\t<initial/>\n";
    if (s.final) xml += "\t\t\t<final/>\n";
    xml += "\t\t</state>\n";
  }
  const auto element = [](const char* tag, const std::string& text) {
    return text.empty() ? "\t\t\t<" + std::string(tag) + "/>\n"
                        : "\t\t\t<" + std::string(tag) + ">" + XmlText(text) + "</" + tag + ">\n";
  };
  for (const JTransition& t : j.transitions) {
    xml += "\t\t<transition>\n";
    xml += element("from", std::to_string(t.from));
    xml += element("to", std::to_string(t.to));
    xml += element("read", t.read);
    xml += element("write", t.write);
    xml += element("move", std::string(1, t.move));
    xml += "\t\t</transition>\n";
  }
  xml += "\t</automaton>\n</structure>\n";
  return xml;
}

// --- reading XML ------------------------------------------------------------------------------

struct Parse {
  JMachine machine;
  std::vector<std::string> path;  // the open elements
  std::string text;               // the character data of the innermost element
  JState state;
  JTransition transition;
  bool inState = false, inTransition = false;
  std::string refusal;  // set once: the first thing that does not map
  std::string fromText, toText;
  int tapes = 1;

  void Refuse(const std::string& why) {
    if (refusal.empty()) refusal = why;
  }
};

std::optional<int> WholeNumber(const std::string& text) {
  std::string trimmed = text;
  trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
  trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
  const std::optional<std::uint64_t> value = DecimalNumber(trimmed, 999'999'999);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& p = *static_cast<Parse*>(data);
  const std::string tag = name;
  p.path.push_back(tag);
  p.text.clear();
  const auto attribute = [&](const char* wanted) -> std::optional<std::string> {
    for (int k = 0; attributes[k]; k += 2) {
      if (std::string(attributes[k]) == wanted) return std::string(attributes[k + 1]);
    }
    return std::nullopt;
  };
  if (tag == "block") p.Refuse("tiene bloques de construcción");
  if (tag == "state") {
    p.inState = true;
    p.state = JState{};
    const std::optional<std::string> id = attribute("id");
    const std::optional<int> number = id ? WholeNumber(*id) : std::nullopt;
    if (!number) p.Refuse("un estado no tiene un número (id) válido");
    p.state.id = number.value_or(-1);
    p.state.name = attribute("name").value_or(id.value_or(""));
  }
  if (tag == "transition") {
    p.inTransition = true;
    p.transition = JTransition{};
    p.fromText.clear();
    p.toText.clear();
  }
  if (p.inTransition && (tag == "read" || tag == "write" || tag == "move") && attribute("tape")) {
    const std::optional<int> tape = WholeNumber(*attribute("tape"));
    if (!tape || *tape != 1) p.Refuse("tiene varias cintas");
  }
  if (p.inState && tag == "initial") p.state.initial = true;
  if (p.inState && tag == "final") p.state.final = true;
}

void XMLCALL EndElement(void* data, const XML_Char* name) {
  auto& p = *static_cast<Parse*>(data);
  const std::string tag = name;
  if (tag == "type" && p.path.size() == 2) p.machine.type = p.text;
  if (tag == "tapes") {
    const std::optional<int> tapes = WholeNumber(p.text);
    if (!tapes || *tapes != 1) p.Refuse("tiene varias cintas");
  }
  if (p.inTransition) {
    if (tag == "from") p.fromText = p.text;
    if (tag == "to") p.toText = p.text;
    if (tag == "read") p.transition.read = p.text;
    if (tag == "write") p.transition.write = p.text;
    if (tag == "move") {
      if (p.text == "R" || p.text == "L" || p.text == "S") {
        p.transition.move = p.text[0];
      } else {
        p.Refuse("un movimiento '" + p.text + "' no es R, L ni S");
      }
    }
  }
  if (tag == "state" && p.inState) {
    p.inState = false;
    p.machine.states.push_back(p.state);
  }
  if (tag == "transition" && p.inTransition) {
    p.inTransition = false;
    const std::optional<int> from = WholeNumber(p.fromText), to = WholeNumber(p.toText);
    if (!from || !to) p.Refuse("una transición no dice de qué estado a qué estado va");
    p.transition.from = from.value_or(-1);
    p.transition.to = to.value_or(-1);
    p.machine.transitions.push_back(p.transition);
  }
  p.path.pop_back();
  p.text.clear();
}

void XMLCALL CharacterData(void* data, const XML_Char* text, int length) {
  auto& p = *static_cast<Parse*>(data);
  p.text.append(text, static_cast<std::size_t>(length));
}

void XMLCALL Comment(void* data, const XML_Char* text) {
  auto& p = *static_cast<Parse*>(data);
  const std::string comment = text;
  if (comment.rfind(kEmbeddedMark, 0) == 0) p.machine.embedded = comment.substr(std::strlen(kEmbeddedMark));
}

JMachine ParseJflap(std::string_view xml, const std::string& name) {
  Parse p;
  const XML_Parser parser = XML_ParserCreate(nullptr);
  if (parser == nullptr) throw std::bad_alloc();
  XML_SetUserData(parser, &p);
  XML_SetElementHandler(parser, StartElement, EndElement);
  XML_SetCharacterDataHandler(parser, CharacterData);
  XML_SetCommentHandler(parser, Comment);
  const XML_Status status =
      XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE);
  std::string error;
  if (status != XML_STATUS_OK) {
    error = "no es XML válido (línea " + std::to_string(XML_GetCurrentLineNumber(parser)) + ")";
  }
  XML_ParserFree(parser);
  if (!error.empty()) throw NoMap(name, error);
  if (p.machine.type != "turing") {
    throw NoMap(name, p.machine.type.empty()
                          ? std::string("no es un archivo de JFLAP")
                          : "no es una máquina de Turing de JFLAP (tipo '" + p.machine.type + "')");
  }
  if (!p.refusal.empty()) throw NoMap(name, p.refusal);
  return p.machine;
}

// --- JFLAP to mtsim ---------------------------------------------------------------------------

// A JFLAP symbol as one Windows-1252 character; the blank is 'b'.
char SymbolOf(const std::string& text, const std::string& name) {
  if (text.empty()) return kBlank;
  if (text == "~" || text.starts_with("!") || text.find('}') != std::string::npos) {
    throw NoMap(name, "usa los comodines o variables de JFLAP ('" + ValidUtf8(text) + "')");
  }
  const std::optional<std::string> byte = CodePageFromUtf8(text);
  if (!byte) throw NoMap(name, "el símbolo '" + ValidUtf8(text) + "' no es de Windows-1252");
  if (byte->size() != 1) throw NoMap(name, "el símbolo '" + ValidUtf8(text) + "' no es un carácter");
  if ((*byte)[0] == kBlank) {
    throw NoMap(name, "usa 'b' como símbolo, y en mtsim 'b' es el blanco (en JFLAP, el blanco "
                      "es la lectura o escritura vacía)");
  }
  const char32_t u = UnicodeOf(static_cast<unsigned char>((*byte)[0]));
  if (IsControlCharacter(u) || u == ' ') {
    throw NoMap(name, "el símbolo '" + ValidUtf8(text) + "' no se puede escribir en la cinta");
  }
  return (*byte)[0];
}

bool FitsAsStateName(char c) {
  const char32_t u = UnicodeOf(static_cast<unsigned char>(c));
  return !IsControlCharacter(u) && u != ' ' && c != kUndefined && c != kEmptyField;
}

MachineFile StructuralMachine(const JMachine& j, const std::string& name) {
  std::map<int, const JState*> byId;
  for (const JState& s : j.states) {
    if (!byId.emplace(s.id, &s).second) throw NoMap(name, "dos estados tienen el mismo número");
  }
  const JState* initial = nullptr;
  for (const JState& s : j.states) {
    if (!s.initial) continue;
    if (initial) throw NoMap(name, "tiene dos estados iniciales");
    initial = &s;
  }
  if (!initial) throw NoMap(name, "no tiene estado inicial");

  // The states of the machine: every state that is not final, in the order of their numbers,
  // then one for all the final states (or an unreachable one when there is none).
  std::vector<const JState*> kept;
  const JState* firstFinal = nullptr;
  for (const auto& [id, s] : byId) {
    if (s->final) {
      if (!firstFinal) firstFinal = s;
    } else {
      kept.push_back(s);
    }
  }
  const std::size_t stateCount = kept.size() + 1;
  if (stateCount > static_cast<std::size_t>(kMaxStates)) {
    throw NoMap(name, "tiene " + std::to_string(stateCount) + " estados (contando uno final) y una "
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
  const std::string freeOnes = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (chars[k] != 0) continue;
    const std::optional<std::string> bytes = CodePageFromUtf8(names[k]);
    const char last = bytes && !bytes->empty() ? bytes->back() : 0;
    if (last != 0 && FitsAsStateName(last) && !taken.count(last)) {
      chars[k] = last;
    } else {
      chars[k] = *std::find_if(freeOnes.begin(), freeOnes.end(),
                               [&taken](char c) { return !taken.count(c); });
    }
    taken.insert(chars[k]);
  }
  const char finalChar = chars.back();
  std::map<int, char> stateChar;
  for (std::size_t k = 0; k < kept.size(); ++k) stateChar[kept[k]->id] = chars[k];
  for (const JState& s : j.states) {
    if (s.final) stateChar[s.id] = finalChar;
  }

  // Symbols in the order they are first read or written, and the blank.
  std::vector<char> symbols;
  const auto addSymbol = [&symbols](char c) {
    if (std::find(symbols.begin(), symbols.end(), c) == symbols.end()) symbols.push_back(c);
  };
  std::map<std::pair<int, char>, std::tuple<int, char, char>> moves;
  for (const JTransition& t : j.transitions) {
    if (!byId.count(t.from) || !byId.count(t.to)) {
      throw NoMap(name, "una transición va de o a un estado que no existe");
    }
    const char read = SymbolOf(t.read, name), write = SymbolOf(t.write, name);
    addSymbol(read);
    addSymbol(write);
    if (byId[t.from]->final) continue;  // JFLAP has accepted before it would take them
    if (!moves.emplace(std::make_pair(t.from, read), std::make_tuple(t.to, write, t.move)).second) {
      throw NoMap(name, "no es determinista: el estado '" + ValidUtf8(byId[t.from]->name) +
                            "' tiene dos transiciones al leer '" + Shown(read) + "'");
    }
  }
  addSymbol(kBlank);
  if (symbols.size() > static_cast<std::size_t>(kMaxSymbols)) {
    throw NoMap(name, "tiene " + std::to_string(symbols.size()) + " símbolos (con el blanco) y una "
                      "máquina tiene a lo sumo " + std::to_string(kMaxSymbols));
  }

  MachineFile file;
  MachineDefinition& m = file.machine;
  ClearAlphabets(m);
  m.stateCount = static_cast<std::uint8_t>(stateCount);
  m.symbolCount = static_cast<std::uint8_t>(symbols.size());
  for (std::size_t k = 0; k < chars.size(); ++k) m.states[k + 1] = chars[k];
  for (std::size_t k = 0; k < symbols.size(); ++k) m.symbols[k + 1] = symbols[k];
  m.initialState = stateChar[initial->id];
  m.finalState = finalChar;
  for (int r = 1; r <= m.stateCount; ++r) {
    const char state = m.states[r];
    const int id = r <= static_cast<int>(kept.size()) ? kept[r - 1]->id : -1;
    for (int c = 1; c <= m.symbolCount; ++c) {
      const char read = m.symbols[c];
      std::string cell{state, ',', ' ', read, ',', ' ', 'P'};  // no transition: halt in place
      const auto move = moves.find({id, read});
      if (id >= 0 && move != moves.end()) {
        const auto [to, write, direction] = move->second;
        cell = {stateChar[to], ',', ' ', write, ',', ' ',
                direction == 'R' ? 'D' : direction == 'L' ? 'I' : 'N'};
      }
      SetTableCell(m.transitions, r, c, cell);
    }
  }
  // The file's name stands for the description JFLAP does not keep.
  const std::optional<std::string> description =
      CodePageFromUtf8(std::filesystem::path(name).stem().string());
  if (description) SetDescription(m, *description);
  file.sizes = {m.stateCount, m.symbolCount};
  return file;
}

}  // namespace

std::string JflapFromMachine(const MachineFile& file) {
  return WriteJflap(JflapStructure(file, file.machine.name));
}

MachineFile MachineFromJflap(std::string_view xml, const std::string& name) {
  const JMachine parsed = ParseJflap(xml, name);
  if (!parsed.embedded.empty()) {
    const std::optional<std::string> record = FromHex(parsed.embedded);
    if (record && record->size() == kMachineRecordSize) {
      MachineFile embedded;
      ClearAlphabets(embedded.machine);
      DecodeBinaryMachine(*record, embedded.machine, embedded.tape, embedded.input,
                          &embedded.sizes);
      // Only while the file still says what it said when written here.
      if (DamageOf(embedded).empty()) {
        try {
          if (SameStructure(JflapStructure(embedded, name), parsed)) return embedded;
        } catch (const CommandError&) {
        }
      }
    }
  }
  return StructuralMachine(parsed, name);
}

}  // namespace mtsim::lote
