/*
 * Reads the digitiser's tab-separated files, lists the rooms in them and writes the chosen ones
 * with their finish lines into the project's take-off tables. DataFile_Load yields flat rows in
 * which a header opens a room and the rows after it belong to that room, so their order must be
 * kept up to the import. roomList, applyDestination and Dup_Check make and check the list of
 * rooms. Import_Main runs an Importer in a locked transaction; it refuses rooms held by another
 * login, clears what is to be cleared, and gathers its rows in memory until flush writes them.
 */
#include "takeoff/cadlink/digitiser.h"

#include "app/editflags.h"
#include "app/name_kinds.h"
#include "common/rounding.h"
#include "common/sjis_text.h"
#include "platform/cp932.h"
#include "platform/db/keyed_update.h"
#include "platform/db/transaction.h"
#include "takeoff/cadlink/cad_files.h"
#include "takeoff/cadlink/digitising.h"
#include "takeoff/roomcalc/numtext.h"
#include "takeoff/roomlist/room_store.h"
#include "platform/value_text.h"

#include <QFile>
#include <QHash>

#include <array>
#include <climits>
#include <map>
#include <optional>
#include <set>

namespace Digitaiza {

using platform::Currency;
using platform::Value;
using platform::db::Connection;
using platform::db::Params;
using takeoff::roomcalc::numericText;

namespace {

using platform::fieldtext::text;

// Right-aligned in `width` characters, then cut to `width` bytes.
QString rjustCut(const QString& s, int width)
{
    // The padding counts characters and the cut counts bytes, so a full-width text can be
    // shortened even if its character count fits the width.
    return func::SjisCutB(s.rightJustified(width), width);
}

// A number read from the file as a whole number, when it is one the
// program can hold (a text such as "1e122" is not).
std::optional<long long> wholeNumber(double d)
{
    // The range is tested before the cast because converting a double that does not fit is
    // undefined. Written as a negated "inside", the test also turns away NaN. The cast drops a
    // fraction: 12.7 becomes 12.
    if (!(d > -9.0e18 && d < 9.0e18))
        return std::nullopt;
    return static_cast<long long>(d);
}

// A class code read from the file; 0 when it is no number or none an int holds.
int classCodeOf(const QString& field)
{
    double d = 0;
    if (!numericText(field, d))
        return 0;
    // The second range test is needed because 3000000000 fits a long long but not an int; such a
    // code becomes 0 instead of a wrapped value.
    const std::optional<long long> n = wholeNumber(d);
    return n && *n >= INT_MIN && *n <= INT_MAX ? static_cast<int>(*n) : 0;
}

// A code with at least three digits when it is a whole number; "" stays "".
QString digits(const QString& s, int width)
{
    // With width 3, "7" becomes "007" and "1234" stays as it is, since arg() pads but never cuts.
    // Text that is no number comes back trimmed only.
    const QString t = s.trimmed();
    double d = 0;
    if (t.isEmpty() || !numericText(t, d) || !wholeNumber(d))
        return t;
    const long long n = *wholeNumber(d);
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

QString codeOrBlanks(const QString& s, int width)
{
    // An empty code becomes `width` blanks instead of "", so the stored column keeps its fixed
    // width.
    const QString t = s.trimmed();
    return t.isEmpty() ? QString(width, QLatin1Char(' ')) : digits(t, width);
}

// Divides by ten and rounds to a whole number, halves upwards: "2405" gives 240.5 and then "241".
QString tenths(const QString& field)
{
    double d = 0;
    numericText(field, d);
    return kyotu::RoundCur(Value(d / 10), 0, kyotu::RoundMode::HalfUp).toText();
}

} // namespace

std::vector<DataRow> DataFile_Load(const QString& folder)
{
    // A file that cannot be opened or is not valid Shift-JIS is passed over as a whole and without
    // a message; rows of the other files still come through, in the order of dataFiles.
    std::vector<DataRow> rows;
    for (const takeoff::cadlink::DataFile& file : takeoff::cadlink::dataFiles(folder)) {
        QFile f(file.path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        bool valid = true;
        const QString content = platform::cp932::decode(f.readAll(), &valid);
        if (!valid)
            continue;
        QStringList lines = content.split(QLatin1Char('\n'));
        int n = 0;
        for (QString line : lines) {
            // Counted before the empty-line test, so the number is the true line in the file; the
            // import's error message quotes it.
            ++n;
            // The file is read as raw bytes, so the CR of a CR LF is still there and would
            // otherwise stick to the last field.
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.isEmpty())
                continue;
            rows.push_back({line.split(QLatin1Char('\t')), file.drawing, n});
        }
    }
    return rows;
}

std::vector<ListedRoom> roomList(const std::vector<DataRow>& rows, const std::vector<std::pair<int, QString>>& classes)
{
    std::vector<ListedRoom> rooms;
    for (const DataRow& r : rows) {
        if (!r.isHeader())
            continue;
        ListedRoom l;
        l.classCode = r.f(2);
        // "GG" and "ZZ" are not floors but mark exterior and miscellaneous rooms. The list shows
        // that in naigai and leaves the floor empty; floorCondition turns it back into the code.
        const QString floor = r.f(3);
        if (floor == QStringLiteral("GG"))
            l.naigai = QStringLiteral("外部");
        else if (floor == QStringLiteral("ZZ"))
            l.naigai = QStringLiteral("雑");
        else
            l.naigai = QStringLiteral("内部");
        l.floor = (floor == QStringLiteral("GG") || floor == QStringLiteral("ZZ")) ? QString() : floor;
        // Codes are compared as numbers, so "01" in the file finds class 1. There is no break, so
        // the last of several equal codes would give the name; without a match the name is not
        // set.
        double code = 0;
        if (numericText(l.classCode, code))
            for (const auto& [c, name] : classes)
                if (c == code)
                    l.className = name;
        l.roomNo = r.f(4);
        l.name = r.f(5);
        l.place = r.f(6);
        l.count = r.f(7);
        rooms.push_back(l);
    }
    return rooms;
}

std::vector<std::pair<int, QString>> finishClasses(Connection& project)
{
    std::vector<std::pair<int, QString>> r;
    for (auto rs = project.query(QStringLiteral("SELECT 仕上区分コード, 仕上区分名称 FROM O_概要２ ORDER BY 仕上区分コード")); !rs->eof();
         rs->moveNext())
        r.emplace_back(static_cast<int>(rs->value(0).toDouble()), text(rs->value(1)));
    return r;
}

std::vector<std::pair<QString, long long>> buildingTypes(Connection& project)
{
    std::vector<std::pair<QString, long long>> r;
    for (auto rs = project.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟﾘﾝｸｷｰ FROM O_建物ﾀｲﾌﾟA4 ORDER BY ﾀｲﾌﾟｺｰﾄﾞ")); !rs->eof();
         rs->moveNext())
        r.emplace_back(digits(text(rs->value(0)), 2), rs->value(1).isNull() ? 0 : static_cast<long long>(rs->value(1).toDouble()));
    return r;
}

bool Dup_Check(const std::vector<ListedRoom>& rooms)
{
    // insert() reports false in `second` when class, floor and number are already in the set.
    // Unticked rooms never enter it, so unticking one of two equal rooms removes the clash.
    std::set<std::tuple<QString, QString, QString>> seen;
    for (const ListedRoom& r : rooms)
        if (r.ticked && !seen.insert({r.classCode, r.floor, r.roomNo}).second)
            return false;
    return true;
}

void applyDestination(std::vector<ListedRoom>& rooms, bool typeImport, const std::vector<std::pair<QString, long long>>& types)
{
    for (ListedRoom& r : rooms) {
        // For a type import the floor field holds a building type, and a room whose type the
        // project lacks is unticked and locked; rooms with a known type keep their state. For the
        // finish take-off every room is unlocked and ticked again, including rooms that were
        // unticked before.
        if (typeImport) {
            const QString code = digits(r.floor, 2);
            const bool known = std::any_of(types.begin(), types.end(), [&](const auto& t) { return t.first == code; });
            if (!known) {
                r.ticked = false;
                r.locked = true;
            }
        } else {
            r.locked = false;
            r.ticked = true;
        }
    }
}

HeaderValues headerValues(const DataRow& h)
{
    HeaderValues v;
    v.classCode = classCodeOf(h.f(2));
    v.floor1 = rjustCut(h.f(3), 2);
    v.roomNo = rjustCut(h.f(4), 4);
    v.name = func::SjisCutB(h.f(5), 40);
    v.place = func::SjisCutB(h.f(6), 24);
    v.count = rjustCut(h.f(7), 3);
    // Room sizes are stored in tenths of the file's unit, five characters wide: "36400" becomes "
    // 3640". A result too wide is replaced by 99999 and not cut, because a cut number would look
    // like a real but wrong size: "1234567" rounds to 123457 and is stored as 99999.
    const auto dimension = [](const QString& field) {
        if (field.isEmpty())
            return QString(5, QLatin1Char(' '));
        const QString t = tenths(field);
        return t.size() > 5 ? QStringLiteral("99999") : t.rightJustified(5);
    };
    v.x = dimension(h.f(8));
    v.y = dimension(h.f(9));
    const QString ceiling = h.f(10);
    // An empty or zero ceiling is stored as blanks. The skirting below is treated alike, but goes
    // in undivided and three characters wide.
    v.ceiling = (ceiling.isEmpty() || ceiling == QStringLiteral("0")) ? QString(5, QLatin1Char(' ')) : rjustCut(tenths(ceiling), 5);
    const QString skirting = h.f(11);
    v.skirting = (skirting.isEmpty() || skirting == QStringLiteral("0")) ? QString(3, QLatin1Char(' ')) : rjustCut(skirting, 3);
    double x = 0, y = 0, c = 0;
    // Works from the raw fields, not from the rounded texts above. With x 3640, y 2730 and ceiling
    // 2400 the area is 3.64 × 2.73 = 9.9372, the perimeter 12.74 and the wall area 12.74 × 2.4 =
    // 30.576. If x or y is no number, none of the three is set here.
    if (numericText(h.f(8), x) && numericText(h.f(9), y)) {
        v.area = x / 1000 * y / 1000;
        v.perimeter = 2 * (x + y) / 1000;
        v.wallArea = numericText(ceiling, c) ? v.perimeter * c / 1000 : 0;
    }
    return v;
}

namespace {

// A failure of one data row, named in the refusal.
struct RowFailure {
    QString message;
};

// One finish-list line as the import copies it.
struct ListLine {
    QString part, finish, listPart, listFinish, placeCode, place, itemCode, materialCode, transfer, documents, sumCode,
        name, specClass, specCode, spec, unit, factor, sumPart;
    // A line with rule 1 opens a group; the lines after it with other values belong to it until
    // the next 1. Detail_Import copies groups by this mark.
    int rule = 0;
    bool merged = false, joined = false;
};

// Meant for a single run: the counters and gathered rows are not reset at its start. It refers to
// the connection and the request without copying them, so both must outlive it.
class Importer {
public:
    // store_ is built from kind_, and members are initialised in the order of their declaration,
    // so kind_ must stay declared before store_.
    Importer(Connection& db, const ImportRequest& req)
        : db_(db), req_(req), kind_(req.typeImport ? meisho::TakeoffKind::Type : meisho::TakeoffKind::Finish),
          store_(db, req.login, kind_)
    {
        const meisho::TakeoffTables& t = meisho::takeoffTables(kind_);
        rooms_ = QString::fromUtf16(t.rooms);
        lines_ = QString::fromUtf16(t.lines);
    }

