// The window's layout against the designed values: place, size, texts, fonts and colours of
// every control of the window and its panels, the window itself and the stacking order.
//
// The table below is written out from the design independently of src/ui/design.cpp, so that
// a slip in either shows up as a disagreement. Where the design leaves a value open (places
// inside some panels, most label widths, the notice's free texts) the column is unchecked.
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string_view>
#include <vector>

#include "harness.h"
#include "ui/form1.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

enum class Kind { GroupBox, Label, Edit, Button, List, Panel, Picture };

// Colour columns: 0xRRGGBB, or one of these.
enum : int {
  kAny = -1,          // the design leaves it open
  kSystemText = -2,   // the platform's own text colour (the application palette)
  kSystemBase = -3,   // the platform's own edit-box background (the application palette)
};

// Font columns: family nullptr and size -1 leave them open; bold/italic -1 likewise.
struct Font {
  const char* family;
  int pixelSize;
  int bold;
  int italic;
};

struct Row {
  QString id;            // the row's name in the test report
  const char* name;      // design name; nullptr: the label of the parent with the designed text
  const char* parent;    // "Form1" for the window
  Kind kind;
  int left, top;         // -1: open
  int width, height;     // -1: open
  const char* text;      // designed text, UTF-8; nullptr: open
  Font font;
  int background;        // group box: Window; edit and list: Base
  int foreground;        // group box and label: WindowText; button: ButtonText; edit, list: Text
  const char* startText; // after start-up, when start-up changes it; nullptr: the designed text
  bool hiddenAtStart;    // start-up hides it
  int startBackground;   // after start-up, when start-up sets it
};

constexpr Font kOpenFont{nullptr, -1, -1, -1};
constexpr Font kCaptionFont{"Arial", 13, 1, 1};
constexpr int kNavy = 0x000080;
constexpr int kBlack = 0x000000;
constexpr int kWhite = 0xFFFFFF;
constexpr int kSilver = 0xC0C0C0;
constexpr int kAreaBlue = 0x91ABE8;     // 145, 171, 232
constexpr int kAreaCaption = 0x00004F;  // 0, 0, 79
constexpr int kDarkGreen = 0x006A00;    // 0, 106, 0
constexpr int kDeeperGreen = 0x005300;  // 0, 83, 0

// The grid panel's place on the window: the sixth row stands on the window in line with it.
constexpr int kGridBoxLeft = 3;
constexpr int kGridBoxTop = 113;

Row Control(const char* name, const char* parent, Kind kind, int left, int top, int width,
            int height, const char* text, Font font, int background, int foreground) {
  return Row{QString::fromUtf8(name), name, parent, kind, left, top, width, height, text, font,
             background, foreground, nullptr, false, kAny};
}

// "Edit" + 40 + 10(r-1) + (c-1); in row 8 the names of columns 6 and 7 are swapped.
QString GridCellName(int row, int column) {
  int number = 40 + 10 * (row - 1) + (column - 1);
  if (row == 8 && column == 6) number = 116;
  if (row == 8 && column == 7) number = 115;
  return QStringLiteral("Edit%1").arg(number);
}

QString TapeCellName(int cell) {
  if (cell < 20) return QStringLiteral("Edit%1").arg(cell + 1);
  if (cell < 24) return QStringLiteral("Edit%1").arg(25 + cell - 20);
  return QStringLiteral("Edit37");
}

// The grid cells' and headers' names outlive the rows that point at them.
struct Names {
  std::vector<QByteArray> storage;
  const char* keep(const QString& name) {
    storage.push_back(name.toUtf8());
    return storage.back().constData();
  }
};

