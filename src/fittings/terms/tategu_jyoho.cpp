/*
 * Works out what a fitting term in a finish formula is worth: an area or length that depends on
 * the part and the fitting's shape, or one bare dimension. Lookup is the centre; it asks a
 * TermData for the options, the room's skirting height and the fitting's sizes, and passes them to
 * ZogenCal_Bui for the value and ZogenShiki_Bui for the same calculation as text. The TermData is
 * either a direct reader, which queries the database on each request, or TermCache, which has to
 * be loaded first and then answers from memory. EngineTerms offers Lookup to the formula engine
 * and turns a database error into a false answer.
 */
#include "fittings/terms/tategu_jyoho.h"

#include "fittings/store/codec.h"

#include "platform/error.h"
#include "takeoff/expand/cell_text.h"
#include "platform/messages.h"
#include "platform/value_text.h"

#include <QVarLengthArray>

#include <algorithm>
#include <optional>
#include <charconv>

namespace tategu_jyoho {

using platform::Error;
using platform::Value;
using platform::db::Params;
using platform::db::Recordset;
using platform::db::RowArray;

namespace {

using cell_text::rtrimmed;
using cell_text::trimmed;
QString textOf(const Value& v) { return cell_text::text(v); }




// Preference of the fitting's 内外 by room category.
const char16_t* preference(QStringView naigai)
{
    // The place of a character is its rank, the first being best. A room of kind 1 takes a fitting
    // of kind 1, then a blank one, then kind 0. ScreenReads uses the index as a sort key;
    // CalcReads and TermCache walk the string from the left.
    if (naigai == u"1")
        return u"1 0";
    if (naigai == u" " || naigai.isEmpty())
        return u" 01";
    return u"0 1";
}

BuiRange readOptions(Connection& db)
{
    BuiRange r;
    auto rs = db.query(QStringLiteral("SELECT * FROM オプションＶ２"));
    if (rs->eof())
        return r;
    // The order of these names fixes the first index of range, which groupOf and circleIsZero
    // address through the BuiRange constants, so the two must agree. A pair of columns is, for
    // example, 建具部位床１Ｓ and 建具部位床１Ｅ, the lower and upper part code.
    static const char16_t* parts[5] = {u"床", u"巾木", u"壁", u"廻縁", u"天井"};
    static const char16_t* nums[3] = {u"１", u"２", u"３"};
    for (int p = 0; p < 5; ++p)
        for (int n = 0; n < 3; ++n)
            for (int e = 0; e < 2; ++e) {
                const QString col = QStringLiteral("建具部位") + QString::fromUtf16(parts[p]) + QString::fromUtf16(nums[n]) +
                                    (e ? QStringLiteral("Ｅ") : QStringLiteral("Ｓ"));
                r.range[p][n][e] = WholeNumber(textOf(rs->value(col)));
            }
    const QString s = textOf(rs->value(QStringLiteral("建具計算式設定")));
    // Just the first character counts: "1" and "12" both give 1, and a blank or a leading letter
    // gives 0.
    r.setting = (!s.isEmpty() && s[0] >= u'0' && s[0] <= u'9') ? s[0].unicode() - u'0' : 0;
    return r;
}

QString roomTable(int kind)
{
    return kind == 2 ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１");
}

// The part group of a part code, or of a unit code in unit mode.
enum class Group { None, FloorCeiling, SkirtCornice, Wall };

// Both ends belong to the range.
bool holds(const int rg[2], int p) { return rg[0] <= p && p <= rg[1]; }

Group groupOf(int p, bool unitMode, const BuiRange& r)
{
    // In unit mode p is a unit code and the configured ranges play no part: 1 is measured as a
    // length, 2 as a wall, and other codes give nothing.
    if (unitMode)
        return p == 1 ? Group::SkirtCornice : p == 2 ? Group::Wall : Group::None;
    // A range left at 0 to 0 would otherwise claim part code 0.
    if (p == 0)
        return Group::None;
    // The groups are tried in a fixed order, so a code lying in overlapping ranges goes to floor
    // and ceiling first, then skirting and cornice, then wall.
    for (int n = 0; n < 3; ++n)
        if (holds(r.range[BuiRange::Floor][n], p) || holds(r.range[BuiRange::Ceiling][n], p))
            return Group::FloorCeiling;
    for (int n = 0; n < 3; ++n)
        if (holds(r.range[BuiRange::Skirting][n], p) || holds(r.range[BuiRange::Cornice][n], p))
            return Group::SkirtCornice;
    for (int n = 0; n < 3; ++n)
        if (holds(r.range[BuiRange::Wall][n], p))
            return Group::Wall;
    return Group::None;
}

// Shape 13 (a circle) gives nothing in skirting and cornice parts only.
bool circleIsZero(int p, bool unitMode, const BuiRange& r)
{
    if (unitMode)
        return p == 1;
    for (int n = 0; n < 3; ++n)
        if (holds(r.range[BuiRange::Skirting][n], p) || holds(r.range[BuiRange::Cornice][n], p))
            return true;
    return false;
}

// Shapes that share one formula share a class. Blank is a fitting without a shape code, Other a
// code the table in classOf does not list.
enum class ShapeClass { Blank, Plain, Framed, S9, S10, S11, Circle, Other };

ShapeClass classOf(const QString& shape)
{
    if (shape.isEmpty())
        return ShapeClass::Blank;
    static const QHash<QString, ShapeClass> m = {
        {QStringLiteral("2"), ShapeClass::Plain},  {QStringLiteral("3"), ShapeClass::Plain},
        {QStringLiteral("6"), ShapeClass::Plain},  {QStringLiteral("7"), ShapeClass::Plain},
        {QStringLiteral("8"), ShapeClass::Plain},  {QStringLiteral("1"), ShapeClass::Framed},
        {QStringLiteral("4"), ShapeClass::Framed}, {QStringLiteral("5"), ShapeClass::Framed},
        {QStringLiteral("9"), ShapeClass::S9},     {QStringLiteral("10"), ShapeClass::S10},
        {QStringLiteral("12"), ShapeClass::S10},   {QStringLiteral("11"), ShapeClass::S11},
        {QStringLiteral("13"), ShapeClass::Circle},
    };
    // The match is on the exact text, so "02" is not "2" and falls to Other.
    return m.value(shape, ShapeClass::Other);
}

} // namespace

int WholeNumber(QStringView text)
{
    return static_cast<int>(fittings::codec::LeadingNumber(text, true));
}

double ZogenCal_Bui(int p, bool unitMode, const FittingSizes& f, double K, const BuiRange& r)
{
    // W, H, A and B come in metres from the readers, while K is in millimetres and is brought to
    // metres as k.
    const ShapeClass sc = classOf(f.shape);
    const double W = f.W, H = f.H, A = f.A, B = f.B, k = K / 1000;
    // A circle is settled before the group is known, so a part outside the configured ranges still
    // gets its area.
    if (sc == ShapeClass::Circle)
        return circleIsZero(p, unitMode, r) ? 0 : W * W * 3.14;
    const Group g = groupOf(p, unitMode, r);
    if (g == Group::None || sc == ShapeClass::Other)
        return 0;
    // The skirting height shortens a fitting only on a wall, and only when the fitting carries the
    // skirting mark.
    const bool wallFlag = g == Group::Wall && f.skirting;
    switch (sc) {
    case ShapeClass::Blank:
        // With W 0.9, H 2 and K 60, skirting gives 0.9, a marked fitting on a wall 0.9 × 1.94 =
        // 1.746, and other cases 1.8.
        return g == Group::SkirtCornice ? W : wallFlag ? W * (H - k) : W * H;
    case ShapeClass::Plain:
        return g == Group::SkirtCornice ? W : wallFlag ? W * (H - k) - A * B : W * H - A * B;
    case ShapeClass::Framed:
        if (g == Group::SkirtCornice)
            return W - A;
        if (!wallFlag)
            return W * H - A * B;
        // Setting 1 takes the skirting strip off over W - A alone; other settings take it off over
        // A as well, that is over the whole W. With W 2, H 2, A 0.8, B 1 and K 100 the area 3.2
        // becomes 3.08 or 3.0.
        return r.setting == 1 ? W * H - A * B - (W - A) * k : W * H - A * B - (W - A) * k - A * k;
    case ShapeClass::S9:
        // The upper part is W wide and H - B high, the lower one A wide and B high. Only the lower
        // part meets the skirting, so k shortens B: W 2, H 2, A 0.8, B 1 and K 100 give 2 + 0.8 ×
        // 0.9 = 2.72.
        return g == Group::SkirtCornice ? A : wallFlag ? W * (H - B) + A * (B - k) : W * (H - B) + A * B;
    case ShapeClass::S10:
        if (g == Group::SkirtCornice)
            return W - A;
        if (!wallFlag)
            return (W - A) * H + A * B;
        // The area is a full-height strip W - A wide plus a piece A by B; the setting decides, as
        // for the framed shapes, whether the skirting under A also comes off.
        return r.setting == 1 ? (W - A) * H + A * B - (W - A) * k : (W - A) * H + A * B - (W - A) * k - A * k;
    case ShapeClass::S11:
        // Same area as shape 9, but the skirting runs along the whole W: W 2, H 2, A 0.8, B 1 and
        // K 100 give 2.8 - 0.2 = 2.6.
        return g == Group::SkirtCornice ? W : wallFlag ? W * (H - B) + A * B - W * k : W * (H - B) + A * B;
    default:
        return 0;
    }
}

QString ZogenShiki_Bui(int p, bool unitMode, const FittingSizes& f, double K, const BuiRange& r)
{
    // The branches mirror ZogenCal_Bui one for one; a formula changed there has to change here
    // too, or the text shown no longer evaluates to the value used.
    const ShapeClass sc = classOf(f.shape);
    const QString W = NumberText(f.W), H = NumberText(f.H), A = NumberText(f.A), B = NumberText(f.B),
                  k = QStringLiteral("(") + NumberText(K) + QStringLiteral("/1000)");
    if (sc == ShapeClass::Circle)
        return circleIsZero(p, unitMode, r) ? QStringLiteral("0") : W + QStringLiteral("^2*3.14");
    const Group g = groupOf(p, unitMode, r);
    if (g == Group::None)
        return QStringLiteral("0");
    const bool wallFlag = g == Group::Wall && f.skirting;
    const QString WH = W + u'*' + H, AB = A + u'*' + B, WmA = u'(' + W + u'-' + A + u')';
    switch (sc) {
    case ShapeClass::Blank:
        // This form writes the skirting height with a blank before 1000, as in 1*(2-(60/ 1000));
        // the other forms use k from above, without the blank.
        return g == Group::SkirtCornice ? W
               : wallFlag ? W + QStringLiteral("*(") + H + QStringLiteral("-(") + NumberText(K) + QStringLiteral("/ 1000))")
                          : WH;
    case ShapeClass::Plain:
        return g == Group::SkirtCornice ? W
               : wallFlag ? W + QStringLiteral("*(") + H + u'-' + k + QStringLiteral(")-") + AB
                          : WH + u'-' + AB;
    case ShapeClass::Framed:
        if (g == Group::SkirtCornice)
            return W + u'-' + A;
        if (!wallFlag)
            return WH + u'-' + AB;
        return r.setting == 1 ? WH + u'-' + AB + QStringLiteral("-(") + WmA + u'*' + k + u')'
                              : WH + u'-' + AB + QStringLiteral("-(") + WmA + u'*' + k + QStringLiteral(")-(") + A +
                                    u'*' + k + u')';
    case ShapeClass::S9: {
        const QString base = W + QStringLiteral("*(") + H + u'-' + B + QStringLiteral(")+");
        return g == Group::SkirtCornice ? A
               : wallFlag ? base + A + QStringLiteral("*(") + B + u'-' + k + u')'
                          : base + AB;
    }
    case ShapeClass::S10: {
        if (g == Group::SkirtCornice)
            return W + u'-' + A;
        const QString base = WmA + u'*' + H + u'+' + AB;
        if (!wallFlag)
            return base;
        return r.setting == 1 ? base + u'-' + WmA + u'*' + k
                              : base + u'-' + WmA + u'*' + k + QStringLiteral("-(") + A + u'*' + k + u')';
    }
    case ShapeClass::S11: {
        const QString base = W + QStringLiteral("*(") + H + u'-' + B + QStringLiteral(")+") + AB;
        return g == Group::SkirtCornice ? W : wallFlag ? base + QStringLiteral("-(") + W + u'*' + k + u')' : base;
    }
    default:
        // A shape without a formula gives empty text here, whereas a part outside the groups gives
        // "0"; ZogenCal_Bui returns 0 for both.
        return QString();
    }
}

TermResult Lookup(TermData& data, double roomKey, QStringView term, QStringView partOrUnit, int kind,
                  const TermEnv& env, bool withText)
{
    TermResult res;
    const BuiRange opts = data.options();
    const std::optional<double> K = data.roomSkirting(roomKey, kind);
    // Without a room nothing is looked up, and the result stays as constructed: dimension is not
    // set even if the term has a selector.
    if (!K)
        return res;
    // The last colon splits the term, so a symbol may itself contain one: "A:1:W" is the symbol
    // "A:1" with selector "W". A term ending in a colon has an empty selector and counts as a
    // plain term.
    const qsizetype colon = term.lastIndexOf(u':');
    const QStringView symbol = colon < 0 ? term : term.first(colon);
    const QStringView selector = colon < 0 ? QStringView() : term.sliced(colon + 1);
    const std::optional<FittingSizes> f = data.fitting(symbol, env.heyaNaigai);
    if (selector.isEmpty()) {
        if (f) {
            const int p = WholeNumber(partOrUnit);
            const bool unitMode = env.siageListKbn != 0;
            res.value = ZogenCal_Bui(p, unitMode, *f, *K, opts);
            if (withText)
                res.text = ZogenShiki_Bui(p, unitMode, *f, *K, opts);
        }
        return res;
    }
    // Set even when no fitting is found, because callers treat dimensions differently:
    // Calc_MinusShiage, for one, leaves them out of the terms it puts back.
    res.dimension = true;
    if (f) {
        // The case matters: capitals give the body's width and height, small letters its second
        // pair of sizes. An unknown selector leaves the value as constructed.
        if (selector == u"W")
            res.value = f->W;
        else if (selector == u"H")
            res.value = f->H;
        else if (selector == u"w")
            res.value = f->A;
        else if (selector == u"h")
            res.value = f->B;
    }
    if (withText)
        res.text = NumberText(res.value);
    return res;
}

// ---------------------------------------------------------------- direct reads

namespace {

std::unique_ptr<Recordset> openOrReport(Connection& db, const QString& sql);

// Reads for an open screen, where rooms go by キー１. It keeps references to the connection and to
// env, so both must outlive it.
class ScreenReads : public TermData {
public:
    ScreenReads(Connection& db, const TermEnv& env) : db_(db), env_(env) {}
    BuiRange options() override { return readOptions(db_); }
    std::optional<double> roomSkirting(double roomKey, int kind) override
    {
        if (roomKey != 0) {
            auto rs = db_.query(QStringLiteral("SELECT 巾木 FROM ") + roomTable(kind) + QStringLiteral(" WHERE キー１ = ?"),
                                Params{Value(roomKey)});
            if (!rs->eof())
                return StoredNumber(rs->value(0));
        }
        // Key 0 and a room not yet stored both end here, with the skirting height held by the open
        // screen.
        return env_.openScreenSkirting;
    }
    std::optional<FittingSizes> fitting(QStringView symbol, QStringView heyaNaigai) override
    {
        const QString sym = rtrimmed(symbol);
        const QString cols = QStringLiteral("建具記号, 内外, 建具形状, 本体巾, 本体高さ, 本体増減巾, 本体増減高さ, 巾木指示");
        auto rs = db_.query(QStringLiteral("SELECT ") + cols + QStringLiteral(" FROM O_建具拾１ WHERE RTRIM(建具記号) = ? UNION ALL SELECT ") +
                                cols + QStringLiteral(" FROM O_建具拾1TYPE WHERE RTRIM(建具記号) = ?"),
                            Params{Value(sym), Value(sym)});
        struct Cand {
            int rank;
            FittingSizes f;
        };
        std::vector<Cand> cands;
        const QStringView pref(preference(heyaNaigai));
        for (; !rs->eof(); rs->moveNext()) {
            // The database compares by the column's collation, which may treat different letters
            // as equal; this test keeps exact matches only.
            if (rtrimmed(textOf(rs->value(0))) != sym)
                continue;
            const QString ng = textOf(rs->value(1));
            // A missing kind counts as a blank, which has its own place in the preference. Values
            // longer than one character, or not in the preference, drop the row.
            const qsizetype rank = pref.indexOf(ng.isEmpty() ? QChar(u' ') : ng[0]);
            if (ng.size() > 1 || rank < 0)
                continue;
            FittingSizes f;
            f.shape = trimmed(textOf(rs->value(2)));
            // Stored sizes are divided by 1000, so 900 becomes 0.9, the unit ZogenCal_Bui works
            // in.
            f.W = StoredNumber(rs->value(3)) / 1000;
            f.H = StoredNumber(rs->value(4)) / 1000;
            f.A = StoredNumber(rs->value(5)) / 1000;
            f.B = StoredNumber(rs->value(6)) / 1000;
            const QString sk = textOf(rs->value(7));
            f.skirting = !(sk.isEmpty() || sk == QLatin1String("0") || sk == QLatin1String(" "));
            cands.push_back({int(rank), f});
        }
        if (cands.empty())
            return std::nullopt;
        // The stable sort keeps rows of equal rank in the order they were read, so the first of
        // them is taken.
        std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) { return a.rank < b.rank; });
        return cands.front().f;
    }

private:
    Connection& db_;
    const TermEnv& env_;
};

