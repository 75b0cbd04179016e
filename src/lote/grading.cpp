// prueba and califica: cases run on machines, and their results in the formats graders read.
#include <algorithm>

#include "lote/common.h"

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

CaseResult RunCase(const MachineDefinition& machine, const FastMachine& fast, const CaseLine& c,
                   std::string_view input, std::uint32_t maxSteps) {
  TestCaseTable cases;
  const WholeRun whole = RunWholeInput(machine, fast, input, maxSteps, cases);
  CaseResult result;
  result.line = &c;
  result.obtained = whole.verdict;
  result.steps = whole.run.stepCount;
  result.tape = FinalTape(whole.tape);
  std::vector<std::string> why;
  if (result.obtained != c.expected) {
    std::string edge;
    if (result.obtained == RunVerdict::Loops) {
      edge = EdgeReason(fast, machine, input, whole.run.stepCount);
    }
    why.push_back(std::string("se esperaba ") + VerdictWord(c.expected) + " y resulta " +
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
    why.push_back("se esperaba la cinta " + Shown(*c.tape) + " y queda " + Shown(result.tape));
  }
  result.ok = why.empty();
  for (std::size_t k = 0; k < why.size(); ++k) result.why += (k ? "; " : "") + why[k];
  return result;
}

// What a student sees of a case: its input and what it obtained only when it is not hidden.
std::string CaseName(const CaseLine& c) {
  return "línea " + std::to_string(c.lineNumber) + ": " +
         (c.hidden ? std::string("caso oculto") : Shown(c.input) + " " + c.written);
}
std::string ObtainedText(const CaseResult& r) {
  if (r.line->hidden) return "oculto";
  return std::string(VerdictWord(r.obtained)) + " en " + std::to_string(r.steps) + " pasos" +
         (r.line->tape ? ", cinta " + Shown(r.tape) : "");
}
// Why a case failed, as a student may read it.
std::string FailureText(const CaseResult& r) {
  return r.line->hidden ? "el caso oculto no se cumple" : r.why;
}

// A case of a machine that could not be graded has no result: nulls where the run's would be.
json CaseObject(const MachineGrade& g, const CaseResult& r) {
  const CaseLine& c = *r.line;
  const bool ran = g.error.empty() && !c.hidden;
  json expected{{"resultado", VerdictWord(c.expected)}};
  if (!c.hidden) {
    expected["pasos"] = c.steps ? json(*c.steps) : json(nullptr);
    expected["pasos_como_mucho"] = c.stepsAtMost;
    expected["cinta"] = c.tape ? json(Shown(*c.tape)) : json(nullptr);
  }
  return json{{"linea", c.lineNumber},
              {"entrada", c.hidden ? json("oculto") : json(Shown(c.input))},
              {"oculto", c.hidden},
              {"esperado", expected},
              {"obtenido", c.hidden           ? json("oculto")
                           : g.error.empty() ? json(VerdictWord(r.obtained))
                                             : json(nullptr)},
              {"pasos", ran ? json(r.steps) : json(nullptr)},
              {"cinta", ran ? json(Shown(r.tape)) : json(nullptr)},
              {"ok", r.ok},
              {"puntos", PointsValue(r.ok ? c.points : 0)},
              {"maximo", PointsValue(c.points)},
              {"motivo", r.ok ? "" : FailureText(r)}};
}

json GradeObject(const MachineGrade& g) {
  json cases = json::array();
  for (const CaseResult& r : g.cases) cases.push_back(CaseObject(g, r));
  return json{{"maquina", ValidUtf8(g.machine)},
              {"aprobados", g.passed},
              {"total", g.total},
              {"puntos", PointsValue(g.points)},
              {"maximo", PointsValue(g.maximum)},
              {"pasos", g.steps},
              {"error", g.error},
              {"casos", cases}};
}

std::uint64_t MaximumOf(const std::vector<CaseLine>& cases) {
  std::uint64_t maximum = 0;
  for (const CaseLine& c : cases) maximum += c.points;
  return maximum;
}

// --- formats of a list of graded machines ------------------------------------------------------

void WriteJUnit(std::ostream& out, const std::vector<MachineGrade>& grades) {
  int tests = 0, failures = 0, errors = 0;
  for (const MachineGrade& g : grades) {
    tests += g.total;
    (g.error.empty() ? failures : errors) += g.total - g.passed;
  }
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<testsuites name=\"mtsim-lote\" tests=\"" << tests << "\" failures=\"" << failures
      << "\" errors=\"" << errors << "\">\n";
  for (const MachineGrade& g : grades) {
    const std::string machine = XmlText(g.machine);
    const bool damaged = !g.error.empty();
    out << "  <testsuite name=\"" << machine << "\" tests=\"" << g.total << "\" failures=\""
        << (damaged ? 0 : g.total - g.passed) << "\" errors=\"" << (damaged ? g.total : 0)
        << "\">\n";
    for (const CaseResult& r : g.cases) {
      out << "    <testcase classname=\"" << machine << "\" name=\"" << XmlText(CaseName(*r.line))
          << "\"";
      if (damaged) {
        out << ">\n      <error message=\"" << XmlText(g.error) << "\"/>\n    </testcase>\n";
      } else if (!r.ok) {
        out << ">\n      <failure message=\"" << XmlText(FailureText(r)) << "\">"
            << XmlText(ObtainedText(r)) << "</failure>\n    </testcase>\n";
      } else {
        out << "/>\n";
      }
    }
    out << "  </testsuite>\n";
  }
  out << "</testsuites>\n";
}

// TAP descriptions end at '#', which starts a directive.
std::string TapText(const std::string& text) {
  std::string escaped;
  for (const char c : ValidUtf8(text)) {
    if (c == '#' || c == '\\') escaped += '\\';
    escaped += c == '\n' || c == '\r' ? ' ' : c;
  }
  return escaped;
}

void WriteTap(std::ostream& out, const std::vector<MachineGrade>& grades) {
  std::size_t count = 0;
  for (const MachineGrade& g : grades) count += g.cases.size();
  out << "TAP version 13\n1.." << count << "\n";
  std::size_t number = 0;
  for (const MachineGrade& g : grades) {
    out << "# " << TapText(g.machine) << "\n";
    for (const CaseResult& r : g.cases) {
      const bool ok = g.error.empty() && r.ok;
      out << (ok ? "ok " : "not ok ") << ++number << " - " << TapText(g.machine) << ": "
          << TapText(CaseName(*r.line)) << "\n";
      if (!ok) {
        out << "  ---\n  message: " << JsonLine(json(g.error.empty() ? FailureText(r) : g.error))
            << "  ...\n";
      }
    }
  }
}

void WriteGradescope(std::ostream& out, const MachineGrade& g) {
  json tests = json::array();
  for (const CaseResult& r : g.cases) {
    const CaseLine& c = *r.line;
    tests.push_back(json{{"name", CaseName(c)},
                         {"score", PointsValue(g.error.empty() && r.ok ? c.points : 0)},
                         {"max_score", PointsValue(c.points)},
                         {"output", !g.error.empty() ? g.error
                                    : r.ok           ? ObtainedText(r)
                                                     : ObtainedText(r) + "; " + FailureText(r)},
                         {"visibility", c.hidden ? "hidden" : "visible"}});
  }
  const int failed = g.total - g.passed;
  out << JsonText(json{{"score", PointsValue(g.points)},
                       {"output", g.error.empty() ? SummaryLine(g.passed, failed)
                                                  : "ERROR: " + g.error},
                       {"tests", tests}});
}

// Moodle VPL reads "Comment :=>>" lines and the grade on the last line.
void WriteVpl(std::ostream& out, const MachineGrade& g) {
  const auto comment = [&out](const std::string& text) {
    out << "Comment :=>>" << (text.empty() ? "" : " ") << ValidUtf8(text) << "\n";
  };
  if (!g.error.empty()) comment("ERROR: " + g.error);
  for (const CaseResult& r : g.cases) {
    if (!g.error.empty()) break;
    comment((r.ok ? "ok " : "FALLA ") + CaseName(*r.line) + ": " + ObtainedText(r) +
            (r.ok ? "" : "; " + FailureText(r)));
  }
  comment(SummaryLine(g.passed, g.total - g.passed) + "; puntos: " + PointsText(g.points) +
          " de " + PointsText(g.maximum));
  out << "Grade :=>> " << PointsText(g.points) << "\n";
}

const std::vector<std::string> kGradeColumns = {"maquina", "aprobados", "total", "puntos",
                                                "maximo", "pasos", "error"};
std::vector<std::string> GradeFields(const MachineGrade& g) {
  return {ValidUtf8(g.machine), std::to_string(g.passed), std::to_string(g.total),
          PointsText(g.points), PointsText(g.maximum), std::to_string(g.steps), g.error};
}

void WriteGradeText(std::ostream& out, const MachineGrade& g) {
  out << ValidUtf8(g.machine) << ": ";
  if (!g.error.empty()) {
    out << "ERROR: " << g.error << "\n";
    return;
  }
  out << g.passed << " de " << g.total << " casos, " << PointsText(g.points) << " de "
      << PointsText(g.maximum) << " puntos, " << g.steps << " pasos\n";
}

// --- the machines of a grading ------------------------------------------------------------------

bool IsMachineName(const fs::path& path) { return KindOfPath(path) != 0; }

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// Machine files as given, and every .trn / .txt of a folder in name order; anything else is
// left out with a warning on err. The cases file itself is never graded.
std::vector<fs::path> MachinesToGrade(const std::vector<fs::path>& targets,
                                      const fs::path& casesFile, std::ostream& err) {
  const auto skip = [&err](const fs::path& path, const char* why) {
    err << "aviso: se omite " << Quoted(path) << ": " << why << "\n";
  };
  for (const fs::path& target : targets) {
    std::error_code ec;
    if (!fs::exists(fs::status(target, ec))) throw ReadError(target, "no existe");
  }
  std::vector<fs::path> machines;
  for (const fs::path& target : targets) {
    std::error_code ec;
    if (!fs::is_directory(target, ec)) {
      if (IsMachineName(target)) {
        machines.push_back(target);
      } else {
        skip(target, "no es un archivo de máquina (.trn, .txt o .jff)");
      }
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
        skip(path, "no es un archivo de máquina (.trn, .txt o .jff)");
      } else {
        inFolder.push_back(path);
      }
    }
    if (ec) throw ReadError(target, SystemReason(ec.value()));
    std::sort(inFolder.begin(), inFolder.end());
    machines.insert(machines.end(), inFolder.begin(), inFolder.end());
  }
  return machines;
}

}  // namespace

