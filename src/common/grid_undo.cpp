/*
 * Keeps numbered snapshots of a grid as files, one series per screen, and steps back and forth
 * through them. UndoGen holds the generation each screen stands on: Save_Undo advances it and
 * writes the grid there, Do_UndoRedo moves it by one and loads that file. The current state must
 * therefore have been saved itself before an undo, or there is no file to redo to. Screen numbers
 * outside the tag table are ignored throughout.
 */
#include "common/grid_undo.h"

#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QVariant>

namespace mdlUndoRedo {

namespace {

bool validScreen(int screen) { return !Get_UndoTag(screen).isEmpty(); }

// Pads to two digits, so 3 gives "03"; the patterns in Del_UndoFiles rely on this width.
QString generationText(int generation) { return QStringLiteral("%1").arg(generation, 2, 10, QLatin1Char('0')); }

} // namespace

QString Get_UndoTag(int screen)
{
    static const char* const tags[kScreens] = {"B1L", "D9H", "C1H", "KSum", "C1H_TYPE"};
    if (screen < 1 || screen > kScreens)
        return {};
    return QString::fromLatin1(tags[screen - 1]);
}

QString UndoFolder() { return platform::paths::workstationPath(QStringLiteral("QZ/TEMP2")); }

QString Get_UndoFileName(int screen, int generation)
{
    return UndoFolder() + QLatin1Char('/') + Get_UndoTag(screen) + QLatin1Char('_') + generationText(generation)
        + QStringLiteral(".Tmp");
}

// Makes room for the next save. Below the limit only the counter moves; at the limit the oldest
// file is dropped and the others move down one, which frees the last number.
void Next_UndoGen(int screen)
{
    if (!validScreen(screen))
        return;
    int& gen = UndoGen[screen];
    if (gen > kGenerations - 1) {
        QFile::remove(Get_UndoFileName(screen, 1));
        // Ascending order matters, as QFile::rename does not overwrite: each target has just been
        // removed or moved away. The values of screen 4 shift along with their files.
        for (int g = 2; g <= kGenerations; ++g) {
            const QString from = Get_UndoFileName(screen, g);
            if (QFile::exists(from))
                QFile::rename(from, Get_UndoFileName(screen, g - 1));
            if (screen == 4)
                KSumGenValue[g - 1] = KSumGenValue[g];
        }
        gen = kGenerations;
    } else {
        ++gen;
    }
}

void Save_Undo(platform::GridModel& grid, int screen, bool discardNewer)
{
    if (!validScreen(screen))
        return;
    const QString folder = UndoFolder();
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        throw platform::Error(75, QStringLiteral("パス名が無効です。") + QStringLiteral(" (") + folder + QLatin1Char(')'));
    Next_UndoGen(screen);
    QString error;
    if (!grid.saveSnapshot(Get_UndoFileName(screen, UndoGen[screen]), &error))
        throw platform::Error(75, error.isEmpty() ? QStringLiteral("ファイルに書き込めません。") : error);
    // A save after an undo starts a new branch. Standing on generation 3 of 5, it writes 4 and
    // deletes 5, so redo cannot reach the abandoned state.
    if (discardNewer)
        Del_UndoFiles(UndoGen[screen] + 1, screen);
}

void Do_UndoRedo(platform::GridModel& grid, int screen, UndoStep direction)
{
    if (!validScreen(screen))
        return;
    int& gen = UndoGen[screen];
    const int before = gen;
    // The counter moves first, through the reference, so each path that loads nothing has to set
    // it again.
    gen += direction == UndoStep::Redo ? 1 : -1;
    const QString file = Get_UndoFileName(screen, gen);
    const bool exists = gen >= 1 && gen <= kGenerations && QFile::exists(file);
    if (exists) {
        grid.setRedraw(false);
        const int col = grid.activeCol(), row = grid.activeRow();
        const int top = grid.topRow(), left = grid.leftCol();
        // The load replaces the whole grid; a file that cannot be read leaves
        // the grid as it is and the counter where it was.
        QString error;
        if (grid.loadFromFile(file, &error)) {
            // The load may bring fewer rows than before; the old position is put back only if its
            // row still exists. The scroll position is set after the active cell, so it has the
            // last word.
            if (grid.maxRows() >= row) {
                grid.setActiveCell(col, row);
                grid.setLeftCol(left);
                grid.setTopRow(top);
            }
        } else {
            gen = before;
            platform::msgBox(error, platform::mb::Critical);
        }
        grid.setRedraw(true);
        return;
    }
    if (gen <= 0 && QFile::exists(Get_UndoFileName(screen, gen))) {
        platform::msgBox(QStringLiteral("これ以上元に戻りません。"), platform::mb::Information);
        gen = 1;
    } else if (direction == UndoStep::Redo) {
        platform::msgBox(QStringLiteral("やり直しできません。"), platform::mb::Information);
        // Takes the step back: at generation 4 with no file for 5, the counter returns to 4.
        gen -= 1;
    } else {
        platform::msgBox(QStringLiteral("元に戻りません。"), platform::mb::Information);
        gen = 1;
    }
}

void Del_UndoFiles(int firstGeneration, int screen)
{
    if (!validScreen(screen))
        return;
    const QString tag = Get_UndoTag(screen);
    QDir dir(UndoFolder());
    if (firstGeneration <= 0) {
        // Only this index's own names (<tag>_<two digits>.<ext>), so that the
        // files of "C1H_TYPE" survive clearing those of "C1H".
        const QRegularExpression own(QStringLiteral("^") + QRegularExpression::escape(tag)
                                     + QStringLiteral("_\\d\\d(\\.[^.]*)?$"));
        for (const QString& name : dir.entryList({tag + QStringLiteral("_*")}, QDir::Files))
            if (own.match(name).hasMatch())
                dir.remove(name);
        UndoGen[screen] = 0;
        return;
    }
    // Deletes this generation and the later ones but leaves the counter alone. The digits directly
    // after the tag already keep "C1H" from matching files of "C1H_TYPE".
    for (int g = firstGeneration; g <= kGenerations; ++g)
        for (const QString& name : dir.entryList({tag + QLatin1Char('_') + generationText(g) + QStringLiteral(".*")},
                                                 QDir::Files))
            dir.remove(name);
}

// Generation 1 is the oldest state, so an undo needs at least a second one to step back from.
bool CanUndo(int screen) { return validScreen(screen) && UndoGen[screen] >= 2; }

bool CanRedo(int screen)
{
    return validScreen(screen) && QFile::exists(Get_UndoFileName(screen, UndoGen[screen] + 1));
}

} // namespace mdlUndoRedo
