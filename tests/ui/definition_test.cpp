// Defining, checking, storing, editing and closing machines: "Nueva Máquina", the definition
// panel and the three buttons under the grid.
#include <QTest>

#include "harness.h"
#include "ui/codepage.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

const QString kCaption = QStringLiteral("Máquina de Turing : Función de Transición ");
const QColor kSilverColour(192, 192, 192);

struct Fields {
  QString states, symbols, initial, final, name, objective;
};

// "Nueva Máquina", the six fields, "Define transiciones".
void DefineNewMachine(FormHarness& h, const Fields& fields) {
  h.click("Button20");
  h.type("Edit30", fields.states);
  h.type("Edit31", fields.symbols);
  h.type("Edit33", fields.initial);
  h.type("Edit34", fields.final);
  h.type("Edit32", fields.name);
  h.type("Edit38", fields.objective);
  h.click("Button25");
}

bool Enabled(FormHarness& h, const char* name) { return h.get<QWidget>(name)->isEnabled(); }

QString Alphabet(const std::array<char, kSlotCapacity + 1>& chars, int count) {
  return FromCodePage(std::string_view(chars.data() + 1, static_cast<std::size_t>(count)));
}

// The machine stored in the working folder under name.
MachineDefinition StoredMachine(const FormHarness& h, const std::string& name, char kind = 'B') {
  MachineDefinition machine;
  machine.name = name;
  Tape tape;
  InputString input;
  if (!ReadMachineFile(kind, h.folder(), machine, tape, input)) {
    qWarning("machine %s not readable", name.c_str());
  }
  return machine;
}

}  // namespace

class DefinitionTest : public QObject {
  Q_OBJECT

 private slots:
  void exampleStoredAndListed_data();
  void exampleStoredAndListed();
  void definitionFields_data();
  void definitionFields();
  void newMachineCommand();
  void confirmStoresOrReports_data();
  void confirmStoresOrReports();
  void confirmAsksBeforeReplacing_data();
  void confirmAsksBeforeReplacing();
  void editStoresLoadedAlphabetsUnderNewName_data();
  void editStoresLoadedAlphabetsUnderNewName();
  void closeMachine_data();
  void closeMachine();
  void loadWhileNewMachineTyped_data();
  void loadWhileNewMachineTyped();
  void textFileRefusesWhatItCannotHold_data();
  void textFileRefusesWhatItCannotHold();
};

void DefinitionTest::exampleStoredAndListed_data() {
  QTest::addColumn<char>("kind");
  QTest::newRow("binary") << 'B';
  QTest::newRow("text") << 'T';
}