MachineGrade GradeMachine(const fs::path& machine, const std::string& name,
                          const std::vector<CaseLine>& cases, std::uint32_t maxSteps) {
  MachineGrade grade;
  grade.machine = name;
  grade.total = static_cast<int>(cases.size());
  grade.maximum = MaximumOf(cases);
  try {
    // A .jff machine takes JFLAP's words, laid on the tape as its mapping says; the symbols of
    // the words join its alphabet, so that a word it has no transition for is rejected.
    std::optional<JflapMachine> jflap;
    if (KindOfPath(machine) == 'J') {
      std::string wordSymbols;
      for (const CaseLine& c : cases) wordSymbols += c.input;
      jflap = ReadJflapMachine(machine, wordSymbols);
    }
    const MachineFile file = jflap ? jflap->file : ReadMachinePath(machine);
    const FastMachine fast = PrecomputeMachine(file.machine);
    for (const CaseLine& c : cases) {
      if (jflap && c.input.size() > static_cast<std::size_t>(jflap->longestWord)) {
        throw CommandError("la palabra '" + Shown(c.input) + "' de la línea " +
                           std::to_string(c.lineNumber) + " no cabe en la cinta");
      }
      const std::string input = jflap ? jflap->TapeInput(c.input) : c.input;
      CaseResult result = RunCase(file.machine, fast, c, input, maxSteps);
      if (result.ok) {
        ++grade.passed;
        grade.points += c.points;
        grade.steps += result.steps;
      }
      grade.cases.push_back(std::move(result));
    }
  } catch (const DamagedMachine& damaged) {
    grade.error = "Máquina dañada: " + damaged.reason;
    grade.errorLine = damaged.what();
  } catch (const CommandError& error) {
    grade.error = grade.errorLine = error.what();
  }
  if (!grade.error.empty()) {
    grade.cases.clear();
    for (const CaseLine& c : cases) {
      grade.cases.push_back(CaseResult{&c, RunVerdict::Rejects, 0, {}, false, grade.error});
    }
    grade.passed = 0;
    grade.points = 0;
    grade.steps = 0;
  }
  return grade;
}

