/*
 * Binds name lookups to one project connection and one set of shared connections, chosen in the
 * constructor and kept from then on.
 */
#include "app/name_sources.h"

#include "app/open_project.h"
#include "app/options.h"

namespace app {

// Without a connected project both members fall back to the state's; connecting it later doesn't
// switch this object, so build it after the connections open.
NameSources::NameSources(app::OpenProject& project)
    : s_(project.state()), set_(project.project() ? project.connections() : modDBCommon::StateConnections(project.state())),
      project_(project.project())
{
}

NameSources::NameSources(app::AppState& s) : s_(s), set_(modDBCommon::StateConnections(s)) {}

platform::db::Connection& NameSources::project() const
{
    return project_ ? *project_ : app::ProjectConnection(s_);
}

bool NameSources::projectOpen() const { return project_ || modDBCommon::IsOpen(s_, modDBCommon::Shared::Bukken); }

platform::db::Connection& NameSources::shared(modDBCommon::Shared which) const
{
    if (which == modDBCommon::Shared::Bukken)
        return project();
    return app::SharedConnection(set_, s_, which);
}

} // namespace app