std::vector<Row> DesignedControls(Names& names) {
  names.storage.reserve(200);
  std::vector<Row> rows;
  auto add = [&rows](Row row) { rows.push_back(std::move(row)); };

  // ---- the four areas
  add(Control("GroupBox1", "Form1", Kind::GroupBox, 3, 4, 966, 106, " Descripción Instantánea ",
              kCaptionFont, kAreaBlue, kAreaCaption));
  add(Control("GroupBox5", "Form1", Kind::GroupBox, 3, 113, 587, 384,
              "  Máquina de Turing  : Función de Transición ", kCaptionFont, kAreaBlue,
              kAreaCaption));
  add(Control("GroupBox4", "Form1", Kind::GroupBox, 592, 113, 259, 384,
              " Arbol de Descripciones Inst. ", kCaptionFont, kAreaBlue, kAreaCaption));
  add(Control("GroupBox2", "Form1", Kind::GroupBox, 853, 113, 114, 354, " Comandos ", kCaptionFont,
              kAreaBlue, kAreaCaption));

  // ---- the floating panels; only the selection panel has a designed place of its own
  auto panel = [&add](const char* name, int left, int top, int width, int height,
                      const char* caption, int background, int foreground) {
    Row row = Control(name, "Form1", Kind::GroupBox, left, top, width, height, caption,
                      kCaptionFont, background, foreground);
    row.hiddenAtStart = true;
    add(row);
  };
  panel("GroupBox3", 591, 112, 260, 385, " Selección de Máquinas ", 0x649AFF, kNavy);
  panel("GroupBox10", -1, -1, 265, 97, " Cadena de Entrada ", 0x8BF479, kDarkGreen);
  panel("GroupBox7", -1, -1, 340, 203, " Simulación terminada ", 0xAFF8A3, kDarkGreen);
  panel("GroupBox8", -1, -1, 367, 73, " Expresión de la Complejidad Temporal ", 0x91F57E,
        kDeeperGreen);
  panel("GroupBox11", -1, -1, 376, 221, " Definicion de la Máquina ", 0xC6FABC, kDarkGreen);
  panel("GroupBox6", -1, -1, 321, 170, " Parámetros de operación ", 0x91F57E, kDarkGreen);

  // ---- the notice: all its text white Arial bold italic, sizes of the lines open
  const Font noticeFont{"Arial", -1, 1, 1};
  add(Control("GroupBox9", "Form1", Kind::GroupBox, 399, 113, 569, 321, " A los usuarios: ",
              noticeFont, 0x003AA6, kWhite));
  {
    const char* lines[9] = {"Label57", "Label78", "Label79", "Label80", "Label81",
                            "Label82", "Label83", "Label84", "Label85"};
    const int tops[9] = {31, 52, 75, 97, 120, 142, 164, 187, 211};
    for (int i = 0; i < 9; ++i) {
      add(Control(lines[i], "GroupBox9", Kind::Label, 12, tops[i], -1, 13, nullptr, noticeFont,
                  kAny, kWhite));
    }
  }
  add(Control("Label86", "GroupBox9", Kind::Label, 22, 247, -1, 15,
              "Para comenzar se debe cerrar esta ventana y seleccionar \"Muestra ayuda\".",
              noticeFont, kAny, kWhite));
  // The notice's white is for the text on its blue; its button keeps a caption colour that
  // reads on the button's own face, which the design does not fix.
  add(Control("Button14", "GroupBox9", Kind::Button, 480, 280, 75, 25, "Cierra",
              Font{"Arial", 12, 1, 1}, kAny, kAny));

  // ---- credit lines below the command column, texts open
  // On the window's own fixed colour their text is black, whatever the desktop's theme.
  add(Control("Label20", "Form1", Kind::Label, 861, 469, 101, 15, nullptr, Font{"Arial", 12, 1, 1},
              kAny, kBlack));
  add(Control("Label77", "Form1", Kind::Label, 872, 484, 82, 15, nullptr, Font{"Arial", 12, 1, 1},
              kAny, kBlack));

  // ---- tape strip: 25 cells, the first 24 side by side, the last one a pixel higher; black on
  // white from the start (a dark theme's edit colours would differ from the cells a run shows)
  for (int k = 0; k < 25; ++k) {
    const QString name = TapeCellName(k);
    Row row = Control(names.keep(name), "GroupBox1", Kind::Edit, k < 24 ? 8 + 38 * k : 921,
                      k < 24 ? 18 : 17, 38, 57, "-", Font{"Courier New", 48, 1, 0}, kWhite, kBlack);
    row.id = QStringLiteral("tape %1 %2").arg(k).arg(name);
    add(row);
  }

  // ---- status line: title labels, then their values
  const Font titleFont{"Arial", 13, 1, 0};
  const Font valueFont{"Arial", -1, 1, 0};
  struct StatusPair {
    const char* title;
    const char* caption;
    int left, top;
    const char* value;
    const char* text;
    int valueLeft, height;
  };
  const StatusPair status[6] = {
      {"Label1", "Estado actual: ", 8, 82, "Label3", "0", 101, 21},
      {"Label47", "Estado anterior: ", 131, 82, "Label9", "0", 236, 21},
      {"Label2", "Posición del cabezal:", 260, 82, "Label11", "00", 399, 21},
      {"Label48", "Intervalos de tiempo:", 436, 81, "Label4", "00", 572, 19},
      {"Label8", "Ultimo mov. cabezal:", 615, 81, "Label10", "0", 752, 21},
      {"Label49", "Condición : ", 776, 82, "Label50", "operando", 853, 19},
  };
  for (const StatusPair& pair : status) {
    add(Control(pair.title, "GroupBox1", Kind::Label, pair.left, pair.top, -1, -1, pair.caption,
                titleFont, kAny, 0x00003C));
    add(Control(pair.value, "GroupBox1", Kind::Label, pair.valueLeft, 78, -1, pair.height, pair.text,
                valueFont, kAny, kBlack));
  }
  rows.back().startText = "No cargada";  // Label50

  // ---- the instantaneous-description list
  add(Control("ListBox1", "GroupBox4", Kind::List, 8, 18, 245, 351, nullptr,
              Font{"Courier New", 12, 1, 0}, kSilver, kAreaCaption));

  // ---- the command column
  struct Command {
    const char* name;
    const char* caption;
    int top;
  };
  const Command commands[11] = {
      {"Button5", "Lee Máquina", 18},     {"Button20", "Nueva Máquina", 46},
      {"Button21", "Define entrada", 74}, {"Button27", "Complejidad", 102},
      {"Button4", "Inicia proceso", 143}, {"Button1", "Próximo paso", 171},
      {"Button2", "Automático", 199},     {"Button3", "Aborta proceso", 227},
      {"Button8", "Parámetros", 268},     {"Button12", "Muestra ayuda", 296},
      {"Button7", "Cierra simulador", 324},
  };
  for (const Command& command : commands) {
    add(Control(command.name, "GroupBox2", Kind::Button, 8, command.top, 100, 25, command.caption,
                Font{"Arial", 12, 1, 1}, kAny, kAreaCaption));
  }
  add(Control("Panel1", "GroupBox2", Kind::Panel, 7, 138, 102, 122, nullptr, kOpenFont, kAny, kAny));
  add(Control("Image3", "Panel1", Kind::Picture, 0, 0, 101, 121, nullptr, kOpenFont, kAny, kAny));

  // ---- the transition grid, generated from its raster
  const int columnLefts[10] = {23, 79, 135, 191, 247, 303, 359, 416, 472, 528};
  const int rowTops[12] = {35, 61, 87, 113, 139, 165, 192, 218, 245, 272, 299, 326};
  for (int r = 1; r <= 12; ++r) {
    for (int c = 1; c <= 10; ++c) {
      const bool onWindow = r == 6;
      Row row = Control(names.keep(GridCellName(r, c)), onWindow ? "Form1" : "GroupBox5",
                        Kind::Edit, columnLefts[c - 1] + (onWindow ? kGridBoxLeft : 0),
                        rowTops[r - 1] + (onWindow ? kGridBoxTop : 0), 54, 22, nullptr,
                        Font{"Arial", 16, 1, 0}, kAny, kAny);
      row.id = QStringLiteral("cell %1,%2 %3").arg(r).arg(c).arg(GridCellName(r, c));
      row.startText = "       ";  // blank grid: seven blanks on white
      row.startBackground = kWhite;
      add(row);
    }
  }
  const Font headerFont{"Arial", 15, 1, 0};
  const char* rowHeaders[12] = {"Label21", "Label26", "Label28", "Label29", "Label30", "Label31",
                                "Label32", "Label51", "Label52", "Label53", "Label54", "Label55"};
  const int rowHeaderTops[12] = {37, 63, 88, 115, 141, 168, 195, 221, 248, 274, 301, 328};
  for (int r = 0; r < 12; ++r) {
    Row row = Control(rowHeaders[r], "GroupBox5", Kind::Label, 10, rowHeaderTops[r], 10, 18, "X",
                      headerFont, kAny, kBlack);
    row.id = QStringLiteral("row header %1 %2").arg(r + 1).arg(QString::fromUtf8(rowHeaders[r]));
    row.startText = " ";
    add(row);
  }
  const char* columnHeaders[10] = {"Label6",  "Label7",  "Label12", "Label15", "Label16",
                                   "Label17", "Label5",  "Label18", "Label19", "Label27"};
  const int columnHeaderLefts[10] = {45, 100, 156, 209, 267, 323, 379, 434, 491, 548};
  for (int c = 0; c < 10; ++c) {
    Row row = Control(columnHeaders[c], "GroupBox5", Kind::Label, columnHeaderLefts[c], 19, 10, 18,
                      "X", headerFont, kAny, kBlack);
    row.id = QStringLiteral("column header %1 %2").arg(c + 1).arg(QString::fromUtf8(columnHeaders[c]));
    row.startText = " ";
    add(row);
  }

  // ---- under the grid: the three grid buttons and the description line
  for (const auto& [name, caption, left] :
       {std::tuple{"Button30", "Cierra", 24}, std::tuple{"Button32", "Edita", 104},
        std::tuple{"Button29", "Confirma", 185}}) {
    Row row = Control(name, "GroupBox5", Kind::Button, left, 355, 75, 22, caption,
                      Font{"Arial", 12, 0, 0}, kAny, kAreaCaption);
    row.hiddenAtStart = true;
    add(row);
  }
  {
    Row label74 = Control("Label74", "GroupBox5", Kind::Label, 270, 357, -1, -1, "Descripción:",
                          Font{"Arial", 15, 1, 1}, kAny, kNavy);
    label74.hiddenAtStart = true;
    add(label74);
    Row label75 = Control("Label75", "GroupBox5", Kind::Label, 362, 357, -1, -1, nullptr,
                          Font{"Arial", 15, 0, 0}, kAny, kBlack);
    label75.hiddenAtStart = true;
    add(label75);
  }

  // ---- the definition panel; its field labels are known by their text only
  const Font fieldFont{"Arial", 16, 1, 0};
  const Font fieldLabelFont{"Arial", 15, 1, 1};
  struct Field {
    const char* edit;
    int left, top, width;
    const char* label;
    int labelLeft, labelTop;
  };
  const Field fields[6] = {
      {"Edit30", 145, 28, 120, names.keep(QString::fromUtf8("Alfabeto Estados:") + QString(35, QLatin1Char(' ')) + QString::fromUtf8("(máximo 12)")),
       10, 29},
      {"Edit31", 145, 55, 120, names.keep(QString::fromUtf8("Alfabeto de Cinta:") + QString(34, QLatin1Char(' ')) + QString::fromUtf8("(máximo 10)")),
       12, 56},
      {"Edit33", 145, 82, 20, "Estado inicial ......:", 12, 83},
      {"Edit34", 145, 110, 20, "Estado final .........:", 12, 110},
      {"Edit32", 144, 138, 225, "Nombre . . . . . . . . .", 9, 139},
      {"Edit38", 143, 166, 225, "Objetivo . . . . . . . . .", 9, 167},
  };
  for (const Field& field : fields) {
    add(Control(field.edit, "GroupBox11", Kind::Edit, field.left, field.top, field.width, 22,
                nullptr, fieldFont, kAny, kAny));
    Row label = Control(nullptr, "GroupBox11", Kind::Label, field.labelLeft, field.labelTop, -1, -1,
                        field.label, fieldLabelFont, kAny, kNavy);
    label.id = QStringLiteral("GroupBox11 label at %1,%2").arg(field.labelLeft).arg(field.labelTop);
    add(label);
  }
  add(Control("Button24", "GroupBox11", Kind::Button, 7, 194, 100, 20, "Ignora y cierra",
              Font{"Arial", 13, 0, 0}, kAny, kAny));
  add(Control("Button18", "GroupBox11", Kind::Button, 111, 194, 137, 20, "Completa de ejemplo",
              Font{"Arial", 13, 0, 0}, kAny, kDarkGreen));
  add(Control("Button25", "GroupBox11", Kind::Button, 252, 194, 117, 20, "Define transiciones",
              Font{"Arial", 13, 0, 0}, kAny, kAny));

  // ---- the selection panel
  add(Control("ListBox2", "GroupBox3", Kind::List, 5, 21, 249, 324, nullptr,
              Font{"Courier New", 12, 1, 0}, kAny, kNavy));
  add(Control("Label72", "GroupBox3", Kind::Label, 84, 349, -1, -1, "Seleccione con el click del",
              kOpenFont, kAny, kAny));
  add(Control("Label73", "GroupBox3", Kind::Label, 87, 363, -1, -1, "mouse sobre la máquina",
              kOpenFont, kAny, kAny));
  add(Control("Button31", "GroupBox3", Kind::Button, 8, 355, 57, 20, "Ignora", kOpenFont, kAny,
              kAny));

  // ---- the input panel: places, sizes and fonts open
  add(Control("Label71", "GroupBox10", Kind::Label, -1, -1, -1, -1,
              "(Máximo 25 caracteres, incluye  extremos)", kOpenFont, kAny, kAny));
  add(Control("Edit29", "GroupBox10", Kind::Edit, -1, -1, -1, -1, "0123456789012345678901234",
              kOpenFont, kAny, kAny));
  add(Control("Button22", "GroupBox10", Kind::Button, -1, -1, -1, -1, "Ignora y cierra", kOpenFont,
              kAny, kAny));
  add(Control("Button23", "GroupBox10", Kind::Button, -1, -1, -1, -1, "Carga entrada", kOpenFont,
              kAny, kAny));

  // ---- the end-of-run panel: places, sizes and fonts open
  struct ReportLine {
    const char* caption;
    const char* text;
    const char* value;
  };
  const ReportLine report[7] = {
      {"Label13", "Estado final . . . . . . . . . .   ", "Label37"},
      {"Label14", "Posición de cabezal . . .  ", "Label38"},
      {"Label33", "Cadena de entrada . . . .  ", "Label39"},
      {"Label36", "Complejidad Estructural ", "Label42"},
      {"Label35", "Complejidad Espacial . .  ", "Label41"},
      {"Label34", "Complejidad Temporal .  ", "Label40"},
      {"Label22", "Cantidad de casos . . . . ", "Label46"},
  };
  for (const ReportLine& line : report) {
    add(Control(line.caption, "GroupBox7", Kind::Label, -1, -1, -1, -1, line.text, kOpenFont, kAny,
                kAny));
    add(Control(line.value, "GroupBox7", Kind::Label, -1, -1, -1, -1,
                line.value == std::string_view("Label46") ? "X" : "xxxxxxxx", kOpenFont, kAny,
                kAny));
  }
  add(Control("Button16", "GroupBox7", Kind::Button, -1, -1, -1, -1, "Guarda entrada", kOpenFont,
              kAny, kAny));
  add(Control("Button13", "GroupBox7", Kind::Button, -1, -1, -1, -1, "Cierra", kOpenFont, kAny,
              kAny));

  // ---- the expression panel: every label Arial 15 bold. The coefficient labels are sized to
  // their text like every label without a width; the 44 pixels of the design are "0.0000" as
  // the design's font measured it, which the toolkit measures on its own (46 here), so their
  // width is left open.
  const Font exprFont{"Arial", 15, 1, 0};
  add(Control("Label67", "GroupBox8", Kind::Label, 8, 21, -1, -1, "T(n) =", exprFont, kAny, kNavy));
  add(Control("Label56", "GroupBox8", Kind::Label, 57, 21, -1, -1,
              "            n  +             n  +             n +", exprFont, kAny, kBlack));
  add(Control("Label63", "GroupBox8", Kind::Label, 58, 22, -1, -1, "0.0000", exprFont, kAny, kBlack));
  // The exponents stand smaller and raised after the n's as the font measures them
  // (exponentsStandClearOfTheirN): place and size left open here.
  const Font exponentFont{"Arial", -1, 1, 0};
  add(Control("Label58", "GroupBox8", Kind::Label, -1, -1, -1, -1, "3", exponentFont, kAny, kBlack));
  add(Control("Label64", "GroupBox8", Kind::Label, 137, 22, -1, -1, "0.0000", exprFont, kAny, kBlack));
  add(Control("Label59", "GroupBox8", Kind::Label, -1, -1, -1, -1, "2", exponentFont, kAny, kBlack));
  add(Control("Label65", "GroupBox8", Kind::Label, 213, 22, -1, -1, "0.0000", exprFont, kAny, kBlack));
  add(Control("Label66", "GroupBox8", Kind::Label, 287, 21, -1, -1, "0.0000", exprFont, kAny, kBlack));
  add(Control("Label68", "GroupBox8", Kind::Label, 90, 47, -1, -1, "n =", exprFont, kAny, kNavy));
  add(Control("Edit36", "GroupBox8", Kind::Edit, 117, 45, 26, 20, "0", Font{"Arial", 15, 0, 0}, kAny,
              kBlack));
  add(Control("Label69", "GroupBox8", Kind::Label, 148, 47, -1, -1, "T(n) =", exprFont, kAny, kNavy));
  add(Control("Label70", "GroupBox8", Kind::Label, 196, 46, -1, -1, "0000", exprFont, kAny, kBlack));
  add(Control("Button15", "GroupBox8", Kind::Button, 236, 46, 60, 20, "Calcula", Font{"Arial", 12, 0, 0},
              kAny, kDarkGreen));
  add(Control("Button6", "GroupBox8", Kind::Button, 301, 46, 60, 20, "Cierra", Font{"Arial", 12, 0, 0},
              kAny, kDeeperGreen));

  // ---- the parameters panel. The four kind and store buttons are plain "green", a colour the
  // design names without a value, so their colour is left open.
  const Font paramLabelFont{"Arial", 15, 1, 0};
  const Font paramEditFont{"Arial", 13, 1, 0};
  const Font paramButtonFont{"Arial", 13, 0, 0};
  add(Control("Label23", "GroupBox6", Kind::Label, 8, 23, -1, -1,
              "Intervalo tiempo modo \"auto\" :          x 1/10 s", paramLabelFont, kAny, kNavy));
  add(Control("Edit22", "GroupBox6", Kind::Edit, 228, 22, 34, 20, "10", paramEditFont, kAny, kBlack));
  add(Control("Label24", "GroupBox6", Kind::Label, 8, 47, -1, -1, "Cantidad máxima intervalos . . : ",
              paramLabelFont, kAny, kNavy));
  add(Control("Edit23", "GroupBox6", Kind::Edit, 228, 45, 34, 20, "999", paramEditFont, kAny, kBlack));
  add(Control("Label45", "GroupBox6", Kind::Label, 9, 70, -1, -1,
              "Configura símbolo punto dec. :          ( .  / , )", paramLabelFont, kAny, kNavy));
  add(Control("Button26", "GroupBox6", Kind::Button, 230, 70, 25, 20, ".", Font{"Arial", 16, 1, 0},
              kAny, kDarkGreen));
  add(Control("Label25", "GroupBox6", Kind::Label, 8, 94, -1, -1,
              "Archivo datos entrada (Bin/Txt)         (B / T)", paramLabelFont, kAny, kNavy));
  add(Control("Button9", "GroupBox6", Kind::Button, 230, 94, 25, 20, "S", paramButtonFont, kAny, kAny));
  add(Control("Label87", "GroupBox6", Kind::Label, 8, 117, -1, -1,
              "Archivo datos Salida (Bin/Txt) :          (B / T)", paramLabelFont, kAny, kNavy));
  add(Control("Button17", "GroupBox6", Kind::Button, 230, 117, 25, 20, "S", paramButtonFont, kAny,
              kAny));
  add(Control("Button11", "GroupBox6", Kind::Button, 10, 142, 119, 20, "Ignora y cierra",
              paramButtonFont, kAny, kAny));
  add(Control("Button10", "GroupBox6", Kind::Button, 192, 142, 119, 20, "Guarda config",
              paramButtonFont, kAny, kAny));
  return rows;
}

