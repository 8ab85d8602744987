/*
 * Puts the edition code into the session state and, for edition 9, four name marks from a settings
 * file; the code must be read first, as it decides whether the file is used.
 */
#include "projects/edition_settings.h"

#include "app/options.h"
#include "common/settings_files.h"

namespace projects {

namespace {

void readKey(const QString& file, const char* key, QString& value)
{
    QString v = func::ReadIni(file, QStringLiteral("TRELVAN_OUT"), QLatin1String(key));
    if (v.isEmpty())
        return;
    // NULs go first, so blanks in front of a trailing NUL are trimmed too.
    v.remove(QChar(0));
    while (v.endsWith(QLatin1Char(' ')))
        v.chop(1);
    value = v;
}

} // namespace

app::NameMarks Getini_XjU()
{
    const QString file = func::SystemIni(QStringLiteral("TEVQZ8.ini"));
    app::NameMarks m;
    readKey(file, "MEISHO_SIJI", m.meishoSiji);
    readKey(file, "MEISHO_KIGO", m.meishoKigo);
    readKey(file, "KIKAKU_SIJI", m.kikakuSiji);
    readKey(file, "KIKAKU_KIGO", m.kikakuKigo);
    return m;
}

void LoadEditionSettings(app::AppState& s)
{
    s.kihonJohoOpt = app::Get_KihonOpt(s);
    s.nameMarks = s.kihonJohoOpt == 9 ? Getini_XjU() : app::NameMarks{};
}

} // namespace projects
