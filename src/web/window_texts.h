// The window's texts as the page reads them.
#pragma once

#include <emscripten/val.h>

#include <string>

namespace mtsim {

emscripten::val WindowTexts();

// The text layer's readers' names and captions, for what the page shows (UTF-8).
std::string TapeCellName(int cell, const std::string& shown, bool head);
std::string GridCellName(int row, int column, const std::string& state, const std::string& symbol,
                         const std::string& cellText, bool current, bool faulty, bool breakpoint);
// designedCaption: a label's text as designed, leaders and all.
std::string ValueName(const std::string& designedCaption, const std::string& value);
std::string CaptionOf(const std::string& designed);
std::string StateNodeName(const std::string& state, bool initial, bool final, bool current);
std::string MachineCaption(bool withName, const std::string& name);

}  // namespace mtsim
