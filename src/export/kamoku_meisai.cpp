/*
 * Builds the detail lines of the statement under the summary lines made before, by cost item or by
 * portion, and then lays out their names. CostItemSteps drives it: details() loads the summary
 * table and runs Builder or PortionBuilder, and finish() arranges part, place and name and
 * optionally closes up the specification lines. Both builders walk sorted rows, find the summary
 * line through the head lists of the run state, and move a position p_ from which each new line
 * takes its number. Until finish() a cost-item detail carries its place name in keiBefore, and
 * gyosha1 = -1 marks a line that holds nothing but a further specification. Those two columns are
 * the link between the steps, so their order matters.
 */
#include "export/kamoku_meisai.h"

#include "common/code_text.h"
#include "common/name_text.h"
#include "common/sjis_text.h"
#include "platform/cp932.h"
#include "platform/messages.h"
#include "platform/textfold.h"

#include <algorithm>
#include <map>

namespace modOutTrv {

namespace {

namespace mb = platform::mb;

// The subtotal text written to a summary line whose children are detail lines.
const QString kSubtotal = QString(8, u' ') + QStringLiteral("小") + QString(8, u' ') + QStringLiteral("計");
const QString kNoneCode = QStringLiteral("000");

// Length in Shift_JIS bytes, where a full-width character counts 2. Widths such as W and partW are
// in these bytes, while QString::size counts characters.
int lenB(const QString& s)
{
    return kyotu::SjisLenB(s);
}

// A stored text as a column value: empty as Null.
QString nullIfEmpty(const QString& s)
{
    return s.isEmpty() ? QString() : s;
}

// A text that is kept even when empty (the empty text, not Null).
QString emptyText(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// The 内外区分 of a line from the interior/exterior code of its row.
QString naigaiOf(const QString& c)
{
    if (c == u"1")
        return QStringLiteral("2");
    if (c == u"2")
        return QStringLiteral("1");
    if (c == u"3")
        return QStringLiteral("0");
    return c;
}

// A text as the project's tables group it: trailing blanks, letter case,
// character width and hiragana/katakana do not part two texts.
QString groupText(const QString& s)
{
    namespace tf = platform::textfold;
    return tf::likeFold(tf::withoutTrailingBlanks(s), tf::Collation::Default);
}

// The two kinds of row that KamokuWork_Make merges and whose quantity chosenQuantity may take from
// the merged total.
bool isBody(const SyukeiRow& r)
{
    return r.dataKind == 1 || r.dataKind == 11;
}

// Order 0 is the item itself; higher orders are its further specification lines.
bool isMain(const SyukeiRow& r)
{
    return r.kikakuOrder == 0;
}

// Padded to three characters, the form in which the part codes are compared.
QString partOf(const SyukeiRow& r)
{
    return SpaceToZero_Pad(r.buiCode, 3);
}

bool isFitting(const SyukeiRow& r)
{
    const QString p = partOf(r);
    return p == u"TAT" || p == u"TAP";
}

bool isTimber(const SyukeiRow& r)
{
    return partOf(r) == u"MOK";
}

// A row that carries only a further specification line.
bool isPureSpec(const SyukeiRow& r)
{
    // A unit, a part or a fitting symbol is enough to make the row more than a specification line.
    // detailRow marks pure lines with gyosha1 = -1.
    return (r.buiName + r.taniCode + r.siageName + r.tateguKigo).trimmed().isEmpty();
}

// The integer of a stored whole number; Null as 0.
int intOf(const Value& v)
{
    return v.isNull() || v.isEmpty() ? 0 : int(v.toInt());
}

// The mark of a name or specification taken off: the text forced to the
// upper line (`upper` set), as the name rule describes.
QString takeMark(const QString& text, const QString& siji, const QString& kigo, int W, bool& upper)
{
    // Without the setting, without a mark, or when the text does not begin with it, the text comes
    // back unchanged and `upper` keeps its value.
    if (siji != u"1" || kigo.isEmpty() || !text.startsWith(kigo))
        return text;
    upper = true;
    const int k = int(kigo.size());
    if (text.size() <= k)
        return QString();
    // A text that fits one line besides its mark just loses the mark.
    if (lenB(text) <= W + k)
        return text.mid(k);
    QString left, right;
    func::SjisSplitB(text, W + k, left, right);
    // The left part loses its k leading characters and gets k blanks at its end, so with a
    // half-width mark the right part keeps its distance from the start of the text.
    return left.mid(k) + QString(k, u' ') + right;
}

// The text of two W-byte lines: a text longer than W split at byte W, the
// left part filled with blanks to W and the right cut to W.
QString twoLines(const QString& text, int W)
{
    if (lenB(text) <= W)
        return text;
    // With W = 20 a text of 26 bytes gives 20 and 6. The padding of the left part makes the right
    // one begin at byte W + 1, which is where the callers cut; whatever passes 2 * W bytes is
    // dropped.
    QString left, right;
    func::SjisSplitB(text, W, left, right);
    return kyotu::PadSpaceRB(left, W) + func::SjisCutB(right, W);
}

// The unit number of a unit code: blank 0, "0" … "9" 1 … 10, "A" … "Z"
// 11 … 36, any other 0.
int unitNumber(const QString& code)
{
    // "4" gives 5 and "b" gives 12, as case and outer blanks do not count. A code of two
    // characters gives 0.
    const QString u = code.trimmed().toUpper();
    if (u.size() != 1)
        return 0;
    const QChar ch = u[0];
    if (ch >= u'0' && ch <= u'9')
        return ch.unicode() - u'0' + 1;
    if (ch >= u'A' && ch <= u'Z')
        return ch.unicode() - u'A' + 11;
    return 0;
}

// The name lines of a line: the name laid over two lines of W bytes; a
// name of one line stands in the lower line unless forced to the upper.
void nameLines(MeisaiRow& m, const QString& text, bool upper, int W)
{
    // With W = 20 a name of 26 bytes fills both lines. One of 12 bytes goes to the lower line and
    // leaves the upper one Null, unless its mark asked for the upper line.
    const QString name = twoLines(TK_ZAI_NM_EDIT::ZaiNm_Edit(text, W), W);
    const QString lower = kyotu::RTrim(kyotu::SjisMidB(name, W + 1, W));
    const QString head = kyotu::SjisMidB(name, 1, W);
    if (upper || !lower.isEmpty()) {
        m.nameUpper = nullIfEmpty(head);
        m.nameLower = nullIfEmpty(lower);
    } else {
        m.nameUpper = QString();
        m.nameLower = nullIfEmpty(head);
    }
}

struct CodeSet {
    QString shumoku, kamoku, shukei;
};

// These padded codes are written to the lines. Heads are looked up by the six unpadded codes of
// SyukeiRow::headKey instead.
CodeSet groupCodes(const SyukeiRow& r)
{
    return {SpaceToZero_Pad(r.shumoku, 2), SpaceToZero_Pad(r.kamoku, 3), SpaceToZero_Pad(r.shukei, 3)};
}

// A row of the headings and totals (レコード属性 "M" empty, "C" comment,
// "S" total).
MeisaiRow frameRow(const LevelPos& p, const CodeSet& g, const QString& attr, const QString& naigai)
{
    MeisaiRow r;
    KaisouKey_Set(r, p);
    r.dataKind = QStringLiteral("M");
    r.recordAttr = attr;
    r.meisaiType = 1;
    r.shumokuCode = g.shumoku;
    r.kamokuCode = g.kamoku;
    r.shukeiCode = g.shukei;
    r.buiCode = r.zairyoCode = r.tekiyoCode = kNoneCode;
    r.naigai = naigai;
    return r;
}

// The cost-item builder of one call: the run, its settings and the running
// state of the heads.
class Builder {
public:
    // rows_ leaves out the rows with join flag 2, while all_ keeps them for the separate sheets.
    // rows_ and the indexes hold pointers into the caller's vector, which must neither go away nor
    // be resized while the builder is in use.
    Builder(TrvRunState& st, int version, int outputType, const std::vector<SyukeiRow>& all, const QSet<QString>& joined)
        : st_(st), version_(version), type_(outputType), all_(all), joined_(joined), W_(version == Ver2 ? 20 : 32)
    {
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].joinFlag != 2)
                rows_.push_back(&all[i]);
    }

    bool run();

private:
    // ---- headings and totals ----
    void emptyRow(const CodeSet& g)
    {
        // The numbering step comes first because frameRow copies the position out of p_; in the
        // other order the line would repeat the number of the one before.
        MeisaiCount_Chk(st_, p_, version_);
        st_.meisai.add(frameRow(p_, g, QStringLiteral("M"), QStringLiteral("0")));
    }
    // With split 1 a text over `width` bytes continues in the specification column; with split 0
    // it stays whole in the name column and the specification column is Null.
    void commentRow(const QString& text, const CodeSet& g, const QString& c, int split, int width)
    {
        MeisaiCount_Chk(st_, p_, version_);
        MeisaiRow r = frameRow(p_, g, QStringLiteral("C"), naigaiOf(c));
        QString left = text, right = QStringLiteral("");
        if (split == 1 && lenB(text) > width)
            func::SjisSplitB(text, width, left, right);
        r.nameLower = emptyText(left);
        r.tekiyoLower = split == 1 ? emptyText(right) : QString();
        st_.meisai.add(std::move(r));
    }
    // Compares as numbers, so a padded "003" finds the entry with code 3. An unlisted code gives a
    // Null text.
    QString className(const std::vector<ClassName>& list, const QString& code) const
    {
        const int n = valueNumber(Value(code));
        for (const ClassName& c : list)
            if (c.code == n)
                return c.name;
        return QString();
    }
    // Needed beside className, whose result does not tell an unlisted code from one listed with an
    // empty name.
    bool hasClass(const std::vector<ClassName>& list, const QString& code) const
    {
        const int n = valueNumber(Value(code));
        return std::any_of(list.begin(), list.end(), [n](const ClassName& c) { return c.code == n; });
    }
    // What the three headings share: the last code reset for the first
    // heading under a head, no heading for the same code or for `none`, and
    // the empty line before it unless it is the first or `emptyBefore` is
    // false. False: no heading.
    bool headingDue(QString& last, const QString& code, const QString& none, bool emptyBefore, const CodeSet& g)
    {
        // The first row under a head starts from `none`, so that a code equal to that of the head
        // before still gets its heading.
        if (first_)
            last = none;
        if (code == last)
            return false;
        // Remembered even when no heading follows: after 001, `none`, 001 the second 001 is headed
        // again.
        last = code;
        if (code == none)
            return false;
        // first_ is shared by the three kinds of heading, so only the first heading of any kind
        // under a head goes without the empty line.
        if (first_)
            first_ = false;
        else if (emptyBefore)
            emptyRow(g);
        return true;
    }
    void naigaiComment(QString& last, const QString& code, const CodeSet& g, bool& written)
    {
        written = false;
        // The flag is tested first, so with interior/exterior headings off `last` stays untouched.
        // Code 3 is tested last: it is remembered and may bring its empty line, but gets no
        // heading text.
        if (p_.P[13] == 0 || !headingDue(last, code, QStringLiteral("0"), true, g) || code == u"3")
            return;
        QString text;
        // A code missing from the list still gets a comment line, with an empty text, and does not
        // count as written for the headings that follow.
        if (hasClass(st_.naigaiNameList, code)) {
            text = st_.naigaiMarkL + func::SjisCutB(className(st_.naigaiNameList, code), 32) + st_.naigaiMarkR;
            written = true;
        }
        commentRow(text, g, code, 0, 0);
    }
    void kubunComment(QString& last, const QString& code, const CodeSet& g, const QString& c, bool naigaiWritten,
                      bool& written)
    {
        written = false;
        // No empty line goes between this heading and an interior/exterior heading just written,
        // hence the negated flag.
        if (p_.P[14] == 0 || !headingDue(last, code, kNoneCode, !naigaiWritten, g))
            return;
        QString text;
        if (hasClass(st_.kubunNameList, code)) {
            text = st_.kubunMarkL + className(st_.kubunNameList, code) + st_.kubunMarkR;
            written = true;
        }
        commentRow(text, g, c, 1, W_);
    }
    void daibuiComment(QString& last, const QString& code, const QString& text, const CodeSet& g, const QString& c,
                       bool naigaiWritten, bool kubunWritten, bool& written)
    {
        written = false;
        // Stands directly below a heading of either outer kind; otherwise an empty line parts it
        // from the details above.
        if (!headingDue(last, code, kNoneCode, !naigaiWritten && !kubunWritten, g))
            return;
        commentRow(text, g, c, 1, 32);
        written = true;
    }
    void naigaiTotal(const CodeSet& g, const QString& code)
    {
        // Code 0 stands for no interior/exterior split and gets no total.
        if (valueNumber(Value(code)) == 0)
            return;
        MeisaiCount_Chk(st_, p_, version_);
        MeisaiRow r = frameRow(p_, g, QStringLiteral("S"), naigaiOf(code));
        r.nameLower = className(st_.naigaiNameList, code) + QStringLiteral("　計");
        st_.meisai.add(std::move(r));
    }
    void headings(const SyukeiRow& r, const CodeSet& g);

