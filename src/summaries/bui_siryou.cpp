/*
 * Fills the work table of building-part figures with one head row and a set of part rows for the
 * whole building (class 0) and, when an option asks for it, for each finish class. BuiSiryou_Main
 * settles the classes first, since the builder sums the fittings for all of them in one pass as it
 * is constructed. For each class head() then reads areas, names and counts, and parts() turns the
 * finish lines into quantities per part. The two share the area members, so head() has to run
 * before parts() for the same class. PerArea, AreaText and TsuboText do the fixed-point arithmetic
 * behind the figures, and BuiSiryouTbl_Create adds the result table to a file that lacks it.
 */
#include "summaries/bui_siryou.h"

#include "app/schema/databases.h"
#include "app/workfile.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/textfold.h"
#include "summaries/kamoku_collect.h"
#include "summaries/kamoku_rules.h"

#include "platform/error.h"
#include "platform/value_text.h"

#include <QHash>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

namespace BuiSiryou {

using platform::Currency;
using platform::Value;
using platform::db::RowArray;
using namespace summaries;

namespace {

// The neutral factor: stands in for missing counts, sizes and areas so that a product or quotient
// keeps its value.
const Currency kOne = Currency::fromScaled(Currency::Scale);

// A cell of a row array or of picked finish lines as text.
template <class Rows>
QString text(const Rows& rows, int col, int r)
{
    return Mkamoku::cellText(rows.at(col, r));
}

// Whether a text is empty or all blanks (trimmed as a view: no copy).
using platform::fieldtext::blank;

// A value as a number: numbers as they are, a text by its leading number;
// `ok` tells whether it was a number at all.
Currency numberOf(const Value& v, bool* ok = nullptr)
{
    // Cleared first, so that the early returns below report "not a number" along with their zero.
    if (ok)
        *ok = false;
    if (v.isNull() || v.isEmpty())
        return {};
    if (v.isNumeric()) {
        if (ok)
            *ok = true;
        return Currency::fromDouble(v.toDouble());
    }
    Currency c;
    const QString t = v.toText().trimmed();
    if (!t.isEmpty() && Currency::parse(t, c)) {
        if (ok)
            *ok = true;
        return c;
    }
    return {};
}

// Integer division of the scaled value, cutting off what lies beyond the fourth decimal: 12345
// becomes 123.45.
Currency hundredths(Currency c)
{
    return Currency::fromScaled(c.scaled / 100);
}

// The one byte after the first of a trimmed floor make-up code ("B3" gives
// "3"), a single blank when it is blank.
QString makeUp(const QString& code)
{
    const QString t = code.trimmed();
    return t.isEmpty() ? QStringLiteral(" ") : kyotu::SjisMidB(t, 2, 1);
}

// Looks a code up in a master table. A blank code gives 24 blanks, while a missing master, table,
// row or name gives a single blank, so the result is never empty. Table and column names go into
// the SQL text as they are and must be fixed names; only the code is bound as a parameter.
QString masterName(Connection* master, const QString& table, const QString& nameCol, const QString& codeCol,
                   const QString& code)
{
    if (blank(code))
        return QString(24, u' ');
    if (!master || !master->tableExists(table))
        return QStringLiteral(" ");
    auto rs = master->query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(nameCol, table, codeCol), {Value(code)});
    if (rs->eof())
        return QStringLiteral(" ");
    const QString n = rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText();
    return blank(n) ? QStringLiteral(" ") : n;
}

// The fittings' figures of the head rows, for the whole building (class 0)
// and each class asked for: on each side the bodies' area and count, and
// the surroundings' totals of the material classes 1 to 4 (painting, glass,
// mortar, caulking). One read of the bodies and one of the surroundings
// serve every class; each sum takes its rows in the order the table gives
// them, as a query filtered by side, material and class did, rounding as
// it goes.
struct FittingSums {
    // Index 0 of `sides` is inside and 1 outside; `materials` is indexed by material class less
    // one.
    struct Side {
        Currency qty, count;
        std::array<Currency, 4> materials{};
    };
    std::array<Side, 2> sides{};
};

// All reading happens in the constructor; afterwards the sums are only looked up through of().
class FittingTotals {
public:
    FittingTotals(Connection& calculated, Connection& work, const std::vector<int>& classes)
    {
        // try_emplace ignores repeats, so a class listed twice still has one set of sums and is
        // not counted double. Class 0 is added even if the caller leaves it out, because forEach()
        // relies on it.
        for (int c : classes)
            byClass_.try_emplace(c);
        byClass_.try_emplace(0);
        // Glass is worked out from its sizes unless the option holds a number other than zero; a
        // missing row, a null or a text that is no number all leave it counted.
        const RowArray glassOpt = allRows(work, QStringLiteral("SELECT ガラス資料指示 FROM オプションＶ２"));
        const bool glassCounted =
            glassOpt.rowCount == 0 || glassOpt.at(0, 0).isNull() || numberOf(glassOpt.at(0, 0)).scaled == 0;
        // A side ("0", "1") or material class ("1" to "4") as `=` under the
        // column's collation finds it, worked out once a text.
        QHash<QString, int> codes;
        // The cache holds the code from 0 to 4, or -1 for anything else, before the range is
        // applied. That lets one cache serve both sides (0 to 1) and materials (1 to 4): a "3" is
        // known as 3 but comes back as -1 when asked for as a side.
        const auto codeOf = [&codes](const Value& v, int from, int to) {
            const QString t = Mkamoku::cellText(v);
            auto known = codes.constFind(t);
            if (known == codes.cend()) {
                int code = -1;
                for (int n = 0; n <= 4 && code < 0; ++n)
                    if (platform::textfold::compare(t, QString::number(n), platform::textfold::Collation::Default) == 0)
                        code = n;
                known = codes.insert(t, code);
            }
            return *known >= from && *known <= to ? *known : -1;
        };
        // The positions follow the column order of the SELECT below and must change with it.
        enum B { bSide, bClass, bArea, bPieces };
        for (BlockRead read(calculated, QStringLiteral("SELECT 内外指示, 仕上区分ｺｰﾄﾞ, 建具面積, 建具個所 FROM C_建具拾"));
             read.next();) {
            const RowArray& rows = read.block();
            for (int r = 0; r < rows.rowCount; ++r) {
                const int side = codeOf(rows.at(bSide, r), 0, 1);
                if (side < 0)
                    continue;
                const Currency pieces = numberOf(rows.at(bPieces, r));
                const Currency area = numberOf(rows.at(bArea, r));
                forEach(rows.at(bClass, r), [&](FittingSums& sums) {
                    FittingSums::Side& s = sums.sides[static_cast<size_t>(side)];
                    // Rounding after every row makes the total depend on the steps: two rows of 3
                    // pieces at 1.115 give 3.35 and then 6.70, where rounding the plain sum once
                    // would give 6.69.
                    s.qty = Mkamoku::roundHalfUp(s.qty + pieces * area, 2);
                    // Counts are rounded to whole pieces at each step too, so two rows of 0.5 go
                    // 1, then 2.
                    s.count = Mkamoku::roundHalfUp(s.count + pieces, 0);
                });
            }
        }
        enum M { mSide, mMaterial, mClass, mUnit, mSign, mQty, mLength, mHeight, mPieces };
        for (BlockRead read(calculated, QStringLiteral("SELECT 内外指示, 材料区分, 仕上区分ｺｰﾄﾞ, 単位, 符号, 数量, 寸法長, 寸法高, 個所 "
                                                       "FROM C_建具廻"));
             read.next();) {
            const RowArray& rows = read.block();
            for (int r = 0; r < rows.rowCount; ++r) {
                const int side = codeOf(rows.at(mSide, r), 0, 1);
                // A row of neither side, or of a material class outside 1 to 4, is left out of the
                // building's totals as well.
                const int m = side < 0 ? -1 : codeOf(rows.at(mMaterial, r), 1, 4);
                if (m < 0)
                    continue;
                const QString unit = text(rows, mUnit, r).trimmed();
                const Currency q = numberOf(rows.at(mQty, r));
                Currency amount;
                // The unit decides whether a quantity counts: painting takes unit "2", mortar and
                // caulking take unit "1", and rows in another unit add zero. Glass takes the
                // quantity in unit "2" and otherwise falls back on pieces × height × length.
                if (m == 1)
                    amount = unit == u"2" ? q : Currency{};
                else if (m == 2) {
                    if (unit == u"2")
                        amount = q;
                    else if (glassCounted) {
                        // The exact product, rounded once as the total takes it.
                        bool ok = false;
                        Currency pieces = numberOf(rows.at(mPieces, r), &ok);
                        // A missing or zero piece count is taken as one, as is a missing or zero
                        // size below, so one blank cell does not wipe out the row: 2 pieces, no
                        // height and length 1.5 give 2 × 1 × 1.5 = 3.
                        if (!ok || pieces.scaled == 0)
                            pieces = kOne;
                        std::array<Currency, 2> sizes{kOne, kOne};
                        for (size_t k = 0; k < 2; ++k) {
                            bool numeric = false;
                            const Currency f = numberOf(rows.at(k == 0 ? mHeight : mLength, r), &numeric);
                            if (numeric && f.scaled != 0)
                                sizes[k] = f;
                        }
                        amount = Mkamoku::RoundedProduct({pieces, sizes[0], sizes[1]}, 2);
                    }
                } else {
                    amount = unit == u"1" ? q : Currency{};
                }
                const bool deduction = text(rows, mSign, r).trimmed() == u"-";
                forEach(rows.at(mClass, r), [&](FittingSums& sums) {
                    Currency& total = sums.sides[static_cast<size_t>(side)].materials[static_cast<size_t>(m - 1)];
                    // A deduction is rounded before it is subtracted, which changes the halves:
                    // 10.00 less 1.005 gives 10.00 - 1.01 = 8.99, while rounding only the
                    // difference 8.995 would give 9.00.
                    total = deduction ? Mkamoku::roundHalfUp(total - Mkamoku::roundHalfUp(amount, 2), 2)
                                      : Mkamoku::roundHalfUp(total + amount, 2);
                });
            }
        }
    }

