/*
 * Checks the grammar and symbols of a take-off formula by recursive descent, without working out a
 * value. symbolPass reads text_ one character at a time: expr, term and factor follow the
 * operators, checkName judges each name against the symbol tables, and a closing "=" part
 * registers a name for later lines. characterPass is a separate scan for what follows ")" and for
 * surplus brackets. Both count their faults in raised_ and report through the Target. ExpChk_Kigo
 * and ExpChk_Moji wrap the two passes so that the caller's register table travels through the
 * Checker.
 */
#include "takeoff/formula/chkporland.h"

#include "platform/cp932.h"

#include <cstring>

namespace chkporland {

namespace {

// Brackets nested deeper than any real formula end the descent.
constexpr int kMaxDepth = 256;

bool isUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool isLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// A letter of a symbol: A-Z and the codes 95 to 122 ("_", "`", a-z).
bool isSymbolStart(char16_t c) { return isUpper(c) || (c >= 95 && c <= 122); }
bool isNameChar(char16_t c) { return isSymbolStart(c) || isDigit(c) || c == u'\'' || c == u':'; }
bool isOperatorOrEq(char16_t c) { return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'='; }

// The states agree with those Conv_MemoryCal leaves in Memory_Kei[1], where 1 means no row for the
// letter and 5 a room value of zero. A state without a case, 0 included, gives 0 and raises
// nothing.
int memoryFault(int state)
{
    switch (state) {
    case 1: return 20300;
    case 2: return 20310;
    case 3:
    case 9:
    case 10:
    case 11: return 20320;
    case 4: return 20330;
    case 5: return 20340;
    case 6: return 20350;
    case 7: return 20360;
    case 8: return 20370;
    default: return 0;
    }
}

QString trimmed(QStringView s) { return s.trimmed().toString(); }

} // namespace

void SymbolTables::clearRegisters() { std::memset(reg, 0, sizeof reg); }
void SymbolTables::clearShots() { std::memset(shot, 0, sizeof shot); }

// The index is turned round as in reg, last letter first, so "ab" sets shot[1][0]; checkName reads
// it the same way.
void SymbolTables::markShot(QStringView symbol)
{
    const QString s = symbol.trimmed().toString();
    if (s.isEmpty())
        return;
    const char16_t first = s.front().unicode();
    const char16_t last = s.back().unicode();
    if (isLower(first) && isLower(last))
        shot[last - u'a'][first - u'a'] = 1;
}

void Checker::raise(int fault)
{
    ++raised_;
    target_.raise(fault);
}

// Moves cur_ to the next character that is not a blank and leaves pos_ one past it, so a "--pos_"
// elsewhere gives exactly that character back. At the end cur_ becomes kEnd and pos_ stays at the
// text's length.
void Checker::nextChar()
{
    while (pos_ < text_.size() && text_[pos_] == u' ')
        ++pos_;
    if (pos_ >= text_.size()) {
        cur_ = kEnd;
        return;
    }
    cur_ = text_[pos_].unicode();
    ++pos_;
}

// X continues a term unless it may be part of fitting symbols or ends the text.
bool Checker::isMulX() const { return !tatKigoInputX_ && pos_ < text_.size(); }

void Checker::expr()
{
    // Brackets come back to expr through factor, so depth_ bounds the recursion. Setting cur_ to
    // kEnd makes the open factor calls return at once, each raising 20210 because its ")" is not
    // there.
    if (++depth_ > kMaxDepth) {
        --depth_;
        raise(20210);
        cur_ = kEnd;
        pos_ = text_.size();
        return;
    }
    term();
    while (cur_ == u'+' || cur_ == u'-') {
        nextChar();
        term();
    }
    if (cur_ == u'=')
        --pos_; // the caller reads the "=" again
    --depth_;
}

void Checker::term()
{
    factor();
    while (cur_ == u'*' || cur_ == u'/' || (cur_ == u'X' && isMulX())) {
        nextChar();
        factor();
    }
}

void Checker::factor()
{
    if (cur_ == u'(') {
        nextChar();
        expr();
        if (cur_ == u')')
            nextChar();
        else
            raise(20210);
        return;
    }
    if (isDigit(cur_)) {
        number();
        nextChar();
        return;
    }
    if (cur_ != kEnd && isSymbolStart(cur_)) {
        const QString name = getName();
        if (name.size() == 1 && (name[0] == u'X' || name[0] == u'x') && !tatKigoInputX_) {
            raise(20090); // X is the multiplication sign here
            return;
        }
        checkName(name);
        nextChar();
        return;
    }
    raise(20090);
}

// Reads digits and points from cur_ on. Each point after the first raises 20090 and each decimal
// from the seventh on raises 20220, so 0.1234567 raises one fault and 0.12345678 two.
void Checker::number()
{
    bool point = false;
    int decimals = 0;
    while (cur_ != kEnd && (isDigit(cur_) || cur_ == u'.')) {
        if (cur_ == u'.') {
            if (point)
                raise(20090);
            point = true;
        } else if (point && ++decimals >= 7) {
            raise(20220);
        }
        nextChar();
    }
    if (cur_ != kEnd && D9_Cal::IsEiji(cur_))
        raise(20200);
    else if (cur_ != kEnd)
        --pos_;
}

// nextChar skips blanks, so "A B" is read as the name "AB". The character that ends the name is
// given back, and factor reads it again as the look-ahead for term.
QString Checker::getName()
{
    QString name{QChar(cur_)};
    for (;;) {
        nextChar();
        if (cur_ == kEnd)
            break;
        if (!isNameChar(cur_)) {
            --pos_;
            break;
        }
        name += QChar(cur_);
    }
    return name;
}

// Reads the part from "=" on: a digit 0 to 3, then two capitals. "=1GA" sets reg[0][6], second
// letter first. The digit is checked but not stored, and nothing is registered when one of the
// three is refused. symbolPass calls this after expr, so a new register counts for the following
// lines, not for the formula in front of its own "=".
void Checker::regSuffix()
{
    nextChar();
    if (cur_ == kEnd || cur_ < u'0' || cur_ > u'3') {
        raise(20110);
        return;
    }
    nextChar();
    if (cur_ == kEnd || !isUpper(cur_)) {
        raise(20120);
        return;
    }
    const char16_t first = cur_;
    nextChar();
    if (cur_ == kEnd || !isUpper(cur_)) {
        raise(20120);
        return;
    }
    tables.reg[cur_ - u'A'][first - u'A'] = 1;
}

void Checker::checkColonSuffix(const QString& name, qsizetype colon, QString& fittingPart)
{
    const QChar letter = colon + 1 < name.size() ? name[colon + 1] : QChar();
    if (letter != u'W' && letter != u'H' && letter != u'w' && letter != u'h') {
        raise(22000);
        return;
    }
    bool dictionaries = true;
    // Finds the character behind the W or H. In "AD1:W+2" the name starts at 0 and the colon is at
    // 3, so next is 5, the "+". With "AD1:W2" the same place holds the "2", which is no operator
    // and raises 22100.
    const qsizetype at = text_.indexOf(name);
    const qsizetype next = at < 0 ? -1 : at + colon + 2;
    if (next >= 0 && next < text_.size()) {
        const char16_t c = text_[next].unicode();
        if (c == u'(') {
            raise(22100);
            raise(22100); // not an operator either
        } else if (c == u')') {
            const bool end = next + 1 >= text_.size();
            if (!end && !isOperatorOrEq(text_[next + 1].unicode()))
                raise(22100);
            dictionaries = false;
        } else if (c == u'x' || c == u'X') {
            if (!tatKigoInputX_)
                raise(22100);
        } else if (!isOperatorOrEq(c)) {
            raise(22100);
        }
    }
    const QString symbol = trimmed(QStringView(name).left(colon));
    if (dictionaries) {
        // A fault needs a symbol that is in the dictionary with a blank value. An absent symbol or
        // a dictionary that is not set raises nothing here; whether the symbol exists is asked of
        // the target later.
        auto emptyIn = [&](const QHash<QString, QString>* dic) {
            if (!dic)
                return false;
            const auto it = dic->constFind(symbol);
            return it != dic->constEnd() && it->trimmed().isEmpty();
        };
        if (letter == u'w' && emptyIn(dics.zogenW))
            raise(23000);
        else if (letter == u'h' && emptyIn(dics.zogenH))
            raise(24000);
        else if (letter == u'H' && dics.keijo) {
            const auto it = dics.keijo->constFind(symbol);
            if (it != dics.keijo->constEnd() && it->trimmed() == u"13")
                raise(25000);
        }
    }
    fittingPart = name.left(colon);
}

// Sorts a name by length and letter case. One letter can fail only as a memory symbol, two
// capitals may be a register or a fitting, two small letters can only be a shot symbol, and the
// rest goes to the target as a fitting symbol.
void Checker::checkName(const QString& name)
{
    if (name.size() == 1) {
        const char16_t c = name[0].unicode();
        // These letters keep the index c - 'G' within 0 to 19; W, for instance, reads
        // memoryState[16]. Other single letters pass without a check.
        const bool memory = ((c >= u'G' && c <= u'K') || (c >= u'O' && c <= u'Z')) && c != u'S';
        if (memory) {
            const int fault = memoryFault(tables.memoryState[c - u'G']);
            if (fault)
                raise(fault);
        }
        return;
    }
    QString fittingPart = name.left(10);
    const qsizetype colon = name.lastIndexOf(u':');
    if (colon >= 0)
        checkColonSuffix(name, colon, fittingPart);
    if (name.size() == 2) {
        const char16_t a = name[0].unicode(), b = name[1].unicode();
        if (isUpper(a) && isUpper(b)) {
            if (tables.reg[b - u'A'][a - u'A'])
                return;
            if (target_.fittingSymbol(fittingPart))
                ++raised_;
            return;
        }
        if (isLower(a) && isLower(b)) {
            if (tables.shot[b - u'a'][a - u'a'])
                return;
            // Counted by hand because target 0 writes its own row. Both branches call target_
            // directly, as Checker::raise would count the fault a second time.
            ++raised_;
            if (target_.number() == 0)
                target_.shotSymbolMissing();
            else
                target_.raise(21460);
            return;
        }
    }
    if (target_.fittingSymbol(fittingPart))
        ++raised_;
}

// Cuts the text at operators and brackets and tests each piece. "A*05" gives "A" and "05" and
// answers true, while "0.5" and a lone "0" do not. The loop runs one step past the last byte so
// that the final piece is tested as well.
bool Checker::ZeroLead_Check(QStringView formula, bool tatKigoInputX)
{
    const qsizetype eq = formula.indexOf(u'=');
    const QByteArray bytes = platform::cp932::encode(eq < 0 ? formula : formula.left(eq));
    auto splits = [&](char b) {
        return b == '+' || b == '-' || b == '*' || b == '/' || b == '(' || b == ')' ||
               (!tatKigoInputX && (b == 'X' || b == 'x'));
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && !splits(bytes[i]))
            continue;
        if (i - start >= 2 && bytes[start] == '0' && bytes[start + 1] != '.')
            return true;
        start = i + 1;
    }
    return false;
}

