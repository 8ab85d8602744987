/*
 * Turns the finish item at the grid's active row into lines of the finish list, or lays the listed
 * lines back over it. Edit_ListB1 drives both ways: it closes gaps, delimits the item, looks up
 * its key and asks the user, and then either calls layListLines or writes a formatted grid copy in
 * one transaction. The look-up runs without a lock, so its answer is tested again under the update
 * lock before anything is written; a difference starts another pass. The part and finish keys
 * taken from the grid link all the steps. A rollback restores the database only: rows moved and
 * cells emptied in the grid stay that way.
 */
#include "takeoff/screen/register.h"

#include "app/editflags.h"
#include "app/name_caches.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "finishlist/codes.h"
#include "finishlist/propagation.h"
#include "finishlist/spec_lines.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "takeoff/expand/cell_text.h"
#include "takeoff/screen/lines.h"
#include "takeoff/screen/record.h"
#include "takeoff/screen/save.h"
#include "platform/value_text.h"

#include <map>
#include <set>

using platform::GridModel;
using platform::Value;
using platform::db::Connection;
using platform::db::Params;
namespace ss = finishlist::layout::ss;
namespace mb = platform::mb;

namespace takeoff::screen {

namespace {

const QString kB1 = QStringLiteral("O_仕上ﾘｽﾄB1");
// Shown both when a database call times out in the write transaction and when the list kept
// changing until the passes ran out.
const QString kBusy = QStringLiteral("他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中です。時間をおいて再実行して下さい。");

using platform::fieldtext::blank;
using platform::fieldtext::text;

// Code cells whose full-width text is emptied before an item is read.
bool zenkakuCleared(int col)
{
    // Compared with itemColumn, columns 6, 8, 10 and 17 count as item text but keep full-width
    // characters, while column 1 is tidied without making a row part of an item.
    switch (col) {
    case 1: case 3: case 4: case 5: case 7: case 9: case 11: case 13: case 14: case 15: case 16: case 18: case 21:
        return true;
    default:
        return false;
    }
}
// The columns whose text makes a row part of the item above it.
bool itemColumn(int col) { return (col >= 3 && col <= 11) || (col >= 13 && col <= 18) || col == 21; }

// The cell is emptied whole as soon as the test reports full-width text; no half-width remainder
// is kept.
void clearZenkaku(GridModel& g, int col, int row)
{
    if (kyotu::HasZenkaku(Value(g.text(col, row))))
        g.setText(col, row, QString());
}

// A part code or finish code of the grid as the list's key.
QString partKey(const QString& shown, bool misc) { return listPartKey(Edit_S1::StoredCode(shown.trimmed(), 3), misc); }
QString finishKey(const QString& shown) { return listFinishKey(Edit_S1::StoredCode(shown.trimmed(), 10)); }

// A marker thrown when the list changed between the look-up and the write.
struct Changed {};

// "floor room-no name" of the rooms another login holds, by key.
std::map<qint32, QString> heldRooms(Connection& c, const QString& rooms, const QString& login)
{
    // Rooms with a blank holder or held by the caller's own login are left out, so they do not end
    // up in the skip set and can be rebuilt. Both logins are trimmed before they are compared. The
    // joined name keeps its separators when a part is empty: floor "1", no room number and name
    // "A" give "1  A" with two spaces.
    std::map<qint32, QString> out;
    auto rs = c.query(QStringLiteral("SELECT キー１, ＬＯＧＩＮ, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称 FROM ") + rooms);
    for (; !rs->eof(); rs->moveNext()) {
        const QString holder = text(rs->value(1)).trimmed();
        if (holder.isEmpty() || holder == login.trimmed())
            continue;
        out[qint32(rs->value(0).toInt())] = QStringList{text(rs->value(2)).trimmed(), text(rs->value(3)).trimmed(),
                                                        text(rs->value(4)).trimmed()}
                                                .join(u' ');
    }
    return out;
}

} // namespace

void closeItemGaps(GridModel& g)
{
    // A row counts as blank by columns 1 to 18 alone; text in columns 19 and 20 or the Kikaku2
    // mark does not make it filled.
    const auto rowBlank = [&g](int r) {
        for (int col = 1; col <= 18; ++col)
            if (!blank(g.text(col, r)))
                return false;
        return true;
    };
    int gap = 0; // first blank row of the current run, 0 when none
    for (int r = 1; r <= g.lastDataRow(); ++r) {
        if (rowBlank(r)) {
            if (gap == 0)
                gap = r;
            continue;
        }
        // Only a row without a finish code moves up. A row with one starts an item of its own, so
        // it stays and ends the gap.
        if (gap != 0 && blank(g.text(ss::SiageCode, r))) {
            for (int col = 1; col <= 20; ++col) {
                g.setText(col, gap, g.text(col, r));
                g.setText(col, r, QString());
            }
            // The Kikaku2 mark lies outside the copied range but has to travel with its row, since
            // layListLines uses it to mark specification rows.
            g.setText(ss::Kikaku2, gap, g.text(ss::Kikaku2, r));
            g.setText(ss::Kikaku2, r, QString());
            // With rows 5 and 6 blank and data in 7 and 8, row 7 moves to 5 and the scan resumes
            // at 6. Row 6 then opens a new gap, the emptied row 7 belongs to it, and row 8 moves
            // to 6. The row just filled is no longer blank, so the scan cannot loop on it.
            r = gap; // the scan goes on after the row filled
        }
        gap = 0;
    }
}

ListItem findListItem(GridModel& g, int row, bool misc)
{
    ListItem item;
    const QString code = g.text(ss::SiageCode, row);
    if (row < 1 || row > g.maxRows() || blank(code)) {
        item.refusal = ItemRefusal::NoFinish;
        return item;
    }
    // Tested before the upper limit below, because this code also sorts above ZZZZZZZZZY and would
    // otherwise get the wrong message.
    if (code == QLatin1String("ZZZZZZZZZZ")) {
        item.refusal = ItemRefusal::Reserved;
        return item;
    }
    if (text(kyotu::LSpaceToZero(code)).toUpper() > QLatin1String("ZZZZZZZZZY")) {
        item.refusal = ItemRefusal::Exhausted;
        return item;
    }
    item.first = item.last = row;
    for (int r = row + 1; r <= g.maxRows(); ++r) {
        int found = 0;
        // The search stops at the first filled item column from the left, so cells to the right of
        // it are not tidied here; Edit_ListB1 tidies the item's rows in full before it copies
        // them.
        for (int col = 1; col <= 21 && found == 0; ++col) {
            if (zenkakuCleared(col))
                clearZenkaku(g, col, r);
            if (itemColumn(col) && !blank(g.text(col, r)))
                found = col;
        }
        // The item ends before a row with no item text, or before one whose first filled item
        // column is the finish code. Text in columns 1, 2, 12, 19 or 20 alone does not continue an
        // item. The row that ends the item may already have had full-width cells emptied.
        if (found == 0 || found == ss::SiageCode)
            break;
        item.last = r;
    }
    item.part = partKey(g.text(ss::BuiCode, row), misc);
    item.finish = finishKey(code);
    return item;
}

std::pair<QString, QString> itemRefusalMessage(ItemRefusal r)
{
    switch (r) {
    case ItemRefusal::NoFinish: return {QStringLiteral("主仕上の行を選択してください。"), QStringLiteral("確認")};
    case ItemRefusal::Reserved:
        return {QStringLiteral("仕上コードが「ZZZZZZZZZZ」の場合は仕上表に登録できません。"), QStringLiteral("エラー")};
    case ItemRefusal::Exhausted:
        return {QStringLiteral("この部位の仕上ｺｰﾄﾞはすでに ZZZZZZZZZYまで振られています"), QString()};
    case ItemRefusal::None: break;
    }
    return {};
}

// Called twice per registration: once to choose the questions, and again under the update lock to
// confirm that the answer still holds.
bool finishRegistered(Connection& c, const QString& part, const QString& finish)
{
    return !c.scalar(QStringLiteral("SELECT キー１ FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ?"),
                     {Value(part), Value(finish)})
                .isEmpty();
}

// An empty list still yields the heading line, so test for skipped rooms before showing the
// message.
QString skippedRoomsMessage(const QStringList& rooms)
{
    return QStringLiteral("次の部屋は他のユーザーが編集中のため仕上表の内容を反映していません。\r\n") + rooms.join(QStringLiteral("\r\n"));
}

RegisterOutcome Edit_ListB1(OpenRoom& room, Connection& c, RegisterCalls& calls, const RegisterOptions& o)
{
    RegisterOutcome out;
    GridModel& g = room.ss;
    closeItemGaps(g);
    const bool misc = room.category == Misc;
    ListItem item = findListItem(g, g.activeRow(), misc);
    if (item.refusal != ItemRefusal::None) {
        const auto [msg, title] = itemRefusalMessage(item.refusal);
        platform::msgBox(msg, mb::Exclamation, title);
        return out;
    }
    // The first pass is not a retry: with retries at 3 there are up to four passes. The questions
    // lie inside the loop because an answer given for a registered key means nothing once that key
    // has gone, and the reverse.
    for (int attempt = 0; attempt <= o.retries; ++attempt) {
        // The look-up and the questions, with no lock held.
        bool registered = false;
        int answer = 0;
        try {
            registered = finishRegistered(c, item.part, item.finish);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical);
            out.kind = RegisterOutcome::Failed;
            return out;
        }
        if (registered) {
            // Answer 0 falls through to the write below, 1 offers the opposite direction from list
            // to grid, and 2 leaves. No transaction is open while the user thinks.
            answer = calls.askRegistered();
            if (answer == 2) {
                out.kind = RegisterOutcome::Nothing;
                return out;
            }
            if (answer == 1) {
                out.kind = RegisterOutcome::Nothing;
                if (!calls.askReplace())
                    return out;
                try {
                    layListLines(g, item.first, item.last, c, item.part, item.finish, o.names);
                } catch (const platform::Error& e) {
                    platform::msgBox(e.description(), mb::Critical);
                    out.kind = RegisterOutcome::Failed;
                    return out;
                }
                out.kind = RegisterOutcome::Replaced;
                return out;
            }
        }
        // The full-width code cells of the item's rows are emptied before
        // they are read (the summary part code only on a first registration).
        for (int r = item.first; r <= item.last; ++r)
            for (int col = 1; col <= 21; ++col)
                if (zenkakuCleared(col) || (col == ss::SyukeiBuiCode && !registered))
                    clearZenkaku(g, col, r);
        // Taken after the cells are tidied, so the written lines do not contain the emptied codes.
        // The formatting works on the copy, and each further pass takes a fresh one.
        GridCopy copy = takeCopy(g, o.edition);
        wBuf_Format(copy, misc);
        std::vector<int> rows;
        for (int r = item.first; r <= item.last && r <= copy.rowCount(); ++r)
            rows.push_back(r);
        try {
            c.beginTransWithUpdateLock(kB1);
            // Only the existence of the key is compared. Lines that were replaced under the same
            // key in the meantime do not trigger another pass.
            if (finishRegistered(c, item.part, item.finish) != registered)
                throw Changed{};
            calls.beforeWrite();
            // Belongs to the transaction, so the flag is set only if the lines are committed as
            // well.
            c.execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET ") + mdlChgSQL::InputEditColumn(0) + QStringLiteral(" = 1"));
            if (registered) {
                // The old lines leave both tables before the new ones are written; otherwise
                // layListLines would read old and new lines together under one key.
                c.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ?"),
                          {Value(item.part), Value(item.finish)});
                c.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB2 WHERE 部位コード = ? AND 仕上コード = ?"),
                          {Value(item.part), Value(item.finish)});
            }
            // Read after the delete and under the lock, so that two workstations cannot take the
            // same number. If the highest remaining key is 41, numbering starts at 42; an empty
            // table gives no numeric maximum and starts at 1.
            const Value max = c.scalar(QStringLiteral("SELECT MAX(キー１) FROM O_仕上ﾘｽﾄB1"));
            registerRows(c, copy, rows, item.part, item.finish, max.isNumeric() ? int(max.toInt()) + 1 : 1);
            if (registered) {
                // Every room using the finish is rebuilt from the new lines,
                // but the rooms another login holds.
                for (int kind : {1, 2}) {
                    if (kind == 2 && !o.typeCoexist)
                        continue;
                    const Tables t = tablesOf(kind);
                    // Built separately for each kind, because the two room tables have their own
                    // keys and the same number can name different rooms.
                    const std::map<qint32, QString> held = heldRooms(c, t.rooms, o.login);
                    std::set<qint32> skip;
                    for (const auto& [k, name] : held)
                        skip.insert(k);
                    // The keys returned must come from skip: held.at throws for a key it lacks,
                    // and neither handler below catches that exception.
                    for (qint32 k : finishlist::Read_SiageListExceptIn(c, item.part, item.finish, skip, kind == 2))
                        out.skippedRooms << held.at(k);
                }
            }
            c.commitTrans();
        } catch (const Changed&) {
            c.rollbackTrans();
            out.skippedRooms.clear();
            continue; // the list changed while the question was open: look up again
        } catch (const platform::Error& e) {
            // The error may come from opening the transaction itself, in which case there is
            // nothing to roll back.
            if (c.inTransaction())
                c.rollbackTrans();
            platform::msgBox(e.number() == platform::err::Timeout ? kBusy : e.description(), mb::Critical);
            out.kind = RegisterOutcome::Failed;
            // The rebuild was rolled back with the rest, so names gathered so far would report
            // rooms of a registration that did not happen.
            out.skippedRooms.clear();
            return out;
        }
        out.kind = registered ? RegisterOutcome::ReRegistered : RegisterOutcome::Registered;
        return out;
    }
    platform::msgBox(kBusy, mb::Critical);
    out.kind = RegisterOutcome::Failed;
    return out;
}

