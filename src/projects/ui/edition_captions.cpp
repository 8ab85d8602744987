#include "projects/ui/edition_captions.h"

#include "projects/edition_settings.h"

#include <QMenu>
#include <QWidget>

namespace projects {

void LoadEdition(app::AppState& s, QWidget& window)
{
    LoadEditionSettings(s);
    if (s.kihonJohoOpt != 10)
        return;
    const struct {
        const char* menu;
        const char* caption;
    } captions[] = {
        {"me_file", "file"},
        {"me_bukken", "property management"},
        {"me_zumen_knri", "drawing date management"},
        {"me_mst_knri", "master management"},
        {"me_gaibu_inp", "external input+output"},
        {"me_option", "option"},
    };
    for (const auto& c : captions)
        if (auto* m = window.findChild<QMenu*>(QLatin1String(c.menu)))
            m->setTitle(QLatin1String(c.caption));
}

} // namespace projects
