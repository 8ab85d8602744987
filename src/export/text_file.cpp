#include "export/text_file.h"

#include "export/text_fields.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "platform/textfold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <tuple>

namespace modOutTrv {

namespace {

using platform::cp932::encode;

QByteArray bytes(const QString& s)
{
    return s.isEmpty() ? QByteArray() : encode(s);
}

Currency money(const Money& m)
{
    return m.value_or(Currency{});
}

int shortOf(const Short& s)
{
    return s.value_or(0);
}

QByteArray zeros(int n)
{
    return QByteArray(n, '0');
}

// A code read as a number: what its leading digits make (0 when none).
long long leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    long long v = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            break;
        v = v * 10 + (c.unicode() - u'0');
        if (v > 1'000'000'000)
            break;
    }
    return v;
}

bool widePair(int version)
{
    return version != Ver2;
}

// The three quantity groups of the Ver.2 and Ver.3-6 heading line.
const QByteArray& headingGroups()
{
    static const QByteArray g = [] {
        QByteArray one;
        one += " 0000000.000";
        one += QByteArray(4, ' ');
        one += " 0000000000";
        one += " 000000000000";
        one += "0";
        one += "00";
        one += QByteArray(14, ' ');
        one += "0";
        one += QByteArray(10, ' ');
        return one + one + one;
    }();
    return g;
}

const QByteArray& totalCaption()
{
    static const QByteArray t = encode(QStringLiteral("　　総　　合　　計"));
    return t;
}

// The line builders write into room filled with blanks beforehand, so a
// blank field is only stepped over.
inline void skipBlanks(char*& p, int n)
{
    p += n;
}

// An X field of a text: its whole characters that fit, in Shift-JIS, padded
// with blanks. Most text fields of a line are empty or begin with plain
// ASCII (codes, marks): those bytes are copied here, the rest encoded.
void putTextChars(char*& p, const QString& text, int width)
{
    const qsizetype n = text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype most = n < width ? n : width;
    qsizetype i = 0;
    while (i < most && s[i] < 0x80) {
        p[i] = char(s[i]);
        ++i;
    }
    if (i < most)
        platform::cp932::encodeWithin(QStringView(s + i, n - i), p + i, width - i);
    p += width;
}

// Most text fields of a line are empty: those are only stepped over, without
// a call.
inline void putText(char*& p, const QString& text, int width)
{
    if (text.isEmpty())
        p += width;
    else
        putTextChars(p, text, width);
}

// The fields of a line written against the line before it. A line of the
// fixed layouts starts as a copy of the previous line (`patch`), so a field
// whose value is that of the previous row is only stepped over; a text is
// the previous one when it has the same characters by place and length (an
// implicitly shared text, or both empty), a number when it is equal. Without
// a previous line (`patch` false) the line starts as blanks, the `old` values
// are the row's own and only empty texts are stepped over.
struct Fields {
    char*& p;
    bool patch;

