// The designed layout of the main window, free of any toolkit: every control with its name,
// place, texts, font and colours, in stacking order (later rows lie above earlier ones of the same
// parent), and the rasters of the grid and the tape. The desktop window and the browser page are
// both built from it.
#pragma once

#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

namespace mtsim {

enum class ControlKind { GroupBox, Label, LineEdit, Button, ListBox, Panel, Picture };

// 0xAARRGGBB, as the desktop toolkit's colour values are.
using ArgbColour = std::uint32_t;

struct FontDesign {
  const char* family = nullptr;  // nullptr: inherit the parent's font
  int pixelSize = 0;
  bool bold = false;
  bool italic = false;
};

struct ControlDesign {
  const char* name;
  const char* parent;  // "Form1" for the window itself
  ControlKind kind;
  int left, top, width, height;  // width/height 0: sized to the text
  const char* text;              // UTF-8
  FontDesign font;
  ArgbColour background;  // 0: none of its own
  ArgbColour foreground;  // 0: the system's text colour
};

inline constexpr ArgbColour kNoColour = 0;
inline constexpr ArgbColour kWindowColour = 0xFFC1D7FF;  // RGB 193, 215, 255
inline constexpr ArgbColour kWhite = 0xFFFFFFFF;
inline constexpr ArgbColour kSilver = 0xFFC0C0C0;
inline constexpr ArgbColour kRed = 0xFFFF0000;
inline constexpr ArgbColour kYellow = 0xFFFFFF00;
inline constexpr ArgbColour kNavy = 0xFF000080;
inline constexpr ArgbColour kBlack = 0xFF000000;

// The window itself.
inline constexpr const char* kWindowCaption = " Dorevadev od Arodiru de Zivodi / Vers. 1.a (Beta)";
inline constexpr int kWindowLeft = 14, kWindowTop = 27;
inline constexpr int kWindowWidth = 980, kWindowHeight = 540;  // outer size, frame included
inline constexpr FontDesign kWindowFont{"Arial", 11, true, true};
inline constexpr int kStatusValuePixelSize = 17;  // Label4 and Label50, Arial bold
inline constexpr int kStatusValueGap = 4;         // between a status value and the next title

namespace design {
using K = ControlKind;
inline constexpr FontDesign kInherit{};
inline constexpr FontDesign kArial11BI{"Arial", 11, true, true};
inline constexpr FontDesign kArial12{"Arial", 12, false, false};
inline constexpr FontDesign kArial12BI{"Arial", 12, true, true};
inline constexpr FontDesign kArial13{"Arial", 13, false, false};
inline constexpr FontDesign kArial13B{"Arial", 13, true, false};
inline constexpr FontDesign kArial13BI{"Arial", 13, true, true};
inline constexpr FontDesign kArial15{"Arial", 15, false, false};
inline constexpr FontDesign kArial15B{"Arial", 15, true, false};
inline constexpr FontDesign kArial15BI{"Arial", 15, true, true};
inline constexpr FontDesign kArial16B{"Arial", 16, true, false};
// The status values are labels 21 pixels high, Label4 and Label50 19: Arial 18 and 17 bold fill
// exactly those heights, so a value label keeps its height when it is sized to a new text.
inline constexpr FontDesign kArial17B{"Arial", kStatusValuePixelSize, true, false};
inline constexpr FontDesign kArial18B{"Arial", 18, true, false};
inline constexpr FontDesign kCourier12B{"Courier New", 12, true, false};
inline constexpr FontDesign kCourier16B{"Courier New", 16, true, false};

inline constexpr ArgbColour kAreaBlue = 0xFF91ABE8;      // RGB 145, 171, 232
inline constexpr ArgbColour kCaptionBlue = 0xFF00004F;   // RGB 0, 0, 79
inline constexpr ArgbColour kStatusTitle = 0xFF00003C;   // RGB 0, 0, 60
inline constexpr ArgbColour kSelectionBlue = 0xFF649AFF; // RGB 100, 154, 255
inline constexpr ArgbColour kInputGreen = 0xFF8BF479;    // RGB 139, 244, 121
inline constexpr ArgbColour kDarkGreen = 0xFF006A00;     // RGB 0, 106, 0
inline constexpr ArgbColour kReportGreen = 0xFFAFF8A3;   // RGB 175, 248, 163
inline constexpr ArgbColour kPanelGreen = 0xFF91F57E;    // RGB 145, 245, 126
inline constexpr ArgbColour kDeepGreen = 0xFF005300;     // RGB 0, 83, 0
inline constexpr ArgbColour kDefinitionGreen = 0xFFC6FABC;  // RGB 198, 250, 188
inline constexpr ArgbColour kNoticeBlue = 0xFF003AA6;    // RGB 0, 58, 166
inline constexpr ArgbColour kGreen = 0xFF008000;

// Stacking order from bottom to top, parents before their children.
inline constexpr ControlDesign kFormDesign[] = {
    // Credit lines below the command column.
    {"Label20", "Form1", K::Label, 861, 469, 101, 15, "Uso docente libre", kArial12BI, 0, 0},
    {"Label77", "Form1", K::Label, 872, 484, 82, 15, "Versión 1.a", kArial12BI, 0, 0},

    // Tape strip and status line.
    {"GroupBox1", "Form1", K::GroupBox, 3, 4, 966, 106, " Descripción Instantánea ", kArial13BI, kAreaBlue, kCaptionBlue},
    {"Label1", "GroupBox1", K::Label, 8, 82, 0, 0, "Estado actual: ", kArial13B, 0, kStatusTitle},
    {"Label3", "GroupBox1", K::Label, 101, 78, 0, 21, "0", kArial18B, 0, kBlack},
    {"Label47", "GroupBox1", K::Label, 131, 82, 0, 0, "Estado anterior: ", kArial13B, 0, kStatusTitle},
    {"Label9", "GroupBox1", K::Label, 236, 78, 0, 21, "0", kArial18B, 0, kBlack},
    {"Label2", "GroupBox1", K::Label, 260, 82, 0, 0, "Posición del cabezal:", kArial13B, 0, kStatusTitle},
    {"Label11", "GroupBox1", K::Label, 399, 78, 0, 21, "00", kArial18B, 0, kBlack},
    {"Label48", "GroupBox1", K::Label, 436, 81, 0, 0, "Intervalos de tiempo:", kArial13B, 0, kStatusTitle},
    {"Label4", "GroupBox1", K::Label, 572, 78, 0, 19, "00", kArial17B, 0, kBlack},
    {"Label8", "GroupBox1", K::Label, 615, 81, 0, 0, "Ultimo mov. cabezal:", kArial13B, 0, kStatusTitle},
    {"Label10", "GroupBox1", K::Label, 752, 78, 0, 21, "0", kArial18B, 0, kBlack},
    {"Label49", "GroupBox1", K::Label, 776, 82, 0, 0, "Condición : ", kArial13B, 0, kStatusTitle},
    {"Label50", "GroupBox1", K::Label, 853, 78, 0, 19, "operando", kArial17B, 0, kBlack},

    // Command column; Panel1 lies over the four run commands.
    {"GroupBox2", "Form1", K::GroupBox, 853, 113, 114, 354, " Comandos ", kArial13BI, kAreaBlue, kCaptionBlue},
    {"Button5", "GroupBox2", K::Button, 8, 18, 100, 25, "Lee Máquina", kArial12BI, 0, kCaptionBlue},
    {"Button20", "GroupBox2", K::Button, 8, 46, 100, 25, "Nueva Máquina", kArial12BI, 0, kCaptionBlue},
    {"Button21", "GroupBox2", K::Button, 8, 74, 100, 25, "Define entrada", kArial12BI, 0, kCaptionBlue},
    {"Button27", "GroupBox2", K::Button, 8, 102, 100, 25, "Complejidad", kArial12BI, 0, kCaptionBlue},
    {"Button4", "GroupBox2", K::Button, 8, 143, 100, 25, "Inicia proceso", kArial12BI, 0, kCaptionBlue},
    {"Button1", "GroupBox2", K::Button, 8, 171, 100, 25, "Próximo paso", kArial12BI, 0, kCaptionBlue},
    {"Button2", "GroupBox2", K::Button, 8, 199, 100, 25, "Automático", kArial12BI, 0, kCaptionBlue},
    {"Button3", "GroupBox2", K::Button, 8, 227, 100, 25, "Aborta proceso", kArial12BI, 0, kCaptionBlue},
    {"Button8", "GroupBox2", K::Button, 8, 268, 100, 25, "Parámetros", kArial12BI, 0, kCaptionBlue},
    {"Button12", "GroupBox2", K::Button, 8, 296, 100, 25, "Muestra ayuda", kArial12BI, 0, kCaptionBlue},
    {"Button7", "GroupBox2", K::Button, 8, 324, 100, 25, "Cierra simulador", kArial12BI, 0, kCaptionBlue},
    {"Panel1", "GroupBox2", K::Panel, 7, 138, 102, 122, "", kInherit, 0, 0},
    {"Image3", "Panel1", K::Picture, 0, 0, 101, 121, "", kInherit, 0, 0},

    // Instantaneous-description list, also the help viewer.
    {"GroupBox4", "Form1", K::GroupBox, 592, 113, 259, 384, " Arbol de Descripciones Inst. ", kArial13BI, kAreaBlue, kCaptionBlue},
    {"ListBox1", "GroupBox4", K::ListBox, 8, 18, 245, 351, "", kCourier12B, kSilver, kCaptionBlue},

    // Transition grid (cells and headers come from their rasters).
    {"GroupBox5", "Form1", K::GroupBox, 3, 113, 587, 384, "  Máquina de Turing  : Función de Transición ", kArial13BI, kAreaBlue, kCaptionBlue},
    {"Button30", "GroupBox5", K::Button, 24, 355, 75, 22, "Cierra", kArial12, 0, kCaptionBlue},
    {"Button32", "GroupBox5", K::Button, 104, 355, 75, 22, "Edita", kArial12, 0, kCaptionBlue},
    {"Button29", "GroupBox5", K::Button, 185, 355, 75, 22, "Confirma", kArial12, 0, kCaptionBlue},
    {"Label74", "GroupBox5", K::Label, 270, 357, 0, 0, "Descripción:", kArial15BI, 0, kNavy},
    {"Label75", "GroupBox5", K::Label, 362, 357, 0, 0, "", kArial15, 0, kBlack},

    // Floating panels, in their fixed stacking order; the grid's sixth row lies below them.
    {"GroupBox10", "Form1", K::GroupBox, 90, 200, 265, 97, " Cadena de Entrada ", kArial13BI, kInputGreen, kDarkGreen},
    {"Label71", "GroupBox10", K::Label, 8, 19, 0, 0, "(Máximo 25 caracteres, incluye  extremos)", kArial11BI, 0, kDarkGreen},
    {"Edit29", "GroupBox10", K::LineEdit, 8, 38, 249, 24, "0123456789012345678901234", kCourier16B, kWhite, kBlack},
    {"Button22", "GroupBox10", K::Button, 8, 68, 120, 22, "Ignora y cierra", kArial13, 0, kGreen},
    {"Button23", "GroupBox10", K::Button, 137, 68, 120, 22, "Carga entrada", kArial13, 0, kGreen},

    {"GroupBox3", "Form1", K::GroupBox, 591, 112, 260, 385, " Selección de Máquinas ", kArial13BI, kSelectionBlue, kNavy},
    {"ListBox2", "GroupBox3", K::ListBox, 5, 21, 249, 324, "", kCourier12B, kWhite, kNavy},
    {"Label72", "GroupBox3", K::Label, 84, 349, 0, 0, "Seleccione con el click del", kArial11BI, 0, kNavy},
    {"Label73", "GroupBox3", K::Label, 87, 363, 0, 0, "mouse sobre la máquina", kArial11BI, 0, kNavy},
    {"Button31", "GroupBox3", K::Button, 8, 355, 57, 20, "Ignora", kArial12, 0, kNavy},

    {"GroupBox7", "Form1", K::GroupBox, 100, 190, 340, 203, " Simulación terminada ", kArial13BI, kReportGreen, kDarkGreen},
    {"Label13", "GroupBox7", K::Label, 12, 22, 0, 0, "Estado final . . . . . . . . . .   ", kArial13B, 0, kNavy},
    {"Label37", "GroupBox7", K::Label, 190, 22, 0, 0, "xxxxxxxx", kArial13B, 0, kBlack},
    {"Label14", "GroupBox7", K::Label, 12, 42, 0, 0, "Posición de cabezal . . .  ", kArial13B, 0, kNavy},
    {"Label38", "GroupBox7", K::Label, 190, 42, 0, 0, "xxxxxxxx", kArial13B, 0, kBlack},
    {"Label33", "GroupBox7", K::Label, 12, 62, 0, 0, "Cadena de entrada . . . .  ", kArial13B, 0, kNavy},
    {"Label39", "GroupBox7", K::Label, 190, 62, 0, 0, "xxxxxxxx", kArial13B, 0, kBlack},
    {"Label36", "GroupBox7", K::Label, 12, 82, 0, 0, "Complejidad Estructural ", kArial13B, 0, kNavy},
    {"Label42", "GroupBox7", K::Label, 190, 82, 0, 0, "xxxxxxxx", kArial13B, 0, kBlack},
    {"Label35", "GroupBox7", K::Label, 12, 102, 0, 0, "Complejidad Espacial . .  ", kArial13B, 0, kNavy},
    {"Label41", "GroupBox7", K::Label, 190, 102, 0, 0, "xxxxxxxx", kArial13B, 0, kBlack},
    {"Label34", "GroupBox7", K::Label, 12, 122, 0, 0, "Complejidad Temporal .  ", kArial13B, 0, kNavy},
    {"Label40", "GroupBox7", K::Label, 190, 122, 0, 0, "xxxxxxxx", kArial13B, 0, kBlack},
    {"Label22", "GroupBox7", K::Label, 12, 142, 0, 0, "Cantidad de casos . . . . ", kArial13B, 0, kNavy},
    {"Label46", "GroupBox7", K::Label, 190, 142, 0, 0, "X", kArial13B, 0, kBlack},
    {"Button16", "GroupBox7", K::Button, 12, 174, 120, 22, "Guarda entrada", kArial13, 0, kDarkGreen},
    {"Button13", "GroupBox7", K::Button, 253, 174, 75, 22, "Cierra", kArial13, 0, kDarkGreen},

    {"GroupBox8", "Form1", K::GroupBox, 90, 360, 367, 73, " Expresión de la Complejidad Temporal ", kArial13BI, kPanelGreen, kDeepGreen},
    {"Label67", "GroupBox8", K::Label, 8, 21, 0, 0, "T(n) =", kArial15B, 0, kNavy},
    {"Label56", "GroupBox8", K::Label, 57, 21, 0, 0, "            n  +             n  +             n +", kArial15B, 0, kBlack},
    {"Label63", "GroupBox8", K::Label, 58, 22, 0, 0, "0.0000", kArial15B, 0, kBlack},
    {"Label58", "GroupBox8", K::Label, 114, 19, 0, 0, "3", kArial15B, 0, kBlack},
    {"Label64", "GroupBox8", K::Label, 137, 22, 0, 0, "0.0000", kArial15B, 0, kBlack},
    {"Label59", "GroupBox8", K::Label, 192, 18, 0, 0, "2", kArial15B, 0, kBlack},
    {"Label65", "GroupBox8", K::Label, 213, 22, 0, 0, "0.0000", kArial15B, 0, kBlack},
    {"Label66", "GroupBox8", K::Label, 287, 21, 0, 0, "0.0000", kArial15B, 0, kBlack},
    {"Label68", "GroupBox8", K::Label, 90, 47, 0, 0, "n =", kArial15B, 0, kNavy},
    {"Edit36", "GroupBox8", K::LineEdit, 117, 45, 26, 20, "0", kArial15, kWhite, kBlack},
    {"Label69", "GroupBox8", K::Label, 148, 47, 0, 0, "T(n) =", kArial15B, 0, kNavy},
    {"Label70", "GroupBox8", K::Label, 196, 46, 0, 0, "0000", kArial15B, 0, kBlack},
    {"Button15", "GroupBox8", K::Button, 236, 46, 60, 20, "Calcula", kArial12, 0, kDarkGreen},
    {"Button6", "GroupBox8", K::Button, 301, 46, 60, 20, "Cierra", kArial12, 0, kDeepGreen},

    // The notice to users, over the right part of the window until it is closed.
    {"GroupBox9", "Form1", K::GroupBox, 399, 113, 569, 321, " A los usuarios: ", kArial13BI, kNoticeBlue, kWhite},
    {"Label57", "GroupBox9", K::Label, 12, 31, 0, 13, "Este simulador está destinado a los lectores del libro de texto, como ayuda para", kArial11BI, 0, kWhite},
    {"Label78", "GroupBox9", K::Label, 12, 52, 0, 13, "resolver sus ejercicios sobre autómatas linealmente acotados y máquinas de Turing.", kArial11BI, 0, kWhite},
    {"Label79", "GroupBox9", K::Label, 12, 75, 0, 13, "Fue desarrollado íntegramente en el ámbito académico, con finalidad didáctica", kArial11BI, 0, kWhite},
    {"Label80", "GroupBox9", K::Label, 12, 97, 0, 13, "y sin fines de lucro. No contiene bibliotecas ni componentes de terceros: sólo usa", kArial11BI, 0, kWhite},
    {"Label81", "GroupBox9", K::Label, 12, 120, 0, 13, "los recursos y las bibliotecas que ofrece el propio sistema operativo.", kArial11BI, 0, kWhite},
    {"Label82", "GroupBox9", K::Label, 12, 142, 0, 13, "Es el primero de una serie de simuladores que abarcará todas las máquinas", kArial11BI, 0, kWhite},
    {"Label83", "GroupBox9", K::Label, 12, 164, 0, 13, "estudiadas en el libro.", kArial11BI, 0, kWhite},
    {"Label84", "GroupBox9", K::Label, 12, 187, 0, 13, "Los informes de defectos y las sugerencias para mejorarlo serán muy bienvenidos", kArial11BI, 0, kWhite},
    {"Label85", "GroupBox9", K::Label, 12, 211, 0, 13, "y agradecidos por los autores.", kArial11BI, 0, kWhite},
    {"Label86", "GroupBox9", K::Label, 22, 247, 0, 15, "Para comenzar se debe cerrar esta ventana y seleccionar \"Muestra ayuda\".", kArial13BI, 0, kWhite},
    {"Button14", "GroupBox9", K::Button, 480, 280, 75, 25, "Cierra", kArial12BI, 0, kCaptionBlue},

    // Definition panel.
    {"GroupBox11", "Form1", K::GroupBox, 50, 180, 376, 221, " Definicion de la Máquina ", kArial13BI, kDefinitionGreen, kDarkGreen},
    {"Label60", "GroupBox11", K::Label, 10, 29, 0, 0, "Alfabeto Estados:                                   (máximo 12)", kArial15BI, 0, kNavy},
    {"Label61", "GroupBox11", K::Label, 12, 56, 0, 0, "Alfabeto de Cinta:                                  (máximo 10)", kArial15BI, 0, kNavy},
    {"Label62", "GroupBox11", K::Label, 12, 83, 0, 0, "Estado inicial ......:", kArial15BI, 0, kNavy},
    {"Label76", "GroupBox11", K::Label, 12, 110, 0, 0, "Estado final .........:", kArial15BI, 0, kNavy},
    {"Label43", "GroupBox11", K::Label, 9, 139, 0, 0, "Nombre . . . . . . . . .", kArial15BI, 0, kNavy},
    {"Label44", "GroupBox11", K::Label, 9, 167, 0, 0, "Objetivo . . . . . . . . .", kArial15BI, 0, kNavy},
    {"Edit30", "GroupBox11", K::LineEdit, 145, 28, 120, 22, "", kArial16B, kWhite, kBlack},
    {"Edit31", "GroupBox11", K::LineEdit, 145, 55, 120, 22, "", kArial16B, kWhite, kBlack},
    {"Edit33", "GroupBox11", K::LineEdit, 145, 82, 20, 22, "", kArial16B, kWhite, kBlack},
    {"Edit34", "GroupBox11", K::LineEdit, 145, 110, 20, 22, "", kArial16B, kWhite, kBlack},
    {"Edit32", "GroupBox11", K::LineEdit, 144, 138, 225, 22, "", kArial16B, kWhite, kBlack},
    {"Edit38", "GroupBox11", K::LineEdit, 143, 166, 225, 22, "", kArial16B, kWhite, kBlack},
    {"Button24", "GroupBox11", K::Button, 7, 194, 100, 20, "Ignora y cierra", kArial13, 0, kBlack},
    {"Button18", "GroupBox11", K::Button, 111, 194, 137, 20, "Completa de ejemplo", kArial13, 0, kDarkGreen},
    {"Button25", "GroupBox11", K::Button, 252, 194, 117, 20, "Define transiciones", kArial13, 0, kBlack},

    // Parameters panel.
    {"GroupBox6", "Form1", K::GroupBox, 50, 180, 321, 170, " Parámetros de operación ", kArial13BI, kPanelGreen, kDarkGreen},
    {"Label23", "GroupBox6", K::Label, 8, 23, 0, 0, "Intervalo tiempo modo \"auto\" :          x 1/10 s", kArial15B, 0, kNavy},
    {"Label24", "GroupBox6", K::Label, 8, 47, 0, 0, "Cantidad máxima intervalos . . : ", kArial15B, 0, kNavy},
    {"Label45", "GroupBox6", K::Label, 9, 70, 0, 0, "Configura símbolo punto dec. :          ( .  / , )", kArial15B, 0, kNavy},
    {"Label25", "GroupBox6", K::Label, 8, 94, 0, 0, "Archivo datos entrada (Bin/Txt)         (B / T)", kArial15B, 0, kNavy},
    {"Label87", "GroupBox6", K::Label, 8, 117, 0, 0, "Archivo datos Salida (Bin/Txt) :          (B / T)", kArial15B, 0, kNavy},
    {"Edit22", "GroupBox6", K::LineEdit, 228, 22, 34, 20, "10", kArial13B, kWhite, kBlack},
    {"Edit23", "GroupBox6", K::LineEdit, 228, 45, 34, 20, "999", kArial13B, kWhite, kBlack},
    {"Button26", "GroupBox6", K::Button, 230, 70, 25, 20, ".", kArial16B, 0, kDarkGreen},
    {"Button9", "GroupBox6", K::Button, 230, 94, 25, 20, "S", kArial13, 0, kGreen},
    {"Button17", "GroupBox6", K::Button, 230, 117, 25, 20, "S", kArial13, 0, kGreen},
    {"Button11", "GroupBox6", K::Button, 10, 142, 119, 20, "Ignora y cierra", kArial13, 0, kGreen},
    {"Button10", "GroupBox6", K::Button, 192, 142, 119, 20, "Guarda config", kArial13, 0, kGreen},
};

}  // namespace design

using design::kFormDesign;

// Every designed control except the grid cells, the grid headers and the tape cells, which
// follow from their rasters (GridCellName, TapeCellName and the tables below).
inline std::span<const ControlDesign> FormDesign() { return kFormDesign; }

// The place of a designed control in the table, or the table's size when it designs none.
constexpr std::size_t DesignIndex(std::string_view name) {
  std::size_t i = 0;
  while (i < std::size(kFormDesign) && name != kFormDesign[i].name) ++i;
  return i;
}

// What a screen reader names a control by: the designed title before a value or over a field,
// without its leaders. A value is named with the value it shows ("Estado actual: u"), a field
// (an edit box, a list) by the title alone.
struct ReaderCaption {
  const char* control;
  const char* title;
};
inline constexpr ReaderCaption kReaderCaptions[] = {
    {"Label3", "Label1"},    {"Label9", "Label47"},   {"Label11", "Label2"},  {"Label4", "Label48"},
    {"Label10", "Label8"},   {"Label50", "Label49"},  {"Label37", "Label13"}, {"Label38", "Label14"},
    {"Label39", "Label33"},  {"Label42", "Label36"},  {"Label41", "Label35"}, {"Label40", "Label34"},
    {"Label46", "Label22"},  {"Label70", "Label69"},  {"Button26", "Label45"}, {"Button9", "Label25"},
    {"Button17", "Label87"}, {"Edit29", "GroupBox10"}, {"Edit30", "Label60"}, {"Edit31", "Label61"},
    {"Edit33", "Label62"},   {"Edit34", "Label76"},   {"Edit32", "Label43"},  {"Edit38", "Label44"},
    {"Edit22", "Label23"},   {"Edit23", "Label24"},   {"Edit36", "Label68"},  {"ListBox2", "GroupBox3"},
};

// The designed title of a control that kReaderCaptions names, or nullptr.
constexpr const char* ReaderTitleOf(std::string_view control) {
  for (const ReaderCaption& caption : kReaderCaptions) {
    if (control == caption.control) return kFormDesign[DesignIndex(caption.title)].text;
  }
  return nullptr;
}

// Whether a control that kReaderCaptions names is a field, named by its title alone.
constexpr bool IsReaderField(std::string_view control) {
  const ControlKind kind = kFormDesign[DesignIndex(control)].kind;
  return kind == ControlKind::LineEdit || kind == ControlKind::ListBox;
}

// The transition grid: cells of kGridCellWidth x kGridCellHeight in GroupBox5, but for the sixth
// row, which stands on the window in line with the others.
inline constexpr int kGridColumnLefts[10] = {23, 79, 135, 191, 247, 303, 359, 416, 472, 528};
inline constexpr int kGridRowTops[12] = {35, 61, 87, 113, 139, 165, 192, 218, 245, 272, 299, 326};
inline constexpr int kGridCellWidth = 54, kGridCellHeight = 22;
inline constexpr FontDesign kGridCellFont{"Arial", 16, true, false};
inline constexpr const char* kRowHeaderNames[12] = {
    "Label21", "Label26", "Label28", "Label29", "Label30", "Label31",
    "Label32", "Label51", "Label52", "Label53", "Label54", "Label55"};
inline constexpr int kRowHeaderLeft = 10;
inline constexpr int kRowHeaderTops[12] = {37, 63, 88, 115, 141, 168, 195, 221, 248, 274, 301, 328};
inline constexpr const char* kColumnHeaderNames[10] = {
    "Label6", "Label7", "Label12", "Label15", "Label16", "Label17", "Label5", "Label18", "Label19",
    "Label27"};
inline constexpr int kColumnHeaderLefts[10] = {45, 100, 156, 209, 267, 323, 379, 434, 491, 548};
inline constexpr int kColumnHeaderTop = 19;
inline constexpr int kHeaderWidth = 10, kHeaderHeight = 18;
inline constexpr int kGridHeaderPixelSize = 15;  // Arial bold, unless a wide character needs less
inline constexpr int kGridRowOnWindow = 6;  // the sixth row stands on the window, in line

// The tape strip in GroupBox1: the first 24 cells side by side, the last one apart.
inline constexpr int kTapeCellLeft = 8, kTapeCellTop = 18;
inline constexpr int kTapeCellWidth = 38, kTapeCellHeight = 57;
inline constexpr int kLastTapeCellLeft = 921, kLastTapeCellTop = 17;
inline constexpr FontDesign kTapeCellFont{"Courier New", 48, true, false};
inline constexpr const char* kTapeCellText = "-";  // each cell's text as designed

// "Edit" + 40 + 10(r-1) + (c-1), except row 8 where columns 6 and 7 are Edit116 and Edit115.
std::string GridCellDesignName(int row, int column);
// Cells 0-19 are Edit1-Edit20, 20-23 Edit25-Edit28, 24 Edit37.
std::string TapeCellDesignName(int cell);

}  // namespace mtsim
