// The document type is read as far as entities go: its name, whether it has a part outside the
// file, and the general entities its part inside the file declares (internal ones with their
// text, external ones by name). Then every reference in the document is weighed as expat weighs
// it: the bytes it adds to what the parser reads, against the bytes of the file read so far.
#include "jflap/entities.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "jflap/element_tree.h"
#include "model/code_page.h"

namespace mtsim::jflap {

namespace {

constexpr std::uint64_t kHuge = std::uint64_t{1} << 62;
constexpr std::size_t kDeepestEntity = 256;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// What may stand in a name: the ASCII letters, digits and ".-_:", and any character past ASCII
// (the parser refuses the ones XML does not allow).
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

struct Entity {
  bool external = false;
  bool unparsed = false;  // NDATA: no text to put in the document
  std::string text;       // the replacement text, references still in it
};

// Thrown with the refusal of the first reference that refuses the document.
struct Refused {
  std::string why;
};

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::optional<std::string> Check() {
    try {
      ReadProlog();
      ReadContent();
    } catch (const Refused& refused) {
      return refused.why;
    }
    return std::nullopt;
  }

 private:
  bool At(std::string_view what) const { return text_.substr(at_).starts_with(what); }
  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  }
  // Past the next `end`, or to the end of the text.
  void SkipPast(std::string_view end) {
    const std::size_t found = text_.find(end, at_);
    at_ = found == std::string_view::npos ? text_.size() : found + end.size();
  }
  std::string_view Name() {
    const std::size_t from = at_;
    while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
    return text_.substr(from, at_ - from);
  }
  // A quoted literal, without its quotes; nothing when there is none here.
  std::optional<std::string_view> Literal() {
    if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return std::nullopt;
    const char quote = text_[at_++];
    const std::size_t from = at_;
    const std::size_t end = text_.find(quote, at_);
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    return text_.substr(from, (end == std::string_view::npos ? text_.size() : end) - from);
  }
  // Past a markup declaration's '>', over its quoted parts.
  void SkipDeclaration() {
    while (at_ < text_.size() && text_[at_] != '>') {
      if (!Literal()) ++at_;
    }
    if (at_ < text_.size()) ++at_;
  }
  // Past a comment or a processing instruction that starts here: true when one did. No
  // reference stands inside either.
  bool SkipCommentOrInstruction() {
    if (At("<!--")) {
      SkipPast("-->");
    } else if (At("<?")) {
      SkipPast("?>");
    } else {
      return false;
    }
    return true;
  }
  // A SYSTEM or PUBLIC identifier and its literals: true when there was one.
  bool ExternalId() {
    if (At("SYSTEM")) {
      at_ += 6;
      SkipBlanks();
      Literal();
      return true;
    }
    if (At("PUBLIC")) {
      at_ += 6;
      SkipBlanks();
      Literal();
      SkipBlanks();
      Literal();
      return true;
    }
    return false;
  }

  void ReadProlog() {
    if (At("\xEF\xBB\xBF")) at_ += 3;
    if (At("<?xml")) {
      // standalone="yes": the parts outside the file cannot declare what the document uses.
      const std::size_t end = std::min(text_.size(), text_.find("?>", at_));
      const std::string_view declaration = text_.substr(at_, end - at_);
      const std::size_t named = declaration.find("standalone");
      if (named != std::string_view::npos) {
        const std::string_view value = declaration.substr(named + 10);
        const std::size_t yes = value.find("yes");
        standalone_ = yes != std::string_view::npos && value.substr(0, yes).find_first_not_of(" \t\r\n=\"'") ==
                                                            std::string_view::npos;
      }
    }
    for (;;) {
      SkipBlanks();
      if (SkipCommentOrInstruction()) continue;
      if (At("<!DOCTYPE")) {
        at_ += 9;
        ReadDocumentType();
      } else {
        return;
      }
    }
  }

  void ReadDocumentType() {
    SkipBlanks();
    Name();
    SkipBlanks();
    if (ExternalId()) outsideParts_ = true;
    SkipBlanks();
    if (At("[")) {
      ++at_;
      ReadInternalSubset();
    }
    SkipDeclaration();
  }

  void ReadInternalSubset() {
    for (SkipBlanks(); at_ < text_.size(); SkipBlanks()) {
      if (At("]")) {
        ++at_;
        return;
      }
      if (SkipCommentOrInstruction()) continue;
      if (At("<!ENTITY")) {
        at_ += 8;
        ReadEntityDeclaration();
      } else if (At("%")) {
        // A parameter entity's reference: expat reads no further declarations as binding, and
        // an entity it does not know may be declared there.
        outsideParts_ = true;
        SkipPast(";");
      } else if (At("<")) {
        SkipDeclaration();
      } else {
        ++at_;
      }
    }
  }

  void ReadEntityDeclaration() {
    SkipBlanks();
    bool parameter = false;
    if (At("%")) {
      parameter = true;
      ++at_;
      SkipBlanks();
    }
    const std::string name(Name());
    SkipBlanks();
    Entity entity;
    if (const std::optional<std::string_view> value = Literal()) {
      entity.text = *value;
    } else if (ExternalId()) {
      entity.external = true;
      SkipBlanks();
      if (At("NDATA")) entity.unparsed = true;
    }
    SkipDeclaration();
    // The first declaration binds; parameter entities are not read (expat reads none).
    if (!parameter && !name.empty()) entities_.emplace(name, std::move(entity));
  }

