// The one boundary between the model's Windows-1252 bytes and the window's Unicode texts.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace mtsim {

// Zero bytes give no character.
QString FromCodePage(std::string_view bytes);
QString FromCodePage(char byte);

// Characters that Windows-1252 cannot hold become '?' and clear *representable when given.
std::string ToCodePage(const QString& text, bool* representable = nullptr);

}  // namespace mtsim
