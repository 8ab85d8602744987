/*
 * Reads the bytes of an outside CSV file into typed record lists and gives up the whole file at
 * the first line that breaks a rule. JxReadBytes takes a line, strips quotes, decodes and splits
 * it, then either switches the current section or passes the fields to jxStore, which relies on
 * the field count checked just before. jxStore collects the codes for the conversion as it goes,
 * and the lookups are built after the last line because they hold positions in the vectors.
 * Numbers go through jxParseAmount, where lenient fields turn bad text into 0 and the floor counts
 * raise a JxLineError. JxCheckForImport is a separate pass over a finished read and needs those
 * lookups.
 */
#include "exchange/outside/jx/jx_preread.h"

#include "exchange/outside/outside_text.h"
#include "platform/cp932.h"
#include "platform/messages.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <limits>
#include <optional>

namespace exchange::jx {

namespace {

// The text as an amount with four decimals, ties of the fifth decimal to
// even; nullopt when it is no plain decimal number ("12", "-3.5", " 7 ": the
// only numbers the file writes) or has more than 14 whole digits.
std::optional<platform::Currency> jxParseAmount(QStringView text)
{
    // Blanks are allowed only around the number; one inside, as in "1 2", stops the digit loop and
    // is refused by the end test.
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        neg = t[i] == u'-';
        ++i;
    }
    std::int64_t whole = 0;
    int digits = 0;
    int significant = 0;
    for (; i < t.size() && t[i].unicode() >= u'0' && t[i].unicode() <= u'9'; ++i, ++digits) {
        const int d = t[i].unicode() - u'0';
        // Leading zeros do not use up the 14 digits, so "0000000000000012" counts two. The limit
        // keeps the scaled value below 10^18, which fits in 64 bits even after rounding up.
        if (whole != 0 || d != 0)
            ++significant;
        if (significant > 14)
            return std::nullopt;
        whole = whole * 10 + d;
    }
    std::int64_t frac = 0;
    int fracDigits = 0;
    // -1 means that no fifth decimal has been met. Decimals after the fifth are only remembered as
    // "something not zero", which is enough to tell a true tie from a value above it.
    int roundDigit = -1;
    bool rest = false;
    if (i < t.size() && t[i] == u'.') {
        for (++i; i < t.size() && t[i].unicode() >= u'0' && t[i].unicode() <= u'9'; ++i, ++digits) {
            const int d = t[i].unicode() - u'0';
            if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (roundDigit < 0) {
                roundDigit = d;
            } else if (d != 0) {
                rest = true;
            }
        }
    }
    // Text left over ("12mm", "1e3") or no digit at all ("", "-", ".") is refused, while ".5" and
    // "5." pass.
    if (i != t.size() || digits == 0)
        return std::nullopt;
    // Pads the fraction to four places: "3.5" has frac 5 here and 5000 after the loop.
    for (; fracDigits < 4; ++fracDigits)
        frac *= 10;
    std::int64_t scaled = whole * platform::Currency::Scale + frac;
    // "1.00005" is a tie on the even 10000 and stays, "1.00015" is a tie on the odd 10001 and
    // becomes 10002, and "1.000051" is above the tie and becomes 10001.
    if (roundDigit > 5 || (roundDigit == 5 && (rest || (scaled & 1))))
        ++scaled;
    // The sign is applied after rounding, so a negative amount rounds as the mirror of the
    // positive one.
    return platform::Currency::fromScaled(neg ? -scaled : scaled);
}

// Rounded half to even to a whole number, as the conversions to whole numbers do.
std::int64_t jxRoundAmount(platform::Currency c)
{
    // Division truncates toward zero, so the correction moves away from zero: 2.5 stays 2, 3.5
    // becomes 4, -3.5 becomes -4. The direction comes from the sign of s because q is already 0
    // for a value such as -0.7.
    const std::int64_t s = c.scaled;
    std::int64_t q = s / platform::Currency::Scale;
    const std::int64_t r = s % platform::Currency::Scale;
    const std::int64_t ar = r < 0 ? -r : r;
    if (ar * 2 > platform::Currency::Scale || (ar * 2 == platform::Currency::Scale && (q & 1)))
        q += s < 0 ? -1 : 1;
    return q;
}

// One row per section: the exact header text and the fewest fields its data lines may have.
struct JxSectionInfo {
    const char16_t* header;
    int minFields;
};

// Rows are found by the number of the JxSection value, so both must keep the same order. Each
// minimum must also stay above the highest field index jxStore reads for that section; it is the
// only guard on those accesses.
constexpr JxSectionInfo kJxSections[kJxSectionCount] = {
    {u"[プロジェクト]", 10}, {u"[棟]", 9}, {u"[階構成]", 0}, {u"[通芯情報]", 0},
    {u"[仕上下地リスト]", 4}, {u"[部屋情報]", 12}, {u"[部位情報]", 15}, {u"[間仕切リスト]", 4},
    {u"[間仕切]", 9}, {u"[雑・金物]", 7}, {u"[建具・開口]", 15}, {u"[建具・開口接続情報]", 11},
    {u"[部位頂点座標情報]", 0}, {u"[部材仕様]", 17},
};

// Ids are looked up within a building. The separator keeps building "1" with id 23 apart from
// building "12" with id 3, which would both read "123" without it.
QString jxKey(const QString& buildingId, std::int32_t id)
{
    return buildingId + QChar(u'\x1F') + QString::number(id);
}

// One refusal raised inside the read.
struct JxLineError {
    // Holds no line number; JxReadBytes adds the current one when it catches the error.
    QString description;
};

// The strict whole number of a "[棟]" field: a 16-bit integer or a refusal naming the field.
int jxStrictInt(QStringView field, const QString& what)
{
    // An empty field is refused here too, whereas JxToLong would make it 0.
    const std::optional<platform::Currency> c = jxParseAmount(field);
    if (!c)
        throw JxLineError{QStringLiteral("[棟]の%1が数値ではありません。").arg(what)};
    // Rounding comes before the range test, so "32767.4" is accepted as 32767 and "32767.5" is
    // refused as 32768.
    const std::int64_t v = jxRoundAmount(*c);
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        throw JxLineError{QStringLiteral("[棟]の%1が大きすぎます。").arg(what)};
    return static_cast<int>(v);
}

// Copies one data line into its record list. The caller must have checked the minimum field count,
// and the fields are views into a text that lives for one line only, hence the toString calls.
void jxStore(JxSection section, const QList<QStringView>& f, int line, JxPreRead& d)
{
    switch (section) {
    case JxSection::Project: {
        ProjectRec r;
        for (int i = 0; i < 10; ++i)
            r.fields[static_cast<size_t>(i)] = f[i].toString();
        d.projects.push_back(std::move(r));
        break;
    }
    case JxSection::Building: {
        BuildingRec r;
        r.buildingId = f[0].toString();
        r.name = f[1].toString();
        r.basementFloors = jxStrictInt(f[4], QStringLiteral("地下階数"));
        r.ordinaryFloors = jxStrictInt(f[5], QStringLiteral("地上階数"));
        r.penthouseFloors = jxStrictInt(f[6], QStringLiteral("塔屋階数"));
        r.buildingArea = JxToCur(f[7]);
        r.totalFloorArea = JxToCur(f[8]);
        d.buildings.push_back(std::move(r));
        break;
    }
    // Both layer sections have the same layout and differ only in the list that receives the
    // record.
    case JxSection::FinishLayers:
    case JxSection::PartitionLayers: {
        LayerRec r;
        r.finishId = JxToLong(f[1]);
        r.layerNo = JxToLong(f[2]);
        r.memberId = f[3].toString();
        (section == JxSection::FinishLayers ? d.finishLayers : d.partitionLayers).push_back(std::move(r));
        break;
    }
    case JxSection::Rooms: {
        RoomRec r;
        r.buildingId = f[0].toString();
        r.roomId = JxToLong(f[1]);
        r.roomKind = f[2].toString();
        r.text5 = f[5].toString();
        r.text6 = f[6].toString();
        r.floorCode = f[7].toString();
        r.name = f[8].toString();
        r.ceilingHeight = JxToCur(f[9]);
        r.perimeter = JxToCur(f[10]);
        r.floorArea = JxToCur(f[11]);
        d.rooms.push_back(std::move(r));
        break;
    }
    case JxSection::Parts: {
        PartRec r;
        r.buildingId = f[0].toString();
        r.roomId = JxToLong(f[1]);
        r.partCode = f[3].toString();
        r.partName = f[4].toString();
        r.quantityKind = f[5].toString();
        r.finishId = JxToLong(f[6]);
        r.length1 = JxToCur(f[7]);
        r.length2 = JxToCur(f[8]);
        r.area = JxToCur(f[9]);
        r.skirtingFlag = f[10].toString();
        r.skirtingFinishId = JxToLong(f[11]);
        r.corniceFlag = f[12].toString();
        r.corniceFinishId = JxToLong(f[13]);
        // The line is kept because a missing room can be reported only after the whole file is
        // read, as sections come in any order.
        r.line = line;
        // One part line can add up to three codes: its own, 2030 for a skirting and 2090 for a
        // cornice. The flags must be exactly "1". The codes are collected before the record is
        // moved from, since the move may leave its strings empty.
        d.addPart(r.partCode, r.partName);
        if (r.skirtingFlag == u"1")
            d.addPart(QStringLiteral("2030"), QStringLiteral("巾木"));
        if (r.corniceFlag == u"1")
            d.addPart(QStringLiteral("2090"), QStringLiteral("廻り縁"));
        d.parts.push_back(std::move(r));
        break;
    }
    case JxSection::Partitions: {
        PartitionRec r;
        r.buildingId = f[0].toString();
        r.roomKind = f[2].toString();
        r.floor = f[3].toString();
        r.partCode = f[4].toString();
        r.partName = f[5].toString();
        r.finishId = JxToLong(f[7]);
        d.addPart(r.partCode, r.partName);
        d.partitions.push_back(std::move(r));
        break;
    }
    case JxSection::Misc: {
        MiscRec r;
        r.buildingId = f[0].toString();
        r.group = JxToLong(f[1]);
        r.finishId = JxToLong(f[2]);
        r.partCode = f[3].toString();
        r.partName = f[4].toString();
        r.memberId = f[5].toString();
        d.addPart(r.partCode, r.partName);
        d.miscs.push_back(std::move(r));
        break;
    }
    case JxSection::Openings: {
        OpeningRec r;
        r.buildingId = f[0].toString();
        r.openingId = JxToLong(f[1]);
        r.kind = f[4].toString();
        r.symbol = f[6].toString();
        r.width = JxToLong(f[7]);
        r.height = JxToLong(f[8]);
        r.shape = f[9].toString();
        r.memberId = f[10].toString();
        r.quantity = JxToCur(f[14]);
        d.openings.push_back(std::move(r));
        break;
    }
    case JxSection::Connections: {
        ConnectionRec r;
        r.buildingId = f[0].toString();
        r.roomId = JxToLong(f[2]);
        r.openingId = JxToLong(f[5]);
        r.skirtingFlag = f[6].toString();
        // Kept for the failures of JxCheckForImport, as for the parts.
        r.line = line;
        d.connections.push_back(std::move(r));
        break;
    }
    case JxSection::Members: {
        MemberRec r;
        r.memberId = f[1].toString();
        r.name = f[4].toString();
        r.spec = f[6].toString();
        // A unit that is not blank keeps its surrounding blanks, so "m" and "m " are collected as
        // two units.
        r.unit = f[9].trimmed().isEmpty() ? QStringLiteral("㎡  ") : f[9].toString();
        // The work type is trimmed and then cut, so " 12345" gives "123"; the detail code below is
        // taken as it stands.
        const QStringView work = f[13].trimmed();
        r.workType = work.isEmpty() ? QStringLiteral("999") : work.left(3).toString();
        r.workTypeName = f[14].toString();
        r.detailCode = f[15].toString();
        r.detailName = f[16].toString();
        d.addUnit(r.unit);
        d.addWorkType(r.workType, r.workTypeName, r.detailCode, r.detailName);
        d.members.push_back(std::move(r));
        break;
    }
    // These sections have no records; JxReadBytes only counts their lines.
    case JxSection::Floors:
    case JxSection::Grid:
    case JxSection::Vertices:
    case JxSection::Count:
        break;
    }
}

// Maps header text to section, built on first use. The match is exact, so a header with a blank
// before its comma is not recognised.
const QHash<QString, JxSection>& jxHeaders()
{
    static const QHash<QString, JxSection> headers = [] {
        QHash<QString, JxSection> h;
        for (int i = 0; i < kJxSectionCount; ++i)
            h.insert(QString::fromUtf16(kJxSections[i].header), static_cast<JxSection>(i));
        return h;
    }();
    return headers;
}

} // namespace

