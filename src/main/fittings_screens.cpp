#include "main/fittings_screens.h"
#include "main/takeoff_screens.h"

#include "app/open_project.h"
#include "app/shared_connections.h"
#include "finishlist/engine_learning.h"
#include "fittings/aids/ui/data_c1s2_standards_lines.h"
#include "fittings/older/ui/data_c1s2.h"
#include "fittings/ui/data_c1s2_main.h"
#include "fittings/aids/ui/data_c1s2_sugatazu.h"
#include "fittings/rules/ui/frm_tategukanren_mst.h"
#include "timber/ui/frm_c1_zk.h"
#include "app/locks.h"
#include "app/schema/databases.h"
#include "app/serverconn.h"
#include "outline/job_data.h"
#include "app/name_kinds.h"
#include "app/name_sources.h"
#include "app/project_options.h"
#include "takeoff/screen/entry.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "app/rights.h"
#include "projects/manager.h"
#include "shell/ui/mdi_data_main.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QMdiSubWindow>
#include <initializer_list>
#include <utility>

namespace wiring {

namespace st = fittings::store;
using fittings::ui::Data_C1S2_Main;

namespace {

// Names held in the project's caches while an editor is open (the
// project's first, then the name master's): the material names, or the
// tables given.
class MaterialNameHold {
public:
    // `kinds`: the project's and the name master's kind of each table.
    MaterialNameHold(app::OpenProject& project, platform::db::Connection* nameMaster,
                     std::initializer_list<std::pair<int, int>> kinds = {
                         {meisho::projectKind(meisho::NameTable::Zairyo), meisho::masterKind(meisho::NameTable::Zairyo)}})
        : names_(project.names())
    {
        for (const auto& [own, master] : kinds) {
            hold(own, &project.connection());
            hold(master, nameMaster);
        }
    }
    ~MaterialNameHold()
    {
        for (int k : held_)
            names_.clear(k);
    }
    MaterialNameHold(const MaterialNameHold&) = delete;
    MaterialNameHold& operator=(const MaterialNameHold&) = delete;

private:
    void hold(int kind, platform::db::Connection* db)
    {
        if (!db)
            return;
        held_.push_back(kind); // a failed load holds all the same
        try {
            names_.load(kind, *db);
        } catch (const platform::Error&) {
            // Without the table typed codes fill in no names.
        }
    }
    modMstBuf::MstBuf& names_;
    std::vector<int> held_;
};

const st::Kind& kindOf(bool type) { return type ? st::Kind::typeTakeoff() : st::Kind::normal(); }

// The floors the symbol check allows: the floors of the job data, with an
// empty entry first, for a project taken off without divisions whose
// fitting summaries go by floor; otherwise none (no floor check).
QStringList floorsOf(app::OpenProject& project)
{
    const app::ProjectOptions& o = project.options();
    if (!o.kaibetuSiji.isEmpty() || o.kaiKamSumTategu != u"1")
        return {};
    outline::JobData job;
    try {
        if (!outline::LoadJobData(project.connection(), job))
            return {};
    } catch (const platform::Error&) {
        return {};
    }
    return QStringList{QString()} + outline::FloorCodes(job.basement, job.floors, job.penthouse);
}

// The status bar shows the editor's function keys while its window is the
// active one (F5 by the layout, which the shell reads from the window), and
// none once it is left or closed.
void hintKeys(MDI_data_main& shell, Data_C1S2_Main& screen)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(screen.parentWidget());
    if (!sub)
        return;
    auto hinted = std::make_shared<bool>(false);
    QObject::connect(shell.mdiArea, &QMdiArea::subWindowActivated, sub, [&shell, sub, hinted](QMdiSubWindow* active) {
        if (!shell.isVisible())
            return; // the shell is closing: its status bar may be gone
        if (active == sub) {
            shell.Status_Info_Ctl(3);
            *hinted = true;
        } else if (*hinted) {
            shell.Status_Info_Ctl(0);
            *hinted = false;
        }
    });
    QObject::connect(&screen, &Data_C1S2_Main::layoutChanged, &shell, [&shell, sub] {
        if (shell.mdiArea->activeSubWindow() == sub)
            shell.Status_Info_Ctl(3);
    });
    QObject::connect(sub, &QObject::destroyed, &shell, [&shell, hinted] {
        if (*hinted && shell.isVisible())
            shell.Status_Info_Ctl(0);
    });
    if (shell.mdiArea->activeSubWindow() == sub && shell.isVisible()) {
        shell.Status_Info_Ctl(3);
        *hinted = true;
    }
}

Data_C1S2_Main* openEditor(MDI_data_main& shell, app::OpenProject& project, bool type, pickers::PickerCalls* pickers,
                           fittings::editor::Data_C1S2_Buffer* buffer, fittings::ui::SpecLinesWindow* specLines)
{
    if (Data_C1S2_Main* open = Data_C1S2_Main::find(*shell.mdiArea, kindOf(type))) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget()))
            shell.mdiArea->setActiveSubWindow(sub);
        return open;
    }
    app::AppState& s = project.state();
    platform::db::Connection* units = nullptr;
    try {
        if (project.connections().open(s, modDBCommon::Shared::TaniMst))
            units = project.connections().get(modDBCommon::Shared::TaniMst);
    } catch (const platform::Error&) {
        // Without the unit master the unit names stay empty.
    }
    platform::db::Connection* nameMaster = nullptr;
    try {
        modDBCommon::Connections& cs = project.connections();
        if (cs.isOpen(modDBCommon::Shared::MeishoMst) || cs.open(s, modDBCommon::Shared::MeishoMst))
            nameMaster = cs.get(modDBCommon::Shared::MeishoMst);
    } catch (const platform::Error&) {
        // Spec names are then read from the project alone.
    }
    st::CodeNames codeNames = st::ReadCodeNames(project.connection(), units, nameMaster);
    try {
        if (!st::KamokuSyukeiArr_Create(codeNames, &project.connection(), nameMaster))
            platform::msgBox(QStringLiteral("科目別集計ﾀｲﾌﾟが設定されていません。集計コードの一覧はすべての集計名称になります。"),
                             platform::mb::OKOnly | platform::mb::Information, QStringLiteral("確認"));
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
        return nullptr;
    }
    fittings::editor::EditorSetup setup{s,
                                        project.connection(),
                                        project.database(),
                                        kindOf(type),
                                        std::move(codeNames),
                                        st::DefaultsOf(project.options()),
                                        fittings::editor::ReadThreeDecimals(project.connection()),
                                        type ? QStringList() : floorsOf(project),
                                        nullptr};
    auto names = std::make_unique<takeoff::screen::CachedCodeNames>(project.names(), &project.connection(), nameMaster);
    setup.codeNames = names.get();
    setup.symbolX = st::Read_TatKigoInputX(project.options());
    setup.buffer = buffer;
    setup.typeColumn = type || (project.options().kaibetuSiji == u"2" && project.options().kaiKamSumTategu == u"1");
    setup.floorList = setup.typeColumn ? st::ReadTypeCodes(project.connection()) : setup.floors;
    setup.whSize = st::ReadWhSizeOptions(project.connection());
    setup.floorDivision = project.options().kaibetuSiji;
    setup.floorSummary = project.options().kaiKamSumTategu;
    setup.formulaCheck = project.options().checks.zogenChk;
    setup.duplicateCheck = [&project] { return project.options().checks.tateguDupChk; };
    try {
        if (finishlist::LearningSwitchOn() && project.connections().open(s, modDBCommon::Shared::KihonJoho))
            setup.learning = project.connections().get(modDBCommon::Shared::KihonJoho);
    } catch (const platform::Error&) {
        // Without the basic information nothing is learnt.
    }
    Data_C1S2_Main* screen = Data_C1S2_Main::open(*shell.mdiArea, std::move(setup));
    if (screen) {
        screen->keep(std::make_shared<MaterialNameHold>(project, nameMaster));
        screen->keep(std::move(names));
    }
    if (screen) {
        screen->setWindows(&project.toolWindows());
        screen->setPickerCalls(pickers);
        screen->setSpecLinesWindow(specLines);
        screen->setProjectPicker(&otherProjectPicker(project, &shell));
        hintKeys(shell, *screen);
        // The shell's commands follow the screen: its own entry and the
        // runs off while it is open, on again once it has closed.
        shell.menuCtlInputForm(screen, kyotu::FormMenu::Open);
        QPointer<MDI_data_main> keep(&shell);
        QObject::connect(screen, &Data_C1S2_Main::closing, &shell, [keep, screen] {
            if (keep)
                keep->menuCtlInputForm(screen, kyotu::FormMenu::Close);
        });
    }
    return screen;
}