    // ---- the detail ----
    void fillName(MeisaiRow& m, const SyukeiRow& r) const;
    void fillPart(MeisaiRow& m, const SyukeiRow& r, const CodeSet& g) const;
    // The specification of r, the next row of its reading (for the
    // continuation) or null.
    void fillSpec(MeisaiRow& m, const SyukeiRow& r, const SyukeiRow* next);
    Currency chosenQuantity(const SyukeiRow& r) const;
    MeisaiRow detailRow(const SyukeiRow& r, const CodeSet& g, const QString& c, const SyukeiRow* next,
                        const std::optional<Currency>& quantity, const std::vector<const SyukeiRow*>* sameSeq);
    bool addSheet(MeisaiRow& detail, const SyukeiRow& r, const CodeSet& g, const QString& c);
    void addBlankRows(const CodeSet& g, const QString& c)
    {
        BlankRows_Add(st_, p_, pending_, g.shumoku, g.kamoku, g.shukei, c, version_);
    }
    void closeHead(const CodeSet& g);
    // Joined finishes are known by their finish-table part and finish codes; an empty set answers
    // at once without building a key.
    bool isJoined(const SyukeiRow& r) const { return !joined_.isEmpty() && joined_.contains(joinedKey(r.hyoBui, r.hyoSiage)); }

    TrvRunState& st_;
    const int version_, type_;
    const std::vector<SyukeiRow>& all_;
    const QSet<QString>& joined_;
    const int W_;
    // The rows to be listed, in the order of the summary table.
    std::vector<const SyukeiRow*> rows_;

    // Where the next line goes: P[0] is the level, P[1] to P[12] the numbers on the levels, P[13]
    // and P[14] the head's flags for interior/exterior and finish-class headings.
    LevelPos p_;
    // The codes of the headings in force. "-1" equals no code and so makes the next row write its
    // heading again.
    QString lastNaigai_, lastKubun_, lastDaibui_, lastDaibuiName_;
    bool first_ = true;
    // The blank lines asked for by the last main row (改行数), handed to BlankRows_Add once its item
    // is complete.
    int pending_ = 0;
    // The SEQ of the last line built. Blank lines wait until the next row has another SEQ, so an
    // item is not torn apart.
    int lastSeqWritten_ = 0;
    // Set when a line has already taken the first W bytes of the next row's specification; the
    // next fillSpec then writes only the rest.
    bool continuation_ = false;
    QString closingNaigai_;   // interior/exterior code of the last row that reached the headings
    // Lookups for the separate sheets, filled over all_ when the first joined finish turns up, so
    // a run without one does not pay for them.
    std::multimap<QString, const SyukeiRow*> sheetIndex_, sheetSpecIndex_;
    bool sheetIndexed_ = false;
};

// Writes whatever headings the row needs, from the outermost inwards: interior/exterior, finish
// class, major part. A change further out resets the inner codes to "-1", so that the inner
// headings are repeated under the new outer one. It must run before the detail line is numbered,
// because the headings take numbers of their own.
void Builder::headings(const SyukeiRow& r, const CodeSet& g)
{
    const QString c = SpaceToZero_Pad(r.naigaiKubunS, 1);
    const QString k = SpaceToZero_Pad(r.siageKubunS, 3);
    closingNaigai_ = c;
    if (c != lastNaigai_ && p_.P[13] != 0) {
        // Closes the interior/exterior group that ends here. The text is empty before the first
        // row and "-1" after closeHead, which has then dealt with that total already.
        if (st_.naigaiKeiOff == 0 && !lastNaigai_.isEmpty() && lastNaigai_ != u"-1")
            naigaiTotal(g, lastNaigai_);
        lastKubun_ = QStringLiteral("-1");
        lastDaibui_ = QStringLiteral("-1");
    }
    bool n = false, f = false, m = false;
    naigaiComment(lastNaigai_, c, g, n);
    // A new finish class repeats the major part heading even when the major part is the same.
    if (k != lastKubun_ && p_.P[14] != 0)
        lastDaibui_ = QStringLiteral("-1");
    kubunComment(lastKubun_, k, g, c, n, f);
    if (st_.daiBuiOut == 1) {
        bool numeric = false;
        // Parsed just to learn whether the code is a number; codes that are not get no ordinary
        // heading.
        r.daibuiCode.trimmed().toInt(&numeric);
        if (numeric) {
            const QString d = SpaceToZero_Pad(r.daibuiCode, 3);
            const QString name = kyotu::RTrim(r.daibuiName);
            // When the heading in force is the one for fittings and bears the same name, the
            // numeric code is taken over silently, so that the name is not printed twice in a row.
            if (st_.codeScheme() && lastDaibui_ == u"TAT" && name == lastDaibuiName_)
                lastDaibui_ = d;
            lastDaibuiName_ = name;
            daibuiComment(lastDaibui_, d, QStringLiteral("＜") + name + QStringLiteral("＞"), g, c, n, f, m);
        } else if (st_.codeScheme() && r.daibuiCode.trimmed() == u"TAT" && r.dataKind != 1) {
            const QString zatsu = QStringLiteral("雑");
            // The same the other way round: if a heading 雑 is in force, its code is set to "TAT"
            // first, and daibuiComment then finds nothing new to write.
            if (lastDaibuiName_ == zatsu && lastDaibui_ != u"-1" && lastDaibui_ != kNoneCode)
                lastDaibui_ = QStringLiteral("TAT");
            lastDaibuiName_ = zatsu;
            daibuiComment(lastDaibui_, QStringLiteral("TAT"), QStringLiteral("＜") + zatsu + QStringLiteral("＞"), g, c, n,
                          f, m);
        }
    }
    // An interior/exterior heading with neither of the inner headings after it gets an empty line
    // between itself and the details.
    if (!m && n && !f)
        emptyRow(g);
}

void Builder::fillName(MeisaiRow& m, const SyukeiRow& r) const
{
    bool upper = false;
    QString name = takeMark(ZenSpace_Conv(r.siageName), st_.env.marks.meishoSiji, st_.env.marks.meishoKigo, W_, upper);
    nameLines(m, name, upper, W_);
}

// Fittings show their symbol in place of a part name, and timber shows nothing. Other rows show
// the part name unless the settings or the heading above make it needless.
void Builder::fillPart(MeisaiRow& m, const SyukeiRow& r, const CodeSet& g) const
{
    if (isFitting(r)) {
        m.buiCode = st_.codeScheme() ? QStringLiteral("999") : kNoneCode;
        QString sym = r.tateguKigo;
        if (st_.choices.tateguKigoHenkan != 0)
            sym.replace(u'_', u'-');
        m.buiName = columnText(RTrimToNull(ZenSpace_Conv(sym)));
        return;
    }
    if (isTimber(r)) {
        m.buiCode = kNoneCode;
        m.buiName = QString();
        return;
    }
    m.buiCode = partOf(r);
    m.buiName = columnText(RTrimToNull(ZenSpace_Conv(r.buiName)));
    // The major part heading already says this name. The text is emptied, not set to Null, and the
    // part code stays.
    if (st_.daiBuiOut == 1 && !kyotu::RTrim(lastDaibuiName_).isEmpty() && kyotu::RTrim(lastDaibuiName_) == kyotu::RTrim(m.buiName))
        m.buiName = QStringLiteral("");
    // With part names switched off, a name survives only where the 科目 code sorts after the limit
    // code. This is a comparison of texts, which is why g.kamoku is the padded form.
    if (st_.buiNameSiji == 0 && !(g.kamoku > st_.kojiKamokuCode)) {
        m.buiName = QString();
        m.buiCode = kNoneCode;
    }
}

// Lays the specification, and for some kinds of row the size, over the two specification lines. It
// first drops what the line before has taken, then builds one text T, splits it at W bytes, and at
// the end may borrow from the next row. It reads and sets continuation_, so the lines must be
// built in the order of output.
void Builder::fillSpec(MeisaiRow& m, const SyukeiRow& r, const SyukeiRow* next)
{
    const app::NameMarks& marks = st_.env.marks;
    bool upper = false;
    QString spec = takeMark(ZenSpace_Conv(r.kikakuName), marks.kikakuSiji, marks.kikakuKigo, W_, upper);
    if (continuation_) {
        QString left, right;
        // With W = 20 and 30 bytes of text the line before shows the first 20 and this one the
        // last 10. A text that fitted in W leaves nothing here.
        spec = func::SjisSplitB(spec, W_, left, right) ? right : QString();
        continuation_ = false;
    }
    spec = TK_ZAI_NM_EDIT::ZaiNm_Edit(spec, W_);
    const QString size = kyotu::RTrim(ZenSpace_Conv(r.sizeBefore));
    const int siji = st_.tateguKikakuSiji, moku = st_.mokuzaiKikakuSiji;
    const QString unit = r.taniCode.trimmed();
    bool sizeLayout = false;
    bool sizeAlone = false;
    // Decides by kind of row whether the size is shown in the second line. Of the two settings 0
    // covers both groups of kinds they govern, while 1 and 2 cover one group each.
    switch (r.dataKind) {
    case 1:
        if (isMain(r) && (siji == 0 || siji == 1)) {
            sizeLayout = true;
            // If the first W bytes of the specification are blank, the size stands alone instead
            // of behind a line of blanks.
            sizeAlone = func::SjisCutB(spec, W_).trimmed().isEmpty();
        }
        break;
    case 2: case 3: case 4: case 5: case 6: case 7: case 31:
        // For these kinds the size appears just for units whose entry in TaniName_Get is "0".
        sizeLayout = TaniName_Get(st_, r.taniCode, 1) == u"0" && (siji == 0 || siji == 2);
        break;
    case 8:
        sizeLayout = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5"),
                                 QStringLiteral("6")}.contains(unit)
                     && (moku == 0 || moku == 1);
        break;
    case 9:
        sizeLayout = (unit == u"4" || unit == u"5") && (moku == 0 || moku == 2);
        break;
    default:
        break;
    }
    QString T;
    // In the size layout the specification is cut and padded to exactly W bytes, so the size
    // begins the second line: with W = 20, 24 bytes of specification lose the last 4.
    if (sizeAlone)
        T = size;
    else if (sizeLayout)
        T = kyotu::PadSpaceRB(func::SjisCutB(spec, W_), W_) + size;
    else
        T = kyotu::RTrim(spec);
    bool upperOnly = false;
    QString tu, tl;
    if (lenB(T) > W_) {
        QString left, right;
        func::SjisSplitB(T, W_, left, right);
        left = kyotu::PadSpaceRB(left, W_);
        right = func::SjisCutB(right, W_);
        // Text in both halves fills both lines. If the right half is blank, the left one moves to
        // the lower line, or to the upper one when the mark asked for it.
        if (!right.trimmed().isEmpty()) {
            tu = left;
            tl = right;
        } else if (upper) {
            tu = left;
            upperOnly = true;
        } else {
            tl = left;
        }
    } else if (upper) {
        tu = func::SjisCutB(T, W_);
        upperOnly = true;
    } else {
        tl = func::SjisCutB(T, W_);
    }
    m.tekiyoUpper = nullIfEmpty(tu);
    m.tekiyoLower = nullIfEmpty(tl);
    // An upper-only row takes the next pure specification line's beginning
    // into its lower line.
    if (upperOnly && !isPureSpec(r) && next && (next->dataKind == 0 || next->dataKind == 10) && isPureSpec(*next)) {
        // The borrowed text loses its mark as well, or the mark would be printed in the middle of
        // the specification.
        QString s = ZenSpace_Conv(next->kikakuName);
        if (marks.kikakuSiji == u"1" && !marks.kikakuKigo.isEmpty() && s.startsWith(marks.kikakuKigo))
            s = s.size() <= marks.kikakuKigo.size() ? QString() : s.mid(marks.kikakuKigo.size());
        s = kyotu::RTrim(s);
        QString text = s;
        if (lenB(s) <= W_) {
            text = func::SjisCutB(s, W_);
        } else {
            QString left, right;
            func::SjisSplitB(s, W_, left, right);
            text = kyotu::PadSpaceRB(left, W_);
        }
        m.tekiyoLower = nullIfEmpty(text);
        // Makes the next fillSpec write only what lies past W bytes. If nothing does, that row
        // ends up with an empty specification, and KikakuSpace_Cut can take it out.
        continuation_ = true;
    }
}