QString JxSectionHeader(JxSection section)
{
    // The section must be a real one: Count lies one past the end of the table.
    return QString::fromUtf16(kJxSections[static_cast<int>(section)].header);
}

int JxSectionMinFields(JxSection section)
{
    return kJxSections[static_cast<int>(section)].minFields;
}

QString JxReadFailure::message() const
{
    QString m = description + QLatin1Char('\r') + path;
    if (line > 0)
        m += QStringLiteral("(%1行目)").arg(line);
    return m;
}

std::int32_t JxToLong(QStringView text)
{
    if (text.isEmpty())
        return 0;
    const std::optional<platform::Currency> c = jxParseAmount(text);
    if (!c)
        return 0;
    const std::int64_t v = jxRoundAmount(*c);
    // A value outside 32 bits becomes 0 and is not clamped: "3000000000" gives 0, while "1.5"
    // gives 2.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(v);
}

platform::Currency JxToCur(QStringView text)
{
    if (text.isEmpty())
        return {};
    return jxParseAmount(text).value_or(platform::Currency{});
}

void JxPreRead::Buffers_Reset()
{
    *this = JxPreRead{};
}

// The shared empty record spares callers a null test, but it looks like a record with blank
// fields; hasMember tells the two apart. The reference points into the vector and holds only while
// the list is unchanged.
const MemberRec& JxPreRead::Member_Find(const QString& memberId) const
{
    static const MemberRec empty;
    const auto it = memberIndex_.constFind(memberId);
    return it == memberIndex_.cend() ? empty : members[static_cast<size_t>(*it)];
}

