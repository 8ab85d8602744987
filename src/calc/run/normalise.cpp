#include "calc/run/normalise.h"

#include "app/name_kinds.h"
#include "common/code_text.h"
#include "platform/db/keyed_update.h"
#include "platform/error.h"

#include "platform/textfold.h"
#include "platform/value_text.h"

#include <QHash>
#include <QSet>
#include <vector>

using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace {

using platform::fieldtext::text;
bool blank(const Value& v) { return text(v).trimmed().isEmpty(); }

// Column `c` blanks only (a Null counting as blank), and its opposite, as
// the text columns compare: a Null is answered before the comparison, which
// then meets only texts. A comparison of texts leaves their trailing blanks
// out on both backends, so the column is compared with '' as it stands,
// under its own collation: no RTRIM of every row (SQLite's reads the text as
// UTF-8, so the file's UTF-16 was converted there and back, with an
// allocation each way).
QString blankSql(const QString& c) { return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(c); }
QString filledSql(const QString& c) { return QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(c); }

// The columns of `wanted` that `table` has and that hold text (a column
// stored as a number has no blank to take).
QStringList present(Connection& db, const QString& table, const QStringList& wanted)
{
    const auto stored = db.storedTableName(table);
    if (!stored)
        return {};
    QSet<QString> texts;
    for (const platform::db::ColumnInfo& c : db.tableColumns(*stored)) {
        using platform::db::SqlType;
        if (c.type == SqlType::Char || c.type == SqlType::VarChar || c.type == SqlType::NChar
            || c.type == SqlType::NVarChar || c.type == SqlType::Text)
            texts.insert(platform::textfold::identifierFold(c.name));
    }
    QStringList out;
    for (const QString& c : wanted)
        if (texts.contains(platform::textfold::identifierFold(c)))
            out << c;
    return out;
}

// One transaction on the copy: all of a module's changes or none.
template <class F>
void inTransaction(Connection& db, F&& body)
{
    db.beginWriteTrans();
    try {
        body();
        db.commitTrans();
    } catch (...) {
        db.rollbackTrans();
        throw;
    }
}

// Which of `conditions` some row of `table` meets. A column that no row
// needs changed is then left out of the statement that changes the others:
// the rows it writes hold the same values, and an index on that column is
// not written again for each of them. One row answers first (what a table
// needs, its first row mostly needs too); the conditions it leaves open are
// asked in one pass over the rows that meet one of them, so a row that
// needs none of them passes without a maximum taken for each.
std::vector<bool> metBySomeRow(Connection& db, const QString& table, const QStringList& conditions)
{
    std::vector<bool> out(static_cast<size_t>(conditions.size()), false);
    if (conditions.isEmpty())
        return out;
    const auto flag = [](const QString& c) { return QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(c); };
    const auto met = [](const Value& v) { return !v.isNull() && v.toDouble() > 0; };
    QStringList first;
    for (const QString& c : conditions)
        first << flag(c);
    {
        auto rs = db.query(QStringLiteral("SELECT TOP 1 %1 FROM %2").arg(first.join(QStringLiteral(", ")), table));
        if (rs->eof())
            return out;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = met(rs->value(static_cast<int>(i)));
    }
    QStringList probes, open;
    std::vector<size_t> asked;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i])
            continue;
        const QString& c = conditions[static_cast<qsizetype>(i)];
        probes << QStringLiteral("MAX(%1)").arg(flag(c));
        open << QStringLiteral("(%1)").arg(c);
        asked.push_back(i);
    }
    if (asked.empty())
        return out;
    auto rs = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                           .arg(probes.join(QStringLiteral(", ")), table, open.join(QStringLiteral(" OR "))));
    if (!rs->eof())
        for (size_t j = 0; j < asked.size(); ++j)
            out[asked[j]] = met(rs->value(static_cast<int>(j)));
    return out;
}

// Every Null of the listed columns becomes one blank: one statement, so
// that a row with several Nulls is written once.
void nullsToBlank(Connection& db, const QString& table, const QStringList& columns)
{
    const QStringList cols = present(db, table, columns);
    QStringList isNull;
    for (const QString& c : cols)
        isNull << c + QStringLiteral(" IS NULL");
    const std::vector<bool> held = metBySomeRow(db, table, isNull);
    QStringList sets, nulls;
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        if (!held[static_cast<size_t>(i)])
            continue;
        sets << QStringLiteral("%1 = COALESCE(%1, ' ')").arg(cols[i]);
        nulls << isNull[i];
    }
    if (!sets.isEmpty())
        db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                       .arg(table, sets.join(QStringLiteral(", ")), nulls.join(QStringLiteral(" OR "))));
}

