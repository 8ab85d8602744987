/*
 * Writes the contents of a read file into a project's tables. WriteVantorixRows settles the part
 * and work type codes, writes job data and fittings, then lets VxWriter number the finish list and
 * work out the rooms; the finish, room and line rows are collected in memory and stored in bulk at
 * the end. The finish list has to be numbered before the rooms, because their take-off lines quote
 * its codes. Identical part groups share one finish-list entry, found again by a hash and a full
 * comparison.
 */
#include "exchange/outside/vantorix/vantorix_rows.h"

#include "common/sjis_text.h"
#include "exchange/outside/outside_line_totals.h"
#include "exchange/outside/outside_rows.h"
#include "exchange/outside/outside_text.h"
#include "exchange/outside/sekisan_rows.h"
#include "exchange/outside/vantorix/vantorix_read.h"
#include "platform/db/connection.h"
#include "platform/value.h"

#include <QHash>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace exchange::outside::vantorix {

using platform::Value;
using platform::db::Connection;

namespace {

const QString& vxBlanks(int n) { return OutsideBlanks(n); }
// Pads on the left and cuts nothing: "7" at width 3 gets two blanks before it, while "1234" stays
// as it is.
QString vxRight(const QString& text, int width) { return QStringLiteral("%1").arg(text, width); }
QString vxCode3(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }
double vxRound4(double d) { return std::round(d * 10000.0) / 10000.0; }
QString vxNumberText(double d) { return Value(vxRound4(d)).toText(); }
// 100 times a size, rounded half up to a whole number.
QString vxHundredths(double d) { return QString::number((long long)std::floor(d * 100.0 + 0.5)); }

// The owning room is left out, so that equal finishes in different rooms count as one. The order
// of lines matters; the main mark needs no check, as the reader sets it on a group's first line.
bool vxSameLines(const VxGroup& a, const VxGroup& b)
{
    if (a.lines.size() != b.lines.size())
        return false;
    for (size_t i = 0; i < a.lines.size(); ++i) {
        const VxLine& x = a.lines[i];
        const VxLine& y = b.lines[i];
        if (x.part != y.part || x.workType() != y.workType() || x.name() != y.name() || x.spec() != y.spec() || x.unit() != y.unit())
            return false;
    }
    return true;
}

// A hash of what vxSameLines compares: groups of equal lines hash alike.
size_t vxGroupHash(const VxGroup& g)
{
    // Must use no field that vxSameLines ignores: equal groups would then hash differently and no
    // longer be found.
    size_t h = g.lines.size();
    for (const VxLine& l : g.lines)
        h = qHashMulti(h, l.part, l.workType(), l.name(), l.spec(), l.unit());
    return h;
}

// A list's groups by their room and, of those carrying a finish-list code,
// by their hash (in list order), made once for the list's rooms.
struct VxListIndex {
    std::vector<std::vector<size_t>> byRoom; // index = the room record from 1
    // Different groups can share a hash, so a hit still has to pass vxSameLines.
    std::unordered_map<size_t, std::vector<size_t>> coded;
};

// Slot 0 of both arrays stays empty, and a part or work type without a code gives an empty text.
// `units` points to the caller's list, which must outlive this.
struct VxLookups {
    std::array<QString, 7> partCodes;  // 1 to 6
    std::array<QString, 27> workCodes; // 1 to 26
    const std::vector<std::pair<QString, QString>>* units = nullptr;

