/*
 * Fills the settings tables of a project database from the installation's own databases.
 * Opt_SetDefault is driven by a static description of tables and columns: it empties the targets,
 * then reads each source table, converts the values column by column and inserts the result. The
 * three copy functions use the same read and insert helpers with column lists of their own and
 * take the values unconverted. Each of these functions works on an open connection and has an
 * overload that opens the database by name around it. Errors are not caught here and reach the
 * caller.
 */
#include "projects/option_defaults.h"

#include "app/options.h"
#include "app/serverconn.h"

#include <QStringList>
#include <vector>

using platform::Value;
using platform::db::Connection;
using platform::db::CursorType;
using platform::db::LockType;

namespace {

// How a column's value is made from the default row's.
enum class How { Text, Number, Unchanged };

// One column, carrying the same name in the source table and in the project's table. emptyNumber
// has an effect with How::Number alone.
struct Col {
    QString name;
    How how = How::Text;
    int emptyNumber = 0; // what an empty source value gives for a number
};

enum class Source { BasicInfo, FittingsMaster };
// KeyOne takes the row with キー 1 and guarantees one row in the project even when the source has
// none; All copies whatever rows there are, possibly none.
enum class Rows { All, KeyOne };

// One table to copy. The name serves for both sides, so source and project must share the table
// name and the listed column names.
struct DefaultTable {
    QString table;
    Source source = Source::BasicInfo;
    Rows rows = Rows::All;
    std::vector<Col> cols;
};

// Columns added here keep emptyNumber at 0; a number with another default has to be pushed on its
// own.
void add(std::vector<Col>& cols, How how, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* n : names)
        cols.push_back({QString::fromUtf16(n), how});
}

// "<stem>1" .. "<stem>n" (half-width digits).
void addNumbered(std::vector<Col>& cols, How how, const QString& stem, int from, int to)
{
    // Both ends are included: the stem Opt_ with 14 and 20 gives the seven columns Opt_14 to
    // Opt_20.
    for (int n = from; n <= to; ++n)
        cols.push_back({stem + QString::number(n), how});
}

std::vector<Col> optionCols()
{
    std::vector<Col> c;
    add(c, How::Text, {u"名称ﾏｽﾀｰ", u"単位ﾏｽﾀｰ", u"用途ﾏｽﾀｰ", u"構造ﾏｽﾀｰ", u"仕上ﾘｽﾄﾌｧｲﾙ", u"内部建具", u"外部建具",
                       u"共用建具", u"仕上ｺｰﾄﾞ初期値", u"部屋NO初期値", u"名称ﾏｽﾀｰserver名"});
    add(c, How::Number, {u"細目設定"});
    return c;
}

std::vector<Col> optionV2Cols()
{
    std::vector<Col> c;
    add(c, How::Text, {u"工事科目コード"});
    // Builds 5 x 3 x 2 = 30 text columns, from 建具部位床１Ｓ to 建具部位天井３Ｅ. The digits are full-width,
    // which is why addNumbered does not fit here.
    for (const char16_t* part : {u"床", u"巾木", u"壁", u"廻縁", u"天井"})
        for (const char16_t* n : {u"１", u"２", u"３"})
            for (const char16_t* end : {u"Ｓ", u"Ｅ"})
                c.push_back({QStringLiteral("建具部位") + QString::fromUtf16(part) + QString::fromUtf16(n)
                                 + QString::fromUtf16(end),
                             How::Text});
    add(c, How::Text, {u"ﾃﾞﾓﾓｰﾄﾞ", u"接続ﾀｲﾑｱｳﾄ秒数", u"建具計算式設定", u"増減式小数設定"});
    addNumbered(c, How::Text, QStringLiteral("Opt_"), 14, 20);
    add(c, How::Text, {u"ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞ"});
    add(c, How::Number,
        {u"乗算記号指示", u"行計指示", u"建具開口指示", u"資料有無指示", u"ガラス資料指示", u"部位名称指示",
         u"建具付属材規格指示", u"木材規格指示", u"部屋寸法出力設定", u"仕上ﾘｽﾄ出力列数", u"空白列出力設定",
         u"仕上ﾘｽﾄ出力順", u"仕上ｺｰﾄﾞ自動設定", u"増減式入力設定", u"ｴﾗｰ表示画面設定", u"建具寸法小数区分",
         u"CSV名称出力設定", u"Opt_10", u"部屋NO自動設定"});
    // These keep a null from the default row as null instead of turning it into an empty string or
    // 0.
    add(c, How::Unchanged, {u"建具記号変換", u"形状表示", u"仕上リスト区分"});
    return c;
}

