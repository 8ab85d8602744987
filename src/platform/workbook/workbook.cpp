/*
 * Reads the sheet list or one whole sheet of a workbook into memory. SheetList and ReadSheet check
 * that the file exists, then choose by its name: .xls goes to the xls functions, everything else
 * is opened as a zip package. There xlsxSheets resolves the sheets to their parts, sharedStrings
 * loads the common text table, and xlsxCells streams the sheet's XML into a SheetCells grid.
 * Damage found on the way ends in fail, which does not return, so a partly read grid is not handed
 * back.
 */
#include "platform/workbook/workbook.h"

#include "platform/error.h"
#include "platform/workbook/xls_process.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <zip.h>

namespace platform::workbook {

namespace {

// at() returns a reference, so the empty cell it gives outside the grid has to outlive the call.
const Cell kNoCell;

[[noreturn]] void fail(const QString& path, const QString& why) { xls::RefuseFile(path, why); }

bool isXls(const QString& path) { return path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive); }

// ---- xlsx ----

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

Zip openZip(const QString& path)
{
    int code = 0;
    // ZIP_CHECKCONS adds libzip's stricter consistency checks, so an inconsistent package is
    // refused on opening.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z)
        fail(path, QStringLiteral("Excel ブックではありません。"));
    return Zip(z);
}

// A part of the package; empty and `found` false when it is missing.
QByteArray part(zip_t* z, const QString& path, const QString& name, bool required = true)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, name.toUtf8().constData(), 0, &st) != 0) {
        if (required)
            fail(path, QStringLiteral("Excel ブックではありません。"));
        return {};
    }
    zip_file_t* f = zip_fopen(z, name.toUtf8().constData(), 0);
    if (!f)
        fail(path, QStringLiteral("ファイルが壊れています。"));
    QByteArray data;
    char buf[65536];
    zip_int64_t n = 0;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0)
        data.append(buf, qsizetype(n));
    // zip_fread gives 0 at the end and a negative number on failure. The handle is closed before
    // fail is called, because fail does not come back here.
    const bool bad = n < 0;
    zip_fclose(f);
    if (bad)
        fail(path, QStringLiteral("ファイルが壊れています。"));
    return data;
}

struct XlsxSheet {
    SheetInfo info;
    QString target;
};

std::vector<XlsxSheet> xlsxSheets(zip_t* z, const QString& path)
{
    QHash<QString, QString> targets;
    QXmlStreamReader rels(part(z, path, QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == u"Relationship") {
            QString t = rels.attributes().value(QLatin1String("Target")).toString();
            // A leading slash counts from the package root; otherwise the target is relative to
            // xl/, so "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", the name part()
            // looks up.
            t = t.startsWith(u'/') ? t.mid(1) : QStringLiteral("xl/") + t;
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(), t);
        }
    }
    std::vector<XlsxSheet> sheets;
    QXmlStreamReader wb(part(z, path, QStringLiteral("xl/workbook.xml")));
    while (!wb.atEnd()) {
        wb.readNext();
        if (wb.isStartElement() && wb.name() == u"sheet") {
            XlsxSheet s;
            s.info.name = wb.attributes().value(QLatin1String("name")).toString();
            const QStringView state = wb.attributes().value(QLatin1String("state"));
            s.info.visible = state.isEmpty() || state == u"visible";
            // Matched by namespace, as a file may bind any prefix to it. A sheet whose id is not
            // found stays in the list with an empty target, so later indexes do not shift;
            // xlsxCells refuses it.
            for (const QXmlStreamAttribute& a : wb.attributes())
                if (a.name() == u"id" && a.namespaceUri().toString().contains(QLatin1String("relationships")))
                    s.target = targets.value(a.value().toString());
            sheets.push_back(std::move(s));
        }
    }
    if (wb.hasError())
        fail(path, QStringLiteral("ファイルが壊れています。"));
    return sheets;
}

