#pragma once
// The 編集(&E) menu of the aid windows (建具廻一括入力, 建具廻一括変更,
// 階別数量入力): a menu bar on the window's layout holding the menu, and
// its items, each found by its object name.
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QVBoxLayout>

namespace fittings::aids::ui {

inline QMenu* AidEditMenu(QWidget* window, QVBoxLayout* top, QMenuBar** bar = nullptr)
{
    auto* menus = new QMenuBar(window);
    QMenu* edit = menus->addMenu(QStringLiteral("編集(&E)"));
    edit->setObjectName(QStringLiteral("mnu_Edit"));
    top->setMenuBar(menus);
    if (bar)
        *bar = menus;
    return edit;
}

template <class Slot>
QAction* AidMenuItem(QMenu* menu, QObject* context, const char* name, const QString& text, Slot slot)
{
    QAction* a = menu->addAction(text, context, slot);
    a->setObjectName(QLatin1String(name));
    return a;
}

} // namespace fittings::aids::ui
