#pragma once
// The outside programs the read-back tests run (pdftotext, pdffonts, unzip)
// and the test printer queue. Without them such a test is skipped, except
// in CI (CI=true), where a missing tool or queue is a failure.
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

// Sets `var` to the path of `tool`; without it the test is skipped, or
// fails in CI.
#define TEV_REQUIRE_TOOL(var, tool)                                                                       \
    const QString var = QStandardPaths::findExecutable(QStringLiteral(tool));                            \
    if (var.isEmpty()) {                                                                                  \
        if (::testsupport::inCi())                                                                        \
            FAIL() << tool << " is not installed (scripts/packages-test.txt)";                            \
        GTEST_SKIP() << tool << " is not installed";                                                      \
    }
