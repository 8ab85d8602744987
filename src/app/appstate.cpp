/*
 * Builds the single state on the first call and compares logins by trimmed, folded text.
 */
#include "app/appstate.h"

#include "platform/textfold.h"

namespace app {

AppState& state()
{
    static AppState s;
    return s;
}

} // namespace app

bool app::sameLogin(const QString& a, const QString& b)
{
    return platform::textfold::compare(a.trimmed(), b.trimmed(), platform::textfold::Collation::Default) == 0;
}
