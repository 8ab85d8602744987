/*
 * Fills, empties and grades the finding table of a project database. ErrorCodes::load keeps the
 * text rows in memory, and ErrorOut then picks the row of a code through find, falls back on the
 * built-in text and inserts the finding. ErrLevel_Get reduces the levels written so far to one
 * number, so a grade covers a single run only if the old rows were cleared before it. The symbol
 * conversion and the name top-up share no state with these and change other tables of the project.
 */
#include "calc/proof/chk_error_common.h"

#include "app/name_kinds.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "takeoff/expand/cell_text.h"

namespace Chk_ErrorCommon {

using platform::Value;
using cell_text::blank;
using platform::fieldtext::text;
using cell_text::trimmed;

void ErrTbl_Clear(Connection& project, ErrorRows rows)
{
    // Indexed by the numeric value of ErrorRows, so the order here must follow the enum. Entry 0
    // belongs to All, which takes the branch without a letter and never reads it.
    static const char16_t* const first[] = {nullptr, u"A", u"C", u"B", u"D", u"E"};
    if (rows == ErrorRows::All)
        project.execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
    else
        project.execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE LEFT(区分, 1) = ?"),
                        {QString::fromUtf16(first[static_cast<int>(rows)])});
}

int ErrLevel_Get(Connection& project, LevelRows rows)
{
    QString sql = QStringLiteral("SELECT DISTINCT レベル FROM ﾌﾟﾙｰﾌｴﾗｰ");
    if (rows == LevelRows::FinishChecks)
        sql += QStringLiteral(" WHERE LEFT(区分, 1) IN ('A', 'C', 'D')");
    // One pass notes which grades occur and the final test ranks them, so row order does not
    // matter: W and C together give 2, and an F among them gives 1. Other levels are ignored.
    bool e = false, c = false, w = false;
    for (auto rs = project.query(sql); !rs->eof(); rs->moveNext()) {
        const QString level = trimmed(rs->value(0)).toUpper();
        e = e || level == u"E" || level == u"F";
        c = c || level == u"C";
        w = w || level == u"W";
    }
    return e ? 1 : c ? 2 : w ? 3 : 0;
}

void ErrorCodes::load(Connection& errorTexts, CodeSet set)
{
    rows_.clear();
    QString sql = QStringLiteral("SELECT エラーコード, 区分, カラム, エラー内容, エラー対処, 項目名, 仕上拾いフラグ FROM エラーファイル");
    if (set == CodeSet::Outline)
        sql += QStringLiteral(" WHERE LEFT(エラーコード, 1) = 'A'");
    else if (set == CodeSet::FinishList)
        sql += QStringLiteral(" WHERE LEFT(エラーコード, 1) IN ('B', 'M')");
    sql += QStringLiteral(" ORDER BY エラーコード");
    // The braces fill ErrorText by position, so the SELECT list and the struct must keep the same
    // order. The code is trimmed because find compares it exactly.
    for (auto rs = errorTexts.query(sql); !rs->eof(); rs->moveNext())
        rows_.push_back({trimmed(rs->value(0)), text(rs->value(1)), text(rs->value(2)), text(rs->value(3)),
                         text(rs->value(4)), rs->value(5), rs->value(6)});
}

const K_ERRCHK::ErrorText* ErrorCodes::find(const QString& code) const
{
    // The pointer returned leads into rows_ and holds only until the next load or clear.
    for (const auto& r : rows_)
        if (r.code == code)
            return &r;
    return nullptr;
}

void ErrorOut(Connection& project, const ErrorCodes& codes, const QString& code, double seqNo, int pair,
              const QString& area)
{
    K_ERRCHK::ProofErrorRow row;
    row.seqNo = seqNo;
    row.errorNo = code;
    const QString tag = trimmed(area);
    // Only the stored tag is swapped. The name below is looked up from the tag as passed in, so B1
    // is stored as C0 with the name belonging to B1. Any other tag is stored untrimmed, as it
    // came.
    row.area = tag == u"B1" ? QStringLiteral("C0") : tag == u"C1" ? QStringLiteral("B0") : area;
    row.areaName = K_ERRCHK::GetKbnName(area);
    row.pairSeq = pair;
    // The held texts win over the built-in one. When both lookups give null, the row still goes
    // out with its code, area and pair number, so the finding is not lost.
    const K_ERRCHK::ErrorText* t = codes.find(code);
    if (!t)
        t = K_ERRCHK::TextOf(nullptr, code);
    if (t) {
        row.level = t->level;
        row.column = t->column;
        row.message = t->content;
        row.content = t->remedy;
        row.item = t->item;
    }
    K_ERRCHK::InsertProofError(project, row);
}