    static bool sameText(const QString& a, const QString& b)
    {
        return a.size() == b.size() && (a.isEmpty() || a.constData() == b.constData());
    }
    void text(const QString& cur, const QString& old, int width)
    {
        if (patch ? sameText(cur, old) : cur.isEmpty()) {
            p += width;
            return;
        }
        if (patch)
            fillBytes(p, ' ', width);
        putText(p, cur, width);
    }
    // "0" followed by the text, as X n.
    void zeroText(const QString& cur, const QString& old, int width)
    {
        *p++ = '0';
        text(cur, old, width - 1);
    }
    void zeroPad(const Short& cur, const Short& old, int digits)
    {
        if (patch && cur == old)
            p += digits;
        else
            putZeroPad(p, shortOf(cur), digits);
    }
    void suchi(const Money& cur, const Money& old, int decimals, int width)
    {
        if (patch && cur == old)
            p += width;
        else
            putSuchi(p, money(cur), decimals, width);
    }
};

// The unit-price reference of a group: 単種目 … 採用単区分, then 掲載年月 and
// 掲載頁 when `withKeisai`; in Ver.7 単科目 is "0" followed by it, as X 4.
void putReference(Fields& f, const QuantityGroup& g, const QuantityGroup& o, bool ver7, bool withKeisai)
{
    f.text(g.tanShumoku, o.tanShumoku, 2);
    if (ver7)
        f.zeroText(g.tanKamoku, o.tanKamoku, 4);
    else
        f.text(g.tanKamoku, o.tanKamoku, 3);
    f.text(g.tanBui, o.tanBui, 3);
    f.text(g.tanZairyo, o.tanZairyo, 3);
    f.text(g.tanTekiyo, o.tanTekiyo, 3);
    f.zeroPad(g.saiyo, o.saiyo, 1);
    if (withKeisai) {
        f.text(g.keisaiNengetsu, o.keisaiNengetsu, 6);
        f.text(g.keisaiPage, o.keisaiPage, 4);
    }
}

// The widths of a quantity group's numbers in a layout: Ver.2 and Ver.3-6,
// or Ver.7 (one decimal more for 数量 and 単価, and wider fields).
struct GroupWidths {
    int suryoDecimals, suryoWidth, tankaDecimals, tankaWidth;
    bool ver7;
};
constexpr GroupWidths kGroupWidths{3, 12, 0, 11, false};
constexpr GroupWidths kGroupWidths7{4, 13, 1, 15, true};

// A quantity group: 数量 … 採用単区分, then 掲載年月 and 掲載頁 when
// `withKeisai` (Ver.2 and Ver.3-6 always, 68 bytes; Ver.7 64 or 74 bytes).
// With 数量１のみ (`setOnly`) its numbers are blanks, a Null 単価 written 0.
void putGroup(Fields& f, const QuantityGroup& g, const QuantityGroup& o, const GroupWidths& w, bool setOnly,
              bool withKeisai)
{
    char*& p = f.p;
    if (setOnly) {
        skipBlanks(p, w.suryoWidth + 4);
        if (f.patch && g.tanka.has_value() == o.tanka.has_value())
            p += w.tankaWidth;
        else if (!g.tanka)
            putSuchi(p, Currency{}, w.tankaDecimals, w.tankaWidth);
        else if (f.patch)
            putBlanks(p, w.tankaWidth);
        else
            skipBlanks(p, w.tankaWidth);
        skipBlanks(p, 13);
        *p++ = '0';
        skipBlanks(p, 2);
    } else {
        f.suchi(g.suryo, o.suryo, w.suryoDecimals, w.suryoWidth);
        f.text(g.tani, o.tani, 4);
        f.suchi(g.tanka, o.tanka, w.tankaDecimals, w.tankaWidth);
        f.suchi(g.kingaku, o.kingaku, 0, 13);
        f.zeroPad(g.shosu, o.shosu, 1);
        f.zeroPad(g.taniCode, o.taniCode, 2);
    }
    putReference(f, g, o, w.ver7, withKeisai);
}

// Whether a group holds nothing but its defaults (zeros, no unit, no
// reference): the common case of groups 2 and 3, written from bytes made once.
bool isDefaultGroup(const QuantityGroup& g)
{
    const auto zero = [](const Money& m) { return m && m->scaled == 0; };
    return zero(g.suryo) && zero(g.tanka) && zero(g.kingaku) && g.shosu == 0 && g.taniCode == 0 && g.saiyo == 0
           && g.tani.isEmpty() && g.tanShumoku.isEmpty() && g.tanKamoku.isEmpty() && g.tanBui.isEmpty()
           && g.tanZairyo.isEmpty() && g.tanTekiyo.isEmpty() && g.keisaiNengetsu.isEmpty() && g.keisaiPage.isEmpty();
}

// putGroup, with the bytes of a default group made once per layout (and
// only stepped over when the previous row's group was one too).
void putGroupOrDefault(Fields& f, const QuantityGroup& g, const QuantityGroup& o, const GroupWidths& w, bool setOnly,
                       bool withKeisai)
{
    if (!isDefaultGroup(g)) {
        putGroup(f, g, o, w, setOnly, withKeisai);
        return;
    }
    struct Made {
        std::array<char, 96> bytes;
        int size;
    };
    static const std::array<Made, 8> made = [] {
        std::array<Made, 8> out{};
        for (int i = 0; i < 8; ++i) {
            Made& m = out[size_t(i)];
            m.bytes.fill(' ');
            char* q = m.bytes.data();
            Fields fresh{q, false};
            const QuantityGroup none;
            putGroup(fresh, none, none, (i & 4) ? kGroupWidths7 : kGroupWidths, (i & 2) != 0, (i & 1) != 0);
            m.size = int(q - m.bytes.data());
        }
        return out;
    }();
    const Made& m = made[size_t((w.ver7 ? 4 : 0) | (setOnly ? 2 : 0) | (withKeisai ? 1 : 0))];
    if (!(f.patch && isDefaultGroup(o)))
        std::memcpy(f.p, m.bytes.data(), size_t(m.size));
    f.p += m.size;
}

// The marks of a line after its order: データ種別 … 番号コード, 下階層区分
// in `childDigits` digits.
void putMarks(Fields& f, const MeisaiRow& r, const MeisaiRow& o, int childDigits)
{
    f.text(r.dataKind, o.dataKind, 1);
    f.zeroPad(r.childLevel, o.childLevel, childDigits);
    f.text(r.childKind, o.childKind, 1);
    f.text(r.recordAttr, o.recordAttr, 1);
    f.text(r.pageAttr, o.pageAttr, 1);
    f.text(r.noNumberAttr, o.noNumberAttr, 1);
    f.zeroPad(r.meisaiType, o.meisaiType, 1);
    f.zeroPad(r.numberCode, o.numberCode, 1);
}

// Room for a line of the version: its length and what too wide values add.
constexpr qsizetype kSlack = 1024;

// Builds a line at `start`, which has room for its layout's `length` and
// kSlack bytes, with `build(fields)`, which writes through a pointer into that
// room; answers the line's end. With `prev` (the row of the line just
// before, which is `length` bytes and CR LF right before `start`) the room is
// a copy of that line and the builder patches what differs; else only the
// line's own length is filled with blanks. A line that came out longer (a
// value too wide for its field) is built again without the previous line in
// room filled throughout.
template <class F>
char* buildLine(char* const start, qsizetype length, const MeisaiRow* prev, F&& build)
{
    char* p = start;
    if (prev)
        std::memcpy(p, start - length - 2, size_t(length));
    else
        std::memset(p, ' ', size_t(length));
    {
        Fields f{p, prev != nullptr};
        build(f, prev);
    }
    if (p - start > length) {
        p = start;
        std::memset(p, ' ', size_t(length + kSlack));
        Fields f{p, false};
        build(f, nullptr);
    }
    return p;
}

// The length of a row line of the version, without CR LF.
qsizetype lineLength(int version)
{
    return version == Ver7 ? 2816 : widePair(version) ? 590 : 500;
}

// Nos. 60 to 63 of the Ver.7 row line: constant from byte 2014 to 2810.
const QByteArray& tail7()
{
    static const QByteArray t = [] {
        QByteArray out;
        for (int i = 0; i < 4; ++i) {
            appendBlanks(out, 42);
            appendSuchi(out, Currency{}, 1, 5, false);
            appendSuchi(out, Currency{}, 1, 15);
            appendBlanks(out, 40);
        }
        appendBlanks(out, 81);
        for (int i = 0; i < 4; ++i) {
            appendSuchi(out, Currency{}, 2, 8, false);
            appendBlanks(out, 6);
            appendSuchi(out, Currency{}, 3, 11, false);
            appendBlanks(out, 6);
        }
        appendBlanks(out, 184);
        return out;
    }();
    return t;
}

// The name a refusal names: 部位名, else the name lines.
QString rowName(const MeisaiRow& r)
{
    for (const QString* s : {&r.buiName, &r.nameUpper, &r.nameLower}) {
        const QString t = s->trimmed();
        if (!t.isEmpty())
            return t;
    }
    return QString();
}

QString full(int n)
{
    return platform::textfold::toFullWidth(QString::number(n));
}

} // namespace

