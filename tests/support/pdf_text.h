#pragma once
// A report's pages as users read them: written to a PDF and read back by
// `pdftotext -layout`, trailing blanks and blank end lines taken off; and
// the comparison of a produced file with its golden file (rewritten when
// TEV_REPORT_WRITE_GOLDEN is set).
#include "platform/report/paint.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

inline QString pdfLayoutText(const platform::report::PageList& pages, const QString& pdftotext, const QString& title)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    EXPECT_TRUE(platform::report::writePdf(pdf, pages, title));
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList lines;
    for (QString l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        while (l.endsWith(u' '))
            l.chop(1);
        lines << l;
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(u'\n') + u'\n';
}

inline void expectGoldenFile(const QByteArray& bytes, const QString& goldenDir, const char* file)
{
    QFile golden(goldenDir + u'/' + QString::fromLatin1(file));
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && golden.open(QIODevice::WriteOnly))
        golden.write(bytes), golden.close();
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << file;
    EXPECT_EQ(bytes.toStdString(), golden.readAll().toStdString());
}

} // namespace testsupport
