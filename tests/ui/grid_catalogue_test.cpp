// The transition grid (its raster, the check of "Confirma" and the run's highlight), the list
// of instantaneous descriptions, and the machine catalogue with its selection panel.
#include <QFileInfo>
#include <QKeySequence>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <clocale>

#include "files/settings.h"
#include "harness.h"

using namespace mtsim;
using namespace mtsim::testing;
namespace fs = std::filesystem;

namespace {

const QColor kWhiteCell(255, 255, 255);
const QColor kSilverCell(192, 192, 192);
const QColor kRedCell(255, 0, 0);
const QColor kYellowCell(255, 255, 0);

// Cell (row, column) of the grid by its design name, spelled out here on its own: row 8 swaps
// the names of columns 6 and 7.
QString CellName(int row, int column) {
  if (row == 8 && column == 6) return QStringLiteral("Edit116");
  if (row == 8 && column == 7) return QStringLiteral("Edit115");
  return QStringLiteral("Edit%1").arg(40 + 10 * (row - 1) + (column - 1));
}

QLineEdit* Cell(const FormHarness& h, int row, int column) {
  return h.get<QLineEdit>(CellName(row, column).toUtf8().constData());
}

QColor Colour(const FormHarness& h, int row, int column) {
  return Cell(h, row, column)->palette().color(QPalette::Base);
}

QStringList YellowCells(const FormHarness& h) {
  QStringList names;
  for (int r = 1; r <= 12; ++r) {
    for (int c = 1; c <= 10; ++c) {
      if (Colour(h, r, c) == kYellowCell) names << CellName(r, c);
    }
  }
  return names;
}

// A new machine from "Completa de ejemplo": states pqrstu, symbols 1234><, its 6 x 6 cells
// prefilled and waiting for "Confirma".
void DefineExample(FormHarness& h) {
  h.start();
  h.click("Button20");
  h.click("Button18");
  h.click("Button25");
}

// Settings with the given input kind, and an automatic interval of 0 (a step every tick).
void WriteSettings(FormHarness& h, char inputKind) {
  OperatingParameters params;
  params.stepLimit = 999;
  params.outputKind = 'B';
  params.inputKind = inputKind;
  const auto record = EncodeSettings(params);
  h.writeFile("Config.dat", std::string(record.begin(), record.end()));
}

// "hh:mm:" of a file's last change, as the catalogue cuts it from the C locale's time text.
QString TimeText(const fs::path& file) {
  return QFileInfo(QString::fromStdString(file.string())).lastModified().toString(QStringLiteral("hh:mm:"));
}

// Stays in state q on cell 1 for ever.
MachineDefinition EchoMachine() { return MakeMachine("Eco", "q", "0<>b", 'q', 'q', {{1, 1, "q, 0, N"}}); }

// Blanks the 0s inside the input as it walks right.
MachineDefinition EraserMachine() {
  return MakeMachine("Borrador", "pq", "01<>b", 'p', 'q', {{1, 1, "p, b, D"}, {1, 2, "p, 1, D"}});
}

// Turns every 0 into a 1 on its way to the first blank; a description in Windows-1252.
MachineDefinition MarkerMachine() {
  return MakeMachine("Marcador", "pq", "01<>b", 'p', 'q',
                     {{1, 1, "p, 1, D"}, {1, 2, "p, 1, D"}, {1, 4, "p, >, D"}, {1, 5, "q, b, P"}},
                     "Cambia ceros por unos (\xF1)");
}

}  // namespace

class GridCatalogueTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cellRasterAndNames();
  void confirmChecksEachCell_data();
  void confirmChecksEachCell();
  void threeBadCellsInVisitingOrder();
  void cellsOutsideTheUsedAreaAreNeverRead();
  void highlightFollowsTheTransitions();
  void traceLines_data();
  void traceLines();
  void clearedTapeIsListedWhole();
  void catalogueLines_data();
  void catalogueLines();
  void readWhileLoadedAndIgnore();
  void failedSelection_data();
  void failedSelection();
  void kindSwitchedWithoutRescan();
  void loadAndRunFromTheList_data();
  void loadAndRunFromTheList();
  void listLinesSixteenApart_data();
  void listLinesSixteenApart();
  void textsShownAsTyped_data();
  void textsShownAsTyped();
};

// The catalogue shows the locale's time of day; the C locale makes it hh:mm:ss.
void GridCatalogueTest::initTestCase() { std::setlocale(LC_TIME, "C"); }

