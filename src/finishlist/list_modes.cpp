/*
 * Lets the user merge finishes or set their output order from codes and numbers typed beside the
 * grid lines. B1L_ModeBegin records the mode in e.updMode, which B1L_ModeCheck and B1L_ModeWrite
 * branch on, and B1L_ModeEnd sets it back to None. Check and write each read the grid afresh and
 * pass nothing between them, so the grid must not change from one to the other. The writers open
 * no transaction themselves; RunUnderListLock opens it, and commits or rolls back by the result of
 * the body it is given.
 */
#include "finishlist/list_modes.h"

#include "finishlist/codes.h"
#include "finishlist/propagation.h"
#include "finishlist/save.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/value_text.h"

#include <algorithm>
#include <optional>

using platform::CellRange;
using platform::GridModel;
using platform::Value;
using platform::db::Connection;
using platform::db::Params;
using namespace Edit_S1;

namespace finishlist {

namespace {

namespace mb = platform::mb;

const QString kInputError = QStringLiteral("入力ｴﾗｰ");

using platform::fieldtext::blank;

// The result is false in every case, so a check can show the box and leave in one return
// statement.
bool refuse(int row, const QString& text, int style = mb::Exclamation)
{
    platform::msgBox(QString::number(row) + text, style, kInputError);
    return false;
}

// The column of the mode: 748 for the transfer, 749 for the output order.
int modeColumn(ListMode mode) { return mode == ListMode::Transfer ? col::Transfer : col::OutOrder; }

// The typed target code of the transfer and the finishes to merge into it.
struct Transfer {
    QString target;          // stored form
    QStringList sources;     // stored forms, in grid order, each once
};

// Scans the data rows and accepts one target code however many rows carry it. If the lines of
// finishes 12 and 15 both have 15 typed beside them, the target is 15 and the only source is 12.
// An empty result means a box has already been shown, so callers add none.
std::optional<Transfer> readTransfer(const GridModel& g)
{
    Transfer t;
    QString typed;
    const int last = g.lastDataRow();
    for (int r = 1; r <= last; ++r) {
        QString code = g.text(col::Transfer, r).trimmed();
        if (code.isEmpty())
            continue;
        // Folding comes before the tests below, so they all see the folded code; a cell that
        // cannot be folded is tested as its trimmed text.
        if (const auto folded = FoldCodeCell(code))
            code = folded->trimmed();
        if (kyotu::SiageCd_Fmt(Value(code), true) == QStringLiteral("0000000000")) {
            refuse(r, QStringLiteral(" 行目：仕上ｺｰﾄﾞ '0'には振り替えられません"));
            return std::nullopt;
        }
        if (code == QStringLiteral("ZZZZZZZZZZ")) {
            refuse(r, QStringLiteral(" 行目：仕上ｺｰﾄﾞに「ZZZZZZZZZZ」を使用することは出来ません。"));
            return std::nullopt;
        }
        if (!typed.isEmpty() && code != typed) {
            refuse(r, QStringLiteral(" 行目：振り替える仕上ｺｰﾄﾞは１種類にしてください"));
            return std::nullopt;
        }
        if (typed.isEmpty()) {
            typed = code;
            t.target = kyotu::SiageCd_Fmt(Value(code), true);
        }
        // The line's own finish is put in the same stored form as the target, or the comparison
        // could miss a match. A line already under the target is no source: its finish would
        // otherwise be deleted as merged.
        const QString own = kyotu::SiageCd_Fmt(Value(g.text(col::CarriedFinish, r)), true);
        if (own != t.target && !t.sources.contains(own))
            t.sources << own;
    }
    // This is also reached when codes were typed only beside the target's own lines, since there
    // is then nothing to merge.
    if (t.sources.isEmpty()) {
        platform::msgBox(QStringLiteral("振り替え先仕上ｺｰﾄﾞを記入してください"), mb::Information);
        return std::nullopt;
    }
    return t;
}

bool lineExists(Connection& c, const QString& part, const QString& finish)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ?"),
                    {Value(part), Value(finish)})
               .toInt()
           > 0;
}

