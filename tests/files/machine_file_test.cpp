#include "files/machine_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <ios>

#include "../model/machine_fixture.h"
#include "file_test_support.h"

namespace mtsim {
namespace {

using filetest::ReadBytes;
using filetest::TempFolder;
using filetest::WriteBytes;
using testing::InputOf;
using testing::InputText;
namespace fs = std::filesystem;

using World = filetest::MachineWorld;

void SetAlphabet(std::array<char, kSlotCapacity + 1>& slots, std::uint8_t& count,
                 std::string_view chars) {
  for (std::size_t i = 0; i < chars.size(); ++i) slots[i + 1] = chars[i];
  count = static_cast<std::uint8_t>(chars.size());
}

// States p, q; symbols 1 b < >; "Mostrar llenado de campos".
MachineDefinition ExampleMachine() {
  MachineDefinition m;
  m.name = "Ejemplo";
  m.description = "Mostrar llenado de campos";
  SetAlphabet(m.states, m.stateCount, "pq");
  SetAlphabet(m.symbols, m.symbolCount, "1b<>");
  m.initialState = 'p';
  m.finalState = 'q';
  const char* rows[2][4] = {{"p, 1, D", "q, b, P", "-, -, -", "q, >, P"},
                            {"-, -, -", "-, -, -", "-, -, -", "-, -, -"}};
  for (int r = 1; r <= 2; ++r) {
    for (int c = 1; c <= 4; ++c) m.transitions.cells[r][c] = rows[r - 1][c - 1];
  }
  return m;
}

// The largest machine of the grid, with Windows-1252 bytes in its texts.
MachineDefinition FullMachine() {
  MachineDefinition m;
  m.name = "Grande_\xC3\xB1";  // UTF-8 in the file name
  m.description = std::string("Descripci\xF3n de treinta letras");
  m.description.resize(kDescriptionCapacity, '\xE9');
  SetAlphabet(m.states, m.stateCount, "ABCDEFGHIJK\xD1");
  SetAlphabet(m.symbols, m.symbolCount, "01<>b\xF1xyz_");
  m.initialState = 'A';
  m.finalState = '\xD1';
  for (int r = 1; r <= 12; ++r) {
    for (int c = 1; c <= 10; ++c) {
      m.transitions.cells[r][c] = {m.states[(r % 12) + 1], ',', ' ', m.symbols[c], ',', ' ',
                                   "DINP"[(r + c) % 4]};
    }
  }
  return m;
}

const char kExampleText[] =
    "==============================================================\r\n"
    "====== SIMULADOR DE MAQUINA DE TURING - LIBRO QUIRVANEL ======\r\n"
    "==============================================================\r\n"
    "0 Comentario .......: Mostrar llenado de campos;\r\n"
    "1 Estado inicial... : p;\r\n"
    "2 Estado final .... : q;\r\n"
    "3 Alfabeto entrada. : 1 b < >;\r\n"
    "4 Alfabeto estados. : p q;\r\n"
    "5 Funci\xF3n transici\xF3n: p, 1, D q, b, P -, -, - q, >, P;\r\n"
    "5                   : -, -, - -, -, - -, -, - -, -, -;\r\n"
    "==============================================================\r\n"
    "6 Contenido de cinta: < 1 1 >;\r\n";

std::string ExampleRecord(std::string_view storedInput) {
  std::string r(3401, '\0');
  r[0] = 25;
  r.replace(1, 25, "Mostrar llenado de campos");
  r[31] = 4;
  r[32] = 2;
  r[33] = 3;
  r[34] = 'p';
  r[35] = 'q';
  r.replace(36, 4, "1b<>");
  r.replace(56, 2, "pq");
  const char* cells[] = {"p, 1, D", "q, b, P", "-, -, -", "q, >, P",
                         "-, -, -", "-, -, -", "-, -, -", "-, -, -"};
  for (int i = 0; i < 8; ++i) {
    const std::size_t at = (i < 4 ? 76 : 236) + 8 * (i % 4);  // row 2 starts 160 bytes later
    r[at] = 7;
    r.replace(at + 1, 7, cells[i]);
  }
  r.replace(3276, storedInput.size(), storedInput);
  return r;
}

void ExpectSameMachine(const MachineDefinition& got, const MachineDefinition& want) {
  EXPECT_EQ(got.description, want.description);
  ASSERT_EQ(got.stateCount, want.stateCount);
  ASSERT_EQ(got.symbolCount, want.symbolCount);
  EXPECT_EQ(got.initialState, want.initialState);
  EXPECT_EQ(got.finalState, want.finalState);
  for (int i = 1; i <= want.stateCount; ++i) EXPECT_EQ(got.states[i], want.states[i]) << i;
  for (int j = 1; j <= want.symbolCount; ++j) EXPECT_EQ(got.symbols[j], want.symbols[j]) << j;
  for (int r = 1; r <= want.stateCount; ++r) {
    for (int c = 1; c <= want.symbolCount; ++c) {
      EXPECT_EQ(got.transitions.cells[r][c], want.transitions.cells[r][c]) << r << "," << c;
    }
  }
}

TEST(MachineFileExample, TextFileIsWrittenByteForByteAndReadBack) {
  TempFolder folder;
  const MachineDefinition machine = ExampleMachine();
  InputString input = InputOf("<11>");
  ASSERT_TRUE(WriteMachineFile('T', folder.path(), machine, input));
  const std::string_view example = kExampleText;
  EXPECT_EQ(ReadBytes(folder / "VedOD-Ejemplo.txt"), example.substr(0, example.find("6 Contenido")))
      << "no input line before a save";
  ASSERT_TRUE(SaveInputToMachineFile('T', folder.path(), machine, input));
  EXPECT_EQ(ReadBytes(folder / "VedOD-Ejemplo.txt"), kExampleText);

  World world;
  world.machine.name = "Ejemplo";
  ASSERT_TRUE(world.Read('T', folder.path()));
  ExpectSameMachine(world.machine, machine);
  EXPECT_EQ(InputText(world.input), "<11>");
  EXPECT_EQ(std::string(world.tape.cells.data(), 4), "<11>");
}

TEST(MachineFileExample, BinaryRecordIsWrittenByteForByteAndReadBack) {
  TempFolder folder;
  const MachineDefinition machine = ExampleMachine();
  InputString input = InputOf("<11>");
  ASSERT_TRUE(WriteMachineFile('B', folder.path(), machine, input));
  EXPECT_EQ(ReadBytes(folder / "VedOD-Ejemplo.trn"), ExampleRecord("bbbb"))
      << "a new machine stores blanks as long as the current input";
  ASSERT_TRUE(SaveInputToMachineFile('B', folder.path(), machine, input));
  EXPECT_EQ(ReadBytes(folder / "VedOD-Ejemplo.trn"), ExampleRecord("<11>"));

  World world;
  world.machine.name = "Ejemplo";
  world.tape.cells.fill('#');
  ASSERT_TRUE(world.Read('B', folder.path()));
  ExpectSameMachine(world.machine, machine);
  EXPECT_EQ(InputText(world.input), "<11>");
  EXPECT_EQ(std::string(world.tape.cells.data(), 6), "<11>##") << "no blanks after the input";
}

TEST(MachineFileExample, SavingAnInputChangesOnlyItsBytesOfTheRecord) {
  TempFolder folder;
  std::string record = ExampleRecord("<1111111>");
  record[40] = 'Q';                   // a symbol slot beyond the count
  record.replace(3290, 3, "old");     // stored input bytes after the new input
  record[3400] = 'Z';                 // the last byte
  WriteBytes(folder / "VedOD-Ejemplo.trn", record);
  InputString input = InputOf("<1>");
  ASSERT_TRUE(SaveInputToMachineFile('B', folder.path(), ExampleMachine(), input));
  std::string expected = record;
  expected[33] = 2;
  expected.replace(3276, 3, "<1>");
  EXPECT_EQ(ReadBytes(folder / "VedOD-Ejemplo.trn"), expected);
}

struct RoundTripCase {
  const char* name;
  char kind;
  std::function<MachineDefinition()> make;
};

class MachineRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(MachineRoundTrip, WrittenMachineReadsBackIntoAnyEarlierMachine) {
  const RoundTripCase& c = GetParam();
  TempFolder folder;
  const MachineDefinition machine = c.make();
  InputString input = InputOf("<0123>");
  ASSERT_TRUE(WriteMachineFile(c.kind, folder.path(), machine, input));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

