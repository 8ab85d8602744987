#pragma once
// Where the layers below the log file (the database layer, the file
// journal) write what the user is not shown: the database's own text of a
// storage failure, a file operation taken back at start. The program
// installs a sink over its log file at start (common/logging); without one
// the lines are dropped. Writing never throws.
#include <QString>
#include <memory>

namespace platform::log {

enum class Level { Warning = 3, Error = 4 };

class Sink {
public:
    virtual ~Sink() = default;
    virtual void write(Level level, const QString& text) = 0;
};

// Installs the sink every line goes to (nullptr: none); returns the one before.
std::shared_ptr<Sink> install(std::shared_ptr<Sink> sink);
void write(Level level, const QString& text);
inline void warning(const QString& text) { write(Level::Warning, text); }
inline void error(const QString& text) { write(Level::Error, text); }

} // namespace platform::log