    // The code of work type "1" … "26" as written (no sign, blank or
    // leading zero); none for any other text.
    QString workCode(QStringView number) const
    {
        // "7" gives slot 7; "07", "+7" and "27" give none. Two digits at most keep k below 100,
        // and the last test keeps the index within the array.
        if (number.isEmpty() || number.size() > 2 || number[0] == u'0')
            return QString();
        int k = 0;
        for (const QChar c : number) {
            if (c < u'0' || c > u'9')
                return QString();
            k = k * 10 + (c.unicode() - u'0');
        }
        return k <= 26 ? workCodes[size_t(k)] : QString();
    }
    QString unitCode(QStringView name) const
    {
        // The first entry with exactly this name wins; a name not listed gives an empty code.
        for (const auto& [code, unit] : *units)
            if (unit == name)
                return code;
        return QString();
    }
};

void vxLoadWorkTypes(VxLookups& look, const WorkTypeSettings& workTypes)
{
    for (int k = 1; k <= 26; ++k)
        look.workCodes[size_t(k)] = workTypes[size_t(k - 1)].code;
}

// Holds the running numbers and the rows not yet stored. The codes of a list must be settled
// before room uses them. finishRows and room share `counters`, which WriteVantorixRows clears in
// between.
struct VxWriter {
    Connection& c;
    VxLookups look;
    VxRowsWritten out;
    std::array<int, 7> counters{};
    int finishNo = 0, rowNo = 0, seq = 0, roomNo = 1;
    // The finish list, the rooms and their take-off lines, each written in
    // one go at the end.
    std::vector<std::vector<Value>> listRows{}, roomRows{}, lineRows{};

    // Keyed by the address of a list's groups, so the lists must stay in place and unchanged while
    // the writer is in use.
    std::unordered_map<const std::vector<VxGroup>*, VxListIndex> indexes{};

    // Gives each distinct group one entry in the finish list and puts the number of its main line
    // into `codes`. A group equal to an earlier one, in this list or in `earlierList`, writes no
    // rows and keeps an empty code, which room later resolves through codeOf.
    void finishRows(const std::vector<VxGroup>& groups, std::vector<QString>& codes, const std::vector<VxGroup>* earlierList)
    {
        codes.assign(groups.size(), QString());
        // The groups met so far (the earlier list's and this list's before
        // the current one) by their hash.
        std::unordered_multimap<size_t, const VxGroup*> seen;
        if (earlierList)
            for (const VxGroup& e : *earlierList)
                seen.emplace(vxGroupHash(e), &e);
        for (size_t g = 0; g < groups.size(); ++g) {
            const size_t hash = vxGroupHash(groups[g]);
            bool shared = false;
            for (auto [it, end] = seen.equal_range(hash); it != end && !shared; ++it)
                shared = vxSameLines(*it->second, groups[g]);
            seen.emplace(hash, &groups[g]);
            if (shared)
                continue;
            ++finishNo;
            for (size_t u = 0; u < groups[g].lines.size(); ++u) {
                const VxLine& l = groups[g].lines[u];
                if (l.part == 0)
                    continue;
                ++rowNo;
                // A main line takes the next number of its part and the lines after it keep that
                // number. With the wall at 4, the main line moves to 5 and gets "005"; the second
                // line goes to 6 and back to 5, again "005".
                ++counters[size_t(l.part)];
                if (!l.main)
                    --counters[size_t(l.part)];
                const QString n = vxCode3(counters[size_t(l.part)]);
                const QString part = look.partCodes[size_t(l.part)];
                // The values follow the order of listColumns in WriteVantorixRows, so the two must
                // change together.
                listRows.push_back({rowNo, QStringLiteral("B1"), finishNo, int(u + 1), part, n, l.main ? part : vxBlanks(3),
                                    l.main ? n : vxBlanks(3), vxBlanks(3), vxBlanks(24), vxBlanks(3), vxBlanks(3),
                                    look.workCode(l.workType()), l.main ? QStringLiteral("1") : QStringLiteral(" "), vxBlanks(2),
                                    func::SjisCutB(l.name(), 64), vxBlanks(3), vxBlanks(3), func::SjisCutB(l.spec(), 64),
                                    l.main ? look.unitCode(l.unit()) : QStringLiteral(" "), vxBlanks(6), vxBlanks(5), l.main ? 1 : 0});
                if (l.main)
                    codes[g] = n;
                ++out.finishRows;
            }
        }
    }

    // Built on the first call for a list, so `codes` must be complete by then; later changes to
    // them would go unseen.
    const VxListIndex& indexOf(const VxRoomList& list, const std::vector<QString>& codes)
    {
        auto [it, made] = indexes.try_emplace(&list.groups);
        if (made) {
            VxListIndex& x = it->second;
            x.byRoom.resize(list.rooms.size() + 1);
            for (size_t g = 0; g < list.groups.size(); ++g) {
                // Reading the first line needs no check: the reader makes a group only after
                // collecting a line, and the lines of a group share one room.
                const int room = list.groups[g].lines[0].room;
                if (room >= 1 && size_t(room) < x.byRoom.size())
                    x.byRoom[size_t(room)].push_back(g);
                if (!codes[g].isEmpty())
                    x.coded[vxGroupHash(list.groups[g])].push_back(g);
            }
        }
        return it->second;
    }