// Every cell lies on the raster under its own column header, found there by its name; the
// sixth row stands on the window but in line with the others.
void GridCatalogueTest::cellRasterAndNames() {
  FormHarness h;
  TForm1& form = h.start();
  h.click("Button14");  // the notice lies over part of the grid
  auto* box = h.get<QWidget>("GroupBox5");
  const int lefts[10] = {23, 79, 135, 191, 247, 303, 359, 416, 472, 528};
  const int tops[12] = {35, 61, 87, 113, 139, 165, 192, 218, 245, 272, 299, 326};
  const char* const columnHeaders[10] = {"Label6",  "Label7",  "Label12", "Label15", "Label16",
                                         "Label17", "Label5",  "Label18", "Label19", "Label27"};
  const char* const rowHeaders[12] = {"Label21", "Label26", "Label28", "Label29", "Label30", "Label31",
                                      "Label32", "Label51", "Label52", "Label53", "Label54", "Label55"};
  for (int r = 1; r <= 12; ++r) {
    for (int c = 1; c <= 10; ++c) {
      const QPoint corner = box->mapTo(&form, QPoint(lefts[c - 1], tops[r - 1]));
      QWidget* there = form.childAt(corner + QPoint(27, 11));
      QVERIFY2(there, qPrintable(QStringLiteral("nothing at row %1 column %2").arg(r).arg(c)));
      QCOMPARE(there->objectName(), CellName(r, c));
      QCOMPARE(there->mapTo(&form, QPoint(0, 0)), corner);
      QCOMPARE(there->size(), QSize(54, 22));
      QCOMPARE(there->parentWidget(), r == 6 ? static_cast<QWidget*>(&form) : box);
      auto* header = h.get<QWidget>(columnHeaders[c - 1]);
      QVERIFY(header->x() >= lefts[c - 1] && header->x() + header->width() <= lefts[c - 1] + 54);
    }
    QCOMPARE(h.get<QWidget>(rowHeaders[r - 1])->geometry().x(), 10);
  }
  // The check reports and colours the cell that stands at row 8, column 6.
  h.click("Button20");
  h.click("Button18");
  h.type("Edit31", QStringLiteral("1234><ab"));
  h.type("Edit30", QStringLiteral("pqrstuvw"));
  h.click("Button25");
  auto* rowEightColumnSix = qobject_cast<QLineEdit*>(
      form.childAt(box->mapTo(&form, QPoint(lefts[5], tops[7])) + QPoint(27, 11)));
  QVERIFY(rowEightColumnSix);
  rowEightColumnSix->setText(QStringLiteral("z, 1, D"));
  h.click("Button29");
  QCOMPARE(h.texts(), QStringList{QStringLiteral("ERROR: Estado inválido")});
  QCOMPARE(h.get<QLineEdit>("Edit116")->palette().color(QPalette::Base), kRedCell);
  QCOMPARE(h.get<QLineEdit>("Edit115")->palette().color(QPalette::Base), kSilverCell);
}

