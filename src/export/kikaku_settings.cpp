/*
 * Reads and writes two settings in one ini section, a flag kept as "1" or "0" and a symbol text,
 * and after each successful save copies the value into the shared marks.
 */
#include "export/kikaku_settings.h"

#include "platform/inifile.h"

namespace dlg_OutTrvSub_logic {

namespace {

const QString kSection = QStringLiteral("TRELVAN_OUT");

QString cleaned(QString v)
{
    // NULs go first so that blanks before them become trailing: "1", blank, NUL ends as "1".
    v.remove(QChar(0));
    while (v.endsWith(u' '))
        v.chop(1);
    return v;
}

} // namespace

KikakuJoudan KikakuJoudan_Read(const QString& iniFile)
{
    KikakuJoudan k;
    platform::IniFile ini(iniFile);
    ini.load();
    // A missing key, like any text but "1", gives false.
    k.upper = cleaned(ini.value(kSection, QStringLiteral("KIKAKU_SIJI")).value_or(QString())) == u"1";
    k.symbol = cleaned(ini.value(kSection, QStringLiteral("KIKAKU_KIGO")).value_or(QString()));
    return k;
}

void KikakuJoudan_Write(const QString& iniFile, const KikakuJoudan& k, app::NameMarks& marks)
{
    const QString siji = k.upper ? QStringLiteral("1") : QStringLiteral("0");
    platform::IniFile ini(iniFile);
    ini.load();
    if (ini.setValue(kSection, QStringLiteral("KIKAKU_SIJI"), siji) && ini.save())
        marks.kikakuSiji = siji;
    // Loaded and saved separately, so a failure on the first key doesn't stop the symbol.
    platform::IniFile again(iniFile);
    again.load();
    if (again.setValue(kSection, QStringLiteral("KIKAKU_KIGO"), k.symbol) && again.save())
        marks.kikakuKigo = k.symbol;
}

} // namespace dlg_OutTrvSub_logic
