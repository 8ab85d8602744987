#include "takeoff/expand/eda_no_set.h"

#include "platform/error.h"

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
    pass(db, t, progressMax, progress, false);
}

} // namespace

void D1D9_EdaNoSet(Connection& project, int progressMax, Progress* progress)
{
    renumber(project, finishTables(false), progressMax, progress);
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
