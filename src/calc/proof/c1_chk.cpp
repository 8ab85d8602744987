/*
 * Checks the fitting take-off line by line, in a full and a simplified form that share one class.
 * Tables of entries, each naming a column, a rule and a finding code, say what is tested;
 * Check::walk reads the sorted rows and applies them. Each line first gets the entries for every
 * line, then in the full check the pair entries, then those for its place in the fitting: first,
 * second or later. That place is worked out by the first entry of the list for every line, so this
 * list has to run before the others. The Codes functions list the codes the tables can write.
 */
#include "calc/proof/c1_chk.h"

#include "app/code_names.h"
#include "calc/proof/check_rows.h"
#include "calc/proof/k_errchk_tests.h"
#include "calc/run/steps.h"
#include "fittings/editor/mdl_tategu_spd.h"
#include "fittings/store/codec.h"
#include "platform/error.h"
#include "takeoff/expand/cell_text.h"

#include <QHash>
#include <QSet>
#include <array>

namespace {

using platform::Value;
using proof::CheckRun;
using proof::RowCursor;
using proof::RowSource;
using proof::RowWindow;
using cell_text::blank;
using cell_text::rtrimmed;
using platform::fieldtext::text;
using cell_text::trimmed;
using proof::trimmed;
namespace spd = fittings::MdlTateguSpd;

// The columns the checks read, in the order of kColumnNames.
enum Col {
    // The values index kColumnNames, `colIndex_`, `values_` and `formed_`, so a new column needs
    // its name at the same place in kColumnNames, and kColCount must stay last.
    cSeq, cArea, cKind, cSymbol, cShape, cSize, cOffset, cCount, cSkirting, cBodyName, cFormula, cBodyCode1, cBodyCode2,
    cClass, cMat1, cMat2, cSpec1, cSpec2, cFactor, cPattern, cUnit, cSign, cItemCost, cItemSummary, cLength, cHeight,
    cItemCount, cItemName, cItemSpecName, cQty, cItemFormula, cMultiplier, cTotal, cMemo, cTypeMemo, cFloor,
    cFinishClass, cNaigai, cType, cBodyCost, cBodySummary, kColCount
};
// メモ and Tメモ are not columns of the take-off table but aliases given by the joined query of the
// full check, so the spelling must match there.
const std::array<const char16_t*, kColCount> kColumnNames = {
    u"SEQNO",    u"区分",       u"タイプ区分", u"建具記号",   u"建具形状",     u"建具",         u"増減分",
    u"建具個所", u"巾木指示",   u"建具本体名称", u"計算式",   u"科目分類ｺｰﾄﾞ", u"名称規格",     u"材料区分",
    u"名称科目", u"名称材料",   u"規格分類",   u"規格ｺｰﾄﾞ",   u"指示係数",     u"材料形状",     u"単位",
    u"符号",     u"材料振替科目", u"材料集計", u"寸法長",     u"寸法高",       u"個所",         u"附属材料名称",
    u"附属規格名称", u"数量",   u"附属計算式", u"附属倍数",   u"附属合計数量", u"メモ",         u"Tメモ",
    u"階ｺｰﾄﾞ1",  u"仕上区分ｺｰﾄﾞ", u"内外",     u"ﾀｲﾌﾟ",       u"建具振替科目", u"建具集計",
};

// The kinds of test an entry applies to its column.
enum Rule {
    // every line, full check
    rSymbolAfterFirst, rDecimal, rBlankOr1, rItemClass, rFactorFirst, rFactorLast, rItemUnit, rBlankOrMinus,
    rMeasure, rWithin10m, rSignWithClass, rSymbolLast, rNameWithClass, r999, rMinusWithData, rFormulaEmpty,
    rFormulaAlpha, rFormulaTest, rFormulaAB, rMemoWithoutFormula,
    // first and second lines, full check
    rOffsetNeeded, rOffsetRefused, rBlank, rLookAhead, rCount, rHeightMissing, rHeightOnCircle, rNotBlank,
    // simplified check
    rSymbolStart, rSecondBlank, rCostSymbol, rCostName, rRegisterCost, rSummaryName, rShapeCode, rNaigaiCode,
    rPatternRange, rItemCostInStructure, rPatternWithFactor, rItemSummaryPath, rClassWithoutCost, rOneLetter,
    rOtherKind, rDuplicate, rTypeWithoutTypes, rTypeCode, rBodySummaryPath, rSymbolChars, rBodyCostInStructure,
    rFloor, rFloorWithoutSummary, rClassListed, rClassNeeded, rClassRefused, rFloorMissing,
};

// One test of one column. A line whose column is NULL skips the entry, and several entries may
// share a column or a code.
struct Entry {
    Col col;
    Rule rule;
    const char16_t* code; // empty: the entry writes nothing
    bool formulaRun = false; // F: left out of the run without the formula check
};
// Short name for the fourth field of the tables below, so that the marked entries stand out.
constexpr bool F = true;

// The first entry also moves `state_` on, which the pair entries and the lists by place read
// afterwards; it must stay in this list and in kLiteEvery.
const Entry kEvery[] = {
    {cSymbol, rSymbolAfterFirst, u"C10010"},     {cCount, rDecimal, u"C10370", F},
    {cSkirting, rBlankOr1, u"C10390"},           {cClass, rItemClass, u"C10435"},
    {cFactor, rFactorFirst, u"C10550"},          {cFactor, rFactorLast, u"C10570"},
    {cUnit, rItemUnit, u"C10610"},               {cSign, rBlankOrMinus, u"C10630"},
    {cLength, rMeasure, u"C10660", F},           {cLength, rWithin10m, u"C10820", F},
    {cHeight, rMeasure, u"C10710", F},           {cHeight, rWithin10m, u"C10830", F},
    {cItemCount, rDecimal, u"C10750", F},        {cSign, rSignWithClass, u"C10640"},
    {cSymbol, rSymbolLast, u"C10990"},           {cItemName, rNameWithClass, u"C12020"},
    {cItemCost, r999, u"M99999"},                {cSign, rMinusWithData, u"C12030"},
    {cItemFormula, rFormulaEmpty, u"C12300", F}, {cItemFormula, rFormulaAlpha, u"C12301", F},
    {cItemFormula, rFormulaTest, u"C12302", F},  {cItemFormula, rFormulaAB, u"C12303", F},
    {cItemFormula, rMemoWithoutFormula, u"C12500"},
};
// Two entries may share a code without doubling a finding. For the size, rMeasure lets a blank
// pass and refuses a zero, while rBlank refuses only the blank, so a line gets C10250 once.
const Entry kFirst[] = {
    {cSize, rMeasure, u"C10250", F},       {cSize, rWithin10m, u"C10780"},       {cOffset, rMeasure, u"C10290", F},
    {cOffset, rWithin10m, u"C10800"},      {cOffset, rOffsetNeeded, u"C10290", F}, {cOffset, rOffsetRefused, u"C10940", F},
    {cSize, rBlank, u"C10250", F},         {cClass, rLookAhead, u"C10980"},      {cBodyName, rBlank, u"C12010"},
    {cCount, rCount, u"C10360", F},        {cFormula, rFormulaTest, u"C12310", F},
};
// On the second line the size column holds the height. rHeightMissing asks for it unless the shape
// is 13, and rHeightOnCircle refuses it when the shape is 13.
const Entry kSecond[] = {
    {cSize, rMeasure, u"C10260", F},         {cSize, rWithin10m, u"C10790"},        {cOffset, rMeasure, u"C10320", F},
    {cOffset, rWithin10m, u"C10810", F},     {cOffset, rOffsetNeeded, u"C10320", F}, {cCount, rNotBlank, u"C10360", F},
    {cOffset, rOffsetRefused, u"C10950", F}, {cSize, rHeightMissing, u"C10260", F}, {cSize, rHeightOnCircle, u"C10261"},
};
// From the third line on, these columns belong to the first lines of the fitting and must be
// blank.
const Entry kContinued[] = {
    {cBodyName, rNotBlank, u"C10150"}, {cShape, rNotBlank, u"C10220"},    {cSize, rNotBlank, u"C10240"},
    {cOffset, rNotBlank, u"C10280", F}, {cCount, rNotBlank, u"C10360", F}, {cSkirting, rNotBlank, u"C10380"},
};

// Pair entries of the full check: the name registrations and four rules.
enum PairRule { pRegisterSpecOnSecond, pRegisterMaterial, pRegisterSpec, pRegisterMaterialOnFirst, pUnit1Height,
                pLengthWithoutHeight, pNameClass, pLengthAndHeight };
// Both columns must be non-NULL for the rule to run. An empty code marks an entry that only
// registers names and can never give a finding.
struct Pair {
    Col first, second;
    PairRule rule;
    const char16_t* code;
    bool formulaRun = false;
};
// The body code pair appears twice: on a second line it is registered as a spec, on a first line
// as a material.
const Pair kPairs[] = {
    {cBodyCode1, cBodyCode2, pRegisterSpecOnSecond, u""}, {cMat1, cMat2, pRegisterMaterial, u""},
    {cSpec1, cSpec2, pRegisterSpec, u""},                 {cBodyCode1, cBodyCode2, pRegisterMaterialOnFirst, u""},
    {cUnit, cHeight, pUnit1Height, u"C10920", F},        {cLength, cHeight, pLengthWithoutHeight, u"C10970", F},
    {cItemName, cClass, pNameClass, u"C10980"},           {cLength, cHeight, pLengthAndHeight, u"C10920", F},
};

const Entry kLiteEvery[] = {
    {cSymbol, rSymbolAfterFirst, u"C10010"},    {cSymbol, rSymbolStart, u"C10020"},
    {cSymbol, rSecondBlank, u"C10030"},         {cBodyCost, rCostSymbol, u"C10090"},
    {cBodyCost, rCostName, u"C10100"},          {cBodyCode1, rRegisterCost, u""},
    {cBodySummary, rSummaryName, u"C10860"},    {cShape, rShapeCode, u"C10230"},
    {cNaigai, rNaigaiCode, u"C10350"},          {cItemCost, rCostSymbol, u"C10400"},
    {cItemCost, rCostName, u"C10410"},          {cPattern, rPatternRange, u"C10590"},
    {cItemSummary, rSummaryName, u"C10870"},    {cItemCost, rItemCostInStructure, u"C10420"},
    {cPattern, rPatternWithFactor, u"C10580"},  {cItemSummary, rItemSummaryPath, u"C10770"},
    {cClass, rClassWithoutCost, u"C10420"},     {cSymbol, rOneLetter, u"C19000"},
    {cSymbol, rOtherKind, u"C19020"},
};
// rClassListed has to stay ahead of rClassNeeded, because it sets the flag that the latter reads
// on the same line.
const Entry kLiteFirst[] = {
    {cType, rMeasure, u"C10840"},           {cSymbol, rDuplicate, u"C10040"},
    {cType, rTypeWithoutTypes, u"C10050"},  {cType, rTypeCode, u"C10060"},
    {cBodySummary, rBodySummaryPath, u"C10210"}, {cSymbol, rSymbolChars, u"C10960"},
    {cBodyCost, rBodyCostInStructure, u"C12000"}, {cFloor, rFloor, u"C12120"},
    {cFloor, rFloorWithoutSummary, u"C12140"}, {cFinishClass, rClassListed, u"C12110"},
    {cFinishClass, rClassNeeded, u"C12110"},   {cFinishClass, rClassRefused, u"C12112"},
    {cFloor, rFloorMissing, u"C19010"},
};
const Entry kLiteSecond[] = {
    {cType, rMeasure, u"C10850"},      {cType, rTypeCode, u"C10080"},     {cBodyCost, rNotBlank, u"C10880"},
    {cShape, rNotBlank, u"C10220"},    {cNaigai, rNotBlank, u"C10340"},   {cSkirting, rNotBlank, u"C10380"},
};
const Entry kLiteContinued[] = {
    {cType, rNotBlank, u"C10070"},     {cBodyCost, rNotBlank, u"C10880"}, {cBodySummary, rNotBlank, u"C10210"},
    {cShape, rNotBlank, u"C10220"},    {cNaigai, rNotBlank, u"C10340"},
};

// Accepts the ten ASCII digits only, unlike QChar::isDigit().
bool digit(QChar c) { return c >= u'0' && c <= u'9'; }

// Blank, or a number text that is not a zero text.
bool measure(const QString& v) { return K_ERRCHK::AreSpace(v) || (K_ERRCHK::AreNum(v) && !K_ERRCHK::AreZero(v)); }

// Blank, no number text, or at most 10 m (the text in mm, blanks read as
// "0"). A number text with two points reads as no number and fails.
bool within10m(const QString& v)
{
    // Text that is no number passes here, since rMeasure is the rule that judges whether it is
    // one.
    if (K_ERRCHK::AreSpace(v) || !K_ERRCHK::AreNum(v))
        return true;
    QString digits = v;
    digits.replace(u' ', u'0');
    const std::optional<double> n = fittings::codec::TextNumber(digits);
    // "10000" gives exactly 10.0 and passes, while "10001" gives 10.001 and fails. An empty
    // optional fails too.
    return n && *n / 1000.0 <= 10.0;
}

// A shape read as a number: its leading number, 0 when blank.
int shapeNumber(const QString& shape) { return static_cast<int>(fittings::codec::LeadingNumber(trimmed(shape))); }

// The formula test of C12302 and C12310: the first fault of the character,
// parenthesis, order and evaluation tests.
bool formulaFails(const QString& f)
{
    // Each test answers true on a fault, and the || ends at the first one, so later tests see only
    // formulas that passed those before.
    return spd::ChkShiki_Moji(f, {}, spd::CheckMode::Judge) || spd::ChkShiki_Kakko(f, {}, spd::CheckMode::Judge)
           || spd::ChkShiki_Syntax(f, {}, spd::CheckMode::Judge) || spd::ChkShiki_Keisan(f, {}, spd::CheckMode::Judge);
}

// A type or floor code compared without its leading blanks and zeros.
QString codeKey(const QString& v)
{
    QString t = trimmed(v);
    qsizetype i = 0;
    // Stops before the last character, so "000" becomes "0" and not an empty text; " 01" and "1"
    // both become "1".
    while (i + 1 < t.size() && t[i] == u'0')
        ++i;
    return t.mid(i);
}

// Pads but never cuts: 5 gives "005" and 1234 stays as it is.
QString threeDigits(int n) { return QString::number(n).rightJustified(3, u'0'); }
QString threeDigits(const QString& v)
{
    // Going through the number drops extra zeros, so "0005" also gives "005". Text that is no
    // number is padded as it stands: "A" gives "00A", and an empty text gives "000".
    bool ok = false;
    const int n = trimmed(v).toInt(&ok);
    return ok ? threeDigits(n) : trimmed(v).rightJustified(3, u'0');
}

// Made for a single run and then dropped: the caches, the symbol keys and the line state are
// filled along the way, and walk() resets only part of them.
class Check {
public:
    Check(CheckRun& run, bool light) : run_(run), light_(light) {}