void GridCatalogueTest::confirmChecksEachCell_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");  // empty: the cell passes
  QTest::addColumn<QString>("shown");    // the cell's text after the check
  QTest::addColumn<QString>("stored");   // the table's cell when the machine was stored
  const QString length = QStringLiteral("ERROR: campo de largo inválido (7 caracteres)");
  const QString separator = QStringLiteral("ERROR: separador inválido");
  const QString state = QStringLiteral("ERROR: Estado inválido");
  const QString symbol = QStringLiteral("ERROR: Símbolo inválido");
  const QString movement = QStringLiteral("ERROR: Movimiento inválido");
  const QString incomplete = QStringLiteral("ERROR: Campo incompleto");
  const auto passes = [](const char* name, const QString& typed, const QString& shown, const QString& stored) {
    QTest::newRow(name) << typed << QString() << shown << stored;
  };
  const auto fails = [](const char* name, const QString& typed, const QString& message, const QString& shown) {
    QTest::newRow(name) << typed << message << shown << QString();
  };
  passes("prefilled", "_, _, _", "_, _, _", "_, _, _");
  passes("all three undefined", "-, -, -", "-, -, -", "-, -, -");
  passes("empty field as symbol", "p, _, D", "p, _, D", "p, _, D");
  passes("lower-case d raised", "p, 1, d", "p, 1, D", "p, 1, D");
  passes("lower-case p raised", "q, 2, p", "q, 2, P", "q, 2, P");
  passes("third and sixth characters free", "p,X1,YD", "p,X1,YD", "p,X1,YD");
  passes("longer text with a capital kept whole", "p, 1, DXYZ", "p, 1, DXYZ", "p, 1, D");
  passes("longer text with a lower-case letter cut", "p, 1, iXYZ", "p, 1, I", "p, 1, I");
  fails("state undefined alone", "-, 1, D", incomplete, "-, 1, D");
  fails("symbol and movement undefined", "p, -, -", incomplete, "p, -, -");
  fails("capital state", "P, 1, D", state, "P, 1, D");
  fails("unknown state, movement still raised", "x, 1, n", state, "x, 1, N");
  fails("symbol 9", "p, 9, D", symbol, "p, 9, D");
  fails("movement R", "p, 1, R", movement, "p, 1, R");
  fails("semicolon first", "p; 1, D", separator, "p; 1, D");
  fails("semicolon second", "p, 1; D", separator, "p, 1; D");
  fails("five characters, nothing raised", "p,1,d", length, "p,1,d");
  fails("six characters, nothing raised", "p, 1,d", length, "p, 1,d");
  fails("empty cell", "", length, "");
  fails("separator tested before state", "P; 9, R", separator, "P; 9, R");
  fails("state tested before symbol", "P, 9, R", state, "P, 9, R");
  fails("symbol tested before movement", "p, 9, R", symbol, "p, 9, R");
  fails("movement tested before completeness", "-, 1, R", movement, "-, 1, R");
  fails("state outside Windows-1252", QStringLiteral("\u4E2D, 1, D"), state, QStringLiteral("\u4E2D, 1, D"));
}

void GridCatalogueTest::confirmChecksEachCell() {
  QFETCH(QString, typed);
  QFETCH(QString, message);
  QFETCH(QString, shown);
  QFETCH(QString, stored);
  FormHarness h;
  DefineExample(h);
  h.type("Edit40", typed);
  h.click("Button29");
  QCOMPARE(h.text("Edit40"), shown);
  QCOMPARE(Colour(h, 1, 1), message.isEmpty() ? kSilverCell : kRedCell);
  for (int r = 1; r <= 6; ++r) {
    for (int c = (r == 1 ? 2 : 1); c <= 6; ++c) QCOMPARE(Colour(h, r, c), kSilverCell);
  }
  const bool written = fs::exists(h.folder() / "VedOD-Ejemplo_007.trn");
  if (message.isEmpty()) {
    QCOMPARE(h.texts(), QStringList{QStringLiteral("Máquina resguardada OK")});
    QVERIFY(written);
    QCOMPARE(QString::fromLatin1(h.session().machine().transitions.cells[1][1]), stored);
    QCOMPARE(h.session().machine().loaded, true);
  } else {
    QCOMPARE(h.texts(), QStringList{message});
    QVERIFY(!written);
    QCOMPARE(h.session().machine().loaded, false);
  }
}

// One box per bad cell, row by row: when a box shows, the earlier bad cells are already red and
// its own is not yet. After mending, the check passes and everything turns silver.
void GridCatalogueTest::threeBadCellsInVisitingOrder() {
  FormHarness h;
  DefineExample(h);
  struct Seen {
    QString text;
    QList<QColor> colours;
  };
  std::vector<Seen> seen;
  const int bad[3][2] = {{1, 5}, {2, 2}, {6, 1}};
  h.form().setDialogHook([&](const DialogRequest& request) {
    Seen now{request.text, {}};
    for (const auto& cell : bad) now.colours << Colour(h, cell[0], cell[1]);
    seen.push_back(now);
    return true;
  });
  h.type("Edit90", QStringLiteral("s; 1, D"));  // row 6 stands on the window
  h.type("Edit51", QStringLiteral("p,1,D"));
  h.type("Edit44", QStringLiteral("p, 1, R"));
  h.click("Button29");
  QCOMPARE(seen.size(), std::size_t{3});
  QCOMPARE(seen[0].text, QStringLiteral("ERROR: Movimiento inválido"));
  QCOMPARE(seen[1].text, QStringLiteral("ERROR: campo de largo inválido (7 caracteres)"));
  QCOMPARE(seen[2].text, QStringLiteral("ERROR: separador inválido"));
  QCOMPARE(seen[0].colours, (QList<QColor>{kSilverCell, kSilverCell, kSilverCell}));
  QCOMPARE(seen[1].colours, (QList<QColor>{kRedCell, kSilverCell, kSilverCell}));
  QCOMPARE(seen[2].colours, (QList<QColor>{kRedCell, kRedCell, kSilverCell}));
  int red = 0;
  for (int r = 1; r <= 6; ++r) {
    for (int c = 1; c <= 6; ++c) red += Colour(h, r, c) == kRedCell;
  }
  QCOMPARE(red, 3);
  QCOMPARE(Colour(h, 6, 1), kRedCell);
  QVERIFY(!fs::exists(h.folder() / "VedOD-Ejemplo_007.trn"));
  QCOMPARE(h.session().machine().loaded, false);

  seen.clear();
  h.type("Edit90", QStringLiteral("s, 1, D"));
  h.type("Edit51", QStringLiteral("p, 1, D"));
  h.type("Edit44", QStringLiteral("p, 1, I"));
  h.click("Button29");
  QCOMPARE(seen.size(), std::size_t{1});
  QCOMPARE(seen[0].text, QStringLiteral("Máquina resguardada OK"));
  for (const auto& cell : bad) QCOMPARE(Colour(h, cell[0], cell[1]), kSilverCell);
  QVERIFY(fs::exists(h.folder() / "VedOD-Ejemplo_007.trn"));
}

