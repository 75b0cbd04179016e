// Machine files through mtsim-lote: damaged files refused by every command, valida, convierte
// (JFLAP's .jff included) and diagrama.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "lote_support.h"
#include "model/code_page.h"

namespace mtsim::lote {
namespace {

using namespace testing;

// A text machine file from its numbered lines; the layout of the values is the window's.
std::string TextMachine(const std::string& states, const std::string& symbols, char initial,
                        char final, const std::vector<std::string>& rows = {}) {
  std::string text = "1 Estado inicial... : " + std::string(1, initial) + ";\r\n" +
                     "2 Estado final .... : " + std::string(1, final) + ";\r\n" +
                     "3 Alfabeto entrada. :";
  for (const char c : symbols) (text += ' ') += c;
  text += ";\r\n4 Alfabeto estados. :";
  for (const char c : states) (text += ' ') += c;
  text += ";\r\n";
  for (const std::string& row : rows) text += "5                   : " + row + ";\r\n";
  return text;
}

std::string BinaryRecordWithCounts(int symbols, int states) {
  MachineDefinition m = mtsim::testing::MakeMachine("pf", "01b");
  m.finalState = 'f';
  std::string record = EncodeBinaryMachine(m, InputString{});
  record[31] = static_cast<char>(symbols);
  record[32] = static_cast<char>(states);
  return record;
}

struct DamagedFile {
  const char* name;
  const char* fileName;
  std::function<void(const fs::path&)> write;
  const char* reason;
};

std::vector<DamagedFile> DamagedFiles() {
  return {
      {"an empty text file", "vacio.txt", [](const fs::path& f) { WriteBytes(f, ""); }, "no tiene estados"},
      {"a text that is no machine", "hola.txt", [](const fs::path& f) { WriteBytes(f, "hola mundo\n"); },
       "no tiene estados"},
      {"a binary file shorter than a record", "corto.trn",
       [](const fs::path& f) { fs::copy_file(kData / "VedOD-corto.trn", f); },
       "tiene 100 bytes y una máquina ocupa 3401"},
      {"random bytes", "azar.trn",
       [](const fs::path& f) {
         std::mt19937 random(3401);
         std::string bytes(kMachineRecordSize, '\0');
         for (char& b : bytes) b = static_cast<char>(random());
         WriteBytes(f, bytes);
       },
       // mt19937 is the same everywhere: its count byte of the states says 117.
       "tiene 117 estados y una máquina tiene a lo sumo 12"},
      {"no symbols", "sinsimbolos.trn", [](const fs::path& f) { WriteBytes(f, BinaryRecordWithCounts(0, 2)); },
       "no tiene símbolos"},
      {"13 states", "trece.txt",
       [](const fs::path& f) { WriteBytes(f, TextMachine("abcdefghijklm", "01b", 'a', 'b')); },
       "tiene 13 estados y una máquina tiene a lo sumo 12"},
      {"11 symbols", "once.txt",
       [](const fs::path& f) { WriteBytes(f, TextMachine("pf", "0123456789b", 'p', 'f')); },
       "tiene 11 símbolos y una máquina tiene a lo sumo 10"},
      {"a control character among the states", "control.txt",
       [](const fs::path& f) { WriteBytes(f, TextMachine(std::string("p\x01" "f"), "01b", 'p', 'f')); },
       "el alfabeto de estados tiene el carácter de control de código 1 en la posición 2"},
      {"a repeated symbol", "repetido.txt",
       [](const fs::path& f) { WriteBytes(f, TextMachine("pf", "01b1", 'p', 'f')); },
       "el alfabeto de símbolos repite '1' en las posiciones 2 y 4"},
      {"an initial state that is none", "inicial.txt",
       [](const fs::path& f) { WriteBytes(f, TextMachine("pf", "01b", 'z', 'f')); },
       "el estado inicial 'z' no es uno de los estados"},
      {"a final state that is none", "final.txt",
       [](const fs::path& f) { WriteBytes(f, TextMachine("pf", "01b", 'p', '\0')); },
       "el estado final el carácter de control de código 0 no es uno de los estados"},
      {"a text file over 1 MiB", "enorme.txt",
       [](const fs::path& f) {
         WriteBytes(f, TextMachine("pf", "01b", 'p', 'f'));
         fs::resize_file(f, kMaxTextMachineBytes + 1);
       },
       "tiene 1048577 bytes y una máquina de texto no pasa de 1048576"},
  };
}

// Every command refuses a file that holds no machine with the same line and exit code 2.
TEST(DamagedMachines, EveryCommandRefusesThemWithTheReason) {
  TempFolder folder;
  const fs::path cases = folder / "casos.txt";
  WriteBytes(cases, "<01> acepta\n");
  for (const DamagedFile& file : DamagedFiles()) {
    const fs::path path = folder / file.fileName;
    file.write(path);
    const std::string expected =
        "ERROR: Máquina dañada: '" + path.string() + "': " + file.reason + "\n";
    const std::vector<std::vector<std::string>> commands = {
        {"ejecuta", path.string(), "<01>"},
        {"prueba", path.string(), cases.string()},
        {"diagrama", path.string()},
        {"complejidad", path.string(), "<0>", "<01>", "<011>", "<0111>"},
        {"convierte", path.string(), (folder / "VedOD-nueva.txt").string()},
    };
    for (const auto& args : commands) {
      const Ran ran = Lote(args);
      EXPECT_EQ(ran.code, kExitUsage) << file.name << ", " << args[0];
      EXPECT_EQ(ran.out, "") << file.name << ", " << args[0];
      EXPECT_EQ(ran.err, expected) << file.name << ", " << args[0];
    }
    EXPECT_FALSE(fs::exists(folder / "VedOD-nueva.txt")) << file.name;

    const Ran graded = Lote({"califica", cases.string(), path.string(), "--formato", "json"});
    EXPECT_EQ(graded.code, kExitDone) << file.name;
    EXPECT_EQ(json::parse(graded.out).at(0)["error"], "Máquina dañada: " + std::string(file.reason))
        << file.name;

    const Ran checked = Lote({"valida", path.string()});
    EXPECT_EQ(checked.code, kExitFailed) << file.name;
    EXPECT_EQ(checked.out.rfind(path.string() + ": dañada", 0), 0u) << file.name << "\n" << checked.out;
    EXPECT_NE(checked.out.find("\n  error: " + std::string(file.reason) + "\n"), std::string::npos)
        << file.name << "\n" << checked.out;
    fs::remove(path);
  }
}

// The window loads a machine whose cells the definition check refuses, and aborts a run there:
// so does the command line, and valida names those cells as warnings.
TEST(DamagedMachines, CellFaultsStayLoadableAndAreWarnings) {
  TempFolder folder;
  const fs::path path = folder / "VedOD-celdas.txt";
  WriteBytes(path, TextMachine("pf", "01b", 'p', 'f', {"p, 1, D p, 0, ! f, b, P", "-, -, - x, 1, D -, -, -"}));
  const Ran ran = Lote({"ejecuta", path.string(), "<1", "<0b", "--formato", "csv"});
  EXPECT_EQ(ran.code, kExitDone) << ran.err;
  EXPECT_NE(ran.out.find("\n<1,-1,aborta,0,"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("\n<0b,0,acepta,1,"), std::string::npos) << ran.out;

  const Ran checked = Lote({"valida", path.string(), Example("Palindromo")});
  EXPECT_EQ(checked.code, kExitDone);
  EXPECT_EQ(checked.out,
            path.string() + ": correcta, 2 avisos\n"
            "  aviso: celda del estado 'p' con el símbolo '1' ('p, 0, !'): movimiento inválido; "
            "una ejecución que llegue a ella aborta\n"
            "  aviso: celda del estado 'f' con el símbolo '1' ('x, 1, D'): estado inválido; una "
            "ejecución que llegue a ella aborta\n" +
                Example("Palindromo") + ": correcta\n");
}

TEST(Valida, ListsEveryFaultAndExitsByTheWorst) {
  TempFolder folder;
  const fs::path several = folder / "varios.txt";
  WriteBytes(several, TextMachine("pfp", "01b0", 'z', 'f'));
  const Ran ran = Lote({"valida", several.string(), "--formato", "json"});
  EXPECT_EQ(ran.code, kExitFailed);
  const json files = json::parse(ran.out);
  EXPECT_EQ(files.at(0)["estado"], "dañada");
  EXPECT_EQ(files.at(0)["errores"], json({"el alfabeto de estados repite 'p' en las posiciones 1 y 3",
                                          "el alfabeto de símbolos repite '0' en las posiciones 1 y 4",
                                          "el estado inicial 'z' no es uno de los estados"}));

  std::vector<std::string> all = {"valida"};
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    if (entry.path().filename().string().rfind("VedOD-", 0) == 0) all.push_back(entry.path().string());
  }
  const Ran examples = Lote(all);
  EXPECT_EQ(examples.code, kExitDone) << examples.out;

  const Ran missing = Lote({"valida", Example("Palindromo"), (folder / "nada.trn").string(), several.string()});
  EXPECT_EQ(missing.code, kExitUsage);
  EXPECT_NE(missing.out.find("nada.trn: ilegible\n  error: no se puede leer '"), std::string::npos)
      << missing.out;
  EXPECT_NE(missing.out.find("varios.txt: dañada"), std::string::npos) << "the others are still checked";
}

// A binary file is read as one record: bytes after it are never read.
TEST(HugeFiles, ABinaryFileIsReadAsItsFirstRecord) {
  TempFolder folder;
  const fs::path path = folder / "VedOD-grande.trn";
  fs::copy_file(Example("Palindromo"), path);
  fs::resize_file(path, std::uintmax_t{3} << 30);  // sparse: no disk is used
  const Ran ran = Lote({"ejecuta", path.string(), "<0110>", "--formato", "csv"});
  EXPECT_EQ(ran.code, kExitDone) << ran.err;
  EXPECT_NE(ran.out.find("<0110>,3,acepta,14,"), std::string::npos) << ran.out;

  const fs::path text = folder / "VedOD-grande.txt";
  fs::copy_file(Example("Palindromo", ".txt"), text);
  fs::resize_file(text, std::uintmax_t{3} << 30);
  const Ran refused = Lote({"ejecuta", text.string(), "<0110>"});
  EXPECT_EQ(refused.code, kExitUsage);
  EXPECT_EQ(refused.err, "ERROR: Máquina dañada: '" + text.string() +
                             "': tiene 3221225472 bytes y una máquina de texto no pasa de 1048576\n");
}

// --- convierte ---------------------------------------------------------------------------------

TEST(Convierte, RoundTripsByteForByteBothWaysWithNoScratchFolder) {
  TempFolder folder, scratch;
  // Nothing is written to the temporary folder any more.
  const char* oldTemporary = ::getenv("TMPDIR");
  const std::string saved = oldTemporary ? oldTemporary : "";
  ::setenv("TMPDIR", scratch.path().c_str(), 1);
  for (const char* name : {"Incremento_binario", "Palindromo", "LBA_0n1n2n", "Paridad_aborta"}) {
    const fs::path text = folder / (std::string("VedOD-") + name + ".txt");
    const fs::path binary = folder / (std::string("VedOD-") + name + ".trn");
    ASSERT_EQ(Lote({"convierte", Example(name), text.string()}).code, kExitDone) << name;
    EXPECT_EQ(ReadBytes(text), ReadBytes(Example(name, ".txt"))) << name;
    ASSERT_EQ(Lote({"convierte", text.string(), binary.string()}).code, kExitDone) << name;
    EXPECT_EQ(ReadBytes(binary), ReadBytes(Example(name))) << name;
  }
  if (oldTemporary) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
  EXPECT_TRUE(fs::is_empty(scratch.path()));
}

TEST(Convierte, ReplacesAnExistingFileOnlyWhenForced) {
  TempFolder folder;
  const fs::path target = folder / "VedOD-x.txt";
  WriteBytes(target, "old");
  const Ran refused = Lote({"convierte", Example("Palindromo"), target.string()});
  EXPECT_EQ(refused.code, kExitUsage);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "ERROR: no se puede escribir '" + target.string() +
                             "': ya existe (use --forzar)\n");
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(Lote({"convierte", Example("Palindromo"), target.string(), "--forzar"}).code, kExitDone);
  EXPECT_EQ(ReadBytes(target), ReadBytes(Example("Palindromo", ".txt")));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// --forzar replaces only what the user may write, as the window's save does; checked as the
// unprivileged user (see file_test_support.h) in a folder everyone may write.
TEST(Convierte, ForcedReplacesOnlyWhatTheUserMayWrite) {
  TempFolder folder;
  fs::permissions(folder.path(), fs::perms(0777));
  const fs::path source = folder / "VedOD-fuente.trn";
  fs::copy_file(Example("Palindromo"), source);
  fs::permissions(source, fs::perms(0644));
  struct Row {
    const char* fileName;
    unsigned mode;
  };
  // Owned by root: for the unprivileged user also another user's file.
  const std::vector<Row> rows = {{"VedOD-solo_lectura.txt", 0444}, {"VedOD-modo_000.txt", 0000},
                                 {"VedOD-ajeno.txt", 0644}};
  for (const Row& row : rows) {
    const fs::path target = folder / row.fileName;
    WriteBytes(target, "del otro");
    fs::permissions(target, fs::perms(row.mode));
    MTSIM_EXPECT_AS_UNPRIVILEGED_USER(([&] {
      const Ran ran = Lote({"convierte", source.string(), target.string(), "--forzar"});
      return ran.code == kExitUsage &&
             ran.err == "ERROR: no se puede escribir '" + target.string() + "': Permiso denegado\n";
    }()));
    fs::permissions(target, fs::perms(0644));
    EXPECT_EQ(ReadBytes(target), "del otro") << row.fileName;
  }
  EXPECT_EQ(filetest::NamesIn(folder.path()),
            (std::vector<std::string>{"VedOD-ajeno.txt", "VedOD-fuente.trn", "VedOD-modo_000.txt",
                                      "VedOD-solo_lectura.txt"}));
}

// --- JFLAP -------------------------------------------------------------------------------------

TEST(Jflap, TrnToJffToTrnGivesTheSameMachine) {
  TempFolder folder;
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("VedOD-", 0) != 0) continue;
    const fs::path jff = folder / (entry.path().stem().string() + entry.path().extension().string().substr(1) + ".jff");
    const fs::path back = folder / ("back" + entry.path().extension().string());
    ASSERT_EQ(Lote({"convierte", entry.path().string(), jff.string()}).code, kExitDone) << name;
    const Ran ran = Lote({"convierte", jff.string(), back.string(), "--forzar"});
    ASSERT_EQ(ran.code, kExitDone) << name << ran.err;
    EXPECT_EQ(ReadBytes(back), ReadBytes(entry.path())) << name;
  }
}

