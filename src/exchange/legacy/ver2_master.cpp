/*
 * Turns a name master, a finish-list file or a single-table master of version 1 or 2 into this
 * version's database, and writes the finish-list lines of an old file as tab-separated texts or as
 * a database with one column per code character. Main2M and Main1M both lead to MstConvert, which
 * sends kinds 1 and 2 to v2MstFileMaster and copies the one table of kinds 3 to 6 itself. Both
 * roads read a temporary work copy of the old file and replace the target's rows in one
 * transaction, so a failing row leaves the earlier rows in place. Old columns are found by folded
 * name, whole or split into one column per character, through V2Mst_CopyTable for plain tables and
 * V2SListRow for finish lists. The converters begin no transaction of their own; it belongs to
 * whoever calls them.
 */
#include "exchange/legacy/ver2_master.h"

#include "app/appstate.h"
#include "app/schema/builder.h"
#include "app/schema/databases.h"
#include "app/shared_connections.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/textfold.h"
#include "projects/master_files.h"
#include "worktransfer/v2_import.h"
#include "worktransfer/jobs.h"
#include "worktransfer/v2_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <functional>
#include <algorithm>
#include <memory>
#include <vector>

namespace Frm_Ver2_T {

using platform::Value;
using platform::db::Connection;

namespace {

using V2MasterWindow = mdlConvert::V2Window;

// Where a target column's value comes from: one old column, the old split
// columns joined in their order, or none (Null).
struct V2MstColumnSource {
    QString target;
    platform::db::SqlType type = platform::db::SqlType::VarChar;
    // Positions in a row read by SELECT *, so tableColumns and that query must give the columns in
    // the same order.
    std::vector<int> parts; // old column indexes
};

// The target types whose joined text v2MstValueOf turns into an integer. A column of another type
// receives the joined text itself.
bool v2MstNumeric(platform::db::SqlType t)
{
    using platform::db::SqlType;
    return t == SqlType::Bit || t == SqlType::TinyInt || t == SqlType::SmallInt || t == SqlType::Int ||
           t == SqlType::BigInt;
}

Value v2MstValueOf(const V2MstColumnSource& c, const std::vector<Value>& row, bool trimParts)
{
    // The target has a column for which the old file offers nothing, neither whole nor split.
    if (c.parts.empty())
        return Value::null();
    // A whole column passes through with its own value, Null included, without being turned into
    // text. An Empty one goes on to the loop and comes back as Null.
    if (c.parts.size() == 1 && !row[size_t(c.parts.front())].isEmpty())
        return row[size_t(c.parts.front())];
    QString joined;
    for (int i : c.parts) {
        const Value& v = row[size_t(i)];
        // One missing character voids the whole code: parts "1", Null, "3" give Null and not "13",
        // which would be a different code.
        if (v.isNull() || v.isEmpty())
            return Value::null();
        // Parts "A", " ", "1" join to "A1" when trimmed and to "A 1" when not; without trimming, a
        // blank keeps its position in the code.
        joined += trimParts ? v.toDisplayText().trimmed() : v.toDisplayText();
    }
    // Parts "0", "1", "2" join to "012" and are stored as 12. Text that is no integer, such as
    // "1A" or nothing but blanks, is stored as Null and does not stop the conversion.
    if (v2MstNumeric(c.type)) {
        bool ok = false;
        const int n = joined.trimmed().toInt(&ok);
        return ok ? Value(n) : Value::null();
    }
    return Value(joined);
}

// Replaces the name tables of the name master `target` by those of the old
// file in one transaction: each of the ten tables the old file holds (a
// table it lacks keeps the rows it has), then `内外名称` given the three
// standard names.
void v2MstFillNames(Connection& source, Connection& target)
{
    const QStringList tables = MstTableList(1);
    target.beginWriteTrans();
    try {
        // Stops one short of the end, since the last table of MstTableList(1) is not copied but
        // filled by NaigaiMei_Add below. A table added to that list has to go before the last one.
        for (int i = 0; i < tables.size() - 1; ++i) {
            V2MasterWindow::bar(i, int(tables.size()));
            // The test is needed because V2Mst_CopyTable throws when the old file lacks the table,
            // which would undo the tables already copied.
            if (source.storedTableName(tables[i]))
                V2Mst_CopyTable(source, target, tables[i]);
        }
        NaigaiMei_Add(target, tables.back());
        V2MasterWindow::bar(int(tables.size()), int(tables.size()));
        target.commitTrans();
    } catch (...) {
        // Undoes every table of this run, then passes the error on to the caller, which knows how
        // to report it.
        target.rollbackTrans();
        throw;
    }
}

// A code in its three-digit form: right-aligned with blanks in three
// characters (a longer code stays whole), every blank then "0".
QString v2MstThree(const QString& code) { return func::SpaceToZero(QStringLiteral("%1").arg(code, 3)); }

// The value of `column` of an old finish-list row: the column itself, or its
// split columns (suffixes 1, 2 …) each trimmed and joined; Empty when the
// file has neither.
class V2SListRow {
public:
    // Keeps a pointer to the column list, not a copy: the caller's vector must outlive the row and
    // must not be refilled for another table. The values stand in the order of the columns.
    V2SListRow(const std::vector<platform::db::ColumnInfo>& columns, std::vector<Value> values)
        : columns_(&columns), values_(std::move(values))
    {
    }
    Value at(const QString& column) const
    {
        const QString folded = platform::textfold::identifierFold(column);
        // A column stored whole wins over split columns of the same name, even when its value is
        // Null.
        for (size_t i = 0; i < columns_->size(); ++i)
            if (platform::textfold::identifierFold((*columns_)[i].name) == folded)
                return values_[i];
        QString joined;
        bool any = false;
        // Counts up from 1 and stops at the first missing suffix: with suffixes 1, 2 and 4 in the
        // file, only 1 and 2 are joined.
        for (int n = 1;; ++n) {
            const QString part = folded + QString::number(n);
            auto it = std::find_if(columns_->begin(), columns_->end(), [&](const platform::db::ColumnInfo& c) {
                return platform::textfold::identifierFold(c.name) == part;
            });
            if (it == columns_->end())
                break;
            // Tells split columns that are all blank, which give an empty text, from a column the
            // file does not have, which gives Empty.
            any = true;
            joined += values_[size_t(it - columns_->begin())].toDisplayText().trimmed();
        }
        return any ? Value(joined) : Value();
    }
    // Null, a missing column and an empty text all come back as an empty string here; a caller
    // that has to tell them apart asks isNull first.
    QString text(const QString& column) const
    {
        const Value v = at(column);
        return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText();
    }
    bool isNull(const QString& column) const
    {
        const Value v = at(column);
        return v.isNull() || v.isEmpty();
    }

private:
    const std::vector<platform::db::ColumnInfo>* columns_;
    std::vector<Value> values_;
};

// The name of `table` of the name master found by its cost-item (or class)
// key and material (or spec) key; `old` when there is none, 40 blanks for a
// blank name.
QString v2SListName(Connection& names, const QString& table, const QString& keys, const QString& old)
{
    // The key is two codes of exactly three characters run together: "010005" looks for 分類2 "010"
    // and 分類3 "005". A longer first code would shift the second one. When several rows match, the
    // first one returned is used.
    auto rs = names.query(QStringLiteral("SELECT 分類名称 FROM \"%1\" WHERE 分類2 = ? AND 分類3 = ?").arg(table),
                          {Value(keys.left(3)), Value(keys.mid(3, 3))});
    if (rs->eof())
        return old;
    const Value name = rs->value(0);
    if (kyotu::IsNullOrBlank(name))
        return QString(40, u' ');
    return kyotu::RTrim(kyotu::DelCrLf(name.toDisplayText()));
}

} // namespace

namespace {

// The old lines of `table` of `source` into `O_仕上ﾘｽﾄB1` of `target`. The
// finish-list file conversion looks names and symbols up (`names`,
// `symbols`); the project's reference copy (`names` null) copies the codes
// and display names as they stand, leaves the detail items blank with
// branch 0 and sets the line counts 0 and the edit marks empty.
void v2SListConvert(Connection& source, const QString& table, Connection& target, Connection* names,
                    Connection* symbols)
{
    // A null `names` alone selects the reference form, and `names` is dereferenced only in the
    // other one. `symbols` may be null too; the symbol table then stays empty and symbolCode
    // returns its input.
    const bool reference = names == nullptr;
    const std::optional<QString> stored = source.storedTableName(table);
    if (!stored)
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("テーブル %1 がありません。").arg(table));
    const std::vector<platform::db::ColumnInfo> columns = source.tableColumns(*stored);
    // The rows are all read before the first insert, because they have to be sorted and because
    // each one points at `columns`, which stays alive to the end of the function.
    std::vector<V2SListRow> rows;
    for (auto rs = source.query(QStringLiteral("SELECT * FROM \"%1\"").arg(*stored)); !rs->eof(); rs->moveNext()) {
        std::vector<Value> values;
        for (int i = 0; i < rs->fieldCount(); ++i)
            values.push_back(rs->value(i));
        rows.emplace_back(columns, std::move(values));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const V2SListRow& a, const V2SListRow& b) {
        const QString pa = a.text(QStringLiteral("部位ｺｰﾄﾞ")), pb = b.text(QStringLiteral("部位ｺｰﾄﾞ"));
        if (pa != pb)
            return pa < pb;
        const QString fa = a.text(QStringLiteral("仕上ｺｰﾄﾞ")), fb = b.text(QStringLiteral("仕上ｺｰﾄﾞ"));
        if (fa != fb)
            return fa < fb;
        return a.text(QStringLiteral("連番")).toLongLong() < b.text(QStringLiteral("連番")).toLongLong();
    });

