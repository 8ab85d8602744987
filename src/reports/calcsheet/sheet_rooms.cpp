#include "reports/calcsheet/sheet_rooms.h"

#include "platform/db/connection.h"
#include "reports/calcsheet/sheet_values.h"
#include "reports/calcsheet/room_range.h"
#include "reports/runtime/field_helpers.h"

#include <algorithm>

namespace PrintP_ShiageK {

using platform::Value;

namespace {

using PrintP_ShiageK::values::blank;
using PrintP_ShiageK::values::number;
using PrintP_ShiageK::values::text;


} // namespace

QString RoomKey(int naigai, int recClass, qint64 key, const QString& roomNo)
{
    auto four = [](qint64 n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); };
    return four(naigai) + four(recClass) + four(key) + roomNo.trimmed().rightJustified(4, QLatin1Char(' '));
}

ClassDefaults ClassDefaults::read(platform::db::Connection& work)
{
    ClassDefaults d;
    if (auto rs = work.query(QStringLiteral("SELECT V4_Opt_仕上区分既定値_内部, V4_Opt_仕上区分既定値_外部, V4_Opt_仕上区分既定値_雑 "
                                            "FROM オプションＶ４ WHERE キー = 1"));
        !rs->eof()) {
        d.interior = number(rs->value(0));
        d.exterior = number(rs->value(1));
        d.misc = number(rs->value(2));
    }
    return d;
}

std::vector<SheetRoom> ReadSheetRooms(platform::db::Connection& work, int typeKbn, Csv_Create::NaigaiSort sort)
{
    return ReadSheetRooms(work, typeKbn, sort, ClassDefaults::read(work));
}

std::vector<SheetRoom> ReadSheetRooms(platform::db::Connection& work, int typeKbn, Csv_Create::NaigaiSort sort,
                                      const ClassDefaults& defaults)
{
    const RoomRange range = RoomRange::read(work, typeKbn);
    QHash<QString, int> naigai;
    if (typeKbn == 0)
        for (auto rs = work.query(QStringLiteral("SELECT 階ｺｰﾄﾞ, 内外 FROM 階構成")); !rs->eof(); rs->moveNext())
            if (!naigai.contains(text(rs->value(0)).trimmed()))
                naigai.insert(text(rs->value(0)).trimmed(), number(rs->value(1)));
    std::vector<SheetRoom> out;
    auto rs = work.query(typeKbn == 0 ? QStringLiteral("SELECT * FROM O_仕上拾Ｄ１") : QStringLiteral("SELECT * FROM O_仕上拾D1TYPE"));
    const int n = rs->fieldCount();
    for (; !rs->eof(); rs->moveNext()) {
        SheetRoom r;
        for (int i = 0; i < n; ++i)
            r.columns.insert(rs->field(i).name, rs->value(i));
        r.floor1 = text(r.value(QStringLiteral("階ｺｰﾄﾞ1")));
        r.floor2 = text(r.value(QStringLiteral("階ｺｰﾄﾞ2")));
        r.roomNo = text(r.value(QStringLiteral("部屋ＮＯ")));
        r.recClass = number(r.value(QStringLiteral("仕上区分ｺｰﾄﾞ")));
        if (r.recClass == 0) {
            const QString f = r.floor1.trimmed();
            r.recClass = f == QStringLiteral("GG") ? defaults.exterior : f == QStringLiteral("ZZ") ? defaults.misc : defaults.interior;
        }
        r.columns.insert(QStringLiteral("Rec仕上区分ｺｰﾄﾞ"), platform::Value(r.recClass));
        if (!range.contains(RangeRoom{r.floor1, r.roomNo, r.recClass}))
            continue;
        if (typeKbn == 0) {
            const std::optional<qint64> k = range.floorKey(r.floor1);
            r.known = k.has_value();
            r.key = k.value_or(0);
            r.naigai = naigai.value(r.floor1.trimmed(), 0);
        } else {
            r.key = mdlACT::LeadingDigits(r.floor1);
        }
        out.push_back(std::move(r));
    }
    const bool outsideFirst = sort.order == Csv_Create::NaigaiOrder::OutsideFirst;
    auto area = [&](const SheetRoom& r) { return outsideFirst ? -(r.naigai % 3) : r.naigai; };
    std::stable_sort(out.begin(), out.end(), [&](const SheetRoom& a, const SheetRoom& b) {
        if (typeKbn != 0)
            return std::tie(a.recClass, a.floor1, a.roomNo) < std::tie(b.recClass, b.floor1, b.roomNo);
        const int aa = area(a), ab = area(b);
        return std::make_tuple(!a.known, aa, a.recClass, a.key, a.roomNo) <
               std::make_tuple(!b.known, ab, b.recClass, b.key, b.roomNo);
    });
    return out;
}

} // namespace PrintP_ShiageK
