/*
 * Numbers statement lines, fills their key columns and prepares the texts, units and quantities
 * written into them. MeisaiCount_Chk advances the counters of a LevelPos, KaisouKey_Set copies
 * them into a row and MeisaiType_Get settles the layout once the names are set; BlankRows_Add runs
 * that whole sequence. TrvRunState carries the unit list, the rounding mode, the message flag and
 * the code table between calls, so TaniName_Get finds a unit only after TaniList_Load has filled
 * the list.
 */
#include "export/run_state.h"

#include "platform/inifile.h"
#include "platform/messages.h"

#include <QCoreApplication>
#include <cmath>

namespace modOutTrv {

namespace mb = platform::mb;

Value EmptyToNull(const QString& text)
{
    return text.isEmpty() ? Value::null() : Value(text);
}

Value RTrimToNull(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return n == 0 ? Value::null() : Value(text.left(n));
}

QString ZenSpace_Conv(const QString& text)
{
    if (!text.contains(u'\u3000'))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'\u3000')
            out += QStringLiteral("  ");
        else
            out += c;
    }
    return out;
}

// A text already longer than `width` is not cut. Example: " 5" with width 4 becomes "05", then
// "0005".
QString SpaceToZero_Pad(const QString& text, int width)
{
    QString out = text;
    for (QChar& c : out)
        if (c == u' ' || c.unicode() == 0)
            c = u'0';
    if (out.size() < width)
        out.prepend(QString(width - out.size(), u'0'));
    return out;
}

// The null QString matters: the statement's text columns store it as Null, while a non-null "" is
// stored as an empty text.
QString columnText(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return QString();
    return v.toText();
}

