#include "takeoff/expand/eda_no_set.h"

#include "finishlist/propagation.h"
#include "platform/db/keyed_update.h"
#include "platform/error.h"

#include <QHash>
#include <vector>

namespace eda_no_set {

using platform::Error;
using platform::Value;
using platform::db::CursorType;
using platform::db::LockType;
using platform::db::Params;
using platform::db::Recordset;

namespace {

struct Tables {
    QString rooms, lines, link, lineOrder, caption;
    // The primary keys of the rooms and the lines (integers, never Null, as
    // the project's tables have them): with them the pass is worked out in
    // memory and written a table at a time. Empty for tables renumbered row
    // by row.
    QStringList roomKeys{}, lineKeys{};
    // False: the pass at once writes the rooms' numbers only (the lines'
    // are replaced before anything reads them).
    bool lineNumbers = true;
};

Tables finishTables(bool type)
{
    return {type ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１"),
            type ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("連番Ｄ１"),
            QStringLiteral("連番Ｄ１, 連番Ｄ９, 枝番"), QStringLiteral("仕上拾い キー作成")};
}

Tables timberTables()
{
    return {QStringLiteral("O_木材拾E1"), QStringLiteral("O_木材拾E9"), QStringLiteral("連番E1"),
            QStringLiteral("連番E1, 連番E9, 枝番"), QStringLiteral("木材拾い キー作成")};
}

// One pass; `strict` lets a failure escape (inside a transaction), otherwise
// a failing step is skipped.
void pass(Connection& db, const Tables& t, int progressMax, Progress* progress, bool strict)
{
    auto step = [strict](auto&& f) {
        if (strict) {
            f();
            return;
        }
        try {
            f();
        } catch (const Error&) {
        }
    };
    std::unique_ptr<Recordset> rooms;
    step([&] {
        rooms = db.query(QStringLiteral("SELECT 連番, 枝番 FROM ") + t.rooms + QStringLiteral(" ORDER BY 連番, 枝番"), {},
                         CursorType::Keyset, LockType::Optimistic);
    });
    if (!rooms)
        return;
    int a = 1;
    int i = 0;
    while (!rooms->eof()) {
        ++i;
        if (progressMax > 0 && progress)
            progress->setValue(i);
        Value link;
        step([&] {
            link = rooms->value(0);
            rooms->setValue(1, Value(a));
            rooms->update();
        });
        ++a;
        std::unique_ptr<Recordset> lines;
        if (!link.isNull() && !link.isEmpty())
            step([&] {
                lines = db.query(QStringLiteral("SELECT 枝番 FROM ") + t.lines + QStringLiteral(" WHERE ") + t.link +
                                     QStringLiteral(" = ? ORDER BY ") + t.lineOrder,
                                 Params{link}, CursorType::Keyset, LockType::Optimistic);
            });
        if (lines) {
            while (!lines->eof()) {
                step([&] {
                    lines->setValue(0, Value(a));
                    lines->update();
                });
                ++a;
                lines->moveNext();
            }
        }
        rooms->moveNext();
    }
}

// The strict pass from two reads: the rooms in their order, and every line
// in the order the pass reads a room's lines. Each room takes the next
// number, then its lines theirs; every room row is written (an update of a
// room row is what the pass makes of it), the lines whose number changes,
// each table in one keyed update. False, with nothing written, when two
// rooms share their 連番: the second would read the first one's lines again
// in their new order, which the row-by-row pass follows.
bool passAtOnce(Connection& db, const Tables& t, int progressMax, Progress* progress)
{
    const QString roomKeys = t.roomKeys.join(QStringLiteral(", ")), lineKeys = t.lineKeys.join(QStringLiteral(", "));
    std::vector<std::vector<Value>> rooms;
    std::vector<Value> links;
    {
        auto rs = db.query(QStringLiteral("SELECT %1, 連番 FROM %2 ORDER BY 連番, 枝番").arg(roomKeys, t.rooms));
        const int n = static_cast<int>(t.roomKeys.size());
        QHash<long long, bool> seen;
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<Value> row;
            for (int k = 0; k < n; ++k)
                row.push_back(rs->value(k));
            const Value link = rs->value(n);
            if (!link.isNull() && !link.isEmpty()) {
                if (seen.contains(link.toInt()))
                    return false;
                seen.insert(link.toInt(), true);
            }
            rooms.push_back(std::move(row));
            links.push_back(link);
        }
    }
    // The lines of each link value, in their order; the number each has now.
    struct Line {
        std::vector<Value> keys;
        long long number = 0;
        bool numbered = false;
    };
    std::vector<Line> lines;
    QHash<long long, std::vector<size_t>> linesOf;
    QHash<long long, int> countOf; // without the lines' numbers: how many lines a link value has
    if (!t.lineNumbers) {
        auto rs = db.query(QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %1 IS NOT NULL GROUP BY %1").arg(t.link, t.lines));
        for (; !rs->eof(); rs->moveNext())
            countOf.insert(rs->value(0).toInt(), static_cast<int>(rs->value(1).toInt()));
    } else {
        auto rs = db.query(QStringLiteral("SELECT %1, %2, 枝番 FROM %3 WHERE %2 IS NOT NULL ORDER BY %4, %1")
                               .arg(lineKeys, t.link, t.lines, t.lineOrder));
        const int n = static_cast<int>(t.lineKeys.size());
        for (; !rs->eof(); rs->moveNext()) {
            Line l;
            for (int k = 0; k < n; ++k)
                l.keys.push_back(rs->value(k));
            const Value number = rs->value(n + 1);
            l.numbered = !number.isNull() && !number.isEmpty();
            l.number = l.numbered ? number.toInt() : 0;
            linesOf[rs->value(n).toInt()].push_back(lines.size());
            lines.push_back(std::move(l));
        }
    }
    std::vector<std::vector<Value>> roomRows, lineRows;
    roomRows.reserve(rooms.size());
    int a = 1;
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (progressMax > 0 && progress)
            progress->setValue(static_cast<int>(i + 1));
        std::vector<Value> row = std::move(rooms[i]);
        row.emplace_back(a);
        roomRows.push_back(std::move(row));
        ++a;
        const Value& link = links[i];
        if (link.isNull() || link.isEmpty())
            continue;
        if (!t.lineNumbers) {
            a += countOf.value(link.toInt());
            continue;
        }
        const auto it = linesOf.constFind(link.toInt());
        if (it == linesOf.cend())
            continue;
        for (const size_t l : *it) {
            Line& line = lines[l];
            if (!line.numbered || line.number != a) {
                std::vector<Value> row = line.keys;
                row.emplace_back(a);
                lineRows.push_back(std::move(row));
            }
            ++a;
        }
    }
    platform::db::KeyedUpdate u{t.rooms, t.roomKeys, {QStringLiteral("枝番")}};
    u.statementsOnSqlite = true;
    platform::db::updateByKeys(db, u, roomRows);
    u.table = t.lines;
    u.keys = t.lineKeys;
    platform::db::updateByKeys(db, u, lineRows);
    return true;
}

void renumber(Connection& db, const Tables& t, int progressMax, Progress* progress)
{
    if (progressMax > 0 && progress) {
        progress->setCaption(t.caption);
        progress->setMaximum(progressMax);
    }
    // One transaction makes the row updates cheap; should a step fail inside
    // it, the pass is made again step by step, skipping what fails.
    if (!db.inTransaction()) {
        try {
            db.beginWriteTrans();
            if (t.roomKeys.isEmpty() || !passAtOnce(db, t, progressMax, progress))
                pass(db, t, progressMax, progress, true);
            db.commitTrans();
            return;
        } catch (const Error&) {
            try {
                if (db.inTransaction())
                    db.rollbackTrans();
            } catch (const Error&) {
            }
        }
    }
    // Inside the caller's transaction: a pass that fails is skipped step by step.
    if (!t.roomKeys.isEmpty() && db.inTransaction()) {
        try {
            if (passAtOnce(db, t, progressMax, progress))
                return;
        } catch (const Error&) {
        }
    }
    pass(db, t, progressMax, progress, false);
}

} // namespace