QByteArray TxtRec_Heading(int version, const Value& kojiName)
{
    const QByteArray name = bytes(columnText(kojiName));
    QByteArray out;
    if (version == Ver7) {
        out.reserve(2816);
        out += zeros(70);
        out += ' ';
        out += "00";
        appendBlanks(out, 4);
        out += "01";
        out += MidB_PadBytes(name, 1, 32);
        out += MidB_PadBytes(name, 1, 128);
        for (int i = 0; i < 3; ++i) {
            out += " 0000000.000";
            appendBlanks(out, 4);
            out += " 0000000000";
            out += " 000000000000";
            out += "000";
            appendBlanks(out, 14);
            out += "0";
            appendBlanks(out, 10);
        }
        appendBlanks(out, 40);
        out += totalCaption();
        appendBlanks(out, 14);
        appendBlanks(out, 32);
        out += "00";
        out += " 000000.000";
        appendBlanks(out, 36);
        out += "0000";
        appendLeftB(out, encode(QStringLiteral("別紙明細")), 32);
        out += zeros(39);
        appendBlanks(out, 110);
        out += "0";
        appendBlanks(out, 70);
        out += zeros(9);
        appendBlanks(out, 32);
        appendBlanks(out, 49);
        out += "0";
        appendBlanks(out, 100);
        appendBlanks(out, 49);
        out += "0";
        out += zeros(5);
        appendBlanks(out, 1498);
        out += "1";
        out += zeros(11);
        appendBlanks(out, 20);
        out += zeros(6);
        appendBlanks(out, 181);
        out += "0";
        return out;
    }
    const bool wide = widePair(version);
    out.reserve(wide ? 590 : 500);
    out += zeros(28);
    out += " 0    01";
    appendBlanks(out, wide ? 32 : 24);
    out += MidB_PadBytes(name, 1, 40);
    appendBlanks(out, wide ? 24 : 0);
    appendBlanks(out, wide ? 64 : 40);
    out += headingGroups();
    appendBlanks(out, 40);
    out += totalCaption();
    appendBlanks(out, wide ? 14 : 6);
    appendBlanks(out, wide ? 32 : 20);
    out += "00";
    out += " 000000.000";
    appendBlanks(out, 36);
    out += "00";
    if (wide)
        out += "00";
    appendBlanks(out, wide ? 32 : 20);
    out += "0";
    return out;
}