// The text of an <si> or <is> element: its <t> texts, runs included.
QString richText(QXmlStreamReader& x, QStringView end)
{
    // Expects the reader on the opening element named `end` and leaves it on the matching closing
    // one, so callers can read on from there.
    QString text;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"t")
            text += x.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (x.isStartElement() && (x.name() == u"rPh" || x.name() == u"phoneticPr"))
            x.skipCurrentElement(); // phonetic guides are not shown
        else if (x.isEndElement() && x.name() == end)
            break;
    }
    return text;
}

QStringList sharedStrings(zip_t* z, const QString& path)
{
    QStringList strings;
    const QByteArray data = part(z, path, QStringLiteral("xl/sharedStrings.xml"), false);
    if (data.isEmpty())
        return strings;
    QXmlStreamReader x(data);
    while (!x.atEnd()) {
        x.readNext();
        // Cells refer to these strings by position, so each si element must add one entry, even an
        // empty one.
        if (x.isStartElement() && x.name() == u"si")
            strings << richText(x, u"si");
    }
    if (x.hasError())
        fail(path, QStringLiteral("ファイルが壊れています。"));
    return strings;
}

// "AB12" -> (11, 27).
bool cellRef(QStringView ref, int& row, int& col)
{
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    // "A0" gives row -1 and "12" gives column -1, so both are refused; row and col are overwritten
    // even then.
    col = ColumnIndex(ref.left(i));
    bool ok = false;
    row = ref.mid(i).toInt(&ok) - 1;
    return ok && col >= 0 && row >= 0;
}

SheetCells xlsxCells(const QString& path, int index)
{
    Zip z = openZip(path);
    const std::vector<XlsxSheet> sheets = xlsxSheets(z.get(), path);
    if (index < 0 || index >= int(sheets.size()) || sheets[size_t(index)].target.isEmpty())
        fail(path, QStringLiteral("シートがありません。"));
    const QStringList strings = sharedStrings(z.get(), path);
    QXmlStreamReader x(part(z.get(), path, sheets[size_t(index)].target));
    SheetCells cells;
    // Rows and cells may omit their r attribute; these two hold the place such an element takes.
    // After cell C3, the next one without r is D3.
    int nextRow = 0, nextCol = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"row") {
            bool ok = false;
            const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
            nextRow = ok ? r - 1 : nextRow;
            nextCol = 0;
        } else if (x.isEndElement() && x.name() == u"row") {
            ++nextRow;
        } else if (x.isStartElement() && x.name() == u"c") {
            int row = nextRow, col = nextCol;
            const QStringView ref = x.attributes().value(QLatin1String("r"));
            if (!ref.isEmpty() && !cellRef(ref, row, col))
                fail(path, QStringLiteral("ファイルが壊れています。"));
            nextCol = col + 1;
            const QString type = x.attributes().value(QLatin1String("t")).toString();
            QString value;
            bool hasValue = false;
            Cell c;
            // Runs to the cell's closing tag. The text of v is only collected here and interpreted
            // below, where type decides its meaning.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == u"v") {
                    value = x.readElementText();
                    hasValue = true;
                } else if (x.isStartElement() && x.name() == u"is") {
                    c = {CellKind::Text, richText(x, u"is")};
                } else if (x.isStartElement()) {
                    x.skipCurrentElement(); // <f>: the cached value stands in <v>
                } else if (x.isEndElement() && x.name() == u"c") {
                    break;
                }
            }
            if (hasValue) {
                if (type == u"s") {
                    bool ok = false;
                    const int i = value.toInt(&ok);
                    // Without a shared strings part the list is empty, so this refuses every
                    // position.
                    if (!ok || i < 0 || i >= strings.size())
                        fail(path, QStringLiteral("ファイルが壊れています。"));
                    c = {CellKind::Text, strings[i]};
                } else if (type == u"str" || type == u"inlineStr") {
                    c = {CellKind::Text, value};
                } else if (type == u"b") {
                    c = {CellKind::Boolean, value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE")};
                } else if (type == u"e") {
                    c = {CellKind::Error, value};
                } else {
                    // Takes cells with no type or one not named above. A stored
                    // 0.30000000000000004 becomes "0.3"; a value that is no number, such as an ISO
                    // date, is kept as text.
                    bool ok = false;
                    const double d = value.toDouble(&ok);
                    c = ok ? Cell{CellKind::Number, NumberText(d)} : Cell{CellKind::Text, value};
                }
            }
            if (c.kind != CellKind::Empty)
                cells.set(row, col, std::move(c));
        }
    }
    // The loops stop on a parse error as well as at the end of the document, so XML that is cut
    // off shows up here.
    if (x.hasError())
        fail(path, QStringLiteral("ファイルが壊れています。"));
    return cells;
}

} // namespace

