/*
 * Turns the rows of the work file's take-off tables into fixed-order text lines, like card images,
 * and prints them with their names in a ruled list. A table of sources says which columns of which
 * table make up a line; ReadArea builds a query from each source, joins the pieces into records
 * and sorts them. Entry::ActMain checks the arguments, gathers the records of one area or of all,
 * and passes them to clsPrintPrulst. The handler then prints one detail line per call, giving a
 * record as many lines as it has names, and fills each page with blank lines before its bottom
 * rule.
 */
#include "reports/lists/prulst.h"

#include "app/schema/builder.h"
#include "app/workfile.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/lists/mitoroku.h"
#include "reports/runtime/field_helpers.h"

#include <QFileInfo>
#include <algorithm>
#include <initializer_list>
#include <tuple>

namespace PrintPrulst {

using platform::Value;
using platform::report::Font;
using platform::report::LayoutBuilder;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

namespace {

// How a column enters a card image.
enum class PrulstPut {
    Text,       // its text; Null nothing
    Literal,    // the piece's own text
    Pad80,      // its text and blanks up to 80 bytes; Null nothing
    Zero3,      // three blanks for 0, else right-aligned in 3
    Empty3,     // three blanks when empty, else right-aligned in 3
    Right,      // right-aligned in `width`
    Null5,      // five blanks for Null, else its text
};

// One part of a card image. For Literal, `column` holds the text itself and not a column name;
// `width` is used by Right only.
struct PrulstPiece {
    QString column;
    PrulstPut put = PrulstPut::Text;
    int width = 0;
};

// Describes one query and the line made from each of its rows. The pieces are joined in the order
// given, so their order is the printed order.
struct PrulstSource {
    QString table;
    QString tag;        // the area tag when the table's own is not used
    QString order;      // the third order key (指示) of the outline
    // When false, the SEQNO bounds are ignored and the whole table is read.
    bool bounded = true;
    std::vector<PrulstPiece> pieces;
    // At most four, as the printing looks at four names for each record; unused places stay empty.
    QStringList names;  // 名称１ .. 名称４
};

PrulstPiece col(const char16_t* c) { return {QString::fromUtf16(c), PrulstPut::Text, 0}; }
PrulstPiece lit(const char16_t* t) { return {QString::fromUtf16(t), PrulstPut::Literal, 0}; }
PrulstPiece put(const char16_t* c, PrulstPut how, int width = 0) { return {QString::fromUtf16(c), how, width}; }
// A literal of n blanks, which keeps a gap in the line where no column is printed.
PrulstPiece blanks(int n) { return {QString(n, u' '), PrulstPut::Literal, 0}; }

std::vector<PrulstPiece> cols(std::initializer_list<const char16_t*> names)
{
    std::vector<PrulstPiece> out;
    for (const char16_t* n : names)
        out.push_back(col(n));
    return out;
}

// Gives the columns from 1 to `last` inclusive, with the number written in the digit form that the
// table uses.
std::vector<PrulstPiece> numberedCols(const char16_t* stem, int last, schema::Digits digits)
{
    std::vector<PrulstPiece> out;
    for (int n = 1; n <= last; ++n)
        out.push_back({schema::numbered(stem, n, digits), PrulstPut::Text, 0});
    return out;
}

// Takes `a` by value and appends to that copy. Nested calls let specially formatted pieces stand
// between plain columns without disturbing the order.
std::vector<PrulstPiece> join(std::vector<PrulstPiece> a, const std::vector<PrulstPiece>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}


// Converts one value to its part of the line. The paddings only widen: a value longer than its
// width is kept whole and pushes the rest of the line to the right.
QString piece(const PrulstPiece& p, const Value& v)
{
    switch (p.put) {
    case PrulstPut::Literal: return p.column;
    case PrulstPut::Text: return mdlACT::FieldText(v);
    case PrulstPut::Pad80: {
        if (v.isNull())
            return {};
        const QString t = v.toDisplayText();
        // The length is counted in Shift_JIS bytes, where a full-width character takes two: ten
        // such characters make 20 bytes and get 60 blanks. A text of 80 bytes or more gets none.
        return t + QString(std::max(0, 80 - kyotu::SjisLenB(t)), u' ');
    }
    case PrulstPut::Zero3: {
        if (v.isNull())
            return {};
        const QString t = v.toDisplayText().trimmed();
        bool number = false;
        // A failed conversion also returns 0, so the flag is tested too: "0" becomes three blanks,
        // while "A" becomes "  A" and "5" becomes "  5". The conversion must stand left of the &&
        // because it sets the flag.
        return t.toDouble(&number) == 0 && number ? QStringLiteral("   ") : t.rightJustified(3, u' ');
    }
    case PrulstPut::Empty3: {
        const QString t = mdlACT::FieldText(v);
        // Unlike Zero3, a 0 is printed here, as "  0"; only an empty or blank text gives the three
        // blanks.
        return t.trimmed().isEmpty() ? QStringLiteral("   ") : t.rightJustified(3, u' ');
    }
    // Null adds nothing, not even blanks, so the pieces after it move to the left.
    case PrulstPut::Right: return v.isNull() ? QString() : v.toDisplayText().rightJustified(p.width, u' ');
    case PrulstPut::Null5: return v.isNull() ? QStringLiteral("     ") : v.toDisplayText();
    }
    return {};
}

// The sources of each area in the order their records are read.
const std::array<std::vector<PrulstSource>, kAreas>& prulstSources()
{
    // Built once, on the first call, and shared by reference afterwards. The array index is the
    // area number of the report's first argument.
    static const std::array<std::vector<PrulstSource>, kAreas> sources = [] {
        std::array<std::vector<PrulstSource>, kAreas> s;
        // 0 the building outline: the project heads without bounds.
        s[0].push_back({QStringLiteral("O_共通概要A11"), {}, QStringLiteral("指示"), false,
                        {col(u"区分"), col(u"指示"), col(u"工事NO年"), col(u"工事NO月"), col(u"工事NO日"), col(u"工事NO棟"),
                         put(u"工事名称", PrulstPut::Pad80), col(u"資料用途ｺｰﾄﾞ"), col(u"資料構造ｺｰﾄﾞ"), col(u"資料建築面積"),
                         col(u"資料延床面積"), col(u"資料延容積")},
                        {}});
        s[0].push_back({QStringLiteral("O_共通概要A12"), {}, QStringLiteral("指示"), false,
                        cols({u"区分", u"指示", u"階構成地下", u"階構成一般", u"階構成PH"}), {}});
        s[0].push_back({QStringLiteral("O_概要３"), {}, {}, true,
                        cols({u"区分", u"集計ｺｰﾄﾞ1", u"集計ｺｰﾄﾞ2", u"集計ｺｰﾄﾞ3", u"集計ｺｰﾄﾞ4", u"集計ｺｰﾄﾞ5", u"内外集計",
                              u"仕上区分集計"}),
                        {}});
        s[0].push_back({QStringLiteral("O_建物部分別A3"), {}, {}, true,
                        cols({u"区分", u"種目ｺｰﾄﾞ", u"部分ｺｰﾄﾞ1", u"部分ｺｰﾄﾞ2", u"集計ｺｰﾄﾞ", u"部位ｺｰﾄﾞ"}), {}});
        s[0].push_back({QStringLiteral("O_建物ﾀｲﾌﾟA4"), {}, {}, true, cols({u"区分", u"ﾀｲﾌﾟｺｰﾄﾞ", u"ﾀｲﾌﾟ名称ｺｰﾄﾞ", u"ﾀｲﾌﾟ個数"}),
                        {}});
        // The tag is given twice on purpose: once for the record's area, in place of the row's own
        // 区分, and once as the literal that begins the printed line.
        s[0].push_back({QStringLiteral("O_概要２"), QStringLiteral("A5"), {}, true,
                        {lit(u"A5"), put(u"仕上区分コード", PrulstPut::Right, 3), col(u"資料建築面積"), col(u"資料外壁面積"),
                         col(u"資料延床面積"), col(u"資料延容積"), col(u"資料戸数")},
                        {}});
        // 1 the fittings take-off.
        s[1].push_back({QStringLiteral("O_建具拾C1"), {}, {}, true,
                        join({col(u"区分"), col(u"建具記号"), put(u"仕上区分ｺｰﾄﾞ", PrulstPut::Zero3),
                              put(u"階ｺｰﾄﾞ1", PrulstPut::Empty3)},
                             cols({u"ﾀｲﾌﾟ", u"建具振替科目", u"科目分類ｺｰﾄﾞ", u"名称規格", u"建具集計", u"建具形状", u"建具",
                                   u"増減分", u"内外", u"建具個所", u"巾木指示", u"材料振替科目", u"材料区分", u"名称科目",
                                   u"名称材料", u"規格分類", u"規格ｺｰﾄﾞ", u"指示係数", u"材料形状", u"単位", u"符号", u"寸法長",
                                   u"寸法高", u"個所", u"材料集計"})),
                        {QStringLiteral("建具本体名称"), QStringLiteral("附属材料名称"), QStringLiteral("附属規格名称")}});
        // 2 the finish list: three lines a row, all tagged B1.
        s[2].push_back({QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("B1"), {}, true,
                        {lit(u"B1"), col(u"仕上ﾘｽﾄ部位ｺｰﾄﾞ"), col(u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ"), blanks(6), col(u"場所名称ｺｰﾄﾞ"),
                         col(u"仕上名称ｺｰﾄﾞ科目"), col(u"仕上名称ｺｰﾄﾞ材料"), col(u"振替科目"), col(u"資料有無"), col(u"集計ｺｰﾄﾞ"),
                         blanks(10), col(u"規格名称ｺｰﾄﾞ分類"), col(u"規格名称ｺｰﾄﾞ規格"), blanks(10), col(u"単位"), col(u"変換係数"),
                         col(u"内訳数量")},
                        {QStringLiteral("仕上名称")}});
        // The same table is read again for the second line of each row. The record keeps the area
        // B1 so that the three lines stay in one area, while the text itself begins with B2.
        s[2].push_back({QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("B1"), {}, true,
                        join(join({lit(u"B2")}, numberedCols(u"細目内", 9, schema::Digits::FullWidth)),
                             numberedCols(u"細目外", 9, schema::Digits::FullWidth)),
                        {QStringLiteral("規格名称")}});
        s[2].push_back({QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("B1"), {}, true,
                        join(join({lit(u"B3")}, numberedCols(u"細目雑", 9, schema::Digits::FullWidth)),
                             numberedCols(u"細目無", 9, schema::Digits::FullWidth)),
                        {}});
        // 3 the finish take-off: rooms and lines by SEQNO.
        s[3].push_back({QStringLiteral("O_仕上拾Ｄ１"), {}, {}, true,
                        join({col(u"区分"), put(u"仕上区分ｺｰﾄﾞ", PrulstPut::Zero3)},
                             join(cols({u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋NO", u"元の部屋階", u"元の部屋部屋NO", u"部屋名称ｺｰﾄﾞ",
                                        u"場所名称ｺｰﾄﾞ", u"個所", u"最大寸法X", u"最大寸法Y", u"ﾀｲﾌﾟ", u"増減寸法X", u"増減寸法Y",
                                        u"天井"}),
                                  {put(u"巾木", PrulstPut::Right, 5), col(u"部分別ｺｰﾄﾞ")})),
                        {QStringLiteral("部屋名称")}});
        // Room heads and their lines come from two tables and are only brought together by the
        // sort on SEQNO in ReadArea.
        s[3].push_back({QStringLiteral("O_仕上拾Ｄ９"), {}, {}, true,
                        cols({u"区分", u"仕上ﾘｽﾄｺｰﾄﾞ部位", u"仕上ﾘｽﾄｺｰﾄﾞ仕上", u"自動演算", u"ﾒﾓ", u"増減式"}),
                        {QStringLiteral("仕上名称"), QStringLiteral("規格名称")}});
        // 4 the timber take-off: rooms and lines by SEQNO.
        s[4].push_back({QStringLiteral("O_木材拾E1"), {}, {}, true,
                        cols({u"区分", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋NO", u"元の部屋階", u"元の部屋部屋NO",
                              u"部屋名称ｺｰﾄﾞ", u"場所名称ｺｰﾄﾞ", u"個所", u"部分別ｺｰﾄﾞ"}),
                        {QStringLiteral("部屋名称")}});
        // The joins are nested because the right-aligned place code and the memo, which needs five
        // blanks for Null, stand between plain columns.
        s[4].push_back({QStringLiteral("O_木材拾E9"), {}, {}, true,
                        join({col(u"区分"), col(u"木材振替科目"), put(u"木材場所ｺｰﾄﾞ", PrulstPut::Right, 3)},
                             join(cols({u"木材名称ｺｰﾄﾞ科目", u"木材名称ｺｰﾄﾞ材料", u"木材規格ｺｰﾄﾞ科目", u"木材規格ｺｰﾄﾞ規格", u"集計ｺｰﾄﾞ"}),
                                  join({put(u"ﾒﾓ", PrulstPut::Null5)},
                                       cols({u"木材単位", u"木材寸法縦", u"木材寸法横", u"木材寸法長", u"個所", u"余長個所",
                                             u"塗装振替科目", u"塗装名称ｺｰﾄﾞ科目", u"塗装名称ｺｰﾄﾞ材料", u"塗装規格ｺｰﾄﾞ分類",
                                             u"塗装規格ｺｰﾄﾞ規格", u"塗装集計ｺｰﾄﾞ", u"形状", u"塗装単位", u"指示", u"塗装寸法長",
                                             u"塗装寸法高"})))),
                        {QStringLiteral("木材材料名称"), QStringLiteral("木材規格名称"), QStringLiteral("塗装名称"),
                         QStringLiteral("塗装規格名称")}});
        return s;
    }();
    return sources;
}

// A record with the keys needed to sort it. The keys are dropped once the order is settled.
struct PrulstRow {
    Record record;
    bool seqNull = true;
    qlonglong seq = 0;
    QString order;
    int source = 0; // the source's place, the order of the three finish-list lines
};

} // namespace

// Runs one query per source of the area, turns each row into a record, then sorts the rows of all
// sources together. The area must be a valid index: `at` throws std::out_of_range otherwise, which
// is not a platform::Error.
std::vector<Record> ReadArea(platform::db::Connection& work, int area, const Bounds& bounds)
{
    std::vector<PrulstRow> rows;
    const auto& sources = prulstSources().at(size_t(area));
    for (size_t si = 0; si < sources.size(); ++si) {
        const PrulstSource& src = sources[si];
        // These two are in every query, at the fixed positions 0 and 1 that the row loop reads.
        QStringList columns{QStringLiteral("SEQNO"), QStringLiteral("区分")};
        // Returns the position of a column in the query, adding it only when it is new, so a
        // column used twice is selected once. For the first outline table 区分 gives 1 and 指示 gives
        // 2, and the later request for 指示 as the order key gives 2 again.
        const auto index = [&](const QString& c) {
            qsizetype at = columns.indexOf(c);
            if (at < 0) {
                columns << c;
                at = columns.size() - 1;
            }
            return int(at);
        };
        // The position of each piece in the query, or -1 for a literal, which has no column.
        std::vector<int> pieceAt;
        for (const PrulstPiece& p : src.pieces)
            pieceAt.push_back(p.put == PrulstPut::Literal ? -1 : index(p.column));
        std::vector<int> nameAt;
        for (const QString& n : src.names)
            nameAt.push_back(index(n));
        const int orderAt = src.order.isEmpty() ? -1 : index(src.order);
        // Every column must have passed through `index` before this point, as the list is now
        // fixed in the SQL text.
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), src.table);
        std::vector<Value> values;
        QStringList where;
        // Both bounds are inclusive. Each value is added together with its condition, so the
        // values match the question marks in order. A Null SEQNO satisfies neither comparison, so
        // rows without a number appear only when no bound applies.
        if (src.bounded && bounds.from) {
            where << QStringLiteral("SEQNO >= ?");
            values.emplace_back(*bounds.from);
        }
        if (src.bounded && bounds.to) {
            where << QStringLiteral("SEQNO <= ?");
            values.emplace_back(*bounds.to);
        }
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        for (auto rs = work.query(sql, values); !rs->eof(); rs->moveNext()) {
            PrulstRow r;
            const Value seq = rs->value(0);
            r.seqNull = seq.isNull();
            // Null is stored as 0 and told apart by seqNull in the sort.
            r.seq = r.seqNull ? 0 : seq.toInt();
            r.record.seq = mdlACT::FieldText(seq);
            r.record.area = src.tag.isEmpty() ? mdlACT::FieldText(rs->value(1)) : src.tag;
            // Literals are passed a Null value, which `piece` does not look at for them.
            for (size_t i = 0; i < src.pieces.size(); ++i)
                r.record.field += piece(src.pieces[i], pieceAt[i] < 0 ? Value::null() : rs->value(pieceAt[i]));
            // Places beyond the source's own names are left as they are in a new record.
            for (size_t i = 0; i < nameAt.size(); ++i)
                r.record.names[i] = mdlACT::FieldText(rs->value(nameAt[i]));
            if (orderAt >= 0)
                r.order = mdlACT::FieldText(rs->value(orderAt));
            r.source = int(si);
            rows.push_back(std::move(r));
        }
    }
    // The outline by area tag, SEQNO and 指示; the fittings by tag and SEQNO;
    // the others by SEQNO (a room among its lines, the finish-list lines of
    // a row as B1, B2, B3).
    const auto seqKey = [](const PrulstRow& r) { return std::pair(!r.seqNull, r.seq); };
    // The sort has to be stable: the three finish-list lines of a row have the same SEQNO, and
    // only the order in which the sources were read keeps them as B1, B2, B3. 指示 is compared as
    // text.
    std::stable_sort(rows.begin(), rows.end(), [&](const PrulstRow& a, const PrulstRow& b) {
        if (area == 0)
            return std::tuple(a.record.area, seqKey(a), a.order) < std::tuple(b.record.area, seqKey(b), b.order);
        if (area == 1)
            return std::tuple(a.record.area, seqKey(a)) < std::tuple(b.record.area, seqKey(b));
        return seqKey(a) < seqKey(b);
    });
    std::vector<Record> out;
    out.reserve(rows.size());
    for (PrulstRow& r : rows)
        out.push_back(std::move(r.record));
    return out;
}