    // The code of the first identical group of `list` carrying one.
    QString codeOf(const VxGroup& g, const VxRoomList& list, const std::vector<QString>& codes)
    {
        const VxListIndex& x = indexOf(list, codes);
        if (auto found = x.coded.find(vxGroupHash(g)); found != x.coded.end())
            for (const size_t i : found->second)
                if (vxSameLines(list.groups[i], g))
                    return codes[i];
        return QString();
    }

    // Writes one room row and its take-off lines for one placing; `position` is the index in
    // list.rooms. A room placed twice is written twice: `p` stays the same, while `k` and `seq`
    // differ. `other` and `otherCodes` go together, both null when there is no second list to
    // search.
    void room(const VxRoomList& list, const std::vector<QString>& codes, const std::vector<QString>* otherCodes,
              const VxRoomList* other, size_t position, int count, const QString& floor)
    {
        const VxRoom& r = list.rooms[position];
        const int p = int(position + 1);
        const VxRectangle rect = EquivalentRectangle(r.area, r.perimeter);
        if (rect.squared)
            out.squared << QStringLiteral("%1 %2").arg(r.number).arg(r.name);
        ++seq;
        const int k = roomNo;
        // With area 20, perimeter 18 and height 2.5 the rectangle is 5 by 4: the sizes become
        // "500" and "400", padded to five, and the wall area is 2 * 2.5 * 9 = 45.
        std::vector<Value> row{QStringLiteral("D1"), p, 0, 0, vxRight(floor, 2), vxBlanks(2), vxRight(QString::number(r.number), 3),
                               vxBlanks(2), vxBlanks(3), vxBlanks(3), func::SjisCutB(r.name, 40), vxBlanks(3), vxBlanks(24),
                               vxRight(QString::number(count), 3), vxRight(vxHundredths(rect.x), 5), vxRight(vxHundredths(rect.y), 5),
                               vxBlanks(5), vxBlanks(5), vxBlanks(5), vxHundredths(r.height), vxBlanks(5), vxBlanks(3), vxRound4(r.area),
                               vxRound4(r.perimeter), vxRound4(2.0 * r.height * (rect.x + rect.y))};
        // The 25 values above, 11 zeros and the 3 numbers added next make the 39 columns of
        // roomColumns.
        row.resize(row.size() + 11, Value(0)); // the quantities, worked by the calculation
        row.insert(row.end(), {seq, k, k});
        roomRows.push_back(std::move(row));
        ++out.rooms;
        // The room's own part groups, in file order, up to its count of lines.
        int left = r.lineCount;
        // The reference stays valid although codeOf may add an index for the other list: inserting
        // into an unordered_map does not move its elements.
        const std::vector<size_t>& ofRoom = indexOf(list, codes).byRoom[size_t(p)];
        for (size_t at = 0; at < ofRoom.size() && left > 0; ++at) {
            const size_t g = ofRoom[at];
            const VxGroup& group = list.groups[g];
            for (size_t a = 0; a < group.lines.size() && left > 0; ++a) {
                const VxLine& l = group.lines[a];
                if (l.part == 0)
                    continue;
                --left;
                ++seq;
                // Counted as in finishRows, but from cleared counters and over the rooms as
                // placed, so this number can differ from the list code beside it.
                ++counters[size_t(l.part)];
                if (!l.main)
                    --counters[size_t(l.part)];
                QString listCode;
                if (l.main) {
                    // The group's own code comes first, then that of an equal group in the same
                    // list, then one in the other list. Without a match the code stays empty.
                    listCode = codes[g];
                    if (listCode.isEmpty())
                        listCode = codeOf(group, list, codes);
                    if (listCode.isEmpty() && other)
                        listCode = codeOf(group, *other, *otherCodes);
                }
                QString formula;
                if (l.main) {
                    // Floor and ceiling take the area, skirting and cornice the perimeter, the
                    // wall perimeter times height. Area 20, perimeter 18 and height 2.5 give "20",
                    // "18" and "45".
                    switch (l.part) {
                    case 1:
                    case 4: formula = vxNumberText(r.area); break;
                    case 2:
                    case 5: formula = vxNumberText(r.perimeter); break;
                    case 3: formula = vxNumberText(r.perimeter * r.height); break;
                    default: formula = QStringLiteral("1"); break;
                    }
                }
                const QString part = look.partCodes[size_t(l.part)];
                // The order is that of lineColumns. `k` ties the line to its room row, and g + 1
                // with a + 1 tells the lines of one room apart.
                lineRows.push_back({QStringLiteral("D9"), QString::number(p), QStringLiteral("0"), QString::number(a + 1), part,
                                    vxCode3(counters[size_t(l.part)]), l.main ? part : vxBlanks(3), l.main ? listCode : vxBlanks(3),
                                    vxBlanks(3), look.workCode(l.workType()), l.main ? QStringLiteral("1") : QStringLiteral(" "),
                                    vxBlanks(2), func::SjisCutB(l.name(), 64), vxBlanks(3), vxBlanks(3), func::SjisCutB(l.spec(), 64),
                                    l.main ? look.unitCode(l.unit()) : QStringLiteral(" "), vxBlanks(6), formula, QStringLiteral("0"),
                                    QStringLiteral("0"), seq, seq, l.main ? 1 : 0, k, int(g + 1), int(a + 1)});
                ++out.lines;
            }
        }
        ++roomNo;
    }