void DefinitionTest::exampleStoredAndListed() {
  QFETCH(char, kind);
  FormHarness h;
  h.start();
  if (kind == 'T') {
    h.click("Button8");
    h.click("Button9");   // input kind, for "Lee Máquina"
    h.click("Button17");  // output kind, for "Confirma"
    h.click("Button11");
  }
  h.type("Edit30", QStringLiteral("left over"));
  h.click("Button20");
  QVERIFY(h.visible("GroupBox11"));
  QCOMPARE(h.get<QWidget>("GroupBox11")->pos(), QPoint(50, 180));
  for (const char* field : {"Edit30", "Edit31", "Edit33", "Edit34", "Edit32", "Edit38"}) {
    QVERIFY2(h.text(field).isEmpty(), field);
  }
  QVERIFY(h.visible("Button29") && h.visible("Button30"));
  QVERIFY(!Enabled(h, "Button29") && !Enabled(h, "Button30"));
  QVERIFY(!h.visible("Button32"));
  QCOMPARE(h.text("Label50"), QStringLiteral("En edición"));

  h.click("Button18");
  h.click("Button25");
  QVERIFY(h.dialogs.empty());
  const MachineDefinition& machine = h.session().machine();
  QCOMPARE(machine.stateCount, 6);
  QCOMPARE(machine.symbolCount, 6);
  QCOMPARE(Alphabet(machine.states, 6), QStringLiteral("pqrstu"));
  QCOMPARE(Alphabet(machine.symbols, 6), QStringLiteral("1234><"));
  QCOMPARE(machine.initialState, 'p');
  QCOMPARE(machine.finalState, 'u');
  QCOMPARE(machine.name, std::string("Ejemplo_007"));
  QCOMPARE(machine.description, std::string("Mostrar llenado de campos"));
  QCOMPARE(machine.loaded, false);
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c) {
      QCOMPARE(h.cell(r, c), QStringLiteral("_, _, _"));
      QCOMPARE(h.get<QLineEdit>(GridCellName(r, c).toUtf8().constData())->palette().color(QPalette::Base),
               kSilverColour);
    }
  }
  QCOMPARE(h.cell(1, 7), QStringLiteral(" "));
  QCOMPARE(h.cell(7, 1), QStringLiteral(" "));
  QCOMPARE(h.text(kRowHeaderNames[5]), QStringLiteral("u"));
  QCOMPARE(h.text(kColumnHeaderNames[4]), QStringLiteral(">"));
  QCOMPARE(h.text(kRowHeaderNames[6]), QStringLiteral(" "));
  QCOMPARE(h.text("GroupBox5"), kCaption + QStringLiteral("de Ejemplo_007"));
  QVERIFY(h.visible("Label74") && h.visible("Label75"));
  QCOMPARE(h.text("Label75"), QStringLiteral("Mostrar llenado de campos"));
  QVERIFY(!h.visible("GroupBox11"));
  QVERIFY(Enabled(h, "Button29") && Enabled(h, "Button30"));
  QCOMPARE(h.text("Label50"), QStringLiteral("En edición"));

  h.click("Button29");
  QCOMPARE(h.texts(), QStringList{QStringLiteral("Máquina resguardada OK")});
  QCOMPARE(h.session().machine().loaded, true);
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  // "Confirma" hides nothing.
  QVERIFY(h.visible("Button29") && Enabled(h, "Button29") && h.visible("Label75"));
  const char* fileName = kind == 'B' ? "VedOD-Ejemplo_007.trn" : "VedOD-Ejemplo_007.txt";
  QVERIFY(std::filesystem::is_regular_file(h.folder() / fileName));
  const MachineDefinition stored = StoredMachine(h, "Ejemplo_007", kind);
  QCOMPARE(stored.stateCount, 6);
  QCOMPARE(Alphabet(stored.symbols, 6), QStringLiteral("1234><"));
  QCOMPARE(stored.finalState, 'u');
  QCOMPARE(stored.description, std::string("Mostrar llenado de campos"));
  QCOMPARE(stored.transitions.cells[6][6], std::string("_, _, _"));

  h.click("Button5");
  QCOMPARE(h.lastText(), QStringLiteral("ERROR: Máquina cargada"));
  h.click("Button30");
  h.click("Button5");
  const QStringList listed = h.lines("ListBox2");
  QCOMPARE(listed.size(), 1);
  QVERIFY2(listed[0].startsWith(QStringLiteral("001 ")) &&
               listed[0].endsWith(QStringLiteral(" VedOD-Ejemplo_007")),
           qPrintable(listed[0]));
}