// KamokuWork_Make gives the head of a group of equal fittings the factor 1 and puts the group's
// totals in suryo and suryo2, so those are read there. Other rows use their converted quantity.
// outSuryo chooses between the first and the second quantity in both cases.
Currency Builder::chosenQuantity(const SyukeiRow& r) const
{
    const bool merged = type_ == ByCostItem && isBody(r) && r.kansan.scaled == Currency::Scale;
    if (merged)
        return st_.outSuryo == 0 ? r.suryo : r.suryo2;
    return st_.outSuryo == 0 ? r.kansanSuryo : r.kansanSuryo2;
}

// Builds a line at the position p_, which the caller must have moved on already. `next` lends its
// specification, `quantity` replaces the row's own quantity, and `sameSeq` holds the rows whose
// quantities are added. It also sets pending_ and lastSeqWritten_, on which the blank lines in
// run() depend.
MeisaiRow Builder::detailRow(const SyukeiRow& r, const CodeSet& g, const QString& c, const SyukeiRow* next,
                             const std::optional<Currency>& quantity, const std::vector<const SyukeiRow*>* sameSeq)
{
    MeisaiRow m;
    KaisouKey_Set(m, p_);
    m.dataKind = QStringLiteral("M");
    // Further specification lines are written as comments when that choice is on.
    m.recordAttr = !isMain(r) && st_.choices.kikakuComment ? QStringLiteral("C") : QStringLiteral("M");
    m.shumokuCode = g.shumoku;
    m.kamokuCode = g.kamoku;
    m.shukeiCode = g.shukei;
    m.naigai = naigaiOf(c);
    const QString lc = r.listCode.trimmed();
    // A list code that is just a kind mark for fittings or timber is written as thirteen zeros.
    m.listCode = lc == u"TAT" || lc == u"TAP" || lc == u"MOK" ? QString(13, u'0') : SpaceToZero_Pad(r.listCode, 13);
    // The last three of six characters: "001045" gives "045".
    m.zairyoCode = SpaceToZero_Pad(r.zairyoCode, 6).right(3);
    // Equal byte and character counts mean that the code has no full-width character; one that has
    // is written as "000".
    m.tekiyoCode = lenB(r.kikakuCode) == r.kikakuCode.size() ? SpaceToZero_Pad(r.kikakuCode, 6).right(3) : kNoneCode;
    for (QuantityGroup& q : m.q)
        q.tani = nullIfEmpty(r.taniName);
    // Parked here for KamokuMeisai_Finish, which moves the place name into its final column and
    // overwrites this one with a blank.
    m.keiBefore = nullIfEmpty(r.basyoName);
    fillName(m, r);
    fillPart(m, r, g);
    fillSpec(m, r, next);
    // The mark by which KamokuMeisai_Finish finds room for a long name and KikakuSpace_Cut finds
    // the lines it may close up.
    m.gyosha1 = isPureSpec(r) ? -1 : 0;
    m.meisaiType = MeisaiType_Get(m, QStringLiteral("M"));
    const int unit = unitNumber(r.taniCode);
    // The quantity, rounded half up to 2 decimals (3 for timber), the
    // following rows of the same SEQ added on a main row.
    const QString roundCode = isTimber(r) ? QStringLiteral("4") : QStringLiteral("3");
    Currency q = quantity ? *quantity : chosenQuantity(r);
    Suryo_Round(st_, q, roundCode, false);
    if (isMain(r) && sameSeq)
        for (const SyukeiRow* x : *sameSeq) {
            // Each part is rounded before it is added, so the total equals the sum of the rounded
            // values and not the rounded sum.
            Currency qx = chosenQuantity(*x);
            Suryo_Round(st_, qx, isTimber(*x) ? QStringLiteral("4") : QStringLiteral("3"), false);
            q = q + qx;
        }
    int decimals = 0;
    // A main row is rounded once more by the rule of its unit, and the call answers the number of
    // decimals. Timber keeps three without that step, and further specification lines show none.
    if (isMain(r))
        decimals = isTimber(r) ? 3 : Suryo_Round(st_, q, TaniName_Get(st_, r.taniCode, 1), true);
    for (QuantityGroup& g3 : m.q) {
        g3.taniCode = unit;
        g3.suryo = q;
        g3.shosu = decimals;
        g3.tanka = r.tanka;
    }
    m.bikouLower = emptyText(r.bikou);
    if (isMain(r)) {
        bool ok = false;
        // A 改行数 that is Null, empty or no number gives no blank lines. Further lines skip this
        // block, so the count of their main row lives on until the item ends.
        const int k = r.kaigyo.isNull() || r.kaigyo.isEmpty() ? 0 : int(r.kaigyo.toDisplayText().trimmed().toInt(&ok));
        pending_ = ok ? k : 0;
    }
    lastSeqWritten_ = r.seq;
    return m;
}

// Adds the detail and, one level below it, the separate sheet of a joined finish: every further
// line of the finish, each followed by its specification lines. Without such lines the detail is
// added as an ordinary one. `detail` is moved away, so the caller must not use it afterwards.
bool Builder::addSheet(MeisaiRow& detail, const SyukeiRow& r, const CodeSet& g, const QString& c)
{
    // Per floor the summary holds a joined finish's lines once for each
    // floor: a sheet takes those of its detail's floor, so that each line is
    // listed once.
    auto floorOf = [this](const SyukeiRow& x) { return type_ == ByCostItemFloor ? x.kai + u'\x1f' : QString(); };
    if (!sheetIndexed_) {
        sheetIndexed_ = true;
        for (const SyukeiRow& x : all_) {
            if (x.hyoEda != 1)
                sheetIndex_.emplace(floorOf(x) + x.siageKubun + u'\x1f' + x.naigaiKubun + u'\x1f' + x.hyoBui + u'\x1f' + x.hyoSiage, &x);
            if (x.hyoEda == 0)
                sheetSpecIndex_.emplace(floorOf(x) + x.siageKubunS + u'\x1f' + x.naigaiKubunS + u'\x1f' + x.listCode + u'\x1f'
                                            + x.shumoku + u'\x1f' + x.kamoku + u'\x1f' + x.shukei + u'\x1f' + x.saimoku,
                                        &x);
        }
    }
    auto collect = [](const std::multimap<QString, const SyukeiRow*>& index, const QString& key, auto less) {
        std::vector<const SyukeiRow*> out;
        for (auto [it, end] = index.equal_range(key); it != end; ++it)
            out.push_back(it->second);
        // Stable, and a multimap keeps equal keys in the order of insertion, so rows with the same
        // number stay in the order of the summary.
        std::stable_sort(out.begin(), out.end(), less);
        return out;
    };
    const auto parts = collect(sheetIndex_, floorOf(r) + r.siageKubun + u'\x1f' + r.naigaiKubun + u'\x1f' + r.hyoBui + u'\x1f' + r.hyoSiage,
                               [](const SyukeiRow* a, const SyukeiRow* b) { return a->hyoEda < b->hyoEda; });
    if (parts.empty()) {
        st_.meisai.add(std::move(detail));
        return true;
    }
    // Must be set before the detail is moved into the statement on the next lines.
    detail.childLevel = p_.P[0] + 1;
    detail.childKind = QStringLiteral("B");
    st_.meisai.add(std::move(detail));
    // The sheet lies one level below its detail. The level is taken back after the loop; without
    // that, later details would land on the sheet's level.
    p_.P[0] += 1;
    auto sheetRow = [&](const SyukeiRow& x, const SyukeiRow* next, Currency q, bool clearPlace) {
        MeisaiCount_Chk(st_, p_, version_);
        // A position that is already taken drops the sheet row without a question.
        if (st_.meisai.findPosition(p_) >= 0)
            return;
        // Takes the sheet row's own part and finish, and below gets the cost-item codes and the
        // interior/exterior class of its detail, because it belongs under that line.
        MeisaiRow m = detailRow(x, groupCodes(x), SpaceToZero_Pad(x.naigaiKubunS, 1), next, q, nullptr);
        m.dataKind = QStringLiteral("B");
        m.shumokuCode = g.shumoku;
        m.kamokuCode = g.kamoku;
        m.shukeiCode = g.shukei;
        m.naigai = naigaiOf(c);
        m.buiCode = kNoneCode;
        m.buiName = QString();
        m.meisaiType = MeisaiType_Get(m, QStringLiteral("B"));
        if (clearPlace)
            m.keiBefore = QStringLiteral("");
        st_.meisai.add(std::move(m));
    };
    // A specification begun by the detail must not run on into the first line of the sheet. The
    // resets in the loop do the same between a finish line and its specification lines.
    continuation_ = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const SyukeiRow& x = *parts[i];
        // A sheet line shows its conversion factor as quantity, and a factor that is Null or 0
        // counts as 1.
        Currency factor = x.kansanNull ? Currency{} : x.kansan;
        if (factor.scaled == 0)
            factor = Currency::fromScaled(Currency::Scale);
        sheetRow(x, i + 1 < parts.size() ? parts[i + 1] : nullptr, factor, false);
        // The specification rows carry the finish line's part and finish codes joined as their
        // list code, hence the key without a separator between the two.
        const auto specs = collect(sheetSpecIndex_,
                                   floorOf(x) + x.siageKubunS + u'\x1f' + x.naigaiKubunS + u'\x1f' + x.hyoBui + x.hyoSiage + u'\x1f'
                                       + x.shumoku + u'\x1f' + x.kamoku + u'\x1f' + x.shukei + u'\x1f' + x.saimoku,
                                   [](const SyukeiRow* a, const SyukeiRow* b) { return a->kikakuOrder < b->kikakuOrder; });
        continuation_ = false;
        for (size_t j = 0; j < specs.size(); ++j)
            sheetRow(*specs[j], j + 1 < specs.size() ? specs[j + 1] : nullptr,
                     st_.outSuryo == 0 ? specs[j]->kansanSuryo : specs[j]->kansanSuryo2, true);
        continuation_ = false;
    }
    p_.P[0] -= 1;
    return true;
}

