#pragma once
// An environment variable set for a while: the value it had (or its absence)
// is put back when the guard goes, however the test leaves its body (a
// failed ASSERT returns early), so the cases after it in one process see the
// environment they expect. restore() puts it back sooner.
#include <QByteArray>
#include <QtGlobal>

namespace testsupport {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name_, value);
    }
    ~ScopedEnv() { restore(); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void restore()
    {
        if (done_)
            return;
        done_ = true;
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
    bool done_ = false;
};

} // namespace testsupport