void DefinitionTest::definitionFields_data() {
  QTest::addColumn<QString>("states");
  QTest::addColumn<QString>("symbols");
  QTest::addColumn<QString>("initial");
  QTest::addColumn<QString>("final");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("objective");
  QTest::addColumn<QString>("message");  // empty: accepted
  QTest::addColumn<int>("stateCount");   // what the model holds afterwards
  QTest::addColumn<int>("symbolCount");
  QTest::addColumn<int>("initialState");  // when accepted
  QTest::addColumn<QByteArray>("description");

  const QString symbolsMessage = QStringLiteral("ERROR: Alfabeto de Cinta sin definir o inválido");
  const QString statesMessage = QStringLiteral("ERROR: Conjunto de Estados sin definir o inválido");
  const QString initialMessage = QStringLiteral("ERROR: Estado inicial inválido");
  const QString nameMessage = QStringLiteral("ERROR: Denominación inválida");
  const auto row = [](const char* tag, const QString& st, const QString& sy, const QString& in,
                      const QString& fi, const QString& na, const QString& ob, const QString& message,
                      int stateCount, int symbolCount, char initial, const QByteArray& description) {
    QTest::newRow(tag) << st << sy << in << fi << na << ob << message << stateCount << symbolCount
                       << static_cast<int>(static_cast<unsigned char>(initial)) << description;
  };
  const QString ok;
  // Refused before anything is taken: the model keeps its start-up counts of 0.
  row("12 states, 10 symbols", "abcdefghijkl", "0123456789", "a", "l", "Doce_estados", "Limites", ok,
      12, 10, 'a', "Limites");
  row("13 states", "abcdefghijklm", "01", "a", "b", "Trece", "", statesMessage, 0, 0, 0, "");
  row("no states", "", "01", "a", "b", "Vacio", "", statesMessage, 0, 0, 0, "");
  row("state outside Windows-1252", QStringLiteral("pΩr"), "01", "p", "r", "Omega", "", statesMessage,
      0, 0, 0, "");
  // The states are taken before the tape alphabet is tested.
  row("11 symbols", "pqr", "0123456789b", "p", "r", "Once_simbolos", "", symbolsMessage, 3, 0, 0, "");
  row("no symbols", "pqr", "", "p", "r", "Sin_simbolos", "", symbolsMessage, 3, 0, 0, "");
  row("CJK symbol", "pqr", QStringLiteral("01\u4E2D"), "p", "r", "Simbolo_CJK", "", symbolsMessage, 3, 0, 0, "");
  row("euro sign as a state", QStringLiteral("p€r"), "01<>b", QStringLiteral("€"), "r", "Euro_", "", ok,
      3, 5, '\x80', "");
  row("repeated state", "ppq", "01<>b", "p", "q", "Repetido", "", ok, 3, 5, 'p', "");
  row("initial '-'", "pqr", "01<>b", "-", "r", "Guion", "", ok, 3, 5, '-', "");
  row("initial '_'", "pqr", "01<>b", "_", "r", "Subrayado", "", ok, 3, 5, '_', "");
  row("initial of two characters", "pqr", "01<>b", "qp", "r", "Dos_letras", "", ok, 3, 5, 'q', "");
  // Later failures leave the alphabets already taken.
  row("initial not a state", "pqr", "01<>b", "x", "r", "Inicial", "", initialMessage, 3, 5, 0, "");
  row("initial empty", "pqr", "01<>b", "", "r", "Inicial", "", initialMessage, 3, 5, 0, "");
  row("initial outside Windows-1252", "pqr", "01<>b", QStringLiteral("Ω"), "r", "Inicial", "",
      initialMessage, 3, 5, 0, "");
  row("final not a state", "pqr", "01<>b", "p", "x", "Final", "",
      QStringLiteral("ERROR: Estado Final inválido"), 3, 5, 0, "");
  row("4-character name", "pqr", "01<>b", "p", "r", "Abcd", "", nameMessage, 3, 5, 0, "");
  row("5-character name", "pqr", "01<>b", "p", "r", "Ab cd", "", ok, 3, 5, 'p', "");
  row("name with '/'", "pqr", "01<>b", "p", "r", "../../fuera", "", nameMessage, 3, 5, 0, "");
  row("name with '\\'", "pqr", "01<>b", "p", "r", "..\\..\\fuera", "", nameMessage, 3, 5, 0, "");
  row("name with a control character", "pqr", "01<>b", "p", "r", "uno\tdos", "", nameMessage, 3, 5, 0, "");
  row("name '.'", "pqr", "01<>b", "p", "r", ".", "", nameMessage, 3, 5, 0, "");
  row("name '..'", "pqr", "01<>b", "p", "r", "..", "", nameMessage, 3, 5, 0, "");
  // Only a name the catalogue can give back is taken: up to 20 characters, no '.', each one
  // that Windows-1252 holds.
  row("20-character name", "pqr", "01<>b", "p", "r", "Veinte_caracteres_ok", "", ok, 3, 5, 'p', "");
  row("21-character name", "pqr", "01<>b", "p", "r", "Veintiun_caracteres_x", "", nameMessage, 3, 5,
      0, "");
  row("name with '.'", "pqr", "01<>b", "p", "r", "Suma.v2", "", nameMessage, 3, 5, 0, "");
  row("name outside Windows-1252", "pqr", "01<>b", "p", "r", QStringLiteral("Omega_Ω"), "",
      nameMessage, 3, 5, 0, "");
  row("name with an emoji", "pqr", "01<>b", "p", "r", QStringLiteral("Cara_\U0001F600"), "",
      nameMessage, 3, 5, 0, "");
  row("40-character objective", "pqr", "01<>b", "p", "r", "Objetivo", QString(30, 'a') + QString(10, 'z'),
      ok, 3, 5, 'p', QByteArray(30, 'a'));
  row("objective outside Windows-1252", "pqr", "01<>b", "p", "r", "Objetivo", QStringLiteral("Ωmega €"), ok,
      3, 5, 'p', "?mega \x80");
}