int valueNumber(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    if (v.isText()) {
        bool ok = false;
        // The whole trimmed text must be an integer: " 12 " gives 12, "1.5" gives 0.
        const int n = v.asText().trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    return int(v.toInt());
}

// P holds the line's own position, K its parent's position with the running number in K[12].
// Example: P[0]=2, P[1]=3, P[2]=4 gives P[2]=5 with all deeper levels 0, then K[1]=3, K[2]=0 and
// K[12]=5. Passing the limit only shows the message; the line is numbered all the same.
void MeisaiCount_Chk(TrvRunState& st, LevelPos& p, int version, const QString& fallbackName)
{
    const int L = qBound(1, p.P[0], 12);
    p.P[size_t(L)] += 1;
    for (int k = L + 1; k <= 12; ++k)
        p.P[size_t(k)] = 0;
    for (int k = 0; k <= 11; ++k)
        p.K[size_t(k)] = p.P[size_t(k)];
    // Must come before K[12] is set and after the copy: the copy put the line's own number into
    // K[L], and a parent position must not contain it.
    p.K[size_t(L)] = 0;
    p.K[12] = p.P[size_t(L)];
    const bool over = version >= 7 ? p.K[12] > 9999 : p.K[12] >= 1000;
    if (!st.limitMsgShown && over) {
        const QString name = st.curLevelName.isEmpty() ? fallbackName : st.curLevelName;
        const QString limit = version >= 7 ? QStringLiteral("9999") : QStringLiteral("999");
        platform::msgBox(QStringLiteral("｢") + name + QStringLiteral("｣で明細数が") + limit + QStringLiteral("を超えました。\r")
                             + QStringLiteral("MORVA TRELVANにおいて１つの階層で編集できる最大明細数は") + limit
                             + QStringLiteral("です。\r") + QStringLiteral("｢") + name + QStringLiteral("｣の明細数を") + limit
                             + QStringLiteral("以内として下さい。"),
                         mb::Exclamation);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        st.limitMsgShown = true;
    }
}

void KaisouKey_Set(MeisaiRow& r, const LevelPos& p)
{
    r.kaisou1 = p.P[0];
    for (size_t k = 1; k <= 12; ++k)
        r.pos[k - 1] = p.P[k];
    r.kaisou2 = p.K[0];
    for (size_t k = 1; k <= 11; ++k)
        r.parent[k - 1] = p.K[k];
    r.order = p.K[12];
}

int MeisaiType_Get(MeisaiRow& r, const QString& kind)
{
    // An "S" line returns before 部位名 is looked at, so a blank one stays as it is.
    if (kind == u"S")
        return 0;
    // Only a null 名称上 counts as missing; an empty but non-null text gives type 2, or 4 with a 部位名.
    const int t = r.nameUpper.isNull() ? 1 : 2;
    if (!r.buiName.trimmed().isEmpty())
        return t == 1 ? 3 : 4;
    r.buiName = QString();
    return t;
}

void BlankRows_Add(TrvRunState& st, LevelPos& p, int& count, const QString& shumoku, const QString& code,
                   const QString& shukei, const QString& naigai, int version)
{
    for (int n = 0; n < count; ++n) {
        MeisaiCount_Chk(st, p, version);
        // The number is used up even when the position is taken, so a count of 3 that meets one
        // taken position adds two lines.
        if (st.meisai.findPosition(p) >= 0)
            continue;
        MeisaiRow r;
        KaisouKey_Set(r, p);
        r.dataKind = QStringLiteral("M");
        r.recordAttr = QStringLiteral("M");
        r.shumokuCode = shumoku;
        if (st.outKind == ByPortion)
            r.buiCode = code;
        else
            r.kamokuCode = code;
        r.shukeiCode = shukei;
        r.naigai = naigai;
        r.meisaiType = MeisaiType_Get(r, QStringLiteral("M"));
        st.meisai.add(std::move(r));
    }
    count = 0;
}

void TaniList_Load(TrvRunState& st, platform::db::Connection& units)
{
    st.taniList.clear();
    try {
        for (auto rs = units.query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分 FROM 単位ﾏｽﾀｰ ORDER BY 単位ｺｰﾄﾞ"));
             !rs->eof(); rs->moveNext())
            st.taniList.push_back({rs->value(0).toDisplayText(), rs->value(1).toDisplayText(), rs->value(2).toDisplayText()});
    } catch (const platform::Error& e) {
        // A failed read shows the message and the run goes on with the units read up to then,
        // possibly none.
        platform::msgBox(e.description(), mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
}

void TaniList_Clear(TrvRunState& st)
{
    st.taniList.clear();
}

QString TaniName_Get(const TrvRunState& st, const QString& code, int what)
{
    if (what != 0 && what != 1)
        return QString();
    for (const TaniEntry& t : st.taniList)
        if (t.code == code)
            return what == 0 ? t.name : t.rendo;
    return QString();
}

// Works on the magnitude and puts the sign back at the end, so half up turns -2.5 into -3 at no
// decimals. Codes "2", "3" and "4" keep 1, 2 and 3 decimals; "1" keeps one below 100 and none from
// 100 on; other codes keep none. Mode 0 matches neither branch below and therefore cuts off.
int Suryo_Round(const TrvRunState& st, Currency& quantity, const QString& code, bool byMode)
{
    const std::int64_t a = quantity.scaled < 0 ? -quantity.scaled : quantity.scaled;
    auto decimalsFor = [&](std::int64_t abs) {
        if (code == u"1")
            return abs < 100 * Currency::Scale ? 1 : 0;
        if (code == u"2" || code == u"3" || code == u"4")
            return code.toInt() - 1;
        return 0;
    };
    const int n = decimalsFor(a);
    static constexpr std::int64_t pow10[5] = {1, 10, 100, 1000, 10000};
    const std::int64_t unit = pow10[4 - n]; // one unit of the last decimal kept, in ten-thousandths
    std::int64_t whole = a / unit;
    const std::int64_t rest = a % unit;
    const int mode = byMode ? st.roundMode : 1;
    if (mode == 1 && rest * 2 >= unit)
        ++whole;
    else if (mode == 2 && rest > 0)
        ++whole;
    const std::int64_t r = whole * unit;
    quantity.scaled = quantity.scaled < 0 ? -r : r;
    // Rounding can carry a code "1" quantity over the 100 boundary, so its decimals are chosen
    // again from the result: 99.96 is rounded half up at one decimal to 100.0 and then shown with
    // none.
    return code == u"1" ? decimalsFor(r) : n;
}

// Stops at the first line over its limit, so the message appears once. A line without 出力順 counts
// as 0 and passes.
bool Limit_Chk(const Statement& s)
{
    for (const MeisaiRow& r : s.rows()) {
        const int order = r.order.value_or(0);
        const QString kind = r.dataKind;
        if ((kind == u"S" && order > 999) || ((kind == u"M" || kind == u"B") && order > 9999)) {
            platform::msgBox(QStringLiteral("集計階層・明細・別紙のいずれかが、最大数を超えているため出力できません。     "),
                             mb::Exclamation);
            return false;
        }
    }
    return true;
}

QString XjKamokuCode(TrvRunState& st, const QString& shukei, const QString& kamoku)
{
    if (!st.xjCodes) {
        QHash<QString, QString> codes;
        platform::IniFile ini(st.env.settingsIni);
        if (!st.env.settingsIni.isEmpty() && ini.load()) {
            const QString section = QStringLiteral("XJ出力集計ｺｰﾄﾞ");
            for (const QString& key : ini.keys(section))
                codes.insert(key.toUpper(), ini.value(section, key).value_or(QString()));
        }
        // An empty table is kept too, so a settings file that is absent or fails to load is not
        // tried again in this run.
        st.xjCodes = std::move(codes);
    }
    const QString c = shukei.trimmed();
    // Example: "5" becomes "0005" and then the key "05"; "123" gives "23". Upper case here matches
    // the upper-cased keys of the table.
    const QString key = (QStringLiteral("000") + c).right(2).toUpper();
    const auto it = st.xjCodes->constFind(key);
    if (it == st.xjCodes->constEnd())
        return c;
    QString v = it.value();
    v.remove(QChar(0));
    while (v.endsWith(u' '))
        v.chop(1);
    return v.isEmpty() ? kamoku.trimmed() : v;
}

} // namespace modOutTrv
