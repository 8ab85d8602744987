/*
 * Runs the formula parser over take-off lines and turns what it reports into proof-error rows.
 * RunFormulaCheck holds one ProofFormulaCheck per check state and the fitting dictionaries it
 * points into; ProofFormulaCheck loads the symbols of the line's room and starts the parser, which
 * calls back into ProofTarget. The line travels through the shared CheckState: ExpChk_Calc fills
 * rsD9 first, and ProofTarget reads it when a finding is written. Room symbols and registers carry
 * over between lines, so the lines of a room should come one after another to avoid reloading.
 */
#include "calc/proof/formula_check.h"

#include "calc/proof/chksiaged1d9_rules.h"
#include "calc/proof/k_errchk_errors.h"
#include "platform/error.h"
#include "platform/value_text.h"

namespace calc {

using platform::Value;

namespace {

using platform::fieldtext::text;

} // namespace

// Target 0: findings become proof-error rows of the current line.
class ProofTarget : public chkporland::Target {
public:
    explicit ProofTarget(chksiaged1d9::CheckState& s) : s_(s) {}
    int number() const override { return 0; }
    void raise(int fault) override
    {
        // Faults up to and including 20000 write no row. Above that the code is shifted: 21240
        // becomes 91240. It is handed over in ErrCode, so that has to be set before ErrorOutCur.
        if (fault <= 20000)
            return;
        s_.ErrCode = QString::number(fault + 70000);
        chksiaged1d9::ErrorOutCur(s_);
    }
    bool fittingSymbol(QStringView symbol) override
    {
        chksiaged1d9::ChkTateguKigo(s_, symbol);
        // A fitting symbol deducts an opening: the line's part must be one
        // the calculation conditions name as a fitting part.
        // A copy that cannot answer is no finding of the formula (the check
        // goes on with the next symbol).
        bool fittingPart = true;
        try {
            // Without a calculation copy the part cannot be looked up and counts as a fitting
            // part, so no finding arises.
            fittingPart = !s_.cnCalc || chksiaged1d9::IsTateguBui(s_, ranges_, s_.rsD9.seqNo, s_.rsD9.seqNoSub, s_.TblD9);
        } catch (const platform::Error&) {
        }
        if (!fittingPart)
            raise(21240);
        return false;
    }
    void shotSymbolMissing() override
    {
        if (!s_.cnCalc)
            return;
        // This row is built by hand instead of through raise(), with its own column range and
        // text; the tag of the current line decides the area name.
        const QString tag = text(s_.rsD9.area);
        K_ERRCHK::ProofErrorRow row;
        row.seqNo = s_.rsD9.seqNo;
        row.errorNo = QStringLiteral("D91460");
        row.level = QStringLiteral("E");
        row.area = tag;
        row.column = QStringLiteral("20-73");
        row.message = QStringLiteral("数式エラー");
        row.content = QStringLiteral("ショット記号aa～zzを確認する");
        row.pairSeq = 0;
        row.item = QStringLiteral("計算式");
        row.areaName = tag == u"D9" ? QStringLiteral("仕上拾い") : QStringLiteral("ﾀｲﾌﾟ仕上");
        row.finishFlag = QStringLiteral("2");
        row.itemSeqNo = s_.rsD9.seqNoSub;
        row.formulaSeqNo = s_.rsD9.seqNo;
        chksiaged1d9::InsertRow(s_, *s_.cnCalc, row);
    }

private:
    chksiaged1d9::CheckState& s_;
    chksiaged1d9::TateguBuiRanges ranges_;
};

void RoomSymbols_Load(platform::db::Connection& db, chkporland::SymbolTables& tables, double shotCode, double roomKey1, int hiroiKbn)
{
    // Cleared before anything is read, so a room without symbols does not inherit those of the
    // room before it.
    tables.clearShots();
    // A shot code takes precedence: the pillars are not read at all then, even when the outline
    // has no sides.
    if (shotCode != 0) {
        for (auto sides = db.query(QStringLiteral("SELECT 枝番, 記号 FROM O_ショット座標 WHERE ショットコード = ? ORDER BY 枝番"),
                                   {Value(shotCode)});
             !sides->eof(); sides->moveNext())
            tables.markShot(text(sides->value(1)));
        return;
    }
    const QString pillars = hiroiKbn == 2 ? QStringLiteral("O_柱型TYPE") : QStringLiteral("O_柱型");
    for (auto rows = db.query(QStringLiteral("SELECT 記号 FROM ") + pillars + QStringLiteral(" WHERE 柱型キー１ = ?"),
                              {Value(roomKey1)});
         !rows->eof(); rows->moveNext())
        tables.markShot(text(rows->value(0)));
}

// checker_ is built on *target_, so target_ must stay declared before checker_ in the class, as
// members are initialised in declaration order.
ProofFormulaCheck::ProofFormulaCheck(chksiaged1d9::CheckState& s, bool tatKigoInputX, const chksiaged1d9::TateguDic* dic)
    : s_(s), target_(std::make_unique<ProofTarget>(s)), checker_(*target_, tatKigoInputX)
{
    // The checker keeps pointers into `dic`, which must therefore outlive this object.
    if (dic)
        checker_.dics = {&dic->Keijo, &dic->ZogenW, &dic->ZogenH};
}

// Defined here because the unique_ptr needs the complete ProofTarget to delete it, and the header
// only declares that class.
ProofFormulaCheck::~ProofFormulaCheck() = default;

void ProofFormulaCheck::reset()
{
    // Clearing this flag is enough to drop the registers too: the next loadRoom clears them even
    // when the same room comes again.
    haveRoom_ = false;
    roomRenban_ = -1;
}

void ProofFormulaCheck::loadRoom(double renbanD1, const QString& roomTable, int hiroiKbn)
{
    // Uses the calculation copy without a test; ExpChk_Calc returns before this call when there is
    // none. If no room has this 連番, the identity stays empty and both keys stay 0.
    auto rs = s_.cnCalc->query(QStringLiteral("SELECT 部屋ＮＯ, 階ｺｰﾄﾞ1, 仕上区分ｺｰﾄﾞ, ショットコード, キー１ FROM ") +
                                   roomTable + QStringLiteral(" WHERE 連番 = ?"),
                               {Value(renbanD1)});
    QString roomNo, floor, finishClass;
    double shotCode = 0, key1 = 0;
    if (!rs->eof()) {
        roomNo = text(rs->value(0));
        floor = text(rs->value(1));
        finishClass = text(rs->value(2)).trimmed();
        // Null and empty both count as 0, which makes RoomSymbols_Load turn to the pillars.
        shotCode = rs->value(3).isNull() || rs->value(3).isEmpty() ? 0 : rs->value(3).toDouble();
        key1 = rs->value(4).isNull() || rs->value(4).isEmpty() ? 0 : rs->value(4).toDouble();
    }
    rs.reset();
    // Registers belong to the room identity the evaluation uses.
    if (!haveRoom_ || roomNo != roomNo_ || floor != floor_ || finishClass != finishClass_)
        checker_.tables.clearRegisters();
    // Two rooms with different 連番 but the same number, floor and finish class keep their
    // registers, while the shot or pillar symbols are loaded again for the second.
    haveRoom_ = true;
    roomNo_ = roomNo;
    floor_ = floor;
    finishClass_ = finishClass;
    roomRenban_ = renbanD1;

    RoomSymbols_Load(*s_.cnCalc, checker_.tables, shotCode, key1, hiroiKbn);
}

void ProofFormulaCheck::ExpChk_Calc(QStringView formula, double renbanD1, const Value& seqNo, const Value& seqNoSub,
                                    const QString& kindTag)
{
    const bool type = kindTag == u"DA" || kindTag == u"DB";
    // Must run before loadRoom, which is given the room table name from s_.TblD1.
    if (type || kindTag == u"D1" || kindTag == u"D9")
        chksiaged1d9::TblName_Set(s_, type);
    const QString seqText = text(seqNo);
    // Stands before the return for an empty formula, so a pass whose first line has no formula
    // still starts afresh. An empty ＳＥＱＮＯ does not count as a start.
    if (!seqText.isEmpty() && seqNo.toDouble() <= 2)
        reset();
    if (formula.isEmpty() || !s_.cnCalc)
        return;
    s_.rsD9.seqNo = seqNo;
    s_.rsD9.seqNoSub = seqNoSub;
    s_.rsD9.area = kindTag;
    s_.rsD9.formula = formula.toString();
    // Further lines of the same room skip the database and see the registers set by earlier
    // formulas.
    if (!haveRoom_ || renbanD1 != roomRenban_)
        loadRoom(renbanD1, s_.TblD1, type ? 2 : 1);
    checker_.symbolPass(formula);
}

} // namespace calc

