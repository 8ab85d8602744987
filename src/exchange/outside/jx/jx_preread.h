#pragma once
// The pre-read of a JX-Transfer building-data file: the fourteen sections of
// the outside CSV file (Shift-JIS) parsed into record lists, the project
// checked to be named exactly once, and every outside work type, part code
// and unit the file uses collected for the code conversion.
//
// Lexical rules: every double quote is deleted first (quotes protect
// nothing), a line empty after that is skipped, the rest is split at every
// comma; a line ends at CR, CR LF or a lone LF. A line whose field 0 is one
// of the section headers starts that section; data lines before the first
// header are ignored; sections may come in any order and repeat.
//
// The records live in one JxPreRead object that the writer reads; lookups by
// id are hash maps built once at the end of the read. A failed read leaves
// the object empty and reports one failure with its line number.
#include "platform/value.h"

#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace exchange::jx {

// The sections in the order the reader tests them.
enum class JxSection : int {
    Project, Building, Floors, Grid, FinishLayers, Rooms, Parts, PartitionLayers, Partitions, Misc,
    Openings, Connections, Vertices, Members, Count
};
inline constexpr int kJxSectionCount = static_cast<int>(JxSection::Count);
// The header text of a section, brackets included ("[部屋情報]").
QString JxSectionHeader(JxSection section);
// The fewest fields a data line of the section must have (0: any).
int JxSectionMinFields(JxSection section);

// The longest line the reader takes (bytes, without its line end).
inline constexpr qsizetype kJxMaxLineBytes = 1 << 20;

// "[プロジェクト]": ten texts; field 2 is the project title.
struct ProjectRec {
    std::array<QString, 10> fields;
    const QString& title() const { return fields[2]; }
};

// "[棟]".
struct BuildingRec {
    QString buildingId;        // 0
    QString name;              // 1
    int basementFloors = 0;    // 4, strict
    int ordinaryFloors = 0;    // 5, strict
    int penthouseFloors = 0;   // 6, strict
    platform::Currency buildingArea;   // 7, m²
    platform::Currency totalFloorArea; // 8, m²
};

// "[仕上下地リスト]" and "[間仕切リスト]": one layer (specification line) of a finish.
struct LayerRec {
    std::int32_t finishId = 0; // 1
    std::int32_t layerNo = 0;  // 2
    QString memberId;          // 3
};

// "[部屋情報]".
struct RoomRec {
    QString buildingId;      // 0
    std::int32_t roomId = 0; // 1
    QString roomKind;        // 2: "1" exterior, "2" interior, other miscellaneous
    QString text5, text6;    // 5, 6
    QString floorCode;       // 7
    QString name;            // 8
    platform::Currency ceilingHeight; // 9, mm
    platform::Currency perimeter;     // 10, mm
    platform::Currency floorArea;     // 11, m²
};

// "[部位情報]": one finished building part of a room.
struct PartRec {
    QString buildingId;          // 0
    std::int32_t roomId = 0;     // 1
    QString partCode;            // 3
    QString partName;            // 4
    QString quantityKind;        // 5: "1" = the area is the quantity
    std::int32_t finishId = 0;   // 6
    platform::Currency length1;  // 7, mm (also the cornice length)
    platform::Currency length2;  // 8, mm (also the skirting length)
    platform::Currency area;     // 9, m²
    QString skirtingFlag;        // 10
    std::int32_t skirtingFinishId = 0; // 11
    QString corniceFlag;         // 12
    std::int32_t corniceFinishId = 0;  // 13
    int line = 0;                // line of the file
};

// "[間仕切]".
struct PartitionRec {
    QString buildingId;        // 0
    QString roomKind;          // 2
    QString floor;             // 3
    QString partCode;          // 4
    QString partName;          // 5
    std::int32_t finishId = 0; // 7
};

// "[雑・金物]".
struct MiscRec {
    QString buildingId;        // 0
    std::int32_t group = 0;    // 1
    std::int32_t finishId = 0; // 2
    QString partCode;          // 3
    QString partName;          // 4
    QString memberId;          // 5
};

// "[建具・開口]".
struct OpeningRec {
    QString buildingId;           // 0
    std::int32_t openingId = 0;   // 1
    QString kind;                 // 4: "1" a fitting body, "2".."6" other openings
    QString symbol;               // 6
    std::int32_t width = 0;       // 7, mm
    std::int32_t height = 0;      // 8, mm
    QString shape;                // 9
    QString memberId;             // 10
    platform::Currency quantity;  // 14
};

