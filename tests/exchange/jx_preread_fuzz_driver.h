#pragma once
// One fuzz input through the pre-read of a JX-Transfer building-data file:
// arbitrary bytes read as the file. Either the read succeeds with exactly one
// project, record counts bounded by the lines of the input and lookups that
// answer their own ids, or it refuses once, with every list empty and a line
// within the input. Shared by the fuzz target and the test that replays
// hostile inputs.
#include "exchange/outside/jx/jx_preread.h"

#include <QSet>
#include <cstddef>
#include <cstdint>

namespace jx_preread_fuzz {

inline bool allEmpty(const exchange::jx::JxPreRead& d)
{
    for (const int n : d.lineCounts)
        if (n != 0)
            return false;
    return d.projects.empty() && d.buildings.empty() && d.finishLayers.empty() && d.rooms.empty()
        && d.parts.empty() && d.partitionLayers.empty() && d.partitions.empty() && d.miscs.empty()
        && d.openings.empty() && d.connections.empty() && d.members.empty() && d.workTypes.empty()
        && d.partCodes.empty() && d.units.empty();
}

// Runs one input; nullptr when every check held, else what failed.
inline const char* runInput(const std::uint8_t* data, std::size_t size)
{
    using namespace exchange::jx;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qsizetype lineEnds = 1;
    for (const char c : bytes)
        if (c == '\r' || c == '\n')
            ++lineEnds;
    JxPreRead d;
    JxReadFailure failure;
    failure.line = -1;
    const bool ok = JxReadBytes(bytes, QStringLiteral("f.csv"), d, &failure);
    if (!ok) {
        if (!allEmpty(d))
            return "a refused read left records";
        if (failure.description.isEmpty() || failure.line < 0 || failure.line > lineEnds)
            return "a refusal without its description or with a line outside the input";
        return nullptr;
    }
    if (d.projects.size() != 1)
        return "a read without exactly one project succeeded";
    qsizetype lines = 0;
    for (const int n : d.lineCounts)
        lines += n;
    const size_t stored = d.projects.size() + d.buildings.size() + d.finishLayers.size() + d.rooms.size()
        + d.parts.size() + d.partitionLayers.size() + d.partitions.size() + d.miscs.size() + d.openings.size()
        + d.connections.size() + d.members.size();
    if (lines > lineEnds || static_cast<qsizetype>(stored) > lines)
        return "more records than lines";
    if (d.partCodes.size() > 3 * d.parts.size() + d.partitions.size() + d.miscs.size()
        || d.units.size() > d.members.size() || d.workTypes.size() > d.members.size())
        return "more pending codes than the lines that add them";
    QSet<QString> parts;
    for (const JxPendingPart& p : d.partCodes)
        parts.insert(p.code);
    if (static_cast<size_t>(parts.size()) != d.partCodes.size())
        return "a part code collected twice";
    for (const ConnectionRec& c : d.connections) {
        const RoomRec& r = d.Room_Find(c.buildingId, c.roomId);
        if (d.hasRoom(c.buildingId, c.roomId) && (r.buildingId != c.buildingId || r.roomId != c.roomId))
            return "a room lookup answered another room";
        const OpeningRec& o = d.Opening_Find(c.buildingId, c.openingId);
        if (d.hasOpening(c.buildingId, c.openingId) && (o.buildingId != c.buildingId || o.openingId != c.openingId))
            return "an opening lookup answered another opening";
    }
    for (const MemberRec& m : d.members)
        if (d.Member_Find(m.memberId).memberId != m.memberId)
            return "a member lookup answered another member";
    JxReadFailure check;
    if (!JxCheckForImport(d, QStringLiteral("f.csv"), &check) && (check.description.isEmpty() || check.line > lineEnds))
        return "an import check refusal without its description";
    return nullptr;
}

} // namespace jx_preread_fuzz
