// The designed layout of the main window: every control with its name, place, texts, font and
// colours, in stacking order (later rows lie above earlier ones of the same parent).
#pragma once

#include <QColor>
#include <span>

namespace mtsim {

enum class ControlKind { GroupBox, Label, LineEdit, Button, ListBox, Panel, Picture };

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
  QRgb background;  // 0: none of its own
  QRgb foreground;  // 0: the system's text colour
};

inline constexpr QRgb kNoColour = 0;
inline constexpr QRgb kWindowColour = 0xFFC1D7FF;  // RGB 193, 215, 255
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kSilver = 0xFFC0C0C0;
inline constexpr QRgb kRed = 0xFFFF0000;
inline constexpr QRgb kYellow = 0xFFFFFF00;
inline constexpr QRgb kNavy = 0xFF000080;
inline constexpr QRgb kBlack = 0xFF000000;

// Every designed control except the grid cells, the grid headers and the tape cells, which
// follow from their rasters (GridCellName, TapeCellName and the header tables below).
std::span<const ControlDesign> FormDesign();

inline constexpr int kGridColumnLefts[10] = {23, 79, 135, 191, 247, 303, 359, 416, 472, 528};
inline constexpr int kGridRowTops[12] = {35, 61, 87, 113, 139, 165, 192, 218, 245, 272, 299, 326};
inline constexpr const char* kRowHeaderNames[12] = {
    "Label21", "Label26", "Label28", "Label29", "Label30", "Label31",
    "Label32", "Label51", "Label52", "Label53", "Label54", "Label55"};
inline constexpr int kRowHeaderTops[12] = {37, 63, 88, 115, 141, 168, 195, 221, 248, 274, 301, 328};
inline constexpr const char* kColumnHeaderNames[10] = {
    "Label6", "Label7", "Label12", "Label15", "Label16", "Label17", "Label5", "Label18", "Label19",
    "Label27"};
inline constexpr int kColumnHeaderLefts[10] = {45, 100, 156, 209, 267, 323, 379, 434, 491, 548};
inline constexpr int kStatusValuePixelSize = 17;  // Label4 and Label50, Arial bold
inline constexpr int kStatusValueGap = 4;         // between a status value and the next title
inline constexpr int kGridHeaderPixelSize = 15;  // Arial bold, unless a wide character needs less
inline constexpr int kGridRowOnWindow = 6;  // the sixth row stands on the window, in line

// "Edit" + 40 + 10(r-1) + (c-1), except row 8 where columns 6 and 7 are Edit116 and Edit115.
QString GridCellName(int row, int column);
// Cells 0-19 are Edit1-Edit20, 20-23 Edit25-Edit28, 24 Edit37.
QString TapeCellName(int cell);

}  // namespace mtsim