bool Checker::symbolPass(QStringView formula)
{
    if (formula.isEmpty())
        return false;
    const char16_t c0 = formula.front().unicode();
    // The replacement covers the whole formula: in "-A=1AB" neither is A checked nor AB
    // registered.
    text_ = (c0 == u'+' || c0 == u'-' || c0 == u'=') ? QStringLiteral("0") : formula.toString();
    pos_ = 0;
    raised_ = 0;
    depth_ = 0;
    nextChar();
    expr();
    // expr steps back in front of "=", and this reads it again for the test below. In "A+B=1GA"
    // pos_ goes back to 3 and cur_ becomes "=" once more.
    nextChar();
    if (ZeroLead_Check(text_, tatKigoInputX_))
        raise(20090);
    if (cur_ == u'=')
        regSuffix();
    else if (cur_ != kEnd)
        raise(20090);
    return raised_ > 0;
}

// Blanks are skipped, so "(A) B" fails like "(A)B", and the scan ends at the first such fault. The
// count at the end catches a surplus ")"; a missing one raises 20210 in factor during the symbol
// pass instead.
bool Checker::characterPass(QStringView formula)
{
    raised_ = 0;
    const char16_t c0 = formula.isEmpty() ? 0 : formula.front().unicode();
    const QString text = (c0 == u'+' || c0 == u'-' || c0 == u'=') ? QStringLiteral("0") : formula.toString();
    int open = 0, close = 0;
    char16_t prev = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u' ')
            continue;
        if (prev == u')') {
            const bool ok = isOperatorOrEq(c) || c == u')' || (!tatKigoInputX_ && (c == u'X' || c == u'x'));
            if (!ok) {
                raise(20090);
                break;
            }
        }
        if (c == u'(')
            ++open;
        else if (c == u')')
            ++close;
        prev = c;
    }
    if (close > open)
        raise(20210);
    return raised_ > 0;
}