// How `keys` find the rows of `table`: as its primary key, one row each
// as the rows stand (no two of the rows with all of them share them: a
// table rebuilt for the run and numbered by them, e.g. the fittings' rows;
// the question walks the index on them where there is one), or not so.
enum class KeysFind { PrimaryKey, OneRowEach, Several };

KeysFind keysFind(Connection& db, const QString& table, const QStringList& keys)
{
    const auto stored = db.storedTableName(table);
    if (!stored)
        return KeysFind::Several;
    const std::optional<platform::db::IndexDef> pk = db.driver().primaryKey(*stored);
    if (pk) {
        QSet<QString> pkCols, keyCols;
        for (const QString& c : pk->columns)
            pkCols.insert(platform::textfold::identifierFold(c));
        for (const QString& c : keys)
            keyCols.insert(platform::textfold::identifierFold(c));
        if (pkCols == keyCols)
            return KeysFind::PrimaryKey;
    }
    QStringList keyed;
    for (const QString& k : keys)
        keyed << k + QStringLiteral(" IS NOT NULL");
    const QString list = keys.join(QStringLiteral(", "));
    auto rs = db.query(QStringLiteral("SELECT TOP 1 %1 FROM %2 WHERE %3 GROUP BY %1 HAVING COUNT(*) > 1")
                           .arg(list, table, keyed.join(QStringLiteral(" AND "))));
    return rs->eof() ? KeysFind::OneRowEach : KeysFind::Several;
}

// moji::SignedSpaceToZero of a number text `c` with a blank inside, as SQL:
// a text with a minus sign becomes "-" and the rest after its first
// character with every blank and minus as a zero, any other its blanks as
// zeros. The searches are exact (binary), as the program's are.
QString signedSpaceToZeroSql(const QString& c)
{
    return QStringLiteral("CASE WHEN CHARINDEX('-', %1) > 0 THEN '-' + REPLACE(REPLACE(SUBSTRING(%1, 2, 4000), ' ', '0'), '-', '0') "
                          "ELSE REPLACE(%1, ' ', '0') END")
        .arg(c);
}

// A number text that SignedSpaceToZero changes: not blanks only (LEN
// counts without the trailing blanks), and a blank inside. The length is
// asked first, so that a Null or a text of blanks, the most common number
// text that needs nothing, is answered without the search for a blank: on
// SQLite that search reads the text as UTF-8, converting the file's UTF-16
// of every row, where LEN reads it as it is.
QString changedBySignedSpaceToZero(const QString& c)
{
    return QStringLiteral("(LEN(%1) > 0 AND CHARINDEX(' ', %1) > 0)").arg(c);
}

// The number columns held as text: a value with a blank inside is passed
// through moji::SignedSpaceToZero (blanks only stay as they are). Rows are
// found by `keys`.
void signedSpaceToZero(Connection& db, const QString& table, const QStringList& keys, const QStringList& columns)
{
    const QStringList cols = present(db, table, columns);
    if (cols.isEmpty())
        return;
    for (const QString& c : cols) {
        auto rs = db.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 LIKE '% %'")
                               .arg(keys.join(QStringLiteral(", ")), c, table));
        std::vector<std::vector<Value>> changes; // the keys, then the new value
        const int k = static_cast<int>(keys.size());
        for (; !rs->eof(); rs->moveNext()) {
            const QString before = text(rs->value(k));
            const Value after = moji::SignedSpaceToZero(before);
            if (text(after) == before)
                continue;
            std::vector<Value> row;
            bool nullKey = false;
            for (int i = 0; i < k; ++i) {
                row.push_back(rs->value(i));
                nullKey = nullKey || row.back().isNull();
            }
            // A row without its keys is not found by them: it stays.
            if (nullKey)
                continue;
            row.push_back(after);
            changes.push_back(std::move(row));
        }
        rs.reset();
        // Every row of the same keys takes the value, the later change winning.
        platform::db::updateByKeys(db, {table, keys, {c}, {}, QStringLiteral("WK_数値補正")}, changes);
    }
}