// Whatever stands in the cells beyond the 6 x 6 used area is neither checked, recoloured nor
// stored.
void GridCatalogueTest::cellsOutsideTheUsedAreaAreNeverRead() {
  FormHarness h;
  DefineExample(h);
  QCOMPARE(h.text("Edit46"), QStringLiteral(" "));
  QCOMPARE(h.text("Edit159"), QStringLiteral(" "));
  const std::pair<int, int> outside[] = {{1, 7}, {1, 10}, {6, 7}, {7, 1}, {8, 6}, {12, 10}};
  for (const auto& [r, c] : outside) Cell(h, r, c)->setText(QStringLiteral("zz"));
  h.click("Button29");
  QCOMPARE(h.texts(), QStringList{QStringLiteral("Máquina resguardada OK")});
  for (const auto& [r, c] : outside) {
    QCOMPARE(Cell(h, r, c)->text(), QStringLiteral("zz"));
    QCOMPARE(Colour(h, r, c), kWhiteCell);
    QVERIFY(h.session().machine().transitions.cells[r][c].empty());
  }
}

// The yellow cell is the transition the next step applies; a state and a symbol outside the
// alphabets lead to row 12 and column 10. An inexecutable cell leaves the mark where it is.
void GridCatalogueTest::highlightFollowsTheTransitions() {
  FormHarness h;
  h.writeMachine(MakeMachine("Marcas", "pq", "01<>b", 'p', 'q',
                             {{1, 1, "q, 1, D"}, {2, 2, "p, 0, I"}, {1, 2, "_, _, N"}}),
                 "");
  h.start();
  h.loadMachineAndInput(QStringLiteral("<01>"));
  h.click("Button4");
  QCOMPARE(YellowCells(h), QStringList{"Edit40"});  // p on '0'
  const QStringList afterSteps[] = {{"Edit51"}, {"Edit41"}, {"Edit159"}};  // q on '1', p on '1', _ on '_'
  for (const QStringList& expected : afterSteps) {
    h.click("Button1");
    QCOMPARE(YellowCells(h), expected);
  }
  QCOMPARE(Colour(h, 1, 1), kSilverCell);
  QCOMPARE(Colour(h, 2, 2), kSilverCell);
  QCOMPARE(Colour(h, 1, 2), kSilverCell);
  QVERIFY(h.dialogs.empty());
  h.click("Button1");  // row 12 of a two-state machine holds no transition
  QCOMPARE(h.lastText(), QStringLiteral("Proceso de simulación abortado por transición errónea"));
  QCOMPARE(YellowCells(h), QStringList{"Edit159"});
}

void GridCatalogueTest::traceLines_data() {
  QTest::addColumn<int>("machine");  // 0 walker, 1 echo, 2 eraser
  QTest::addColumn<QString>("input");
  QTest::addColumn<int>("steps");
  QTest::addColumn<QStringList>("someLines");  // "index=line" pairs checked in the list
  QTest::newRow("two digits up to 09, head on cell 10")
      << 0 << "<0000000000>" << 9
      << QStringList{"0=(00 p,<0000000000>b,1)", "1=(01 p,<0000000000>b,2)", "9=(09 p,<0000000000>b,10)"};
  QTest::newRow("step 100 written in full")
      << 1 << "<0>" << 100 << QStringList{"10=(10 q,<0>b,1)", "99=(99 q,<0>b,1)", "100=(100 q,<0>b,1)"};
  QTest::newRow("a b written inside the input ends the tape text")
      << 2 << "<0101>" << 2 << QStringList{"0=(00 p,<0101>b,1)", "1=(01 p,<b,2)", "2=(02 p,<b,3)"};
}