// Ends a head: first the blank lines still owed to the last item, then the interior/exterior
// total, so the total stands below the blanks. The reset lets the next head write all its headings
// anew.
void Builder::closeHead(const CodeSet& g)
{
    addBlankRows(g, closingNaigai_);
    if (st_.naigaiKeiOff == 0)
        naigaiTotal(g, closingNaigai_);
    lastNaigai_ = lastKubun_ = lastDaibui_ = QStringLiteral("-1");
    first_ = true;
}

// The outer loop finds and enters a summary line, and the inner one writes its rows until the head
// key changes. This relies on the rows being sorted by the six codes: all rows of a head then lie
// together. It answers false when there are no rows, when the remaining rows have no head, or when
// the user stops at the question.
bool Builder::run()
{
    const size_t n = rows_.size();
    if (n == 0) {
        platform::msgBox(QStringLiteral("科目別集計テーブルにデータがありません"), mb::Information);
        return false;
    }
    size_t i = 0;
    while (true) {
        // Find the head of the row.
        if (i >= n)
            return true;
        auto head = st_.headList.constFind(rows_[i]->headKey());
        // Rows whose head is not in the list are passed over. Reaching the end this way means that
        // the last rows found no place, and the user is told so.
        while (head == st_.headList.constEnd()) {
            if (++i >= n) {
                platform::msgBox(QStringLiteral("入力は終了しましたが、明細データは入力できませんでした。"), mb::Information);
                return false;
            }
            head = st_.headList.constFind(rows_[i]->headKey());
        }
        const QString headKey = head.key();
        // Enter the head.
        {
            MeisaiRow& s = st_.meisai.row(head.value());
            p_.P[0] = s.kaisou1.value_or(0);
            // The details start from the head's own numbers; the step to the next level below
            // makes them its children.
            for (size_t k = 0; k < 12; ++k)
                p_.P[k + 1] = s.pos[k].value_or(0);
            p_.P[13] = s.jinko1.value_or(0);
            p_.P[14] = s.jinko2.value_or(0);
            s.childLevel = s.kaisou1.value_or(0) + 1;
            // A line with summary lines below keeps that mark; otherwise it becomes the parent of
            // details and gets the subtotal text.
            if (s.childKind != u"S") {
                s.childKind = QStringLiteral("M");
                s.keiBefore = kSubtotal;
            }
            st_.curLevelName = s.buiName;
        }
        p_.P[0] += 1;
        pending_ = 0;
        st_.limitMsgShown = false;
        continuation_ = false;
        int curSeq = 0, firstEda = 0;
        first_ = true;
        closingNaigai_.clear();

        // The rows of the head; answers whether the loop goes on with the
        // next head (false: the end of the data).
        bool nextHead = false;
        while (!nextHead) {
            const SyukeiRow* r = rows_[i];
            // True at the end of the data as well, so the index must still be tested against n
            // before a row is read.
            auto leaves = [&](size_t at) { return at >= n || rows_[at]->headKey() != headKey; };
            // Fitting bodies of count 0.
            if (st_.tateguZeroOff == 1 && partOf(*r) == u"TAT" && SpaceToZero_Pad(r->hyoBui, 3) == u"TAT"
                && Value(st_.outSuryo == 1 ? r->kansanSuryo2 : r->kansanSuryo).toInt() == 0) {
                ++i;
                if (leaves(i)) {
                    // Skipping the last row of a head must close it just as writing it would. At
                    // the end of the data i equals n, and the last row lends its codes.
                    closeHead(groupCodes(*rows_[std::min(i, n - 1)]));
                    if (i >= n)
                        return true;
                    nextHead = true;
                }
                continue;
            }
            // Fitting bodies merged into the head of their group.
            if (type_ == ByCostItem && isMain(*r) && isBody(*r) && r->kansan.scaled == 0) {
                // Skips a main row with all its further specification lines, which would otherwise
                // hang below a different item.
                auto skipItem = [&] {
                    ++i;
                    while (i < n && !isMain(*rows_[i]))
                        ++i;
                };
                skipItem();
                // Goes on over neighbouring fittings that are merged elsewhere and stops at the
                // head of a group, whose factor is 1.
                while (i < n && isMain(*rows_[i]) && isBody(*rows_[i]) && rows_[i]->kansan.scaled != Currency::Scale)
                    skipItem();
                // The blank lines of the item written last are still owed, as the skipped rows did
                // not reach the place where they are added.
                if (i < n && rows_[i]->seq != lastSeqWritten_)
                    addBlankRows(groupCodes(*r), SpaceToZero_Pad(r->naigaiKubunS, 1));
                if (leaves(i)) {
                    closeHead(groupCodes(*rows_[std::min(i, n - 1)]));
                    if (i >= n)
                        return true;
                    nextHead = true;
                    continue;
                }
                // The row after the skipped ones goes through the steps below in this same pass.
                r = rows_[i];
            }
            const CodeSet g = groupCodes(*r);
            const QString c = SpaceToZero_Pad(r->naigaiKubunS, 1);
            bool joinedLine = false, answeredYes = false;
            if (isJoined(*r) && r->hyoEda != 1) {
                // A later line of a joined finish: on the separate sheet of line 1.
                joinedLine = true;
            } else if (r->seq == curSeq && r->saimokuEda != firstEda) {
                // One SEQ with a second 細目枝番 means a quantity without a place of its own. "No"
                // ends the whole build, while "Yes" leaves this row out and goes on.
                const int a = platform::msgBox(QStringLiteral("科目別集計先がない明細があります。処理を続けますか？") + QStringLiteral("\r")
                                                   + r->siageName + g.shumoku + QStringLiteral(" ") + g.kamoku
                                                   + QStringLiteral(" ") + g.shukei,
                                               mb::Question | mb::YesNo);
                if (a != mb::Yes)
                    return false;
                answeredYes = true;
            } else {
                // The first 細目枝番 of a new SEQ is the one the later rows of that SEQ are compared
                // with.
                if (r->seq != curSeq)
                    firstEda = r->saimokuEda;
                headings(*r, g);
                MeisaiCount_Chk(st_, p_, version_);
                if (st_.meisai.findPosition(p_) < 0) {
                    // The run of following rows with the same SEQ, whose quantities detailRow adds
                    // to the main line. With 2.00 on the main row and 1.50 on the next, the line
                    // shows 3.50 before rounding by unit.
                    std::vector<const SyukeiRow*> same;
                    if (isMain(*r))
                        for (size_t j = i + 1; j < n && rows_[j]->seq == r->seq; ++j)
                            same.push_back(rows_[j]);
                    MeisaiRow m = detailRow(*r, g, c, i + 1 < n ? rows_[i + 1] : nullptr, std::nullopt, &same);
                    if (isMain(*r) && isJoined(*r) && r->hyoEda == 1)
                        addSheet(m, *r, g, c);
                    else
                        st_.meisai.add(std::move(m));
                }
            }
            // The next row.
            if (!joinedLine)
                curSeq = r->seq;
            ++i;
            // Blank lines follow the item and not the row: while the next row has the SEQ just
            // written, they wait.
            if (!answeredYes && (i >= n || rows_[i]->seq != lastSeqWritten_))
                addBlankRows(g, c);
            if (i >= n) {
                closeHead(g);
                return true;
            }
            if (rows_[i]->headKey() != headKey) {
                closeHead(groupCodes(*rows_[i]));
                nextHead = true;
            }
        }
    }
}

// ---------------------------------------------------------------- portions

// One row of the portion summary as the portion builder reads it.
struct BubunRow {
    QString shumoku, bubun, bubun1, bubun2, shukei, naigaiSiji, naigaiForm, listCode, zairyoCode, kikakuCode;
    QString taniCode, taniName, siageName, kikakuName, buiCode, buiName, basyoName, tateguKigo, sizeBefore, sizeAfter;
    QString saimokuSub;
    int dataKind = 0, seq = 0;
    Value kaigyo;
    Currency kansanSuryo, kansanSuryo2;
    std::optional<Currency> k2; // the merged fitting body's group total

    // 細目サブ is kept as text here; "0" is the item itself and other values are its further lines.
    bool isMain() const { return saimokuSub.trimmed() == u"0"; }
};