// ------------------------------------------------------------------ reading the window

QString KindName(Kind kind) {
  switch (kind) {
    case Kind::GroupBox: return QStringLiteral("group box");
    case Kind::Label: return QStringLiteral("label");
    case Kind::Edit: return QStringLiteral("edit box");
    case Kind::Button: return QStringLiteral("button");
    case Kind::List: return QStringLiteral("list box");
    case Kind::Panel: return QStringLiteral("panel");
    case Kind::Picture: return QStringLiteral("picture");
  }
  return {};
}

bool IsOfKind(const QWidget* widget, Kind kind) {
  switch (kind) {
    case Kind::GroupBox: return qobject_cast<const QGroupBox*>(widget) != nullptr;
    case Kind::Label: return qobject_cast<const QLabel*>(widget) != nullptr;
    case Kind::Edit: return qobject_cast<const QLineEdit*>(widget) != nullptr;
    case Kind::Button: return qobject_cast<const QPushButton*>(widget) != nullptr;
    case Kind::List: return qobject_cast<const QListView*>(widget) != nullptr;
    // A label is a frame too; the cover panel is a plain frame.
    case Kind::Panel:
      return qobject_cast<const QFrame*>(widget) && !qobject_cast<const QLabel*>(widget) &&
             widget->metaObject() == &QFrame::staticMetaObject;
    // The picture is stretched to its size.
    case Kind::Picture: {
      auto* label = qobject_cast<const QLabel*>(widget);
      return label && label->hasScaledContents();
    }
  }
  return false;
}