int Prueba(const TestCommand& command, std::ostream& out, std::ostream& err) {
  const std::vector<CaseLine> cases =
      ReadCasesFile(command.cases, KindOfPath(command.machine) == 'J');
  const MachineGrade g = GradeMachine(command.machine, command.machine.string(), cases,
                                      command.maxSteps);
  if (!g.error.empty()) {
    // A grader's script still gets its report of a machine that earns nothing.
    if (command.format == Format::Gradescope) WriteGradescope(out, g);
    if (command.format == Format::Vpl) WriteVpl(out, g);
    err << "ERROR: " << g.errorLine << "\n";
    return kExitUsage;
  }
  const int failed = g.total - g.passed;
  switch (command.format) {
    case Format::Text:
      for (const CaseResult& r : g.cases) {
        const CaseLine& c = *r.line;
        out << (r.ok ? "ok  " : "FALLA  ")
            << (c.hidden ? std::string("caso oculto") : Shown(c.input) + " " + c.written)
            << " (línea " << c.lineNumber << "): " << ObtainedText(r)
            << (r.ok ? "" : "; " + FailureText(r)) << "\n";
      }
      out << "puntos: " << PointsText(g.points) << " de " << PointsText(g.maximum) << "\n"
          << SummaryLine(g.passed, failed) << "\n";
      break;
    case Format::Csv:
      CsvRow(out, {"linea", "entrada", "esperado", "obtenido", "pasos", "ok", "puntos", "motivo"});
      for (const CaseResult& r : g.cases) {
        const CaseLine& c = *r.line;
        CsvRow(out, {std::to_string(c.lineNumber), c.hidden ? "oculto" : Shown(c.input),
                     c.hidden ? VerdictWord(c.expected) : c.written,
                     c.hidden ? "oculto" : VerdictWord(r.obtained),
                     c.hidden ? "" : std::to_string(r.steps), r.ok ? "si" : "no",
                     PointsText(r.ok ? c.points : 0), r.ok ? "" : FailureText(r)});
      }
      break;
    case Format::Json: out << JsonText(GradeObject(g)); break;
    case Format::JsonLines: out << JsonLine(GradeObject(g)); break;
    case Format::JUnit: WriteJUnit(out, {g}); break;
    case Format::Tap: WriteTap(out, {g}); break;
    case Format::Gradescope: WriteGradescope(out, g); break;
    case Format::Vpl: WriteVpl(out, g); break;
    default: throw CommandError("formato no válido para prueba");
  }
  return failed == 0 ? kExitDone : kExitFailed;
}