// The rows of 部分別集計 in their order; of each group of equal fitting
// bodies (データ種別コード 2 or 22 with equal codes, form, symbol and sizes)
// only the rows of its smallest SEQ are kept, carrying the group's total.
std::vector<BubunRow> bubunRows(Connection& project)
{
    std::vector<BubunRow> all;
    auto rs = project.query(QStringLiteral("SELECT * FROM 部分別集計 ORDER BY 種目ｺｰﾄﾞ, 部分別ｺｰﾄﾞ1, 部分別ｺｰﾄﾞ2, 集計ｺｰﾄﾞ, ﾘｽﾄ区分, SEQ, "
                                           "ｻﾌﾞSEQ, SEQNO, 細目サブ"));
    auto t = [&](const char16_t* c) { return rs->value(QString::fromUtf16(c)).toDisplayText(); };
    auto money = [&](const char16_t* c) {
        const Value v = rs->value(QString::fromUtf16(c));
        return v.isNull() || v.isEmpty() ? Currency{} : v.toCurrency();
    };
    for (; !rs->eof(); rs->moveNext()) {
        BubunRow r;
        // Read before the try block so that the error message can name the item whose other
        // columns failed.
        r.siageName = t(u"仕上名称");
        try {
            r.shumoku = t(u"種目ｺｰﾄﾞ");
            r.bubun = t(u"部分別ｺｰﾄﾞ");
            r.bubun1 = t(u"部分別ｺｰﾄﾞ1");
            r.bubun2 = t(u"部分別ｺｰﾄﾞ2");
            r.shukei = t(u"集計ｺｰﾄﾞ");
            r.naigaiSiji = t(u"内外指示");
            r.naigaiForm = t(u"内外帳票");
            r.listCode = t(u"仕上ﾘｽﾄｺｰﾄﾞ");
            r.zairyoCode = t(u"材料ｺｰﾄﾞ");
            r.kikakuCode = t(u"規格ｺｰﾄﾞ");
            r.taniCode = t(u"単位ｺｰﾄﾞ");
            r.taniName = t(u"単位名称");
            r.kikakuName = t(u"規格名称");
            r.buiCode = t(u"部位ｺｰﾄﾞ");
            r.buiName = t(u"部位名称");
            r.basyoName = t(u"場所名称");
            r.tateguKigo = t(u"建具記号");
            r.sizeBefore = t(u"建具寸法前");
            r.sizeAfter = t(u"建具寸法後");
            r.saimokuSub = t(u"細目サブ");
            r.dataKind = intOf(rs->value(QStringLiteral("データ種別コード")));
            r.seq = intOf(rs->value(QStringLiteral("SEQ")));
            r.kaigyo = rs->value(QStringLiteral("改行数"));
            r.kansanSuryo = money(u"変換後数量");
            r.kansanSuryo2 = money(u"変換後数量２");
        } catch (const platform::Error& e) {
            throw platform::Error(e.number(), QStringLiteral("｢") + r.siageName.trimmed()
                                                  + QStringLiteral("｣(部分別集計)が読めません。") + e.description());
        }
        all.push_back(std::move(r));
    }
    struct Group {
        int seq = 0;
        Currency total;
    };
    // Two passes, because the smallest SEQ and the total of a group are known only after the last
    // row. Bodies with SEQ 7 and quantity 2 and with SEQ 4 and quantity 3 leave the row of SEQ 4
    // with a total of 5.
    QHash<QString, Group> groups;
    auto groupKey = [](const BubunRow& r) {
        const QChar sep = u'\x1f';
        QString key = QString::number(r.dataKind);
        // The separator keeps neighbouring texts apart: "1" and "23" must not give the same key as
        // "12" and "3".
        for (const QString* t : {&r.shumoku, &r.bubun, &r.bubun1, &r.bubun2, &r.naigaiForm, &r.tateguKigo, &r.sizeBefore, &r.sizeAfter})
            key += sep + groupText(*t);
        return key;
    };
    auto isBodyRow = [](const BubunRow& r) { return r.dataKind == 2 || r.dataKind == 22; };
    for (const BubunRow& r : all) {
        if (!isBodyRow(r))
            continue;
        auto it = groups.find(groupKey(r));
        if (it == groups.end()) {
            groups.insert(groupKey(r), {r.seq, r.kansanSuryo});
            continue;
        }
        it->seq = std::min(it->seq, r.seq);
        it->total = it->total + r.kansanSuryo;
    }
    std::vector<BubunRow> out;
    out.reserve(all.size());
    for (BubunRow& r : all) {
        if (isBodyRow(r)) {
            const Group g = groups.value(groupKey(r));
            // Every row with the smallest SEQ stays, so the further lines of the kept body stay
            // with it.
            if (r.seq != g.seq)
                continue;
            r.k2 = g.total;
        }
        out.push_back(std::move(r));
    }
    return out;
}

// The portion counterpart of Builder. It has no headings, totals or sheets, and it writes the part
// and place names in their final form, because KamokuMeisai_Finish does not run for portions.
class PortionBuilder {
public:
    PortionBuilder(TrvRunState& st, int pattern, int version, const std::vector<BubunRow>& rows)
        : st_(st), pattern_(pattern), version_(version), rows_(rows), W_(version == Ver2 ? 20 : 32),
          partW_(version == Ver2 ? 24 : 32)
    {
    }
    bool run();

private:
    MeisaiRow detailRow(const BubunRow& r, bool startsRun);
    QString joinedName(const QString& place, const BubunRow& r) const
    {
        // Cut to the width of the part column, so a long place name can push the part name out.
        return func::SjisCutB(ZenSpace_Conv(kyotu::RTrim(place) + st_.nameSep + kyotu::RTrim(r.buiName)), partW_);
    }
    // The number of lines already under a portion line at the level below.
    int childCount(int sRow) const
    {
        // Starts at number 1 on the level below and follows the siblings, taking the largest 出力順.
        // Without a child numbered 1 the answer is 0, and numbering starts afresh.
        const MeisaiRow& s = st_.meisai.row(sRow);
        LevelPos q;
        q.P[0] = s.kaisou1.value_or(0) + 1;
        for (size_t k = 0; k < 12; ++k)
            q.P[k + 1] = s.pos[k].value_or(0);
        q.P[size_t(q.P[0])] = 1;
        int n = 0;
        for (int i = st_.meisai.findPosition(q); i >= 0; i = st_.meisai.nextSibling(i))
            n = std::max(n, st_.meisai.row(i).order.value_or(0));
        return n;
    }

    TrvRunState& st_;
    const int pattern_, version_;
    const std::vector<BubunRow>& rows_;
    const int W_, partW_;
    LevelPos p_;
    // The position and list code of the line before, and the place name with which the current run
    // of lines began.
    std::array<int, 9> prevKey_{};
    QString prevList_, place_, lastBui_, lastNaigai_;
    int pending_ = 0;
    QHash<int, int> lastNumber_; // S line -> the last number given under it
};

// Fills a line at p_. `startsRun` tells whether the row begins a new list code or parent; under
// pattern 1 the other rows repeat the place name of the run's first row.
MeisaiRow PortionBuilder::detailRow(const BubunRow& r, bool startsRun)
{
    MeisaiRow m;
    KaisouKey_Set(m, p_);
    m.dataKind = QStringLiteral("M");
    m.recordAttr = QStringLiteral("M");
    m.shumokuCode = SpaceToZero_Pad(r.shumoku, 2);
    m.naigai = SpaceToZero_Pad(r.naigaiSiji, 1);
    const QString lc = r.listCode.trimmed();
    m.listCode = lc == u"TAT" || lc == u"TAP" || lc == u"MOK" ? QStringLiteral("000000") : SpaceToZero_Pad(r.listCode, 6);
    // Spreads a six-character code over two columns: "012345" gives "012" and "345". An empty
    // code, or one with full-width characters, gives "000" twice.
    auto split6 = [](const QString& code, QString& first, QString& last) {
        if (lenB(code) != code.size() || code.isEmpty()) {
            first = last = kNoneCode;
            return;
        }
        const QString six = SpaceToZero_Pad(code, 6);
        first = six.left(3);
        last = six.right(3);
    };
    split6(r.zairyoCode, m.kamokuCode, m.zairyoCode);
    split6(r.kikakuCode, m.shukeiCode, m.tekiyoCode);
    for (QuantityGroup& q : m.q)
        q.tani = nullIfEmpty(r.taniName);
    // The name.
    {
        const app::NameMarks& marks = st_.env.marks;
        bool upper = false;
        QString name = ZenSpace_Conv(r.siageName);
        if (marks.meishoSiji == u"1" && name.startsWith(marks.meishoKigo)) {
            name = name.mid(marks.meishoKigo.size());
            upper = true;
        }
        nameLines(m, name, upper, W_);
    }
    // The part.
    const QString part = SpaceToZero_Pad(r.buiCode, 3);
    const bool fitting = part == u"TAT" || part == u"TAP", timber = part == u"MOK";
    if (fitting) {
        m.buiCode = kNoneCode;
        QString sym = r.tateguKigo;
        if (st_.choices.tateguKigoHenkan != 0)
            sym.replace(u'_', u'-');
        m.buiName = columnText(RTrimToNull(ZenSpace_Conv(sym)));
    } else if (timber) {
        m.buiCode = kNoneCode;
        // Timber has no part name, so patterns 1 and 3 use the column for the place, if there is
        // one.
        if ((pattern_ == 1 || pattern_ == 3) && !r.basyoName.trimmed().isEmpty())
            m.buiName = columnText(RTrimToNull(ZenSpace_Conv(r.basyoName)));
    } else if (!r.isMain()) {
        m.buiCode = kNoneCode;
        if (st_.choices.kikakuComment)
            m.recordAttr = QStringLiteral("C");
    } else {
        m.buiCode = part;
        const QString plain = columnText(RTrimToNull(ZenSpace_Conv(r.buiName)));
        if (pattern_ == 2) {
            m.buiName = plain;
        } else {
            // Later rows of a run take the remembered name, so the run reads the same even where
            // their own place differs.
            const QString place = pattern_ == 1 && !startsRun ? place_ : r.basyoName;
            m.buiName = place.trimmed().isEmpty() ? plain : joinedName(place, r);
        }
    }
    m.meisaiType = MeisaiType_Get(m, QStringLiteral("M"));
    // The specification.
    {
        const app::NameMarks& marks = st_.env.marks;
        bool upper = false;
        QString spec = ZenSpace_Conv(r.kikakuName);
        if (marks.kikakuSiji == u"1" && !marks.kikakuKigo.isEmpty() && spec.startsWith(marks.kikakuKigo)) {
            spec = spec.mid(marks.kikakuKigo.size());
            upper = true;
        }
        spec = TK_ZAI_NM_EDIT::ZaiNm_Edit(spec, W_);
        const QString size = kyotu::RTrim(ZenSpace_Conv(r.sizeBefore));
        const int siji = st_.tateguKikakuSiji, moku = st_.mokuzaiKikakuSiji;
        bool sizeLayout = false;
        // Kind 2 is a fitting body; kind 5 is told apart by part and list code. Each case is
        // phrased by the settings that turn the size off, so an unknown setting shows it.
        if (r.dataKind == 2)
            sizeLayout = !(siji == 2 || siji == 3);
        else if (r.dataKind == 5 && fitting)
            sizeLayout = !(siji == 1 || siji == 3);
        else if (r.dataKind == 5 && lc == u"MOK")
            sizeLayout = !(moku == 2 || moku == 3);
        else if (r.dataKind == 5)
            sizeLayout = !(moku == 1 || moku == 3);
        QString up, low;
        if (!sizeLayout) {
            const QString t = twoLines(spec, W_);
            up = kyotu::SjisMidB(t, 1, W_);
            low = kyotu::SjisMidB(t, W_ + 1, W_);
        } else if (r.dataKind == 2) {
            up = func::SjisCutB(spec, W_);
            low = lenB(size) < W_ ? kyotu::PadSpaceRB(size, W_) : size;
        } else {
            up = kyotu::PadSpaceRB(func::SjisCutB(spec, W_), W_);
            low = size;
        }
        // A lower line with text keeps both lines. Otherwise the single text goes to the lower
        // line, or to the upper one if its mark asked for that.
        if (!low.trimmed().isEmpty()) {
            m.tekiyoUpper = nullIfEmpty(up);
            m.tekiyoLower = nullIfEmpty(low);
        } else if (upper) {
            m.tekiyoUpper = nullIfEmpty(up);
        } else {
            m.tekiyoLower = nullIfEmpty(up);
        }
    }
    // The unit number and the quantity.
    const int unit = unitNumber(r.taniCode);
    // A merged fitting body shows the total of its group on its main row; its further lines keep
    // their own quantity.
    Currency q = r.isMain() && r.k2 ? *r.k2 : (st_.outSuryo == 0 ? r.kansanSuryo : r.kansanSuryo2);
    Suryo_Round(st_, q, timber ? QStringLiteral("4") : QStringLiteral("3"), false);
    int decimals = 0;
    if (r.isMain())
        decimals = timber ? 3 : Suryo_Round(st_, q, TaniName_Get(st_, r.taniCode, 1), true);
    for (QuantityGroup& g : m.q) {
        g.taniCode = unit;
        g.suryo = q;
        g.shosu = decimals;
    }
    if (r.isMain()) {
        bool ok = false;
        const int k = r.kaigyo.isNull() || r.kaigyo.isEmpty() ? 0 : r.kaigyo.toDisplayText().trimmed().toInt(&ok);
        pending_ = ok ? k : 0;
    }
    return m;
}

