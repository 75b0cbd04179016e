// An XML document made ready for a parser that takes text, not bytes, and neither bounds nor
// refuses entities (the browser's): decoded as the document says, its entities weighed, with the
// refusals expat gives in mtsim-lote.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mtsim::jflap {

// Entities may give at most this many bytes of text per byte of the file, and are not watched
// below the threshold (a JFLAP file uses none but &#13; and the like).
inline constexpr double kEntityAmplification = 2.0;
inline constexpr unsigned long long kEntityThreshold = 64 * 1024;

// Why the document's entities refuse it (kEntitiesGrow, kExternalEntity, kUndefinedEntity,
// UndefinedEntityNamed, or NotXml for an entity that refers to itself); nothing when every
// entity it uses is declared in the file, holds text and keeps within the bounds. utf8 is the
// whole document.
std::optional<std::string> EntityRefusal(std::string_view utf8);

// The document's bytes as UTF-8 in the encodings expat reads (UTF-8 unless a byte order mark or
// the XML declaration says UTF-16, ISO-8859-1 or US-ASCII); nothing for bytes that are not text
// of the encoding, or another encoding.
std::optional<std::string> DocumentAsUtf8(std::string_view bytes);

}  // namespace mtsim::jflap