    QHash<QString, QString> codeOfSymbol;
    if (symbols) {
        // The first row of a symbol wins over later ones. A Null code is kept as three blanks, so
        // the symbol still counts as known.
        for (auto rs = symbols->query(QStringLiteral("SELECT 科目記号, 科目ｺｰﾄﾞ FROM 科目記号")); !rs->eof(); rs->moveNext())
            if (!codeOfSymbol.contains(rs->value(0).toDisplayText()))
                codeOfSymbol.insert(rs->value(0).toDisplayText(),
                                    rs->value(1).isNull() ? QStringLiteral("   ") : rs->value(1).toDisplayText().trimmed());
    }
    // a symbol "A" to "Z" (judged as texts) becomes its cost-item code
    auto symbolCode = [&](const QString& value) {
        // "b " is looked up as "B", while a numeric code such as "020" sorts below "A" and is
        // returned untouched. A text like "AB" also lies in the range, but stays as it is unless
        // the table holds it.
        const QString upper = value.trimmed().toUpper();
        if (upper < u"A" || upper > u"Z")
            return value;
        const auto it = codeOfSymbol.constFind(upper);
        if (it == codeOfSymbol.cend())
            return value;
        // A known symbol with a blank code yields three blanks, which v2MstThree then turns into
        // "000", the form for no code.
        return it->trimmed().isEmpty() ? QStringLiteral("   ") : *it;
    };
    // The second half of a name key: a missing code becomes "000" and "5" becomes "005", so that
    // v2SListName can cut the key after three characters.
    auto part = [](const V2SListRow& r, const QString& column) {
        if (r.isNull(column))
            return QStringLiteral("000");
        return v2MstThree(func::EmptyToSpace(r.text(column)));
    };
    // "000" serves for looking names up; in the table, no code is stored as three blanks.
    auto blankZero = [](const QString& code) { return code == u"000" ? QStringLiteral("   ") : code; };

