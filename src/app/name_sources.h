#pragma once
// Where the code-to-name lookups and the drop-down lists read: a project's
// connection and the shared connections of its masters. An open project's
// screens hand their project (its own connections); work outside an open
// project (the master desks, the manager) hands the application state, whose
// project connection and shared set are used.
#include "app/appstate.h"
#include "app/shared_connections.h"

namespace app {
class OpenProject;
}

namespace app {

class NameSources {
public:
    // The open project's connections. A project whose connections this
    // object did not open reads through the state's (see below).
    NameSources(app::OpenProject& project);
    // The state's project connection (opened on first use) and its set.
    NameSources(app::AppState& s);

    app::AppState& state() const { return s_; }
    // The project's connection. Throws platform::Error when it cannot be opened.
    platform::db::Connection& project() const;
    // Whether a project connection is there without opening one.
    bool projectOpen() const;
    // A shared connection of the set (the name master, the unit master),
    // opened on first use; Shared::Bukken is project(). Throws
    // platform::Error when it cannot be opened.
    platform::db::Connection& shared(modDBCommon::Shared which) const;
    // The set the shared connections belong to.
    modDBCommon::Connections& connections() const { return set_; }

private:
    app::AppState& s_;
    modDBCommon::Connections& set_;
    platform::db::Connection* project_ = nullptr; // the open project's; null: the state's
};

} // namespace app