// The take-off lines and minus references of (part, source) in `table`
// name the target from now on.
void renameInTakeoff(Connection& c, const QString& table, const QString& part, const QString& source,
                     const QString& target)
{
    // A take-off table that does not exist is passed over quietly, so the rest of the transfer
    // still runs.
    if (!c.tableExists(table))
        return;
    c.execute(QStringLiteral("UPDATE %1 SET 仕上仕上ｺｰﾄﾞ = ?, 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?, ＳＥＱＮＯ = NULL "
                             "WHERE 仕上部位ｺｰﾄﾞ = ? AND 仕上仕上ｺｰﾄﾞ = ?")
                  .arg(table),
              {Value(target), Value(target), Value(part), Value(source)});
    // Minus references need their own update, because the line that subtracts the source can
    // itself belong to another finish.
    c.execute(QStringLiteral("UPDATE %1 SET ﾏｲﾅｽ仕上 = ? WHERE ﾏｲﾅｽ部位 = ? AND ﾏｲﾅｽ仕上 = ?").arg(table),
              {Value(target), Value(part), Value(source)});
}

// The first source that has lines hands them to a target without any; sources after it find the
// target present and only lose theirs. With sources 12 and 15 and a new target 20, the lines of 12
// become those of 20, the lines of 15 are deleted, and the take-off lines of both are renamed to
// 20.
void writeTransfer(Engine& e, Connection& c, const Transfer& t, bool typeCoexist)
{
    const QString part = e.listBuiCode();
    // Entries of an earlier transfer must go, so that the list holds the sources of this one
    // alone.
    e.changed.clear();
    for (const QString& s : t.sources) {
        e.changed.push_back({part, s, 0});
        if (!lineExists(c, part, t.target)) {
            // The target is new: the source's lines become its lines, with
            // their further spec lines and detail items. What was kept
            // under the target without a line of its own goes first.
            c.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB2 WHERE 部位コード = ? AND 仕上コード = ?"),
                      {Value(part), Value(t.target)});
            c.execute(QStringLiteral("DELETE FROM 細目 WHERE 拾い区分 = 1 AND 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ?"),
                      {Value(part), Value(t.target)});
            // The CASE leaves a blank 仕上ﾘｽﾄ仕上ｺｰﾄﾞ blank. B1L_OutOrderRenum numbers just the lines
            // where it is filled, so filling it here would give further lines a number of their
            // own.
            c.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 仕上表仕上ｺｰﾄﾞ = ?, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ = CASE WHEN "
                                     "仕上ﾘｽﾄ仕上ｺｰﾄﾞ IS NULL OR RTRIM(仕上ﾘｽﾄ仕上ｺｰﾄﾞ) = '' THEN 仕上ﾘｽﾄ仕上ｺｰﾄﾞ ELSE ? END, "
                                     "SEQNO = NULL WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ?"),
                      {Value(t.target), Value(t.target), Value(part), Value(s)});
            c.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB2 SET 仕上コード = ? WHERE 部位コード = ? AND 仕上コード = ?"),
                      {Value(t.target), Value(part), Value(s)});
            c.execute(QStringLiteral("UPDATE 細目 SET 仕上ｺｰﾄﾞ = ? WHERE 拾い区分 = 1 AND 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ?"),
                      {Value(t.target), Value(part), Value(s)});
        }
    }
    // One placeholder per source, with the part as the first parameter: two sources give "IN (?,
    // ?)" and three values. readTransfer returns at least one source, so the list is not empty.
    QStringList marks;
    Params p{Value(part)};
    for (const QString& s : t.sources) {
        marks << QStringLiteral("?");
        p.push_back(Value(s));
    }
    // Lines already handed to the target carry its code by now and are not matched; deleting
    // before the loop above would lose them.
    c.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ IN (%1)")
                  .arg(marks.join(QStringLiteral(", "))),
              p);
    const QString floors = QStringLiteral("O_仕上拾Ｄ９"), types = QStringLiteral("O_仕上拾D9TYPE");
    for (const QString& s : t.sources) {
        renameInTakeoff(c, floors, part, s, t.target);
        if (typeCoexist)
            renameInTakeoff(c, types, part, s, t.target);
    }
    // Runs once for the target and after the renames, so the list and take-off rows already bear
    // the final code.
    finishlist::Read_SiageListIn(c, part, t.target, 0);
    if (typeCoexist)
        finishlist::Read_SiageList2In(c, part, t.target, 0);
}