// What JFLAP reads: states with the blank as an empty read, the halting cells into "acepta" or
// "rechaza", and no transition for an inexecutable cell.
TEST(Jflap, TheMappingAsJflapReadsIt) {
  TempFolder folder;
  const fs::path jff = folder / "incremento.jff";
  ASSERT_EQ(Lote({"convierte", Example("Incremento_binario"), jff.string()}).code, kExitDone);
  const std::string xml = ReadBytes(jff);
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>", 0), 0u);
  EXPECT_NE(xml.find("<type>turing</type>"), std::string::npos);
  // JFLAP's own layout: each state a block with its tag, and the list of automata.
  EXPECT_NE(xml.find("<block id=\"0\" name=\"p\">\n\t\t\t<tag>Machine0</tag>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<!--The list of automata-->\n\t\t<Machine0/>\n\t\t<Machine1/>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<initial/>"), std::string::npos);
  EXPECT_NE(xml.find("name=\"acepta\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<final/>"), std::string::npos);
  EXPECT_NE(xml.find("<read/>"), std::string::npos) << "the blank is read as JFLAP's blank";
  EXPECT_EQ(xml.find("<read>b</read>"), std::string::npos);
}

// Edited in JFLAP (which drops the comment), a file maps by its states and transitions: mtsim's
// input without cell 0 is JFLAP's word, which the mapping lays after a blank cell ('>' given a
// free symbol); an accepted input stays accepted with the same tape shifted by that cell, any
// other stays unaccepted (an inexecutable cell is no transition, so a rejection in JFLAP).
TEST(Jflap, WithoutItsCommentAFileKeepsTheVerdicts) {
  TempFolder folder;
  struct Row {
    const char* machine;
    std::vector<std::string> inputs;
  };
  const std::vector<Row> rows = {
      {"Palindromo", {"<0110>", "<10>", "<1001001>", "<0111>", "<1>", "<>"}},
      {"Ceros_unos", {"<01>", "<0011>", "<10>", "<001>"}},
      {"Paridad_aborta", {"<11>", "<1101>", "<111>"}},
      {"Complemento_indef", {"<0121>", "<01>"}},
  };
  for (const Row& row : rows) {
    const fs::path jff = folder / (std::string(row.machine) + ".jff");
    ASSERT_EQ(Lote({"convierte", Example(row.machine), jff.string(), "--forzar"}).code, kExitDone);
    std::string xml = ReadBytes(jff);
    const std::size_t comment = xml.find("<!--mtsim-lote maquina:");
    ASSERT_NE(comment, std::string::npos);
    xml.erase(comment, xml.find("-->", comment) + 3 - comment);
    WriteBytes(jff, xml);
    const fs::path mapped = folder / (std::string("VedOD-") + row.machine + ".txt");
    const Ran converted = Lote({"convierte", jff.string(), mapped.string(), "--forzar"});
    ASSERT_EQ(converted.code, kExitDone) << row.machine << converted.err;
    const JflapMachine mapping = ImportJflap(xml, jff.string());
    for (const std::string& input : row.inputs) {
      const Ran original = Lote({"ejecuta", Example(row.machine), input, "--formato", "json"});
      const std::string laid = Utf8FromCodePage(mapping.TapeInput(input.substr(1)));
      const Ran again = Lote({"ejecuta", mapped.string(), laid, "--formato", "json"});
      ASSERT_EQ(again.code, kExitDone) << again.err;
      const std::string before = json::parse(original.out).at(0)["resultado"];
      const std::string after = json::parse(again.out).at(0)["resultado"];
      if (before == "acepta" || before == "bucle") {
        EXPECT_EQ(after, before) << row.machine << " " << input;
      } else {
        EXPECT_TRUE(after == "rechaza" || after == "aborta") << row.machine << " " << input << ": " << after;
      }
      const std::string tape = json::parse(original.out).at(0)["cinta"];
      EXPECT_EQ(json::parse(again.out).at(0)["cinta"],
                Utf8FromCodePage(mapping.TapeInput(CodePageFromUtf8(tape).value().substr(1))))
          << row.machine << " " << input;
    }
  }
}

