/*
 * Tests one take-off formula at a time with small independent rules and passes their findings to
 * one of four receivers. A rule returns false when it finds nothing and otherwise goes through
 * report, which answers false for target 0 as well. RegSuffix_Get supplies the number after "=" to
 * the two memory rules. The fitting-symbol rule and the part-range test query the calculation copy
 * held in CheckState instead, and remember in TateguChkSeq and TateguBuiRanges what was already
 * examined or read.
 */
#include "calc/proof/chksiaged1d9_rules.h"

#include "calc/proof/chksiaged1d9_state.h"
#include "takeoff/expand/cell_text.h"

namespace chksiaged1d9 {

namespace {

// Only the half-width space counts as blank. An empty text is blank too, while a full-width space
// or a tab makes it filled.
bool isBlank(QStringView s)
{
    for (QChar c : s)
        if (c != u' ')
            return false;
    return true;
}

// ASCII digits only, so the rules below do not take a full-width digit as a number.
bool digit(QChar c) { return c >= u'0' && c <= u'9'; }

// Sends a finding to its target; `result` is what the rule answers for the
// targets that receive it (0: false, 1 to 3: true).
bool report(int target, RuleTargets& t, QStringView codeView, const QString& row, const QString& content,
            const QString& remedy, bool listInTarget3 = true)
{
    const QString code = codeView.toString();
    switch (target) {
    case 0:
        // ErrorOutCur reads the code from ErrCode, so it must be set before the call.
        if (t.proof) {
            t.proof->ErrCode = code;
            ErrorOutCur(*t.proof);
        }
        return false;
    case 1:
        if (t.dialogBuf)
            t.dialogBuf(code);
        return true;
    case 2:
        if (t.editorBuf)
            t.editorBuf(code);
        return true;
    case 3:
        // The flag rises for each finding, but the list entry and Chk_ErrFound also need
        // Chk_ErrMode and a rule that wants to be listed.
        t.Siki_ErrFlg = true;
        if (listInTarget3 && t.Chk_ErrMode) {
            if (t.errors)
                t.errors->setErrorInfo({row, QStringLiteral("E"), content, remedy});
            t.Chk_ErrFound = true;
        }
        return true;
    default:
        return false;
    }
}

const QString kFormulaError = QStringLiteral("数式エラー");
const QString kOneLine = QStringLiteral("１行内で四則演算が出来る式を入力する");

} // namespace

QString ExpMulMark_Conv(QStringView f, bool allowX)
{
    QString out;
    out.reserve(f.size() + 1);
    // A leading sign or "=" gets a 0 as its left operand: "-2X3" becomes "0-2*3".
    if (!f.isEmpty() && (f[0] == u'+' || f[0] == u'-' || f[0] == u'='))
        out += u'0';
    const qsizetype n = f.size();
    auto upperMul = [](QChar c) { return c >= u'A' && c <= u'Z' && c != u'X'; };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = f[i];
        if (allowX || (c != u'X' && c != u'x')) {
            out += c;
            continue;
        }
        if (c == u'X') {
            out += u'*';
            continue;
        }
        bool mul = false;
        // A small x at either end lacks an operand and stays. Neighbours are read from f, not from
        // out, so replacements already made do not count: in "xx3" the first x stays and the
        // second becomes "*".
        if (i > 0 && i < n - 1) {
            const QChar b = f[i - 1], a = f[i + 1];
            // A digit, a capital other than X, a ")" before or a "(" after makes the x a
            // multiplication, as in "2x3". Failing that, a small letter a to w two places back
            // does: "baxb" gives "ba*b", while "axb" keeps its x.
            if (digit(b) || b == u')' || upperMul(b))
                mul = true;
            else if (digit(a) || a == u'(' || upperMul(a))
                mul = true;
            else if (i >= 2 && f[i - 2] >= u'a' && f[i - 2] <= u'w')
                mul = true;
        }
        out += mul ? QChar(u'*') : c;
    }
    return out;
}

int RegSuffix_Get(QStringView f)
{
    // The -1 tells a formula without "=" from one whose "=" has no number after it, which gives 0.
    // ChkExpKakko depends on that difference.
    const qsizetype eq = f.indexOf(u'=');
    if (eq < 0)
        return -1;
    // The text after "=" up to the second of two consecutive capitals.
    QStringView rest = f.sliced(eq + 1);
    for (qsizetype i = 0; i + 1 < rest.size(); ++i)
        if (rest[i] >= u'A' && rest[i] <= u'Z' && rest[i + 1] >= u'A' && rest[i + 1] <= u'Z') {
            rest = rest.first(i + 2);
            break;
        }
    qint64 n = 0;
    qsizetype i = 0;
    // Reading stops once n has nine figures, so the result is at most 999999999 and fits an int.
    // "5*2=12A" gives 12, and "5*2=A1" gives 0.
    for (; i < rest.size() && digit(rest[i]) && n < 100000000; ++i)
        n = n * 10 + (rest[i].unicode() - u'0');
    return static_cast<int>(n);
}

