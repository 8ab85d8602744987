#pragma once
// An observer of long operations of the platform layer on this thread
// (archive tests, extractions and adds, database file copies): told the
// bytes each one has moved, so that a screen can stay alive and offer a
// stop. Answering false stops the operation, which then fails with the text
// kStopped. Set for the lifetime of the scope; scopes nest (the inner one
// observes until it ends).
#include <QString>
#include <QtGlobal>
#include <functional>

namespace platform {

inline const QString kStopped = QStringLiteral("処理が中止されました。");

class ProgressScope {
public:
    explicit ProgressScope(std::function<bool(qint64 bytes)> observer);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    friend bool reportProgress(qint64 bytes);
    std::function<bool(qint64)> observer_;
    ProgressScope* outer_;
};

// Tells the running scope's observer; true (go on) when there is none.
bool reportProgress(qint64 bytes);

} // namespace platform