    // Ordered by kind first and number second: 細目内 1 to 9, then 細目外, 細目雑 and 細目無, which makes 4 x
    // 9 = 36 names, and the branch names run in the same order.
    QStringList names36, branches36;
    for (const char16_t* kind : {u"細目内", u"細目外", u"細目雑", u"細目無"})
        for (int n = 1; n <= 9; ++n) {
            names36 << schema::numbered(kind, n);
            branches36 << schema::numbered(kind, n) + QStringLiteral("枝番");
        }
    // These 24 fixed columns, the 36 detail items, their 36 branches and then the optional columns
    // are bound by position. The parameter list in the row loop has to keep the same order and
    // count.
    QStringList cols{QStringLiteral("キー１"), QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("枝番"),
                     QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"),
                     QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"), QStringLiteral("罫線指示"), QStringLiteral("場所名称ｺｰﾄﾞ"), QStringLiteral("場所名称"),
                     QStringLiteral("仕上名称ｺｰﾄﾞ科目"), QStringLiteral("仕上名称ｺｰﾄﾞ材料"), QStringLiteral("振替科目"),
                     QStringLiteral("資料有無"), QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("変換係数"), QStringLiteral("内訳数量"),
                     QStringLiteral("仕上名称"), QStringLiteral("規格名称ｺｰﾄﾞ分類"), QStringLiteral("規格名称ｺｰﾄﾞ規格"),
                     QStringLiteral("規格名称"), QStringLiteral("単位"), QStringLiteral("出力順ＮＯ")};
    cols << names36 << branches36;
    // Each of the three is added only if the project's table has it, since an INSERT naming an
    // unknown column would fail on the first row.
    if (reference)
        for (const QString& c : {QStringLiteral("改行数"), QStringLiteral("部位別集計編集ﾌﾗｸﾞ"), QStringLiteral("科目別集計編集ﾌﾗｸﾞ")})
            if (target.columnExists(QStringLiteral("O_仕上ﾘｽﾄB1"), c))
                cols << c;
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    QStringList quoted;
    for (const QString& c : cols)
        quoted << u'"' + c + u'"';
    const QString insert =
        QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (%1) VALUES (%2)").arg(quoted.join(u','), marks.join(u','));

    QString prevPart, prevFinish;
    bool first = true;
    int item = 0, line = 0, key = 0;
    for (const V2SListRow& r : rows) {
        V2MasterWindow::step(reference ? QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ変換中")
                                       : QStringLiteral("仕上ﾘｽﾄ変換中  部位ｺｰﾄﾞ ") + r.text(QStringLiteral("部位ｺｰﾄﾞ")));
        // Part "000" is treated as a blank part, both in the stored code and in the comparison
        // with the previous line.
        const QString partCode = r.text(QStringLiteral("部位ｺｰﾄﾞ")) == u"000" ? QStringLiteral("   ") : r.text(QStringLiteral("部位ｺｰﾄﾞ"));
        const QString finish = r.text(QStringLiteral("仕上ｺｰﾄﾞ"));
        // `first` is needed because a first line whose codes are both empty equals the initial
        // empty texts and would otherwise not open an item, leaving 連番 at 0.
        const bool head = first || finish != prevFinish || partCode != prevPart;
        first = false;
        if (head) {
            ++item;
            line = 0;
            prevPart = partCode;
            prevFinish = finish;
        }
        ++line;
        ++key;
        const QString transfer = r.text(QStringLiteral("振替科目"));
        // The transfer item takes precedence over the line's own cost item when the name is looked
        // up; three blanks stand in when neither is there.
        const QString kSource = !transfer.trimmed().isEmpty()
                                    ? transfer
                                    : (r.isNull(QStringLiteral("仕上名称ｺｰﾄﾞ科目")) ? QStringLiteral("   ")
                                                                                   : r.text(QStringLiteral("仕上名称ｺｰﾄﾞ科目")));
        // With a transfer item "B" and a symbol table that gives "20" for it, `k` becomes "020".
        const QString k = v2MstThree(symbolCode(kSource));
        const QString oldName = r.isNull(QStringLiteral("仕上名称")) ? QString(40, u' ') : r.text(QStringLiteral("仕上名称"));
        const QString material =
            reference ? r.text(QStringLiteral("表示用仕上名称"))
                      : v2SListName(*names, QStringLiteral("材料名称"), k + part(r, QStringLiteral("仕上名称ｺｰﾄﾞ材料")), oldName);
        QString c;
        // The line's own class comes first. When only a spec code is given, the class is taken
        // from the cost item in `k`; with neither, `c` stays empty and becomes "000" in the next
        // step.
        if (!r.text(QStringLiteral("規格名称ｺｰﾄﾞ分類")).trimmed().isEmpty())
            c = r.text(QStringLiteral("規格名称ｺｰﾄﾞ分類"));
        else if (!r.text(QStringLiteral("規格名称ｺｰﾄﾞ規格")).trimmed().isEmpty())
            c = k.left(3);
        c = v2MstThree(symbolCode(c));
        const QString oldSpec = r.isNull(QStringLiteral("規格名称")) ? QString(40, u' ') : r.text(QStringLiteral("規格名称"));
        const QString spec =
            reference ? r.text(QStringLiteral("表示用規格名称"))
                      : v2SListName(*names, QStringLiteral("摘要名称"), c + part(r, QStringLiteral("規格名称ｺｰﾄﾞ規格")), oldSpec);
        // Computed from the letter itself and not from the symbol table: "A" gives 1 x 10 = "010",
        // "B" gives "020" and "Y" gives 25 x 10 = "250". Anything but one capital letter from A to
        // Y gives three blanks.
        const QString t = transfer.trimmed();
        const QString transferCode = t.size() == 1 && t[0] >= u'A' && t[0] <= u'Y'
                                         ? QStringLiteral("%1").arg((t[0].unicode() - u'A' + 1) * 10, 3, 10, QLatin1Char('0'))
                                         : QStringLiteral("   ");
        // Version 2 has one detail code per line, this version 36. The file conversion puts the
        // old code into all of them, or five blanks when there is none.
        const QString detail = r.text(QStringLiteral("細目ｺｰﾄﾞ")).trimmed();
        const QString detail5 = detail.isEmpty() ? QString(5, u' ') : kyotu::PadSpaceLB(detail, 5);
        // Carries an old value over as text. Null, Empty and a column the file lacks are stored as
        // Null, not as an empty text.
        auto keep = [&](const QString& column) { return r.isNull(column) ? Value::null() : Value(r.text(column)); };
        const Value nameCode = reference ? keep(QStringLiteral("仕上名称ｺｰﾄﾞ科目")) : Value(blankZero(k));
        const Value transferValue = reference ? keep(QStringLiteral("振替科目")) : Value(transferCode);
        const Value specClass = reference ? keep(QStringLiteral("規格名称ｺｰﾄﾞ分類")) : Value(blankZero(c));
        // Same order as the 24 fixed names in `cols`. The part and finish codes go into every
        // line, while their 仕上ﾘｽﾄ columns and the mark 1 in 罫線指示 are given only to the first line
        // of a finish.
        platform::db::Params p{Value(key), Value(QStringLiteral("B1")), Value(item), Value(line), Value(partCode), Value(finish),
                               Value(head ? partCode : QStringLiteral("   ")), Value(head ? finish : QStringLiteral("   ")),
                               Value(head ? 1 : 0), Value(QStringLiteral("   ")), Value(QString(24, u' ')), nameCode,
                               keep(QStringLiteral("仕上名称ｺｰﾄﾞ材料")), transferValue, keep(QStringLiteral("資料有無")),
                               keep(QStringLiteral("集計ｺｰﾄﾞ")), keep(QStringLiteral("変換係数")), keep(QStringLiteral("内訳数量")),
                               Value(material), specClass, keep(QStringLiteral("規格名称ｺｰﾄﾞ規格")), Value(spec),
                               keep(QStringLiteral("単位ｺｰﾄﾞ")), Value(QString(10, u' '))};
        for (int i = 0; i < 36; ++i)
            p.push_back(Value(reference ? QString(5, u' ') : detail5));
        for (int i = 0; i < 36; ++i)
            p.push_back(Value(reference ? 0 : 1));
        // 24 fixed columns plus 72 for details and branches, so index 96 is the first optional
        // column. The 24 must follow when a fixed column is added or removed, or the number of
        // values no longer matches the INSERT.
        for (int i = 72 + 24; i < cols.size(); ++i)
            p.push_back(cols[i] == u"改行数" ? Value(0) : Value(QString()));
        try {
            target.execute(insert, p);
        } catch (const platform::Error& e) {
            // Keeps the error number and adds the table and row. The row is counted after sorting,
            // so it can differ from the position of the line in the old file.
            throw platform::Error(e.number(), QStringLiteral("テーブル %1 の %2 行目を変換できません。\r\n%3")
                                                  .arg(table)
                                                  .arg(key)
                                                  .arg(e.description()));
        }
    }
}

} // namespace

