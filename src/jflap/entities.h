// The entities of an XML document, weighed before a parser that neither bounds nor refuses them
// (the browser's) is given the document: the same refusals expat gives in mtsim-lote.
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

}  // namespace mtsim::jflap
