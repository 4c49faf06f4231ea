// Qt's own texts (standard buttons, file dialogs, print preview, the edit
// boxes' context menus) in the interface language, from the translations the
// set-up installs beside Qt.
#pragma once

#include <QString>

// The Qt catalogue locale of an interface language: "zh_CN" for the built-in
// Chinese texts (no language file chosen), empty for any language file, whose
// Qt texts stay Qt's own English.
QString QtTranslationLocale(const QString& languageName);

// Installs Qt's translations for the language on the application, replacing
// any installed before. Returns the locale loaded; empty when the language
// keeps Qt's English or no catalogue was found (then nothing is installed).
QString InstallQtTranslations(const QString& languageName);