// Neither empties the target nor begins a transaction. The caller does both, as v2MstFileMaster
// does; the keys start at 1 again on each call.
void SetSLTWorkV1V2(Connection& source, Connection& target, Connection& names, Connection& symbols)
{
    v2SListConvert(source, QStringLiteral("仕上ﾘｽﾄF下位"), target, &names, &symbols);
}

// Returns the number of finishes written. All lines are gathered in memory and written in one go,
// so a missing table is noticed before anything goes into the upper text.
int V2SList_UpperText(Connection& source, const QString& folder)
{
    const QDir dir(folder);
    QFile upper(dir.filePath(QStringLiteral("wk仕上上位.txt")));
    QFile lower(dir.filePath(QStringLiteral("wk仕上下位.txt")));
    if (!upper.open(QIODevice::WriteOnly | QIODevice::Truncate) || !lower.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw platform::Error(platform::err::CannotOpen,
                              QStringLiteral("ファイル '%1' を作成できません。").arg(upper.fileName()));
    // Left behind empty on purpose: the lower text belongs to one chosen finish and is filled by
    // V2SList_LowerText under the same name.
    lower.close();
    const std::optional<QString> stored = source.storedTableName(QStringLiteral("仕上ｺｰﾄﾞF上位"));
    if (!stored)
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("テーブル 仕上ｺｰﾄﾞF上位 がありません。"));
    const std::vector<platform::db::ColumnInfo> columns = source.tableColumns(*stored);
    QByteArray out;
    int count = 0;
    for (auto rs = source.query(QStringLiteral("SELECT * FROM \"%1\"").arg(*stored)); !rs->eof(); rs->moveNext()) {
        std::vector<Value> values;
        for (int i = 0; i < rs->fieldCount(); ++i)
            values.push_back(rs->value(i));
        const V2SListRow r(columns, std::move(values));
        // each code character its own field, the name one field of ten
        const QString part = QStringLiteral("%1").arg(r.text(QStringLiteral("部位ｺｰﾄﾞ")).trimmed(), 3);
        const QString finish = QStringLiteral("%1").arg(r.text(QStringLiteral("仕上ｺｰﾄﾞ")).trimmed(), 3);
        // Padded with blanks at the end and cut to ten characters, so the name field has a fixed
        // length.
        const QString name = QStringLiteral("%1").arg(r.text(QStringLiteral("部位名称")), -10).left(10);
        QStringList fields;
        // Part "1" and finish "20" give the six fields " ", " ", "1", " ", "2", "0", then the
        // name, and at the end of the line the two codes once more as one field, "  1 20".
        for (const QChar c : part + finish)
            fields << QString(c);
        fields << name;
        platform::cp932::encodeAppend(fields.join(u'\t') + u'\t' + part + finish + QStringLiteral("\r\n"), out);
        ++count;
    }
    if (upper.write(out) != out.size())
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("ファイル '%1' に書けません。").arg(upper.fileName()));
    return count;
}

namespace {

// A code right-aligned by blanks in `width` (a longer one cut to it), one
// field per character.
QStringList v2SListSplit(const QString& code, int width)
{
    // Gives exactly `width` entries whatever comes in, which keeps the fields of a line and the
    // values of an insert in step. With width 3, "7" gives " ", " ", "7", an empty code gives
    // three blanks and "12345" is cut to "123".
    const QString t = code.trimmed();
    const QString aligned = t.size() >= width ? t.left(width) : QString(width - t.size(), u' ') + t;
    QStringList out;
    for (const QChar c : aligned)
        out << QString(c);
    return out;
}

// The rows of `table` of `source`, each with its columns (split codes
// joined through V2SListRow).
std::vector<V2SListRow> v2SListRows(Connection& source, const QString& table,
                                    std::vector<platform::db::ColumnInfo>& columns)
{
    const std::optional<QString> stored = source.storedTableName(table);
    if (!stored)
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("テーブル %1 がありません。").arg(table));
    // The rows returned point at this vector of the caller. It has to live as long as they do, and
    // a second table needs a vector of its own.
    columns = source.tableColumns(*stored);
    // the lines of a finish in their order
    const bool numbered = std::any_of(columns.begin(), columns.end(), [](const platform::db::ColumnInfo& c) {
        return c.name == QStringLiteral("連番");
    });
    std::vector<V2SListRow> out;
    for (auto rs = source.query(QStringLiteral("SELECT * FROM \"%1\"%2").arg(*stored, numbered ? QStringLiteral(" ORDER BY 連番") : QString()));
         !rs->eof(); rs->moveNext()) {
        std::vector<Value> values;
        for (int i = 0; i < rs->fieldCount(); ++i)
            values.push_back(rs->value(i));
        out.emplace_back(columns, std::move(values));
    }
    return out;
}

