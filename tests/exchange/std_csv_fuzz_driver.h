#pragma once
// One fuzz input through the whole standard CSV project import: the
// archive extracted into a work folder, its kind told by the check file,
// every text table of the layout loaded into a copy of an empty project in
// one transaction, and the import's steps inside that transaction (the
// finish list carried into the rooms for Ver.7.0; the room shapes for
// Ver.6.0; the formulas and room shapes for Ver.5). Checks: only the
// system's error escapes, with a message; a refused load leaves the
// project as it was (its marker row there, no row added) and no
// transaction open; every load leaves no work folder behind.
// The first input byte: its low bits the layout (0 Ver.7.0, 1 Ver.6.0,
// 2 Ver.5), bit 7 the rest is the archive's bytes as they stand; otherwise
// the rest is its members (support/fuzz_members.h). Shared by the fuzz
// target and the test that replays its seeds and the inputs it found.
#include "exchange/archive.h"
#include "exchange/formula_conversion_v5.h"
#include "exchange/room_shape_conversion.h"
#include "platform/db/attach.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "support/fuzz_members.h"
#include "support/fuzz_project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace std_csv_fuzz {

// The empty project every input is loaded into, with a marker row: made once in `root`.
inline QString projectTemplate(const QString& root)
{
    return fuzz_project::projectTemplate(root, QStringLiteral("Q80_取込"), [](platform::db::Connection& c) {
        c.execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('7', 7)"));
    });
}

// The rows of every table, for the comparison of a refused load.
inline long long allRows(platform::db::Connection& c)
{
    QStringList tables;
    for (auto rs = c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")); !rs->eof(); rs->moveNext())
        tables << rs->value(0).toText();
    long long n = 0;
    for (const QString& t : tables)
        n += c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t)).toInt();
    return n;
}

// Runs one input in `root` (an existing folder); nullptr when every check
// held, else what failed. `loaded` (when given): the rows a load that was
// committed reports, -1 when it was refused.
inline const char* runInput(const QString& root, const std::uint8_t* data, std::size_t size, long long* loaded = nullptr)
{
    using exchange::ProjectFormat;
    if (loaded)
        *loaded = -1;
    if (size < 1)
        return nullptr;
    QDir().mkpath(root);
    const ProjectFormat format = (data[0] & 3) == 1 ? ProjectFormat::V6 : (data[0] & 3) == 2 ? ProjectFormat::V5 : ProjectFormat::V7;
    const QString templ = projectTemplate(root);
    const QString archive = root + QStringLiteral("/Q80_取込.Q40");
    if (!fuzz_members::writeArchive(data, size, archive))
        return nullptr;
    const QString temp = root + QStringLiteral("/TEMP");
    QDir(temp).removeRecursively();
    QDir().mkpath(temp);
    const QString file = root + QStringLiteral("/Q80_取込.MDF");
    try {
        auto db = fuzz_project::freshCopy(templ, file, QStringLiteral("Q80_取込"));
        if (!db)
            return nullptr;
        static QHash<QString, long long> templateRows; // the template's rows, counted once
        if (!templateRows.contains(templ))
            templateRows.insert(templ, allRows(*db));
        const long long before = templateRows.value(templ);
        const auto steps = [format](platform::db::Connection& t) {
            if (format == ProjectFormat::V5)
                (void)exchange::ConvFormula_V5(t);
            if (format != ProjectFormat::V7)
                exchange::ConvRoomShape(t);
            else
                exchange::PropagateFinishList(t);
        };
        bool refused = false;
        try {
            const exchange::ProjectArchiveLoad r = exchange::ReadProjectArchive(*db, archive, temp, steps, format);
            if (r.rows < 0)
                return "a load counts fewer than no rows";
            if (loaded)
                *loaded = r.rows;
        } catch (const platform::Error& e) {
            if (e.description().isEmpty())
                return "a load refused without its message";
            refused = true;
        }
        if (db->inTransaction())
            return "a load left its transaction open";
        if (refused) {
            if (allRows(*db) != before
                || db->scalar(QStringLiteral("SELECT ロス率 FROM ロス率 WHERE 単位ｺｰﾄﾞ = '7'")).toInt() != 7)
                return "a refused load changed the project";
        }
        db->close();
    } catch (const platform::Error&) {
        return "a database error escaped around the load";
    } catch (const std::exception&) {
        return "an exception escaped the load";
    }
    platform::db::releaseSqliteFile(file);
    if (!QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        return "a load left its work folder";
    return nullptr;
}

} // namespace std_csv_fuzz
