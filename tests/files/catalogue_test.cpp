#include "files/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "file_test_support.h"
#include "model/run.h"

namespace mtsim {
namespace {

using filetest::TempFolder;
using filetest::WriteBytes;
namespace fs = std::filesystem;

std::vector<std::string> BaseNames(const MachineCatalogue& catalogue) {
  std::vector<std::string> names;
  for (int i = 0; i < catalogue.entryCount; ++i) names.push_back(catalogue.entries[i].baseName);
  std::sort(names.begin(), names.end());  // the directory's own order is not defined
  return names;
}

struct Entry {
  std::string name;
  int size;  // -1: a directory
};

struct ScanCase {
  const char* name;
  char kind;
  std::vector<Entry> entries;
  std::vector<std::string> expected;  // sorted base names
};

class CatalogueScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(CatalogueScan, ListsTheMachineFilesOfTheKind) {
  const ScanCase& c = GetParam();
  TempFolder folder;
  for (const Entry& e : c.entries) {
    if (e.size < 0) {
      fs::create_directory(folder / e.name);
      WriteBytes(folder / e.name / "contenido", std::string(100, 'x'));
    } else {
      WriteBytes(folder / e.name, std::string(e.size, 'x'));
    }
  }
  MachineCatalogue catalogue;
  catalogue.entryCount = 7;  // a previous scan
  ScanMachineFiles(folder.path(), c.kind, catalogue);
  EXPECT_EQ(BaseNames(catalogue), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueScan,
    ::testing::Values(
        ScanCase{"EmptyFolder", 'B', {}, {}},
        ScanCase{"FilesOfFiveBytesOrLessSkipped",
                 'B',
                 {{"VedOD-cero.trn", 0}, {"VedOD-cinco.trn", 5}, {"VedOD-seis.trn", 6}},
                 {"VedOD-seis"}},
        ScanCase{"DirectoriesSkipped", 'B', {{"VedOD-carpeta.trn", -1}, {"VedOD-m.trn", 3401}},
                 {"VedOD-m"}},
        ScanCase{"OnlyThePrefixAndExtensionOfTheKind",
                 'B',
                 {{"VedOD-texto.txt", 600}, {"Simple.trn", 3401}, {"vedod-minus.trn", 3401},
                  {"VedOD-copia.trn.bak", 3401}, {"VedOD-ok.trn", 3401}, {"VedOD-.trn", 3401}},
                 {"VedOD-", "VedOD-ok"}},
        ScanCase{"TextKind", 'T', {{"VedOD-texto.txt", 600}, {"VedOD-bin.trn", 3401}},
                 {"VedOD-texto"}},
        ScanCase{"BaseNameEndsAtTheFirstDot", 'T', {{"VedOD-a.b.txt", 600}}, {"VedOD-a"}},
        ScanCase{"NameOfTwentyFourCharactersHasNoDotInItsFirstThirty",
                 'B',
                 {{"VedOD-abcdefghijklmnopqrstuvwx.trn", 3401},
                  {"VedOD-abcdefghijklmnopqrstuvw.trn", 3401}},
                 {"", "VedOD-abcdefghijklmnopqrstuvw"}},
        ScanCase{"Utf8NamesCountCharacters",
                 'B',
                 {{"VedOD-\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1"
                   "\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3"
                   "\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1.trn",
                   3401}},
                 {"VedOD-\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1"
                  "\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3"
                  "\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogueScanLimit, FiftyOneFilesGiveFiftyNumberedLines) {
  TempFolder folder;
  std::vector<std::string> all;
  for (int i = 1; i <= 51; ++i) {
    all.push_back("VedOD-M" + ZeroPad(i, 3));
    WriteBytes(folder / (all.back() + ".trn"), "123456");
  }
  MachineCatalogue catalogue;
  ScanMachineFiles(folder.path(), 'B', catalogue);
  ASSERT_EQ(catalogue.entryCount, 50);
  const std::vector<std::string> listed = BaseNames(catalogue);
  EXPECT_TRUE(std::includes(all.begin(), all.end(), listed.begin(), listed.end()));
  EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << "no repeats";
  EXPECT_TRUE(CatalogueLine(catalogue, 1).starts_with("001 "));
  EXPECT_TRUE(CatalogueLine(catalogue, 50).starts_with("050 "));
  EXPECT_THROW(CatalogueLine(catalogue, 51), std::out_of_range);
}

TEST(CatalogueScanLimit, MissingFolderGivesAnEmptyCatalogue) {
  TempFolder folder;
  MachineCatalogue catalogue;
  catalogue.entryCount = 3;
  ScanMachineFiles(folder / "no-existe", 'B', catalogue);
  EXPECT_EQ(catalogue.entryCount, 0);
}

// The test program keeps the "C" locale, whose %X is the 24-hour hh:mm:ss.
TEST(CatalogueTime, TimeTextIsTheLocalTimeOfTheLastChangeWithoutSeconds) {
  TempFolder folder;
  const fs::path file = folder / "VedOD-Ejemplo_007.trn";
  WriteBytes(file, std::string(3401, '\0'));
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 4;
  local.tm_mday = 17;
  local.tm_hour = 14;
  local.tm_min = 5;
  local.tm_sec = 33;
  local.tm_isdst = -1;
  const auto changed = std::chrono::system_clock::from_time_t(std::mktime(&local));
  fs::last_write_time(file, std::chrono::file_clock::from_sys(changed));

  MachineCatalogue catalogue;
  ScanMachineFiles(folder.path(), 'B', catalogue);
  ASSERT_EQ(catalogue.entryCount, 1);
  EXPECT_EQ(catalogue.entries[0].timeText, "14:05:");
  EXPECT_EQ(CatalogueLine(catalogue, 1), "001 14:05: VedOD-Ejemplo_007");
}

struct TextCase {
  const char* name;
  std::string in;
  std::string out;
};

class ShortTime : public ::testing::TestWithParam<TextCase> {};

TEST_P(ShortTime, KeepsCharactersOneToSixAndNineToTen) {
  EXPECT_EQ(ShortTimeText(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortTime,
    ::testing::Values(TextCase{"TwentyFourHours", "14:05:33", "14:05:"},
                      TextCase{"TwelveHoursSpanish", "02:05:33 p.m.", "02:05: p"},
                      TextCase{"TwelveHoursEnglish", "02:05:33 PM", "02:05: P"},
                      TextCase{"SingleDigitHour", "2:05:33 a.m.", "2:05:3a."},
                      TextCase{"Short", "1:05", "1:05"},
                      TextCase{"Empty", "", ""},
                      TextCase{"Utf8CountsCharacters", "\xC3\xA1\xC3\xA1:05:33 \xC3\xA9\xC3\xA9",
                               "\xC3\xA1\xC3\xA1:05: \xC3\xA9"}),
    [](const auto& info) { return std::string(info.param.name); });

class MachineName : public ::testing::TestWithParam<TextCase> {};

TEST_P(MachineName, IsTheTextAfterThePrefixUpToTwentyCharacters) {
  EXPECT_EQ(MachineNameOf(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MachineName,
    ::testing::Values(TextCase{"Plain", "VedOD-Ejemplo_007", "Ejemplo_007"},
                      TextCase{"PrefixOnly", "VedOD-", ""},
                      TextCase{"ShorterThanThePrefix", "Simple", ""},
                      TextCase{"Empty", "", ""},
                      TextCase{"CutToTwenty", "VedOD-abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrst"},
                      TextCase{"Utf8", "VedOD-Ni\xC3\xB1o", "Ni\xC3\xB1o"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mtsim