    // The take-off's floor code of a floor line: its name without the "F"
    // when that is a floor code ("1F" → "1", "B1F" → "B1"), else its number.
    static QString floorCodeOf(const VxFloor& fl)
    {
        // The last character can be dropped unseen, as the reader opens a floor just for names
        // ending in F. "RF" leaves "R", which fails the pattern, so the floor's number is used.
        const QString code = fl.name.left(fl.name.size() - 1).trimmed();
        static const QRegularExpression valid(QStringLiteral("^[BP]?[0-9]{1,2}$"));
        return valid.match(code).hasMatch() ? code : QString::number(fl.number);
    }

    // Writes rooms of the room list in the order they are placed on the floors. A `floorCode` that
    // is not null replaces the floors' own codes.
    void placedRooms(const VantorixFile& f, const std::vector<QString>& codes, const QString* floorCode)
    {
        for (const VxFloor& fl : f.floors)
            for (const VxPlaced& pr : fl.rooms) {
                const std::optional<double> n = OutsideNumber(pr.room);
                // The first room with the number is taken, so a later one with the same number is
                // not reached; a placing whose number is not found writes nothing.
                for (size_t i = 0; n && i < f.roomList.rooms.size(); ++i)
                    if (f.roomList.rooms[i].number == *n) {
                        room(f.roomList, codes, nullptr, nullptr, i, pr.count, floorCode ? *floorCode : floorCodeOf(fl));
                        break;
                    }
            }
    }
};

} // namespace

// Finds sides with x * y = a and 2 * (x + y) = b; x is the larger root, (b + sqrt(b * b - 16 * a))
// / 4. For a = 20 and b = 18, d = 324 - 320 = 4, x = (18 + 2) / 4 = 5 and y = 20 / 5 = 4.
VxRectangle EquivalentRectangle(double a, double b)
{
    VxRectangle r;
    const double d = b * b - 16.0 * a;
    // A negative d means the perimeter is too short for the area: a = 25 with b = 16 gives 256 -
    // 400. A square of side 5 is used instead, and `squared` puts the room on the list of squared
    // rooms.
    if (d < 0 || (a <= 0 && b <= 0)) {
        r.squared = true;
        r.x = r.y = a > 0 ? std::sqrt(a) : 0.0;
        return r;
    }
    r.x = (b + std::sqrt(d)) / 4.0;
    r.y = r.x > 0 ? a / r.x : 0.0;
    return r;
}

