#pragma once
// A report's pages as users read them: written to a PDF and read back by
// `pdftotext -layout`, trailing blanks and blank end lines taken off; and
// the comparison of a produced file with its golden file (rewritten when
// TEV_REPORT_WRITE_GOLDEN is set); the texts of a page that start on a rule;
// the vertical rules of a band that leave a gap to the next band.
#include "platform/report/layout.h"
#include "platform/report/paint.h"

#include <QFile>
#include <QStringList>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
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

// The left-aligned texts of a page that a vertical rule runs through at
// their start (within their first character, or just before it).
inline QStringList textsOnRules(const platform::report::Page& page)
{
    using platform::report::DrawOp;
    QStringList out;
    for (const DrawOp& t : page.ops) {
        if (t.kind != DrawOp::Kind::Text || t.align != platform::report::Align::Left || t.lines.join(QString()).trimmed().isEmpty())
            continue;
        const double middle = t.box.y() + t.pixelSize / 2.0;
        for (const DrawOp& r : page.ops) {
            if (r.kind != DrawOp::Kind::Line || r.points[0].x() != r.points[1].x())
                continue;
            const double x = r.points[0].x();
            const auto [top, bottom] = std::minmax(r.points[0].y(), r.points[1].y());
            if (middle > top && middle < bottom && x > t.box.x() - 15 && x < t.box.x() + 100)
                out << QStringLiteral("%1 at %2 on the rule at %3").arg(t.lines.join(u' ')).arg(t.box.x()).arg(x);
        }
    }
    return out;
}

// The vertical rules of a band that do not reach its bottom edge (and, for
// a line band, do not start at its top edge): the rules of the band and of
// the line after it would not join.
inline QStringList rulesShortOfBand(const platform::report::Section& band, bool fromTop = true)
{
    QStringList out;
    for (const platform::report::Control& c : band.controls)
        if (c.kind == platform::report::Control::Kind::Line && c.x1 == c.x2 &&
            ((fromTop && std::min(c.y1, c.y2) != 0) || std::max(c.y1, c.y2) != band.height))
            out << QStringLiteral("%1 %2-%3 of %4").arg(c.name).arg(c.y1).arg(c.y2).arg(band.height);
    return out;
}

} // namespace testsupport