void DefinitionTest::definitionFields() {
  QFETCH(QString, states);
  QFETCH(QString, symbols);
  QFETCH(QString, initial);
  QFETCH(QString, final);
  QFETCH(QString, name);
  QFETCH(QString, objective);
  QFETCH(QString, message);
  QFETCH(int, stateCount);
  QFETCH(int, symbolCount);
  QFETCH(int, initialState);
  QFETCH(QByteArray, description);
  FormHarness h;
  h.start();
  const std::string startName = h.session().machine().name;
  const QString startCaption = h.text("GroupBox5");
  DefineNewMachine(h, {states, symbols, initial, final, name, objective});
  const MachineDefinition& machine = h.session().machine();
  QCOMPARE(machine.stateCount, stateCount);
  QCOMPARE(machine.symbolCount, symbolCount);
  QCOMPARE(machine.loaded, false);
  QCOMPARE(h.text("Label50"), QStringLiteral("En edición"));
  if (!message.isEmpty()) {
    QCOMPARE(h.texts(), QStringList{message});
    QCOMPARE(machine.name, startName);
    QVERIFY(h.visible("GroupBox11"));
    QVERIFY(!Enabled(h, "Button29"));
    // The grid and its headers still show what they showed before.
    QCOMPARE(h.text(kRowHeaderNames[0]), QStringLiteral(" "));
    QCOMPARE(h.cell(1, 1), QStringLiteral("       "));
    QCOMPARE(h.text("GroupBox5"), startCaption);
    if (stateCount > 0) QCOMPARE(Alphabet(machine.states, stateCount), states);
    return;
  }
  QVERIFY(h.dialogs.empty());
  QCOMPARE(static_cast<int>(static_cast<unsigned char>(machine.initialState)), initialState);
  QCOMPARE(QString::fromUtf8(machine.name), name);
  QCOMPARE(QByteArray::fromStdString(machine.description), description);
  QCOMPARE(h.text("Label75"), FromCodePage(machine.description));
  QCOMPARE(h.text("GroupBox5"), kCaption + QStringLiteral("de ") + name);
  QCOMPARE(Alphabet(machine.states, stateCount), states);
  QCOMPARE(h.cell(stateCount, symbolCount), QStringLiteral("_, _, _"));
  QVERIFY(!h.visible("GroupBox11"));
  QVERIFY(Enabled(h, "Button29") && Enabled(h, "Button30"));
}