VxRowsWritten WriteVantorixRows(Connection& c, const VxRowsInput& in)
{
    const VantorixFile& f = *in.file;
    VxWriter w{c, {}, {}};
    w.look.units = &in.units;

    // The part "雑" and the six part codes among the project's part names.
    c.execute(QStringLiteral("DELETE FROM 部位名称 WHERE ｺｰﾄﾞ分類 = '4' AND 分類1 = '00' AND 分類2 = '000' AND 分類3 = '060'"));
    c.execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '060', '雑')"));
    c.execute(QStringLiteral("UPDATE 部位名称 SET 分類名称 = '雑' WHERE 分類3 = '060'"));
    // Indexes 0 to 5 are parts 1 to 6. Where two spellings are given, the first one found wins.
    const QStringList partNames[6] = {{QStringLiteral("床")},
                                      {QStringLiteral("巾木"), QStringLiteral("幅木")},
                                      {QStringLiteral("壁")},
                                      {QStringLiteral("天井")},
                                      {QStringLiteral("廻り縁"), QStringLiteral("廻縁")},
                                      {QStringLiteral("雑")}};
    for (int p = 0; p < 6; ++p)
        for (const QString& name : partNames[p]) {
            auto rs = c.query(QStringLiteral("SELECT 分類3 FROM 部位名称 WHERE 分類名称 = ? ORDER BY ｺｰﾄﾞ分類, 分類1, 分類2, 分類3"), {name});
            if (!rs->eof()) {
                w.look.partCodes[size_t(p + 1)] = rs->value(0).toDisplayText();
                break;
            }
        }
    // Parts the project has no name for take their code from the master. A part found in neither
    // keeps an empty code.
    for (int p = 0; p < 6; ++p)
        for (const QString& name : partNames[p]) {
            if (!w.look.partCodes[size_t(p + 1)].isEmpty())
                break;
            for (const auto& [code, partName] : in.masterParts)
                if (partName == name) {
                    w.look.partCodes[size_t(p + 1)] = code;
                    break;
                }
        }
    vxLoadWorkTypes(w.look, in.workTypes);
    WriteWorkTypes(c, in.workTypes);

    // The announced counts decide, not the records read: a room list that begins with 0 writes no
    // rooms even if some follow.
    const bool rooms = f.roomList.count > 0;
    const bool dwellings = f.dwellingTypeCount > 0;
    // With both lists present the room list is written as type 99 further down, and this row names
    // that type.
    if (rooms && dwellings)
        c.execute(QStringLiteral("INSERT INTO ﾀｲﾌﾟ名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('6', '00', '000', '099', '階別')"));

    // Job data and floor make-up.
    auto item = [](const QStringList& l, int i) { return i <= l.size() ? l[i - 1] : QString(); };
    c.execute(QStringLiteral("DELETE FROM O_共通概要A11"));
    c.execute(QStringLiteral("INSERT INTO O_共通概要A11 (区分, 連番, 枝番, 指示, 工事名称, SEQNO) VALUES ('A1', 1, 0, '1', ?, 1)"),
              {func::SjisCutB(item(f.gaiyo, 2), 40)});
    // Items 1, 5 and 1 become "B1", "5" and "P1"; a missing item leaves the bare letter or an
    // empty text.
    c.execute(QStringLiteral("DELETE FROM O_共通概要A12"));
    c.execute(QStringLiteral("INSERT INTO O_共通概要A12 (区分, 連番, 枝番, 指示, 階構成地下, 階構成一般, 階構成PH, SEQNO) "
                             "VALUES ('A1', 1, 0, '2', ?, ?, ?, 1)"),
              {QStringLiteral("B") + item(f.kaisu, 1), item(f.kaisu, 2), QStringLiteral("P") + item(f.kaisu, 3)});

    // Fittings (O_建具拾１, one bulk insert): interior ones first; sizes in
    // millimetres, the area in m².
    static const QStringList fittingColumns = QStringLiteral(
        "区分 連番 枝番 建具記号 ﾀｲﾌﾟ１ ﾀｲﾌﾟ２ 階ｺｰﾄﾞ1 階ｺｰﾄﾞ2 本体科目コード 本体場所名称ｺｰﾄﾞ 本体材料名称コード 本体規格名称コード "
        "本体集計コード 建具形状 本体巾 本体高さ 本体増減巾 本体増減高さ 内外 本体個所 巾木指示 附属科目コード 材料区分 附属材料名称コード "
        "附属規格名称コード 指示係数 材料形状 単位 符号 附属巾 附属高さ 附属個所 附属集計コード 本体場所名称 本体材料名称 本体規格名称 "
        "附属材料名称 附属規格名称 建具面積 数量 細目枝番 SEQNO キー１ キー２")
                                                     .split(QLatin1Char(' '));
    OutsideRows fittings;
    int t = 0;
    for (const auto& [items, count, outside] :
         {std::tuple{&f.inside, f.insideCount, false}, std::tuple{&f.outside, f.outsideCount, true}})
        for (int k = 0; k < count; ++k) {
            // The reader has checked that six items exist per announced fitting: work type, mark,
            // name, quantity, width, height.
            const QStringList it = items->mid(k * 6, 6);
            ++t;
            // A width of 900 and a height of 2100 give an area of 900 * 2100 / 1000000 = 1.89.
            const double width = OutsideNumber(it[4]).value_or(0.0), height = OutsideNumber(it[5]).value_or(0.0);
            fittings.push_back({QStringLiteral("C1"), t, 0, QString(it[1]).remove(QLatin1Char('-')), vxBlanks(2), vxBlanks(2),
                                vxBlanks(2), vxBlanks(2), w.look.workCode(it[0]), vxBlanks(3), vxBlanks(6), vxBlanks(6), vxBlanks(2),
                                vxBlanks(1), vxRight(it[4], 6), vxRight(it[5], 6), vxBlanks(6), vxBlanks(6),
                                outside ? QStringLiteral("1") : QStringLiteral("0"), vxBlanks(3), vxBlanks(1), vxBlanks(3),
                                vxBlanks(1), vxBlanks(6), vxBlanks(6), vxBlanks(5), vxBlanks(1), vxBlanks(1), vxBlanks(1),
                                vxBlanks(6), vxBlanks(6), vxBlanks(3), vxBlanks(2), vxBlanks(24), func::SjisCutB(it[2], 64),
                                vxBlanks(64), vxBlanks(64), vxBlanks(64), vxRound4(width * height / 1000000.0), it[3], 0, t, t, t});
            ++w.out.fittings;
        }
    InsertOutsideRows(c, QStringLiteral("O_建具拾１"), fittingColumns, fittings);

    // Finish list: room-list groups, then dwelling groups.
    std::vector<QString> roomCodes, dwellingCodes;
    // Without a room list the codes still need one empty entry per group, because indexOf reads
    // codes[g] for every group when the list is searched as `other`.
    if (rooms)
        w.finishRows(f.roomList.groups, roomCodes, nullptr);
    else
        roomCodes.assign(f.roomList.groups.size(), QString());
    // Coming second, the dwelling groups can reuse entries of the room list, which is passed just
    // when its entries were written.
    if (dwellings)
        w.finishRows(f.dwellingRooms.groups, dwellingCodes, rooms ? &f.roomList.groups : nullptr);
    else
        dwellingCodes.assign(f.dwellingRooms.groups.size(), QString());
    // The take-off lines count their parts from 001 again.
    w.counters.fill(0);

    // Rooms.
    if (rooms && !dwellings) {
        w.placedRooms(f, roomCodes, nullptr);
    } else if (dwellings) {
        c.execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '2'"));
        // The dwelling types (O_建物ﾀｲﾌﾟA4, one bulk insert), the rooms of
        // the room list as type 99 after them.
        static const QStringList typeColumns = QStringLiteral("区分 連番 枝番 ﾀｲﾌﾟｺｰﾄﾞ ﾀｲﾌﾟ名称ｺｰﾄﾞ ﾀｲﾌﾟ個数").split(QLatin1Char(' '));
        OutsideRows types;
        int i = 0;
        // One row per announced type, even where no count was read: such a type gets blank codes
        // and 0. `i` outlives the loop, so after three types the row for 99 is number 4.
        for (; i < f.dwellingTypeCount; ++i) {
            const bool known = size_t(i) < f.dwellingCounts.size();
            const QString type = known ? f.dwellingCounts[size_t(i)].first : QString();
            const long long n = known ? f.dwellingCounts[size_t(i)].second : 0;
            types.push_back({QStringLiteral("A4"), i + 1, i + 1, vxRight(type, 2), vxRight(type, 3), vxRight(QString::number(n), 3)});
        }
        if (rooms)
            types.push_back({QStringLiteral("A4"), i + 1, i + 1, QStringLiteral("99"), QStringLiteral(" 99"), QStringLiteral("  1")});
        InsertOutsideRows(c, QStringLiteral("O_建物ﾀｲﾌﾟA4"), typeColumns, types);
        // The type's code takes the place of the floor code here. The room list is handed along as
        // the second source of codes, for finishes shared with it.
        for (const VxDwellingType& type : f.dwellingTypes)
            for (const VxPlaced& pr : type.rooms) {
                const std::optional<double> n = OutsideNumber(pr.room);
                for (size_t r = 0; n && r < f.dwellingRooms.rooms.size(); ++r)
                    if (f.dwellingRooms.rooms[r].number == *n) {
                        w.room(f.dwellingRooms, dwellingCodes, &roomCodes, &f.roomList, r, pr.count, type.code);
                        break;
                    }
            }
        if (rooms) {
            // Goes in place of the floor codes, so that these rooms belong to the type 99 row
            // written above.
            const QString ninetyNine = QStringLiteral("99");
            w.placedRooms(f, roomCodes, &ninetyNine);
        }
    }
    // The names pair with the values of lineRows by position, so a column added or moved here
    // needs the same change in room.
    static const QStringList lineColumns = {
        QStringLiteral("区分"), QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番"), QStringLiteral("仕上部位ｺｰﾄﾞ"),
        QStringLiteral("仕上仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"),
        QStringLiteral("振替科目"), QStringLiteral("資料有無"), QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("仕上名称"),
        QStringLiteral("規格名称ｺｰﾄﾞ分類"), QStringLiteral("規格名称ｺｰﾄﾞ規格"), QStringLiteral("規格名称"), QStringLiteral("単位"),
        QStringLiteral("変換係数"), QStringLiteral("増減式"), QStringLiteral("行計"), QStringLiteral("計"), QStringLiteral("ＳＥＱＮＯ"),
        QStringLiteral("ＳＥＱＮＯＳｕｂ"), QStringLiteral("罫線指示"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３")};
    static const QStringList listColumns = QStringLiteral(
        "キー１ 区分 連番 枝番 仕上表部位ｺｰﾄﾞ 仕上表仕上ｺｰﾄﾞ 仕上ﾘｽﾄ部位ｺｰﾄﾞ 仕上ﾘｽﾄ仕上ｺｰﾄﾞ 場所名称ｺｰﾄﾞ 場所名称 仕上名称ｺｰﾄﾞ科目 "
        "仕上名称ｺｰﾄﾞ材料 振替科目 資料有無 集計ｺｰﾄﾞ 仕上名称 規格名称ｺｰﾄﾞ分類 規格名称ｺｰﾄﾞ規格 規格名称 単位 変換係数 内訳数量 罫線指示")
                                                  .split(QLatin1Char(' '));
    static const QStringList roomColumns = QStringLiteral(
        "区分 連番 枝番 仕上区分ｺｰﾄﾞ 階ｺｰﾄﾞ1 階ｺｰﾄﾞ2 部屋ＮＯ 元の部屋階 元の部屋部屋ＮＯ 部屋名称ｺｰﾄﾞ 部屋名称 場所名称ｺｰﾄﾞ 場所名称 個所 "
        "最大寸法Ｘ 最大寸法Ｙ ﾀｲﾌﾟ 増減寸法Ｘ 増減寸法Ｙ 天井 巾木 部分別ｺｰﾄﾞ 床面積 周長 壁面積 床数量 床床面積当 巾木数量 巾木周長当 "
        "廻縁数量 廻縁周長当 天井数量 天井床面積当 壁数量 壁壁面積当 壁床面積当 ＳＥＱＮＯ キー１ キー２")
                                                  .split(QLatin1Char(' '));
    c.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"), listColumns, w.listRows);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"), roomColumns, w.roomRows);
    // Works on the rows in memory, so it must come before the insert that stores them.
    SetOutsideLineTotals(c, lineColumns, w.lineRows, [](long long) { return 0; }); // rooms of the interior
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"), lineColumns, w.lineRows);
    return w.out;
}

} // namespace exchange::outside::vantorix