QString ShownText(const QWidget* widget) {
  if (auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (auto* button = qobject_cast<const QPushButton*>(widget)) return button->text();
  return {};
}

QPalette::ColorRole BackgroundRole(Kind kind) {
  return kind == Kind::GroupBox ? QPalette::Window : QPalette::Base;
}

QPalette::ColorRole ForegroundRole(Kind kind) {
  switch (kind) {
    case Kind::Button: return QPalette::ButtonText;
    case Kind::Edit:
    case Kind::List: return QPalette::Text;
    default: return QPalette::WindowText;
  }
}

QString Rgb(QColor colour) {
  return QStringLiteral("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

void CompareColour(QStringList& faults, const char* what, const QWidget* widget,
                   QPalette::ColorRole role, int designed) {
  if (designed == kAny) return;
  const QColor shown = widget->palette().color(role);
  QColor expected;
  if (designed == kSystemText) {
    expected = QApplication::palette().color(QPalette::WindowText);
  } else if (designed == kSystemBase) {
    expected = QApplication::palette().color(QPalette::Base);
  } else {
    expected = QColor::fromRgb(static_cast<QRgb>(designed));
  }
  if (shown.rgb() != expected.rgb()) {
    faults << QStringLiteral("%1 %2, designed %3").arg(what, Rgb(shown), Rgb(expected));
  }
}

// The widget a row stands for: by its name, or for an unnamed label by the designed text
// among the labels of its parent.
QWidget* FindControl(QWidget* window, const Row& row) {
  if (row.name) return window->findChild<QWidget*>(QString::fromUtf8(row.name));
  auto* parent = window->findChild<QWidget*>(QString::fromUtf8(row.parent));
  if (!parent) return nullptr;
  for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (label->text() == QString::fromUtf8(row.text)) return label;
  }
  return nullptr;
}

void CompareNumber(QStringList& faults, const char* what, int shown, int designed) {
  if (designed >= 0 && shown != designed) {
    faults << QStringLiteral("%1 %2, designed %3").arg(what).arg(shown).arg(designed);
  }
}

// Everything the design fixes for one control, as it is built (before start-up).
QStringList DesignFaults(QWidget* window, const Row& row) {
  QStringList faults;
  QWidget* widget = FindControl(window, row);
  if (!widget) return {QStringLiteral("no such control")};

  const QString parentName = widget->parentWidget() ? widget->parentWidget()->objectName() : QString();
  if (parentName != QString::fromUtf8(row.parent)) {
    faults << QStringLiteral("parent %1, designed %2").arg(parentName, QString::fromUtf8(row.parent));
  }
  if (!IsOfKind(widget, row.kind)) {
    faults << QStringLiteral("%1 is no %2")
                  .arg(QString::fromUtf8(widget->metaObject()->className()), KindName(row.kind));
  }

  const QRect place = widget->geometry();
  CompareNumber(faults, "left", place.x(), row.left);
  CompareNumber(faults, "top", place.y(), row.top);
  CompareNumber(faults, "width", place.width(), row.width);
  CompareNumber(faults, "height", place.height(), row.height);

  if (row.text && ShownText(widget) != QString::fromUtf8(row.text)) {
    faults << QStringLiteral("text \"%1\", designed \"%2\"")
                  .arg(ShownText(widget), QString::fromUtf8(row.text));
  }

  const QFont font = widget->font();
  if (row.font.family && font.family() != QString::fromUtf8(row.font.family)) {
    faults << QStringLiteral("font family %1, designed %2")
                  .arg(font.family(), QString::fromUtf8(row.font.family));
  }
  CompareNumber(faults, "font pixel size", font.pixelSize(), row.font.pixelSize);
  CompareNumber(faults, "bold", font.bold() ? 1 : 0, row.font.bold);
  CompareNumber(faults, "italic", font.italic() ? 1 : 0, row.font.italic);

  CompareColour(faults, "background", widget, BackgroundRole(row.kind), row.background);
  CompareColour(faults, "text colour", widget, ForegroundRole(row.kind), row.foreground);
  return faults;
}

// What start-up leaves: texts it sets, what it hides, the grid's white, and every place and
// size unchanged.
QStringList StartupFaults(QWidget* window, const Row& row) {
  QStringList faults;
  QWidget* widget = FindControl(window, row);
  if (!widget) return {QStringLiteral("no such control")};

  const char* text = row.startText ? row.startText : row.text;
  if (text && ShownText(widget) != QString::fromUtf8(text)) {
    faults << QStringLiteral("text \"%1\" after start-up, expected \"%2\"")
                  .arg(ShownText(widget), QString::fromUtf8(text));
  }
  if (widget->isHidden() != row.hiddenAtStart) {
    faults << (row.hiddenAtStart ? QStringLiteral("not hidden by start-up")
                                 : QStringLiteral("hidden after start-up"));
  }
  CompareColour(faults, "background after start-up", widget, BackgroundRole(row.kind),
                row.startBackground);

  const QRect place = widget->geometry();
  CompareNumber(faults, "left after start-up", place.x(), row.left);
  CompareNumber(faults, "top after start-up", place.y(), row.top);
  CompareNumber(faults, "width after start-up", place.width(), row.width);
  CompareNumber(faults, "height after start-up", place.height(), row.height);
  return faults;
}

// The window's children in their stacking order, bottom to top, as far as the design fixes it.
QStringList StackingOrder(const QWidget* window, const QStringList& designed) {
  QStringList order;
  for (const QObject* child : window->children()) {
    if (child->isWidgetType() && designed.contains(child->objectName())) order << child->objectName();
  }
  return order;
}

QStringList DesignedStacking() {
  QStringList order{"GroupBox1", "GroupBox2", "GroupBox4", "GroupBox5"};
  for (int c = 1; c <= 10; ++c) order << GridCellName(6, c);
  order << QStringList{"GroupBox10", "GroupBox3", "GroupBox7", "GroupBox8",
                       "GroupBox9",  "GroupBox11", "GroupBox6"};
  return order;
}

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void designedControls_data();
  void designedControls();
  void startupControls_data();
  void startupControls();
  void everyControlIsInTheTable();
  void designedWindow();
  void startedWindow();
  void stackingOrder();
  void darkDesktopLooksTheSame();
  void valuesShowWhole_data();
  void valuesShowWhole();
  void exponentsStandClearOfTheirN();
  void longStepCountsShowWhole_data();
  void longStepCountsShowWhole();

 private:
  Names names_;
  std::vector<Row> rows_;
  QTemporaryDir folder_;
  std::unique_ptr<WindowOnFolder> window_;  // constructed, never shown: the designed state
  TForm1* built_ = nullptr;
  FormHarness started_;           // shown, start-up done
};

void LayoutTest::initTestCase() {
  rows_ = DesignedControls(names_);
  QVERIFY(folder_.isValid());
  window_ = std::make_unique<WindowOnFolder>(folder_.path().toStdString());
  built_ = &window_->form;
  started_.start();
  QVERIFY(started_.form().startupDone());
}

void LayoutTest::designedControls_data() {
  QTest::addColumn<int>("index");
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    QTest::newRow(rows_[i].id.toUtf8().constData()) << static_cast<int>(i);
  }
}