// The typed output-order numbers: false (with the row's message) when one
// is no whole number, 0 or longer than nine digits.
bool outOrdersValid(const GridModel& g)
{
    const int last = g.lastDataRow();
    for (int r = 1; r <= last; ++r) {
        const QString t = g.text(col::OutOrder, r).trimmed();
        // A blank cell is valid and means no number; B1L_OutOrderWrite stores it as ten spaces.
        if (t.isEmpty())
            continue;
        bool digits = true;
        for (QChar ch : t)
            digits = digits && ch >= u'0' && ch <= u'9';
        if (!digits)
            return refuse(r, QStringLiteral(" 行目：数字以外の文字が入力されています"));
        // Leading zeros do not count towards the nine digits: "0000000012" has two significant
        // digits and passes, while "000" has none and is refused as 0.
        qsizetype zeros = 0;
        while (zeros < t.size() && t[zeros] == u'0')
            ++zeros;
        const QString significant = t.mid(zeros);
        if (significant.isEmpty())
            return refuse(r, QStringLiteral(" 行目：出力順NOは1以上にしてください"));
        if (significant.size() > 9)
            return refuse(r, QStringLiteral(" 行目：出力順NOは９桁以内にしてください"));
    }
    return true;
}

} // namespace

bool B1L_ModeBegin(Engine& e, ListMode mode)
{
    GridModel& g = e.grid();
    if (g.lastDataRow() < 1) {
        platform::msgBox(QStringLiteral("この部位には仕上ﾘｽﾄが１件もありません"), mb::Exclamation,
                         QStringLiteral("確認"));
        return false;
    }
    // Set only once the grid is known to have a line, so a refused begin leaves the former mode in
    // place.
    e.updMode = mode;
    const int column = modeColumn(mode);
    e.B1L_Display(e.displayMode() == DisplayMode::Saimoku ? DisplayMode::Name : e.displayMode());
    g.setOperationMode(GridModel::OperationMode::Normal);
    g.setSelBlockOptions(GridModel::SelCells);
    platform::CellType type =
        platform::CellType::edit(mode == ListMode::Transfer ? 10 : 9, platform::CharSet::AlphaNumeric);
    g.setCellType(CellRange::column(column), type);
    g.setHAlign(CellRange::column(column), Qt::AlignRight | Qt::AlignVCenter);
    // Clearing the column means that each code readTransfer finds was entered after the mode
    // began. The output-order column keeps its numbers for editing.
    if (mode == ListMode::Transfer)
        g.clearBlock(CellRange::column(col::Transfer));
    // The order of the three lock calls matters: everything up to the mode's column is locked,
    // that column is opened, and then the rows below the data are locked again, because opening
    // the column also opened it there.
    g.setLocked(CellRange(1, platform::kGridAll, column, platform::kGridAll), true);
    g.setLocked(CellRange::column(column), false);
    const int last = g.lastDataRow();
    if (last < g.maxRows())
        g.setLocked(CellRange::rows(last + 1, g.maxRows()), true);
    g.setProtected(true);
    // The active row may lie outside the data; the test at the top guarantees that last is at
    // least 1, which clamp needs for its bounds.
    g.setActiveCell(column, std::clamp(g.activeRow(), 1, last));
    return true;
}

void B1L_ModeEnd(Engine& e)
{
    GridModel& g = e.grid();
    e.updMode = ListMode::None;
    // Reaches to the output-order column, the further of the two, so the same call undoes the
    // locks of either mode.
    g.setLocked(CellRange(1, platform::kGridAll, col::OutOrder, platform::kGridAll), false);
    g.clearRowAttributes(1, g.maxRows(), platform::CellStyle::FLocked);
    e.B1L_Display(e.displayMode());
    g.setOperationMode(GridModel::OperationMode::Normal);
    g.setSelBlockOptions(GridModel::SelRows | GridModel::SelBlocks);
}

// With no list mode running the answer is false, so nothing goes on to be written.
bool B1L_ModeCheck(Engine& e)
{
    if (e.updMode == ListMode::Transfer)
        return readTransfer(e.grid()).has_value();
    return e.updMode == ListMode::OutputOrder && outOrdersValid(e.grid());
}

