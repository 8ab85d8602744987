// The start of the CAD program: the drawing chosen from ZUMEN01.DAT/
// ZUMEN02.DAT and the project's memory in TevDin.ini, the argument list
// (blanks inside arguments reach the program intact), the close flag of a
// digitising start, and the message for a missing program.
#include "common/settings_files.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "support/scripted_messages.h"
#include "takeoff/cadlink/cad_files.h"
#include "takeoff/cadlink/cad_start.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace cadlink_start_test {

using namespace takeoff::cadlink;

namespace {

// Stands in for the real program start: it launches nothing and keeps the program and arguments of
// the latest call. Earlier calls are overwritten, so a test checks them before it starts again.
class RecordingStarter : public platform::ProgramStarter {
public:
    long long start(const QString& program, const QStringList& arguments) override
    {
        this->program = program;
        this->arguments = arguments;
        // A fixed non-zero result, to be told apart from the 0 of a start that was refused.
        return 42;
    }
    QString program;
    QStringList arguments;
};

// Runs the start functions against a data root in a temporary folder, without a database.
// Installed programs, drawing files and the ini memory are plain files there, so a test sets its
// case by writing them.
class CadStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_ = qgetenv("TEV_DATA_ROOT");
        qputenv("TEV_DATA_ROOT", dir_.path().toUtf8());
        // The blank in the project name also lands in the folder path, so each start has to carry
        // an argument with a blank.
        target_ = {QStringLiteral("現場 A"), dir_.path() + QStringLiteral("/TEV8SVQZ/QZ/QZDRW/現場 A")};
        QDir().mkpath(target_.drawingFolder);
        // Creates the CAD folder along with CALC; install and zumen need it, because opening a
        // file does not create folders.
        QDir().mkpath(cadFolder() + QStringLiteral("/CALC"));
    }
    void TearDown() override
    {
        // Runs before dir_ is destroyed, so the variable no longer points at the folder when that
        // is removed.
        if (old_.isNull())
            qunsetenv("TEV_DATA_ROOT");
        else
            qputenv("TEV_DATA_ROOT", old_);
    }
    void install(const char* name)
    {
        // An empty file is enough, since only its presence counts while the recording starter is
        // used.
        QFile f(cadFolder() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void zumen(const char* name, const QString& content)
    {
        // Opening for writing truncates, so each call replaces the previous drawing line.
        QFile f(cadFolder() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(platform::cp932::encode(content));
    }
    // Reads the ini file anew on each call; the key is the project name, so each project has its
    // own memory.
    QString remembered() { return func::ReadIni(drawingMemoryFile(), QStringLiteral("前回"), target_.projectName); }

    QTemporaryDir dir_;
    QByteArray old_;
    StartTarget target_;
    testsupport::ScriptedMessagesScope messages_;
};

} // namespace

// The steps build on each other: the drawing remembered in one is the input of the next, so their
// order matters.
TEST_F(CadStartTest, DrawingChosenFromLastDrawingFileAndMemory)
{
    install("QZVM31.exe");
    // The target folder has no slash at its end; the start has to add it.
    const QString folderArg = target_.drawingFolder + QLatin1Char('/');
    RecordingStarter s;
    // No ZUMEN01.DAT: the folder alone, and the memory set empty.
    func::WriteIni(drawingMemoryFile(), QStringLiteral("前回"), target_.projectName, QStringLiteral("OLD"));
    EXPECT_EQ(StartDrawing(s, target_), 42);
    EXPECT_EQ(s.program, cadFolder() + QStringLiteral("/QZVM31.exe"));
    EXPECT_EQ(s.arguments, QStringList{folderArg});
    EXPECT_EQ(remembered(), QString());

    // This project and drawing "1F 平面": opened and remembered.
    zumen("ZUMEN01.DAT", QStringLiteral("\"現場 A\",\"1F 平面\"\r\n"));
    StartDrawing(s, target_);
    // The argument carries the suffix .FDR, the memory keeps the bare name.
    EXPECT_EQ(s.arguments, (QStringList{folderArg, QStringLiteral("1F 平面.FDR")}));
    EXPECT_EQ(remembered(), QStringLiteral("1F 平面"));

    // Another project: this project's remembered drawing; without one, the folder alone.
    zumen("ZUMEN01.DAT", QStringLiteral("\"他現場\",\"X\"\r\n"));
    // The line names 他現場, so its drawing X is ignored and 1F 平面 comes from the memory written one
    // step earlier.
    StartDrawing(s, target_);
    EXPECT_EQ(s.arguments, (QStringList{folderArg, QStringLiteral("1F 平面.FDR")}));
    func::WriteIni(drawingMemoryFile(), QStringLiteral("前回"), target_.projectName, QString());
    StartDrawing(s, target_);
    EXPECT_EQ(s.arguments, QStringList{folderArg});

    // A blank first item: the remembered drawing of the project.
    func::WriteIni(drawingMemoryFile(), QStringLiteral("前回"), target_.projectName, QStringLiteral("2F"));
    zumen("ZUMEN01.DAT", QStringLiteral(",\"X\"\r\n"));
    StartDrawing(s, target_);
    EXPECT_EQ(s.arguments, (QStringList{folderArg, QStringLiteral("2F.FDR")}));
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_F(CadStartTest, DigitisingPassesTheCloseFlagFirstAndClearsTheExchangeFiles)
{
    install("VADA32.exe");
    // The drawing program is present as well, so the check on VADA32.exe shows that digitising
    // picks its own program.
    install("QZVM31.exe");
    // The files are created first, because their absence after the start would otherwise prove
    // nothing.
    for (const char* f : {"/CALC/Calc.DAT", "/CALC/EXIT.DAT"}) {
        QFile file(cadFolder() + QLatin1String(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    zumen("ZUMEN02.DAT", QStringLiteral("\"現場 A\",\"1F\"\r\n"));
    RecordingStarter s;
    StartDigitising(s, target_);
    EXPECT_EQ(s.program, cadFolder() + QStringLiteral("/VADA32.exe"));
    // Without a FormClose setting the flag is "0", and it stands before the folder and the
    // drawing.
    EXPECT_EQ(s.arguments, (QStringList{QStringLiteral("0"), target_.drawingFolder + QLatin1Char('/'), QStringLiteral("1F.FDR")}));
    EXPECT_FALSE(QFile::exists(cadFolder() + QStringLiteral("/CALC/Calc.DAT")));
    EXPECT_FALSE(QFile::exists(cadFolder() + QStringLiteral("/CALC/EXIT.DAT")));
    func::WriteIni(func::SystemIni(QStringLiteral("TevQzApp.ini")), QStringLiteral("デジタイジング"), QStringLiteral("FormClose"),
                   QStringLiteral("1"));
    // The setting is read again at each start, so the same target now gets "1".
    StartDigitising(s, target_);
    EXPECT_EQ(s.arguments.first(), QStringLiteral("1"));
}

TEST_F(CadStartTest, MissingProgramGetsItsMessageAndThePlainPairItsBlank)
{
    RecordingStarter s;
    QString drawing = QStringLiteral("1F");
    // The last argument selects the program: 1 looks for QZVM31.exe, 2 for DUZIV02.exe, and 3 ends
    // without a message.
    EXPECT_EQ(Cad_Start(s, target_, {}, target_.projectName, drawing, 1), 0);
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("QZVM31.exe ファイルが存在しません。"));
    EXPECT_EQ(remembered(), QStringLiteral("1F")); // remembered before the program is looked for
    install("ZADAV01.exe");
    EXPECT_TRUE(plainCadInstalled());
    EXPECT_EQ(Cad_Start(s, target_, QStringLiteral("0"), target_.projectName, drawing, 2), 0);
    // The two blanks after the file name belong to the expected text.
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("DUZIV02.exe  ファイルが存在しません。"));
    EXPECT_EQ(Cad_Start(s, target_, {}, target_.projectName, drawing, 3), 0);
    // The count is still 2, so the third call returned 0 silently.
    EXPECT_EQ(messages_->calls().size(), 2u);
}

// A drawing name in TevDin.ini or ZUMEN01.DAT that the program would read as
// an option starts nothing and is not remembered.
TEST_F(CadStartTest, ADrawingNameBeginningWithADashStartsNothing)
{
    install("QZVM31.exe");
    RecordingStarter s;
    for (const char* name : {"--help", "-x"}) {
        SCOPED_TRACE(name);
        // Messages, program and memory are reset in each round; otherwise the second name could
        // pass on what the first left behind.
        messages_->clear();
        s.program.clear();
        func::WriteIni(drawingMemoryFile(), QStringLiteral("前回"), target_.projectName, QStringLiteral("1F"));
        zumen("ZUMEN01.DAT", QStringLiteral("\"現場 A\",\"") + QLatin1String(name) + QStringLiteral("\"\r\n"));
        EXPECT_EQ(StartDrawing(s, target_), 0);
        EXPECT_TRUE(s.program.isEmpty());
        ASSERT_EQ(messages_->calls().size(), 1u);
        EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「%1」は名前として使用できません。").arg(QLatin1String(name)));
        // The name is refused before the memory is written, unlike a missing program, where the
        // drawing is already remembered.
        EXPECT_EQ(remembered(), QStringLiteral("1F"));
    }
    // From another project's line: the memory of this project, set hostile.
    func::WriteIni(drawingMemoryFile(), QStringLiteral("前回"), target_.projectName, QStringLiteral("--opt"));
    zumen("ZUMEN01.DAT", QStringLiteral("\"他現場\",\"X\"\r\n"));
    // Here the name comes from the ini memory instead of the drawing file, and the same refusal
    // applies.
    EXPECT_EQ(StartDrawing(s, target_), 0);
    EXPECT_TRUE(s.program.isEmpty());
    // A name with a dash inside is an ordinary name.
    zumen("ZUMEN01.DAT", QStringLiteral("\"現場 A\",\"1F-east\"\r\n"));
    EXPECT_EQ(StartDrawing(s, target_), 42);
    EXPECT_EQ(s.arguments.last(), QStringLiteral("1F-east.FDR"));
}

TEST_F(CadStartTest, SetProgramStartsWithItsArgumentsIntact)
{
    // The machine setting names the program: the fake program, which records its arguments.
    ASSERT_TRUE(setProgramPath(QStringLiteral("QZVM31.exe"), QStringLiteral(TEV_FAKE_PROGRAM_EXE)));
    // No QZVM31.exe lies in the CAD folder; the configured path alone makes the program count as
    // installed.
    EXPECT_TRUE(cadInstalled());
    const QString log = dir_.path() + QStringLiteral("/args.txt");
    // Set before the start, because the child process takes over the environment as it is at that
    // moment.
    qputenv("TEV_FAKE_PROGRAM_LOG", log.toUtf8());
    zumen("ZUMEN01.DAT", QStringLiteral("\"現場 A\",\"1F 平面\"\r\n"));
    platform::DetachedStarter starter;
    EXPECT_GT(StartDrawing(starter, target_), 0);
    QElapsedTimer t;
    t.start();
    QStringList lines;
    // The detached start does not wait for the program, so the log is polled every 20 ms for up to
    // ten seconds. It is opened anew each time, as it may not exist yet or may hold only one line.
    while (t.elapsed() < 10000) {
        QFile f(log);
        if (f.open(QIODevice::ReadOnly)) {
            lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (lines.size() >= 2)
                break;
        }
        QThread::msleep(20);
    }
    // Unset before the assertion, which leaves the test on failure and would carry the variable
    // into later tests.
    qunsetenv("TEV_FAKE_PROGRAM_LOG");
    // Both arguments contain a blank; if they were split there, four lines would arrive instead of
    // two.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], target_.drawingFolder + QLatin1Char('/'));
    EXPECT_EQ(lines[1], QStringLiteral("1F 平面.FDR"));
}

} // namespace cadlink_start_test