const OpeningRec& JxPreRead::Opening_Find(const QString& buildingId, std::int32_t openingId) const
{
    static const OpeningRec empty;
    const auto it = openingIndex_.constFind(jxKey(buildingId, openingId));
    return it == openingIndex_.cend() ? empty : openings[static_cast<size_t>(*it)];
}

const RoomRec& JxPreRead::Room_Find(const QString& buildingId, std::int32_t roomId) const
{
    static const RoomRec empty;
    const auto it = roomIndex_.constFind(jxKey(buildingId, roomId));
    return it == roomIndex_.cend() ? empty : rooms[static_cast<size_t>(*it)];
}

bool JxPreRead::hasOpening(const QString& buildingId, std::int32_t openingId) const
{
    return openingIndex_.contains(jxKey(buildingId, openingId));
}

bool JxPreRead::hasRoom(const QString& buildingId, std::int32_t roomId) const
{
    return roomIndex_.contains(jxKey(buildingId, roomId));
}

// Records added after this call are not found until it runs again.
void JxPreRead::buildIndexes()
{
    memberIndex_.clear();
    openingIndex_.clear();
    roomIndex_.clear();
    memberIndex_.reserve(static_cast<qsizetype>(members.size()));
    openingIndex_.reserve(static_cast<qsizetype>(openings.size()));
    roomIndex_.reserve(static_cast<qsizetype>(rooms.size()));
    // The first record of an id wins.
    for (size_t i = 0; i < members.size(); ++i)
        if (!memberIndex_.contains(members[i].memberId))
            memberIndex_.insert(members[i].memberId, static_cast<qsizetype>(i));
    // Ids that are no number were read as 0, so such openings of one building share a key and only
    // the first can be found.
    for (size_t i = 0; i < openings.size(); ++i)
        if (!openingIndex_.contains(jxKey(openings[i].buildingId, openings[i].openingId)))
            openingIndex_.insert(jxKey(openings[i].buildingId, openings[i].openingId), static_cast<qsizetype>(i));
    for (size_t i = 0; i < rooms.size(); ++i)
        if (!roomIndex_.contains(jxKey(rooms[i].buildingId, rooms[i].roomId)))
            roomIndex_.insert(jxKey(rooms[i].buildingId, rooms[i].roomId), static_cast<qsizetype>(i));
}

