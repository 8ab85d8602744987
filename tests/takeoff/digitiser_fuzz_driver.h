#pragma once
// One fuzz input through the digitiser's data import: arbitrary bytes as
// the data file TEVData1F.DAT of a project's drawing folder (its drawing
// 1F.FDR beside it), read (DataFile_Load), listed as rooms (roomList, the
// destination of a type or a floor import, Dup_Check), each header row's
// values, and imported into a copy of an empty project with a finish list
// and a finish class (Import_Main, every room ticked). Checks: no exception
// escapes; the room list has one room per header row; an import that is
// done stored exactly the rooms and lines it counts and left no
// transaction open; one that is refused names why and stored nothing.
// Duplicate rooms end the run where the window stops (Dup_Check).
// The first input byte: bit 0 a type import, bit 1 every room kept
// instead of cleared; the rest is the file. Shared by the fuzz target and
// the test that replays its seeds and the inputs it found.
#include "platform/db/attach.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "support/fuzz_project.h"
#include "takeoff/cadlink/digitiser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace digitiser_fuzz {

// The empty project every input is imported into, with a finish class and
// the lines of two finishes as the import looks them up: made once in `root`.
inline QString projectTemplate(const QString& root)
{
    return fuzz_project::projectTemplate(root, QStringLiteral("Q80_現場"), [](platform::db::Connection& c) {
        c.execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称) VALUES ('A2', 1, '住宅')"));
        const struct {
            int key;
            const char* part;
            const char* finish;
            int branch;
            const char* name;
            int rule;
        } lines[] = {{1, "011", "0000000001", 1, "クロス", 1}, {2, "011", "0000000001", 2, "下地", 0}, {3, "031", "0000000005", 1, "床", 1}};
        for (const auto& l : lines)
            c.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                     "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 場所名称, 仕上名称, 規格名称, 単位, 罫線指示, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) "
                                     "VALUES ('B1', ?, ?, ?, ?, ?, ?, ?, '', ?, '', '1', ?, 0, 0)"),
                      {l.key, l.key, l.branch, QString::fromLatin1(l.part), QString::fromLatin1(l.finish),
                       QString::fromLatin1(l.part), QString::fromLatin1(l.finish), QString::fromUtf8(l.name), l.rule});
    });
}

inline long long rowCount(platform::db::Connection& c, const char* table)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(table)).toInt();
}

// Runs one input in `root` (an existing folder); nullptr when every check
// held, else what failed. `imported` (when given): the rooms an import that
// was done stored, -1 when none was done.
inline const char* runInput(const QString& root, const std::uint8_t* data, std::size_t size, int* imported = nullptr)
{
    if (imported)
        *imported = -1;
    using namespace Digitaiza;
    if (size < 1)
        return nullptr;
    const bool typeImport = data[0] & 1;
    const bool keep = data[0] & 2;
    const QString templ = projectTemplate(root);
    const QString folder = root + QStringLiteral("/QZDRW/現場");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    {
        QFile f(folder + QStringLiteral("/TEVData1F.DAT"));
        if (!f.open(QIODevice::WriteOnly))
            return nullptr;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
        QFile drawing(folder + QStringLiteral("/1F.FDR"));
        if (!drawing.open(QIODevice::WriteOnly))
            return nullptr;
    }
    const QString file = root + QStringLiteral("/Q80_現場.MDF");
    try {
        auto db = fuzz_project::freshCopy(templ, file, QStringLiteral("Q80_現場"));
        if (!db)
            return nullptr;
        const std::vector<DataRow> rows = DataFile_Load(folder);
        std::size_t headers = 0;
        for (const DataRow& r : rows) {
            if (r.drawing != QLatin1String("1F") || r.line < 1)
                return "a data row without its drawing or line";
            headers += r.isHeader() ? 1 : 0;
            if (r.isHeader())
                (void)headerValues(r);
        }
        std::vector<ListedRoom> rooms = roomList(rows, finishClasses(*db));
        if (rooms.size() != headers)
            return "the room list does not follow the header rows";
        applyDestination(rooms, typeImport, buildingTypes(*db));
        if (!Dup_Check(rooms))
            return nullptr; // the window stops here
        int ticked = 0;
        for (ListedRoom& r : rooms) {
            r.method = keep ? kKeepMethod : kClearMethod;
            ticked += r.ticked ? 1 : 0;
        }
        ImportRequest request;
        request.rows = rows;
        request.rooms = rooms;
        request.typeImport = typeImport;
        request.login = QStringLiteral("田中");
        const ImportResult r = Import_Main(*db, request);
        if (db->inTransaction())
            return "an import left its transaction open";
        const long long storedRooms = rowCount(*db, "O_仕上拾Ｄ１") + rowCount(*db, "O_仕上拾D1TYPE");
        const long long storedLines = rowCount(*db, "O_仕上拾Ｄ９") + rowCount(*db, "O_仕上拾D9TYPE");
        if (!r.done) {
            if (r.refusal.isEmpty())
                return "an import refused without its message";
            if (storedRooms != 0 || storedLines != 0)
                return "a refused import left rows";
            return nullptr;
        }
        if (r.rooms > ticked || storedRooms != r.rooms)
            return "an import stored other rooms than it counts";
        if (storedLines != r.lines)
            return "an import stored other lines than it counts";
        if (imported)
            *imported = r.rooms;
        db->close();
    } catch (const platform::Error&) {
        return "a database error escaped the import";
    } catch (const std::exception&) {
        return "an exception escaped the import";
    }
    platform::db::releaseSqliteFile(file);
    return nullptr;
}

} // namespace digitiser_fuzz
