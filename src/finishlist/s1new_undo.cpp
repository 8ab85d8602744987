/*
 * Keeps a bounded undo history as numbered snapshot files, where `gen_` is the number of the
 * snapshot the grid currently stands on and 0 means none. A change writes the next number and
 * deletes the higher ones; undo and redo load the file one below or above and move `gen_` there.
 * restart has to come before the first add, so that generation 1 holds the starting state the undo
 * steps lead back to.
 */
#include "finishlist/s1new_undo.h"

#include "common/grid_undo.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"

#include <QDir>
#include <QFile>

namespace finishlist {

namespace {

constexpr int kGenerations = mdlUndoRedo::kGenerations;

QString safePart(QString s)
{
    // A path separator in a window or login name must not reach the file name: `A\B` becomes
    // `A_B`.
    for (QChar& ch : s)
        if (!ch.isLetterOrNumber())
            ch = u'_';
    return s;
}

} // namespace

UndoSet::UndoSet(const QString& window, const QString& login)
    : stem_(safePart(window) + QLatin1Char('_') + safePart(login))
{
}

UndoSet::~UndoSet() { clear(); }

QString UndoSet::fileName(int generation) const
{
    return mdlUndoRedo::UndoFolder() + QLatin1Char('/') + stem_ + QStringLiteral("_%1.Tmp").arg(generation, 2, 10, QLatin1Char('0'));
}

void UndoSet::clear()
{
    for (int g = 1; g <= kGenerations; ++g)
        QFile::remove(fileName(g));
    gen_ = 0;
}

void UndoSet::write(const platform::GridModel& grid)
{
    const QString folder = mdlUndoRedo::UndoFolder();
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        return; // without a folder the window only loses its undo steps
    if (gen_ >= kGenerations) {
        // The oldest snapshot goes; the others move one generation down.
        QFile::remove(fileName(1));
        // Ascending order matters: QFile::rename does not overwrite, so each target must have been
        // vacated by the step before.
        for (int g = 2; g <= kGenerations; ++g)
            QFile::rename(fileName(g), fileName(g - 1));
        gen_ = kGenerations - 1;
    }
    ++gen_;
    QFile::remove(fileName(gen_));
    grid.saveSnapshot(fileName(gen_));
}

void UndoSet::restart(const platform::GridModel& grid)
{
    clear();
    write(grid);
}

void UndoSet::add(const platform::GridModel& grid)
{
    write(grid);
    // Undone from 3 to 1, a change writes 2 and this drops the old 3, which no longer follows from
    // the grid.
    for (int g = gen_ + 1; g <= kGenerations; ++g)
        QFile::remove(fileName(g));
}

bool UndoSet::canUndo() const { return gen_ >= 2 && QFile::exists(fileName(gen_ - 1)); }
bool UndoSet::canRedo() const { return gen_ < kGenerations && QFile::exists(fileName(gen_ + 1)); }

bool UndoSet::load(platform::GridModel& grid, int generation)
{
    grid.setRedraw(false);
    const int col = grid.activeCol(), row = grid.activeRow(), top = grid.topRow(), left = grid.leftCol();
    QString error;
    const bool ok = grid.loadFromFile(fileName(generation), &error);
    if (ok) {
        // Moved only on success, so a failed load keeps the position in the history.
        gen_ = generation;
        if (grid.maxRows() >= row) {
            grid.setActiveCell(col, row);
            grid.setLeftCol(left);
            grid.setTopRow(top);
        }
    } else {
        platform::msgBox(error, platform::mb::Critical);
    }
    grid.setRedraw(true);
    return ok;
}

bool UndoSet::undo(platform::GridModel& grid)
{
    if (!canUndo()) {
        platform::msgBox(QStringLiteral("これ以上元に戻りません。"), platform::mb::Information);
        return false;
    }
    return load(grid, gen_ - 1);
}

bool UndoSet::redo(platform::GridModel& grid)
{
    if (!canRedo()) {
        platform::msgBox(QStringLiteral("やり直しできません。"), platform::mb::Information);
        return false;
    }
    return load(grid, gen_ + 1);
}

} // namespace finishlist