namespace {

Tables projectFinishTables()
{
    Tables t = finishTables(false);
    t.roomKeys = {QStringLiteral("キー１")};
    t.lineKeys = {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３")};
    return t;
}

} // namespace

void D1D9_EdaNoSet(Connection& project, int progressMax, Progress* progress)
{
    renumber(project, projectFinishTables(), progressMax, progress);
}

void D1D9_EdaNoSetAndReNum(Connection& project)
{
    Tables t = projectFinishTables();
    // The lines' numbers of the first pass count only for the list rows
    // the second moves with them. The first pass leaves the list rows as
    // they are, so the second takes the same answer.
    t.lineNumbers = project.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB2")).toInt() > 0;
    renumber(project, t, 0, nullptr);
    finishlist::ReNum_EdabanCur(project, t.lineNumbers);
}

void D1D9_EdaNoSetWk(int typeFlag, Connection& workFile, int progressMax, Progress* progress)
{
    renumber(workFile, finishTables(typeFlag != 0), progressMax, progress);
}

void E1E9_EdaNoSet(Connection& project, int progressMax, Progress* progress)
{
    renumber(project, timberTables(), progressMax, progress);
}

void E1E9_EdaNoSetWk(Connection& workFile, int progressMax, Progress* progress)
{
    renumber(workFile, timberTables(), progressMax, progress);
}

} // namespace eda_no_set