void DefinitionTest::newMachineCommand() {
  FormHarness h;
  h.start();
  h.click("Button20");
  h.click("Button18");
  h.click("Button25");
  h.type(GridCellName(1, 1).toUtf8().constData(), QStringLiteral("q, 1, D"));

  // A second "Nueva Máquina" while the new machine is edited starts over on blank cells; the
  // headers and the description line still show the earlier definition.
  h.click("Button20");
  QVERIFY(h.dialogs.empty());
  QVERIFY(h.visible("GroupBox11"));
  QVERIFY(h.text("Edit30").isEmpty() && h.text("Edit32").isEmpty());
  QCOMPARE(h.cell(1, 1), QStringLiteral("       "));
  QCOMPARE(h.text(kRowHeaderNames[0]), QStringLiteral("p"));
  QVERIFY(h.visible("Label75"));
  QCOMPARE(h.text("Label75"), QStringLiteral("Mostrar llenado de campos"));
  QVERIFY(h.visible("Button29") && !Enabled(h, "Button29"));
  QVERIFY(h.visible("Button30") && !Enabled(h, "Button30"));

  // Once stored, the machine is loaded: refused until "Cierra".
  h.click("Button18");
  h.click("Button25");
  h.click("Button29");
  QCOMPARE(h.lastText(), QStringLiteral("Máquina resguardada OK"));
  h.click("Button20");
  QCOMPARE(h.lastText(), QStringLiteral("ERROR: Máquina en edición"));
  QVERIFY(!h.visible("GroupBox11"));
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QVERIFY(Enabled(h, "Button29"));
  h.click("Button30");
  h.click("Button20");
  QCOMPARE(h.dialogs.size(), std::size_t{2});
  QVERIFY(h.visible("GroupBox11"));
  QCOMPARE(h.text("Label50"), QStringLiteral("En edición"));
}

void DefinitionTest::confirmStoresOrReports_data() {
  QTest::addColumn<bool>("blocked");  // a directory holds the machine file's name
  QTest::newRow("file written") << false;
  QTest::newRow("file cannot be written") << true;
}

void DefinitionTest::confirmStoresOrReports() {
  QFETCH(bool, blocked);
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  h.loadMachineAndInput(QStringLiteral("<01>"));
  h.runToEnd(20);
  QCOMPARE(h.session().cases().caseCount, 1);
  h.click("Button30");
  if (blocked) std::filesystem::create_directory(h.folder() / "VedOD-Ejemplo_007.trn");
  h.click("Button20");
  h.click("Button18");
  h.click("Button25");
  h.type(GridCellName(1, 1).toUtf8().constData(), QStringLiteral("q, 1, D"));
  h.click("Button29");
  // Either way the model holds the checked grid.
  QCOMPARE(h.session().machine().transitions.cells[1][1], std::string("q, 1, D"));
  if (blocked) {
    QCOMPARE(h.texts(), QStringList{QStringLiteral("Máquina NO pudo ser resguardada")});
    QCOMPARE(h.session().machine().loaded, false);
    QCOMPARE(h.text("Label50"), QStringLiteral("En edición"));
    QCOMPARE(h.session().cases().caseCount, 1);
    QVERIFY(std::filesystem::is_directory(h.folder() / "VedOD-Ejemplo_007.trn"));
  } else {
    QCOMPARE(h.texts(), QStringList{QStringLiteral("Máquina resguardada OK")});
    QCOMPARE(h.session().machine().loaded, true);
    QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
    QCOMPARE(h.session().cases().caseCount, 0);
    QCOMPARE(h.session().catalogue().entryCount, 2);  // rescanned
  }
}

void DefinitionTest::confirmAsksBeforeReplacing_data() {
  QTest::addColumn<char>("storedKind");  // the kind of the machine stored under the same name
  QTest::addColumn<bool>("answer");
  QTest::addColumn<bool>("asked");
  QTest::newRow("same kind, No") << 'B' << false << true;
  QTest::newRow("same kind, OK") << 'B' << true << true;
  QTest::newRow("other kind only") << 'T' << true << false;
}