void TxtRec_Line(QByteArray& out, const MeisaiRow& r, const LineContext& c)
{
    TxtRec_Line(out, r, c, nullptr);
}

static char* rowLine7(char* at, const MeisaiRow& r, const LineContext& c);

// The line of a row at `at` (room for its length and kSlack), patched from the
// line of `prev` right before it when given (Ver.2 and Ver.3-6); its end.
static char* rowLine(char* at, const MeisaiRow& r, const LineContext& c, const MeisaiRow* prev)
{
    if (c.version == Ver7)
        return rowLine7(at, r, c);
    const bool wide = widePair(c.version);
    const int nameW = wide ? 32 : 20;
    return buildLine(at, lineLength(c.version), prev, [&](Fields& f, const MeisaiRow* before) {
        char*& p = f.p;
        const MeisaiRow& o = before ? *before : r;
        f.zeroPad(r.kaisou1, o.kaisou1, 1);
        for (size_t k = 0; k < 8; ++k)
            f.zeroPad(r.pos[k], o.pos[k], 3);
        f.zeroPad(r.order, o.order, 3);
        putMarks(f, r, o, 1);
        f.text(r.buiName, o.buiName, wide ? 32 : 24);
        f.text(r.nameUpper, o.nameUpper, nameW);
        f.text(r.nameLower, o.nameLower, nameW);
        f.text(r.tekiyoUpper, o.tekiyoUpper, nameW);
        f.text(r.tekiyoLower, o.tekiyoLower, nameW);
        for (size_t g = 0; g < 3; ++g)
            putGroupOrDefault(f, r.q[g], o.q[g], kGroupWidths, g > 0 && c.setSuryo == 1, true);
        f.text(r.bikouUpper, o.bikouUpper, 20);
        f.text(r.bikouLower, o.bikouLower, 20);
        f.text(r.keiBefore, o.keiBefore, wide ? 32 : 24);
        f.text(r.keiAfter, o.keiAfter, wide ? 32 : 20);
        f.zeroPad(r.juzokuRows, o.juzokuRows, 2);
        f.suchi(r.bessiBunbo, o.bessiBunbo, 3, 11);
        f.text(r.shumokuCode, o.shumokuCode, 2);
        f.text(r.kamokuCode, o.kamokuCode, 3);
        f.text(r.buiCode, o.buiCode, 3);
        f.text(r.zairyoCode, o.zairyoCode, 3);
        f.text(r.tekiyoCode, o.tekiyoCode, 3);
        f.text(r.shukeiCode, o.shukeiCode, 3);
        f.text(r.naigai, o.naigai, 1);
        f.text(r.listCode, o.listCode, 6);
        for (size_t u = 0; u < 3; ++u)
            f.text(r.uCode[u], o.uCode[u], 4);
        f.zeroPad(r.kintou, o.kintou, 1);
        f.zeroPad(r.bessiShosu, o.bessiShosu, 1);
        if (wide) {
            *p++ = '0';
            *p++ = '0';
        }
        skipBlanks(p, wide ? 32 : 20);
        *p++ = '0';
    });
}