void LayoutTest::designedControls() {
  QFETCH(int, index);
  QVERIFY(!built_->isVisible());
  const QStringList faults = DesignFaults(built_, rows_[static_cast<std::size_t>(index)]);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void LayoutTest::startupControls_data() { designedControls_data(); }

void LayoutTest::startupControls() {
  QFETCH(int, index);
  const QStringList faults = StartupFaults(&started_.form(), rows_[static_cast<std::size_t>(index)]);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

// The table covers the whole window: no designed-looking control exists that it leaves out,
// and no two rows stand for the same control.
void LayoutTest::everyControlIsInTheTable() {
  QSet<const QWidget*> covered;
  for (const Row& row : rows_) {
    const QWidget* widget = FindControl(built_, row);
    QVERIFY2(widget, qPrintable(row.id));
    QVERIFY2(!covered.contains(widget), qPrintable(row.id + QStringLiteral(" appears twice")));
    covered.insert(widget);
  }
  const QRegularExpression designName(
      QStringLiteral("^(GroupBox|Label|Edit|Button|ListBox|Panel|Image)\\d+$"));
  QStringList missing;
  for (const QWidget* widget : built_->findChildren<QWidget*>()) {
    if (designName.match(widget->objectName()).hasMatch() && !covered.contains(widget)) {
      missing << widget->objectName();
    }
  }
  QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the table: ") + missing.join(' ')));
  QCOMPARE(covered.size(), 287);
}

void LayoutTest::designedWindow() {
  TForm1& window = *built_;
  QCOMPARE(window.objectName(), QStringLiteral("Form1"));
  QCOMPARE(window.windowTitle(), QStringLiteral(" Dorevadev od Arodiru de Zivodi / Vers. 1.a (Beta)"));
  QCOMPARE(window.palette().color(QPalette::Window).rgb(), qRgb(193, 215, 255));
  QVERIFY(window.autoFillBackground());
  QCOMPARE(window.font().family(), QStringLiteral("Arial"));
  QCOMPARE(window.font().pixelSize(), 11);
  QVERIFY(window.font().bold());
  QVERIFY(window.font().italic());
  QCOMPARE(window.pos(), QPoint(14, 27));
  // No buttons in the caption bar at all.
  const Qt::WindowFlags flags = window.windowFlags();
  QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
  for (Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint}) {
    QVERIFY2(!flags.testFlag(button), qPrintable(QString::number(button, 16)));
  }
}

// The designed client area (972 x 658) is not realised: start-up gives the window its outer
// size, and the panels below the visible height are moved into view when shown.
void LayoutTest::startedWindow() {
  TForm1& window = started_.form();
  QCOMPARE(window.frameGeometry().size(), QSize(980, 540));
  // The user cannot resize it.
  QCOMPARE(window.minimumSize(), window.size());
  QCOMPARE(window.maximumSize(), window.size());
  QCOMPARE(window.windowTitle(), QStringLiteral(" Dorevadev od Arodiru de Zivodi / Vers. 1.a (Beta)"));
  QCOMPARE(window.palette().color(QPalette::Window).rgb(), qRgb(193, 215, 255));
  // The notice holds the focus on its "Cierra".
  QCOMPARE(QApplication::focusWidget(), started_.get<QWidget>("Button14"));
}

// Fixed whatever is shown: showing the definition and parameters panels changes nothing.
void LayoutTest::stackingOrder() {
  const QStringList designed = DesignedStacking();
  QCOMPARE(StackingOrder(built_, designed), designed);
  QCOMPARE(StackingOrder(&started_.form(), designed), designed);

  started_.click("Button14");  // the notice away, so that the commands can be reached
  started_.click("Button20");  // "Nueva Máquina" shows the definition panel
  QVERIFY(started_.visible("GroupBox11"));
  started_.click("Button8");   // "Parámetros" shows the parameters panel
  QVERIFY(started_.visible("GroupBox6"));
  QCOMPARE(StackingOrder(&started_.form(), designed), designed);
}

namespace {

// The colours a control shows its text and background in.
QStringList ShownColours(const QWidget* widget) {
  const QPalette& palette = widget->palette();
  const auto colour = [&](QPalette::ColorGroup group, QPalette::ColorRole role) {
    return Rgb(palette.color(group, role));
  };
  if (qobject_cast<const QPushButton*>(widget)) {
    return {colour(QPalette::Active, QPalette::Button), colour(QPalette::Active, QPalette::ButtonText),
            colour(QPalette::Disabled, QPalette::ButtonText)};
  }
  if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QListView*>(widget)) {
    return {colour(QPalette::Active, QPalette::Base), colour(QPalette::Active, QPalette::Text)};
  }
  return {colour(QPalette::Active, QPalette::Window), colour(QPalette::Active, QPalette::WindowText)};
}

double Contrast(const QColor& text, const QColor& background) {
  return std::abs(text.lightnessF() - background.lightnessF());
}

}  // namespace