// On the new-machine path a stored machine of the output kind is replaced only when the user
// says so; No stores nothing and keeps the definition.
void DefinitionTest::confirmAsksBeforeReplacing() {
  QFETCH(char, storedKind);
  QFETCH(bool, answer);
  QFETCH(bool, asked);
  FormHarness h;
  MachineDefinition stored = WalkerMachine();
  stored.name = "Ejemplo_007";
  h.writeMachine(stored, "", storedKind);
  h.start();
  h.click("Button20");
  h.click("Button18");
  h.click("Button25");
  h.type(GridCellName(1, 1).toUtf8().constData(), QStringLiteral("q, 1, D"));
  const std::string cellBefore = h.session().machine().transitions.cells[1][1];
  h.answers = {answer};
  h.click("Button29");
  const QString question =
      QStringLiteral("CUIDADO: Ya existe una máquina con ese nombre. ¿Reemplazarla?");
  if (!asked) {
    QCOMPARE(h.texts(), QStringList{QStringLiteral("Máquina resguardada OK")});
    QCOMPARE(StoredMachine(h, "Ejemplo_007").transitions.cells[1][1], std::string("q, 1, D"));
    return;
  }
  QCOMPARE(h.dialogs.front().kind, DialogKind::Confirmation);
  QCOMPARE(h.dialogs.front().text, question);
  if (!answer) {
    QCOMPARE(h.texts(), QStringList{question});
    QCOMPARE(StoredMachine(h, "Ejemplo_007").transitions.cells[1][1], std::string("p, 0, D"));
    QCOMPARE(h.session().machine().transitions.cells[1][1], cellBefore);
    QCOMPARE(h.session().machine().loaded, false);
    QCOMPARE(h.text("Label50"), QStringLiteral("En edición"));
    return;
  }
  QCOMPARE(h.texts(), (QStringList{question, QStringLiteral("Máquina resguardada OK")}));
  QCOMPARE(StoredMachine(h, "Ejemplo_007").transitions.cells[1][1], std::string("q, 1, D"));
  QCOMPARE(h.session().machine().loaded, true);
}

void DefinitionTest::editStoresLoadedAlphabetsUnderNewName_data() {
  QTest::addColumn<QString>("newName");
  QTest::addColumn<bool>("stored");
  QTest::newRow("new name") << "Caminante_2" << true;
  // The edited name passes the same test as a new machine's: one that could lead out of the
  // working folder (a folder "VedOD-" is present), or that the catalogue could not give back,
  // is refused before anything is stored.
  QTest::newRow("name leading out of the folder") << "/../../" << false;
  QTest::newRow("empty name") << "" << false;
  QTest::newRow("name with '.'") << "Caminante.v2" << false;
  QTest::newRow("21-character name") << "Caminante_de_21_letra" << false;
  QTest::newRow("name outside Windows-1252") << QStringLiteral("Caminante_Ω") << false;
}

