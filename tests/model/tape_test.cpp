#include "model/tape.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "machine_fixture.h"
#include "model/machine.h"

namespace mtsim {
namespace {

using testing::InputText;

std::string CellsOf(const Tape& tape) { return std::string(tape.cells.begin(), tape.cells.end()); }

TEST(ClearTapeTest, SpacesEveryCellAndPutsHeadOnCell0) {
  Tape tape;
  tape.cells.fill('1');
  tape.head = 17;
  ClearTape(tape);
  EXPECT_EQ(CellsOf(tape), std::string(kTapeLength, ' '));
  EXPECT_EQ(tape.head, 0);
}

struct LoadCase {
  const char* name;
  std::string_view text;
};

class LoadInputTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadInputTest, CopiesTextAndBlanksTheRest) {
  const std::string_view text = GetParam().text;
  Tape tape;
  ClearTape(tape);
  InputString input;
  LoadInput(tape, input, text);
  const std::string cells = CellsOf(tape);
  EXPECT_EQ(cells.substr(0, text.size()), text);
  EXPECT_EQ(cells.substr(text.size()), std::string(kTapeLength - text.size(), kBlank));
  EXPECT_EQ(input.lastIndex, text.size() - 1);
  EXPECT_EQ(InputText(input), text);
}

INSTANTIATE_TEST_SUITE_P(Inputs, LoadInputTest,
                         ::testing::Values(LoadCase{"OneCharacter", "<"},
                                           LoadCase{"TenCharacters", "<aabbaabb>"},
                                           LoadCase{"TwentyFiveCharacters",
                                                    "<01234567890123456789012>"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadInputTest, ShorterSecondInputKeepsOldSlotsButBlanksTheTape) {
  Tape tape;
  InputString input;
  LoadInput(tape, input, "<0123456789>");
  LoadInput(tape, input, "<ab>");
  EXPECT_EQ(input.lastIndex, 3);
  EXPECT_EQ(std::string(input.chars.begin(), input.chars.begin() + 12), "<ab>3456789>");
  EXPECT_EQ(CellsOf(tape), "<ab>" + std::string(kTapeLength - 4, kBlank));
}

TEST(LoadInputTest, RefusedTextsAreCutOrIgnored) {
  Tape tape;
  InputString input;
  LoadInput(tape, input, "<01>");
  LoadInput(tape, input, "");
  EXPECT_EQ(InputText(input), "<01>");
  EXPECT_EQ(CellsOf(tape).substr(0, 5), "<01>b");

  const std::string tooLong(kTapeLength, '1');
  LoadInput(tape, input, tooLong + "2");
  EXPECT_EQ(CellsOf(tape), tooLong);
  EXPECT_EQ(input.lastIndex, kLastCell);
}

}  // namespace
}  // namespace mtsim
