/*
 * Answers the existence questions that checks ask of outline tables, name tables and masters, and
 * prepares the state they share. ChkTbl_Open fills the work copy of the outline parts, loads the
 * error texts and switches on the keeping of answers; ChkTbl_Close drops them. In between, the
 * code lookups go through keptAnswer, keyed by their arguments, and existsKept, keyed by the query
 * itself, so a repeated question stays out of the database. A name code found only in the name
 * master is copied to the project on the way. While SharedTables::held is set, that copy and the
 * lookups' boxes go there instead.
 */
#include "calc/proof/k_errchk_shared.h"

#include "app/name_kinds.h"
#include "calc/proof/held_writes.h"
#include "common/code_text.h"
#include "common/kyotu_adofind.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "takeoff/expand/cell_text.h"

namespace K_ERRCHK {

using platform::Error;
using platform::Value;
using platform::db::Params;

namespace {

using cell_text::blank;
using platform::fieldtext::text;



// The two forms in which a code is looked up. Name tables and masters are asked in the zero form
// only; the outline tables are asked in both.
QString zeroForm(const QString& code) { return kyotu::LSpaceToZero(code).toDisplayText(); }
QString spaceForm(const QString& code) { return kyotu::LZeroToSpace(code).toDisplayText(); }

bool exists(Connection& db, const QString& table, const QString& where, const Params& p)
{
    // Only the codes are bound; table and condition become part of the statement text. An error of
    // the query passes to the caller, which decides whether to show a box.
    return !db.query(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + where, p)->eof();
}

// The key of a lookup's answer in SharedTables::found.
QString answerKey(const Connection& db, const QString& table, const QString& where, const Params& p)
{
    // The address of the connection is part of the key because foundOrAdded asks the project and
    // the name master the same question and must not mix up their answers. Such a key means
    // nothing once the connection is gone, which is one reason why opening and closing clear the
    // answers.
    QString k = QString::number(reinterpret_cast<quintptr>(&db), 16) + u'\x1f' + table + u'\x1f' + where;
    for (const Value& v : p)
        k += u'\x1f' + v.toDisplayText();
    return k;
}

// A box of a lookup: held with the check's writes while they are held.
void box(SharedTables& t, const QString& text, int style, const QString& title)
{
    if (t.held)
        t.held->box(text, style, title);
    else
        platform::msgBox(text, style, title);
}

// exists(), its answer kept while the shared tables are open.
bool existsKept(SharedTables& t, Connection& db, const QString& table, const QString& where, const Params& p)
{
    if (!t.open)
        return exists(db, table, where, p);
    const QString k = answerKey(db, table, where, p);
    if (const auto it = t.found.constFind(k); it != t.found.constEnd())
        return *it;
    // If the query throws, nothing is kept and the next call asks again. A false answer is kept as
    // well; foundOrAdded replaces it once it has added the row.
    const bool r = exists(db, table, where, p);
    t.found.insert(k, r);
    return r;
}

// Name tables and their code classes.
QString nameClass(const QString& table)
{
    for (const meisho::NameTable t : meisho::allTables())
        if (meisho::tableName(t) == table)
            return QString(QChar(meisho::info(t).codeClass));
    // An empty class means that the table is not a name table; IsFound名称名追 rejects it on that
    // ground.
    return {};
}

// The key of a lookup's answer in SharedTables::answers: its kind, then
// its arguments.
QString argumentKey(char16_t kind, std::initializer_list<const QString*> args)
{
    // One place for the kind and one separator after each argument. The kind letter keeps lookups
    // apart that might be called with the same texts.
    qsizetype n = 1;
    for (const QString* a : args)
        n += a->size() + 1;
    QString k;
    k.reserve(n);
    k += QChar(kind);
    for (const QString* a : args) {
        k += *a;
        k += u'\x1f';
    }
    return k;
}

// The kept answer of a lookup by its arguments, else `ask` (which tells
// whether it ended without an error box), its answer then kept while the
// shared tables are open.
template <class Ask>
bool keptAnswer(SharedTables& t, const QString& key, Ask ask)
{
    if (!t.open) {
        // `settled` starts as true and is set to false by an `ask` that ended in an error box.
        // Such an answer is returned but not kept, so the next call tries again and a passing
        // fault does not count as a missing code for the rest of the run.
        bool settled = true;
        return ask(settled);
    }
    if (const auto it = t.answers.constFind(key); it != t.answers.constEnd())
        return *it;
    bool settled = true;
    const bool r = ask(settled);
    if (settled && t.open)
        t.answers.insert(key, r);
    return r;
}

// Looks in the project first, then in the name master, and copies a row found only there into the
// project. Without a calculation copy, or without a name master for a code the project lacks, the
// answer is false.
bool foundOrAdded(SharedTables& t, const QString& table, const QString& where, const Params& p, const QString& errText,
                  bool& settled)
{
    if (!t.calc)
        return false;
    try {
        if (existsKept(t, *t.calc, table, where, p))
            return true;
        if (!t.nameMaster)
            return false;
        // (a code the master lacks is asked again: the answer above is kept false)
        if (t.open && t.found.contains(answerKey(*t.nameMaster, table, where, p)))
            return false;
        auto rs = t.nameMaster->query(QStringLiteral("SELECT 分類1, 分類2, 分類3, 分類名称 FROM ") + table +
                                          QStringLiteral(" WHERE ") + where,
                                      p);
        if (rs->eof()) {
            if (t.open)
                t.found.insert(answerKey(*t.nameMaster, table, where, p), false);
            return false;
        }
        // Found only in the master: the project takes the row, so that later
        // lookups find it there.
        const QString insert = QStringLiteral("INSERT INTO ") + table
                               + QStringLiteral(" (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)");
        // The class code comes from the table's own definition, the other four values from the
        // first matching row of the master, in the column order of the insert above.
        const Params values{Value(nameClass(table)), rs->value(0), rs->value(1), rs->value(2), rs->value(3)};
        // While writes are held the project does not have the row yet. The table, condition and
        // values are handed over along with the insert, and the answer kept below makes later
        // lookups count the code as found.
        if (t.held)
            t.held->nameCopy(table, where, p, insert, values);
        else
            t.calc->execute(insert, values);
        if (t.open)
            t.found.insert(answerKey(*t.calc, table, where, p), true);
        return true;
    } catch (const Error& e) {
        // An integrity violation on the insert is taken to mean that the project already has the
        // row, so the code counts as found, without a box, and the answer may be kept.
        if (e.number() == platform::err::IntegrityViolation)
            return true;
        settled = false;
        box(t, errText + QStringLiteral(" ") + table, platform::mb::OKOnly, QStringLiteral("Error"));
        return false;
    }
}

} // namespace

// Copies the outline parts into the work table with blank codes filled in from the rows above.
// This depends on reading them in SEQNO order. The rows are added to whatever the work table
// holds.
void WorkA3_Fill(Connection& calc)
{
    auto rs = calc.query(QStringLiteral("SELECT 区分, 連番, 枝番, 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 集計ｺｰﾄﾞ, 部位ｺｰﾄﾞ, SEQNO "
                                        "FROM O_建物部分別A3 ORDER BY SEQNO"));
    const QString ins = QStringLiteral("INSERT INTO Work_O_建物部分別A3 (区分, 連番, 枝番, 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, "
                                       "集計ｺｰﾄﾞ, 部位ｺｰﾄﾞ, SEQNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QString kind, part1, part2;
    for (; !rs->eof(); rs->moveNext()) {
        if (!blank(rs->value(3)))
            kind = text(rs->value(3));
        // A row without 部分ｺｰﾄﾞ1 stays under the previous one and changes 部分ｺｰﾄﾞ2 only if it states
        // it. A row with 部分ｺｰﾄﾞ1 replaces both, so a blank 部分ｺｰﾄﾞ2 clears the old one. The pairs
        // (A, a), (-, b), (-, -), (B, -) become (A, a), (A, b), (A, b), (B, -).
        if (blank(rs->value(4))) {
            if (!blank(rs->value(5)))
                part2 = text(rs->value(5));
        } else {
            part1 = text(rs->value(4));
            part2 = text(rs->value(5));
        }
        calc.execute(ins, {rs->value(0), rs->value(1), rs->value(2), Value(kind), Value(part1), Value(part2), rs->value(6),
                           rs->value(7), rs->value(8)});
    }
}

bool ChkTbl_Open(SharedTables& t, int& cancelFlag)
{
    try {
        if (!t.calc || !t.errorDb)
            throw Error(platform::err::CannotOpen, QStringLiteral("データベースを開くことができません。"));
        WorkA3_Fill(*t.calc);
        t.errorTexts.load(*t.errorDb);
        // Answers of an earlier run may no longer fit the tables. `open` is set last, so after a
        // failed opening the lookups do not start keeping answers.
        t.found.clear();
        t.answers.clear();
        t.open = true;
        return true;
    } catch (const Error& e) {
        platform::msgBox(e.description(), platform::mb::OKOnly, QStringLiteral("Error"));
        // The caller learns of the failure from the flag as well as from the return value; on
        // success the flag is left untouched.
        cancelFlag = 2;
        return false;
    }
}

void ChkTbl_Close(SharedTables& t)
{
    // ErrorText pointers obtained from these texts end here. The connections themselves stay open.
    t.errorTexts.clear();
    t.found.clear();
    t.answers.clear();
    t.open = false;
}

int SKbnList(SharedTables& t, ClassListOp op, int code)
{
    switch (op) {
    case ClassListOp::Load:
        // Entry 0 is a placeholder, so the classes read stand at 1 to SKbnChk_Cnt. With classes 1,
        // 2 and 5 the list is 0, 1, 2, 5 and the count is 3.
        t.SKbnChk_List.assign(1, 0);
        t.SKbnChk_Cnt = 0;
        if (t.calc) {
            for (auto rs = t.calc->query(QStringLiteral("SELECT 仕上区分コード FROM O_概要２ ORDER BY 仕上区分コード"));
                 !rs->eof(); rs->moveNext()) {
                const Value v = rs->value(0);
                // A class without a code is listed as 0 and still counted.
                t.SKbnChk_List.push_back(v.isNull() || v.isEmpty() ? 0 : qint16(v.toInt()));
                ++t.SKbnChk_Cnt;
            }
        }
        return 0;
    case ClassListOp::Free:
        t.SKbnChk_List.clear();
        t.SKbnChk_Cnt = 0;
        return 0;
    case ClassListOp::Find:
        return IsFoundSKbn(t, code) ? 1 : 0;
    }
    return 0;
}

bool IsFoundSKbn(const SharedTables& t, int code)
{
    // The search includes the placeholder, so code 0 is found once the list is loaded, even if the
    // table has no such class. After Free, or before the first Load, nothing is found.
    for (qint16 c : t.SKbnChk_List)
        if (c == code)
            return true;
    return false;
}

bool IsFoundDB(SharedTables& t, const QString& code, const QString&, const QString& table, const QString& column)
{
    Connection* db = table == u"科目記号" ? t.costItems : table == u"単位ﾏｽﾀｰ" ? t.units : nullptr;
    if (table == u"用途ﾏｽﾀｰ" || table == u"構造ﾏｽﾀｰ") {
        box(t,
            table == u"用途ﾏｽﾀｰ" ? QStringLiteral("用途マスター Open Error")
                                 : QStringLiteral("構造マスター Open Error"),
            platform::mb::Critical, {});
        return false;
    }
    // db is null for an unknown table and also for a known one whose master is not connected. Only
    // the unknown table shows a box; the missing master just answers false.
    if (!db) {
        if (table != u"科目記号" && table != u"単位ﾏｽﾀｰ")
            box(t, QStringLiteral("######") + table, platform::mb::OKOnly, QStringLiteral("確認"));
        return false;
    }
    return keptAnswer(t, argumentKey(u'D', {&table, &column, &code}), [&](bool& settled) {
        try {
            return existsKept(t, *db, table, column + QStringLiteral(" = ?"), {Value(zeroForm(code))});
        } catch (const Error& e) {
            // The error is caught inside the lookup so that keptAnswer sees settled as false and
            // does not keep this answer.
            settled = false;
            box(t, QStringLiteral("Error In IsFoundDB") + table + e.description(), platform::mb::OKOnly,
                QStringLiteral("Error"));
            return false;
        }
    });
}

bool IsFoundA2A3A4(SharedTables& t, const QString& code, const QString& table, const QString& column)
{
    if (table != u"O_建物科目A2" && table != u"O_建物ﾀｲﾌﾟA4" && table != u"O_建物部分別A3") {
        box(t, QStringLiteral("??????") + table, platform::mb::OKOnly, QStringLiteral("確認"));
        return false;
    }
    if (!t.calc)
        return false;
    return keptAnswer(t, argumentKey(u'A', {&table, &column, &code}), [&](bool&) {
        const QString where = column + QStringLiteral(" = ?");
        // The second form is asked only when the first is not found. Errors are not caught here
        // and go to the caller, in which case no answer is kept.
        return existsKept(t, *t.calc, table, where, {Value(spaceForm(code))})
               || existsKept(t, *t.calc, table, where, {Value(zeroForm(code))});
    });
}

bool IsFound名称名追(SharedTables& t, const QString& table, const QString& column, const QString& code)
{
    return keptAnswer(t, argumentKey(u'N', {&table, &column, &code}), [&](bool& settled) {
        // 材料名称 and 摘要名称 are identified by two codes and belong to IsFound名称名追2; one code alone
        // could match the wrong row. Leaving the answer unsettled makes the box appear at each
        // such call, not only at the first.
        if (nameClass(table).isEmpty() || table == u"材料名称" || table == u"摘要名称") {
            settled = false;
            box(t, QStringLiteral("######") + table, platform::mb::OKOnly, QStringLiteral("Error"));
            return false;
        }
        return foundOrAdded(t, table, column + QStringLiteral(" = ?"), {Value(zeroForm(code))},
                            QStringLiteral("Error In IsFound名称名追  : "), settled);
    });
}

bool IsFound名称名追2(SharedTables& t, const QString& table, const QString& column1, const QString& column2,
                      const QString& code1, const QString& code2)
{
    if (table != u"材料名称" && table != u"摘要名称") {
        box(t, QStringLiteral("######") + table, platform::mb::OKOnly, QStringLiteral("確認"));
        return false;
    }
    return keptAnswer(t, argumentKey(u'M', {&table, &column1, &column2, &code1, &code2}), [&](bool& settled) {
        // Both codes have to match in the same row, and their order in the parameters follows that
        // of the columns in the condition.
        return foundOrAdded(t, table, column1 + QStringLiteral(" = ? AND ") + column2 + QStringLiteral(" = ?"),
                            {Value(zeroForm(code1)), Value(zeroForm(code2))}, QStringLiteral("Error In IsFound名称名追2"),
                            settled);
    });
}

QString GetGaiyoValue(SharedTables& t, const QString& table, const QString& column)
{
    if (table != u"O_建物科目A2" && table != u"O_共通概要A12") {
        box(t, QStringLiteral("??????") + table, platform::mb::OKOnly, QStringLiteral("確認"));
        return QString();
    }
    try {
        if (!t.calc)
            return QString();
        auto rs = t.calc->query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table);
        // Takes the column from the first row read. An empty text can mean that there is no row,
        // no calculation copy or a failed read; the caller cannot tell these apart.
        return rs->eof() ? QString() : text(rs->value(0));
    } catch (const Error&) {
        return QString();
    }
}

} // namespace K_ERRCHK