    ImportResult run()
    {
        ImportResult result;
        // A copy, because dropUnticked erases from it and the request is const.
        std::vector<DataRow> rows = req_.rows;
        dropUnticked(rows);
        loadFinishList();
        loadMemory();
        if (req_.typeImport)
            types_ = buildingTypes(db_);
        // Has to come before the clearing: at this point nothing has been deleted or written, so a
        // refusal leaves no half-done work.
        if (const QString held = heldRoom(rows); !held.isEmpty()) {
            result.refusal = held;
            return result;
        }
        for (const ListedRoom& r : req_.rooms)
            if (r.ticked && r.method == kClearMethod)
                Room_Clear(r);
        // heldRoom loaded the rooms before the clearing. Without this second load findRoom would
        // still match deleted rooms and the import would update rows that are gone instead of
        // inserting new ones.
        Room_Load();
        // 0 means that no room is open. Detail rows before the first header, or after a header
        // whose room was not taken in, are skipped through this value.
        current_ = 0;
        for (const DataRow& row : rows) {
            try {
                if (req_.beforeRow)
                    req_.beforeRow(row);
                if (row.isHeader())
                    Header_Import(row);
                else if (current_ != 0)
                    Detail_Import(row);
            } catch (const platform::Error& e) {
                // Gives a database failure the drawing and line it arose from. A failure in flush
                // is outside this loop and reaches Import_Main without a line.
                throw RowFailure{QStringLiteral("TEVData") + row.drawing + QStringLiteral(".DAT の ") + QString::number(row.line)
                                 + QStringLiteral(" 行目を取り込めませんでした。取込を中止します。\r\n") + e.description()};
            }
        }
        flush();
        // When no rows are left after dropping the unticked rooms, the edit flag stays as it is,
        // yet the import still counts as done.
        if (!rows.empty())
            db_.execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET ") + mdlChgSQL::InputEditColumn(2) + QStringLiteral(" = 1"));
        result.done = true;
        result.rooms = roomsWritten_;
        result.lines = linesWritten_;
        return result;
    }

private:
    void dropUnticked(std::vector<DataRow>& rows) const
    {
        // Each unticked room takes out one block: its header and the rows up to the next header or
        // the end. The GG and ZZ test is needed because roomList emptied the floor of such rooms.
        // Leaving the loop after the erase means the shifted indexes are not used any further.
        for (const ListedRoom& r : req_.rooms) {
            if (r.ticked)
                continue;
            for (size_t i = 0; i < rows.size(); ++i) {
                const DataRow& h = rows[i];
                const QString floor = h.f(3);
                if (h.isHeader() && h.f(2) == r.classCode && h.f(4) == r.roomNo && h.f(5) == r.name
                    && (floor == r.floor || floor == QStringLiteral("GG") || floor == QStringLiteral("ZZ"))) {
                    size_t end = i + 1;
                    while (end < rows.size() && !rows[end].isHeader())
                        ++end;
                    rows.erase(rows.begin() + static_cast<long>(i), rows.begin() + static_cast<long>(end));
                    break;
                }
            }
        }
    }