// Replaces only a blank text. Any other text is returned as it is, neither padded nor cut to
// `blanks`.
QString v2SListBlankOr(const QString& text, int blanks)
{
    return text.trimmed().isEmpty() ? QString(blanks, u' ') : text;
}

} // namespace

// Writes the lines of one part and finish and returns how many there were. Each call replaces the
// text of the call before.
int V2SList_LowerText(Connection& source, LowerTextNames mode, const QString& folder, const QString& partCode,
                      const QString& finishCode)
{
    QFile lower(QDir(folder).filePath(QStringLiteral("wk仕上下位.txt")));
    if (!lower.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("ファイル '%1' を作成できません。").arg(lower.fileName()));
    // The file has already been truncated at this point, so a call with two blank codes simply
    // empties it. When just one code is blank, the search goes on and matches lines whose code is
    // blank as well.
    if (partCode.trimmed().isEmpty() && finishCode.trimmed().isEmpty())
        return 0;
    // Both sides of the comparison go through v2SListSplit, so "1" and "  1" count as the same
    // code, whichever way the file stores it. Zeros are not blanks: "001" does not match "1".
    const QString part = v2SListSplit(partCode, 3).join(QString()), finish = v2SListSplit(finishCode, 3).join(QString());
    std::vector<platform::db::ColumnInfo> columns;
    const std::vector<V2SListRow> rows = v2SListRows(source, QStringLiteral("仕上ﾘｽﾄF下位"), columns);
    QByteArray out;
    int count = 0;
    for (const V2SListRow& r : rows) {
        if (v2SListSplit(r.text(QStringLiteral("部位ｺｰﾄﾞ")), 3).join(QString()) != part ||
            v2SListSplit(r.text(QStringLiteral("仕上ｺｰﾄﾞ")), 3).join(QString()) != finish)
            continue;
        QStringList fields;
        auto code = [&](const char16_t* column, int width) { fields << v2SListSplit(r.text(QString::fromUtf16(column)), width); };
        auto one = [&](const char16_t* column) { fields << v2SListBlankOr(r.text(QString::fromUtf16(column)), 1); };
        auto name = [&](const char16_t* column) {
            const QString n = v2SListBlankOr(r.text(QString::fromUtf16(column)), 10);
            // In this mode the name is one field of whatever length it has. Otherwise it takes
            // exactly ten fields, one per character: a name of two characters is followed by eight
            // empty fields, and whatever comes after the tenth character is dropped.
            if (mode == LowerTextNames::NameFields) {
                fields << n;
                return;
            }
            for (int i = 0; i < 10; ++i)
                fields << (i < n.size() ? QString(n[i]) : QString());
        };
        // The order of these calls is the field order of the text. It comes to 36 fields when each
        // name is one field, and to 54 when each name takes ten.
        code(u"仕上名称ｺｰﾄﾞ科目", 3);
        code(u"仕上名称ｺｰﾄﾞ材料", 3);
        code(u"振替科目", 3);
        code(u"細目ｺｰﾄﾞ", 4);
        one(u"資料有無");
        code(u"集計ｺｰﾄﾞ", 2);
        name(u"仕上名称");
        code(u"規格名称ｺｰﾄﾞ分類", 3);
        code(u"規格名称ｺｰﾄﾞ規格", 3);
        name(u"規格名称");
        one(u"単位ｺｰﾄﾞ");
        code(u"変換係数", 6);
        code(u"内訳数量", 5);
        QString line = fields.join(u'\t') + u'\t';
        // The line already ends in a tab, so the unit name becomes the 37th field. In the other
        // mode the line keeps the closing tab with nothing after it.
        if (mode == LowerTextNames::NameFields)
            line += v2SListBlankOr(r.text(QStringLiteral("単位名称")), 4);
        platform::cp932::encodeAppend(line + QStringLiteral("\r\n"), out);
        ++count;
    }
    if (lower.write(out) != out.size())
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("ファイル '%1' に書けません。").arg(lower.fileName()));
    return count;
}

