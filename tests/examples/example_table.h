// The example machines handed out with the program and what their runs must give: the table the
// model's and the session's tests of the examples share.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace mtsim::testing {

inline const std::filesystem::path kExamplesDir = MTSIM_EXAMPLES_DIR;
inline constexpr int kStepCap = 10000;  // far above every example; a machine that loops fails here

enum class Ending { Accepted, Rejected, Undefined, Aborted };

struct InputRow {
  std::string_view input;
  Ending ending;
  std::uint32_t steps;
  std::string_view tapeAfter;  // the tape up to its first blank from cell 1; empty: not checked
};

struct Example {
  std::string_view name;
  std::vector<InputRow> runs;  // the last four accepted runs are the cases of the fit
  std::array<std::string_view, 4> fit;  // a, b, c, d as the expression panel shows them
  bool withinMarkers = false;  // a linear bounded automaton: never beyond '>', nothing after it
};

// n is the input length - 3. The four fitted runs of each machine follow T(n) exactly, so the fit
// gives back T(n).
inline const std::vector<Example> kExamples = {
    // Four ones (worst case: the number gains a digit): T(n) = 3n + 4.
    {"Incremento_binario",
     {{"<1011>", Ending::Accepted, 8, "<1100>"},
      {"<0>", Ending::Accepted, 2, "<1>"},
      {"<11>", Ending::Accepted, 7, "<100>"},
      {"<111>", Ending::Accepted, 10, "<1000>"},
      {"<1111>", Ending::Accepted, 13, "<10000>"},
      {"<11111>", Ending::Accepted, 16, "<100000>"}},
     {"0.0000", "0.0000", "3.0000", "4.0000"}},
    // T(n) = n + 2, wherever the '+' stands.
    {"Suma_unaria",
     {{"<+>", Ending::Accepted, 2, "<>"},
      {"<1+1>", Ending::Accepted, 4, "<11>"},
      {"<11+1>", Ending::Accepted, 5, "<111>"},
      {"<11+111>", Ending::Accepted, 7, "<11111>"},
      {"<111+1111>", Ending::Accepted, 9, "<1111111>"}},
     {"0.0000", "0.0000", "1.0000", "2.0000"}},
    // T(n) = 2n² + 8n + 7; k ones need 2k + 2 of the 25 cells.
    {"Copia_unaria",
     {{"<1>", Ending::Accepted, 7, "<1>1"},
      {"<11>", Ending::Accepted, 17, "<11>11"},
      {"<111>", Ending::Accepted, 31, "<111>111"},
      {"<11111>", Ending::Accepted, 71, "<11111>11111"},
      {"<11111111>", Ending::Accepted, 161, "<11111111>11111111"}},
     {"0.0000", "2.0000", "8.0000", "7.0000"}},
    // T(n) = (n² + 5n + 4) / 2 for every palindrome, odd or even.
    {"Palindromo",
     {{"<0111>", Ending::Rejected, 5, "<x111>"},
      {"<10>", Ending::Rejected, 3, ""},
      {"<11>", Ending::Accepted, 5, "<xx>"},
      {"<010>", Ending::Accepted, 9, ""},
      {"<0110>", Ending::Accepted, 14, ""},
      {"<1001001>", Ending::Accepted, 35, "<xxxxxxx>"}},
     {"0.0000", "0.5000", "2.5000", "2.0000"}},
    // T(n) = (n² + 4n + 3) / 2, n odd.
    {"Ceros_unos",
     {{"<001>", Ending::Rejected, 7, ""},
      {"<0101>", Ending::Rejected, 4, ""},
      {"<10>", Ending::Rejected, 0, "<10>"},
      {"<01>", Ending::Accepted, 4, "<xy>"},
      {"<0011>", Ending::Accepted, 12, ""},
      {"<000111>", Ending::Accepted, 24, ""},
      {"<00001111>", Ending::Accepted, 40, "<xxxxyyyy>"}},
     {"0.0000", "0.5000", "2.0000", "1.5000"}},
    // T(n) = (4n² + 17n + 13) / 9, n = 3k - 1.
    {"LBA_0n1n2n",
     {{"<0012>", Ending::Rejected, 9, ""},
      {"<00122>", Ending::Rejected, 9, ""},
      {"<021>", Ending::Rejected, 1, "<x21>"},
      {"<012>", Ending::Accepted, 7, "<xyz>"},
      {"<001122>", Ending::Accepted, 22, ""},
      {"<000111222>", Ending::Accepted, 45, ""},
      {"<000011112222>", Ending::Accepted, 76, "<xxxxyyyyzzzz>"}},
     {"0.0000", "0.4444", "1.8889", "1.4444"},
     true},
    // The 2 leads to the state '-': the step after it ends the run undefined. T(n) = n + 1.
    {"Complemento_indef",
     {{"<0121>", Ending::Undefined, 3, "<1021>"},
      {"<01>", Ending::Accepted, 2, "<10>"},
      {"<101>", Ending::Accepted, 3, "<010>"},
      {"<01101>", Ending::Accepted, 5, "<10010>"},
      {"<10010110>", Ending::Accepted, 8, "<01101001>"}},
     {"0.0000", "0.0000", "1.0000", "1.0000"}},
    // A 0 has no transition: the run is aborted there, the tape as it was. T(n) = n + 1.
    {"Paridad_aborta",
     {{"<1101>", Ending::Aborted, 2, "<1101>"},
      {"<111>", Ending::Rejected, 3, ""},
      {"<11>", Ending::Accepted, 2, ""},
      {"<1111>", Ending::Accepted, 4, ""},
      {"<111111>", Ending::Accepted, 6, ""},
      {"<11111111>", Ending::Accepted, 8, ""}},
     {"0.0000", "0.0000", "1.0000", "1.0000"}},
};

}  // namespace mtsim::testing