// Estimates the pages for the progress display from the number of printed lines, with -1 standing
// for all areas together. The division rounds up, so lines that exactly fill a page add no further
// one, and no lines give 0.
int ExpectedPages(const std::array<std::vector<Record>, kAreas>& areas, int area)
{
    const auto count = [&](int a) {
        // The outline's sources define no names, so each of its records is one line. In the other
        // areas each non-blank name takes a line of its own, and the names are counted instead.
        if (a == 0)
            return int(areas[0].size());
        int n = 0;
        for (const Record& r : areas[size_t(a)])
            for (const QString& name : r.names)
                n += name.trimmed().isEmpty() ? 0 : 1;
        return n;
    };
    int lines = 0;
    if (area == -1)
        for (int a = 0; a < kAreas; ++a)
            lines += count(a);
    else if (area >= 0 && area < kAreas)
        lines = count(area);
    return (lines + clsPrintPrulst::kDataRows - 1) / clsPrintPrulst::kDataRows;
}

// Positions and sizes are in twips. The side lines of the detail continue those of the header, and
// Line7 is the bottom rule that detailFormat shows only on the last line of a page.
platform::report::Layout apPrintPrulst()
{
    auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    LayoutBuilder b(QStringLiteral("apPrintPrulst"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(1021, 1134, 283, 822);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 964)
        .font(font(9))
        .label(QStringLiteral("Hed帳表名"), 0, 0, 2790, 180, QStringLiteral("（仕上　プルーフリスト）"))
        .font(font(12))
        .field(QStringLiteral("Hedタイトル"), 113, 200, 10772, 284)
        .font(font(9))
        .field(QStringLiteral("Hed日付"), 10998, 290, 1531, 170)
        .font(font(10))
        .field(QStringLiteral("Hedページ"), 12644, 290, 1530, 180)
        .font(font(9))
        .label(QStringLiteral("Label1"), 180, 710, 450, 180, QStringLiteral("区分"))
        .label(QStringLiteral("Label2"), 737, 680, 454, 170, QStringLiteral("SEQ"))
        .label(QStringLiteral("Label3"), 10488, 680, 1077, 170, QStringLiteral("名称欄"))
        .line(QStringLiteral("Line1"), 0, 517, 0, 993)
        .line(QStringLiteral("Line2"), 0, 517, 14572, 517)
        .line(QStringLiteral("Line3"), 14572, 517, 14572, 993);
    b.section(SectionKind::Detail, QStringLiteral("Detail"), 229)
        .font(font(10))
        .field(QStringLiteral("fld区分"), 113, 0, 397, 227)
        .field(QStringLiteral("fldSEQ"), 567, 0, 567, 227)
        .field(QStringLiteral("fldフィールド"), 1247, 0, 9241, 227)
        .field(QStringLiteral("fld名称欄"), 10488, 0, 4040, 213)
        .line(QStringLiteral("Line5"), 0, 0, 0, 228)
        .line(QStringLiteral("Line6"), 14572, 0, 14572, 228)
        .line(QStringLiteral("Line7"), 0, 226, 14572, 226);
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    return b.build();
}

clsPrintPrulst::clsPrintPrulst(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args, std::vector<Record> records)
    : ListHandler(ctx, args, QStringLiteral("仕上プルーフリスト　印刷中"), QStringLiteral("（仕上　プルーフリスト）")),
      records_(std::move(records))
{
}

// Resets the place in the records and the marks of the names already printed. With no records the
// data counts as ended at once, so detailFormat does not reach for a first record.
void clsPrintPrulst::startRows()
{
    printed_ = {};
    next_ = 0;
    dataEnd_ = records_.empty();
    stopped_ = false;
}

// Starts a page with either records or blank lines. Forgetting the last area, SEQ and field makes
// all three print again at the top, also for a record whose remaining names run over from the page
// before; printed_ is left alone so that those names continue where they stopped.
void clsPrintPrulst::pageStarted()
{
    rows_ = 0;
    filler_ = dataEnd_ ? 1 : 0;
    lastArea_.reset();
    lastSeq_.reset();
    lastField_.reset();
}

// Fills one line. While filler_ is 0 it prints from the record at next_, which must then be a
// valid index; any other value means a blank line. Once stopped_ is set, it returns without asking
// for a further line.
void clsPrintPrulst::detailFormat(Report& r, Section& s)
{
    if (stopped_)
        return;
    ++rows_;
    auto& l = r.layout();
    QString area, seq, field, name;
    if (filler_ == 0) {
        const Record& rec = records_[next_];
        // Area, SEQ and field are printed only where they differ from the line before, so the
        // second and later names of a record stand alone on their lines.
        if (rec.area != lastArea_) {
            area = rec.area;
            lastArea_ = rec.area;
        }
        if (rec.seq != lastSeq_) {
            seq = rec.seq;
            lastSeq_ = rec.seq;
        }
        if (rec.field != lastField_) {
            field = rec.field;
            lastField_ = rec.field;
        }
        // Finds the first non-blank name not printed yet. A record with the names "a", "", "c", ""
        // takes two lines: the first call prints "a", the second skips the blank and prints "c".
        int at = -1;
        for (int i = 0; i < 4 && at < 0; ++i)
            if (!printed_[size_t(i)] && !rec.names[size_t(i)].trimmed().isEmpty())
                at = i;
        // Stays true for a record without names, which therefore takes one line and is left behind
        // at once.
        bool done = true;
        if (at >= 0) {
            name = rec.names[size_t(at)];
            printed_[size_t(at)] = true;
            // The record is finished only when no later name has any text.
            for (int i = at + 1; i < 4; ++i)
                done = done && rec.names[size_t(i)].trimmed().isEmpty();
        }
        if (done) {
            printed_ = {};
            if (++next_ < records_.size()) {
                // SEQ and field are forgotten between records so that the next one prints its own
                // even when they are equal. The area is kept, and so prints only where it changes.
                lastSeq_.reset();
                lastField_.reset();
            } else {
                dataEnd_ = true;
                // Switches to blank lines together with the end of the data; otherwise the next
                // call would read past the last record.
                filler_ = 1;
            }
        }
    }
    l.setText(QStringLiteral("fld区分"), area);
    l.setText(QStringLiteral("fldSEQ"), seq);
    l.setText(QStringLiteral("fldフィールド"), field);
    l.setText(QStringLiteral("fld名称欄"), name);
    r.repeatDetail();
    // From the last data row on, filler_ counts the closing lines. Row kDataRows sets it to 1 and
    // leaves it at 2, the next row is blank and leaves it at 3, and the one after that is blank
    // and carries the rule. A page thus has kDataRows + 2 lines, whether or not the data ended
    // earlier on it.
    if (rows_ == kDataRows)
        filler_ = 1;
    if (rows_ > kDataRows - 1) {
        if (filler_ == 3) {
            l.setVisible(QStringLiteral("Line7"), true);
            // At the bottom rule the list either ends or goes on to a new page, where pageStarted
            // sets filler_ back to 0.
            if (dataEnd_)
                stopped_ = true;
            else
                s.newPageAfter = true;
        } else {
            l.setVisible(QStringLiteral("Line7"), false);
        }
        ++filler_;
    } else {
        l.setVisible(QStringLiteral("Line7"), false);
    }
}

void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args)
{
    ctx.PrnAbortFlg = 0;
    platform::Messages& box = ctx.services->messages();
    // Must come before the cells are read, as the code below uses the first three of them.
    if (!mdlACT::CheckArgs(args, 3, box))
        return;
    ctx.PrnOutFlg = args.output == QStringLiteral("1") ? 0 : 1;
    bool areaNumber = false;
    const int area = args.cells[0].trimmed().toInt(&areaNumber);
    Bounds bounds;
    bool ok = false;
    // A bound that is empty or not a number is left unset, so the range is open on that side.
    if (const qlonglong from = args.cells[1].trimmed().toLongLong(&ok); ok)
        bounds.from = from;
    if (const qlonglong to = args.cells[2].trimmed().toLongLong(&ok); ok)
        bounds.to = to;
    if (!areaNumber || area < -1 || area >= kAreas)
        return; // an area outside -1 to 4 selects no data
    // A missing file has its own message; a failure to open an existing one is caught below with
    // the table errors.
    if (!QFileInfo::exists(args.workFile)) {
        box.msgBox(QStringLiteral("データベースを開くことができません。"), platform::mb::Exclamation);
        return;
    }
    // One slot per area. Those not selected stay empty, so the joining below needs no case for a
    // single area.
    std::array<std::vector<Record>, kAreas> areas;
    try {
        auto work = platform::db::Connection::open(app::JetSettings(args.workFile));
        for (int a = 0; a < kAreas; ++a)
            if (area == -1 || area == a)
                areas[size_t(a)] = ReadArea(*work, a, bounds);
        // Closed before printing, as the records no longer need the work file.
        work->close();
    } catch (const platform::Error&) {
        box.msgBox(QStringLiteral("テーブルを開くことができません。"), platform::mb::Exclamation, QStringLiteral("PrintPrulst"));
        return;
    }
    // The pages are counted here because the next step moves the records out of the areas.
    ctx.PrnMaxPage = ExpectedPages(areas, area);
    std::vector<Record> records;
    // Joins the areas in the order 0 to 4; each keeps the order that ReadArea gave it.
    for (auto& a : areas)
        records.insert(records.end(), std::make_move_iterator(a.begin()), std::make_move_iterator(a.end()));
    // An empty selection ends quietly, with no message and no output.
    if (records.empty())
        return;
    ctx.PrnCancelFlg = 0;
    // The handler is declared before the report that uses it, so it outlives it.
    clsPrintPrulst events(ctx, args, std::move(records));
    Report report(apPrintPrulst(), events);
    mdlACT::OutputReport(ctx, report, kDocumentName);
}

} // namespace PrintPrulst