// Writes both finish-list tables into a new database in `folder`, named "BT" plus the file name of
// `givenFile` without its directory, and returns its path.
QString V2SList_ByteFile(Connection& finishList, const QString& givenFile, const QString& folder)
{
    // The split-code layout of the two tables.
    schema::Table upper(u"仕上ｺｰﾄﾞF上位");
    // Each code is stored twice, whole and as columns with the suffixes 1 to 3.
    upper.varchar(u"部位ｺｰﾄﾞ", 3).numberedCols(u"部位ｺｰﾄﾞ", 1, 3, platform::db::SqlType::VarChar, 1, schema::Digits::HalfWidth);
    upper.varchar(u"仕上ｺｰﾄﾞ", 3).numberedCols(u"仕上ｺｰﾄﾞ", 1, 3, platform::db::SqlType::VarChar, 1, schema::Digits::HalfWidth);
    upper.varchar(u"部位名称", 40);
    struct Split {
        const char16_t* column;
        int width;
    };
    // Drives the table definition, the column list and the values of each row alike, so a width
    // changed here stays consistent within this function. V2SList_LowerText has its own widths and
    // is not affected: it writes 変換係数 in six fields, here there are five.
    static constexpr Split kLowerSplit[] = {{u"仕上名称ｺｰﾄﾞ科目", 3}, {u"仕上名称ｺｰﾄﾞ材料", 3}, {u"振替科目", 3},
                                            {u"細目ｺｰﾄﾞ", 4},         {u"集計ｺｰﾄﾞ", 2},         {u"規格名称ｺｰﾄﾞ分類", 3},
                                            {u"規格名称ｺｰﾄﾞ規格", 3}, {u"変換係数", 5},         {u"内訳数量", 5}};
    schema::Table lower(u"仕上ﾘｽﾄF下位");
    lower.varchar(u"部位ｺｰﾄﾞ", 3).varchar(u"仕上ｺｰﾄﾞ", 3);
    for (const Split& sp : kLowerSplit)
        lower.numberedCols(sp.column, 1, sp.width, platform::db::SqlType::VarChar, 1, schema::Digits::HalfWidth);
    lower.varchar(u"資料有無", 1).varchar(u"仕上名称", 64).varchar(u"規格名称", 64).varchar(u"単位ｺｰﾄﾞ", 1).varchar(u"単位名称", 8);

    // Two column vectors, because the rows of each table keep pointing at their own. Both tables
    // are read before the output file is begun, so a missing one throws without leaving a new
    // file.
    std::vector<platform::db::ColumnInfo> upperColumns, lowerColumns;
    const std::vector<V2SListRow> upperRows = v2SListRows(finishList, QStringLiteral("仕上ｺｰﾄﾞF上位"), upperColumns);
    const std::vector<V2SListRow> lowerRows = v2SListRows(finishList, QStringLiteral("仕上ﾘｽﾄF下位"), lowerColumns);

    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("BT") + QFileInfo(givenFile).fileName());
    worktransfer::WriteDatabaseFileWhole(file, [&](Connection& out) {
        out.createTable(upper.def());
        out.createTable(lower.def());
        out.beginWriteTrans();
        {
            QStringList cols;
            for (const auto& c : upper.def().columns)
                cols << c.name;
            std::vector<std::vector<Value>> rows;
            for (const V2SListRow& r : upperRows) {
                std::vector<Value> row;
                // The values must follow the order of the upper table's columns, as the names are
                // taken from its definition: code "7" gives "  7", " ", " ", "7", and the name
                // comes after both codes.
                for (const char16_t* c : {u"部位ｺｰﾄﾞ", u"仕上ｺｰﾄﾞ"}) {
                    const QStringList chars = v2SListSplit(r.text(QString::fromUtf16(c)), 3);
                    row.push_back(chars.join(QString()));
                    for (const QString& ch : chars)
                        row.push_back(ch);
                }
                const QString name = r.text(QStringLiteral("部位名称")).trimmed();
                // Right-aligned, with blanks in front and a cut at ten characters; the upper text
                // pads the same name at its end instead.
                row.push_back(name.isEmpty() ? QString(10, u' ') : name.rightJustified(10, u' ', true));
                rows.push_back(std::move(row));
            }
            out.bulkInsert(upper.def().name, cols, rows);
        }
        {
            QStringList cols{QStringLiteral("部位ｺｰﾄﾞ"), QStringLiteral("仕上ｺｰﾄﾞ")};
            for (const Split& sp : kLowerSplit)
                for (int i = 1; i <= sp.width; ++i)
                    cols << schema::numbered(sp.column, i, schema::Digits::HalfWidth);
            cols << QStringLiteral("仕上名称") << QStringLiteral("規格名称") << QStringLiteral("単位ｺｰﾄﾞ");
            std::vector<std::vector<Value>> rows;
            for (const V2SListRow& r : lowerRows) {
                std::vector<Value> row{v2SListSplit(r.text(QStringLiteral("部位ｺｰﾄﾞ")), 3).join(QString()),
                                       v2SListSplit(r.text(QStringLiteral("仕上ｺｰﾄﾞ")), 3).join(QString())};
                // Runs through the splits and their characters in the same nesting as the column
                // names above, which is what keeps each character under its own column.
                for (const Split& sp : kLowerSplit)
                    for (const QString& ch : v2SListSplit(r.text(QString::fromUtf16(sp.column)), sp.width))
                        row.push_back(ch);
                row.push_back(v2SListBlankOr(r.text(QStringLiteral("仕上名称")), 10));
                row.push_back(v2SListBlankOr(r.text(QStringLiteral("規格名称")), 10));
                row.push_back(v2SListBlankOr(r.text(QStringLiteral("単位ｺｰﾄﾞ")), 1));
                rows.push_back(std::move(row));
            }
            out.bulkInsert(lower.def().name, cols, rows);
        }
        out.commitTrans();
    });
    return file;
}

void V2Trans_SiageListFile(Connection& source, Connection& project)
{
    // emptied first: a source without lines, or whose table cannot be read,
    // leaves the finish list and its spec lines empty
    project.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
    project.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB2"));
    // The two null connections select the reference form: codes and display names are copied with
    // no lookup. No transaction is begun here, so after an error only the caller's rollback brings
    // the deleted lines back.
    v2SListConvert(source, QStringLiteral("仕上ﾘｽﾄF下位参照用"), project, nullptr, nullptr);
}