// The calculation's reads of one call: the room by its 連番, then the flat
// fitting rows in their order, the first row of the symbol for each 内外 of
// the preference, its height row the one after it.
class CalcReads : public TermData {
public:
    explicit CalcReads(Connection& db) : db_(db) {}
    BuiRange options() override { return readOptions(db_); }
    std::optional<double> roomSkirting(double roomKey, int kind) override
    {
        if (roomKey == 0)
            return std::nullopt;
        auto rs = openOrReport(db_, QStringLiteral("SELECT 連番, 巾木 FROM ") + roomTable(kind));
        // The first row with this 連番 wins, the rule TermCache::loadRooms follows as well. There is
        // no fallback to an open screen here.
        for (; !rs->eof(); rs->moveNext())
            if (!rs->value(0).isNull() && !rs->value(0).isEmpty() && rs->value(0).toDouble() == roomKey)
                return StoredNumber(rs->value(1));
        return std::nullopt;
    }
    std::optional<FittingSizes> fitting(QStringView symbol, QStringView heyaNaigai) override
    {
        // The sort order is part of the data: a fitting's height stands in the row after its
        // width, and another order would pair sizes of different fittings.
        auto rs = openOrReport(db_, QStringLiteral("SELECT 建具記号, 内外, 建具形状, 巾木指示, 建具, 増減分 FROM O_建具拾C1 "
                                                    "ORDER BY タイプ区分, 連番, 枝番"));
        const RowArray all = rs->eof() ? RowArray{} : rs->getRows();
        const QString sym = rtrimmed(symbol);
        // The kinds form the outer loop, so a row of a better kind wins over an earlier row of a
        // lesser one.
        for (QChar want : QStringView(preference(heyaNaigai))) {
            const QString w = want == u' ' ? QString() : QString(want);
            for (int i = 0; i < all.rowCount; ++i) {
                if (rtrimmed(textOf(all.at(0, i))) != sym || rtrimmed(textOf(all.at(1, i))) != w)
                    continue;
                FittingSizes f;
                f.shape = trimmed(textOf(all.at(2, i)));
                const QString sk = textOf(all.at(3, i));
                f.skirting = !(sk.isEmpty() || sk == QLatin1String("0") || sk == QLatin1String(" "));
                f.W = StoredNumber(all.at(4, i)) / 1000;
                f.A = StoredNumber(all.at(5, i)) / 1000;
                // A symbol in the very last row has no height row; H and B then keep their initial
                // values.
                if (i + 1 < all.rowCount) {
                    f.H = StoredNumber(all.at(4, i + 1)) / 1000;
                    f.B = StoredNumber(all.at(5, i + 1)) / 1000;
                }
                return f;
            }
        }
        return std::nullopt;
    }

private:
    Connection& db_;
};