void KamokuKigo_Conv(Connection& project, Connection& symbols)
{
    // The symbols are read to the end before the transaction starts, because both update loops
    // walk the same list.
    std::vector<std::pair<QString, QString>> map;
    for (auto rs = symbols.query(QStringLiteral("SELECT 科目記号, 科目ｺｰﾄﾞ FROM 科目記号 ORDER BY 科目記号")); !rs->eof();
         rs->moveNext())
        map.emplace_back(text(rs->value(0)), text(rs->value(1)));
    project.beginWriteTrans();
    try {
        // A symbol stands for the first character alone: one of two or more
        // characters matches no row.
        for (const auto& [symbol, code] : map)
            if (symbol.size() == 1)
                project.execute(QStringLiteral("UPDATE O_建物科目A2 SET 科目ｺｰﾄﾞ = ? WHERE LEFT(科目ｺｰﾄﾞ, 1) = ?"), {code, symbol});
        // The second table follows in the same transaction, so both columns change together or not
        // at all.
        for (const auto& [symbol, code] : map)
            if (symbol.size() == 1)
                project.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 振替科目 = ? WHERE LEFT(振替科目, 1) = ?"), {code, symbol});
        project.commitTrans();
    } catch (...) {
        // A failed commit may already have ended the transaction, so the rollback is made only
        // while one is open. The error then goes on to the caller.
        if (project.inTransaction())
            project.rollbackTrans();
        throw;
    }
}

namespace {

struct TopUp {
    meisho::NameTable table;
    const char16_t* key;   // the key column of the code (the second code: 分類3)
    int width;
    bool group20;          // 分類1 = '20' as well
    bool pair;             // two codes
};

// The position is the operation number less one, so entries may not be reordered: n = 3 picks
// Kamoku, and code 12 is searched as 分類2 = '012' with 分類1 = '20'.
const TopUp kTopUps[] = {
    {meisho::NameTable::Shumoku, u"分類1", 2, false, false}, {meisho::NameTable::Bubun, u"分類3", 3, false, false},
    {meisho::NameTable::Kamoku, u"分類2", 3, true, false},   {meisho::NameTable::Bui, u"分類3", 3, false, false},
    {meisho::NameTable::Shukei, u"分類3", 3, false, false},  {meisho::NameTable::Type, u"分類3", 3, false, false},
    {meisho::NameTable::Heya, u"分類3", 3, false, false},    {meisho::NameTable::Zairyo, u"分類2", 3, true, true},
    {meisho::NameTable::Tekiyo, u"分類2", 3, true, true},
};

} // namespace

bool ChkAddNameMst(int n, Connection& project, Connection& master, const QString& code, const QString& code2)
{
    // A number outside 1 to 9 counts as nothing to do; it would otherwise index outside kTopUps.
    if (n < 1 || n > 9)
        return true;
    const TopUp& t = kTopUps[n - 1];
    if (blank(code) || (t.pair && blank(code2)))
        return true;
    const QString table = meisho::tableName(t.table);
    QString where = QString::fromUtf16(t.key) + QStringLiteral(" = ?");
    // Values are added in the order of the question marks: the code, then the second code. The
    // condition on 分類1 is a literal and adds none.
    platform::db::Params params{kyotu::PadZeroLB(trimmed(code), t.width)};
    if (t.pair) {
        where += QStringLiteral(" AND 分類3 = ?");
        params.push_back(kyotu::PadZeroLB(trimmed(code2), 3));
    }
    if (t.group20)
        where += QStringLiteral(" AND 分類1 = '20'");
    const QString columns = QStringLiteral("ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称");
    try {
        for (auto rs = master.query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table +
                                        QStringLiteral(" WHERE ") + where,
                                    params);
             !rs->eof(); rs->moveNext()) {
            // The insert takes eight values from these five: the new row, then 分類1 to 分類3 again
            // for the existence test.
            const platform::db::Params row{rs->value(0), rs->value(1), rs->value(2), rs->value(3), rs->value(4)};
            // Copied only when the project lacks the row of that key.
            project.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns +
                                QStringLiteral(") SELECT ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM ") + table +
                                QStringLiteral(" WHERE 分類1 = ? AND 分類2 = ? AND 分類3 = ?)"),
                            {row[0], row[1], row[2], row[3], row[4], row[1], row[2], row[3]});
        }
    } catch (const platform::Error& e) {
        // A key already present is the state wanted, so this failure counts as success and ends
        // the copying without a box.
        if (e.number() == platform::err::IntegrityViolation)
            return true;
        platform::msgBox(QString::number(e.number()) + QStringLiteral("\r\n") + e.description(), platform::mb::Critical,
                         QStringLiteral("ChkAddNameMst%1").arg(n));
        return false;
    }
    return true;
}

} // namespace Chk_ErrorCommon