class FittingsOpener : public shell::ScreenOpener {
public:
    FittingsOpener(bool type, pickers::PickerCalls* pickers) : type_(type), pickers_(pickers) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        // The single-window take-off keeps the same fittings: one of the two at a time.
        if (!type_ && fittings::older::ui::Data_C1S2::find(*shell.mdiArea)) {
            platform::msgBox(mdlChgSQL::HaitaMessage(project.state().loginName), platform::mb::Exclamation,
                             QStringLiteral("確認"));
            return;
        }
        openEditor(shell, project, type_, pickers_, &buffer_, &specLines_);
    }
    fittings::editor::Data_C1S2_Buffer& buffer() { return buffer_; }

private:
    bool type_;
    pickers::PickerCalls* pickers_;
    // The take-off's scratch grids: a copy in one fitting (or one editor
    // session) is pasted into another.
    fittings::editor::Data_C1S2_Buffer buffer_;
    // F5's multi-line specification window.
    fittings::aids::ui::SpecLinesOpener specLines_;
};

// 姿図 of the rules editor: the elevation master's maintenance, for a login
// with the master right, under the master's lock "07".
void openElevationUnderLock(app::AppState& s, QWidget* parent, pickers::PickerCalls* pickers)
{
    if (!app::rights::check(s, app::rights::Need::Master))
        return;
    if (projects::TakeMasterLock(s, app::LockKind::SugatazuMst, mdlChgSQL::kSugatazuMstDB))
        wiring::showElevationMaster(s, parent, pickers);
}