std::vector<Col> optionV3Cols()
{
    std::vector<Col> c;
    // Numbers 21 to 30 of this stem are text and 1 to 20, added below, are numbers. The two ranges
    // must stay apart, or a column would be named twice in the query and the insert.
    addNumbered(c, How::Text, QStringLiteral("V3_Opt_"), 21, 30);
    add(c, How::Number, {u"キー", u"名称ﾏｽﾀｰ参照表示", u"部位別集計表空白行出力", u"部位別集計表規格行出力",
                         u"仕上計算書規格行出力"});
    // An empty source value gives 10 here, not the usual 0.
    c.push_back({QStringLiteral("細目コード番号"), How::Number, 10});
    add(c, How::Number, {u"エラー表示初期設定"});
    addNumbered(c, How::Number, QStringLiteral("V3_Opt_"), 1, 20);
    return c;
}

std::vector<Col> optionV4Cols()
{
    std::vector<Col> c;
    // The first three names end in 仕上区分集計; fixedRow recognises them by that ending and gives them
    // "0", so renaming them changes the fallback row.
    add(c, How::Text, {u"V4_Opt_内部仕上区分集計", u"V4_Opt_外部仕上区分集計", u"V4_Opt_雑仕上区分集計",
                       u"V4_Opt_階別指示"});
    addNumbered(c, How::Text, QStringLiteral("V4_Opt_科目別集計要素"), 1, 6);
    addNumbered(c, How::Text, QStringLiteral("V4_Opt_科目別階別集計要素"), 1, 6);
    add(c, How::Text, {u"V4_Opt_TRELVAN_内外区分名称記号_左", u"V4_Opt_TRELVAN_内外区分名称記号_右",
                       u"V4_Opt_TRELVAN_仕上区分名称記号_左", u"V4_Opt_TRELVAN_仕上区分名称記号_右"});
    addNumbered(c, How::Text, QStringLiteral("V4_Opt_"), 21, 30);
    add(c, How::Number, {u"キー", u"V4_Opt_名称ﾏｽﾀｰ取込", u"V4_Opt_科目別集計ﾀｲﾌﾟ", u"V4_Opt_階別科目別集計選択",
                         u"V4_Opt_階別科目別集計ﾀｲﾌﾟ", u"V4_Opt_階別科目別集計建具", u"V4_Opt_仕上表下地材場所設定",
                         u"V4_Opt_場所印刷_仕上ﾘｽﾄ", u"V4_Opt_場所印刷_部位別集計表", u"V4_Opt_場所印刷_仕上計算書"});
    // An empty value becomes 2, as it does for V4_Opt_TRELVAN_出力バージョン below.
    c.push_back({QStringLiteral("V4_Opt_屋根勾配小数桁"), How::Number, 2});
    add(c, How::Number,
        {u"V4_Opt_資料数量出力設定", u"V4_Opt_仕上区分既定値_内部", u"V4_Opt_仕上区分既定値_外部",
         u"V4_Opt_仕上区分既定値_雑", u"V4_Opt_TRELVAN_データ出力ﾀｲﾌﾟ", u"V4_Opt_TRELVAN_出力数量",
         u"V4_Opt_TRELVAN_数量端数丸め", u"V4_Opt_TRELVAN_科目別_部位_名称文字セット",
         u"V4_Opt_TRELVAN_部分別_部位_名称文字セット", u"V4_Opt_TRELVAN_場所名称未入力時設定",
         u"V4_Opt_TRELVAN_名称空白文字挿入"});
    c.push_back({QStringLiteral("V4_Opt_TRELVAN_出力バージョン"), How::Number, 2});
    addNumbered(c, How::Number, QStringLiteral("V4_Opt_"), 1, 20);
    return c;
}