bool ChkJidoEnzanBui(QStringView autoCode, QStringView partCode, QStringView, int target, RuleTargets& t,
                     const QString& row)
{
    // Fires for an automatic code without a part code. The remedy asks the user to empty the
    // automatic code, not to fill in the part.
    if (isBlank(autoCode) || !isBlank(partCode))
        return false;
    return report(target, t, QStringLiteral("90070"), row, QStringLiteral("自動演算指示コードエラー"),
                  QStringLiteral("スペースにする"));
}

bool ChkExpNothing(QStringView formula, QStringView finishCode, QStringView autoCode, QStringView code, int target,
                   RuleTargets& t, const QString& row)
{
    // A line with a finish code needs an automatic code or a formula; one of them is enough.
    // Without a finish code nothing is demanded.
    if (isBlank(finishCode) || !isBlank(autoCode) || !isBlank(formula))
        return false;
    return report(target, t, code, row, kFormulaError, QStringLiteral("自動演算の指示又は増減式を入力する"));
}

bool ChkExpEnd(QStringView formula, QStringView code, int target, RuleTargets& t, const QString& row)
{
    // Trailing spaces are dropped, then only the last two characters matter. "(2+3)4" is reported
    // because ")" stands directly before the last character; "(2+3)*4" is not.
    qsizetype e = formula.size();
    while (e > 0 && formula[e - 1] == u' ')
        --e;
    if (e < 2 || formula[e - 2] != u')' || formula[e - 1] == u')')
        return false;
    return report(target, t, code, row, kFormulaError, kOneLine);
}

bool ChkMemoryJidoEnzan(QStringView formula, QStringView autoCode, QStringView code, int target, RuleTargets& t,
                        const QString& row)
{
    // Suffixes 1 and 3 require an automatic code; other numbers and a formula without "=" pass.
    const int n = RegSuffix_Get(formula);
    if (n != 1 && n != 3)
        return false;
    // For target 0 the code comes from the check state, and the autoCode argument counts only when
    // there is no state.
    const QString tested = (target == 0 && t.proof) ? t.proof->CurJidoEnzan : autoCode.toString();
    if (!isBlank(tested))
        return false;
    return report(target, t, code, row, QStringLiteral("メモリ登録指示コードエラー"), QStringLiteral("自動演算の指示をする"));
}

bool ChkExpKakko(QStringView formula, QStringView code, int target, RuleTargets& t, const QString& row)
{
    // Applies when "=" is followed by no number or by 0. Such a formula needs as many opening as
    // closing brackets: "2+3=" and "(2+3=" are reported with different remedies, "(2+3)=" passes.
    // Counts are compared, not the order.
    if (RegSuffix_Get(formula) != 0)
        return false;
    const qsizetype open = formula.count(u'('), close = formula.count(u')');
    QString remedy;
    if (open == 0 && close == 0)
        remedy = QStringLiteral("増減式に（　）をつける");
    else if (open != close)
        remedy = QStringLiteral("増減式の（　）は１行で完結させる");
    else
        return false;
    return report(target, t, code, row, QStringLiteral("メモリ登録指示コードエラー"), remedy);
}

bool ChkJidoEnzanCode(QStringView autoCode, int target, RuleTargets& t, QStringView shapeType, const QString& row)
{
    if (isBlank(autoCode))
        return false;
    const QString shape = isBlank(shapeType) ? QStringLiteral("0") : shapeType.toString();
    // A pair that has an automatic formula passes. With an empty jidoEnzanFind, each filled code
    // goes on to the report.
    if (t.jidoEnzanFind && t.jidoEnzanFind(shape, autoCode))
        return false;
    QString code, remedy;
    if (shape == u"1" || shape == u"2" || shape == u"3" || shape == u"6") {
        code = QStringLiteral("90080");
        remedy = QStringLiteral("スペース又は１～４を入力する");
    } else if (shape == u"4" || shape == u"5" || shape == u"7") {
        code = QStringLiteral("90081");
        remedy = QStringLiteral("スペース又は１～３を入力する");
    } else {
        // No code of its own: the error list gets the text without a remedy,
        // the other targets the code of the ordinary shapes.
        code = QStringLiteral("90080");
    }
    // In the take-off list this finding is a notice only: report raises Siki_ErrFlg, so the old
    // value is put back and false is returned. Chk_ErrFound stays set when the entry was listed.
    if (target == 3) {
        const bool saved = t.Siki_ErrFlg;
        report(3, t, code, row, QStringLiteral("自動演算指示コードエラー"), remedy);
        t.Siki_ErrFlg = saved;
        return false;
    }
    return report(target, t, code, row, QStringLiteral("自動演算指示コードエラー"), remedy);
}

