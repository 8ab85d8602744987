#pragma once
// Qt's own Japanese texts: the standard buttons of message boxes and button
// boxes ("キャンセル", "はい", ...) and the file dialogs. They come with the
// system's Qt translations (Debian package qt6-translations-l10n).
class QCoreApplication;
class QTranslator;

namespace wiring {

// Loads "qtbase_ja" from Qt's translation folder into `app`. The
// translator belongs to `app`; null when the translations are not
// installed (the standard buttons then keep Qt's English texts).
QTranslator* installQtTranslations(QCoreApplication& app);

} // namespace wiring
