/*
 * Starts the shot-drawing program and takes back the text files it leaves in the TEMP folder. A
 * caller polls through ShotPoll; a tick carries either a formula, already read and deleted, or the
 * news that an outline is ready. A ready outline stays on disk until takeOutline reads it or
 * discardOutline drops it. The readers split tab-separated rows, and the areas of the pieces are
 * calculated here with the functions of shot_outline rather than read from the file.
 */
#include "takeoff/shot/shot_files.h"

#include "platform/cp932.h"
#include "platform/file_names.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "takeoff/cadlink/cad_files.h"
#include "takeoff/shape/shot_outline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace takeoff::shot {

namespace {

double num(const QStringList& f, int n)
{
    // n counts fields from 1, as the file layout does. A missing field reads as an empty string,
    // so short rows and text that is no number give 0.
    return f.value(n - 1).trimmed().toDouble();
}

// The lines of a Shift-JIS text file; nullopt when unreadable or not Shift-JIS.
std::optional<QStringList> readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One invalid byte sequence refuses the whole file, so no half-decoded names get in.
    bool valid = true;
    const QString text = platform::cp932::decode(f.readAll(), &valid);
    if (!valid)
        return std::nullopt;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // Drops the empty lines a final line break leaves, which would otherwise count towards the
    // line limit or become pieces. Blank lines between others stay. An empty file gives an empty
    // list, not nullopt.
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

ReadStatus readOutlineFile(const QString& path, ShotOutline& out)
{
    const std::optional<QStringList> lines = readLines(path);
    if (!lines || lines->size() < 2)
        return ReadStatus::Unreadable;
    // The limit counts all lines of the file, including any after the last side row.
    if (lines->size() > kMaxOutlineLines)
        return ReadStatus::TooManySides;
    ShotOutline o;
    o.header.textSize = lines->at(0).split(QLatin1Char('\t')).value(0).trimmed();
    const QStringList room = lines->at(1).split(QLatin1Char('\t'));
    o.header.floor = room.value(1);
    // A room number of "0" stands for none and becomes empty; the skirting below is treated the
    // same way.
    o.header.roomNo = room.value(2).trimmed() == QStringLiteral("0") ? QString() : room.value(2);
    o.header.name = room.value(3);
    o.header.area = room.value(4);
    o.header.perimeter = room.value(5);
    o.header.ceiling = room.value(6);
    o.header.skirting = room.value(7).trimmed() == QStringLiteral("0") ? QString() : room.value(7);
    for (int i = 2; i < lines->size(); ++i) {
        const QStringList f = lines->at(i).split(QLatin1Char('\t'));
        bool ok = false;
        const int no = f.value(0).trimmed().toInt(&ok);
        if (!ok || no <= 0)
            break; // the sides are the leading rows with a side number
        ShotSide s;
        s.no = no;
        s.length = num(f, 2);
        s.arc = static_cast<int>(num(f, 3));
        s.sx = num(f, 4);
        s.sy = num(f, 5);
        s.ex = num(f, 6);
        s.ey = num(f, 7);
        s.cx = num(f, 8);
        s.cy = num(f, 9);
        s.radius = num(f, 10);
        s.startAngle = num(f, 11);
        s.endAngle = num(f, 12);
        o.sides.push_back(s);
    }
    // Symbols go by position, not by the number in the file: rows numbered 1, 2, 4 become aa, ab,
    // ac.
    for (size_t i = 0; i < o.sides.size(); ++i)
        o.sides[i].symbol = sideSymbol(static_cast<int>(i) + 1);
    // The result is handed over only here, so on any other status the caller's outline is
    // unchanged.
    out = std::move(o);
    return ReadStatus::Ok;
}

ReadStatus readPieceFile(const QString& path, std::vector<ShotPiece>& out)
{
    const std::optional<QStringList> lines = readLines(path);
    if (!lines)
        return ReadStatus::Unreadable;
    // Cleared only after a successful read; an unreadable file leaves the caller's list as it was.
    out.clear();
    for (const QString& line : *lines) {
        const QStringList f = line.split(QLatin1Char('\t'));
        ShotPiece p;
        p.id = f.value(0);
        p.arc = static_cast<int>(num(f, 2));
        // The arc flag decides how the fields from the third on are read, so the two layouts must
        // not be mixed.
        if (p.arc != 0) {
            p.cx = num(f, 3);
            p.cy = num(f, 4);
            p.radius = num(f, 5);
            p.startAngle = num(f, 6);
            p.endAngle = num(f, 7);
            p.arcLength = num(f, 8);
            p.chord = num(f, 9);
            p.area = segmentArea(p.radius, p.arcLength, p.chord);
        } else {
            // Fields 3 to 10 are the four points, fields 11 to 13 the three sides. The area comes
            // from the sides alone; the points do not enter it.
            for (int i = 0; i < 8; ++i)
                p.points[size_t(i)] = num(f, 3 + i);
            for (int i = 0; i < 3; ++i)
                p.sides[size_t(i)] = num(f, 11 + i);
            p.area = triangleArea(p.sides[0], p.sides[1], p.sides[2]);
        }
        out.push_back(p);
    }
    return ReadStatus::Ok;
}

QString tempFolder()
{
    return platform::paths::workstationPath(QStringLiteral("QZ/TEMP"));
}
QString outlineFile()
{
    return tempFolder() + QStringLiteral("/QZSHOT.txt");
}
QString formulaFile()
{
    return tempFolder() + QStringLiteral("/QZSHOT2.txt");
}
QString pieceFile()
{
    return tempFolder() + QStringLiteral("/QZSHOT3.txt");
}

QString shotProgram()
{
    const QString set = platform::getPrivateProfileString(QStringLiteral("外部プログラム"), QStringLiteral("QZ8SHOT.EXE"), QString(),
                                                          platform::paths::machineSettingsFile())
                            .trimmed();
    // A setting that is missing or blank falls back to the program in the system folder.
    return set.isEmpty() ? platform::paths::systemFolder() + QStringLiteral("/QZ8SHOT.EXE") : set;
}

long long startShotProgram(platform::ProgramStarter& starter, const QString& shotFolder)
{
    if (!shotFolder.isEmpty())
        QDir().mkpath(shotFolder);
    // Made before the start, because the outline path handed over lies in this folder.
    QDir().mkpath(tempFolder());
    const QString program = shotProgram();
    if (!QFileInfo(program).isFile()) {
        platform::msgBox(QStringLiteral("QZ8SHOT.EXE ファイルが存在しません。"), platform::mb::Exclamation);
        return 0;
    }
    // The order is fixed by position: outline file, shot folder, system folder. Both folders are
    // passed with a closing slash.
    const QStringList arguments{outlineFile(), shotFolder + QLatin1Char('/'), platform::paths::systemFolder() + QLatin1Char('/')};
    for (const QString& a : arguments)
        if (platform::looksLikeOption(a)) { // never for the absolute paths made here
            platform::msgBox(platform::unusableNameText(a), platform::mb::Exclamation);
            return 0;
        }
    return starter.start(program, arguments);
}

ShotPoll::Tick ShotPoll::poll()
{
    Tick tick;
    // True once the file has the same size above 0 as at the previous poll. Sizes 0, 500, 800, 800
    // over four polls are ready at the fourth. A missing file resets the memory to -1, so the next
    // file needs two polls again.
    const auto settled = [](const QString& path, qint64& last) {
        const QFileInfo info(path);
        if (!info.exists()) {
            last = -1;
            return false;
        }
        const qint64 size = info.size();
        const bool held = size > 0 && size == last;
        last = size;
        return held;
    };
    // Called on every poll, whatever follows, so that the remembered size stays current. While the
    // file lies there unchanged, each further poll reports it ready again.
    const bool outline = settled(outlineFile(), outlineSize_);
    // An outline file, even one still growing, holds back the formula until it is gone.
    if (!QFileInfo::exists(outlineFile()) && settled(formulaFile(), formulaSize_)) {
        const QStringList items = cadlink::readSequentialItems(formulaFile());
        // Removed right after reading, so a formula is reported once; "EXIT" is removed too but
        // not reported.
        QFile::remove(formulaFile());
        formulaSize_ = -1;
        if (items.value(0) != QStringLiteral("EXIT"))
            tick.formula = items.value(0);
        return tick;
    }
    tick.outlineReady = outline;
    return tick;
}

ReadStatus ShotPoll::takeOutline(ShotOutline& out)
{
    const ReadStatus s = readOutlineFile(outlineFile(), out);
    outlineSize_ = -1;
    // The pieces are optional: their read status is not passed on, and the result tells of the
    // outline alone.
    if (s == ReadStatus::Ok && QFileInfo::exists(pieceFile()))
        readPieceFile(pieceFile(), out.pieces);
    // Both files go even after a failed read. Otherwise the next polls would offer the same bad
    // outline again, and old pieces could be joined to a later outline.
    discardOutline();
    return s;
}

void ShotPoll::discardOutline()
{
    QFile::remove(outlineFile());
    QFile::remove(pieceFile());
}

} // namespace takeoff::shot