void GridCatalogueTest::traceLines() {
  QFETCH(int, machine);
  QFETCH(QString, input);
  QFETCH(int, steps);
  QFETCH(QStringList, someLines);
  FormHarness h;
  const MachineDefinition machines[] = {WalkerMachine(), EchoMachine(), EraserMachine()};
  h.writeMachine(machines[machine], "");
  h.start();
  h.loadMachineAndInput(input);
  h.click("Button4");
  for (int i = 0; i < steps; ++i) h.click("Button1");
  const QStringList lines = h.lines("ListBox1");
  QCOMPARE(lines.size(), steps + 1);
  for (const QString& pair : someLines) {
    const int index = pair.section(QLatin1Char('='), 0, 0).toInt();
    QCOMPARE(lines[index], pair.section(QLatin1Char('='), 1));
  }
  QVERIFY(h.dialogs.empty());
}

// "Define entrada" clears the tape to spaces; closed with "Ignora y cierra", the run starts on
// that tape: no 'b' ends the text, so all 25 cells are listed, and the space under the head is
// no symbol of the machine, so the mark goes to column 10.
void GridCatalogueTest::clearedTapeIsListedWhole() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  h.loadMachineAndInput(QStringLiteral("<01>"));
  h.click("Button21");
  h.click("Button22");
  h.click("Button4");
  QCOMPARE(h.lines("ListBox1"), QStringList{QStringLiteral("(00 p,") + QString(25, QLatin1Char(' ')) +
                                            QStringLiteral(",1)")});
  QCOMPARE(YellowCells(h), QStringList{"Edit49"});
}

void GridCatalogueTest::catalogueLines_data() {
  QTest::addColumn<QStringList>("machines");  // names written by the program as binary files
  QTest::addColumn<QStringList>("rawFiles");  // "file name=size" written byte by byte
  QTest::addColumn<QStringList>("listed");    // base names of the lines, in any order
  QTest::addColumn<int>("lineCount");
  QTest::newRow("empty folder") << QStringList{} << QStringList{} << QStringList{} << 0;
  QTest::newRow("machines written by the program")
      << QStringList{"Alfa", "Beta_2"} << QStringList{} << QStringList{"VedOD-Alfa", "VedOD-Beta_2"} << 2;
  QTest::newRow("5 bytes skipped, 6 bytes listed")
      << QStringList{} << QStringList{"VedOD-cinco.trn=5", "VedOD-seis.trn=6"} << QStringList{"VedOD-seis"} << 1;
  QTest::newRow("other kind and other prefix not listed")
      << QStringList{"Alfa"} << QStringList{"VedOD-texto.txt=100", "Simple.trn=100"}
      << QStringList{"VedOD-Alfa"} << 1;
  QTest::newRow("23-character name shown, 24 gives an empty name")
      << QStringList{"Nombre_de_23_caracteres", "Nombre_de_24_caracteres_"} << QStringList{}
      << QStringList{"VedOD-Nombre_de_23_caracteres", ""} << 2;
  QStringList many;
  for (int i = 1; i <= 51; ++i) many << QStringLiteral("Maquina_%1").arg(i, 2, 10, QLatin1Char('0'));
  QTest::newRow("51 files, 50 lines") << many << QStringList{} << QStringList{} << 50;
}

