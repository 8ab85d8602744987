/*
 * Adds default values to the settings files, leaving alone a key that already holds text.
 * Init_DefaultIni passes its entries one by one to Init_IniKeys, which turns a numeric kind into a
 * key name and hands over to ensure or insertIntoList. Init_BimIni works on the building-model
 * files directly and also drops two keys from them. No state is kept between calls: what the files
 * hold decides what is written, so a repeated run finds its earlier defaults and leaves them.
 */
#include "app/inidefaults.h"

#include "common/settings_files.h"
#include "platform/inifile.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace app {

namespace {

// Pads to three digits, so 12 gives "C012"; a number above 999 would simply become longer.
QString cKey(int n) { return QStringLiteral("C%1").arg(n, 3, 10, QLatin1Char('0')); }

void ensure(const QString& path, const QString& section, const QString& key, const QString& value)
{
    // A key that is present but blank counts as missing, so a value the user empties comes back as
    // the default on the next run.
    if (func::ReadIni(path, section, key).isEmpty())
        func::WriteIni(path, section, key, value);
}

// Makes room at `start` by moving the entries from there on up by one, ending at `count`.
void insertIntoList(const QString& path, const QString& section, int count, int start, const QString& value,
                    bool cKeys)
{
    auto key = [cKeys](int n) { return cKeys ? cKey(n) : QString::number(n); };
    // Text in the last slot means the list already has its full length; without this test every
    // run would shift the entries again.
    if (!func::ReadIni(path, section, key(count)).isEmpty())
        return;
    // Runs from the top down so that each entry is read before it is overwritten; going upwards
    // would copy the entry at `start` into every later slot.
    for (int g = count; g >= start + 1; --g)
        func::WriteIni(path, section, key(g), func::ReadIni(path, section, key(g - 1)));
    func::WriteIni(path, section, key(start), value);
}

} // namespace

void Init_IniKeys(const QString& file, const QString& section, int count, const QString& defaultValue, int kind,
                  int start)
{
    // Caught per entry, so one that fails does not keep the caller's later entries from being
    // written.
    try {
        const QString path = func::SystemIni(file);
        switch (kind) {
        case 1: ensure(path, section, cKey(count), defaultValue); break;
        case 2: ensure(path, section, QStringLiteral("ZOOM"), defaultValue); break;
        case 3: ensure(path, section, QStringLiteral("%1").arg(start, 2, 10, QLatin1Char('0')), defaultValue); break;
        case 4: ensure(path, section, QString::number(start), defaultValue); break;
        case 5: insertIntoList(path, section, count, start, defaultValue, false); break;
        case 6: insertIntoList(path, section, count, start, defaultValue, true); break;
        case 7: ensure(path, section, QStringLiteral("01"), defaultValue); break;
        case 8: ensure(path, section, QStringLiteral("SKIP"), defaultValue); break;
        default: break;
        }
    } catch (...) {
    }
}