// Answers nothing at all. As roomSkirting gives no room, Lookup returns before it asks for a
// fitting.
class NotFound : public TermData {
public:
    BuiRange options() override { return {}; }
    std::optional<double> roomSkirting(double, int) override { return std::nullopt; }
    std::optional<FittingSizes> fitting(QStringView, QStringView) override { return std::nullopt; }
};

std::unique_ptr<Recordset> openOrReport(Connection& db, const QString& sql)
{
    try {
        return db.query(sql);
    } catch (const Error&) {
        platform::msgBox(QStringLiteral("テーブルを開くことができません。"), platform::mb::Critical, QStringLiteral("建具情報"));
        platform::msgBox(QStringLiteral("オープン処理でエラーが発生しました。処理を終了します。"), platform::mb::OKOnly,
                         QStringLiteral("確認"));
        // The error goes on after the two boxes, so the calling read is abandoned;
        // EngineTerms::fitting and Calc_MinusShiage catch it further up.
        throw;
    }
}

} // namespace

std::unique_ptr<TermData> DirectReads(Connection& db, ReadMode mode, int /*kind*/, const TermEnv& env)
{
    // The reader refers to db, and in screen mode to env, without copying them, so it must not
    // outlive either.
    switch (mode) {
    case ReadMode::Screen:
        return std::make_unique<ScreenReads>(db, env);
    case ReadMode::Calculation:
        return std::make_unique<CalcReads>(db);
    case ReadMode::Nothing:
        break;
    }
    return std::make_unique<NotFound>();
}