// A dark desktop theme changes nothing: every control shows the colours it shows on a light
// one, during a run too, and a message box's text stays readable on its background.
void LayoutTest::darkDesktopLooksTheSame() {
  QHash<QString, QStringList> onLight;
  for (const QWidget* widget : started_.form().findChildren<QWidget*>()) {
    onLight.insert(widget->objectName(), ShownColours(widget));
  }
  const QPalette light = QApplication::palette();
  QPalette dark(QColor(53, 53, 53), QColor(53, 53, 53));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    dark.setColor(role, Qt::white);
    dark.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
  }
  dark.setColor(QPalette::Base, QColor(42, 42, 42));
  QApplication::setPalette(dark);

  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  TForm1& form = h.start(false);
  QStringList differences;
  for (const QWidget* widget : form.findChildren<QWidget*>()) {
    const QString name = widget->objectName();
    // The controls of the window, not the parts Qt builds inside them.
    if (name.isEmpty() || name.startsWith(QStringLiteral("qt_")) || !onLight.contains(name)) continue;
    if (ShownColours(widget) != onLight.value(name)) {
      differences << name + QStringLiteral(" ") + ShownColours(widget).join('/') +
                         QStringLiteral(" against ") + onLight.value(name).join('/');
    }
  }

  // During a run: tape and grid cells in their run colours, with black text.
  h.loadMachineAndInput(QStringLiteral("<01>"));
  h.click("Button4");
  for (const char* name : {"Edit1", "Edit2", "Edit40", "Edit41", "Edit60"}) {
    const QPalette& palette = h.get<QLineEdit>(name)->palette();
    if (Contrast(palette.color(QPalette::Text), palette.color(QPalette::Base)) < 0.5) {
      differences << QStringLiteral("%1 unreadable during a run").arg(QString::fromUtf8(name));
    }
  }

  double boxContrast = 0;
  QTimer::singleShot(200, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    if (auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      boxContrast = Contrast(text->palette().color(QPalette::WindowText),
                             box->palette().color(QPalette::Window));
    }
    QTest::keyClick(box, Qt::Key_Escape);
  });
  h.click("Button5");  // "ERROR: Máquina cargada"
  QApplication::setPalette(light);
  QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
  QVERIFY2(boxContrast >= 0.5, qPrintable(QString::number(boxContrast)));
}

