// The window's texts as the page reads them.
#pragma once

#include <emscripten/val.h>

namespace mtsim {

emscripten::val WindowTexts();

}  // namespace mtsim
