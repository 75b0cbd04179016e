#include "jflap/element_tree.h"

#include <algorithm>

#include "text/escapes.h"

namespace mtsim::jflap {

std::optional<std::string> Element::Attribute(std::string_view wanted) const {
  for (const auto& [key, value] : attributes) {
    if (key == wanted) return value;
  }
  return std::nullopt;
}

std::string UndefinedEntityNamed(std::string_view reference) {
  return "usa la entidad no definida '" + text::EchoText(reference) + "'";
}

std::string NotXml(long line) {
  return line > 0 ? "no es XML válido (línea " + std::to_string(line) + ")" : "no es XML válido";
}

bool TreeBuilder::Count() {
  if (!refusal_.empty()) return false;
  if (++nodes_ > kMostNodes) {
    refusal_ = kTooManyNodes;
    return false;
  }
  return true;
}

bool TreeBuilder::Open(std::string_view name,
                       std::vector<std::pair<std::string, std::string>> attributes) {
  if (!Count()) return false;
  if (open_.size() >= kDeepest) {
    refusal_ = kTooDeep;
    return false;
  }
  Element* element = nullptr;
  if (open_.empty()) {
    // A second root is no XML; the parser refuses it, the first one is kept.
    if (!document_.root.name.empty()) return true;
    element = &document_.root;
  } else {
    element = &open_.back()->children.emplace_back();
  }
  element->name = name;
  element->attributes = std::move(attributes);
  open_.push_back(element);
  return true;
}

void TreeBuilder::Text(std::string_view text) {
  if (open_.empty() || !refusal_.empty()) return;
  std::string& kept = open_.back()->text;
  kept.append(text.substr(0, kLongestText - std::min(kLongestText, kept.size())));
}

void TreeBuilder::Close() {
  if (!open_.empty()) open_.pop_back();
}

bool TreeBuilder::Comment(std::string_view text) {
  if (!Count()) return false;
  if (text.size() <= kLongestComment) document_.comments.emplace_back(text);
  return true;
}

}  // namespace mtsim::jflap
