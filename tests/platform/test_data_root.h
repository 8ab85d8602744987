#pragma once
// A fresh data root and config root for one test: TEV_DATA_ROOT and
// TEV_CONFIG_ROOT point into a temporary folder for the lifetime of the
// object and are restored afterwards.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

class TestDataRoot {
public:
    TestDataRoot()
        : oldData_(qgetenv("TEV_DATA_ROOT")), oldConfig_(qgetenv("TEV_CONFIG_ROOT")),
          hadData_(qEnvironmentVariableIsSet("TEV_DATA_ROOT")), hadConfig_(qEnvironmentVariableIsSet("TEV_CONFIG_ROOT"))
    {
        qputenv("TEV_DATA_ROOT", QFile::encodeName(root()));
        qputenv("TEV_CONFIG_ROOT", QFile::encodeName(dir_.path() + QStringLiteral("/config")));
    }
    ~TestDataRoot()
    {
        hadData_ ? qputenv("TEV_DATA_ROOT", oldData_) : qunsetenv("TEV_DATA_ROOT");
        hadConfig_ ? qputenv("TEV_CONFIG_ROOT", oldConfig_) : qunsetenv("TEV_CONFIG_ROOT");
    }
    TestDataRoot(const TestDataRoot&) = delete;
    TestDataRoot& operator=(const TestDataRoot&) = delete;

    QString root() const { return dir_.path() + QStringLiteral("/data"); }
    QString temp() const { return dir_.path(); }

    // Writes bytes to <root>/<relative>, creating the folders.
    QString write(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = root() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
    QByteArray oldData_, oldConfig_;
    bool hadData_, hadConfig_;
};