    QString floorCondition(const ListedRoom& r) const
    {
        // Reverses the split made in roomList. An ordinary floor is right-aligned to two
        // characters, "1" to " 1", the form in which headerValues stores it.
        if (r.naigai == QStringLiteral("外部"))
            return QStringLiteral("GG");
        if (r.naigai == QStringLiteral("雑"))
            return QStringLiteral("ZZ");
        return r.floor.rightJustified(2);
    }

    std::vector<long long> clearedKeys(const ListedRoom& r)
    {
        // The room number is padded as it is stored, "12" to "  12"; the unpadded text from the
        // list would not be the stored value. Several rooms can match, hence a list.
        const int code = classCodeOf(r.classCode);
        std::vector<long long> keys;
        for (auto rs = db_.query(QStringLiteral("SELECT キー１ FROM ") + rooms_
                                     + QStringLiteral(" WHERE 仕上区分ｺｰﾄﾞ = ? AND 部屋ＮＯ = ? AND 階ｺｰﾄﾞ1 = ?"),
                                 {Value(static_cast<long long>(code)), Value(r.roomNo.rightJustified(4)), Value(floorCondition(r))});
             !rs->eof(); rs->moveNext())
            keys.push_back(static_cast<long long>(rs->value(0).toDouble()));
        return keys;
    }

