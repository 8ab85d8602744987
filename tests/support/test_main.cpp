// Test entry: a QApplication on the offscreen platform, so that screens are
// tested headless through their real widgets.
//
// A test program that is not given a data root and a config root works in
// folders of its own, removed when it ends, so that no test writes into the
// user's real settings, undo files or embedded server (tests that need a
// particular root set their own).
//
// Given --tev-own-pg-database, the program also gets a database of its own on
// the PostgreSQL test server of TEV_TEST_PG (which then names it for the
// tests and the processes they start), dropped when it ends: tests that make
// the system's databases under their fixed names can then run side by side.
// (Every database test has a server database of its own anyway, see
// support/dbtest.h; the program's is made when something outside a test asks.)
//
// The store of test databases made once (support/made_once.h) is installed,
// so that every database built from the schema data is a copy of one made once.
//
// CTest runs a program's cases in groups, many in one process
// (cmake/TevTestGroups.cmake). Each case still starts as in a process of its
// own: data and config roots of its own (removed when it ends) unless the
// program was given them, and a program database of its own. A group whose
// cases were all skipped prints TEV_EVERY_CASE_SKIPPED, which CTest reports
// as skipped. A window a case leaves behind is deleted when it ends, and
// the progress windows it installed are taken away, so that the cases of a
// program pass together in any selection, the whole program included, as
// they pass alone.
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "common/progress.h"
#include "support/dbtest.h"
#include "support/made_once.h"

namespace {

// What each case gets of its own, from its start to its end.
class EachCaseOnItsOwn final : public ::testing::EmptyTestEventListener {
public:
    // programRoots: the folder of the roots the program set for itself
    // (outside its cases); a root given by the environment stays as given.
    EachCaseOnItsOwn(const QString& programRoots, bool ownDataRoot, bool ownConfigRoot, bool ownDatabase)
        : programRoots_(programRoots), ownDataRoot_(ownDataRoot), ownConfigRoot_(ownConfigRoot),
          ownDatabase_(ownDatabase)
    {
    }

    void OnTestStart(const ::testing::TestInfo&) override
    {
        roots_ = std::make_unique<QTemporaryDir>();
        setRoots(roots_->path());
    }

    // After the fixture has gone.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        leaveNoWindowOpen();
        if (ownDatabase_)
            testsupport::endProgramPgDatabase();
        setRoots(programRoots_);
        roots_.reset();
    }

    void OnTestProgramEnd(const ::testing::UnitTest& run) override
    {
        if (run.skipped_test_count() > 0 && run.successful_test_count() == 0 && run.failed_test_count() == 0)
            std::printf("TEV_EVERY_CASE_SKIPPED\n");
    }

private:
    // A window a case left behind must not be the one a later case of the
    // same process finds (as the active modal window, among the top-level
    // windows, or as a window the shell closes before it closes itself):
    // the windows the case asked to delete are deleted, then every
    // top-level window without a parent still there. Deleted, not closed:
    // its close may ask a question no one would answer, or read through
    // the objects of a fixture that has gone.
    // The progress windows a case installed (progress::ui::installWindows)
    // go with it too: a later case gets none unless it installs them.
    // The calls a case queued without an object of its own to end them
    // (QTimer::singleShot(0, functor), queued on the main thread's object)
    // and that had not run when it ended go too: run in a later case, they
    // would reach through the ended case's references into the later
    // case's windows (closing its modal window, say). And the modifier keys
    // it held are let go.
    static void leaveNoWindowOpen()
    {
        QCoreApplication::removePostedEvents(QThread::currentThread(), QEvent::MetaCall);
        letGoOfModifierKeys();
        progress::installWindows({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QPointer<QWidget>> left;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->parentWidget() && !w->objectName().startsWith(QLatin1String("qt_")))
                left << w;
        for (const QPointer<QWidget>& w : left)
            delete w.data(); // (one deleted may have deleted another: QPointer)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A key press a case sent with Shift (Shift+Enter, say) leaves Shift
    // held for the application (QGuiApplication::keyboardModifiers()) until
    // the next key press, and a later case's selections would then extend
    // where they should move: a key press without modifiers lets go of it,
    // sent as the keyboard sends it (spontaneous: no shortcut is looked for)
    // to a widget of its own.
    static void letGoOfModifierKeys()
    {
        if (QGuiApplication::keyboardModifiers() == Qt::NoModifier)
            return;
        QWidget none;
        for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(t, Qt::Key_unknown, Qt::NoModifier);
            QSpontaneKeyEvent::setSpontaneous(&key);
            QCoreApplication::sendEvent(&none, &key);
        }
    }

    void setRoots(const QString& folder) const
    {
        if (ownDataRoot_)
            qputenv("TEV_DATA_ROOT", QFile::encodeName(folder + QStringLiteral("/data")));
        if (ownConfigRoot_)
            qputenv("TEV_CONFIG_ROOT", QFile::encodeName(folder + QStringLiteral("/config")));
    }

    QString programRoots_;
    bool ownDataRoot_, ownConfigRoot_, ownDatabase_;
    std::unique_ptr<QTemporaryDir> roots_;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir roots;
    const bool ownDataRoot = !qEnvironmentVariableIsSet("TEV_DATA_ROOT");
    const bool ownConfigRoot = !qEnvironmentVariableIsSet("TEV_CONFIG_ROOT");
    if (ownDataRoot)
        qputenv("TEV_DATA_ROOT", QFile::encodeName(roots.path() + QStringLiteral("/data")));
    if (ownConfigRoot)
        qputenv("TEV_CONFIG_ROOT", QFile::encodeName(roots.path() + QStringLiteral("/config")));
    bool ownDatabase = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--tev-own-pg-database") == 0) {
            ownDatabase = true;
            for (int j = i; j < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::installMadeOnceStore();
    if (ownDatabase)
        testsupport::startProgramPgDatabase();
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new EachCaseOnItsOwn(roots.path(), ownDataRoot, ownConfigRoot, ownDatabase));
    const int status = RUN_ALL_TESTS();
    testsupport::endProgramPgDatabase();
    return status;
}