// A table's Nulls of `blanks` to one blank (nullsToBlank) and its number
// texts of `numbers` through SignedSpaceToZero (signedSpaceToZero). Where
// `keys` find one row each (keysFind), both are one UPDATE carried out by
// the database (after one question of what the rows need): each row
// written once, whatever it needs, and no row read into the program. A row
// with a Null key keeps its number texts, as a row the keys cannot find.
// The answers to `asked`, further conditions of the caller's, whether some
// row meets each as the rows stand before: asked in the same question where
// there is one, else each answered yes.
std::vector<bool> blanksAndNumbers(Connection& db, const QString& table, const QStringList& blanks,
                                   const QStringList& keys, const QStringList& numbers, const QStringList& asked = {})
{
    const KeysFind by = keysFind(db, table, keys);
    if (by == KeysFind::Several) {
        nullsToBlank(db, table, blanks);
        signedSpaceToZero(db, table, keys, numbers);
        return std::vector<bool>(static_cast<size_t>(asked.size()), true);
    }
    // Keys that are not the primary key (the fittings' rows, whose keyed
    // path read and wrote back a column at a time, most of the step's time
    // there) change the texts that path finds, those its search for a blank
    // (LIKE '% %', under the collation: a blank that only trails is not
    // found, so "6 " stays) meets.
    const auto changedText = [&](const QString& c) {
        const QString changed = changedBySignedSpaceToZero(c);
        return by == KeysFind::PrimaryKey ? changed : QStringLiteral("(%1 AND %2 LIKE '% %')").arg(changed, c);
    };
    const QStringList blankCols = present(db, table, blanks), numberCols = present(db, table, numbers);
    QSet<QString> numberSet;
    for (const QString& c : numberCols)
        numberSet.insert(platform::textfold::identifierFold(c));
    QStringList keyed, sets, nulls, changed;
    for (const QString& k : keys)
        keyed << k + QStringLiteral(" IS NOT NULL");
    const QString found = keyed.join(QStringLiteral(" AND "));
    // What some row needs: a Null of each blank column, a number text of
    // each number column changed.
    QStringList needs;
    for (const QString& c : blankCols)
        needs << c + QStringLiteral(" IS NULL");
    for (const QString& c : numberCols)
        needs << QStringLiteral("(%1 AND %2)").arg(found, changedText(c));
    const std::vector<bool> needed = metBySomeRow(db, table, needs + asked);
    const std::vector<bool> answers(needed.end() - asked.size(), needed.end());
    QSet<QString> blanked;
    for (int i = 0; i < static_cast<int>(blankCols.size()); ++i) {
        const QString& c = blankCols[i];
        if (!needed[static_cast<size_t>(i)])
            continue;
        blanked.insert(platform::textfold::identifierFold(c));
        nulls << needs[i];
        if (!numberSet.contains(platform::textfold::identifierFold(c)))
            sets << QStringLiteral("%1 = COALESCE(%1, ' ')").arg(c);
    }
    for (int i = 0; i < static_cast<int>(numberCols.size()); ++i) {
        const QString& c = numberCols[i];
        const bool blanks = blanked.contains(platform::textfold::identifierFold(c));
        const bool changes = needed[static_cast<size_t>(blankCols.size() + i)];
        if (!blanks && !changes)
            continue;
        const QString otherwise = blanks ? QStringLiteral("COALESCE(%1, ' ')").arg(c) : c;
        sets << QStringLiteral("%1 = CASE WHEN %2 AND %3 THEN %4 ELSE %5 END")
                    .arg(c, found, changedText(c), signedSpaceToZeroSql(c), otherwise);
        if (changes)
            changed << changedText(c);
    }
    if (sets.isEmpty())
        return answers;
    QStringList where;
    if (!nulls.isEmpty())
        where << nulls.join(QStringLiteral(" OR "));
    if (!changed.isEmpty())
        where << QStringLiteral("(%1 AND (%2))").arg(found, changed.join(QStringLiteral(" OR ")));
    db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                   .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" OR "))));
    return answers;
}

// `target` takes `source` where `target` is blanks only and `condition` holds.
void defaultFrom(Connection& db, const QString& table, const QString& target, const QString& source,
                 const QString& condition)
{
    if (!db.columnExists(table, target) || !db.columnExists(table, source))
        return;
    db.execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 AND %5").arg(table, target, source, blankSql(target), condition));
}

} // namespace