double Calc_TateguZogen(Connection& db, double roomKey, QStringView term, QStringView partOrUnit, ReadMode mode,
                        int kind, const TermEnv& env, bool& sunpoFlg)
{
    // A new reader per call means the options, the room and the fitting are queried again for each
    // term; TermCache serves runs over many terms.
    auto data = DirectReads(db, mode, kind, env);
    const TermResult r = Lookup(*data, roomKey, term, partOrUnit, kind, env);
    // The flag is raised here but not lowered, so a caller has to clear it before the call to
    // learn about this term alone.
    if (r.dimension)
        sunpoFlg = true;
    return r.value;
}

double Calc_TateguZogenOther(Connection& other, double roomKey, QStringView term, QStringView partOrUnit, ReadMode mode,
                             int kind, const TermEnv& env, bool& sunpoFlg)
{
    return Calc_TateguZogen(other, roomKey, term, partOrUnit, mode, kind, env, sunpoFlg);
}

QString Get_TateguZogenShiki(Connection& db, double roomKey, QStringView term, QStringView partOrUnit, ReadMode mode,
                             int kind, const TermEnv& env, bool& sunpoFlg)
{
    auto data = DirectReads(db, mode, kind, env);
    const TermResult r = Lookup(*data, roomKey, term, partOrUnit, kind, env);
    if (r.dimension)
        sunpoFlg = true;
    return r.text;
}

