#pragma once
// The take-off lines of a calculation copy moved into the project's work
// tables of the detail-code setting (O_仕上拾Ｄ９ → O_仕上拾Ｄ９ワーク,
// O_仕上拾D9TYPE → O_仕上拾Ｄ９TYPEワーク) on a thread of their own,
// through connections of their own, while the run's steps go on with the
// copy. Both tables go in one transaction of the project, and are read as
// the copy held them when the move started: the steps after it write the
// copy's lines (the normalisation), which the move must not see.
#include "platform/db/connection.h"

#include <QString>
#include <future>
#include <memory>
#include <thread>

namespace Frm_SaimokuSet {

class DetailLinesBeside {
public:
    // Started only where both files are SQLite files with a write-ahead log
    // (a reader beside a writer): nullptr otherwise, the lines are then moved
    // as before. Returns once the copy is held as it stands.
    static std::unique_ptr<DetailLinesBeside> start(platform::db::Connection& project, const QString& copyFile);
    ~DetailLinesBeside();
    DetailLinesBeside(const DetailLinesBeside&) = delete;
    DetailLinesBeside& operator=(const DetailLinesBeside&) = delete;

    // Waits for the move; false when it failed (the project's work tables
    // left as they were), with the failure's text in failure().
    bool finish();
    const QString& failure() const { return failure_; }

private:
    DetailLinesBeside() = default;
    // The thread: the connections opened, the copy held (`held` told
    // whether it is), the tables moved, the connections closed.
    void run(const platform::db::ConnectionSettings& projectSettings, const QString& copyFile,
             std::promise<bool>& held) noexcept;

    std::thread thread_;
    bool failed_ = false;
    QString failure_;
};

} // namespace Frm_SaimokuSet