void B1L_ModeWrite(Engine& e, Connection& c, bool typeCoexist)
{
    if (e.updMode == ListMode::Transfer) {
        // The check has passed: the same reading shows no box.
        if (const auto t = readTransfer(e.grid()))
            writeTransfer(e, c, *t, typeCoexist);
    } else if (e.updMode == ListMode::OutputOrder) {
        e.controls().progress(QStringLiteral("仕上表更新中"), 0, 100);
        B1L_OutOrderWrite(e, c);
        // When the write throws, this line is skipped and RunUnderListLock clears the progress
        // display instead.
        e.controls().progress({}, 0, 0);
    }
}

void B1L_OutOrderWrite(Engine& e, Connection& c)
{
    if (e.host() == HostSummaryDialog)
        return;
    const GridModel& g = e.grid();
    const int last = g.lastDataRow();
    for (int r = 1; r <= last; ++r) {
        const QString c1 = g.text(col::Part, r), c3 = g.text(col::Finish, r);
        if (blank(c1) && blank(c3))
            continue;
        // With all parts shown the part comes from the row itself; otherwise the whole grid
        // belongs to the one listed part.
        const QString part = e.allParts() ? PartCodeStore(c1) : e.listBuiCode();
        const QString finish = FinishCodeStore(c3);
        const QString order = g.text(col::OutOrder, r).trimmed();
        // Padding with spaces to ten characters makes text order agree with number order: "
        // 100" sorts before "      1000", and a blank number, stored as ten spaces, sorts before
        // both.
        c.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 出力順ＮＯ = ? WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? "
                                 "AND 罫線指示 = 1"),
                  {Value(order.isEmpty() ? QString(10, u' ') : order.rightJustified(10, u' ')), Value(part),
                   Value(finish)});
        if (r % 500 == 0)
            e.controls().progress(QStringLiteral("仕上表更新中"), 100 * r / last, 100);
    }
}

// Saves before numbering because the order is read from the table, not from the grid. A failed
// save ends it with no number changed.
bool B1L_OutOrderRenum(Engine& e, Connection& c, int order)
{
    e.controls().progress(QStringLiteral("仕上表更新中"), 0, 100);
    const ListMode mode = e.updMode;
    e.updMode = ListMode::None; // the writer saves whatever the grid holds
    const bool saved = B1L_Save(e, c);
    // Restored before the result is tested, so the mode also survives a save that answers false.
    e.updMode = mode;
    e.controls().progress({}, 0, 0);
    if (!saved)
        return false;
    const QString part = e.listBuiCode();
    auto rs = c.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 枝番 FROM O_仕上ﾘｽﾄB1 "
                                     "WHERE 仕上ﾘｽﾄ部位ｺｰﾄﾞ = ? ORDER BY 仕上表部位ｺｰﾄﾞ, ")
                          + (order == 1 ? QStringLiteral("出力順ＮＯ, 仕上表仕上ｺｰﾄﾞ") : QStringLiteral("仕上表仕上ｺｰﾄﾞ")),
                      {Value(part)});
    struct First {
        Value part, finish, eda;
    };
    // All rows are collected and the result set closed before the first update, since the updates
    // change the very column the query may sort by.
    std::vector<First> firsts;
    for (; !rs->eof(); rs->moveNext())
        if (!blank(rs->value(2).toDisplayText()))
            firsts.push_back({rs->value(0), rs->value(1), rs->value(3)});
    rs->close();
    // Steps of 100 leave room to type a number between two finishes later, such as 150 between 100
    // and 200.
    int n = 100;
    for (const First& f : firsts) {
        c.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 出力順ＮＯ = ? WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? "
                                 "AND 枝番 = ?"),
                  {Value(QString::number(n).rightJustified(10, u' ')), f.part, f.finish, f.eda});
        n += 100;
    }
    return true;
}

// The body must leave commit and rollback to this function and report failure by answering false
// or throwing.
bool RunUnderListLock(Engine& e, Connection& c, const std::function<bool()>& body)
{
    try {
        c.beginTransWithUpdateLock(QStringLiteral("O_仕上ﾘｽﾄB1"));
        if (!body()) {
            c.rollbackTrans();
            return false;
        }
        c.commitTrans();
        return true;
    } catch (const platform::Error& err) {
        // Taking the lock can itself fail, in which case there may be no transaction to roll back.
        if (c.inTransaction())
            c.rollbackTrans();
        e.controls().progress({}, 0, 0);
        ReportSaveFailure(err);
        return false;
    }
}

} // namespace finishlist
