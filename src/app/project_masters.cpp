/*
 * Looks up the master databases that a project's one-row option table names, and adds small
 * helpers for the environment and for text. Each master lookup turns an index into a column with
 * columnOf and reads the row through readOptionRow, once for all the indexes asked. Overloads
 * taking settings open and close a connection of their own; those taking a Connection leave the
 * caller's open.
 */
#include "app/project_masters.h"

#include "app/serverconn.h"
#include "common/window_helpers.h"
#include "platform/messages.h"
#include "platform/userstore.h"

#include <QFile>

using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace app {

namespace {

// Indexes 1 to 5 and 11 to 15 name the same five columns. The empty result marks an unknown index,
// such as 9 or 10, and callers test for it.
QString columnOf(int index)
{
    switch (index) {
    case 1: case 11: return QStringLiteral("名称ﾏｽﾀｰ");
    case 2: case 12: return QStringLiteral("単位ﾏｽﾀｰ");
    case 3: case 13: return QStringLiteral("用途ﾏｽﾀｰ");
    case 4: case 14: return QStringLiteral("構造ﾏｽﾀｰ");
    case 5: case 15: return QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ");
    case 6: return QStringLiteral("内部建具");
    case 7: return QStringLiteral("外部建具");
    case 8: return QStringLiteral("共用建具");
    case 16: return QStringLiteral("科目設定");
    case 17: return QStringLiteral("名称ﾏｽﾀｰserver名");
    default: return {};
    }
}

// Every master value of the option row at once (index -> value).
QHash<int, QString> readOptionRow(Connection& c, const QList<int>& indexes)
{
    QHash<int, QString> out;
    auto rs = c.query(QStringLiteral("SELECT * FROM オプション"));
    // The unknown index is handled before the missing row, so on an empty table index 9 still
    // gives "" while index 1 gives " ".
    for (int index : indexes) {
        const QString column = columnOf(index);
        if (column.isEmpty())
            out[index] = QString();
        else if (!rs || rs->eof())
            out[index] = QStringLiteral(" ");
        else
            out[index] = rs->value(column).toDisplayText();
    }
    if (rs)
        rs->close();
    return out;
}

QHash<int, QString> readOptionRow(const ConnectionSettings& settings, const QList<int>& indexes)
{
    // The values are copied into the map before the connection closes, so the result does not
    // depend on it.
    auto c = Connection::open(settings);
    auto out = readOptionRow(*c, indexes);
    c->close();
    return out;
}

} // namespace

QString GetBukkenMstName(const ConnectionSettings& settings, int index)
{
    // An unknown index is answered without opening the database, so it cannot fail on the
    // connection.
    if (columnOf(index).isEmpty())
        return {};
    return readOptionRow(settings, {index}).value(index);
}

QString GetBukkenMstName(Connection& project, int index)
{
    if (columnOf(index).isEmpty())
        return {};
    return readOptionRow(project, {index}).value(index);
}

QHash<int, QString> GetBukkenMstNames(const ConnectionSettings& settings, const QList<int>& indexes)
{
    // Here the database is opened even when the list is empty or holds only unknown indexes.
    return readOptionRow(settings, indexes);
}

QHash<int, QString> GetBukkenMstNames(Connection& project, const QList<int>& indexes)
{
    return readOptionRow(project, indexes);
}

MasterChoice ReadBukkenMstConn(const ConnectionSettings& settings)
{
    auto c = Connection::open(settings);
    MasterChoice m = ReadBukkenMstConn(*c);
    c->close();
    return m;
}

// Only the server column is trimmed; on an empty table it becomes "" while the five names stay "
// ". A name master "Q80_A" leaves meishoMstServer empty, and "A" with the server column "SV1"
// gives "SV1"; meishoMstOption keeps the column's text in both cases.
MasterChoice ReadBukkenMstConn(Connection& project)
{
    const auto v = readOptionRow(project, {11, 12, 13, 14, 15, 17});
    MasterChoice m;
    m.meishoMst = v.value(11);
    m.taniMst = v.value(12);
    m.yotoMst = v.value(13);
    m.kozoMst = v.value(14);
    m.siageList = v.value(15);
    m.meishoMstOption = v.value(17).trimmed();
    // A name master without the prefix lies on the server its row names.
    m.meishoMstServer = m.meishoMst.startsWith(QLatin1String("Q80_")) ? QString() : m.meishoMstOption;
    return m;
}

QString Get_BuibetsuExePath()
{
    return platform::UserStore().getSetting(QStringLiteral("TEVQZOUTPUTBUIBETSU"), QStringLiteral("InstallDirectory"),
                                            QStringLiteral("Path"));
}

bool LocaleOpensFiles()
{
    // File names go through the file-name encoding (UTF-8 whatever the
    // user's locale; Qt switches a non-UTF-8 locale to C.UTF-8 at start),
    // file contents through the Shift-JIS code page of the data. Only a
    // file-name encoding that loses Japanese names would keep files shut.
    const QString probe = QStringLiteral("Q80_物件ﾃﾞｰﾀ　工事.MDF");
    // A character the encoding cannot hold does not survive the round trip, so the comparison
    // fails. The probe mixes kanji, half-width katakana and a full-width space.
    return QFile::decodeName(QFile::encodeName(probe)) == probe;
}

void Chk_Locale()
{
    if (LocaleOpensFiles())
        return;
    kyotu::SetMousePos(0, 0);
    platform::msgBox(QStringLiteral("地域のプロパティが［日本語]以外の場合、ファイルを開くことはできません。"),
                     platform::mb::Critical);
}

QString CutAtNul(const QString& text)
{
    // Text without a NUL is dropped, not returned whole: "AB", NUL, "CD" gives "AB", but plain
    // "AB" gives "".
    const int nul = static_cast<int>(text.indexOf(QChar(0)));
    return nul < 0 ? QString() : text.left(nul);
}

} // namespace app
