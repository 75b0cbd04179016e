// Decodes the first 238 bytes as the Config.dat record; encoding it again must give the same
// bytes, since every byte is either a field or kept as read.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "files/settings.h"
#include "fuzz_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mtsim;
  std::array<std::uint8_t, kSettingsRecordSize> record{};
  std::copy_n(data, std::min(size, record.size()), record.begin());
  const OperatingParameters params = DecodeSettings(record);
  fuzz::Require(EncodeSettings(params) == record);
  return 0;
}
