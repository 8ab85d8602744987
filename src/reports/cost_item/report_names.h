#pragma once
// The names the summaries print (inside/outside, finish classes, portions),
// looked up by the 分類3 code of their name table: through the run's project
// caches when the run has a project, else from the work file's own tables.
#include "app/name_kinds.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace app {
class OpenProject;
}
namespace platform::db {
class Connection;
}

namespace reports {

class SummaryNames {
public:
    // Holds the project's and the master's caches of `tables` for the life
    // of the object (read afresh now); throws platform::Error when a table
    // cannot be read.
    SummaryNames(app::OpenProject& project, std::initializer_list<meisho::NameTable> tables);
    // The names of `tables` read from the work file.
    SummaryNames(platform::db::Connection& work, std::initializer_list<meisho::NameTable> tables);
    ~SummaryNames();
    SummaryNames(const SummaryNames&) = delete;
    SummaryNames& operator=(const SummaryNames&) = delete;

    // The name of a code (a number matches its three-digit form; trailing
    // blanks of the name cut), or nullopt.
    std::optional<QString> name(meisho::NameTable table, const QString& code) const;

private:
    app::OpenProject* project_ = nullptr;
    std::vector<int> held_;
    QHash<QString, QString> work_; // table number + '\x1f' + 分類3 -> 分類名称
};

} // namespace reports
