#pragma once
// The start of an outside program: its file and an argument list handed over
// as they stand (no command line is joined, no shell reads it), so blanks and
// quotes inside an argument reach the program unchanged. A detached start is
// not waited for; a WaitedProgram is, for its exit code.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

class QProcess;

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

// A program started in its own folder and waited for with the event loop
// running (the windows repaint meanwhile; the caller disables what must not
// be used). Values it must not see on its command line (a password) go into
// its environment.
class WaitedProgram {
public:
    WaitedProgram();
    ~WaitedProgram();
    WaitedProgram(const WaitedProgram&) = delete;
    WaitedProgram& operator=(const WaitedProgram&) = delete;

    // Starts `program` with this process's environment and the `environment`
    // entries (name, value) added. False when it could not start; then
    // errorText() gives the reason: "ファイルが見つかりません。" when the file
    // is not there, "アクセスが拒否されました。" when it may not be run.
    bool start(const QString& program, const QStringList& arguments,
               const QList<QPair<QString, QString>>& environment = {});
    QString errorText() const { return error_; }
    // Waits until the started program ends; its exit code, -1 when it
    // crashed or was never started.
    int wait();
    // As wait(), but a program still running after `timeLimitMs` is ended
    // and counts as crashed (-1).
    int wait(int timeLimitMs);

private:
    std::unique_ptr<QProcess> process_;
    QString error_;
};

} // namespace platform