namespace proof {

void RunFormulaCheck::bind(platform::db::Connection* project, bool tatKigoInputX)
{
    project_ = project;
    tatKigoInputX_ = tatKigoInputX;
    state_ = nullptr;
    check_.reset();
    prepared_ = false;
    unreadable_.reset();
}

void RunFormulaCheck::readDictionaries()
{
    // Emptied and refilled in place, so that nothing of an earlier project or run stays when there
    // is no project or the read fails.
    dic_ = {};
    if (project_)
        chksiaged1d9::TateguDic_Load(*project_, dic_);
}

void RunFormulaCheck::prepare()
{
    // (the parser state of an earlier run goes: its first formula makes the run's own)
    check_.reset();
    // The old parser is dropped before the dictionaries are read, since it points into dic_.
    state_ = nullptr;
    unreadable_.reset();
    try {
        readDictionaries();
        prepared_ = true;
    } catch (const platform::Error& e) {
        prepared_ = false;
        // The failure is kept rather than thrown, so prepare() itself returns normally and check()
        // reports it.
        unreadable_ = e;
    }
}

void RunFormulaCheck::check(const FormulaLine& line, chksiaged1d9::CheckState& state)
{
    // A different state object needs a new parser, because the existing one holds a reference to
    // the state it was made with.
    if (!check_ || state_ != &state) {
        if (unreadable_)
            throw *unreadable_;
        if (!prepared_)
            readDictionaries();
        // The prepared dictionaries serve one parser; if another state follows in the same run,
        // they are read again.
        prepared_ = false;
        check_ = std::make_unique<calc::ProofFormulaCheck>(state, tatKigoInputX_, project_ ? &dic_ : nullptr);
        state_ = &state;
    }
    check_->ExpChk_Calc(line.formula, double(line.roomRenban), platform::Value(line.seqNo),
                        platform::Value(line.seqNoSub),
                        line.evaluatorKind == 2 ? QStringLiteral("DB") : QStringLiteral("D9"));
}

} // namespace proof