void TxtRec_Line(QByteArray& out, const MeisaiRow& r, const LineContext& c, const MeisaiRow* prev)
{
    const qsizetype at = out.size();
    out.resize(at + lineLength(c.version) + kSlack);
    char* const end = rowLine(out.data() + at, r, c, prev);
    out.resize(end - out.data());
}

void TxtRec7_Line(QByteArray& out, const MeisaiRow& r, const LineContext& c)
{
    const qsizetype at = out.size();
    out.resize(at + 2816 + kSlack);
    char* const end = rowLine7(out.data() + at, r, c);
    out.resize(end - out.data());
}

static char* rowLine7(char* at, const MeisaiRow& r, const LineContext& c)
{
    // The cost-item code, the summary code and Ｕコード１ (code-scheme rule).
    QString kamoku = r.kamokuCode.trimmed();
    QString shukei = r.shukeiCode.trimmed();
    const bool scheme = c.codeScheme && c.outKind != ByPartRoom;
    if (scheme) {
        if (leadingNumber(r.shukeiCode) != 0)
            kamoku = XjKamokuCode(*c.codeScheme, r.shukeiCode, r.kamokuCode);
        shukei = QStringLiteral("000");
    }
    const QString kamoku4 = kamoku.size() >= 4 ? kamoku.right(4) : QStringLiteral("0") + kamoku;
    return buildLine(at, 2816, nullptr, [&](Fields& f, const MeisaiRow*) {
        char*& p = f.p;
        putZeroPad(p, shortOf(r.kaisou1), 2);
        for (size_t k = 0; k < 12; ++k)
            putZeroPad(p, shortOf(r.pos[k]), 4);
        std::memset(p, '0', 16);
        p += 16;
        putZeroPad(p, shortOf(r.order), 4);
        putMarks(f, r, r, 2);
        // By part and room the first twenty bytes of 部位名 are not written.
        if (c.outKind == ByPartRoom) {
            const QByteArray bui = bytes(r.buiName);
            putLeftB(p, QByteArrayView(bui).sliced(qMin<qsizetype>(20, bui.size())), 32);
        } else {
            putText(p, r.buiName, 32);
        }
        putText(p, r.nameUpper, 32);
        putText(p, r.nameLower, 32);
        putText(p, r.tekiyoUpper, 32);
        putText(p, r.tekiyoLower, 32);
        for (size_t g = 0; g < 3; ++g)
            putGroupOrDefault(f, r.q[g], r.q[g], kGroupWidths7, g > 0 && c.setSuryo == 1, true);
        putText(p, r.bikouUpper, 20);
        putText(p, r.bikouLower, 20);
        putText(p, r.keiBefore, 32);
        putText(p, r.keiAfter, 32);
        putZeroPad(p, shortOf(r.juzokuRows), 2);
        putSuchi(p, money(r.bessiBunbo), 3, 11);
        putText(p, r.shumokuCode, 2);
        char* const kamokuAt = p;
        putText(p, kamoku4, 4);
        putText(p, r.buiCode, 3);
        putText(p, r.zairyoCode, 3);
        putText(p, r.tekiyoCode, 3);
        putText(p, shukei, 3);
        putText(p, r.naigai, 1);
        putText(p, r.listCode, 13);
        if (scheme && r.dataKind.trimmed() == u"S") {
            std::memmove(p, kamokuAt, 4);
            p += 4;
        } else {
            putText(p, r.uCode[0], 4);
        }
        putText(p, r.uCode[1], 4);
        putText(p, r.uCode[2], 4);
        putZeroPad(p, shortOf(r.kintou), 1);
        putZeroPad(p, shortOf(r.bessiShosu), 1);
        skipBlanks(p, 891);
        *p++ = '1';
        skipBlanks(p, 96);
        putGroupOrDefault(f, r.q[0], r.q[0], kGroupWidths7, c.setSuryo == 1, false);
        skipBlanks(p, 320);
        putText(p, (QStringLiteral("0000000000") + r.listCode).right(10), 10);
        skipBlanks(p, 7);
        putBytes(p, tail7());
        if (r.recordAttr.trimmed() == u"C")
            *p++ = 'C';
        else if (r.childKind.trimmed() == u"B")
            *p++ = '*';
        else
            *p++ = ' ';
        std::memset(p, '0', 5);
        p += 5;
    });
}