    // Throws std::out_of_range for a class that was not handed to the constructor.
    const FittingSums& of(int c) const { return byClass_.at(c); }

private:
    // The sums a row of class value `cls` goes into: the whole building's,
    // and its class's where that class is asked for (`仕上区分ｺｰﾄﾞ = c` of an
    // integer column: a number equal to c).
    template <class Add>
    void forEach(const Value& cls, Add add)
    {
        // The building's sums come before the tests on the class, so a row with no usable class
        // still counts for the whole building.
        add(byClass_.at(0));
        if (cls.isNull() || !cls.isNumeric())
            return;
        const double d = cls.toDouble();
        // Class 0 stops here because its sums have just been added to; going on would count the
        // row twice. The whole-number and size tests also keep the cast to int below within range.
        if (d == 0 || d != std::floor(d) || std::abs(d) > 1e9)
            return;
        const auto own = byClass_.find(static_cast<int>(d));
        if (own != byClass_.end())
            add(own->second);
    }

    std::map<int, FittingSums> byClass_;
};

// Builds the rows of one class at a time. It holds references to the connection, context and
// masters, so these must outlive it.
class Builder {
public:
    Builder(Connection& work, const RunContext& ctx, const Masters& masters, const std::vector<int>& classes)
        : work_(work), ctx_(ctx), masters_(masters), fittings_(ctx.calculatedDb(work), work, classes)
    {
    }

