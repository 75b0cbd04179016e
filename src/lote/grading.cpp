// prueba and califica: cases run on machines, and their results in the formats graders read.
#include <algorithm>
#include <functional>
#include <optional>

#include "lote/common.h"
#include "model/edge_watch.h"

namespace mtsim::lote {
namespace fs = std::filesystem;

namespace {

std::string Plural(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "N correctos, M incorrectos"
std::string SummaryLine(int passed, int failed) {
  return Plural(passed, "correcto", "correctos") + ", " +
         Plural(failed, "incorrecto", "incorrectos");
}

json PointsValue(std::uint64_t hundredths) {
  if (hundredths % 100 == 0) return json(hundredths / 100);
  return json(static_cast<double>(hundredths) / 100.0);
}

// A case's input and tapes for a reader: JFLAP's are shown as JFLAP shows them.
std::string ShownInput(const CaseLine& c) {
  return c.jflap && c.input.empty() ? std::string(kEmptyJflapWord) : ShownInMessage(c.input);
}
std::string ShownTape(const CaseLine& c, std::string_view tape) {
  return c.jflap ? ShownJflapTape(tape) : ShownInMessage(tape);
}

// jflap: the mapping of a .jff machine, whose final tape is compared as JFLAP shows it.
CaseResult RunCase(const MachineDefinition& machine, const FastMachine& fast, const CaseLine& c,
                   std::string_view input, std::uint32_t maxSteps, const JflapMachine* jflap) {
  TestCaseTable cases;
  const WholeRun whole = RunWholeInput(machine, fast, input, maxSteps, cases);
  CaseResult result;
  result.line = &c;
  result.obtained = whole.verdict;
  result.steps = whole.run.stepCount;
  result.tape = jflap ? jflap->JflapTape(whole.tape) : FinalTape(whole.tape);
  std::vector<std::string> why;
  const bool verdictMet = c.notHalting ? result.obtained == RunVerdict::Loops ||
                                             result.obtained == RunVerdict::Limit
                                       : result.obtained == c.expected;
  if (!verdictMet) {
    std::string edge;
    if (result.obtained == RunVerdict::Loops) {
      edge = EdgeReason(fast, machine, input, whole.run.stepCount);
    }
    why.push_back(std::string("se esperaba ") + ExpectedWord(c) + " y resulta " +
                  VerdictWord(result.obtained) + (edge.empty() ? "" : ": " + edge));
  }
  if (c.steps && !c.stepsAtMost && result.steps != *c.steps) {
    why.push_back("se esperaban " + std::to_string(*c.steps) + " pasos y son " +
                  std::to_string(result.steps));
  }
  if (c.steps && c.stepsAtMost && result.steps > *c.steps) {
    why.push_back("se esperaban " + std::to_string(*c.steps) + " pasos como mucho y son " +
                  std::to_string(result.steps));
  }
  if (c.tape && result.tape != *c.tape) {
    why.push_back("se esperaba la cinta " + ShownTape(c, *c.tape) + " y queda " +
                  ShownTape(c, result.tape));
  }
  result.ok = why.empty();
  for (std::size_t k = 0; k < why.size(); ++k) result.why += (k ? "; " : "") + why[k];
  return result;
}

// What a student sees of a case: its input and what it obtained only when it is not hidden.
std::string CaseName(const CaseLine& c) {
  return "línea " + std::to_string(c.lineNumber) + ": " +
         (c.hidden ? std::string("caso oculto") : ShownInput(c) + " " + c.written);
}
std::string ObtainedText(const CaseResult& r) {
  if (r.line->hidden) return "oculto";
  return std::string(VerdictWord(r.obtained)) + " en " + std::to_string(r.steps) + " pasos" +
         (r.line->tape ? ", cinta " + ShownTape(*r.line, r.tape) : "");
}
// Why a case failed, as a student may read it.
std::string FailureText(const CaseResult& r) {
  return r.line->hidden ? "el caso oculto no se cumple" : r.why;
}

// A case of a machine that could not be graded has no result: nulls where the run's would be.
json CaseObject(const MachineGrade& g, const CaseResult& r) {
  const CaseLine& c = *r.line;
  const bool ran = g.error.empty() && !c.hidden;
  json expected{{"resultado", ExpectedWord(c)}};
  if (!c.hidden) {
    expected["pasos"] = c.steps ? json(*c.steps) : json(nullptr);
    expected["pasos_como_mucho"] = c.stepsAtMost;
    expected["cinta"] = c.tape ? json(ShownTape(c, *c.tape)) : json(nullptr);
  }
  return json{{"linea", c.lineNumber},
              {"entrada", c.hidden ? json("oculto") : json(ShownInput(c))},
              {"oculto", c.hidden},
              {"esperado", expected},
              {"obtenido", c.hidden           ? json("oculto")
                           : g.error.empty() ? json(VerdictWord(r.obtained))
                                             : json(nullptr)},
              {"pasos", ran ? json(r.steps) : json(nullptr)},
              {"cinta", ran ? json(ShownTape(c, r.tape)) : json(nullptr)},
              {"ok", r.ok},
              {"puntos", PointsValue(r.ok ? c.points : 0)},
              {"maximo", PointsValue(c.points)},
              {"motivo", r.ok ? "" : FailureText(r)}};
}

// A JSON value as text without the line end.
std::string Rendered(const json& value, bool pretty) {
  std::string text = pretty ? JsonText(value) : JsonLine(value);
  text.pop_back();
  return text;
}

// Text indented by `spaces` more on every line but the first.
std::string Indented(std::string_view text, int spaces) {
  std::string indented;
  for (const char c : text) {
    indented += c;
    if (c == '\n') indented.append(static_cast<std::size_t>(spaces), ' ');
  }
  return indented;
}

// --- formats written case by case ----------------------------------------------------------------

// TAP descriptions end at '#', which starts a directive: '#' is written as U+FF03, which no
// consumer reads as one, escaped or not; a backslash is TAP's escape of itself.
std::string TapText(const std::string& text) {
  std::string escaped;
  for (const char c : Printable(text)) {
    if (c == '#') {
      escaped += "\uFF03";
    } else if (c == '\\') {
      escaped += "\\\\";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

void WriteTapHead(std::ostream& out, std::size_t count) {
  out << "TAP version 13\n1.." << count << "\n";
}
void WriteTapMachine(std::ostream& out, const std::string& machine) {
  out << "# " << TapText(machine) << "\n";
}
void WriteTapCase(std::ostream& out, const MachineGrade& g, const CaseResult& r,
                  std::size_t number) {
  const bool ok = g.error.empty() && r.ok;
  out << (ok ? "ok " : "not ok ") << number << " - " << TapText(g.machine) << ": "
      << TapText(CaseName(*r.line)) << "\n";
  if (!ok) {
    out << "  ---\n  message: "
        << JsonLine(json(Printable(g.error.empty() ? FailureText(r) : g.error))) << "  ...\n";
  }
}

void WriteJUnitHead(std::ostream& out, int tests, int failures, int errors) {
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<testsuites name=\"mtsim-lote\" tests=\"" << tests << "\" failures=\"" << failures
      << "\" errors=\"" << errors << "\">\n";
}
std::string JUnitText(const std::string& text) { return XmlText(Printable(text)); }
void WriteJUnitSuiteHead(std::ostream& out, const MachineGrade& g) {
  const bool damaged = !g.error.empty();
  out << "  <testsuite name=\"" << JUnitText(g.machine) << "\" tests=\"" << g.total
      << "\" failures=\"" << (damaged ? 0 : g.total - g.passed) << "\" errors=\""
      << (damaged ? g.total : 0) << "\">\n";
}
void WriteJUnitCase(std::ostream& out, const MachineGrade& g, const CaseResult& r) {
  out << "    <testcase classname=\"" << JUnitText(g.machine) << "\" name=\""
      << JUnitText(CaseName(*r.line)) << "\"";
  if (!g.error.empty()) {
    out << ">\n      <error message=\"" << JUnitText(g.error) << "\"/>\n    </testcase>\n";
  } else if (!r.ok) {
    out << ">\n      <failure message=\"" << JUnitText(FailureText(r)) << "\">"
        << JUnitText(ObtainedText(r)) << "</failure>\n    </testcase>\n";
  } else {
    out << "/>\n";
  }
}

// Moodle VPL reads "Comment :=>>" lines and the grade on the last line.
void WriteVplComment(std::ostream& out, const std::string& text) {
  out << "Comment :=>>" << (text.empty() ? "" : " ") << Printable(text) << "\n";
}
void WriteVplCase(std::ostream& out, const CaseResult& r) {
  WriteVplComment(out, (r.ok ? "ok " : "FALLA ") + CaseName(*r.line) + ": " + ObtainedText(r) +
                           (r.ok ? "" : "; " + FailureText(r)));
}
void WriteVplEnd(std::ostream& out, const MachineGrade& g) {
  if (!g.error.empty()) WriteVplComment(out, "ERROR: " + g.error);
  WriteVplComment(out, SummaryLine(g.passed, g.total - g.passed) + "; puntos: " +
                           PointsText(g.points) + " de " + PointsText(g.maximum));
  out << "Grade :=>> " << PointsText(g.points) << "\n";
}

json GradescopeTest(const MachineGrade& g, const CaseResult& r) {
  const CaseLine& c = *r.line;
  return json{{"name", CaseName(c)},
              {"score", PointsValue(g.error.empty() && r.ok ? c.points : 0)},
              {"max_score", PointsValue(c.points)},
              {"output", !g.error.empty() ? g.error
                         : r.ok           ? ObtainedText(r)
                                          : ObtainedText(r) + "; " + FailureText(r)},
              {"visibility", c.hidden ? "hidden" : "visible"}};
}
const std::vector<std::string> kGradeColumns = {"maquina", "aprobados", "total", "puntos",
                                                "maximo", "pasos", "error"};
std::vector<std::string> GradeFields(const MachineGrade& g) {
  return {g.machine, std::to_string(g.passed), std::to_string(g.total),
          PointsText(g.points), PointsText(g.maximum), std::to_string(g.steps), g.error};
}

void WriteGradeText(std::ostream& out, const MachineGrade& g) {
  out << Printable(g.machine) << ": ";
  if (!g.error.empty()) {
    out << "ERROR: " << Printable(g.error) << "\n";
    return;
  }
  out << g.passed << " de " << g.total << " casos, " << PointsText(g.points) << " de "
      << PointsText(g.maximum) << " puntos, " << g.steps << " pasos\n";
}

// --- the machines of a grading ------------------------------------------------------------------

bool IsMachineName(const fs::path& path) { return MachineFileKind(path) != 0; }

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

constexpr const char* kNotAMachineFile = "no es un archivo de máquina (.trn, .txt o .jff)";

// A path to grade, or one given that holds no machine, with the reason it gets instead of grades.
struct GradeTarget {
  fs::path path;
  std::string refusal;
};

// Machine files as given, and every .trn / .txt / .jff of a folder in name order. A path given that
// holds no machine (one that is not there, a file of another kind, a folder without machines) has
// its row with the reason; anything else found in a folder is left out with a warning on err. The
// cases file itself is never graded.
std::vector<GradeTarget> MachinesToGrade(const std::vector<fs::path>& targets,
                                         const fs::path& casesFile, std::ostream& err) {
  const auto skip = [&err](const fs::path& path, const char* why) {
    err << "aviso: se omite " << Quoted(path) << ": " << why << "\n";
  };
  std::vector<GradeTarget> machines;
  for (const fs::path& target : targets) {
    std::error_code ec;
    if (!fs::exists(fs::status(target, ec))) {
      machines.push_back({target, "no existe"});
      continue;
    }
    if (!fs::is_directory(target, ec)) {
      machines.push_back({target, IsMachineName(target) ? "" : kNotAMachineFile});
      continue;
    }
    std::vector<fs::path> inFolder;
    for (fs::directory_iterator it(target, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      const fs::path path = target / it->path().filename();
      if (fileio::IsSaveTemporary(path.filename().string())) continue;
      if (casesFile != "-" && SameFile(path, casesFile)) continue;
      std::error_code kindError;
      if (fs::is_directory(it->status(kindError))) {
        skip(path, "es una carpeta");
      } else if (!IsMachineName(path)) {
        skip(path, kNotAMachineFile);
      } else {
        inFolder.push_back(path);
      }
    }
    if (ec) {
      machines.push_back({target, "no se puede leer la carpeta: " + SystemReason(ec.value())});
      continue;
    }
    if (inFolder.empty()) {
      machines.push_back({target, "la carpeta no tiene ninguna máquina (.trn, .txt o .jff)"});
      continue;
    }
    std::sort(inFolder.begin(), inFolder.end());
    for (fs::path& path : inFolder) machines.push_back({std::move(path), ""});
  }
  return machines;
}

using CaseVisitor = std::function<void(const CaseLine&)>;
using CaseList = std::function<void(const CaseVisitor&)>;
using OnResult = std::function<void(const MachineGrade&, const CaseResult&)>;

// A machine to grade, read once: its file, or in its grade the reason it has no grades.
struct LoadedMachine {
  MachineGrade grade;  // the name, the totals of nothing passed, the error; no results
  std::optional<MachineFile> file;
  std::optional<JflapMachine> jflap;  // for a .jff machine, how JFLAP's words go on its tape
};

LoadedMachine LoadMachine(const GradeTarget& target, const std::string& name,
                          const CasesSummary& cases) {
  LoadedMachine loaded;
  MachineGrade& grade = loaded.grade;
  grade.machine = name;
  grade.total = static_cast<int>(cases.count);
  grade.maximum = cases.maximum;
  if (!target.refusal.empty()) {
    grade.error = target.refusal;
    grade.errorLine = Quoted(target.path) + ": " + target.refusal;
    return loaded;
  }
  try {
    if (MachineFileKind(target.path) == 'J') {
      // A .jff machine takes JFLAP's words, laid on the tape as its mapping says; the symbols of
      // the words join its alphabet, so that a word it has no transition for is rejected.
      loaded.jflap = ReadJflapMachine(target.path, cases.symbols);
      for (const std::optional<CaseLine>& edge : {cases.longest, cases.shortest}) {
        if (!edge) continue;
        if (const std::optional<std::string> why = loaded.jflap->WordDoesNotFit(edge->input)) {
          throw CommandError("la palabra '" + ShownInput(*edge) + "' de la línea " +
                             std::to_string(edge->lineNumber) + " " + *why);
        }
      }
      loaded.file = loaded.jflap->file;
    } else {
      loaded.file = ReadMachinePath(target.path);
    }
  } catch (const DamagedMachine& damaged) {
    grade.error = "Máquina dañada: " + damaged.reason;
    grade.errorLine = damaged.what();
  } catch (const CommandError& error) {
    grade.error = grade.errorLine = error.what();
  }
  return loaded;
}

// Grades a loaded machine case by case: onResult (when given) sees each result while it is the
// only one held. A machine that cannot be graded gets one failed result per case, its error as
// the reason. The grade returned holds no results.
MachineGrade GradeLoaded(const LoadedMachine& loaded, const CaseList& forEachCase,
                         std::uint32_t maxSteps, const OnResult& onResult) {
  MachineGrade grade = loaded.grade;
  if (!loaded.file) {
    forEachCase([&](const CaseLine& c) {
      if (onResult) onResult(grade, CaseResult{&c, RunVerdict::Rejects, 0, {}, false, grade.error});
    });
    return grade;
  }
  const MachineDefinition& machine = loaded.file->machine;
  const FastMachine fast = PrecomputeMachine(machine);
  forEachCase([&](const CaseLine& c) {
    const std::string input = loaded.jflap ? loaded.jflap->TapeInput(c.input) : c.input;
    const CaseResult result =
        RunCase(machine, fast, c, input, maxSteps, loaded.jflap ? &*loaded.jflap : nullptr);
    if (result.ok) {
      ++grade.passed;
      grade.points += c.points;
      grade.steps += result.steps;
    }
    if (onResult) onResult(grade, result);
  });
  return grade;
}

CaseList CasesOf(const CasesFile& cases) {
  return [&cases](const CaseVisitor& visit) { cases.ForEach(visit); };
}

// A JSON object whose last member is a list, written one element at a time: the members before
// the list first, each element as it comes, then the end. indent: spaces before every line but
// the first (an object inside the list of califica's rows).
class StreamedJsonList {
 public:
  StreamedJsonList(std::ostream& out, const json& head, bool pretty, int indent)
      : out_(out), pretty_(pretty), indent_(indent) {
    const std::string text = Rendered(head, pretty);
    const std::size_t at = text.rfind("[]");
    out_ << Indented(text.substr(0, at), indent_) << "[";
    end_ = text.substr(at + 2);
  }
  void Add(const json& element) {
    const std::string row = Rendered(element, pretty_);
    if (pretty_) {
      out_ << Indented((any_ ? ",\n    " : "\n    ") + Indented(row, 4), indent_);
    } else {
      out_ << (any_ ? "," : "") << row;
    }
    any_ = true;
  }
  void Close() { out_ << Indented((pretty_ && any_ ? "\n  ]" : "]") + end_, indent_); }

 private:
  std::ostream& out_;
  bool pretty_;
  int indent_;
  std::string end_;
  bool any_ = false;
};

json GradeHead(const MachineGrade& g) {
  return json{{"maquina", ValidUtf8(g.machine)},
              {"aprobados", g.passed},
              {"total", g.total},
              {"puntos", PointsValue(g.points)},
              {"maximo", PointsValue(g.maximum)},
              {"pasos", g.steps},
              {"error", g.error},
              {"casos", json::array()}};
}

json GradescopeHead(const MachineGrade& g) {
  return json{{"score", PointsValue(g.points)},
              {"output", g.error.empty() ? SummaryLine(g.passed, g.total - g.passed)
                                         : "ERROR: " + g.error},
              {"tests", json::array()}};
}

}  // namespace

MachineGrade GradeMachine(const fs::path& machine, const std::string& name,
                          const std::vector<CaseLine>& cases, std::uint32_t maxSteps) {
  CasesSummary summary;
  for (const CaseLine& c : cases) summary.Add(c);
  std::vector<CaseResult> results;
  MachineGrade grade = GradeLoaded(
      LoadMachine(GradeTarget{machine, ""}, name, summary),
      [&cases](const CaseVisitor& visit) {
        for (const CaseLine& c : cases) visit(c);
      },
      maxSteps, [&results](const MachineGrade&, const CaseResult& r) { results.push_back(r); });
  grade.cases = std::move(results);
  return grade;
}

int Prueba(const TestCommand& command, std::ostream& out, std::ostream& err) {
  const Format format = command.format;
  const std::vector<Format> formats = {Format::Text,  Format::Csv, Format::Json,       Format::JsonLines,
                                       Format::JUnit, Format::Tap, Format::Gradescope, Format::Vpl};
  if (std::find(formats.begin(), formats.end(), format) == formats.end()) {
    throw CommandError("formato no válido para prueba");
  }
  const CasesFile cases = ReadCasesFile(command.cases, MachineFileKind(command.machine) == 'J');
  const LoadedMachine loaded =
      LoadMachine(GradeTarget{command.machine, ""}, command.machine.string(), cases);
  const bool damaged = !loaded.grade.error.empty();
  // A grader's script still gets its report of a machine that earns nothing.
  if (damaged && format != Format::Gradescope && format != Format::Vpl) {
    err << "ERROR: " << Printable(loaded.grade.errorLine) << "\n";
    return kExitUsage;
  }
  // A report that begins with its totals has them from a first grading, so that no report keeps
  // the results of its cases.
  const bool totalsFirst = format == Format::JUnit || format == Format::Json ||
                           format == Format::JsonLines || format == Format::Gradescope;
  const MachineGrade totals =
      totalsFirst ? GradeLoaded(loaded, CasesOf(cases), command.maxSteps, {}) : loaded.grade;
  std::optional<StreamedJsonList> list;
  switch (format) {
    case Format::Csv:
      CsvRow(out, {"linea", "entrada", "esperado", "obtenido", "pasos", "ok", "puntos", "motivo"});
      break;
    case Format::Tap:
      WriteTapHead(out, cases.count);
      WriteTapMachine(out, totals.machine);
      break;
    case Format::JUnit:
      WriteJUnitHead(out, totals.total, totals.total - totals.passed, 0);
      WriteJUnitSuiteHead(out, totals);
      break;
    case Format::Json: list.emplace(out, GradeHead(totals), true, 0); break;
    case Format::JsonLines: list.emplace(out, GradeHead(totals), false, 0); break;
    case Format::Gradescope: list.emplace(out, GradescopeHead(totals), true, 0); break;
    default: break;
  }
  std::size_t number = 0;
  const OnResult onResult = [&](const MachineGrade& g, const CaseResult& r) {
    const CaseLine& c = *r.line;
    switch (format) {
      case Format::Text:
        out << (r.ok ? "ok  " : "FALLA  ")
            << (c.hidden ? std::string("caso oculto") : ShownInput(c) + " " + c.written)
            << " (línea " << c.lineNumber << "): " << ObtainedText(r)
            << (r.ok ? "" : "; " + FailureText(r)) << "\n";
        break;
      case Format::Csv:
        CsvRow(out, {std::to_string(c.lineNumber), c.hidden ? "oculto" : ShownInput(c),
                     c.hidden ? ExpectedWord(c) : c.written,
                     c.hidden ? "oculto" : VerdictWord(r.obtained),
                     c.hidden ? "" : std::to_string(r.steps), r.ok ? "si" : "no",
                     PointsText(r.ok ? c.points : 0), r.ok ? "" : FailureText(r)});
        break;
      case Format::Json:
      case Format::JsonLines: list->Add(CaseObject(g, r)); break;
      case Format::JUnit: WriteJUnitCase(out, g, r); break;
      case Format::Tap: WriteTapCase(out, g, r, ++number); break;
      case Format::Gradescope: list->Add(GradescopeTest(g, r)); break;
      case Format::Vpl:
        if (!damaged) WriteVplCase(out, r);
        break;
      default: break;
    }
  };
  const MachineGrade g = GradeLoaded(loaded, CasesOf(cases), command.maxSteps, onResult);
  if (list) {
    list->Close();
    out << "\n";
  }
  if (format == Format::Vpl) WriteVplEnd(out, g);
  if (damaged) {
    err << "ERROR: " << Printable(g.errorLine) << "\n";
    return kExitUsage;
  }
  const int failed = g.total - g.passed;
  if (format == Format::Text) {
    out << "puntos: " << PointsText(g.points) << " de " << PointsText(g.maximum) << "\n"
        << SummaryLine(g.passed, failed) << "\n";
  }
  if (format == Format::JUnit) out << "  </testsuite>\n</testsuites>\n";
  return failed == 0 ? kExitDone : kExitFailed;
}

int Califica(const GradeCommand& command, std::ostream& out, std::ostream& err,
             const GradeProgress& progress) {
  const Format format = command.format;
  const std::vector<Format> formats = {Format::Text,      Format::Csv,   Format::Json,
                                       Format::JsonLines, Format::JUnit, Format::Tap};
  if (std::find(formats.begin(), formats.end(), format) == formats.end()) {
    throw CommandError("formato no válido para califica");
  }
  const std::vector<GradeTarget> machines = MachinesToGrade(command.targets, command.cases, err);
  if (machines.empty()) throw CommandError("no hay ninguna máquina que calificar (.trn, .txt o .jff)");
  // The inputs of a cases file are JFLAP's words for .jff machines, tapes for the others.
  const auto isJflap = [](const GradeTarget& target) {
    return target.refusal.empty() && MachineFileKind(target.path) == 'J';
  };
  const auto isOther = [](const GradeTarget& target) {
    return target.refusal.empty() && MachineFileKind(target.path) != 'J';
  };
  const bool jflapWords = std::any_of(machines.begin(), machines.end(), isJflap);
  if (jflapWords && std::any_of(machines.begin(), machines.end(), isOther)) {
    throw CommandError("no se pueden calificar con unos mismos casos máquinas .jff, cuyas "
                       "entradas son palabras de JFLAP, y máquinas .trn o .txt");
  }
  const CasesFile cases = ReadCasesFile(command.cases, jflapWords);
  const auto load = [&](const GradeTarget& target) {
    return LoadMachine(target, target.path.string(), cases);
  };
  // JUnit's head counts every failure before the first suite: every machine is graded first for
  // its counts only, and kept as read for the second grading.
  const bool countsFirst = format == Format::JUnit;
  const std::size_t rounds = machines.size() * (countsFirst ? 2 : 1);
  std::size_t done = 0;
  const auto report = [&](const GradeTarget& target) {
    if (progress) progress(done++, rounds, Printable(target.path.filename().string()));
  };
  std::vector<LoadedMachine> counted;
  if (countsFirst) {
    int tests = 0, failures = 0, errors = 0;
    for (const GradeTarget& target : machines) {
      report(target);
      LoadedMachine& loaded = counted.emplace_back(load(target));
      const MachineGrade g = GradeLoaded(loaded, CasesOf(cases), command.maxSteps, {});
      tests += g.total;
      (g.error.empty() ? failures : errors) += g.total - g.passed;
      // The suite's head needs the counts of its own machine.
      loaded.grade.passed = g.passed;
    }
    WriteJUnitHead(out, tests, failures, errors);
  }
  if (format == Format::Csv) CsvRow(out, kGradeColumns);
  if (format == Format::Json) out << "[\n";
  if (format == Format::Tap) WriteTapHead(out, cases.count * machines.size());
  std::size_t number = 0;
  for (std::size_t k = 0; k < machines.size(); ++k) {
    const GradeTarget& target = machines[k];
    report(target);
    LoadedMachine loaded = countsFirst ? std::move(counted[k]) : load(target);
    std::optional<StreamedJsonList> list;
    if (format == Format::Json || format == Format::JsonLines) {
      // The totals first, from a first grading of the machine.
      const bool pretty = format == Format::Json;
      if (pretty) out << "  ";
      list.emplace(out, GradeHead(GradeLoaded(loaded, CasesOf(cases), command.maxSteps, {})),
                   pretty, pretty ? 2 : 0);
    }
    if (format == Format::Tap) WriteTapMachine(out, loaded.grade.machine);
    if (format == Format::JUnit) WriteJUnitSuiteHead(out, loaded.grade);
    loaded.grade.passed = 0;
    const OnResult onResult = [&](const MachineGrade& g, const CaseResult& r) {
      switch (format) {
        case Format::Json:
        case Format::JsonLines: list->Add(CaseObject(g, r)); break;
        case Format::JUnit: WriteJUnitCase(out, g, r); break;
        case Format::Tap: WriteTapCase(out, g, r, ++number); break;
        default: break;
      }
    };
    const bool perCase = format != Format::Text && format != Format::Csv;
    const MachineGrade g =
        GradeLoaded(loaded, CasesOf(cases), command.maxSteps, perCase ? onResult : OnResult{});
    switch (format) {
      case Format::Text: WriteGradeText(out, g); break;
      case Format::Csv: CsvRow(out, GradeFields(g)); break;
      case Format::Json:
        list->Close();
        out << (k + 1 < machines.size() ? ",\n" : "\n");
        break;
      case Format::JsonLines:
        list->Close();
        out << "\n";
        break;
      case Format::JUnit: out << "  </testsuite>\n"; break;
      default: break;
    }
    CheckOutput(out);
  }
  if (progress) progress(rounds, rounds, "");
  if (format == Format::Json) out << "]\n";
  if (format == Format::JUnit) out << "</testsuites>\n";
  return kExitDone;
}

}  // namespace mtsim::lote