void JxPreRead::addWorkType(const QString& code, const QString& name, const QString& detailCode,
                            const QString& detailName)
{
    // The pair of code and detail code counts as one entry. A later line with the same pair and
    // another name is ignored.
    const QString key = code + QChar(u'\x1F') + detailCode;
    if (seenWorkTypes_.contains(key))
        return;
    seenWorkTypes_.insert(key);
    workTypes.push_back({code, name, detailCode, detailName});
}

void JxPreRead::addPart(const QString& code, const QString& name)
{
    // The first name met stays: if a part line already brought 2030 under another name, 巾木 is not
    // added.
    if (seenParts_.contains(code))
        return;
    seenParts_.insert(code);
    partCodes.push_back({code, name});
}

void JxPreRead::addUnit(const QString& unit)
{
    if (seenUnits_.contains(unit))
        return;
    seenUnits_.insert(unit);
    units.push_back(unit);
}

bool JxReadBytes(QByteArrayView bytes, const QString& path, JxPreRead& out, JxReadFailure* failure)
{
    // The reset also clears the sets of codes already seen; a reused object would otherwise leave
    // those codes out of its new lists.
    out.Buffers_Reset();
    const QHash<QString, JxSection>& headers = jxHeaders();
    std::optional<JxSection> current;
    int lineNo = 0;
    qsizetype at = 0;
    // Empties the result before reporting, so a caller never sees half a file. It returns false so
    // that each check can leave in one statement.
    auto refuse = [&](const QString& description, int line) {
        out.Buffers_Reset();
        if (failure)
            *failure = JxReadFailure{description, path, line};
        return false;
    };
    // Lives outside the quote branch because unquoted may point into it until the line is decoded.
    QByteArray raw;
    try {
        while (at < bytes.size()) {
            ++lineNo;
            const QByteArrayView lineBytes = exchange::outside::NextOutsideLine(bytes, at);
            // Measured with the quotes still in the line.
            if (lineBytes.size() > kJxMaxLineBytes)
                return refuse(QStringLiteral("1行が長すぎます。"), lineNo);
            QByteArrayView unquoted = lineBytes;
            // Quotes can be removed before decoding because the byte 0x22 is never the second byte
            // of a Shift-JIS character.
            if (lineBytes.contains('"')) {
                raw.clear();
                raw.reserve(lineBytes.size());
                for (const char c : lineBytes)
                    if (c != '"')
                        raw.append(c);
                unquoted = raw;
            }
            // A skipped line has still been counted, so reported numbers match the file.
            if (unquoted.isEmpty())
                continue;
            bool valid = true;
            const QString text = platform::cp932::decode(unquoted, &valid);
            if (!valid)
                return refuse(QStringLiteral("Shift-JISとして読めない文字があります。"), lineNo);
            const QList<QStringView> fields = QStringView(text).split(u',');
            // Only field 0 is compared, so a header followed by commas still counts. An unknown
            // text in brackets is taken as a data line of the current section.
            const auto header =
                fields.first().startsWith(u'[') ? headers.constFind(fields.first().toString()) : headers.cend();
            if (header != headers.cend()) {
                current = *header;
                continue;
            }
            if (!current)
                continue;
            const int s = static_cast<int>(*current);
            ++out.lineCounts[static_cast<size_t>(s)];
            // A [部屋情報] line with 11 fields stops here; jxStore would read f[11], the twelfth.
            if (fields.size() < kJxSections[s].minFields)
                return refuse(QStringLiteral("%1の項目数が不足しています。").arg(JxSectionHeader(*current)), lineNo);
            jxStore(*current, fields, lineNo, out);
        }
    } catch (const JxLineError& e) {
        return refuse(e.description, lineNo);
    }
    // The project count is known only after the last line, because the section may repeat; the
    // failure therefore names no line.
    if (out.projects.empty())
        return refuse(QStringLiteral("[プロジェクト]が存在しません。"), 0);
    if (out.projects.size() > 1)
        return refuse(QStringLiteral("[プロジェクト]が複数存在します。"), 0);
    out.buildIndexes();
    return true;
}

