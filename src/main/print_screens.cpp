#include "main/print_screens.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "common/sjis_text.h"
#include "platform/messages.h"
#include "reports/csv/ui/frm_csv_out.h"
#include "reports/selection/print_copy.h"
#include "reports/ui/fprint.h"
#include "shell/ui/mdi_data_main.h"
#include "shell/ui/menu_state.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace wiring {

namespace mb = platform::mb;

namespace {

constexpr app::LockKind kLockPrintScreen = app::LockKind::ChohyoGamen;

// The shell as the report output screen sees it.
class ShellPrintHost : public QObject, public reports_ui::FPrintHost {
public:
    explicit ShellPrintHost(MDI_data_main& shell) : QObject(&shell), shell_(shell) {}
    void setScreen(QWidget* screen) { screen_ = screen; }
    void printMode(bool on) override
    {
        shell::MenuCtl_SumForm(shell_, screen_, on ? shell::SumMenu::HoldOff : shell::SumMenu::Release);
    }
    void zoomButtons(bool enabled) override
    {
        shell_.setEnabled(QStringLiteral("Zoom_0"), enabled);
        shell_.setEnabled(QStringLiteral("Zoom_1"), enabled);
    }

private:
    MDI_data_main& shell_;
    QPointer<QWidget> screen_;
};

class PrintOpener : public shell::ScreenOpener {
public:
    explicit PrintOpener(PrintScreens& screens) : screens_(screens) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override { screens_.print(shell, project); }

private:
    PrintScreens& screens_;
};

struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// The screen already open on the project, brought forward.
reports_ui::FPrint* openScreen(MDI_data_main& shell)
{
    auto* open = shell.findChild<reports_ui::FPrint*>();
    if (open && !open->isHidden()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget()))
            shell.mdiArea->setActiveSubWindow(sub);
        open->activateWindow();
        open->raise();
        return open;
    }
    return nullptr;
}

} // namespace

PrintScreens::PrintScreens(app::AppState& s) : s_(s), services_(nullptr)
{
    // The report kinds of the report areas.
    registry_.add(PrintMitoroku::kProgram, mitoroku_);
    // The proof list, the proof error list and the registered-names list.
    registry_.add(PrintPrulst::kProgram, prulst_);
    registry_.add(PrintPEror::kProgram, peror_);
    registry_.add(PrintPName::kProgram, touroku_);
    // The project's finish list (also its CSV file).
    registry_.add(PrintSaglstB1::kProgram, saglst_);
    // The timber summary with its pre-step.
    registry_.add(Printmokzai::kProgram, mokzaiKind_);
    registry_.add(PrintPMokuK::kProgram, mokuK_);
    // The by-part summary and the finish comparison table, each for the
    // finish take-off and the type take-off (one entry, told apart by its
    // arguments).
    registry_.add(Printbuibet::kProgram, buibet_);
    registry_.add(Printbuibet::kTypeProgram, buibet_);
    buibet_.setComparison(&buibetList_);
    registry_.add(PrintSHikaku::kProgram, shikaku_);
    registry_.add(PrintSHikaku::kTypeProgram, shikaku_);
    // The finish calculation sheet of both kinds, with its print data.
    registry_.add(PrintP_ShiageK::kProgram, shiageK_);
    registry_.add(PrintP_ShiageK::kTypeProgram, shiageK_);
    shiageK_.setShotSheet(&shotSheet_);
    // The cost-item summary (overall, by floor or type).
    registry_.add(PrintPKamoku::kProgram, kamoku_);
    // The portion summary.
    registry_.add(PrintP_Bubun::kProgram, bubun_);
    // The by-part documents, a sheet set per finish class.
    registry_.add(PrintPBuiSiryou::kProgram, buiSiryou_);
    // The fittings summary by floor and by building type (one entry, the
    // column kind from its arguments and the project's settings).
    registry_.add(PrintTateguKK::kProgram, tateguKK_);
    registry_.add(PrintTateguKK::kTypeProgram, tateguKK_);
    // The fittings body summary of both take-offs.
    registry_.add(PrintTategu::kProgram, tategu_);
    registry_.add(PrintTategu::kTypeProgram, tategu_);
    // The fittings calculation sheet of both take-offs.
    registry_.add(PrintTateguK::kProgram, tateguK_);
    registry_.add(PrintTateguK::kTypeProgram, tateguK_);
    // The fittings summary by material class of both take-offs, its
    // material columns written by its pre-step.
    registry_.add(PrintTateguS::kProgram, tateguS_);
    registry_.add(PrintTateguS::kTypeProgram, tateguS_);
}

PrintScreens::~PrintScreens() = default;

std::unique_ptr<shell::ScreenOpener> PrintScreens::printOpener() { return std::make_unique<PrintOpener>(*this); }

