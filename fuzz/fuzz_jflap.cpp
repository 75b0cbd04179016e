// Imports any bytes as a .jff with the symbols of some words added: either a machine mtsim can
// hold, whose words fit on its tape, or a refusal of one bounded line that a terminal shows as
// it is (no control character, whatever the file held).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_invariants.h"
#include "lote/lote.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mtsim;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const lote::JflapMachine imported = lote::ImportJflap(bytes, "fuzz.jff", "ab<b");
    const MachineDefinition& m = imported.file.machine;
    fuzz::CheckLimits(m, imported.file.input);
    fuzz::Require(m.stateCount >= 1 && m.stateCount <= kMaxStates);
    fuzz::Require(m.symbolCount >= 1 && m.symbolCount <= kMaxSymbols);
    fuzz::Require(lote::DamageOf(imported.file).empty());
    const std::string word(static_cast<std::size_t>(imported.longestWord), 'a');
    fuzz::Require(imported.TapeInput(word).size() <= static_cast<std::size_t>(kTapeLength));
    (void)EncodeTextMachine(m);
  } catch (const lote::CommandError& refusal) {
    const std::string_view why = refusal.what();
    fuzz::Require(why.size() < 1024);
    for (const char c : why) fuzz::Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  }
  return 0;
}