namespace {

// The first value of the row that does not fit its field, as FieldFit_Chk
// words it.
std::optional<QString> rowFit(const MeisaiRow& r, const LineContext& c)
{
    const bool v7 = c.version == Ver7;
    {
        QString bad;
        auto d = [&](const Short& v, int digits, const QString& column) {
            if (bad.isEmpty() && (!v || !ZeroPadFits(*v, digits)))
                bad = column;
        };
        auto n = [&](const Money& v, int decimals, int width, const QString& column, bool nullOk) {
            if (!bad.isEmpty())
                return;
            if (!v) {
                if (!nullOk)
                    bad = column;
                return;
            }
            if (!SuchiFits(*v, decimals, width))
                bad = column;
        };
        d(r.kaisou1, v7 ? 2 : 1, QStringLiteral("階層コード１"));
        for (int k = 1; k <= (v7 ? 12 : 8); ++k)
            d(r.pos[size_t(k - 1)], v7 ? 4 : 3, QStringLiteral("第") + full(k) + QStringLiteral("階層１"));
        d(r.order, v7 ? 4 : 3, QStringLiteral("出力順"));
        d(r.childLevel, v7 ? 2 : 1, QStringLiteral("下階層区分"));
        d(r.meisaiType, 1, QStringLiteral("明細タイプ"));
        d(r.numberCode, 1, QStringLiteral("番号コード"));
        for (int g = 0; g < 3; ++g) {
            const QuantityGroup& q = r.q[size_t(g)];
            const QString sfx = full(g + 1);
            // With 数量１のみ groups 2 and 3 write their numbers as blanks
            // (in Ver.7 the second copy of group 1 too, whose values are
            // those of group 1).
            const bool written = g == 0 || c.setSuryo != 1;
            if (written) {
                n(q.suryo, v7 ? 4 : 3, v7 ? 13 : 12, QStringLiteral("数量") + sfx, false);
                n(q.tanka, v7 ? 1 : 0, v7 ? 15 : 11, QStringLiteral("単価") + sfx, true);
                n(q.kingaku, 0, 13, QStringLiteral("金額") + sfx, false);
                d(q.shosu, 1, QStringLiteral("小数表現") + sfx);
                d(q.taniCode, 2, QStringLiteral("単位コード") + sfx);
            }
            d(q.saiyo, 1, QStringLiteral("採用単区分") + sfx);
        }
        d(r.juzokuRows, 2, QStringLiteral("従属行数"));
        n(r.bessiBunbo, 3, 11, QStringLiteral("別紙分母"), false);
        d(r.kintou ? r.kintou : Short(0), 1, QStringLiteral("均等割"));
        d(r.bessiShosu, 1, QStringLiteral("別紙分母小数"));
        if (!bad.isEmpty())
            return QStringLiteral("｢") + rowName(r) + QStringLiteral("｣の") + bad + QStringLiteral("が出力できる桁数を超えています。");
    }
    return std::nullopt;
}

const MeisaiRow& rowOf(const MeisaiRow& r) { return r; }
const MeisaiRow& rowOf(const MeisaiRow* r) { return *r; }

template <class Rows>
std::optional<QString> fitAll(const Rows& rows, const LineContext& c)
{
    for (const auto& r : rows)
        if (auto bad = rowFit(rowOf(r), c))
            return bad;
    return std::nullopt;
}

// The blocks of lines a file is written in, and the thread that writes
// them: while one block goes to the device (the kernel copying it into the
// file's pages), the next is built. A file of one block is written by the
// caller's thread; a writing thread is started only when a file needs more
// than one, and from its first block on only it touches the device until
// finish().
class BlockWriter {
public:
    static constexpr qsizetype kBlock = 1 << 20;