const std::vector<DefaultTable>& defaultTables()
{
    // Built once, on the first call, and shared by reference afterwards. The order of the entries
    // is the order in which the tables are emptied and filled.
    static const std::vector<DefaultTable> tables = [] {
        std::vector<DefaultTable> t;
        auto table = [&](const char16_t* name, std::vector<Col> cols, Source src = Source::BasicInfo,
                         Rows rows = Rows::All) { t.push_back({QString::fromUtf16(name), src, rows, std::move(cols)}); };
        table(u"オプション", optionCols());
        table(u"オプションＶ２", optionV2Cols());
        table(u"オプションＶ３", optionV3Cols(), Source::BasicInfo, Rows::KeyOne);
        table(u"オプションＶ４", optionV4Cols(), Source::BasicInfo, Rows::KeyOne);
        std::vector<Col> c;
        add(c, How::Text, {u"オプションキー"});
        add(c, How::Unchanged, {u"オプション値"});
        table(u"オプションＶ５", std::move(c));
        // The vector was moved from just above, so it is set to empty before it collects the next
        // table's columns; the same goes for each reset below.
        c = {};
        add(c, How::Text, {u"単位ｺｰﾄﾞ"});
        add(c, How::Number, {u"ロス率"});
        table(u"ロス率", std::move(c));
        c = {};
        // Gives 5 x 4 = 20 text columns, 床１ to 廻縁４, again with full-width digits.
        for (const char16_t* part : {u"床", u"巾木", u"壁", u"天井", u"廻縁"})
            for (const char16_t* n : {u"１", u"２", u"３", u"４"})
                c.push_back({QString::fromUtf16(part) + QString::fromUtf16(n), How::Text});
        add(c, How::Number, {u"ID"});
        table(u"資料数量設定", std::move(c));
        c = {};
        add(c, How::Text, {u"元部位コード"});
        addNumbered(c, How::Text, QStringLiteral("連携部位コード"), 1, 7);
        add(c, How::Unchanged, {u"連番"});
        table(u"自動部位設定", std::move(c));
        c = {};
        add(c, How::Text, {u"大部位ｺｰﾄﾞ", u"表示名称", u"小部位ｺｰﾄﾞ範囲1下限", u"小部位ｺｰﾄﾞ範囲1上限",
                           u"小部位ｺｰﾄﾞ範囲2下限", u"小部位ｺｰﾄﾞ範囲2上限"});
        add(c, How::Unchanged, {u"ｷｰ"});
        table(u"大小部位定義", std::move(c));
        c = {};
        add(c, How::Text, {u"床部位ｺｰﾄﾞ", u"巾木部位ｺｰﾄﾞ", u"壁部位ｺｰﾄﾞ", u"天井部位ｺｰﾄﾞ", u"廻縁部位ｺｰﾄﾞ"});
        add(c, How::Unchanged, {u"内外ﾌﾗｸﾞ"});
        table(u"部位ｺｰﾄﾞ設定", std::move(c));
        c = {};
        add(c, How::Text, {u"内外", u"本体科目コード", u"本体集計コード", u"建具形状", u"巾木欠除", u"附属分類コード",
                           u"附属材料コード", u"附属材料名称", u"附属規格コード", u"附属規格名称", u"附属単位コード",
                           u"附属科目コード", u"附属科目名称", u"附属集計コード", u"附属集計名称", u"附属計算式",
                           u"附属倍数"});
        add(c, How::Unchanged, {u"ガラスフラグ", u"枝番"});
        // The one entry read from the fittings master instead of the basic information.
        table(u"建具関連ﾏｽﾀｰ", std::move(c), Source::FittingsMaster);
        c = {};
        add(c, How::Text, {u"元部位コード", u"ﾏｲﾅｽ部位"});
        table(u"ﾏｲﾅｽ部位設定", std::move(c));
        return t;
    }();
    return tables;
}

bool isEmptyValue(const Value& v) { return v.isNull() || v.isEmpty(); }

// Converts one source value by its column's rule. Text never stays null: an empty value becomes an
// empty string and others their display text. A number is replaced when empty, so a null 細目コード番号
// gives 10, and otherwise passes with the type it was read with.
Value made(const Col& c, const Value& v)
{
    switch (c.how) {
    case How::Text: return isEmptyValue(v) ? Value(QString()) : Value(v.toDisplayText());
    case How::Number: return isEmptyValue(v) ? Value(c.emptyNumber) : v;
    case How::Unchanged: return v;
    }
    return v;
}

