#pragma once
// Who holds something: the machine and the process. A mark written with this
// identity (the in-use mark of a login, the name of a work file) can later
// be recognised as left by a process that is gone, so that what it held is
// taken over or removed instead of blocking for good.
#include <QString>

namespace platform::process {

// The identity of one running process: the machine's host name and a token
// of the process ("<pid>-<start>", the start being the process's start time
// in clock ticks since boot where the system tells it, so that a later
// process given the same number is not taken for the first).
struct Identity {
    QString host;
    QString token;
};

// This process.
Identity self();
// The host name this machine writes into its marks.
QString hostName();
// True when `host` names this machine (letter case ignored).
bool isThisHost(const QString& host);
// True when the process of `token` still runs on this machine. A token that
// cannot be read counts as running: what cannot be judged is not taken over.
bool isRunning(const QString& token);
// True when `id` names a process of this machine that no longer runs.
bool isGoneHere(const Identity& id);

} // namespace platform::process
