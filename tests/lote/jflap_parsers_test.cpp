// The two ways a .jff reaches the core's mapping: mtsim-lote's expat, and the page's, where the
// core decodes the bytes and weighs the entities before the browser's parser, which neither bounds
// nor refuses them, fills the tree. Both refuse the same files with the same reasons.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "jflap/element_tree.h"
#include "jflap/entities.h"
#include "lote/common.h"

namespace mtsim::lote {
namespace {

// Feeds small handmade documents to ImportJflap and, separately, to the functions the other route
// relies on: EntityRefusal, DocumentAsUtf8 and TreeBuilder. Each test walks a table whose rows
// give an input and the expected reason or text, with an empty optional standing for no refusal or
// no decoded text. Both routes are held to the same row, so a change to one side's limits or
// wording shows up as a mismatch. Documents are mostly built from this one-state body, with READ
// replaced by the text under test.
constexpr const char* kBody =
    "<structure><type>turing</type><automaton><state id=\"0\" name=\"q0\"><initial/></state>"
    "<transition><from>0</from><to>0</to><read>READ</read><write>x</write><move>R</move></transition>"
    "</automaton></structure>";

std::string Body(const std::string& read) {
  // The search is case-sensitive, so the <read> tag does not match, only the placeholder. The text
  // goes in unescaped, which lets entity references through as markup.
  std::string body = kBody;
  body.replace(body.find("READ"), 4, read);
  return body;
}

// Ten entities, each `times` of the one before.
std::string Laughs(int times) {
  // l0 is two bytes long, so with `times` 10, l9 stands for a thousand million copies, about 2 GB,
  // from a short file. With `times` 2, l3 is only 8 copies, 16 bytes.
  std::string doc = "<?xml version=\"1.0\"?><!DOCTYPE structure [<!ENTITY l0 \"ha\">";
  for (int k = 1; k < 10; ++k) {
    doc += "<!ENTITY l" + std::to_string(k) + " \"";
    for (int n = 0; n < times; ++n) doc += "&l" + std::to_string(k - 1) + ";";
    doc += "\">";
  }
  // Closes the document type only; the caller appends the root element.
  return doc + "]>";
}

// mtsim-lote's refusal of the file, without "no se puede convertir '<name>': ", or nothing.
std::optional<std::string> ExpatRefusal(const std::string& xml) {
  try {
    // The result is dropped, since only the refusal matters. Exceptions other than CommandError
    // are not caught and fail the test.
    ImportJflap(xml, "m.jff");
  } catch (const CommandError& refusal) {
    const std::string prefix = "no se puede convertir 'm.jff': ";
    const std::string what = refusal.what();
    EXPECT_EQ(what.rfind(prefix, 0), 0u) << what;
    return what.substr(prefix.size());
  }
  return std::nullopt;
}

TEST(JflapParsers, EntitiesAreRefusedBeforeTheBrowsersParserAsExpatRefusesThem) {
  // Used as an entity's value: the four references to it in one row come to 280,000 bytes.
  const std::string big(70'000, 'x');
  struct Row {
    const char* name;
    std::string xml;
    std::optional<std::string> refusal;  // nothing: the entities pass, whatever the mapping says
  };
  const std::vector<Row> rows = {
      {"a billion laughs", Laughs(10) + Body("&l9;"), std::string(jflap::kEntitiesGrow)},
      {"laughs in an attribute", Laughs(10) + Body("a").replace(Body("a").find("q0"), 2, "&l9;"),
       std::string(jflap::kEntitiesGrow)},
      {"a few laughs", Laughs(2) + Body("&l3;"), std::nullopt},
      {"an entity read early in a large file",
       "<?xml version=\"1.0\"?><!DOCTYPE structure [<!ENTITY e \"" + big + "\">]>" +
           Body("&e;&e;&e;&e;").replace(Body("").find("</structure>") + 10, 0, "<!--" + big + "-->"),
       std::string(jflap::kEntitiesGrow)},
      {"an external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE structure [<!ENTITY e SYSTEM \"/etc/passwd\">]>" + Body("&e;"),
       std::string(jflap::kExternalEntity)},
      {"an external entity inside another",
       "<?xml version=\"1.0\"?><!DOCTYPE structure [<!ENTITY e PUBLIC \"p\" \"/etc/passwd\">"
       "<!ENTITY f \"&e;\">]>" + Body("&f;"),
       std::string(jflap::kExternalEntity)},
      {"undefined, with a document type outside the file",
       "<?xml version=\"1.0\" standalone=\"no\"?><!DOCTYPE structure SYSTEM \"x.dtd\">" + Body("&nada;"),
       "usa la entidad no definida '&nada;'"},
      {"undefined after a parameter entity",
       "<?xml version=\"1.0\"?><!DOCTYPE structure [<!ENTITY % p SYSTEM \"x.dtd\"> %p;]>" + Body("&nada;"),
       "usa la entidad no definida '&nada;'"},
      {"undefined, standalone", "<?xml version=\"1.0\" standalone=\"yes\"?><!DOCTYPE structure SYSTEM \"x.dtd\">" +
                                    Body("&nada;"),
       std::string(jflap::kUndefinedEntity)},
      {"undefined, no document type", Body("&nada;"), std::string(jflap::kUndefinedEntity)},
      {"an undefined name past ASCII",
       "<?xml version=\"1.0\" standalone=\"no\"?><!DOCTYPE structure SYSTEM \"x.dtd\">" + Body("&ni\xC3\xB1o;"),
       "usa la entidad no definida '&ni\xC3\xB1o;'"},
      {"an entity that refers to itself",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE structure [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>\n" + Body("&a;"),
       jflap::NotXml(3)},
      {"an internal entity and character references", "<?xml version=\"1.0\"?><!DOCTYPE structure [<!ENTITY a "
                                                      "\"a\">]>" + Body("&a;&#13;&lt;"),
       std::nullopt},
      {"none at all", Body("a"), std::nullopt},
      {"a document type cut off after blanks", "<!DOCTYPE structure [<!ENTITY a \"x\">  ", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(jflap::EntityRefusal(row.xml), row.refusal) << row.name;
    const std::optional<std::string> expat = ExpatRefusal(row.xml);
    if (row.refusal) {
      EXPECT_EQ(expat, row.refusal) << row.name;
    } else {
      // A row without an entity refusal may still fail in expat's route for another reason, such
      // as a document type cut short. Only a message about entities would mean that the two routes
      // disagree.
      EXPECT_TRUE(!expat || expat->find("entidad") == std::string::npos) << row.name << ": " << *expat;
    }
  }
}

TEST(JflapParsers, TheTreeIsBoundedWhicheverParserFillsIt) {
  // The root counts as a level: kDeepest - 1 elements inside it reach exactly the limit, and one
  // more passes it.
  const auto nested = [](std::size_t depth) {
    std::string xml = "<structure><type>turing</type>";
    for (std::size_t k = 0; k < depth; ++k) xml += "<a>";
    for (std::size_t k = 0; k < depth; ++k) xml += "</a>";
    return xml + "</structure>";
  };
  std::string many = "<structure><type>turing</type>";
  // The root and <type> count as well, so this many <a/> elements put the total over the limit.
  for (std::size_t k = 0; k < jflap::kMostNodes; ++k) many += "<a/>";
  many += "</structure>";
  struct Row {
    const char* name;
    std::string xml;
    std::optional<std::string> refusal;
  };
  // The deepest permitted document is still refused, but for lacking an initial state. That later
  // reason shows it got past the depth check.
  const std::vector<Row> rows = {
      {"nested as deep as allowed", nested(jflap::kDeepest - 1), std::string("no tiene estado inicial")},
      {"nested deeper", nested(jflap::kDeepest), std::string(jflap::kTooDeep)},
      {"too many elements", many, std::string(jflap::kTooManyNodes)},
  };
  for (const Row& row : rows) EXPECT_EQ(ExpatRefusal(row.xml), row.refusal) << row.name;

  // What is kept of long texts and comments.
  jflap::TreeBuilder tree;
  ASSERT_TRUE(tree.Open("structure", {{"id", "7"}}));
  // Leaves room for one more byte, so of the "bc" that follows only "b" is kept. The limit applies
  // to the element's text as a whole, not to each call.
  tree.Text(std::string(jflap::kLongestText - 1, 'a'));
  tree.Text("bc");
  // A comment over the limit is dropped without being an error: the call returns true, yet only
  // "kept" appears in the finished document.
  EXPECT_TRUE(tree.Comment(std::string(jflap::kLongestComment + 1, 'c')));
  EXPECT_TRUE(tree.Comment("kept"));
  // The root is closed before Take hands over the document.
  tree.Close();
  const jflap::Document document = tree.Take();
  EXPECT_EQ(document.root.text, std::string(jflap::kLongestText - 1, 'a') + "b");
  EXPECT_EQ(document.root.Attribute("id"), "7");
  EXPECT_EQ(document.root.Attribute("name"), std::nullopt);
  EXPECT_EQ(document.comments, std::vector<std::string>{"kept"});
}

TEST(JflapParsers, BytesAreDecodedInTheEncodingsExpatReads) {
  struct Row {
    const char* name;
    std::string bytes;
    std::optional<std::string> text;
  };
  // Decoding leaves the declaration as it was: the ISO-8859-1 row's result is UTF-8 but still
  // names the old encoding.
  const std::string declared = "<?xml version=\"1.0\" encoding=";
  // The UTF-16 rows pass an explicit length because their bytes include zeros, where a plain
  // literal would end. The pair D83D DE00 decodes as 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600,
  // four bytes in UTF-8. In ISO-8859-1 byte 0x80 is U+0080, hence C2 80.
  const std::vector<Row> rows = {
      {"UTF-8", "<a>\xC3\xB1</a>", "<a>\xC3\xB1</a>"},
      {"UTF-8 with its mark", "\xEF\xBB\xBF<a/>", "<a/>"},
      {"UTF-16, little end first", std::string("\xFF\xFE<\0a\0/\0>\0", 10), "<a/>"},
      {"UTF-16, big end first, past the plane", std::string("\xFE\xFF\0<\0a\0>\xD8\x3D\xDE\x00\0<\0/\0a\0>", 20),
       "<a>\xF0\x9F\x98\x80</a>"},
      {"UTF-16 cut in a pair", std::string("\xFE\xFF\0<\xD8\x3D", 6), std::nullopt},
      {"ISO-8859-1", declared + "'ISO-8859-1'?><a>\xF1\x80</a>",
       declared + "'ISO-8859-1'?><a>\xC3\xB1\xC2\x80</a>"},
      {"US-ASCII", declared + "\"US-ASCII\"?><a/>", declared + "\"US-ASCII\"?><a/>"},
      {"US-ASCII with a byte past it", declared + "\"US-ASCII\"?><a>\xF1</a>", std::nullopt},
      {"not UTF-8", "<a>\xF1</a>", std::nullopt},
      {"an encoding expat does not read", declared + "\"Shift_JIS\"?><a/>", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(jflap::DocumentAsUtf8(row.bytes), row.text) << row.name;
    // expat reads what decodes and refuses the rest as no XML.
    const std::optional<std::string> expat = ExpatRefusal(row.bytes);
    // A refusal is expected for decodable rows too, because a lone <a> element is no Turing
    // machine.
    ASSERT_TRUE(expat) << row.name;
    // The reason tells the cases apart: "no es XML válido" must appear exactly when DocumentAsUtf8
    // is expected to give nothing.
    EXPECT_EQ(expat->rfind("no es XML válido", 0) == 0, !row.text) << row.name << ": " << *expat;
  }
}

}  // namespace
}  // namespace mtsim::lote
