/*
 * Chooses the drawing to open and starts the drawing or digitising program with it. StartDrawing
 * and StartDigitising differ in last-drawing file, close flag and mode; both go through startFrom,
 * which turns the file into a project and a drawing for Cad_Start. Cad_Start settles the drawing,
 * stores it in the drawing memory and then looks for the program.
 */
#include "takeoff/cadlink/cad_start.h"

#include "common/settings_files.h"
#include "platform/file_names.h"
#include "platform/messages.h"
#include "takeoff/cadlink/cad_files.h"

#include <QFile>
#include <QFileInfo>

namespace takeoff::cadlink {

long long Cad_Start(platform::ProgramStarter& starter, const StartTarget& target, const QString& closeFlag,
                    const QString& lastProject, QString& drawing, int mode)
{
    // A blank last project opens no drawing, the open project's own name keeps the drawing passed
    // in, and another name replaces it with the one remembered for this project, if any.
    bool open = true;
    if (lastProject.trimmed().isEmpty()) {
        open = false;
    } else if (lastProject.trimmed() != target.projectName.trimmed()) {
        drawing = func::ReadIni(drawingMemoryFile(), QStringLiteral("前回"), target.projectName).left(127);
        open = !drawing.isEmpty();
    }
    QStringList arguments;
    arguments << target.drawingFolder + QLatin1Char('/');
    if (open && !drawing.isEmpty())
        arguments << drawing + QStringLiteral(".FDR");
    // A drawing or folder the program would read as an option starts nothing.
    for (const QString& name : {target.drawingFolder, open ? drawing : QString()})
        if (platform::looksLikeOption(name)) {
            platform::msgBox(platform::unusableNameText(name), platform::mb::Exclamation);
            return 0;
        }
    // Stored before the program is looked up, so the memory changes even if the program turns out
    // to be missing.
    func::WriteIni(drawingMemoryFile(), QStringLiteral("前回"), target.projectName, drawing);

    const CadPair pair = installedPair();
    QString program, name;
    if (mode == 1) {
        program = pair.drawPath;
        name = pair.drawName;
    } else if (mode == 2) {
        program = pair.digitisePath;
        name = pair.digitiseName;
        arguments.prepend(closeFlag);
    } else {
        return 0;
    }
    if (!QFileInfo(program).isFile()) {
        platform::msgBox(name + (pair.plain ? QStringLiteral(" ") : QString()) + QStringLiteral(" ファイルが存在しません。"),
                         platform::mb::Exclamation);
        return 0;
    }
    return starter.start(program, arguments);
}

namespace {

long long startFrom(platform::ProgramStarter& starter, const StartTarget& target, const QString& lastFile,
                    const QString& closeFlag, int mode)
{
    const bool exists = QFileInfo::exists(lastFile);
    const QStringList items = readSequentialItems(lastFile);
    QString last = items.value(0);
    QString drawing = items.value(1);
    if (mode == 1 && !exists) {
        last.clear();
        drawing.clear();
    } else if (last.trimmed().isEmpty()) {
        // The folder stands in as a project name that differs from the open project's, which sends
        // Cad_Start to the drawing memory. In mode 2 a missing file also ends up here.
        last = target.drawingFolder;
    }
    return Cad_Start(starter, target, closeFlag, last, drawing, mode);
}

} // namespace

long long StartDrawing(platform::ProgramStarter& starter, const StartTarget& target)
{
    return startFrom(starter, target, cadFolder() + QStringLiteral("/ZUMEN01.DAT"), QString(), 1);
}

long long StartDigitising(platform::ProgramStarter& starter, const StartTarget& target)
{
    // The result of remove is ignored, so files that are not there do not hinder the start.
    for (const char* f : {"/CALC/Calc.DAT", "/CALC/EXIT.DAT"})
        QFile::remove(cadFolder() + QLatin1String(f));
    return startFrom(starter, target, cadFolder() + QStringLiteral("/ZUMEN02.DAT"), formCloseFlag(), 2);
}

} // namespace takeoff::cadlink
