/*
 * Turns the heads of a summary into numbered "S" lines and records where each one went.
 * KagamiHeads_Load must run first, as it fills st.kagami; Kaisou_Make then picks the cost-item or
 * the portion rules by st.outKind. Both walk the heads once in loaded order, work out a level,
 * look the parent up among the lines already added, number the new line and enter its row index in
 * the head list. A parent therefore has to come before its children. The detail builders later use
 * the same head lists to hang their rows under the right line.
 */
#include "export/kaisou.h"

#include "platform/cp932.h"
#include "platform/messages.h"

namespace modOutTrv {

namespace {

namespace mb = platform::mb;

// The code that stands for "nothing at this level"; levels and parent keys are worked out by
// comparing with it.
const QString kNone = QStringLiteral("000");

// The first head with a key keeps it.
void keepFirst(QHash<QString, int>& list, const QString& key, int row)
{
    // A second head with equal codes still gets its own line, but details and children looked up
    // by key go under the first.
    if (!list.contains(key))
        list.insert(key, row);
}

// A head code as the level rules compare it: blanks as "0".
QString zeroed(const QString& code)
{
    return SpaceToZero_Pad(code, 0);
}

// The last two characters of a code longer than two bytes.
QString lastTwoIfLonger(const QString& code)
{
    // "012" becomes "12", while "7" and "12" stay as they are.
    return platform::cp932::byteLength(code) > 2 ? code.right(2) : code;
}

struct CostItemCodes {
    QString shumoku, kamoku, shukei;
};

// The positions in the run state count from 1, and 0 means that the summary has no such code; its
// field then stays empty. A position above 6 also reads as empty instead of running past the six
// codes.
CostItemCodes costItemCodes(const TrvRunState& st, const KagamiHead& h)
{
    auto at = [&](int pos) { return pos >= 1 && pos <= 6 ? h.codes[size_t(pos - 1)] : QString(); };
    CostItemCodes c;
    if (st.yosoPos1 > 0)
        c.shumoku = lastTwoIfLonger(SpaceToZero_Pad(at(st.yosoPos1), 1));
    if (st.yosoPos3 > 0)
        c.kamoku = zeroed(at(st.yosoPos3)).trimmed();
    if (st.yosoPos5 > 0)
        c.shukei = lastTwoIfLonger(zeroed(at(st.yosoPos5)));
    return c;
}

// The level is the number of codes that differ from "000": 001, 002 and four times "000" gives
// level 2. A 階層ｺｰﾄﾞ of 1 overrides the count and puts the head at the top.
int costItemLevel(const KagamiHead& h)
{
    if (!h.kaisouCode.isNull() && !h.kaisouCode.isEmpty() && h.kaisouCode.toInt() == 1)
        return 1;
    int n = 0;
    for (const QString& c : h.codes)
        if (c != kNone)
            ++n;
    // A head without any code is placed at the top level.
    return qMax(1, n);
}

// The key of the parent of a cost-item head: its deepest code other than
// "000" replaced by "000".
QString costItemParentKey(const KagamiHead& h)
{
    // Works on a copy and goes from the last code to the first, so only the deepest one is
    // blanked: 001 002 003 000 000 000 becomes 001 002 000 000 000 000. The other codes stay as
    // stored, since the result must equal the headKey under which the parent was entered.
    std::array<QString, 6> codes = h.codes;
    for (int i = 5; i >= 0; --i)
        if (zeroed(codes[size_t(i)]) != kNone) {
            codes[size_t(i)] = kNone;
            break;
        }
    QString key;
    for (const QString& c : codes)
        key += c;
    return key;
}

// The common columns of an S line.
MeisaiRow summaryLine(const LevelPos& p, const QString& name)
{
    MeisaiRow r;
    KaisouKey_Set(r, p);
    r.dataKind = QStringLiteral("S");
    r.recordAttr = QStringLiteral("M");
    r.buiName = columnText(RTrimToNull(columnText(EmptyToNull(ZenSpace_Conv(name)))));
    // A summary line stands for one lump: each quantity group gets quantity 1 (one whole currency
    // unit) in 式, without decimals.
    for (QuantityGroup& g : r.q) {
        g.suryo = Currency::fromScaled(Currency::Scale);
        g.tani = QStringLiteral("式");
        g.shosu = 0;
        g.taniCode = 1;
    }
    r.keiAfter = QString();
    r.keiBefore = QString(12, u' ') + QStringLiteral("計");
    // Called after the columns above, because it is handed the row itself.
    r.meisaiType = MeisaiType_Get(r, QStringLiteral("S"));
    return r;
}

// `level` is the level of the child, not of the parent. Setting the kind to "S" also tells the
// detail builders that the line has summary lines below it, so they leave its kind and its
// subtotal text alone.
void markParent(TrvRunState& st, int parent, int level)
{
    MeisaiRow& p = st.meisai.row(parent);
    p.childLevel = level;
    p.childKind = QStringLiteral("S");
}

// Clears the limit message's mark when the numbering moves under another parent.
void nextParent(TrvRunState& st, int& lastParent, int parent)
{
    // The callers start lastParent at -2, which is no parent value, so even a first head without a
    // parent (-1) counts as a change.
    if (parent != lastParent)
        st.limitMsgShown = false;
    lastParent = parent;
}

// One pass over the heads: level, parent, number, line, list entry. The new line is entered in
// st.headList at the end of its turn, so a head finds only parents that were loaded before it.
bool costItemLevels(TrvRunState& st, int version)
{
    LevelPos p;
    int lastParent = -2;
    for (const KagamiHead& h : st.kagami) {
        const int level = costItemLevel(h);
        int parent = -1;
        if (level > 1) {
            parent = st.headList.value(costItemParentKey(h), -1);
            // A head whose parent head is missing marks the line added last.
            if (parent < 0 && !st.meisai.empty())
                parent = st.meisai.size() - 1;
            if (parent >= 0)
                markParent(st, parent, level);
        }
        nextParent(st, lastParent, parent);
        // The level must stand in P[0] before MeisaiCount_Chk, which gives the line its number at
        // that level; summaryLine then copies the position from p.
        p.P[0] = level;
        MeisaiCount_Chk(st, p, version, parent >= 0 ? st.meisai.row(parent).buiName : QString());
        const CostItemCodes codes = costItemCodes(st, h);
        MeisaiRow r = summaryLine(p, h.name);
        r.shumokuCode = codes.shumoku;
        r.kamokuCode = codes.kamoku;
        r.shukeiCode = codes.shukei;
        // Under the code scheme the 集計 code is folded into the 科目 code and the line's own column
        // becomes "000". The test reads `codes` and not the row, so it still sees the original
        // value.
        if (st.codeScheme()) {
            if (codes.shukei.toInt() != 0)
                r.kamokuCode = XjKamokuCode(st, codes.shukei, codes.kamoku);
            r.shukeiCode = kNone;
        }
        r.jinko1 = h.naigai;
        r.jinko2 = h.siage;
        // For these two types the interior/exterior flag is on whatever the head says. The detail
        // builder reads it back from jinko1 to decide on interior/exterior headings.
        if (st.kamokuSyukeiType == 3 || st.kamokuSyukeiType == 5)
            r.jinko1 = 1;
        const int i = st.meisai.add(std::move(r));
        keepFirst(st.headList, headKey(h), i);
    }
    return true;
}

// A 区分 of "0" is level 1. For "1" the level is 2 plus one each for a second portion code and a 集計
// code; a head without a first portion code is passed over. With another 区分 the level of the head
// before stays in force, as `level` lives outside the loop.
bool portionLevels(TrvRunState& st, int version)
{
    LevelPos p;
    int level = 1;
    int lastParent = -2;
    for (const KagamiHead& h : st.kagami) {
        const QString kubun = SpaceToZero_Pad(h.kubun, 1);
        const QString shumoku = SpaceToZero_Pad(h.shumoku, 2);
        const QString b1 = SpaceToZero_Pad(h.bubun1, 3);
        const QString b2 = SpaceToZero_Pad(h.bubun2, 3);
        const QString sk = SpaceToZero_Pad(h.shukei, 3);
        if (kubun == u"0") {
            level = 1;
        } else if (kubun == u"1") {
            if (b1 == kNone)
                continue;
            const bool has2 = b2 != kNone, hasS = sk != kNone;
            level = has2 && hasS ? 4 : has2 || hasS ? 3 : 2;
        }
        int parent = -1;
        if (level > 1) {
            // The parent key is 種目 (2 characters) and three codes of 3. For 種目 "01", portions
            // "002" and "003" and no 集計 code the level is 3, and the parent is "01002000000".
            const QString key = level == 2   ? shumoku + QStringLiteral("000000000")
                                : level == 3 ? shumoku + b1 + QStringLiteral("000000")
                                             : shumoku + b1 + b2 + kNone;
            parent = st.headList.value(key, -1);
            // A missing parent ends the build here, unlike the cost-item rules, which fall back to
            // the last line.
            if (parent < 0)
                return false;
            markParent(st, parent, level);
        }
        nextParent(st, lastParent, parent);
        p.P[0] = level;
        MeisaiCount_Chk(st, p, version, parent >= 0 ? st.meisai.row(parent).buiName : QString());
        MeisaiRow r = summaryLine(p, h.name);
        r.shumokuCode = shumoku;
        const int i = st.meisai.add(std::move(r));
        // The first list includes the 種目 and serves the parent lookup above. The second leaves it
        // out and is the one PortionBuilder searches, so equal portions of two 種目 share the line
        // of the first.
        keepFirst(st.headList, shumoku + b1 + b2 + sk, i);
        keepFirst(st.headList2, b1 + b2 + sk, i);
    }
    return true;
}

QString text(const platform::db::Recordset& rs, const QString& column)
{
    return rs.value(column).toDisplayText();
}

int number(const platform::db::Recordset& rs, const QString& column)
{
    const Value v = rs.value(column);
    return v.isNull() || v.isEmpty() ? 0 : int(v.toInt());
}

} // namespace

// The codes are joined without padding or separator. SyukeiRow::headKey joins its six codes in the
// same way, and the two must stay alike or no detail row finds its head.
QString headKey(const KagamiHead& h)
{
    QString key;
    for (const QString& c : h.codes)
        key += c;
    return key;
}

void KagamiHeads_Load(TrvRunState& st, platform::db::Connection& project)
{
    // Emptied first, so that loading again replaces the heads instead of doubling them.
    st.kagami.clear();
    if (st.outKind == ByPortion) {
        const QString sql = st.args.orderFlag == 1
                                ? QStringLiteral("SELECT * FROM 部分鑑 ORDER BY 区分, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ, 部分2ｺｰﾄﾞ, 集計ｺｰﾄﾞ")
                                : QStringLiteral("SELECT * FROM 部分鑑 ORDER BY キー");
        for (auto rs = project.query(sql); !rs->eof(); rs->moveNext()) {
            KagamiHead h;
            h.kubun = text(*rs, QStringLiteral("区分"));
            h.shumoku = text(*rs, QStringLiteral("種目ｺｰﾄﾞ"));
            h.bubun1 = text(*rs, QStringLiteral("部分1ｺｰﾄﾞ"));
            h.bubun2 = text(*rs, QStringLiteral("部分2ｺｰﾄﾞ"));
            h.shukei = text(*rs, QStringLiteral("集計ｺｰﾄﾞ"));
            h.name = text(*rs, QStringLiteral("名称"));
            st.kagami.push_back(std::move(h));
        }
        return;
    }
    // The table is one of the two head tables of the kind (never typed).
    const QString table = st.kagamiTbl == u"科目階鑑" ? QStringLiteral("科目階鑑") : QStringLiteral("科目鑑");
    for (auto rs = project.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY 出力順")); !rs->eof();
         rs->moveNext()) {
        KagamiHead h;
        for (int i = 0; i < 6; ++i)
            h.codes[size_t(i)] = text(*rs, QStringLiteral("集計ｺｰﾄﾞ%1").arg(i + 1));
        // Kept as a value and not as a number, because costItemLevel tells Null and empty apart
        // from a code.
        h.kaisouCode = rs->value(QStringLiteral("階層ｺｰﾄﾞ"));
        h.name = text(*rs, QStringLiteral("集計名称"));
        h.naigai = number(*rs, QStringLiteral("内外集計"));
        h.siage = number(*rs, QStringLiteral("仕上区分集計"));
        st.kagami.push_back(std::move(h));
    }
}

// Expects st.kagami to be loaded. Lines already in st.meisai stay, as the new ones are added
// behind them.
bool Kaisou_Make(TrvRunState& st, int version)
{
    if (st.kagami.empty()) {
        platform::msgBox(st.outKind == ByPortion ? QStringLiteral("部分鑑にデータがありません")
                                                 : QStringLiteral("科目鑑にデータがありません"),
                         mb::Information);
        return false;
    }
    return st.outKind == ByPortion ? portionLevels(st, version) : costItemLevels(st, version);
}

} // namespace modOutTrv