    void head(int c, std::vector<Value>& row);
    void parts(int c, std::vector<std::vector<Value>>& out);

private:

    Connection& work_;
    const RunContext& ctx_;
    const Masters& masters_;
    // Set by head() and used as divisors by parts(). A zero here makes PerArea hand the quantity
    // back undivided.
    const FittingTotals fittings_;
    // The areas of the class being built: floor, building, volume, wall.
    Currency floor_, building_, volume_, wall_;
};

void Builder::head(int c, std::vector<Value>& row)
{
    // Clears the previous class's areas; the branch for a class without an outline row sets only
    // two of the four.
    floor_ = building_ = volume_ = wall_ = {};
    const RowArray job = allRows(work_, QStringLiteral("SELECT 工事NO年, 工事NO月, 工事NO日, 工事名称, 資料用途ｺｰﾄﾞ, 資料構造ｺｰﾄﾞ, "
                                                       "資料延床面積, 資料建築面積, 資料延容積, 資料外壁面積, 戸数 "
                                                       "FROM O_共通概要A11 ORDER BY 連番"));
    auto jobText = [&](int col) { return job.rowCount > 0 ? text(job, col, 0) : QString(); };
    // The key values in the order of the key columns: 0 for the building or 1 for a class, head
    // row 0, side 0, the class, and a part code of "000".
    row = {Value(c == 0 ? 0 : 1), Value(0), Value(0), Value(c), Value("000")};
    // Year, month and day are padded to 4, 2 and 2 places, so "24", "4" and "1" become "  24 4 1".
    // Longer texts are not cut.
    row.emplace_back(jobText(0).trimmed().rightJustified(4, u' ') + jobText(1).trimmed().rightJustified(2, u' ') +
                     jobText(2).trimmed().rightJustified(2, u' '));
    row.emplace_back(jobText(3));
    // Areas: the whole building from outline 1, a class from its outline-2 row.
    std::array<Value, 5> source;  // floor, building, volume, wall, dwellings
    bool found = false;
    if (c == 0) {
        if (job.rowCount > 0) {
            found = true;
            // Columns 6 to 10 of the outline query are the four areas and the dwellings, in the
            // same order as the class query below, so both fill `source` alike.
            for (int k = 0; k < 5; ++k)
                source[static_cast<size_t>(k)] = job.at(6 + k, 0);
        }
    } else {
        const RowArray cls = allRows(work_, QStringLiteral("SELECT 資料延床面積, 資料建築面積, 資料延容積, 資料外壁面積, 資料戸数 "
                                                           "FROM O_概要２ WHERE 仕上区分コード = ?"),
                                     {Value(c)});
        if (cls.rowCount > 0) {
            found = true;
            for (int k = 0; k < 5; ++k)
                source[static_cast<size_t>(k)] = cls.at(k, 0);
        }
    }
    if (c != 0 && !found) {
        // A class without an outline row gets neutral divisors: floor and wall are one, building
        // and volume stay zero, and PerArea leaves the quantity unchanged for either. The six
        // texts below take the places of the six area columns.
        floor_ = wall_ = kOne;
        row.insert(row.end(), {Value("1"), Value("    0"), Value("1"), Value("     0"), Value("1"), Value("1")});
    } else {
        building_ = hundredths(numberOf(source[1]));
        floor_ = hundredths(numberOf(source[0]));
        volume_ = hundredths(numberOf(source[2]));
        // Only a missing or blank wall area becomes one and is shown as "1"; a wall area entered
        // as zero stays zero.
        const bool noWall = source[3].isNull() || blank(source[3].toDisplayText());
        wall_ = noWall ? kOne : hundredths(numberOf(source[3]));
        // The columns start with the building area, whereas `source` starts with the floor area,
        // hence index 1 before index 0.
        row.emplace_back(AreaText(numberOf(source[1])));
        row.emplace_back(TsuboText(numberOf(source[1]), 5));
        row.emplace_back(AreaText(numberOf(source[0])));
        row.emplace_back(TsuboText(numberOf(source[0]), 6));
        row.emplace_back(AreaText(numberOf(source[2])));
        row.emplace_back(noWall ? QStringLiteral("1") : AreaText(numberOf(source[3])));
    }
    // The use and structure names come from the job's own codes, for class rows too.
    row.emplace_back(masterName(masters_.uses, QStringLiteral("用途ﾏｽﾀｰ"), QStringLiteral("用途名称"),
                                QStringLiteral("用途ｺｰﾄﾞ"), jobText(4)));
    row.emplace_back(masterName(masters_.structures, QStringLiteral("構造ﾏｽﾀｰ"), QStringLiteral("構造名称"),
                                QStringLiteral("構造ｺｰﾄﾞ"), jobText(5)));
    const RowArray floors = allRows(work_, QStringLiteral("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12 ORDER BY 連番"));
    row.emplace_back(makeUp(floors.rowCount > 0 ? text(floors, 0, 0) : QString()));
    row.emplace_back(floors.rowCount > 0 ? floors.at(1, 0) : Value::null());
    row.emplace_back(makeUp(floors.rowCount > 0 ? text(floors, 2, 0) : QString()));
    const QString dwellings = found ? (source[4].isNull() ? QString() : source[4].toDisplayText()) : QString();
    row.emplace_back(blank(dwellings) ? QString(5, u' ') : dwellings);
    // Rooms on numeric floors, each counted as often as it occurs.
    {
        const RowArray rooms = allRows(work_, QStringLiteral("SELECT 階ｺｰﾄﾞ1, 個所 FROM C_仕上拾D1 WHERE (? = 0 OR 仕上区分ｺｰﾄﾞ = ?)"),
                                       {Value(c), Value(c)});
        long long n = 0;
        for (int r = 0; r < rooms.rowCount; ++r) {
            bool numeric = false;
            numberOf(rooms.at(0, r), &numeric);
            // Rooms on floors whose code is not a number are passed over. The rounded count is
            // divided by the scale to get back a plain integer.
            if (numeric)
                n += Mkamoku::roundHalfUp(numberOf(rooms.at(1, r)), 0).scaled / Currency::Scale;
        }
        row.emplace_back(QString::number(n));
    }
    // Fittings inside and outside: area and count, and the surroundings.
    const FittingSums& fittings = fittings_.of(c);
    std::array<std::vector<Value>, 2> sides;
    for (int side = 0; side < 2; ++side) {
        const FittingSums::Side& sums = fittings.sides[static_cast<size_t>(side)];
        std::vector<Value>& v = sides[static_cast<size_t>(side)];
        v = {Value(sums.qty), Value(sums.count), Value(PerArea(sums.qty, floor_))};
        // The outside has one figure more than the inside, the area per wall; the column list in
        // BuiSiryou_Main adds a column for that side only, and the two must stay in step.
        if (side == 1)
            v.emplace_back(wall_.scaled == 0 ? sums.qty : PerArea(sums.qty, wall_));
        v.emplace_back(PerArea(sums.qty, building_));
        for (const Currency& total : sums.materials)
            v.emplace_back(total);
    }
    row.insert(row.end(), sides[0].begin(), sides[0].end());
    row.insert(row.end(), sides[1].begin(), sides[1].end());
}

// Appends the part rows of one class. Finish lines are grouped by part, finish and inside or
// outside, each line multiplied by its room and type counts; each group is converted by its
// finish-list entry, and the groups are then added up per part and side. Expects the areas that
// head() has set for the same class.
void Builder::parts(int c, std::vector<std::vector<Value>>& out)
{
    // The positions follow the field list given to FinishLineRows.
    enum D { dType, dKai, dRoom, dPart, dFinish, dQty };
    // Whether a floor value is off the miscellaneous floor, worked out once
    // a value of the column, by the value's number.
    ByValueNumber<bool> offMiscellaneous;
    // The finish lines of class `c` (every class for 0) off the miscellaneous
    // floor, by part, finish, floor and item number.
    const FinishLinePick lines = FinishLineRows(
        work_, ctx_, {flType, flKai1, flRoom, flPart, flFinish, flQty}, {flPart, flFinish, flKai1, flSeq},
        [c, &offMiscellaneous](const FinishLines& all, int r) {
            const bool off = offMiscellaneous.get(all.idAt(flKai1, r), [&] {
                const Value& kai = all.at(flKai1, r);
                // `<>` as the column's collation compares.
                return !kai.isNull() &&
                       platform::textfold::compare(kai.toText(), u"ZZ", platform::textfold::Collation::Default) != 0;
            });
            // A null floor counts as not off the miscellaneous floor, so its lines are dropped
            // too.
            if (!off)
                return false;
            const Value& siage = all.at(flSiage, r);
            return c == 0 || (!siage.isNull() && siage.toInt() == c);
        });
    // Room counts by pass, floor and room number: the first room of each.
    QHash<QString, Value> places;
    {
        const RowArray rooms = allRows(work_, QStringLiteral("SELECT タイプ区分, 階ｺｰﾄﾞ1, 部屋NO, 個所 FROM C_仕上拾D1 "
                                                             "WHERE (? = 0 OR 仕上区分ｺｰﾄﾞ = ?) "
                                                             "ORDER BY タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO"),
                                       {Value(c), Value(c)});
        for (int r = 0; r < rooms.rowCount; ++r) {
            // Must join the three texts just as joinedKey does in the lookup further down, or no
            // room would be found.
            const QString k = text(rooms, 0, r) + u'\x1f' + text(rooms, 1, r) + u'\x1f' + text(rooms, 2, r);
            if (!places.contains(k))
                places.insert(k, rooms.at(3, r));
        }
    }
    QHash<QString, Currency> typeCount;
    {
        const RowArray types = allRows(work_, QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番"));
        for (int r = 0; r < types.rowCount; ++r) {
            // The first row of a repeated type code holds. A count that is not a number becomes
            // one, while an entered zero stays and brings the lines of that type to zero.
            if (typeCount.contains(text(types, 0, r)))
                continue;
            bool ok = false;
            const Currency n = numberOf(types.at(1, r), &ok);
            typeCount.insert(text(types, 0, r), ok ? n : kOne);
        }
    }
    // Finish-list lines by their list codes: the entry number; entries by number.
    enum B { bSeq, bPart, bFinish, bShiryo, bFactor };
    const RowArray list = allRows(work_, QStringLiteral("SELECT 連番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 資料有無, 変換係数 "
                                                        "FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, キー１"));
    // Two steps of lookup: part and finish lead to the first list row with those codes, and that
    // row's entry number leads to all rows of the entry, one of which may carry the factor.
    QHash<QString, int> entryOf;
    QHash<long long, std::vector<int>> linesOf;
    for (int r = 0; r < list.rowCount; ++r) {
        const QString k = text(list, bPart, r) + u'\x1f' + text(list, bFinish, r);
        if (!entryOf.contains(k))
            entryOf.insert(k, r);
        if (!list.at(bSeq, r).isNull())
            linesOf[list.at(bSeq, r).toInt()].push_back(r);
    }

    struct Group {
        bool exterior;
        QString part, finish;
        Currency sum;
    };
    std::vector<Group> groups;
    // A line's room count as a number and its building type's count, found
    // once a room by the numbers of the line's values (no room where none is
    // there).
    struct RoomIds {
        std::uint64_t typeKai;
        std::uint32_t room;
        bool operator==(const RoomIds&) const = default;
    };
    struct RoomIdsHash {
        size_t operator()(const RoomIds& k) const { return qHashMulti(0, k.typeKai, k.room); }
    };
    struct Room {
        bool found;
        Currency places, count;
    };
    std::unordered_map<RoomIds, Room, RoomIdsHash> roomOf;
    ByValueNumber<bool> exteriorOf;
    // The value numbers of the last line's part and finish: a line with the
    // same numbers has the same texts, so it stays in the group.
    std::uint32_t partId = 0, finishId = 0;
    for (int r = 0; r < lines.rowCount; ++r) {
        const bool exterior = exteriorOf.get(lines.idAt(dKai, r), [&] { return text(lines, dKai, r) == u"GG"; });
        const std::uint32_t pid = lines.idAt(dPart, r), fid = lines.idAt(dFinish, r);
        // Differing value numbers do not prove differing texts, so the texts are compared before a
        // new group opens. The empty test must come first, as the two remembered numbers mean
        // nothing before the first line.
        if (groups.empty() || groups.back().exterior != exterior || pid != partId || fid != finishId) {
            const QString part = text(lines, dPart, r), finish = text(lines, dFinish, r);
            if (groups.empty() || groups.back().exterior != exterior || groups.back().part != part ||
                groups.back().finish != finish)
                groups.push_back({exterior, part, finish, {}});
            // Remembered even when the texts matched and no group was opened, so the next line
            // with these numbers skips the text comparison.
            partId = pid;
            finishId = fid;
        }
        const RoomIds ids{idPair(lines.idAt(dType, r), lines.idAt(dKai, r)), lines.idAt(dRoom, r)};
        auto known = roomOf.find(ids);
        if (known == roomOf.end()) {
            Room room{false, {}, kOne};
            const auto found = places.constFind(joinedKey({text(lines, dType, r), text(lines, dKai, r), text(lines, dRoom, r)}));
            if (found != places.cend()) {
                room.found = true;
                room.places = numberOf(*found);
                // The type count applies to lines of type "1", or to all lines when the option is
                // "2". The floor value then serves as the type code, padded to two places: "3"
                // looks up " 3". An unknown type keeps the count of one.
                if (text(lines, dType, r) == u"1" || ctx_.opt.kaibetuSiji == u"2") {
                    auto t = typeCount.constFind(text(lines, dKai, r).trimmed().rightJustified(2, u' '));
                    if (t != typeCount.cend())
                        room.count = *t;
                }
            }
            known = roomOf.emplace(ids, room).first;
        }
        const Room& room = known->second;
        // The group has already been opened, so lines without a room add nothing, yet their part
        // can still get a row with quantity 0.
        if (!room.found)
            continue;
        const Currency q = lines.at(dQty, r).isNull() ? Currency{} : Currency::fromDouble(lines.at(dQty, r).toDouble());
        // Quantity for one room × rooms × types: 12.5 in 2 places of a type that occurs 3 times
        // adds 75.
        groups.back().sum = groups.back().sum + room.places * q * room.count;
    }
    // Kept groups with their quantity from the finish-list entry's documents line.
    struct Kept {
        bool exterior;
        QString part;
        Currency qty;
    };
    std::vector<Kept> kept;
    for (const Group& g : groups) {
        int at = -1;
        // Tries the codes as they stand first, then with LZeroToSpace applied to the finish, to
        // the part, and to both; the first hit holds.
        for (const QString& p : {g.part, kyotu::LZeroToSpace(g.part).toDisplayText()})
            for (const QString& f : {g.finish, kyotu::LZeroToSpace(g.finish).toDisplayText()})
                if (at < 0)
                    at = entryOf.value(p + u'\x1f' + f, -1);
        // A group unknown to the finish list is dropped; a part left with no group gets no row.
        if (at < 0)
            continue;
        // An entry without a number has no documents line: the group stays
        // with quantity 0.
        Currency qty;
        for (int l : list.at(bSeq, at).isNull() ? std::vector<int>{} : linesOf.value(list.at(bSeq, at).toInt())) {
            // The first line of the entry marked "1" decides, and later marked ones are not looked
            // at. With no marked line the quantity stays 0.
            if (text(list, bShiryo, l).trimmed() != u"1")
                continue;
            const QString factor = text(list, bFactor, l);
            // The factor is held in thousandths: "1500" multiplies by 1.5. A blank one leaves the
            // sum as it is, but "0" makes it zero.
            qty = blank(factor) ? g.sum : g.sum * Currency::fromScaled(leadingNumber(factor.trimmed()).scaled / 1000);
            break;
        }
        kept.push_back({g.exterior, g.part, qty});
    }
    // One interior and one exterior row per part.
    for (size_t i = 0; i < kept.size();) {
        size_t j = i;
        Currency inside, outside;
        bool hasIn = false, hasOut = false;
        for (; j < kept.size() && kept[j].part == kept[i].part; ++j) {
            (kept[j].exterior ? outside : inside) = (kept[j].exterior ? outside : inside) + kept[j].qty;
            (kept[j].exterior ? hasOut : hasIn) = true;
        }
        for (int side = 0; side < 2; ++side) {
            // The row depends on whether the side had a group, not on its quantity, so a side that
            // adds up to 0 is still written.
            if (!(side == 0 ? hasIn : hasOut))
                continue;
            const Currency q = side == 0 ? inside : outside;
            // The figure per part divides by the volume inside and by the wall area outside.
            out.push_back({Value(c == 0 ? 0 : 1), Value(1), Value(side), Value(c), Value(kept[i].part), Value(q),
                           Value(PerArea(q, floor_)), Value(PerArea(q, side == 0 ? volume_ : wall_)),
                           Value(PerArea(q, building_))});
        }
        i = j;
    }
}

} // namespace

// Divides with four decimals, halves away from zero. An area of zero or less gives the quantity
// back, so callers need no test of their own.
Currency PerArea(Currency quantity, Currency area)
{
    if (area.scaled <= 0)
        return quantity;
    // Scaling up before the division can exceed 64 bits, hence the 128-bit product.
    const __int128 n = static_cast<__int128>(quantity.scaled) * Currency::Scale;
    const __int128 a = n < 0 ? -n : n;
    // Adding half the divisor to the magnitude rounds it, and the sign is put back afterwards. For
    // 2 / 3 this is (2 × 10^8 × 2 + 30000) / 60000 = 6667, that is 0.6667.
    const __int128 r = (2 * a + area.scaled) / (2 * static_cast<__int128>(area.scaled));
    return Currency::fromScaled(static_cast<std::int64_t>(n < 0 ? -r : r));
}

// The areas are stored as hundredths of a square metre, so 12345 is shown as 123.45.
QString AreaText(Currency hundredths)
{
    return Currency::fromScaled(hundredths.scaled / 100).toString();
}

QString TsuboText(Currency hundredths, int width)
{
    // Square metres × 0.3025, to a whole number with halves to the even one.
    const __int128 x = static_cast<__int128>(hundredths.scaled / 100) * 3025;  // scale 10^8
    const __int128 unit = 100000000;
    __int128 q = x / unit, rem = x % unit;
    // The remainder takes the sign of the dividend, so it is made positive for the comparison with
    // one half; the sign of x decides the direction of the rounding.
    if (rem < 0) {
        rem = -rem;
    }
    // 200 square metres are exactly 60.5 and stay at the even 60, while 600 are 181.5 and go up to
    // 182.
    if (2 * rem > unit || (2 * rem == unit && q % 2 != 0))
        q += x < 0 ? -1 : 1;
    return QString::number(static_cast<long long>(q)).rightJustified(width, u' ');
}

// Empties both tables but fills only the work table. It begins and commits no transaction itself.
void BuiSiryou_Main(Connection& work, const RunContext& ctx, const Masters& masters)
{
    work.execute(QStringLiteral("DELETE FROM 部位別資料WK"));
    if (work.tableExists(QStringLiteral("部位別資料")))
        work.execute(QStringLiteral("DELETE FROM 部位別資料"));
    // The classes: the whole building, and each class of outline 2 when any
    // of the class summaries is asked for.
    std::vector<int> classes{0};
    {
        auto v4 = work.query(QStringLiteral("SELECT V4_Opt_内部仕上区分集計, V4_Opt_外部仕上区分集計, V4_Opt_雑仕上区分集計 "
                                            "FROM オプションＶ４ WHERE キー = 1"));
        // One option that is neither blank nor "0" is enough to bring in the classes; without the
        // option row only the whole building is built.
        bool any = false;
        if (!v4->eof())
            for (int i = 0; i < 3; ++i) {
                const QString t = v4->value(i).isNull() ? QString() : v4->value(i).toDisplayText().trimmed();
                any = any || (!t.isEmpty() && t != u"0");
            }
        v4.reset();
        if (any) {
            const RowArray rows = allRows(work, QStringLiteral("SELECT 仕上区分コード FROM O_概要２ ORDER BY 仕上区分コード"));
            for (int r = 0; r < rows.rowCount; ++r)
                classes.push_back(rows.at(0, r).isNull() ? 0 : static_cast<int>(rows.at(0, r).toInt()));
        }
    }
    // The class list must be complete here, because the constructor sums the fittings for just
    // these classes and head() fails on another one.
    Builder b(work, ctx, masters, classes);
    std::vector<std::vector<Value>> heads, parts;
    for (int c : classes) {
        std::vector<Value> head;
        // Has to come before parts(), which divides by the areas set here.
        b.head(c, head);
        heads.push_back(std::move(head));
        b.parts(c, parts);
    }
    // Both kinds of row begin with these five columns. Values are matched to columns by position,
    // so the lists here must follow the order in which head() and parts() append.
    const QStringList keyCols = nameList({u"区分", u"キー", u"内外区分", u"仕上区分ｺｰﾄﾞ", u"部位ｺｰﾄﾞ"});
    QStringList headCols = keyCols;
    headCols << nameList({u"工事NO", u"工事名称", u"建築面積m2", u"建築面積坪", u"延床面積m2", u"延床面積坪", u"延容積",
                          u"外壁面積", u"用途名", u"構造名", u"階構成地下", u"階構成一般", u"階構成PH", u"戸数", u"部屋数"});
    for (const char16_t* side : {u"内部", u"外部"}) {
        const QString s = QString::fromUtf16(side);
        headCols << s + QStringLiteral("数量") << s + QStringLiteral("個所") << s + QStringLiteral("延床当り");
        if (s == u"外部")
            headCols << s + QStringLiteral("面積当り");
        headCols << s + QStringLiteral("建築面積当り");
        for (const char16_t* m : {u"塗装数量", u"ｶﾞﾗｽ数量", u"ﾓﾙﾀﾙ数量", u"ｺｰｷﾝｸﾞ数量"})
            headCols << s + QString::fromUtf16(m);
    }
    work.bulkInsert(QStringLiteral("部位別資料WK"), headCols, heads);
    // Part rows carry other columns than head rows and so need an insert of their own; it is
    // skipped when no part was found.
    if (!parts.empty()) {
        QStringList partCols = keyCols;
        partCols << nameList({u"仕上数量", u"延床当り", u"部位当り", u"建築面積当り"});
        work.bulkInsert(QStringLiteral("部位別資料WK"), partCols, parts);
    }
}

// True only when the table was created by this call. An existing table, a template without the
// table and a database error all give false, so the caller cannot tell them apart.
bool BuiSiryouTbl_Create(const QString& file)
{
    const QString table = QStringLiteral("部位別資料");
    try {
        auto db = Connection::open(app::JetSettings(file));
        if (db->tableExists(table))
            return false;
        // The definition comes from the work file template, so the added table has the same
        // columns as one in a new work file.
        const platform::db::DatabaseDef work = schema::databaseLike(schema::kWorkFileTemplate, QString());
        const platform::db::TableDef* def = work.table(table);
        if (!def)
            return false;
        db->createTable(*def);
        // Closed inside the try block, so a platform error on closing is reported as false too.
        db->close();
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

} // namespace BuiSiryou
