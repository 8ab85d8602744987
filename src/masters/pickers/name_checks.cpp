/*
 * Tests name grids before a save and carries the specification and material rows along when their
 * cost item is deleted, renumbered or copied. The functions that use the database show a database
 * error in a message box and return false instead of passing it on, so the caller learns of a
 * failure only from the result. None of them begins, commits or rolls back a transaction: a false
 * result may leave one of the two tables already changed, and undoing that is up to the caller.
 * Refit_Names works on the grid alone.
 */
#include "masters/pickers/name_checks.h"

#include "app/name_kinds.h"
#include "common/name_text.h"
#include "platform/error.h"
#include "platform/messages.h"

using platform::Value;
using platform::db::Connection;
using platform::db::Params;
using platform::GridModel;

namespace Func_name {

namespace {

const QString kDupTitle = QStringLiteral("重複ｴﾗｰ");

// Right-aligned in `width`, leading blanks as "0".
QString normalised(const QString& code, int width)
{
    // In width 3, "7" becomes "007" and a blank code becomes "000". Text longer than the width is
    // not cut.
    QString c = code.trimmed().rightJustified(width, QLatin1Char(' '));
    for (qsizetype i = 0; i < c.size() && c[i] == QLatin1Char(' '); ++i)
        c[i] = QLatin1Char('0');
    return c;
}

// Leading blanks as "0", the width as kept.
QString zeroLed(const QString& code)
{
    // Unlike normalised, this neither trims nor pads: " 7" becomes "07", but "7" stays "7".
    // Callers must pass the code in its full width.
    QString c = code;
    for (qsizetype i = 0; i < c.size() && c[i] == QLatin1Char(' '); ++i)
        c[i] = QLatin1Char('0');
    return c;
}

// The constant false lets a handler report the error and return in one statement.
bool failed(const platform::Error& e)
{
    platform::msgBox(e.description(), platform::mb::OKOnly, QStringLiteral("Error"));
    return false;
}

// The tables every cascade below walks through, specifications before materials.
const QString kTables[] = {meisho::tableName(meisho::NameTable::Tekiyo), meisho::tableName(meisho::NameTable::Zairyo)};

} // namespace

bool Spd_CodeChk(GridModel& grid)
{
    const int last = grid.lastDataRow();
    // Shows the message with the row number in front, then puts the cursor on the code cell to be
    // corrected.
    auto fail = [&](int row, const QString& text) {
        platform::msgBox(QString::number(row) + text, platform::mb::OKOnly, QStringLiteral("確認"));
        grid.setActiveCell(1, row);
        return false;
    };
    for (int row = 1; row <= last; ++row) {
        const QString code = grid.text(1, row).trimmed();
        if (code.isEmpty()) {
            // A row blank in both columns is passed over, so gaps between filled rows are allowed.
            if (!grid.text(2, row).trimmed().isEmpty())
                return fail(row, QStringLiteral("行目 ｺｰﾄﾞを入力してください。"));
            continue;
        }
        if (!kyotu::Is_NumOnly(Value(code)))
            return fail(row, QStringLiteral("行目 ｺｰﾄﾞに数値を入力してください。"));
        // Looking at later rows is enough, since each earlier row was already compared with this
        // one. The first pair found ends the check.
        for (int later = row + 1; later <= last; ++later) {
            if (grid.text(1, later).trimmed() == code) {
                platform::msgBox(QStringLiteral("%1行目と%2行目でｺｰﾄﾞが重複しています。入力し直してください。")
                                     .arg(row)
                                     .arg(later),
                                 platform::mb::Critical, kDupTitle);
                return false;
            }
        }
    }
    return true;
}

bool Spd_KamokuDupChk(Connection& master, const GridModel& grid, const QString& shumoku)
{
    // A conflict only clears this flag and the loop goes on, so the user sees all conflicting rows
    // in one run.
    bool ok = true;
    const QString s = normalised(shumoku, 2);
    try {
        for (int row = 1; row <= grid.lastDataRow(); ++row) {
            const QString kamoku = grid.text(1, row).trimmed();
            if (kamoku.isEmpty())
                continue;
            // Both codes are brought to their stored form first: 種目 "1" and 科目 "7" search for 007
            // outside 01. Leaving out the grid's own 種目 keeps its saved rows from counting as
            // conflicts. When several others hold the code, the message names the first in 分類1
            // order.
            auto rs = master.query(QStringLiteral("SELECT 分類1 FROM %1 WHERE 分類1 <> ? AND 分類2 = ? "
                                                  "ORDER BY 分類1")
                                       .arg(meisho::tableName(meisho::NameTable::Kamoku)),
                                   {Value(s), Value(normalised(kamoku, 3))});
            if (!rs->eof()) {
                platform::msgBox(QStringLiteral("%1行目の科目ｺｰﾄﾞと種目ｺｰﾄﾞ = %2 の科目ｺｰﾄﾞが重複しています。入力し直してください。")
                                     .arg(row)
                                     .arg(rs->value(0).toDisplayText()),
                                 platform::mb::Critical, kDupTitle);
                ok = false;
            }
        }
    } catch (const platform::Error& e) {
        return failed(e);
    }
    return ok;
}

bool ZaiKikaku_Delete(Connection& master, const KamokuKey& deleted)
{
    try {
        // A table without rows for the key is no error; the delete then removes nothing.
        for (const QString& t : kTables)
            master.execute(QStringLiteral("DELETE FROM %1 WHERE 分類1 = ? AND 分類2 = ?").arg(t),
                           {Value(zeroLed(deleted.shumoku)), Value(zeroLed(deleted.kamoku))});
        return true;
    } catch (const platform::Error& e) {
        return failed(e);
    }
}

bool ZaiKikaku_KamokuChg(Connection& master, const KamokuKey& old, const QString& newKamoku)
{
    const Value s(normalised(old.shumoku, 2));
    const Value from(normalised(old.kamoku, 3));
    try {
        for (const QString& t : kTables) {
            const int n = master.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 分類1 = ? AND 分類2 = ?").arg(t),
                                        {s, from})
                              .toInt();
            // Nothing to move, so rows already filed under the new code in this table stay too.
            if (n == 0)
                continue;
            // Clears the new code first, so that the moved rows do not mix with old ones. The new
            // code must differ from the old one, or this would delete the very rows to be moved.
            master.execute(QStringLiteral("DELETE FROM %1 WHERE 分類1 = ? AND 分類2 = ?").arg(t),
                           {s, Value(normalised(newKamoku, 3))});
            // The new code is written as passed, without zero filling, so it has to arrive in its
            // stored three-character form.
            master.execute(QStringLiteral("UPDATE %1 SET 分類2 = ? WHERE 分類1 = ? AND 分類2 = ?").arg(t),
                           {Value(newKamoku), s, from});
        }
        return true;
    } catch (const platform::Error& e) {
        return failed(e);
    }
}

