/*
 * Turns the stored proof errors into the grouped list a user works through, and writes a changed
 * tick back to the table. Fill keeps every stored value of a row beside its display texts, and
 * SaveTick later uses those values as the row's key, since the rows have no unique one. Both rely
 * on the column order of storedColumns(), and the per-area counts rely on the indices in the area
 * table. The remaining functions answer what a jump from an error row needs: whether an edit
 * blocks it, which screen is set, and which part a finish-list line belongs to.
 */
#include "calc/proof/error_list.h"

#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/value_text.h"

#include <algorithm>

namespace proof::errorlist {

using platform::Value;

const std::array<Area, kAreas>& areasInListOrder()
{
    // The first number is the subscript into the per-area arrays of ErrorList, so the indices must
    // stay a permutation of 0 to 13. The sequence of the entries follows the 区分 codes instead:
    // index 1 stands fifth because its code is A5. Fill adds up first rows in this sequence, so it
    // has to agree with the sort by 区分.
    static const std::array<Area, kAreas> areas{{
        {0, QStringLiteral("共通概要"), QStringLiteral("A1")},
        {2, QStringLiteral("概要科目"), QStringLiteral("A2")},
        {3, QStringLiteral("概要部分"), QStringLiteral("A3")},
        {4, QStringLiteral("概要ﾀｲﾌﾟ"), QStringLiteral("A4")},
        {1, QStringLiteral("概要２"), QStringLiteral("A5")},
        {5, QStringLiteral("建具拾い"), QStringLiteral("B0")},
        {11, QStringLiteral("ﾀｲﾌﾟ建具"), QStringLiteral("B1")},
        {6, QStringLiteral("仕上表"), QStringLiteral("C0")},
        {7, QStringLiteral("仕上部屋"), QStringLiteral("D1")},
        {8, QStringLiteral("仕上拾い"), QStringLiteral("D9")},
        {12, QStringLiteral("ﾀｲﾌﾟ部屋"), QStringLiteral("DA")},
        {13, QStringLiteral("ﾀｲﾌﾟ仕上"), QStringLiteral("DB")},
        {9, QStringLiteral("木材部屋"), QStringLiteral("E1")},
        {10, QStringLiteral("木材拾い"), QStringLiteral("E9")},
    }};
    return areas;
}

int areaIndexOf(const QString& kubunName)
{
    // Buttons are tried in index order; the captions are distinct.
    for (const Area& a : areasInListOrder())
        if (a.caption == kubunName)
            return a.index;
    // Callers must test for -1 before using the result as a subscript, as Fill does.
    return -1;
}

namespace {

using platform::fieldtext::text;

} // namespace

bool isTicked(const QString& check)
{
    // Blanks around the value do not matter: " 0 " is unticked, while any other non-blank text,
    // even "00", is ticked.
    const QString t = check.trimmed();
    return !t.isEmpty() && t != QLatin1String("0");
}

// 7 becomes three blanks and the digit; a count of five digits is kept whole, because
// rightJustified does not cut by default.
QString countText(int count) { return count == 0 ? QString() : QString::number(count).rightJustified(4); }

const QStringList& storedColumns()
{
    // Position i here is position i in ErrorRow::stored and i + 1 in the query of Fill. SaveTick
    // writes rows again from these columns plus チェック, so a table column left out of this list
    // would lose its value there.
    static const QStringList columns{
        QStringLiteral("SEQNO"),    QStringLiteral("エラーＮＯ"), QStringLiteral("レベル"),         QStringLiteral("区分"),
        QStringLiteral("区分名"),   QStringLiteral("項目名"),     QStringLiteral("カラム位置"),     QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"),
        QStringLiteral("内容"),     QStringLiteral("ﾍﾟｱSEQ"),     QStringLiteral("仕上拾いフラグ"), QStringLiteral("材料ＳＥＱＮＯ"),
        QStringLiteral("増減式ＳＥＱＮＯ")};
    return columns;
}

ErrorList Fill(platform::db::Connection& project, int filter)
{
    const QStringList& cols = storedColumns();
    QString sql = QStringLiteral("SELECT チェック, ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ﾌﾟﾙｰﾌｴﾗｰ");
    platform::db::Params params;
    // Any other filter value, not just 0, lists all levels; filter 1 picks levels[0], which is
    // "E".
    if (filter >= 1 && filter <= 3) {
        static const char* levels[] = {"E", "C", "Z"};
        sql += QStringLiteral(" WHERE レベル = ?");
        params.emplace_back(QString::fromLatin1(levels[filter - 1]));
    }
    // Sorting by 区分 first keeps the rows of an area together, which the first-row numbers computed
    // below depend on.
    sql += QStringLiteral(" ORDER BY 区分, ﾍﾟｱSEQ, SEQNO, カラム位置");
    // チェック is selected ahead of the stored columns, hence the + 1. A name not in the list would
    // give -1 + 1 = 0 and silently read チェック, so the names must match storedColumns() exactly.
    const auto at = [&](const QString& name) { return static_cast<int>(cols.indexOf(name)) + 1; };
    const int cSeq = at(QStringLiteral("SEQNO")), cNo = at(QStringLiteral("エラーＮＯ")), cLevel = at(QStringLiteral("レベル")),
              cName = at(QStringLiteral("区分名")), cItem = at(QStringLiteral("項目名")), cRemedy = at(QStringLiteral("内容"));
    ErrorList out;
    auto rs = project.query(sql, params);
    for (; !rs->eof(); rs->moveNext()) {
        ErrorRow r;
        r.ticked = isTicked(text(rs->value(0)));
        r.kubunName = text(rs->value(cName));
        r.seqNo = text(rs->value(cSeq));
        r.level = text(rs->value(cLevel));
        r.item = text(rs->value(cItem));
        r.remedy = text(rs->value(cRemedy));
        r.errorNo = text(rs->value(cNo));
        for (int i = 1; i <= static_cast<int>(cols.size()); ++i)
            r.stored.push_back(rs->value(i));
        const int a = areaIndexOf(r.kubunName);
        if (a >= 0) {
            ++out.rowCount[size_t(a)];
            if (!r.ticked)
                ++out.openCount[size_t(a)];
        }
        out.rows.push_back(std::move(r));
    }
    // Running sum over the areas: with 3 rows in A1, none in A2 and 2 in A3, their first rows are
    // 1, 4 and 4, and A4 gets 6. An area without rows thus shares the start of the next one.
    int next = 1;
    for (const Area& a : areasInListOrder()) {
        out.topRow[size_t(a.index)] = next;
        next += out.rowCount[size_t(a.index)];
    }
    return out;
}

bool SaveTick(platform::db::Connection& project, const ErrorRow& row, bool on)
{
    const QStringList& cols = storedColumns();
    // The size test keeps the loop below from reading past the end of a row that Fill did not
    // fill.
    if (row.errorNo.isEmpty() || row.stored.size() != size_t(cols.size()))
        return false;
    // The rows alike in every stored column.
    QStringList where;
    platform::db::Params params;
    // In SQL nothing equals NULL, so a Null column needs IS NULL and binds no parameter; params
    // can therefore be shorter than the column list.
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        const Value& v = row.stored[size_t(i)];
        if (v.isNull()) {
            where << cols[i] + QStringLiteral(" IS NULL");
        } else {
            where << cols[i] + QStringLiteral(" = ?");
            params.push_back(v);
        }
    }
    const QString match = QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    std::vector<Value> checks;
    for (auto rs = project.query(QStringLiteral("SELECT チェック FROM ﾌﾟﾙｰﾌｴﾗｰ") + match, params); !rs->eof(); rs->moveNext())
        checks.push_back(rs->value(0));
    if (checks.empty())
        return false;
    // The first of them whose tick differs from the one asked for takes it.
    const auto it = std::find_if(checks.begin(), checks.end(),
                                 [&](const Value& c) { return isTicked(text(c)) != on; });
    // Every matching row already has the wanted state, so there is nothing to write and the call
    // still succeeds.
    if (it == checks.end())
        return true;
    const Value tick(on ? QStringLiteral("1") : QStringLiteral("0"));
    if (checks.size() == 1) {
        platform::db::Params p{tick};
        // The placeholder of SET stands before those of WHERE, so the tick has to be the first
        // parameter.
        p.insert(p.end(), params.begin(), params.end());
        project.execute(QStringLiteral("UPDATE ﾌﾟﾙｰﾌｴﾗｰ SET チェック = ?") + match, p);
        return true;
    }
    // Rows alike in every column cannot be told apart by a statement: they
    // are written again, one of them with the new tick, in one transaction.
    *it = tick;
    // チェック goes last here because each rebuilt row below gets its tick appended after the stored
    // values.
    QStringList all = cols;
    all << QStringLiteral("チェック");
    std::vector<std::vector<Value>> rows;
    for (const Value& c : checks) {
        std::vector<Value> r = row.stored;
        r.push_back(c);
        rows.push_back(std::move(r));
    }
    // The delete removes all the matching rows before any is inserted again; without the
    // transaction a failed insert would lose them.
    project.beginWriteTrans();
    try {
        project.execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ") + match, params);
        project.bulkInsert(QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"), all, rows);
        project.commitTrans();
    } catch (...) {
        // Rolls back only while a transaction is still open, then hands the original failure on to
        // the caller.
        if (project.inTransaction())
            project.rollbackTrans();
        throw;
    }
    return true;
}

int ErrDspScreen(platform::db::Connection& project)
{
    try {
        auto rs = project.query(QStringLiteral("SELECT ｴﾗｰ表示画面設定 FROM オプションＶ２"));
        if (rs->eof() || rs->value(0).isNull())
            return 0;
        return static_cast<int>(rs->value(0).toInt());
    } catch (const platform::Error&) {
        return 0;
    }
}

QString JumpRefusal(std::optional<app::LockKind> sumLock, const QString& kubunName)
{
    // An empty optional equals no lock kind, so without a lock all three tests fail and the jump
    // is allowed.
    if (sumLock == app::LockKind::BuiSum)
        return QStringLiteral("部位別集計編集中は移動できません。");
    if (sumLock == app::LockKind::KamSum)
        return QStringLiteral("科目別集計編集中は移動できません。");
    if (sumLock == app::LockKind::SiageList && kubunName != QStringLiteral("仕上表"))
        return QStringLiteral("仕上表編集中は他の画面へ移動できません。");
    return {};
}

std::optional<QString> FinishListSeqPart(platform::db::Connection& project, const QString& seqNo)
{
    // Blanks around the number are accepted; an empty or non-numeric text ends here without a
    // query.
    bool ok = false;
    const long long seq = seqNo.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    auto rs = project.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE SEQNO = ? "
                                           "ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番"),
                            {Value(seq)});
    if (rs->eof())
        return std::nullopt;
    return rs->value(0).toDisplayText();
}

} // namespace proof::errorlist
