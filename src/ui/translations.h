// Qt's own texts (standard buttons, file dialogs, the edit boxes' context menus) in Spanish,
// from the translations the system installed with Qt.
#pragma once

class QCoreApplication;

namespace mtsim {

// Loads Qt's Spanish translations into app; false when they are not installed (the texts then
// stay in English).
bool InstallSpanishTranslations(QCoreApplication& app);

}  // namespace mtsim
