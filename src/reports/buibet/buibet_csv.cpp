/*
 * The cell layout of the by-part summary's CSV is registered here: report controls are assigned to
 * rows of the page header, group header and detail sections. Each row gets four title cells
 * followed by cols_ data cells, so the column count and name trimming must be set before
 * registration runs. Cells without a control still get registered, which keeps the rows equally
 * wide.
 */
#include "reports/buibet/buibet_csv.h"

#include "reports/buibet/buibet_layout.h"
#include "reports/comparison/shikaku.h"

namespace PrintCsvOut_BuiSyukei {

using platform::report::CsvWriter;
using Trim = CsvWriter::Trim;

void BuiSyukeiCsvMap::RegisterItems(CsvWriter& w)
{
    // The limits follow from the rows registered below: 39 page-header rows and 3 group rows make
    // 42, so details begin at 43.
    w.setDropRows(kDropRows);
    w.setTolerantJoin(true);
    const Trim names = nameTrim_ ? Trim::Right : Trim::Keep;
    // The column is taken by reference and not stepped here, so the calls for one row must stay in
    // left-to-right order.
    auto cell = [&](int row, int& col, const QString& section, const QString& control, Trim trim = Trim::Right,
                    const QString& prefix = {}, const QString& suffix = {}, const QString& extra = {}) {
        w.addItem(row, col, section, control, prefix, suffix, extra, trim);
    };
    const QString head = QStringLiteral("PageHeader");
    for (int row = 1; row <= 39; ++row) {
        int col = 1;
        if (row == 1)
            cell(row, col, head, QStringLiteral("Hed内外"), Trim::Right, QStringLiteral("("), QStringLiteral(")"));
        else
            cell(row, col, head, QString());
        cell(row, col, head, QString());
        cell(row, col, head, QString());
        // Five header rows carry a caption in the fourth cell; the rest get an empty one.
        const char* caption = row == 1 ? "Label12" : row == 2 ? "Label31" : row == 4 ? "Label10" : row == 6 ? "Label11"
                                                                     : row == 8 ? "Label30"
                                                                                : nullptr;
        cell(row, col, head, caption ? QString::fromUtf8(caption) : QString());
        for (int n = 1; n <= cols_; ++n) {
            if (row == 1)
                cell(row, col, head, Printbuibet::colField("fld部位名", n), Trim::Right, {}, {},
                     Printbuibet::colField("fld部位CD", n));
            else
                cell(row, col, head, Printbuibet::nameLine(n, row - 1), names);
        }
    }
    const QString group = QStringLiteral("GrpHd_1");
    {
        int col = 1;
        for (int k = 0; k < 3; ++k)
            cell(1, col, group, QString());
        cell(1, col, group, QStringLiteral("Label27"));
        for (int n = 1; n <= cols_; ++n)
            cell(1, col, group, Printbuibet::colField("fld単位", n), names);
        col = 1;
        for (int k = 0; k < 3; ++k)
            cell(2, col, group, QString());
        cell(2, col, group, QStringLiteral("Label28"));
        for (int n = 1; n <= cols_; ++n)
            cell(2, col, group, Printbuibet::colField("fld合計", n));
        col = 1;
        cell(3, col, group, QStringLiteral("Label21"));
        cell(3, col, group, QStringLiteral("Label26"), Trim::Right, {}, QStringLiteral("№"));
        cell(3, col, group, QStringLiteral("Label22"));
        cell(3, col, group, QStringLiteral("Label24"));
        // Blank cells fill the heading row up to the data columns' width.
        for (int n = 1; n <= cols_; ++n)
            cell(3, col, group, QString());
    }
    const QString detail = QStringLiteral("Detail");
    int col = 1;
    cell(1, col, detail, QStringLiteral("fld階"));
    cell(1, col, detail, QStringLiteral("fldNO"));
    cell(1, col, detail, QStringLiteral("fld部屋名"), names);
    cell(1, col, detail, QStringLiteral("fld個所"));
    for (int n = 1; n <= cols_; ++n)
        cell(1, col, detail, Printbuibet::colField("fld値", n));
}

QString FileKey(const QString& key)
{
    // Uses the comparison report's rule, so a change there also alters these file names.
    return PrintSHikaku::FileNamePart(key);
}

} // namespace PrintCsvOut_BuiSyukei