void GridCatalogueTest::catalogueLines() {
  QFETCH(QStringList, machines);
  QFETCH(QStringList, rawFiles);
  QFETCH(QStringList, listed);
  QFETCH(int, lineCount);
  FormHarness h;
  for (const QString& name : machines) {
    MachineDefinition machine = WalkerMachine();
    machine.name = name.toStdString();
    h.writeMachine(machine, "");
  }
  for (const QString& file : rawFiles) {
    h.writeFile(file.section(QLatin1Char('='), 0, 0).toStdString(),
                std::string(file.section(QLatin1Char('='), 1).toInt(), 'x'));
  }
  h.start();
  h.click("Button5");
  QVERIFY(h.visible("GroupBox3"));
  QCOMPARE(h.get<QWidget>("GroupBox3")->pos(), QPoint(591, 112));
  const QStringList lines = h.lines("ListBox2");
  QCOMPARE(lines.size(), lineCount);
  const QRegularExpression form(QStringLiteral("^(\\d{3}) (\\d\\d:\\d\\d:) (.*)$"));
  QStringList names;
  for (int i = 0; i < lines.size(); ++i) {
    const QRegularExpressionMatch match = form.match(lines[i]);
    QVERIFY2(match.hasMatch(), qPrintable(lines[i]));
    QCOMPARE(match.captured(1).toInt(), i + 1);
    const QString base = match.captured(3);
    // The time is the file's own; a line with an empty name comes from the one long name.
    const QString fileName = base.isEmpty() ? QStringLiteral("VedOD-Nombre_de_24_caracteres_.trn")
                                            : base + QStringLiteral(".trn");
    QCOMPARE(match.captured(2), TimeText(h.folder() / fileName.toStdString()));
    names << base;
  }
  if (!listed.isEmpty()) {
    names.sort();
    listed.sort();
    QCOMPARE(names, listed);
  } else if (lineCount == 50) {
    names.removeDuplicates();
    QCOMPARE(names.size(), 50);
  }
  QVERIFY(h.dialogs.empty());
}

// "Lee Máquina" refuses while a machine is loaded and leaves list and panel as they are;
// "Ignora" only closes the panel.
void GridCatalogueTest::readWhileLoadedAndIgnore() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  h.click("Button5");
  const QStringList lines = h.lines("ListBox2");
  h.click("Button31");
  QVERIFY(!h.visible("GroupBox3"));
  QCOMPARE(h.session().machine().loaded, false);
  QCOMPARE(h.text("Label50"), QStringLiteral("No cargada"));
  QCOMPARE(h.text("Edit40"), QStringLiteral("       "));
  QVERIFY(h.dialogs.empty());

  h.click("Button5");
  h.clickLine("ListBox2", 0);
  QCOMPARE(h.session().machine().loaded, true);
  h.click("Button5");
  QCOMPARE(h.texts(), QStringList{QStringLiteral("ERROR: Máquina cargada")});
  QVERIFY(!h.visible("GroupBox3"));
  QCOMPARE(h.lines("ListBox2"), lines);
}

void GridCatalogueTest::failedSelection_data() {
  QTest::addColumn<QString>("stored");   // the machine written, binary
  QTest::addColumn<bool>("removed");     // its file removed after the scan
  QTest::addColumn<bool>("textKind");    // the input kind switched to 'T' before the selection
  QTest::addColumn<QString>("selected"); // the name the selection takes
  QTest::newRow("file removed since the scan") << "Borrada" << true << false << "Borrada";
  QTest::newRow("kind switched, no text file") << "Solo_binaria" << false << true << "Solo_binaria";
  QTest::newRow("21 characters: the first 20 are taken")
      << "Nombre_de_veintidos_c" << false << false << "Nombre_de_veintidos_";
  QTest::newRow("24 characters: an empty name") << "Nombre_de_24_caracteres_" << false << false << "";
}

void GridCatalogueTest::failedSelection() {
  QFETCH(QString, stored);
  QFETCH(bool, removed);
  QFETCH(bool, textKind);
  QFETCH(QString, selected);
  FormHarness h;
  MachineDefinition machine = WalkerMachine();
  machine.name = stored.toStdString();
  h.writeMachine(machine, "<01>");
  h.start();
  const QString caption = h.text("GroupBox5");
  if (removed) fs::remove(h.folder() / ("VedOD-" + stored.toStdString() + ".trn"));
  if (textKind) {
    h.click("Button8");
    h.click("Button9");
    h.click("Button11");
  }
  h.click("Button5");
  const QStringList lines = h.lines("ListBox2");
  QCOMPARE(lines.size(), 1);
  h.clickLine("ListBox2", 0);
  QCOMPARE(h.texts(), QStringList{QStringLiteral("ERROR: Máquina no pudo ser cargada")});
  QVERIFY(!h.visible("GroupBox3"));
  QCOMPARE(h.session().machine().loaded, false);
  QCOMPARE(QString::fromStdString(h.session().machine().name), selected);
  QCOMPARE(h.text("Label50"), QStringLiteral("No cargada"));
  QCOMPARE(h.text("GroupBox5"), caption);
  QCOMPARE(h.text("Edit40"), QStringLiteral("       "));
  QCOMPARE(h.text("Label21"), QStringLiteral(" "));
  QVERIFY(!h.visible("Button30"));
  QVERIFY(!h.visible("Label75"));
  h.click("Button5");
  QCOMPARE(h.lines("ListBox2"), lines);
}