    int main()
    {
        bool levelE = false;
        proof::inBatchedCheckTransaction(run_, [&] {
            // Filled in inside the transaction, before walk() can write the first finding through
            // it.
            sink_ =
                K_ERRCHK::ProofErrorSink{&run_.calc, &run_.shared.errorTexts, nullptr, run_.state.batch, run_.held()};
            levelE = walk();
        });
        return levelE ? 99 : 0;
    }

private:
    bool walk()
    {
        // Only the columns the entries read, walked a chunk at a time (the
        // look-ahead reads two lines on).
        const std::array<bool, kColCount> wanted = light_ ? liteColumns() : fullColumns();
        QStringList names;
        for (int c = 0; c < kColCount; ++c)
            if (wanted[static_cast<size_t>(c)])
                names << QString::fromUtf16(kColumnNames[static_cast<size_t>(c)]);
        QStringList columns = RowSource::storedColumns(run_.calc, QStringLiteral("O_建具拾C1"), names);
        // LEFT JOIN keeps a take-off line that has no memo row; an inner join would drop it from
        // the check.
        const QString from = light_ ? QStringLiteral(" FROM O_建具拾C1")
                                    : QStringLiteral(" FROM ((O_建具拾C1 m1"
                                                     " LEFT JOIN O_建具拾２ s1"
                                                     " ON m1.SEQNO = s1.SEQNO)"
                                                     " LEFT JOIN O_建具拾2TYPE s2"
                                                     " ON m1.SEQNO = s2.SEQNO)");
        // SEQNO exists in all three joined tables, so the stored columns need the m1 prefix to be
        // unambiguous.
        if (!light_) {
            for (QString& c : columns)
                c.prepend(QStringLiteral("m1."));
            columns << QStringLiteral("s1.表示計算式 AS メモ") << QStringLiteral("s2.表示計算式 AS Tメモ");
        }
        // The order brings the lines of a fitting together, first line first. The count of places
        // in `state_` and the carried shape both rest on it.
        const QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + from +
                            (light_ ? QStringLiteral(" ORDER BY タイプ区分, 連番, 枝番")
                                    : QStringLiteral(" ORDER BY m1.タイプ区分, m1.連番, m1.枝番"));
        // The joined rows are found by their own SEQNO, one at most for each
        // row of the table.
        const QString count = QStringLiteral("SELECT COUNT(*) FROM O_建具拾C1");
        // The simplified check reads only the line at hand, each value as an
        // entry first asks for it; the full one looks two lines ahead.
        const std::unique_ptr<RowSource> source = light_ ? std::unique_ptr<RowSource>(new RowCursor(run_.calc, sql, count))
                                                         : std::unique_ptr<RowSource>(new RowWindow(run_.calc, sql, count));
        RowSource& rows = *source;
        const int n = rows.size();
        // With no rows there is nothing to judge, and the options, codes and symbols are not read
        // either.
        if (n == 0)
            return false;
        rows_ = &rows;
        // Translates the enum into positions in this query's result, which differ between the two
        // checks because each selects other columns.
        for (int c = 0; c < kColCount; ++c)
            colIndex_[static_cast<size_t>(c)] = rows.column(QString::fromUtf16(kColumnNames[static_cast<size_t>(c)]));
        prepare();
        run_.caption(light_ ? QStringLiteral("建具（簡易）チェック処理") : QStringLiteral("建具チェック処理"));
        // When rtnSelect is 1, the full check leaves out the entries marked F; the simplified
        // check keeps its complete lists.
        const bool all = run_.settings.rtnSelect != 1 || light_;
        // Picks the entries once before the walk, keeping their order in the table, so the loop
        // over the lines need not test the flag.
        const auto select = [&](const Entry* e, size_t count) {
            std::vector<const Entry*> out;
            for (size_t i = 0; i < count; ++i)
                if (all || !e[i].formulaRun)
                    out.push_back(&e[i]);
            return out;
        };
        const auto every = light_ ? select(kLiteEvery, std::size(kLiteEvery)) : select(kEvery, std::size(kEvery));
        const auto first = light_ ? select(kLiteFirst, std::size(kLiteFirst)) : select(kFirst, std::size(kFirst));
        const auto second = light_ ? select(kLiteSecond, std::size(kLiteSecond)) : select(kSecond, std::size(kSecond));
        const auto continued =
            light_ ? select(kLiteContinued, std::size(kLiteContinued)) : select(kContinued, std::size(kContinued));
        std::vector<const Pair*> pairs;
        if (!light_)
            for (const Pair& p : kPairs)
                if (all || !p.formulaRun)
                    pairs.push_back(&p);

        bool levelE = false;
        // No fitting has begun yet. Until a line with a symbol comes, lines get only the entries
        // for every line, and in the full check the pairs.
        state_ = 0;
        shape_.clear();
        naigaiKey_ = classKey_ = QStringLiteral("000");
        effectiveClass_ = 0;
        for (int i = 0; rows.reach(i); ++i) {
            if (run_.progress && (i % 100 == 0 || i + 1 == n))
                run_.progress->bar(i + 1, n);
            if (run_.stopped())
                break;
            load(i);
            // A line without a shape takes over the one last stated, so that the rules on later
            // lines still know the shape of their fitting.
            if (!trimmed(v(cShape)).isEmpty() || state_ == 0)
                shape_ = v(cShape);
            // Must come before the entries: the cost item and summary rules look up under the keys
            // of the current fitting, and its later lines reuse them.
            if (light_ && !isNull(cSymbol) && !trimmed(v(cSymbol)).isEmpty())
                fittingKeys();
            // The flag belongs to one line only; left set, it would silence rClassNeeded on the
            // fittings that follow.
            skipClassEntry_ = false;
            // apply() stands left of the ||, so the list runs even when a finding of level E is
            // already known.
            levelE = apply(every) || levelE;
            for (const Pair* p : pairs)
                if (!isNull(p->first) && !isNull(p->second) && !pair(p->rule))
                    levelE = write(p->code) || levelE;
            if (state_ == 1) {
                // A first line sets the shape even when it is blank, so its own entries do not
                // judge it by the shape of the fitting before.
                shape_ = v(cShape);
                levelE = apply(first) || levelE;
            } else if (state_ == 2) {
                levelE = apply(second) || levelE;
            } else if (state_ == 3) {
                levelE = apply(continued) || levelE;
            }
        }
        return levelE;
    }

