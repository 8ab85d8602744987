#pragma once
// The start of an outside program: its file and an argument list handed over
// as they stand (no command line is joined, no shell reads it), so blanks and
// quotes inside an argument reach the program unchanged. The program is not
// waited for.
#include <QString>
#include <QStringList>

namespace platform {

// The companion programs read their arguments by position and know no "--":
// a file name handed to one never begins with '-', where it would be taken
// for an option. True for such a name, which the caller refuses.
inline bool looksLikeOption(const QString& argument) { return argument.startsWith(QLatin1Char('-')); }

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // The process id of the started program; 0 when it could not start.
    virtual long long start(const QString& program, const QStringList& arguments) = 0;
};

// Starts programs detached, in the program's own folder.
class DetachedStarter : public ProgramStarter {
public:
    long long start(const QString& program, const QStringList& arguments) override;
};

} // namespace platform
