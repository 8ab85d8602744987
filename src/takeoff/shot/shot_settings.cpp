/*
 * Reads what the settings screen shows of one stored room and answers the questions its side grid
 * asks about Enter moves, clipboard blocks and column widths. loadShotSettings finds the room's
 * row first, because the outline code in it selects the side rows read last. The grid functions
 * keep no state and work from the column numbers in sidecol.
 */
#include "takeoff/shot/shot_settings.h"

#include "common/rounding.h"
#include "platform/error.h"
#include "takeoff/screen/record.h"
#include "platform/value_text.h"

#include <algorithm>

namespace takeoff::shot {

using platform::Value;

namespace {

using platform::fieldtext::text;

QString fixed2(const Value& v)
{
    return v.isNull() ? QStringLiteral("0.00") : QString::number(v.toDouble(), 'f', 2);
}

} // namespace

QString ceilingLabel(const QString& stored)
{
    // "1234" becomes " 1234", then "01234", and reads as 012 + 34/100 = "12.34"; "5" reads as
    // "0.05". Longer text keeps its last five characters.
    QString t = stored;
    if (t.trimmed().isEmpty())
        return QStringLiteral("0");
    t = t.right(5);
    if (t.size() < 5)
        t = QString(5 - t.size(), QLatin1Char(' ')) + t;
    t.replace(QLatin1Char(' '), QLatin1Char('0'));
    const double metres = t.left(3).toDouble() + t.right(2).toDouble() / 100;
    return QString::number(kyotu::RoundCur(Value(metres), 2, kyotu::RoundMode::HalfUp).toDouble(), 'f', 2);
}

ShotSettings loadShotSettings(platform::db::Connection& c, int hiroiKbn, long long heyaKey1, bool exterior)
{
    const screen::Tables t = screen::tablesOf(hiroiKbn);
    ShotSettings s;
    // The inner join gives no row when the room is missing and also when its outline is missing,
    // so both cases reach the throw below.
    auto room = c.query(QStringLiteral("SELECT s.ショットコード, s.面積, s.周長, s.変更フラグ, r.天井, r.巾木 FROM %1 r "
                                       "INNER JOIN O_ショット s ON s.ショットコード = r.ショットコード WHERE r.キー１ = ?")
                            .arg(t.rooms),
                        {Value(heyaKey1)});
    if (room->eof())
        throw platform::Error(0, QStringLiteral("ショットデータが見つかりません。"));
    s.shotCode = room->value(0).toInt();
    s.area = fixed2(room->value(1));
    s.perimeter = fixed2(room->value(2));
    s.outlineChanged = !room->value(3).isNull() && room->value(3).toInt() == 1;
    s.ceiling = ceilingLabel(text(room->value(4)));
    s.skirting = text(room->value(5)).trimmed().isEmpty() ? QStringLiteral("0") : text(room->value(5)).trimmed();

    auto parts = c.query(QStringLiteral("SELECT 床部位ｺｰﾄﾞ, 巾木部位ｺｰﾄﾞ, 壁部位ｺｰﾄﾞ, 天井部位ｺｰﾄﾞ, 廻縁部位ｺｰﾄﾞ FROM 部位ｺｰﾄﾞ設定 "
                                        "WHERE 内外ﾌﾗｸﾞ = ?"),
                         {Value(exterior ? 1 : 0)});
    if (!parts->eof()) {
        // The query names its columns in the order of Element, so e indexes both the column and
        // `standard`. An element without a part code or a matching line stays empty.
        for (int e = 0; e < 5; ++e) {
            QString part = text(parts->value(e)).trimmed();
            if (part.isEmpty())
                continue;
            // The part is compared in its zero-filled form: "5" is looked up as "005".
            part = sideKey(part, {}).left(3);
            auto line = c.query(QStringLiteral("SELECT 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ FROM %1 WHERE キー１ = ? AND 仕上部位ｺｰﾄﾞ = ? "
                                               "ORDER BY キー２")
                                    .arg(t.lines),
                                {Value(heyaKey1), Value(part)});
            if (!line->eof())
                s.standard[size_t(e)] = {unzero(text(line->value(0))), unzero(text(line->value(1)))};
        }
    }
    for (auto rs = c.query(QStringLiteral("SELECT 枝番, 記号, 長さ, 変更フラグ FROM O_ショット座標 WHERE ショットコード = ? ORDER BY 枝番"),
                           {Value(s.shotCode)});
         !rs->eof(); rs->moveNext()) {
        const int no = rs->value(0).toInt();
        if (no < 1)
            continue;
        // The row position comes from 枝番, not from the reading order. With 枝番 1 and 3 stored, the
        // vector gets three rows and the second stays blank.
        if (int(s.sides.size()) < no)
            s.sides.resize(size_t(no));
        SettingsSide& side = s.sides[size_t(no - 1)];
        side.symbol = text(rs->value(1)).trimmed();
        side.length = fixed2(rs->value(2));
        side.changed = !rs->value(3).isNull() && rs->value(3).toInt() == 1;
    }
    return s;
}

SideCell enterMove(int col, int row, int lastRow, bool back)
{
    using namespace sidecol;
    if (col == Kigo || col == BuiCode || col == Length || col < Kigo || col > Tategu10)
        return {col, row};
    if (!back) {
        if (col == Tategu10)
            return row < lastRow ? SideCell{BuiName, row + 1} : SideCell{col, row};
        // From the finish code the length column is skipped: column 4 goes to 6, and the way back
        // takes 6 to 4.
        return {col == SiageCode ? Tategu1 : col + 1, row};
    }
    if (col == BuiName)
        return row > 1 ? SideCell{Tategu10, row - 1} : SideCell{col, row};
    return {col == Tategu1 ? SiageCode : col - 1, row};
}

std::optional<platform::CellRange> clipBlock(const platform::CellRange& sel, bool copy)
{
    using namespace sidecol;
    if (sel.allColumns())
        return std::nullopt;
    int c1 = std::min(sel.col1, sel.col2), c2 = std::max(sel.col1, sel.col2);
    // Touching includes spanning: a block over columns 4 to 6 is refused because it covers the
    // length in column 5.
    if ((c1 <= Kigo && Kigo <= c2) || (c1 <= Length && Length <= c2))
        return std::nullopt;
    if (c1 == BuiName)
        c1 = BuiCode;
    // Only a copy widens the right edge. Column 2 alone becomes 2 to 3 for a copy and stays 2 to 2
    // otherwise.
    if (copy && c2 == BuiCode)
        c2 = BuiName;
    platform::CellRange r = sel;
    r.col1 = c1;
    r.col2 = c2;
    // A whole-column selection keeps its row values as they came, so the result still counts as
    // all rows.
    if (!sel.allRows()) {
        r.row1 = std::min(sel.row1, sel.row2);
        r.row2 = std::max(sel.row1, sel.row2);
    }
    return r;
}

double defaultSideWidth(int col)
{
    if (col == sidecol::BuiCode)
        return 0.0;
    return col == sidecol::Kigo ? 4.0 : 8.0;
}

} // namespace takeoff::shot