// ---------------------------------------------------------------- cache

void TermCache::loadRooms(Connection& db)
{
    // Emptied before the reads, so a failure midway cannot leave rooms of an earlier load behind.
    // Slot 0 holds the finish rooms, slot 1 those of the type take-off, matching the choice in
    // roomSkirting.
    for (auto& r : rooms_)
        r.clear();
    options_ = readOptions(db);
    for (int k = 0; k < 2; ++k) {
        auto rs = openOrReport(db, QStringLiteral("SELECT 連番, 巾木 FROM ") + roomTable(k == 1 ? 2 : 1));
        for (; !rs->eof(); rs->moveNext()) {
            const Value key = rs->value(0);
            if (key.isNull() || key.isEmpty())
                continue;
            const qint64 n = static_cast<qint64>(key.toDouble());
            // Rooms are kept by whole number; a key such as 12.5 does not survive the conversion
            // and is left out, and roomSkirting refuses such keys too.
            if (static_cast<double>(n) != key.toDouble())
                continue;
            // The first row of a repeated 連番 stays, as in the row scan of CalcReads.
            if (!rooms_[k].contains(n))
                rooms_[k].insert(n, StoredNumber(rs->value(1)));
        }
    }
}

// A row with a symbol (mostly a fitting's first) takes its own sizes and
// those of the row after it; only those rows' values are read, as the rows
// come (the symbol's row waits for the next one). Fields 0 to 5: 建具記号,
// 内外, 建具形状, 巾木指示, 建具, 増減分.
template <class Next, class Text, class Number>
void TermCache::takeFlatRows(Next next, Text text, Number value)
{
    rows_.clear();
    std::optional<std::pair<QString, Row>> waiting;
    const auto keep = [&] {
        rows_[waiting->first].push_back(waiting->second);
        waiting.reset();
    };
    while (next()) {
        // Copied at once, because text may hand out a view into a buffer that its next call
        // overwrites, as loadFlatRows does with shown.
        QString symbol = rtrimmed(text(0));
        if (!waiting && symbol.isEmpty())
            continue;
        const double size = StoredNumber(value(4)) / 1000, part = StoredNumber(value(5)) / 1000;
        // Whatever row comes next completes the waiting fitting, even one with its own symbol; its
        // size then serves as the height of the one before and as its own width. Rows "A1" 900 and
        // "" 2000 give W 0.9 and H 2.
        if (waiting) {
            waiting->second.sizes.H = size;
            waiting->second.sizes.B = part;
            keep();
        }
        if (symbol.isEmpty())
            continue;
        Row row;
        row.naigai = rtrimmed(text(1));
        row.sizes.shape = trimmed(text(2));
        const QStringView skirting = text(3);
        row.sizes.skirting = !(skirting.isEmpty() || skirting == u"0" || skirting == u" ");
        row.sizes.W = size;
        row.sizes.A = part;
        waiting.emplace(std::move(symbol), std::move(row));
    }
    // The last row had a symbol and nothing followed it, so the fitting is stored without a
    // height, just as CalcReads returns it.
    if (waiting)
        keep();
}

