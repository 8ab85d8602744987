#pragma once
// Where the CAD and digitiser link keeps its files on this machine, and the
// small exchange files it reads and writes:
//   <share root>/TEV8SVQZ/QZ/QZDRW/<project>/   the project's drawing folder:
//        drawings <name>.FDR, the master file TEVMst.DAT and the digitiser
//        data files TEVData<name>.DAT
//   <data root>/TEV8/QZ/TEVCAD/                  ZUMEN01.DAT, ZUMEN02.DAT (last
//        drawing for drawing and for digitising), CALC/Calc.DAT, CALC/EXIT.DAT
//   <data root>/TEV8/QZ/SYSTEM/TevDin.ini       the last drawing per project
//        (section 前回), TevQzApp.ini (key FormClose of section デジタイジング)
//
// The outside programs are per-machine settings: key <program file> of
// section 外部プログラム in the machine settings file names the program to
// start; without it the program's file in TEV8/QZ/TEVCAD is taken.
#include <QString>
#include <QStringList>

namespace app {
struct AppState;
}

namespace takeoff::cadlink {

// The pair of CAD programs of this machine: the link pair QZVM31.exe
// (drawing) and VADA32.exe (digitising), or the plain pair ZADAV01.exe and
// DUZIV02.exe. The plain pair is chosen when its drawing program is there and
// the link pair's is not.
struct CadPair {
    QString drawName, digitiseName; // file names as the messages give them
    QString drawPath, digitisePath; // the programs to start
    bool plain = false;
};

// The program that stands for `fileName` on this machine (setting or default).
QString programPath(const QString& fileName);
// Sets (or, with an empty path, clears) the machine setting of `fileName`.
bool setProgramPath(const QString& fileName, const QString& path);
CadPair installedPair();
// Any of the four CAD programs is there (the shell shows its drawing buttons).
bool cadInstalled();
// The plain drawing program is the one installed (the master file then
// carries shortened finish codes).
bool plainCadInstalled();

// <data root>/TEV8/QZ/TEVCAD
QString cadFolder();
// <data root>/TEV8/QZ/SYSTEM/TevDin.ini
QString drawingMemoryFile();
// FormClose of section デジタイジング in TevQzApp.ini, "0" when empty.
QString formCloseFlag();

// <share root>/TEV8SVQZ/QZ/QZDRW; empty when the share is unknown.
QString drawingRoot(const app::AppState& s);
// The project's drawing folder below it; empty when the share is unknown or
// the project name would lead outside the drawing root.
QString drawingFolder(const app::AppState& s, const QString& projectName);
// Creates the drawing root and the project's folder when missing; false when
// either cannot be made.
bool makeDrawingFolder(const app::AppState& s, const QString& projectName);

// The items of a text written for sequential input: items are separated by
// commas and line ends, a quoted item loses its quotes, blanks around an
// unquoted item go. The file is read as Shift-JIS. Missing or unreadable: {}.
QStringList readSequentialItems(const QString& file);

// The digitiser data files of a drawing folder: every file whose name matches
// TEVData*.DAT without regard to letter case and whose drawing
// <name>.FDR lies beside it, in name order.
struct DataFile {
    QString path;
    QString drawing; // the name between "TEVData" and ".DAT"
};
std::vector<DataFile> dataFiles(const QString& folder);
// Whether the folder holds any TEVData*.DAT (with or without drawing).
bool hasDataFiles(const QString& folder);

} // namespace takeoff::cadlink