FaultText faultText(int fault)
{
    const QString syntax = QStringLiteral("数式エラー");
    const QString memory = QStringLiteral("メモリ式記号登録エラー");
    const QString useRegistered = QStringLiteral("登録したメモリ式記号を使用する");
    const QString colonAdvice = QStringLiteral("建具記号の後に「：」を使用した場合は、");
    switch (fault) {
    case 20090: return {syntax, QStringLiteral("１行内で四則演算が出来る式を入力する")};
    case 20100: return {QStringLiteral("メモリ記号登録無し"), QStringLiteral("呼び出す前に登録したメモリ記号を入力する")};
    case 20110: return {QStringLiteral("メモリ記号登録エラー"), QStringLiteral("メモリ記号登録指示０～３を使用する")};
    case 20120:
        return {QStringLiteral("メモリ記号登録記号エラー"), QStringLiteral("メモリ記号ＡＡ～ＺＺを入力する（Ｘは除く）")};
    case 20200: return {syntax, QStringLiteral("増減式で使用できる部屋寸法記号はＡ～Ｆである")};
    case 20210: return {syntax, QStringLiteral("増減式の（　）は１行で完結させる")};
    case 20220: return {syntax, QStringLiteral("増減式は小数６桁以内とする")};
    case 20300: return {QStringLiteral("メモリ式記号登録無し"), useRegistered};
    case 20310: return {memory, useRegistered};
    case 20320: return {memory, QStringLiteral("１行内で四則演算が出来る式を入力する")};
    case 20330: return {memory, QStringLiteral("メモリ式記号が循環参照している")};
    case 20340:
        return {memory, QStringLiteral("部屋寸法の入力無しの時は部屋寸法記号Ａ～Ｆ、Ｌ～Ｎ、Ｓは使用しない")};
    case 20350: return {memory, QStringLiteral("メモリ記号、建具記号は使用しない")};
    case 20360: return {memory, QStringLiteral("部屋形状記号a～tを確認する")};
    case 20370: return {memory, QStringLiteral("使用できる部屋形状記号はa～tである")};
    case 21240: return {QStringLiteral("減分対象部位コードエラー"), QStringLiteral("計算条件に部位コードが未入力")};
    case 21460: return {syntax, QStringLiteral("ショット記号aa～zzを確認する")};
    case 22000:
        return {syntax, colonAdvice + QStringLiteral("その後の記号は「W」、「H」、「w」、「h」にする")};
    case 22100: return {syntax, colonAdvice + QStringLiteral("「W」、「H」、「w」、「h」の後は四則演算にする")};
    case 23000: return {syntax, QStringLiteral("本体増減巾に値がありません。")};
    case 24000: return {syntax, QStringLiteral("本体増減高さに値がありません。")};
    case 25000: return {syntax, QStringLiteral("建具形状「13」の場合、「H」の使用不可")};
    default: return {};
    }
}

