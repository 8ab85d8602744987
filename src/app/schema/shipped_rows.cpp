#include "app/schema/shipped_rows.h"

#include "app/schema/check_texts.h"

#include "platform/db/driver.h"
#include "platform/error.h"

#include <QSet>

namespace schema {

using platform::Error;
using platform::Value;
using platform::db::Connection;
using Row = std::vector<Value>;

namespace {

Value text(const char16_t* s)
{
    return Value(QString::fromUtf16(s));
}

// Full-width digits of a number ("２０").
QString wideNumber(int n)
{
    QString s = QString::number(n);
    for (QChar& c : s)
        c = QChar(c.unicode() - u'0' + 0xFF10);
    return s;
}

// ---- error texts ----------------------------------------------------------------

struct ErrorText {
    const char16_t* code;
    const char16_t* level;
    const char16_t* column;
    const char16_t* message;
    const char16_t* remedy;
    const char16_t* item;   // nullptr: null
    const char16_t* flag;   // nullptr: null
};

// The texts of the checks; an empty text stays empty, nullptr is null.
const ErrorText kErrorTexts[] = {
    // kept current by the output-option upgrade
    {u"D91460", u"E", u"20-73", u"数式エラー", u"ショット記号aa～zzを確認する", u"計算式", u"2"},
    {u"Y99999", u"W", u"", u"計算式チェックなし", u"チェック計算処理を実行する", nullptr, nullptr},
    {u"D91470", u"W", u"20-73", u"マイナス仕上建具記号", u"計算式を確認する", u"計算式", nullptr},
    {u"C12500", u"E", u"", u"メモ入力エラー", u"計算式が未入力のときはスペースにする", u"メモ", nullptr},
    {u"D91480", u"E", u"", u"仕上区分ｺｰﾄﾞエラー", u"概要３科目で入力した仕上区分ｺｰﾄﾞを入力する", u"仕上区分ｺｰﾄﾞ", u"1"},
    // the checks of the finish list, fittings and finish take-off
    {u"B10570", u"W", u"", u"集計先部位", u"使用している部位コードを入力する", u"集計先部位", u""},
    {u"B10571", u"E", u"", u"集計先コードが部位コードと同じ", u"集計先部位ｺｰﾄﾞは部位コードと同じ場合はスペースにする", u"集計先部位", u""},
    // the finish dialog of the by-part summary editor: the cost item, and
    // the summary code against the take-off lines of the same cost item
    {u"B10090", u"E", u"", u"振替科目エラー", u"振替科目を入力する", u"振替科目", u""},
    {u"B10400", u"E", u"", u"集計コードエラー", u"仕上拾いで集計コードの無い科目には集計コードを入力しない", u"集計", u""},
    {u"B10510", u"E", u"", u"集計コードエラー", u"仕上拾いで集計コードの有る科目には集計コードを入力する", u"集計", u""},
    {u"C10435", u"E", u"45", u"材料区分エラー", u"１～７を入力する", u"建具廻り材料区分", u""},
    {u"C12300", u"E", u"", u"数式エラー", u"計算式を入力する", u"計算式", u""},
    {u"C12301", u"E", u"", u"数式エラー", u"計算式で使用できる建具寸法記号はW,H,A,Bである", u"計算式", u""},
    {u"C12302", u"E", u"", u"数式エラー", u"１行内で四則演算が出来る式を入力する", u"計算式", u""},
    {u"C12303", u"E", u"", u"数式エラー", u"建具形状が空白、13の場合に計算式で使用できる建具寸法記号はW,Hである", u"計算式", u""},
    {u"C12310", u"E", u"", u"数式エラー", u"１行内で四則演算が出来る式を入力する", u"建具面積計算式", u""},
    {u"D90280", u"E", u"20-73", u"数式エラー", u"部屋形状記号a～tを確認する", u"計算式", u""},
    {u"D90300", u"E", u"20-73", u"ﾒﾓﾘ式記号登録無し", u"登録したﾒﾓﾘ式記号を使用する", u"計算式", u""},
    {u"D90310", u"E", u"20-73", u"ﾒﾓﾘ式記号登録エラー", u"登録したﾒﾓﾘ式記号を使用する", u"計算式", u""},
    {u"D90320", u"E", u"20-73", u"ﾒﾓﾘ式記号登録エラー", u"四則演算が出来る式を入力する", u"計算式", u""},
    {u"D90330", u"E", u"20-73", u"ﾒﾓﾘ式記号登録エラー", u"ﾒﾓﾘ式記号が循環参照している", u"計算式", u""},
    {u"D90340", u"E", u"20-73", u"ﾒﾓﾘ式記号登録エラー", u"部屋寸法の入力無しの時は部屋寸法記号Ａ～Ｆ、Ｌ～Ｎ、Ｓは使用しない", u"計算式", u""},
    {u"D90350", u"E", u"20-73", u"ﾒﾓﾘ式記号登録エラー", u"メモリー記号、建具記号は使用しない", u"計算式", u""},
    {u"D90360", u"E", u"20-73", u"ﾒﾓﾘ式記号登録エラー", u"部屋形状記号a～tを確認する", u"計算式", u""},
    {u"D90370", u"E", u"20-73", u"ﾒﾓﾘ式記号登録エラー", u"使用できる部屋形状記号はa～tである", u"計算式", u""},
    {u"D91240", u"W", u" 3- 5", u"減分対象部位コードエラー", u"計算条件に部位コードが未入力", u"増減式", u""},
    // Formula errors of the take-off whose remedy is all we hold: written as
    // the formula errors beside them (level E, the formula's columns).
    {u"D90120", u"E", u"20-73", u"数式エラー", u"メモリーＡＡ～ＺＺを入力する（Ｘは除く）", u"計算式", u""},
    {u"D90230", u"E", u"20-73", u"数式エラー", u"部屋寸法の入力無しの時は部屋寸法記号Ａ～Ｆ、Ｌ～Ｎ、Ｓは使用しない", u"計算式", u""},
};

Value textOrNull(const char16_t* s)
{
    return s ? text(s) : Value::null();
}

// The texts of the detail-code check: per take-off area ("B1" finish
// take-off, "C1" fittings, "E9" timber) and group (base 3000 code, 4000 unit,
// 5000 to 8000 kind of take-off), code base + 4 × detail number + class.
void addDetailCodeTexts(std::vector<Row>& rows)
{
    const char16_t* const areas[] = {u"B1", u"C1", u"E9"};
    const char16_t* const classes[] = {u"内", u"外", u"雑", u"無"};
    const char16_t* const kinds[] = {u"仕上拾い", u"建具本体", u"建具廻り", u"木材拾い"};
    for (const char16_t* area : areas) {
        for (int base = 3000; base <= 8000; base += 1000) {
            for (int k = 0; k <= 20; ++k) {
                for (int c = 0; c < 4; ++c) {
                    const QString detail = QString::fromUtf16(classes[c]) + (k == 0 ? QString() : wideNumber(k));
                    const QString code = QString::fromUtf16(area) + QString::number(base + 4 * k + c);
                    QString column, message, remedy, item;
                    if (base == 3000) {
                        message = QStringLiteral("細目%1コードエラー").arg(detail);
                        remedy = QStringLiteral("数字を入力する");
                        item = QStringLiteral("細目%1コード").arg(detail);
                    } else if (base == 4000) {
                        column = QStringLiteral("57");
                        message = QStringLiteral("単位コードエラー");
                        remedy = QStringLiteral("細目%1コード別に単位コードを統一する").arg(detail);
                        item = QStringLiteral("単位コード");
                    } else {
                        const QString kind = QString::fromUtf16(kinds[(base - 5000) / 1000]);
                        message = QStringLiteral("%1の明細とは集計できない").arg(kind);
                        remedy = QStringLiteral("%1の明細と集計してる。細目%2コード別に拾い区分を統一する").arg(kind, detail);
                        item = QStringLiteral("細目%1コード").arg(detail);
                    }
                    rows.push_back({code, QStringLiteral("E"), column, message, remedy, item, QString()});
                }
            }
        }
    }
}

ShippedTable errorTexts()
{
    ShippedTable t{QStringLiteral("エラーファイル"),
                   {QStringLiteral("エラーコード"), QStringLiteral("区分"), QStringLiteral("カラム"),
                    QStringLiteral("エラー内容"), QStringLiteral("エラー対処"), QStringLiteral("項目名"),
                    QStringLiteral("仕上拾いフラグ")},
                   {}};
    QSet<QString> codes;
    for (const ErrorText& e : kErrorTexts) {
        t.rows.push_back({text(e.code), text(e.level), text(e.column), text(e.message), text(e.remedy),
                          textOrNull(e.item), textOrNull(e.flag)});
        codes.insert(QString::fromUtf16(e.code));
    }
    // Every code the checks of a calculation write has its row.
    for (const CheckErrorText& e : checkErrorTexts())
        if (!codes.contains(QString::fromUtf16(e.code)))
            t.rows.push_back({text(e.code), text(e.level), text(e.column), text(e.message), text(e.remedy),
                              textOrNull(e.item), textOrNull(e.flag)});
    addDetailCodeTexts(t.rows);
    return t;
}

// ---- code classes ---------------------------------------------------------------

ShippedTable codeClasses()
{
    // In the order the fill writes them: 1 to 9, A, B, C.
    return {QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"),
            {QStringLiteral("区分"), QStringLiteral("区分名"), QStringLiteral("出力順")},
            {{text(u"1"), text(u"種目"), 1},
             {text(u"2"), text(u"部分"), 2},
             {text(u"3"), text(u"科目"), 3},
             {text(u"4"), text(u"部位"), 4},
             {text(u"5"), text(u"集計"), 5},
             {text(u"6"), text(u"ﾀｲﾌﾟ"), 8},
             {text(u"7"), text(u"部屋"), 9},
             {text(u"8"), text(u"材料"), 11},
             {text(u"9"), text(u"摘要"), 12},
             {text(u"A"), text(u"内外"), 6},
             {text(u"B"), text(u"区分"), 7},
             {text(u"C"), text(u"場所"), 10}}};
}

// ---- basic information --------------------------------------------------------------

ShippedTable automaticFormulas()
{
    // The built-in codes of every room shape type: 1 to 4 for the interior
    // types 0 to 3 and the sloped roof 6, 1 to 3 for the flat roofs 4 and 5
    // and the exterior wall 7.
    struct Builtin {
        int type;
        const char16_t* formulas[4];
    };
    const Builtin builtins[] = {
        {0, {u"A*B", u"(A+B)*2", u"(A+B)*2*(E-F)", u"(A+B)*2*E"}},
        {1, {u"A*B-C*D", u"(A+B)*2", u"(A+B)*2*(E-F)", u"(A+B)*2*E"}},
        {2, {u"A*B-C*D", u"(A+B+C)*2", u"(A+B+C)*2*(E-F)", u"(A+B+C)*2*E"}},
        {3, {u"A*B+C*D", u"(A+B+C)*2", u"(A+B+C)*2*(E-F)", u"(A+B+C)*2*E"}},
        {4, {u"A*B", u"(A+B)*2", u"(A+B)*2*E", nullptr}},
        {5, {u"A*B-C*D", u"(A+B)*2", u"(A+B)*2*E", nullptr}},
        {6, {u"A*B*E", u"A*2*E+B*2", u"C*B*2+D*A*2", u"C*B*2*E+D*A*2"}},
        {7, {u"A*B", u"A*(B-F)", u"C*D", nullptr}},
    };
    const char16_t* const roomRemarks[] = {u"部屋面積", u"周長", u"壁面積(巾木減分)", u"壁面積"};
    const char16_t* const flatRoofRemarks[] = {u"屋根面積", u"周長", u"立上り面積", nullptr};
    const char16_t* const slopedRoofRemarks[] = {u"屋根面積", u"周長", u"軒面積(勾配なし)", u"軒面積(勾配あり)"};
    const char16_t* const wallRemarks[] = {u"外壁面積", u"外壁面積(巾木減分)", u"手摺壁面積", nullptr};

    ShippedTable t{QStringLiteral("自動演算式"),
                   {QStringLiteral("ﾀｲﾌﾟ"), QStringLiteral("コード"), QStringLiteral("演算式"), QStringLiteral("備考")},
                   {}};
    for (const Builtin& b : builtins) {
        const char16_t* const* remarks = b.type <= 3 ? roomRemarks
                                         : b.type <= 5 ? flatRoofRemarks
                                         : b.type == 6 ? slopedRoofRemarks
                                                       : wallRemarks;
        for (int code = 1; code <= 4 && b.formulas[code - 1]; ++code)
            t.rows.push_back({b.type, code, text(b.formulas[code - 1]), text(remarks[code - 1])});
    }
    return t;
}

// One row given column by column.
struct RowBuilder {
    ShippedTable table;
    Row row;
    explicit RowBuilder(const QString& name) { table.table = name; }
    RowBuilder& set(const QString& column, const Value& v)
    {
        table.columns << column;
        row.push_back(v);
        return *this;
    }
    RowBuilder& numbered(const QString& stem, int from, int to, const Value& v)
    {
        for (int i = from; i <= to; ++i)
            set(stem + QString::number(i), v);
        return *this;
    }
    ShippedTable done()
    {
        table.rows.push_back(row);
        return table;
    }
};

ShippedTable optionV3()
{
    // The third option row of the defaults.
    return RowBuilder(QStringLiteral("オプションＶ３"))
        .set(QStringLiteral("キー"), 1)
        .set(QStringLiteral("名称ﾏｽﾀｰ参照表示"), 0)
        .set(QStringLiteral("部位別集計表空白行出力"), 0)
        .set(QStringLiteral("部位別集計表規格行出力"), 0)
        .set(QStringLiteral("仕上計算書規格行出力"), 0)
        .set(QStringLiteral("細目コード番号"), 10)
        .set(QStringLiteral("エラー表示初期設定"), 0)
        .numbered(QStringLiteral("V3_Opt_"), 1, 20, 0)
        .numbered(QStringLiteral("V3_Opt_"), 21, 30, QString())
        .done();
}

ShippedTable optionV4()
{
    // The fourth option row of the defaults: summaries by cost item and floor,
    // locations on the reports, the export to the estimating program. The
    // columns added for the export later stay empty.
    const QString p = QStringLiteral("V4_Opt_");
    const QString trv = QStringLiteral("V4_Opt_TRELVAN_");
    RowBuilder b(QStringLiteral("オプションＶ４"));
    b.set(QStringLiteral("キー"), 1)
        .set(p + QStringLiteral("名称ﾏｽﾀｰ取込"), 0)
        .set(p + QStringLiteral("内部仕上区分集計"), QStringLiteral("0"))
        .set(p + QStringLiteral("外部仕上区分集計"), QStringLiteral("0"))
        .set(p + QStringLiteral("雑仕上区分集計"), QStringLiteral("0"))
        .set(p + QStringLiteral("階別指示"), QString())
        .set(p + QStringLiteral("科目別集計ﾀｲﾌﾟ"), 0)
        .numbered(p + QStringLiteral("科目別集計要素"), 1, 6, QString())
        .numbered(p + QStringLiteral("科目別階別集計要素"), 1, 6, QString());
    for (const char* c : {"階別科目別集計選択", "階別科目別集計ﾀｲﾌﾟ", "階別科目別集計建具", "仕上表下地材場所設定",
                          "場所印刷_仕上ﾘｽﾄ", "場所印刷_部位別集計表", "場所印刷_仕上計算書"})
        b.set(p + QString::fromUtf8(c), 0);
    b.set(p + QStringLiteral("屋根勾配小数桁"), 2);
    for (const char* c : {"資料数量出力設定", "仕上区分既定値_内部", "仕上区分既定値_外部", "仕上区分既定値_雑"})
        b.set(p + QString::fromUtf8(c), 0);
    for (const char* c : {"データ出力タイプ", "出力数量", "数量端数丸め", "科目別_部位_名称文字セット",
                          "部分別_部位_名称文字セット", "場所名称未入力時設定", "名称空白文字挿入"})
        b.set(trv + QString::fromUtf8(c), 0);
    for (const char* c : {"内外区分名称記号_左", "内外区分名称記号_右", "仕上区分名称記号_左", "仕上区分名称記号_右"})
        b.set(trv + QString::fromUtf8(c), QString());
    b.set(trv + QStringLiteral("出力バージョン"), 2)
        .numbered(p, 1, 20, 0)
        .numbered(p, 21, 30, QString());
    return b.done();
}

ShippedTable optionV5()
{
    // The project switches a new project is made with, each at the value a
    // missing row would also mean; the drawing link refuses a project that has
    // no TYPE_COEXIST row at all.
    ShippedTable t;
    t.table = QStringLiteral("オプションＶ５");
    t.columns = {QStringLiteral("オプションキー"), QStringLiteral("オプション値")};
    for (const char* key : {"TYPE_COEXIST", "SIAGE_NAME_MAX_BYTE", "SIAGE_SIAGECODE_SORT"})
        t.rows.push_back({Value(QString::fromLatin1(key)), Value(0)});
    return t;
}

ShippedTable inputEditRow()
{
    // The one row of the input-edit flags of a project, all unchanged: the
    // screens and the calculation only update it (a project made without it
    // would remember no change).
    ShippedTable t;
    t.table = QStringLiteral("入力編集ﾁｪｯｸ");
    for (const char* c : {"ﾘｽﾄ", "建具", "仕上", "木材", "部位別集計", "科目別集計", "概要２", "概要科目", "概要部分", "概要ﾀｲﾌﾟ"})
        t.columns << QString::fromUtf8(c);
    t.rows.push_back(std::vector<Value>(size_t(t.columns.size()), Value(0)));
    return t;
}

} // namespace

ShippedTable documentRangeRow()
{
    // The one row of the document-quantity part ranges: each part family the
    // part codes of one decade, no second range.
    RowBuilder b(QStringLiteral("資料数量設定"));
    b.set(QStringLiteral("ID"), 1);
    int first = 10;
    for (const char16_t* part : {u"床", u"巾木", u"壁", u"天井", u"廻縁"}) {
        const QString stem = QString::fromUtf16(part);
        b.set(stem + QStringLiteral("１"), QString::number(first))
            .set(stem + QStringLiteral("２"), QString::number(first + 9))
            .set(stem + QStringLiteral("３"), Value::null())
            .set(stem + QStringLiteral("４"), Value::null());
        first += 10;
    }
    return b.done();
}

namespace {

ShippedTable basicInfoRow()
{
    // The one row of the basic information, at schema version 3 so that the
    // sign-in upkeep finds nothing to add. The server drive is the site's: the
    // installation writes it.
    return RowBuilder(QStringLiteral("基本情報")).set(QStringLiteral("DBVer"), 3).done();
}

} // namespace

std::vector<ShippedTable> shippedRows(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::ErrorTexts:
        return {errorTexts()};
    case DatabaseKind::Project:
        return {codeClasses(), inputEditRow()};
    case DatabaseKind::NameMaster:
    case DatabaseKind::WorkFile:
        return {codeClasses()};
    case DatabaseKind::BasicInfo:
        return {basicInfoRow(), automaticFormulas(), optionV3(), optionV4(), optionV5(), documentRangeRow()};
    case DatabaseKind::CodeConversion:
    case DatabaseKind::OtherMaster:
        break;
    }
    return {};
}

void fillShippedRows(Connection& db, DatabaseKind kind) { fillShippedTables(db, shippedRows(kind)); }

void fillShippedTables(Connection& db, const std::vector<ShippedTable>& tables)
{
    if (tables.empty())
        return;
    const bool collect = db.collectErrors();
    db.setCollectErrors(false);
    platform::db::Driver& d = db.driver();
    const bool own = !d.inTransaction();
    try {
        if (own)
            d.begin();
        for (const ShippedTable& t : tables) {
            const Value count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(t.table));
            if (!count.isEmpty() && count.toInt() > 0)
                continue;
            db.bulkInsert(t.table, t.columns, t.rows);
        }
        if (own)
            d.commit();
    } catch (...) {
        if (own && d.inTransaction()) {
            try {
                d.rollback();
            } catch (...) {
            }
        }
        db.setCollectErrors(collect);
        throw;
    }
    db.setCollectErrors(collect);
}

} // namespace schema
