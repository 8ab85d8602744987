/*
 * Turns the summary rows of a project into a statement tree of levels with detail rows beneath,
 * laid out by the chosen pattern. otherDataMain() starts Build::run(), which writes the level rows
 * first and then lets meisaiData() hang the details under them. The two halves meet through text
 * keys: a level is known by a key part of 20 characters followed by its name, and the details
 * rebuild the same text to find their parent. A change to a key in a level builder therefore needs
 * the same change in the detail modes. Errors are thrown as platform::Error and end the whole
 * build.
 */
#include "export/by_room/hierarchy.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "export/by_room/pattern.h"
#include "export/by_room/rows.h"

#include <algorithm>
#include <functional>

namespace makeOtherTrelvanData {

namespace {

namespace k = makeOtherKamokuSum;
using modOutTrv::Currency;
using modOutTrv::MeisaiRow;
using modOutTrv::Statement;

// Width of the key part that stands before a level's name. Twenty blanks stand for a level without
// a key of its own, so a parent is named either blanks20() + name or pad20(key) + name.
constexpr int kKey = 20;

// The fixed level names of the system (sections 階層1 to 階層3).
const char16_t* const kLayer1[] = {u"建築工事", u"外部仕上工事", u"内部仕上工事", u"屋外工事", u"木工事", u"雑工事"};
const char16_t* const kLayer2[] = {u"建築工事", u"外部仕上工事", u"内部仕上工事", u"開口部"};
const char16_t* const kLayer3[] = {u"", u"外部開口部", u"内部開口部", u"仕上工事", u"共用部", u"専有部", u"一般", u"ﾀｲﾌﾟ別",
                                   u"ｶﾞﾗｽ", u"建具雑"};
// Indexed by the row's category number: 1 to 5 are the levels under the exterior finishes, 6
// belongs to the outdoor work section and is not made a level with them.
const char16_t* const kCategories[] = {u"", u"屋根・屋上", u"外壁", u"外部雑", u"ﾊﾞﾙｺﾆｰ他", u"外部階段", u"屋外"};

QString pad20(const QString& t) { return PadRightChars(t, kKey); }
QString blanks20() { return QString(kKey, u' '); }
// Three digits with leading zeros: 7 becomes "007".
QString num3(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

using makeOtherKamokuSum::trimBlanks;

// A two-character code right-aligned (two blanks when blank).
QString right2(const QString& code)
{
    // Brings "1" and " 1" to the same two characters, which lets floor and type codes be compared
    // and joined into fixed positions. A code of two or more characters, such as "B1", is only
    // stripped of its blanks and not cut.
    const QString t = trimBlanks(code);
    return t.size() >= 2 ? t : QString(2 - t.size(), u' ') + t;
}
QString room4(const QString& no)
{
    // A number that is not blank is returned unpadded. SplitRoomKey() cuts at fixed positions, so
    // stored room numbers need to have their four characters already.
    return trimBlanks(no).isEmpty() ? QStringLiteral("    ") : no;
}

// A room key: room number (4), the floor or type code (2), the display name.
struct RoomKey {
    // One of kai and type holds two blanks, depending on byType. Level keys still join both
    // fields, type first, so floor rooms and type rooms get keys of equal length that do not
    // collide.
    QString heyaNo, kai, type, name; // kai and type in key form (two characters)
    bool byType = false;
    // Puts in just the one code that applies, giving 4 + 2 characters before the name;
    // SplitRoomKey() is the reverse and must be told the same byType.
    QString text() const { return heyaNo + (byType ? type : kai) + name; }
};

// Cuts a key made by RoomKey::text(). For "0101 2 2階 会議室" with byType false the parts are room
// "0101", floor " 2" and name " 2階 会議室"; the type becomes two blanks.
RoomKey SplitRoomKey(const QString& key, bool byType)
{
    RoomKey r;
    r.byType = byType;
    r.heyaNo = key.left(4);
    const QString code = key.mid(4, 2);
    r.kai = byType ? QStringLiteral("  ") : code;
    r.type = byType ? code : QStringLiteral("  ");
    r.name = key.mid(6);
    return r;
}

QString floorLabel(const QString& kai)
{
    // Floor "2" gives " 2階 ". A blank floor gives two blanks without the 階, so the name still
    // begins with a fixed piece.
    return trimBlanks(kai).isEmpty() ? QStringLiteral("  ") : right2(kai) + QStringLiteral("階 ");
}

// The room key of a summary row (type switch 0: by floor; 1: by type).
RoomKey RowRoomKey(const BuiHeyaRow& r, bool byType, int pattern)
{
    // The variable k and the namespace alias k do not clash: in front of :: the language looks up
    // namespaces and types and passes over variables, so k::RoomNo still means the column.
    RoomKey k;
    k.byType = byType;
    k.heyaNo = room4(r.text(k::RoomNo));
    k.kai = byType ? QStringLiteral("  ") : right2(r.text(k::Kai));
    k.type = byType ? right2(r.text(k::TypeCode)) : QStringLiteral("  ");
    // Interior rooms get their floor in front of the name, others do not. By type, patterns 11 to
    // 13 show the bare room name, since their rooms stand under a level of the type; elsewhere the
    // type's name goes in front to tell equal rooms of different types apart.
    if (!byType)
        k.name = (r.text(k::Naigai) == u"1" ? floorLabel(r.text(k::Kai)) : QString()) + kyotu::RTrim(r.text(k::RoomName));
    else if (pattern >= 11 && pattern <= 13)
        k.name = kyotu::RTrim(r.text(k::RoomName));
    else
        k.name = kyotu::RTrim(r.text(k::TypeMei)) + u' ' + kyotu::RTrim(r.text(k::RoomName));
    return k;
}

// A row with a type code counts as type take-off. The detail code uses this to choose between the
// floor form and the type form of a room key.
bool typeSwitch(const BuiHeyaRow& r) { return !trimBlanks(r.text(k::TypeCode)).isEmpty(); }

// ---- selections of the summary ----

struct Filter {
    // A row's kind has to be in this list, so a filter with no kinds matches nothing. kamokuList()
    // also reads the first entry as the main kind.
    std::vector<int> kinds;
    QString naigai;            // empty: any
    int category = 0;          // 0: any
    // Empty means any, but two blanks are a value: a room key without a floor passes "  " here and
    // then matches the rows whose floor is blank.
    QString type, kai, room;   // empty: any (kai and type compared in key form)
    QString daibui;            // empty: any
    bool byDaibui = false;     // 大部位ｺｰﾄﾞ filtered even when empty
    // Both codes are compared as stored, and just when byKamoku is set; filling them without the
    // flag has no effect.
    QString kamoku, shukei;
    bool byKamoku = false;
    // Rows with flag 2 are the parts of a combined finish. They are selected apart from the rest
    // because they hang under a detail row and not under a level.
    int joined = -1;           // 1: 結合フラグ 2 only, 0: all but 2, -1 all
};

// One object serves one build: counters, flags and room lists start fresh and are not reset by
// run(). It keeps references to the summary, names, units and settings, so these must outlive it
// and stay unchanged.
class Build {
public:
    Build(Statement& s, const Summary& sum, const ProjectNames& names, const std::vector<modOutTrv::TaniEntry>& units,
          const BuildSettings& st)
        : s_(s), sum_(sum), names_(names), units_(units), st_(st), w_(s, units)
    {
    }
    void run();

private:
    bool matches(const BuiHeyaRow& r, const Filter& f) const;
    // The rows a filter can match: those of its room number or type code
    // when it names one (an index made once), else every row.
    const std::vector<const BuiHeyaRow*>& candidates(const Filter& f) const;
    // Lookup tables made on the first call of candidates(). They point into sum_.rows, so the
    // vector must not grow or be reordered while the build lasts. They are mutable because the
    // const list functions fill them.
    mutable QHash<QString, std::vector<const BuiHeyaRow*>> byRoom_, byType_;
    mutable std::vector<const BuiHeyaRow*> all_;
    mutable bool indexed_ = false;
    std::vector<const BuiHeyaRow*> select(const Filter& f, int sort) const;
    std::vector<const BuiHeyaRow*> select(const Filter& f, const std::vector<k::Col>& order) const;
    QString L1(int n) const { return LayerName(st_.iniPath, 1, n); }
    QString L2(int n) const { return LayerName(st_.iniPath, 2, n); }
    QString L3(int n) const { return LayerName(st_.iniPath, 3, n); }
    void batch(const QString& parentName, const std::vector<RowItems>& rows);
    RowItems level(const QString& key, const QString& name, int kamoku, const QString& childKind = QStringLiteral("S"));
    QString kamokuName(const QString& code) const { return names_.kamoku.value(code); }
    QString syukeiName(const QString& code) const
    {
        // An unknown code gives an empty name. The code is put through PadZeroLB at width 3 first,
        // so the map has to hold its keys in that form.
        return names_.shukei.value(kyotu::PadZeroLB(trimBlanks(code), 3));
    }
    QString groupName(int cat, const QString& kamoku, const QString& shukei) const;

    struct RoomEntry {
        // key is the output of RoomKey::text(), to be cut up again with SplitRoomKey(); count is
        // the stored text, turned into a number in roomItems().
        QString key, count;
    };
    std::vector<RoomEntry> roomList(int kind, const QString& naigai, int category, int mode, const QString& type = {}) const;
    struct KamokuEntry {
        QString kamoku, shukei;
    };
    std::vector<KamokuEntry> kamokuList(int kind, const QString& naigai, bool pair) const;
    std::vector<KamokuEntry> kamokuList(Filter f, bool pair) const;
    struct RoomInfo {
        // A room whose level has more levels beneath it. The level builders note it here so that
        // roomKamoku() and the detail passes can later select its rows and find its level through
        // keyName, without reading the room list again.
        int hiroi = 3;
        QString naigai;
        int category = 0;
        RoomKey key;
        QString keyName; // the room row's 部位名
    };
    void kamokuLayers(int side);
    void kamokuRows(const QString& prefix, const QString& parentName, const QString& catText,
                    const std::vector<KamokuEntry>& list);
    void syukeiRows(const QString& prefix, const std::vector<std::pair<QString, QStringList>>& dict);
    void roomKamoku(const std::vector<RoomInfo>& rooms);
    void pairs(const Filter& base, const std::vector<KamokuEntry>& list, int sort, int mode);
    // Filled while the room levels are written, and read by roomKamoku() and meisaiData(). They
    // are empty in the patterns whose details hang directly under the room.
    std::vector<RoomInfo> placeRooms_, rooms_, typeRooms_;
    struct TypeInfo {
        QString code, name, count;
    };
    std::vector<TypeInfo> typeList(const std::vector<int>& kinds, const QString& naigai) const;
    void areaLayers();
    void kyoyoRooms();
    void typeLayersAndRooms();
    void openingKinds(int side);
    void openingGroupsUnder(int side, const QString& parentName, const QString& keyPart, const QString& type);
    void openingTypes(int side);
    void roomKamokuType();

    // Level builders.
    void topLayers();
    void workLayers(int work);
    void categoryLayers();
    void placeLayers();
    void openingLayer(int side);
    void openingGroups(int side);
    void daibuiLayers();
    void roomLayers();
    void workRooms(int work);
    // Details.
    void meisaiData();
    void addMeisaiRows(const std::vector<const BuiHeyaRow*>& rows, int mode, const QString& code = {}, bool workRoom = false);
    void addKetsugoRows(const std::vector<const BuiHeyaRow*>& rows, int mode, const QString& code = {});
    MeisaiRow detailRow(const BuiHeyaRow& r, const QString& kind, bool combined, const QString& mark, const QString& leaveOut);
    MeisaiRow headingRow(const QString& name);
    MeisaiRow specRow(const BuiHeyaRow& r, const QString& kind, const QString& name);
    void specLines(const BuiHeyaRow& r, const QString& kind, std::vector<MeisaiRow>& out);
    int parentOf(const QString& key, const BuiHeyaRow& r);
    // Leaves the build from any depth; otherDataMain() catches it, clears the statement and
    // reports the text.
    [[noreturn]] void fail(const QString& what) const { throw platform::Error(0, what); }

    Statement& s_;
    const Summary& sum_;
    const ProjectNames& names_;
    const std::vector<modOutTrv::TaniEntry>& units_;
    const BuildSettings& st_;
    HierarchyWriter w_;
    // Running numbers for levels that share a parent with levels written elsewhere. workKamokuNo_
    // counts the work sections, kaikoKamokuNo_ the opening levels under the common opening row,
    // layerKamokuNo_ the last number used under the current finish level.
    int workKamokuNo_ = 3, layerKamokuNo_ = 0, kaikoKamokuNo_ = 0;
    // Set by run() from a pass over the summary before a level is written. The level builders and
    // the detail passes test the same flags, so a section has either both its level and its
    // details or neither.
    bool existMokuzai_ = false, existOkugai_ = false, existZatsu_ = false, daibuiBlank_ = false;
    // The heading last written by mode 7. Pattern 14 calls addMeisaiRows() once per category for
    // the same parent, and this carries the heading from one call to the next so it is not
    // repeated.
    QString lastDaibuiName_;
};

// An empty list is passed over without looking for the parent, so the callers need not test
// whether a level found any rows.
void Build::batch(const QString& parentName, const std::vector<RowItems>& rows)
{
    if (rows.empty())
        return;
    if (!w_.addBatch(parentName, rows))
        fail(w_.error());
}

// The common form of a level row. The child kind is "S" where further levels follow beneath and
// "M" where detail rows hang directly; the summary code "000" stands for none. Callers overwrite
// the codes where the level is itself a cost item or summary code.
RowItems Build::level(const QString& key, const QString& name, int kamoku, const QString& childKind)
{
    RowItems it;
    it.keyPart = key;
    it.name = name;
    it.kamoku = num3(kamoku);
    it.shukei = QStringLiteral("000");
    it.childKind = childKind;
    return it;
}

bool Build::matches(const BuiHeyaRow& r, const Filter& f) const
{
    if (std::find(f.kinds.begin(), f.kinds.end(), r.number(k::Hiroi)) == f.kinds.end())
        return false;
    if (!f.naigai.isEmpty() && r.text(k::Naigai) != f.naigai)
        return false;
    if (f.category != 0 && r.number(k::Category) != f.category)
        return false;
    // Type, floor and room are compared in key form on both sides, so a filter made from a cut-up
    // room key finds rows stored as "1" as well as " 1". The other columns are compared as stored.
    if (!f.type.isEmpty() && right2(r.text(k::TypeCode)) != right2(f.type))
        return false;
    if (!f.kai.isEmpty() && right2(r.text(k::Kai)) != right2(f.kai))
        return false;
    if (!f.room.isEmpty() && room4(r.text(k::RoomNo)) != room4(f.room))
        return false;
    // Without byDaibui an empty code means any; with it an empty code asks for the rows that have
    // none.
    if ((f.byDaibui || !f.daibui.isEmpty()) && r.text(k::DaibuiCd) != f.daibui)
        return false;
    if (f.byKamoku && (r.text(k::Kamoku) != f.kamoku || r.text(k::Shukei) != f.shukei))
        return false;
    if (f.joined == 1 && r.number(k::KetsugoFlg) != 2)
        return false;
    if (f.joined == 0 && r.number(k::KetsugoFlg) == 2)
        return false;
    // Comes from the settings and not from the filter, so it narrows all lists and details alike.
    // Levels and details are drawn from the same rows because of it.
    if (st_.kubunFilter && r.text(k::SiageKbn) != st_.kubunCode)
        return false;
    return true;
}

// The finish code as the sort reads it: as stored, or without its leading
// zeros (the last one kept).
QString siageSortKey(const QString& code, int mode)
{
    if (mode != 1)
        return code;
    // Mode 1 drops leading zeros, at most nine, and leaves the last character: "000120" becomes
    // "120" and "000" becomes "0". The result is still compared as text, so "120" comes before
    // "95".
    qsizetype i = 0;
    while (i + 1 < code.size() && i < 9 && code[i] == u'0')
        ++i;
    return code.mid(i);
}

const std::vector<const BuiHeyaRow*>& Build::candidates(const Filter& f) const
{
    // The index is built once and not refreshed. Rows are entered under the key forms of room and
    // type, the same forms matches() compares.
    if (!indexed_) {
        for (const BuiHeyaRow& r : sum_.rows) {
            all_.push_back(&r);
            byRoom_[room4(r.text(k::RoomNo))].push_back(&r);
            byType_[right2(r.text(k::TypeCode))].push_back(&r);
        }
        indexed_ = true;
    }
    // Static because a reference is returned: the empty answer must still exist after the call.
    static const std::vector<const BuiHeyaRow*> none;
    // The room is tried first, then the type. The result is a preselection and can hold rows of
    // other floors or kinds, so the callers still run matches() on each row.
    if (!f.room.isEmpty()) {
        const auto it = byRoom_.constFind(room4(f.room));
        return it == byRoom_.constEnd() ? none : *it;
    }
    if (!f.type.isEmpty()) {
        const auto it = byType_.constFind(right2(f.type));
        return it == byType_.constEnd() ? none : *it;
    }
    return all_;
}

std::vector<const BuiHeyaRow*> Build::select(const Filter& f, const std::vector<k::Col>& order) const
{
    std::vector<const BuiHeyaRow*> out;
    for (const BuiHeyaRow* r : candidates(f))
        if (matches(*r, f))
            out.push_back(r);
    // The sort is stable, so rows equal in all listed columns keep the order of the summary.
    // Columns are compared one after the other and the first difference decides.
    const int mode = names_.siageCodeSort;
    std::stable_sort(out.begin(), out.end(), [&order, mode](const BuiHeyaRow* a, const BuiHeyaRow* b) {
        for (k::Col c : order) {
            int d = 0;
            // The finish code takes its own comparison, which follows the project's sort option.
            // For the other columns, two numeric values are compared as numbers and anything else
            // as text; as numbers 9 comes before 10, as text after it.
            if (c == k::HyoSiage)
                d = QString::compare(siageSortKey(a->text(c), mode), siageSortKey(b->text(c), mode));
            else if ((*a)[c].isNumeric() && (*b)[c].isNumeric())
                d = (*a)[c].toDouble() < (*b)[c].toDouble() ? -1 : (*a)[c].toDouble() > (*b)[c].toDouble() ? 1 : 0;
            else
                d = QString::compare(a->text(c), b->text(c));
            if (d)
                return d < 0;
        }
        return false;
    });
    return out;
}

std::vector<const BuiHeyaRow*> Build::select(const Filter& f, int sort) const
{
    using namespace makeOtherKamokuSum;
    // The callers pass the position in this table, so an entry can be added at the end but not
    // moved. The index is not checked and must be 0 to 10. Entry 2 has no columns and would leave
    // the rows in summary order.
    static const std::vector<std::vector<Col>> sorts = {
        {HyoBui, HyoSiage, HyoEda},                                  // 0
        {Kai, RoomNo, HyoSiage, HyoEda},                             // 1
        {},                                                          // 2
        {Kamoku, Shukei, SiageName},                                 // 3
        {Category, Kai, RoomNo, HyoBui, HyoSiage, HyoEda},           // 4
        {Saimoku},                                                   // 5
        {Kamoku},                                                    // 6
        {TypeCode, RoomNo, HyoBui, HyoSiage, HyoEda},                // 7
        {Category, HyoBui, HyoSiage, HyoEda, DaibuiCd},              // 8
        {HyoBui, HyoSiage, HyoEda, DaibuiCd},                        // 9
        {HyoBui, HyoSiage, HyoEda},                                  // 10
    };
    return select(f, sorts[size_t(sort)]);
}

std::vector<Build::RoomEntry> Build::roomList(int kind, const QString& naigai, int category, int mode,
                                              const QString& type) const
{
    // Lists each room once, in the order of the levels. mode 0 goes by floor and counts with
    // RoomKasho; modes 1 and 2 go by type, 1 taking the count from TypeKasho and 2 from RoomKasho.
    // The order here fixes the numbers the room levels get.
    Filter f;
    f.kinds = {kind};
    f.naigai = naigai;
    f.category = category;
    f.type = type;
    std::vector<RoomEntry> out;
    QSet<QString> seen;
    std::vector<const BuiHeyaRow*> rows;
    for (const BuiHeyaRow* r : candidates(f))
        if (matches(*r, f))
            rows.push_back(r);
    if (mode == 0) {
        // Interior rooms, except those of kinds 4 and 5, are sorted by the height of the floor;
        // for the others the floor is compared as text.
        const bool numericFloor = naigai == u"1" && kind != 4 && kind != 5;
        // Turns a floor code into a height. Blank is -99, "B2" is -2, "B1" is -1, "2" is 2 and
        // "P1" is 91, so the order runs from rooms without a floor through the basements and the
        // normal floors up to the P floors. For B and P only the last character counts.
        const auto floorValue = [](const QString& kai) -> double {
            const QString t = trimBlanks(kai);
            if (t.isEmpty())
                return -99;
            if (t.startsWith(u'B'))
                return -QString(t.back()).toDouble();
            if (t.startsWith(u'P'))
                return QString(QStringLiteral("9") + t.back()).toDouble();
            return func::SpaceToZero(kai).toDouble();
        };
        std::stable_sort(rows.begin(), rows.end(), [&](const BuiHeyaRow* a, const BuiHeyaRow* b) {
            if (numericFloor) {
                const double x = floorValue(a->text(k::Kai)), y = floorValue(b->text(k::Kai));
                if (x != y)
                    return x < y;
            } else if (const int d = QString::compare(a->text(k::Kai), b->text(k::Kai)))
                return d < 0;
            if (const int d = QString::compare(a->text(k::RoomNo), b->text(k::RoomNo)))
                return d < 0;
            return QString::compare(a->text(k::RoomName), b->text(k::RoomName)) < 0;
        });
        for (const BuiHeyaRow* r : rows) {
            const QString key = RowRoomKey(*r, false, st_.pattern).text();
            // The count is part of the test for duplicates, so one room stored with two different
            // counts gives two entries. The character 0x1f keeps the joined fields apart, so that
            // different pairs cannot run together into the same text.
            const QString group = key + QChar(0x1f) + r->text(k::RoomKasho);
            if (seen.contains(group))
                continue;
            seen.insert(group);
            out.push_back({key, r->text(k::RoomKasho)});
        }
        return out;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const BuiHeyaRow* a, const BuiHeyaRow* b) {
        for (k::Col c : {k::TypeCode, k::TypeMei, k::RoomNo, k::RoomName})
            if (const int d = QString::compare(a->text(c), b->text(c)))
                return d < 0;
        return false;
    });
    for (const BuiHeyaRow* r : rows) {
        const QString key = RowRoomKey(*r, true, st_.pattern).text();
        // The name inside the key depends on the pattern, through RowRoomKey(), and must match
        // what addMeisaiRows() computes for the same row later.
        const QString count = mode == 1 ? r->text(k::TypeKasho) : r->text(k::RoomKasho);
        const QString group = key + QChar(0x1f) + count;
        if (seen.contains(group))
            continue;
        seen.insert(group);
        out.push_back({key, count});
    }
    return out;
}

std::vector<Build::KamokuEntry> Build::kamokuList(int kind, const QString& naigai, bool pair) const
{
    // Short form for a list over one kind and one side, without category or room.
    Filter f;
    f.kinds = {kind};
    f.naigai = naigai;
    return kamokuList(f, pair);
}

std::vector<Build::KamokuEntry> Build::kamokuList(Filter f, bool pair) const
{
    // The filter is taken by value because its kinds may grow here; the caller's filter keeps its
    // own. kinds must not be empty, since its first entry decides the widening.
    const int kind = f.kinds.front();
    const QString naigai = f.naigai;
    // With pair set, the list also covers the kind that belongs to the main one: 1 takes in 6, 4
    // takes in 5, and 3 takes in 8 for interior rows alone. An exterior list of kind 3 is the same
    // with or without it.
    if (pair) {
        if (kind == 1)
            f.kinds.push_back(6);
        else if (kind == 4)
            f.kinds.push_back(5);
        else if (kind == 3 && naigai == u"1")
            f.kinds.push_back(8);
    }
    struct E {
        QString kamoku, shukei;
        int order;
    };
    std::vector<E> list;
    QSet<QString> seen;
    for (const BuiHeyaRow* rp : candidates(f)) {
        const BuiHeyaRow& r = *rp;
        if (!matches(r, f))
            continue;
        // The sort number is part of the group because it decides the place in the list. Items
        // come out by that number, then by cost item and summary code as text.
        const QString g = r.text(k::Kamoku) + QChar(0x1f) + r.text(k::Shukei) + QChar(0x1f) + r.text(k::KamokuOrd);
        if (seen.contains(g))
            continue;
        seen.insert(g);
        list.push_back({r.text(k::Kamoku), r.text(k::Shukei), r.number(k::KamokuOrd)});
    }
    std::stable_sort(list.begin(), list.end(), [](const E& a, const E& b) {
        if (a.order != b.order)
            return a.order < b.order;
        if (const int d = QString::compare(a.kamoku, b.kamoku))
            return d < 0;
        return QString::compare(a.shukei, b.shukei) < 0;
    });
    std::vector<KamokuEntry> out;
    for (const E& e : list)
        out.push_back({e.kamoku, e.shukei});
    return out;
}

QString Build::groupName(int cat, const QString& kamoku, const QString& shukei) const
{
    // Names the opening group a detail row belongs to. It has to give the same texts as the group
    // rows in openingGroupsUnder(): the names 8 and 9 of section 3 for the categories from 101 to
    // 107, otherwise the summary code's name, or the cost item's when the code is "000".
    if (cat == 101 || (cat >= 103 && cat <= 107))
        return L3(9);
    if (cat == 102)
        return L3(8);
    return shukei != u"000" ? syukeiName(shukei) : kamokuName(kamoku);
}

// ---- level builders ----

void Build::topLayers()
{
    // Patterns 1 and 6 have three top rows and put the openings under the finishes; the others
    // have a fourth row for them. The first two rows both carry the code "1", the rest their
    // position, so four rows have the codes 1, 1, 2, 3.
    const bool three = st_.pattern == 1 || st_.pattern == 6;
    std::vector<RowItems> rows;
    const int count = three ? 3 : 4;
    for (int i = 0; i < count; ++i) {
        RowItems it;
        it.name = three ? L1(i) : L2(i);
        it.kamoku = i <= 1 ? QStringLiteral("1") : QString::number(i);
        it.shukei = QStringLiteral("000");
        it.noShumoku = true;
        // Pattern 14 writes no category levels, so the exterior details hang directly under this
        // row. Their mode 7 looks it up by the name 1 of section 1 although the row is made from
        // section 2, so both sections must give the same name for it.
        if (st_.pattern == 14 && i == 1)
            it.childKind = QStringLiteral("M");
        rows.push_back(it);
    }
    if (!w_.addTopRows(rows))
        fail(w_.error());
}

// Adds the level of one work section, 0 to 2, if the summary has rows for it. The number moves on
// for existing sections alone: starting from 3, a project with sections 1 and 2 but without 0 gets
// 004 and 005.
void Build::workLayers(int work)
{
    const bool exists = work == 0 ? existOkugai_ : work == 1 ? existMokuzai_ : existZatsu_;
    if (!exists)
        return;
    ++workKamokuNo_;
    batch(blanks20() + L1(0), {level({}, L1(3 + work), workKamokuNo_)});
}

void Build::categoryLayers()
{
    const int p = st_.pattern;
    // In patterns 0 to 3 the details hang directly under the category; in the others that come
    // here rooms or cost items follow in between.
    const QString child = (p >= 0 && p <= 3) || p == 14 ? QStringLiteral("M") : QStringLiteral("S");
    std::vector<RowItems> rows;
    for (int c = 1; c <= 5; ++c)
        rows.push_back(level({}, QString::fromUtf16(kCategories[c]), c, child));
    batch(blanks20() + L1(1), rows);
    // The five categories use 001 to 005, so an exterior opening level placed under the same
    // parent becomes 006.
    layerKamokuNo_ = 5;
}

RowItems roomItems(const QString& keyPart, const QString& name, int n, const QString& count, const QString& child)
{
    RowItems it;
    it.keyPart = keyPart;
    it.name = name;
    it.kamoku = num3(n);
    it.shukei = QStringLiteral("000");
    it.childKind = child;
    it.unit = QStringLiteral("室");
    it.noUnitCode = true;
    Currency q;
    // A count that is blank or cannot be read stands for one room; the scale itself is the value 1
    // in Currency. Without this a room lacking a count would get the quantity zero.
    if (!Currency::parse(trimBlanks(count), q) || trimBlanks(count).isEmpty())
        q = Currency::fromScaled(Currency::Scale);
    it.quantity = q;
    return it;
}

void Build::placeLayers()
{
    const int p = st_.pattern;
    // In patterns 9, 12 and 13 the room is followed by cost items, so it is marked "S" and noted
    // in placeRooms_; in the others the details hang under it.
    const QString child = p == 9 || p == 12 || p == 13 ? QStringLiteral("S") : QStringLiteral("M");
    // The numbering restarts in each category. The key is category, type, floor and room: category
    // 2, room 0101 on floor 2 gives "2   20101", with two blanks for the missing type. Mode 5 of
    // addMeisaiRows() builds the same text.
    for (int c = 1; c <= 5; ++c) {
        std::vector<RowItems> rows;
        int n = 0;
        for (const RoomEntry& e : roomList(3, QStringLiteral("0"), c, 0)) {
            const RoomKey rk = SplitRoomKey(e.key, false);
            rows.push_back(roomItems(QString::number(c) + rk.type + rk.kai + rk.heyaNo, rk.name, ++n, e.count, child));
            if (child == u"S")
                placeRooms_.push_back({3, QStringLiteral("0"), c, rk, pad20(rows.back().keyPart) + rk.name});
        }
        batch(blanks20() + QString::fromUtf16(kCategories[c]), rows);
    }
}

void Build::openingLayer(int side)
{
    const int p = st_.pattern;
    // In patterns 0, 1 and 6 the opening level closes the list under the finishes of its side and
    // takes the next number there. Otherwise both sides stand under the common opening row as 001
    // and 002, which depends on the exterior side being written first.
    const bool underFinish = p == 0 || p == 1 || p == 6;
    const QString parent = underFinish ? blanks20() + L1(1 + side) : blanks20() + L2(3);
    const int n = underFinish ? ++layerKamokuNo_ : ++kaikoKamokuNo_;
    batch(parent, {level({}, L3(1 + side), n)});
}

void Build::openingGroups(int side)
{
    // Side 0 is the exterior with the key "01", side 1 the interior with "00". The same keys
    // return in modes 1, 3, 9 and 10 of the details, and the side is reversed against some loops
    // in meisaiData(), so go by the key.
    const QString key = side == 0 ? QStringLiteral("01") : QStringLiteral("00");
    openingGroupsUnder(side, blanks20() + L3(1 + side), key, {});
}

// The opening groups of one side (of one fitting type) under a parent.
void Build::openingGroupsUnder(int side, const QString& parentName, const QString& key, const QString& type)
{
    const QString naigai = side == 0 ? QStringLiteral("0") : QStringLiteral("1");
    Filter f;
    // Without a type the list starts from kind 1 and is widened by kind 6; with a type it reads
    // kind 6 of that type and nothing more.
    f.kinds = {type.isEmpty() ? 1 : 6};
    f.naigai = naigai;
    f.type = type;
    const std::vector<KamokuEntry> list = kamokuList(f, type.isEmpty());
    // No cost items means no groups at all, not even the two fixed ones added below.
    if (list.empty())
        return;
    std::vector<RowItems> rows;
    const auto group = [&](const QString& name, const QString& kamoku, const QString& shukei) {
        RowItems it = level(key, name, 0, QStringLiteral("M"));
        it.kamoku = kamoku;
        it.shukei = shukei;
        // All groups under one parent have the same key part and differ by name alone, so the row
        // is marked as sharing its key.
        it.sharedKey = true;
        rows.push_back(it);
    };
    // The name follows the rule of groupName(), because the details find their group by it. The
    // two fixed groups come last, with the codes "1" and "2" in place of a cost item.
    for (const KamokuEntry& e : list)
        group(e.shukei != u"000" ? syukeiName(e.shukei) : kamokuName(e.kamoku), e.kamoku, e.shukei);
    group(L3(8), QStringLiteral("1"), QStringLiteral("000"));
    group(L3(9), QStringLiteral("2"), QStringLiteral("000"));
    batch(parentName, rows);
}

std::vector<Build::TypeInfo> Build::typeList(const std::vector<int>& kinds, const QString& naigai) const
{
    Filter f;
    f.kinds = kinds;
    f.naigai = naigai;
    // Sorted by code, then name, then count, so the types come out in code order and the later
    // numbering is steady.
    std::vector<const BuiHeyaRow*> rows = select(f, {k::TypeCode, k::TypeMei, k::TypeKasho});
    std::vector<TypeInfo> out;
    QSet<QString> seen;
    QHash<QString, QString> byCode;
    for (const BuiHeyaRow* r : rows) {
        const QString code = right2(r->text(k::TypeCode));
        // Rows agreeing in code, name and count are one type. If the code comes back with another
        // name or count, the test below stops the build instead of writing the type twice.
        const QString group = code + QChar(0x1f) + r->text(k::TypeMei) + QChar(0x1f) + r->text(k::TypeKasho);
        if (seen.contains(group))
            continue;
        seen.insert(group);
        // One type with two names or counts would stand twice.
        if (byCode.contains(code))
            fail(QStringLiteral("建物タイプ｢%1｣が二度出力されています。").arg(trimBlanks(code)));
        byCode.insert(code, group);
        out.push_back({code, kyotu::RTrim(r->text(k::TypeMei)), r->text(k::TypeKasho)});
    }
    return out;
}

void Build::areaLayers()
{
    // These two rows are the parents that kyoyoRooms() and typeLayersAndRooms() name through L3(4)
    // and L3(5), so they have to be written before both.
    batch(blanks20() + L2(2), {level({}, L3(4), 1)});
    batch(blanks20() + L2(2), {level({}, L3(5), 2)});
}

void Build::kyoyoRooms()
{
    // Patterns 12 and 13 put cost items beneath the rooms and therefore note them in rooms_;
    // pattern 11 hangs the details under the room itself.
    const bool keep = st_.pattern == 12 || st_.pattern == 13;
    const QString child = keep ? QStringLiteral("S") : QStringLiteral("M");
    std::vector<RowItems> rows;
    int n = 0;
    for (const RoomEntry& e : roomList(3, QStringLiteral("1"), 0, 0)) {
        const RoomKey rk = SplitRoomKey(e.key, false);
        // Interior rooms begin their key with "0" where exterior ones have their category, so
        // rooms with the same number on both sides stay apart.
        rows.push_back(roomItems(QStringLiteral("0") + rk.type + rk.kai + rk.heyaNo, rk.name, ++n, e.count, child));
        if (keep)
            rooms_.push_back({3, QStringLiteral("1"), 0, rk, pad20(rows.back().keyPart) + rk.name});
    }
    batch(blanks20() + L3(4), rows);
}

void Build::typeLayersAndRooms()
{
    const bool keep = st_.pattern == 12 || st_.pattern == 13;
    const std::vector<TypeInfo> types = typeList({8}, QStringLiteral("1"));
    std::vector<RowItems> rows;
    int n = 0;
    // All types are written first as one batch and the rooms follow in a second loop, since each
    // room batch names its type row as the parent.
    for (const TypeInfo& t : types) {
        RowItems it = level(QStringLiteral("0") + t.code, t.name, ++n);
        Currency q;
        // The type's count is its quantity, or 1 when it is blank or unreadable.
        it.quantity = Currency::parse(trimBlanks(t.count), q) && !trimBlanks(t.count).isEmpty() ? q
                                                                                               : Currency::fromScaled(Currency::Scale);
        rows.push_back(it);
    }
    batch(blanks20() + L3(5), rows);
    for (const TypeInfo& t : types) {
        std::vector<RowItems> roomRows;
        int m = 0;
        for (const RoomEntry& e : roomList(8, QStringLiteral("1"), 0, 2, t.code)) {
            const RoomKey rk = SplitRoomKey(e.key, true);
            // The room gets an empty count and so the quantity 1; the number of units already
            // stands on the type row above it. The floor field is blank because the key was cut by
            // type.
            roomRows.push_back(roomItems(QStringLiteral("0") + rk.type + rk.kai + rk.heyaNo, rk.name, ++m, QString(),
                                         keep ? QStringLiteral("S") : QStringLiteral("M")));
            if (keep)
                typeRooms_.push_back({8, QStringLiteral("1"), 0, rk, pad20(roomRows.back().keyPart) + rk.name});
        }
        // Must repeat the type row's key and name exactly, as that is how the parent is named.
        batch(pad20(QStringLiteral("0") + t.code) + t.name, roomRows);
    }
}

void Build::openingKinds(int side)
{
    const QString key = side == 0 ? QStringLiteral("01") : QStringLiteral("00");
    // Puts a general row and a by-type row under the opening level of the side, numbered 001 and
    // 002 with the same key. The groups of the general row follow here, those of the by-type row
    // in openingTypes(), which needs the row to be there.
    for (int i = 0; i < 2; ++i) {
        RowItems it = level(key, L3(6 + i), i + 1);
        it.sharedKey = true;
        batch(blanks20() + L3(1 + side), {it});
    }
    openingGroupsUnder(side, pad20(key) + L3(6), key, {});
}

void Build::openingTypes(int side)
{
    const QString key = side == 0 ? QStringLiteral("01") : QStringLiteral("00");
    const QString naigai = side == 0 ? QStringLiteral("0") : QStringLiteral("1");
    const std::vector<TypeInfo> types = typeList({6, 7}, naigai);
    std::vector<RowItems> rows;
    for (const TypeInfo& t : types) {
        // The key is the side's key plus the type code: exterior type A gives "01 A". Modes 9 and
        // 10 of the details put the same text before the group name.
        RowItems it = level(key + t.code, t.name, 0);
        it.kamoku = QStringLiteral("000");
        Currency q;
        it.quantity = Currency::parse(trimBlanks(t.count), q) && !trimBlanks(t.count).isEmpty() ? q
                                                                                               : Currency::fromScaled(Currency::Scale);
        rows.push_back(it);
    }
    batch(pad20(key) + L3(7), rows);
    // Runs after the batch above so that the type rows exist. The groups take over the key part of
    // their type, which separates equal group names of different types.
    for (const TypeInfo& t : types)
        openingGroupsUnder(side, pad20(key + t.code) + t.name, key + t.code, t.code);
}

// The cost items of a list under a parent, one row each (a cost item met
// again further down the list gets no second row), and their summary codes
// under them.
void Build::kamokuRows(const QString& prefix, const QString& parentName, const QString& catText,
                       const std::vector<KamokuEntry>& list)
{
    // dict keeps the cost items in list order with their summary codes, and at finds an item's
    // place in it. For the list (10, 001), (10, 002), (20, 000) the rows are 10 and 20 first, then
    // 001 and 002 beneath 10.
    std::vector<std::pair<QString, QStringList>> dict;
    QHash<QString, size_t> at;
    for (const KamokuEntry& e : list) {
        if (!at.contains(e.kamoku)) {
            at.insert(e.kamoku, dict.size());
            dict.push_back({e.kamoku, {}});
            // The first entry of a cost item decides its child kind: with a summary code more
            // levels follow, with "000" the details.
            RowItems it = level(prefix + catText + e.kamoku, kamokuName(e.kamoku), 0,
                                e.shukei != u"000" ? QStringLiteral("S") : QStringLiteral("M"));
            it.kamoku = e.kamoku;
            batch(parentName, {it});
        }
        if (e.shukei != u"000" && !dict[at.value(e.kamoku)].second.contains(e.shukei))
            dict[at.value(e.kamoku)].second << e.shukei;
    }
    // Done after the loop, when all cost item rows that serve as parents have been written.
    syukeiRows(prefix + catText, dict);
}

void Build::syukeiRows(const QString& prefix, const std::vector<std::pair<QString, QStringList>>& dict)
{
    for (const auto& [kamoku, codes] : dict)
        for (const QString& shukei : codes) {
            // The key grows by the summary code, while the parent is the same key without it,
            // followed by the cost item's name. Modes 8 and 11 of addMeisaiRows() depend on this
            // order of prefix, cost item and summary code.
            RowItems it = level(prefix + kamoku + shukei, syukeiName(shukei), 0, QStringLiteral("M"));
            it.kamoku = kamoku;
            it.shukei = shukei;
            batch(pad20(prefix + kamoku) + kamokuName(kamoku), {it});
        }
}

void Build::kamokuLayers(int side)
{
    // The exterior repeats the cost items under each category and puts its number in front of the
    // key; the interior has one list with "0" there. This digit is what the details compute as P.
    if (side == 0) {
        for (int c = 1; c <= 5; ++c) {
            Filter f;
            f.kinds = {3};
            f.naigai = QStringLiteral("0");
            f.category = c;
            const auto list = kamokuList(f, true);
            if (!list.empty())
                kamokuRows({}, blanks20() + QString::fromUtf16(kCategories[c]), QString::number(c), list);
        }
        return;
    }
    const auto list = kamokuList(3, QStringLiteral("1"), true);
    if (!list.empty())
        kamokuRows({}, blanks20() + L1(2), QStringLiteral("0"), list);
}

void Build::roomKamoku(const std::vector<RoomInfo>& rooms)
{
    for (const RoomInfo& room : rooms) {
        Filter f;
        f.kinds = {room.hiroi};
        f.naigai = room.naigai;
        f.category = room.category;
        // A type room is selected by type and a floor room by floor; the unused field stays empty
        // so that it does not restrict the rows.
        f.type = room.key.byType ? room.key.type : QString();
        f.kai = room.key.byType ? QString() : room.key.kai;
        f.room = room.key.heyaNo;
        const auto list = kamokuList(f, true);
        if (list.empty())
            continue;
        // Has to equal the key part the room level was given, since mode 11 of the details builds
        // its parent key from the same four pieces before the cost item.
        const QString prefix = QString::number(room.category) + room.key.type + room.key.kai + room.key.heyaNo;
        kamokuRows({}, room.keyName, prefix, list);
    }
}

void Build::daibuiLayers()
{
    const QString child = st_.pattern == 1 || st_.pattern == 2 ? QStringLiteral("M") : QStringLiteral("S");
    std::vector<RowItems> rows;
    int n = 0;
    std::vector<k::DaibuiEntry> table = names_.daibui;
    // Without a definition table one entry with no code and no name is put in, so the level list
    // is not empty.
    if (table.empty())
        table.push_back({});
    for (const k::DaibuiEntry& e : table)
        rows.push_back(level(e.code, e.name, ++n, child));
    // Added when some interior row has no 大部位 code. Mode 2 sends such rows to exactly this name,
    // so the two texts have to stay equal.
    if (daibuiBlank_)
        rows.push_back(level({}, QStringLiteral("その他ｶﾃｺﾞﾘ"), ++n, child));
    batch(blanks20() + L1(2), rows);
    // The interior opening level takes the next number under the same parent: with three entries
    // and the extra row n is 4, and the openings become 005.
    layerKamokuNo_ = n;
}

void Build::roomLayers()
{
    const int p = st_.pattern;
    const QString child = p == 8 || p == 9 ? QStringLiteral("S") : QStringLiteral("M");
    std::vector<RowItems> rows;
    int n = 0;
    // Floor rooms come first and type rooms after them, numbered in one run because they share the
    // parent. In patterns 8 and 9 both go into rooms_, with kind 3 or 8 telling them apart.
    for (const RoomEntry& e : roomList(3, QStringLiteral("1"), 0, 0)) {
        const RoomKey rk = SplitRoomKey(e.key, false);
        rows.push_back(roomItems(QStringLiteral("0") + rk.type + rk.kai + rk.heyaNo, rk.name, ++n, e.count, child));
        if (child == u"S")
            rooms_.push_back({3, QStringLiteral("1"), 0, rk, pad20(rows.back().keyPart) + rk.name});
    }
    for (const RoomEntry& e : roomList(8, QStringLiteral("1"), 0, 1)) {
        const RoomKey rk = SplitRoomKey(e.key, true);
        rows.push_back(roomItems(QStringLiteral("0") + rk.type + rk.kai + rk.heyaNo, rk.name, ++n, e.count, child));
        if (child == u"S")
            rooms_.push_back({8, QStringLiteral("1"), 0, rk, pad20(rows.back().keyPart) + rk.name});
    }
    batch(blanks20() + L2(2), rows);
}

void Build::workRooms(int work)
{
    const auto rows = [&](const QString& code, const std::vector<RoomEntry>& rooms, int& n) {
        std::vector<RowItems> out;
        for (const RoomEntry& e : rooms) {
            // Code, 12 blanks, room number and floor make 2 + 12 + 4 + 2 = 20 characters, so the
            // cut at kKey falls exactly before the room's name. Mode 4 with workRoom builds the
            // same text for the details; a code of another length would shift the cut.
            const QString full = code + QString(12, u' ') + e.key;
            RowItems it = roomItems(full.left(kKey), full.mid(kKey), ++n, e.count, QStringLiteral("M"));
            it.keiBefore = QStringLiteral("小 計");
            out.push_back(it);
        }
        return out;
    };
    // Numbers the rooms of one section. For the wood section it runs on over the three parts M0,
    // M1 and M2, as they have one parent.
    int n = 0;
    if (work == 0 && existOkugai_)
        batch(blanks20() + L1(3), rows(QStringLiteral("O0"), roomList(3, QStringLiteral("0"), 6, 0), n));
    if (work == 1 && existMokuzai_)
        for (int c = 0; c <= 2; ++c)
            batch(blanks20() + L1(4), rows(QStringLiteral("M") + QString::number(c), roomList(4, QString::number(c), 0, 0), n));
    if (work == 2 && existZatsu_)
        batch(blanks20() + L1(5), rows(QStringLiteral("Z0"), roomList(3, QStringLiteral("2"), 0, 0), n));
}

// ---- detail rows ----

// A text over two fields of 32 bytes: the lower one alone when it fits.
void split32(const QString& text, QString& upper, QString& lower)
{
    upper.clear();
    lower.clear();
    // Lengths are counted in Shift-JIS bytes, where a full-width character takes two. Sixteen of
    // them fill one field; seventeen make 34 bytes and are divided, 32 into the upper field and 2
    // into the lower. What goes beyond the second field is cut off.
    if (kyotu::SjisLenB(text) <= 32) {
        lower = text;
        return;
    }
    QString left, right;
    func::SjisSplitB(text, 32, left, right);
    if (trimBlanks(left).isEmpty())
        return;
    upper = kyotu::PadSpaceRB(left, 32);
    lower = func::SjisCutB(right, 32);
}

// The kinds that are fittings. Their rows show the fitting's mark in place of a part name and
// always carry a size with the specification.
bool fittingKind(int h) { return h == 1 || h == 2 || h == 6 || h == 7; }

QString specText(const BuiHeyaRow& r)
{
    const int h = r.number(k::Hiroi);
    const QString name = r.text(k::KikakuName);
    const QString first = func::SjisCutB(name, 32);
    const QString size = kyotu::RTrim(modOutTrv::ZenSpace_Conv(r.text(k::SunpoMae)));
    const int unit = int(trimBlanks(r.text(k::TaniCd)).toInt());
    // The name is filled up to 32 bytes before the size is added, so that split32() later puts the
    // name in the upper field and the size in the lower. A blank name leaves the size alone.
    if (fittingKind(h))
        return trimBlanks(first).isEmpty() ? size : kyotu::PadSpaceRB(first, 32) + size;
    // Kinds 4 and 5 get their size just for the listed units; with other units, or with a blank
    // name, the name goes out as it is.
    if ((h == 4 && (unit == 1 || unit == 2 || (unit >= 4 && unit <= 6))) || (h == 5 && (unit == 4 || unit == 5)))
        return trimBlanks(first).isEmpty() ? name : kyotu::PadSpaceRB(first, 32) + size;
    return name;
}

QString naigaiText(const BuiHeyaRow& r)
{
    const QString n = r.text(k::Naigai);
    // The statement uses other digits than the summary: exterior "0" becomes "2", interior "1"
    // stays "1", and the rest become "0".
    return n == u"0" ? QStringLiteral("2") : n == u"1" ? QStringLiteral("1") : QStringLiteral("0");
}

void fillCodes(MeisaiRow& m, const BuiHeyaRow& r)
{
    m.shumokuCode = r.text(k::Shumoku);
    m.kamokuCode = r.text(k::Kamoku);
    m.buiCode = r.text(k::BuiCd);
    m.zairyoCode = r.text(k::ZairyoCd);
    m.tekiyoCode = r.text(k::KikakuCd);
    m.shukeiCode = r.text(k::Shukei);
    m.naigai = naigaiText(r);
    m.listCode = r.text(k::ListCode);
    m.uCode[0] = m.kamokuCode;
}

MeisaiRow blankRow()
{
    MeisaiRow m;
    m.pageAttr = m.noNumberAttr = QStringLiteral("");
    m.buiName = m.nameUpper = m.nameLower = m.tekiyoUpper = m.tekiyoLower = QStringLiteral("");
    m.keiBefore = m.keiAfter = QStringLiteral("");
    m.childKind = QStringLiteral("");
    return m;
}

void setQuantity(MeisaiRow& m, Currency q, int decimals, int unitCode, const QString& unit, Currency tanka)
{
    // All quantity groups of the row get the same values. The amount is set to zero and not worked
    // out from quantity and price here.
    for (modOutTrv::QuantityGroup& g : m.q) {
        g.suryo = q;
        g.shosu = decimals;
        g.taniCode = unitCode;
        g.tani = unit;
        g.tanka = tanka;
        g.kingaku = Currency{};
    }
}

int unitNumber(const QString& code)
{
    bool ok = false;
    // A code that is not a number gives 0 instead of an error.
    const int n = TaniCodeNum(code).toInt(&ok);
    return ok ? n : 0;
}

MeisaiRow Build::detailRow(const BuiHeyaRow& r, const QString& kind, bool combined, const QString& mark,
                           const QString& leaveOut)
{
    MeisaiRow m = blankRow();
    const int h = r.number(k::Hiroi);
    m.dataKind = kind;
    m.recordAttr = QStringLiteral("M");
    // A part of a combined finish ("B") shows no part name, apart from a fitting's mark. In
    // ordinary rows the name is also dropped when it repeats the heading above, passed in as
    // leaveOut.
    if (kind == u"B") {
        m.buiName = blanks20() + (fittingKind(h) ? r.text(k::TateguKigo) : QString());
    } else if (fittingKind(h)) {
        m.buiName = blanks20() + r.text(k::TateguKigo);
    } else {
        const QString bui = r.text(k::BuiName);
        m.buiName = (bui == leaveOut || (r.text(k::Naigai) == u"2" && h == 3)) ? blanks20() : blanks20() + bui;
    }
    if (combined) {
        m.childLevel = 1; // set to the row's level + 1 when it is placed
        m.childKind = QStringLiteral("B");
        // The mark is what addKetsugoRows() later searches for together with the list code, so its
        // modes must compose the mark in the same way as those of addMeisaiRows().
        m.keiAfter = mark.isEmpty() ? QString(QStringLiteral("")) : QStringLiteral("OYA") + mark;
    }
    split32(r.text(k::SiageName), m.nameUpper, m.nameLower);
    split32(specText(r), m.tekiyoUpper, m.tekiyoLower);
    Currency q = r[k::KansanSuryo].isNumeric() ? r[k::KansanSuryo].toCurrency() : Currency{};
    int decimals = 3;
    // Parts of combined finishes and rows with the part code MOK keep their quantity unrounded and
    // show three decimals. All others are rounded by the rule of their unit; a unit not in the
    // table has no rule, and RoundSuryo() then goes to whole numbers.
    if (kind != u"B" && r.text(k::BuiCd) != u"MOK") {
        QString rendo;
        for (const auto& u : units_)
            if (u.code == r.text(k::TaniCd)) {
                rendo = u.rendo;
                break;
            }
        decimals = RoundSuryo(q, rendo, st_.roundKbn);
    }
    const Currency tanka = r[k::Tanka].isNumeric() ? r[k::Tanka].toCurrency() : Currency{};
    // Rounding has already changed q in place, so the stored quantity agrees with the number of
    // decimals stored beside it.
    setQuantity(m, q, decimals, unitNumber(r.text(k::TaniCd)), r.text(k::TaniName), tanka);
    fillCodes(m, r);
    return m;
}

MeisaiRow Build::headingRow(const QString& name)
{
    MeisaiRow m = blankRow();
    // Marked "C" as a caption line among the details: it carries a name in angle brackets, no
    // quantity and no codes of a cost item.
    m.dataKind = QStringLiteral("M");
    m.recordAttr = QStringLiteral("C");
    m.nameLower = QStringLiteral("    <  ") + name + QStringLiteral("  >");
    setQuantity(m, Currency{}, 0, 0, QString(), Currency{});
    m.shumokuCode = makeOtherKamokuSum::Get_SyumokuCd();
    m.shukeiCode = QStringLiteral("000");
    m.kamokuCode = m.buiCode = m.zairyoCode = m.tekiyoCode = m.naigai = m.listCode = QStringLiteral("");
    return m;
}

MeisaiRow Build::specRow(const BuiHeyaRow& r, const QString& kind, const QString& name)
{
    MeisaiRow m = blankRow();
    // A continuation line for one more specification. It repeats the codes of its detail row but
    // has neither name nor quantity, so it adds nothing to a total.
    m.dataKind = kind;
    m.recordAttr = QStringLiteral("M");
    split32(name, m.tekiyoUpper, m.tekiyoLower);
    setQuantity(m, Currency{}, 0, 0, QString(), Currency{});
    fillCodes(m, r);
    return m;
}

void Build::specLines(const BuiHeyaRow& r, const QString& kind, std::vector<MeisaiRow>& out)
{
    // Looks up the further specifications by the row's Hassei number; most of the work is done by
    // the order of calls, as the lines belong directly behind the detail row just pushed. The list
    // ends at its first empty name.
    const auto it = sum_.specs.constFind(r.number(k::Hassei));
    if (it == sum_.specs.constEnd())
        return;
    for (const QString& name : (*it)->names) {
        if (name.isEmpty())
            break;
        out.push_back(specRow(r, kind, name));
    }
}

int Build::parentOf(const QString& key, const BuiHeyaRow& r)
{
    // The stored 部位名 of a level row is cut at 52 bytes.
    QString name = key, left, right;
    // The search text is shortened in the same way as the stored one, otherwise a level with a
    // long name would not be found. If the split fails, the full text is searched.
    if (kyotu::SjisLenB(name) > 52 && func::SjisSplitB(name, 52, left, right))
        name = left;
    // A missing level is an error in the tree and stops the build with the finish, its number and
    // the wanted level, so no detail is lost unnoticed.
    const int p = w_.rowOf(name);
    if (p < 0)
        fail(QStringLiteral("｢%1｣(%2)の上位の階層｢%3｣がありません。")
                 .arg(r.text(k::SiageName).trimmed(), r.text(k::Hassei), key.trimmed()));
    return p;
}

void Build::addMeisaiRows(const std::vector<const BuiHeyaRow*>& rows, int mode, const QString& code, bool workRoom)
{
    // Collects neighbouring rows that have the same parent and writes them together. mode says how
    // the parent's key is formed and has to fit the levels the pattern wrote. The caller's sort
    // should keep the rows of one parent side by side; code and workRoom matter in mode 4 alone.
    QString prevKey;
    bool first = true;
    int parent = -1;
    std::vector<MeisaiRow> buf;
    QString lastHeading;
    const auto flush = [&] {
        // Before the first row parent is still -1 and nothing is written. The buffer is moved out
        // and then cleared, which gives it a defined empty state for the next parent.
        if (parent >= 0 && !buf.empty() && !w_.addChildren(parent, std::move(buf)))
            fail(w_.error());
        buf.clear();
    };
    for (const BuiHeyaRow* rp : rows) {
        const BuiHeyaRow& r = *rp;
        // Parts of combined finishes are left to addKetsugoRows(), which runs after this and hangs
        // them under the rows written here.
        if (r.number(k::KetsugoFlg) == 2)
            continue;
        const QString cat = r.text(k::Category);
        // The category for exterior rows and "0" for the others, the same leading digit the room
        // and cost item levels have in their keys.
        const QString P = r.text(k::Naigai) == u"0" ? cat : QStringLiteral("0");
        const bool ts = typeSwitch(r);
        // own follows the row's type code, while byFloor ignores it. Levels built from floor rooms
        // alone are found with byFloor.
        const RoomKey own = RowRoomKey(r, ts, st_.pattern);
        const RoomKey byFloor = RowRoomKey(r, false, st_.pattern);
        QString key, mark;
        switch (mode) {
        case 0:
            // The clamp keeps an unexpected category number inside the table of seven names;
            // whether such a level exists is then settled by parentOf().
            key = blanks20() + QString::fromUtf16(kCategories[std::clamp(r.number(k::Category), 0, 6)]);
            mark = pad20(cat + byFloor.type + byFloor.kai + byFloor.heyaNo);
            break;
        case 1:
            key = pad20(QStringLiteral("01")) + groupName(r.number(k::Category), r.text(k::Kamoku), r.text(k::Shukei));
            break;
        case 2:
            if (!r.text(k::DaibuiCd).isEmpty()) {
                // The key is the 大部位 code and name of the row, as daibuiLayers() wrote them from
                // the project's table. The mark adds the room and the type switch, because the
                // same combined finish can occur in several rooms under one 大部位.
                key = pad20(r.text(k::DaibuiCd)) + r.text(k::DaibuiName);
                mark = pad20(r.text(k::DaibuiCd) + QString::number(ts) + own.type + own.kai + own.heyaNo);
            } else {
                key = blanks20() + QStringLiteral("その他ｶﾃｺﾞﾘ");
                mark = pad20(QStringLiteral("O") + QString::number(ts) + own.type + own.kai + own.heyaNo);
            }
            break;
        case 3:
            key = pad20(QStringLiteral("00")) + groupName(r.number(k::Category), r.text(k::Kamoku), r.text(k::Shukei));
            break;
        case 4:
            if (workRoom) {
                const QString rk = byFloor.text();
                // Twelve blanks after the two-character code, as in workRooms(). rk already ends
                // with the room's name, so nothing is padded here.
                key = code + QString(12, u' ') + rk;
                mark = pad20(code + byFloor.type + byFloor.kai + byFloor.heyaNo);
            } else {
                key = pad20(QStringLiteral("0") + own.type + own.kai + own.heyaNo) + own.name;
                mark = pad20(r.text(k::Seq) + own.type + own.kai + own.heyaNo + own.name);
            }
            break;
        case 5:
            key = pad20(cat + byFloor.type + byFloor.kai + byFloor.heyaNo) + byFloor.name;
            mark = pad20(cat + byFloor.type + byFloor.kai + byFloor.heyaNo);
            break;
        case 7:
            key = blanks20() + L1(1);
            mark = pad20(L1(1) + byFloor.type + byFloor.kai + byFloor.heyaNo);
            break;
        case 9:
        case 10:
            // Side and type together, as openingTypes() writes them: exterior type A is "01 A",
            // interior type A "00 A".
            key = pad20((mode == 9 ? QStringLiteral("01") : QStringLiteral("00")) + right2(r.text(k::TypeCode)))
                  + groupName(r.number(k::Category), r.text(k::Kamoku), r.text(k::Shukei));
            break;
        case 8:
        case 11: {
            const QString kam = r.text(k::Kamoku), shu = r.text(k::Shukei);
            // Mode 11 has the room between the leading digit and the cost item, mode 8 has not.
            // For an interior floor room 0101 on floor 2 the key starts "0   20101" and goes on
            // with the cost item, plus the summary code unless that is "000".
            const QString where = mode == 11 ? P + own.type + own.kai + own.heyaNo : P;
            key = shu == u"000" ? pad20(where + kam) + kamokuName(kam) : pad20(where + kam + shu) + syukeiName(shu);
            mark = pad20(r.text(k::Seq) + own.type + own.kai + own.heyaNo);
            break;
        }
        default: fail(QStringLiteral("明細の出力区分(%1)がありません。").arg(mode));
        }
        if (first || key != prevKey) {
            // A new parent normally starts with its heading again. Modes 1 and 3 keep the last one
            // over the change of group, and mode 7 takes it over from the previous call.
            if (mode != 1 && mode != 3 && mode != 7)
                lastHeading.clear();
            if (mode == 7)
                lastHeading = lastDaibuiName_;
            // The buffer still belongs to the old parent, so it is written before parent changes.
            flush();
            parent = parentOf(key, r);
        }
        first = false;
        prevKey = key;
        QString leaveOut;
        // With this setting a caption line goes in wherever the 大部位 name changes, except under the
        // catch-all level, whose rows have none. The name is then left out of the detail rows that
        // would repeat it.
        if (st_.daibuiInsert == 1 && key != blanks20() + QStringLiteral("その他ｶﾃｺﾞﾘ")) {
            const QString heading = r.text(k::DaibuiName);
            if (heading != lastHeading) {
                buf.push_back(headingRow(heading));
                lastHeading = heading;
                if (mode == 7)
                    lastDaibuiName_ = heading;
            }
            leaveOut = heading;
        }
        const bool combined = r.number(k::GoseiFlg) == 1;
        buf.push_back(detailRow(r, QStringLiteral("M"), combined, mark, leaveOut));
        // Comes straight after its detail row so that the further specifications stand beneath it.
        specLines(r, QStringLiteral("M"), buf);
    }
    flush();
}

void Build::addKetsugoRows(const std::vector<const BuiHeyaRow*>& rows, int mode, const QString& code)
{
    // Hangs the parts of combined finishes under their parent detail rows, which must have been
    // written before. Neighbouring rows with one list code form a group, and the parent is looked
    // up once, from the group's first row.
    QString prevList;
    bool first = true;
    int parent = -1;
    std::vector<MeisaiRow> buf;
    const auto flush = [&] {
        if (parent >= 0 && !buf.empty() && !w_.addChildren(parent, std::move(buf)))
            fail(w_.error());
        buf.clear();
    };
    for (const BuiHeyaRow* rp : rows) {
        const BuiHeyaRow& r = *rp;
        if (r.number(k::KetsugoFlg) != 2)
            continue;
        const QString list = r.text(k::ListCode);
        if (first || list != prevList) {
            flush();
            const bool ts = typeSwitch(r);
            const RoomKey own = RowRoomKey(r, ts, st_.pattern);
            const QString cat = r.text(k::Category);
            QString mark;
            switch (mode) {
            // The mark tells apart parents with the same list code in different rooms. Each mode
            // here repeats the mark of the matching mode in addMeisaiRows(); mode 8 belongs to the
            // work sections there, which are written as mode 4 with workRoom.
            case 0: mark = cat == u"6" ? QString() : pad20(cat + own.type + own.kai + own.heyaNo); break;
            case 2:
                mark = !r.text(k::DaibuiCd).isEmpty()
                           ? pad20(r.text(k::DaibuiCd) + QString::number(ts) + own.type + own.kai + own.heyaNo)
                           : pad20(QStringLiteral("O") + QString::number(ts) + own.type + own.kai + own.heyaNo);
                break;
            case 4: mark = pad20(r.text(k::Seq) + own.type + own.kai + own.heyaNo + own.name); break;
            case 5:
            case 6: mark = pad20(cat + own.type + own.kai + own.heyaNo); break;
            case 8: mark = pad20(code + own.type + own.kai + own.heyaNo); break;
            case 11: mark = pad20(r.text(k::Seq) + own.type + own.kai + own.heyaNo); break;
            // Modes without a case, such as 99, leave the mark empty and hand over the list code
            // alone.
            default: break;
            }
            parent = w_.rowOfList(list, mark);
            // Parts without their combined finish stop the build, as there would be no row to put
            // them under.
            if (parent < 0)
                fail(QStringLiteral("｢%1｣(%2)の合成仕上がありません。").arg(r.text(k::SiageName).trimmed(), r.text(k::Hassei)));
        }
        first = false;
        prevList = list;
        buf.push_back(detailRow(r, QStringLiteral("B"), false, {}, {}));
        specLines(r, QStringLiteral("B"), buf);
    }
    flush();
}

// The rooms and type rooms of patterns 12 and 13 with their cost items.
void Build::roomKamokuType()
{
    // One room: its cost items are listed first, then the ordinary rows are written item by item,
    // then the parts of combined finishes. f.joined is set after the list is made, so the list
    // itself covers both sorts of rows.
    const auto room = [&](const RoomInfo& info, bool widen) {
        Filter f;
        f.kinds = {info.hiroi};
        f.naigai = QStringLiteral("1");
        f.type = info.key.byType ? info.key.type : QString();
        f.kai = info.key.byType ? QString() : info.key.kai;
        f.room = info.key.heyaNo;
        // widen reaches just the list, since kamokuList() works on a copy; the detail filter keeps
        // the room's own kind. Floor rooms ask for it, type rooms already have kind 8.
        const auto list = kamokuList(f, widen);
        if (list.empty())
            return;
        f.joined = 0;
        pairs(f, list, 4, 11);
        f.joined = 1;
        if (const auto rows = select(f, 4); !rows.empty())
            addKetsugoRows(rows, 11);
    };
    for (const RoomInfo& info : rooms_)
        room(info, true);
    for (const RoomInfo& info : typeRooms_)
        room(info, false);
}

// One pass per cost item and summary code of a list.
void Build::pairs(const Filter& base, const std::vector<KamokuEntry>& list, int sort, int mode)
{
    for (const KamokuEntry& e : list) {
        // A copy for each item, so the base filter stays unchanged. One pass per item keeps rows
        // of the same level together, which a plain sort by part and finish would not do.
        Filter f = base;
        f.kamoku = e.kamoku;
        f.shukei = e.shukei;
        f.byKamoku = true;
        if (const auto rows = select(f, sort); !rows.empty())
            addMeisaiRows(rows, mode);
    }
}

void Build::meisaiData()
{
    const int p = st_.pattern;
    const auto both = [&](const std::vector<const BuiHeyaRow*>& rows, int mode, int kmode, const QString& code = {},
                          bool workRoom = false) {
        // Writes the ordinary rows first and then, from the same selection, the parts of combined
        // finishes, which need the former as parents. A kmode below zero leaves the second step
        // out, as for the fittings.
        if (rows.empty())
            return;
        addMeisaiRows(rows, mode, code, workRoom);
        if (kmode >= 0)
            addKetsugoRows(rows, kmode, code);
    };
    // Exterior finishes.
    for (int c = 1; c <= 5; ++c) {
        // The mode follows the levels written by run(): directly under the category in patterns 0
        // to 3, under the room in 4 and 11, under the top row in 14. Patterns 6 to 9, 12 and 13
        // pass through here without output and are handled below.
        Filter f;
        f.kinds = {3, 8};
        f.naigai = QStringLiteral("0");
        f.category = c;
        if (p >= 0 && p <= 3)
            both(select(f, 8), 0, 0);
        else if (p == 4 || p == 11)
            both(select(f, 4), 5, 5);
        else if (p == 14)
            both(select(f, 0), 7, 7);
    }
    if (p >= 6 && p <= 8) {
        for (int c = 1; c <= 5; ++c) {
            Filter f;
            f.kinds = {3};
            f.naigai = QStringLiteral("0");
            f.category = c;
            // All categories are done for the ordinary rows before the second loop starts on the
            // parts, so each parent is in place whatever its category. The list of items is drawn
            // with the same restriction, so it holds no item that has parts alone.
            f.joined = 0;
            pairs(f, kamokuList(f, true), 0, 8);
        }
        for (int c = 1; c <= 5; ++c) {
            Filter f;
            f.kinds = {3, 8};
            f.naigai = QStringLiteral("0");
            f.category = c;
            f.joined = 1;
            if (const auto rows = select(f, 10); !rows.empty())
                addKetsugoRows(rows, 99);
        }
    }
    if (p == 9 || p == 12 || p == 13) {
        for (const RoomInfo& room : placeRooms_) {
            Filter f;
            f.kinds = {3, 8};
            f.naigai = QStringLiteral("0");
            f.category = room.category;
            f.kai = room.key.kai;
            f.room = room.key.heyaNo;
            // The cost items are listed from kind 3, while the details are taken from kinds 3 and
            // 8. The copy keeps the two apart.
            Filter list = f;
            list.kinds = {3};
            const auto entries = kamokuList(list, true);
            if (entries.empty())
                continue;
            f.joined = 0;
            pairs(f, entries, 4, 11);
            f.joined = 1;
            if (const auto rows = select(f, 10); !rows.empty())
                addKetsugoRows(rows, 11);
        }
    }
    // Interior finishes.
    if (p >= 0 && p <= 2) {
        Filter f;
        f.kinds = {3, 8};
        f.naigai = QStringLiteral("1");
        both(select(f, 9), 2, 2);
    } else if (p == 3 || p == 4 || p == 11 || p == 14) {
        for (const RoomEntry& e : roomList(3, QStringLiteral("1"), 0, 0)) {
            const RoomKey rk = SplitRoomKey(e.key, false);
            Filter f;
            f.kinds = {3, 8};
            f.naigai = QStringLiteral("1");
            f.kai = rk.kai;
            f.room = rk.heyaNo;
            // Rows of the type take-off have no floor; their rooms follow.
            std::vector<const BuiHeyaRow*> rows;
            // A selection by room number and blank floor could bring in type rows with the same
            // number; these are dropped here and come in the loop over the type rooms, where they
            // are matched by type.
            for (const BuiHeyaRow* r : select(f, 4))
                if (!typeSwitch(*r))
                    rows.push_back(r);
            both(rows, 4, 4);
        }
        for (const RoomEntry& e : roomList(8, QStringLiteral("1"), 0, 1)) {
            const RoomKey rk = SplitRoomKey(e.key, true);
            Filter f;
            f.kinds = {8};
            f.naigai = QStringLiteral("1");
            f.type = rk.type;
            f.room = rk.heyaNo;
            both(select(f, 7), 4, 4);
        }
    }
    if (p == 6 || p == 7) {
        Filter f;
        f.kinds = {3, 8};
        f.naigai = QStringLiteral("1");
        f.joined = 0;
        // The list is made with its own filter because kamokuList() needs kind 3 in first place
        // and adds kind 8 itself; joined is left open in it.
        Filter list;
        list.kinds = {3};
        list.naigai = QStringLiteral("1");
        pairs(f, kamokuList(list, true), 0, 8);
        f.joined = 1;
        if (const auto rows = select(f, 10); !rows.empty())
            addKetsugoRows(rows, 11);
    } else if (p == 8 || p == 9) {
        for (const RoomInfo& room : rooms_) {
            Filter f;
            f.kinds = {room.hiroi};
            f.naigai = QStringLiteral("1");
            f.type = room.key.byType ? room.key.type : QString();
            f.kai = room.key.byType ? QString() : room.key.kai;
            f.room = room.key.heyaNo;
            f.joined = 0;
            pairs(f, kamokuList(f, false), 0, 11);
            f.kinds = {3, 8};
            f.joined = 1;
            std::vector<const BuiHeyaRow*> rows;
            // The parts are taken from both kinds, so rows whose type switch differs from the
            // room's are removed. Otherwise a floor room would receive the parts of a type room
            // with the same number.
            for (const BuiHeyaRow* r : select(f, 10))
                if (typeSwitch(*r) == room.key.byType)
                    rows.push_back(r);
            if (!rows.empty())
                addKetsugoRows(rows, 11);
        }
    }
    if (p == 12 || p == 13)
        roomKamokuType();
    // Fittings.
    if (p == 13) {
        // Pattern 13 separates general fittings (kinds 1 and 2) from those by type (6 and 7). side
        // 0 takes the general ones of the interior and the typed ones of the exterior, side 1 the
        // reverse, so after both turns each combination has been written once.
        for (int side = 0; side <= 1; ++side) {
            const QString in = side == 0 ? QStringLiteral("1") : QStringLiteral("0");
            for (int kind : {1, 2}) {
                Filter f;
                f.kinds = {kind};
                f.naigai = in;
                both(select(f, kind == 1 ? 5 : 6), side == 0 ? 3 : 1, -1);
            }
            const QString out = side == 0 ? QStringLiteral("0") : QStringLiteral("1");
            for (int kind : {6, 7})
                for (const TypeInfo& t : typeList({kind}, out)) {
                    Filter f;
                    f.kinds = {kind};
                    f.naigai = out;
                    f.type = t.code;
                    both(select(f, kind == 6 ? 5 : 6), side == 0 ? 9 : 10, -1);
                }
        }
    }
    // In all other patterns the typed fittings go in with the general ones, under the groups with
    // the key "01" or "00". These two loops handle kinds 1 and 6 first, then 2 and 7, each sorted
    // by its own column.
    for (int side = 0; side <= 1 && p != 13; ++side) {
        Filter f;
        f.kinds = {1, 6};
        f.naigai = side == 0 ? QStringLiteral("1") : QStringLiteral("0");
        both(select(f, 5), side == 0 ? 3 : 1, -1);
    }
    for (int side = 0; side <= 1 && p != 13; ++side) {
        Filter f;
        f.kinds = {2, 7};
        f.naigai = side == 0 ? QStringLiteral("0") : QStringLiteral("1");
        both(select(f, 6), side == 0 ? 1 : 3, -1);
    }
    // The work sections.
    if (existOkugai_) {
        Filter f;
        f.kinds = {3, 8};
        f.naigai = QStringLiteral("0");
        f.category = 6;
        // The code must be the one workRooms() put before the rooms of this section. Mode 8 for
        // the parts builds its mark from it too, which is why both() passes it on.
        both(select(f, 4), 4, 8, QStringLiteral("O0"), true);
    }
    if (existMokuzai_)
        for (int i = 0; i <= 2; ++i) {
            Filter f;
            f.kinds = {4, 5};
            f.naigai = QString::number(i);
            both(select(f, 3), 4, 99, QStringLiteral("M") + QString::number(i), true);
        }
    if (existZatsu_) {
        Filter f;
        f.kinds = {3, 8};
        f.naigai = QStringLiteral("2");
        both(select(f, 1), 4, 8, QStringLiteral("Z0"), true);
    }
}

void Build::run()
{
    const int p = st_.pattern;
    // Patterns 0 to 14 without 5 and 10 are accepted. The check comes before the statement is
    // cleared and before the levels, whose tests on the pattern assume a valid number.
    if (p == 5 || p == 10 || p < 0 || p > 14)
        fail(QStringLiteral("出力パターン%1はありません。").arg(p));
    s_.clear();
    // One pass over all rows finds which optional sections are needed. It does not apply the
    // filter of matches(), so a section can exist whose rows are all filtered out later.
    for (const BuiHeyaRow& r : sum_.rows) {
        const int h = r.number(k::Hiroi);
        const QString n = r.text(k::Naigai);
        existMokuzai_ = existMokuzai_ || h == 4;
        existOkugai_ = existOkugai_ || (h == 3 && n == u"0" && r.number(k::Category) == 6);
        existZatsu_ = existZatsu_ || (h == 3 && n == u"2");
        daibuiBlank_ = daibuiBlank_ || ((h == 3 || h == 8) && n == u"1" && r.text(k::DaibuiCd).isEmpty());
    }
    // From here the order of calls matters: parents before children, exterior before interior, and
    // each opening level after the levels whose number it continues. Swapping calls changes the
    // codes or leaves a level without its parent.
    topLayers();
    // The first work section gets the number after this one, 003 with three top rows and 004 with
    // four.
    workKamokuNo_ = p == 1 || p == 6 ? 2 : 3;
    kaikoKamokuNo_ = 0;
    for (int work = 0; work <= 2; ++work)
        workLayers(work);
    if (p != 14)
        categoryLayers();
    if (p == 4 || p == 9 || p == 11 || p == 12 || p == 13)
        placeLayers();
    if (p >= 6 && p <= 8)
        kamokuLayers(0);
    if (p == 9 || p == 12 || p == 13)
        roomKamoku(placeRooms_);
    openingLayer(0);
    if (p == 13) {
        openingKinds(0);
        openingTypes(0);
    } else
        openingGroups(0);
    if (p >= 0 && p <= 2)
        daibuiLayers();
    if (p >= 11 && p <= 13)
        areaLayers();
    if (p == 3 || p == 4 || p == 8 || p == 9 || p == 14)
        roomLayers();
    if (p >= 11 && p <= 13) {
        kyoyoRooms();
        typeLayersAndRooms();
    }
    if (p == 6 || p == 7)
        kamokuLayers(1);
    if (p == 8 || p == 9)
        roomKamoku(rooms_);
    if (p == 12 || p == 13) {
        roomKamoku(rooms_);
        roomKamoku(typeRooms_);
    }
    // In pattern 6 the interior levels above the openings carry their cost item codes and no
    // running number, so the count starts again and the opening level becomes 001.
    if (p == 6)
        layerKamokuNo_ = 0;
    openingLayer(1);
    if (p == 13) {
        openingKinds(1);
        openingTypes(1);
    } else
        openingGroups(1);
    for (int work = 0; work <= 2; ++work)
        workRooms(work);
    // Last, because each detail row looks its level up by key and the build fails if it is
    // missing.
    meisaiData();
}

} // namespace

QString LayerName(const QString& iniPath, int section, int n)
{
    // A name in the ini file wins over the fixed one, and an empty entry counts as not set. A
    // number outside the fixed table, or a section other than 1 to 3, gives an empty text instead
    // of an error.
    const QString v = GetLayerName(iniPath, n, QStringLiteral("階層") + QString::number(section));
    if (!v.isEmpty())
        return v;
    const auto pick = [n](const char16_t* const* table, int size) {
        return n >= 0 && n < size ? QString::fromUtf16(table[n]) : QString();
    };
    switch (section) {
    case 1: return pick(kLayer1, 6);
    case 2: return pick(kLayer2, 4);
    case 3: return pick(kLayer3, 10);
    default: return {};
    }
}

ProjectNames ProjectNames_Load(Connection& project)
{
    // Each table is tested for first, since a project may lack it; its part of the result then
    // stays empty. Where a code occurs more than once the first row read is kept.
    ProjectNames n;
    if (project.tableExists(QStringLiteral("科目名称")))
        for (auto rs = project.query(QStringLiteral("SELECT 分類2, 分類名称 FROM 科目名称 WHERE 分類1 = '20'")); !rs->eof();
             rs->moveNext())
            if (!n.kamoku.contains(rs->value(0).toDisplayText()))
                n.kamoku.insert(rs->value(0).toDisplayText(), rs->value(1).toDisplayText());
    if (project.tableExists(QStringLiteral("集計名称")))
        for (auto rs = project.query(QStringLiteral("SELECT 分類3, 分類名称 FROM 集計名称")); !rs->eof(); rs->moveNext())
            if (!n.shukei.contains(rs->value(0).toDisplayText()))
                n.shukei.insert(rs->value(0).toDisplayText(), rs->value(1).toDisplayText());
    if (project.tableExists(QStringLiteral("大小部位定義")))
        for (auto rs = project.query(QStringLiteral("SELECT 大部位ｺｰﾄﾞ, 表示名称 FROM 大小部位定義 ORDER BY ｷｰ")); !rs->eof();
             rs->moveNext())
            n.daibui.push_back({rs->value(0).toDisplayText(), rs->value(1).toDisplayText(), {}, {}, {}, {}});
    if (project.tableExists(QStringLiteral("オプションＶ５"))) {
        auto rs = project.query(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'SIAGE_SIAGECODE_SORT'"));
        // Any value other than 1 means sorting by the code as stored; without the option row the
        // default of the structure stays.
        if (!rs->eof())
            n.siageCodeSort = modOutTrv::valueNumber(rs->value(0)) == 1 ? 1 : 0;
    }
    return n;
}

int RoundSuryo(Currency& q, const QString& code, int roundKbn)
{
    // The rounding works on the amount without its sign, which is put back at the end, so -12.345
    // and 12.345 round to the same figures.
    const bool negative = q.scaled < 0;
    std::int64_t v = negative ? -q.scaled : q.scaled; // ten-thousandths
    const auto decimalsFor = [&code](std::int64_t value) {
        if (code == u"0")
            return 0;
        // Rule "1" shows one decimal below 100 and none from 100 on. Rules "2", "3" and "4" mean
        // 1, 2 and 3 decimals; "0" and unknown codes give whole numbers.
        if (code == u"1")
            return value < 100 * Currency::Scale ? 1 : 0;
        if (code == u"2" || code == u"3" || code == u"4")
            return code.toInt() - 1;
        return 0;
    };
    int d = decimalsFor(v);
    std::int64_t unit = Currency::Scale;
    for (int i = 0; i < d; ++i)
        unit /= 10; // the size of the last kept decimal, in ten-thousandths
    // With rule "3" and roundKbn 1, 12.3456 is v = 123456 and unit = 100: whole is 1234 and rest
    // 56, twice the rest reaches the unit, and the result is 12.35. roundKbn 2 raises on any rest,
    // and other values simply cut it off.
    std::int64_t whole = v / unit, rest = v % unit;
    if (roundKbn == 1 && rest * 2 >= unit)
        ++whole;
    else if (roundKbn == 2 && rest > 0)
        ++whole;
    v = whole * unit;
    // Rounding can carry a value over the limit of rule "1": 99.96 has one decimal, becomes 100.0
    // and must then be reported with none. The value itself needs no second rounding.
    if (code == u"1")
        d = decimalsFor(v);
    q.scaled = negative ? -v : v;
    return d;
}

bool otherDataMain(Statement& s, const Summary& sum, const ProjectNames& names, const std::vector<modOutTrv::TaniEntry>& units,
                   const BuildSettings& settings, QString& error)
{
    // A new Build for each call, so no counters or room lists are left from an earlier run.
    Build b(s, sum, names, units, settings);
    try {
        b.run();
    } catch (const platform::Error& e) {
        // A failed build leaves an empty statement and not half a tree, with the reason in error.
        // Exceptions of other types are not caught here and go on to the caller; error is not
        // touched on success.
        s.clear();
        error = e.description();
        return false;
    }
    return true;
}

} // namespace makeOtherTrelvanData
