/*
 * Turns picked finish lines into work rows for the summaries, one row for each finish-list line
 * that shares the part and finish code. LoadRunTables fills the RunContext with floors,
 * building-type counts, part ranges, names and detail codes, and SiageSum_Set works from these, so
 * it has to run first. CompleteFinishList writes units and joint flags into the finish list that
 * SiageSum_Set reads, so its changes count only when made before that. SiageSum_Set builds a row
 * in layers: the part that depends on the list line alone, then the part that adds finish class
 * and floor, then the quantities and keys of the single line. The first two layers are cached and
 * shared between rows, and the small helpers at the top settle how null, blank and badly formed
 * cells read.
 */
#include "summaries/kamoku_collect.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "summaries/kamoku_rules.h"

#include <QHash>
#include <memory>
#include <optional>
#include <unordered_map>

#include <algorithm>

namespace Mkamoku {

using platform::Currency;
using platform::Value;
using platform::db::RowArray;
using namespace summaries;

namespace {

// The division drops the fraction and does not round, so a number read as 12.9 gives 12.
long long wholeNumber(QStringView text)
{
    return leadingNumber(text).scaled / Currency::Scale;
}

bool isNumber(const Value& v)
{
    return IsNumber(v);
}

// A cell of a row array or of picked finish lines as text.
template <class Rows>
QString text(const Rows& rows, int col, int r)
{
    return cellText(rows.at(col, r));
}

// What a finish row's keys, inside/outside code and detail code follow
// from: its finish-list line, finish class and floor.
// A finish-list line with the numbers of a calculated line's finish class
// and floor among their columns' values.
struct ComboKey {
    // The row index in the loaded finish list, not the branch number 枝番. The other two are value
    // numbers of the picked columns, so they have a meaning only within one run of SiageSum_Set.
    int line;
    std::uint32_t siageKbn, kai;
    bool operator==(const ComboKey&) const = default;
    struct Hash {
        size_t operator()(const ComboKey& k) const { return qHashMulti(0, k.line, k.siageKbn, k.kai); }
    };
};

// The separator keeps "A" with "BC" apart from "AB" with "C". Trailing blanks are dropped so that
// fixed-width and trimmed spellings of a code meet, while leading blanks still count.
QString key3(const QString& a, const QString& b, long long c = 0)
{
    return kyotu::RTrim(a) + u'\x1f' + kyotu::RTrim(b) + u'\x1f' + QString::number(c);
}

} // namespace

// Strict test: a text has to parse as a number after trimming. Callers use it to choose between
// the value and a default, where cellNumber takes whatever number a text begins with.
bool IsNumber(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return false;
    if (v.isNumeric())
        return true;
    Currency c;
    const QString t = v.toText().trimmed();
    return !t.isEmpty() && Currency::parse(t, c);
}

Currency cellNumber(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    if (v.isNumeric())
        return Currency::fromDouble(v.toDouble());
    return leadingNumber(v.toText());
}

QString cellText(const Value& v)
{
    // Must stay ahead of the null test only in the sense of speed; both ways give an empty string
    // for null or empty cells, so callers cannot tell the two apart and test the Value itself
    // where it matters.
    if (v.isText())   // most cells: the text itself, without the conversion's calls
        return v.asText();
    return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText();
}

// Blank codes and "000" both become one single blank, so "no code" has one spelling when rows are
// compared or grouped.
QString zeroCode(const QString& code)
{
    const QString r = kyotu::LSpaceToZeroCode(code).toDisplayText();
    if (r.trimmed().isEmpty() || r == u"000")
        return QStringLiteral(" ");
    return r;
}

// The width counts Shift-JIS bytes, not characters: a full-width character takes two, so 24 bytes
// hold twelve of them. Trailing blanks go before the cut, and the padding then brings short names
// up to the full width.
QString fitName(const QString& name, int bytes)
{
    return kyotu::PadSpaceRB(func::SjisCutB(kyotu::RTrim(name), bytes), bytes);
}

// The result is remembered by the spec row s alone. A later call with the same s returns it
// without looking at first, so one book has to be used with one record set and one column layout.
std::shared_ptr<const WorkRow::Lines> ExtraLinesBook::of(const platform::db::RowArray& specs, int s, int first)
{
    std::shared_ptr<const WorkRow::Lines>& known = bySpec_[s];
    if (!known)
        known = alike(specs, s, first);
    return known;
}

// Reads 49 names from column first and the 49 codes right behind them, then returns an already
// stored object with the same content if there is one. Spec rows with equal text thus share one
// immutable object.
std::shared_ptr<const WorkRow::Lines> ExtraLinesBook::alike(const platform::db::RowArray& specs, int s, int first)
{
    WorkRow::Lines l;
    l.names.reserve(49);
    l.codes.reserve(49);
    size_t h = 0;
    for (int n = 0; n < 49; ++n) {
        l.names.push_back(cellText(specs.at(first + n, s)));
        l.codes.push_back(cellText(specs.at(first + 49 + n, s)));
        h = qHashMulti(h, l.names.back(), l.codes.back());
    }
    // The hash only picks the bucket. Different contents can have the same hash, so names and
    // codes are compared in full before an object is shared.
    std::vector<std::shared_ptr<const WorkRow::Lines>>& same = byContent_[h];
    for (const std::shared_ptr<const WorkRow::Lines>& a : same)
        if (a->names == l.names && a->codes == l.codes)
            return a;
    same.push_back(std::make_shared<const WorkRow::Lines>(std::move(l)));
    return same.back();
}

void LoadRunTables(Connection& work, RunContext& ctx, const NameSources& names, Connection& detailCodes)
{
    // Types without a row in the table keep 0 here, which SiageSum_Set later counts as one.
    ctx.typeKosu.fill(0);
    ctx.kaiListType.clear();
    {
        const platform::db::RowArray rows = allRows(work, QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4 ORDER BY ﾀｲﾌﾟｺｰﾄﾞ"));
        for (int r = 0; r < rows.rowCount; ++r) {
            const QString code = text(rows, 0, r);
            ctx.kaiListType << code;
            bool ok = false;
            const int c = code.trimmed().toInt(&ok);
            // A code that is not a number from 0 to 99 stays in the list of types but gets no
            // count, as it would fall outside the array.
            if (!ok || c < 0 || c > 99)
                continue;
            // Type 0 counts once whatever its row says, and so does a type whose count is null or
            // 0. A stored 0 would otherwise wipe out the quantities multiplied by it.
            int n = 1;
            if (c != 0 && !rows.at(1, r).isNull())
                n = static_cast<int>(wholeNumber(text(rows, 1, r)));
            ctx.typeKosu[static_cast<size_t>(c)] = n == 0 ? 1 : n;
        }
    }
    ctx.siageKbnList.clear();
    {
        const platform::db::RowArray rows = allRows(work, QStringLiteral("SELECT 仕上区分コード FROM O_概要２ ORDER BY 仕上区分コード"));
        for (int r = 0; r < rows.rowCount; ++r)
            ctx.siageKbnList.push_back(rows.at(0, r).isNull() ? 0 : static_cast<int>(rows.at(0, r).toInt()));
        // The list is never left empty: with no finish classes defined, the run has the single
        // class 0.
        if (ctx.siageKbnList.empty())
            ctx.siageKbnList.push_back(0);
    }
    // The keys stay "000" when the floor table has no GG or ZZ row. Those two rows give only their
    // keys and are kept out of kaiListCode.
    ctx.gaibuKaiKey = ctx.zatsuKaiKey = QStringLiteral("000");
    ctx.kaiListCode.clear();
    {
        const platform::db::RowArray rows = allRows(work, QStringLiteral("SELECT キー, 階ｺｰﾄﾞ FROM 階構成 ORDER BY キー"));
        for (int r = 0; r < rows.rowCount; ++r) {
            const QString kai = text(rows, 1, r);
            const QString key = kyotu::PadZeroLB(text(rows, 0, r), 3);
            if (kai == u"GG")
                ctx.gaibuKaiKey = key;
            else if (kai == u"ZZ")
                ctx.zatsuKaiKey = key;
            else
                ctx.kaiListCode << kai;
        }
    }
    // Summarised by building type, the interior "floors" are the types.
    if (ctx.opt.kaibetuSiji == u"2")
        ctx.kaiListCode = ctx.kaiListType;
    ctx.lossRate.clear();
    {
        const platform::db::RowArray rows = allRows(work, QStringLiteral("SELECT 単位ｺｰﾄﾞ, ロス率 FROM ロス率 ORDER BY 単位ｺｰﾄﾞ"));
        for (int r = 0; r < rows.rowCount; ++r) {
            const Value& rate = rows.at(1, r);
            const long long pct = rate.isNull() ? 0 : rate.toInt();
            // Percent to fraction: 5 becomes 0.05. The multiplication comes first because 5 / 100
            // in whole numbers would already be 0.
            ctx.lossRate.emplace_back(text(rows, 0, r), Currency::fromScaled(pct * Currency::Scale / 100));
        }
    }
    ctx.daiSyoBui.clear();
    {
        const platform::db::RowArray rows = allRows(work, QStringLiteral("SELECT 大部位ｺｰﾄﾞ, 表示名称, 小部位ｺｰﾄﾞ範囲1下限, 小部位ｺｰﾄﾞ範囲1上限, "
                                            "小部位ｺｰﾄﾞ範囲2下限, 小部位ｺｰﾄﾞ範囲2上限 FROM 大小部位定義"));
        for (int r = 0; r < rows.rowCount; ++r)
            ctx.daiSyoBui.push_back({text(rows, 0, r), text(rows, 1, r), wholeNumber(text(rows, 2, r)),
                                     wholeNumber(text(rows, 3, r)), wholeNumber(text(rows, 4, r)),
                                     wholeNumber(text(rows, 5, r))});
    }
    ctx.saimoku.load(detailCodes);
    // Only the part names are asked for here; SiageSum_Set looks them up for W_BuiName.
    ctx.names.load(names, {meisho::NameTable::Bui});
}

// Both ranges include their limits and the first matching definition wins. With a range of 10 to
// 19, a part code read as 12 matches. Without a match both strings come back empty.
std::pair<QString, QString> DaiSyoBui_Find(const RunContext& ctx, const QString& partCode)
{
    const long long v = wholeNumber(partCode);
    for (const DaiSyoBui& d : ctx.daiSyoBui)
        if ((d.lo1 <= v && v <= d.hi1) || (d.lo2 <= v && v <= d.hi2))
            return {d.daiCode, d.name};
    return {};
}

// Walks the list in SEQNO order and hands unit and joint flag from a head line, which has a part
// or finish code, down to the lines below it where both codes are blank. Lines before the first
// head get flag 0 and keep their unit.
void CompleteFinishList(Connection& work)
{
    const platform::db::RowArray rows = allRows(work, QStringLiteral("SELECT キー１, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 単位, 結合ﾌﾗｸﾞ FROM O_仕上ﾘｽﾄB1 "
                                        "ORDER BY SEQNO, キー１"));
    QString unit;
    long long joint = 0;
    for (int r = 0; r < rows.rowCount; ++r) {
        // A null code is not the same as a blank one: such a line is neither head nor follower,
        // and the unit and flag carried along pass over it unchanged.
        if (rows.at(1, r).isNull() || rows.at(2, r).isNull())
            continue;
        const QString part = text(rows, 1, r).trimmed(), finish = text(rows, 2, r).trimmed();
        if (!part.isEmpty() || !finish.isEmpty()) {
            unit = text(rows, 3, r);
            joint = rows.at(4, r).isNull() ? 0 : rows.at(4, r).toInt();
            continue;
        }
        // Followers of a head with flag 1 are marked 2, all others 0. SiageSum_Set leaves out
        // lines whose 合成ﾌﾗｸﾞ is 1 unless this flag is 1, so the followers of such a group yield no
        // rows of their own.
        const long long newJoint = joint == 1 ? 2 : 0;
        const QString ownUnit = text(rows, 3, r);
        const QString newUnit = ownUnit.isEmpty() ? unit : ownUnit;
        const bool jointSame = !rows.at(4, r).isNull() && rows.at(4, r).toInt() == newJoint;
        if (jointSame && newUnit == ownUnit && !(ownUnit.isEmpty() && rows.at(3, r).isNull() && !unit.isEmpty()))
            continue;
        work.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 結合ﾌﾗｸﾞ = ?, 単位 = ? WHERE キー１ = ?"),
                     {Value(newJoint), newUnit.isEmpty() ? rows.at(3, r) : Value(newUnit), rows.at(0, r)});
    }
}

// The pass is matched against タイプ区分. When a room occurs more than once the row read last wins, and
// the codes are kept exactly as stored, without trimming.
RoomPlaces::RoomPlaces(Connection& work, const QString& table, int pass)
{
    const platform::db::RowArray rows = allRows(
        work, QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所 FROM %1 WHERE タイプ区分 = ?").arg(table),
        {Value(pass)});
    places_.reserve(static_cast<size_t>(rows.rowCount));
    for (int r = 0; r < rows.rowCount; ++r)
        places_.insert_or_assign({text(rows, 0, r), text(rows, 1, r), text(rows, 2, r), text(rows, 3, r)}, rows.at(4, r));
}

// An unknown room gives a reference to a static empty value, so the result can be held by address.
// SiageSum_Set does so in placesMemo, which is valid as long as this object lives.
const Value& RoomPlaces::find(const QString& siage, const QString& kai, const QString& kai2, const QString& room) const
{
    static const Value none;
    const auto it = places_.find({siage, kai, kai2, room});
    return it == places_.end() ? none : it->second;
}

// Appends to out and leaves the rows already there alone. keySeq is the caller's running number
// and goes on from one call to the next, so rows of several passes do not get the same generated
// key.
void SiageSum_Set(Connection& work, RunContext& ctx, int pass, std::vector<WorkRow>& out, int& keySeq)
{
    // Rooms of the pass: count of places by room.
    const RoomPlaces places(work, QStringLiteral("C_仕上拾D1"), pass);
    // Finish-list lines by part and finish code, in line order.
    enum B { bEda, bPart, bFinish, bBashoCode, bBasho, bKamoku, bZairyo, bFurikae, bShukei, bSiageName, bKikBun,
             bKikKik, bKikName, bTani, bFactor, bKaigyo, bPrice, bBiko, bGosei, bKetsugo, bCount };
    // The columns are read by position through enum B, so a column added or moved here has to move
    // in the enum as well. The order by 枝番 is also the order in which a finish line's rows come
    // out.
    const platform::db::RowArray lines = allRows(work, QStringLiteral(
        "SELECT 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, 場所名称, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, "
        "集計ｺｰﾄﾞ, 仕上名称, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称, 単位, 変換係数, 改行数, 単価, 備考, 合成ﾌﾗｸﾞ, "
        "結合ﾌﾗｸﾞ FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, キー１"));
    QHash<QString, std::vector<int>> linesOf;
    for (int r = 0; r < lines.rowCount; ++r) {
        const long long gosei = lines.at(bGosei, r).isNull() ? 0 : lines.at(bGosei, r).toInt();
        const long long ketsugo = lines.at(bKetsugo, r).isNull() ? 0 : lines.at(bKetsugo, r).toInt();
        if (gosei == 1 && ketsugo != 1)
            continue;
        linesOf[key3(text(lines, bPart, r), text(lines, bFinish, r))].push_back(r);
    }
    // Further spec lines by part, finish and line number.
    QHash<QString, int> specOf;
    // The layout is three key columns, then 49 names from column 3 and 49 codes from column 52.
    // lineRow reads them by these offsets.
    QStringList specCols = {QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("枝番")};
    for (int n = 2; n <= 50; ++n)
        specCols << extraColumn(u"規格名称", n);
    for (int n = 2; n <= 50; ++n)
        specCols << extraColumn(u"規格コード", n);
    const platform::db::RowArray specs = allRows(work, QStringLiteral("SELECT %1 FROM O_仕上ﾘｽﾄB2").arg(specCols.join(QStringLiteral(", "))));
    for (int r = 0; r < specs.rowCount; ++r) {
        const QString k = key3(text(specs, 0, r), text(specs, 1, r), specs.at(2, r).isNull() ? 0 : specs.at(2, r).toInt());
        // When a key occurs twice, the first row read is kept.
        if (!specOf.contains(k))
            specOf.insert(k, r);
    }

    // The pass's finish lines by part, item number and the rest of their key.
    const FinishLinePick items =
        FinishLineRows(work, ctx, {flSiage, flKai1, flKai2, flRoom, flPart, flFinish, flQty, flKey1, flKey2},
                       {flPart, flSeq, flSiage, flKai1, flKai2, flRoom, flFinish}, OfPass(pass));

    // What a work row takes from its finish-list line alone, built once per line.
    std::vector<std::shared_ptr<const WorkRow>> lineRows(static_cast<size_t>(lines.rowCount));
    std::vector<Currency> lineLead(static_cast<size_t>(lines.rowCount)), lineFactor(static_cast<size_t>(lines.rowCount));
    // Builds the row of list line r on first use and hands out the same object afterwards. The
    // slots are allocated up front and the vector never grows, so the returned reference stays
    // valid.
    auto lineRow = [&](int r) -> const std::shared_ptr<const WorkRow>& {
        std::shared_ptr<const WorkRow>& slot = lineRows[static_cast<size_t>(r)];
        if (slot)
            return slot;
        WorkRow w;
        const QString part = text(lines, bPart, r), finish = text(lines, bFinish, r);
        const long long eda = lines.at(bEda, r).isNull() ? 0 : lines.at(bEda, r).toInt();
        const QString furikae = text(lines, bFurikae, r);
        const QString kamokuHalf = text(lines, bKamoku, r), zairyoHalf = text(lines, bZairyo, r);
        // The transfer item 振替科目 takes precedence; the item half of the finish name code serves
        // only when it is blank.
        w[W_Kamoku] = zeroCode(furikae.trimmed().isEmpty() ? kamokuHalf : furikae);
        w[W_Dummy] = QStringLiteral("0");
        // Right-aligned to three characters: "5" becomes two blanks and "5", and of a longer code
        // the last three characters remain.
        w[W_Shukei] = (QStringLiteral("   ") + text(lines, bShukei, r)).right(3);
        w[W_SaimokuTM] = QStringLiteral("     ");
        w[W_SaimokuKikaku] = 0;
        w[W_ListCode] = kyotu::LSpaceToZeroCode(part).toDisplayText() + kyotu::LSpaceToZeroCode(finish).toDisplayText();
        const QString bashoCode = text(lines, bBashoCode, r);
        w[W_BashoCode] = bashoCode.trimmed().isEmpty() ? QStringLiteral("   ") : pad3(bashoCode);
        w[W_BashoName] = fitName(text(lines, bBasho, r), 24);
        const QString buiCode = kyotu::LSpaceToZeroCode(part).toDisplayText();
        w[W_BuiCode] = buiCode;
        w[W_BuiName] = fitName(ctx.names.name(meisho::NameTable::Bui, pad3(part)), 24);
        const auto dai = DaiSyoBui_Find(ctx, buiCode);
        w[W_DaiBuiCode] = dai.first;
        w[W_DaiBuiName] = dai.second;
        // The two halves are padded separately so that each keeps its place when the other is
        // blank. Only when both are blank is the whole code six blanks.
        w[W_ZairyoCode] = (kamokuHalf.trimmed().isEmpty() && zairyoHalf.trimmed().isEmpty())
                              ? QStringLiteral("      ")
                              : pad3(kamokuHalf) + pad3(zairyoHalf);
        w[W_SiageName] = fitName(text(lines, bSiageName, r), 64);
        const QString kb = text(lines, bKikBun, r), kk = text(lines, bKikKik, r);
        w[W_KikakuCode] = (kb.trimmed().isEmpty() && kk.trimmed().isEmpty()) ? QStringLiteral("      ")
                                                                             : pad3(kb) + pad3(kk);
        w[W_KikakuName] = fitName(text(lines, bKikName, r), 64);
        const QString unit = text(lines, bTani, r);
        w[W_TaniCode] = unit.trimmed().isEmpty() ? QString() : unit;
        w[W_TaniName] = ctx.names.unitName(unit);
        w[W_TateguKigo] = QStringLiteral(" ");
        w[W_SunpoMae] = w[W_SunpoAto] = QString(15, u' ');
        // The conversion factor in thousandths: blanks read as zeros, and
        // with a minus sign the leading blanks dropped first.
        QString factorText = text(lines, bFactor, r);
        // Zeros put in front of a minus sign would hide it from the number reading. "  -500"
        // therefore becomes "-500", while "  500" may simply become "00500".
        if (factorText.contains(u'-')) {
            qsizetype lead0 = 0;
            while (lead0 < factorText.size() && factorText[lead0] == u' ')
                ++lead0;
            factorText = factorText.mid(lead0);
        }
        factorText.replace(u' ', u'0');
        const Currency lead = leadingNumber(factorText);
        lineLead[static_cast<size_t>(r)] = lead;
        // A column value of 1500 gives the factor 1.5. The undivided value is kept in lineLead,
        // where the quantity step looks to see whether there is a factor at all.
        lineFactor[static_cast<size_t>(r)] = Currency::fromScaled(lead.scaled / 1000);
        w[W_Factor] = lineFactor[static_cast<size_t>(r)];
        w[W_Factor2] = lineFactor[static_cast<size_t>(r)];
        w[W_GlassW] = w[W_GlassH] = w[W_SunTate] = w[W_SunYoko] = w[W_SunTaka] = Currency{};
        w[W_Seq] = 0;
        w[W_SubSeq] = 0;
        w[W_OutOrder] = QStringLiteral("2");
        w[W_OutOrder2] = 0;
        w[W_HontaiOrder] = 0;
        w[W_Kaigyo] = isNumber(lines.at(bKaigyo, r)) ? lines.at(bKaigyo, r).toInt() : 0;
        w[W_Price] = isNumber(lines.at(bPrice, r)) ? lines.at(bPrice, r).toCurrency() : Currency{};
        w[W_Biko] = text(lines, bBiko, r);
        w[W_HyoBui] = part;
        w[W_HyoSiage] = finish;
        w[W_HyoEda] = eda;
        w[W_Link1] = 0;
        w[W_Link2] = 0;
        w[W_Gosei] = lines.at(bGosei, r);
        w[W_Ketsugo] = lines.at(bKetsugo, r);
        w[W_DataKind] = 0;
        w[W_Kbn1] = 2;
        w[W_Kbn2] = 0;
        w[W_Key3] = eda;
        auto spec = specOf.constFind(key3(part, finish, eda));
        if (spec != specOf.cend()) {
            std::vector<QString> names, codes;
            names.reserve(49);
            codes.reserve(49);
            for (int n = 0; n < 49; ++n) {
                names.push_back(text(specs, 3 + n, *spec));
                codes.push_back(text(specs, 3 + 49 + n, *spec));
            }
            w.setExtra(std::move(names), std::move(codes));
        }
        slot = std::make_shared<const WorkRow>(std::move(w));
        return slot;
    };
    SummaryKeyCache keys;
    QHash<QString, std::pair<QString, long long>> details;
    // A line's row for a finish class and floor: its keys, inside/outside
    // code and detail code set.
    auto comboRow = [&](int r, const QString& siageKbn, const QString& kai) {
        // Works on a copy, because the line's row is shared by every class and floor it occurs
        // with.
        WorkRow w = *lineRow(r);
        w[W_TypeKbn] = pass;
        const QString part = text(lines, bPart, r);
        // A blank part code decides first and gives 3 whatever the floor is. After that GG gives
        // 1, ZZ gives 3 and other floors stay at 2.
        int naigai = 2;
        if (part.trimmed().isEmpty())
            naigai = 3;
        else if (kai == u"GG" || kai == u"gg")
            naigai = 1;
        else if (kai == u"ZZ" || kai == u"zz")
            naigai = 3;
        w[W_Naigai] = QString::number(naigai);
        w[W_SiageKbn] = siageKbn;
        w[W_Kai] = kai;
        // Needs the pass, inside/outside code, finish class and floor set above. W_SiageSum, read
        // just below, is not set by this function itself, so the detail lookup cannot move ahead
        // of this call.
        const SyukeiFlag flag = keys.apply(ctx, w, pass == 1 ? FloorList::Type : FloorList::Code);
        // Detail code of the finish-list line.
        const QString kind = DetailKind(flag.naigai, w.text(W_Naigai));
        // The row index already fixes part, finish and branch number. The line's own finish class
        // belongs in the key because the second lookup below depends on it.
        const QString detailKey = QString::number(r) + u'\x1f' + w.text(W_SiageSum) + u'\x1f' + kind + u'\x1f' + siageKbn;
        auto cached = details.constFind(detailKey);
        if (cached == details.cend()) {
            const QString finish = text(lines, bFinish, r);
            const int eda = static_cast<int>(w.num(W_HyoEda));
            const int sumClass = static_cast<int>(wholeNumber(w.text(W_SiageSum)));
            std::pair<QString, long long> found2{QString(), 0};
            int g = ctx.saimoku.find(1, sumClass, kind, part, finish, eda, 0, 0);
            if (g > 0) {
                const mdlChgSQL::SaimokuRec& rec = ctx.saimoku.group(g).at(sumClass, kind.toInt());
                found2 = {rec.saimoku, rec.saimokuEda};
            } else if (ctx.opt.collectType == 3 && kind == u"3") {
                // Second try for collection type 3 and kind "3": the line's own finish class with
                // kind 0 in place of the summary class. If this fails too, the empty code with 0
                // is cached, so the search is not repeated.
                const int own = static_cast<int>(wholeNumber(siageKbn));
                g = ctx.saimoku.find(1, own, QStringLiteral("0"), part, finish, eda, 0, 0);
                if (g > 0) {
                    const mdlChgSQL::SaimokuRec& rec = ctx.saimoku.group(g).at(own, 0);
                    found2 = {rec.saimoku, rec.saimokuEda};
                }
            }
            cached = details.insert(detailKey, found2);
        }
        w[W_Saimoku] = cached->first;
        w[W_SaimokuEda] = cached->second;
        return w;
    };
    std::unordered_map<ComboKey, summaries::LineRef, ComboKey::Hash> combos;
    // The lines of a part and finish code as the calculated lines spell
    // them, and the places of a room, found once for each pair (and each
    // room) of values the calculated lines hold, by the values' numbers.
    std::unordered_map<std::uint64_t, const std::vector<int>*> lineMemo;
    // Four value numbers packed into two 64-bit words, so a room is found again without building
    // its texts.
    struct RoomIds {
        std::uint64_t siageKai, kai2Room;
        bool operator==(const RoomIds&) const = default;
    };
    struct RoomIdsHash {
        size_t operator()(const RoomIds& k) const { return qHashMulti(0, k.siageKai, k.kai2Room); }
    };
    std::unordered_map<RoomIds, const Value*, RoomIdsHash> placesMemo;
    // A reference into the context, so the rate outlives this call. When the run does not go by
    // type, the quantities use the rate the context already holds.
    Currency& typeRate = ctx.typeRate;
    QString lastKai;
    // The number of the floor value last compared with lastKai (which its
    // text then equals), none at the start.
    std::optional<std::uint32_t> lastKaiId;
    const bool byType = pass == 1 || ctx.opt.kaibetuSiji == u"2";
    for (int d = 0; d < items.rowCount; ++d) {
        // The class and floor texts are made only where a line's class and
        // floor meet a memo for the first time: the rows find what follows
        // from them by their values' numbers.
        const std::uint32_t siageId = items.idAt(0, d), kaiId = items.idAt(1, d);
        const auto siageText = [&] { return text(items, 0, d); };
        const auto kaiText = [&] { return text(items, 1, d); };
        const std::vector<int>* found = nullptr;
        {
            const std::uint64_t codes = idPair(items.idAt(4, d), items.idAt(5, d));
            auto memo = lineMemo.find(codes);
            if (memo == lineMemo.end()) {
                auto it = linesOf.constFind(key3(text(items, 4, d), text(items, 5, d)));
                // Points into linesOf, which must not change from here on. A null pointer records
                // that the pair has no list lines, so misses are remembered too.
                memo = lineMemo.emplace(codes, it == linesOf.cend() ? nullptr : &*it).first;
            }
            found = memo->second;
        }
        if (!found)
            continue;
        // Pass 1 sets the rate for each line, otherwise only when the floor changes. The numbers
        // are compared first as the cheap test; the texts decide when the numbers differ.
        if (byType && (pass == 1 || (kaiId != lastKaiId && kaiText() != lastKai))) {
            const QString kai = kaiText();
            const QString t = kai.trimmed();
            long long rate = -1;
            if (t.isEmpty() || t == u"GG" || t == u"gg" || t == u"ZZ" || t == u"zz")
                rate = 0;
            else if (t >= u"1" && t <= u"99")
                rate = ctx.typeKosu[static_cast<size_t>(std::clamp<long long>(wholeNumber(kai), 0, 99))];
            // A rate still at -1 means the floor is neither blank, GG, ZZ nor in the type range,
            // and the previous rate stays in force. A rate of 0 counts as 1.
            if (rate >= 0)
                typeRate = Currency::fromScaled((rate == 0 ? 1 : rate) * Currency::Scale);
            lastKai = kai;
        }
        lastKaiId = kaiId;
        const RoomIds room{idPair(siageId, kaiId), idPair(items.idAt(2, d), items.idAt(3, d))};
        auto place = placesMemo.find(room);
        if (place == placesMemo.end())
            place = placesMemo.emplace(room, &places.find(siageText(), kaiText(), text(items, 2, d), text(items, 3, d))).first;
        const Value& kshoV = *place->second;
        // A room without a number of places counts as one place, but a stored 0 is a number and
        // makes the quantity 0.
        const Currency ksho = isNumber(kshoV) ? kshoV.toCurrency() : Currency::fromScaled(Currency::Scale);
        const Currency d9Qty = items.at(6, d).isNull() ? Currency{} : Currency::fromDouble(items.at(6, d).toDouble());
        // Two places, a type count of 3 and a measured 4.5 give 27.
        const Currency qty = ksho * typeRate * d9Qty;
        const long long key1 = items.at(7, d).isNull() ? 0 : items.at(7, d).toInt();
        const long long key2 = items.at(8, d).isNull() ? 0 : items.at(8, d).toInt();
        // Without keys of its own a line's rows keep W_Key1 at 0 and each take the next running
        // number as W_Key2; otherwise all its rows carry the same pair.
        const bool runningKey = key1 == 0 && key2 == 0;

        for (int r : *found) {
            // What follows from the line, finish class and floor alone is
            // worked out for the first row of each and shared by the others.
            const ComboKey comboKey{r, siageId, kaiId};
            auto combo = combos.find(comboKey);
            if (combo == combos.end())
                combo = combos.emplace(comboKey, summaries::LineRef::make(comboRow(r, siageText(), kaiText()))).first;
            // The row refers to the shared line data and gets only its own quantities and keys
            // below. The reference w holds for this turn only, since the next emplace_back may
            // move the rows.
            WorkRow& w = out.emplace_back(WorkRow::ofLine(combo->second));
            // Quantities.
            const Currency conv = roundHalfUp(lineLead[static_cast<size_t>(r)].scaled != 0
                                                  ? lineFactor[static_cast<size_t>(r)] * qty
                                                  : qty,
                                              2);
            // The plain quantity is stored as calculated, the converted one rounded half up to two
            // places: 2.35 with factor 1.5 is 3.525 and becomes 3.53. A factor column read as 0
            // means no conversion, so the quantity itself is rounded.
            w[W_Qty] = qty;
            w[W_ConvQty] = conv;
            w[W_Qty2] = qty;
            w[W_ConvQty2] = conv;
            w[W_Key1] = key1;
            w[W_Key2] = runningKey ? ++keySeq : key2;
        }
    }
}

} // namespace Mkamoku