// Keeps the order of the descriptions. Query, converted values and insert are matched by position,
// so they must all use this one order.
QStringList names(const std::vector<Col>& cols)
{
    QStringList n;
    for (const Col& c : cols)
        n << c.name;
    return n;
}

// The row written when the defaults hold no row with キー 1: every column as
// an empty source value gives it, with キー 1 and the finish-class summing
// switches "0".
std::vector<Value> fixedRow(const std::vector<Col>& cols)
{
    std::vector<Value> row;
    for (const Col& c : cols) {
        // Without this case キー would come out as 0, the empty value of a number column, and a
        // lookup of キー 1 would miss the row.
        if (c.name == QStringLiteral("キー"))
            row.push_back(Value(1));
        else if (c.name.endsWith(QStringLiteral("仕上区分集計")))
            row.push_back(Value(QStringLiteral("0")));
        else
            row.push_back(made(c, Value::null()));
    }
    return row;
}

// The basic-information connection: the sign-in one, or one of its own.
struct BasicInfo {
    // The pointer to work with; it is not owned through this member. Only a connection opened here
    // sits in own and ends with this object, so the sign-in connection stays open for its other
    // users.
    Connection* cn = nullptr;
    std::unique_ptr<Connection> own;
    explicit BasicInfo(app::AppState& s)
    {
        cn = s.cnSystem;
        if (!cn) {
            own = app::OpenDatabase(s, mdlChgSQL::kKihonJohoDB);
            cn = own.get();
        }
    }
};

// Reads `columns` of every row of `table` on `source` (optionally filtered).
std::vector<std::vector<Value>> readRows(Connection& source, const QString& table, const QStringList& columns,
                                         const QString& where = {}, const platform::db::Params& params = {},
                                         long long limit = -1)
{
    // Table, column names and filter go into the statement as they stand, so they must come from
    // the code; values belong in params. The filter has to begin with a blank, as " WHERE キー = 1"
    // does, because none is added.
    auto rs = source.query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                               + table + where,
                           params, CursorType::ForwardOnly, LockType::ReadOnly);
    std::vector<std::vector<Value>> rows;
    // A negative limit reads to the end. With limit 1 and two matching rows, the first is kept and
    // the loop stops without reading the second.
    for (; !rs->eof() && (limit < 0 || static_cast<long long>(rows.size()) < limit); rs->moveNext()) {
        std::vector<Value> r;
        for (int i = 0; i < columns.size(); ++i)
            r.push_back(rs->value(i));
        rows.push_back(std::move(r));
    }
    return rows;
}

// Inserts without emptying the table first; the caller has already truncated it. With no rows the
// insert is skipped and the table stays empty.
void refill(Connection& project, const QString& table, const QStringList& columns,
            const std::vector<std::vector<Value>>& rows)
{
    if (!rows.empty())
        project.bulkInsert(table, columns, rows);
}

// Runs fn on a connection opened for this one call. If fn throws, the explicit close is passed
// over and the connection is released by its owning pointer.
template <class Fn>
void withDatabase(app::AppState& s, const QString& database, Fn fn)
{
    auto project = app::OpenDatabase(s, database);
    fn(*project);
    project->close();
}

} // namespace

namespace projects {

void Opt_SetDefault(app::AppState& s, Connection& project)
{
    // All target tables are emptied in a first pass, before any source is opened or read, so no
    // earlier content mixes with the defaults.
    for (const DefaultTable& t : defaultTables())
        project.truncateTable(t.table);
    BasicInfo basic(s);
    std::unique_ptr<Connection> fittings;
    for (const DefaultTable& t : defaultTables()) {
        Connection* source = basic.cn;
        if (t.source == Source::FittingsMaster) {
            // Opened for this table alone and closed again at the end of the same round; the other
            // tables read from the basic information.
            fittings = app::OpenDatabase(s, mdlChgSQL::kTateguMstDB);
            source = fittings.get();
        }
        const QStringList columns = names(t.cols);
        std::vector<std::vector<Value>> rows;
        // The limit of 1 keeps the project at a single option row even if the source holds several
        // with キー 1.
        if (t.rows == Rows::KeyOne)
            rows = readRows(*source, t.table, columns, QStringLiteral(" WHERE キー = 1"), {}, 1);
        else
            rows = readRows(*source, t.table, columns);
        // Converts in place; position i of a row belongs to column i because the query was built
        // from the same list.
        for (auto& r : rows)
            for (size_t i = 0; i < r.size(); ++i)
                r[i] = made(t.cols[i], r[i]);
        // An empty source leaves an ordinary table empty, but the two KeyOne tables, オプションＶ３ and
        // オプションＶ４, still get their row.
        if (t.rows == Rows::KeyOne && rows.empty())
            rows.push_back(fixedRow(t.cols));
        refill(project, t.table, columns, rows);
        if (fittings) {
            fittings->close();
            fittings.reset();
        }
    }
}

void Opt_SetDefault(app::AppState& s, const QString& database)
{
    withDatabase(s, database, [&](Connection& c) { Opt_SetDefault(s, c); });
}

} // namespace projects