// 建具関連ﾏｽﾀｰ on the open project: its lists from the project and the
// unit master, the summary lists of its cost-item structure.
class TateguKanrenOpener : public shell::ScreenOpener {
public:
    // `buffer`: the take-off's scratch grids, whose row clipboard the rules
    // editor shares with the fittings editor.
    TateguKanrenOpener(pickers::PickerCalls* pickers, fittings::editor::Data_C1S2_Buffer& buffer)
        : pickers_(pickers), buffer_(buffer)
    {
    }
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        app::AppState& s = project.state();
        platform::db::Connection* units = nullptr;
        platform::db::Connection* nameMaster = nullptr;
        try {
            modDBCommon::Connections& cs = project.connections();
            if (cs.open(s, modDBCommon::Shared::TaniMst))
                units = cs.get(modDBCommon::Shared::TaniMst);
            if (cs.isOpen(modDBCommon::Shared::MeishoMst) || cs.open(s, modDBCommon::Shared::MeishoMst))
                nameMaster = cs.get(modDBCommon::Shared::MeishoMst);
        } catch (const platform::Error&) {
            // Without them the unit names and the master's summary names stay empty.
        }
        st::CodeNames names = st::ReadCodeNames(project.connection(), units, nameMaster);
        try {
            st::KamokuSyukeiArr_Create(names, &project.connection(), nameMaster);
        } catch (const platform::Error& e) {
            st::ShowDbError(e);
        }
        // The project's own connection, which outlives the window (a child of the shell).
        std::shared_ptr<platform::db::Connection> db(&project.connection(), [](platform::db::Connection*) {});
        auto* w = new fittings::rules::ui::Frm_Tategukanren_Mst(s, std::move(db), std::move(names),
                                                               fittings::rules::ui::Frm_Tategukanren_Mst::Project, &shell);
        auto sources = std::make_shared<app::NameSources>(project);
        w->setNameSources(sources.get());
        w->keep(std::move(sources));
        w->setPickerCalls(pickers_);
        w->setRowBuffer(buffer_.mawariOnly.get());
        w->setElevationOpener([&s, p = pickers_](QWidget* parent) { openElevationUnderLock(s, parent, p); });
        w->setCostItemDefaults(st::DefaultsOf(project.options()));
        // 集計先科目１ and ２ of the project's 科目設定 (wooden and metal fittings).
        try {
            const auto item = [&](const char* column) {
                const platform::Value v =
                    project.connection().scalar(QStringLiteral("SELECT TOP 1 %1 FROM 科目設定").arg(QString::fromUtf8(column)));
                return v.isNull() ? QString() : v.toText();
            };
            w->setBodyCostItems(item("集計先科目１"), item("集計先科目２"));
        } catch (const platform::Error&) {
            // Without 科目設定 the boxes offer no body cost item.
        }
        w->Display();
    }