// As in Builder, an outer loop finds the summary line and an inner one writes rows while the codes
// stay the same. The group includes the 種目 but the head lookup does not, so a change of 種目 leaves
// the inner loop and may come back to the same line.
bool PortionBuilder::run()
{
    const size_t n = rows_.size();
    if (n == 0) {
        platform::msgBox(QStringLiteral("部分別集計テーブルにデータがありません"), mb::Information);
        return false;
    }
    struct Codes {
        QString shumoku, b1, b2, sk;
        QString key2() const { return b1 + b2 + sk; }
        QString group() const { return shumoku + b1 + b2 + sk; }
    };
    auto codesOf = [](const BubunRow& r) {
        return Codes{SpaceToZero_Pad(r.shumoku, 2), SpaceToZero_Pad(r.bubun1, 3), SpaceToZero_Pad(r.bubun2, 3),
                     SpaceToZero_Pad(r.shukei, 3)};
    };
    size_t i = 0;
    Codes c = codesOf(rows_[0]);
    while (i < n) {
        auto head = st_.headList2.constFind(c.key2());
        while (head == st_.headList2.constEnd()) {
            if (++i >= n) {
                platform::msgBox(QStringLiteral("入力は終了しましたが、明細データは入力できませんでした。"), mb::Information);
                return false;
            }
            c = codesOf(rows_[i]);
            head = st_.headList2.constFind(c.key2());
        }
        const int sRow = head.value();
        {
            MeisaiRow& s = st_.meisai.row(sRow);
            p_.P[0] = s.kaisou1.value_or(0);
            // Levels past the eighth start at 0 and are not taken from the summary line.
            for (size_t k = 1; k <= 12; ++k)
                p_.P[k] = k <= 8 ? s.pos[k - 1].value_or(0) : 0;
            s.childLevel = s.kaisou1.value_or(0) + 1;
            if (s.childKind != u"S") {
                s.childKind = QStringLiteral("M");
                s.keiBefore = kSubtotal;
            }
            st_.curLevelName = s.buiName;
        }
        p_.P[0] += 1;
        const int L = qBound(1, p_.P[0], 12);
        // Numbering under the portion line goes on after its last line, so
        // a second 種目 of the same portion follows the first.
        p_.P[size_t(L)] = lastNumber_.contains(sRow) ? lastNumber_.value(sRow) : childCount(sRow);
        pending_ = 0;
        st_.limitMsgShown = false;
        const QString group = c.group();
        while (true) {
            const BubunRow& r = rows_[i];
            MeisaiCount_Chk(st_, p_, version_);
            if (st_.meisai.findPosition(p_) >= 0) {
                // The position is taken, so this row has no place. "Yes" drops it and goes on,
                // while "No" ends the build.
                const int a = platform::msgBox(QStringLiteral("部分別集計先がない明細があります。処理を続けますか？") + QStringLiteral("\r")
                                                   + r.buiCode + r.buiName + QStringLiteral(" ") + r.siageName.trimmed()
                                                   + QStringLiteral(" ") + r.kikakuName.trimmed() + QStringLiteral(" ") + c.b1
                                                   + QStringLiteral(" ") + c.b2 + QStringLiteral(" ") + c.sk,
                                               mb::Exclamation | mb::YesNo);
                if (a != mb::Yes)
                    return false;
            } else {
                std::array<int, 9> key{};
                for (size_t k = 0; k < 9; ++k)
                    key[k] = p_.K[k];
                // A run ends when the list code or one of the first eight key numbers changes. It
                // must be known before detailRow, which chooses the place name by it.
                bool startsRun = r.listCode != prevList_;
                for (size_t k = 0; k < 8 && !startsRun; ++k)
                    startsRun = key[k] != prevKey_[k];
                MeisaiRow m = detailRow(r, startsRun);
                lastBui_ = m.buiCode;
                lastNaigai_ = m.naigai;
                st_.meisai.add(std::move(m));
                if (startsRun)
                    place_ = ZenSpace_Conv(kyotu::RTrim(r.basyoName));
                prevKey_ = key;
                prevList_ = r.listCode;
            }
            ++i;
            if (i >= n)
                break;
            // Must come before `c` moves on, because the blank lines carry the codes of the item
            // just written. Further lines of that item do not trigger them.
            if (rows_[i].isMain())
                BlankRows_Add(st_, p_, pending_, c.shumoku, lastBui_, c.sk, lastNaigai_, version_);
            c = codesOf(rows_[i]);
            if (c.group() != group)
                break;
        }
        BlankRows_Add(st_, p_, pending_, c.shumoku, lastBui_, c.sk, lastNaigai_, version_);
        // Kept per summary line, so that a later group under the same line goes on from here.
        lastNumber_.insert(sRow, p_.P[size_t(L)]);
    }
    return true;
}

// ---------------------------------------------------------------- finishing

struct ParentKey {
    std::array<int, 8> v{};
    bool operator<(const ParentKey& o) const { return v < o.v; }
};

// Eight numbers that name the parent of a line, with missing ones as 0. Lines with equal keys are
// siblings and are ordered and numbered together.
ParentKey parentOf(const MeisaiRow& r)
{
    ParentKey k;
    k.v[0] = r.kaisou2.value_or(0);
    for (size_t i = 0; i < 7; ++i)
        k.v[i + 1] = r.parent[i].value_or(0);
    return k;
}

// Pours the characters of `text` over lines of W bytes.
std::array<QString, 4> pour(const QString& text, int W)
{
    std::array<QString, 4> lines;
    size_t at = 0;
    int used = 0;
    for (const QChar ch : text) {
        // Goes character by character, so a full-width one is not cut in two: with 19 of 20 bytes
        // used it moves to the next line and one byte stays free. Text beyond four lines is
        // dropped.
        const int w = lenB(QString(ch));
        while (at < 4 && used + w > W) {
            ++at;
            used = 0;
        }
        if (at >= 4)
            break;
        lines[at] += ch;
        used += w;
    }
    return lines;
}

} // namespace

QString SyukeiRow::headKey() const
{
    return codes[0] + codes[1] + codes[2] + codes[3] + codes[4] + codes[5];
}

// The separator keeps two different pairs of codes from joining into the same text.
QString joinedKey(const QString& bui, const QString& siage)
{
    return bui + u'\x1f' + siage;
}