namespace projects {

// Copies one row of the cost-item settings. No default is put in for empty values, so a null
// arrives as null, and an empty master leaves the project's table without a row.
void KamokuSet_Copy(app::AppState& s, Connection& project)
{
    const QStringList columns{QStringLiteral("建具本体"),   QStringLiteral("集計先科目１"), QStringLiteral("集計先科目２"),
                              QStringLiteral("建具塗装"),   QStringLiteral("建具ガラス"),   QStringLiteral("建具モルタル"),
                              QStringLiteral("建具コーキング"), QStringLiteral("建具金物"), QStringLiteral("建具内装"),
                              QStringLiteral("建具その他"), QStringLiteral("仕上拾い"),     QStringLiteral("木材本体"),
                              QStringLiteral("木材塗装")};
    project.truncateTable(QStringLiteral("科目設定"));
    auto master = app::OpenDatabase(s, mdlChgSQL::kKamokuSetDB);
    refill(project, QStringLiteral("科目設定"), columns, readRows(*master, QStringLiteral("科目設定"), columns, {}, {}, 1));
    master->close();
}

// Replaces the project's automatic formulas with all rows of the basic information, values
// unchanged.
void JidoEnzan_Copy(app::AppState& s, Connection& project)
{
    const QStringList columns{QStringLiteral("ﾀｲﾌﾟ"), QStringLiteral("コード"), QStringLiteral("演算式"),
                              QStringLiteral("備考")};
    project.truncateTable(QStringLiteral("自動演算式"));
    BasicInfo basic(s);
    refill(project, QStringLiteral("自動演算式"), columns, readRows(*basic.cn, QStringLiteral("自動演算式"), columns));
}

// Unlike the other copies, source and target differ in table name and columns, so each row is
// rebuilt before the insert.
void MemoryShiki_Copy(app::AppState& s, Connection& project)
{
    project.truncateTable(QStringLiteral("ﾒﾓﾘ式物件"));
    BasicInfo basic(s);
    auto rows = readRows(*basic.cn, QStringLiteral("ﾒﾓﾘ式マスター"),
                         {QStringLiteral("コード"), QStringLiteral("記号"), QStringLiteral("計算式"), QStringLiteral("コメント")});
    // Four source values become seven: (コード, 記号, 計算式, コメント) turns into (0, 0, コード, 記号, 計算式, 0,
    // コメント), in the order of the column list below. The new list is complete before it is
    // assigned, so reading r while replacing it is sound.
    for (auto& r : rows)
        r = {Value(0), Value(0), r[0], r[1], r[2], Value(0), r[3]};
    refill(project, QStringLiteral("ﾒﾓﾘ式物件"),
           {QStringLiteral("タイプ区分"), QStringLiteral("キー１"), QStringLiteral("コード"), QStringLiteral("記号"),
            QStringLiteral("計算式"), QStringLiteral("計"), QStringLiteral("コメント")},
           rows);
}

void KamokuSet_Copy(app::AppState& s, const QString& database)
{
    withDatabase(s, database, [&](Connection& c) { KamokuSet_Copy(s, c); });
}

void JidoEnzan_Copy(app::AppState& s, const QString& database)
{
    withDatabase(s, database, [&](Connection& c) { JidoEnzan_Copy(s, c); });
}

void MemoryShiki_Copy(app::AppState& s, const QString& database)
{
    withDatabase(s, database, [&](Connection& c) { MemoryShiki_Copy(s, c); });
}

} // namespace projects
