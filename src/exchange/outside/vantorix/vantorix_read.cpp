/*
 * Turns the bytes of one file into a VantorixFile in a single pass. ReadVantorixBytes decodes and
 * splits a line, changes section at a header and otherwise gives the fields to the current
 * section; both room lists go through vxRoomLine, each with a VxRoomState of its own. The field
 * helpers throw VxFail, which is caught in the loop and becomes the error with its line number.
 * The fittings can be checked for completeness only after the last line.
 */
#include "exchange/outside/vantorix/vantorix_read.h"

#include "exchange/outside/outside_text.h"
#include "platform/cp932.h"

#include <QFile>
#include <cmath>
#include <tuple>

namespace exchange::outside::vantorix {

namespace {

// The values follow the order of the sections in the file and equal a header's place in vxHeader's
// table plus one. The reader compares them to refuse a header out of order, so both lists must
// change together.
enum VxSection {
    VxNone, VxGaiyo, VxKaisu, VxKaidaka, VxKozo, VxYoto, VxToori, VxOutside, VxInside, VxPlacing, VxRooms,
    VxDwellingPlacing, VxDwellingList, VxDwellingRooms
};

// A bracketed text that is not in the table gives VxNone too, so its line is taken as data of the
// current section.
int vxHeader(QStringView field)
{
    if (!field.startsWith(u'['))
        return VxNone;
    static const QString headers[] = {
        QStringLiteral("[概要]"),     QStringLiteral("[階数]"),     QStringLiteral("[階高]"),       QStringLiteral("[構造]"),
        QStringLiteral("[主用途]"),   QStringLiteral("[通り芯]"),   QStringLiteral("[外部建具]"),   QStringLiteral("[内部建具]"),
        QStringLiteral("[部屋配置]"), QStringLiteral("[部屋リスト]"), QStringLiteral("[住戸配置]"), QStringLiteral("[住戸リスト]"),
        QStringLiteral("[住戸部屋リスト]")};
    for (int i = 0; i < 13; ++i)
        if (field == headers[i])
            return i + 1;
    return VxNone;
}

struct VxFail {
    QString what;
};

// A line's fields: views into its text.
using VxFields = std::vector<QStringView>;

double vxNumber(QStringView field)
{
    const std::optional<double> d = OutsideNumber(field);
    if (!d || !std::isfinite(*d))
        throw VxFail{QStringLiteral("数値でない項目があります。（") + field.left(40).toString() + QStringLiteral("）")};
    return *d;
}

// The bounds must lie within int, since the cast relies on them: 2.5 is refused as not whole,
// 40000 as out of range where the limit is 32767.
int vxWhole(QStringView field, double low, double high)
{
    const double d = vxNumber(field);
    if (d != std::floor(d) || d < low || d > high)
        throw VxFail{QStringLiteral("整数でない項目か範囲外の数値があります。（") + field.left(40).toString() + QStringLiteral("）")};
    return int(d);
}

// The state of one room list while its lines come in.
struct VxRoomState {
    VxRoomList* list = nullptr;
    bool first = true;
    int part = 0;     // the current room's part counter
    int announced = -1; // lines announced for the current part, -1 none
    std::vector<VxLine> collected;
};

// The fields `from` on of a line, as texts of their own.
void vxAppend(QStringList& to, const VxFields& f, size_t from = 0)
{
    for (size_t i = from; i < f.size(); ++i)
        to.append(f[i].toString());
}

// `text` is the line's text, which `f` views; a finish line takes it over.
void vxRoomLine(VxRoomState& st, const VxFields& f, QString& text)
{
    VxRoomList& list = *st.list;
    if (st.first) {
        st.first = false;
        list.count = vxWhole(f[0], -2147483647.0, 2147483647.0);
        return;
    }
    // The number of fields decides what a line is: two a room, three its area, perimeter and
    // height, one a part's line count, four or more a finish line.
    if (f.size() == 2) {
        VxRoom r;
        r.number = vxWhole(f[0], -32768, 32767);
        r.name = f[1].toString();
        list.rooms.push_back(r);
        // Until the new room's first part count comes, -1 makes a finish line an error instead of
        // adding it to the previous room's part.
        st.part = 0;
        st.announced = -1;
        st.collected.clear();
    } else if (f.size() == 3) {
        if (list.rooms.empty())
            throw VxFail{QStringLiteral("部屋の前に寸法の行があります。")};
        VxRoom& r = list.rooms.back();
        r.area = std::round(vxNumber(f[0]) * 10000.0) / 10000.0;
        r.perimeter = std::round(vxNumber(f[1]) * 10000.0) / 10000.0;
        r.height = std::round(vxNumber(f[2]) * 10000.0) / 10000.0;
    } else if (f.size() == 1) {
        if (list.rooms.empty())
            return; // before the first room: ignored
        const int n = vxWhole(f[0], 0, 255);
        // A count of 0 still takes a part number, so the counts 2, 0, 3 put the last three lines
        // in part 3, the wall.
        if (++st.part > 6)
            throw VxFail{QStringLiteral("部位が６つを超えています。")};
        list.rooms.back().lineCount += n;
        st.announced = n;
        st.collected.clear();
    } else {
        if (st.announced < 0)
            throw VxFail{QStringLiteral("部位の行の前に仕上の行があります。")};
        if (int(st.collected.size()) >= st.announced)
            throw VxFail{QStringLiteral("部位の仕上の行が指定の数を超えています。")};
        if (st.collected.size() >= 9)
            throw VxFail{QStringLiteral("部位の仕上の行が９行を超えています。")};
        // The offsets must be taken before `text` is moved, while `base` and the views belong to
        // the same text. "1,AB,C,m2" gives the starts 0, 2, 5, 7 and, past the end, 10, so
        // field(3) is 10 - 7 - 1 = 2 characters long.
        VxLine& l = st.collected.emplace_back();
        const QChar* const base = text.constData();
        for (size_t i = 0; i < 4; ++i)
            l.starts[i] = int(f[i].data() - base);
        l.starts[4] = f.size() > 4 ? int(f[4].data() - base) : int(text.size() + 1);
        l.text = std::move(text); // the views keep pointing into the same characters
        l.part = st.part;
        l.room = int(list.rooms.size());
        // The group is made when the last announced line is in, and in reverse: lines read as A,
        // B, C are stored as C, B, A, and C becomes the main line.
        if (int(st.collected.size()) == st.announced) {
            VxGroup& g = list.groups.emplace_back();
            g.lines.reserve(st.collected.size());
            for (size_t i = 0; i < st.collected.size(); ++i) {
                g.lines.push_back(std::move(st.collected[st.collected.size() - 1 - i]));
                g.lines.back().main = i == 0;
            }
        }
    }
}

} // namespace

std::optional<VantorixFile> ReadVantorixBytes(const QByteArray& bytes, VxReadError* error)
{
    VantorixFile out;
    int section = VxNone;
    bool sectionFirst = true;
    VxRoomState rooms, dwellingRooms;
    rooms.list = &out.roomList;
    dwellingRooms.list = &out.dwellingRooms;
    std::vector<double> dwellingSums;
    int line = 0;
    qsizetype at = 0;
    auto fail = [&](const QString& what) -> std::optional<VantorixFile> {
        if (error)
            *error = {what + QStringLiteral(" 行:") + QString::number(line), line};
        return std::nullopt;
    };
    // The fitting items with the lines they came from, for the checks at the end.
    int outsideLine = 0, insideLine = 0;
    VxFields f;
    QString text;
    while (at < bytes.size()) {
        ++line;
        const QByteArrayView lineBytes = NextOutsideLine(bytes, at);
        if (lineBytes.size() > kVxMaxLine)
            return fail(QStringLiteral("入力ファイルの行が長すぎます。"));
        bool valid = false;
        text = platform::cp932::decode(lineBytes, &valid);
        if (!valid)
            return fail(QStringLiteral("入力ファイルにShift-JISでない文字があります。"));
        // Quotes go before the split, so they do not protect a comma: a quoted "a,b" becomes two
        // fields.
        text.remove(QLatin1Char('"'));
        if (text.isEmpty())
            continue; // an empty line belongs to no section
        f.clear();
        {
            const QStringView all(text);
            qsizetype from = 0;
            for (qsizetype i = 0; i < all.size(); ++i)
                if (all[i] == u',') {
                    f.push_back(all.sliced(from, i - from));
                    from = i + 1;
                }
            // The rest after the last comma is added even when empty, so a line has at least one
            // field and f[0] needs no check.
            f.push_back(all.sliced(from));
        }
        if (const int h = vxHeader(f[0]); h != VxNone) {
            // A repeated header is refused like an earlier one: after [構造] (4), both [構造] and [階高]
            // (3) fail, while [通り芯] (6) may follow directly.
            if (h <= section)
                return fail(QStringLiteral("見出し") + f[0].toString() + QStringLiteral("の位置が正しくありません。"));
            section = h;
            sectionFirst = true;
            if (h == VxOutside)
                outsideLine = line;
            else if (h == VxInside)
                insideLine = line;
            continue;
        }
        try {
            const bool first = sectionFirst;
            sectionFirst = false;
            switch (section) {
            case VxGaiyo: vxAppend(out.gaiyo, f); break;
            case VxKaisu: vxAppend(out.kaisu, f); break;
            case VxKaidaka: vxAppend(out.kaidaka, f); break;
            case VxKozo: vxAppend(out.kozo, f); break;
            case VxYoto: vxAppend(out.yoto, f); break;
            case VxOutside:
            case VxInside: {
                int& count = section == VxOutside ? out.outsideCount : out.insideCount;
                QStringList& items = section == VxOutside ? out.outside : out.inside;
                // The first line opens with the announced count and may go on with items. Items
                // are gathered into one flat list, so a fitting may be spread over several lines.
                if (first) {
                    count = vxWhole(f[0], 0, 100000);
                    vxAppend(items, f, 1);
                } else {
                    vxAppend(items, f);
                }
                break;
            }
            case VxPlacing:
                if (first) {
                    vxNumber(f[0]);
                } else if (f.size() == 2) {
                    // A second field ending in F opens a floor; otherwise the line places a room
                    // on the floor opened last, and is passed over when there is none yet.
                    if (f[1].endsWith(QLatin1Char('F'))) {
                        out.floors.push_back({vxWhole(f[0], -32768, 32767), f[1].toString(), {}});
                    } else if (!out.floors.empty()) {
                        out.floors.back().rooms.push_back({f[0].toString(), vxWhole(f[1], 0, 32767)});
                    }
                }
                break;
            // vxRoomLine may take the characters out of `text`, so it must not be used again
            // before the next line fills it.
            case VxRooms: vxRoomLine(rooms, f, text); break;
            case VxDwellingPlacing:
                if (first) {
                    vxNumber(f[0]);
                } else if (f.size() < 2) {
                    throw VxFail{QStringLiteral("住戸配置の行の項目数が足りません。")};
                } else if (!f[1].endsWith(QLatin1Char('F'))) {
                    // Counts of a type add up over the section: 2 on one floor and 3 on another
                    // give 5. A type number that is skipped, such as 2 when just 1 and 3 occur,
                    // keeps an empty name and 0.
                    const int t = vxWhole(f[0], 1, 255);
                    const double n = vxNumber(f[1]);
                    if (size_t(t) > dwellingSums.size()) {
                        dwellingSums.resize(size_t(t), 0.0);
                        out.dwellingCounts.resize(size_t(t));
                    }
                    out.dwellingCounts[size_t(t - 1)].first = QString::number(t);
                    dwellingSums[size_t(t - 1)] += n;
                    // A count of dwellings is never negative, and a type's
                    // total stays a whole number the count can hold.
                    if (n < 0 || !(dwellingSums[size_t(t - 1)] <= 2147483647.0))
                        throw VxFail{QStringLiteral("整数でない項目か範囲外の数値があります。（") + f[1].left(40).toString() +
                                     QStringLiteral("）")};
                } else {
                    vxNumber(f[0]);
                }
                break;
            case VxDwellingList:
                if (first) {
                    out.dwellingTypeCount = vxWhole(f[0], -2147483647.0, 2147483647.0);
                } else if (f.size() == 2) {
                    // A second field that reads as a number places a room in the type opened last;
                    // other text opens a type with that name.
                    if (OutsideNumber(f[1])) {
                        if (!out.dwellingTypes.empty())
                            out.dwellingTypes.back().rooms.push_back({f[0].toString(), vxWhole(f[1], 0, 32767)});
                    } else {
                        out.dwellingTypes.push_back({f[0].toString(), f[1].toString(), {}});
                    }
                }
                break;
            case VxDwellingRooms: vxRoomLine(dwellingRooms, f, text); break;
            default: break; // before the first header, and [通り芯]
            }
        } catch (const VxFail& e) {
            return fail(e.what);
        }
    }
    // The total is rounded, not its parts: 0.5 and 0.5 give 1, where rounding each first would
    // give 0.
    for (size_t i = 0; i < dwellingSums.size(); ++i)
        out.dwellingCounts[i].second = (long long)std::nearbyint(dwellingSums[i]); // halves to the even number
    // Six items per announced fitting, width and height numbers.
    for (const auto& [count, items, from] : {std::tuple{out.insideCount, &out.inside, insideLine},
                                             std::tuple{out.outsideCount, &out.outside, outsideLine}}) {
        line = from;
        if (items->size() < qsizetype(count) * 6)
            return fail(QStringLiteral("建具の項目数が足りません。"));
        try {
            for (int k = 0; k < count; ++k) {
                // Width and height are the fifth and sixth of six items: for the second fitting (k
                // = 1) these are indexes 10 and 11.
                vxNumber((*items)[k * 6 + 4]);
                vxNumber((*items)[k * 6 + 5]);
            }
        } catch (const VxFail& e) {
            return fail(e.what);
        }
    }
    return out;
}

std::optional<VantorixFile> ReadVantorixFile(const QString& path, VxReadError* error)
{
    QFile f(path);
    // A file that does not open has no line to name, hence 0; the reason given by QFile goes into
    // the message.
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = {QStringLiteral("入力ファイルを開けません。") + f.errorString() + QStringLiteral(" 行:0"), 0};
        return std::nullopt;
    }
    return ReadVantorixBytes(f.readAll(), error);
}

} // namespace exchange::outside::vantorix