    // The columns the full check reads: all but the formulas shown, which
    // the walk joins in, and those only the simplified check's entries and
    // fitting keys read (the floor, the finish class, the inside/outside
    // code, the type and the body's summary code).
    static std::array<bool, kColCount> fullColumns()
    {
        std::array<bool, kColCount> out;
        out.fill(true);
        // A test added to the full check that reads one of these columns needs it taken off this
        // list, and the two memo columns must stay on it because the query adds them itself.
        for (Col c : {cMemo, cTypeMemo, cFloor, cFinishClass, cNaigai, cType, cBodySummary})
            out[c] = false;
        return out;
    }
    // The columns the simplified check reads: those of its entries, those
    // its tests read beside them (the item's class, cost item and material
    // of the summary path, the body's cost item and code, the factor of the
    // pattern, the kind of the symbol and floor tests, the floor of the
    // symbol keys), the fitting keys of a first line and the source row.
    static std::array<bool, kColCount> liteColumns()
    {
        // Starts from all false, unlike fullColumns(), so a column is read only when an entry or
        // the list below names it. A test that reads a further column beside its own must have it
        // added there.
        std::array<bool, kColCount> out{};
        for (const auto& [list, n] : {std::pair{kLiteEvery, std::size(kLiteEvery)}, {kLiteFirst, std::size(kLiteFirst)},
                                      {kLiteSecond, std::size(kLiteSecond)}, {kLiteContinued, std::size(kLiteContinued)}})
            for (size_t i = 0; i < n; ++i)
                out[list[i].col] = true;
        for (Col c : {cSeq, cArea, cSymbol, cShape, cClass, cItemCost, cMat1, cBodyCost, cBodyCode1, cFactor, cKind, cFloor,
                      cFinishClass, cNaigai})
            out[c] = true;
        return out;
    }