    // The first room that the import would clear or update and another login
    // holds, as the refusal; "" when none.
    QString heldRoom(const std::vector<DataRow>& rows)
    {
        // Gathers the rooms to be cleared and those a header would update. A key may be in the
        // list twice, which only costs a second query.
        std::vector<long long> keys;
        for (const ListedRoom& r : req_.rooms)
            if (r.ticked && r.method == kClearMethod)
                for (long long k : clearedKeys(r))
                    keys.push_back(k);
        Room_Load();
        for (const DataRow& h : rows)
            if (h.isHeader())
                if (const Room* room = findRoom(h))
                    keys.push_back(room->key);
        for (long long k : keys) {
            auto rs = db_.query(QStringLiteral("SELECT ＬＯＧＩＮ, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称 FROM ") + rooms_ + QStringLiteral(" WHERE キー１ = ?"),
                                {Value(k)});
            if (rs->eof())
                continue;
            const QString holder = text(rs->value(0)).trimmed();
            // A blank holder or the importing login itself does not block the room.
            if (!holder.isEmpty() && holder != req_.login.trimmed())
                return QStringLiteral("使用中の部屋は削除できません。\r\n「 ") + holder + QStringLiteral(" 」 が編集中です。 ")
                    + text(rs->value(1)).trimmed() + QLatin1Char(' ') + text(rs->value(2)).trimmed() + QLatin1Char(' ')
                    + text(rs->value(3)).trimmed();
        }
        return {};
    }

    void Room_Clear(const ListedRoom& r)
    {
        // The keys are complete before the first delete, so no query on the rooms table is being
        // read while its rows go.
        for (long long k : clearedKeys(r))
            store_.deleteRoom(k, false);
    }

    // A room as it stood when loaded. Floor and number are kept trimmed, since the table holds
    // them padded and the file need not.
    struct Room {
        long long key = 0;
        int classCode = 0;
        QString floor, roomNo;
    };

