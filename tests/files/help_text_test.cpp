#include "files/help_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "file_test_support.h"

namespace mtsim {
namespace {

using filetest::TempFolder;
using filetest::WriteBytes;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct HelpCase {
  const char* name;
  std::string bytes;
  Lines lines;
};

class HelpTextLines : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpTextLines, AreTheLinesWithoutTheirLineEnds) {
  TempFolder folder;
  WriteBytes(folder / kHelpTextFileName, GetParam().bytes);
  const auto lines = ReadHelpText(folder.path());
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(*lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HelpTextLines,
    ::testing::Values(HelpCase{"CrLf", "Uno\r\nDos\r\n", {"Uno", "Dos"}},
                      HelpCase{"Lf", "Uno\nDos\n", {"Uno", "Dos"}},
                      HelpCase{"EmptyLinesStay", "Uno\r\n\r\n  Dos  \r\n", {"Uno", "", "  Dos  "}},
                      HelpCase{"LastLineWithoutEnd", "Uno\r\nDos", {"Uno", "Dos"}},
                      HelpCase{"Windows1252Bytes", "Operaci\xF3n\r\n", {"Operaci\xF3n"}},
                      HelpCase{"EmptyFile", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpText, MissingOrFolderIsNothing) {
  TempFolder folder;
  EXPECT_FALSE(ReadHelpText(folder.path()).has_value());
  fs::create_directory(folder / kHelpTextFileName);
  EXPECT_FALSE(ReadHelpText(folder.path()).has_value());
}

// A file far larger than any help text (sparse, so the test writes nothing) is read up to the
// byte bound, quickly; a file of many short lines up to the line bound.
TEST(HelpText, IsReadWithinItsBounds) {
  TempFolder folder;
  const fs::path file = folder / kHelpTextFileName;
  WriteBytes(file, "");
  fs::resize_file(file, 200u * 1024 * 1024);
  const auto started = std::chrono::steady_clock::now();
  const auto huge = ReadHelpText(folder.path());
  ASSERT_TRUE(huge.has_value());
  std::size_t bytes = 0;
  for (const std::string& line : *huge) bytes += line.size();
  EXPECT_EQ(bytes, kHelpTextByteLimit);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

  std::string many;
  for (int i = 0; i < 20000; ++i) many += std::to_string(i) + "\r\n";
  WriteBytes(file, many);
  const auto lines = ReadHelpText(folder.path());
  ASSERT_TRUE(lines.has_value());
  ASSERT_EQ(lines->size(), kHelpTextLineLimit);
  EXPECT_EQ(lines->back(), std::to_string(kHelpTextLineLimit - 1));
}

}  // namespace
}  // namespace mtsim
