#pragma once
// A second workstation for the tests that need two: the tev_workstation
// program (tests/workstation/) as a separate process, signed in as one
// login on the databases of a test, driven one command a line. The test
// target defines TEV_WORKSTATION_EXE as that program's path.
#include "platform/db/connection.h"

#include <QProcess>
#include <QString>

namespace testsupport {

// One workstation process, signed in as one login.
class Workstation {
public:
    Workstation(platform::db::Backend backend, const QString& dir, const QString& prefix, const QString& login)
    {
        proc_.setProgram(QStringLiteral(TEV_WORKSTATION_EXE));
        proc_.setArguments({backend == platform::db::Backend::Postgres ? QStringLiteral("pg") : QStringLiteral("sqlite"), dir,
                            prefix, login});
        proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc_.start();
    }
    ~Workstation()
    {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.write("quit\n");
            if (!proc_.waitForFinished(5000))
                proc_.kill();
            proc_.waitForFinished(5000);
        }
    }
    // Sends a command without waiting for its answer.
    void send(const QString& command) { proc_.write((command + QLatin1Char('\n')).toUtf8()); }
    QString answer()
    {
        while (!proc_.canReadLine())
            if (!proc_.waitForReadyRead(30000))
                return QStringLiteral("no answer");
        return QString::fromUtf8(proc_.readLine()).trimmed();
    }
    QString ask(const QString& command)
    {
        send(command);
        return answer();
    }
    void kill()
    {
        proc_.kill();
        proc_.waitForFinished(5000);
    }

private:
    QProcess proc_;
};

} // namespace testsupport
