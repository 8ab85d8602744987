/*
 * Unzips a workbook part by part, one process run for each, and streams each part through an XML
 * reader into one Book. Shared strings and styles have to be read before the sheet, because its
 * cells hold only indices into them. A part that is missing or broken raises no error: its loop
 * ends early and the fields it feeds stay empty or incomplete.
 */
#pragma once
// A workbook read back for the tests of the Excel forms (unzip -p and
// QXmlStreamReader): cells by "A1" name, the bottom-bordered cells, the page
// breaks, the page set-up and the sheet names.
#include <QHash>
#include <QList>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace testsupport {

struct Book {
    // Text as stored in the file, so a number has no display format applied. A cell without a
    // value element has no entry, though it may still be in bordered.
    QHash<QString, QString> cells;
    QSet<QString> bordered;
    QList<int> breaks;
    QString paper, orientation;
    QStringList sheets;
};

inline QByteArray part(const QString& unzip, const QString& file, const QString& name)
{
    QProcess p;
    p.start(unzip, {QStringLiteral("-p"), file, name});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

inline Book readBook(const QString& unzip, const QString& file)
{
    Book b;
    // Cells refer to these by position, so every si element adds one entry, even an empty one.
    // Text split into runs is joined: runs "ab" and "cd" give "abcd".
    QStringList strings;
    {
        QXmlStreamReader x(part(unzip, file, QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                inSi = true, current.clear();
            else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi)
                current += x.readElementText();
            else if (x.isEndElement() && x.name() == QLatin1String("si"))
                strings << current, inSi = false;
        }
    }
    // Styles: which cell formats have a bottom border.
    QList<bool> xfBorder;
    {
        QXmlStreamReader x(part(unzip, file, QStringLiteral("xl/styles.xml")));
        // One entry per border element, so that the index equals the borderId used by the cell
        // formats. A bottom element without a style attribute draws no line and leaves false.
        QList<bool> borderBottom;
        // Only xf elements inside cellXfs count: the styles part also has them in cellStyleXfs,
        // and counting those would shift the indices.
        bool inBorders = false, inXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("borders"))
                inBorders = true;
            else if (x.isEndElement() && x.name() == QLatin1String("borders"))
                inBorders = false;
            else if (inBorders && x.isStartElement() && x.name() == QLatin1String("border"))
                borderBottom << false;
            else if (inBorders && x.isStartElement() && x.name() == QLatin1String("bottom"))
                borderBottom.last() = x.attributes().hasAttribute(QStringLiteral("style"));
            else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
                inXfs = true;
            else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
                inXfs = false;
            else if (inXfs && x.isStartElement() && x.name() == QLatin1String("xf"))
                xfBorder << borderBottom.value(x.attributes().value(QStringLiteral("borderId")).toInt());
        }
    }
    {
        QXmlStreamReader x(part(unzip, file, QStringLiteral("xl/workbook.xml")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet"))
                b.sheets << x.attributes().value(QStringLiteral("name")).toString();
    }
    // Cells, breaks and page set-up come from this one sheet, while sheets lists the names of all.
    QXmlStreamReader x(part(unzip, file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    int style = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("c")) {
            ref = a.value(QStringLiteral("r")).toString();
            type = a.value(QStringLiteral("t")).toString();
            // A cell without an s attribute gives 0, the first cell format.
            style = a.value(QStringLiteral("s")).toInt();
            if (xfBorder.value(style))
                b.bordered.insert(ref);
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            // With type "s" the value is an index: 3 stands for the fourth shared string.
            b.cells.insert(ref, type == QLatin1String("s") ? strings.value(v.toInt()) : v);
        } else if (x.name() == QLatin1String("brk")) {
            b.breaks << a.value(QStringLiteral("id")).toInt();
        } else if (x.name() == QLatin1String("pageSetup")) {
            b.paper = a.value(QStringLiteral("paperSize")).toString();
            b.orientation = a.value(QStringLiteral("orientation")).toString();
        }
    }
    return b;
}

} // namespace testsupport
