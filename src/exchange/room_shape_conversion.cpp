/*
 * Rooms are read whole from O_仕上拾Ｄ１ into memory, then updated one by one, each by an UPDATE built
 * from column and value pairs that depend on its old shape type. Edge lengths go out in metres,
 * while 最大寸法Ｘ stays in hundredths. Converting a room empties its ﾀｲﾌﾟ, and an empty type reads as
 * a rectangle, so a second run over the same rooms would give them rectangle edges.
 */
#include "exchange/room_shape_conversion.h"

#include "common/rounding.h"
#include "platform/error.h"

#include <QStringList>

#include <map>

namespace exchange {

using platform::Value;

namespace {

// A dimension text in hundredths of a metre as metres (fixed point, four
// decimals); empty or not a number counts as 0.
double metres(const Value& v)
{
    // A null leaves ok false, so a null and an unreadable text both end at 0. 123.456 becomes
    // 1.23456 and is kept as 1.2346.
    bool ok = false;
    const double d = v.isNull() ? 0.0 : v.toDisplayText().trimmed().toDouble(&ok);
    return ok ? std::round(d / 100.0 * 10000.0) / 10000.0 : 0.0;
}

double plain(const Value& v)
{
    bool ok = false;
    const double d = v.isNull() ? 0.0 : v.toDisplayText().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

QString hundredths(double d)
{
    // Written without trailing zeros: 500 + 120 gives "620".
    return QString::number(d, 'g', 15);
}

} // namespace

void ConvRoomShape(platform::db::Connection& project)
{
    struct Room {
        Value key;
        QString number;
        int type = 0;
        Value x, y, dx, dy, h;
    };
    std::vector<Room> rooms;
    {
        // The result set goes out of scope with this block, before the first UPDATE runs on the
        // same connection.
        auto rs = project.query(QStringLiteral("SELECT キー１, 部屋ＮＯ, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, 増減寸法Ｘ, 増減寸法Ｙ, 天井, 階ｺｰﾄﾞ1 "
                                               "FROM O_仕上拾Ｄ１ ORDER BY キー１"));
        for (; !rs->eof(); rs->moveNext()) {
            const QString floor = rs->value(8).toDisplayText().trimmed();
            if (floor == QLatin1String("GG") || floor == QLatin1String("ZZ"))
                continue;
            bool ok = false;
            // A type that is null, empty or not a whole number becomes 0 and is converted as a
            // rectangle; a readable number outside 0 to 3 is kept and skipped below.
            const int type = rs->value(2).isNull() ? 0 : rs->value(2).toDisplayText().trimmed().toInt(&ok);
            rooms.push_back({rs->value(0), rs->value(1).toDisplayText().trimmed(), ok ? type : 0, rs->value(3), rs->value(4),
                             rs->value(5), rs->value(6), rs->value(7)});
        }
    }
    for (const Room& r : rooms) {
        if (r.type < 0 || r.type > 3)
            continue;
        const double X = metres(r.x), Y = metres(r.y), dX = metres(r.dx), dY = metres(r.dy), H = metres(r.h);
        std::vector<std::pair<QString, Value>> set = {
            {QStringLiteral("ﾀｲﾌﾟ"), Value(QString())},
            {QStringLiteral("下中X"), Value(X)},
            {QStringLiteral("左中Y"), Value(Y)},
        };
        switch (r.type) {
        case 0:
            set.push_back({QStringLiteral("上中X"), Value(X)});
            set.push_back({QStringLiteral("右中Y"), Value(Y)});
            break;
        case 1:
            // Maximum 500 and decrease 120 give a lower edge of 5, an upper edge of 3.8 and a
            // corner piece of 1.2.
            set.push_back({QStringLiteral("上中X"), Value(X - dX)});
            set.push_back({QStringLiteral("右中Y"), Value(Y - dY)});
            set.push_back({QStringLiteral("右上形状"), Value(1)});
            set.push_back({QStringLiteral("右上X"), Value(dX)});
            set.push_back({QStringLiteral("右上Y"), Value(dY)});
            break;
        case 2:
            set.push_back({QStringLiteral("上中X"), Value(X)});
            // dY is the height of the notch, and what remains of the side is split evenly above
            // and below it: Y 6 and dY 2 give 2, 2 and 2.
            set.push_back({QStringLiteral("右中Y"), Value(dY)});
            set.push_back({QStringLiteral("右上Y"), Value((Y - dY) / 2)});
            set.push_back({QStringLiteral("右中形状"), Value(1)});
            set.push_back({QStringLiteral("右中X"), Value(dX)});
            set.push_back({QStringLiteral("右下Y"), Value((Y - dY) / 2)});
            break;
        default:
            set.push_back({QStringLiteral("上中X"), Value(X)});
            set.push_back({QStringLiteral("右中Y"), Value(dY)});
            set.push_back({QStringLiteral("右上形状"), Value(1)});
            set.push_back({QStringLiteral("右上X"), Value(dX)});
            set.push_back({QStringLiteral("右上Y"), Value((Y - dY) / 2)});
            set.push_back({QStringLiteral("右下形状"), Value(1)});
            set.push_back({QStringLiteral("右下X"), Value(dX)});
            set.push_back({QStringLiteral("右下Y"), Value((Y - dY) / 2)});
            // The bay widens the room, so the stored maximum grows by dX. It is built from the raw
            // texts because this column keeps hundredths, and the increase it came from is emptied
            // below.
            set.push_back({QStringLiteral("最大寸法Ｘ"), Value(hundredths(plain(r.x) + plain(r.dx)))});
            break;
        }
        if (r.type != 0) {
            set.push_back({QStringLiteral("増減寸法Ｘ"), Value(QString())});
            set.push_back({QStringLiteral("増減寸法Ｙ"), Value(QString())});
        }
        // Cutting a corner leaves the perimeter of the rectangle unchanged, while a notch or bay
        // adds two sides of length dX. With X 5, Y 4, dX 1 and H 2.5, types 2 and 3 give 2 * 10 *
        // 2.5 = 50, types 0 and 1 give 45.
        const double wall = (r.type <= 1 ? 2 * (X + Y) : 2 * (X + Y + dX)) * H;
        if (wall != 0)
            set.push_back({QStringLiteral("壁巾木影響無"), kyotu::RoundCur(Value(wall), 2, kyotu::RoundMode::HalfUp)});
        QStringList assigns;
        platform::db::Params params;
        for (const auto& [column, value] : set) {
            assigns << QStringLiteral("[%1] = ?").arg(column);
            params.push_back(value);
        }
        // The key comes last because its placeholder follows those of the SET list, whose order
        // the parameters share.
        params.push_back(r.key);
        try {
            project.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ") + assigns.join(QStringLiteral(", ")) +
                                QStringLiteral(" WHERE キー１ = ?"),
                            params);
        } catch (const platform::Error& e) {
            throw platform::Error(75, QStringLiteral("部屋形状の変換に失敗しました。（部屋ＮＯ ") + r.number + QStringLiteral("）\r") +
                                          e.description());
        }
    }
}

} // namespace exchange
