/*
 * Builds the fixed-length record file for the timber summary from the calculated lines in C_木材拾E9.
 * The lines are filtered by the print settings and read in name, unit and size order; neighbouring
 * rows with the same key are summed into one record. Each row is weighted by the count of its room
 * and, on request, by a type count, and the loss rate is applied once per record. Quantities are
 * integers scaled by 10000 from the row to the file. The bytes are gathered in memory and written
 * at the end.
 */
#include "timber/mokuzaihead.h"

#include "common/code_text.h"
#include "app/workfile.h"
#include "platform/cp932.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <cmath>
#include <cstdint>

namespace mokuzai {

using platform::Value;

namespace {

platform::db::RowArray all(Connection& c, const QString& sql, const platform::db::Params& p = {})
{
    auto rs = c.query(sql, p);
    if (rs->eof())
        return {};
    return rs->getRows();
}

QString txt(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toText(); }
// Scaled ×10⁴, half up on the absolute value.
std::int64_t scaled(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    // A currency value already carries the ×10⁴ integer, so it is taken over without passing
    // through double.
    if (v.type() == Value::Type::Currency)
        return v.asCurrency().scaled;
    double d = 0;
    try {
        d = v.toDouble();
    } catch (const platform::Error&) {
        return 0;
    }
    // The 1e-7 lets a product that lies just under a half in binary still round up.
    const double a = std::floor(std::fabs(d) * 10000 + 0.5 + 1e-7);
    return static_cast<std::int64_t>(d < 0 ? -a : a);
}
// a × b of two ×10⁴ values, half up to 4 decimals.
std::int64_t mul4(std::int64_t a, std::int64_t b)
{
    // The product carries a scale of 10⁸ and can exceed 64 bits, hence the wider type. 1.5 × 2.25
    // is 15000 × 22500 = 337500000, which divides back to 33750, that is 3.375.
    const __int128 p = static_cast<__int128>(a) * b;
    const __int128 q = (p >= 0 ? p + 5000 : p - 5000) / 10000;
    return static_cast<std::int64_t>(q);
}
long long whole(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    bool ok = false;
    const long long n = txt(v).trimmed().toLongLong(&ok);
    // A text that is no plain integer goes on to the conversion of Value, and one that fails there
    // counts as 0.
    if (ok)
        return n;
    try {
        return v.toInt();
    } catch (const platform::Error&) {
        return 0;
    }
}

QByteArray field(const QString& text, int width)
{
    QByteArray b = platform::cp932::encode(text);
    if (b.size() > width) {
        // Cut on a character boundary.
        int cut = 0;
        // Steps over whole characters, taking two bytes after a Shift-JIS lead byte. "ABC木" in
        // width 4 stops after "ABC" and is filled with a blank; half a character would spoil the
        // field.
        while (cut < b.size()) {
            const auto c = static_cast<unsigned char>(b[cut]);
            const int len = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
            if (cut + len > width)
                break;
            cut += len;
        }
        b.truncate(cut);
    }
    return b.leftJustified(width, ' ');
}
// Bytes from..from+width-1 (1-based) of the text's Shift-JIS form.
QByteArray piece(const QString& text, int from, int width)
{
    const QByteArray b = platform::cp932::encode(text);
    // A text that ends before `from` gives blanks only; a 40-byte name read from byte 33 gives its
    // last 8 bytes and 24 blanks.
    return b.mid(from - 1, width).leftJustified(width, ' ');
}
QByteArray int64le(std::int64_t v)
{
    QByteArray b(8, '\0');
    // Lowest byte first whatever the machine's own order; the shift is done unsigned so that a
    // negative value keeps its bit pattern.
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF);
    return b;
}
QString mm(double metres, int width)
{
    const long long n = std::llround(metres * 1000);
    // Cuts from the left when the number is too long, so the field keeps its width and the record
    // its length.
    return QString::number(n).rightJustified(width, u' ').right(width);
}
bool counted(const QString& unit)
{
    // For these units the record's quantity is the number of pieces and the size is part of the
    // grouping key; the others sum a length, an area or a volume.
    const QString u = unit.trimmed();
    return u == u"4" || u == u"5" || u == u"6";
}
bool codeKey(long long setting)
{
    switch (setting) {
    case 10: case 11: case 12: case 110: case 111: case 112:
    case 1010: case 1011: case 1012: case 1110: case 1111: case 1112: return true;
    default: return false;
    }
}

// Column positions in the SELECT list of Mokuzaihead_Create. Both must be changed together and in
// the same order, because the rows are read by index.
enum Col {
    cUnit, cMatCode, cMatName, cSpecCode, cSpecName, cTate, cYoko, cLen, cCount, cLenTotal, cVolume, cPlaceCode,
    cPlaceName, cType, cClass, cFloor1, cFloor2, cRoom
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous file as
    // it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("ファイルに書き込めません: ") + platform::paths::shown(path) +
                                                             QStringLiteral(" (") + f.errorString() + QStringLiteral(")"));
}

} // namespace