namespace NtS_B1 {

void B1_Main(Connection& copy)
{
    const QString t = QStringLiteral("O_仕上ﾘｽﾄB1");
    inTransaction(copy, [&] {
        blanksAndNumbers(copy, t,
                         {QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"),
                          QStringLiteral("仕上名称ｺｰﾄﾞ材料"), QStringLiteral("振替科目"), QStringLiteral("集計ｺｰﾄﾞ"),
                          QStringLiteral("仕上名称"), QStringLiteral("規格名称ｺｰﾄﾞ分類"), QStringLiteral("規格名称ｺｰﾄﾞ規格"),
                          QStringLiteral("規格名称"), QStringLiteral("単位"), QStringLiteral("変換係数")},
                         {QStringLiteral("キー１")}, {QStringLiteral("変換係数")});
        defaultFrom(copy, t, QStringLiteral("規格名称ｺｰﾄﾞ分類"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"),
                    filledSql(QStringLiteral("規格名称ｺｰﾄﾞ規格")));
    });
}

} // namespace NtS_B1

namespace {

// The carried cost-item classes of C1_Main: one walk of the fittings' rows
// in their order, then an update of each row that inherits.
void carryCostItemClasses(Connection& copy)
{
    std::vector<Params> carried;
    Value remembered;
    bool afterSymbol = false;
    auto rs = copy.query(QStringLiteral("SELECT タイプ区分, 連番, 枝番, 建具記号, 科目分類ｺｰﾄﾞ, 名称規格 FROM O_建具拾C1 "
                                        "ORDER BY タイプ区分, 連番, 枝番"));
    for (; !rs->eof(); rs->moveNext()) {
        if (afterSymbol && blank(rs->value(4)) && !blank(rs->value(5)))
            carried.push_back({remembered, rs->value(0), rs->value(1), rs->value(2)});
        afterSymbol = !blank(rs->value(3));
        if (afterSymbol)
            remembered = rs->value(4);
    }
    rs.reset();
    for (const Params& p : carried)
        copy.execute(QStringLiteral("UPDATE O_建具拾C1 SET 科目分類ｺｰﾄﾞ = ? WHERE タイプ区分 = ? AND 連番 = ? AND 枝番 = ?"), p);
}

} // namespace

namespace NtS_C1 {

void C1_Main(Connection& copy)
{
    const QString t = QStringLiteral("O_建具拾C1");
    inTransaction(copy, [&] {
        const QStringList keys = {QStringLiteral("タイプ区分"), QStringLiteral("連番"), QStringLiteral("枝番")};
        blanksAndNumbers(copy, t,
                         {QStringLiteral("建具記号"), QStringLiteral("ﾀｲﾌﾟ"), QStringLiteral("建具振替科目"),
                          QStringLiteral("科目分類ｺｰﾄﾞ"), QStringLiteral("名称規格"), QStringLiteral("建具集計"),
                          QStringLiteral("建具形状"), QStringLiteral("建具"), QStringLiteral("増減分"), QStringLiteral("内外"),
                          QStringLiteral("建具個所"), QStringLiteral("巾木指示"), QStringLiteral("材料振替科目"),
                          QStringLiteral("材料区分"), QStringLiteral("名称科目"), QStringLiteral("名称材料"),
                          QStringLiteral("規格分類"), QStringLiteral("規格ｺｰﾄﾞ"), QStringLiteral("指示係数"),
                          QStringLiteral("材料形状"), QStringLiteral("単位"), QStringLiteral("符号"), QStringLiteral("寸法長"),
                          QStringLiteral("寸法高"), QStringLiteral("個所"), QStringLiteral("材料集計"),
                          QStringLiteral("計算式")},
                         keys, {QStringLiteral("建具"), QStringLiteral("増減分")});
        // The row right after a symbol row inherits its cost-item class when
        // its own is empty and it names a specification. Where no row names
        // one (many a project's fittings), the walk of the rows in their
        // order would carry nothing: a question that stops at the first
        // such row tells first. LEN counts a text without its trailing
        // blanks, so it finds every text blank() does not call blank (and
        // some it does, e.g. a tab, which the walk then passes over).
        if (!copy.query(QStringLiteral("SELECT TOP 1 1 FROM O_建具拾C1 WHERE LEN(名称規格) > 0"))->eof())
            carryCostItemClasses(copy);
        defaultFrom(copy, t, QStringLiteral("規格分類"), QStringLiteral("名称科目"),
                    filledSql(QStringLiteral("規格ｺｰﾄﾞ")));
    });
}

} // namespace NtS_C1

namespace NtS_D19 {

void D19_Main(Connection& copy)
{
    inTransaction(copy, [&] {
        const QString rooms = QStringLiteral("O_仕上拾Ｄ１");
        const QStringList numbers = {QStringLiteral("最大寸法Ｘ"), QStringLiteral("最大寸法Ｙ"), QStringLiteral("増減寸法Ｘ"),
                                     QStringLiteral("増減寸法Ｙ"), QStringLiteral("天井"), QStringLiteral("巾木")};
        blanksAndNumbers(copy, rooms,
                         QStringList{QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋ＮＯ"),
                                     QStringLiteral("元の部屋階"), QStringLiteral("元の部屋部屋ＮＯ"),
                                     QStringLiteral("部屋名称ｺｰﾄﾞ"), QStringLiteral("個所"), QStringLiteral("ﾀｲﾌﾟ"),
                                     QStringLiteral("部分別ｺｰﾄﾞ")}
                             + numbers,
                         {QStringLiteral("キー１")}, numbers);
        nullsToBlank(copy, QStringLiteral("O_仕上拾Ｄ９"),
                     {QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("自動演算"),
                      QStringLiteral("ﾒﾓ"), QStringLiteral("増減式")});
    });
}

} // namespace NtS_D19

namespace NtS_E19 {

void E19_Main(Connection& copy)
{
    // The default cost items of timber and painting.
    QString timber = QStringLiteral("140"), painting = QStringLiteral("220");
    if (copy.tableExists(QStringLiteral("科目設定"))) {
        auto rs = copy.query(QStringLiteral("SELECT 木材本体, 木材塗装 FROM 科目設定"));
        if (!rs->eof()) {
            timber = text(rs->value(0));
            painting = text(rs->value(1));
        }
    }
    const QString t = QStringLiteral("O_木材拾E9");
    // The default cost items, then the specification classes from them:
    // one statement that writes each row once, each class set from its
    // cost item as the cost item's own default leaves it. Whether some row
    // wants one is asked with the question of the blanks and numbers (their
    // Nulls made blanks leave these conditions as they were); when none
    // does, the statement, which would change nothing, is not run.
    bool all = true;
    for (const char* c : {"木材名称ｺｰﾄﾞ科目", "塗装名称ｺｰﾄﾞ科目", "塗装名称", "木材規格ｺｰﾄﾞ科目", "木材規格ｺｰﾄﾞ規格",
                          "塗装規格ｺｰﾄﾞ分類", "塗装規格ｺｰﾄﾞ規格"})
        all = all && copy.columnExists(t, QString::fromUtf8(c));
    const auto both = [](const QString& a, const QString& b) { return a + QStringLiteral(" AND ") + b; };
    const QString timberItem = blankSql(QStringLiteral("木材名称ｺｰﾄﾞ科目"));
    const QString paintItem = both(blankSql(QStringLiteral("塗装名称ｺｰﾄﾞ科目")), filledSql(QStringLiteral("塗装名称")));
    const QString timberClass = both(blankSql(QStringLiteral("木材規格ｺｰﾄﾞ科目")), filledSql(QStringLiteral("木材規格ｺｰﾄﾞ規格")));
    const QString paintClass = both(blankSql(QStringLiteral("塗装規格ｺｰﾄﾞ分類")), filledSql(QStringLiteral("塗装規格ｺｰﾄﾞ規格")));
    const QString defaulted =
        QStringLiteral("(%1) OR (%2) OR (%3) OR (%4)").arg(timberItem, paintItem, timberClass, paintClass);
    inTransaction(copy, [&] {
        nullsToBlank(copy, QStringLiteral("O_木材拾E1"),
                     {QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"),
                      QStringLiteral("元の部屋階"), QStringLiteral("元の部屋部屋NO"), QStringLiteral("部屋名称ｺｰﾄﾞ"),
                      QStringLiteral("個所"), QStringLiteral("部分別ｺｰﾄﾞ")});
        const QStringList numbers = {QStringLiteral("木材寸法縦"), QStringLiteral("木材寸法横"), QStringLiteral("木材寸法長"),
                                     QStringLiteral("塗装寸法長"), QStringLiteral("塗装寸法高")};
        const std::vector<bool> wanted = blanksAndNumbers(
            copy, t,
            QStringList{QStringLiteral("連番E1"), QStringLiteral("連番E9"), QStringLiteral("木材振替科目"),
                        QStringLiteral("木材名称ｺｰﾄﾞ科目"), QStringLiteral("木材名称ｺｰﾄﾞ材料"),
                        QStringLiteral("木材規格ｺｰﾄﾞ科目"), QStringLiteral("木材規格ｺｰﾄﾞ規格"), QStringLiteral("ﾒﾓ"),
                        QStringLiteral("木材単位"), QStringLiteral("個所"), QStringLiteral("余長個所"),
                        QStringLiteral("塗装振替科目"), QStringLiteral("塗装名称ｺｰﾄﾞ科目"),
                        QStringLiteral("塗装名称ｺｰﾄﾞ材料"), QStringLiteral("塗装規格ｺｰﾄﾞ分類"),
                        QStringLiteral("塗装規格ｺｰﾄﾞ規格"), QStringLiteral("形状"), QStringLiteral("塗装単位"),
                        QStringLiteral("指示")}
                + numbers,
            {QStringLiteral("キー１"), QStringLiteral("キー２")}, numbers, all ? QStringList{defaulted} : QStringList{});
        if (all) {
            if (!wanted.front())
                return;
            const QString timberNow = QStringLiteral("CASE WHEN %1 THEN ? ELSE 木材名称ｺｰﾄﾞ科目 END").arg(timberItem);
            const QString paintNow = QStringLiteral("CASE WHEN %1 THEN ? ELSE 塗装名称ｺｰﾄﾞ科目 END").arg(paintItem);
            copy.execute(QStringLiteral("UPDATE %1 SET 木材名称ｺｰﾄﾞ科目 = %2, 塗装名称ｺｰﾄﾞ科目 = %3, "
                                        "木材規格ｺｰﾄﾞ科目 = CASE WHEN %4 THEN %2 ELSE 木材規格ｺｰﾄﾞ科目 END, "
                                        "塗装規格ｺｰﾄﾞ分類 = CASE WHEN %5 THEN %3 ELSE 塗装規格ｺｰﾄﾞ分類 END "
                                        "WHERE (%6) OR (%7) OR (%4) OR (%5)")
                             .arg(t, timberNow, paintNow, timberClass, paintClass, timberItem, paintItem),
                         {timber, painting, timber, painting});
            return;
        }
        const auto setDefault = [&](const QString& column, const QString& value, const QString& condition) {
            if (copy.columnExists(t, column))
                copy.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3%4").arg(t, column, blankSql(column), condition),
                             {value});
        };
        setDefault(QStringLiteral("木材名称ｺｰﾄﾞ科目"), timber, {});
        if (copy.columnExists(t, QStringLiteral("塗装名称")))
            setDefault(QStringLiteral("塗装名称ｺｰﾄﾞ科目"), painting,
                       QStringLiteral(" AND ") + filledSql(QStringLiteral("塗装名称")));
        defaultFrom(copy, t, QStringLiteral("木材規格ｺｰﾄﾞ科目"), QStringLiteral("木材名称ｺｰﾄﾞ科目"),
                    filledSql(QStringLiteral("木材規格ｺｰﾄﾞ規格")));
        defaultFrom(copy, t, QStringLiteral("塗装規格ｺｰﾄﾞ分類"), QStringLiteral("塗装名称ｺｰﾄﾞ科目"),
                    filledSql(QStringLiteral("塗装規格ｺｰﾄﾞ規格")));
    });
}

} // namespace NtS_E19

namespace calc {

void NaigaiMst_Copy(Connection* names, Connection& copy)
{
    QHash<QString, QString> named;
    if (names) {
        auto rs = names->query(
            QStringLiteral("SELECT 分類3, 分類名称 FROM %1").arg(meisho::tableName(meisho::NameTable::Naigai)));
        for (; !rs->eof(); rs->moveNext()) {
            QString code = text(rs->value(0));
            while (code.endsWith(QLatin1Char(' ')))
                code.chop(1);
            QString name = text(rs->value(1));
            while (name.endsWith(QLatin1Char(' ')))
                name.chop(1);
            if (code == QStringLiteral("001") || code == QStringLiteral("002") || code == QStringLiteral("003"))
                named.insert(code, name);
        }
    }
    inTransaction(copy, [&] {
        for (int i = 1; i <= 3; ++i) {
            const QString code = QStringLiteral("00") + QString::number(i);
            copy.execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) "
                                        "SELECT 'A', '00', '000', ?, ? WHERE NOT EXISTS "
                                        "(SELECT 1 FROM %1 WHERE 分類3 = ?)")
                             .arg(meisho::tableName(meisho::NameTable::Naigai)),
                         {code, named.value(code), code});
        }
    });
}

} // namespace calc
