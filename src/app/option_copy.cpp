/*
 * Carries the server's defaults into a project database taken from older data and brings its
 * columns into the form used here. Both entry points copy the master choice first, then run UPDATE
 * statements built as text by the small helpers, and the second one also rewrites codes and option
 * keys. Everything goes through Steps, whose false result ends the chain, so one failure gives one
 * box and no later statement runs. No transaction is opened here, so statements already run are
 * not undone here.
 */
#include "app/option_copy.h"

#include "app/options.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QStringList>

using platform::Value;
using platform::db::Connection;

namespace app {

namespace {

// Runs statements until the first failure, which it reports once.
class Steps {
public:
    explicit Steps(Connection& target) : target_(target) {}

    bool run(const QString& sql, const std::vector<Value>& params = {})
    {
        try {
            target_.execute(sql, params);
            return true;
        } catch (const std::exception& e) {
            return fail(e, sql);
        }
    }
    // The rows of a read, or nullopt after a failure.
    std::optional<std::vector<std::vector<Value>>> read(Connection& c, const QString& sql)
    {
        // The rows are copied out and the recordset closed before returning, so the caller can run
        // statements while walking them. The connection is a parameter because the defaults are
        // read from the system database, not from the target.
        try {
            std::vector<std::vector<Value>> rows;
            auto rs = c.query(sql);
            while (rs && !rs->eof()) {
                std::vector<Value> row;
                for (int i = 0; i < rs->fieldCount(); ++i)
                    row.push_back(rs->value(i));
                rows.push_back(std::move(row));
                rs->moveNext();
            }
            if (rs)
                rs->close();
            return rows;
        } catch (const std::exception& e) {
            fail(e, sql);
            return std::nullopt;
        }
    }

private:
    // Returns false in every case, so that run can hand the result straight on; read ignores it
    // and returns nullopt, which keeps a failed read apart from one that found no rows.
    bool fail(const std::exception& e, const QString& sql)
    {
        const QString description = platform::describe(e);
        platform::msgBox(QStringLiteral("UpdateVersionUpHosei : ") + description + QStringLiteral(" : ") + sql,
                         platform::mb::Critical);
        return false;
    }
    // Held by reference, so the connection must outlive this object.
    Connection& target_;
};

// A finish code of ten digits with leading zeros; all zeros (an empty code
// too) become ten blanks.
QString tenDigits(const QString& col)
{
    // Ten zeros go in front and the last ten characters are kept: ' 123' becomes '0000000123',
    // while '' becomes '0000000000', which the CASE turns into blanks. Running it again on
    // '0000000123' changes nothing.
    const QString padded = QStringLiteral("RIGHT('0000000000' + LTRIM(%1), 10)").arg(col);
    return QStringLiteral("%1 = CASE WHEN %2 = '0000000000' THEN '          ' ELSE %2 END").arg(col, padded);
}
// Right-aligned in `width` with blanks (part codes 3, room numbers 4).
QString rightAligned(const QString& col, int width)
{
    // With width 4, '12' becomes '    12' and is cut to '  12'. A value longer than the width
    // loses its leading characters, so the width must match the column.
    return QStringLiteral("%1 = RIGHT('%2' + LTRIM(%1), %3)").arg(col, QString(width, QLatin1Char(' '))).arg(width);
}
QString roomNo(const QString& col) { return rightAligned(col, 4); }
// The value goes into the statement as raw SQL: a number, a column name, an expression or a ?
// marker. Text has to bring its own quotes, as in '1'.
QString set(const QString& col, const QString& value) { return col + QStringLiteral(" = ") + value; }

QString update(const QString& table, const QStringList& assignments)
{
    // There is no WHERE clause, so every row of the table is changed.
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + assignments.join(QStringLiteral(", "));
}

bool copyMasterChoice(app::AppState& s, Steps& steps)
{
    static const QStringList cols = {QStringLiteral("名称ﾏｽﾀｰ"), QStringLiteral("単位ﾏｽﾀｰ"), QStringLiteral("用途ﾏｽﾀｰ"),
                                     QStringLiteral("構造ﾏｽﾀｰ"), QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ"),
                                     QStringLiteral("名称ﾏｽﾀｰserver名")};
    // The same column list builds the SELECT and the UPDATE, so position i means the same column
    // in both.
    const auto rows = steps.read(app::SystemConnection(s), QStringLiteral("SELECT ") + cols.join(QStringLiteral(", "))
                                                   + QStringLiteral(" FROM オプション"));
    if (!rows)
        return false;
    if (rows->empty())
        return true; // the master choice stays as imported
    QStringList assignments;
    std::vector<Value> values;
    for (int i = 0; i < cols.size(); ++i) {
        assignments << set(cols[i], QStringLiteral("?"));
        // Only the first row read counts. The values are added in the order of the ? markers, so
        // both lists have to grow together in this loop.
        const Value& v = rows->front()[static_cast<size_t>(i)];
        values.emplace_back(v.isNull() ? QString() : v.toDisplayText());
    }
    return steps.run(update(QStringLiteral("オプション"), assignments), values);
}

QString allInputsChanged()
{
    QStringList a;
    for (const char* c : {"概要２", "概要科目", "概要部分", "概要ﾀｲﾌﾟ", "ﾘｽﾄ", "建具", "仕上", "木材", "部位別集計", "科目別集計"})
        a << set(QString::fromUtf8(c), QStringLiteral("1"));
    return update(QStringLiteral("[入力編集ﾁｪｯｸ]"), a);
}

QString printChoicesReset()
{
    QStringList a;
    for (const char* c : {"部位別集計表比較物件", "科目別集計表比較物件", "階別科目別集計表比較物件"}) {
        const QString col = QString::fromUtf8(c);
        // A single arg call fills both %1 places, so an empty comparison project becomes NULL and
        // a filled one keeps its value.
        a << set(col, QStringLiteral("CASE WHEN %1 = '' THEN NULL ELSE %1 END").arg(col));
    }
    // Each suffix is joined to the prefix to give a column name, and the empty suffix stands for
    // the column named by the prefix itself. For example, the prefix 建具階別集計表 with "" and "範囲" sets
    // 建具階別集計表 and 建具階別集計表範囲 to 0.
    const auto zero = [&](const QString& prefix, std::initializer_list<const char*> suffixes) {
        for (const char* x : suffixes)
            a << set(prefix + QString::fromUtf8(x), QStringLiteral("0"));
    };
    // Writes a quoted run of n blanks, so n = 3 gives '   '.
    const auto blanks = [&](const QString& col, int n) { a << set(col, QLatin1Char('\'') + QString(n, QLatin1Char(' ')) + QLatin1Char('\'')); };
    zero(QStringLiteral("建具階別集計表"), {"", "範囲", "範囲内外", "範囲仕上区分", "開始頁"});
    const QString bui = QStringLiteral("ﾀｲﾌﾟ積算_部位別集計表");
    zero(bui, {"", "範囲", "範囲仕上区分"});
    blanks(bui + QStringLiteral("範囲部位S"), 3);
    blanks(bui + QStringLiteral("範囲部位E"), 3);
    zero(bui, {"開始頁", "比較"});
    blanks(bui + QStringLiteral("比較物件"), 80);
    const QString calc = QStringLiteral("ﾀｲﾌﾟ積算_仕上計算書");
    zero(calc, {"", "範囲", "範囲仕上区分"});
    blanks(calc + QStringLiteral("範囲ﾀｲﾌﾟS"), 2);
    blanks(calc + QStringLiteral("範囲ﾀｲﾌﾟE"), 2);
    blanks(calc + QStringLiteral("範囲部屋S"), 4);
    blanks(calc + QStringLiteral("範囲部屋E"), 4);
    zero(calc, {"開始頁"});
    zero(QStringLiteral("ﾀｲﾌﾟ積算_仕上比較表"), {"", "範囲", "範囲仕上区分", "開始頁"});
    zero(QStringLiteral("ﾀｲﾌﾟ積算_建具計算書"), {"", "範囲", "範囲仕上区分", "開始頁"});
    zero(QStringLiteral("ﾀｲﾌﾟ積算_建具本体集計表"), {"", "階別指示", "範囲", "範囲仕上区分", "開始頁"});
    zero(QStringLiteral("ﾀｲﾌﾟ積算_建具集計表"),
         {"", "階別指示", "範囲", "範囲内外", "範囲仕上区分", "材料区分S", "材料区分E", "開始頁"});
    zero(QStringLiteral("ﾀｲﾌﾟ積算_建具ﾀｲﾌﾟ別集計表"), {"", "範囲", "範囲内外", "範囲仕上区分", "開始頁"});
    return update(QStringLiteral("[印刷情報]"), a);
}

// Option keys whose value a project taken from older data always starts with.
std::optional<int> fixedOptionValue(const QString& key)
{
    // Trimmed for the comparison only; the caller writes the key back as it was read. Nullopt
    // tells it to keep the server's value, which a plain 0 could not, since 0 is itself a fixed
    // value here.
    const QString k = key.trimmed();
    if (k == QLatin1String("TYPE_COEXIST") || k == QLatin1String("SIAGE_NAME_MAX_BYTE")
        || k == QLatin1String("SIAGE_SIAGECODE_SORT"))
        return 0;
    if (k == QLatin1String("TATKIGO_INPUT_X"))
        return 1;
    return std::nullopt;
}

} // namespace

bool Copy_OptMstNames(app::AppState& s, Connection& target)
{
    Steps steps(target);
    // The && chain stops at the first false, so the order written is the order run.
    return copyMasterChoice(s, steps) && steps.run(allInputsChanged()) && steps.run(printChoicesReset())
           && steps.run(QStringLiteral("UPDATE [O_仕上拾D1] SET 新旧フラグ = 1"));
}

bool Copy_OptMstNames2(app::AppState& s, Connection& target)
{
    Steps steps(target);
    if (!copyMasterChoice(s, steps))
        return false;
    // The texts are all built before the first one runs, with one statement per table. Room
    // numbers are aligned to four places and part codes to three, while finish codes get ten
    // digits. ﾀｲﾌﾟﾘﾝｸｷｰ takes the value of 連番 from its own row, because that name stands unquoted
    // in the SQL.
    const QStringList statements = {
        update(QStringLiteral("O_建物ﾀｲﾌﾟA4"), {set(QStringLiteral("ﾀｲﾌﾟﾘﾝｸｷｰ"), QStringLiteral("連番")),
                                                 set(QStringLiteral("部分別指示"), QStringLiteral("0"))}),
        update(QStringLiteral("O_仕上ﾘｽﾄB1"), {tenDigits(QStringLiteral("仕上表仕上ｺｰﾄﾞ")), tenDigits(QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ")),
                                               rightAligned(QStringLiteral("集計先部位ｺｰﾄﾞ"), 3),
                                               set(QStringLiteral("合成ﾌﾗｸﾞ"), QStringLiteral("0")),
                                               set(QStringLiteral("結合ﾌﾗｸﾞ"), QStringLiteral("0"))}),
        update(QStringLiteral("O_仕上ﾘｽﾄB2"), {tenDigits(QStringLiteral("仕上コード"))}),
        update(QStringLiteral("O_仕上拾Ｄ１"), {roomNo(QStringLiteral("部屋ＮＯ")), roomNo(QStringLiteral("元の部屋部屋ＮＯ")),
                                                set(QStringLiteral("新旧フラグ"), QStringLiteral("1")),
                                                set(QStringLiteral("ショットコード"), QStringLiteral("0"))}),
        update(QStringLiteral("O_仕上拾Ｄ９"), {tenDigits(QStringLiteral("仕上仕上ｺｰﾄﾞ")), tenDigits(QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上")),
                                                set(QStringLiteral("ﾏｲﾅｽ部位"), QStringLiteral("'   '")),
                                                set(QStringLiteral("ﾏｲﾅｽ仕上"), QStringLiteral("'          '")),
                                                set(QStringLiteral("ﾏｲﾅｽ仕上計"), QStringLiteral("' '")),
                                                set(QStringLiteral("合成ﾌﾗｸﾞ"), QStringLiteral("0")),
                                                set(QStringLiteral("結合ﾌﾗｸﾞ"), QStringLiteral("0"))}),
        update(QStringLiteral("O_仕上部屋定型"), {roomNo(QStringLiteral("部屋ＮＯ")), tenDigits(QStringLiteral("仕上コード"))}),
        update(QStringLiteral("O_木材拾E1"), {roomNo(QStringLiteral("部屋ＮＯ")), roomNo(QStringLiteral("元の部屋部屋ＮＯ"))}),
        update(QStringLiteral("印刷情報"),
               {roomNo(QStringLiteral("部位別集計表範囲部屋S")), roomNo(QStringLiteral("部位別集計表範囲部屋E")),
                roomNo(QStringLiteral("仕上計算書範囲部屋S")), roomNo(QStringLiteral("仕上計算書範囲部屋E")),
                roomNo(QStringLiteral("木材計算書範囲部屋S")), roomNo(QStringLiteral("木材計算書範囲部屋E"))}),
    };
    for (const QString& sql : statements)
        if (!steps.run(sql))
            return false;

    // The option keys of the server's defaults. A key the project already
    // has takes the new value instead of failing the whole import.
    const QString keysSql = QStringLiteral("SELECT オプションキー, オプション値 FROM オプションＶ５");
    const auto keys = steps.read(app::SystemConnection(s), keysSql);
    if (!keys)
        return false;
    // Only keys found in the defaults are touched; other keys of the project stay as they are.
    for (const auto& row : *keys) {
        const QString key = row[0].toDisplayText();
        const std::optional<int> fixed = fixedOptionValue(key);
        const Value value = fixed ? Value(*fixed) : row[1];
        // Deleting first makes the insert work whether or not the project has the key. If the
        // defaults list the same key twice, the later row wins.
        if (!steps.run(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = ?"), {key})
            || !steps.run(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES (?, ?)"), {key, value}))
            return false;
    }

    // The padding of 仕上ｺｰﾄﾞ must come before the next statement. That one writes '0000000000'
    // where 拾い区分 is not 1, and padding afterwards would turn those zeros into ten blanks.
    return steps.run(QStringLiteral("UPDATE オプションＶ２ SET 増減式小数設定 = '1'"))
           && steps.run(update(QStringLiteral("細目"), {tenDigits(QStringLiteral("仕上ｺｰﾄﾞ"))}))
           && steps.run(QStringLiteral("UPDATE 細目 SET 仕上ｺｰﾄﾞ = '0000000000', 枝番 = 0 WHERE 拾い区分 <> 1"))
           && steps.run(allInputsChanged()) && steps.run(printChoicesReset());
}

} // namespace app