// "[建具・開口接続情報]": one opening placed in one room.
struct ConnectionRec {
    QString buildingId;           // 0
    std::int32_t roomId = 0;      // 2
    std::int32_t openingId = 0;   // 5
    QString skirtingFlag;         // 6
    int line = 0;                 // line of the file
};

// "[部材仕様]".
struct MemberRec {
    QString memberId;     // 1, the key
    QString name;         // 4
    QString spec;         // 6
    QString unit;         // 9; "㎡  " when blank
    QString workType;     // 13: first three characters of the trimmed field; "999" when blank
    QString workTypeName; // 14
    QString detailCode;   // 15
    QString detailName;   // 16
};

// Outside codes the file uses, each once, in the order first met; the code
// conversion takes them as its pending lists.
struct JxPendingWorkType {
    QString code, name, detailCode, detailName;
};
struct JxPendingPart {
    QString code, name;
};

// One refusal of the read: what failed and where.
struct JxReadFailure {
    QString description;
    QString path;
    int line = 0; // 0: not tied to a line
    // The message the user sees: the description, a carriage return, the
    // path and, for a line, "(n行目)".
    QString message() const;
};

class JxPreRead {
public:
    std::vector<ProjectRec> projects;
    std::vector<BuildingRec> buildings;
    std::vector<LayerRec> finishLayers;
    std::vector<RoomRec> rooms;
    std::vector<PartRec> parts;
    std::vector<LayerRec> partitionLayers;
    std::vector<PartitionRec> partitions;
    std::vector<MiscRec> miscs;
    std::vector<OpeningRec> openings;
    std::vector<ConnectionRec> connections;
    std::vector<MemberRec> members;
    // Data lines per section, stored or not.
    std::array<int, kJxSectionCount> lineCounts{};

    std::vector<JxPendingWorkType> workTypes;
    std::vector<JxPendingPart> partCodes;
    std::vector<QString> units;

    // Empties every list and counter.
    void Buffers_Reset();

    // The first record of the id, or an all-empty record.
    const MemberRec& Member_Find(const QString& memberId) const;
    const OpeningRec& Opening_Find(const QString& buildingId, std::int32_t openingId) const;
    const RoomRec& Room_Find(const QString& buildingId, std::int32_t roomId) const;
    bool hasMember(const QString& memberId) const { return memberIndex_.contains(memberId); }
    bool hasOpening(const QString& buildingId, std::int32_t openingId) const;
    bool hasRoom(const QString& buildingId, std::int32_t roomId) const;

    // Builds the lookups (the read does it at its end).
    void buildIndexes();
    // Collection of the pending codes (each code once).
    void addWorkType(const QString& code, const QString& name, const QString& detailCode, const QString& detailName);
    void addPart(const QString& code, const QString& name);
    void addUnit(const QString& unit);

private:
    QHash<QString, qsizetype> memberIndex_;
    QHash<QString, qsizetype> openingIndex_;
    QHash<QString, qsizetype> roomIndex_;
    QSet<QString> seenWorkTypes_;
    QSet<QString> seenParts_;
    QSet<QString> seenUnits_;
};

// Lenient numbers: 0 for an empty text or one that is no number.
std::int32_t JxToLong(QStringView text);
platform::Currency JxToCur(QStringView text);

// The pre-read over the bytes of a file (`path` only names it in a failure).
// True when the file was read and names exactly one project; otherwise the
// lists are empty and `failure` (when given) says why.
bool JxReadBytes(QByteArrayView bytes, const QString& path, JxPreRead& out, JxReadFailure* failure);

// The pre-read of the file at `path`; with `showMessages` a refusal is shown
// (error icon, title "確認").
bool Vantorix_CsvIn(const QString& path, JxPreRead& out, bool showMessages, JxReadFailure* failure = nullptr);

// Checks the import needs beyond the pre-read: rooms and parts present,
// every part's room in the file, and every connection line's room, opening
// and the opening's member in the file. False with the
// failure (the connection's line) when one fails.
bool JxCheckForImport(const JxPreRead& data, const QString& path, JxReadFailure* failure);

} // namespace exchange::jx