void LayoutTest::valuesShowWhole_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("value");     // typed into an edit, or the header's character
  QTest::addColumn<QString>("around");    // a label: the control over its blanks
  QTest::newRow("65535 intervals of 1/10 s") << "Edit22" << "65535" << "";
  QTest::newRow("65535 steps") << "Edit23" << "65535" << "";
  QTest::newRow("state W") << "Label21" << "W" << "";
  QTest::newRow("symbol m") << "Label6" << "m" << "";
  QTest::newRow("symbol @") << "Label7" << "@" << "";
  QTest::newRow("symbol %") << "Label12" << "%" << "";
  QTest::newRow("x 1/10 s inside the panel") << "Label23" << "" << "Edit22";
  QTest::newRow("steps caption before its box") << "Label24" << "" << "Edit23";
  QTest::newRow("decimal symbol around its toggle") << "Label45" << "" << "Button26";
  QTest::newRow("(Bin/Txt) beside the input toggle") << "Label25" << "" << "Button9";
  QTest::newRow("(Bin/Txt) beside the output toggle") << "Label87" << "" << "Button17";
}

// Every value a control can show is readable whole in its designed place: no digit scrolled
// away in a number box, no wide character cut in a grid header, no caption under the control
// that lies over its blanks or past the panel's edge.
void LayoutTest::valuesShowWhole() {
  QFETCH(QString, control);
  QFETCH(QString, value);
  QFETCH(QString, around);
  FormHarness h;
  h.writeMachine(MakeMachine("Anchos", "W", "m@%", 'W', 'W', {}), "");
  h.start();
  h.click("Button14");
  const QByteArray name = control.toUtf8();
  if (auto* edit = qobject_cast<QLineEdit*>(h.get<QWidget>(name.constData()))) {
    h.click("Button8");
    h.type(name.constData(), value);
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int shownWidth = edit->width() - 2 * frame - 4;  // inside the frame and its margins
    QVERIFY2(edit->fontMetrics().horizontalAdvance(value) <= shownWidth,
             qPrintable(QString::number(edit->fontMetrics().horizontalAdvance(value))));
    return;
  }
  auto* label = h.get<QLabel>(name.constData());
  if (around.isEmpty()) {
    h.click("Button5");
    h.clickLine("ListBox2", 0);
    QCOMPARE(label->text(), value);
    QVERIFY2(label->fontMetrics().horizontalAdvance(value) <= label->width(),
             qPrintable(QString::number(label->fontMetrics().horizontalAdvance(value))));
    return;
  }
  h.click("Button8");
  const QWidget* over = h.get<QWidget>(around.toUtf8().constData());
  const QString text = label->text();
  // The control lies over the longest run of blanks (the last one of equal runs).
  qsizetype blanks = 0, afterBlanks = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    qsizetype j = i;
    while (j < text.size() && text.at(j) == QLatin1Char(' ')) ++j;
    if (j > i && j - i >= afterBlanks - blanks) {
      blanks = i;
      afterBlanks = j;
    }
    i = std::max(i, j);
  }
  const QFontMetricsF metrics(label->font());
  const qreal left = label->x();
  QVERIFY2(left + metrics.horizontalAdvance(text.left(blanks)) <= over->x(), "runs under the control");
  if (afterBlanks < text.size()) {
    QVERIFY2(left + metrics.horizontalAdvance(text.left(afterBlanks)) >= over->geometry().right() + 1,
             "starts under the control");
  }
  QVERIFY2(left + metrics.horizontalAdvance(text) <= label->parentWidget()->width() - 2,
           "runs past the panel's edge");
}