    BlockWriter(QIODevice& out, qsizetype room) : out_(out), room_(room) {}
    ~BlockWriter() { stop(); }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // The block lines are built into now (made on first use, not cleared).
    char* current()
    {
        auto& b = blocks_[size_t(building_)];
        if (!b)
            b.reset(new char[size_t(room_)]);
        return b.get();
    }

    // Hands the current block of `n` bytes over for writing and answers the
    // next one to build into, once it is free (it was handed over three
    // blocks before: at most two are queued or being written at a time);
    // nullptr once a write failed.
    char* hand(qsizetype n)
    {
        {
            std::unique_lock lock(m_);
            if (!enqueue(n))
                return nullptr;
            changed_.wait(lock, [&] { return failed_ || queued_ - written_ < kCount; });
            if (failed_)
                return nullptr;
        }
        building_ = (building_ + 1) % kCount;
        return current();
    }

    // Writes the last `n` bytes of the current block and waits until every
    // block is written; true when all were. The device is the caller's
    // again afterwards.
    bool finish(qsizetype n)
    {
        if (!thread_.joinable())
            return n == 0 || out_.write(current(), n) == n;
        if (n > 0) {
            std::lock_guard lock(m_);
            enqueue(n);
        }
        stop();
        return !failed_;
    }

private:
    static constexpr int kCount = 3;
    struct Queued {
        int block = 0;
        qsizetype size = 0;
    };

    // Under the lock: queues the current block, the writing thread started
    // with the first one.
    bool enqueue(qsizetype n)
    {
        if (failed_)
            return false;
        queue_[size_t(queued_ % kCount)] = {building_, n};
        ++queued_;
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
        changed_.notify_all();
        return true;
    }

