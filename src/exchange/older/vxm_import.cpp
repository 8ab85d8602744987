/*
 * Brings a project or master saved by version 3.2, 3.5 or 4.0 into databases of the present
 * layout. Ver3Conv_In and Ver3MstConv_In both open the data file through openOlderSource, whose
 * probe refuses a file of the wrong kind, and then fill the target in one write transaction, table
 * by table in the order Ver3Tbl_List gives. copyTable pairs columns by folded name and takes
 * either one INSERT … SELECT or a row-by-row bulk insert, which must give the same values. Once a
 * project's tables are across, the rebuild steps run on the copied rows inside the same
 * transaction. A stop asked for through the progress object rolls everything back and is told
 * apart from a failure by a `stopped` flag.
 */
#include "exchange/older/vxm_import.h"

#include "app/appstate.h"
#include "app/schema/databases.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "exchange/legacy/tategu_rebuild.h"
#include "exchange/legacy/ver2_conversion.h"
#include "exchange/older/vxm_layout.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/textfold.h"
#include "platform/value_text.h"
#include "projects/master_files.h"
#include "projects/new_project.h"
#include "worktransfer/ver_conv.h"

#include <QHash>
#include <functional>
#include <QSet>
#include <vector>

namespace modVer3Conv {

using platform::Value;
using platform::db::Connection;

namespace {

QString S(const char16_t* s) { return QString::fromUtf16(s); }
// Older and new files may write the same name in different character widths, so column names are
// compared only after both sides have gone through this fold.
QString fold(const QString& s) { return platform::textfold::identifierFold(s); }
using platform::fieldtext::text;

// A column number in full-width digits, as the numbered column names write it.
QString fullWidth(int n) { return platform::textfold::toFullWidth(QString::number(n)); }

// A value a column of the new row takes whatever the older row holds.
struct Fixed {
    QString column;
    Value value;
    // A column flagged so is skipped when the older value is Null, and is not added when the older
    // table lacks the column.
    bool onlyWhenPresent = false; // only over an older value that is not Null
};

// The columns whose line breaks are taken out.
QStringList cleanedColumns(const QString& table)
{
    // The names here are looked up only for columns that are really copied, so one the older table
    // lacks does no harm.
    if (table == u"O_建具拾１" || table == u"O_建具拾２")
        return {S(u"本体場所名称"), S(u"本体材料名称"), S(u"本体規格名称"), S(u"附属材料名称"), S(u"附属規格名称")};
    if (table == u"O_仕上ﾘｽﾄB1")
        return {S(u"場所名称"), S(u"仕上名称"), S(u"規格名称")};
    if (table == u"O_仕上拾Ｄ１" || table == u"O_木材拾E1")
        return {S(u"部屋名称"), S(u"場所名称")};
    if (table == u"O_仕上拾Ｄ９")
        return {S(u"場所名称"), S(u"仕上名称"), S(u"規格名称"), S(u"メモ")};
    if (table == u"O_木材拾E9")
        return {S(u"メモ"), S(u"木材場所名称"), S(u"木材材料名称"), S(u"木材規格名称"), S(u"塗装名称"), S(u"塗装規格名称")};
    // The numbered names run from 規格名称２ to 規格名称５０, 49 columns, with the number in full-width
    // digits.
    if (table == u"O_仕上ﾘｽﾄB2" || table == u"O_建具拾３" || table == u"O_木材拾E91") {
        QStringList c;
        for (int n = 2; n <= 50; ++n)
            c << QStringLiteral("規格名称") + fullWidth(n);
        return c;
    }
    return {};
}

// Versions 3.2 and 3.5 are treated alike (any code but 40). The entries inside the `v3` branches
// blank the place and finish-class columns for those two only; the entries outside them hold for
// 4.0 as well. copyTable keeps pointers into the returned vector, so it must not be changed while
// the copy runs.
std::vector<Fixed> fixedValues(const QString& table, int versionCode)
{
    std::vector<Fixed> f;
    const bool v3 = versionCode != 40;
    const Value blank3(QStringLiteral("   ")), empty{QString()};
    if (table == u"O_仕上拾Ｄ１" || table == u"O_木材拾E1" || table == u"O_仕上拾Ｄ９") {
        if (v3) {
            // O_仕上拾Ｄ９ shares the blanked place columns but gets no finish-class entry, so its
            // older value, if it has that column, is copied.
            if (table != u"O_仕上拾Ｄ９")
                f.push_back({S(u"仕上区分ｺｰﾄﾞ"), Value(0)});
            f.push_back({S(u"場所名称ｺｰﾄﾞ"), blank3});
            f.push_back({S(u"場所名称"), empty});
        }
    } else if (table == u"O_建具拾１" || table == u"O_建具拾２") {
        const bool body = table == u"O_建具拾１";
        if (v3) {
            // O_建具拾１ takes 0 in every row; O_建具拾２ takes 0 only where the older row held a value,
            // and a Null there becomes the column's default.
            f.push_back({S(u"仕上区分ｺｰﾄﾞ"), Value(0), !body});
            f.push_back({S(u"階ｺｰﾄﾞ1"), empty});
            f.push_back({S(u"階ｺｰﾄﾞ2"), empty});
            f.push_back({S(u"本体場所名称ｺｰﾄﾞ"), blank3});
            f.push_back({S(u"本体場所名称"), empty});
        }
        f.push_back({S(u"細目"), empty});
        if (body)
            f.push_back({S(u"細目枝番"), Value(0)});
    } else if (table == u"O_木材拾E9") {
        if (v3) {
            f.push_back({S(u"木材場所ｺｰﾄﾞ"), blank3});
            f.push_back({S(u"木材場所名称"), empty});
        }
        f.push_back({S(u"細目"), empty});
        f.push_back({S(u"細目枝番"), Value(0)});
    } else if (table == u"O_仕上ﾘｽﾄB1" && v3) {
        f.push_back({S(u"場所名称ｺｰﾄﾞ"), blank3});
        f.push_back({S(u"場所名称"), Value(QString(24, u' '))});
        // Nine numbers times four sides give 36 detail codes, each with its branch, so 72 columns.
        // The branch 0 is only a start value: DetailBranches_Renumber writes the final numbers
        // once the table is filled.
        for (int n = 1; n <= 9; ++n)
            for (const char16_t* side : {u"内", u"外", u"雑", u"無"}) {
                const QString code = QStringLiteral("細目") + S(side) + fullWidth(n);
                f.push_back({code, empty});
                f.push_back({code + QStringLiteral("枝番"), Value(0)});
            }
    } else if (table == u"科目設定") {
        // This value remains only where KamokuSet_Fill does not run afterwards; that function
        // blanks 建具内装 and takes it from the cost-item master.
        f.push_back({S(u"建具内装"), Value(QStringLiteral("230"))});
    }
    return f;
}

// The row copy of one table: every older column the new table has (by the
// width fold), a Null left out so that the column's default applies (the
// checks of a calculation then see what the older project held), then the
// fixed values.
// Both sides files of this system's own format: the rows go across in one
// INSERT … SELECT over the source file, with the same values as the row
// copy below (a Null the target column's default, the fixed values, line
// breaks taken out, a blank 自動演算 one blank). False when the row copy is
// to be used: another backend, a table without its layout here, or a counter
// column among the copied ones.
struct CopyColumn {
    // The two names may differ in character width: `from` is the older table's spelling for the
    // SELECT, `into` the new table's spelling for the INSERT.
    QString from, into;
    bool clean = false;
    // Points into the vector of fixed values that copyTable holds, so it is valid only during that
    // call.
    const Fixed* fixed = nullptr;
    bool automatic = false;
};

// The marks are bound by position, so each value must be pushed in the order its `?` appears in
// the finished SELECT. A false return comes before anything is executed, so the caller can go on
// with the row copy.
bool copyWithinFiles(Connection& source, Connection& target, const QString& table, const std::vector<CopyColumn>& cols,
                     const std::vector<const Fixed*>& added, const platform::db::TableDef* targetDef)
{
    using platform::db::Backend;
    if (!targetDef || source.backend() != Backend::Sqlite || target.backend() != Backend::Sqlite ||
        source.settings().file.isEmpty())
        return false;
    QStringList into, select;
    platform::db::Params p;
    // Returns a mark and pushes the default, or returns the word NULL and pushes nothing. Call it
    // only at the point where its mark is next in the statement text.
    const auto defaultOf = [&](const QString& column) -> QString {
        const platform::db::ColumnDef* c = targetDef->column(column);
        if (!c || !c->defaultValue)
            return QStringLiteral("NULL");
        p.push_back(*c->defaultValue);
        return QStringLiteral("?");
    };
    for (const CopyColumn& c : cols) {
        const platform::db::ColumnDef* def = targetDef->column(c.into);
        // Leaves the whole table to the row copy, even if earlier columns were already prepared;
        // those lists are simply dropped.
        if (!def || def->identity)
            return false;
        into << c.into;
        if (c.fixed) {
            if (c.fixed->onlyWhenPresent) {
                // The default's mark comes first in the CASE and the fixed value's second, so
                // defaultOf has to run before the push below.
                QString e = QStringLiteral("CASE WHEN ") + c.from + QStringLiteral(" IS NULL THEN ") + defaultOf(c.into);
                p.push_back(c.fixed->value);
                select << e + QStringLiteral(" ELSE ? END");
            } else {
                p.push_back(c.fixed->value);
                select << QStringLiteral("?");
            }
        } else if (c.automatic) {
            // blank as the row copy's trim takes it: blanks, tabs, line breaks, full-width blanks
            QString stripped = c.from;
            // Each round wraps the previous expression, so the innermost mark is the first in the
            // text and the pushes keep that order. The result serves only the blank test; a value
            // that is not blank is copied unchanged from the column.
            for (const char16_t* w : {u"\t", u"\r", u"\n", u"\u3000"}) {
                stripped = QStringLiteral("REPLACE(") + stripped + QStringLiteral(", ?, '')");
                p.push_back(Value(QString::fromUtf16(w)));
            }
            // The IS NULL test is needed because comparing a Null with '' is not true in SQL, and
            // the row would then fall to ELSE and stay Null.
            select << QStringLiteral("CASE WHEN ") + c.from + QStringLiteral(" IS NULL OR LTRIM(") + stripped +
                          QStringLiteral(") = '' THEN ' ' ELSE ") + c.from + QStringLiteral(" END");
        } else {
            QString e = c.from;
            // REPLACE of a Null is Null again, so the COALESCE below still puts in the default for
            // a missing value.
            if (c.clean) {
                e = QStringLiteral("REPLACE(REPLACE(") + e + QStringLiteral(", ?, ''), ?, '')");
                p.push_back(Value(QStringLiteral("\r")));
                p.push_back(Value(QStringLiteral("\n")));
            }
            const QString d = defaultOf(c.into);
            // The marks of the expression stand before the default's mark, matching the pushes
            // above. Without a default the Null goes across as it is.
            select << (d == u"NULL" ? e : QStringLiteral("COALESCE(") + e + QStringLiteral(", ") + d + u')');
        }
    }
    for (const Fixed* x : added) {
        into << x->column;
        select << QStringLiteral("?");
        p.push_back(x->value);
    }
    const QString file = source.settings().file;
    try {
        // A quote in the path is doubled so that it does not end the literal: a folder `a'b` is
        // written `a''b`. The added columns follow the copied ones in both lists.
        target.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + into.join(QStringLiteral(", ")) +
                           QStringLiteral(") SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table +
                           QStringLiteral(" IN '") + QString(file).replace(u'\'', QStringLiteral("''")) + u'\'',
                       p);
    } catch (const platform::Error& e) {
        // The error keeps its number and gets the table name in front, since one run goes through
        // many tables and the message would not tell which one failed.
        throw platform::Error(e.number(), table + QStringLiteral(": ") + e.description());
    }
    return true;
}

// Replaces the rows of one target table with those of the older one. It opens no transaction
// itself: the table is emptied before the copy, so the caller's transaction is what brings the
// rows back after an error. Without `targetDef` the row copy is used.
void copyTable(Connection& source, Connection& target, const QString& table, int versionCode,
               const platform::db::TableDef* targetDef = nullptr)
{
    QHash<QString, platform::db::ColumnInfo> targetCols;
    for (const auto& info : target.tableColumns(table))
        targetCols.insert(fold(info.name), info);
    // An empty column list is taken to mean that the target has no such table.
    if (targetCols.isEmpty())
        throw platform::Error(5, QStringLiteral("表 ") + table + QStringLiteral(" がありません。"));
    const std::vector<Fixed> fixed = fixedValues(table, versionCode);
    QSet<QString> fixedNames;
    for (const Fixed& x : fixed)
        fixedNames.insert(fold(x.column));
    QSet<QString> cleaned;
    for (const QString& c : cleanedColumns(table))
        cleaned.insert(fold(c));
    using Col = CopyColumn; // a take-off line's 自動演算 (automatic): never Null, blank as one blank
    std::vector<Col> cols;
    QSet<QString> copied;
    for (const auto& info : source.tableColumns(table)) {
        const QString k = fold(info.name);
        const auto t = targetCols.constFind(k);
        // Columns the new table lacks are dropped. If two older names fold to the same one, the
        // first wins, as an INSERT may not name a column twice.
        if (t == targetCols.constEnd() || copied.contains(k))
            continue;
        // the record locks of a row or a name belong to the logins of the
        // older data: the new data arrive free
        if (k == fold(S(u"ＬＯＧＩＮ")) || k == fold(S(u"排他区分")) || k == fold(S(u"LOGIN材料")) || k == fold(S(u"LOGIN規格")))
            continue;
        Col c{info.name, t->name, cleaned.contains(k)};
        c.automatic = table == u"O_仕上拾Ｄ９" && t->name == u"自動演算";
        // A fixed value replaces the copied one but the column stays in the list, so that
        // `onlyWhenPresent` can still look at the older value.
        for (const Fixed& x : fixed)
            if (fold(x.column) == k)
                c.fixed = &x;
        copied.insert(k);
        cols.push_back(c);
    }
    // Fixed columns that only the new table has; they get their value in every row. Those with
    // `onlyWhenPresent` are left out, because there is no older value to test.
    std::vector<const Fixed*> added;
    for (const Fixed& x : fixed)
        if (!copied.contains(fold(x.column)) && targetCols.contains(fold(x.column)) && !x.onlyWhenPresent)
            added.push_back(&x);
    if (cols.empty())
        throw platform::Error(5, QStringLiteral("表 ") + table + QStringLiteral(" に変換できる列がありません。"));
    // an option table without rows leaves the new project's defaults
    const bool options = table.startsWith(u"オプション") || table == u"資料数量設定";
    // Must come before the DELETE below, which would otherwise remove the defaults this return is
    // meant to keep.
    if (options && source.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt() == 0)
        return;
    target.execute(QStringLiteral("DELETE FROM ") + table);
    if (copyWithinFiles(source, target, table, cols, added, targetDef))
        return;
    QStringList from;
    for (const Col& c : cols)
        from << c.from;
    // Rows that leave out the same columns go in together as one bulk insert;
    // which columns a row carries is told by a mask, the column list made
    // only when the mask changes.
    QStringList batchInto;
    // Example: with columns A, B, C and a row whose B is Null, the mask is 1, 0, 1 and the row is
    // inserted into A and C only, so B takes its default. A following row without Nulls has mask
    // 1, 1, 1 and starts a new batch.
    std::vector<bool> present, batchPresent;
    std::vector<std::vector<Value>> batch;
    const auto flush = [&] {
        if (batch.empty())
            return;
        try {
            target.bulkInsert(table, batchInto, batch);
        } catch (const platform::Error& e) {
            throw platform::Error(e.number(), table + QStringLiteral(": ") + e.description());
        }
        batch.clear();
    };
    for (auto rs = source.query(QStringLiteral("SELECT ") + from.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table);
         !rs->eof(); rs->moveNext()) {
        present.assign(cols.size(), false);
        std::vector<Value> row;
        row.reserve(cols.size() + added.size());
        for (size_t i = 0; i < cols.size(); ++i) {
            const Col& c = cols[i];
            Value v = rs->value(static_cast<int>(i));
            // The order of the tests matters: a fixed value wins over the older one, a Null is
            // skipped next, and 自動演算 is let through even when Null so that the blank test below
            // can turn it into one blank.
            if (c.fixed) {
                if (c.fixed->onlyWhenPresent && v.isNull())
                    continue;
                v = c.fixed->value;
            } else if (v.isNull() && !c.automatic) {
                continue; // the column's default, as the older project had no value
            }
            if (c.clean && v.isText()) {
                const QString text = v.toDisplayText();
                if (text.contains(u'\r') || text.contains(u'\n'))
                    v = kyotu::DelCrLf(text);
            }
            if (c.automatic && text(v).trimmed().isEmpty())
                v = QStringLiteral(" ");
            present[i] = true;
            row.push_back(std::move(v));
        }
        for (const Fixed* x : added)
            row.push_back(x->value);
        // On the first row `batchPresent` is still empty and so differs from any mask, which
        // builds the first column list. The flush must come before the list changes, as the
        // waiting rows belong to the old one. The limit of 4096 rows bounds the memory a batch
        // takes.
        if (present != batchPresent || batch.size() >= 4096) {
            flush();
            batchPresent = present;
            batchInto.clear();
            for (size_t i = 0; i < cols.size(); ++i)
                if (present[i])
                    batchInto << cols[i].into;
            // Same place as in the row itself: after the copied columns.
            for (const Fixed* x : added)
                batchInto << x->column;
        }
        batch.push_back(std::move(row));
    }
    // Sends the last batch, which no change of mask or full batch has pushed out.
    flush();
}

// The master environment row: the five master names with this version's
// prefix, the fitting kinds, the detail-code setting and the finish code's
// first value; a source without a row leaves the new project's row.
void optionRow(Connection& source, Connection& target, int versionCode)
{
    // Only the first row is read. The column order is relied on below: 0 to 4 the master names, 5
    // to 7 the fitting kinds, 8 the detail setting, 9 the finish code.
    auto rs = source.query(QStringLiteral("SELECT 名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ, 内部建具, 外部建具, 共用建具, "
                                          "細目設定, 仕上ｺｰﾄﾞ初期値 FROM オプション"));
    if (rs->eof())
        return;
    platform::db::Params p;
    for (int i = 0; i < 5; ++i) {
        // For code 30 the older name is kept whole behind the new prefix. For the others it is
        // taken from byte 5 on, so that a name such as `Q40_単位ﾏｽﾀｰ` becomes `Q80_単位ﾏｽﾀｰ`.
        const QString v = text(rs->value(i));
        // an empty name stays empty: "Q80_" alone would name no database
        p.push_back(v.trimmed().isEmpty() ? Value(QString())
                                          : Value(QStringLiteral("Q80_") + (versionCode == 30 ? v : func::SjisMidBRest(v, 5))));
    }
    for (int i = 5; i < 8; ++i)
        p.push_back(Value(text(rs->value(i))));
    // Held back and pushed last, because its column is appended at the end of the list, and only
    // when it has a value; a Null leaves the column's default.
    const Value detail = rs->value(8);
    p.push_back(Value(text(rs->value(9))));
    rs.reset();
    QString columns = QStringLiteral("名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ, 内部建具, 外部建具, 共用建具, 仕上ｺｰﾄﾞ初期値");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?");
    if (!detail.isNull()) {
        columns += QStringLiteral(", 細目設定");
        marks += QStringLiteral(", ?");
        p.push_back(detail);
    }
    target.execute(QStringLiteral("DELETE FROM オプション"));
    target.execute(QStringLiteral("INSERT INTO オプション (") + columns + QStringLiteral(") VALUES (") + marks + u')', p);
}

} // namespace

// Numbers the rows that share 振替科目, 集計ｺｰﾄﾞ and 細目内１ with 0, 1, 2 and so on in the order of キー１,
// and writes that number into all 36 branch columns of the row. It has to run after O_仕上ﾘｽﾄB1 is
// filled, and it overwrites whatever branches the copy put there.
void DetailBranches_Renumber(Connection& target)
{
    struct Row {
        Value key;
        int n;
    };
    // The numbers are collected first and written after the reading loop, so the updates do not
    // touch the table while it is being read.
    std::vector<Row> rows;
    QString previous;
    int n = 0;
    bool first = true;
    for (auto rs = target.query(QStringLiteral("SELECT キー１, 振替科目, 集計ｺｰﾄﾞ, 細目内１ FROM O_仕上ﾘｽﾄB1 "
                                               "ORDER BY 振替科目, 集計ｺｰﾄﾞ, 細目内１, キー１"));
         !rs->eof(); rs->moveNext()) {
        // The separator keeps the parts apart: without it `1` + `23` and `12` + `3` would count as
        // the same group.
        const QString key = text(rs->value(1)).trimmed() + u'\x1f' + text(rs->value(2)).trimmed() + u'\x1f' +
                            text(rs->value(3)).trimmed();
        // Three rows with keys X, X, Y get 0, 1, 0. This relies on the ORDER BY putting equal keys
        // next to each other.
        n = !first && key == previous ? n + 1 : 0;
        first = false;
        previous = key;
        rows.push_back({rs->value(0), n});
    }
    QStringList sets;
    for (int i = 1; i <= 9; ++i)
        for (const char16_t* side : {u"内", u"外", u"雑", u"無"})
            sets << QStringLiteral("細目") + S(side) + fullWidth(i) + QStringLiteral("枝番 = ?");
    const QString update = QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE キー１ = ?");
    for (const Row& r : rows) {
        // 36 is nine numbers times four sides and must equal the count of marks built above; the
        // key follows as the last parameter.
        platform::db::Params p(36, Value(r.n));
        p.push_back(r.key);
        target.execute(update, p);
    }
}

// Turns a letter into its place in the alphabet times ten, in three digits: A gives `010`, B
// `020`, Y `250`. Anything else, such as Z, a small letter, an empty text or more than one
// character, gives three blanks.
QString TransferCodeOfLetter(const QString& letter)
{
    const QString l = letter.trimmed();
    if (l.size() == 1 && l[0] >= u'A' && l[0] <= u'Y')
        return QStringLiteral("%1").arg((l[0].unicode() - u'A' + 1) * 10, 3, 10, QLatin1Char('0'));
    return QStringLiteral("   ");
}

// Builds O_仕上ﾘｽﾄB1 from the flat list 仕上ﾘｽﾄF下位参照用 and leaves O_仕上ﾘｽﾄB2 empty. It returns false on
// a stop, when both tables are already emptied, so the caller must roll back.
bool SiageListRef_Conv(Connection& source, Connection& target, mdlConvert::VerConvProgress* progress)
{
    target.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
    target.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB2"));
    // The 26 names here and the 72 added below must stay in step with the order in which each
    // row's values are put together further down; nothing else ties a value to its column.
    QStringList columns = {S(u"キー１"),         S(u"区分"),           S(u"仕上表部位ｺｰﾄﾞ"), S(u"仕上表仕上ｺｰﾄﾞ"),
                           S(u"仕上ﾘｽﾄ部位ｺｰﾄﾞ"), S(u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ"), S(u"罫線指示"),       S(u"連番"),
                           S(u"枝番"),           S(u"場所名称ｺｰﾄﾞ"),     S(u"場所名称"),       S(u"仕上名称ｺｰﾄﾞ科目"),
                           S(u"仕上名称ｺｰﾄﾞ材料"), S(u"振替科目"),         S(u"資料有無"),       S(u"集計ｺｰﾄﾞ"),
                           S(u"仕上名称"),       S(u"規格名称ｺｰﾄﾞ規格"),   S(u"規格名称"),       S(u"単位"),
                           S(u"変換係数"),       S(u"内訳数量"),         S(u"改行数"),         S(u"出力順ＮＯ"),
                           S(u"部位別集計編集ﾌﾗｸﾞ"), S(u"科目別集計編集ﾌﾗｸﾞ")};
    for (int n = 1; n <= 9; ++n)
        for (const char16_t* side : {u"内", u"外", u"雑", u"無"}) {
            const QString code = QStringLiteral("細目") + S(side) + fullWidth(n);
            columns << code << code + QStringLiteral("枝番");
        }
    const Value blank3(QStringLiteral("   ")), empty{QString()};
    std::vector<std::vector<Value>> rows;
    int row = 0, finish = 0, line = 0;
    QString previousPart, previousFinish;
    bool first = true;
    for (auto rs = source.query(QStringLiteral("SELECT 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 資料有無, 集計ｺｰﾄﾞ, "
                                               "表示用仕上名称, 規格名称ｺｰﾄﾞ規格, 表示用規格名称, 単位ｺｰﾄﾞ, 変換係数, 内訳数量, 細目ｺｰﾄﾞ "
                                               "FROM 仕上ﾘｽﾄF下位参照用 ORDER BY 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 連番"));
         !rs->eof(); rs->moveNext()) {
        const QString older = text(rs->value(0));
        // The older part code `000` becomes three blanks, the form a row without a part code has
        // here.
        const QString part = older == u"000" ? QStringLiteral("   ") : older;
        const QString code = text(rs->value(1));
        // A new finish begins when the part or the finish code changes, which needs the sort order
        // of the query. Rows (010, 01), (010, 01), (010, 02) get 連番 1, 1, 2 and 枝番 1, 2, 1.
        const bool starts = first || part != previousPart || code != previousFinish;
        if (starts) {
            ++finish;
            line = 0;
            previousPart = part;
            previousFinish = code;
        }
        first = false;
        ++line;
        ++row;
        std::vector<Value> v;
        v.reserve(static_cast<size_t>(columns.size()));
        // Only the first line of a finish carries the list's part and finish codes and the 罫線指示 1;
        // the lines after it have blanks and 0. キー１ simply counts the rows from 1.
        v.insert(v.end(), {Value(row), Value(QStringLiteral("B1")), Value(part), Value(code), starts ? Value(part) : blank3,
                           starts ? Value(code) : blank3, Value(starts ? 1 : 0), Value(finish), Value(line), blank3,
                           Value(QString(24, u' ')), rs->value(2), rs->value(3), Value(TransferCodeOfLetter(text(rs->value(4)))),
                           rs->value(5), rs->value(6), Value(kyotu::DelCrLf(text(rs->value(7)))),
                           Value(kyotu::DelCrLf(text(rs->value(8)))), rs->value(9), rs->value(10), rs->value(11),
                           rs->value(12), Value(0), Value(QString(10, u' ')), empty, empty});
        const Value detail(kyotu::PadSpaceLB(text(rs->value(13)).trimmed(), 5));
        // The older line has one detail code, so all 36 places receive the same one. The branch 1
        // is provisional: copyMasterTables renumbers afterwards.
        for (int i = 0; i < 36; ++i) {
            v.push_back(detail);
            v.push_back(Value(1));
        }
        rows.push_back(std::move(v));
        // Asked every 64 rows only. No row has been inserted by then, as the insert follows the
        // loop.
        if (progress && row % 64 == 0 && progress->stopRequested())
            return false;
    }
    if (!rows.empty())
        target.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"), columns, rows);
    return true;
}

// Completes the copied cost-item settings: each Null or blank column of the first row is taken
// from the master's first row. A target without a row is left as it is, and with an empty master
// the gaps remain.
void KamokuSet_Fill(Connection& target, Connection& master)
{
    static const char16_t* const names[] = {u"建具本体", u"集計先科目１", u"集計先科目２", u"建具塗装", u"建具ガラス",
                                            u"建具モルタル", u"建具コーキング", u"建具金物", u"建具内装", u"建具その他",
                                            u"仕上拾い", u"木材本体", u"木材塗装"};
    // An index into `names`, so the two must change together. The column is blanked on reading,
    // whatever it held, so that the loop below treats it as a gap and fills it from the master.
    constexpr int interior = 8; // 建具内装: the older versions had none
    QStringList columns;
    for (const char16_t* n : names)
        columns << S(n);
    const QString select = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM 科目設定");
    std::vector<std::vector<Value>> rows;
    for (auto rs = target.query(select); !rs->eof(); rs->moveNext()) {
        std::vector<Value> row;
        for (int i = 0; i < int(columns.size()); ++i)
            row.push_back(i == interior ? Value(QStringLiteral("   ")) : rs->value(i));
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        return;
    auto rs = master.query(select);
    if (!rs->eof())
        for (int i = 0; i < int(columns.size()); ++i)
            if (rows[0][size_t(i)].isNull() || text(rows[0][size_t(i)]).trimmed().isEmpty())
                rows[0][size_t(i)] = rs->value(i);
    rs.reset();
    // The rows are written again with these thirteen columns only; any other column of the table
    // would come back at its default.
    target.execute(QStringLiteral("DELETE FROM 科目設定"));
    target.bulkInsert(QStringLiteral("科目設定"), columns, rows);
}

// Fills a project from the older file. It returns false on a stop, tested before each table and
// once before the renumbering, and leaves the target half filled, so the caller must hold a
// transaction and roll it back. Without `costItemMaster` the gaps in 科目設定 stay.
bool Ver3Tbl_Conv(Connection& source, Connection& target, int versionCode, mdlConvert::VerConvProgress* progress,
                  Connection* costItemMaster)
{
    const QStringList list = Ver3Tbl_List(0, versionCode);
    // The template's definition tells copyTable the defaults and counter columns, which the quick
    // copy within files needs.
    const platform::db::DatabaseDef& projectTemplate =
        schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def;
    int position = 0;
    for (const QString& table : list) {
        ++position;
        if (progress) {
            if (progress->stopRequested())
                return false;
            progress->table(table + QStringLiteral("変換中"), position);
        }
        if (table == u"オプション")
            optionRow(source, target, versionCode);
        else
            copyTable(source, target, table, versionCode, projectTemplate.table(table));
        // Must follow the copy of this table, since it reads the copied row back and fills its
        // gaps.
        if (table == u"科目設定" && costItemMaster)
            KamokuSet_Fill(target, *costItemMaster);
    }
    if (progress) {
        if (progress->stopRequested())
            return false;
        progress->table(QStringLiteral("細目再設定中"), 0);
    }
    // Runs after the loop because it needs the finished rows of O_仕上ﾘｽﾄB1.
    DetailBranches_Renumber(target);
    return true;
}

namespace {

QString notOlderText(int versionCode)
{
    return versionCode == 40 ? QStringLiteral("このﾃﾞｰﾀはTEV仕上Ver4のﾃﾞｰﾀではありません。")
                             : QStringLiteral("このﾃﾞｰﾀはTEV仕上Ver3のﾃﾞｰﾀではありません。");
}

// The older data file opened after the format test and `probe` (the
// probe's statement, run by the caller's function); null after the refusal
// shown.
std::unique_ptr<Connection> openOlderSource(const QString& dataFile, const QString& name, int versionCode,
                                            const std::function<bool(Connection&)>& probe)
{
    // Tested before the connection is opened, so that a file of another format gets its own
    // message rather than a database error.
    if (const auto foreign = ForeignDataFileRefusal(dataFile)) {
        platform::msgBox(*foreign, platform::mb::Critical);
        return nullptr;
    }
    try {
        platform::db::ConnectionSettings cs;
        cs.backend = platform::db::Backend::Sqlite;
        cs.database = QStringLiteral("WK") + name;
        cs.file = dataFile;
        auto source = Connection::open(cs);
        // A probe that returns false has to show its own message, as nothing is shown here. A
        // probe that throws is caught below and refused with the cause, so either way the user
        // sees one message.
        return probe(*source) ? std::move(source) : nullptr;
    } catch (const platform::Error& e) {
        platform::msgBox(notOlderText(versionCode) + QStringLiteral("\r\n") + e.description(), platform::mb::Critical);
        return nullptr;
    }
}

} // namespace

// Gives the version 4.0 unit master from the share, or null after showing the message. A foreign
// file, a missing table, a missing column and an open error all lead to that same message.
std::unique_ptr<Connection> Ver3TaniMst_Open(const QString& shareRoot)
{
    const QString file = olderShareFolder(shareRoot, 40, 2) + QStringLiteral("/Q40_単位ﾏｽﾀｰ.mdf");
    if (!ForeignDataFileRefusal(file)) {
        try {
            platform::db::ConnectionSettings cs;
            cs.backend = platform::db::Backend::Sqlite;
            cs.database = QStringLiteral("Q40_単位ﾏｽﾀｰ");
            cs.file = file;
            auto units = Connection::open(cs);
            if (units->tableExists(S(u"単位ﾏｽﾀｰ"))) {
                // The result is not used: the query runs only so that a missing column raises its
                // error here and not in the middle of the rebuild.
                units->query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 内訳数量連動区分 FROM 単位ﾏｽﾀｰ")); // what the rebuild reads
                return units;
            }
        } catch (const platform::Error&) {
        }
    }
    platform::msgBox(QStringLiteral("｢単位ﾏｽﾀｰ｣が開けません．処理を中止します．"), platform::mb::Critical);
    return nullptr;
}

// Makes the new project `newName` from an older data file. `saveFormat` chooses the unit master
// for the rebuild: true takes this system's own, false the one Ver3TaniMst_Open finds on the
// share.
InOutcome Ver3Conv_In(app::AppState& s, const QString& dataFile, const QString& newName, int versionCode,
                      mdlConvert::VerConvProgress* progress, bool saveFormat)
{
    auto source = openOlderSource(dataFile, newName, versionCode, [&](Connection& c) {
        if (!c.tableExists(S(u"O_仕上ﾘｽﾄB1"))) {
            platform::msgBox(notOlderText(versionCode), platform::mb::Critical);
            return false;
        }
        // Throws if the column is missing, which openOlderSource turns into the refusal.
        c.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1"));
        // A file without the version table, or with no row in it, is accepted on the strength of
        // the tests above.
        if (!c.tableExists(S(u"バージョン")))
            return true;
        auto rs = c.query(QStringLiteral("SELECT 作成メジャー, 作成マイナ FROM バージョン"));
        if (rs->eof())
            return true;
        // A Null becomes -1, which matches no version and so leads to the refusal.
        const int major = rs->value(0).isNull() ? -1 : static_cast<int>(rs->value(0).toInt());
        const int minor = rs->value(1).isNull() ? -1 : static_cast<int>(rs->value(1).toInt());
        // Code 30 accepts 3.1 and 3.2, code 35 only 3.5 and code 40 only 4.0; a file marked 3.5
        // that is read with code 30 is refused.
        const bool fits = versionCode == 30   ? major == 3 && (minor == 1 || minor == 2)
                          : versionCode == 35 ? major == 3 && minor == 5
                                              : major == 4 && minor == 0;
        if (!fits)
            platform::msgBox(QStringLiteral("このﾃﾞｰﾀはTEV仕上Ver3の物件ﾃﾞｰﾀではありません。"), platform::mb::Critical);
        return fits;
    });
    if (!source)
        return InOutcome::Refused;
    // a server source's rebuild reads that server's unit master: missing,
    // the run ends before anything is made
    std::unique_ptr<Connection> serverUnits;
    if (!saveFormat && !(serverUnits = Ver3TaniMst_Open(s.shareRoot)))
        return InOutcome::Failed;

    // The filling can report a stop only by throwing, which looks like a failure from outside;
    // this flag lets the result below tell the two apart.
    bool stopped = false;
    QString exteriorRooms;
    const projects::FilledProjectOutcome made = projects::CreateFilledProject(
        s, newName,
        [&](Connection& target) {
            // Declared outside the `if` because `units` refers to it until the rebuild is done.
            std::unique_ptr<Connection> ownUnits;
            if (!serverUnits)
                ownUnits = s.openDatabase(QString::fromUtf16(schema::kUnitMaster));
            Connection& units = serverUnits ? *serverUnits : *ownUnits;
            const auto costItems = s.openDatabase(QString::fromUtf16(schema::kCostItemSettings));
            target.beginWriteTrans();
            try {
                if (!Ver3Tbl_Conv(*source, target, versionCode, progress, costItems.get())) {
                    stopped = true;
                    throw platform::Error(0, QStringLiteral("変換処理は中止しました。"));
                }
                // A 3.2 or 3.5 project keeps its cost items in the rows of
                // `O_建物科目A2` only: the cost-item structure `O_概要３` and the
                // summary settings of `オプションＶ４` are made from them as for
                // a version-2 project.
                if (versionCode != 40)
                    Frm_Ver2_T::V2Trans_A3Set(target);
                // These steps work on the copied rows and so come after the tables, but before the
                // commit: an error in one of them undoes the copy too.
                Tategu_HyojiSikiSet(target, units);
                GaibuKeijo_Clear(target, &exteriorRooms);
                C3_KikakuTrim(target);
                target.commitTrans();
            } catch (...) {
                // The error may come when no transaction is open any more, and a rollback is then
                // left out so that the first error is the one passed on.
                if (target.inTransaction())
                    target.rollbackTrans();
                throw;
            }
        },
        projects::FilledProjectSteps{true, false, {}});
    switch (made) {
    case projects::FilledProjectOutcome::Created: break;
    case projects::FilledProjectOutcome::Exists: return InOutcome::Exists;
    case projects::FilledProjectOutcome::Stopped: return InOutcome::Stopped;
    case projects::FilledProjectOutcome::Failed: return stopped ? InOutcome::Stopped : InOutcome::Failed;
    }
    // Reached only for a project that was created; the list was gathered during the filling and is
    // shown once the data are in place.
    if (!exteriorRooms.isEmpty())
        platform::msgBox(QStringLiteral("外部仕上で形状ﾀｲﾌﾟ=1､2､3の明細があります。\r下記のSEQNOの明細は形状ﾀｲﾌﾟを｢形状未選択｣として変換します。") +
                             exteriorRooms,
                         platform::mb::Exclamation);
    return InOutcome::Done;
}

namespace {

// The probe of a master's data file: the statement of its kind must run.
QString masterProbe(int kind, int versionCode)
{
    switch (kind) {
    case 1: return QStringLiteral("SELECT 分類名称 FROM 材料名称");
    case 2: return QStringLiteral("SELECT 単位名称 FROM 単位ﾏｽﾀｰ");
    case 3: return QStringLiteral("SELECT 用途名称 FROM 用途ﾏｽﾀｰ");
    case 4: return QStringLiteral("SELECT 構造名称 FROM 構造ﾏｽﾀｰ");
    // Version 4.0 keeps a finish list in O_仕上ﾘｽﾄB1, the versions before it in the flat table that
    // SiageListRef_Conv reads.
    case 5: return versionCode == 40 ? QStringLiteral("SELECT * FROM O_仕上ﾘｽﾄB1") : QStringLiteral("SELECT 部位ｺｰﾄﾞ FROM 仕上ﾘｽﾄF下位参照用");
    case 6: return QStringLiteral("SELECT 建具本体 FROM 科目設定");
    default: return {};
    }
}

// Null for the name master (1) and the finish-list file (5), which are made as new files; the
// other kinds overwrite the one master in use.
const char16_t* liveMaster(int kind)
{
    switch (kind) {
    case 2: return schema::kUnitMaster;
    case 3: return schema::kUseMaster;
    case 4: return schema::kStructureMaster;
    case 6: return schema::kCostItemSettings;
    default: return nullptr;
    }
}

// Every table of the kind's list copied; false on a stop before a table
// (or, in a Ver.3.2/3.5 finish-list file, between its lines).
bool copyMasterTables(Connection& source, Connection& target, int kind, int versionCode, mdlConvert::VerConvProgress* progress)
{
    int position = 0;
    for (const QString& table : Ver3Tbl_List(kind, versionCode)) {
        ++position;
        // This table has no counterpart to copy column by column, so it takes the way through
        // SiageListRef_Conv.
        const bool reference = table == u"仕上ﾘｽﾄF下位参照用";
        if (progress) {
            if (progress->stopRequested())
                return false;
            progress->table(reference ? QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ 変換中") : table + QStringLiteral("変換中"), position);
        }
        if (reference) {
            if (!SiageListRef_Conv(source, target, progress))
                return false;
        } else {
            // No layout is passed, so a master's tables go through the row copy.
            copyTable(source, target, table, versionCode);
        }
    }
    // Needed for both forms of a finish list: the copied rows and the rebuilt ones carry only
    // provisional or older branches.
    if (kind == 5)
        DetailBranches_Renumber(target);
    return true;
}

} // namespace

InOutcome Ver3MstConv_In(app::AppState& s, const QString& dataFile, int kind, int versionCode, const QString& newName,
                         mdlConvert::VerConvProgress* progress)
{
    // Checked first, since the probe has no statement for a kind outside 1 to 6.
    if (kind < 1 || kind > 6 || !isOlderVersionCode(versionCode)) {
        platform::msgBox(QStringLiteral("この形式のマスターは変換できません。"), platform::mb::Critical);
        return InOutcome::Refused;
    }
    auto source = openOlderSource(dataFile, newName, versionCode, [&](Connection& c) {
        // It is enough that the statement runs; no version number is compared for a master. A
        // missing table or column throws and is refused by openOlderSource.
        c.query(masterProbe(kind, versionCode));
        return true;
    });
    if (!source)
        return InOutcome::Refused;
    bool stopped = false;
    // On a stop it rolls back, sets `stopped` and returns normally, so each caller has to look at
    // the flag; errors are rolled back and thrown on.
    const auto fill = [&](Connection& target) {
        target.beginWriteTrans();
        try {
            if (!copyMasterTables(*source, target, kind, versionCode, progress)) {
                stopped = true;
                target.rollbackTrans();
                return;
            }
            target.commitTrans();
        } catch (...) {
            if (target.inTransaction())
                target.rollbackTrans();
            throw;
        }
    };
    // These masters are filled in place and `newName` names no target. The rollback is what keeps
    // their former contents after a stop or an error.
    if (const char16_t* live = liveMaster(kind)) {
        try {
            auto target = s.openDatabase(QString::fromUtf16(live));
            fill(*target);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), platform::mb::Exclamation);
            return InOutcome::Failed;
        }
        return stopped ? InOutcome::Stopped : InOutcome::Done;
    }
    // Only kinds 1 and 5 come this far; they become a new master whose name is `newName` behind
    // the `Q80_` prefix.
    const auto masterKind = kind == 1 ? projects::MasterKind::Mei : projects::MasterKind::List;
    const auto made = projects::CreateFilledMaster(s, masterKind, QStringLiteral("Q80_") + newName, {}, [&](Connection& target) {
        fill(target);
        // A normal return would count as a finished master, so the stop is thrown here and turned
        // back into Stopped by the flag below.
        if (stopped)
            throw platform::Error(0, QStringLiteral("変換処理は中止しました。"));
    });
    switch (made) {
    case projects::FilledMasterOutcome::Created: return InOutcome::Done;
    case projects::FilledMasterOutcome::Exists: return InOutcome::Exists;
    case projects::FilledMasterOutcome::Failed: return stopped ? InOutcome::Stopped : InOutcome::Failed;
    }
    return InOutcome::Failed;
}

} // namespace modVer3Conv
