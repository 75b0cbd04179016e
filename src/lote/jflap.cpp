// JFLAP's .jff read with expat into the core's element tree, which the core maps (jflap/jflap.h):
// expat bounds the entities and refuses those outside the file and those it cannot read.
// Debian's expat is built with DTD support, which declares its protection against entities that
// expand without bound.
#define XML_DTD
#include <expat.h>

#include "jflap/entities.h"
#include "lote/common.h"

namespace mtsim::lote {

namespace {

CommandError NoMap(const std::string& name, const std::string& why) {
  return CommandError("no se puede convertir '" + Printable(name) + "': " + why);
}

struct Filling {
  XML_Parser parser = nullptr;
  jflap::TreeBuilder tree;
  std::string skipped;  // the refusal of an entity expat skipped
};

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& f = *static_cast<Filling*>(data);
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int k = 0; attributes[k]; k += 2) pairs.emplace_back(attributes[k], attributes[k + 1]);
  if (!f.tree.Open(name, std::move(pairs))) XML_StopParser(f.parser, XML_FALSE);
}

void XMLCALL EndElement(void* data, const XML_Char*) { static_cast<Filling*>(data)->tree.Close(); }

void XMLCALL CharacterData(void* data, const XML_Char* text, int length) {
  static_cast<Filling*>(data)->tree.Text(std::string_view(text, static_cast<std::size_t>(length)));
}

void XMLCALL Comment(void* data, const XML_Char* text) {
  auto& f = *static_cast<Filling*>(data);
  if (!f.tree.Comment(text)) XML_StopParser(f.parser, XML_FALSE);
}

// An entity the document names but does not define (allowed when it has an external part):
// JFLAP would read nothing there, so the file is refused.
void XMLCALL SkippedEntity(void* data, const XML_Char* entity, int parameter) {
  auto& f = *static_cast<Filling*>(data);
  if (f.skipped.empty()) {
    f.skipped = jflap::UndefinedEntityNamed(std::string(parameter ? "%" : "&") + entity + ";");
  }
  XML_StopParser(f.parser, XML_FALSE);
}

// Nothing outside the file is read.
int XMLCALL ExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*,
                           const XML_Char*) {
  return XML_STATUS_ERROR;
}

jflap::Document ParseJflap(std::string_view xml, const std::string& name) {
  Filling f;
  f.parser = XML_ParserCreate(nullptr);
  if (f.parser == nullptr) throw std::bad_alloc();
  XML_SetUserData(f.parser, &f);
  XML_SetElementHandler(f.parser, StartElement, EndElement);
  XML_SetCharacterDataHandler(f.parser, CharacterData);
  XML_SetCommentHandler(f.parser, Comment);
  XML_SetSkippedEntityHandler(f.parser, SkippedEntity);
  XML_SetExternalEntityRefHandler(f.parser, ExternalEntity);
  if (!XML_SetBillionLaughsAttackProtectionMaximumAmplification(
          f.parser, static_cast<float>(jflap::kEntityAmplification)) ||
      !XML_SetBillionLaughsAttackProtectionActivationThreshold(f.parser, jflap::kEntityThreshold)) {
    XML_ParserFree(f.parser);
    throw std::logic_error("expat refused its limits on entities");
  }
  const XML_Status status =
      XML_Parse(f.parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE);
  std::string error;
  if (status != XML_STATUS_OK) {
    if (!f.skipped.empty()) {
      error = f.skipped;
    } else if (!f.tree.refusal().empty()) {
      error = f.tree.refusal();
    } else {
      switch (XML_GetErrorCode(f.parser)) {
        case XML_ERROR_AMPLIFICATION_LIMIT_BREACH: error = jflap::kEntitiesGrow; break;
        case XML_ERROR_EXTERNAL_ENTITY_HANDLING: error = jflap::kExternalEntity; break;
        case XML_ERROR_UNDEFINED_ENTITY: error = jflap::kUndefinedEntity; break;
        default: error = jflap::NotXml(static_cast<long>(XML_GetCurrentLineNumber(f.parser)));
      }
    }
  }
  XML_ParserFree(f.parser);
  if (!error.empty()) throw NoMap(name, error);
  return f.tree.Take();
}

}  // namespace

JflapMachine ImportJflap(std::string_view xml, const std::string& name,
                         std::string_view extraSymbols) {
  const jflap::Document document = ParseJflap(xml, name);
  try {
    return jflap::ImportJflap(document, name, extraSymbols);
  } catch (const jflap::Refusal& refusal) {
    throw NoMap(name, refusal.what());
  }
}

JflapExport ExportJflap(const MachineFile& file) {
  try {
    return jflap::ExportJflap(file);
  } catch (const jflap::Refusal& refusal) {
    throw NoMap(file.machine.name, refusal.what());
  }
}

MachineFile MachineFromJflap(std::string_view xml, const std::string& name) {
  return ImportJflap(xml, name).file;
}

std::string ReadJflapFile(const std::filesystem::path& path) {
  return ReadUserFile(path, jflap::kMaxJflapBytes, "un archivo de JFLAP");
}

JflapMachine ReadJflapMachine(const std::filesystem::path& path, std::string_view extraSymbols) {
  return ImportJflap(ReadJflapFile(path), path.string(), extraSymbols);
}

MachineToRun ReadMachineToRun(const std::filesystem::path& path,
                              const std::vector<std::string>& arguments) {
  MachineToRun run;
  if (MachineFileKind(path) != 'J') {
    for (const std::string& text : arguments) run.inputs.push_back(InputFromArgument(text));
    run.file = ReadMachinePath(path);
    return run;
  }
  std::vector<std::string> words;
  std::string symbols;
  for (const std::string& text : arguments) {
    const std::optional<std::string> word = JflapWordOf(text);
    if (!word) throw CommandError(JflapWordRule() + ": '" + ValidUtf8(text) + "'");
    for (const char c : *word) {
      if (symbols.find(c) == std::string::npos) symbols += c;
    }
    words.push_back(*word);
  }
  // The symbols of the words join the alphabet, so that a word with symbols no transition reads
  // is rejected, as JFLAP rejects it.
  const JflapMachine jflap = ReadJflapMachine(path, symbols);
  for (const std::string& word : words) {
    if (const std::optional<std::string> why = jflap.WordDoesNotFit(word)) {
      const std::string shown = word.empty() ? std::string(kEmptyJflapWord) : ShownInMessage(word);
      throw CommandError("la palabra '" + shown + "' " + *why);
    }
    run.inputs.push_back(jflap.TapeInput(word));
  }
  run.file = jflap.file;
  // Named by its file, as a machine of mtsim is.
  run.file.machine.name = path.stem().string();
  return run;
}

}  // namespace mtsim::lote