// Switching the input kind does not rescan: the list keeps the binary machine, and its
// selection reads the text file of the same name.
void GridCatalogueTest::kindSwitchedWithoutRescan() {
  FormHarness h;
  MachineDefinition binary = WalkerMachine();
  binary.name = "Doble";
  SetDescription(binary, "binaria");
  h.writeMachine(binary, "");
  MachineDefinition text = MarkerMachine();
  text.name = "Doble";
  h.writeMachine(text, "<00>", 'T');
  h.start();
  h.click("Button5");
  const QStringList lines = h.lines("ListBox2");
  QCOMPARE(lines.size(), 1);
  h.click("Button31");
  h.click("Button8");
  h.click("Button9");
  h.click("Button11");
  h.click("Button5");
  QCOMPARE(h.lines("ListBox2"), lines);
  h.clickLine("ListBox2", 0);
  QVERIFY(h.dialogs.empty());
  QCOMPARE(h.session().machine().loaded, true);
  QCOMPARE(h.text("Label75"), QStringLiteral("Cambia ceros por unos (ñ)"));
  QCOMPARE(h.session().input().lastIndex, 3);
}

void GridCatalogueTest::loadAndRunFromTheList_data() {
  QTest::addColumn<char>("kind");
  QTest::addColumn<bool>("automatic");
  QTest::newRow("binary machine, stepped by hand") << 'B' << false;
  QTest::newRow("text machine, stepped by the timer") << 'T' << true;
}

void GridCatalogueTest::loadAndRunFromTheList() {
  QFETCH(char, kind);
  QFETCH(bool, automatic);
  FormHarness h;
  WriteSettings(h, kind);
  const MachineDefinition machine = MarkerMachine();
  h.writeMachine(machine, "<0110>", kind);
  h.start();
  h.click("Button5");
  QCOMPARE(h.lines("ListBox2").size(), 1);
  QVERIFY(h.lines("ListBox2")[0].endsWith(QStringLiteral(" VedOD-Marcador")));
  h.clickLine("ListBox2", 0);

  QVERIFY(h.dialogs.empty());
  QVERIFY(!h.visible("GroupBox3"));
  QCOMPARE(h.session().machine().loaded, true);
  QCOMPARE(h.text("GroupBox5"), QStringLiteral("Máquina de Turing : Función de Transición de Marcador"));
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QVERIFY(h.visible("Label74"));
  QVERIFY(h.visible("Label75"));
  QCOMPARE(h.text("Label75"), QStringLiteral("Cambia ceros por unos (ñ)"));
  QVERIFY(h.visible("Button30"));
  QVERIFY(h.get<QPushButton>("Button30")->isEnabled());
  QVERIFY(h.visible("Button32"));
  for (int r = 1; r <= 12; ++r) {
    for (int c = 1; c <= 10; ++c) {
      const bool used = r <= 2 && c <= 5;
      QCOMPARE(Cell(h, r, c)->text(),
               used ? QString::fromLatin1(machine.transitions.cells[r][c]) : QStringLiteral("       "));
      QCOMPARE(Colour(h, r, c), used ? kSilverCell : kWhiteCell);
    }
  }
  const char* const rowHeaders[] = {"Label21", "Label26", "Label28", "Label55"};
  const QString rowTexts[] = {"p", "q", " ", " "};
  for (int i = 0; i < 4; ++i) QCOMPARE(h.text(rowHeaders[i]), rowTexts[i]);
  const char* const columnHeaders[] = {"Label6", "Label7", "Label12", "Label15", "Label16", "Label17", "Label27"};
  const QString columnTexts[] = {"0", "1", "<", ">", "b", " ", " "};
  for (int i = 0; i < 7; ++i) QCOMPARE(h.text(columnHeaders[i]), columnTexts[i]);

  h.click("Button21");
  QCOMPARE(h.text("Edit29"), QStringLiteral("<0110>"));  // the stored input
  h.click("Button23");
  h.click("Button4");
  h.click("Button1");
  if (automatic) {
    h.click("Button2");
    QTRY_VERIFY_WITH_TIMEOUT(h.visible("GroupBox7"), 5000);
  } else {
    while (!h.visible("GroupBox7") && h.session().run().stepCount < 20) h.click("Button1");
  }
  QVERIFY(h.visible("GroupBox7"));
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QCOMPARE(h.text("Label37"), QStringLiteral("ALCANZADO"));
  QCOMPARE(h.session().run().automatic, false);
  QCOMPARE(h.lines("ListBox1").size(), 6);
  QCOMPARE(h.lines("ListBox1").last(), QStringLiteral("(05 p,<1111>b,6)"));
  QVERIFY(YellowCells(h).isEmpty());
  QCOMPARE(Colour(h, 1, 5), kSilverCell);
  QVERIFY(h.dialogs.empty());
}