QString MokuzaiheadPath() { return platform::paths::workstationPath(QStringLiteral("QZ/TEMP")) + QStringLiteral("/Mokuzaihead.txt"); }

QByteArray SizeText(const QString& unit, double tate, double yoko, double length)
{
    const QString u = unit.trimmed();
    QString s;
    // 0.105, 0.105 and 4 metres give " 105 X  105 X  4000", exactly the 19 characters of the
    // field; the shorter forms are filled with blanks, and other units give blanks only.
    if (counted(u))
        s = mm(tate, 4) + QStringLiteral(" X ") + mm(yoko, 4) + QStringLiteral(" X ") + mm(length, 5);
    else if (u == u"1")
        s = mm(tate, 4) + QStringLiteral(" X ") + mm(yoko, 4);
    else if (u == u"2")
        s = mm(tate, 4);
    return s.toLatin1().leftJustified(19, ' ').left(19);
}

// Returns false when no line is selected, and the file is then written empty. Database and file
// errors leave as exceptions. Both `units` and `display` may be null: the unit names then stay
// blank and no progress is reported.
bool Mokuzaihead_Create(Connection& work, Connection* units, const Request& rq, Display* display, const QString& path)
{
    // The code mode.
    bool byCodes = false;
    {
        auto rs = work.query(QStringLiteral("SELECT 細目設定 FROM オプション"));
        // Without a row in オプション the lines are grouped by names alone.
        byCodes = !rs->eof() && codeKey(whole(rs->value(0)));
    }
    // The selection of the print information.
    int range = 0, naigai = 0, cls = 0;
    QString floorS, floorE;
    {
        auto rs = work.query(QStringLiteral("SELECT 木材集計表範囲, 木材集計表範囲内外, 木材集計表範囲仕上区分, 木材集計表範囲階S, "
                                            "木材集計表範囲階E FROM 印刷情報"));
        if (!rs->eof()) {
            range = static_cast<int>(whole(rs->value(0)));
            naigai = static_cast<int>(whole(rs->value(1)));
            cls = static_cast<int>(whole(rs->value(2)));
            floorS = txt(rs->value(3));
            floorE = txt(rs->value(4));
        }
    }
    // A line needs a material name or a specification name to be listed. The parentheses added
    // next matter because the further conditions are appended with AND, which binds tighter than
    // OR.
    QString where = QStringLiteral("RTRIM(COALESCE(L.木材材料名称, '')) <> '' OR RTRIM(COALESCE(L.木材規格名称, '')) <> ''");
    where = QStringLiteral("(") + where + QStringLiteral(")");
    // Values must be pushed in the order in which their question marks are appended to `where`.
    platform::db::Params params;
    bool any = false;
    if (range == 1) {
        if (naigai == 1) {
            where += QStringLiteral(" AND L.階ｺｰﾄﾞ1 <> 'GG' AND L.階ｺｰﾄﾞ1 <> 'ZZ'");
            any = true;
        } else if (naigai == 2) {
            where += QStringLiteral(" AND L.階ｺｰﾄﾞ1 = 'GG'");
            any = true;
        }
        if (cls != 0) {
            where += QStringLiteral(" AND L.仕上区分ｺｰﾄﾞ = ?");
            params.push_back(cls);
            any = true;
        }
        // A blank start floor skips the floor range altogether, even when an end floor is set.
        if (!floorS.trimmed().isEmpty()) {
            // The bounds are the キー values of the two floors, not their codes. A code that is not
            // found keeps its default, so a blank end floor normally reaches up to 999. Lines
            // whose floor has no row in 階構成 have a NULL キー from the join and drop out of the
            // range.
            long long first = 1, last = 999;
            bool f1 = false, f2 = false;
            auto rs = work.query(QStringLiteral("SELECT 階ｺｰﾄﾞ, キー FROM 階構成 ORDER BY 階ｺｰﾄﾞ"));
            for (; !rs->eof(); rs->moveNext()) {
                const QString code = kyotu::RTrim(txt(rs->value(0)));
                if (!f1 && code == kyotu::RTrim(floorS)) {
                    first = whole(rs->value(1));
                    f1 = true;
                }
                if (!f2 && code == kyotu::RTrim(floorE)) {
                    last = whole(rs->value(1));
                    f2 = true;
                }
            }
            where += QStringLiteral(" AND F.キー BETWEEN ? AND ?");
            params.push_back(Value(static_cast<std::int64_t>(first)));
            params.push_back(Value(static_cast<std::int64_t>(last)));
            any = true;
        }
    }
    // Applies only when no filter was added above; a class filter alone leaves the ZZ lines in.
    if (!any)
        where += QStringLiteral(" AND L.階ｺｰﾄﾞ1 <> 'ZZ'");
    // Grouping merges neighbouring rows only, so the order leads with the place, material and
    // specification names and the unit, which are all parts of the key.
    const QString sql =
        QStringLiteral("SELECT L.木材単位, L.木材仕上名称ｺｰﾄﾞ, L.木材材料名称, L.木材規格名称ｺｰﾄﾞ, L.木材規格名称, L.木材寸法縦, "
                       "L.木材寸法横, L.木材寸法長, L.木材個所, L.木材長さ計, L.木材材積計, L.木材場所名称ｺｰﾄﾞ, L.木材場所名称, "
                       "L.タイプ区分, L.仕上区分ｺｰﾄﾞ, L.階ｺｰﾄﾞ1, L.階ｺｰﾄﾞ2, L.部屋NO FROM C_木材拾E9 L LEFT JOIN 階構成 F ON "
                       "L.階ｺｰﾄﾞ1 = F.階ｺｰﾄﾞ WHERE %1 ORDER BY RTRIM(L.木材場所名称), RTRIM(L.木材材料名称), RTRIM(L.木材規格名称), "
                       "L.木材単位, L.木材寸法縦, L.木材寸法横, L.木材寸法長")
            .arg(where);
    const platform::db::RowArray rows = all(work, sql, params);
    if (rows.rowCount == 0) {
        writeFile(path, {});
        return false;
    }
    // The room counts by key, the type counts, the unit names, the rates.
    QHash<QString, long long> roomCount;
    {
        const auto r = all(work, QStringLiteral("SELECT タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所 FROM C_木材拾E1"));
        for (int i = 0; i < r.rowCount; ++i) {
            // Must be put together exactly like the key looked up in the row loop: same fields,
            // same order, numbers normalised and trailing blanks cut.
            const QString k = QStringList{QString::number(whole(r.at(0, i))), QString::number(whole(r.at(1, i))),
                                          kyotu::RTrim(txt(r.at(2, i))), kyotu::RTrim(txt(r.at(3, i))), kyotu::RTrim(txt(r.at(4, i)))}
                                  .join(u'\x1f');
            const long long n = whole(r.at(5, i));
            // The first row of a key wins, and a count of 0 counts as 1.
            if (!roomCount.contains(k))
                roomCount.insert(k, n == 0 ? 1 : n);
        }
    }
    QHash<QString, long long> typeCount;
    // Without this setting the map stays empty and every line keeps a type multiplier of 1.
    if (rq.kaibetuSiji.trimmed() == u"2") {
        const auto r = all(work, QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4"));
        for (int i = 0; i < r.rowCount; ++i) {
            const long long n = whole(r.at(1, i));
            const QString k = kyotu::RTrim(txt(r.at(0, i)));
            if (!typeCount.contains(k))
                typeCount.insert(k, n == 0 ? 1 : n);
        }
    }
    QHash<QString, QString> unitNames;
    if (units) {
        const auto r = all(*units, QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ"));
        for (int i = 0; i < r.rowCount; ++i)
            unitNames.insert(txt(r.at(0, i)).trimmed(), txt(r.at(1, i)));
    }
    QHash<QString, int> rates;
    {
        const auto r = all(work, QStringLiteral("SELECT 単位ｺｰﾄﾞ, ロス率 FROM ロス率"));
        // A NULL rate is left out, so the unit is treated as having no rate at all.
        for (int i = 0; i < r.rowCount; ++i)
            if (!r.at(1, i).isNull())
                rates.insert(txt(r.at(0, i)).trimmed(), static_cast<int>(whole(r.at(1, i))));
    }

    const auto keyOf = [&](int i) {
        const QString unit = txt(rows.at(cUnit, i));
        QStringList k{kyotu::RTrim(txt(rows.at(cMatName, i))).left(64), kyotu::RTrim(txt(rows.at(cSpecName, i))).left(64), unit.left(1),
                      txt(rows.at(cPlaceName, i)).left(24)};
        if (byCodes)
            k << kyotu::RTrim(txt(rows.at(cMatCode, i))) << kyotu::RTrim(txt(rows.at(cSpecCode, i))) << txt(rows.at(cPlaceCode, i)).left(3);
        // Sizes separate the records of counted units only; for the other units, lines of
        // different sizes add up in one record.
        if (counted(unit))
            k << QString::fromLatin1(SizeText(unit, rows.at(cTate, i).isNull() ? 0 : rows.at(cTate, i).toDouble(),
                                              rows.at(cYoko, i).isNull() ? 0 : rows.at(cYoko, i).toDouble(),
                                              rows.at(cLen, i).isNull() ? 0 : rows.at(cLen, i).toDouble()));
        // The separator keeps adjoining parts apart: "AB" and "C" must not give the same key as
        // "A" and "BC".
        return k.join(u'\x1f');
    };
    const auto num = [](const Value& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); };

    QByteArray out;
    out.reserve(rows.rowCount * kRecord / 2 + kRecord);
    int first = 0;
    QString openKey;
    std::int64_t countSum = 0, amountSum = 0;
    // Appends the record of the open group: texts and sizes from its row `first`, quantities from
    // the two sums. It must therefore run before `first` and the sums are reset for the next
    // group.
    const auto close = [&] {
        const int i = first;
        const QString unit = txt(rows.at(cUnit, i));
        const QString u = unit.trimmed();
        std::int64_t factor = 10000;
        QString rateText = QStringLiteral("0  ");
        if (rates.contains(u)) {
            // The rate in per cent becomes a ×10⁴ factor: 5 gives (5 + 100) × 100 = 10500, and a
            // quantity of 12.5 then becomes 13.125.
            factor = (static_cast<std::int64_t>(rates.value(u)) + 100) * 100;
            rateText = QString::number(rates.value(u)).leftJustified(3, u' ').left(3);
        }
        // Pieces are brought to the same ×10⁴ scale as the amounts, so both quantity fields read
        // alike for every unit.
        const std::int64_t qty = counted(u) ? countSum * 10000 : amountSum;
        const std::int64_t withLoss = mul4(qty, factor);
        QByteArray rec;
        rec += field(unit, 1);
        rec += field(unitNames.value(u), 4);
        rec += field(txt(rows.at(cMatCode, i)), 6);
        const QString mat = txt(rows.at(cMatName, i)), spec = txt(rows.at(cSpecName, i)), place = txt(rows.at(cPlaceName, i));
        rec += field(mat, 64);
        // The second half of the 64-byte name is written again as a field of its own; the
        // specification and the place name are treated the same way.
        rec += piece(mat, 33, 32);
        rec += field(txt(rows.at(cSpecCode, i)), 6);
        rec += field(spec, 64);
        rec += piece(spec, 33, 32);
        rec += int64le(qty);
        rec += SizeText(unit, num(rows.at(cTate, i)), num(rows.at(cYoko, i)), num(rows.at(cLen, i)));
        rec += int64le(withLoss);
        rec += rateText.toLatin1();
        rec += field(txt(rows.at(cPlaceCode, i)), 6);
        rec += field(place, 40);
        rec += piece(place, 21, 20);
        // With the line end, the fields add up to 315 bytes, and each has a fixed width, so a
        // change to one moves everything after it.
        rec += "\r\n";
        out += rec;
    };
    if (display)
        display->maximum(rows.rowCount);
    QString lastFloor;
    long long typeMul = 1;
    for (int i = 0; i < rows.rowCount; ++i) {
        const QString k = keyOf(i);
        if (i == 0) {
            openKey = k;
        } else if (k != openKey) {
            close();
            first = i;
            openKey = k;
            countSum = amountSum = 0;
        }
        const QString floor1 = kyotu::RTrim(txt(rows.at(cFloor1, i)));
        // The type count is looked up by the line's first floor code, and only when that differs
        // from the row before.
        if (rq.kaibetuSiji.trimmed() == u"2" && floor1 != lastFloor) {
            typeMul = typeCount.value(floor1, 1);
            lastFloor = floor1;
        }
        const QString rk = QStringList{QString::number(whole(rows.at(cType, i))), QString::number(whole(rows.at(cClass, i))),
                                       floor1, kyotu::RTrim(txt(rows.at(cFloor2, i))), kyotu::RTrim(txt(rows.at(cRoom, i)))}
                               .join(u'\x1f');
        const long long room = roomCount.value(rk, 1);
        long long pieces = whole(rows.at(cCount, i));
        if (pieces == 0)
            pieces = 1;
        // 4 pieces in a room counted 3 times, with a type count of 2, add 24.
        countSum += room * typeMul * pieces;
        const QString u = txt(rows.at(cUnit, i)).trimmed();
        const std::int64_t m = static_cast<std::int64_t>(room * typeMul);
        // The pieces do not multiply these amounts; only the room and type counts do. For unit 2
        // the area is rounded per line before it is multiplied: 0.3 × 10 m gives 30000, that is 3.
        if (u == u"1")
            amountSum += scaled(rows.at(cLenTotal, i)) * m;
        else if (u == u"2")
            amountSum += m * mul4(scaled(rows.at(cYoko, i)), scaled(rows.at(cLenTotal, i)));
        else
            amountSum += scaled(rows.at(cVolume, i)) * m;
        if (display) {
            const int pct = static_cast<int>(static_cast<long long>(i + 1) * 100 / rows.rowCount);
            display->progress(i + 1, QStringLiteral("木材集計表出力用ファイル作成中") + QString::number(pct).rightJustified(3, u' ') +
                                         QStringLiteral("%"));
        }
    }
    // No key change follows the last group, so it is closed here; the early return for an empty
    // result ensures that there is one.
    close();
    writeFile(path, out);
    return true;
}

// Opens the databases and runs Mokuzaihead_Create on them. False means either that no line was
// selected or that a platform::Error was caught, and the messages appear only in the second case.
// A unit master that does not exist is no error.
bool Mokuzaihead_CreateFiles(const QString& workFile, const QString& unitMasterFile, const Request& request, Display* display,
                             const QString& path)
{
    std::unique_ptr<Connection> work, units;
    try {
        work = Connection::open(app::JetSettings(workFile));
        if (!unitMasterFile.isEmpty() && QFileInfo::exists(unitMasterFile))
            units = Connection::open(app::JetSettings(unitMasterFile));
        return Mokuzaihead_Create(*work, units.get(), request, display, path);
    } catch (const platform::Error& e) {
        platform::msgBox(QStringLiteral("テーブルを開くことができません。") + e.description(), platform::mb::Exclamation,
                         QStringLiteral("木材ＨＥＤＡ作成"));
        platform::msgBox(QStringLiteral("オープン処理でエラーが発生しました。処理を終了します。"), platform::mb::OK,
                         QStringLiteral("確認"));
        return false;
    }
}

} // namespace mokuzai
