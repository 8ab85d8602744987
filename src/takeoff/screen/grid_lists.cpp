/*
 * Reads the drop-down lists of the take-off grids from the open project, each on its own, so one
 * failed read leaves the others usable.
 */
#include "takeoff/screen/grid_lists.h"

#include "app/code_names.h"
#include "app/dropdown_lists.h"
#include "app/open_project.h"
#include "platform/error.h"

namespace takeoff::screen {

GridLists gridListsOf(app::OpenProject& project, int category)
{
    // Only platform::Error becomes an empty list; any other exception reaches the caller.
    const auto read = [](auto f) {
        try {
            return f();
        } catch (const platform::Error&) {
            return QString();
        }
    };
    GridLists lists;
    lists.parts = read([&] { return app::Get_BuiList(project); });
    lists.units = read([&] { return app::Get_TaniList(project); });
    lists.autoFormulas = read([&] { return app::Get_AutoShikiList(project, QString()); });
    lists.floors = read([&] { return app::Get_FloorTypeList(project, project.options().kaibetuSiji, 1); });
    lists.portions = read([&] { return app::Get_BubunCdList(project); });
    lists.users = read([&] { return app::Get_UserList(project); });
    lists.siageKbn = read([&] { return app::Get_SiageKbnList(project, category, app::KbnList::Names, 12); });
    try {
        // The classes are collected in a local map and copied once the read has succeeded. On an
        // error the codes are cleared, so the grid gets either the full set or none.
        QMap<QString, QString> classes;
        const app::NameSources sources(project);
        app::Set_SiageKbnCombo(sources, classes, category);
        for (auto it = classes.cbegin(); it != classes.cend(); ++it)
            lists.siageKbnCodes.set(it.key(), it.value());
    } catch (const platform::Error&) {
        lists.siageKbnCodes.clear();
    }
    return lists;
}

} // namespace takeoff::screen