namespace {

// Kinds 1 and 2: the name master or finish-list file `database` ("Q80_" +
// name), made from the template when there is none, else replaced after
// the question.
// The window's caption and first text and the work copy's extension of
// version 1 or 2.
struct V2MstVersion {
    QString caption, ready, extension;
};
// Anything other than 1 is treated as version 2.
V2MstVersion v2MstVersionOf(int version)
{
    if (version == 1)
        return {QStringLiteral("Ver.1マスタ変換"), QStringLiteral("Ｖ１マスタ変換準備中"), QStringLiteral(".QDB")};
    return {QStringLiteral("Ver.2マスタ変換"), QStringLiteral("Ｖ２マスタ変換準備中"), QStringLiteral(".QD2")};
}

// Returns 0 when the master was filled, and 1 when the user declined to overwrite it or a step
// failed.
std::uint8_t v2MstFileMaster(app::AppState& s, platform::Messages& box, const QString& file, const QString& database,
                             int kind, int version)
{
    const V2MstVersion v = v2MstVersionOf(version);
    namespace mb = platform::mb;
    const projects::MasterKind mk = kind == 1 ? projects::MasterKind::Mei : projects::MasterKind::List;
    bool exists = false;
    // The listed names come without the "Q80_" prefix that `database` carries, so it is added
    // before comparing.
    for (const projects::MasterFile& f : projects::Mst_Read_Proc(s, mk))
        exists = exists || QStringLiteral("Q80_") + f.name == database;
    if (exists && box.msgBox(database + QStringLiteral("は既に存在します。上書きしますか？"),
                             mb::YesNo | mb::Exclamation | mb::DefaultButton2, QStringLiteral("ファイル名確認")) != mb::Yes)
        return 1;
    V2MasterWindow window(v.caption, v.ready);
    // Declared before the connections, so that these are destroyed first and the work copy is no
    // longer open when its folder is removed.
    QTemporaryDir work;
    std::unique_ptr<Connection> source, names, symbols;
    // One filling step for both roads, an existing master and a new one. It captures the three
    // connections by reference while they are still null, so it may run only after they have been
    // opened below.
    std::function<void(Connection&)> fill;
    if (kind == 1) {
        fill = [&](Connection& c) { v2MstFillNames(*source, c); };
    } else {
        fill = [&](Connection& c) {
            V2MasterWindow::step(QStringLiteral("仕上ﾘｽﾄ変換中"));
            // Deleting and refilling share one transaction: if a line cannot be converted, the
            // finish list that was there before comes back.
            c.beginWriteTrans();
            try {
                c.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
                SetSLTWorkV1V2(*source, c, *names, *symbols);
                c.commitTrans();
            } catch (...) {
                c.rollbackTrans();
                throw;
            }
        };
    }
    try {
        if (!work.isValid())
            throw platform::Error(platform::err::CannotOpen, QStringLiteral("作業ファイルを作成できません。"));
        V2MasterWindow::bar(60);
        source = mdlConvert::OpenV2WorkCopy(
            file, QDir(work.path()).filePath(QStringLiteral("WK") + database + v.extension));
        if (kind == 2) {
            // the name master and the cost-item symbols the lines are named by
            QString nameMaster;
            // The name master chosen in the options is preferred; the shared default is opened
            // when there is no system connection or the option is blank.
            if (s.cnSystem)
                nameMaster = s.cnSystem->scalar(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")).toDisplayText().trimmed();
            names = s.openDatabase(nameMaster.isEmpty() ? modDBCommon::databaseOf(s, modDBCommon::Shared::MeishoMst)
                                                        : nameMaster);
            symbols = s.openDatabase(QString::fromUtf16(schema::kCostItemSymbols));
        }
        V2MasterWindow::bar(80);
        V2MasterWindow::step(QStringLiteral("マスタ変換中"));
        // An existing master is filled inside this try, so its errors reach the message below. A
        // new one is left to CreateFilledMaster, which receives the same `fill`.
        if (exists) {
            const std::unique_ptr<Connection> target = s.openDatabase(database);
            fill(*target);
        }
    } catch (const platform::Error& e) {
        window.close();
        box.msgBox(e.description(), mb::Critical);
        return 1;
    }
    std::uint8_t result = 0;
    if (!exists) {
        switch (projects::CreateFilledMaster(s, mk, database, {}, fill)) {
        case projects::FilledMasterOutcome::Created: break;
        // The name was not in the list read at the start, yet the creation found it taken; nothing
        // is overwritten, as the user was never asked.
        case projects::FilledMasterOutcome::Exists:
            box.msgBox(database + QStringLiteral("は既に存在します。"), mb::Exclamation, QStringLiteral("ファイル名確認"));
            result = 1;
            break;
        case projects::FilledMasterOutcome::Failed: result = 1; break;
        }
    }
    // Closed by hand so that the work copy is released before its temporary folder goes.
    source->close();
    window.close();
    return result;
}

} // namespace

void NaigaiMei_Add(Connection& target, const QString& table)
{
    // the three standard names replace what the table held, so that a
    // template's own rows cannot collide with them
    target.execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
    const char16_t* names[] = {u"外部", u"内部", u"雑"};
    // Gives "001" 外部, "002" 内部 and "003" 雑. Delete and inserts rely on the caller's transaction,
    // as in v2MstFillNames.
    for (int i = 0; i < 3; ++i)
        target.execute(QStringLiteral("INSERT INTO \"%1\" (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('A', '00', '000', ?, ?)")
                           .arg(table),
                       {Value(QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'))), Value(QString::fromUtf16(names[i]))});
}

// For kinds 3 to 6 the first entry is also the table by which MstKindOf recognises the file, and
// the one MstConvert copies. For kind 1, 内外名称 has to stay last, because v2MstFillNames treats the
// last entry differently.
QStringList MstTableList(int kind)
{
    switch (kind) {
    case 1:
        return {QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"), QStringLiteral("ﾀｲﾌﾟ名称"), QStringLiteral("科目名称"), QStringLiteral("材料名称"),
                QStringLiteral("種目名称"),     QStringLiteral("集計名称"), QStringLiteral("摘要名称"), QStringLiteral("部位名称"),
                QStringLiteral("部屋名称"),     QStringLiteral("部分名称"), QStringLiteral("内外名称")};
    case 2: return {QString()};
    case 3: return {QStringLiteral("単位ﾏｽﾀｰ")};
    case 4: return {QStringLiteral("用途ﾏｽﾀｰ")};
    case 5: return {QStringLiteral("構造ﾏｽﾀｰ")};
    case 6: return {QStringLiteral("科目設定")};
    default: return {};
    }
}

// Only kinds 3 to 6 have a fixed database. For another kind the result is empty, as the name of a
// name master or finish list is given by the caller.
QString MstDatabaseOf(int kind)
{
    switch (kind) {
    case 3: return QString::fromUtf16(schema::kUnitMaster);
    case 4: return QString::fromUtf16(schema::kUseMaster);
    case 5: return QString::fromUtf16(schema::kStructureMaster);
    case 6: return QString::fromUtf16(schema::kCostItemSettings);
    default: return {};
    }
}

QString MstKindRefusedText() { return QStringLiteral("このﾏｽﾀｰﾌｧｲﾙは変換できません。"); }

int MstKindOf(Connection& source)
{
    // The single-table masters are tested first, so a file that holds 単位ﾏｽﾀｰ beside name tables is
    // kind 3 and not kind 1.
    for (int kind = 3; kind <= 6; ++kind)
        if (source.tableExists(MstTableList(kind).front()))
            return kind;
    // One of the three tables is enough, which fits v2MstFillNames accepting a file that lacks
    // some of its tables.
    if (source.tableExists(QStringLiteral("種目名称")) || source.tableExists(QStringLiteral("部屋名称")) ||
        source.tableExists(QStringLiteral("材料名称")))
        return 1;
    if (source.tableExists(QStringLiteral("仕上ﾘｽﾄF下位")) || source.tableExists(QStringLiteral("仕上ｺｰﾄﾞF上位")))
        return 2;
    // No known table was found; MstConvert answers this kind with the refusal message.
    return 0;
}

// Replaces all rows of `table` in the target by the old ones. It has to run inside the caller's
// transaction, because the rows are deleted before the first new one is tried.
void V2Mst_CopyTable(Connection& source, Connection& target, const QString& table, bool trimParts)
{
    const std::optional<QString> stored = source.storedTableName(table);
    if (!stored)
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("テーブル %1 がありません。").arg(table));
    const std::vector<platform::db::ColumnInfo> old = source.tableColumns(*stored);
    QHash<QString, int> oldIndex;
    for (size_t i = 0; i < old.size(); ++i)
        oldIndex.insert(platform::textfold::identifierFold(old[i].name), int(i));

    std::vector<V2MstColumnSource> columns;
    QStringList names, marks;
    // The target's columns lead: an old column with no counterpart is dropped, and a target column
    // the old file lacks gets no parts and so becomes Null in every row.
    for (const platform::db::ColumnInfo& t : target.tableColumns(table)) {
        V2MstColumnSource c{t.name, t.type, {}};
        const QString folded = platform::textfold::identifierFold(t.name);
        if (const auto it = oldIndex.constFind(folded); it != oldIndex.cend()) {
            c.parts.push_back(*it);
        } else {
            // the split form: one column per character, suffixes 1, 2, 3 …
            for (int n = 1;; ++n) {
                const auto part = oldIndex.constFind(folded + QString::number(n));
                if (part == oldIndex.cend())
                    break;
                c.parts.push_back(*part);
            }
        }
        columns.push_back(std::move(c));
        names << u'"' + t.name + u'"';
        marks << QStringLiteral("?");
    }

    target.execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
    const QString insert =
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u','));
    // Counts from 1 in the order of reading, for the error message only.
    long long rowNumber = 0;
    for (auto rs = source.query(QStringLiteral("SELECT * FROM \"%1\"").arg(*stored)); !rs->eof(); rs->moveNext()) {
        ++rowNumber;
        std::vector<Value> row;
        row.reserve(size_t(rs->fieldCount()));
        for (int i = 0; i < rs->fieldCount(); ++i)
            row.push_back(rs->value(i));
        platform::db::Params params;
        params.reserve(columns.size());
        for (const V2MstColumnSource& c : columns)
            params.push_back(v2MstValueOf(c, row, trimParts));
        try {
            target.execute(insert, params);
        } catch (const platform::Error& e) {
            throw platform::Error(e.number(), QStringLiteral("テーブル %1 の %2 行目を変換できません。\r\n%3")
                                                  .arg(table)
                                                  .arg(rowNumber)
                                                  .arg(e.description()));
        }
    }
}

// Returns 0 when the master was converted and 1 when it was refused, declined or failed; each of
// the exits with 1 in this function leaves the target's rows as they were.
std::uint8_t MstConvert(app::AppState& s, const QString& V2FileName, const QString& V3FileName, int kind, int version)
{
    const V2MstVersion v = v2MstVersionOf(version);
    namespace mb = platform::mb;
    platform::Messages& box = platform::Messages::current();
    if (kind == 1 || kind == 2)
        return v2MstFileMaster(s, box, V2FileName, V3FileName, kind, version);
    // Version 1 ends at kind 5, so 科目設定 (6) is accepted only from version 2. Kind 0, a file
    // MstKindOf did not recognise, is turned away here too.
    if (kind < 3 || kind > (version == 1 ? 5 : 6)) {
        box.msgBox(MstKindRefusedText(), mb::Critical);
        return 1;
    }
    const QString table = MstTableList(kind).front();
    if (box.msgBox(QStringLiteral("現在の '") + V3FileName + QStringLiteral("' に上書きされます。よろしいですか？"),
                   mb::YesNo | mb::Exclamation | mb::DefaultButton2, QStringLiteral("ファイル名確認")) != mb::Yes)
        return 1;

    V2MasterWindow window(v.caption, v.ready);
    QTemporaryDir work;
    if (!work.isValid()) {
        window.close();
        box.msgBox(QStringLiteral("作業ファイルを作成できません。"), mb::Critical);
        return 1;
    }
    const QString copy = QDir(work.path()).filePath(QStringLiteral("WK") + V3FileName + v.extension);
    try {
        V2MasterWindow::bar(60);
        // The old file is opened before the target, so an unreadable file fails before the target
        // has been touched.
        const std::unique_ptr<Connection> source = mdlConvert::OpenV2WorkCopy(V2FileName, copy);
        V2MasterWindow::bar(80);
        const std::unique_ptr<Connection> target = s.openDatabase(V3FileName);
        V2MasterWindow::bar(100);
        V2MasterWindow::step(QStringLiteral("マスタ変換中"));
        V2MasterWindow::bar(0, 1);
        target->beginWriteTrans();
        try {
            V2Mst_CopyTable(*source, *target, table);
            target->commitTrans();
        } catch (...) {
            // The inner handler only undoes and rethrows. A platform::Error then becomes the
            // message of the outer one; an exception of another type leaves the function, but with
            // the rows already rolled back.
            target->rollbackTrans();
            throw;
        }
        V2MasterWindow::bar(1, 1);
        source->close();
    } catch (const platform::Error& e) {
        window.close();
        box.msgBox(e.description(), mb::Critical);
        return 1;
    }
    window.close();
    return 0;
}

std::uint8_t Main2M(app::AppState& s, const QString& V2FileName, const QString& V3FileName, int kind)
{
    return MstConvert(s, V2FileName, V3FileName, kind, 2);
}

} // namespace Frm_Ver2_T

namespace Frm_Ver1_T {

// Shares the whole conversion with version 2. The version number changes the window texts, the
// extension of the work copy and the highest kind accepted.
std::uint8_t Main1M(app::AppState& s, const QString& V1FileName, const QString& V3FileName, int kind)
{
    return Frm_Ver2_T::MstConvert(s, V1FileName, V3FileName, kind, 1);
}

} // namespace Frm_Ver1_T
