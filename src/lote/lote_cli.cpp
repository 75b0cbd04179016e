// The command line of mtsim-lote: options parsed with CLI11, then one command run. Every text it
// shows is Spanish, CLI11's own messages included.
#include <CLI/CLI.hpp>

#include <map>
#include <new>
#include <regex>
#include <sstream>

#include "lote/common.h"

namespace mtsim::lote {
namespace fs = std::filesystem;

namespace {

// What an -o file may hold: the output is kept in memory until it is stored whole.
constexpr std::size_t kMaxOutputFileBytes = 256u << 20;

const std::map<std::string, Format> kFormats = {
    {"texto", Format::Text},        {"csv", Format::Csv},      {"json", Format::Json},
    {"jsonl", Format::JsonLines},   {"junit", Format::JUnit},  {"tap", Format::Tap},
    {"gradescope", Format::Gradescope}, {"vpl", Format::Vpl},  {"dot", Format::Dot},
    {"svg", Format::Svg}};

// The labels CLI11 writes around the help texts, in Spanish.
void SpeakSpanish(CLI::App& app) {
  auto formatter = app.get_formatter();
  formatter->label("Usage", "Uso");
  formatter->label("OPTIONS", "OPCIONES");
  formatter->label("SUBCOMMAND", "ORDEN");
  formatter->label("SUBCOMMANDS", "ORDEN");
  formatter->label("Positionals", "Argumentos");
  formatter->label("Options", "Opciones");
  formatter->label("Subcommands", "Órdenes");
  formatter->label("REQUIRED", "OBLIGATORIO");
  formatter->label("TEXT", "TEXTO");
  formatter->label("UINT", "N");
  formatter->label("Needs", "Necesita");
  formatter->label("Excludes", "Excluye");
  formatter->column_width(34);
  app.option_defaults()->group("Opciones");
}

CLI::App* Command(CLI::App& app, const char* name, const char* description) {
  CLI::App* command = app.add_subcommand(name, description);
  command->group("Órdenes");
  command->set_help_flag("-h,--help", "Muestra esta ayuda y termina");
  SpeakSpanish(*command);
  return command;
}

// A decimal number only: "010" is ten, "0x10" and "1e3" are refused.
CLI::Validator Decimal(std::uint64_t least, std::uint64_t most) {
  return CLI::Validator(
      [least, most](std::string& text) -> std::string {
        const std::optional<std::uint64_t> value = DecimalNumber(text, most);
        if (!value || *value < least) {
          return "'" + ValidUtf8(text) + "' no es un número decimal de " + std::to_string(least) +
                 " a " + std::to_string(most);
        }
        return {};
      },
      "");
}

CLI::Validator OneOf(std::vector<std::string> names) {
  std::string list;
  for (std::size_t k = 0; k < names.size(); ++k) {
    list += (k == 0 ? "" : k + 1 == names.size() ? " o " : ", ") + names[k];
  }
  return CLI::Validator(
      [names, list](std::string& text) -> std::string {
        if (std::find(names.begin(), names.end(), text) != names.end()) return {};
        return "'" + ValidUtf8(text) + "' no es uno de: " + list;
      },
      "");
}

void AddMaxSteps(CLI::App* command, std::string& maxSteps) {
  command
      ->add_option("--max-pasos", maxSteps,
                   "Pasos contados como máximo por entrada (decimal, 1 a 4294967295; "
                   "por omisión 100000000)")
      ->type_name("N")
      ->check(Decimal(1, 4294967295u));
}

void AddFormat(CLI::App* command, std::string& format, std::vector<std::string> names) {
  std::string list;
  for (std::size_t k = 0; k < names.size(); ++k) list += (k ? ", " : "") + names[k];
  command->add_option("--formato", format, "Formato de la salida: " + list + " (por omisión " + names[0] + ")")
      ->type_name("FORMATO")
      ->check(OneOf(names));
}

void AddOutputFile(CLI::App* command, std::string& file) {
  command->add_option("-o,--salida", file,
                      "Escribe la salida en ARCHIVO, entera o nada (el archivo anterior queda "
                      "como estaba si falla)")
      ->type_name("ARCHIVO");
}

// CLI11's English message of a parse error in Spanish, by the error's class (its name is the
// command's for some of them).
std::string UsageReason(const CLI::ParseError& error) {
  const std::string what = error.what();
  std::smatch m;
  if (dynamic_cast<const CLI::RequiredError*>(&error)) {
    if (what.rfind("A subcommand", 0) == 0) return "falta la orden";
    if (std::regex_match(what, m, std::regex("(.*) is required"))) return "falta " + m[1].str();
    return "faltan argumentos";
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
    const std::size_t colon = what.find(": ");
    return "sobra" + std::string(what.find("arguments were") != std::string::npos ? "n" : "") +
           (colon == std::string::npos ? std::string(" argumentos") : ": " + ValidUtf8(what.substr(colon + 2)));
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
    if (std::regex_match(what, m, std::regex("(.*): At Most ([0-9]+) required but received ([0-9]+)"))) {
      return m[1].str() + ": se esperan " + m[2].str() + " como mucho y hay " + m[3].str();
    }
    if (std::regex_match(what, m, std::regex("(.*): At least ([0-9]+) required but received ([0-9]+)"))) {
      return m[1].str() + ": se esperan " + m[2].str() + " como poco y hay " + m[3].str();
    }
    if (std::regex_match(what, m, std::regex("(.*): ([0-9]+) required .* missing"))) {
      return m[1].str() + ": falta su valor";
    }
    if (std::regex_match(what, m, std::regex("(.*) was given a disallowed flag override"))) {
      return m[1].str() + ": no lleva valor";
    }
    return "número de argumentos incorrecto";
  }
  if (dynamic_cast<const CLI::ValidationError*>(&error)) return ValidUtf8(what);  // ours, in Spanish
  if (dynamic_cast<const CLI::ConversionError*>(&error)) {
    if (std::regex_match(what, m, std::regex("Could not convert: (.*) = (.*)"))) {
      return m[1].str() + ": valor no válido '" + ValidUtf8(m[2].str()) + "'";
    }
    if (std::regex_match(what, m, std::regex("(.*): too many inputs for a flag"))) {
      return m[1].str() + ": no lleva valor";
    }
    return "valor no válido";
  }
  return "uso incorrecto";
}

std::uint32_t StepsOf(const std::string& text) {
  return text.empty() ? kDefaultMaxSteps : static_cast<std::uint32_t>(std::stoull(text));
}

// Output that goes to an -o file: kept in memory up to kMaxOutputFileBytes.
class BoundedOutput : public std::stringbuf {
 public:
  bool overflowed = false;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (overflowed || view().size() + static_cast<std::size_t>(n) > kMaxOutputFileBytes) {
      overflowed = true;
      return 0;
    }
    return std::stringbuf::xsputn(s, n);
  }
  int_type overflow(int_type c) override {
    if (overflowed || view().size() >= kMaxOutputFileBytes) {
      overflowed = true;
      return traits_type::eof();
    }
    return std::stringbuf::overflow(c);
  }
};

// Why the output could not be written, for the closing ERROR line.
std::string OutputFailure(const std::ostream& out, const std::string& file, const BoundedOutput& kept) {
  if (!file.empty()) {
    return kept.overflowed ? "la salida para " + Quoted(file) + " pasa de " +
                                 std::to_string(kMaxOutputFileBytes) +
                                 " bytes; escríbala en la salida estándar"
                           : "no se puede preparar la salida para " + Quoted(file);
  }
  if (const auto* descriptor = dynamic_cast<const DescriptorOutput*>(out.rdbuf())) {
    if (descriptor->failure() != 0) {
      return "no se puede escribir la salida estándar: " + SystemReason(descriptor->failure());
    }
  }
  return "no se puede escribir la salida estándar";
}

// Exit code 0 once what was written reached the standard output, else 2 with why.
int Written(std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return kExitDone;
  const BoundedOutput none;
  err << "ERROR: " << OutputFailure(out, "", none) << "\n";
  return kExitUsage;
}

// The files a command reads: a folder given to califica stands for the files in it.
std::vector<fs::path> FilesRead(const std::vector<fs::path>& given) {
  std::vector<fs::path> files;
  for (const fs::path& path : given) {
    files.push_back(path);
    std::error_code ec;
    if (!fs::is_directory(path, ec)) continue;
    for (fs::directory_iterator it(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      files.push_back(it->path());
    }
  }
  return files;
}

// The same file by any spelling: the same inode (links included), or the same place once every
// "..", "." and symbolic link is resolved.
bool SamePlace(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  const fs::path left = fs::weakly_canonical(fs::absolute(a, ec), ec);
  if (ec) return false;
  const fs::path right = fs::weakly_canonical(fs::absolute(b, ec), ec);
  return !ec && left == right;
}

// An output written over one of the command's inputs would destroy what it reports on.
void RefuseOutputOverInput(const fs::path& output, const std::vector<fs::path>& inputs) {
  for (const fs::path& input : FilesRead(inputs)) {
    if (input == "-" || !SamePlace(output, input)) continue;
    throw CommandError("no se puede escribir " + Quoted(output) + ": es " + Quoted(input) +
                       ", que la orden lee; elija otro archivo de salida");
  }
}

}  // namespace

int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
         const GradeProgress& progress) {
  CLI::App app("mtsim-lote: la máquina de Turing de mtsim por lotes: ejecuta, prueba, califica, "
               "ajusta la complejidad, convierte, valida y dibuja máquinas. Cada orden tiene su "
               "página de manual (man mtsim-lote-ORDEN).",
               "mtsim-lote");
  SpeakSpanish(app);
  app.set_help_flag("-h,--help", "Muestra esta ayuda y termina");
  app.set_version_flag("--version", std::string("mtsim-lote 1.0"), "Muestra la versión y termina");
  app.require_subcommand(1);

  std::string maxSteps, format = "texto", outputFile;

  RunCommand run;
  CLI::App* ejecuta = Command(app, "ejecuta", "Ejecuta la máquina sobre cada entrada");
  ejecuta->add_option("MAQUINA", run.machine, "Archivo de la máquina (.trn, .txt o .jff)")->required();
  ejecuta->add_option("ENTRADA", run.inputs, "Entradas con sus marcas, p. ej. \"<1011>\"; palabras de JFLAP para una .jff")
      ->required();
  ejecuta->add_flag("--traza", run.trace, "Muestra cada descripción instantánea y la configuración final");
  AddMaxSteps(ejecuta, maxSteps);
  AddFormat(ejecuta, format, {"texto", "csv", "json", "jsonl"});
  AddOutputFile(ejecuta, outputFile);

  TestCommand test;
  CLI::App* prueba = Command(app, "prueba", "Prueba una máquina con un archivo de casos");
  prueba->add_option("MAQUINA", test.machine, "Archivo de la máquina (.trn, .txt o .jff)")->required();
  prueba->add_option("CASOS", test.cases,
                     "Casos, uno por línea: ENTRADA RESULTADO [pasos=N|pasos<=N] "
                     "[cinta=CONTENIDO] [puntos=P] [oculto]; - es la entrada estándar")
      ->required();
  AddMaxSteps(prueba, maxSteps);
  AddFormat(prueba, format, {"texto", "csv", "json", "jsonl", "junit", "tap", "gradescope", "vpl"});
  AddOutputFile(prueba, outputFile);

  GradeCommand grade;
  CLI::App* califica = Command(app, "califica", "Califica máquinas y carpetas de máquinas");
  califica->add_option("CASOS", grade.cases, "Archivo de casos; - es la entrada estándar")->required();
  califica->add_option("RUTA", grade.targets,
                       "Máquinas (.trn, .txt, .jff) y carpetas con máquinas")
      ->required();
  AddMaxSteps(califica, maxSteps);
  AddFormat(califica, format, {"texto", "csv", "json", "jsonl", "junit", "tap"});
  AddOutputFile(califica, outputFile);

  FitCommand fit;
  std::string size;
  CLI::App* complejidad = Command(app, "complejidad", "Ajusta T(n) con cuatro entradas aceptadas");
  complejidad->add_option("MAQUINA", fit.machine, "Archivo de la máquina (.trn, .txt o .jff)")->required();
  complejidad->add_option("ENTRADA", fit.inputs, "Cuatro entradas aceptadas")->required();
  complejidad->add_option("--calcula", size, "Evalúa T(n) para este tamaño (1 a 255), como \"Calcula\"")
      ->type_name("N");
  AddMaxSteps(complejidad, maxSteps);
  AddOutputFile(complejidad, outputFile);

  fs::path from, to;
  bool force = false;
  CLI::App* convierte =
      Command(app, "convierte", "Convierte una máquina entre binario (.trn), texto (.txt) y JFLAP (.jff)");
  convierte->add_option("ORIGEN", from, "Máquina a leer (.trn, .txt o .jff)")->required();
  convierte->add_option("DESTINO", to, "Máquina a escribir (.trn, .txt o .jff)")->required();
  convierte->add_flag("--forzar", force, "Reemplaza DESTINO si ya existe y se puede escribir");

  CheckCommand check;
  CLI::App* valida = Command(app, "valida", "Enumera los defectos de cada archivo de máquina");
  valida->add_option("ARCHIVO", check.files, "Archivos de máquina (.trn, .txt o .jff)")->required();
  AddFormat(valida, format, {"texto", "json"});
  AddOutputFile(valida, outputFile);

  fs::path drawn;
  std::string diagramFormat = "dot";
  CLI::App* diagrama = Command(app, "diagrama", "Escribe el diagrama de estados (DOT o SVG)");
  diagrama->add_option("MAQUINA", drawn, "Archivo de la máquina (.trn, .txt o .jff)")->required();
  AddFormat(diagrama, diagramFormat, {"dot", "svg"});
  AddOutputFile(diagrama, outputFile);

  try {
    // An unknown command is named as such, not as an argument too many.
    const auto commands = app.get_subcommands([](CLI::App*) { return true; });
    const bool known = argc > 1 && std::any_of(commands.begin(), commands.end(), [&](CLI::App* c) {
                         return c->get_name() == argv[1];
                       });
    if (argc > 1 && argv[1][0] != '-' && !known) {
      err << "ERROR: orden desconocida: '" << Printable(argv[1]) << "'; véase mtsim-lote --help\n";
      return kExitUsage;
    }
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return Written(out, err);
  } catch (const CLI::CallForVersion&) {
    out << "mtsim-lote 1.0\n";
    return Written(out, err);
  } catch (const CLI::ParseError& error) {
    // A command's own --help is raised from the command.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      for (CLI::App* command : app.get_subcommands()) out << command->help();
      return Written(out, err);
    }
    err << "ERROR: " << Printable(UsageReason(error)) << "; véase mtsim-lote --help\n";
    return kExitUsage;
  }

  run.maxSteps = test.maxSteps = grade.maxSteps = fit.maxSteps = StepsOf(maxSteps);
  run.format = test.format = grade.format = check.format = kFormats.at(format);

  BoundedOutput kept;
  std::ostream toFile(&kept);
  std::ostream& sink = outputFile.empty() ? out : toFile;
  int code = kExitUsage;
  try {
    if (!outputFile.empty()) {
      std::vector<fs::path> inputs;
      if (*ejecuta) inputs = {run.machine};
      if (*prueba) inputs = {test.machine, test.cases};
      if (*califica) {
        inputs = grade.targets;
        inputs.push_back(grade.cases);
      }
      if (*complejidad) inputs = {fit.machine};
      if (*valida) inputs = check.files;
      if (*diagrama) inputs = {drawn};
      RefuseOutputOverInput(outputFile, inputs);
    }
    if (*convierte) RefuseOutputOverInput(to, {from});
    if (*ejecuta) code = Ejecuta(run, sink);
    if (*prueba) code = Prueba(test, sink, err);
    if (*califica) code = Califica(grade, sink, err, progress);
    if (*complejidad) {
      if (complejidad->count("--calcula")) fit.calculate = size;
      if (fit.inputs.size() != 4) {
        throw CommandError("complejidad necesita cuatro entradas y hay " +
                           std::to_string(fit.inputs.size()));
      }
      code = Complejidad(fit, sink, err);
    }
    if (*convierte) code = Convierte(from, to, force, sink, err);
    if (*valida) code = Valida(check, sink);
    if (*diagrama) code = Diagrama(drawn, kFormats.at(diagramFormat), sink);
    sink.flush();
    CheckOutput(sink);
    // A command that ended in an error keeps the old file, unless it wrote a report (a grader's
    // report of a damaged machine).
    if (!outputFile.empty() && (code != kExitUsage || !kept.view().empty())) {
      const fileio::StoreResult stored = fileio::StoreFile(
          outputFile, kept.view(), fileio::Placement::WholeFile, fileio::Opening::ExistingOrNew);
      if (!stored.stored) {
        throw CommandError("no se puede escribir " + Quoted(outputFile) + ": " +
                           stored.reason);
      }
    }
  } catch (const OutputError&) {
    err << "ERROR: " << Printable(OutputFailure(sink, outputFile, kept)) << "\n";
    return kExitUsage;
  } catch (const CommandError& error) {
    err << "ERROR: " << Printable(error.what()) << "\n";
    return kExitUsage;
  } catch (const std::bad_alloc&) {
    err << "ERROR: no hay memoria suficiente\n";
    return kExitUsage;
  } catch (const std::ios_base::failure& failure) {
    // An input/output error after a file was opened: the file layer names it.
    err << "ERROR: " << Printable(failure.what()) << "\n";
    return kExitUsage;
  } catch (const std::exception&) {
    err << "ERROR: la orden no pudo terminar por un fallo interno\n";
    return kExitUsage;
  }
  return code;
}

}  // namespace mtsim::lote