void DefinitionTest::editStoresLoadedAlphabetsUnderNewName() {
  QFETCH(QString, newName);
  QFETCH(bool, stored);
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  const std::string outsideBase = h.folder().filename().string() + "_fuera";
  if (newName.startsWith(QLatin1Char('/'))) {
    std::filesystem::create_directory(h.folder() / "VedOD-");
    newName += QString::fromStdString(outsideBase);
  }
  h.click("Button5");
  h.clickLine("ListBox2", 0);
  QVERIFY(h.visible("Button32") && h.visible("Button30") && Enabled(h, "Button30"));
  QVERIFY(!h.visible("Button29"));
  h.click("Button32");
  QVERIFY(h.visible("GroupBox11"));
  QCOMPARE(h.get<QWidget>("GroupBox11")->pos(), QPoint(30, 150));
  QCOMPARE((QStringList{h.text("Edit30"), h.text("Edit31"), h.text("Edit33"), h.text("Edit34"),
                        h.text("Edit32"), h.text("Edit38")}),
           (QStringList{"pq", "01<>b", "p", "q", "Caminante", "Recorre la cadena"}));
  h.type("Edit30", QStringLiteral("xyz"));
  h.type("Edit31", QStringLiteral("ab"));
  h.type("Edit38", QStringLiteral("Otra cosa"));
  h.type("Edit32", newName);
  h.click("Button25");
  if (!stored) {
    QCOMPARE(h.texts(), QStringList{QStringLiteral("ERROR: Denominación inválida")});
    QVERIFY(h.visible("GroupBox11"));
    QVERIFY(!h.visible("Button29"));
    QCOMPARE(h.session().machine().name, std::string("Caminante"));
    QVERIFY(!std::filesystem::exists(h.folder().parent_path() / (outsideBase + ".trn")));
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(h.folder())) {
      const std::string file = entry.path().filename().string();
      if (entry.is_regular_file() && file.starts_with("VedOD-")) files.push_back(file);
    }
    QCOMPARE(files, std::vector<std::string>{"VedOD-Caminante.trn"});
    return;
  }
  QVERIFY(h.dialogs.empty());
  QVERIFY(!h.visible("GroupBox11"));
  QVERIFY(!h.visible("Label74") && !h.visible("Label75"));
  QVERIFY(h.visible("Button29") && Enabled(h, "Button29"));
  QVERIFY(!h.visible("Button32"));
  QCOMPARE(h.text("GroupBox5"), kCaption + QStringLiteral("de ") + newName);
  QCOMPARE(h.session().machine().stateCount, 2);
  QCOMPARE(h.session().machine().description, std::string("Recorre la cadena"));

  h.type(GridCellName(1, 3).toUtf8().constData(), QStringLiteral("p, <, D"));
  h.click("Button29");
  QCOMPARE(h.session().machine().loaded, true);
  QCOMPARE(h.texts(), QStringList{QStringLiteral("Máquina resguardada OK")});
  const MachineDefinition copy = StoredMachine(h, "Caminante_2");
  QCOMPARE(Alphabet(copy.states, copy.stateCount), QStringLiteral("pq"));
  QCOMPARE(Alphabet(copy.symbols, copy.symbolCount), QStringLiteral("01<>b"));
  QCOMPARE(copy.initialState, 'p');
  QCOMPARE(copy.finalState, 'q');
  QCOMPARE(copy.description, std::string("Recorre la cadena"));
  QCOMPARE(copy.transitions.cells[1][1], std::string("p, 0, D"));
  QCOMPARE(copy.transitions.cells[1][3], std::string("p, <, D"));
  QCOMPARE(StoredMachine(h, "Caminante").transitions.cells[1][3], std::string("-, -, -"));
}

void DefinitionTest::closeMachine_data() {
  QTest::addColumn<bool>("ignore");  // "Edita" then "Ignora y cierra" instead of "Cierra"
  QTest::newRow("Cierra") << false;
  QTest::newRow("Ignora y cierra") << true;
}

void DefinitionTest::closeMachine() {
  QFETCH(bool, ignore);
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  h.loadMachineAndInput(QStringLiteral("<01>"));
  h.click("Button4");
  h.click("Button1");
  QCOMPARE(h.lines("ListBox1").size(), 2);
  const char* firstCell = "Edit2";  // tape cell 1
  QCOMPARE(h.text(firstCell), QStringLiteral("0"));
  if (ignore) {
    h.click("Button32");
    h.click("Button24");
  } else {
    h.click("Button30");
  }
  QVERIFY(h.dialogs.empty());
  QCOMPARE(h.session().machine().loaded, false);
  QCOMPARE(h.text("Label50"), ignore ? QStringLiteral("Sin datos") : QStringLiteral("Sin Datos"));
  QCOMPARE(h.text("GroupBox5"), kCaption);
  for (const char* hidden : {"GroupBox11", "Button29", "Button30", "Button32", "Label74", "Label75"}) {
    QVERIFY2(!h.visible(hidden), hidden);
  }
  QVERIFY(h.visible("Panel1"));
  QCOMPARE(h.cell(1, 1), QStringLiteral("       "));
  QCOMPARE(h.text(kRowHeaderNames[0]), QStringLiteral(" "));
  QCOMPARE(h.text(kColumnHeaderNames[0]), QStringLiteral(" "));
  QCOMPARE(h.text("Label4"), QStringLiteral("000"));
  // Only "Cierra" empties the list and blanks the tape.
  QCOMPARE(h.lines("ListBox1").size(), ignore ? 2 : 0);
  QCOMPARE(h.text(firstCell), ignore ? QStringLiteral("0") : QStringLiteral(" "));
  // The definition itself is kept.
  QCOMPARE(h.session().machine().name, std::string("Caminante"));
  QCOMPARE(h.session().machine().transitions.cells[1][1], std::string("p, 0, D"));
  h.click("Button20");
  QVERIFY(h.dialogs.empty());
  QVERIFY(h.visible("GroupBox11"));
}

