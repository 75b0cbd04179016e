#include "files/file_io.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fcntl.h>

#include "file_test_support.h"
#include "files/catalogue.h"
#include "files/machine_file.h"
#include "files/settings.h"

namespace mtsim {
namespace {

using filetest::NamesIn;
using filetest::OrdinaryMode;
using filetest::ReadBytes;
using filetest::TempFolder;
using filetest::WriteBytes;
namespace fs = std::filesystem;

fs::perms Mode(const fs::path& file) { return fs::status(file).permissions(); }


struct NameCase {
  const char* name;
  std::string target;
};

class TemporaryNames : public ::testing::TestWithParam<NameCase> {};

// Any name whose file fits in the folder gives a temporary name that fits too, and the cut
// never splits a UTF-8 sequence.
TEST_P(TemporaryNames, FitWhereTheFileFitsAndAreKnownAsTemporaries) {
  const std::string& target = GetParam().target;
  const std::string temporary = fileio::TemporaryNameFor(target, "AbC123");
  EXPECT_LE(temporary.size(), target.size());
  EXPECT_TRUE(fileio::IsSaveTemporary(temporary));
  EXPECT_FALSE(fileio::IsSaveTemporary(target));
  EXPECT_TRUE(temporary.ends_with("AbC123"));
  const std::string head = temporary.substr(2, temporary.size() - 8);
  EXPECT_TRUE(target.starts_with(head));
  if (!head.empty()) {
    const auto last = static_cast<unsigned char>(head.back());
    EXPECT_TRUE(last < 0x80 || (target.size() > head.size() &&
                                (static_cast<unsigned char>(target[head.size()]) & 0xC0) != 0x80))
        << "a UTF-8 sequence was cut";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, TemporaryNames,
    ::testing::Values(NameCase{"Settings", "Config.dat"},
                      NameCase{"ShortestMachine", "VedOD-.trn"},
                      NameCase{"Machine", "VedOD-Ejemplo.txt"},
                      NameCase{"LongestName", "VedOD-" + std::string(245, 'x') + ".trn"},
                      NameCase{"CutInsideUtf8", "VedOD-\xC3\xB1\xC3\xB1\xC3\xB1.trn"}),
    [](const auto& info) { return std::string(info.param.name); });

// The longest name the folder takes: the old fixed suffix made every save of it fail.
TEST(StoreFile, MachineWithTheLongestNameTheFolderTakesIsSaved) {
  TempFolder folder;
  MachineDefinition machine;
  machine.name = std::string(255 - 10, 'n');  // "VedOD-" + name + ".txt" is 255 bytes
  InputString input;
  ASSERT_TRUE(WriteMachineFile('T', folder.path(), machine, input));
  EXPECT_EQ(NamesIn(folder.path()).size(), 1u);
}

struct ModeCase {
  const char* name;
  int oldMode;  // -1: no old file
  fileio::Opening opening;
  int expectedMode;  // -1: OrdinaryMode()
};

class ReplacedModes : public ::testing::TestWithParam<ModeCase> {};

// The replaced file keeps its mode unless that leaves it unreadable to its owner; root sees the
// same modes as anyone.
TEST_P(ReplacedModes, KeepTheOldModeUnlessTheOwnerCouldNotReadIt) {
  const ModeCase& c = GetParam();
  TempFolder folder;
  const fs::path target = folder / "Config.dat";
  if (c.oldMode >= 0) {
    WriteBytes(target, "old content");
    fs::permissions(target, fs::perms(c.oldMode));
  }
  ASSERT_TRUE(fileio::StoreFile(target, "new", fileio::Placement::WholeFile, c.opening).stored);
  EXPECT_EQ(ReadBytes(target), "new");
  EXPECT_EQ(Mode(target), c.expectedMode < 0 ? OrdinaryMode() : fs::perms(c.expectedMode));
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Config.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ReplacedModes,
    ::testing::Values(ModeCase{"NewFile", -1, fileio::Opening::ExistingOrNew, -1},
                      ModeCase{"Group", 0640, fileio::Opening::ExistingOrNew, 0640},
                      ModeCase{"ReadOnlyReplaced", 0444, fileio::Opening::CreateOrReplace, 0444},
                      ModeCase{"NoneAtAll", 0000, fileio::Opening::CreateOrReplace, -1},
                      ModeCase{"WriteOnly", 0200, fileio::Opening::CreateOrReplace, -1},
                      ModeCase{"OthersOnly", 0066, fileio::Opening::CreateOrReplace, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A killed save leaves its temporary file unlocked; a save in progress holds its lock.
TEST(StoreFile, LeftoversOfKilledSavesAreRemovedButNeverReusedOrListedAndLiveOnesStay) {
  TempFolder folder;
  MachineDefinition machine;
  machine.name = "resto";
  InputString input;
  ASSERT_TRUE(WriteMachineFile('B', folder.path(), machine, input));
  const std::string target = "VedOD-resto.trn";
  const fs::path killed = folder / fileio::TemporaryNameFor(target, "Killed");
  const fs::path live = folder / fileio::TemporaryNameFor(target, "Living");
  const fs::path other = folder / fileio::TemporaryNameFor("VedOD-otra_maquina.trn", "Killed");
  WriteBytes(killed, "half a record");
  WriteBytes(live, "a save in progress");
  WriteBytes(other, "another file's leftover");
  const int liveFd = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(liveFd, 0);
  ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);

  MachineCatalogue catalogue;
  ScanMachineFiles(folder.path(), 'B', catalogue);
  ASSERT_EQ(catalogue.entryCount, 1);
  EXPECT_EQ(catalogue.entries[0].baseName, "VedOD-resto");

  machine.description = "nueva";
  ASSERT_TRUE(WriteMachineFile('B', folder.path(), machine, input));
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_EQ(ReadBytes(live), "a save in progress");
  EXPECT_EQ(ReadBytes(other), "another file's leftover");
  EXPECT_EQ(ReadBytes(folder / target), EncodeBinaryMachine(machine, input));
  ::close(liveFd);
}

// A write that the system refuses (here the file-size limit) ends the action with the file's
// name and the system's reason; the old file stays whole and no temporary file is left.
TEST(StoreFile, FailedWriteLeavesTheOldFileWholeAndNamesTheReason) {
  TempFolder folder;
  const fs::path target = folder / "Config.dat";
  WriteBytes(target, "old content");
  EXPECT_TRUE(filetest::HoldsPromptly([&target] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    try {
      fileio::StoreFile(target, std::string(10000, 'x'), fileio::Placement::WholeFile,
                        fileio::Opening::Existing);
    } catch (const std::ios_base::failure& failure) {
      return std::string(failure.what()) == "Error de E/S al escribir 'Config.dat': Archivo demasiado grande";
    }
    return false;
  }));
  EXPECT_EQ(ReadBytes(target), "old content");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Config.dat"});
}

// Texts of the error box: the file's name once, then the reason, with no suffix of the stream
// library. (Config.dat's texts are in the table of bad settings files.)
TEST(StoreFile, ErrorTextsNameTheFileOnceWithTheReason) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    std::function<void(const fs::path&)> act;
    const char* expected;
  };
  const Case cases[] = {
      {"ShortBinaryMachine",
       [](const fs::path& f) { WriteBytes(f / "VedOD-x.trn", "short"); },
       [](const fs::path& f) {
         filetest::MachineWorld world;
         world.machine.name = "x";
         world.Read('B', f);
       },
       "Error de E/S al leer 'VedOD-x.trn': Fin de archivo inesperado"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    c.prepare(folder.path());
    try {
      c.act(folder.path());
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::exception& failure) {
      EXPECT_STREQ(failure.what(), c.expected) << c.name;
    }
  }
}

}  // namespace
}  // namespace mtsim