// Reads one of two known tables; a name other than the per-floor one means 科目別集計, so no foreign
// text enters the SQL. The order by the six codes keeps the rows of a head together, as
// Builder::run needs, and 出力順 keeps each item before its further lines.
std::vector<SyukeiRow> SyukeiRows_Load(Connection& project, const QString& table)
{
    const QString t = table == u"科目別階別集計" ? QStringLiteral("科目別階別集計") : QStringLiteral("科目別集計");
    std::vector<SyukeiRow> out;
    auto rs = project.query(QStringLiteral("SELECT * FROM ") + t
                            + QStringLiteral(" ORDER BY 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 出力順"));
    // Columns are looked up once before the loop. One that the table lacks has a negative index
    // and reads as an empty text, 0 or Null below, which lets both tables share this code.
    auto col = [&](const char16_t* name) { return rs->fieldIndex(QString::fromUtf16(name)); };
    std::array<int, 6> codeCols{};
    for (int k = 0; k < 6; ++k)
        codeCols[size_t(k)] = rs->fieldIndex(QStringLiteral("集計ｺｰﾄﾞ%1").arg(k + 1));
    const int cOrder = col(u"出力順"), cKind = col(u"データ種別コード"), cShumoku = col(u"種目ｺｰﾄﾞ"), cKamoku = col(u"科目ｺｰﾄﾞ"),
              cShukei = col(u"集計ｺｰﾄﾞ"), cSK = col(u"仕上区分ｺｰﾄﾞ"), cNK = col(u"内外区分ｺｰﾄﾞ"), cSKS = col(u"仕上区分ｺｰﾄﾞ集計用"),
              cNKS = col(u"内外区分ｺｰﾄﾞ集計用"), cSaimoku = col(u"細目"), cEda = col(u"細目枝番"), cKOrder = col(u"細目規格出力順"),
              cList = col(u"仕上ﾘｽﾄｺｰﾄﾞ"), cBasyo = col(u"場所名称"), cBuiCode = col(u"部位ｺｰﾄﾞ"), cBui = col(u"部位名称"),
              cZai = col(u"材料ｺｰﾄﾞ"), cSiage = col(u"仕上名称"), cKCode = col(u"規格ｺｰﾄﾞ"), cKName = col(u"規格名称"),
              cTCode = col(u"単位ｺｰﾄﾞ"), cTName = col(u"単位名称"), cKigo = col(u"建具記号"), cSize = col(u"建具寸法前"),
              cSuryo = col(u"数量"), cKansan = col(u"変換係数"), cKS = col(u"変換後数量"), cSuryo2 = col(u"数量２"),
              cKS2 = col(u"変換後数量２"), cSeq = col(u"SEQ"), cKaigyo = col(u"改行数"), cTanka = col(u"単価"), cBikou = col(u"備考"),
              cHB = col(u"仕上表部位ｺｰﾄﾞ"), cHS = col(u"仕上表仕上ｺｰﾄﾞ"), cHE = col(u"仕上表枝番"), cDC = col(u"大部位ｺｰﾄﾞ"),
              cDN = col(u"大部位名称"), cJoin = col(u"結合フラグ"), cKai = col(u"階ｺｰﾄﾞ");
    auto text = [&](int c) { return c < 0 ? QString() : rs->value(c).toDisplayText(); };
    auto number = [&](int c) { return c < 0 ? 0 : intOf(rs->value(c)); };
    auto money = [&](int c) {
        if (c < 0)
            return Currency{};
        const Value v = rs->value(c);
        return v.isNull() || v.isEmpty() ? Currency{} : v.toCurrency();
    };
    for (; !rs->eof(); rs->moveNext()) {
        SyukeiRow r;
        // Read outside the try block so that it is there for the message if a later column fails.
        r.siageName = text(cSiage);
        try {
            for (size_t k = 0; k < 6; ++k)
                r.codes[k] = text(codeCols[k]);
            r.order = number(cOrder);
            r.dataKind = number(cKind);
            r.shumoku = text(cShumoku);
            r.kamoku = text(cKamoku);
            r.shukei = text(cShukei);
            r.siageKubun = text(cSK);
            r.naigaiKubun = text(cNK);
            r.siageKubunS = text(cSKS);
            r.naigaiKubunS = text(cNKS);
            r.saimoku = text(cSaimoku);
            r.saimokuEda = number(cEda);
            r.kikakuOrder = number(cKOrder);
            r.listCode = text(cList);
            r.basyoName = text(cBasyo);
            r.buiCode = text(cBuiCode);
            r.buiName = text(cBui);
            r.zairyoCode = text(cZai);
            r.kikakuCode = text(cKCode);
            r.kikakuName = text(cKName);
            r.taniCode = text(cTCode);
            r.taniName = text(cTName);
            r.tateguKigo = text(cKigo);
            r.sizeBefore = text(cSize);
            r.suryo = money(cSuryo);
            // Null is kept apart from 0, because money() turns both into 0.
            r.kansanNull = cKansan < 0 || rs->value(cKansan).isNull();
            r.kansan = money(cKansan);
            r.kansanSuryo = money(cKS);
            r.suryo2 = money(cSuryo2);
            r.kansanSuryo2 = money(cKS2);
            r.seq = number(cSeq);
            if (cKaigyo >= 0)
                r.kaigyo = rs->value(cKaigyo);
            if (cTanka >= 0) {
                const Value v = rs->value(cTanka);
                r.tanka = v.isNull() || v.isEmpty() ? Money() : Money(v.toCurrency());
            }
            r.bikou = text(cBikou);
            r.hyoBui = text(cHB);
            r.hyoSiage = text(cHS);
            r.hyoEda = number(cHE);
            r.daibuiCode = text(cDC);
            r.daibuiName = text(cDN);
            r.joinFlag = number(cJoin);
            r.kai = text(cKai).trimmed();
        } catch (const platform::Error& e) {
            throw platform::Error(e.number(), QStringLiteral("｢") + r.siageName.trimmed() + QStringLiteral("｣(") + t
                                                  + QStringLiteral(" 出力順 ") + text(cOrder) + QStringLiteral(")が読めません。")
                                                  + e.description());
        }
        out.push_back(std::move(r));
    }
    return out;
}

// Merges equal fittings without removing a row. One main line of each group, the one with the
// smallest 出力順, gets the group's totals and factor 1, and the others get factor 0, which makes
// Builder::run skip them together with their further lines. Call it before the builder, and only
// for the cost-item summary without floors.
void KamokuWork_Make(std::vector<SyukeiRow>& rows)
{
    // The fittings in the summary's order: a main line and the further
    // specification lines after it.
    struct Fitting {
        size_t main;
        QString key;
        QStringList further; // the further specification names, grouped
    };
    std::vector<Fitting> fittings;
    bool any = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SyukeiRow& r = rows[i];
        if (!isBody(r))
            continue;
        const auto sep = u'\x1f';
        // The first body row opens a fitting even if it is a further line, so that fittings.back()
        // below has an entry.
        if (!any || r.kikakuOrder <= 0) {
            // Two fittings are equal when codes, classes, names, unit and symbol agree after
            // folding; the further specification names are added to the key once all are known.
            QString key;
            for (const QString* t : {&r.shumoku, &r.kamoku, &r.shukei, &r.siageKubun, &r.naigaiKubun, &r.siageName, &r.kikakuName,
                                     &r.taniName, &r.tateguKigo})
                key += groupText(*t) + sep;
            fittings.push_back({i, key, {}});
            any = true;
        } else {
            fittings.back().further << groupText(r.kikakuName);
        }
    }
    // The pairs after the last further line are empty: empty names at the
    // end part no fittings.
    for (Fitting& f : fittings) {
        while (!f.further.isEmpty() && f.further.back().isEmpty())
            f.further.removeLast();
        f.key += f.further.join(u'\x1f');
    }
    struct Group {
        size_t head;
        Currency total, total2;
    };
    QHash<QString, Group> groups;
    for (const Fitting& f : fittings) {
        const SyukeiRow& r = rows[f.main];
        auto it = groups.find(f.key);
        if (it == groups.end()) {
            groups.insert(f.key, {f.main, r.kansanSuryo, r.kansanSuryo2});
            continue;
        }
        // The head is chosen by 出力順 and not by position in the vector.
        if (r.order < rows[it->head].order)
            it->head = f.main;
        it->total = it->total + r.kansanSuryo;
        it->total2 = it->total2 + r.kansanSuryo2;
    }
    // All main lines go to 0 first and the heads to 1 afterwards; the other way round the heads
    // would be wiped. Three equal fittings of 2, 3 and 1 end as one line with quantity 6 and two
    // with factor 0.
    for (const Fitting& f : fittings)
        rows[f.main].kansan = Currency{};
    for (const Group& g : std::as_const(groups)) {
        SyukeiRow& h = rows[g.head];
        h.suryo = g.total;
        h.suryo2 = g.total2;
        h.kansan = Currency::fromScaled(Currency::Scale);
        h.kansanNull = false;
    }
}

QSet<QString> JoinedFinishes_Load(Connection& project)
{
    QSet<QString> out;
    for (auto rs = project.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE 結合ﾌﾗｸﾞ = 1 AND 枝番 = 1"));
         !rs->eof(); rs->moveNext())
        out.insert(joinedKey(rs->value(0).toDisplayText(), rs->value(1).toDisplayText()));
    return out;
}

bool KamokuMeisai_Make(TrvRunState& st, int version, int outputType, const std::vector<SyukeiRow>& all,
                       const QSet<QString>& joined)
{
    Builder b(st, version, outputType, all, joined);
    return b.run();
}