void DefinitionTest::loadWhileNewMachineTyped_data() {
  QTest::addColumn<bool>("transitionsTyped");
  QTest::newRow("definition panel open") << false;
  QTest::newRow("transitions being typed") << true;
}

void DefinitionTest::loadWhileNewMachineTyped() {
  QFETCH(bool, transitionsTyped);
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  h.click("Button20");
  h.click("Button18");
  if (transitionsTyped) h.click("Button25");
  const bool panelShown = h.visible("GroupBox11");
  const bool confirmEnabled = Enabled(h, "Button29");
  h.click("Button5");
  QVERIFY(h.dialogs.empty());
  QVERIFY(h.visible("GroupBox3"));
  h.clickLine("ListBox2", 0);
  QVERIFY(h.dialogs.empty());
  const MachineDefinition& machine = h.session().machine();
  QCOMPARE(machine.loaded, true);
  QCOMPARE(machine.name, std::string("Caminante"));
  QCOMPARE(machine.stateCount, 2);
  QCOMPARE(h.cell(1, 1), QStringLiteral("p, 0, D"));
  QCOMPARE(h.text(kRowHeaderNames[1]), QStringLiteral("q"));
  QCOMPARE(h.text("GroupBox5"), kCaption + QStringLiteral("de Caminante"));
  QCOMPARE(h.visible("GroupBox11"), panelShown);
  QVERIFY(h.visible("Button29"));
  QCOMPARE(Enabled(h, "Button29"), confirmEnabled);
}

void DefinitionTest::textFileRefusesWhatItCannotHold_data() {
  QTest::addColumn<QString>("objective");
  QTest::addColumn<QString>("message");  // empty: stored
  const QString refused = QStringLiteral("Máquina NO pudo ser resguardada: un archivo de texto no puede guardar ");
  QTest::newRow("a semicolon") << QStringLiteral("Palindromos; 5 casos")
                               << refused + QStringLiteral("';' en el comentario, que allí termina el comentario");
  QTest::newRow("a carriage return") << QStringLiteral("Palindromos\r5 :")
                                     << refused + QStringLiteral("un salto de línea en el comentario, que allí parte la línea");
  QTest::newRow("a line feed") << QStringLiteral("Palindromos\n5 :")
                               << refused + QStringLiteral("un salto de línea en el comentario, que allí parte la línea");
  QTest::newRow("a colon is held") << QStringLiteral("Palindromos: 5 casos") << QString();
}

// With text files as the output kind, "Confirma" refuses a description the file would give back
// otherwise and writes nothing; the same description stays storable in a binary file.
void DefinitionTest::textFileRefusesWhatItCannotHold() {
  QFETCH(QString, objective);
  QFETCH(QString, message);
  FormHarness h;
  h.start();
  h.click("Button8");
  h.click("Button17");  // output kind, for "Confirma"
  h.click("Button11");
  h.click("Button20");
  h.click("Button18");
  h.get<QLineEdit>("Edit38")->setText(objective);  // as pasted: a line edit types no line end
  h.click("Button25");
  h.dialogs.clear();
  h.click("Button29");
  const std::filesystem::path text = h.folder() / "VedOD-Ejemplo_007.txt";
  if (message.isEmpty()) {
    QCOMPARE(h.texts(), QStringList{QStringLiteral("Máquina resguardada OK")});
    QCOMPARE(StoredMachine(h, "Ejemplo_007", 'T').description, ToCodePage(objective));
    return;
  }
  QCOMPARE(h.texts(), QStringList{message});
  QVERIFY(!std::filesystem::exists(text));
  QCOMPARE(h.session().machine().loaded, false);
  QCOMPARE(h.text("Label50"), QStringLiteral("En edición"));
}

QTEST_MAIN(DefinitionTest)
#include "definition_test.moc"