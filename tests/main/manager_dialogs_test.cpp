// Every window the project manager's menus open, closed by Esc and by its
// close box, through the program's wiring and the real widgets: each ends as
// its cancel button does. The manager is usable again, no window of the
// command stays open, and the lock table holds what it held before.
#include "projects/new_project_fixture.h"

#include "app/signin.h"
#include "main/program.h"
#include "projects/new_project.h"
#include "projects/ui/s_menu.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <map>

namespace manager_dialogs_test {

using namespace filestest;

namespace {

// The user declines every question and picks nothing, so that only the
// windows themselves are closed.
struct Declines : platform::ScriptedMessages {
    int msgBox(const QString& text, int style, const QString& title) override
    {
        ScriptedMessages::msgBox(text, style, title);
        switch (platform::mb::buttonsOf(style)) {
        case platform::mb::YesNo:
        case platform::mb::YesNoCancel: return platform::mb::No;
        case platform::mb::OKCancel:
        case platform::mb::RetryCancel: return platform::mb::Cancel;
        case platform::mb::AbortRetryIgnore: return platform::mb::Abort;
        default: return platform::mb::OK;
        }
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override
    {
        ScriptedMessages::inputBox(prompt, title, defaultText);
        return std::nullopt;
    }
};

enum class Way { Escape, CloseBox };

// Closes every window that comes up while a command runs, the modal one on
// top first, the way it is told; a window that does not go after a few tries
// is noted and taken away, so that the run goes on.
class Closer : public QObject {
public:
    Closer(Way way, QWidget* manager) : way_(way), manager_(manager)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before_.insert(w);
        connect(&timer_, &QTimer::timeout, this, &Closer::tick);
        timer_.start(0);
    }
    QStringList seen, refused;

    // The windows of the command still shown.
    QStringList left() const
    {
        QStringList out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before_.contains(w) && !qobject_cast<QMenu*>(w))
                out << QString::fromLatin1(w->metaObject()->className());
        return out;
    }

private:
    QWidget* target() const
    {
        if (QWidget* m = QApplication::activeModalWidget())
            return m;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != manager_ && !before_.contains(w) && !qobject_cast<QMenu*>(w))
                return w;
        return nullptr;
    }
    void tick()
    {
        QWidget* w = target();
        if (!w)
            return;
        const QString name = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->windowTitle();
        if (tries_[w]++ == 0)
            seen << name;
        if (tries_[w] > 5) {
            refused << name;
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(QDialog::Rejected);
            w->hide();
            return;
        }
        // Esc is a dialog's key; other windows go by their close box.
        if (way_ == Way::Escape && qobject_cast<QDialog*>(w)) {
            QWidget* focus = w->focusWidget() ? w->focusWidget() : w;
            QTest::keyClick(focus, Qt::Key_Escape);
        } else {
            w->close();
        }
    }

    Way way_;
    QWidget* manager_;
    QSet<QWidget*> before_;
    std::map<QWidget*, int> tries_;
    QTimer timer_;
};

// The items of the manager's menus that the user can choose and that open
// something to close: not the project's shell, the end of the program or the
// recent projects.
QList<QAction*> commandItems(QMenuBar* bar)
{
    static const QSet<QString> skipped{"df_open", "mnu_pop_open", "df_end"};
    QList<QAction*> out;
    std::function<void(QMenu*)> walk = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
                continue;
            if (a->menu()) {
                walk(a->menu());
                continue;
            }
            if (a->objectName().isEmpty() || skipped.contains(a->objectName())
                || a->objectName().startsWith(QLatin1String("MNUFILEARRAY")))
                continue;
            out << a;
        }
    };
    for (QAction* top : bar->actions())
        if (top->menu() && top->isVisible())
            walk(top->menu());
    return out;
}

class ManagerDialogsTest : public NewProject {
protected:
    void SetUp() override
    {
        NewProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        masters_ = newShellMasters();
        ASSERT_EQ(CreateProject(s_, QStringLiteral("P1"), QStringLiteral("K-01")).outcome, NewProjectOutcome::Created)
            << boxes().toStdString();
        closeProject();
    }
    void TearDown() override
    {
        program_.reset();
        masters_.clear();
        platform::Messages::install(messages_);
        NewProject::TearDown();
    }
    std::vector<std::unique_ptr<Connection>> masters_;
    std::unique_ptr<wiring::Program> program_;
};

TEST_P(ManagerDialogsTest, EveryWindowOfTheMenusEndsAsItsCancelOnEscapeAndTheCloseBox)
{
    auto declines = std::make_shared<Declines>();
    platform::Messages::install(declines);
    program_ = std::make_unique<wiring::Program>(s_);
    s_menu* manager = program_->makeManager();
    ASSERT_TRUE(manager->Form_Load());
    s_.userKengen = QStringLiteral("11111");
    s_.kihonJohoOpt = 0;
    manager->applyRights();
    manager->show();
    const std::string locksBefore = lockRows().join(QStringLiteral(", ")).toStdString();
    const QList<QAction*> items = commandItems(manager->menuBar());
    ASSERT_GT(items.size(), 40);

    QStringList windows;
    for (const Way way : {Way::Escape, Way::CloseBox}) {
        for (QAction* item : items) {
            const std::string trace = item->objectName().toStdString() + (way == Way::Escape ? " by Esc" : " by close box");
            SCOPED_TRACE(trace);
            manager->manager().txtName = QStringLiteral("P1");
            Closer closer(way, manager);
            item->trigger();
            for (int i = 0; i < 20; ++i) {
                QApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            windows << closer.seen;
            // The conditions dialog has no cancel: Esc never closes it, the
            // close box closes and saves.
            const bool keepsEsc = way == Way::Escape && item->objectName() == QLatin1String("mnu_SKout");
            if (keepsEsc)
                EXPECT_EQ(closer.refused, QStringList{QStringLiteral("Frm_Opt_Output 計算､印刷条件設定")});
            else
                EXPECT_TRUE(closer.refused.isEmpty()) << closer.refused.join(", ").toStdString();
            EXPECT_TRUE(closer.left().isEmpty()) << closer.left().join(", ").toStdString();
            EXPECT_TRUE(manager->isEnabled());
            EXPECT_TRUE(manager->isVisible());
            EXPECT_EQ(lockRows().join(QStringLiteral(", ")).toStdString(), locksBefore);
        }
    }
    // The run met the windows of the project commands, the archives, the
    // masters and the settings.
    for (const char* window : {"frmNew", "Frm_Copy", "Frm_DELETE", "Frm_FDD_Write", "dlgLzhRead", "name_master", "kankyo_set",
                               "Kamoku_Com", "Frm_EditLoginUser", "Dlg_About", "Frm_Opt_Output"})
        EXPECT_TRUE(windows.join(QLatin1Char('|')).contains(QLatin1String(window))) << window << "\n"
                                                                                   << windows.join('\n').toStdString();
}

} // namespace

TEV_DB_TEST_SUITE(ManagerDialogsTest);

} // namespace manager_dialogs_test
