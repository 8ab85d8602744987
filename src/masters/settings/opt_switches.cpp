/*
 * Reads and writes three separate switches, two in option tables and one in `TEVQZ8.ini`. Reading
 * brings each to 0 or 1, while the write functions store the number as given.
 */
#include "masters/settings/opt_switches.h"

#include "common/settings_files.h"

namespace {

const QString kIni = QStringLiteral("TEVQZ8.ini");
const QString kSection = QStringLiteral("MASTER_SANSHO");
const QString kKey = QStringLiteral("SANSHO_KIND");

bool isOne(const platform::Value& v)
{
    return !v.isNull() && !v.isEmpty() && v.toDisplayText().trimmed() == QStringLiteral("1");
}

} // namespace

namespace OptNMst {

int readTakeIn(platform::db::Connection& system)
{
    auto rs = system.query(QStringLiteral("SELECT V4_Opt_名称ﾏｽﾀｰ取込 FROM オプションＶ４"));
    // One row with "1" is enough, whatever the other rows hold.
    for (; !rs->eof(); rs->moveNext())
        if (isOne(rs->value(0)))
            return 1;
    return 0;
}

void writeTakeIn(platform::db::Connection& system, int value)
{
    system.execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_名称ﾏｽﾀｰ取込 = ?"), {value});
}

int readSanshoKind()
{
    const QString t = func::ReadIni(func::SystemIni(kIni), kSection, kKey).trimmed();
    // Text that is no number counts as 0, since toInt() gives 0 for it; "2" gives 1.
    return t.isEmpty() || t.toInt() == 0 ? 0 : 1;
}

bool writeSanshoKind(int kind)
{
    const QString text = QString::number(kind);
    func::WriteIni(func::SystemIni(kIni), kSection, kKey, text);
    // Reading the value back is how a failed write is noticed.
    return func::ReadIni(func::SystemIni(kIni), kSection, kKey) == text;
}

} // namespace OptNMst

namespace OptErrSList {

std::optional<int> read(platform::db::Connection& c)
{
    auto rs = c.query(QStringLiteral("SELECT ｴﾗｰ表示画面設定 FROM オプションＶ２"));
    // A missing row is kept apart from a stored 0.
    if (rs->eof())
        return std::nullopt;
    return isOne(rs->value(0)) ? 1 : 0;
}

void write(platform::db::Connection& c, int value)
{
    c.execute(QStringLiteral("UPDATE オプションＶ２ SET ｴﾗｰ表示画面設定 = ?"), {value});
}

} // namespace OptErrSList