    void stop()
    {
        if (!thread_.joinable())
            return;
        {
            std::lock_guard lock(m_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    // The writing thread: the queued blocks in order until told to stop
    // with none left, or until a write fails.
    void run()
    {
        std::unique_lock lock(m_);
        for (;;) {
            changed_.wait(lock, [&] { return done_ || written_ < queued_; });
            if (written_ == queued_)
                return;
            const Queued q = queue_[size_t(written_ % kCount)];
            lock.unlock();
            const bool ok = out_.write(blocks_[size_t(q.block)].get(), q.size) == q.size;
            lock.lock();
            ++written_;
            failed_ = !ok;
            changed_.notify_all();
            if (failed_)
                return;
        }
    }

    QIODevice& out_;
    const qsizetype room_;
    std::array<std::unique_ptr<char[]>, kCount> blocks_;
    int building_ = 0;
    std::mutex m_;
    std::condition_variable changed_;
    std::array<Queued, kCount> queue_{};
    long long queued_ = 0, written_ = 0;
    bool failed_ = false, done_ = false;
    std::thread thread_;
};

template <class Rows>
bool writeAll(QIODevice& out, const Rows& rows, const Value& kojiName, const LineContext& c)
{
    QByteArray line = TxtRec_Heading(c.version, kojiName);
    line += "\r\n";
    if (out.write(line) != line.size())
        return false;
    // Lines are built straight into blocks of about a megabyte, handed to
    // the writing thread one at a time. A line of the fixed layouts is the
    // previous line patched where its row differs (rows that follow each
    // other share most of their fields); the first line of a block, and the
    // line after one that came out longer than its layout, are built whole.
    const qsizetype length = lineLength(c.version);
    BlockWriter blocks(out, BlockWriter::kBlock + length + kSlack + 2);
    char* begin = blocks.current();
    char* w = begin;
    const MeisaiRow* prev = nullptr;
    const size_t count = rows.size();
    for (size_t i = 0; i < count; ++i) {
        const auto& r = rows[i];
        // The row after next is asked for from memory while this one is
        // written: a row is some thirty cache lines, read through once.
        if (i + 2 < count) {
            const char* const ahead = reinterpret_cast<const char*>(&rowOf(rows[i + 2]));
            for (size_t at = 0; at < sizeof(MeisaiRow); at += 64)
                __builtin_prefetch(ahead + at);
        }
        char* const end = rowLine(w, rowOf(r), c, prev);
        prev = end - w == length ? &rowOf(r) : nullptr;
        end[0] = '\r';
        end[1] = '\n';
        w = end + 2;
        if (w - begin >= BlockWriter::kBlock) {
            begin = blocks.hand(w - begin);
            if (!begin)
                return false;
            w = begin;
            prev = nullptr;
        }
    }
    return blocks.finish(w - begin);
}

// Checks the rows, then writes them under a work name beside `path` and
// renames it over the target when complete.
template <class Rows>
WriteResult writeFile(TrvRunState& st, const Rows& rows, const QString& path, int version, OutputFiles* files)
{
    WriteResult result;
    if (rows.empty())
        return result;
    LineContext c;
    c.version = version;
    c.outKind = st.outKind;
    c.setSuryo = st.setSuryo;
    c.codeScheme = st.codeScheme() ? &st : nullptr;
    if (const auto refused = fitAll(rows, c)) {
        result.outcome = WriteOutcome::Refused;
        result.message = *refused;
        return result;
    }
    OutputFiles own;
    OutputFiles& f = files ? *files : own;
    if (!f.writeWhole(path, [&](QIODevice& dev) { return writeAll(dev, rows, st.kojiName, c); }))
        return result;
    result.outcome = WriteOutcome::Written;
    return result;
}

} // namespace

std::optional<QString> FieldFit_Chk(const std::vector<MeisaiRow>& rows, const LineContext& c)
{
    return fitAll(rows, c);
}

std::unique_ptr<QFileDevice> OutputFiles::create(const QString& path)
{
    return std::make_unique<QFile>(path);
}

bool OutputFiles::writeWhole(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    platform::paths::removeLeftWorkFiles(QFileInfo(path).absolutePath(), false, {}, platform::paths::Depth::FolderOnly);
    const QString work = platform::paths::workFileFor(path, QStringLiteral("export"));
    bool ok = false;
    {
        std::unique_ptr<QFileDevice> dev = create(work);
        if (dev->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ok = write(*dev) && dev->flush();
            dev->close();
            ok = ok && dev->error() == QFileDevice::NoError;
        }
    }
    if (ok)
        ok = std::rename(QFile::encodeName(work).constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok)
        QFile::remove(work);
    return ok;
}

bool writeLines(QIODevice& out, const std::vector<MeisaiRow>& rows, const Value& kojiName, const LineContext& c)
{
    return writeAll(out, rows, kojiName, c);
}

std::vector<const MeisaiRow*> fileOrder(const Statement& s)
{
    std::vector<const MeisaiRow*> out;
    out.reserve(size_t(s.size()));
    for (const MeisaiRow& r : s.rows())
        out.push_back(&r);
    // 階層コード２, 第１階層２ … 第７階層２, 出力順; a Null (nullopt) comes
    // before every number, as in the table's index.
    auto key = [](const MeisaiRow* r) {
        return std::tie(r->kaisou2, r->parent[0], r->parent[1], r->parent[2], r->parent[3], r->parent[4], r->parent[5],
                        r->parent[6], r->order);
    };
    std::stable_sort(out.begin(), out.end(), [&](const MeisaiRow* a, const MeisaiRow* b) { return key(a) < key(b); });
    return out;
}

WriteResult TxtFile_Write(TrvRunState& st, const QString& path, int version, OutputFiles* files)
{
    std::vector<MeisaiRow> rows;
    try {
        st.cnWork->execute(QStringLiteral("UPDATE 内訳明細 SET 均等割 = 0 WHERE 均等割 IS NULL"));
        rows = readStatement(*st.cnWork);
    } catch (const platform::Error& e) {
        WriteResult result;
        result.message = e.description();
        return result;
    }
    return writeFile(st, rows, path, version, files);
}

WriteResult TxtFile_WriteStatement(TrvRunState& st, const QString& path, int version, OutputFiles* files)
{
    return writeFile(st, fileOrder(st.meisai), path, version, files);
}

} // namespace modOutTrv