    // The options, codes, type codes and symbols the entries read.
    void prepare()
    {
        const app::ProjectOptions& o = run_.settings.options;
        // Text that is no number gives 0, which switches the per-floor rules off.
        kaiKamSum_ = o.kaiKamSumTategu.toInt();
        // apply() writes this in place of the code that the table gives for rFloor.
        floorCode_ = trimmed(o.kaibetuSiji) == u"2" ? QStringLiteral("C12150") : QStringLiteral("C12120");
        for (auto rs = run_.calc.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ FROM O_建物ﾀｲﾌﾟA4")); !rs->eof(); rs->moveNext())
            if (!blank(rs->value(0)))
                typeCodes_.insert(codeKey(text(rs->value(0))));
        // The symbols of both take-offs, for the symbol of the other kind.
        if (!light_)
            return;
        // The order asked for matters below, where value 0 is the symbol and value 1 the kind.
        // With either column absent, the sets stay empty and rOtherKind passes every line.
        const QStringList kinds = RowSource::storedColumns(run_.calc, QStringLiteral("O_建具拾C1"),
                                                           {QStringLiteral("建具記号"), QStringLiteral("タイプ区分")});
        if (kinds.size() < 2)
            return;
        for (auto rs = run_.calc.query(QStringLiteral("SELECT DISTINCT ") + kinds.join(QStringLiteral(", ")) +
                                       QStringLiteral(" FROM O_建具拾C1"));
             !rs->eof(); rs->moveNext()) {
            // Trimmed on the right only, as rOtherKind does with the symbol it looks up; the two
            // must stay alike.
            const QString s = rtrimmed(text(rs->value(0)));
            // Kind 1 goes to set 1 and any other kind to set 0, so the test can read the set of
            // the opposite kind.
            if (!s.trimmed().isEmpty())
                symbols_[rs->value(1).toInt() == 1 ? 1 : 0].insert(s);
        }
    }

    // Makes row `i` the line at hand; each of its texts is formed when the
    // entries first ask for it (most lines are judged on a few columns).
    void load(int i)
    {
        row_ = i;
        // Forgets the texts of the line before. Without this, v() would go on returning the old
        // values.
        formed_.fill(false);
    }
    // The reference points into `values_` and is good only until the next load(), when the same
    // slot is filled for another line.
    const QString& v(Col c) const
    {
        const size_t k = static_cast<size_t>(c);
        if (!formed_[k]) {
            values_[k] = text(rows_->at(row_, colIndex_[k]));
            formed_[k] = true;
        }
        return values_[k];
    }
    bool isNull(Col c) const { return rows_->at(row_, colIndex_[static_cast<size_t>(c)]).isNull(); }
    bool isBlank(Col c) const { return K_ERRCHK::AreSpace(v(c)); }
    bool single(Col c) const { return K_ERRCHK::IsSpace(v(c)); }
    // One filled column is enough; the sets below use this to decide whether a line carries an
    // item at all.
    bool anyFilled(std::initializer_list<Col> cols) const
    {
        for (Col c : cols)
            if (!blank(v(c)))
                return true;
        return false;
    }
    // The line carries a surroundings item: set A with a "-" sign, else set B or C.
    bool setA() const { return anyFilled({cUnit, cItemCost, cItemSpecName, cItemName, cClass}); }
    bool setB() const
    {
        return anyFilled({cClass, cItemName, cItemSpecName, cQty, cItemCost, cItemCount, cUnit, cItemFormula, cMultiplier, cTotal});
    }
    // Differs from setB() by leaving out the cost item and the count: a line with only one of
    // these must have a class, but no unit is asked for.
    bool setC() const
    {
        return anyFilled({cClass, cItemName, cItemSpecName, cQty, cUnit, cItemFormula, cMultiplier, cTotal});
    }
    bool minusSign() const { return trimmed(v(cSign)) == u"-"; }

    bool apply(const std::vector<const Entry*>& list)
    {
        bool levelE = false;
        for (const Entry* e : list) {
            // This also holds for the symbol: a NULL symbol leaves `state_` where it was, while a
            // blank one moves it on.
            if (isNull(e->col))
                continue;
            const bool pass = test(*e);
            // Moved only after the test, which needs the place of the line before. A filled symbol
            // gives 1, and blank symbols after it give 2, then 3, where it stays. Before the first
            // symbol, blanks leave it at 0.
            if (e->rule == rSymbolAfterFirst) {
                if (!isBlank(cSymbol))
                    state_ = 1;
                else if (state_ == 1 || state_ == 2)
                    ++state_;
            }
            // The test has run even where the code is empty, so registering entries do their work
            // without a finding.
            if (!pass && *e->code)
                levelE = write(e->rule == rFloor ? floorCode_ : QString::fromUtf16(e->code)) || levelE;
        }
        return levelE;
    }

    bool write(const QString& code)
    {
        // Both columns must be selected in either check, as they tell the common writer which line
        // the finding belongs to.
        const K_ERRCHK::SourceRow src{rows_->at(row_, colIndex_[cSeq]), rows_->at(row_, colIndex_[cArea])};
        return K_ERRCHK::ErrorOut(sink_, src, code, 0) == u"E";
    }
    bool write(const char16_t* code) { return write(QString::fromUtf16(code)); }

    // True when the line passes the entry.
    bool test(const Entry& e)
    {
        // For the finish class the rules see the class in effect, which may be the default from
        // the options, and not the stored text.
        const QString& x = e.col == cFinishClass ? classText_ : v(e.col);
        const bool bl = K_ERRCHK::AreSpace(x);
        switch (e.rule) {
        case rSymbolAfterFirst:
            // `state_` is still that of the line before, so a symbol fails when it directly
            // follows a first line: each fitting needs a second line.
            return bl || state_ != 1;
        case rDecimal:
            return K_ERRCHK::IsDecimalStr(x);
        case rBlankOr1:
            return K_ERRCHK::IsSpace(x) || K_ERRCHK::IsStrCheck(x, u"1");
        case rItemClass:
            // A line without an item passes whatever stands in the class; with one, the class must
            // be 1 to 7. A minus sign narrows the columns that make an item.
            return !(minusSign() ? setA() : setB()) || K_ERRCHK::AreRange(x, u'1', u'7');
        case rFactorFirst:
            return !x.isEmpty() && (x[0] == u' ' || x[0] == u'A' || K_ERRCHK::AreNum(x.left(1)));
        case rFactorLast:
            return !x.isEmpty() && (x.back() == u' ' || K_ERRCHK::AreNum(x.right(1)));
        case rItemUnit:
            return !(minusSign() ? setA() : setC()) || !K_ERRCHK::IsSpace(x);
        case rBlankOrMinus:
            return K_ERRCHK::IsSpace(x) || K_ERRCHK::IsStrCheck(x, u"-");
        case rMeasure:
            return measure(x);
        case rWithin10m:
            return within10m(x);
        case rSignWithClass:
            // The sign and the class exclude each other, so at least one of them has to be blank.
            return single(cClass) || single(cSign);
        case rSymbolLast:
            // A symbol on the very last row has no second line after it. The rule for a symbol
            // after a first line cannot see this, since no further row follows.
            return trimmed(x).isEmpty() || row_ + 1 < rows_->size();
        case rNameWithClass:
            return isBlank(cClass) || !bl;
        case r999:
            return isBlank(cClass) || !K_ERRCHK::IsStrCheck(x, u"999");
        case rMinusWithData:
            // With a sign, the joined texts must be blank as a whole, so a single filled column
            // among them is enough to fail.
            return trimmed(x).isEmpty()
                   || trimmed(v(cItemName) + v(cItemSpecName) + v(cMat1) + v(cMat2) + v(cSpec1) + v(cSpec2) + v(cItemCost)
                              + v(cItemSummary) + v(cUnit))
                          .isEmpty();
        case rFormulaEmpty:
            // The formula tests answer true on a fault, hence the negation here and in the three
            // rules below.
            return !setB() || !spd::ChkShiki_Empty(x, {}, spd::CheckMode::Judge);
        case rFormulaAlpha:
            return trimmed(x).isEmpty() || !spd::ChkShiki_Alpha(trimmed(x), {}, spd::CheckMode::Judge);
        case rFormulaTest: {
            const QString f = trimmed(x);
            return f.isEmpty() || !keptFormulaFails(f);
        }
        case rFormulaAB:
            return trimmed(x).isEmpty() || !spd::ChkShiki_AB(trimmed(x), {}, spd::CheckMode::Judge, trimmed(shape_));
        case rMemoWithoutFormula: {
            // Kind 1 lines keep their memo in the other joined table, so the kind decides which
            // alias is read.
            const Col memo = v(cKind).toInt() == 1 ? cTypeMemo : cMemo;
            return !trimmed(x).isEmpty() || trimmed(v(memo)).isEmpty();
        }
        case rOffsetNeeded: {
            // Shapes 1 to 12 need an offset and others must not have one, a blank shape counting
            // as 0. rOffsetRefused is the mirror of this rule, so at most one of the two fails on
            // a line.
            const int s = shapeNumber(shape_);
            return !(s >= 1 && s <= 12) || !bl;
        }
        case rOffsetRefused: {
            const int s = shapeNumber(shape_);
            return (s >= 1 && s <= 12) || bl;
        }
        case rBlank:
            // rBlank and rNotBlank are named for the fault: this one refuses a blank value, the
            // next a filled one.
            return !bl;
        case rNotBlank:
            return bl;
        case rLookAhead:
            return lookAhead();
        case rCount: {
            const QString t = trimmed(x);
            if (t.isEmpty())
                return true;
            // Text that is no number gives an empty optional and fails. The limits are included,
            // so -99 and 999 pass and 1000 fails.
            const std::optional<double> n = fittings::codec::TextNumber(t);
            return n && *n >= -99 && *n <= 999;
        }
        case rHeightMissing:
            return trimmed(shape_) == u"13" || !bl;
        case rHeightOnCircle:
            return trimmed(shape_) != u"13" || bl;
        case rSymbolStart: {
            if (bl)
                return true;
            const QChar c = x[0];
            // A leading digit is refused in any case, a leading X or x only when the option does
            // not allow it.
            return !((!run_.settings.options.tatKigoInputX && (c == u'X' || c == u'x')) || digit(c));
        }
        case rSecondBlank:
            // "A 1" fails because its second character is a blank; a symbol of one character
            // passes.
            return trimmed(x).isEmpty() || x.size() < 2 || x[1] != u' ';
        case rCostSymbol: {
            const QChar c = x.isEmpty() ? QChar() : x[0];
            const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
            // Only a value beginning with an ASCII letter is looked up; other cost items are left
            // to rCostName.
            return !letter || costSymbol(QString(c));
        }
        case rCostName:
            return bl || name(QStringLiteral("科目名称"), QStringLiteral("分類2"), x);
        case rRegisterCost:
            // Looked up for the effect of name() on the project's name tables; the answer is
            // dropped and the entry has no code.
            if (!bl)
                name(QStringLiteral("科目名称"), QStringLiteral("分類2"), x);
            return true;
        case rSummaryName: {
            // Tried first with a blank added, so "01" is looked up as "01 " before the three-digit
            // form is asked for.
            if (bl || name(QStringLiteral("集計名称"), QStringLiteral("分類3"), x + u' '))
                return true;
            // The names screen keeps a summary code in three digits ("01" as
            // "001"), as the room checks look it up: that row names it too.
            QString three = x;
            three.replace(u' ', u'0');
            return name(QStringLiteral("集計名称"), QStringLiteral("分類3"), QStringLiteral("0") + three);
        }
        case rShapeCode: {
            if (K_ERRCHK::IsSpace(x))
                return true;
            for (int s = 1; s <= 13; ++s)
                if (K_ERRCHK::IsStrCheck(x, QString::number(s)))
                    return true;
            return false;
        }
        case rNaigaiCode:
            return K_ERRCHK::IsSpace(x) || K_ERRCHK::IsStrCheck(x, u"0") || K_ERRCHK::IsStrCheck(x, u"1");
        case rPatternRange:
            return K_ERRCHK::IsSpace(x) || K_ERRCHK::AreRange(x, u'A', u'I');
        case rItemCostInStructure:
        case rBodyCostInStructure:
            return bl || run_.gaiyo3.isFound(K_ERRCHK::PathQuery::CostItem, naigaiKey_, classKey_, x, QString());
        case rPatternWithFactor: {
            const QString& f = v(cFactor);
            const bool factorBlank = !f.isEmpty() && f[0] == u' ' && f.back() == u' ';
            return K_ERRCHK::IsSpace(x) || factorBlank;
        }
        case rItemSummaryPath:
            // Without a cost item of its own, the item is placed in the structure under the
            // material's. The body rule falls back in the same way, to the first body code.
            return isBlank(cClass) || summaryPath(isBlank(cItemCost) ? v(cMat1) : v(cItemCost), x);
        case rClassWithoutCost:
            return trimmed(x).isEmpty() || !trimmed(v(cItemCost)).isEmpty();
        case rOneLetter: {
            const QString t = trimmed(x);
            return !(t.size() == 1 && t[0] >= u'a' && t[0] <= u'z');
        }
        case rOtherKind: {
            const QString t = rtrimmed(x);
            // Reads the set of the opposite kind: a kind 1 line looks in set 0 and other lines in
            // set 1. A symbol found there is used by both take-offs.
            return t.trimmed().isEmpty() || !symbols_[v(cKind).toInt() == 1 ? 0 : 1].contains(t);
        }
        case rDuplicate:
            // The call also claims the symbol, so it must run once per fitting; a second call on
            // the same line would report the fitting as its own duplicate.
            return symbolKeyFree();
        case rTypeWithoutTypes:
            return trimmed(run_.settings.options.kaibetuSiji) == u"2" || bl;
        case rTypeCode:
            return bl || typeCodes_.contains(codeKey(x));
        case rBodySummaryPath:
            return summaryPath(isBlank(cBodyCost) ? v(cBodyCode1) : v(cBodyCost), x);
        case rSymbolChars: {
            // Refuses the arithmetic signs, the point and the quotation mark anywhere in the
            // symbol, and X or x unless the option allows it.
            for (QChar c : x)
                if (c == u'.' || c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'"'
                    || (!run_.settings.options.tatKigoInputX && (c == u'X' || c == u'x')))
                    return false;
            return true;
        }
        case rFloor:
            return floorTest(x);
        case rFloorWithoutSummary:
            return kaiKamSum_ != 0 || bl;
        case rClassListed:
            if (effectiveClass_ == 0 || K_ERRCHK::IsFoundSKbn(run_.shared, effectiveClass_))
                return true;
            // Makes rClassNeeded pass on this line, so that an unlisted class gives one finding of
            // C12110 and not two.
            skipClassEntry_ = true;
            return false;
        case rClassNeeded:
            return skipClassEntry_ || classSummary() != 1 || effectiveClass_ != 0;
        case rClassRefused:
            return classSummary() != 0 || effectiveClass_ == 0;
        case rFloorMissing:
            // Covers a blank floor on an outside fitting; a blank floor inside is refused by
            // rFloor, so the two never report the same line.
            return !(kaiKamSum_ == 1 && bl && naigaiKey_ != u"002");
        }
        return true;
    }

    bool pair(PairRule rule)
    {
        switch (rule) {
        case pRegisterSpecOnSecond:
        case pRegisterMaterialOnFirst:
            // The same two columns mean a material on the first line and a spec on the second, so
            // `state_` must already be that of this line.
            if (state_ == (rule == pRegisterSpecOnSecond ? 2 : 1))
                registerPair(rule == pRegisterSpecOnSecond ? u"摘要名称" : u"材料名称", cBodyCode1, cBodyCode2);
            return true;
        case pRegisterMaterial:
            registerPair(u"材料名称", cMat1, cMat2);
            return true;
        case pRegisterSpec:
            registerPair(u"摘要名称", cSpec1, cSpec2);
            return true;
        case pUnit1Height:
            return !(K_ERRCHK::IsStrCheck(v(cUnit), u"1") && !isBlank(cHeight));
        case pLengthWithoutHeight:
            // A factor beginning with A is left to pLengthAndHeight. For unit 2, a length then
            // needs a height here, while there the two must not both be filled.
            if (!K_ERRCHK::IsStrCheck(v(cUnit), u"2") || v(cFactor).startsWith(u'A'))
                return true;
            return !(!isBlank(cLength) && isBlank(cHeight));
        case pNameClass: {
            if (isBlank(cItemName))
                return true;
            for (const char16_t* c : {u"1", u"2", u"3", u"4", u"5", u"6", u"7"})
                if (K_ERRCHK::IsStrCheck(v(cClass), c))
                    return true;
            return false;
        }
        case pLengthAndHeight:
            if (!K_ERRCHK::IsStrCheck(v(cUnit), u"2") || !v(cFactor).startsWith(u'A'))
                return true;
            return isBlank(cLength) || isBlank(cHeight);
        }
        return true;
    }

    void registerPair(const char16_t* table, Col a, Col b)
    {
        if (isBlank(a) || isBlank(b))
            return;
        // The separator keeps two codes from running together, so that different pairs cannot
        // share a key.
        const QString key = QString::fromUtf16(table) + u'\x1f' + v(a) + u'\x1f' + v(b);
        if (registered_.contains(key))
            return;
        // Kept whatever the look-up answers, so each pair is passed on once per check however many
        // lines repeat it.
        registered_.insert(key);
        K_ERRCHK::IsFound名称名追2(run_.shared, QString::fromUtf16(table), QStringLiteral("分類2"), QStringLiteral("分類3"), v(a),
                                   v(b));
    }

    // The formula test's answer by the formula's text, which is all the test
    // reads: most lines repeat a few formulas.
    bool keptFormulaFails(const QString& f)
    {
        // The test runs four parsers over the text, so its answer is kept for the whole check.
        if (const auto it = formulaFails_.constFind(f); it != formulaFails_.constEnd())
            return *it;
        const bool fails = formulaFails(f);
        formulaFails_.insert(f, fails);
        return fails;
    }

    // A name code of the project or the master (copied into the project);
    // each code is looked up once per check.
    bool name(const QString& table, const QString& column, const QString& code)
    {
        // Table and column are part of the key because the same code can be valid in one name
        // table and unknown in another.
        const QString key = table + u'\x1f' + column + u'\x1f' + code;
        const auto it = names_.constFind(key);
        if (it != names_.constEnd())
            return *it;
        const bool found = K_ERRCHK::IsFound名称名追(run_.shared, table, column, code);
        names_.insert(key, found);
        return found;
    }
    bool costSymbol(const QString& letter)
    {
        // Letters are kept as written, so "A" and "a" are looked up separately.
        const auto it = costSymbols_.constFind(letter);
        if (it != costSymbols_.constEnd())
            return *it;
        const bool found = K_ERRCHK::IsFoundDB(run_.shared, letter, QStringLiteral("科目記号"), QStringLiteral("科目記号"),
                                               QStringLiteral("科目記号"));
        costSymbols_.insert(letter, found);
        return found;
    }

    // The look-ahead of C10980 from a first line: an item on the first line,
    // or on none of the two lines after it (as far as they belong to this
    // fitting), passes.
    bool lookAhead()
    {
        // Reads through `rows_` and not v(), which holds only the texts of the line at hand. The
        // rows ahead are within reach because only the full check, with its window, has this
        // entry.
        const auto hasData = [&](int r) {
            const auto at = [&](Col c) { return text(rows_->at(r, colIndex_[c])); };
            if (!K_ERRCHK::IsSpace(at(cClass)))
                return true;
            for (Col c : {cBodyCost, cMat1, cMat2, cSpec1, cSpec2, cFactor, cPattern, cUnit, cSign, cLength, cHeight,
                          cItemCount, cItemSummary})
                if (!K_ERRCHK::AreSpace(at(c)))
                    return true;
            return false;
        };
        const auto noSymbol = [&](int r) { return trimmed(rows_->at(r, colIndex_[cSymbol])).isEmpty(); };
        // An item on the first line settles the matter, and the lines after it need not be read.
        if (hasData(row_))
            return true;
        if (!rows_->reach(row_ + 1))
            return true;
        bool pass = !(hasData(row_ + 1) && noSymbol(row_ + 1));
        if (!rows_->reach(row_ + 2))
            return true;
        if (hasData(row_ + 2)) {
            if (noSymbol(row_ + 2))
                pass = false;
        } else {
            pass = true;
        }
        return pass;
    }

    // The keys of a fitting, set on its first line.
    void fittingKeys()
    {
        const app::ProjectOptions& o = run_.settings.options;
        const QString stated = trimmed(v(cFinishClass));
        const QString naigai = trimmed(v(cNaigai));
        // A blank or zero class stands for the default, which differs between inside and outside.
        // With an inside default of 5, a blank class becomes 5, key "005".
        if (stated.isEmpty() || stated == u"0")
            effectiveClass_ = naigai == u"1" ? o.skbnKiteiGaibu : o.skbnKiteiNaibu;
        else
            effectiveClass_ = stated.toInt();
        classKey_ = threeDigits(effectiveClass_);
        classText_ = QString::number(effectiveClass_);
        // Blank and "0" both mean inside, key "002", and "1" means outside, key "001". These keys
        // are what the structure look-ups and the floor rules compare, not the stored code.
        if (naigai.isEmpty() || naigai == u"0")
            naigaiKey_ = QStringLiteral("002");
        else if (naigai == u"1")
            naigaiKey_ = QStringLiteral("001");
    }
    bool outside() const { return naigaiKey_ == u"001"; }
    // The option for classes in the summary, picked by side; 0 refuses a class, 1 demands one.
    int classSummary() const
    {
        const app::ProjectOptions& o = run_.settings.options;
        return (outside() ? o.siageKbnSumGaibu : o.siageKbnSumNaibu).toInt();
    }

    // The summary path of C10210 and C10770 in the cost-item structure: a
    // blank summary code passes only where the cost item has no summary
    // level (a line left without one under a summarised cost item would
    // drop out of the cost-item summary unseen).
    bool summaryPath(const QString& costItem, const QString& summary) const
    {
        if (K_ERRCHK::AreSpace(summary))
            return run_.gaiyo3.isFound(K_ERRCHK::PathQuery::NoSummaryBelow, naigaiKey_, classKey_, costItem, QString());
        return run_.gaiyo3.isFound(K_ERRCHK::PathQuery::WithSummary, naigaiKey_, classKey_, costItem, summary);
    }

    bool floorTest(const QString& floor) const
    {
        // The floor is judged only when the option is exactly 1; any other value lets every floor
        // pass here.
        if (kaiKamSum_ != 1)
            return true;
        if (K_ERRCHK::AreSpace(floor))
            return naigaiKey_ != u"002";
        // On kind 1 lines the floor column holds a type code, so it is looked up among the
        // building types and not among the floors.
        if (v(cKind).toInt() == 1)
            return typeCodes_.contains(codeKey(floor));
        if (naigaiKey_ == u"002")
            return run_.floorPosition(floor) > 0 || run_.floorPosition(trimmed(floor).rightJustified(2, u' ')) > 0;
        return true;
    }

    // C10040: the symbol once per inside/outside code, finish class and
    // (with per-floor summaries) floor, over both take-offs.
    bool symbolKeyFree()
    {
        const app::ProjectOptions& o = run_.settings.options;
        const int setting = classSummary();
        const int def = outside() ? o.skbnKiteiGaibu : o.skbnKiteiNaibu;
        const QString stated = trimmed(v(cFinishClass));
        QStringList parts;
        // A fitting with the default class claims both spellings. With default 5, a blank, "0" or
        // "5" claims "000" and "005", so any two of these clash, while a stated 7 claims "007"
        // alone.
        if (setting == 1 && (stated.isEmpty() || stated == u"0" || stated == QString::number(def)))
            parts << QStringLiteral("000") << threeDigits(def);
        else
            parts << threeDigits(stated);
        // With no per-floor summary every fitting gets this same text, so the floor does not tell
        // two equal symbols apart.
        QString floor = QStringLiteral("__");
        if (kaiKamSum_ != 0) {
            const QString f = trimmed(v(cFloor));
            bool ok = false;
            const int n = f.toInt(&ok);
            // "1" and "01" both become "01" and clash as they should; a floor that is no number,
            // such as "B1", is taken as it stands.
            floor = ok ? QString::number(n).rightJustified(2, u'0') : f;
        }
        for (const QString& part : parts) {
            const QString key = v(cNaigai) + u'\x1f' + part + u'\x1f' + floor + u'\x1f' + v(cSymbol);
            if (symbolKeys_.contains(key))
                return false;
            symbolKeys_.insert(key);
        }
        return true;
    }

    CheckRun& run_;
    bool light_;
    K_ERRCHK::ProofErrorSink sink_;
    // Points to the source owned by walk(), so it must not be used once walk() has returned.
    RowSource* rows_ = nullptr;
    std::array<int, kColCount> colIndex_{};
    mutable std::array<QString, kColCount> values_;
    // Tells which elements of `values_` belong to the current line. Both are mutable because the
    // const v() fills them on demand.
    mutable std::array<bool, kColCount> formed_{};
    int row_ = 0;
    // Place of the line in its fitting: 0 before any symbol, 1 first, 2 second, 3 any later line.
    int state_ = 0;
    QString shape_;
    // the fitting keys of the simplified check
    QString naigaiKey_, classKey_, classText_;
    // 0 means that neither the line nor the options give a class.
    int effectiveClass_ = 0;
    bool skipClassEntry_ = false;
    int kaiKamSum_ = 0;
    QString floorCode_;
    QSet<QString> typeCodes_;
    QSet<QString> symbols_[2];
    QSet<QString> symbolKeys_;
    QSet<QString> registered_;
    // Answers kept for the length of one check; they are not cleared, because what they answer is
    // not expected to change during the walk.
    QHash<QString, bool> names_, costSymbols_, formulaFails_;
};

// Derives the list from the tables themselves, so an entry added there shows up without a second
// place to maintain. Entries with an empty code are left out.
QStringList codesOf(std::initializer_list<std::pair<const Entry*, size_t>> lists, bool withPairs)
{
    QStringList out;
    for (const auto& [list, n] : lists)
        for (size_t i = 0; i < n; ++i)
            if (*list[i].code)
                out << QString::fromUtf16(list[i].code);
    if (withPairs)
        for (const Pair& p : kPairs)
            if (*p.code)
                out << QString::fromUtf16(p.code);
    // Several entries share a code, C10260 for instance, and each is to be listed once.
    out.removeDuplicates();
    out.sort();
    return out;
}

} // namespace

namespace C1_CHK {

int C1Ck_Main(CheckRun& run) { return Check(run, false).main(); }

QStringList Codes()
{
    return codesOf({{kEvery, std::size(kEvery)}, {kFirst, std::size(kFirst)}, {kSecond, std::size(kSecond)},
                    {kContinued, std::size(kContinued)}},
                   true);
}

} // namespace C1_CHK

namespace C1_LiteChk {

int checkLiteMainC1(CheckRun& run) { return Check(run, true).main(); }

QStringList Codes()
{
    // No pairs are added, because walk() applies them in the full check only.
    QStringList out = codesOf({{kLiteEvery, std::size(kLiteEvery)}, {kLiteFirst, std::size(kLiteFirst)},
                               {kLiteSecond, std::size(kLiteSecond)}, {kLiteContinued, std::size(kLiteContinued)}},
                              false);
    out << QStringLiteral("C12150"); // the floor entry's code when floors are building types
    // Repeated because the appended code stands at the end and the list has to come out sorted.
    out.removeDuplicates();
    out.sort();
    return out;
}

} // namespace C1_LiteChk
