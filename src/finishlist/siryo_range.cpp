/*
 * Supplies twenty part-code bounds from one settings row, with fixed defaults behind them. The
 * order of the column list decides which entry a column fills. A missing row, a Null among the
 * first ten or an exception leads to SiryoRange::defaults().
 */
#include "finishlist/siryo_range.h"

#include "platform/db/connection.h"
#include "platform/error.h"

namespace finishlist {

SiryoRange SiryoRange::defaults()
{
    SiryoRange r;
    // The pairs follow the element order, not the number order: cornice 050 to 059 comes before
    // ceiling 040 to 049 and wall 030 to 039. Entries 10 to 19 stay empty.
    const char* first[10] = {"010", "019", "020", "029", "050", "059", "040", "049", "030", "039"};
    for (int i = 0; i < 10; ++i)
        r.entry[i] = QString::fromLatin1(first[i]);
    return r;
}

SiryoRange Read_SiryoSuryoSet(platform::db::Connection& db, const std::function<void(const QString&)>& notice)
{
    static const char16_t* const cols[20] = {
        u"床１", u"床２", u"巾木１", u"巾木２", u"廻縁１", u"廻縁２", u"天井１", u"天井２", u"壁１", u"壁２",
        u"床３", u"床４", u"巾木３", u"巾木４", u"廻縁３", u"廻縁４", u"天井３", u"天井４", u"壁３", u"壁４"};
    try {
        QString sql = QStringLiteral("SELECT ");
        for (int i = 0; i < 20; ++i)
            sql += (i ? QStringLiteral(", ") : QString()) + QString::fromUtf16(cols[i]);
        sql += QStringLiteral(" FROM 資料数量設定");
        auto rs = db.query(sql);
        if (rs->eof()) {
            if (notice)
                notice(QStringLiteral("資料数量設定　ﾚｺｰﾄﾞなし"));
            return SiryoRange::defaults();
        }
        SiryoRange r;
        for (int i = 0; i < 20; ++i) {
            const platform::Value v = rs->value(i);
            if (v.isNull()) {
                // A first range must be complete, so one Null here drops the entries already read.
                if (i < 10)
                    return SiryoRange::defaults();
                r.entry[i] = QString();
                continue;
            }
            // Right-aligned in three characters (a longer text unchanged).
            const QString t = v.toText();
            // The value 5 becomes two blanks and "5".
            r.entry[i] = t.size() >= 3 ? t : QString(3 - t.size(), QLatin1Char(' ')) + t;
        }
        return r;
    } catch (...) {
        return SiryoRange::defaults();
    }
}

} // namespace finishlist
