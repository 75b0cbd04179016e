#include "files/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <ios>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "file_test_support.h"
#include "files/file_io.h"
#include "file_snapshot.h"

namespace mtsim {
namespace {

using filetest::Snapshot;

using filetest::ReadBytes;
using filetest::TempFolder;
using filetest::WriteBytes;
namespace fs = std::filesystem;

// The record of a first start, spelled out byte by byte.
std::string DefaultRecordBytes() {
  std::string bytes(32, '\0');
  bytes += std::string("\x0A\x00", 2);  // autoInterval 10
  bytes += std::string("\xE7\x03", 2);  // stepLimit 999
  bytes += "SS";
  bytes += std::string(2, '\0');
  bytes += "BB";
  bytes += std::string(195, ' ');
  bytes += std::string(1, '\0');
  return bytes;
}

// A record whose bytes of no meaning are all different, to see them kept.
std::string PatternedRecordBytes() {
  std::string bytes(kSettingsRecordSize, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  bytes[32] = '\x70';  // autoInterval 0x1170 = 4464, least significant byte first
  bytes[33] = '\x11';
  bytes[34] = '\xFF';  // stepLimit 65535
  bytes[35] = '\xFF';
  bytes.replace(36, 6, "TS.,TT");
  return bytes;
}

TEST(SettingsFile, FirstStartCreatesTheDefaultRecordSilently) {
  TempFolder folder;
  const LoadedSettings loaded = LoadOperatingParameters(folder.path());
  EXPECT_EQ(loaded.origin, SettingsOrigin::Created);
  EXPECT_EQ(loaded.problem, "");
  const OperatingParameters& params = loaded.params;

  EXPECT_EQ(ReadBytes(folder / "Config.dat"), DefaultRecordBytes());
  EXPECT_EQ(params.autoInterval, 10);
  EXPECT_EQ(params.stepLimit, 999);
  EXPECT_EQ(params.decimalSymbol, '\0');
  EXPECT_EQ(params.alternativeSymbol, '\0');
  EXPECT_EQ(params.inputKind, 'B');
  EXPECT_EQ(params.outputKind, 'B');
  EXPECT_EQ(fs::directory_iterator(folder.path())->path().filename(), "Config.dat")
      << "no temporary file is left beside it";
}

TEST(SettingsFile, ExistingFileIsReadFieldByFieldAndTheNameIsLeftAlone) {
  TempFolder folder;
  const std::string bytes = PatternedRecordBytes();
  WriteBytes(folder / "Config.dat", bytes);
  const LoadedSettings loaded = LoadOperatingParameters(folder.path());
  EXPECT_EQ(loaded.origin, SettingsOrigin::Read);
  EXPECT_EQ(loaded.problem, "");
  const OperatingParameters& params = loaded.params;

  EXPECT_EQ(params.autoInterval, 4464);
  EXPECT_EQ(params.stepLimit, 65535);
  EXPECT_EQ(params.optionFlag1, 'T');
  EXPECT_EQ(params.optionFlag2, 'S');
  EXPECT_EQ(params.alternativeSymbol, '.');
  EXPECT_EQ(params.decimalSymbol, ',');
  EXPECT_EQ(params.outputKind, 'T');
  EXPECT_EQ(params.inputKind, 'T');
  const auto record = EncodeSettings(params);
  EXPECT_EQ(std::string(record.begin(), record.end()), bytes);
}

TEST(SettingsFile, SaveReplacesTheWholeRecordKeepingBytesWithoutMeaning) {
  TempFolder folder;
  const std::string original = PatternedRecordBytes();
  WriteBytes(folder / "Config.dat", original);
  OperatingParameters params = LoadOperatingParameters(folder.path()).params;
  params.autoInterval = 0x0102;
  params.optionFlag1 = 'B';
  params.inputKind = 'B';

  EXPECT_TRUE(SaveOperatingParameters(folder.path(), params));
  std::string expected = original;
  expected[32] = '\x02';
  expected[33] = '\x01';
  expected[36] = 'B';
  expected[41] = 'B';
  EXPECT_EQ(ReadBytes(folder / "Config.dat"), expected);
  EXPECT_EQ(filetest::NamesIn(folder.path()), std::vector<std::string>{"Config.dat"});
}

struct KindCase {
  const char* name;
  char storedOutput;
  char storedInput;
  char expectedOutput;
  char expectedInput;
};

class SettingsKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(SettingsKinds, UnknownKindsReadAsBinaryInMemoryOnly) {
  const KindCase& c = GetParam();
  TempFolder folder;
  std::string bytes = DefaultRecordBytes();
  bytes[40] = c.storedOutput;
  bytes[41] = c.storedInput;
  WriteBytes(folder / "Config.dat", bytes);
  const OperatingParameters params = LoadOperatingParameters(folder.path()).params;
  EXPECT_EQ(params.outputKind, c.expectedOutput);
  EXPECT_EQ(params.inputKind, c.expectedInput);
  EXPECT_EQ(ReadBytes(folder / "Config.dat"), bytes) << "the file keeps its bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsKinds,
    ::testing::Values(KindCase{"InputX", 'B', 'X', 'B', 'B'},
                      KindCase{"OutputLowerT", 't', 'T', 'B', 'T'},
                      KindCase{"BothZero", '\0', '\0', 'B', 'B'},
                      KindCase{"BothText", 'T', 'T', 'T', 'T'}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a bad Config.dat ----------------------------------------------------------------------

constexpr const char* kDefaultsInUse = "\nCUIDADO: Se usa la configuraci\xC3\xB3n inicial";
constexpr std::uint16_t kSavedInterval = 77;

// What the user can see of the name Config.dat: its kind, a link's target and a regular file's
// bytes (as far as this process may read them).
std::string SavedRecordBytes() {
  std::string bytes = DefaultRecordBytes();
  bytes[32] = static_cast<char>(kSavedInterval);
  bytes[36] = 'B';  // optionFlag1: the input kind's caption, as "Guarda config" sets it
  return bytes;
}

enum class Folder {
  Writable,         // anyone may create files in it
  ReadOnly,         // takes no new file (for a user without root's powers)
  FullOfFiles,      // a small filesystem with no free inode: takes no new file, even from root
  FullOfBytes,      // a small filesystem with no free block: new files, but no room for bytes
};

struct BadSettingsCase {
  const char* name;
  std::function<bool(const fs::path&)> put;  // false when this system cannot make it
  Folder folder;
  bool unprivileged;  // only file modes stop a save: run as a user without root's powers
  SettingsOrigin origin;
  std::string problem;
  bool replacedByDefaults;  // false: the file is left as it is
  bool savedWhole;          // "Guarda config" makes it one whole record; false: never written
};

void PrintTo(const BadSettingsCase& c, std::ostream* out) { *out << c.name; }

bool PutBytes(const fs::path& file, std::string_view bytes, fs::perms mode) {
  WriteBytes(file, bytes);
  fs::permissions(file, mode);
  return true;
}

const BadSettingsCase kBadSettings[] = {
    {"Empty", [](const fs::path& f) { return PutBytes(f, "", fs::perms(0644)); },
     Folder::Writable, false, SettingsOrigin::Defaults,
     std::string("Error de E/S al leer 'Config.dat': Fin de archivo inesperado") + kDefaultsInUse,
     false, true},
    {"OneByteShort",
     [](const fs::path& f) { return PutBytes(f, DefaultRecordBytes().substr(0, 237), fs::perms(0644)); },
     Folder::Writable, false, SettingsOrigin::Defaults,
     std::string("Error de E/S al leer 'Config.dat': Fin de archivo inesperado") + kDefaultsInUse,
     false, true},
    {"ShortFromTheDataFolder",
     [](const fs::path& f) { return fs::copy_file(filetest::TestDataDir() / "Config-short.dat", f); },
     Folder::Writable, false, SettingsOrigin::Defaults,
     std::string("Error de E/S al leer 'Config.dat': Fin de archivo inesperado") + kDefaultsInUse,
     false, true},
    // Written in place: the record goes into the file itself.
    {"ShortInAReadOnlyFolder",
     [](const fs::path& f) { return PutBytes(f, "short", fs::perms(0666)); }, Folder::ReadOnly,
     true, SettingsOrigin::Defaults,
     std::string("Error de E/S al leer 'Config.dat': Fin de archivo inesperado") + kDefaultsInUse,
     false, true},
    {"Fifo", [](const fs::path& f) { return ::mkfifo(f.c_str(), 0666) == 0; }, Folder::Writable,
     false, SettingsOrigin::Defaults,
     std::string("No se puede crear 'Config.dat': No es un archivo normal") + kDefaultsInUse, false,
     false},
    {"Directory",
     [](const fs::path& f) { return fs::create_directory(f) && fs::create_directory(f / "dentro"); },
     Folder::Writable, false, SettingsOrigin::Defaults,
     std::string("No se puede crear 'Config.dat': Es una carpeta") + kDefaultsInUse, false, false},
    {"BrokenLink",
     [](const fs::path& f) { return ::symlink("no-existe.dat", f.c_str()) == 0; },
     Folder::Writable, false, SettingsOrigin::Defaults,
     std::string("No se puede crear 'Config.dat': No existe el archivo o la carpeta") + kDefaultsInUse,
     false, false},
    {"LinkToDevZero", [](const fs::path& f) { return ::symlink("/dev/zero", f.c_str()) == 0; },
     Folder::Writable, false, SettingsOrigin::Defaults,
     std::string("No se puede crear 'Config.dat': No es un archivo normal") + kDefaultsInUse, false,
     false},
    {"LinkToItself", [](const fs::path& f) { return ::symlink("Config.dat", f.c_str()) == 0; },
     Folder::Writable, false, SettingsOrigin::Defaults,
     std::string("No se puede crear 'Config.dat': Demasiados niveles de enlaces simbólicos") +
         kDefaultsInUse,
     false, false},
    {"UnreadableInAReadOnlyFolder",
     [](const fs::path& f) { return PutBytes(f, PatternedRecordBytes(), fs::perms::none); },
     Folder::ReadOnly, true, SettingsOrigin::Defaults,
     std::string("No se puede crear 'Config.dat': Permiso denegado") + kDefaultsInUse, false,
     false},
    // The user's settings are lost: the box says so.
    {"UnreadableInAWritableFolder",
     [](const fs::path& f) { return PutBytes(f, PatternedRecordBytes(), fs::perms::none); },
     Folder::Writable, true, SettingsOrigin::Created,
     "Error de E/S al leer 'Config.dat': Permiso denegado\n"
     "CUIDADO: La configuraci\xC3\xB3n fue reemplazada por la inicial",
     true, true},
    {"MissingOnADiskWithNoFreeInode", [](const fs::path&) { return true; }, Folder::FullOfFiles,
     false, SettingsOrigin::Defaults,
     std::string("No se puede crear 'Config.dat': No queda espacio en el dispositivo") + kDefaultsInUse,
     false, false},
    {"MissingOnADiskWithNoFreeBlock", [](const fs::path&) { return true; }, Folder::FullOfBytes,
     false, SettingsOrigin::Defaults,
     std::string("Error de E/S al escribir 'Config.dat': No queda espacio en el dispositivo") +
         kDefaultsInUse,
     false, false},
};

class BadSettingsFile : public ::testing::TestWithParam<BadSettingsCase> {};

// Start-up goes on with the defaults and says why; the file stays as it is (or, unreadable in a
// writable folder, is replaced as a first start would make it) until "Guarda config", which
// makes a regular file one whole record and never writes anything else.
TEST_P(BadSettingsFile, GivesTheDefaultsAndWhatToTellAndGuardaConfigWritesOnlyARegularFile) {
  const BadSettingsCase& c = GetParam();
  TempFolder ordinary;
  std::optional<filetest::SmallFilesystem> small;
  fs::path where = ordinary.path();
  if (c.folder == Folder::FullOfFiles || c.folder == Folder::FullOfBytes) {
    small.emplace(64 * 1024, 64);
    if (!small->mounted()) GTEST_SKIP() << small->whyNot();
    where = small->path();
  }
  const fs::path file = where / "Config.dat";
  if (!c.put(file)) GTEST_SKIP() << "this system cannot make it";
  if (c.folder == Folder::FullOfFiles) {
    ASSERT_TRUE(filetest::FillBlocks(where));
    ASSERT_TRUE(filetest::FillInodes(where));
  }
  if (c.folder == Folder::FullOfBytes) {
    ASSERT_TRUE(filetest::FillBlocks(where));
  }
  fs::permissions(where, fs::perms(c.folder == Folder::ReadOnly ? 0555 : 0777));
  const std::vector<std::string> namesBefore = filetest::NamesIn(where);
  const std::string before = Snapshot(file);

  // Start-up, then "Guarda config" with a new interval, each in a child process: a FIFO never
  // holds the tests up, and file modes bind the unprivileged user.
  const std::string loadOutcome = filetest::InChild(c.unprivileged, [&where] {
    const LoadedSettings loaded = LoadOperatingParameters(where);
    const auto record = EncodeSettings(loaded.params);
    return std::string(1, static_cast<char>('0' + static_cast<int>(loaded.origin))) +
           std::string(record.begin(), record.end()) + loaded.problem;
  });
  ASSERT_GE(loadOutcome.size(), 1 + kSettingsRecordSize) << loadOutcome;
  EXPECT_EQ(loadOutcome[0] - '0', static_cast<int>(c.origin));
  const std::string inMemory = loadOutcome.substr(1, kSettingsRecordSize);
  EXPECT_EQ(inMemory, DefaultRecordBytes()) << "the defaults in memory";
  EXPECT_EQ(loadOutcome.substr(1 + kSettingsRecordSize), c.problem);
  EXPECT_EQ(Snapshot(file), c.replacedByDefaults ? DefaultRecordBytes() : before);

  const std::string saveOutcome = filetest::InChild(c.unprivileged, [&where, &inMemory] {
    std::array<std::uint8_t, kSettingsRecordSize> record{};
    std::copy(inMemory.begin(), inMemory.end(), record.begin());
    OperatingParameters changed = DecodeSettings(record);
    changed.autoInterval = kSavedInterval;
    changed.optionFlag1 = changed.inputKind;
    return std::string(SaveOperatingParameters(where, changed) ? "guardada" : "no guardada");
  });
  fs::permissions(where, fs::perms(0755));
  EXPECT_EQ(saveOutcome, c.savedWhole ? "guardada" : "no guardada");
  if (c.savedWhole) {
    EXPECT_EQ(Snapshot(file), SavedRecordBytes()) << "one whole record";
  } else {
    EXPECT_EQ(Snapshot(file), before) << "never written";
  }
  EXPECT_EQ(filetest::NamesIn(where), namesBefore) << "no file was added or removed";
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSettingsFile, ::testing::ValuesIn(kBadSettings),
                         [](const auto& info) { return std::string(info.param.name); });
TEST(SettingsFile, SaveNeverCreatesTheFile) {
  TempFolder folder;
  OperatingParameters params;
  EXPECT_FALSE(SaveOperatingParameters(folder.path(), params));
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

// The open for writing fails for root too when the name is taken by a directory.
TEST(SettingsFile, SaveAnswersNoWhenTheFileCannotBeOpenedForWriting) {
  TempFolder folder;
  fs::create_directory(folder / "Config.dat");
  OperatingParameters params;
  EXPECT_FALSE(SaveOperatingParameters(folder.path(), params));
  EXPECT_TRUE(fs::is_directory(folder / "Config.dat"));
}

// Read-only settings file: run as the unprivileged user (see file_test_support.h), because
// root may write any file. The folder is writable by everyone, so only the file's own mode can
// stop a replacement. The file is used as it is, and a save answers false.
TEST(SettingsFileReadOnly, ReadableButNotWritableFileIsUsedAsItIsAndSaveAnswersNo) {
  TempFolder folder;
  const std::string bytes = PatternedRecordBytes();
  WriteBytes(folder / "Config.dat", bytes);
  fs::permissions(folder / "Config.dat", fs::perms(0444));
  fs::permissions(folder.path(), fs::perms(0777));
  const fs::path where = folder.path();
  MTSIM_EXPECT_AS_UNPRIVILEGED_USER(([&where] {
    LoadedSettings loaded = LoadOperatingParameters(where);
    OperatingParameters& params = loaded.params;
    const bool read = loaded.origin == SettingsOrigin::Read && loaded.problem.empty() &&
                      params.autoInterval == 4464;
    params.autoInterval = 1;
    return read && !SaveOperatingParameters(where, params);
  }()));
  EXPECT_EQ(ReadBytes(folder / "Config.dat"), bytes);
}

// Config.dat of mode 000 in a writable folder, as the unprivileged user (root reads any file):
// replaced with the defaults, which the user is told, it gets ordinary permissions, so the next
// start reads it.
TEST(SettingsFileUnreadable, ReplacedWithDefaultsAndReadableAtTheNextStart) {
  TempFolder folder;
  WriteBytes(folder / "Config.dat", PatternedRecordBytes());
  fs::permissions(folder / "Config.dat", fs::perms::none);
  fs::permissions(folder.path(), fs::perms(0777));
  const fs::path where = folder.path();
  MTSIM_EXPECT_AS_UNPRIVILEGED_USER(([&where] {
    const LoadedSettings first = LoadOperatingParameters(where);
    const LoadedSettings next = LoadOperatingParameters(where);
    return first.origin == SettingsOrigin::Created &&
           first.problem == "Error de E/S al leer 'Config.dat': Permiso denegado\n"
                            "CUIDADO: La configuraci\xC3\xB3n fue reemplazada por la inicial" &&
           next.origin == SettingsOrigin::Read && next.problem.empty() &&
           next.params.autoInterval == 10;
  }()));
  EXPECT_EQ(fs::status(folder / "Config.dat").permissions(), filetest::OrdinaryMode());
  EXPECT_EQ(ReadBytes(folder / "Config.dat"), DefaultRecordBytes());
}

}  // namespace
}  // namespace mtsim
