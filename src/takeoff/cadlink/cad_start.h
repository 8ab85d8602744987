#pragma once
// The start of the CAD program for drawing (mode 1) or digitising (mode 2),
// with the drawing it opens chosen from the last-drawing file and the
// project's drawing memory.
//
// The program gets an argument list: in mode 2 the close flag first, then
// the project's drawing folder (with a trailing '/'), then, when a drawing
// is opened, "<drawing>.FDR". A drawing (or folder) beginning with '-' is
// refused with "「<name>」は名前として使用できません。" and nothing starts.
#include "platform/process_start.h"

#include <QString>

namespace takeoff::cadlink {

struct StartTarget {
    QString projectName;   // the open project (without the database prefix)
    QString drawingFolder; // its drawing folder
};

// Chooses the drawing, remembers it for the project in TevDin.ini, and starts
// the program of the mode. `lastProject` and `drawing` are items 1 and 2 of
// the last-drawing file (or the drawing folder for "this project, its
// remembered drawing"); `drawing` comes back as the drawing remembered.
// Returns the started process id; 0 when nothing was started (another
// mode, or the program is missing: then the warning
// "<program> ファイルが存在しません。" is shown).
long long Cad_Start(platform::ProgramStarter& starter, const StartTarget& target, const QString& closeFlag,
                    const QString& lastProject, QString& drawing, int mode);

// The CAD button's start after the master file: the drawing of ZUMEN01.DAT
// (none when the file is missing, the project's remembered drawing when its
// first item is blank).
long long StartDrawing(platform::ProgramStarter& starter, const StartTarget& target);
// The take-off screen's digitising start: the drawing of ZUMEN02.DAT, the
// close flag of TevQzApp.ini. Calc.DAT and EXIT.DAT are removed first and
// the drawing folder made when missing (by the caller).
long long StartDigitising(platform::ProgramStarter& starter, const StartTarget& target);

} // namespace takeoff::cadlink