void TermCache::load(Connection& db)
{
    // Cleared before the queries, so if one of them throws, no fittings of an earlier load remain.
    rows_.clear();
    flatRowsLoaded_ = false;
    loadRooms(db);
    auto rs = openOrReport(db, QStringLiteral("SELECT 建具記号, 内外, 建具形状, 巾木指示, 建具, 増減分 FROM O_建具拾C1 "
                                               "ORDER BY タイプ区分, 連番, 枝番"));
    bool first = true;
    takeFlatRows(
        [&] {
            // The opened record set already stands on its first row; moving on the first call
            // would lose it.
            if (!first)
                rs->moveNext();
            first = false;
            return !rs->eof();
        },
        [&](int i) { return rs->textView(i); }, [&](int i) { return rs->value(i); });
}

void TermCache::loadFlatRows(const platform::db::RowArray& rows, const FlatColumns& columns)
{
    // The order of these places is the field numbering 0 to 5 that takeFlatRows uses. The rows
    // must come sorted as in load, since heights are found by position; rooms and options are not
    // touched here and need loadRooms.
    const int places[] = {columns.symbol, columns.naigai, columns.shape, columns.skirting, columns.size, columns.part};
    int r = -1;
    // A field as the record set's textView shows it: Null as nothing.
    QString shown;
    takeFlatRows([&] { return ++r < rows.rowCount; },
                 [&](int i) -> QStringView { return platform::fieldtext::textOf(rows.at(places[i], r), shown); },
                 [&](int i) -> const Value& { return rows.at(places[i], r); });
    flatRowsLoaded_ = true;
}