// A machine as JFLAP writes one: states q0..q2, q2 final, the blank as an empty element; even
// numbers of a's. JFLAP's word "aaaa" is mtsim's "<baaaa": the added initial state I steps over
// the blank of cell 1 onto the first a.
TEST(Jflap, AHandWrittenFileRunsWithJflapsVerdicts) {
  TempFolder folder;
  const fs::path jff = folder / "pares.jff";
  WriteBytes(jff, R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?><!--Created with JFLAP 7.1.--><structure>
	<type>turing</type>
	<automaton>
		<!--The list of states.-->
		<state id="0" name="q0">
			<x>81.0</x>
			<y>109.0</y>
			<initial/>
		</state>
		<state id="1" name="q1">
			<x>224.0</x>
			<y>110.0</y>
		</state>
		<state id="2" name="q2">
			<x>114.0</x>
			<y>253.0</y>
			<final/>
		</state>
		<!--The list of transitions.-->
		<transition>
			<from>0</from>
			<to>1</to>
			<read>a</read>
			<write>x</write>
			<move>R</move>
		</transition>
		<transition>
			<from>1</from>
			<to>0</to>
			<read>a</read>
			<write>x</write>
			<move>R</move>
		</transition>
		<transition>
			<from>0</from>
			<to>2</to>
			<read/>
			<write/>
			<move>L</move>
		</transition>
	</automaton>
</structure>)");
  const fs::path text = folder / "VedOD-pares.txt";
  const Ran converted = Lote({"convierte", jff.string(), text.string()});
  ASSERT_EQ(converted.code, kExitDone) << converted.err;
  EXPECT_EQ(ReadBytes(text), "==============================================================\r\n"
                             "====== SIMULADOR DE MAQUINA DE TURING - LIBRO QUIRVANEL ======\r\n"
                             "==============================================================\r\n"
                             "0 Comentario .......: pares;\r\n"
                             "1 Estado inicial... : I;\r\n"
                             "2 Estado final .... : 2;\r\n"
                             "3 Alfabeto entrada. : a x b;\r\n"
                             "4 Alfabeto estados. : 0 1 2 I;\r\n"
                             "5 Funci\xF3n transici\xF3n: 1, x, D 0, x, P 2, b, I;\r\n"
                             "5                   : 0, x, D 1, x, P 1, b, P;\r\n"
                             "5                   : 2, a, P 2, x, P 2, b, P;\r\n"
                             "5                   : I, a, P I, x, P 0, b, D;\r\n"
                             "==============================================================\r\n");
  const Ran ran = Lote({"ejecuta", text.string(), "<baaaa", "<baaa", "<b", "<baa", "--formato", "csv"});
  ASSERT_EQ(ran.code, kExitDone) << ran.err;
  EXPECT_NE(ran.out.find("\n<baaaa,3,acepta,6,2,"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("\n<baaa,2,rechaza,4,1,"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("\n<b,-1,acepta,2,2,"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("\n<baa,1,acepta,4,2,"), std::string::npos) << ran.out;
  // What the mapping did, on the standard error.
  EXPECT_NE(converted.err.find("el estado 'q0' de JFLAP es '0'\n"), std::string::npos) << converted.err;
  EXPECT_NE(converted.err.find("el estado 'q2' de JFLAP es '2' (el final)\n"), std::string::npos);
  EXPECT_NE(converted.err.find("el estado 'I' es el inicial añadido"), std::string::npos);
  EXPECT_NE(converted.err.find("da el veredicto de JFLAP en toda palabra de hasta "), std::string::npos);
}

TEST(Jflap, WhatDoesNotMapIsRefused) {
  TempFolder folder;
  const auto state = [](int id, const char* extra = "") {
    return "<state id=\"" + std::to_string(id) + "\" name=\"q" + std::to_string(id) + "\">" + extra + "</state>";
  };
  const auto move = [](int from, int to, const std::string& read, const std::string& rest = "<write>x</write><move>R</move>") {
    return "<transition><from>" + std::to_string(from) + "</from><to>" + std::to_string(to) +
           "</to>" + read + rest + "</transition>";
  };
  const auto file = [](const std::string& body, const char* type = "turing") {
    return "<?xml version=\"1.0\"?><structure><type>" + std::string(type) + "</type><automaton>" + body +
           "</automaton></structure>";
  };
  std::string thirteen;
  for (int k = 0; k < 13; ++k) thirteen += state(k, k == 0 ? "<initial/>" : k == 12 ? "<final/>" : "");
  std::string elevenSymbols = state(0, "<initial/>");
  for (char c = 'c'; c < 'c' + 10; ++c) {
    elevenSymbols += move(0, 0, std::string("<read>") + c + "</read>",
                          std::string("<write>") + c + "</write><move>R</move>");
  }
  // The structure alone, after a document type of the row's own.
  const auto body = [&file](const std::string& inside) {
    const std::string whole = file(inside);
    return whole.substr(whole.find("<structure>"));
  };
  // Ten entities, each ten of the one before: a billion bytes from a few hundred.
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE structure [<!ENTITY l0 \"ha\">";
  for (int k = 1; k < 10; ++k) {
    laughs += "<!ENTITY l" + std::to_string(k) + " \"";
    for (int n = 0; n < 10; ++n) laughs += "&l" + std::to_string(k - 1) + ";";
    laughs += "\">";
  }
  laughs += "]>" + body(state(0, "<initial/>") + move(0, 0, "<read>&l9;</read>"));
  struct Row {
    const char* name;
    std::string xml;
    const char* message;
  };
  const std::vector<Row> rows = {
      {"several tapes", file("<tapes>2</tapes>" + state(0, "<initial/>")), "tiene varias cintas"},
      {"a tape attribute", file(state(0, "<initial/>") + move(0, 0, "<read tape=\"2\">a</read>")),
       "tiene varias cintas"},
      {"a block holding a machine",
       file("<block id=\"0\" name=\"q0\"><tag>Machine0</tag><initial/></block>"
            "<Machine0><type>turing</type><automaton>" + state(0, "<initial/>") + "</automaton></Machine0>"),
       "tiene un bloque de construcción que contiene una máquina ('Machine0')"},
      {"an automaton inside a block",
       file("<block id=\"0\" name=\"q0\"><tag>Machine0</tag><initial/><automaton/></block>"),
       "tiene un bloque de construcción que contiene una máquina"},
      {"nondeterminism", file(state(0, "<initial/>") + state(1) + move(0, 0, "<read>a</read>") + move(0, 1, "<read>a</read>")),
       "no es determinista: el estado 'q0' tiene dos transiciones al leer 'a'"},
      {"13 states", file(thirteen), "tiene 13 estados (contando uno final)"},
      {"11 symbols", file(elevenSymbols), "tiene 11 símbolos (con el blanco)"},
      {"outside Windows-1252", file(state(0, "<initial/>") + move(0, 0, "<read>\xCE\xB1</read>")),
       "el símbolo 'α' no es de Windows-1252"},
      {"a wildcard", file(state(0, "<initial/>") + move(0, 0, "<read>~</read>")), "usa los comodines"},
      {"a move of its own", file(state(0, "<initial/>") + move(0, 0, "<read>a</read>", "<write>a</write><move>X</move>")),
       "un movimiento 'X' no es R, L ni S"},
      {"a finite automaton", file(state(0, "<initial/>"), "fa"),
       "no es una máquina de Turing de JFLAP (tipo 'fa')"},
      {"no initial state", file(state(0)), "no tiene estado inicial"},
      {"not XML", "<structure><type>turing</type>", "no es XML válido"},
      // Entities: bounded, never undefined, never outside the file; what is echoed is escaped
      // and short.
      {"entities that grow", laughs, "sus entidades crecen más de lo que un archivo de JFLAP puede tener"},
      {"an undefined entity", "<?xml version=\"1.0\" standalone=\"no\"?><!DOCTYPE structure SYSTEM \"x.dtd\">" +
                                  body(state(0, "<initial/>") + move(0, 0, "<read>&nada;</read>")),
       "usa la entidad no definida '&nada;'"},
      {"an external entity", "<?xml version=\"1.0\"?><!DOCTYPE structure [<!ENTITY e SYSTEM \"/etc/passwd\">]>" +
                                 body(state(0, "<initial/>") + move(0, 0, "<read>&e;</read>")),
       "usa una entidad externa"},
      {"a type with lines", "<?xml version=\"1.0\"?><!DOCTYPE structure [<!ENTITY n \"&#10;ERROR: x\">]>"
                            "<structure><type>fa&n;</type></structure>",
       "(tipo 'fa\\nERROR: x')"},
      {"a long type", file(state(0, "<initial/>"), "fffffffffffffffffffffffffffffffffffffffffffffffffffff"),
       "(tipo 'ffffffffffffffffffffffffffffffffffffffff…')"},
  };
  for (const Row& row : rows) {
    const fs::path jff = folder / "m.jff";
    WriteBytes(jff, row.xml);
    const Ran ran = Lote({"convierte", jff.string(), (folder / "VedOD-m.txt").string()});
    EXPECT_EQ(ran.code, kExitUsage) << row.name;
    EXPECT_EQ(ran.err.rfind("ERROR: no se puede convertir '" + jff.string() + "': ", 0), 0u)
        << row.name << ": " << ran.err;
    EXPECT_NE(ran.err.find(row.message), std::string::npos) << row.name << ": " << ran.err;
    EXPECT_FALSE(fs::exists(folder / "VedOD-m.txt")) << row.name;
  }
}

// --- diagrama ----------------------------------------------------------------------------------

TEST(Diagrama, TheStateGraphWithTitleStartArrowAndStackedLabels) {
  const Ran ran = Lote({"diagrama", Example("Complemento_indef", ".txt")});
  ASSERT_EQ(ran.code, kExitDone) << ran.err;
  const std::string& dot = ran.out;
  EXPECT_EQ(dot.rfind("digraph \"Complemento_indef\" {\n", 0), 0u) << dot;
  const MachineFile file = ReadMachinePath(Example("Complemento_indef"));
  EXPECT_NE(dot.find("label=\"" + file.machine.description + "\", labelloc=t"), std::string::npos) << dot;
  EXPECT_NE(dot.find("inicio [shape=point"), std::string::npos) << dot;
  EXPECT_NE(dot.find("inicio -> \"p\";"), std::string::npos) << dot;
  EXPECT_NE(dot.find("\"f\" [shape=doublecircle];"), std::string::npos) << dot;
  // Each transition a line of its pair's label; the 2 leads to the undefined state '-'.
  EXPECT_NE(dot.find("\"p\" -> \"p\" [label=\"0 → 1, D\\l1 → 0, D\\l\"];"), std::string::npos) << dot;
  EXPECT_NE(dot.find("\"p\" -> \"-\" [label=\"2 → 2, N\\l\"];"), std::string::npos) << dot;
}

TEST(Diagrama, LeavesOutUndefinedCellsAndEscapesQuotes) {
  MachineDefinition m = mtsim::testing::MakeMachine(
      "p\"f", "1\\b<", {{'p', '1', "\", \\, D"}, {'"', 'b', "f, b, P"}, {'p', '<', "p, <, I"}});
  m.finalState = 'f';
  m.name = "comillas";
  SetTableCell(m.transitions, 1, 2, "-, -, -");
  const std::string dot = DiagramDot(m);
  EXPECT_NE(dot.find("graph [rankdir=LR, nodesep=0.6, label=\"comillas\""), std::string::npos) << dot;
  EXPECT_NE(dot.find("  \"p\" -> \"\\\"\" [label=\"1 → \\\\, D\\l\"];\n"), std::string::npos) << dot;
  EXPECT_NE(dot.find("  \"p\" -> \"p\" [label=\"< → <, I\\l\"];\n"), std::string::npos) << dot;
  EXPECT_NE(dot.find("  \"\\\"\" -> \"f\" [label=\"b → b, P\\l\"];\n"), std::string::npos) << dot;
  EXPECT_EQ(dot.find("-, -, -"), std::string::npos);
  EXPECT_EQ(std::count(dot.begin(), dot.end(), '\n'), 13) << dot;
}

TEST(Diagrama, SvgDrawnByGraphviz) {
  if (std::system("command -v dot > /dev/null 2>&1") != 0) GTEST_SKIP() << "no Graphviz";
  const Ran ran = Lote({"diagrama", Example("Palindromo"), "--formato", "svg"});
  ASSERT_EQ(ran.code, kExitDone) << ran.err;
  EXPECT_NE(ran.out.find("<svg"), std::string::npos);
  EXPECT_NE(ran.out.find("&gt; → &gt;, I"), std::string::npos) << "the end markers read as themselves";
  EXPECT_NE(ran.out.find("Acepta pal"), std::string::npos) << "the description is the title";

  // Without Graphviz on the path, the reason, and nothing written.
  const char* path = ::getenv("PATH");
  const std::string saved = path ? path : "";
  ::setenv("PATH", "/nonexistent", 1);
  const Ran missing = Lote({"diagrama", Example("Palindromo"), "--formato", "svg"});
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(missing.code, kExitUsage);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err.rfind("ERROR: --formato svg necesita Graphviz (la orden dot)", 0), 0u) << missing.err;
}

// A dot that never ends or never stops writing is stopped at its limit, with the reason; the
// limits are small here so that the test waits little.
TEST(Diagrama, DotIsStoppedAtItsTimeAndOutputLimits) {
  TempFolder folder;
  struct Row {
    const char* name;
    const char* script;
    const char* error;
  };
  const std::vector<Row> rows = {
      {"a dot that hangs", "#!/bin/sh\nexec /bin/sleep 60\n",
       "Graphviz (dot) no terminó en 300 milisegundos; se detuvo"},
      {"a dot that hangs with its input unread and a child of its own",
       "#!/bin/sh\n/bin/sleep 60 &\nwait\n", "Graphviz (dot) no terminó en 300 milisegundos; se detuvo"},
      {"a dot that floods", "#!/bin/sh\nexec /usr/bin/yes '<svg>'\n",
       "Graphviz (dot) escribió más de 65536 bytes; se detuvo"},
  };
  const std::string dot = DiagramDot(ReadMachinePath(Example("Palindromo")).machine);
  const char* path = ::getenv("PATH");
  const std::string saved = path ? path : "";
  ::setenv("PATH", folder.path().c_str(), 1);
  for (const Row& row : rows) {
    WriteBytes(folder / "dot", row.script);
    fs::permissions(folder / "dot", fs::perms::owner_all);
    try {
      SvgFromDot(dot, DotLimits{std::chrono::milliseconds(300), 64 * 1024});
      ADD_FAILURE() << row.name << ": no error";
    } catch (const CommandError& error) {
      EXPECT_EQ(std::string(error.what()), row.error) << row.name;
    }
  }
  // A dot that answers within the limits is read whole.
  WriteBytes(folder / "dot", "#!/bin/sh\n/bin/cat > /dev/null\necho '<svg/>'\n");
  fs::permissions(folder / "dot", fs::perms::owner_all);
  EXPECT_EQ(SvgFromDot(dot, DotLimits{std::chrono::milliseconds(20000), 64 * 1024}), "<svg/>\n");
  ::setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace mtsim::lote
