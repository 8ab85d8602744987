/*
 * Starts programs through QProcess in the folder of their file, either detached, where only the
 * process id comes back, or held in process_ for a later wait. WaitedProgram::start() checks the
 * file before it launches, and wait() turns the end of the held process into an exit code or -1.
 */
#include "platform/process_start.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QProcessEnvironment>

namespace platform {

long long DetachedStarter::start(const QString& program, const QStringList& arguments)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath(), &pid))
        return 0;
    return pid;
}

WaitedProgram::WaitedProgram() = default;

// A program that was started and never waited for ends with its object.
WaitedProgram::~WaitedProgram() = default;

bool WaitedProgram::start(const QString& program, const QStringList& arguments,
                          const QList<QPair<QString, QString>>& environment)
{
    error_.clear();
    const QFileInfo file(program);
    if (program.isEmpty() || !file.exists() || file.isDir()) {
        error_ = QStringLiteral("ファイルが見つかりません。");
        return false;
    }
    if (!file.isExecutable()) {
        error_ = QStringLiteral("アクセスが拒否されました。");
        return false;
    }
    // Replacing the object of an earlier start kills that program if it still runs.
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An entry replaces an inherited variable of the same name.
    for (const auto& [name, value] : environment)
        env.insert(name, value);
    process_->setProcessEnvironment(env);
    process_->setWorkingDirectory(file.absolutePath());
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
    process_->setInputChannelMode(QProcess::ForwardedInputChannel);
    process_->start(file.absoluteFilePath(), arguments);
    if (!process_->waitForStarted()) {
        error_ = QStringLiteral("プログラムを起動できません。(%1)").arg(process_->errorString());
        // Without the object, a wait() after a failed launch gives -1 at once.
        process_.reset();
        return false;
    }
    return true;
}

int WaitedProgram::wait() { return wait(-1); }

int WaitedProgram::wait(int timeLimitMs)
{
    if (!process_)
        return -1;
    bool overTime = false;
    if (!QCoreApplication::instance()) {
        // no event loop to wait in (a program without its application object)
        if (process_->state() != QProcess::NotRunning && !process_->waitForFinished(timeLimitMs) &&
            process_->state() != QProcess::NotRunning) {
            // The state is asked again because waitForFinished() also returns false for a program
            // that had already ended.
            overTime = true;
            process_->kill();
        }
    } else if (process_->state() != QProcess::NotRunning) {
        QEventLoop loop;
        QTimer limit;
        // A negative limit, as wait() passes, sets no timer.
        if (timeLimitMs >= 0) {
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
                overTime = true;
                process_->kill();
                loop.quit();
            });
            limit.start(timeLimitMs);
        }
        QObject::connect(process_.get(), &QProcess::finished, &loop, &QEventLoop::quit);
        // An error while the program still runs, such as a failed read, does not end the wait.
        QObject::connect(process_.get(), &QProcess::errorOccurred, &loop, [&loop, this](QProcess::ProcessError e) {
            if (e == QProcess::Crashed || process_->state() == QProcess::NotRunning)
                loop.quit();
        });
        if (process_->state() != QProcess::NotRunning)
            loop.exec();
    }
    // kill() does not wait for the end, so after a timeout the process may still be running here.
    if (process_->state() != QProcess::NotRunning)
        process_->waitForFinished(-1);
    // With a limit of 5000, a program that exits with 0 just after the timer fires still gives -1.
    if (overTime)
        return -1;
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

} // namespace platform
