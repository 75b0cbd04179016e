// The command line of mtsim-lote: options parsed with CLI11, then one command run.
#include <CLI/CLI.hpp>

#include <map>

#include "lote/lote.h"

namespace mtsim::lote {
namespace {

const std::map<std::string, Format> kFormats = {
    {"texto", Format::Text}, {"csv", Format::Csv}, {"json", Format::Json}};

// Help texts in Spanish: the labels CLI11 writes around them.
void SpeakSpanish(CLI::App& app) {
  auto formatter = app.get_formatter();
  formatter->label("Usage", "Uso");
  formatter->label("OPTIONS", "OPCIONES");
  formatter->label("SUBCOMMAND", "ORDEN");
  formatter->label("SUBCOMMANDS", "ORDEN");
  formatter->label("Positionals", "Argumentos");
  formatter->label("REQUIRED", "OBLIGATORIO");
  formatter->label("TEXT", "TEXTO");
  formatter->label("UINT", "N");
  formatter->label("Needs", "Necesita");
  formatter->label("Excludes", "Excluye");
  app.option_defaults()->group("Opciones");
}

CLI::App* Command(CLI::App& app, const char* name, const char* description) {
  CLI::App* command = app.add_subcommand(name, description);
  command->group("Órdenes");
  command->set_help_flag("-h,--help", "Muestra esta ayuda y termina");
  return command;
}

void AddMaxSteps(CLI::App* command, std::uint32_t& maxSteps) {
  command->add_option("--max-pasos", maxSteps, "Pasos contados como máximo por entrada")
      ->type_name("N")
      ->capture_default_str()
      ->check(CLI::Range(std::uint32_t{1}, std::uint32_t{4294967295u}));
}

void AddFormat(CLI::App* command, std::string& format) {
  command->add_option("--formato", format, "Formato de la salida: texto, csv o json")
      ->type_name("FORMATO")
      ->check(CLI::IsMember({"texto", "csv", "json"}))
      ->capture_default_str();
}

// The reason of a parse error in Spanish; CLI11's own words follow in parentheses.
std::string UsageReason(const CLI::ParseError& error) {
  const std::string name = error.get_name();
  std::string reason = "uso incorrecto";
  if (name == "ExtrasError") reason = "sobran argumentos";
  if (name == "ArgumentMismatch") reason = "número de argumentos incorrecto";
  if (name == "ConversionError" || name == "ValidationError") reason = "valor no válido";
  if (name == "RequiredSubcommand" || name == "RequiredError") reason = "falta la orden o un argumento";
  return reason + " (" + error.what() + ")";
}

}  // namespace

int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
         const GradeProgress& progress) {
  CLI::App app("mtsim-lote: la máquina de Turing de mtsim por lotes: ejecuta, prueba, califica, "
               "ajusta la complejidad, convierte y dibuja máquinas.",
               "mtsim-lote");
  SpeakSpanish(app);
  app.set_help_flag("-h,--help", "Muestra esta ayuda y termina");
  app.set_version_flag("--version", std::string("mtsim-lote 1.0"), "Muestra la versión y termina");
  app.require_subcommand(1);

  RunCommand run;
  CLI::App* ejecuta = Command(app, "ejecuta", "Ejecuta la máquina sobre cada entrada");
  ejecuta->add_option("MAQUINA", run.machine, "Archivo de la máquina (.trn o .txt)")->required();
  ejecuta->add_option("ENTRADA", run.inputs, "Entradas con sus marcas, p. ej. \"<1011>\"")
      ->required();
  ejecuta->add_flag("--traza", run.trace, "Muestra cada descripción instantánea");
  AddMaxSteps(ejecuta, run.maxSteps);
  std::string runFormat = "texto";
  AddFormat(ejecuta, runFormat);

  TestCommand test;
  CLI::App* prueba = Command(app, "prueba", "Prueba la máquina con un archivo de casos");
  prueba->add_option("MAQUINA", test.machine, "Archivo de la máquina (.trn o .txt)")->required();
  prueba->add_option("CASOS", test.cases, "Casos, uno por línea: ENTRADA acepta|rechaza [PASOS]")
      ->required();
  AddMaxSteps(prueba, test.maxSteps);
  std::string testFormat = "texto";
  AddFormat(prueba, testFormat);

  GradeCommand grade;
  CLI::App* califica = Command(app, "califica", "Califica máquinas y carpetas de máquinas");
  califica->add_option("CASOS", grade.cases, "Archivo de casos")->required();
  califica->add_option("MAQUINA_O_CARPETA", grade.targets,
                       "Máquinas, y carpetas con VedOD-*.trn / VedOD-*.txt")
      ->required();
  AddMaxSteps(califica, grade.maxSteps);
  std::string gradeFormat = "texto";
  AddFormat(califica, gradeFormat);

  FitCommand fit;
  std::string size;
  CLI::App* complejidad = Command(app, "complejidad", "Ajusta T(n) con cuatro entradas aceptadas");
  complejidad->add_option("MAQUINA", fit.machine, "Archivo de la máquina (.trn o .txt)")->required();
  complejidad->add_option("ENTRADA", fit.inputs, "Cuatro entradas aceptadas")->required()->expected(4);
  complejidad->add_option("--calcula", size, "Evalúa T(n) para este tamaño, como \"Calcula\"")
      ->type_name("N");
  AddMaxSteps(complejidad, fit.maxSteps);

  std::filesystem::path from, to;
  bool force = false;
  CLI::App* convierte = Command(app, "convierte", "Convierte entre archivo binario y de texto");
  convierte->add_option("ORIGEN", from, "Máquina a leer (.trn o .txt)")->required();
  convierte->add_option("DESTINO", to, "Máquina a escribir (.trn o .txt)")->required();
  convierte->add_flag("--forzar", force, "Reemplaza DESTINO si ya existe");

  std::filesystem::path drawn;
  CLI::App* diagrama = Command(app, "diagrama", "Escribe el diagrama de estados en DOT (Graphviz)");
  diagrama->add_option("MAQUINA", drawn, "Archivo de la máquina (.trn o .txt)")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitDone;
  } catch (const CLI::CallForVersion&) {
    out << "mtsim-lote 1.0\n";
    return kExitDone;
  } catch (const CLI::ParseError& error) {
    // A subcommand's own --help is raised from the subcommand.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      for (CLI::App* command : app.get_subcommands()) out << command->help();
      return kExitDone;
    }
    err << "ERROR: " << UsageReason(error) << "; véase mtsim-lote --help\n";
    return kExitUsage;
  }

  run.format = kFormats.at(runFormat);
  test.format = kFormats.at(testFormat);
  grade.format = kFormats.at(gradeFormat);
  try {
    if (*ejecuta) return Ejecuta(run, out);
    if (*prueba) return Prueba(test, out);
    if (*califica) return Califica(grade, out, err, progress);
    if (*complejidad) {
      if (complejidad->count("--calcula")) fit.calculate = size;
      return Complejidad(fit, out, err);
    }
    if (*convierte) return Convierte(from, to, force, out);
    if (*diagrama) return Diagrama(drawn, out);
  } catch (const CommandError& error) {
    err << "ERROR: " << error.what() << "\n";
    return kExitUsage;
  } catch (const std::exception& failure) {
    // An input/output error after a file was opened: the platform's words.
    err << "ERROR: " << failure.what() << "\n";
    return kExitUsage;
  }
  return kExitUsage;
}

}  // namespace mtsim::lote
