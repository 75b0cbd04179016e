#include "files/settings.h"

#include <algorithm>
#include <fstream>

#include "files/file_io.h"

namespace mtsim {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kAutoIntervalOffset = 32;
constexpr std::size_t kStepLimitOffset = 34;
constexpr std::size_t kFlagsOffset = 36;  // the six one-byte fields, 36 to 41
constexpr std::size_t kTrailingOffset = 42;
constexpr std::size_t kLastByteOffset = 237;

void PutWord(std::array<std::uint8_t, kSettingsRecordSize>& record, std::size_t offset,
             std::uint16_t value) {
  record[offset] = static_cast<std::uint8_t>(value & 0xFF);
  record[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t GetWord(const std::array<std::uint8_t, kSettingsRecordSize>& record,
                      std::size_t offset) {
  return static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
}

OperatingParameters DefaultParameters() {
  OperatingParameters params;
  params.autoInterval = 10;
  params.stepLimit = 999;
  params.optionFlag1 = 'S';
  params.optionFlag2 = 'S';
  params.outputKind = 'B';
  params.inputKind = 'B';
  params.trailingBytes.fill(' ');
  return params;
}

void WriteRecord(std::ostream& out, const OperatingParameters& params) {
  const auto record = EncodeSettings(params);
  out.write(reinterpret_cast<const char*>(record.data()), record.size());
}

}  // namespace

std::array<std::uint8_t, kSettingsRecordSize> EncodeSettings(const OperatingParameters& params) {
  std::array<std::uint8_t, kSettingsRecordSize> record{};
  std::copy(params.leadingBytes.begin(), params.leadingBytes.end(), record.begin());
  PutWord(record, kAutoIntervalOffset, params.autoInterval);
  PutWord(record, kStepLimitOffset, params.stepLimit);
  const char flags[] = {params.optionFlag1,   params.optionFlag2, params.alternativeSymbol,
                        params.decimalSymbol, params.outputKind,  params.inputKind};
  for (std::size_t i = 0; i < std::size(flags); ++i) {
    record[kFlagsOffset + i] = static_cast<std::uint8_t>(flags[i]);
  }
  std::copy(params.trailingBytes.begin(), params.trailingBytes.end(),
            record.begin() + kTrailingOffset);
  record[kLastByteOffset] = params.lastByte;
  return record;
}

OperatingParameters DecodeSettings(const std::array<std::uint8_t, kSettingsRecordSize>& record) {
  OperatingParameters params;
  std::copy_n(record.begin(), params.leadingBytes.size(), params.leadingBytes.begin());
  params.autoInterval = GetWord(record, kAutoIntervalOffset);
  params.stepLimit = GetWord(record, kStepLimitOffset);
  char* const flags[] = {&params.optionFlag1,   &params.optionFlag2, &params.alternativeSymbol,
                         &params.decimalSymbol, &params.outputKind,  &params.inputKind};
  for (std::size_t i = 0; i < std::size(flags); ++i) {
    *flags[i] = static_cast<char>(record[kFlagsOffset + i]);
  }
  std::copy_n(record.begin() + kTrailingOffset, params.trailingBytes.size(),
              params.trailingBytes.begin());
  params.lastByte = record[kLastByteOffset];
  return params;
}

SettingsOrigin LoadOperatingParameters(const fs::path& folder, OperatingParameters& params,
                                       MachineDefinition& machine) {
  const fs::path file = folder / kSettingsFileName;
  SettingsOrigin origin = SettingsOrigin::Read;

  // Opened for reading only: a settings file the user may read but not write is used as it is.
  std::ifstream in;
  if (fileio::IsRegularFile(file)) in.open(file, std::ios::in | std::ios::binary);
  if (!in.is_open()) {
    machine.name = "caso_de_prueba";
    const OperatingParameters defaults = DefaultParameters();
    const bool created =
        fileio::ReplaceFile(file, [&defaults](std::ostream& out) { WriteRecord(out, defaults); });
    if (!created) throw std::ios_base::failure("Cannot create '" + std::string(kSettingsFileName) + "'.");
    origin = SettingsOrigin::Created;
    in.open(file, std::ios::in | std::ios::binary);
    if (!in.is_open()) throw fileio::IoError("opening", file);
  }

  std::array<std::uint8_t, kSettingsRecordSize> record{};
  in.read(reinterpret_cast<char*>(record.data()), record.size());
  if (in.gcount() != static_cast<std::streamsize>(record.size())) {
    throw fileio::IoError("reading", file);
  }
  params = DecodeSettings(record);
  // Corrected in memory only; the file keeps its bytes until the next save.
  if (params.inputKind != 'B' && params.inputKind != 'T') params.inputKind = 'B';
  if (params.outputKind != 'B' && params.outputKind != 'T') params.outputKind = 'B';
  return origin;
}

char SaveOperatingParameters(const fs::path& folder, const OperatingParameters& params) {
  const fs::path file = folder / kSettingsFileName;
  // The settings file is never created here: only an existing, writable one is replaced.
  if (!fileio::CanOpenForReadWrite(file)) return 'N';
  const bool replaced =
      fileio::ReplaceFile(file, [&params](std::ostream& out) { WriteRecord(out, params); });
  return replaced ? 'S' : 'N';
}

}  // namespace mtsim
