#pragma once
// Outside programs and files that tests use (pdftotext, pdffonts, unzip, lha,
// Qt's translations) and the test printer queue. The test packages
// (scripts/packages-test.txt) bring them; where one is missing the test is
// skipped, except in CI (CI=true), where that fails and names the Debian
// package that brings it.
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

inline bool inCi() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

// The output of a program run to its end.
inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace testsupport

// Sets `path` to the program `program` found on PATH; when it is missing,
// fails (CI) or skips the test, naming `package`.
#define TEV_REQUIRE_TOOL(path, program, package)                                                              \
    const QString path = QStandardPaths::findExecutable(QStringLiteral(program));                            \
    if (path.isEmpty()) {                                                                                     \
        if (::testsupport::inCi())                                                                            \
            FAIL() << program " is missing: install the Debian package " package " (scripts/packages-test.txt)"; \
        GTEST_SKIP() << program " is not installed (Debian package " package ")";                           \
    }

// The same for a file that a package brings.
#define TEV_REQUIRE_FILE(file, package)                                                                       \
    if (!QFileInfo::exists(file)) {                                                                           \
        if (::testsupport::inCi())                                                                            \
            FAIL() << (file).toStdString() << " is missing: install the Debian package " package              \
                   << " (scripts/packages-test.txt)";                                                         \
        GTEST_SKIP() << (file).toStdString() << " is not installed (Debian package " package ")";            \
    }