const Cell& SheetCells::at(int row, int column) const
{
    // Rows differ in length, each reaching just to its last set cell, so the column is checked
    // against its own row.
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= int(rows_[size_t(row)].size()))
        return kNoCell;
    return rows_[size_t(row)][size_t(column)];
}

void SheetCells::set(int row, int column, Cell c)
{
    // These are the xlsx limits of 1048576 rows and 16384 columns. Testing before the resizes
    // keeps a far-off reference from allocating all the rows up to it; such a cell is dropped
    // without an error.
    if (row < 0 || column < 0 || row > 1048575 || column > 16383)
        return;
    if (row >= int(rows_.size()))
        rows_.resize(size_t(row) + 1);
    auto& r = rows_[size_t(row)];
    if (column >= int(r.size()))
        r.resize(size_t(column) + 1);
    r[size_t(column)] = std::move(c);
}

std::vector<SheetInfo> SheetList(const QString& path)
{
    if (!QFileInfo(path).isFile())
        fail(path, QStringLiteral("ファイルがありません。"));
    if (isXls(path))
        return xls::SheetListOf(path, xls::DefaultRun());
    Zip z = openZip(path);
    std::vector<SheetInfo> out;
    for (XlsxSheet& s : xlsxSheets(z.get(), path))
        out.push_back(std::move(s.info));
    return out;
}

SheetCells ReadSheet(const QString& path, int index)
{
    if (!QFileInfo(path).isFile())
        fail(path, QStringLiteral("ファイルがありません。"));
    return isXls(path) ? xls::CellsOf(path, index, xls::DefaultRun()) : xlsxCells(path, index);
}

QString NumberText(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("#NUM!");
    if (v == 0)
        return QStringLiteral("0");
    // A whole number below 10^15 is shown with all its digits, as below.
    if (std::fabs(v) < 1e15 && std::trunc(v) == v)
        return QString::number(static_cast<long long>(v));
    // 15 significant digits, then the plain decimal form without trailing zeros.
    const int magnitude = int(std::floor(std::log10(std::fabs(v))));
    // Leaves 15 significant digits: 1234.5 has magnitude 3, so it gets 11 decimals, and trimming
    // gives "1234.5". With the cap of 30 decimals, very small numbers show fewer digits, down to
    // "0".
    const int decimals = std::max(0, 14 - magnitude);
    QString s = QString::number(v, 'f', std::min(decimals, 30));
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (magnitude > 14) {
        // Digits beyond the 15th shown as zeros.
        const QString digits = QString::number(v, 'e', 14);
        // 1234567890123456 becomes 1.23456789012346e+15 and is shown as "1234567890123460".
        const double rounded = digits.toDouble();
        s = QString::number(rounded, 'f', 0);
    }
    // A tiny negative number can lose all its digits to the cap, which would leave "-0".
    return s == u"-0" ? QStringLiteral("0") : s;
}

int ColumnIndex(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return -1;
    int n = 0;
    for (QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return -1;
        // Letters are digits from 1 to 26 with no zero, hence the final - 1: "AB" is 1, then 1 *
        // 26 + 2 = 28, so the index is 27.
        n = n * 26 + (u - u'A' + 1);
    }
    return n - 1;
}

} // namespace platform::workbook