bool ChkExpChar(QStringView formula, QStringView code, int target, RuleTargets& t, const QString& row)
{
    const QStringView f = cell_text::trimmedView(formula);
    // A leading "#" starts a form of its own: two numbers of one to three digits, neither zero, as
    // in "#12#3". "#12", "#0#3" and "#12#3456" are reported.
    if (f.startsWith(u'#')) {
        const qsizetype second = f.indexOf(u'#', 1);
        auto goodNumber = [](QStringView s) {
            if (s.isEmpty() || s.size() > 3)
                return false;
            int v = 0;
            for (QChar c : s) {
                if (!digit(c))
                    return false;
                v = v * 10 + (c.unicode() - u'0');
            }
            return v != 0;
        };
        if (second > 0 && goodNumber(f.sliced(1, second - 1)) && goodNumber(f.sliced(second + 1)))
            return false;
        // The answer here is true for every target, 0 included, whereas the character test below
        // passes on what report answers.
        report(target, t, code, row, kFormulaError, kOneLine);
        return true;
    }
    for (QChar c : f) {
        const char16_t u = c.unicode();
        // A "#" past the start, a space inside the formula and full-width characters are not in
        // this list; the first of them ends the scan with one finding.
        const bool ok = digit(c) || u == u'.' || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'(' ||
                        u == u')' || u == u'=' || u == u'+' || u == u'-' || u == u'\'' || u == u'_' || u == u'*' ||
                        u == u'/' || u == u':';
        if (!ok)
            return report(target, t, code, row, kFormulaError, kOneLine);
    }
    return false;
}

bool ChkExpAfterKakko(QStringView formula, QStringView code, int target, RuleTargets& t)
{
    int open = 0, close = 0;
    QChar prev;
    for (QChar c : formula) {
        if (c == u'(')
            ++open;
        else if (c == u')')
            ++close;
        // Spaces leave prev unchanged, so "(2) 3" is seen as ")" followed by 3 and is reported.
        if (c == u' ')
            continue;
        // After ")" only an operator, "=" or another ")" may follow, so "(2)(3)" is reported too.
        // The texts are empty because target 3 gets the flag but no list entry from this rule.
        if (prev == u')' && !(c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'=' || c == u')'))
            return report(target, t, code, QString(), QString(), QString(), false);
        prev = c;
    }
    // Surplus closing brackets get a code of their own in place of the caller's; surplus opening
    // ones pass here.
    if (close > open)
        return report(target, t, QStringLiteral("90210"), QString(), QString(), QString(), false);
    return false;
}

} // namespace chksiaged1d9

