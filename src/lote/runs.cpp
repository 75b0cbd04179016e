// ejecuta and complejidad: inputs run from start to end, with the trace streamed as it is made.
#include <algorithm>
#include <array>
#include <cstring>

#include "analysis/fit.h"
#include "analysis/number_text.h"
#include "lote/common.h"
#include "model/code_page.h"
#include "text/texts.h"

namespace mtsim::lote {
namespace fs = std::filesystem;

namespace {

// The instantaneous descriptions of a run as lines of text or JSON strings, gathered in a
// buffer of fixed size that goes to the output whenever it fills: any trace in constant memory.
class TraceWriter {
 public:
  TraceWriter(std::ostream& out, Format format, std::string_view indent)
      : out_(out), json_(format != Format::Text), lines_(format == Format::Json) {
    indent_ = indent;
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      const char32_t u = UnicodeOf(static_cast<unsigned char>(byte));
      std::string text;
      if (json_ && (c == '"' || c == '\\')) {
        text = std::string("\\") + c;
      } else if (json_ && u < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        text = std::string("\\u00") + kHex[u >> 4] + kHex[u & 15];
      } else if (!json_) {
        text = ShownInMessage(c);
      } else {
        text = Utf8FromCodePage(std::string_view(&c, 1));
      }
      const bool plain = text.size() == 1 && text[0] == c;
      plain_[byte] = plain;
      length_[byte] = static_cast<std::uint8_t>(text.size());
      std::memcpy(bytes_[byte].data(), text.data(), text.size());
    }
  }

  // Before the lines of a run: when every character its tape and state can hold (the machine's
  // states and symbols, '-', '_' and the input's) goes out as it is, lines are written straight
  // into the buffer.
  void Begin(const MachineDefinition& machine, std::string_view input) {
    first_ = true;
    lines_of_run_ = DescriptionWriter();
    std::string chars(input);
    chars.append(machine.states.begin() + 1, machine.states.begin() + 1 + machine.stateCount);
    chars.append(machine.symbols.begin() + 1, machine.symbols.begin() + 1 + machine.symbolCount);
    chars += {machine.initialState, kUndefined, kEmptyField};
    verbatim_ = std::all_of(chars.begin(), chars.end(),
                            [this](char c) { return plain_[static_cast<unsigned char>(c)]; });
  }

  void Add(const RunState& run, const Tape& tape) {
    if (used_ >= kFlushAt) Flush();
    char* at = buffer_ + used_;
    if (json_) {
      if (!first_) *at++ = ',';
      if (lines_) {
        *at++ = '\n';
        std::memcpy(at, indent_.data(), indent_.size());
        at += indent_.size();
      }
      *at++ = '"';
    }
    first_ = false;
    if (verbatim_) {
      at += lines_of_run_.Write(run, tape, at);
    } else {
      char line[kLongestDescription];
      const std::size_t length = lines_of_run_.Write(run, tape, line);
      for (std::size_t k = 0; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(line[k]);
        std::memcpy(at, bytes_[byte].data(), bytes_[byte].size());  // room for all 8
        at += length_[byte];
      }
    }
    *at++ = json_ ? '"' : '\n';
    used_ = static_cast<std::size_t>(at - buffer_);
  }

  void Flush() {
    out_.write(buffer_, static_cast<std::streamsize>(used_));
    used_ = 0;
    CheckOutput(out_);
  }