// Spreads part, place and name over the columns as the name pattern asks. A name that needs more
// than two lines goes on in the specification line below or in a new continuation line. New lines
// are collected and put in after the loop, and at the end the place names parked in keiBefore are
// wiped, so it can run only once per statement.
void KamokuMeisai_Finish(TrvRunState& st, int pattern, bool basyoNasi, int version)
{
    Statement& s = st.meisai;
    const int W = version == Ver2 ? 20 : 32;
    const int partW = version == Ver2 ? 24 : 32;
    // The largest number at each level under each parent of details.
    std::map<ParentKey, std::array<int, 8>> largest;
    for (const MeisaiRow& r : s.rows()) {
        if (r.dataKind != u"M")
            continue;
        auto& m = largest[parentOf(r)];
        for (size_t k = 0; k < 8; ++k)
            m[k] = std::max(m[k], r.pos[k].value_or(0));
    }
    // Continuation lines and, per parent, the 出力順 each follows; the
    // siblings' 出力順 are moved once at the end (a line's next sibling is
    // looked up by the numbers as the builder left them).
    std::vector<MeisaiRow> added;
    std::map<ParentKey, std::vector<int>> inserted;
    const int count = s.size();
    for (int i = 0; i < count; ++i) {
        if (s.row(i).dataKind != u"M")
            continue;
        // With this option, lines that have no place name keep the layout the builder gave them.
        if (basyoNasi && s.row(i).keiBefore.trimmed().isEmpty())
            continue;
        // These two patterns change just the part column, to place and part or to the place alone.
        // They leave the name lines as they are and need no continuation.
        if (pattern == 3 || pattern == 4) {
            MeisaiRow& r = s.row(i);
            const QString place = r.keiBefore.trimmed();
            if (pattern == 3) {
                if (!place.isEmpty())
                    r.buiName = func::SjisCutB(place + st.nameSep + r.buiName, partW);
            } else {
                r.buiName = func::SjisCutB(place, partW);
            }
            continue;
        }
        if (pattern != 1 && pattern != 2 && pattern != 5)
            continue;
        // Already filled with the end of the name above; laying it out again would overwrite that
        // text.
        if (s.row(i).gyosha2.value_or(0) == -1)
            continue;
        const QString part = s.row(i).buiName, place = s.row(i).keiBefore, up = s.row(i).nameUpper, low = s.row(i).nameLower;
        // Short means that the upper name line is free, and under pattern 1 also that the part
        // name fits in W bytes. Only a long line can need a third name line.
        const bool isLong = !(up.trimmed().isEmpty() && (pattern == 2 || pattern == 5 || (pattern == 1 && lenB(part.trimmed()) <= W)));
        QString bui, line1, line2, line3, line4;
        bool needsRow = false;
        if (!isLong) {
            if (pattern == 2) {
                bui = place;
                line1 = func::SjisCutB(part, W);
                line2 = low;
            } else if (pattern == 5) {
                bui = part;
                line1 = func::SjisCutB(place, W);
                line2 = low;
            } else {
                // Pattern 1 joins part and name if the result fits in one line. With W = 20, a
                // part of 6 bytes, a separator of 1 and a name of 10 give 17 and share the lower
                // line; a name of 16 makes 23, and the two take a line each.
                const QString joined = part.trimmed().isEmpty() ? low.trimmed() : part.trimmed() + st.nameSep + low.trimmed();
                bui = place;
                if (lenB(joined) <= W) {
                    line2 = joined;
                } else {
                    line1 = part;
                    line2 = low;
                }
            }
        } else if (pattern == 2 || pattern == 5) {
            // The upper line goes to the part or the place, so the two lines of the name move down
            // by one and the second falls into another row.
            bui = pattern == 2 ? place : part;
            line1 = func::SjisCutB(pattern == 2 ? part : place, W);
            line2 = up;
            line3 = low;
            needsRow = true;
        } else {
            bui = place;
            const QString joined = part.trimmed().isEmpty() ? up.trimmed() + low.trimmed()
                                                             : part.trimmed() + st.nameSep + up.trimmed() + low.trimmed();
            if (lenB(joined) <= W) {
                line2 = joined;
            } else {
                const auto lines = pour(joined, W);
                line1 = lines[0];
                line2 = lines[1];
                line3 = lines[2];
                line4 = lines[3];
                // Up to 2 * W bytes the row's own two lines are used; with W = 20 a text of 46
                // bytes asks for another row.
                needsRow = lenB(joined) > 2 * W;
            }
        }
        if (needsRow) {
            const int next = s.nextSibling(i);
            if (next >= 0 && s.row(next).gyosha1.value_or(0) == -1) {
                MeisaiRow& c = s.row(next);
                c.nameUpper = emptyText(line3);
                c.nameLower = emptyText(line4);
                c.gyosha2 = -1;
            } else {
                // A continuation line directly after the detail: its own
                // number the next free one under the parent; the later
                // siblings move down by one when the lines are added.
                const ParentKey pk = parentOf(s.row(i));
                MeisaiRow c = s.row(i);
                const int L = qBound(1, c.kaisou1.value_or(1), 8);
                auto& m = largest[pk];
                m[size_t(L - 1)] += 1;
                c.pos[size_t(L - 1)] = m[size_t(L - 1)];
                c.nameUpper = emptyText(line3);
                c.nameLower = emptyText(line4);
                // The copy keeps the codes and the parent of its detail but must repeat neither
                // texts nor quantities, which would otherwise be counted twice.
                c.buiName = c.tekiyoUpper = c.tekiyoLower = c.bikouUpper = c.bikouLower = c.keiBefore = QStringLiteral("");
                for (QuantityGroup& g : c.q) {
                    g.tani = QStringLiteral("");
                    g.suryo = Currency{};
                    g.shosu = 0;
                    g.taniCode = 0;
                    g.tanka = Currency{};
                    g.kingaku = Currency{};
                }
                c.gyosha2 = -1;
                // The 出力順 of the detail is noted, not that of the new line; the final one is
                // worked out when all the insertions are known.
                inserted[pk].push_back(c.order.value_or(0));
                added.push_back(std::move(c));
            }
        }
        MeisaiRow& r = s.row(i);
        r.buiName = emptyText(bui);
        r.nameUpper = emptyText(line1);
        r.nameLower = emptyText(line2);
    }
    if (!added.empty()) {
        for (auto& [pk, after] : inserted)
            std::sort(after.begin(), after.end());
        // The number of continuation lines under the parent before 出力順 o.
        auto before = [&](const ParentKey& pk, int o) {
            const auto it = inserted.find(pk);
            if (it == inserted.end())
                return 0;
            return int(std::lower_bound(it->second.begin(), it->second.end(), o) - it->second.begin());
        };
        // The existing lines move before the new ones are added, or the new ones would be moved a
        // second time.
        for (int i = 0; i < s.size(); ++i) {
            MeisaiRow& r = s.row(i);
            const int o = r.order.value_or(0);
            if (const int k = before(parentOf(r), o))
                r.order = o + k;
        }
        for (MeisaiRow& c : added) {
            const int o = c.order.value_or(0);
            // Directly after its detail, which moved by the lines added
            // before it.
            c.order = o + 1 + before(parentOf(c), o);
            // With insertions after 2 and 5 the new lines get 3 and 7, each right behind its
            // detail.
            s.add(std::move(c));
        }
        // Positions and orders were changed directly in the rows, so the statement has to rebuild
        // its lookup.
        s.reindex();
    }
    for (int i = 0; i < s.size(); ++i)
        if (s.row(i).dataKind == u"M")
            s.row(i).keiBefore = QStringLiteral(" ");
}

// Closes the gaps in the further specification lines. Within each run of neighbouring marked lines
// the filled texts move up, two to a line, and lines left with nothing are removed; then the
// remaining siblings get new numbers. It works on the gyosha1 marks and clears them on the lines
// it keeps.
void KikakuSpace_Cut(Statement& s)
{
    // The parents with marked rows, in the order their first one was added.
    std::vector<ParentKey> parents;
    std::map<ParentKey, std::vector<int>> marked;
    for (int i = 0; i < s.size(); ++i) {
        if (s.row(i).gyosha1.value_or(0) != -1)
            continue;
        const ParentKey k = parentOf(s.row(i));
        auto [it, added] = marked.try_emplace(k);
        if (added)
            parents.push_back(k);
        it->second.push_back(i);
    }
    // Rows are only noted here and removed at the end, because `marked` and `siblings` hold row
    // indexes that a removal would shift.
    std::vector<bool> gone(size_t(s.size()), false);
    for (const ParentKey& pk : parents) {
        auto& rows = marked[pk];
        auto byOrder = [&](int a, int b) { return s.row(a).order.value_or(0) < s.row(b).order.value_or(0); };
        std::sort(rows.begin(), rows.end(), byOrder);
        bool deleted = false;
        // Every run of marked rows whose 出力順 follow each other.
        for (size_t at = 0; at < rows.size();) {
            // A gap in 出力順 means that another line stands between, and texts must not move past
            // it.
            size_t end = at + 1;
            while (end < rows.size() && s.row(rows[end]).order.value_or(0) == s.row(rows[end - 1]).order.value_or(0) + 1)
                ++end;
            QStringList lines;
            for (size_t k = at; k < end; ++k)
                for (const QString* t : {&s.row(rows[k]).tekiyoUpper, &s.row(rows[k]).tekiyoLower})
                    if (!t->trimmed().isEmpty())
                        lines << kyotu::RTrim(*t);
            for (size_t k = at; k < end; ++k) {
                MeisaiRow& r = s.row(rows[k]);
                // Line k of the run takes texts 2k and 2k + 1. Three lines with one text each, A,
                // B and C, become "A, B" and "C, empty", and the third is free to go.
                const qsizetype li = qsizetype(2 * (k - at));
                if (li < lines.size()) {
                    r.tekiyoUpper = lines[li];
                    r.tekiyoLower = li + 1 < lines.size() ? lines[li + 1] : QStringLiteral("");
                    r.gyosha1 = 0;
                } else if (!r.nameUpper.trimmed().isEmpty() || !r.nameLower.trimmed().isEmpty()) {
                    // A row carrying a continued name keeps it; only its
                    // specification lines go.
                    r.tekiyoUpper = r.tekiyoLower = QStringLiteral("");
                    r.gyosha1 = 0;
                } else {
                    gone[size_t(rows[k])] = true;
                    deleted = true;
                }
            }
            at = end;
        }
        // Without a removal the numbers of this parent have no gap to close.
        if (!deleted)
            continue;
        // Number the parent's remaining rows (and their separate sheets) again.
        std::vector<int> siblings;
        for (int i = 0; i < s.size(); ++i)
            if (!gone[size_t(i)] && parentOf(s.row(i)).v == pk.v)
                siblings.push_back(i);
        std::sort(siblings.begin(), siblings.end(), byOrder);
        int j = 0;
        for (const int i : siblings) {
            ++j;
            MeisaiRow& r = s.row(i);
            const int L = qBound(1, r.kaisou1.value_or(1), 8);
            const int old = r.pos[size_t(L - 1)].value_or(0);
            // The lines of a separate sheet carry their detail's number in their own position, so
            // they must follow it to the new number or they would lose their parent.
            if (r.childKind == u"B") {
                for (int b = 0; b < s.size(); ++b) {
                    MeisaiRow& x = s.row(b);
                    if (x.kaisou1.value_or(0) != L + 1 || gone[size_t(b)])
                        continue;
                    bool under = true;
                    for (int k = 0; k < L && under; ++k)
                        under = x.pos[size_t(k)].value_or(0) == r.pos[size_t(k)].value_or(0);
                    if (!under || x.pos[size_t(L - 1)].value_or(0) != old)
                        continue;
                    x.pos[size_t(L - 1)] = j;
                    if (L - 1 < 11)
                        x.parent[size_t(L - 1)] = j;
                }
            }
            // Changed after the sheet lines, which are found by comparing with the old number.
            r.pos[size_t(L - 1)] = j;
            r.order = j;
        }
    }
    // Nothing is removed, so the rows stay where they are.
    if (std::find(gone.begin(), gone.end(), true) == gone.end()) {
        s.reindex();
        return;
    }
    // Rows are added again one by one in their old sequence, which gives them fresh indexes;
    // indexes taken before this point, such as those of the head lists, no longer fit.
    std::vector<MeisaiRow> kept;
    for (int i = 0; i < s.size(); ++i)
        if (!gone[size_t(i)])
            kept.push_back(std::move(s.row(i)));
    s.clear();
    for (MeisaiRow& r : kept)
        s.add(std::move(r));
}

// The by-part-by-room output has no steps here, so it is turned down with a message before work
// begins.
bool CostItemSteps::prepare(TrvRunState& st)
{
    if (st.outKind == ByPartRoom) {
        platform::msgBox(QStringLiteral("TRELVAN標準TXT出力に失敗しました。"), mb::Exclamation);
        return false;
    }
    return true;
}

bool BubunMeisai_Make(TrvRunState& st, int pattern, int version)
{
    // Database errors end here as a message and a false, so the caller sees the same answer as for
    // a build that was stopped.
    std::vector<BubunRow> rows;
    try {
        rows = bubunRows(*st.env.project);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return false;
    }
    PortionBuilder b(st, pattern, version, rows);
    return b.run();
}

// Portions go to their own builder, and other kinds than cost items pass without details. outKind
// covers cost items with and without floors, and args.kind tells the two apart.
bool CostItemSteps::details(TrvRunState& st, int version)
{
    if (st.outKind == ByPortion)
        return BubunMeisai_Make(st, st.args.portionPattern, version);
    if (st.outKind != ByCostItem)
        return true;
    std::vector<SyukeiRow> rows;
    QSet<QString> joined;
    try {
        rows = SyukeiRows_Load(*st.env.project, st.syukeiTbl);
        joined = JoinedFinishes_Load(*st.env.project);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return false;
    }
    // Fittings are merged only in the summary without floors. Builder tests the same kind before
    // it reads the factor as a merge mark, so the two conditions must change together.
    if (st.args.kind == ByCostItem)
        KamokuWork_Make(rows);
    return KamokuMeisai_Make(st, version, st.args.kind, rows, joined);
}

// The name layout comes first: it may put the end of a long name into a specification line, and
// KikakuSpace_Cut then keeps that line. In the other order the line might already be gone.
bool CostItemSteps::finish(TrvRunState& st, int version)
{
    if (st.outKind == ByCostItem)
        KamokuMeisai_Finish(st, st.args.namePattern, st.args.basyoNasi == 1, version);
    if (st.choices.spaceCut)
        KikakuSpace_Cut(st.meisai);
    return true;
}

} // namespace modOutTrv
