/*
 * Builds two menus in an input screen's own bar from static item tables. Each item gets its object
 * name and a handler that passes the choice on to the shell, through runCommand or arrangeWindows.
 * The handlers hold the shell and the screen weakly, since a menu may outlive either.
 */
#include "shell/ui/input_screen_menus.h"

#include "shell/ui/mdi_data_main.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace shell {

QMenu* addHiroiMenu(QMenuBar& bar, MDI_data_main& shell, QWidget& screen, Cmd self)
{
    struct Item {
        const char* name;
        const char16_t* text;
        Cmd cmd;
    };
    static const Item items[] = {
        {"mnu_KYOUTUU_GAIYOU", u"概要１", Cmd::Gaiyou1},       {"mnuGaiyou2", u"概要２", Cmd::Gaiyou2},
        {"mnu_TATEMONO_GAIYOU", u"概要３", Cmd::Gaiyou3},      {"mnu_TATEGU_HIROI", u"建具拾い", Cmd::TateguHiroi},
        {"mnu_SIAGE_HYO", u"仕上表", Cmd::SiageHyo},           {"mnu_SIAGE_HIROI", u"仕上拾い", Cmd::SiageHiroi},
        {"mnu_MOKUZAI_HIROI", u"木材拾い", Cmd::MokuzaiHiroi}, {"mnu_NAME_ADD", u"名称追加", Cmd::NameAdd},
        {"mnu_TYPE_TATEGU", u"ﾀｲﾌﾟ建具", Cmd::TypeTategu},     {"mnu_TYPE_HIROI", u"ﾀｲﾌﾟ拾い", Cmd::TypeHiroi},
    };
    QMenu* m = bar.addMenu(QStringLiteral("拾い(&H)"));
    m->setObjectName(QStringLiteral("mnu_HIROI"));
    // QPointer turns null when its object is destroyed, so a late trigger finds no shell or screen
    // instead of a dangling pointer.
    QPointer<MDI_data_main> host = &shell;
    QPointer<QWidget> own = &screen;
    for (const Item& it : items) {
        QAction* a = m->addAction(QString::fromUtf16(it.text));
        a->setObjectName(QLatin1String(it.name));
        const Cmd c = it.cmd;
        // The menu is the context object: the connection ends with it. Values are captured by copy
        // because the loop variables are gone when the item is clicked.
        QObject::connect(a, &QAction::triggered, m, [host, own, c, self] {
            if (!host)
                return;
            if (c != self) {
                host->runCommand(c);
                return;
            }
            // A screen shown in the MDI area has its QMdiSubWindow as parent. With the screen
            // gone, or shown outside such a window, the item does nothing.
            if (auto* sub = own ? qobject_cast<QMdiSubWindow*>(own->parentWidget()) : nullptr; sub && host->mdiArea)
                host->mdiArea->setActiveSubWindow(sub);
        });
    }
    return m;
}

QMenu* addWindowMenu(QMenuBar& bar, MDI_data_main& shell)
{
    struct Item {
        const char* name;
        const char16_t* text;
        MDI_data_main::Arrange how;
    };
    static const Item items[] = {{"mnuWindowTileH", u"上下に並べて表示(&O)", MDI_data_main::Arrange::Horizontal},
                                 {"mnuWindowTileV", u"左右に並べて表示(&V)", MDI_data_main::Arrange::Vertical},
                                 {"mnuWindowCascade", u"重ねて表示(&C)", MDI_data_main::Arrange::Cascade}};
    QMenu* m = bar.addMenu(QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"));
    m->setObjectName(QStringLiteral("mnu_WINDOW"));
    QPointer<MDI_data_main> host = &shell;
    for (const Item& it : items) {
        QAction* a = m->addAction(QString::fromUtf16(it.text));
        a->setObjectName(QLatin1String(it.name));
        const auto how = it.how;
        // The shell does the arranging, since the child windows belong to its MDI area and not to
        // the screen that carries this menu.
        QObject::connect(a, &QAction::triggered, m, [host, how] {
            if (host)
                host->arrangeWindows(how);
        });
    }
    return m;
}

} // namespace shell