 private:
  // A line of 48 bytes, each at most six bytes long once escaped, with its indent.
  static constexpr std::size_t kLongestLine = kLongestDescription * 6 + 64;
  // Blocks of 64 KiB go to the output without a copy; the buffer has room for a line past them.
  static constexpr std::size_t kFlushAt = 64 * 1024;
  std::ostream& out_;
  bool json_;
  bool lines_;  // an indented array, one string a line
  bool first_ = true;
  bool verbatim_ = false;
  DescriptionWriter lines_of_run_;
  std::string indent_;
  std::array<bool, 256> plain_{};
  std::array<std::uint8_t, 256> length_{};
  std::array<std::array<char, 8>, 256> bytes_{};
  std::size_t used_ = 0;
  char buffer_[kFlushAt + kLongestLine];
};

std::vector<std::string> RunFields(const std::string& input, const WholeRun& r) {
  return {ShownInMessage(input),
          std::to_string(InputSize(input.size())),
          VerdictWord(r.verdict),
          std::to_string(r.run.stepCount),
          ShownInMessage(r.run.currentState),
          text::FinalStateWords(r.report.finalState),
          text::HeadWords(r.report.headAtEnd),
          text::TraversalWords(r.report.traversed),
          std::to_string(r.report.structural),
          std::to_string(r.report.spatial),
          std::to_string(r.report.temporal),
          ShownInMessage(FinalTape(r.tape))};
}
const std::vector<std::string> kRunKeys = {"entrada", "n", "resultado", "pasos", "estado_final",
                                           "estado", "cabezal", "cadena", "estructural",
                                           "espacial", "temporal", "cinta"};

// Every field but the input, in the order of kRunKeys.
json RunObject(const std::string& input, const WholeRun& r) {
  return json{{"n", InputSize(input.size())},
              {"resultado", VerdictWord(r.verdict)},
              {"pasos", r.run.stepCount},
              {"estado_final", Utf8FromCodePage(std::string(1, r.run.currentState))},
              {"estado", text::FinalStateWords(r.report.finalState)},
              {"cabezal", text::HeadWords(r.report.headAtEnd)},
              {"cadena", text::TraversalWords(r.report.traversed)},
              {"estructural", r.report.structural},
              {"espacial", r.report.spatial},
              {"temporal", r.report.temporal},
              {"cinta", Utf8FromCodePage(FinalTape(r.tape))}};
}

void WriteRunText(std::ostream& out, const std::string& input, const WholeRun& r) {
  const std::vector<std::string> f = RunFields(input, r);
  out << "entrada " << f[0] << " (n = " << f[1] << "): " << f[2] << " en " << f[3]
      << " pasos, estado final " << f[4] << "\n"
      << "  estado final: " << f[5] << ", cabezal: " << f[6] << ", cadena: " << f[7] << "\n"
      << "  complejidad estructural " << f[8] << ", espacial " << f[9] << ", temporal " << f[10]
      << "\n"
      << "  cinta: " << f[11] << "\n";
}

std::string JsonValue(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

int Ejecuta(const RunCommand& command, std::ostream& out) {
  if (command.trace && command.format == Format::Csv) {
    throw CommandError("--traza no se puede usar con --formato csv");
  }
  const auto [file, inputs] = ReadMachineToRun(command.machine, command.inputs);
  const FastMachine fast = PrecomputeMachine(file.machine);

  const bool pretty = command.format == Format::Json;
  const bool asJson = pretty || command.format == Format::JsonLines;
  TraceWriter writer(out, command.format, "      ");
  const StepTrace trace = [&writer](const RunState& run, const Tape& tape) { writer.Add(run, tape); };
  TestCaseTable cases;
  if (command.format == Format::Csv) CsvRow(out, kRunKeys);
  if (pretty) out << "[";
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const std::string& input = inputs[k];
    if (pretty) out << (k ? ",\n" : "\n") << "  {\n    \"entrada\": " << JsonValue(Utf8FromCodePage(input));
    if (command.format == Format::JsonLines) out << "{\"entrada\":" << JsonValue(Utf8FromCodePage(input));
    if (command.trace && asJson) out << (pretty ? ",\n    \"traza\": [" : ",\"traza\":[");
    writer.Begin(file.machine, input);
    const WholeRun r = RunWholeInput(file.machine, fast, input, command.maxSteps, cases,
                                     command.trace ? &trace : nullptr);
    // The trace ends with the configuration the run ended in: after a halt, that of the
    // halting step, which the window's list does not show.
    if (command.trace && r.ending == RunEnding::Halted) writer.Add(r.run, r.tape);
    writer.Flush();
    if (command.trace && asJson) out << (pretty ? "\n    ]" : "]");
    switch (command.format) {
      case Format::Text: WriteRunText(out, input, r); break;
      case Format::Csv: CsvRow(out, RunFields(input, r)); break;
      case Format::Json:
      case Format::JsonLines: {
        const json object = RunObject(input, r);
        for (auto item = object.begin(); item != object.end(); ++item) {
          out << (pretty ? ",\n    " : ",") << JsonValue(item.key()) << (pretty ? ": " : ":")
              << JsonValue(item.value());
        }
        out << (pretty ? "\n  }" : "}\n");
        break;
      }
      default: throw CommandError("formato no válido para ejecuta");
    }
    CheckOutput(out);
  }
  if (pretty) out << "\n]\n";
  return kExitDone;
}

int Complejidad(const FitCommand& command, std::ostream& out, std::ostream& err) {
  if (command.inputs.size() != 4) {
    throw CommandError("hacen falta cuatro entradas y hay " + std::to_string(command.inputs.size()));
  }
  std::optional<int> size;
  if (command.calculate) {
    // "Calcula" takes a whole size of 8 bits and does nothing for 0: only 1 to 255, in decimal.
    const std::string& text = *command.calculate;
    const std::optional<std::uint64_t> value = DecimalNumber(text, 255);
    if (!value || *value < 1) {
      throw CommandError("--calcula: '" + ValidUtf8(text) +
                         "' no es un tamaño: debe ser un número decimal de 1 a 255");
    }
    size = static_cast<int>(*value);
  }
  const auto [file, inputs] = ReadMachineToRun(command.machine, command.inputs);
  const FastMachine fast = PrecomputeMachine(file.machine);

  TestCaseTable cases;
  for (const std::string& input : inputs) {
    const WholeRun r = RunWholeInput(file.machine, fast, input, command.maxSteps, cases);
    out << "entrada " << ShownInMessage(input) << " (n = " << InputSize(input.size())
        << "): " << VerdictWord(r.verdict) << " en " << r.run.stepCount << " pasos\n";
    if (r.verdict != RunVerdict::Accepts) {
      err << "ERROR: la entrada " << ShownInMessage(input) << " no es aceptada\n";
    }
  }
  if (cases.caseCount != 4) {
    err << text::CasesNeededMessage(cases.caseCount) << "\n";
    return kExitFailed;
  }
  std::optional<ComplexityFit> fit;
  try {
    fit = FitComplexity(cases);
  } catch (const std::domain_error&) {
    err << "ERROR: el ajuste de T(n) divide por cero: hay un caso de tamaño n = 0 entre los "
           "tres primeros\n";
    return kExitFailed;
  }
  if (!fit) {
    err << text::kRepeatedSizes << "\n";
    return kExitFailed;
  }
  const std::array<std::string, 4> texts = CoefficientTexts(*fit);
  out << text::ComplexityFormula(texts) << "\n";
  if (size) {
    // "Calcula" reads the coefficients back from their texts, the point as their separator.
    out << text::EvaluationText(*size, TimeValueText(EvaluateShown(texts, *size, ',', '.', '.'))) << "\n";
  }
  return kExitDone;
}

}  // namespace mtsim::lote