void Init_DefaultIni()
{
    const QString app = QStringLiteral("TevQzApp.ini");
    const QString main = QStringLiteral("TEVQZ8.ini");
    Init_IniKeys(app, QStringLiteral("ﾀｲﾌﾟ一覧・部屋"), 12, QStringLiteral("0"), 1, 0);
    Init_IniKeys(main, QStringLiteral("ズーム"), 0, QStringLiteral("2"), 2, 0);
    const QList<QPair<QString, QStringList>> levels = {
        {QStringLiteral("階層1"),
         {QStringLiteral("建築工事"), QStringLiteral("外部仕上工事"), QStringLiteral("内部仕上工事"),
          QStringLiteral("屋外工事"), QStringLiteral("木工事"), QStringLiteral("雑工事")}},
        {QStringLiteral("階層2"),
         {QStringLiteral("建築工事"), QStringLiteral("外部仕上工事"), QStringLiteral("内部仕上工事"),
          QStringLiteral("開口部"), QStringLiteral("屋外工事"), QStringLiteral("木工事"), QStringLiteral("雑工事")}},
    };
    // Keys count from zero here: "00" to "05" for the first section and "00" to "06" for the
    // second.
    for (const auto& [section, names] : levels)
        for (int i = 0; i < names.size(); ++i)
            Init_IniKeys(main, section, 0, names[i], 3, i);
    const QStringList level3 = {QStringLiteral("外部開口部"), QStringLiteral("内部開口部"), QStringLiteral("仕上工事"),
                                QStringLiteral("共用部"),     QStringLiteral("専有部"),     QStringLiteral("一般"),
                                QStringLiteral("ﾀｲﾌﾟ別"),     QStringLiteral("ｶﾞﾗｽ"),       QStringLiteral("建具雑")};
    // Unlike the two sections above, this one counts from one, giving "01" to "09".
    for (int i = 0; i < level3.size(); ++i)
        Init_IniKeys(main, QStringLiteral("階層3"), 0, level3[i], 3, i + 1);
    // With C032 empty, C023 to C031 move to C024 to C032 and C023 becomes 16.
    Init_IniKeys(app, QStringLiteral("建具塗装一括表示幅"), 32, QStringLiteral("16"), 6, 23);
    Init_IniKeys(main, QStringLiteral("ﾀｲﾌﾟ一覧"), 0, QStringLiteral("3730"), 7, 0);
    Init_IniKeys(main, QStringLiteral("スキップ"), 0, QStringLiteral("1"), 8, 0);
    // The colour of the other parts' columns of the finish overview table.
    Init_IniKeys(QStringLiteral("TEVQZ80.ini"), QStringLiteral("仕上部屋定型色"), 0, QStringLiteral("60138"), 4, 7);
}

void Init_BimIni()
{
    // One try covers all the files, so an error skips whatever is left, while values already
    // written stay.
    try {
        const QString folder = platform::paths::workstationPath(QStringLiteral("QZ/BIM/INI"));
        if (!QFileInfo(folder).isDir())
            return;
        const QDir dir(folder);
        const QString tev = dir.filePath(QStringLiteral("TEV.INI"));
        ensure(tev, QStringLiteral("KAMOKU"), QStringLiteral("木建具"), QStringLiteral("木製建具工事"));
        ensure(tev, QStringLiteral("KAMOKU"), QStringLiteral("鋼製建具"), QStringLiteral("金属製建具工事"));
        ensure(tev, QStringLiteral("KAMOKU"), QStringLiteral("アルミ建具"), QStringLiteral("金属製建具工事"));
        ensure(tev, QStringLiteral("KAMOKU"), QStringLiteral("シャッター"), QStringLiteral("金属製建具工事"));
        const QString marks = QString(9, QChar(0x25A0)); // ■ nine times
        for (const char* f : {"ARCHICADPROPERTY.ini", "COMMONPROPERTY.ini", "GLOOBEPROPERTY.ini", "REVITPROPERTY.ini"}) {
            const QString path = dir.filePath(QString::fromLatin1(f));
            ensure(path, QStringLiteral("間仕切"), QStringLiteral("間仕切判別文字列"), marks);
            ensure(path, QStringLiteral("間仕切"), QStringLiteral("構造区分"), marks);
            platform::IniFile ini(path);
            if (ini.load() && ini.removeKey(QStringLiteral("間仕切"), QStringLiteral("数量（㎡）")))
                ini.save();
            ensure(path, QStringLiteral("建具・開口"), QStringLiteral("建具記号"), marks);
            ensure(path, QStringLiteral("建具・開口"), QStringLiteral("建具番号"), marks);
            // Read afresh, because `ini` was loaded before the two ensure calls above wrote to the
            // same file.
            platform::IniFile ini2(path);
            if (ini2.load() && ini2.removeKey(QStringLiteral("建具・開口"), QStringLiteral("建具・開口符号")))
                ini2.save();
        }
    } catch (...) {
    }
}

} // namespace app