private:
    pickers::PickerCalls* pickers_;
    fittings::editor::Data_C1S2_Buffer& buffer_;
};

} // namespace

void showTateguKanrenMaster(app::AppState& s, QWidget* parent, pickers::PickerCalls* pickers)
{
    std::shared_ptr<platform::db::Connection> db;
    st::CodeNames names = st::CodeNames::fixedLists();
    try {
        db = s.openDatabase(mdlChgSQL::kTateguMstDB);
        std::unique_ptr<platform::db::Connection> units, nameMaster;
        try {
            units = s.openDatabase(QString::fromUtf16(schema::kUnitMaster));
            nameMaster = s.openDatabase(mdlChgSQL::kMeishoMstDB);
        } catch (const platform::Error&) {
            // The lists of what could be opened.
        }
        // Master mode: the cost items of the name master alone.
        names = st::ReadCodeNames(nameMaster ? *nameMaster : *db, units.get(), nullptr);
        if (nameMaster)
            st::KamokuSyukeiArr_Create(names, nullptr, nameMaster.get());
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
        mdlChgSQL::HaitaUnlockKbn(s, app::LockKind::TateguKanrenMst, QString());
        return;
    }
    auto* w = new fittings::rules::ui::Frm_Tategukanren_Mst(s, std::move(db), std::move(names),
                                                           fittings::rules::ui::Frm_Tategukanren_Mst::Master, parent);
    w->setPickerCalls(pickers);
    w->setElevationOpener([&s, pickers](QWidget* at) { openElevationUnderLock(s, at, pickers); });
    try {
        // The default cost items of Q80_科目設定.
        std::unique_ptr<platform::db::Connection> settings = s.openDatabase(mdlChgSQL::kKamokuSetDB);
        w->setCostItemDefaults(st::DefaultsOf(app::ReadProjectOptions(*settings)));
    } catch (const platform::Error&) {
        // The pickers then open without a cost item.
    }
    // Typed codes are named from the name master.
    auto sources = std::make_shared<app::NameSources>(s);
    w->setNameSources(sources.get());
    w->keep(std::move(sources));
    w->Display();
}

void showElevationMaster(app::AppState& s, QWidget* parent, pickers::PickerCalls* pickers)
{
    std::shared_ptr<platform::db::Connection> db;
    st::CodeNames names = st::CodeNames::fixedLists();
    fittings::codec::CostItemDefaults defaults;
    try {
        db = s.openDatabase(mdlChgSQL::kSugatazuMstDB);
        std::unique_ptr<platform::db::Connection> units, nameMaster;
        try {
            units = s.openDatabase(QString::fromUtf16(schema::kUnitMaster));
            nameMaster = s.openDatabase(mdlChgSQL::kMeishoMstDB);
        } catch (const platform::Error&) {
            // The lists of what could be opened.
        }
        if (nameMaster)
            names = st::ReadCodeNames(*nameMaster, units.get(), nullptr);
        try {
            std::unique_ptr<platform::db::Connection> settings = s.openDatabase(mdlChgSQL::kKamokuSetDB);
            defaults = st::DefaultsOf(app::ReadProjectOptions(*settings));
        } catch (const platform::Error&) {
            // Lines without a cost item are then stored without one.
        }
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
        mdlChgSQL::HaitaUnlockKbn(s, app::LockKind::SugatazuMst, QString());
        return;
    }
    auto* w = new fittings::aids::ui::Data_C1S2_Sugatazu(db, std::move(names), std::move(defaults), false, 0, parent);
    w->setPickers(pickers);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    QObject::connect(w, &fittings::aids::ui::Data_C1S2_Sugatazu::closed, w,
                     [&s] { mdlChgSQL::HaitaUnlockKbn(s, app::LockKind::SugatazuMst, QString()); });
    if (!w->Display()) {
        delete w;
        mdlChgSQL::HaitaUnlockKbn(s, app::LockKind::SugatazuMst, QString());
    }
}