  World world;
  world.machine = ExampleMachine();  // an earlier machine's leftovers
  world.machine.description = "antes";
  world.machine.name = machine.name;
  ASSERT_TRUE(world.Read(c.kind, folder.path()));
  ExpectSameMachine(world.machine, machine);
  EXPECT_EQ(world.machine.name, machine.name);
  // The binary kind stores blanks for the input; the text kind stores none.
  EXPECT_EQ(world.input.lastIndex, c.kind == 'B' ? 5 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MachineRoundTrip,
    ::testing::Values(RoundTripCase{"ExampleBinary", 'B', ExampleMachine},
                      RoundTripCase{"ExampleText", 'T', ExampleMachine},
                      RoundTripCase{"FullGridBinary", 'B', FullMachine},
                      RoundTripCase{"FullGridText", 'T', FullMachine}),
    [](const auto& info) { return std::string(info.param.name); });

class MachineFileKinds : public ::testing::TestWithParam<char> {};

TEST_P(MachineFileKinds, OfSeveralSavedInputsTheLastWins) {
  const char kind = GetParam();
  TempFolder folder;
  const MachineDefinition machine = ExampleMachine();
  InputString input = InputOf("<1>");
  ASSERT_TRUE(WriteMachineFile(kind, folder.path(), machine, input));
  for (const char* text : {"<1111111111>", "<11111>", "<1>"}) {
    input = InputOf(text);
    ASSERT_TRUE(SaveInputToMachineFile(kind, folder.path(), machine, input));
  }
  World world;
  world.machine.name = machine.name;
  ASSERT_TRUE(world.Read(kind, folder.path()));
  EXPECT_EQ(InputText(world.input), "<1>");
  if (kind == 'T') {
    const std::string file = ReadBytes(folder / "VedOD-Ejemplo.txt");
    EXPECT_TRUE(file.ends_with("=\r\n6 Contenido de cinta: < 1 1 1 1 1 1 1 1 1 1 >;\r\n"
                               "6 Contenido de cinta: < 1 1 1 1 1 >;\r\n"
                               "6 Contenido de cinta: < 1 >;\r\n"))
        << file;
  }
}

TEST_P(MachineFileKinds, InputOfTwentyFiveCharactersIsKeptWhole) {
  const char kind = GetParam();
  TempFolder folder;
  const MachineDefinition machine = ExampleMachine();
  InputString input;
  const std::string text = "<abcdefghijklmnopqrstuvw>";
  ASSERT_EQ(text.size(), 25u);
  input = InputOf(text);
  ASSERT_TRUE(WriteMachineFile(kind, folder.path(), machine, input));
  ASSERT_TRUE(SaveInputToMachineFile(kind, folder.path(), machine, input));
  World world;
  world.machine.name = machine.name;
  ASSERT_TRUE(world.Read(kind, folder.path()));
  EXPECT_EQ(world.input.lastIndex, 24);
  EXPECT_EQ(InputText(world.input), text);
  EXPECT_EQ(std::string(world.tape.cells.begin(), world.tape.cells.end()), text);
}

TEST_P(MachineFileKinds, SavingAnInputNeedsAnExistingFileOfThatKind) {
  const char kind = GetParam();
  const char otherKind = kind == 'B' ? 'T' : 'B';
  TempFolder folder;
  const MachineDefinition machine = ExampleMachine();
  InputString input = InputOf("<1>");
  ASSERT_TRUE(WriteMachineFile(otherKind, folder.path(), machine, input));
  EXPECT_FALSE(SaveInputToMachineFile(kind, folder.path(), machine, input));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// Stored with one kind, looked for with the other: the reader finds nothing and changes nothing.
TEST_P(MachineFileKinds, ReadingTheOtherKindAnswersNoAndChangesNothing) {
  const char kind = GetParam();
  TempFolder folder;
  InputString input = InputOf("<1>");
  ASSERT_TRUE(WriteMachineFile(kind, folder.path(), FullMachine(), input));
  World world;
  world.machine = ExampleMachine();
  world.machine.name = FullMachine().name;
  EXPECT_FALSE(world.Read(kind == 'B' ? 'T' : 'B', folder.path()));
  ExpectSameMachine(world.machine, ExampleMachine());
}

// A directory named like the machine file: opening it for writing fails even for root.
TEST_P(MachineFileKinds, WritersAnswerNoWhenTheFileCannotBeOpenedForWriting) {
  const char kind = GetParam();
  TempFolder folder;
  MachineDefinition machine = ExampleMachine();
  const fs::path taken = *MachineFilePath(folder.path(), machine.name, kind);
  fs::create_directory(taken);
  InputString input = InputOf("<1>");
  EXPECT_FALSE(WriteMachineFile(kind, folder.path(), machine, input));
  EXPECT_FALSE(SaveInputToMachineFile(kind, folder.path(), machine, input));
  World world;
  world.machine.name = machine.name;
  EXPECT_FALSE(world.Read(kind, folder.path()));
  EXPECT_TRUE(fs::is_directory(taken));
}

// Read-only machine file, checked as the unprivileged user (see file_test_support.h): it loads,
// and neither writer touches it. The folder is writable by everyone, so only the file's own
// mode stands in the writers' way.
TEST_P(MachineFileKinds, ReadOnlyFileLoadsButIsNotWritten) {
  const char kind = GetParam();
  TempFolder folder;
  const MachineDefinition machine = ExampleMachine();
  InputString input = InputOf("<11>");
  ASSERT_TRUE(WriteMachineFile(kind, folder.path(), machine, input));
  const fs::path file = *MachineFilePath(folder.path(), machine.name, kind);
  const std::string before = ReadBytes(file);
  fs::permissions(file, fs::perms(0444));
  fs::permissions(folder.path(), fs::perms(0777));
  const fs::path where = folder.path();
  MTSIM_EXPECT_AS_UNPRIVILEGED_USER(([&] {
    World world;
    world.machine.name = machine.name;
    InputString other = InputOf("<1>");
    return world.Read(kind, where) && world.machine.stateCount == 2 &&
           !SaveInputToMachineFile(kind, where, machine, other) &&
           !WriteMachineFile(kind, where, machine, other);
  }()));
  EXPECT_EQ(ReadBytes(file), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MachineFileKinds, ::testing::Values('B', 'T'),
                         [](const auto& info) { return info.param == 'B' ? "Binary" : "Text"; });

TEST(MachineFileNames, UnsafeNamesNeverReachTheFileSystem) {
  TempFolder folder;
  fs::create_directory(folder / "sub");
  for (const char* name : {"sub/x", "..", ".", "a\\b", "tab\there", "nl\n", "del\x7F"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsSafeMachineName(name));
    MachineDefinition machine = ExampleMachine();
    machine.name = name;
    InputString input = InputOf("<1>");
    World world;
    world.machine.name = name;
    for (const char kind : {'B', 'T'}) {
      EXPECT_FALSE(WriteMachineFile(kind, folder.path(), machine, input));
      EXPECT_FALSE(SaveInputToMachineFile(kind, folder.path(), machine, input));
      EXPECT_FALSE(world.Read(kind, folder.path()));
    }
  }
  EXPECT_TRUE(fs::is_empty(folder / "sub"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(MachineFileNames, NamesAreUtf8FileNamesTakenAsTheyAre) {
  TempFolder folder;
  for (const char* name : {"Ejemplo_007", "Ni\xC3\xB1o \xC3\xBC", ""}) EXPECT_TRUE(IsSafeMachineName(name));
  MachineDefinition machine = ExampleMachine();
  machine.name = "Ni\xC3\xB1o";
  InputString input = InputOf("<1>");
  ASSERT_TRUE(WriteMachineFile('T', folder.path(), machine, input));
  EXPECT_EQ(fs::directory_iterator(folder.path())->path().filename().string(),
            "VedOD-Ni\xC3\xB1o.txt");
}

// A file from outside the folder (the command line's, one opened in the page) by its name alone.
TEST(MachineFileNames, AFileFromOutsideIsKnownByItsExtensionAndItsStem) {
  const struct {
    const char* file;
    char kind;
    const char* machine;
  } rows[] = {
      {"VedOD-Palindromo.trn", 'B', "Palindromo"},
      {"carpeta/Palindromo.TXT", 'T', "Palindromo"},
      {"ej1.Jff", 'J', "ej1"},
      {"VedOD-.trn", 'B', ""},
      {"vedod-x.trn", 'B', "vedod-x"},  // the prefix is the folder's, case and all
      {"VedOD-VedOD-x.txt", 'T', "VedOD-x"},
      {"notas.md", 0, "notas"},
      {"sin_extension", 0, "sin_extension"},
      {"Ni\xC3\xB1o.trn", 'B', "Ni\xC3\xB1o"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(MachineFileKind(row.file), row.kind) << row.file;
    EXPECT_EQ(MachineNameOfFile(row.file), row.machine) << row.file;
  }
}

// Damaged files kept in the test data folder, read through the file system.
TEST(MachineFileDamaged, BinaryFileShorterThanARecordFailsBeforeAnythingIsCopied) {
  TempFolder folder;
  fs::copy_file(filetest::TestDataDir() / "VedOD-corto.trn", folder / "VedOD-corto.trn");
  World world;
  world.machine = ExampleMachine();
  world.machine.name = "corto";
  EXPECT_THROW(world.Read('B', folder.path()), std::ios_base::failure);
  ExpectSameMachine(world.machine, ExampleMachine());
}

TEST(MachineFileDamaged, BinaryCountsAndInputLengthBeyondTheSlotsAreBounded) {
  TempFolder folder;
  fs::copy_file(filetest::TestDataDir() / "VedOD-desbordado.trn",
                folder / "VedOD-desbordado.trn");
  World world;
  world.machine.name = "desbordado";
  ASSERT_TRUE(world.Read('B', folder.path()));
  // No more states and symbols than the grid can show and check.
  EXPECT_EQ(world.machine.symbolCount, 10);
  EXPECT_EQ(world.machine.stateCount, 12);
  EXPECT_EQ(world.machine.description.size(), 30u);
  EXPECT_EQ(world.machine.transitions.cells[12][10].size(), 7u);
  EXPECT_TRUE(world.machine.transitions.cells[13][11].empty());
  EXPECT_EQ(world.input.lastIndex, 24);
}

TEST(MachineFileDamaged, HandMadeTextFileIsReadWithinItsLimits) {
  TempFolder folder;
  fs::copy_file(filetest::TestDataDir() / "VedOD-deforme.txt", folder / "VedOD-deforme.txt");
  World world;
  world.machine = ExampleMachine();
  world.machine.name = "deforme";
  ASSERT_TRUE(world.Read('T', folder.path()));
  EXPECT_EQ(world.machine.description, "Mostrar llenado de campos") << "its ';' lies past byte 255";
  EXPECT_EQ(world.machine.symbolCount, 10);
  EXPECT_EQ(world.machine.stateCount, 12);
  EXPECT_EQ(world.machine.transitions.cells[20][1], "r, 1, D") << "row 20 is the last one read";
  EXPECT_EQ(InputText(world.input), "<1>") << "what follows Ctrl-Z is not read";
}

// A text machine file is refused by its size, before anything is read or copied: the window's
// error box and the command line's damaged file both come from here.
TEST(MachineFileDamaged, TextFileOverTheBoundIsRefusedBeforeItIsRead) {
  TempFolder folder;
  const fs::path file = folder / "VedOD-largo.txt";
  WriteBytes(file, kExampleText);
  fs::resize_file(file, kMaxTextMachineBytes);  // the rest are NUL bytes: lines nobody reads
  World world;
  world.machine.name = "largo";
  ASSERT_TRUE(world.Read('T', folder.path()));
  ExpectSameMachine(world.machine, ExampleMachine());

  fs::resize_file(file, kMaxTextMachineBytes + 1);
  World refused;
  refused.machine = FullMachine();
  refused.machine.name = "largo";
  try {
    refused.Read('T', folder.path());
    ADD_FAILURE() << "read";
  } catch (const DamagedMachineFile& damaged) {
    EXPECT_STREQ(damaged.what(),
                 "Error de E/S al leer 'VedOD-largo.txt': tiene 1048577 bytes y una máquina de "
                 "texto no pasa de 1048576");
    EXPECT_EQ(damaged.reason(), "tiene 1048577 bytes y una máquina de texto no pasa de 1048576");
  }
  ExpectSameMachine(refused.machine, FullMachine());
}

TEST(MachineFileDamaged, BinaryFileShorterThanARecordIsADamagedFile) {
  TempFolder folder;
  WriteBytes(folder / "VedOD-x.trn", "short");
  World world;
  world.machine.name = "x";
  try {
    world.Read('B', folder.path());
    ADD_FAILURE() << "read";
  } catch (const DamagedMachineFile& damaged) {
    EXPECT_STREQ(damaged.what(), "Error de E/S al leer 'VedOD-x.trn': Fin de archivo inesperado");
    EXPECT_EQ(damaged.reason(), "tiene 5 bytes y una máquina ocupa 3401");
  }
}

// Under an address-space cap of 256 MiB: the binary machine read as its first record, the text
// machine refused by its size.
bool ReadsHugeFilesUnderACap(const fs::path& folder) {
#if !defined(__SANITIZE_ADDRESS__)  // AddressSanitizer reserves terabytes of address space
  rlimit cap{};
  cap.rlim_cur = cap.rlim_max = 256u << 20;
  if (::setrlimit(RLIMIT_AS, &cap) != 0) return false;
#endif
  World binary, text;
  binary.machine.name = text.machine.name = "Ejemplo";
  bool refused = false;
  try {
    text.Read('T', folder);
  } catch (const DamagedMachineFile&) {
    refused = true;
  }
  return binary.Read('B', folder) && binary.machine.stateCount == 2 && refused;
}

// Files of several gigabytes (sparse: they take no disk), read in a child process with its
// memory capped far below their size.
TEST(MachineFileDamaged, HugeFilesAreNeverReadWhole) {
  TempFolder folder;
  const MachineDefinition machine = ExampleMachine();
  InputString input = InputOf("<11>");
  ASSERT_TRUE(WriteMachineFile('B', folder.path(), machine, input));
  ASSERT_TRUE(WriteMachineFile('T', folder.path(), machine, input));
  for (const char* name : {"VedOD-Ejemplo.trn", "VedOD-Ejemplo.txt"}) {
    fs::resize_file(folder / name, std::uintmax_t{3} << 30);
  }
  const fs::path where = folder.path();
  EXPECT_EXIT(std::_Exit(ReadsHugeFilesUnderACap(where) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// The sizes of the alphabets as the file gives them, before the grid's bounds.
TEST(MachineFileRead, AlphabetSizesAreThoseOfTheFile) {
  struct Row {
    const char* name;
    std::string content;
    int states, symbols;
  };
  const std::vector<Row> rows = {
      {"the example", kExampleText, 2, 4},
      {"13 states and 11 symbols", "3 Alfabeto entrada. : 0 1 2 3 4 5 6 7 8 9 a;\r\n"
                                   "4 Alfabeto estados. : a b c d e f g h i j k l m;\r\n", 13, 11},
      {"the last line counts", "4 Alfabeto estados. : a b c d e f g h i j k l m;\r\n"
                               "4 Alfabeto estados. : p q;\r\n", 2, 0},
      {"no alphabet lines", "hola mundo\r\n", 0, 0},
  };
  for (const Row& row : rows) {
    MachineDefinition machine;
    Tape tape;
    InputString input;
    AlphabetSizes sizes;
    DecodeTextMachine(row.content, machine, tape, input, &sizes);
    EXPECT_EQ(sizes.states, row.states) << row.name;
    EXPECT_EQ(sizes.symbols, row.symbols) << row.name;
    EXPECT_LE(machine.stateCount, kMaxStates) << row.name;
    EXPECT_LE(machine.symbolCount, kMaxSymbols) << row.name;
  }
  std::string record = ExampleRecord("<1>");
  record[31] = 40;
  record[32] = static_cast<char>(200);
  MachineDefinition machine;
  Tape tape;
  InputString input;
  AlphabetSizes sizes;
  DecodeBinaryMachine(record, machine, tape, input, &sizes);
  EXPECT_EQ(sizes.states, 200);
  EXPECT_EQ(sizes.symbols, 40);
  EXPECT_EQ(machine.stateCount, 12);
  EXPECT_EQ(machine.symbolCount, 10);
}

// Without a symbol count a '5' line without ';' is bounded by the table's 20 columns.
TEST(MachineFileRead, FiveLineWithoutSymbolCountStopsAtTheLastColumn) {
  MachineDefinition machine;
  ASSERT_EQ(machine.symbolCount, 0);
  std::string line = "5 Funci\xF3n transici\xF3n:";
  for (int k = 1; k <= 25; ++k) line += std::string(" q, ") + static_cast<char>('A' + k) + ", D";
  Tape tape;
  InputString input;
  DecodeTextMachine(line, machine, tape, input);
  EXPECT_EQ(machine.transitions.cells[1][1], "q, B, D");
  EXPECT_EQ(machine.transitions.cells[1][20], "q, U, D");
  EXPECT_EQ(machine.symbolCount, 0);
}

// A file longer than the reader's buffer, with a CR LF split across two reads.
TEST(MachineFileRead, LongTextFileIsReadAcrossBufferBoundaries) {
  TempFolder folder;
  std::string text;
  while (text.size() < 65535 - 40) text += "comentario sin numero, se salta\r\n";
  text += std::string(65535 - text.size(), 'x');  // the CR lands on the last byte of a read
  text += "\r\n6 Contenido de cinta: < 1 >;\r\n";
  WriteBytes(folder / "VedOD-largo.txt", text);
  World world;
  world.machine.name = "largo";
  ASSERT_TRUE(world.Read('T', folder.path()));
  EXPECT_EQ(InputText(world.input), "<1>");
}

// Decoding of hand-made text files, line by line. Every row starts from the same earlier state.
struct TextCase {
  const char* name;
  std::string content;
  std::function<void(const MachineDefinition&, const Tape&, const InputString&)> check;
};

class TextDecoding : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextDecoding, LinesAreReadByTheirPositions) {
  MachineDefinition machine = ExampleMachine();
  machine.description = "antes";
  Tape tape;
  tape.cells.fill('#');
  InputString input = InputOf("<antes>");
  DecodeTextMachine(GetParam().content, machine, tape, input);
  GetParam().check(machine, tape, input);
}

std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const auto line : lines) (text += line) += "\r\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextDecoding,
    ::testing::Values(
        TextCase{"DescriptionCutAtFirstSemicolon", Lines({"0 Comentario .......: a;b;"}),
                 [](auto& m, auto&, auto&) { EXPECT_EQ(m.description, "a"); }},
        TextCase{"EmptyDescriptionKeepsTheOldOne", Lines({"0 Comentario .......: ;"}),
                 [](auto& m, auto&, auto&) { EXPECT_EQ(m.description, "antes"); }},
        TextCase{"LongDescriptionCutToThirty",
                 Lines({"0 Comentario .......: 1234567890123456789012345678901234;"}),
                 [](auto& m, auto&, auto&) {
                   EXPECT_EQ(m.description, "123456789012345678901234567890");
                 }},
        TextCase{"SymbolsBeyondTenGiveTen",
                 Lines({"3 Alfabeto entrada. : a b c d e f g h i j k l;"}),
                 [](auto& m, auto&, auto&) {
                   EXPECT_EQ(m.symbolCount, 10);
                   EXPECT_EQ(std::string(&m.symbols[1], 10), "abcdefghij");
                   EXPECT_EQ(m.symbols[11], '\0');
                 }},
        TextCase{"StatesBeyondTwelveGiveTwelve",
                 Lines({"4 Alfabeto estados. : a b c d e f g h i j k l m n;"}),
                 [](auto& m, auto&, auto&) {
                   EXPECT_EQ(m.stateCount, 12);
                   EXPECT_EQ(std::string(&m.states[1], 12), "abcdefghijkl");
                   EXPECT_EQ(m.states[13], '\0');
                 }},
        TextCase{"ShortFiveLineFillsOnlyCellsBeforeItsSemicolon",
                 Lines({"5 Funci\xF3n transici\xF3n: q, <, I q, 1, N;"}),
                 [](auto& m, auto&, auto&) {
                   EXPECT_EQ(m.transitions.cells[1][1], "q, <, I");
                   EXPECT_EQ(m.transitions.cells[1][2], "q, 1, N");
                   EXPECT_EQ(m.transitions.cells[1][3], "-, -, -");
                   EXPECT_EQ(m.transitions.cells[1][4], "q, >, P");
                 }},
        TextCase{"CutCellIsNotTaken", Lines({"5 Funci\xF3n transici\xF3n: q, <, I q, 1"}),
                 [](auto& m, auto&, auto&) {
                   EXPECT_EQ(m.transitions.cells[1][1], "q, <, I");
                   EXPECT_EQ(m.transitions.cells[1][2], "q, b, P");
                 }},
        TextCase{"TooShortLinesChangeNothing",
                 Lines({"1", "2 Estado final .... :", "3 Alfabeto entrada. :",
                        "4 Alfabeto estados. : ", "5 Funci\xF3n transici\xF3n:",
                        "6 Contenido de cinta:"}),
                 [](auto& m, auto& t, auto& in) {
                   ExpectSameMachine(m, [] {
                     auto e = ExampleMachine();
                     e.description = "antes";
                     return e;
                   }());
                   EXPECT_EQ(in.lastIndex, 0) << "no usable '6' line";
                   EXPECT_EQ(t.cells[0], '#');
                 }},
        TextCase{"ThreeInputLinesTheLastWins",
                 Lines({"6 Contenido de cinta: < 1 1 1 >;", "6 Contenido de cinta: < 1 1 >;",
                        "6 Contenido de cinta: < 1 >;"}),
                 [](auto&, auto& t, auto& in) {
                   EXPECT_EQ(InputText(in), "<1>");
                   EXPECT_EQ(std::string(t.cells.data(), 6), "<1>>>#") << "earlier lines' cells stay";
                 }},
        TextCase{"InputBeyondTwentyFiveIsCut",
                 Lines({"6 Contenido de cinta: a b c d e f g h i j k l m n o p q r s t u v w x y "
                        "z A B;"}),
                 [](auto&, auto& t, auto& in) {
                   EXPECT_EQ(in.lastIndex, 24);
                   EXPECT_EQ(t.cells[24], 'y');
                 }},
        TextCase{"NoNumberedLinesOnlyClearsTheInputLength",
                 Lines({"==========", "hola", "7 otra cosa: x;", ""}),
                 [](auto& m, auto& t, auto& in) {
                   EXPECT_EQ(m.description, "antes");
                   EXPECT_EQ(m.stateCount, 2);
                   EXPECT_EQ(in.lastIndex, 0);
                   EXPECT_EQ(in.chars[1], 'a') << "the characters stay";
                   EXPECT_EQ(t.cells[0], '#');
                 }},
        TextCase{"CtrlZEndsTheFile",
                 "1 Estado inicial... : z;\r\n\x1A" "2 Estado final .... : z;\r\n",
                 [](auto& m, auto&, auto&) {
                   EXPECT_EQ(m.initialState, 'z');
                   EXPECT_EQ(m.finalState, 'q');
                 }},
        TextCase{"BareLineEndsAndNoFinalLineEnd",
                 "1 Estado inicial... : y;\n2 Estado final .... : z;\r6 : < 1 >;",
                 [](auto& m, auto&, auto& in) {
                   EXPECT_EQ(m.initialState, 'y');
                   EXPECT_EQ(m.finalState, 'z');
                   EXPECT_EQ(InputText(in), "<1>");
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mtsim