void GridCatalogueTest::listLinesSixteenApart_data() {
  QTest::addColumn<QByteArray>("list");
  QTest::newRow("help text") << QByteArray("ListBox1");
  QTest::newRow("catalogue") << QByteArray("ListBox2");
}

// Lines stand 16 pixels apart in both lists, those with accents or symbols too.
void GridCatalogueTest::listLinesSixteenApart() {
  QFETCH(QByteArray, list);
  FormHarness h;
  // Windows-1252: "Máquina ñ", "€ ¶ © Ÿ", plain, "ÂÊÎÔÛ".
  h.writeFile("RE_Duvodizid_Ayuda.txt",
              "M\xE1quina \xF1\r\n\x80 \xB6 \xA9 \x9F\r\nlinea simple\r\n\xC2\xCA\xCE\xD4\xDB\r\n");
  for (const char* name : {"Ca\xC3\xB1\xC3\xB3n_\xC3\x81", "Simple", "S\xC3\xADmbolo_\xC2\xA9"}) {
    MachineDefinition machine = WalkerMachine();
    machine.name = name;
    h.writeMachine(machine, "");
  }
  h.start();
  h.click("Button14");
  h.click(list == "ListBox1" ? "Button12" : "Button5");
  auto* box = h.get<QListView>(list.constData());
  QVERIFY(box->isVisible());
  const QAbstractItemModel* lines = box->model();
  QCOMPARE(lines->rowCount(), list == "ListBox1" ? 4 : 3);
  for (int i = 0; i < lines->rowCount(); ++i) {
    const QRect line = box->visualRect(lines->index(i, 0));
    QVERIFY2(line.height() == 16, qPrintable(lines->index(i, 0).data().toString()));
    QCOMPARE(line.top(), box->visualRect(lines->index(0, 0)).top() + 16 * i);
  }
}

void GridCatalogueTest::textsShownAsTyped_data() {
  QTest::addColumn<QString>("where");
  QTest::newRow("objective as markup") << "Label75";
  QTest::newRow("'&' in the grid's caption") << "GroupBox5";
  QTest::newRow("typed number in the error box") << "error box";
}

// A text from a user or a file is shown as it is: never read as markup or as a shortcut mark.
void GridCatalogueTest::textsShownAsTyped() {
  QFETCH(QString, where);
  FormHarness h;
  MachineDefinition machine = WalkerMachine();
  machine.name = "Tom&Jerry";
  SetDescription(machine, "<u>a<b</u>");
  h.writeMachine(machine, "");
  if (where == QStringLiteral("error box")) {
    h.start(false);
    h.click("Button14");
    h.click("Button8");
    h.type("Edit22", QStringLiteral("<h1>9</h1>"));
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(200, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      shown = box->text();
      format = box->textFormat();
      QTest::keyClick(box, Qt::Key_Return);
    });
    h.click("Button10");
    QVERIFY2(shown.contains(QStringLiteral("<h1>9</h1>")), qPrintable(shown));
    QCOMPARE(format, Qt::PlainText);
    return;
  }
  h.start();
  h.click("Button5");
  h.clickLine("ListBox2", 0);
  QCOMPARE(h.session().machine().loaded, true);
  if (where == QStringLiteral("Label75")) {
    auto* label = h.get<QLabel>("Label75");
    QCOMPARE(label->text(), QStringLiteral("<u>a<b</u>"));
    // As wide as the plain text: markup would show a single letter.
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    return;
  }
  const QString title = h.text("GroupBox5");
  QVERIFY2(QKeySequence::mnemonic(title).isEmpty(), qPrintable(title));
  QCOMPARE(QString(title).replace(QStringLiteral("&&"), QStringLiteral("&")),
           QStringLiteral("Máquina de Turing : Función de Transición de Tom&Jerry"));
}

QTEST_MAIN(GridCatalogueTest)
#include "grid_catalogue_test.moc"
