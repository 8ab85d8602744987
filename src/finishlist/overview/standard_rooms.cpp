/*
 * Moves the rows of one view between its grid and the table of standard rooms. The table holds a
 * record per finish, the grid a row per room, so loading folds neighbouring records with the same
 * 行ＮＯ into one grid row and saving unfolds that row again. The link between both directions is the
 * list in the Seq column: loading builds it next to the marks, and saving reads the list, not the
 * marks. The grid must already be laid out for the view with the same finish columns, because list
 * entries are grid column numbers.
 */
#include "finishlist/overview/standard_rooms.h"

#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/grid/gridmodel.h"
#include "platform/value_text.h"

#include <algorithm>
#include <array>

namespace finishlist::overview {

using platform::GridModel;
using platform::Value;
using platform::db::Connection;

namespace {

// Text of n characters or more comes back whole, not cut.
QString rjust(const QString& s, int n) { return s.size() >= n ? s : QString(n - s.size(), QLatin1Char(' ')) + s; }
using platform::fieldtext::blank;
QString t(const Value& v) { return v.toDisplayText(); }

// The ceiling height as the grid shows it: 270 stored as "  270" is 2.70.
QString ceilingShown(const QString& stored)
{
    // Five places are filled first, so the last two are the decimals: "50" becomes "   50" and
    // shows as ".50", and "12345" shows as "123.45".
    const QString s = rjust(stored.trimmed(), 5);
    return func::SjisLeftB(s, 3).trimmed() + QLatin1Char('.') + func::SjisRightB(s, 2);
}

} // namespace

// The names stand in the order in which saveView fills a record, and the bulk insert gets both
// lists side by side. A column added or moved here must be added or moved there too, along with
// the positions 1 and 13 that saveView numbers afterwards.
QStringList standardRoomColumns()
{
    return QStringList{QStringLiteral("タイプ区分"), QStringLiteral("キー１"),     QStringLiteral("行ＮＯ"),
                       QStringLiteral("内外区分"),   QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                       QStringLiteral("階ｺｰﾄﾞ2"),    QStringLiteral("部屋ＮＯ"),   QStringLiteral("部屋名称ｺｰﾄﾞ"),
                       QStringLiteral("部屋名称"),   QStringLiteral("個所"),       QStringLiteral("部位コード"),
                       QStringLiteral("仕上コード"), QStringLiteral("ＳＥＱＮＯ"), QStringLiteral("天井"),
                       QStringLiteral("巾木"),       QStringLiteral("ショットコード")};
}

void loadView(Connection& c, GridModel& g, View v, const FinishColumns& columns, const ElementRanges& ranges,
              const ViewLists& lists)
{
    // The earlier redraw state is kept and put back at the end, so a caller that has switched
    // redrawing off does not find it on again.
    const bool was = g.redraw();
    g.setRedraw(false);
    g.clearBlock(platform::CellRange::all());
    // The grouping below compares neighbouring records, so 行ＮＯ must lead the sort; キー１ keeps the
    // finishes of a row in the order they were saved. The fields are read by position further
    // down: 0 is 行ＮＯ, 8 and 9 are the part and finish codes, 12 the shot code.
    auto rs = c.query(QStringLiteral("SELECT 行ＮＯ, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称ｺｰﾄﾞ, 部屋名称, 個所, "
                                     "部位コード, 仕上コード, 天井, 巾木, ショットコード FROM O_仕上部屋定型 "
                                     "WHERE タイプ区分 = ? AND 内外区分 = ? ORDER BY 行ＮＯ, キー１"),
                      {Value(typeKindOf(v)), Value(naigaiOf(v))});
    const platform::db::RowArray a = rs->eof() ? platform::db::RowArray{} : rs->getRows();
    // The largest row number is needed before any cell is written. A value that is not numeric
    // counts as 0 and so cannot make the grid grow.
    int highest = 0;
    for (int i = 0; i < a.rowCount; ++i)
        highest = std::max(highest, int(a.at(0, i).isNumeric() ? a.at(0, i).toInt() : 0));
    // The rows are added before the lists are given, because giveLists cuts its range at the
    // grid's row count. With 100 rows and a highest number of 120, rows 101 to 120 get the lists.
    if (highest > g.maxRows()) {
        const int before = g.maxRows();
        g.setMaxRows(highest);
        giveLists(g, v, lists, before + 1, highest);
    }
    // One pass handles one group of records, i up to but not including next, and then jumps to the
    // next group.
    for (int i = 0; i < a.rowCount;) {
        const int row = int(a.at(0, i).isNumeric() ? a.at(0, i).toInt() : 0);
        const QString floor1 = t(a.at(2, i)).trimmed();
        // The floor code GG marks an exterior row, and saveView writes it for that view. The other
        // views pass over GG and ZZ.
        const bool fits = v == View::Exterior ? floor1 == QLatin1String("GG")
                                              : floor1 != QLatin1String("GG") && floor1 != QLatin1String("ZZ");
        int next = i + 1;
        while (next < a.rowCount && a.at(0, next) == a.at(0, i))
            ++next;
        // A group with a row number below 1 or an unfitting floor code is passed over as a whole.
        // The cells of the room are taken from the group's first record; the later ones add just
        // their finishes.
        if (row >= 1 && row <= g.maxRows() && fits) {
            const QString cls = t(a.at(1, i)).trimmed();
            // The code goes in first in the three-place form of the dictionary keys ("  1"), since
            // the conversion works on the cell's own text. The plain code is kept in ClassCode,
            // which is what saveView reads.
            g.setText(vcol::ClassName, row, rjust(cls, 3));
            func::Spd_CodeToName(g, lists.classes, vcol::ClassName, row);
            g.setText(vcol::ClassCode, row, cls);
            // The exterior floor is the fixed GG and is not shown. The type view uses the first
            // floor column for its type and has no second floor.
            if (v == View::Interior || v == View::Type) {
                if (!blank(floor1))
                    g.setText(vcol::Floor1, row, rjust(floor1, 2));
                const QString floor2 = t(a.at(3, i)).trimmed();
                if (v == View::Interior && !blank(floor2))
                    g.setText(vcol::Floor2, row, rjust(floor2, 2));
            }
            // Pairs of a field position in the query and the grid column it fills; these values
            // need no change of form beyond trimming.
            const std::pair<int, int> plain[] = {{4, vcol::RoomNo}, {12, vcol::Shot}, {6, vcol::RoomName},
                                                 {5, vcol::NameCode}, {7, vcol::Count}};
            for (const auto& [field, col] : plain) {
                const QString value = t(a.at(field, i)).trimmed();
                if (!value.isEmpty())
                    g.setText(col, row, value);
            }
            const QString ceiling = t(a.at(10, i));
            if (!blank(ceiling))
                g.setText(vcol::Ceiling, row, ceilingShown(ceiling));
            const QString skirting = t(a.at(11, i)).trimmed();
            if (!skirting.isEmpty())
                g.setText(vcol::Skirting, row, skirting);
            // The row's finishes, grouped by element.
            std::array<QString, ElementCount> slotTexts;
            for (int k = i; k < next; ++k) {
                const QString part = t(a.at(8, k)).trimmed();
                const QString finish = t(a.at(9, k)).trimmed();
                // A record without part and finish is the placeholder saveView writes for a room
                // without marks, so it adds nothing to the list.
                if (part.isEmpty() && finish.isEmpty())
                    continue;
                // Finish columns count from 1 behind the fixed ones: p = 2 is grid column 15, and
                // its list entry is "15".
                const int p = columns.columnOf(part, finish);
                QString entry;
                int slot = 0;
                if (p > 0) {
                    g.setText(kFixedCols + p, row, kMark);
                    entry = QString::number(kFixedCols + p);
                    slot = slotOf(columns, ranges, entry);
                } else {
                    // Without a column there is nothing to mark, so the codes themselves go into
                    // the list and saveView can write them back.
                    entry = part + QLatin1Char(':') + FinishColumns::tenDigits(finish);
                    slot = ranges.groupOf(part);
                }
                // An entry whose element is unknown has slot -1; the clamp puts it into slot 0 so
                // that it is not lost from the list.
                slotTexts[size_t(std::clamp(slot, 0, ElementCount - 1))] += entry + QLatin1Char(',');
            }
            // Columns 15 and 16 in slot 0 and column 20 in slot 2 give "15,16,,,20,,,,". A room
            // without finishes gets the bare separators, which seqEntries reads as no entry.
            QStringList joined(slotTexts.begin(), slotTexts.end());
            g.setText(vcol::Seq, row, joined.join(QLatin1Char(',')));
        }
        i = next;
    }
    g.setRedraw(was);
}

// Returns the number of records, not of rooms: a room with three finishes counts three.
int saveView(Connection& c, const GridModel& g, View v, const FinishColumns& columns)
{
    // The rows first, so that a grid that cannot be read changes nothing stored.
    std::vector<std::vector<Value>> records;
    const int last = lastRowWithData(g, v);
    // Counts the rows kept, so gaps close: data in grid rows 1 and 4 is stored as rows 1 and 2 and
    // appears there after the next load.
    int overviewRow = 0;
    for (int r = 1; r <= last; ++r) {
        const QString classText = g.text(vcol::ClassCode, r).trimmed();
        bool ok = false;
        // An empty or non-numeric class code leaves ok false and is stored as 0.
        const int classCode = classText.isEmpty() ? 0 : classText.toInt(&ok);
        const QString floor1 = v == View::Exterior ? QStringLiteral("GG") : rjust(g.text(vcol::Floor1, r).trimmed(), 2);
        const QString floor2 = v == View::Type ? QStringLiteral("  ") : rjust(g.text(vcol::Floor2, r).trimmed(), 2);
        const QString no = g.text(vcol::RoomNo, r).trimmed();
        const QString name = g.text(vcol::RoomName, r).trimmed();
        // The exterior GG is set for every row, so it must not count as input; otherwise empty
        // rows would be kept. Count, heights and marks alone do not keep a row either.
        const bool floorBlank = v == View::Exterior || blank(floor1);
        if ((classCode == 0) && floorBlank && blank(floor2) && no.isEmpty() && name.isEmpty())
            continue;
        ++overviewRow;
        // The point is dropped for storing: "2.70" becomes "270", written as "  270", which
        // ceilingShown turns back.
        QString ceiling = g.text(vcol::Ceiling, r).trimmed();
        ceiling.remove(QLatin1Char('.'));
        const QString shot = g.text(vcol::Shot, r).trimmed();
        bool shotOk = false;
        const long long shotCode = shot.toLongLong(&shotOk);
        // Adds one record with the room's values repeated and the given part and finish. The order
        // is that of standardRoomColumns.
        const auto record = [&](const QString& part, const QString& finish) {
            std::vector<Value> rec{Value(typeKindOf(v)),
                                   Value(0), // キー１, numbered below
                                   Value(overviewRow),
                                   Value(naigaiOf(v)),
                                   Value(ok ? classCode : 0),
                                   Value(floor1),
                                   Value(floor2),
                                   Value(no),
                                   Value(g.text(vcol::NameCode, r).trimmed()),
                                   Value(name),
                                   Value(g.text(vcol::Count, r).trimmed()),
                                   Value(part),
                                   Value(finish),
                                   Value(0), // ＳＥＱＮＯ
                                   Value(rjust(ceiling, 5)),
                                   Value(rjust(g.text(vcol::Skirting, r).trimmed(), 5)),
                                   shot.isEmpty() || !shotOk ? Value::null() : Value(shotCode)};
            records.push_back(std::move(rec));
        };
        const size_t before = records.size();
        for (const QString& e : seqEntries(g.text(vcol::Seq, r))) {
            const int colon = e.indexOf(QLatin1Char(':'));
            // An entry with a colon carries its own codes and needs no column.
            if (colon >= 0) {
                record(e.left(colon).trimmed(), FinishColumns::tenDigits(e.mid(colon + 1)));
                continue;
            }
            bool isNumber = false;
            // Turns the grid column back into the finish number, 15 into 2. Entries that are no
            // number or lie outside the current columns are passed over.
            const int p = e.toInt(&isNumber) - kFixedCols;
            if (!isNumber || p < 1 || p > columns.count())
                continue;
            record(columns.column(p).part.left(3).trimmed(), FinishColumns::tenDigits(columns.column(p).finish));
        }
        // A room that gave no record is written once with blank codes, or it would be missing
        // after the next load.
        if (records.size() == before)
            record(QStringLiteral("   "), QString(10, QLatin1Char(' ')));
    }
    // The numbers run through the whole view and do not restart per room; positions 1 and 13 are
    // キー１ and ＳＥＱＮＯ.
    for (size_t k = 0; k < records.size(); ++k) {
        records[k][1] = Value(qint64(k + 1));
        records[k][13] = Value(qint64(k + 1));
    }
    platform::db::inLockedTransaction(c, kStandardRooms, [&] {
        c.execute(QStringLiteral("DELETE FROM O_仕上部屋定型 WHERE タイプ区分 = ? AND 内外区分 = ?"),
                  {Value(typeKindOf(v)), Value(naigaiOf(v))});
        // With no records the delete still stands, so saving an empty grid empties the stored
        // view.
        if (!records.empty())
            c.bulkInsert(kStandardRooms, standardRoomColumns(), records);
    });
    return int(records.size());
}

} // namespace finishlist::overview