// Siki_ErrFlg is set before Chk_ErrMode is tested, so a faulty formula is known even while nothing
// is listed. No method here clears the flags, so they stay on until the owner of the object does.
void ErrorListTarget::list(const QString& content, const QString& advice)
{
    Siki_ErrFlg = true;
    if (!Chk_ErrMode)
        return;
    if (errors)
        errors->setErrorInfo({errorRow, QStringLiteral("E"), content, advice});
    Chk_ErrFound = true;
}

void ErrorListTarget::raise(int fault)
{
    const FaultText t = faultText(fault);
    list(t.content, t.advice);
}

// Compares with the blanks trimmed on both sides. Without a list every symbol counts as missing
// and is reported.
bool ErrorListTarget::fittingSymbol(QStringView symbol)
{
    const QString part = trimmed(symbol);
    if (fittingSymbols)
        for (const QString& s : *fittingSymbols)
            if (trimmed(s) == part)
                return false;
    list(QStringLiteral("建具記号登録なし"), QStringLiteral("建具拾いデータで登録した建具記号を入力する"));
    return true;
}

namespace {

// Runs a pass with the caller's registration table copied in and back.
template <class Pass>
bool withRegisters(Checker& checker, std::uint8_t (*reg)[26], Pass pass)
{
    // reg must point to 26 rows, as the whole table is copied. With null, the checker's own table
    // is used and keeps what the pass registers.
    if (reg)
        std::memcpy(checker.tables.reg, reg, sizeof checker.tables.reg);
    const bool r = pass();
    // Copied back even after a fault, so a register set by a faulty line still counts for the next
    // lines.
    if (reg)
        std::memcpy(reg, checker.tables.reg, sizeof checker.tables.reg);
    return r;
}

} // namespace

bool ExpChk_Kigo(Checker& checker, QStringView formula, std::uint8_t (*reg)[26])
{
    if (formula.isEmpty())
        return false;
    return withRegisters(checker, reg, [&] { return checker.symbolPass(formula); });
}

bool ExpChk_Moji(Checker& checker, QStringView formula, std::uint8_t (*reg)[26])
{
    return withRegisters(checker, reg, [&] { return checker.characterPass(formula); });
}

} // namespace chkporland
