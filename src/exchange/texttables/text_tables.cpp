/*
 * Each save function walks a list of tables, turns each one into the bytes of its text file and
 * writes it; each load function walks its list, empties the table and refills it from its file
 * through loadTable. The layouts differ in which columns a file leaves out, so the writer and
 * loader of a layout must take this from the same rule, or the field count no longer fits. Tables
 * without data in a layout still get a file of zero bytes. The first failure throws, leaving
 * earlier files and table changes in place for the caller to deal with.
 */
#include "exchange/texttables/text_tables.h"

#include "common/sjis_text.h"
#include "exchange/texttables/text_format.h"
#include "exchange/texttables/v5_layout.h"
#include "platform/cp932.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace exchange::texttables {

using platform::Value;
using platform::db::Connection;
using platform::db::SqlType;

namespace {

// These get zero-byte files from SaveBasic, and all but 名称ﾘｽﾄ from SaveExtended too. LoadBasic
// does not visit them, so their rows in the target database stay untouched.
const QStringList& basicEmptyTables()
{
    static const QStringList t = {
        QStringLiteral("Backup情報"), QStringLiteral("O_建具拾C1"), QStringLiteral("S_仕上ﾘｽﾄ"),
        QStringLiteral("S_仕上ﾘｽﾄ2"), QStringLiteral("S_仕上ﾘｽﾄ3"), QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"),
        QStringLiteral("科目階鑑"), QStringLiteral("科目鑑"), QStringLiteral("科目鑑OLD"),
        QStringLiteral("科目別階別集計"), QStringLiteral("科目別集計"), QStringLiteral("科目別集計ワーク"),
        QStringLiteral("仕上計算書"), QStringLiteral("部位別資料"), QStringLiteral("部位別集計横軸"),
        QStringLiteral("部位別集計縦軸"), QStringLiteral("部分鑑"), QStringLiteral("部分別集計"),
        QStringLiteral("部分別集計ワーク"), QStringLiteral("名称ﾘｽﾄ"), QStringLiteral("名称未登録"),
    };
    return t;
}

// A table added here joins the Ver.6.0 and Ver.7.0 layouts at once, for saving and for loading,
// since both sets of lists are built from this one.
const QStringList& basicDataTables()
{
    static const QStringList t = {
        QStringLiteral("O_概要２"), QStringLiteral("O_概要３"), QStringLiteral("O_共通概要A11"),
        QStringLiteral("O_共通概要A12"), QStringLiteral("O_建具拾１"), QStringLiteral("O_建具拾２"),
        QStringLiteral("O_建具拾３"), QStringLiteral("O_建物ﾀｲﾌﾟA4"), QStringLiteral("O_建物科目A2"),
        QStringLiteral("O_建物部分別A3"), QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("O_仕上ﾘｽﾄB2"),
        QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("O_仕上部屋定型"),
        QStringLiteral("O_木材拾E1"), QStringLiteral("O_木材拾E9"), QStringLiteral("O_木材拾E91"),
        QStringLiteral("オプション"), QStringLiteral("オプションＶ２"), QStringLiteral("オプションＶ３"),
        QStringLiteral("オプションＶ４"), QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"), QStringLiteral("ﾀｲﾌﾟ名称"),
        QStringLiteral("バージョン"), QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("ロス率"),
        QStringLiteral("印刷情報"), QStringLiteral("科目設定"), QStringLiteral("科目名称"),
        QStringLiteral("階構成"), QStringLiteral("区分名称"), QStringLiteral("細目"),
        QStringLiteral("材料名称"), QStringLiteral("資料数量設定"), QStringLiteral("自動演算式"),
        QStringLiteral("種目名称"), QStringLiteral("集計名称"), QStringLiteral("場所名称"),
        QStringLiteral("摘要名称"), QStringLiteral("内外名称"), QStringLiteral("入力編集ﾁｪｯｸ"),
        QStringLiteral("部位名称"), QStringLiteral("部屋形状ﾀｲﾌﾟ"), QStringLiteral("部屋名称"),
        QStringLiteral("部分名称"), QStringLiteral("O_部屋形状"),
    };
    return t;
}

const QStringList& extendedExtraTables()
{
    static const QStringList t = {
        QStringLiteral("O_建具拾1TYPE"), QStringLiteral("O_建具拾2TYPE"), QStringLiteral("O_建具拾3TYPE"),
        QStringLiteral("O_仕上拾D1TYPE"), QStringLiteral("O_仕上拾D9TYPE"), QStringLiteral("建具関連ﾏｽﾀｰ"),
        QStringLiteral("自動部位設定"), QStringLiteral("O_ショット"), QStringLiteral("O_ショット座標"),
        QStringLiteral("部位ｺｰﾄﾞ設定"), QStringLiteral("O_仕上TYPEﾘﾝｸ"), QStringLiteral("オプションＶ５"),
        QStringLiteral("大小部位定義"), QStringLiteral("O_仕上拾Ｄ９ワーク"), QStringLiteral("O_仕上拾Ｄ９TYPEワーク"),
        QStringLiteral("O_部屋形状TYPE"), QStringLiteral("ﾏｲﾅｽ部位設定"),
    };
    return t;
}

// The rooms table is spelt with full-width Ｄ１, its TYPE counterpart with half-width D1. They are
// different characters, so copy the names exactly.
const QString kD1 = QStringLiteral("O_仕上拾Ｄ１");
const QString kD1Type = QStringLiteral("O_仕上拾D1TYPE");
const QString kE9 = QStringLiteral("O_木材拾E9");
const QString kPrint = QStringLiteral("印刷情報");
const QString kOptionV2 = QStringLiteral("オプションＶ２");

// Brackets let names with Japanese or half-width characters stand in a statement; a closing
// bracket inside a name is not doubled.
QString br(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// The listed tables the database has, under their stored names, by name.
QStringList presentTables(Connection& db, const QStringList& list)
{
    // A listed table the database lacks is passed over without an error, so databases with fewer
    // tables can still be saved and loaded.
    QStringList out;
    for (const auto& stored : db.storedTableNames(list))
        if (stored)
            out << *stored;
    // Sorting fixes the order of files and progress messages, and brings equal names together,
    // should two listed names lead to one stored table.
    std::sort(out.begin(), out.end());
    out.removeDuplicates();
    return out;
}

bool same(const QString& a, const QString& b)
{
    // Both names go through CP932 first, so that characters which differ in Unicode but share one
    // CP932 form compare equal. The plain comparison lets identical names match whatever the round
    // trip does to them.
    return platform::cp932::roundTrip(a) == platform::cp932::roundTrip(b) || a == b;
}

// How many of a table's columns the Ver.7.0 files leave off at the end.
int droppedColumns(const QString& table)
{
    // SaveExtended leaves these columns off and LoadExtended appends as many zeros, both by this
    // function, so the two stay in step when a count changes.
    if (same(table, kD1) || same(table, kD1Type))
        return 1;
    if (same(table, kPrint))
        return 2;
    return 0;
}

[[noreturn]] void fail(const QString& message)
{
    // Being marked as not returning, it may end a branch without a break or return, as the switch
    // in loadTable relies on.
    throw platform::Error(75, message);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // An existing file of that name is emptied and overwritten.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("テーブルファイルの作成に失敗しました。\r変換を中止します。"));
    // The flush matters because a buffered write can report the full size while the disk refuses
    // the data later.
    if (f.write(bytes) != bytes.size() || !f.flush())
        fail(QStringLiteral("テーブルファイルの作成に失敗しました。\r変換を中止します。"));
    f.close();
    if (f.error() != QFileDevice::NoError)
        fail(QStringLiteral("テーブルファイルのCloseに失敗しました。\r変換を中止します。"));
}

QByteArray tableBytes(Connection& db, const QString& table, int dropped, bool extendedRules, int& replaced)
{
    QByteArray out;
    // The columns come in the table's own order, and that order is the file's; no header tells the
    // reader otherwise.
    auto rs = db.query(QStringLiteral("SELECT * FROM ") + br(table));
    // Columns are dropped from the end. A table narrower than the count gives 0 columns, not a
    // negative number.
    const int n = std::max(0, rs->fieldCount() - dropped);
    std::vector<SqlType> types;
    for (int i = 0; i < n; ++i)
        types.push_back(rs->field(i).type);
    const bool d1 = extendedRules && (same(table, kD1) || same(table, kD1Type));
    const bool e9 = extendedRules && same(table, kE9);
    QStringList values;
    while (!rs->eof()) {
        values.clear();
        for (int i = 0; i < n; ++i) {
            const Value v = rs->value(i);
            // Index 10, the eleventh column: TABs are removed, not turned into blanks, so "a\tb"
            // becomes "ab". It happens before valueText, and these TABs are therefore missing from
            // the replaced count.
            if (d1 && i == 10 && v.isText()) {
                QString s = v.asText();
                s.remove(QLatin1Char('\t'));
                values << valueText(Value(s), types[size_t(i)], &replaced);
            } else if (e9 && i == 11 && v.isText()) {
                // Index 11, the twelfth column, is shortened by SjisLeftB with the limit 5. Both
                // special columns are found by position, so a column inserted before them would
                // move the rule to another one.
                values << valueText(Value(func::SjisLeftB(v.asText(), 5)), types[size_t(i)], &replaced);
            } else {
                values << valueText(v, types[size_t(i)], &replaced);
            }
        }
        out += lineBytes(values);
        rs->moveNext();
    }
    return out;
}

// The Ver.6.0 layout of a table, by column names: the columns the layout
// lacks (left out by the writer, filled by the loader: an empty text in a
// text column, 0 in any other), the finish and room codes it holds in
// three characters (only the last three written), and the columns written
// trimmed of blanks.
struct BasicLayout {
    QString table;
    // Matched against the columns the table really has, so a name it does not have changes nothing
    // in the file or on loading.
    QStringList lacks;
    QStringList lastThree;
    QStringList trimmed;
};

// A table without an entry is written as stored, with each of its columns. SaveBasic and LoadBasic
// both work from this list, so an entry changes the two together.
const std::vector<BasicLayout>& basicLayouts()
{
    static const std::vector<BasicLayout> t = {
        {QStringLiteral("O_建物ﾀｲﾌﾟA4"), {QStringLiteral("ﾀｲﾌﾟﾘﾝｸｷｰ"), QStringLiteral("部分別指示")}, {}, {}},
        {QStringLiteral("オプションＶ２"), {QStringLiteral("仕上リスト区分")}, {}, {}},
        {QStringLiteral("オプションＶ４"),
         {QStringLiteral("V5_Opt_TRELVAN_部位括弧前"), QStringLiteral("V5_Opt_TRELVAN_部位括弧後"),
          QStringLiteral("V4_Opt_TRELVAN_その他出力条件"), QStringLiteral("V4_Opt_TRELVAN_建具合算")},
         {},
         {}},
        {QStringLiteral("O_仕上ﾘｽﾄB1"), {QStringLiteral("部位別集計編集ﾌﾗｸﾞ"), QStringLiteral("科目別集計編集ﾌﾗｸﾞ")},
         {QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ")},
         {}},
        {QStringLiteral("O_仕上ﾘｽﾄB2"), {}, {QStringLiteral("仕上コード")}, {}},
        {QStringLiteral("O_仕上拾Ｄ１"),
         {QStringLiteral("ショットコード"), QStringLiteral("ｶﾃｺﾞﾘ"), QStringLiteral("控除区分"), QStringLiteral("新旧フラグ")},
         {QStringLiteral("部屋ＮＯ"), QStringLiteral("元の部屋部屋ＮＯ")},
         {}},
        {QStringLiteral("O_仕上拾Ｄ９"),
         {QStringLiteral("ﾏｲﾅｽ部位"), QStringLiteral("ﾏｲﾅｽ仕上"), QStringLiteral("ﾏｲﾅｽ仕上計"), QStringLiteral("合成ﾌﾗｸﾞ"),
          QStringLiteral("結合ﾌﾗｸﾞ")},
         {QStringLiteral("仕上仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上")},
         {}},
        {QStringLiteral("O_仕上部屋定型"),
         {QStringLiteral("天井"), QStringLiteral("巾木"), QStringLiteral("タイプ区分"), QStringLiteral("ショットコード")},
         {QStringLiteral("部屋ＮＯ"), QStringLiteral("仕上コード")},
         {QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2")}},
        {QStringLiteral("O_木材拾E1"), {}, {QStringLiteral("部屋NO"), QStringLiteral("元の部屋部屋NO")}, {}},
        {QStringLiteral("オプション"), {}, {QStringLiteral("仕上ｺｰﾄﾞ初期値"), QStringLiteral("部屋NO初期値")}, {}},
        {QStringLiteral("ﾒﾓﾘ式物件"), {QStringLiteral("タイプ区分")}, {}, {}},
        {QStringLiteral("細目"), {}, {QStringLiteral("仕上ｺｰﾄﾞ")}, {}},
    };
    return t;
}

// 印刷情報: the 47 columns the Ver.6.0 layout lacks are its last ones; the
// room ranges of three reports are held in three characters.
const QStringList& printLastThree()
{
    // Kept apart from basicLayouts because 印刷情報 finds its lacking columns by count and so has no
    // entry there.
    static const QStringList t = {QStringLiteral("部位別集計表範囲部屋S"), QStringLiteral("部位別集計表範囲部屋E"),
                                  QStringLiteral("仕上計算書範囲部屋S"), QStringLiteral("仕上計算書範囲部屋E"),
                                  QStringLiteral("木材計算書範囲部屋S"), QStringLiteral("木材計算書範囲部屋E")};
    return t;
}
constexpr int kPrintBasicLacks = 47;

bool listed(const QStringList& names, const QString& name)
{
    return std::any_of(names.begin(), names.end(), [&](const QString& n) { return same(n, name); });
}

// The columns of `table` the Ver.6.0 layout lacks, by the layout above.
QStringList basicLacks(const QString& table, const std::vector<platform::db::ColumnInfo>& cols)
{
    if (same(table, kPrint)) {
        QStringList out;
        // With 50 columns the last 47 start at index 3. The size is compared first because the
        // subtraction is unsigned and would wrap for a narrower table, for which every column then
        // counts as lacking.
        for (size_t i = cols.size() > size_t(kPrintBasicLacks) ? cols.size() - kPrintBasicLacks : 0; i < cols.size(); ++i)
            out << cols[i].name;
        return out;
    }
    for (const BasicLayout& l : basicLayouts())
        if (same(l.table, table))
            return l.lacks;
    return {};
}

QByteArray basicTableBytes(Connection& db, const QString& table, int& replaced)
{
    const std::vector<platform::db::ColumnInfo> cols = db.tableColumns(table);
    const QStringList lacks = basicLacks(table, cols);
    QStringList lastThree, trimmed;
    if (same(table, kPrint))
        lastThree = printLastThree();
    // 印刷情報 has no entry in this list, so the codes set for it just above are not overwritten.
    for (const BasicLayout& l : basicLayouts())
        if (same(l.table, table)) {
            lastThree = l.lastThree;
            trimmed = l.trimmed;
        }
    QStringList names;
    std::vector<SqlType> types;
    std::vector<int> mode; // 0 as stored, 1 last three, 2 trimmed
    for (const auto& c : cols) {
        // Names, types and modes grow together here, so the same index fits all three and the
        // query's result below.
        if (listed(lacks, c.name))
            continue;
        names << br(c.name);
        types.push_back(c.type);
        // The last-three rule wins should a column be named in both lists.
        mode.push_back(listed(lastThree, c.name) ? 1 : listed(trimmed, c.name) ? 2 : 0);
    }
    QByteArray out;
    // If the layout lacks every column there is nothing to select, and the file stays empty.
    if (names.isEmpty())
        return out;
    // The columns are selected by name because those left out can stand anywhere in the table, not
    // just at its end.
    auto rs = db.query(QStringLiteral("SELECT ") + names.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + br(table));
    QStringList values;
    for (; !rs->eof(); rs->moveNext()) {
        values.clear();
        for (int i = 0; i < int(types.size()); ++i) {
            const Value v = rs->value(i);
            QString text = valueText(v, types[size_t(i)], &replaced);
            // "0000012" becomes "012", and a text of three characters or fewer stays as it is. The
            // digits cut off are lost, which is why SaveV6Refusal turns away wider codes and room
            // numbers above 999 beforehand.
            if (mode[size_t(i)] == 1)
                text = text.right(3);
            else if (mode[size_t(i)] == 2)
                text = text.trimmed();
            values << text;
        }
        out += lineBytes(values);
    }
    return out;
}

} // namespace

const QStringList& extendedEmptyTables()
{
    // 名称ﾘｽﾄ leaves the empty tables because the Ver.7.0 layout carries its rows. It stays in
    // extendedTables through the basic list, and extendedLoadTables names it separately so that it
    // is loaded.
    static const QStringList t = [] {
        QStringList l = basicEmptyTables();
        l.removeAll(QStringLiteral("名称ﾘｽﾄ"));
        return l;
    }();
    return t;
}

const QStringList& extendedTables()
{
    static const QStringList t = basicEmptyTables() + basicDataTables() + extendedExtraTables();
    return t;
}

const QStringList& extendedLoadTables()
{
    // The tables saved as empty files are missing here, so loading neither clears nor fills them.
    static const QStringList t = basicDataTables() + QStringList{QStringLiteral("名称ﾘｽﾄ")} + extendedExtraTables();
    return t;
}

SaveResult SaveExtended(Connection& db, const QString& folder, const TableProgress& progress)
{
    SaveResult r;
    // Both lists come from presentTables and hold stored names, so a plain contains is enough
    // below.
    const QStringList empties = presentTables(db, extendedEmptyTables());
    for (const QString& table : presentTables(db, extendedTables())) {
        if (progress)
            progress(table + QStringLiteral(" 情報出力中．．．"));
        const QString file = table + QStringLiteral(".txt");
        QByteArray bytes;
        // An empty table skips the query but still gets its file.
        if (!empties.contains(table))
            bytes = tableBytes(db, table, droppedColumns(table), true, r.replaced);
        writeFile(QDir(folder).filePath(file), bytes);
        r.files << file;
    }
    return r;
}

namespace {

// What a loader does to a table besides filling it from its file.
struct LoadRules {
    // For lacking columns at the table's end, which need no names. Set this or lacks, not both:
    // loadTable would take the appended ones off twice.
    int appended = 0;        // the number 0 after the file's values, for columns the file lacks
    QStringList lacks;       // columns the file lacks, by name: an empty text or 0 (Ver.6.0)
    bool insert = true;      // false: the rows are read and checked, not inserted
    bool zeroDbVer = false;  // バージョン: DBVer set to 0 afterwards
    bool fillFromFirst = false; // 科目設定: blank values of later lines from the first row
    bool zogenFlag = false;  // オプションＶ２: report 増減式小数設定 "0"
};

void loadTable(Connection& db, const QString& table, const QString& folder, const LoadRules& rules, LoadResult& r)
{
    const QString head = QStringLiteral("取込対象") + table;
    // Read before anything is changed; the order of these columns decides which field goes where.
    const std::vector<platform::db::ColumnInfo> cols = db.tableColumns(table);
    // The old rows go before the file is even looked for, so any failure below leaves the table
    // emptied unless the caller rolls back.
    db.execute(QStringLiteral("DELETE FROM ") + br(table));
    const QString path = QDir(folder).filePath(table + QStringLiteral(".txt"));
    // A missing file stops the whole load; a table without rows has to come with a file of zero
    // bytes.
    if (!QFile::exists(path))
        fail(head + QStringLiteral("のファイルが存在しません。"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(head + QStringLiteral("のファイルOpenエラーです。"));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        fail(head + QStringLiteral("のファイル読込エラーです。"));
    f.close();

    // The file's columns first, then those it lacks.
    std::vector<platform::db::ColumnInfo> ordered;
    // One value for each column the file lacks, in the order these columns have at the end of
    // ordered; each row gets the same values.
    std::vector<Value> fills;
    for (const auto& c : cols)
        if (!listed(rules.lacks, c.name))
            ordered.push_back(c);
    for (const auto& c : cols)
        if (listed(rules.lacks, c.name)) {
            ordered.push_back(c);
            // ﾒﾓﾘ式物件 gets "0" (its タイプ区分, the ordinary rooms).
            Value v = platform::db::isTextType(c.type) ? Value(QString()) : Value(0);
            // The text "0" is converted to the column's own type, so a text column gets "0" here
            // instead of the empty text set above.
            if (same(table, QStringLiteral("ﾒﾓﾘ式物件"))) {
                QString cause;
                fieldValue(QStringLiteral("0"), c.type, v, cause);
            }
            fills.push_back(v);
        }
    for (int i = 0; i < rules.appended; ++i)
        fills.push_back(Value(0));
    // The number of fields each line must have. A table of 30 columns with 1 appended gives 29;
    // with 4 named lacking columns it gives 26. Lacking names the table does not have add no fill
    // and so take nothing off.
    const int inFile = int(cols.size()) - rules.appended - int(rules.lacks.isEmpty() ? 0 : fills.size());
    QStringList names;
    for (const auto& c : ordered)
        names << c.name;
    // The position within ordered, where the file's columns come first, so it is also the field's
    // position in a line. It stays -1, meaning no flag, when the column is not found.
    int zogenColumn = -1;
    if (rules.zogenFlag) {
        for (int i = 0; i < int(ordered.size()); ++i)
            if (same(ordered[size_t(i)].name, QStringLiteral("増減式小数設定")))
                zogenColumn = i;
    }

    std::vector<std::vector<Value>> rows;
    // A table the loader reads but never fills (印刷情報 of the all-tables
    // loader): its lines are not looked at.
    if (rules.insert) {
        std::vector<FileColumn> inFileColumns;
        for (int i = 0; i < inFile; ++i)
            inFileColumns.push_back({ordered[size_t(i)].name, ordered[size_t(i)].type});
        LineRefusal refusal;
        // readRows checks and converts the whole file before the first insert, so a bad line is
        // reported without any row of it having been stored.
        if (!readRows(bytes, inFileColumns, rules.fillFromFirst, zogenColumn, &r.zogenKetaFlg, rows, refusal)) {
            const QString where = QStringLiteral("：%1行目").arg(refusal.line);
            // Each case ends in fail, which throws, so none falls through to the next.
            switch (refusal.kind) {
            case LineRefusal::Kind::FieldCount:
                fail(QStringLiteral("取込対象：") + table + QStringLiteral("とテキストファイルの項目数が一致しません。\r") +
                     QStringLiteral("（%1行目：項目数 %2、列数 %3）").arg(refusal.line).arg(refusal.fields).arg(inFile));
            case LineRefusal::Kind::LineTooLong:
                fail(head + where + QStringLiteral("：1行が長すぎます（%1バイトまで）。").arg(kMaxLineBytes));
            case LineRefusal::Kind::NotShiftJis:
                fail(head + where + QStringLiteral("、列「") + refusal.column +
                     QStringLiteral("」に Shift-JIS として読めない文字があります。"));
            case LineRefusal::Kind::NotConverted:
            case LineRefusal::Kind::None:
                fail(head + where + QStringLiteral("、列「") + refusal.column + QStringLiteral("」：") + refusal.cause);
            }
        }
        // The fills follow the file's values, in the same order in which names lists the columns.
        for (auto& row : rows)
            for (const Value& v : fills)
                row.push_back(v);
    }
    // An empty file is valid and leaves the table empty; the version update is skipped too, having
    // no row to act on.
    if (rules.insert && !rows.empty()) {
        try {
            db.bulkInsert(table, names, rows);
            // Done after the insert because the rows bring their own DBVer from the file.
            if (rules.zeroDbVer)
                db.execute(QStringLiteral("UPDATE ") + br(table) + QStringLiteral(" SET DBVer = 0"));
        } catch (const platform::Error& e) {
            fail(QStringLiteral("取込対象：") + table + QStringLiteral("の登録に失敗しました。\r") + e.description());
        }
    }
    // Counts the inserted rows. A table that is read but not filled adds no rows, yet still counts
    // as a table.
    r.rows += rules.insert ? static_cast<long long>(rows.size()) : 0;
    ++r.tables;
}

// The all-tables loader's rules of a table: 印刷情報 read, not inserted;
// バージョン with DBVer 0; blank values of 科目設定 from its first row.
LoadRules allLoadRules(const QString& table)
{
    // LoadAll and LoadAllV5 both start from these rules and add their lacking columns afterwards.
    LoadRules rules;
    rules.insert = !same(table, kPrint);
    rules.zeroDbVer = same(table, QStringLiteral("バージョン"));
    rules.fillFromFirst = same(table, QStringLiteral("科目設定"));
    return rules;
}

// How many of a table's last columns the all-tables writer leaves off;
// -1: the table is written as an empty file.
int allDropped(const QString& table, int columns)
{
    // Callers must test for -1 before passing the result on: tableBytes would take it as a count
    // and ask for one column more than there is.
    if (same(table, QStringLiteral("ﾒﾓﾘ式物件")) || same(table, kPrint))
        return -1;
    if (same(table, QStringLiteral("O_共通概要A11")))
        return std::min(columns, 10);
    // Capped at the table's width. The counts 31, 10 and 1 also stand in v5Lacks, by which
    // LoadAllV5 reads such files, so change them in both places.
    if (same(table, kD1))
        return std::min(columns, 31);
    if (same(table, QStringLiteral("S_仕上ﾘｽﾄ")) || same(table, QStringLiteral("仕上計算書")))
        return std::min(columns, 1);
    return 0;
}

} // namespace

LoadResult LoadExtended(Connection& db, const QString& folder, const TableProgress& progress)
{
    LoadResult r;
    for (const QString& table : presentTables(db, extendedLoadTables())) {
        if (progress)
            progress(table + QStringLiteral(" データ登録中．．．"));
        LoadRules rules;
        // The number SaveExtended dropped from this table; the columns come back as 0.
        rules.appended = droppedColumns(table);
        rules.zogenFlag = same(table, kOptionV2);
        loadTable(db, table, folder, rules, r);
    }
    return r;
}

const QStringList& allExcludedTables()
{
    // Names that allTablesOf leaves out even when the database has them, among them the option and
    // master tables, which therefore keep their rows when such a selection is loaded.
    static const QStringList t = {
        QStringLiteral("dtproperties"), QStringLiteral("増減式新"), QStringLiteral("増減式"),
        QStringLiteral("O_木材拾E9Backup"), QStringLiteral("O_木材拾E91Backup"), QStringLiteral("O_木材拾E1Backup"),
        QStringLiteral("O_仕上拾Ｄ９BK"), QStringLiteral("O_仕上拾Ｄ９Backup"), QStringLiteral("O_仕上拾Ｄ１BK"),
        QStringLiteral("O_仕上拾Ｄ１Backup"), QStringLiteral("O_仕上ﾘｽﾄB2Backup"), QStringLiteral("O_仕上ﾘｽﾄB1Backup"),
        QStringLiteral("O_建具拾３Backup"), QStringLiteral("O_建具拾２Backup"), QStringLiteral("O_建具拾１Backup"),
        QStringLiteral("P_建具拾３"), QStringLiteral("P_仕上ﾘｽﾄB1"), QStringLiteral("P_仕上ﾘｽﾄB2"),
        QStringLiteral("P_木材印刷E1"), QStringLiteral("P_木材拾E91"), QStringLiteral("C_建具廻"),
        QStringLiteral("C_建具拾"), QStringLiteral("C_仕上拾D1"), QStringLiteral("C_仕上拾D9"),
        QStringLiteral("C_木材拾E1"), QStringLiteral("C_木材拾E9"), QStringLiteral("DATATBL"),
        QStringLiteral("オプション"), QStringLiteral("オプションＶ２"), QStringLiteral("オプションＶ３"),
        QStringLiteral("オプションＶ４"), QStringLiteral("オプションＶ５"), QStringLiteral("ログイン"),
        QStringLiteral("ロス率"), QStringLiteral("基本情報"), QStringLiteral("大小部位定義"),
        QStringLiteral("排他制御"), QStringLiteral("自動演算式"), QStringLiteral("自動部位設定"),
        QStringLiteral("資料数量設定"), QStringLiteral("部位ｺｰﾄﾞ設定"), QStringLiteral("ﾏｲﾅｽ部位設定"),
        QStringLiteral("ﾒﾓﾘ式マスター"),
    };
    return t;
}

QStringList allTablesOf(Connection& db, const QStringList& candidates)
{
    QStringList kept;
    for (const QString& t : candidates) {
        // Compared with same rather than contains, so a candidate spelt with another Unicode form
        // of a CP932 character is excluded too.
        const bool excluded = std::any_of(allExcludedTables().begin(), allExcludedTables().end(),
                                          [&](const QString& x) { return same(t, x); });
        if (!excluded)
            kept << t;
    }
    // What remains is reduced to the tables the database has, sorted and without duplicates.
    return presentTables(db, kept);
}

SaveResult SaveAll(Connection& db, const QStringList& tables, const QString& folder, const TableProgress& progress)
{
    SaveResult r;
    // The tables are taken as given, in the caller's order, without a check that they exist;
    // allTablesOf returns a list that fits.
    for (const QString& table : tables) {
        if (progress)
            progress(table + QStringLiteral(" 情報出力中．．．"));
        const QString file = table + QStringLiteral(".txt");
        const int dropped = allDropped(table, int(db.tableColumns(table).size()));
        QByteArray bytes;
        // A count of -1 skips the query and leaves a zero-byte file. The special column rules of
        // the Ver.7.0 layout are switched off here.
        if (dropped >= 0)
            bytes = tableBytes(db, table, dropped, false, r.replaced);
        writeFile(QDir(folder).filePath(file), bytes);
        r.files << file;
    }
    return r;
}

LoadResult LoadAll(Connection& db, const QStringList& tables, const QString& folder, const TableProgress& progress, bool b1Pad)
{
    LoadResult r;
    for (const QString& table : tables) {
        if (progress)
            progress(table + QStringLiteral(" データ登録中．．．"));
        LoadRules rules = allLoadRules(table);
        // With b1Pad, O_仕上ﾘｽﾄB1 is read in its Ver.6.0 width and the two flag columns missing
        // there are filled. Without it, as for the other tables, each line needs a field for every
        // column the table has.
        if (b1Pad && same(table, QStringLiteral("O_仕上ﾘｽﾄB1")))
            rules.lacks = basicLacks(table, db.tableColumns(table));
        loadTable(db, table, folder, rules, r);
    }
    return r;
}

namespace {

// The columns of `table` the Ver.5 project layout lacks (the writer leaves
// them off, the loader fills an empty text or 0): the newest of the
// take-off lines by name, the last ones of the rooms, the outline and two
// result tables by count.
QStringList v5Lacks(const QString& table, const std::vector<platform::db::ColumnInfo>& cols)
{
    // Named one by one, so these columns are found wherever they stand in the table.
    if (same(table, QStringLiteral("O_仕上拾Ｄ９")))
        return {QStringLiteral("集計先部位ｺｰﾄﾞ"), QStringLiteral("ﾏｲﾅｽ部位"), QStringLiteral("ﾏｲﾅｽ仕上"),
                QStringLiteral("ﾏｲﾅｽ仕上計"), QStringLiteral("合成ﾌﾗｸﾞ"), QStringLiteral("結合ﾌﾗｸﾞ")};
    // A table not listed keeps 0, the loop below starts at its end, and the result is empty.
    int last = 0;
    if (same(table, kD1))
        last = 31;
    else if (same(table, QStringLiteral("O_共通概要A11")))
        last = 10;
    else if (same(table, QStringLiteral("S_仕上ﾘｽﾄ")) || same(table, QStringLiteral("仕上計算書")))
        last = 1;
    else if (same(table, kPrint))
        last = 5;
    QStringList out;
    // With 40 columns and a count of 31 the names from index 9 on are returned; a table no wider
    // than the count lacks all its columns.
    for (size_t i = cols.size() > size_t(last) ? cols.size() - size_t(last) : 0; i < cols.size(); ++i)
        out << cols[i].name;
    return out;
}

// A fitting table of the Ver.5 layout: every column, the surroundings count
// by the count rule (count, quantity and formula by name).
QByteArray v5FittingBytes(Connection& db, const QString& table, const QString& countName, int& replaced)
{
    QByteArray out;
    auto rs = db.query(QStringLiteral("SELECT * FROM ") + br(table));
    const int n = rs->fieldCount();
    std::vector<SqlType> types;
    // Stays -1 for a column that is not found; without all three the count rule is not applied and
    // the rows go out as stored.
    int countCol = -1, qtyCol = -1, formulaCol = -1;
    for (int i = 0; i < n; ++i) {
        types.push_back(rs->field(i).type);
        const QString name = rs->field(i).name;
        if (same(name, countName))
            countCol = i;
        else if (same(name, QStringLiteral("数量")))
            qtyCol = i;
        else if (same(name, QStringLiteral("附属計算式")))
            formulaCol = i;
    }
    QStringList values;
    for (; !rs->eof(); rs->moveNext()) {
        values.clear();
        QString count, formula, quantity;
        // The count is tested for NULL before use, while a NULL formula or quantity goes into the
        // rule as an empty text.
        if (countCol >= 0 && formulaCol >= 0 && qtyCol >= 0 && !rs->value(countCol).isNull()) {
            count = rs->value(countCol).toDisplayText();
            formula = rs->value(formulaCol).isNull() ? QString() : rs->value(formulaCol).toDisplayText();
            quantity = rs->value(qtyCol).isNull() ? QString() : rs->value(qtyCol).toDisplayText();
            // The count and the formula are written as they stand after this call. The quantity is
            // handed in too, but its column is written from the stored value.
            V5_CountRule(count, formula, quantity);
        }
        // A NULL count has no number to carry: the row is written as stored.
        const bool ruled = countCol >= 0 && formulaCol >= 0 && qtyCol >= 0 && !rs->value(countCol).isNull();
        for (int i = 0; i < n; ++i) {
            if (ruled && i == countCol)
                values << valueText(Value(count), types[size_t(i)], &replaced);
            else if (ruled && i == formulaCol)
                values << valueText(Value(formula), types[size_t(i)], &replaced);
            else
                values << valueText(rs->value(i), types[size_t(i)], &replaced);
        }
        out += lineBytes(values);
    }
    return out;
}

} // namespace

SaveResult SaveAllV5(Connection& db, const QStringList& tables, const QString& folder, D9_Cal::ConvFlags& flags,
                     const TableProgress& progress, int formatCode)
{
    SaveResult r;
    for (const QString& table : tables) {
        if (progress)
            progress(table + QStringLiteral(" 情報出力中．．．"));
        const QString file = table + QStringLiteral(".txt");
        // Stays empty for ﾒﾓﾘ式物件, which no branch below fills, so its file has zero bytes.
        QByteArray bytes;
        // The order of the tests matters for 印刷情報: allDropped answers -1 for it, so its own branch
        // has to come first for its rows to be written. Format code 55 keeps all its columns, any
        // other drops the last five.
        if (same(table, QStringLiteral("O_建具拾２")))
            bytes = v5FittingBytes(db, table, QStringLiteral("附属個所"), r.replaced);
        else if (same(table, QStringLiteral("O_建具拾C1")))
            bytes = v5FittingBytes(db, table, QStringLiteral("個所"), r.replaced);
        else if (same(table, QStringLiteral("O_仕上拾Ｄ９")))
            bytes = V5_TakeoffLinesBytes(db, flags, r.replaced);
        else if (same(table, kPrint))
            bytes = tableBytes(db, table, formatCode == 55 ? 0 : int(v5Lacks(table, db.tableColumns(table)).size()), false,
                               r.replaced);
        else if (allDropped(table, int(db.tableColumns(table).size())) >= 0)
            bytes = tableBytes(db, table, allDropped(table, int(db.tableColumns(table).size())), false, r.replaced);
        writeFile(QDir(folder).filePath(file), bytes);
        r.files << file;
    }
    return r;
}

LoadResult LoadAllV5(Connection& db, const QStringList& tables, const QString& folder, const TableProgress& progress)
{
    LoadResult r;
    for (const QString& table : tables) {
        // The floor templates and memory formulas of the project are not
        // part of the layout: they stay empty.
        if (same(table, QStringLiteral("O_仕上部屋定型")) || same(table, QStringLiteral("ﾒﾓﾘ式物件"))) {
            // These tables are cleared and left at that: no file is needed, no progress is shown
            // and they are not counted in the result.
            db.execute(QStringLiteral("DELETE FROM ") + br(table));
            continue;
        }
        if (progress)
            progress(table + QStringLiteral(" データ登録中．．．"));
        LoadRules rules = allLoadRules(table);
        // Gives the lines of the rooms, the outline and the take-off table their narrower width,
        // with the missing columns filled by loadTable. For 印刷情報 it has no effect, as its rows are
        // not inserted.
        rules.lacks = v5Lacks(table, db.tableColumns(table));
        loadTable(db, table, folder, rules, r);
    }
    return r;
}

const QStringList& basicTables()
{
    // Data and empty tables together, because the layout has a file for both kinds.
    static const QStringList t = basicEmptyTables() + basicDataTables();
    return t;
}

// Tables written empty are left out, so a load does not clear them.
const QStringList& basicLoadTables() { return basicDataTables(); }

SaveResult SaveBasic(Connection& db, const QString& folder, const TableProgress& progress)
{
    SaveResult r;
    // Decides which files stay at zero bytes; unlike in SaveExtended, 名称ﾘｽﾄ is one of them.
    const QStringList empties = presentTables(db, basicEmptyTables());
    for (const QString& table : presentTables(db, basicTables())) {
        if (progress)
            progress(table + QStringLiteral(" 情報出力中．．．"));
        const QString file = table + QStringLiteral(".txt");
        QByteArray bytes;
        // basicTableBytes selects by column name, so the columns the Ver.6.0 layout lacks are left
        // out wherever they stand.
        if (!empties.contains(table))
            bytes = basicTableBytes(db, table, r.replaced);
        writeFile(QDir(folder).filePath(file), bytes);
        r.files << file;
    }
    return r;
}

LoadResult LoadBasic(Connection& db, const QString& folder, const TableProgress& progress)
{
    LoadResult r;
    for (const QString& table : presentTables(db, basicLoadTables())) {
        if (progress)
            progress(table + QStringLiteral(" データ登録中．．．"));
        LoadRules rules;
        // The same function the writer uses, applied to the table as it is in this database, so
        // files from SaveBasic fit when the columns are the same.
        rules.lacks = basicLacks(table, db.tableColumns(table));
        // Lets the result report whether some line of オプションＶ２ holds "0" in 増減式小数設定.
        rules.zogenFlag = same(table, kOptionV2);
        loadTable(db, table, folder, rules, r);
    }
    return r;
}

} // namespace exchange::texttables
