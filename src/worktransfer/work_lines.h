#pragma once
// The take-off lines of a staged work file while the calculation's export
// (job 2) fills it from the project: the empty line tables of the template
// laid out as the project's, so that the project's lines move as their
// stored records, and the filled tables then declared in the work file's
// layout (the detail code `細目` last), without a row rewritten.
#include <QString>

#include <vector>

namespace platform::db {
class Connection;
}

namespace worktransfer {

class StagedLines {
public:
    // Lays out the line tables of `staged` (a SQLite file) as the project
    // stores them, each where the file holds it without rows; one with rows
    // is left as it is (its move then goes column by column, by name).
    explicit StagedLines(platform::db::Connection& staged);
    // After the moves: each table laid out so declares the work file's
    // layout, in one transaction of the file.
    void keep();

private:
    platform::db::Connection& db_;
    // table, its stored declaration as laid out, the declaration it keeps
    struct Laid {
        QString table, loaded, kept;
    };
    std::vector<Laid> laid_;
};

} // namespace worktransfer
