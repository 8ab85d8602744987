#include "takeoff/roomcalc/siryo.h"

#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/formula/d9_cal.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/roomcalc/numtext.h"

#include <cmath>

namespace D9_Cal {

using takeoff::roomcalc::numericText;
using takeoff::roomcalc::roundHalfUp;

namespace {

// "@@@": right-aligned in three characters (longer texts unchanged).
QString rightAligned3(const QString& s)
{
    return s.size() >= 3 ? s : QString(3 - s.size(), QLatin1Char(' ')) + s;
}

// A range entry read as a whole number; empty (or unreadable) reads as 0.
long long entryNumber(const QString& e)
{
    double d = 0;
    return numericText(e, d) ? static_cast<long long>(d) : 0;
}

} // namespace

void Siryo_Add(const finishlist::SiryoRange& range, QStringView buiCode, double total, std::array<Currency, 5>& suryo)
{
    double pd = 0;
    const QString code = rightAligned3(buiCode.toString());
    if (!numericText(code, pd) || pd != std::floor(pd))
        return;
    const long long p = static_cast<long long>(pd);
    const Currency add = roundHalfUp(total, 2);
    for (int k = 0; k < SiryoKindCount; ++k) {
        if (entryNumber(range.entry[2 * k]) <= p && p <= entryNumber(range.entry[2 * k + 1])) {
            suryo[k] = suryo[k] + add;
            return;
        }
    }
    for (int k = 0; k < SiryoKindCount; ++k) {
        const QString& lo = range.entry[10 + 2 * k];
        const QString& hi = range.entry[11 + 2 * k];
        if (lo.trimmed().isEmpty() || hi.trimmed().isEmpty())
            continue;
        if (entryNumber(lo) <= p && p <= entryNumber(hi))
            suryo[k] = suryo[k] + add;
    }
}

std::array<QString, 5> Siryo_Texts(const std::array<Currency, 5>& suryo)
{
    std::array<QString, 5> t;
    for (int k = 0; k < 5; ++k)
        t[k] = formatDecimals(roundHalfUp(suryo[k], 2).toDouble(), 2);
    return t;
}

std::array<Currency, 5> Siryo_SuryoCal(const platform::GridModel& ss, const finishlist::SiryoRange& range, bool gyokeiSiji)
{
    namespace c = finishlist::layout::ss;
    std::array<Currency, 5> suryo{};
    const int last = ss.lastDataRow();
    QString bui = QStringLiteral("   ");
    bool docFlag = false;
    double sum = 0;
    for (int r = 1; r <= last; ++r) {
        if (!ss.text(c::SiageCode, r).trimmed().isEmpty()) {
            bui = ss.text(c::BuiCode, r);
            if (bui.trimmed().isEmpty())
                bui = QStringLiteral("   ");
            docFlag = false;
            sum = 0;
        }
        const bool mark = ss.text(c::Siryo, r).trimmed() == QLatin1String("1");
        const QString kei = ss.text(c::Kei, r).trimmed();
        double v = 0;
        if (!kei.isEmpty() && kei != u"エラー" && numericText(kei, v)) {
            sum += gyokeiSiji ? roundHalfUp(v, 2).toDouble() : v;
            const bool itemEnds = r == last || !ss.text(c::SiageCode, r + 1).trimmed().isEmpty();
            if (itemEnds && !bui.trimmed().isEmpty() && (docFlag || mark))
                Siryo_Add(range, bui, sum, suryo);
        }
        if (mark)
            docFlag = true;
    }
    return suryo;
}

SiryoAtari Disp_SiryoAtari(const std::array<Currency, 5>& suryo, QStringView s, QStringView l, QStringView m)
{
    struct Ratio { int kind; QStringView base; bool mayRed; };
    const Ratio ratios[6] = {{SiryoYuka, s, true},  {SiryoHabaki, l, true}, {SiryoMawaribuchi, l, true},
                             {SiryoTenjo, s, true}, {SiryoKabe, m, true},   {SiryoKabe, s, false}};
    SiryoAtari out;
    for (int i = 0; i < 6; ++i) {
        double base = 0;
        if (!numericText(ratios[i].base, base) || base == 0)
            continue;
        const Currency ratio = roundHalfUp(suryo[ratios[i].kind].toDouble() / base, 2);
        out.text[i] = formatDecimals(ratio.toDouble(), 2);
        out.red[i] = ratios[i].mayRed && ratio.scaled > Currency::Scale;
    }
    return out;
}

Currency Get_KobaiKeisu(Currency e, Currency f, int keta, QString* text)
{
    if (e.scaled == 0 || f.scaled == 0)
        return Currency{};
    const double ed = e.toDouble(), fd = f.toDouble();
    const int digits = keta == 3 ? 3 : 2;
    const Currency k = roundHalfUp(std::sqrt(ed * ed + fd * fd) / ed, digits);
    if (text)
        *text = formatDecimals(k.toDouble(), digits);
    return k;
}

int Read_KobaiKeta(platform::db::Connection& db)
{
    try {
        auto rs = db.query(QStringLiteral("SELECT V4_Opt_屋根勾配小数桁 FROM オプションＶ４"));
        if (rs->eof())
            return 2;
        const platform::Value v = rs->value(0);
        double d = 0;
        if (v.isNumeric())
            d = v.toDouble();
        else if (!v.isText() || !numericText(v.asText(), d))
            return 2;
        return d == 3 ? 3 : 2;
    } catch (...) {
        return 2;
    }
}

void Init_JidoEnzanSiki(platform::db::Connection& db, const QString& basicInfo,
                        const std::function<void(const QString&)>& error)
{
    try {
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM 自動演算式")).toInt() > 0)
            return;
        // The database name is the system's own name, never typed input; a
        // closing bracket in it would end the quoted name.
        QString name = basicInfo;
        name.replace(QLatin1Char(']'), QLatin1String("]]"));
        db.execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式, 備考) "
                                  "SELECT ﾀｲﾌﾟ, コード, 演算式, 備考 FROM [%1].dbo.自動演算式").arg(name));
    } catch (const platform::Error& e) {
        if (error)
            error(e.info().description);
    } catch (const std::exception& e) {
        if (error)
            error(QString::fromUtf8(e.what()));
    }
}

} // namespace D9_Cal
