/*
 * Takes the totals of deduction items off the items they name, within the rows of one room. Codes,
 * formulas and the deducting item's total are read from src, which keeps the state before the run,
 * while marks, deductions and new totals go to dst. Rows are worked from the top, and several
 * items naming the same target add up in its deduction cell. Fitting values come from
 * tategu_jyoho::Lookup; an item that fails a check is marked and skipped, and the run goes on.
 */
#include "fittings/terms/minus_siage.h"

#include "finishlist/codes.h"
#include "platform/error.h"
#include "takeoff/expand/cell_text.h"
#include "takeoff/roomcalc/d9_kigo.h"

namespace fittings {

using platform::GridArray;
using platform::Value;

namespace {

using cell_text::trimmed;

// Column numbers, counted from 1. kTotal is the highest, so the size test in Calc_MinusShiage
// compares with it alone.
constexpr int kPart = 1, kFinish = 3, kPartAlt = 16, kFormula = 24, kMinusPart = 25, kMinusFinish = 27, kQty = 28,
              kDeduct = 29, kTotal = 30;


// A cell that reads as a number (text or number); false for blanks and other text.
bool numberOf(const Value& v, double& out)
{
    if (v.isNumeric()) {
        out = v.toDouble();
        return true;
    }
    const QString t = trimmed(v);
    if (t.isEmpty())
        return false;
    bool ok = false;
    out = t.toDouble(&ok);
    return ok;
}

// Part and finish codes compared in their stored form: "30" typed in a
// cell and "030" picked from the name list are the same part.
QString partCode(const Value& v)
{
    const QString t = trimmed(v);
    return t.isEmpty() ? t : Edit_S1::StoredCode(t, 3);
}
QString finishCode(const Value& v)
{
    const QString t = trimmed(v);
    return t.isEmpty() ? t : Edit_S1::StoredCode(t, 10);
}

} // namespace

void Calc_MinusShiage(double roomKey, const GridArray& src, GridArray& dst, int kind, MinusSiageEnv& env)
{
    const int n = src.rows();
    if (n < 1 || n != dst.rows() || src.cols() < kTotal || dst.cols() < kTotal)
        return;
    try {
        for (int r = 1; r <= n; ++r)
            dst.at(r, kDeduct) = QString();

        auto itemEnd = [&](const GridArray& a, int first) {
            int last = first;
            // An item runs on through the following rows whose finish cell is blank; the next code
            // or the last row ends it.
            while (last + 1 <= n && trimmed(a.at(last + 1, kFinish)).isEmpty())
                ++last;
            return last;
        };
        auto mark = [&](int row, const char16_t* text, const char16_t* advice) {
            dst.at(row, kDeduct) = QStringLiteral("エラー");
            if (env.errListCollect) {
                if (env.errors)
                    env.errors->setErrorInfo({QString::number(row), QStringLiteral("E"), QString::fromUtf16(text),
                                              QString::fromUtf16(advice)});
                env.errListFound = true;
            }
        };

        for (int i = 1; i <= n; ++i) {
            const QString mPart = partCode(src.at(i, kMinusPart)), mFinish = finishCode(src.at(i, kMinusFinish));
            if (mPart.isEmpty() && mFinish.isEmpty())
                continue;
            if (mPart.isEmpty() || mFinish.isEmpty()) {
                mark(i, u"－仕上エラー", u"－部位コード又は－仕上コードを入力する");
                continue;
            }
            const QString part = partCode(src.at(i, kPart)), finish = finishCode(src.at(i, kFinish));
            if (part == mPart && finish == mFinish) {
                mark(i, u"－部位コードエラー", u"「－部位ｺｰﾄﾞ」+「－仕上ｺｰﾄﾞ」は「部位ｺｰﾄﾞ」+「仕上ｺｰﾄﾞ」と異なる値を指定する");
                continue;
            }
            // A row with a blank finish code continues the item above, so it cannot start a
            // deduction of its own.
            if (finish.isEmpty()) {
                mark(i, u"－仕上コードエラー", u"－仕上コードを入力している場合は、仕上コードを入力する");
                continue;
            }
            int j = 0;
            for (int r = 1; r <= n && !j; ++r)
                if (partCode(src.at(r, kPart)) == mPart && finishCode(src.at(r, kFinish)) == mFinish)
                    j = r;
            if (!j) {
                mark(i, u"－仕上エラー", u"存在する「部位ｺｰﾄﾞ」+「仕上ｺｰﾄﾞ」を入力する");
                continue;
            }

            // The fitting terms of the deduction item, to be put back.
            const int last = itemEnd(src, i);
            // Lookup takes its unit mode from the same siageListKbn, so the column chosen here and
            // that flag must stay in step.
            const Value& partCell = env.terms.siageListKbn != 0 ? src.at(i, kPartAlt) : src.at(i, kPart);
            // From here to the end of the loop body this name hides the function partCode; it
            // holds the cell's text as shown, not the padded code.
            const QString partCode = partCell.isNull() || partCell.isEmpty() ? QString() : partCell.toDisplayText();
            double S = 0;
            for (int r = i; r <= last; ++r) {
                const QString f = src.at(r, kFormula).isNull() ? QString() : src.at(r, kFormula).toDisplayText();
                qsizetype p = 0;
                while (p < f.size()) {
                    const QString sym = D9_Cal::Get_SikiKigo(int(p) + 1, f, env.tatKigoInputX);
                    if (sym.isEmpty()) {
                        ++p;
                        continue;
                    }
                    if (sym.size() > 1 && env.fittings) {
                        const tategu_jyoho::TermResult q =
                            tategu_jyoho::Lookup(*env.fittings, roomKey, sym, partCode, kind, env.terms);
                        if (!q.dimension) {
                            const double v = (env.tateguKaiko == 0 && q.value <= 0.5) ? 0 : q.value;
                            // The sign is turned round: a term the formula subtracted is added to
                            // S, one it added is taken out, so T + S is the item's total without
                            // its fittings.
                            if (p > 0 && f[p - 1] == u'-')
                                S += v;
                            else
                                S -= v;
                        }
                    }
                    p += sym.size();
                }
            }

            double D = 0;
            const Value& srcDeduct = src.at(j, kDeduct);
            if (trimmed(srcDeduct).isEmpty() || numberOf(srcDeduct, D)) {
                double T = 0;
                numberOf(src.at(last, kTotal), T);
                // D may still hold the old deduction from src, and a blank dst cell would leave it
                // there; the reset makes the sum start from this run's deductions.
                D = 0;
                numberOf(dst.at(j, kDeduct), D);
                // With T 20 and a subtracted fitting of 5, S is 5 and the deduction -25; a target
                // quantity of 100 then totals 75. A second item of 10 without fittings brings them
                // to -35 and 65.
                const double deduction = D - T - S;
                dst.at(j, kDeduct) = D9_Cal::formatDecimals(deduction, 2);
                const int jLast = itemEnd(dst, j);
                double total = 0;
                for (int r = j; r <= jLast; ++r) {
                    double q = 0;
                    if (numberOf(dst.at(r, kQty), q))
                        total += q;
                }
                dst.at(jLast, kTotal) = D9_Cal::formatDecimals(total + deduction, 2);
            } else {
                // The mark goes on the target, whose own deduction cell holds unreadable text, but
                // the list entry carries the row of the deducting item.
                dst.at(j, kDeduct) = QStringLiteral("エラー");
                if (env.errListCollect) {
                    if (env.errors)
                        env.errors->setErrorInfo({QString::number(i), QStringLiteral("E"), QStringLiteral("数式エラー"),
                                                  QStringLiteral("増減式を確認する")});
                    env.errListFound = true;
                }
            }
        }
    } catch (const platform::Error&) {
        // an unexpected failure ends the run; rows done keep their results
    }
}

} // namespace fittings