  // The document after its type: references in text and in attribute values.
  void ReadContent() {
    while (at_ < text_.size()) {
      if (SkipCommentOrInstruction()) continue;
      if (At("<![CDATA[")) {
        SkipPast("]]>");
      } else if (text_[at_] == '&') {
        const std::size_t from = at_++;
        if (At("#")) {
          SkipPast(";");
          continue;
        }
        const std::string name(Name());
        if (!At(";")) continue;  // not a reference: the parser refuses the document
        ++at_;
        indirect_ = std::min(kHuge, indirect_ + Weight(name, from));
        const std::uint64_t direct = at_;
        const std::uint64_t read = direct + indirect_;
        if (read >= kEntityThreshold &&
            static_cast<double>(read) / static_cast<double>(direct) > kEntityAmplification) {
          throw Refused{std::string(kEntitiesGrow)};
        }
      } else {
        ++at_;
      }
    }
  }

  long LineAt(std::size_t offset) const {
    return 1 + static_cast<long>(std::count(text_.begin(), text_.begin() + static_cast<long>(offset), '\n'));
  }

  // The bytes a reference to `name` adds to what the parser reads, with those of the references
  // in its text; throws the refusal of one that cannot be read.
  std::uint64_t Weight(const std::string& name, std::size_t at) {
    static const std::set<std::string, std::less<>> kPredefined = {"lt", "gt", "amp", "apos", "quot"};
    if (kPredefined.count(name)) return 0;
    const auto found = entities_.find(name);
    if (found == entities_.end()) {
      if (outsideParts_ && !standalone_) throw Refused{UndefinedEntityNamed("&" + name + ";")};
      throw Refused{std::string(kUndefinedEntity)};
    }
    const Entity& entity = found->second;
    if (entity.external && !entity.unparsed) throw Refused{std::string(kExternalEntity)};
    if (entity.unparsed) throw Refused{NotXml(LineAt(at))};
    if (const auto known = weights_.find(name); known != weights_.end()) return known->second;
    if (!expanding_.insert(name).second) throw Refused{NotXml(LineAt(at))};
    // Entities nested deeper than any document needs are taken as growing without bound.
    if (expanding_.size() > kDeepestEntity) throw Refused{std::string(kEntitiesGrow)};
    std::uint64_t weight = entity.text.size();
    const std::string_view text = entity.text;
    for (std::size_t k = 0; k < text.size() && weight < kHuge; ++k) {
      if (text[k] != '&' || (k + 1 < text.size() && text[k + 1] == '#')) continue;
      const std::size_t end = text.find(';', k);
      if (end == std::string_view::npos) break;
      weight = std::min(kHuge, weight + Weight(std::string(text.substr(k + 1, end - k - 1)), at));
      k = end;
    }
    expanding_.erase(name);
    weights_.emplace(name, weight);
    return weight;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool outsideParts_ = false;
  bool standalone_ = false;
  std::map<std::string, Entity, std::less<>> entities_;
  std::map<std::string, std::uint64_t, std::less<>> weights_;
  std::set<std::string, std::less<>> expanding_;
  std::uint64_t indirect_ = 0;
};

std::optional<std::string> FromUtf16(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string out;
  const auto unit = [&](std::size_t k) {
    const auto a = static_cast<unsigned char>(bytes[k]), b = static_cast<unsigned char>(bytes[k + 1]);
    return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  for (std::size_t k = 0; k < bytes.size(); k += 2) {
    char32_t c = unit(k);
    if (c >= 0xDC00 && c < 0xE000) return std::nullopt;
    if (c >= 0xD800 && c < 0xDC00) {
      if (k + 3 >= bytes.size()) return std::nullopt;
      const char32_t low = unit(k + 2);
      if (low < 0xDC00 || low >= 0xE000) return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      k += 2;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// The encoding the XML declaration names, in lower case; empty without one.
std::string DeclaredEncoding(std::string_view text) {
  if (!text.starts_with("<?xml")) return {};
  const std::string_view declaration = text.substr(0, text.find("?>"));
  const std::size_t named = declaration.find("encoding");
  if (named == std::string_view::npos) return {};
  const std::size_t open = declaration.find_first_of("\"'", named);
  if (open == std::string_view::npos) return {};
  const std::size_t close = declaration.find(declaration[open], open + 1);
  std::string name(declaration.substr(open + 1, close == std::string_view::npos ? 0 : close - open - 1));
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return name;
}

}  // namespace

std::optional<std::string> DocumentAsUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes.substr(2), true);
  if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const std::string encoding = DeclaredEncoding(bytes);
  if (encoding == "iso-8859-1" || encoding == "latin1") {
    std::string out;
    for (const char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
  }
  const bool ascii = encoding == "us-ascii";
  if (!encoding.empty() && encoding != "utf-8" && !ascii) return std::nullopt;
  for (std::size_t at = 0; at < bytes.size();) {
    if (ascii && static_cast<unsigned char>(bytes[at]) >= 0x80) return std::nullopt;
    if (!NextCodePoint(bytes, at)) return std::nullopt;
  }
  return std::string(bytes);
}

std::optional<std::string> EntityRefusal(std::string_view utf8) {
  Scanner scanner(utf8);
  return scanner.Check();
}

}  // namespace mtsim::jflap