int Califica(const GradeCommand& command, std::ostream& out, std::ostream& err,
             const GradeProgress& progress) {
  const std::vector<fs::path> machines = MachinesToGrade(command.targets, command.cases, err);
  if (machines.empty()) throw CommandError("no hay ninguna máquina que calificar (.trn, .txt o .jff)");
  // The inputs of a cases file are JFLAP's words for .jff machines, tapes for the others.
  const auto isJflap = [](const fs::path& path) { return KindOfPath(path) == 'J'; };
  const bool jflapWords = std::all_of(machines.begin(), machines.end(), isJflap);
  if (!jflapWords && std::any_of(machines.begin(), machines.end(), isJflap)) {
    throw CommandError("no se pueden calificar con unos mismos casos máquinas .jff, cuyas "
                       "entradas son palabras de JFLAP, y máquinas .trn o .txt");
  }
  const std::vector<CaseLine> cases = ReadCasesFile(command.cases, jflapWords);
  std::vector<MachineGrade> grades;
  if (command.format == Format::Csv) CsvRow(out, kGradeColumns);
  if (command.format == Format::Json) out << "[\n";
  for (std::size_t k = 0; k < machines.size(); ++k) {
    const std::string name = machines[k].string();
    if (progress) progress(k, machines.size(), machines[k].filename().string());
    MachineGrade g = GradeMachine(machines[k], name, cases, command.maxSteps);
    // Rows are written as they are graded; JUnit and TAP need them all first.
    switch (command.format) {
      case Format::Text: WriteGradeText(out, g); break;
      case Format::Csv: CsvRow(out, GradeFields(g)); break;
      case Format::Json: {
        std::string object = JsonText(GradeObject(g));
        object.pop_back();
        // Indented as an element of the array.
        std::string indented = "  ";
        for (const char c : object) indented += c == '\n' ? std::string("\n  ") : std::string(1, c);
        out << indented << (k + 1 < machines.size() ? ",\n" : "\n");
        break;
      }
      case Format::JsonLines: out << JsonLine(GradeObject(g)); break;
      case Format::JUnit:
      case Format::Tap: grades.push_back(std::move(g)); break;
      default: throw CommandError("formato no válido para califica");
    }
    CheckOutput(out);
  }
  if (progress) progress(machines.size(), machines.size(), "");
  if (command.format == Format::Json) out << "]\n";
  if (command.format == Format::JUnit) WriteJUnit(out, grades);
  if (command.format == Format::Tap) WriteTap(out, grades);
  return kExitDone;
}

}  // namespace mtsim::lote