    void Room_Load()
    {
        roomList_.clear();
        nextKey_ = 0;
        // These are the last numbers taken, and new ones are made by counting up first: the first
        // exterior room gets 10001 and the first miscellaneous one 20001. キー２ from 10000 to 19999
        // belongs to the former, from 20000 on to the latter.
        exterior_ = 10000;
        misc_ = 20000;
        for (auto rs = db_.query(QStringLiteral("SELECT キー１, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 部屋ＮＯ, キー２ FROM ") + rooms_
                                 + QStringLiteral(" ORDER BY キー１"));
             !rs->eof(); rs->moveNext()) {
            Room r;
            r.key = static_cast<long long>(rs->value(0).toDouble());
            r.classCode = rs->value(1).isNull() ? 0 : static_cast<int>(rs->value(1).toDouble());
            r.floor = text(rs->value(2)).trimmed();
            r.roomNo = text(rs->value(3)).trimmed();
            roomList_.push_back(r);
            nextKey_ = std::max(nextKey_, r.key);
            const long long k2 = rs->value(4).isNull() ? 0 : static_cast<long long>(rs->value(4).toDouble());
            if (k2 >= 10000 && k2 <= 19999)
                exterior_ = std::max(exterior_, k2);
            else if (k2 >= 20000)
                misc_ = std::max(misc_, k2);
        }
        // The highest item number of each room, so that lines added to an existing room follow
        // those it already has.
        itemKeys_.clear();
        for (auto rs = db_.query(QStringLiteral("SELECT キー１, MAX(キー２) FROM ") + lines_ + QStringLiteral(" GROUP BY キー１"));
             !rs->eof(); rs->moveNext())
            itemKeys_[static_cast<long long>(rs->value(0).toDouble())] = static_cast<long long>(rs->value(1).toDouble());
    }

    const Room* findRoom(const DataRow& h) const
    {
        const int code = classCodeOf(h.f(2));
        // The pointer is into roomList_ and holds only until the next Room_Load. Rooms inserted
        // during this run are not in that list, so a second header for a new room is not matched
        // to the first.
        for (const Room& r : roomList_)
            if (r.classCode == code && r.floor == h.f(3).trimmed() && r.roomNo == h.f(4).trimmed())
                return &r;
        return nullptr;
    }

    void Header_Import(const DataRow& h)
    {
        const HeaderValues v = headerValues(h);
        if (const Room* room = findRoom(h)) {
            Room_Update(room->key, v);
            current_ = room->key;
            // An existing room keeps its lines and new ones are numbered after them: with 5 as its
            // highest item, the next becomes 6.
            item_ = itemKeys_.count(current_) ? itemKeys_[current_] : 0;
        } else {
            // Room_Insert gives 0 for an unknown building type, which closes the room and makes
            // run skip its detail rows.
            current_ = Room_Insert(h, v);
            item_ = 0;
        }
    }

