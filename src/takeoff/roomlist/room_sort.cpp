/*
 * Orders the room list by a text key made of class code, floor position and room number.
 * floorOrder reads the floors from the project, sortKey measures one row against that list, and
 * sortRows stores the keys in the rows and sorts by them. Keys are compared as text, so the fixed
 * widths are what keeps 2 ahead of 10.
 */
#include "takeoff/roomlist/room_sort.h"

#include "platform/db/connection.h"

#include <algorithm>

namespace takeoff::roomlist {

QString sortQuestion()
{
    return QStringLiteral("部屋の表示順を【仕上区分・階・部屋NO順】に並び替えします。よろしいですか？");
}

QStringList floorOrder(platform::db::Connection& project, const QString& kaibetuSiji)
{
    QStringList list;
    if (kaibetuSiji.trimmed() == QLatin1String("2")) {
        auto rs = project.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ FROM O_建物ﾀｲﾌﾟA4 ORDER BY ﾀｲﾌﾟｺｰﾄﾞ"));
        for (; !rs->eof(); rs->moveNext())
            list << (rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText());
        return list;
    }
    auto rs = project.query(QStringLiteral("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12"));
    if (rs->eof())
        return list;
    // A text such as "B3" gives 3; one shorter than two characters gives 0 and adds no floors.
    auto digitAfterFirst = [](const platform::Value& v) {
        const QString t = v.isNull() ? QString() : v.toDisplayText().trimmed();
        return t.size() >= 2 ? t.mid(1, 1).toInt() : 0;
    };
    const int nB = digitAfterFirst(rs->value(0));
    const int nF = rs->value(1).isNull() ? 0 : int(rs->value(1).toDisplayText().trimmed().toDouble());
    const int nP = digitAfterFirst(rs->value(2));
    for (int i = 1; i <= nB; ++i)
        list << QStringLiteral("B%1").arg(i);
    for (int i = 1; i <= nF; ++i)
        list << QString::number(i).rightJustified(2, QLatin1Char(' '));
    for (int i = 1; i <= nP; ++i)
        list << QStringLiteral("P%1").arg(i);
    return list;
}

QString sortKey(const Row& r, const QStringList& floors)
{
    // indexOf gives -1 for an unknown floor, hence position 000. Class "1", the third floor and
    // room "12" make "  1003  12".
    const qsizetype pos = floors.indexOf(r[cFloor1]);
    return r[cClassCode].rightJustified(3, QLatin1Char(' ')) + QString::number(pos + 1).rightJustified(3, QLatin1Char('0'))
        + r[cRoomNo].rightJustified(4, QLatin1Char(' '));
}

void sortRows(std::vector<Row>& rows, const QStringList& floors)
{
    // Rows after the last used one get no key and stay at the end.
    const int n = usedRows(rows);
    for (int i = 0; i < n; ++i)
        rows[size_t(i)][cSortKey] = sortKey(rows[size_t(i)], floors);
    std::stable_sort(rows.begin(), rows.begin() + n,
                     [](const Row& a, const Row& b) { return a[cSortKey] < b[cSortKey]; });
}

} // namespace takeoff::roomlist