// Each exponent of the expression panel stands right of its n, not over it, raised above the
// line and smaller than it.
void LayoutTest::exponentsStandClearOfTheirN() {
  FormHarness h;
  h.start();
  const auto* line = h.get<QLabel>("Label56");
  const QFontMetrics metrics(line->font());
  const QString text = line->text();
  qsizetype at = -1;
  for (const char* name : {"Label58", "Label59"}) {
    at = text.indexOf(QLatin1Char('n'), at + 1);
    QVERIFY(at >= 0);
    const auto* exponent = h.get<QLabel>(name);
    const int nRight = line->x() + metrics.horizontalAdvance(text.left(at + 1));
    const QFontMetrics own(exponent->font());
    const int inkLeft = exponent->x() + exponent->contentsRect().left() + own.leftBearing(exponent->text().at(0));
    QVERIFY2(inkLeft >= nRight, qPrintable(QStringLiteral("%1: %2 < %3").arg(name).arg(inkLeft).arg(nRight)));
    QVERIFY2(exponent->x() < nRight + metrics.averageCharWidth(), name);  // still beside its n
    QVERIFY2(exponent->y() < line->y(), name);
    QVERIFY2(exponent->font().pixelSize() < line->font().pixelSize(), name);
  }
}

void LayoutTest::longStepCountsShowWhole_data() {
  QTest::addColumn<QString>("steps");
  QTest::newRow("four digits") << QStringLiteral("9999");
  QTest::newRow("five digits") << QStringLiteral("65535");
  QTest::newRow("five wide digits") << QStringLiteral("40000");
}

// A binary counter taken to the step limit by "Hasta el final": its count stands whole before
// "Ultimo mov. cabezal:"; a short count afterwards is in the designed font again.
void LayoutTest::longStepCountsShowWhole() {
  QFETCH(QString, steps);
  FormHarness h;
  h.writeMachine(MakeMachine("Contador", "pqf", "01<>", 'p', 'f',
                             {{1, 1, "p, 0, D"}, {1, 2, "p, 1, D"}, {1, 3, "p, <, D"}, {1, 4, "q, >, I"},
                              {2, 1, "p, 1, D"}, {2, 2, "q, 0, I"}, {2, 3, "f, <, P"}}),
                 "");
  h.start();
  h.click("Button14");
  h.click("Button8");
  h.type("Edit23", steps);
  h.click("Button10");
  h.loadMachineAndInput(QStringLiteral("<0000000000000000>"));
  h.click("Button4");
  QVERIFY(h.activate());
  h.press(Qt::Key_F7, Qt::ShiftModifier);
  // A long run to the end goes on in slices, the window answering between them.
  QTRY_COMPARE_WITH_TIMEOUT(h.text("Label4"), steps, 30000);
  const auto* count = h.get<QLabel>("Label4");
  const auto* next = h.get<QLabel>("Label8");
  const int right = count->x() + count->fontMetrics().horizontalAdvance(steps);
  QVERIFY2(right < next->x(), qPrintable(QStringLiteral("%1 >= %2").arg(right).arg(next->x())));
  QVERIFY(count->geometry().right() < next->x());
  h.loadInput(QStringLiteral("<0>"));
  h.click("Button4");
  QCOMPARE(h.text("Label4"), QStringLiteral("0"));
  QCOMPARE(count->font().pixelSize(), kStatusValuePixelSize);
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