// The single-window take-off's 拾い menu: the shell's own commands.
class OlderHiroiCommands : public fittings::older::ui::HiroiCommands {
public:
    explicit OlderHiroiCommands(MDI_data_main& shell) : shell_(&shell) {}
    void run(const QString& item) override
    {
        static const std::pair<const char*, shell::Cmd> commands[] = {
            {"mnu_KYOUTUU_GAIYOU", shell::Cmd::Gaiyou1}, {"mnuGaiyou2", shell::Cmd::Gaiyou2},
            {"mnu_TATEMONO_GAIYOU", shell::Cmd::Gaiyou3}, {"mnu_SIAGE_HYO", shell::Cmd::SiageHyo},
            {"mnu_SIAGE_HIROI", shell::Cmd::SiageHiroi}, {"mnu_MOKUZAI_HIROI", shell::Cmd::MokuzaiHiroi},
            {"mnu_NAME_ADD", shell::Cmd::NameAdd}};
        if (!shell_)
            return;
        for (const auto& [name, cmd] : commands)
            if (item == QLatin1String(name))
                shell_->runCommand(cmd);
        if (item == u"mnu_TANI_MST")
            shell_->runCommand(shell::Cmd::TaniMst);
        static const std::pair<const char*, MDI_data_main::Arrange> arrangements[] = {
            {"mnuWindowTileH", MDI_data_main::Arrange::Horizontal},
            {"mnuWindowTileV", MDI_data_main::Arrange::Vertical},
            {"mnuWindowCascade", MDI_data_main::Arrange::Cascade}};
        for (const auto& [name, how] : arrangements)
            if (item == QLatin1String(name))
                shell_->arrangeWindows(how);
        // The name pickers and additions as the shell's ﾏｽﾀｰ menu opens them.
        for (const char* stem : {"mnu_MEISYOU_MST_", "mnu_NAME_ADD_MST_"}) {
            if (!item.startsWith(QLatin1String(stem)))
                continue;
            const int kind = item.mid(int(qstrlen(stem))).toInt();
            QMenu* menu = shell_->menu(QLatin1String(stem).chopped(1));
            const QList<QAction*> kinds = menu ? menu->actions() : QList<QAction*>();
            if (kind >= 1 && kind <= kinds.size())
                kinds[kind - 1]->trigger();
        }
    }

private:
    QPointer<MDI_data_main> shell_;
};

// The shape letter picker of the single-window take-off: 材料形状 with
// shapes A to I.
class OlderShapeLetters : public fittings::older::ui::ShapeLetters {
public:
    std::optional<QString> pick(QWidget* parent, const QString& current) override
    {
        timber::ui::Frm_C1_ZK dialog(current.left(1), false, true, parent);
        dialog.exec();
        return dialog.picked();
    }
};

