/*
 * Carries a finding of the take-off check from its code to a stored row, and holds small readers
 * and character tests beside that. ErrorOutCur turns the code in CheckState into positions,
 * ErrorOut completes the error number and chooses the connection, writeProofError adds the texts,
 * and InsertRow decides whether the row is held, batched or inserted at once. The code, the
 * current rows and any pair number must be in CheckState before ErrorOutCur is called.
 */
#include "calc/proof/chksiaged1d9_state.h"

#include "calc/proof/held_writes.h"
#include "platform/error.h"
#include "takeoff/expand/cell_text.h"
#include "takeoff/roomcalc/heya_cal.h"

namespace chksiaged1d9 {

using platform::Error;
using platform::db::Params;

namespace {

using platform::fieldtext::text;
using cell_text::trimmed;

} // namespace

double CellNumber(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    // A value that does not convert counts as 0, like an empty cell; only platform errors are
    // absorbed.
    try {
        return v.toDouble();
    } catch (const Error&) {
        return 0;
    }
}

void TblName_Set(CheckState& s, bool type)
{
    // The table names and area tags switch together, so one variant's tables are not paired with
    // the other's tags.
    s.TblD1 = type ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１");
    s.TblD9 = type ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
    s.KbnD1 = type ? QStringLiteral("DA") : QStringLiteral("D1");
    s.KbnD9 = type ? QStringLiteral("DB") : QStringLiteral("D9");
    s.TblShape = type ? QStringLiteral("O_部屋形状TYPE") : QStringLiteral("O_部屋形状");
}

namespace {

void writeProofError(Connection& calc, const K_ERRCHK::ErrorTexts* texts, CheckState& s, double linePos,
                     double itemPos, const QString& errorNo, const QString& area)
{
    K_ERRCHK::ProofErrorRow row;
    row.seqNo = linePos;
    row.errorNo = errorNo;
    row.area = area;
    // A code without a text still gives a row, but one with position, number and area only; the
    // pair number is left out too.
    if (const K_ERRCHK::ErrorText* t = K_ERRCHK::TextOf(texts, errorNo)) {
        row.level = t->level;
        row.column = t->column;
        row.message = t->content;
        row.content = t->remedy;
        row.pairSeq = s.PairSeq;
        row.item = t->item;
        row.areaName = K_ERRCHK::GetKbnName(area);
        row.finishFlag = t->flag;
        row.itemSeqNo = itemPos;
        row.formulaSeqNo = linePos;
        // Flag 1 files the finding under the item: with linePos 120 and itemPos 118, seqNo becomes
        // 118 while formulaSeqNo stays 120.
        if (trimmed(text(t->flag)) == u"1")
            row.seqNo = itemPos;
    }
    InsertRow(s, calc, row);
}

} // namespace

void InsertRow(CheckState& s, Connection& calc, const K_ERRCHK::ProofErrorRow& row)
{
    // Holding comes first. The batch is used only when it writes to this same connection, so a row
    // for a copy reopened by ErrorOut does not land in a batch for another one.
    if (s.held)
        s.held->proofError(row);
    else if (s.batch && &s.batch->connection() == &calc)
        s.batch->add(row);
    else
        K_ERRCHK::InsertProofError(calc, row);
}

std::unique_ptr<Connection> CalcReopenBySettings::openCalc() { return Connection::open(calc_); }

std::unique_ptr<K_ERRCHK::ErrorTexts> CalcReopenBySettings::openErrorTexts()
{
    // This connection lasts only for the load and is gone when the texts are returned.
    const std::unique_ptr<Connection> db = Connection::open(errorTexts_);
    auto texts = std::make_unique<K_ERRCHK::ErrorTexts>();
    texts->load(*db);
    return texts;
}

void ErrorOut(CheckState& s, double linePos, double itemPos, const QString& code, const QString& area)
{
    // A negative position drops the finding, while 0, which CellNumber gives for an empty cell, is
    // written.
    if (linePos < 0)
        return;
    // These three codes go out as they are; any other gets a D in front, so 90140 becomes D90140.
    const bool runCode = code == u"Z99999" || code == u"Y99999" || code == u"M99999";
    const QString errorNo = runCode ? code : QStringLiteral("D") + code;
    const bool missing = !s.cnCalc || !s.cnError;
    const bool closedAfterRun = s.cnCalc && !s.cnCalc->isOpen() && (code == u"Z99999" || code == u"Y99999");
    if (s.reopen && (missing || closedAfterRun)) {
        // The second try, on a copy and texts of its own that do not stay open.
        s.cnCalc = nullptr;
        // With both pointers empty, later findings count as missing a connection and take this
        // same path.
        s.cnError = nullptr;
        const std::unique_ptr<Connection> calc = s.reopen->openCalc();
        const std::unique_ptr<K_ERRCHK::ErrorTexts> texts = s.reopen->openErrorTexts();
        writeProofError(*calc, texts.get(), s, linePos, itemPos, errorNo, area);
        calc->close();
        return;
    }
    if (s.cnCalc)
        writeProofError(*s.cnCalc, s.cnError, s, linePos, itemPos, errorNo, area);
}

void ErrorOutCur(CheckState& s)
{
    const int code = s.ErrCode.toInt();
    // Codes below 90001 belong to the item row, which gives one position for both arguments; 90140
    // takes the two positions of the D9 row. A code that is no number reads as 0 and goes to the
    // item row.
    if (code < 90001) {
        const double pos = CellNumber(s.rsD1.seqNo);
        ErrorOut(s, pos, pos, s.ErrCode, text(s.rsD1.area));
    } else {
        ErrorOut(s, CellNumber(s.rsD9.seqNo), CellNumber(s.rsD9.seqNoSub), s.ErrCode, text(s.rsD9.area));
    }
    // The pair number belongs to one finding; left standing, it would mark the next one as well.
    s.PairSeq = 0;
}

qint32 PairSeq_Get(CheckState& s, PairMode mode, bool setFlag, const QString& second, const QString& first)
{
    if (mode == PairMode::Reset) {
        s.PairSeq = 0;
        s.pairCounter = 0;
        s.pairs[0].clear();
        s.pairs[1].clear();
        return 0;
    }
    // Both sets draw on one counter: a pair new to set 0 gets 1, the same pair in set 1 gets 2,
    // and asking set 0 again returns 1. The number is only returned; PairSeq is left to the
    // caller.
    auto& set = s.pairs[setFlag ? 1 : 0];
    for (const auto& p : set)
        if (p.first == first && p.second == second)
            return p.number;
    set.push_back({first, second, ++s.pairCounter});
    return s.pairCounter;
}

void TateguDic_Load(Connection& project, TateguDic& dic)
{
    dic.Keijo.clear();
    dic.ZogenW.clear();
    dic.ZogenH.clear();
    auto rs = D9_Cal::TateguKigo_Query(project);
    for (; !rs->eof(); rs->moveNext()) {
        const QString sym = trimmed(text(rs->value(0)));
        // The first row of a symbol wins, even with an empty value, since a later insert would
        // replace it.
        if (!dic.Keijo.contains(sym))
            dic.Keijo.insert(sym, trimmed(text(rs->value(3))));
        if (!dic.ZogenW.contains(sym))
            dic.ZogenW.insert(sym, trimmed(text(rs->value(1))));
        if (!dic.ZogenH.contains(sym))
            dic.ZogenH.insert(sym, trimmed(text(rs->value(2))));
    }
}

QString GetHeyaNo(Connection& db, double seq, QString& roomNo, const QString& table)
{
    auto rs = db.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 連番 = ?"), {Value(seq)});
    roomNo = rs->eof() ? QString() : text(rs->value(QStringLiteral("部屋ＮＯ")));
    return roomNo;
}

void GetKaiCode(Connection& db, double seq, QString& first, QString& last, const QString& table)
{
    auto rs = db.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 連番 = ?"), {Value(seq)});
    first = rs->eof() ? QString() : text(rs->value(QStringLiteral("階ｺｰﾄﾞ1")));
    last = rs->eof() ? QString() : text(rs->value(QStringLiteral("階ｺｰﾄﾞ2")));
}

qint32 GetShotCode(Connection& db, double seq, const QString& table)
{
    auto rs = db.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 連番 = ?"), {Value(seq)});
    // Decimals are cut off; no row, an empty cell and an unreadable one all give 0.
    return rs->eof() ? 0 : qint32(CellNumber(rs->value(QStringLiteral("ショットコード"))));
}

bool IsDigitCode(int code) { return code >= 48 && code <= 57; }

bool IsAlphaChar(QStringView s)
{
    if (s.isEmpty())
        return false;
    const char16_t c = s[0].unicode();
    return (c >= 65 && c <= 90) || (c >= 97 && c <= 122);
}

bool IsSymbolChar(QStringView s, bool tatKigoInputX)
{
    if (s.isEmpty())
        return false;
    const char16_t c = s[0].unicode();
    // Must come before the range test below, which includes 120. Small x can also be a
    // multiplication mark, so the flag decides.
    if (c == 120)
        return tatKigoInputX;
    // A to X and a to x count; Y and Z do not, in either case.
    return (c >= 65 && c <= 88) || (c >= 97 && c <= 120);
}

} // namespace chksiaged1d9
