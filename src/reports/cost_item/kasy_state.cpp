/*
 * Walks the summary rows and decides, one step at a time, what kind of line comes next.
 * PlainReader loads the row under its cursor into the state's current key and compares it with
 * lastPrinted and the last heading codes, which it takes from the first row and afterwards only
 * clears; whoever prints must record what was printed. The outcome is a line kind plus flags for
 * headings, blanks, totals and places still due. The remaining functions turn heading codes, node
 * codes and page references into the texts of those lines.
 */
#include "reports/cost_item/kasy_state.h"

#include "common/sjis_text.h"
#include "reports/runtime/field_helpers.h"

namespace PrintPKamoku {

namespace {

// Heading codes compared as numbers where both are numbers.
bool sameNumber(const QString& a, const QString& b)
{
    bool okA = false, okB = false;
    const int na = a.trimmed().toInt(&okA), nb = b.trimmed().toInt(&okB);
    if (okA && okB)
        return na == nb;
    return a.trimmed() == b.trimmed();
}

// Starts at index 1, so a difference in code[0] alone is no group break.
bool sameGroup(const RowKey& a, const RowKey& b)
{
    for (size_t i = 1; i < 6; ++i)
        if (a.code[i] != b.code[i])
            return false;
    return true;
}

} // namespace

bool SaimokuAtMost99997(const QString& saimoku)
{
    bool ok = false;
    const qlonglong n = saimoku.trimmed().toLongLong(&ok);
    return !ok || n <= 99997;
}

bool IsNoCode(const QString& code)
{
    const QString t = code.trimmed();
    if (t.isEmpty())
        return true;
    for (QChar c : t)
        if (c != u'0')
            return false;
    return true;
}

namespace {

// `to` takes `from` unless it holds the same text already (the texts of the
// rows of a node are mostly shared with the row before).
void take(QString& to, const QString& from)
{
    if (to.constData() != from.constData() || to.size() != from.size())
        to = from;
}

// The key of `r` into `k`, each text taken only where it changes.
void setKey(RowKey& k, const Row& r, int level)
{
    for (size_t i = 0; i < 6; ++i)
        take(k.code[i], r.code[i]);
    // Level 3, for example, takes code[2]. Other levels must clear the field, because the same key
    // object is refilled row after row.
    if (level > 1 && level < 7)
        take(k.costItemCode, r.code[size_t(level - 1)]);
    else
        k.costItemCode.clear();
    k.seq = r.seq;
    take(k.saimoku, r.saimoku);
    k.specOrder = r.specOrder;
    take(k.unitCode, r.unitCode);
    take(k.unitName, r.unitName);
    take(k.naigaiSy, r.naigaiSy);
    take(k.siageSy, r.siageSy);
    take(k.naigaiSyukei, r.naigaiSyukei);
    take(k.siageSyukei, r.siageSyukei);
}

} // namespace

RowKey KeyOf(const Row& r, int level)
{
    RowKey k;
    setKey(k, r, level);
    return k;
}

void PlainReader::readCurrent(const Row& r) { setKey(st_.current, r, level_); }

bool PlainReader::ReadFirst()
{
    pos_ = 0;
    if (rows_.empty()) {
        st_.endOfRows = true;
        return false;
    }
    st_.endOfRows = false;
    st_.sum = st_.comparisonSum = {};
    const Row& r = rows_.front();
    readCurrent(r);
    // With both keys and both heading codes taken from the first row, SyukeiCheck finds no heading
    // due for it until the last codes are cleared.
    st_.lastPrinted = st_.current;
    st_.lastNaigai = r.naigaiSy;
    st_.lastKubun = r.siageSy;
    if (!r.bashoName.trimmed().isEmpty())
        st_.placeDue = true;
    return true;
}

// Only arms flags and leaves lastNaigai as it is, so a repeated call arms the same heading again
// until the printed code is recorded. Clearing lastKubun makes the class heading due again under a
// new inside/outside heading: going from "1" to "2" with class "3" unchanged arms both, if both 集計
// flags are "1".
bool PlainReader::SyukeiCheck()
{
    bool due = false;
    const RowKey& c = st_.current;
    if (c.naigaiSy != st_.lastNaigai && c.naigaiSyukei == QStringLiteral("1") && !IsNoCode(c.naigaiSy)) {
        st_.naigaiDue = true;
        st_.lastKubun.clear();
        due = true;
    }
    if (c.siageSy != st_.lastKubun && c.siageSyukei == QStringLiteral("1") && !IsNoCode(c.siageSy)) {
        st_.kubunDue = true;
        due = true;
    }
    return due;
}

// At the end the current key still holds the last row, and a pending total is delivered as one
// more line although the result is false. Further calls leave the cursor at the end.
bool PlainReader::ReadNext()
{
    if (pos_ < rows_.size())
        ++pos_;
    if (pos_ >= rows_.size()) {
        st_.endOfRows = true;
        st_.kind = st_.totalPending ? LineKind::Total : LineKind::Blank;
        return false;
    }
    const Row& r = rows_[pos_];
    // At this point kind still has its value from before the call, so a place name does not arm a
    // second 場所 line while one is the line in hand.
    if (st_.kind != LineKind::Place && !r.bashoName.trimmed().isEmpty())
        st_.placeDue = true;
    readCurrent(r);
    const RowKey& c = st_.current;
    st_.groupBreak = !sameGroup(c, st_.lastPrinted);
    // The first comparison row after the current project's rows of a node
    // starts its own item under headings of its own.
    if (st_.groupBreak || r.takeOver) {
        // Emptying the codes makes SyukeiCheck see a change even when the new group has the same
        // headings as the old one.
        st_.lastNaigai.clear();
        st_.lastKubun.clear();
    }
    auto headingKind = [&] { return st_.naigaiDue ? LineKind::Naigai : LineKind::Kubun; };
    const LineKind rowKind = c.specOrder != 0 ? LineKind::Spec : LineKind::Item;
    if (c.seq != st_.lastPrinted.seq || st_.groupBreak || r.takeOver) {
        // The total of the finished item goes first, so the sums must not be reset yet; headings
        // armed here wait behind it. With SEQ 5, 5, 6 the second row sets totalPending, and
        // reading the row with SEQ 6 yields the Total line.
        if (st_.totalPending) {
            st_.totalPending = false;
            SyukeiCheck();
            st_.kind = LineKind::Total;
        } else {
            st_.sum = st_.comparisonSum = {};
            st_.blankDue = true;
            st_.kind = SyukeiCheck() ? headingKind() : rowKind;
        }
    } else if (SyukeiCheck()) {
        st_.blankDue = true;
        st_.kind = headingKind();
    } else {
        // A further row of the same item under unchanged headings makes a 計 necessary. 規格 rows
        // neither ask for a total nor for a blank line.
        if (st_.lastNaigai == c.naigaiSy && sameNumber(st_.lastKubun, c.siageSy) && SaimokuAtMost99997(c.saimoku) &&
            c.specOrder == 0)
            st_.totalPending = true;
        else
            st_.blankDue = c.specOrder == 0;
        st_.kind = rowKind;
    }
    // Only a row line is held back for its place; before a heading or total the flag simply stays
    // set.
    if (st_.placeDue && (st_.kind == LineKind::Item || st_.kind == LineKind::Spec))
        st_.kind = LineKind::Place;
    return true;
}

QString PrintNaigaiSJ(const KaSyState& st, const HeadingNames& names)
{
    if (st.lastNaigai.trimmed() == QStringLiteral("3"))
        return QString();
    const auto n = names.naigai(st.lastNaigai);
    return n ? QStringLiteral("( ") + *n + QStringLiteral(" )") : QString();
}

QString PrintKubunSJ(const KaSyState& st, const HeadingNames& names)
{
    const auto n = names.kubun(st.lastKubun);
    return n ? QStringLiteral("< ") + *n + QStringLiteral(" >") : QString(11, u' ');
}

QString NodeHeading(const std::vector<Node>& nodes, const std::array<QString, 6>& code)
{
    QString out;
    // A node stands for a level when its codes agree down to that level and are "000" below it.
    // For 010, 020, 000, 000, 000 the names of 010 and of 010/020 are joined; a blank name adds no
    // separator.
    for (int level = 2; level <= 6; ++level) {
        if (code[size_t(level - 1)] == QStringLiteral("000"))
            continue;
        QString name;
        for (const Node& n : nodes) {
            bool match = n.code[1] == code[1];
            for (int l = 3; match && l <= level; ++l)
                match = n.code[size_t(l - 1)] == code[size_t(l - 1)];
            for (int l = level + 1; match && l <= 6; ++l)
                match = n.code[size_t(l - 1)] == QStringLiteral("000");
            if (match) {
                name = mdlACT::RTrimSpace(n.name);
                break;
            }
        }
        if (level == 2 || out.trimmed().isEmpty())
            out = name;
        else if (!name.trimmed().isEmpty())
            out += QStringLiteral(" ／ ") + name;
    }
    return out;
}

QString GetBuiPageRef(const mdlACT::BuiPageRefList& floorRefs, const mdlACT::BuiPageRefList& typeRefs, const Row& r)
{
    const QString listCode = r.listCode.isNull() || r.listCode.isEmpty() ? QString() : r.listCode.toDisplayText().trimmed();
    auto find = [&](const mdlACT::BuiPageRefList& refs) -> const mdlACT::BuiPageRefRec* {
        // The search begins at entry 1, so entry 0 is never matched.
        for (size_t i = 1; i < refs.size(); ++i) {
            const auto& e = refs[i];
            if ((e.BuiCd + e.SiageCd).trimmed() == listCode && sameNumber(e.SiageKbn, r.siageKbn))
                return &e;
        }
        return nullptr;
    };
    const auto* a = find(floorRefs);
    const auto* b = find(typeRefs);
    if (!a && !b)
        return QString();
    // Pages are printed one lower than RefPage: references 5 and 9 with columns 3 and 1 give
    // "(内)区分 P4-3  P8-1".
    if (a && b)
        return QStringLiteral("(内)区分 P%1-%2  P%3-%4").arg(a->RefPage - 1).arg(a->ColNo).arg(b->RefPage - 1).arg(b->ColNo);
    const auto* e = a ? a : b;
    return kyotu::SjisMidB(e->Heading, 1, 8) + kyotu::SjisMidB(e->Heading, 10, 4) + QStringLiteral(" ") +
           QString::number(e->RefPage - 1) + QStringLiteral("頁 ") + QString::number(e->ColNo) + QStringLiteral("列目");
}

} // namespace PrintPKamoku