namespace K_ERRCHK {

QString GetFile仕上(const QString& calcTmpFile)
{
    return calcTmpFile;
}

bool IsDupBefore(const QString& criterion, platform::db::Recordset& rs)
{
    // The search moves the cursor, so the place is noted before it and restored after it; the
    // caller's walk through the set goes on from the same row.
    const platform::db::Bookmark here = rs.bookmark();
    kyotu::ADO_FindFirstOne(rs, criterion);
    // The current row normally matches its own criterion, so a hit alone proves nothing: the match
    // must lie before it. With matches at rows 3 and 7, row 7 gives true and row 3 gives false.
    // This needs bookmarks that grow with the row order.
    const bool before = !rs.eof() && rs.bookmark() < here;
    rs.setBookmark(here);
    return before;
}

bool IsDupBefore2(const QString& criterion, platform::db::Recordset& rs)
{
    const platform::db::Bookmark here = rs.bookmark();
    const long long herePos = rs.absolutePosition();
    kyotu::ADO_FindFirstOne(rs, criterion);
    // Same test as IsDupBefore, but by row position, so it does not depend on how bookmarks
    // compare. The position has to be read before the search moves the cursor.
    const bool before = !rs.eof() && rs.absolutePosition() < herePos;
    rs.setBookmark(here);
    return before;
}

namespace {

// Reads the twenty summary codes of each row of a cost item, stored in either form. No rows come
// back when the item is absent or there is no calculation copy; errors go to the two callers,
// which show the box.
std::vector<std::vector<Value>> a2Rows(SharedTables& t, const QString& costItem)
{
    std::vector<std::vector<Value>> rows;
    if (!t.calc)
        return rows;
    QStringList cols;
    for (int n = 1; n <= 20; ++n)
        cols << QStringLiteral("集計ｺｰﾄﾞ%1").arg(n);
    auto rs = t.calc->query(QStringLiteral("SELECT ") + cols.join(u',') +
                                QStringLiteral(" FROM O_建物科目A2 WHERE 科目ｺｰﾄﾞ = ? OR 科目ｺｰﾄﾞ = ?"),
                            {Value(spaceForm(costItem)), Value(zeroForm(costItem))});
    for (; !rs->eof(); rs->moveNext()) {
        std::vector<Value> r;
        for (int i = 0; i < 20; ++i)
            r.push_back(rs->value(i));
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace

bool IsFoundA2S1(SharedTables& t, const QString& costItem, const QString& summary)
{
    try {
        // A summary code counts in any of the twenty columns of any row of the cost item, in
        // either form. A failed read shows the box and then answers false, like a code that is not
        // there.
        for (const auto& r : a2Rows(t, costItem))
            for (const Value& v : r) {
                const QString s = text(v);
                if (s == spaceForm(summary) || s == zeroForm(summary))
                    return true;
            }
    } catch (const Error&) {
        box(t, QStringLiteral("Error In IsFoundA2S1 O_建物科目A2"), platform::mb::OKOnly, QStringLiteral("Error"));
    }
    return false;
}

bool IsFoundA2S2(SharedTables& t, const QString& costItem)
{
    try {
        const auto rows = a2Rows(t, costItem);
        // An absent cost item answers false, so true means that the item exists and has no summary
        // codes.
        if (rows.empty())
            return false;
        // Only the first row read is examined here, whereas IsFoundA2S1 goes through all of them;
        // one code that is not blank is enough for false.
        for (const Value& v : rows.front())
            if (!blank(v))
                return false;
        return true;
    } catch (const Error&) {
        box(t, QStringLiteral("Error In IsFoundA2S2 O_建物科目A2"), platform::mb::OKOnly, QStringLiteral("Error"));
        return false;
    }
}

} // namespace K_ERRCHK