bool Vantorix_CsvIn(const QString& path, JxPreRead& out, bool showMessages, JxReadFailure* failure)
{
    // A local failure is filled in any case, so the message can be shown when the caller passed
    // none.
    JxReadFailure f;
    bool ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // JxReadBytes, which normally empties the result, is not reached on this path.
        out.Buffers_Reset();
        f = JxReadFailure{QStringLiteral("ファイルを開けません。"), path, 0};
    } else {
        const QByteArray bytes = file.readAll();
        file.close();
        ok = JxReadBytes(bytes, path, out, &f);
    }
    if (!ok) {
        if (showMessages)
            platform::msgBox(f.message(), platform::mb::Critical, QStringLiteral("確認"));
        if (failure)
            *failure = f;
    }
    return ok;
}

bool JxCheckForImport(const JxPreRead& data, const QString& path, JxReadFailure* failure)
{
    auto refuse = [&](const QString& description, int line) {
        if (failure)
            *failure = JxReadFailure{description, path, line};
        return false;
    };
    if (data.rooms.empty())
        return refuse(QStringLiteral("[部屋情報]が存在しません。"), 0);
    if (data.parts.empty())
        return refuse(QStringLiteral("[部位情報]が存在しません。"), 0);
    for (const PartRec& r : data.parts)
        if (!data.hasRoom(r.buildingId, r.roomId))
            return refuse(QStringLiteral("[部位情報]の部屋が[部屋情報]に存在しません。"), r.line);
    for (const ConnectionRec& c : data.connections) {
        if (!data.hasRoom(c.buildingId, c.roomId))
            return refuse(QStringLiteral("[建具・開口接続情報]の部屋が[部屋情報]に存在しません。"), c.line);
        if (!data.hasOpening(c.buildingId, c.openingId))
            return refuse(QStringLiteral("[建具・開口接続情報]の建具・開口が[建具・開口]に存在しません。"), c.line);
        // Must follow the opening check: for an unknown opening the lookup returns the empty
        // record, and the failure would blame the member instead.
        if (!data.hasMember(data.Opening_Find(c.buildingId, c.openingId).memberId))
            return refuse(QStringLiteral("[建具・開口接続情報]の建具・開口の部材仕様が[部材仕様]に存在しません。"), c.line);
    }
    return true;
}

} // namespace exchange::jx
