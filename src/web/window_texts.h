// The window's texts as the page reads them.
#pragma once

#include <emscripten/val.h>

#include <string>

#include "text/texts.h"

namespace mtsim {

emscripten::val WindowTexts();
// The values of the status line, as the page sets them in its labels.
emscripten::val StatusValue(const text::StatusLine& status);

// The text layer's readers' names and captions, for what the page shows (UTF-8).
std::string TapeCellName(int cell, const std::string& shown, bool head);
std::string GridCellName(int row, int column, const std::string& state, const std::string& symbol,
                         const std::string& cellText, bool current, bool faulty, bool breakpoint);
// caption: a reader caption of the design (the design's readerCaptions).
std::string ValueName(const std::string& caption, const std::string& value);
std::string StateNodeName(const std::string& state, bool initial, bool final, bool current);
std::string MachineCaption(bool withName, const std::string& name);

}  // namespace mtsim