bool ZaiKikaku_Copy(Connection& master, const KamokuKey& copied, const QString& newKamoku, const QString& editShumoku,
                    const QString& referenceDatabase)
{
    const bool fromReference = !referenceDatabase.isEmpty();
    // Only a copy from the reference database changes the 種目; within the edited master the rows
    // stay under the 種目 they were copied from.
    const QString targetShumoku = fromReference ? zeroLed(editShumoku) : zeroLed(copied.shumoku);
    try {
        for (const QString& t : kTables) {
            // The three-part name reads another database over the same connection. Names cannot be
            // passed as query parameters, so they are built into the text in brackets.
            const QString source =
                fromReference ? QStringLiteral("[%1].dbo.[%2]").arg(referenceDatabase, t) : QStringLiteral("[%1]").arg(t);
            auto rs = master.query(QStringLiteral("SELECT DISTINCT * FROM %1 WHERE 分類1 = ? AND 分類2 = ?").arg(source),
                                   {Value(zeroLed(copied.shumoku)), Value(zeroLed(copied.kamoku))});
            // Column names come from the result itself, so every column of the table is carried
            // over and only the two key columns are replaced.
            QStringList cols;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cols << rs->field(i).name;
            const int c1 = rs->fieldIndex(QStringLiteral("分類1"));
            const int c2 = rs->fieldIndex(QStringLiteral("分類2"));
            // All rows are held in memory before anything is deleted, because source and target
            // may be the same table. Even a copy onto its own key keeps its rows: they are read,
            // deleted and inserted again.
            std::vector<std::vector<Value>> rows;
            for (; !rs->eof(); rs->moveNext()) {
                std::vector<Value> row;
                for (int i = 0; i < rs->fieldCount(); ++i)
                    row.push_back(rs->value(i));
                row[static_cast<size_t>(c1)] = Value(targetShumoku);
                row[static_cast<size_t>(c2)] = Value(newKamoku);
                rows.push_back(std::move(row));
            }
            // Lets go of the recordset before the same connection is used for writing.
            rs.reset();
            // A source without rows leaves the target's existing rows in place.
            if (rows.empty())
                continue;
            master.execute(QStringLiteral("DELETE FROM %1 WHERE 分類1 = ? AND 分類2 = ?").arg(t),
                           {Value(targetShumoku), Value(newKamoku)});
            master.bulkInsert(t, cols, rows);
        }
        return true;
    } catch (const platform::Error& e) {
        return failed(e);
    }
}

void Refit_Names(GridModel& grid, int trelvanOutVer)
{
    const int width = trelvanOutVer == 2 ? 20 : 32;
    // Runs over all rows of the grid, not just up to the last data row as the checks do.
    for (int row = 1; row <= grid.maxRows(); ++row) {
        const QString name = grid.text(2, row);
        // Rows with a blank name are left alone, including whatever column 7 holds.
        if (name.trimmed().isEmpty())
            continue;
        const QString fitted = TK_ZAI_NM_EDIT::ZaiNm_Edit(name, width);
        grid.setText(2, row, QString());
        grid.setText(2, row, fitted);
        grid.setText(7, row, QString());
        grid.setText(7, row, fitted);
    }
}

} // namespace Func_name