    // The rows of the import are gathered and written at its end, each
    // table in one bulk insert and the updated rooms in one keyed update,
    // instead of a statement per row (a round trip each on a server). The
    // import only ever reads what was there before it, so nothing it reads
    // waits for them.
    void flush()
    {
        // Matched by position with the values of Room_Insert: 25 set there, 11 zero quantities and
        // the two keys. A column added here needs its value at the same place there.
        static const QStringList roomColumns{
            QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("枝番"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
            QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋ＮＯ"), QStringLiteral("元の部屋階"),
            QStringLiteral("元の部屋部屋ＮＯ"), QStringLiteral("部屋名称ｺｰﾄﾞ"), QStringLiteral("部屋名称"), QStringLiteral("場所名称ｺｰﾄﾞ"),
            QStringLiteral("場所名称"), QStringLiteral("個所"), QStringLiteral("最大寸法Ｘ"), QStringLiteral("最大寸法Ｙ"),
            QStringLiteral("ﾀｲﾌﾟ"), QStringLiteral("増減寸法Ｘ"), QStringLiteral("増減寸法Ｙ"), QStringLiteral("天井"),
            QStringLiteral("巾木"), QStringLiteral("部分別ｺｰﾄﾞ"), QStringLiteral("床面積"), QStringLiteral("周長"),
            QStringLiteral("壁面積"), QStringLiteral("床数量"), QStringLiteral("床床面積当"), QStringLiteral("巾木数量"),
            QStringLiteral("巾木周長当"), QStringLiteral("廻縁数量"), QStringLiteral("廻縁周長当"), QStringLiteral("天井数量"),
            QStringLiteral("天井床面積当"), QStringLiteral("壁数量"), QStringLiteral("壁壁面積当"), QStringLiteral("壁床面積当"),
            QStringLiteral("キー１"), QStringLiteral("キー２")};
        // Matched by position with the values of Line_Insert, 33 on each side.
        static const QStringList lineColumns{
            QStringLiteral("区分"), QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番"),
            QStringLiteral("仕上部位ｺｰﾄﾞ"), QStringLiteral("仕上仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
            QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("場所名称ｺｰﾄﾞ"), QStringLiteral("場所名称"),
            QStringLiteral("仕上名称ｺｰﾄﾞ科目"), QStringLiteral("仕上名称ｺｰﾄﾞ材料"), QStringLiteral("振替科目"),
            QStringLiteral("資料有無"), QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("仕上名称"), QStringLiteral("規格名称ｺｰﾄﾞ分類"),
            QStringLiteral("規格名称ｺｰﾄﾞ規格"), QStringLiteral("規格名称"), QStringLiteral("単位"), QStringLiteral("変換係数"),
            QStringLiteral("メモ"), QStringLiteral("自動演算"), QStringLiteral("増減式"), QStringLiteral("行計"), QStringLiteral("計"),
            QStringLiteral("罫線指示"), QStringLiteral("集計先部位ｺｰﾄﾞ"), QStringLiteral("合成ﾌﾗｸﾞ"), QStringLiteral("結合ﾌﾗｸﾞ"),
            QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３")};
        // Follows the order in Room_Update, where the key comes first and then these ten values.
        static const QStringList updatedColumns{
            QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("部屋ＮＯ"), QStringLiteral("部屋名称"),
            QStringLiteral("場所名称"), QStringLiteral("個所"), QStringLiteral("最大寸法Ｘ"), QStringLiteral("最大寸法Ｙ"),
            QStringLiteral("天井"), QStringLiteral("巾木")};
        platform::db::updateByKeys(db_, {rooms_, {QStringLiteral("キー１")}, updatedColumns, {}, QStringLiteral("WK_取込部屋")},
                                   updatedRooms_);
        // New rooms are written before the memory formulas, links and lines that carry their key.
        if (!newRooms_.empty())
            db_.bulkInsert(rooms_, roomColumns, newRooms_);
        if (!newMemory_.empty())
            db_.bulkInsert(QStringLiteral("ﾒﾓﾘ式物件"),
                           {QStringLiteral("タイプ区分"), QStringLiteral("キー１"), QStringLiteral("コード"), QStringLiteral("記号"),
                            QStringLiteral("計算式"), QStringLiteral("計"), QStringLiteral("コメント")},
                           newMemory_);
        if (!newLinks_.empty())
            db_.bulkInsert(QStringLiteral("O_仕上TYPEﾘﾝｸ"), {QStringLiteral("区分"), QStringLiteral("ﾀｲﾌﾟﾘﾝｸｷｰ"), QStringLiteral("仕上ﾘﾝｸｷｰ")},
                           newLinks_);
        if (!newLines_.empty())
            db_.bulkInsert(lines_, lineColumns, newLines_);
        // Emptied so that a further flush could not insert the same rows again.
        updatedRooms_.clear();
        newRooms_.clear();
        newMemory_.clear();
        newLinks_.clear();
        newLines_.clear();
    }

    void Room_Update(long long key, const HeaderValues& v)
    {
        updatedRooms_.push_back({Value(key), Value(v.classCode), Value(v.floor1), Value(v.roomNo), Value(v.name), Value(v.place),
                                 Value(v.count), Value(v.x), Value(v.y), Value(v.ceiling), Value(v.skirting)});
        ++roomsWritten_;
    }

    long long Room_Insert(const DataRow& h, const HeaderValues& v)
    {
        long long link = 0;
        if (req_.typeImport) {
            // Looked up before a key is taken, so a room of unknown type uses no number and is not
            // counted as written.
            const QString code = digits(h.f(3), 2);
            auto t = std::find_if(types_.begin(), types_.end(), [&](const auto& p) { return p.first == code; });
            if (t == types_.end())
                return 0;
            link = t->second;
        }
        const long long key = ++nextKey_;
        // The order number goes into 連番 and キー２. For an ordinary room it equals the key; exterior
        // and miscellaneous rooms count in their own ranges. After an exterior 10004, the next one
        // gets 10005 whatever its key is.
        long long order = key;
        if (h.f(3) == QStringLiteral("GG"))
            order = ++exterior_;
        else if (h.f(3) == QStringLiteral("ZZ"))
            order = ++misc_;
        const auto blanks = [](int n) { return Value(QString(n, QLatin1Char(' '))); };
        Params p{Value(QStringLiteral("D1")), Value(order), Value(0), Value(v.classCode), Value(v.floor1), blanks(2), Value(v.roomNo),
                 blanks(2), blanks(4), blanks(3), Value(v.name), blanks(3), Value(v.place), Value(v.count), Value(v.x), Value(v.y),
                 blanks(5), blanks(5), blanks(5), Value(v.ceiling), Value(v.skirting), blanks(3), Value(Currency::fromDouble(v.area)),
                 Value(Currency::fromDouble(v.perimeter)), Value(Currency::fromDouble(v.wallArea))};
        // The eleven quantity columns from 床数量 to 壁床面積当 start at zero.
        for (int i = 0; i < 11; ++i)
            p.push_back(Value(Currency{}));
        p.push_back(Value(key));
        p.push_back(Value(order));
        newRooms_.push_back(std::move(p));
        // Each new room gets its own copy of the memory formulas under its key, marked 1 for a
        // type import and 0 otherwise.
        for (const auto& m : memory_)
            newMemory_.push_back({Value(req_.typeImport ? 1 : 0), Value(key), m[0], m[1], m[2], m[3], m[4]});
        if (req_.typeImport)
            newLinks_.push_back({Value(QStringLiteral("A4")), Value(link), Value(key)});
        ++roomsWritten_;
        return key;
    }

    void Detail_Import(const DataRow& d)
    {
        const QString formula = takeoff::cadlink::lineFormula(d.f(6), req_.resolver, static_cast<double>(current_), d.f(2),
                                                              req_.typeImport ? 2 : 1);
        // Both codes must take the form of the finish list before they are compared as text: a
        // part "5" becomes "005", and the finish is padded to ten. A row that matches no list line
        // adds nothing and raises no error.
        const QString part = d.f(2).trimmed().isEmpty() ? QString() : digits(d.f(2), 3);
        const QString finish = kyotu::PadZeroLB(d.f(3).trimmed(), 10);
        for (size_t i = 0; i < list_.size(); ++i) {
            if (list_[i].listPart.trimmed() != part || list_[i].listFinish != finish)
                continue;
            ++item_;
            // Kept so that a later header for the same existing room carries on from this number
            // instead of using it twice.
            itemKeys_[current_] = item_;
            line_ = 1;
            Line_Insert(list_[i], d, formula, true);
            // Takes the rest of the group and stops before the next line with rule 1. If the lines
            // after the match have rules 0, 0 and 1, three lines are written, numbered 1 to 3.
            // Only the first matching line counts; the return ends the search.
            for (size_t j = i + 1; j < list_.size() && list_[j].rule != 1; ++j)
                Line_Insert(list_[j], d, formula, false);
            return;
        }
    }

    void Line_Insert(const ListLine& l, const DataRow& d, const QString& formula, bool first)
    {
        // A blank list part blanks the list finish as well, each at its full width, so the pair is
        // either filled or empty together.
        const bool listEmpty = l.listPart.trimmed().isEmpty();
        // The order is that of lineColumns in flush. The file's memo goes only to the first line
        // of the group and the formula only to a line with rule 1; the sums start at "0". Room,
        // item and line number appear twice, once as serial numbers and once as the three keys.
        newLines_.push_back({Value(QStringLiteral("D9")),
                       Value(current_),
                       Value(item_),
                       Value(line_),
                       Value(digits(l.part, 3)),
                       Value(kyotu::PadZeroLB(l.finish.trimmed(), 10)),
                       Value(listEmpty ? QString(3, QLatin1Char(' ')) : digits(l.listPart, 3)),
                       Value(listEmpty ? QString(10, QLatin1Char(' ')) : kyotu::PadZeroLB(l.listFinish.trimmed(), 10)),
                       Value(codeOrBlanks(l.placeCode, 3)),
                       Value(func::SjisCutB(l.place.trimmed(), 24)),
                       Value(codeOrBlanks(l.itemCode, 3)),
                       Value(codeOrBlanks(l.materialCode, 3)),
                       Value(l.transfer),
                       Value(l.documents),
                       Value(l.sumCode.trimmed().isEmpty() ? QStringLiteral("  ") : l.sumCode),
                       Value(func::SjisCutB(l.name.trimmed(), 64)),
                       Value(l.specClass),
                       Value(l.specCode),
                       Value(func::SjisCutB(l.spec.trimmed(), 64)),
                       Value(l.unit.trimmed()),
                       Value(l.factor),
                       Value(first ? func::SjisCutB(d.f(7), 20) : QString()),
                       Value(QStringLiteral(" ")),
                       Value(l.rule == 1 ? formula : QString()),
                       Value(QStringLiteral("0")),
                       Value(QStringLiteral("0")),
                       Value(l.rule),
                       Value(l.sumPart.trimmed().isEmpty() ? QString(3, QLatin1Char(' ')) : l.sumPart),
                       Value(l.merged ? 1 : 0),
                       Value(l.joined ? 1 : 0),
                       Value(current_),
                       Value(item_),
                             Value(line_)});
        ++line_;
        ++linesWritten_;
    }

    void loadFinishList()
    {
        list_.clear();
        // The sort order matters: Detail_Import walks on from a match and relies on the lines of a
        // group being neighbours.
        for (auto rs = db_.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, 場所名称, "
                                                "仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 資料有無, 集計ｺｰﾄﾞ, 仕上名称, 規格名称ｺｰﾄﾞ分類, "
                                                "規格名称ｺｰﾄﾞ規格, 規格名称, 単位, 変換係数, 集計先部位ｺｰﾄﾞ, 罫線指示, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ "
                                                "FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番"));
             !rs->eof(); rs->moveNext()) {
            ListLine l;
            // The pointers stand in the order of the first 18 selected columns; the other three
            // are read one by one below. A change to the SELECT has to be made here too.
            QString* t[] = {&l.part, &l.finish, &l.listPart, &l.listFinish, &l.placeCode, &l.place, &l.itemCode, &l.materialCode, &l.transfer,
                            &l.documents, &l.sumCode, &l.name, &l.specClass, &l.specCode, &l.spec, &l.unit, &l.factor, &l.sumPart};
            for (int i = 0; i < 18; ++i)
                *t[i] = text(rs->value(i));
            // Trimmed once here because Detail_Import compares this field as it is, while it trims
            // the part itself.
            l.listFinish = l.listFinish.trimmed();
            l.rule = rs->value(18).isNull() ? 0 : static_cast<int>(rs->value(18).toDouble());
            l.merged = text(rs->value(19)) == QStringLiteral("1");
            l.joined = text(rs->value(20)) == QStringLiteral("1");
            list_.push_back(l);
        }
    }

    void loadMemory()
    {
        memory_.clear();
        // The rows with キー１ = 0 belong to no room and serve as the pattern that Room_Insert
        // copies.
        for (auto rs = db_.query(QStringLiteral("SELECT コード, 記号, 計算式, 計, コメント FROM ﾒﾓﾘ式物件 WHERE キー１ = 0 "
                                                "ORDER BY タイプ区分, キー１, コード"));
             !rs->eof(); rs->moveNext()) {
            double total = 0;
            // A total that is no number is stored as 0, so the copies always carry an amount.
            const bool number = numericText(text(rs->value(3)), total);
            memory_.push_back({rs->value(0), rs->value(1), rs->value(2), Value(Currency::fromDouble(number ? total : 0)), rs->value(4)});
        }
    }

    Connection& db_;
    const ImportRequest& req_;
    meisho::TakeoffKind kind_;
    takeoff::roomlist::RoomStore store_;
    QString rooms_, lines_;
    std::vector<ListLine> list_;
    std::vector<std::array<Value, 5>> memory_;
    std::vector<std::pair<QString, long long>> types_;
    std::vector<Room> roomList_;
    std::map<long long, long long> itemKeys_;
    long long nextKey_ = 0, exterior_ = 10000, misc_ = 20000;
    long long current_ = 0, item_ = 0, line_ = 0;
    int roomsWritten_ = 0, linesWritten_ = 0;
    // Rows waiting for flush, each laid out like the column list used there.
    std::vector<std::vector<Value>> updatedRooms_, newRooms_, newMemory_, newLinks_, newLines_;
};

} // namespace

ImportResult Import_Main(Connection& project, const ImportRequest& request)
{
    // The same choice of table as in Importer's constructor; the two must agree, or the lock would
    // be taken on a table other than the one changed.
    const QString rooms = QString::fromUtf16(
        meisho::takeoffTables(request.typeImport ? meisho::TakeoffKind::Type : meisho::TakeoffKind::Finish).rooms);
    ImportResult result;
    try {
        result = platform::db::inLockedTransaction(project, rooms, [&] {
            ImportResult r = Importer(project, request).run();
            // A refusal leaves the transaction by an exception, so that it does not end like a
            // successful import.
            if (!r.done)
                throw RowFailure{r.refusal};
            return r;
        });
    } catch (const RowFailure& f) {
        // Starts from an empty result, so a failed import reports no rooms or lines as written.
        // Exceptions of other types pass on to the caller.
        result = ImportResult{};
        result.refusal = f.message;
    } catch (const platform::Error& e) {
        result = ImportResult{};
        result.refusal = e.description();
    }
    return result;
}

} // namespace Digitaiza
