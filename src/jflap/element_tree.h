// The element tree of an XML document, as the JFLAP mapping reads a .jff: mtsim-lote fills it
// with expat, the page with the browser's own XML parser. Whichever parser fills it, the tree is
// bounded here, so that no file makes it larger than a JFLAP file can be.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mtsim::jflap {

struct Element {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  // the character data directly inside, at most kLongestText bytes of it
  std::vector<Element> children;
  std::optional<std::string> Attribute(std::string_view wanted) const;
};

struct Document {
  Element root;                       // an empty name when there is none
  std::vector<std::string> comments;  // in the order of the file, each at most kLongestComment
};

// The text of one element that is kept: a name, a number or a symbol is far shorter.
inline constexpr std::size_t kLongestText = 4096;
// A comment longer than this is not kept: the longest a JFLAP file needs is the one that carries
// an mtsim machine (its record in hexadecimal).
inline constexpr std::size_t kLongestComment = 16 * 1024;
// A JFLAP machine of a few hundred states and transitions has some thousands of elements, nested
// five deep.
inline constexpr std::size_t kMostNodes = 100'000;
inline constexpr std::size_t kDeepest = 64;

// Why a parser gave no tree, in the words of a refusal of the file (Spanish).
inline constexpr std::string_view kEntitiesGrow =
    "sus entidades crecen más de lo que un archivo de JFLAP puede tener";
inline constexpr std::string_view kExternalEntity = "usa una entidad externa";
inline constexpr std::string_view kUndefinedEntity = "usa una entidad no definida";
inline constexpr std::string_view kTooManyNodes =
    "tiene más elementos de los que un archivo de JFLAP puede tener";
inline constexpr std::string_view kTooDeep =
    "anida sus elementos a más profundidad de la que un archivo de JFLAP puede tener";
// "usa la entidad no definida '&nada;'" for the reference "&nada;": an entity named but not
// declared, which a part of the document type outside the file may declare.
std::string UndefinedEntityNamed(std::string_view reference);
// "no es XML válido (línea 3)"; line 0 when the parser does not say.
std::string NotXml(long line);

// Fills a Document from a parser's events, in document order. Open and Comment return false once
// the document passes a bound (refusal() then says which, and the parser should stop); what comes
// after is not kept.
class TreeBuilder {
 public:
  bool Open(std::string_view name, std::vector<std::pair<std::string, std::string>> attributes);
  void Text(std::string_view text);
  void Close();
  bool Comment(std::string_view text);
  const std::string& refusal() const { return refusal_; }
  Document Take() { return std::move(document_); }

 private:
  bool Count();

  Document document_;
  std::vector<Element*> open_;  // the open elements, outermost first
  std::size_t nodes_ = 0;
  std::string refusal_;
};

}  // namespace mtsim::jflap
