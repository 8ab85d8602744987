/*
 * Passes a report's formatted sections to a CSV writer, either straight into the run's file or as
 * rows kept per page side and joined later. CsvItemSet comes before the puts by section name, as
 * it supplies both the item map and the layout whose controls are read. The direct routines test
 * CSV mode themselves, while the side routines rely on the caller for that. A failed open, close
 * or make ends CSV mode through csvErr_; a failed put just shows its message. The end of the code
 * builds the finish calculation sheet's map from lists of cell names.
 */
#include "reports/runtime/print_csv_out.h"

#include "platform/messages.h"

#include <stdexcept>

namespace PrintCsvOut {

using platform::report::CsvWriter;

void CsvMap::CsvItemSet(const platform::report::Layout& layout)
{
    // Clears this map's error but not the run's CsvFailed, which keeps the mark of an earlier
    // failure.
    csvErr_ = 0;
    // Kept as a pointer, so the layout must live as long as sections are put by name.
    layout_ = &layout;
    writer_.initialize();
    RegisterItems(writer_);
    for (const auto& item : writer_.items())
        if (!item.control.isEmpty() && !layout.hasControl(item.control))
            throw std::invalid_argument(
                ("CSV map names a control the layout " + layout.name + " lacks: " + item.control).toStdString());
}

void CsvMap::fail(const QString& message)
{
    // From here IsCsvOut is false for this map, so later direct calls return without a word and
    // one fault does not bring a row of boxes.
    csvErr_ = 1;
    ctx_.CsvFailed = true;
    messages_.msgBox(message, platform::mb::Exclamation, QStringLiteral("確認"));
}

QString CsvMap::fileName(const QString& suffix) const
{
    return CsvWriter::nameWithSuffix(ctx_.CsvFileName, suffix);
}

void CsvMap::CsvOpen(const QString& suffix)
{
    if (!IsCsvOut())
        return;
    if (!writer_.open(fileName(suffix)))
        fail(kOpenFailed);
}

void CsvMap::CsvPut(const QString& section)
{
    if (!IsCsvOut())
        return;
    // A section without a cell is told each time; the file is not harmed,
    // so CSV mode stays on.
    if (!layout_ || !writer_.put(section, *layout_))
        messages_.msgBox(kWriteFailed, platform::mb::Exclamation, QStringLiteral("確認"));
}

bool CsvMap::boundReady(const CsvWriter::Bound& section)
{
    if (!IsCsvOut())
        return false;
    // A section bound without a cell is told each time, as an unbound one.
    if (section.slotOf.empty()) {
        messages_.msgBox(kWriteFailed, platform::mb::Exclamation, QStringLiteral("確認"));
        return false;
    }
    return true;
}

void CsvMap::CsvPut(const CsvWriter::Bound& section, const QStringView* texts)
{
    if (boundReady(section))
        writer_.put(section, texts);
}

void CsvMap::CsvPut(const CsvWriter::Bound& section, std::span<const CsvWriter::QuotedCell> filled)
{
    if (boundReady(section))
        writer_.putQuoted(section, filled);
}

void CsvMap::CsvClose()
{
    if (!IsCsvOut())
        return;
    if (!writer_.close())
        fail(kCloseFailed);
}

bool CsvMap::CsvEnd(bool opened)
{
    // The close comes before the test, so a failed close makes the result false. The result is
    // also false when the run has no CSV file name.
    if (opened)
        CsvClose();
    const bool ok = IsCsvOut();
    CsvInit();
    return ok;
}

void CsvMap::CsvSetTitle(const QString& sTempDir, int nSplitColNum, int nFSideTitleCol1, int nFSideTitleCol2,
                         int nNSideTitleCol1, int nNSideTitleCol2)
{
    // The folder goes to the run context, the split count and title columns to the writer, where
    // the split count serves CsvMake later.
    ctx_.CsvTempDir = sTempDir;
    writer_.setTitleInfo(nSplitColNum, nFSideTitleCol1, nFSideTitleCol2, nNSideTitleCol1, nNSideTitleCol2);
}

void CsvMap::TempOpen(int nSideNo)
{
    writer_.openSide(nSideNo);
}

void CsvMap::TempPut(const QString& section, int nSideNo)
{
    // A failure here leaves csvErr_ alone, so a later CsvMake is still called for by IsCsvOut.
    if (!layout_ || !writer_.putSide(section, nSideNo, *layout_))
        messages_.msgBox(kTempWriteFailed, platform::mb::Exclamation, QStringLiteral("確認"));
}

void CsvMap::TempPut(const CsvWriter::Bound& section, int nSideNo, const QStringView* texts)
{
    if (section.slotOf.empty())
        messages_.msgBox(kTempWriteFailed, platform::mb::Exclamation, QStringLiteral("確認"));
    else
        writer_.putSide(section, nSideNo, texts);
}

void CsvMap::CsvMake(const QString& suffix, int /*nSplitColNum*/)
{
    // The split count is the one given to CsvSetTitle (the callers pass the
    // same value to both).
    if (!writer_.makeWide(fileName(suffix)))
        fail(kMakeFailed);
}

bool CsvMap::ChkKeyBreak(const QString& key, bool store)
{
    // A reference into the run context or into this map: with the shared store, a key stored here
    // changes the next test of the run's other shared maps. An unset key differs from an empty
    // one, so "" is a break when nothing is stored. After "A" was stored, "B" without store is a
    // break on each call until it is stored.
    std::optional<QString>& stored = this->key();
    if (stored && *stored == key)
        return false;
    if (store)
        stored = key;
    return true;
}

bool CsvMap::ChkSideBreak(int side, bool store)
{
    // The stored side is 0 in a new map and -1 after resetBreaks, so side 0 is a break in the
    // second case but not in the first.
    if (side == storedSide_)
        return false;
    if (store)
        storedSide_ = side;
    return true;
}

namespace {

// One row of the map: each cell a control name, optionally with a suffix
// after a '|' ("GFot床1|㎡"), a fixed text in double quotes, or empty.
void row(CsvWriter& w, const QString& section, int rowNo, std::initializer_list<const char*> cells)
{
    // Not stepped in this loop: addItem moves it on, so an empty cell still has to be added to
    // hold its column.
    int col = 1;
    for (const char* c : cells) {
        const QString cell = QString::fromUtf8(c);
        if (cell.isEmpty()) {
            w.addItem(rowNo, col, section, QString());
        } else if (cell.startsWith(QLatin1Char('"'))) {
            // Drops the two quotes: the cell "ｺｰﾄﾞ" in quotes becomes the fixed text ｺｰﾄﾞ without
            // a control, which CsvItemSet then leaves out of its control check.
            w.addItem(rowNo, col, section, QString(), cell.mid(1, cell.size() - 2));
        } else {
            // "GFot床1|㎡" gives the control GFot床1 and the suffix ㎡. Without a bar the index is -1,
            // for which left returns the whole name.
            const qsizetype bar = cell.indexOf(QLatin1Char('|'));
            w.addItem(rowNo, col, section, cell.left(bar), QString(), bar < 0 ? QString() : cell.mid(bar + 1));
        }
    }
}

} // namespace

void ShiageKCsvMap::RegisterItems(CsvWriter& w)
{
    const QString gh = QStringLiteral("GroupHeader");
    // Rows 1 to 4 have 15 cells each; the empty ones keep a title over its column, so a cell added
    // to one row has to be added to the others.
    row(w, gh, 1,
        {"", "", "", "Label4", "Label6", "Label8", "Lbl_Saidai_Mei", "", "Lbl_Zogen_MEI", "", "Lbl_E_Mei",
         "Lbl_F_Mei", "Lbl_S_Mei", "Lbl_L_Mei", "Lbl_M_Mei"});
    row(w, gh, 2,
        {"Label33", "Label2", "Label3", "Label5", "Label7", "Label9", "Lbl_Saidai_X", "Lbl_Saidai_Y", "Lbl_Zogen_X",
         "Lbl_Zogen_Y", "Lbl_E_Tan", "Lbl_F_Tan", "Lbl_S_Tan", "Lbl_L_Tan", "Lbl_M_Tan"});
    row(w, gh, 3, {"", "", "", "GHedタイプ名称", "GHed戸数", "", "", "", "", "", "", "", "", "", ""});
    row(w, gh, 4,
        {"GHed仕上区分", "GHedタイプ階", "GHed部屋NO", "GHed部屋名称", "GHed個所", "GHed部屋タイプ",
         "GHed最大寸法X", "GHed最大寸法Y", "GHed増減寸法X", "GHed増減寸法Y", "GHed天井", "GHed巾木", "GHed面積",
         "GHed周長", "GHed壁面積"});
    // Read while the items are registered, so a change of minus_ takes effect at the next
    // CsvItemSet. The title row and the detail row of a branch must keep the same number of cells.
    if (minus_) {
        row(w, gh, 5,
            {"Label26", "\"ｺｰﾄﾞ\"", "\"仕　上　名　称\"", "Label28", "Label36", "Label29", "Label30", "Label35", "",
             "Label31", "Label32"});
        row(w, QStringLiteral("Detail"), 1,
            {"fld部位名称", "fld仕上CD_CSVOUT", "fld仕上NM_CSVOUT", "fld規格名称", "fld変換係数", "fldメモ", "fld計算式",
             "fldマイナス部位", "fld計", "fld数量", "fld単位"});
    } else {
        row(w, gh, 5,
            {"Label26", "\"ｺｰﾄﾞ\"", "\"仕　上　名　称\"", "Label28", "Label36", "Label29", "Label30", "", "Label31",
             "Label32"});
        row(w, QStringLiteral("Detail"), 1,
            {"fld部位名称", "fld仕上CD_CSVOUT", "fld仕上NM_CSVOUT", "fld規格名称", "fld変換係数", "fldメモ", "fld計算式",
             "fld計", "fld数量", "fld単位"});
    }
    row(w, QStringLiteral("Detail_Space"), 1, {"", "", "", "", "", "", ""});
    const QString gf = QStringLiteral("GroupFooter");
    row(w, gf, 1,
        {"GFotLabel1", "GFot床1|㎡", "GFot床2|㎡／Ｓ", "GFotLabel4", "GFot巾木1|ｍ", "GFot巾木2|ｍ／Ｌ",
         "GFotLabel7", "GFot廻縁1|ｍ", "GFot廻縁2|ｍ／Ｌ"});
    // Ceiling and wall figures fill seven cells; two empty ones bring the row to the nine of the
    // row above.
    row(w, gf, 2,
        {"GFotLabel10", "GFot天井1|㎡", "GFot天井2|㎡／Ｓ", "GFotLabel13", "GFot壁面積1|㎡", "GFot壁面積2|㎡／Ｍ",
         "GFot壁面積3|㎡／Ｓ", "", ""});
}

} // namespace PrintCsvOut