std::optional<double> TermCache::roomSkirting(double roomKey, int kind)
{
    if (roomKey == 0)
        return std::nullopt;
    const qint64 n = static_cast<qint64>(roomKey);
    if (static_cast<double>(n) != roomKey)
        return std::nullopt;
    const auto& m = rooms_[kind == 2 ? 1 : 0];
    const auto it = m.constFind(n);
    if (it == m.constEnd())
        return std::nullopt;
    return it.value();
}

std::optional<FittingSizes> TermCache::fitting(QStringView symbol, QStringView heyaNaigai)
{
    // The symbols were stored without trailing blanks, so the one asked for is trimmed the same
    // way; otherwise the match is exact.
    const auto it = rows_.constFind(rtrimmed(symbol));
    if (it == rows_.constEnd())
        return std::nullopt;
    for (QChar want : QStringView(preference(heyaNaigai))) {
        // A blank kind is stored trimmed: the empty text.
        const QStringView w = want == u' ' ? QStringView() : QStringView(&want, 1);
        // Rows of a symbol keep their load order, so the first one of the best kind is returned,
        // the same choice CalcReads makes.
        for (const Row& r : it.value())
            if (r.naigai == w)
                return r.sizes;
    }
    return std::nullopt;
}

bool EngineTerms::fitting(const D9_Cal::Resolver::FittingQuery& q, D9_Cal::Resolver::FittingValue& out)
{
    try {
        // The engine hands over the room's inside/outside kind with each query.
        TermEnv env = env_;
        // The room's kind goes into a copy, so it holds for this query alone; a query without one
        // uses the kind in env_.
        if (!q.naigai.isEmpty())
            env.heyaNaigai = q.naigai.toString();
        TermResult r = Lookup(data_, q.roomKey, q.symbol, q.partOrUnit, q.kind, env, q.withFormula);
        out.value = r.value;
        out.dimensionSuffix = r.dimension;
        out.formula = std::move(r.text);
        return true;
    } catch (const Error&) {
        // out is filled after Lookup has returned, so a failed read leaves it as the engine passed
        // it in.
        return false;
    }
}

} // namespace tategu_jyoho