namespace chksiaged1d9 {

void ChkTateguKigo(CheckState& s, QStringView symbol)
{
    if (!s.cnCalc)
        return;
    QString sym = symbol.toString();
    while (sym.endsWith(u' '))
        sym.chop(1);
    // The database may compare texts without case; symbols match exactly.
    bool found = false;
    for (auto rs = s.cnCalc->query(QStringLiteral("SELECT 建具記号 FROM O_建具拾C1 WHERE RTRIM(建具記号) = ?") +
                                       (s.TypeCoexist ? QString() : QStringLiteral(" AND タイプ区分 = 0")),
                                   {platform::Value(sym)});
         !rs->eof() && !found; rs->moveNext()) {
        QString v = rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText();
        while (v.endsWith(u' '))
            v.chop(1);
        found = v == sym;
    }
    if (!found) {
        s.ErrCode = QStringLiteral("90140");
        ErrorOutCur(s);
    }
    const QString lineSeq = s.rsD9.seqNo.isNull() || s.rsD9.seqNo.isEmpty() ? QString() : s.rsD9.seqNo.toDisplayText();
    // An empty symbol must stop here, since indexOf would find it at each position.
    if (s.MinusFlg != 1 || lineSeq == s.TateguChkSeq || sym.isEmpty())
        return;
    const QString f = cell_text::trimmedView(s.rsD9.formula).toString();
    const qsizetype L = sym.size();
    auto isMul = [](QChar c) { return c == u'*' || c == u'/' || c == u'X' || c == u'x'; };
    for (qsizetype p = f.indexOf(sym); p >= 0; p = f.indexOf(sym, p + 1)) {
        // The test for p > 0 is needed because lastIndexOf takes -1 as the last character and
        // would search behind the symbol.
        const qsizetype c = p > 0 ? f.lastIndexOf(u'(', p - 1) : -1;
        const qsizetype d = p > 0 ? f.lastIndexOf(u')', p - 1) : -1;
        const qsizetype e = f.indexOf(u')', p + L);
        const qsizetype g = f.indexOf(u'(', p + L);
        // For AB in "5-(AB+2)", c is 2, d is -1, e is 7 and g is -1, so the symbol counts as
        // inside. In "2*AB" only the neighbour test holds.
        const bool inside = c >= 0 && e >= 0 && g < 0 && (d < 0 || d < c);
        const bool beside = (p > 0 && isMul(f[p - 1])) || (p + L < f.size() && isMul(f[p + L]));
        if (inside || beside) {
            s.ErrCode = QStringLiteral("91470");
            ErrorOutCur(s);
            break;
        }
    }
    // Set whether or not something was found, so a further symbol of the same line is not scanned.
    s.TateguChkSeq = lineSeq;
}

namespace {

// A part or range code as a number: Null, blank or not numeric is 0.
long long codeNumber(const platform::Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    // The whole text must be a number: "012" gives 12, "12A" gives 0.
    bool ok = false;
    const long long n = v.toDisplayText().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

long long partCodeWhere(Connection& c, const QString& lineTable, const QString& column, const platform::Value& key)
{
    if (key.isNull() || key.isEmpty())
        return 0;
    // Only the first row in key order is read. The result 0 covers both no row and no numeric
    // code, and the caller treats them alike.
    auto rs = c.query(QStringLiteral("SELECT 仕上部位ｺｰﾄﾞ FROM ") + lineTable + QStringLiteral(" WHERE ") + column +
                          QStringLiteral(" = ? ORDER BY キー１, キー２, キー３"),
                      {key});
    return rs->eof() ? 0 : codeNumber(rs->value(0));
}

} // namespace

bool IsTateguBui(CheckState& s, TateguBuiRanges& cache, const platform::Value& seqNo, const platform::Value& seqNoSub,
                 const QString& lineTable)
{
    if (!s.cnCalc)
        return false;
    if (!cache.loaded) {
        // A read that threw halfway leaves ranges behind, so the cache is emptied first, and
        // loaded is set last so that such a read is repeated.
        cache = {};
        auto rs = s.cnCalc->query(QStringLiteral("SELECT * FROM オプションＶ２"));
        if (!rs->eof()) {
            cache.haveRow = true;
            cache.everyPart = codeNumber(rs->value(QStringLiteral("仕上リスト区分"))) == 1;
            for (const char16_t* part : {u"床", u"巾木", u"壁", u"廻縁", u"天井"})
                for (const char16_t* n : {u"１", u"２", u"３"}) {
                    // Five parts by three numbers give up to fifteen ranges, from columns such as
                    // 建具部位床１Ｓ and 建具部位床１Ｅ. A blank end becomes 0, and with a positive start that
                    // range matches no part.
                    const QString base = QStringLiteral("建具部位") + QString::fromUtf16(part) + QString::fromUtf16(n);
                    const long long start = codeNumber(rs->value(base + QStringLiteral("Ｓ")));
                    if (start != 0)
                        cache.ranges.emplace_back(start, codeNumber(rs->value(base + QStringLiteral("Ｅ"))));
                }
        }
        cache.loaded = true;
    }
    if (!cache.haveRow)
        return false;
    if (cache.everyPart)
        return true;
    long long part = partCodeWhere(*s.cnCalc, lineTable, QStringLiteral("ＳＥＱＮＯ"), seqNo);
    if (part == 0)
        part = partCodeWhere(*s.cnCalc, lineTable, QStringLiteral("ＳＥＱＮＯＳｕｂ"), seqNoSub);
    if (part == 0)
        return false;
    // Both ends belong to the range, so 10 to 20 accepts 10 and 20. Ranges may overlap, as one hit
    // is enough.
    for (const auto& [start, end] : cache.ranges)
        if (part >= start && part <= end)
            return true;
    return false;
}

} // namespace chksiaged1d9