// 建具拾い（旧画面）: the single-window take-off over the project's
// fittings, with the unit master's count-only units; refused while the
// fittings editor is open in this shell (both keep the fittings shown).
class OlderFittingsOpener : public shell::ScreenOpener {
public:
    OlderFittingsOpener(pickers::PickerCalls* pickers, pickers::KikakuCalls* kikaku) : pickers_(pickers), kikaku_(kikaku) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        namespace older = fittings::older;
        if (auto* open = older::ui::Data_C1S2::find(*shell.mdiArea)) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget()))
                shell.mdiArea->setActiveSubWindow(sub);
            return;
        }
        app::AppState& s = project.state();
        if (Data_C1S2_Main::find(*shell.mdiArea, kindOf(false))) {
            platform::msgBox(mdlChgSQL::HaitaMessage(s.loginName), platform::mb::Exclamation, QStringLiteral("確認"));
            return;
        }
        platform::db::Connection* units = nullptr;
        try {
            if (project.connections().open(s, modDBCommon::Shared::TaniMst))
                units = project.connections().get(modDBCommon::Shared::TaniMst);
        } catch (const platform::Error&) {
            // Without the unit master every unit is worked out from sizes.
        }
        older::ui::Setup setup{s, project.connection(), project.database(), st::DefaultsOf(project.options()),
                               older::OlderStore::CountOnlyUnits(units), &project.toolWindows(),
                               std::make_shared<OlderHiroiCommands>(shell)};
        // The lookup lists: cost-item, summary and finish-class names, 科目記号, 科目設定, units.
        modDBCommon::Connections& cs = project.connections();
        const auto shared = [&](modDBCommon::Shared which) -> platform::db::Connection* {
            try {
                if (cs.isOpen(which) || cs.open(s, which))
                    return cs.get(which);
            } catch (const platform::Error&) {
                // Without it the names it gives stay empty.
            }
            return nullptr;
        };
        setup.nameMaster = shared(modDBCommon::Shared::MeishoMst);
        setup.symbols = shared(modDBCommon::Shared::KamokuKigo);
        setup.costSettings = shared(modDBCommon::Shared::KamokuSet);
        setup.units = units;
        setup.kikaku = kikaku_;
        setup.pickers = pickers_;
        setup.shapes = std::make_shared<OlderShapeLetters>();
        setup.codeNames = std::make_shared<const app::NameSources>(project);
        setup.options = project.options();
        // The caches are held while the window builds its lists at its opening.
        using meisho::NameTable;
        auto names = std::make_unique<MaterialNameHold>(
            project, setup.nameMaster,
            std::initializer_list<std::pair<int, int>>{
                {meisho::projectKind(NameTable::Kamoku), meisho::masterKind(NameTable::Kamoku)},
                {meisho::projectKind(NameTable::Shukei), meisho::masterKind(NameTable::Shukei)},
                {meisho::projectKind(NameTable::Kubun), meisho::masterKind(NameTable::Kubun)}});
        setup.names = &project.names();
        auto* w = older::ui::Data_C1S2::open(*shell.mdiArea, std::move(setup));
        names.reset();
        if (!w)
            return;
        shell.menuCtlInputForm(w, kyotu::FormMenu::Open);
        QObject::connect(w, &older::ui::Data_C1S2::closing, &shell, [&shell, w] {
            if (shell.isVisible())
                shell.menuCtlInputForm(w, kyotu::FormMenu::Close);
        });
    }

private:
    pickers::PickerCalls* pickers_;
    pickers::KikakuCalls* kikaku_;
};

void RegisterFittingsScreens(shell::ScreenRegistry& screens, pickers::PickerCalls* pickers, pickers::KikakuCalls* kikaku)
{
    screens.set(shell::Cmd::TateguHiroiOld, std::make_unique<OlderFittingsOpener>(pickers, kikaku));
    auto normal = std::make_unique<FittingsOpener>(false, pickers);
    screens.set(shell::Cmd::TateguMst, std::make_unique<TateguKanrenOpener>(pickers, normal->buffer()));
    screens.set(shell::Cmd::TateguHiroi, std::move(normal));
    screens.set(shell::Cmd::TypeTategu, std::make_unique<FittingsOpener>(true, pickers));
}

bool jumpToFittings(MDI_data_main& shell, const QString& seqNo, bool type)
{
    Data_C1S2_Main* screen = Data_C1S2_Main::find(*shell.mdiArea, kindOf(type));
    if (!screen) {
        // Opened as from the shell: the command's checks and locks first.
        shell.runCommand(type ? shell::Cmd::TypeTategu : shell::Cmd::TateguHiroi);
        screen = Data_C1S2_Main::find(*shell.mdiArea, kindOf(type));
        if (!screen)
            return true; // refused with the command's own message
    }
    const bool found = screen->editor().jumpToSeq(seqNo);
    screen->refresh();
    return found;
}

} // namespace wiring
