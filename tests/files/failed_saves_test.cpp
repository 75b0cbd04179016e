// A save that fails after the open leaves its file as it was, byte for byte: through a
// temporary file beside it and in place, with a write, a truncation or a sync made to fail
// through the file layer's seam, and on a real full disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "files/file_io.h"
#include "files/file_io_seam.h"
#include "files/machine_file.h"
#include "files/settings.h"

namespace mtsim {
namespace {

using filetest::InChild;
using filetest::NamesIn;
using filetest::ReadBytes;
using filetest::TempFolder;
using filetest::WriteBytes;
namespace fs = std::filesystem;

constexpr const char* kTail = "bytes after the record";

MachineDefinition Machine() {
  MachineDefinition machine;
  machine.name = "fallo";
  machine.description = "nueva";
  machine.stateCount = 1;
  machine.symbolCount = 2;
  machine.states[1] = 'p';
  machine.symbols[1] = '1';
  machine.symbols[2] = 'b';
  machine.transitions.cells[1][1] = "p, 1, D";
  machine.transitions.cells[1][2] = "p, b, P";
  return machine;
}

// A machine whose text is longer than Machine()'s, so that replacing it shortens the file.
MachineDefinition LongerMachine() {
  MachineDefinition machine = Machine();
  machine.description = "vieja, con una descripcion larga";
  machine.stateCount = 12;
  for (int r = 1; r <= 12; ++r) {
    machine.states[r] = static_cast<char>('a' + r);
    for (int c = 1; c <= 2; ++c) machine.transitions.cells[r][c] = "q, 0, I";
  }
  return machine;
}

InputString MakeInput(std::string_view text) {
  InputString input;
  for (std::size_t k = 0; k < text.size(); ++k) input.chars[k] = text[k];
  input.lastIndex = static_cast<std::uint8_t>(text.size() - 1);
  return input;
}

InputString NewInput() { return MakeInput("<111>"); }
InputString OldInput() { return MakeInput("<1>"); }

std::string OldRecord() {
  MachineDefinition old = Machine();
  old.description = "vieja";
  return EncodeBinaryMachine(old, OldInput());
}

std::string RecordWithNewInput() {
  std::string record = OldRecord();
  const InputString input = NewInput();
  record[33] = static_cast<char>(input.lastIndex);
  for (int k = 0; k <= input.lastIndex; ++k) record[3276 + k] = input.chars[k];
  return record;
}

std::string OldText() { return EncodeTextMachine(Machine()) + EncodeTextInputLine(OldInput()); }

std::string SettingsRecord(std::uint16_t interval) {
  OperatingParameters params;
  params.autoInterval = interval;
  const auto record = EncodeSettings(params);
  return std::string(record.begin(), record.end());
}

using SaveFunction = std::function<bool(const fs::path&)>;

const SaveFunction kConfirmaBinary = [](const fs::path& f) {
  return WriteMachineFile('B', f, Machine(), NewInput());
};
const SaveFunction kConfirmaText = [](const fs::path& f) {
  return WriteMachineFile('T', f, Machine(), NewInput());
};
const SaveFunction kGuardaEntradaBinary = [](const fs::path& f) {
  return SaveInputToMachineFile('B', f, Machine(), NewInput());
};
const SaveFunction kGuardaEntradaText = [](const fs::path& f) {
  return SaveInputToMachineFile('T', f, Machine(), NewInput());
};
const SaveFunction kGuardaConfig = [](const fs::path& f) {
  OperatingParameters params;
  params.autoInterval = 77;
  return SaveOperatingParameters(f, params);
};

// One save: its file before, the save, and the file after a save that stored.
struct SaveCase {
  const char* name;
  const char* fileName;
  std::string before;
  SaveFunction save;
  std::string after;
  bool shortens = false;  // a save in place cuts the old rest off
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

std::vector<SaveCase> Saves() {
  return {
      {"ConfirmaBinaryOverAShortFile", "VedOD-fallo.trn", "vieja", kConfirmaBinary,
       EncodeBinaryMachine(Machine(), NewInput())},
      {"ConfirmaBinaryKeepingTheTail", "VedOD-fallo.trn", OldRecord() + kTail, kConfirmaBinary,
       EncodeBinaryMachine(Machine(), NewInput()) + kTail},
      {"ConfirmaTextLonger", "VedOD-fallo.txt", "vieja\r\n", kConfirmaText,
       EncodeTextMachine(Machine())},
      {"ConfirmaTextShorter", "VedOD-fallo.txt", EncodeTextMachine(LongerMachine()),
       kConfirmaText, EncodeTextMachine(Machine()), true},
      {"GuardaEntradaBinary", "VedOD-fallo.trn", OldRecord() + kTail, kGuardaEntradaBinary,
       RecordWithNewInput() + kTail},
      {"GuardaEntradaText", "VedOD-fallo.txt", OldText(), kGuardaEntradaText,
       OldText() + EncodeTextInputLine(NewInput())},
      {"GuardaConfig", "Config.dat", SettingsRecord(5) + kTail, kGuardaConfig,
       SettingsRecord(77) + kTail},
      {"GuardaConfigOverAShortFile", "Config.dat", "corto", kGuardaConfig, SettingsRecord(77)},
  };
}

// --- failures injected through the file layer's seam ---------------------------------------

enum class FaultKind { None, Write, Truncate, Sync };

// The failure a child process meets, and what the file layer did until then.
struct InjectedFault {
  FaultKind kind = FaultKind::None;
  std::size_t budget = 0;   // bytes written before a write fails, cut short if need be
  bool met = false;         // the failure happened; later calls (the putting back) succeed
  std::size_t written = 0;  // bytes written through the seam
};

InjectedFault fault;

ssize_t FaultyWrite(int fd, const void* bytes, std::size_t count, off_t at) {
  if (fault.kind == FaultKind::Write && !fault.met) {
    const std::size_t room = fault.budget - std::min(fault.budget, fault.written);
    if (room == 0) {
      fault.met = true;
      errno = ENOSPC;
      return -1;
    }
    count = std::min(count, room);
  }
  const ssize_t written = ::pwrite(fd, bytes, count, at);
  if (written > 0) fault.written += static_cast<std::size_t>(written);
  return written;
}

int FaultyTruncate(int fd, off_t size) {
  if (fault.kind == FaultKind::Truncate && !fault.met) {
    fault.met = true;
    errno = EIO;
    return -1;
  }
  return ::ftruncate(fd, size);
}

int FaultySync(int fd) {
  if (fault.kind == FaultKind::Sync && !fault.met) {
    fault.met = true;
    errno = EIO;
    return -1;
  }
  return ::fsync(fd);
}

// What a save said: "stored", "not stored" or the text of its error.
std::string Outcome(const SaveFunction& save, const fs::path& folder) {
  try {
    return save(folder) ? "stored" : "not stored";
  } catch (const std::ios_base::failure& failure) {
    return failure.what();
  }
}

enum class Place { Beside, InPlace };

// The save's folder: writable, or (for the save in place) one that takes no new file, where
// the save runs as the unprivileged user.
void Prepare(const TempFolder& folder, const SaveCase& c, Place place) {
  WriteBytes(folder / c.fileName, c.before);
  fs::permissions(folder / c.fileName, fs::perms(0666));
  fs::permissions(folder.path(), fs::perms(place == Place::InPlace ? 0555 : 0755));
}

// Runs the save with the fault in a child; gives the save's outcome after "met " or "unmet ",
// or, with FaultKind::None, the count of bytes the save wrote.
std::string RunWithFault(const SaveCase& c, Place place, FaultKind kind, std::size_t budget,
                         TempFolder& folder) {
  Prepare(folder, c, place);
  const fs::path where = folder.path();
  const std::string result = InChild(place == Place::InPlace, [&] {
    fault = InjectedFault{kind, budget};
    fileio::seam::Calls() = {FaultyWrite, FaultyTruncate, FaultySync};
    const std::string outcome = Outcome(c.save, where);
    if (kind == FaultKind::None) return std::to_string(fault.written) + " " + outcome;
    return (fault.met ? "met " : "unmet ") + outcome;
  });
  fs::permissions(folder.path(), fs::perms(0755));
  return result;
}

struct FaultCase {
  const char* name;
  FaultKind kind;
  int budgetEighths;  // for a write: the share of the save's bytes written before it fails
  bool lastByte;      // for a write: every byte but the last
  const char* reason;
};

const FaultCase kFaults[] = {
    {"WriteFailsAtOnce", FaultKind::Write, 0, false, "No queda espacio en el dispositivo"},
    {"WriteCutShortHalfway", FaultKind::Write, 4, false, "No queda espacio en el dispositivo"},
    {"WriteCutShortBeforeTheLastByte", FaultKind::Write, 0, true, "No queda espacio en el dispositivo"},
    {"TruncateFails", FaultKind::Truncate, 0, false, "Error de entrada/salida"},
    {"SyncFails", FaultKind::Sync, 0, false, "Error de entrada/salida"},
};

class InjectedFailures : public ::testing::TestWithParam<SaveCase> {};

TEST_P(InjectedFailures, LeaveTheFileByteForByteAndNothingBeside) {
  const SaveCase& c = GetParam();
  for (const Place place : {Place::Beside, Place::InPlace}) {
    const char* placeName = place == Place::Beside ? "beside" : "in place";
    // How many bytes the save writes when nothing fails: the budgets are shares of it.
    TempFolder dry;
    const std::string dryRun = RunWithFault(c, place, FaultKind::None, 0, dry);
    ASSERT_EQ(dryRun.substr(dryRun.find(' ') + 1), "stored") << placeName << ": " << dryRun;
    ASSERT_EQ(ReadBytes(dry / c.fileName), c.after) << placeName;
    const std::size_t written = std::stoul(dryRun);
    ASSERT_GT(written, 1u) << placeName;

    for (const FaultCase& f : kFaults) {
      const std::size_t budget = f.lastByte ? written - 1 : written * f.budgetEighths / 8;
      TempFolder folder;
      const std::string result = RunWithFault(c, place, f.kind, budget, folder);
      // Only a save in place that shortens the file truncates it.
      const bool expectMet = f.kind != FaultKind::Truncate || (place == Place::InPlace && c.shortens);
      const std::string expected =
          expectMet ? "met Error de E/S al escribir '" + std::string(c.fileName) + "': " + f.reason
                    : "unmet stored";
      EXPECT_EQ(result, expected) << placeName << ", " << f.name;
      EXPECT_TRUE(ReadBytes(folder / c.fileName) == (expectMet ? c.before : c.after))
          << placeName << ", " << f.name << ": the file is not as it was";
      EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{c.fileName})
          << placeName << ", " << f.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, InjectedFailures, ::testing::ValuesIn(Saves()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a real full disk ----------------------------------------------------------------------

constexpr std::size_t kPage = 4096;  // a small filesystem gives room page by page

// A text machine with a stored input that ends a few bytes before a page ends: the next input
// line needs a new page, which a full disk does not have.
std::string TextEndingNearAPage() {
  const std::string machine = EncodeTextMachine(Machine());
  const std::string line = EncodeTextInputLine(OldInput());
  const std::size_t size = kPage - EncodeTextInputLine(NewInput()).size() / 2;
  return machine + std::string(size - machine.size() - line.size() - 2, '=') + "\r\n" + line;
}

struct FullDiskCase {
  const char* name;
  const char* fileName;
  std::string before;
  SaveFunction save;
  std::string after;
  bool storedInPlace;  // the save in place needs no new page, so it stores
};

void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }

std::vector<FullDiskCase> FullDiskSaves() {
  return {
      {"ConfirmaBinaryOverAnEmptyFile", "VedOD-fallo.trn", "", kConfirmaBinary,
       EncodeBinaryMachine(Machine(), NewInput()), false},
      {"ConfirmaTextOverAnEmptyFile", "VedOD-fallo.txt", "", kConfirmaText,
       EncodeTextMachine(Machine()), false},
      {"GuardaEntradaBinary", "VedOD-fallo.trn", OldRecord(), kGuardaEntradaBinary,
       RecordWithNewInput(), true},
      {"GuardaEntradaText", "VedOD-fallo.txt", TextEndingNearAPage(), kGuardaEntradaText,
       TextEndingNearAPage() + EncodeTextInputLine(NewInput()), false},
      {"GuardaConfigOverAnEmptyFile", "Config.dat", "", kGuardaConfig, SettingsRecord(77), false},
  };
}

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

// With no free inode the folder takes no new file and the save goes into the file itself; with
// free inodes but no free page the temporary file beside it cannot be written.
TEST_P(FullDisk, SaveThatFindsNoRoomLeavesTheFileByteForByte) {
  const FullDiskCase& c = GetParam();
  for (const bool inodesLeft : {false, true}) {
    const char* placeName = inodesLeft ? "no free page" : "no free inode";
    filetest::SmallFilesystem disk(16 * kPage, 32);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    WriteBytes(disk / c.fileName, c.before);
    ASSERT_TRUE(filetest::FillBlocks(disk.path())) << placeName;
    if (!inodesLeft) {
      ASSERT_TRUE(filetest::FillInodes(disk.path())) << placeName;
    }
    const std::vector<std::string> names = NamesIn(disk.path());

    const bool stores = c.storedInPlace && !inodesLeft;
    EXPECT_EQ(Outcome(c.save, disk.path()),
              stores ? "stored"
                     : "Error de E/S al escribir '" + std::string(c.fileName) +
                           "': No queda espacio en el dispositivo")
        << placeName;
    EXPECT_TRUE(ReadBytes(disk / c.fileName) == (stores ? c.after : c.before))
        << placeName << ": the file is not as it was";
    EXPECT_EQ(NamesIn(disk.path()), names) << placeName;
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, FullDisk, ::testing::ValuesIn(FullDiskSaves()),
                         [](const auto& info) { return std::string(info.param.name); });

// The fault of the issue: "Guarda entrada" on a text machine in a full folder used to leave
// part of its line, which the next load took as the stored input.
TEST(FullDiskText, NextLoadStillFindsTheOldStoredInput) {
  filetest::SmallFilesystem disk(16 * kPage, 32);
  if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
  WriteBytes(disk / "VedOD-fallo.txt", TextEndingNearAPage());
  ASSERT_TRUE(filetest::FillBlocks(disk.path()));
  ASSERT_TRUE(filetest::FillInodes(disk.path()));
  EXPECT_THROW(kGuardaEntradaText(disk.path()), std::ios_base::failure);
  filetest::MachineWorld world;
  world.machine.name = "fallo";
  ASSERT_TRUE(world.Read('T', disk.path()));
  EXPECT_EQ(world.input.lastIndex, OldInput().lastIndex);
  EXPECT_EQ(std::string(world.input.chars.data(), 3), "<1>");
}

}  // namespace
}  // namespace mtsim
