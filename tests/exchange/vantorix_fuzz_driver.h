#pragma once
// The checks of the cost-data reader's fuzz target, shared with the tests:
// a read either gives buffers whose part groups hold lines of parts 1 to 6
// owned by rooms of their list, with the fitting lists long enough for the
// fittings announced, or one refusal whose line lies in the file. Returns
// the failed check's name, nullptr when every check held.
#include "exchange/outside/vantorix/vantorix_read.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace vantorix_fuzz {

inline const char* runInput(const std::uint8_t* data, std::size_t size)
{
    using namespace exchange::outside::vantorix;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    VxReadError error;
    const auto file = ReadVantorixBytes(bytes, &error);
    if (!file) {
        if (error.line < 1 || error.line > bytes.count('\n') + bytes.count('\r') + 1)
            return "refusal line outside the file";
        if (!error.message.endsWith(QStringLiteral(" 行:") + QString::number(error.line)))
            return "refusal without its line";
        return nullptr;
    }
    for (const VxRoomList* list : {&file->roomList, &file->dwellingRooms})
        for (const VxGroup& g : list->groups) {
            if (g.lines.empty() || g.lines.size() > 9 || g.lines[0].part < 1 || g.lines[0].part > 6 || !g.lines[0].main)
                return "group without its main line";
            for (const VxLine& l : g.lines)
                if (l.part != 0 && (l.part != g.lines[0].part || l.room < 1 || size_t(l.room) > list->rooms.size()))
                    return "line of another part or of no room";
        }
    if (file->inside.size() < qsizetype(file->insideCount) * 6 || file->outside.size() < qsizetype(file->outsideCount) * 6)
        return "fitting list shorter than its fittings";
    for (const auto& [type, count] : file->dwellingCounts)
        if (count < 0)
            return "negative dwelling count";
    return nullptr;
}

} // namespace vantorix_fuzz
