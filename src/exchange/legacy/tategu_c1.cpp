/*
 * Regroups the flat rows of `O_建具拾C1` into one body row per run of equal `連番` and one surroundings
 * row per line with a `材料区分`. The source is read into memory first; a single pass then assembles
 * each body from the first two rows of its group and collects the surroundings beside it. Both
 * lists are inserted at the end. The link between the two tables is a counter made here: `キー１`
 * holds the body's number in both. Rows are plain value lists, so the enum, the name arrays and
 * the row lists must agree by position.
 */
#include "exchange/legacy/tategu_c1.h"

#include "exchange/legacy/ocr_codes.h"
#include "platform/db/connection.h"

#include <iterator>
#include <vector>

namespace exchange::legacy {

namespace {

using platform::Value;

// The values index the rows read from the source, so their order must be that of kTateguC1Source
// and then kTateguC1Current. A column added in one place alone shifts those behind it.
enum TateguC1Col {
    kCKubun, kCRen, kCEda, kCSymbol, kCFurikae, kCGroup, kCItem, kCShukei, kCShape, kCSize, kCDelta, kCNaigai,
    kCCount, kCHabaki, kCBodyName, kCArea, kCMatFurikae, kCMatKind, kCMatGroup, kCMatItem, kCSpecGroup, kCSpecItem,
    kCMatName, kCSpecName, kCFactor, kCMatShape, kCUnit, kCSign, kCLength, kCHeight, kCMatCount, kCMatShukei, kCQty,
    // Both the number of older columns and the index of the first one after them.
    kCColCount,
    // This version's columns, read on the version-2 road only.
    kCClass = kCColCount, kCFloor1, kCFloor2, kCFormula, kCMult, kCTotal, kCItemFormula, kCItemMult, kCItemTotal,
    kCAllCount
};

// The size comes from the enum: a name too few compiles and leaves a null pointer at the end.
const char16_t* const kTateguC1Source[kCColCount] = {
    u"区分",       u"連番",       u"枝番",       u"建具記号",   u"建具振替科目", u"科目分類ｺｰﾄﾞ", u"名称規格",
    u"建具集計",   u"建具形状",   u"建具",       u"増減分",     u"内外",         u"建具個所",     u"巾木指示",
    u"建具本体名称", u"建具面積", u"材料振替科目", u"材料区分", u"名称科目",     u"名称材料",     u"規格分類",
    u"規格ｺｰﾄﾞ",   u"附属材料名称", u"附属規格名称", u"指示係数", u"材料形状",   u"単位",         u"符号",
    u"寸法長",     u"寸法高",     u"個所",       u"材料集計",   u"数量"};
// Index 0 here belongs to kCClass, that is to position kCColCount of a row.
const char16_t* const kTateguC1Current[kCAllCount - kCColCount] = {
    u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"計算式", u"倍数", u"合計数量", u"附属計算式", u"附属倍数", u"附属合計数量"};

// The target columns, in the order the rows below hold them.
const char16_t* const kTateguC1Target[] = {
    u"区分",         u"連番",         u"枝番",         u"建具記号",     u"ﾀｲﾌﾟ１",       u"ﾀｲﾌﾟ２",
    u"本体科目コード", u"本体材料名称コード", u"本体規格名称コード", u"本体集計コード", u"建具形状", u"本体巾",
    u"本体増減巾",   u"本体高さ",     u"本体増減高さ", u"内外",         u"本体個所",     u"巾木指示",
    u"本体材料名称", u"本体規格名称", u"附属科目コード", u"材料区分",   u"附属材料名称コード", u"附属規格名称コード",
    u"附属材料名称", u"附属規格名称", u"指示係数",     u"材料形状",     u"単位",         u"符号",
    u"附属巾",       u"附属高さ",     u"附属個所",     u"附属集計コード", u"数量",       u"キー１",
    u"キー２",       u"仕上区分ｺｰﾄﾞ", u"建具面積",     u"階ｺｰﾄﾞ1",      u"階ｺｰﾄﾞ2",      u"表示計算式",
    u"倍数",         u"合計数量",     u"附属計算式",   u"附属倍数",     u"附属合計数量"};
constexpr int kTateguC1TargetCount = int(std::size(kTateguC1Target));



// The six-character name code of a group and an item value.
QString tateguC1Code(const Value& group, const Value& item, TateguC1Road road, bool surroundings)
{
    // Zero-filling needs both conditions; codes of bodies are taken as stored on every road.
    const bool zeroFilled = surroundings && road == TateguC1Road::Version2;
    auto present = [&](const Value& v) { return zeroFilled ? !OcrBlank(v) : !v.isNull() && !v.isEmpty(); };
    auto part = [&](const Value& v) { return zeroFilled ? OcrLeadZero(v.toDisplayText()) : v.toDisplayText(); };
    const bool g = present(group), i = present(item);
    // Group "012" and item "034" give "012034", the item alone "   034", the group alone "012000",
    // neither six blanks. The parts are joined as they come, so six characters need parts of
    // three.
    if (g && i)
        return part(group) + part(item);
    if (i)
        return QStringLiteral("   ") + part(item);
    if (g)
        return part(group) + QStringLiteral("000");
    return QString(6, u' ');
}

} // namespace

int TateguC1_Rebuild(platform::db::Connection& project, TateguC1Road road)
{
    // Both targets are emptied before the source is read, so a source without rows leaves them
    // empty and answers 0.
    project.execute(QStringLiteral("DELETE FROM O_建具拾１"));
    project.execute(QStringLiteral("DELETE FROM O_建具拾２"));
    const bool v2 = road == TateguC1Road::Version2;
    // For surroundings this is the class on every road. Bodies use it except on the version-2
    // road, where they take their own class, or 0 when that is Null.
    const Value finishClass = road == TateguC1Road::Version1 ? Value(0) : Value::null();
    QStringList cols;
    for (const char16_t* c : kTateguC1Source)
        cols.push_back(QString::fromUtf16(c));
    // A file this system wrote carries this version's columns beside the
    // old ones (Null in a file of version 2): its fittings keep their
    // classes, floors, formulas and multipliers; its type fittings, which
    // version 2 does not know, stay out.
    if (v2)
        for (const char16_t* c : kTateguC1Current)
            cols.push_back(QString::fromUtf16(c));
    std::vector<std::vector<Value>> src;
    {
        // The order matters: the pass below detects a new group just by comparing `連番` with the
        // row before, and takes the width and height lines by their place in the group. The inner
        // block ends the query before the inserts.
        auto rs = project.query(QStringLiteral("SELECT ") + cols.join(u", ") + QStringLiteral(" FROM O_建具拾C1") +
                                (v2 ? QStringLiteral(" WHERE タイプ区分 IS NULL OR タイプ区分 = 0") : QString()) +
                                QStringLiteral(" ORDER BY 連番, 枝番, SEQNO"));
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<Value> r;
            // The other roads select fewer columns. Filling up with Null lets the code below read
            // positions such as kCFormula on any road.
            for (int i = 0; i < kCAllCount; ++i)
                r.push_back(i < rs->fieldCount() ? rs->value(i) : Value::null());
            src.push_back(std::move(r));
        }
    }
    std::vector<std::vector<Value>> bodies, items;
    std::vector<Value> body;
    bool open = false;
    int bodyCounter = 0, itemKey = 0, lastOwner = 0, index = 0;
    // Starts at the first row's own `連番`, so that this row is not taken for a change of group;
    // `index` 0 opens the first body.
    Value group = src.empty() ? Value(0) : src.front()[kCRen];
    const Value null = Value::null();
    // Rows with `連番` 5, 5, 5, 8 give two bodies, numbered 1 and 2. The first is written out at its
    // second row, the other, having one row, after the loop.
    for (const auto& r : src) {
        if (!(r[kCRen] == group)) {
            group = r[kCRen];
            index = 0;
            // A group of a single row never got its height line; its body goes out with the
            // height, its increment and the second name Null.
            if (open)
                bodies.push_back(std::move(body));
            open = false;
        }
        if (index == 0) {
            ++bodyCounter;
            // The values stand in the order of kTateguC1Target, 47 in a body row as in a
            // surroundings row. Columns that belong to surroundings are filled with blanks of
            // fixed width, or Null for the formula columns at the end. The body's number goes into
            // both `キー１` and `キー２`.
            body = {r[kCKubun],
                    r[kCRen],
                    r[kCEda],
                    r[kCSymbol],
                    QStringLiteral("  "),
                    QStringLiteral("  "),
                    r[kCFurikae],
                    tateguC1Code(r[kCGroup], r[kCItem], road, false),
                    null, // 本体規格名称コード: from the second row
                    r[kCShukei],
                    r[kCShape],
                    r[kCSize],
                    r[kCDelta],
                    null,
                    null,
                    r[kCNaigai],
                    r[kCCount],
                    r[kCHabaki],
                    r[kCBodyName],
                    null,
                    QStringLiteral("   "),
                    QStringLiteral(" "),
                    QStringLiteral("   "),
                    QStringLiteral("   "),
                    QString(40, u' '),
                    QString(40, u' '),
                    QStringLiteral("  "),
                    QStringLiteral(" "),
                    QStringLiteral(" "),
                    QStringLiteral(" "),
                    QString(6, u' '),
                    QString(6, u' '),
                    QStringLiteral("   "),
                    QStringLiteral("  "),
                    QString(20, u' '),
                    bodyCounter,
                    bodyCounter,
                    v2 ? (r[kCClass].isNull() ? Value(0) : r[kCClass]) : finishClass,
                    r[kCArea],
                    r[kCFloor1],
                    r[kCFloor2],
                    // the display formula and the body's own formula as the
                    // calculation joined them
                    r[kCFormula],
                    r[kCMult],
                    r[kCTotal],
                    null,
                    null,
                    null};
            open = true;
        } else if (index == 1 && open) {
            // The second row uses the same source columns for the height line. The positions are
            // those of kTateguC1Target: 8 `本体規格名称コード`, 13 `本体高さ`, 14 `本体増減高さ`, 19 `本体規格名称`.
            body[8] = tateguC1Code(r[kCGroup], r[kCItem], road, false);
            body[13] = r[kCSize];
            body[14] = r[kCDelta];
            body[19] = r[kCBodyName];
            bodies.push_back(std::move(body));
            // `body` has been moved from; this keeps it from being pushed again.
            open = false;
        }
        // Tested for every row, also the two that make the body. Rows from the third on contribute
        // nothing but their surroundings.
        if (!OcrBlank(r[kCMatKind])) {
            // Counts from 1 within a body: items on rows 1 and 3 of body 1 get 1 and 2, the first
            // item of body 2 gets 1 again. `lastOwner` starts at 0, which no body has, as their
            // numbers begin at 1.
            itemKey = lastOwner == bodyCounter ? itemKey + 1 : 1;
            items.push_back({QStringLiteral("C1"),
                             r[kCRen],
                             r[kCEda],
                             r[kCSymbol],
                             QStringLiteral("  "),
                             QStringLiteral("  "),
                             QStringLiteral("   "),
                             QStringLiteral("   "),
                             QStringLiteral("   "),
                             QStringLiteral("  "),
                             QStringLiteral(" "),
                             QString(6, u' '),
                             QString(6, u' '),
                             QString(6, u' '),
                             QString(6, u' '),
                             QStringLiteral(" "),
                             QStringLiteral("   "),
                             QStringLiteral(" "),
                             QString(40, u' '),
                             QString(40, u' '),
                             r[kCMatFurikae],
                             r[kCMatKind],
                             tateguC1Code(r[kCMatGroup], r[kCMatItem], road, true),
                             tateguC1Code(r[kCSpecGroup], r[kCSpecItem], road, true),
                             r[kCMatName],
                             r[kCSpecName],
                             r[kCFactor],
                             r[kCMatShape],
                             r[kCUnit],
                             r[kCSign],
                             r[kCLength],
                             r[kCHeight],
                             r[kCMatCount],
                             r[kCMatShukei],
                             r[kCQty],
                             bodyCounter,
                             itemKey,
                             finishClass,
                             null,
                             null,
                             null,
                             null,
                             null,
                             null,
                             r[kCItemFormula],
                             r[kCItemMult],
                             r[kCItemTotal]});
            lastOwner = bodyCounter;
        }
        ++index;
    }
    // The last group has no following row to close it, so a body of one row is still open here.
    if (open)
        bodies.push_back(std::move(body));
    QStringList target;
    for (const char16_t* c : kTateguC1Target)
        target.push_back(QString::fromUtf16(c));
    Q_ASSERT(target.size() == kTateguC1TargetCount);
    project.bulkInsert(QStringLiteral("O_建具拾１"), target, bodies);
    project.bulkInsert(QStringLiteral("O_建具拾２"), target, items);
    return int(bodies.size());
}

} // namespace exchange::legacy