reports_ui::FPrint* PrintScreens::show(MDI_data_main& shell, app::OpenProject& project)
{
    auto* host = new ShellPrintHost(shell);
    reports_ui::FPrint::Links links;
    links.host = host;
    links.registry = &registry_;
    links.services = &services_;
    links.dispatchers = &dispatch_;
    links.picker = picker_;
    links.printer = printer_;
    links.listRight = kyotu::SjisMidB(s_.userKengen, 4, 1) == QStringLiteral("1");
    auto* screen = new reports_ui::FPrint(project, links);
    host->setScreen(screen);
    QObject::connect(screen, &QObject::destroyed, host, &QObject::deleteLater);
    if (shell.mdiArea) {
        QMdiSubWindow* sub = shell.mdiArea->addSubWindow(screen);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(screen->windowTitle());
        QObject::connect(screen, &QObject::destroyed, sub, &QObject::deleteLater);
        // Each activation puts the shell into print-screen mode again.
        QPointer<reports_ui::FPrint> guarded(screen);
        QObject::connect(shell.mdiArea, &QMdiArea::subWindowActivated, screen, [sub, guarded](QMdiSubWindow* active) {
            if (active == sub && guarded)
                guarded->Form_Activate();
        });
        screen->Form_Load();
        // Centred in the shell's area, at its top, no larger than the area:
        // the screen scrolls what does not fit.
        const QSize area = shell.mdiArea->viewport()->size();
        const QSize want = sub->sizeHint().expandedTo(QSize(960, 760));
        const QSize size(std::min(want.width(), std::max(area.width(), 400)), std::min(want.height(), std::max(area.height(), 300)));
        sub->setGeometry(std::max(0, (area.width() - size.width()) / 2), 0, size.width(), size.height());
        sub->show();
        shell.mdiArea->setActiveSubWindow(sub);
        // A run that offered the screen sets the menus back when it ends; the
        // screen's mode follows once the run has returned.
        QTimer::singleShot(0, screen, [guarded] {
            if (guarded)
                guarded->Form_Activate();
        });
    } else {
        screen->setParent(&shell, Qt::Window);
        screen->Form_Load();
        screen->show();
    }
    return screen;
}

reports_ui::FPrint* PrintScreens::print(MDI_data_main& shell, app::OpenProject& project)
{
    if (auto* open = openScreen(shell))
        return open;
    for (const char* name : {"Frm_ShiageCdSearchRet", "Frm_ShiageCdSearch", "Frm_TateguAllReplace2", "Frm_TateguAllReplace"})
        if (auto* w = qobject_cast<QWidget*>(project.toolWindows().find(QLatin1String(name))))
            w->close();
    if (mdlChgSQL::HaitaLockSolo(s_, kLockPrintScreen, project.database()) == app::LockResult::Busy) {
        platform::msgBox(mdlChgSQL::HaitaMessage(s_.haitaUser), mb::Exclamation, QStringLiteral("確認"));
        return nullptr;
    }
    shell::MenuCtl_SumForm(shell, nullptr, shell::SumMenu::HoldOff);
    if (!makeWorkFile(shell, project, FPrint_logic::PrintCopy(s_, project.databases())))
        return nullptr;
    return show(shell, project);
}

bool PrintScreens::makeWorkFile(MDI_data_main& shell, app::OpenProject& project, FPrint_logic::PrintCopy copy)
{
    FPrint_logic::PrintCopy::Made made;
    {
        Hourglass busy;
        made = copy.make(project.project());
    }
    if (FPrint_logic::PrintCopy::ok(made))
        return true;
    mdlChgSQL::HaitaUnlockKbn(s_, kLockPrintScreen, project.database());
    shell::MenuCtl_SumForm(shell, nullptr, shell::SumMenu::Release);
    return false;
}

reports_ui::FPrint* PrintScreens::offer(MDI_data_main& shell, app::OpenProject& project)
{
    if (auto* open = openScreen(shell))
        return open;
    if (mdlChgSQL::HaitaLockSolo(s_, kLockPrintScreen, project.database()) == app::LockResult::Busy) {
        shell::MenuCtl_SumForm(shell, nullptr, shell::SumMenu::Release);
        return nullptr;
    }
    // 計算 and ﾁｪｯｸ leave their work file as the print copy itself: the
    // screen reads a local copy of it, as 印刷 makes one.
    FPrint_logic::PrintCopy copy(s_, project.databases());
    if (!QFileInfo::exists(copy.localWorkFile()) && !makeWorkFile(shell, project, copy))
        return nullptr;
    return show(shell, project);
}

void CsvExportScreens::exportProject(const QString& projectName, QWidget* parent)
{
    Csv_Create_ui::ShowCsvExport(s_, projectName, print_.registry(), print_.services(), parent);
}

} // namespace wiring