void layListLines(GridModel& g, int first, int last, Connection& c, const QString& part, const QString& finish,
                  const modMstBuf::MstBuf* names)
{
    QStringList spec;
    for (int n = 2; n <= Edit_S1::kSpecLines; ++n)
        spec << QStringLiteral("b2.") + Edit_S1::B2CodeColumn(n) << QStringLiteral("b2.") + Edit_S1::B2NameColumn(n);
    auto rs = c.query(
        QStringLiteral("SELECT b1.仕上ﾘｽﾄ部位ｺｰﾄﾞ, b1.仕上ﾘｽﾄ仕上ｺｰﾄﾞ, b1.合成ﾌﾗｸﾞ, b1.場所名称ｺｰﾄﾞ, b1.場所名称, "
                       "b1.仕上名称ｺｰﾄﾞ科目, b1.仕上名称ｺｰﾄﾞ材料, b1.仕上名称, b1.規格名称ｺｰﾄﾞ分類, b1.規格名称ｺｰﾄﾞ規格, "
                       "b1.規格名称, b1.振替科目, b1.資料有無, b1.集計ｺｰﾄﾞ, b1.単位, b1.変換係数, b1.集計先部位ｺｰﾄﾞ, "
                       "b1.結合ﾌﾗｸﾞ, b1.罫線指示, b1.仕上表部位ｺｰﾄﾞ, b2.仕上コード, %1 FROM O_仕上ﾘｽﾄB1 b1 "
                       "LEFT JOIN O_仕上ﾘｽﾄB2 b2 ON b2.部位コード = b1.仕上表部位ｺｰﾄﾞ AND b2.仕上コード = b1.仕上表仕上ｺｰﾄﾞ "
                       "AND b2.枝番 = b1.枝番 WHERE b1.仕上表部位ｺｰﾄﾞ = ? AND b1.仕上表仕上ｺｰﾄﾞ = ? "
                       "ORDER BY b1.仕上表部位ｺｰﾄﾞ, b1.仕上表仕上ｺｰﾄﾞ, b1.枝番")
            .arg(spec.join(u',')),
        {Value(part), Value(finish)});
    // Returns before the grid is touched, so an item whose lines have gone keeps its rows.
    if (rs->eof())
        return;
    const platform::db::RowArray a = rs->getRows();
    rs->close();
    // Emptying the old rows, finish code included, lets nextRow reuse them before it inserts any.
    for (int r = first; r <= last; ++r) {
        for (int col = 1; col <= 18; ++col)
            g.setText(col, r, QString());
        g.setText(ss::Kikaku2, r, QString());
    }
    const auto shownCode = [](const Value& v) { return text(kyotu::LZeroToSpace(text(v))); };
    const auto name = [names](int kind, const QString& code) {
        return names ? names->getName(kind, code).trimmed() : QString();
    };
    const auto flag = [](const Value& v) {
        return v.isNull() || text(v).trimmed().isEmpty() || text(v).trimmed() == QLatin1String("0") ? QStringLiteral("0")
                                                                                                   : text(v).trimmed();
    };
    // Each further row: the row below, a blank row inserted before the next item.
    const auto nextRow = [&g](int row) {
        const int r = row + 1;
        // For an item on rows 5 and 6 that needs four rows, with the next item at 7: row 6 is
        // reused, then a blank row is inserted at 7 and another at 8, and the next item ends up at
        // 9. If fewer rows are needed, the surplus ones stay blank.
        if (r > g.maxRows() || !blank(g.text(ss::SiageCode, r))) {
            g.setMaxRows(g.maxRows() + 1);
            g.insertRows(r, 1);
        }
        return r;
    };
    const auto setIf = [&g](int col, int row, const QString& v) {
        if (!blank(v))
            g.setText(col, row, v);
    };
    int row = first;
    for (int i = 0; i < a.rowCount; ++i) {
        if (i > 0)
            row = nextRow(row);
        const auto v = [&](int k) { return a.at(k, i); };
        // The part code and name go on the first line only. The name is looked up by the key's
        // part code (column 19), not by the displayed one (column 0).
        if (i == 0 && !blank(text(v(0)))) {
            g.setText(ss::BuiCode, row, shownCode(v(0)).trimmed());
            g.setText(ss::BuiName, row, name(14, text(v(19))));
        }
        setIf(ss::SiageCode, row, shownCode(v(1)).trimmed());
        g.setText(ss::Gousei, row, flag(v(2)));
        g.setText(ss::BasyoCode, row, blank(text(v(3))) ? QString() : shownCode(v(3)));
        setIf(ss::BasyoName, row, cell_text::rtrimmed(text(v(4))));
        // The cell joins two stored codes, and only the first goes through shownCode. A blank
        // first code adds no padding: blank and "012" give "012".
        g.setText(ss::ZairyoCode, row, (blank(text(v(5))) ? QString() : shownCode(v(5))) + text(v(6)));
        setIf(ss::ZairyoName, row, cell_text::rtrimmed(text(v(7))));
        g.setText(ss::KikakuCode, row, (blank(text(v(8))) ? QString() : shownCode(v(8))) + text(v(9)));
        setIf(ss::KikakuName, row, cell_text::rtrimmed(text(v(10))));
        setIf(ss::Kamoku, row, blank(text(v(11))) ? QString() : shownCode(v(11)));
        setIf(ss::Siryo, row, text(v(12)));
        setIf(ss::Syukei, row, blank(text(v(13))) ? QString() : shownCode(v(13)));
        setIf(ss::TaniCode, row, text(v(14)));
        g.setText(ss::Tani, row, name(20, text(v(14)).trimmed()));
        g.setText(ss::Henkan, row, blank(text(v(15))) ? QString() : Edit_S1::FactorShown(text(v(15))));
        setIf(ss::SyukeiBuiCode, row, shownCode(v(16)).trimmed());
        g.setText(ss::SyukeiBuiName, row, name(14, text(v(16))));
        g.setText(ss::Ketugou, row, flag(v(17)));
        setIf(ss::Keisen, row, text(v(18)));
        // The left join leaves this column null when the line has no specification row, so there
        // is nothing further to lay.
        if (blank(text(v(20))))
            continue;
        for (int n = 0; n < Edit_S1::kSpecLines - 1; ++n) {
            const QString code = text(v(21 + 2 * n)), specName = text(v(22 + 2 * n));
            // The first pair with neither code nor name ends the specifications; later pairs are
            // not looked at.
            if (blank(code) && blank(specName))
                break;
            row = nextRow(row);
            g.setText(ss::KikakuCode, row, code);
            g.setText(ss::KikakuName, row, specName);
            g.setText(ss::Kikaku2, row, QStringLiteral("1"));
        }
    }
}

} // namespace takeoff::screen
