#pragma once
// The creation step the outside imports share: the name check, the
// overwrite question for a project of that name, then the project built
// whole from the empty template with the new-project steps, `write` run in
// one transaction on it, and only then registered (a project it replaces
// given up only once the new file stands); the recent list updated.
#include <QString>
#include <functional>

namespace app {
struct AppState;
}
namespace platform {
class Messages;
}
namespace platform::db {
class Connection;
}

namespace exchange::outside {

enum class OutsideCreation {
    Refused, // the name refused or the overwrite answered No; nothing made
    Created, // the new project stands in the register
    Failed,  // the creation failed, its message shown; nothing of it left
};

OutsideCreation CreateOutsideProject(app::AppState& s, const QString& name, platform::Messages& box,
                                     const std::function<void(platform::db::Connection&)>& write);

} // namespace exchange::outside
