#include "common/zoom.h"

#include "common/settings_files.h"
#include "platform/grid/gridmodel.h"


using platform::CellRange;
using platform::GridModel;

namespace func {

namespace {

QString appIni() { return SystemIni(QStringLiteral("TevQzApp.ini")); }

double headerHeight(HeaderRow header) { return header == HeaderRow::Tall ? kDetailHeaderHeight : kRowHeight; }

// Widths as text: single precision, shortest form ("5.5", "10", "20.375").
QString widthText(double w) { return QString::number(float(w), 'g', 7); }

double widthValue(const QString& text)
{
    bool ok = false;
    const double w = text.trimmed().toDouble(&ok);
    return ok ? w : 0.0;
}

bool isD9(const QString& code) { return code == QLatin1String("D9"); }
bool isB1(const QString& code) { return code == QLatin1String("B1"); }

// The last column whose width is stored for the screen.
int lastStoredCol(const QString& code, const GridModel& grid)
{
    return isB1(code) ? std::min(grid.maxCols(), 24) : grid.maxCols();
}

// Finish list defaults, modes 1, 2, 4, 5 (index 0..3), columns 1..24.
constexpr double kB1[24][4] = {
    {0, 5.5, 0, 0},          {5.5, 0, 5.5, 5.5},        {10, 10, 10, 10},     {5, 5, 5, 5},
    {0, 5.5, 0, 0},          {20.375, 0, 10, 7.375},    {0, 7.25, 0, 0},      {30.375, 0, 23, 30.375},
    {0, 7.25, 0, 0},         {26.875, 0, 23, 26.875},   {4.625, 5.125, 4.75, 4.625}, {0, 0, 0, 0},
    {2.875, 2.875, 2.9, 0},  {3.5, 3.5, 3.5, 0},        {0, 2.875, 0, 0},     {5.125, 0, 5.125, 5.125},
    {8.375, 9.125, 8.375, 8.375}, {0, 11.5, 0, 0},      {10.75, 0, 10.75, 10.75}, {0, 6.5, 0, 0},
    {0, 0, 0, 11.5},         {18, 0, 0, 18},            {5, 5, 0, 0},         {6, 6, 6, 6},
};

// Finish take-off defaults, modes 1..4, columns 1..31: ordinary and exterior
// rooms, and rooms of floor code ZZ.
constexpr double kD9[31][4] = {
    {0, 4.875, 0, 0},   {6.5, 0, 6.5, 6.5},  {9.25, 9.25, 9.25, 9.25}, {4.25, 4.25, 4.25, 4.25},
    {0, 4.875, 0, 0},   {7, 0, 4.25, 12.5},     {0, 7.5, 0, 0},           {16, 0, 5, 36},
    {0, 7.5, 0, 0},     {10, 0, 4.25, 28},      {0, 5.125, 0, 5.125},     {0, 0, 0, 0},
    {0, 0, 0, 0},       {0, 0, 0, 0},        {0, 3.5, 0, 0},           {0, 2.875, 0, 0},
    {5.1, 0, 5.125, 5.125}, {10, 9.25, 0, 0}, {0, 10.25, 0, 0},        {9.5, 0, 9.5, 9.5},
    {0, 4.25, 0, 4.25}, {3.5, 3.5, 3.5, 3.5}, {5, 10, 10, 0},          {24.3, 46.125, 51.25, 9.375},
    {0, 6.5, 0, 0},     {6.5, 0, 6.5, 0},    {9.25, 9.25, 9.25, 0},    {9.2, 0, 9.2, 0},
    {8.75, 0, 8.75, 0}, {9.2, 0, 9.2, 0},    {6, 6, 6, 6},
};
constexpr double kD9Zz[31][4] = {
    {0, 0, 0, 0},       {0, 0, 0, 0},        {9.25, 9.25, 9.25, 9.25}, {4.25, 4.25, 4.25, 4.25},
    {0, 4.875, 0, 0},   {7, 0, 4.375, 12.5}, {0, 7.5, 0, 0},           {16, 0, 25.5, 36},
    {0, 7.5, 0, 0},     {10, 0, 10, 28},     {0, 5.125, 0, 5.125},     {0, 0, 0, 0},
    {0, 0, 0, 0},       {0, 0, 0, 0},        {0, 3.5, 0, 0},           {0, 2.875, 0, 0},
    {5.1, 0, 5.125, 5.125}, {10, 9.25, 0, 0}, {0, 10.25, 0, 0},        {9.5, 0, 9.5, 9.5},
    {0, 4.25, 0, 4.25}, {0, 0, 0, 0},        {5, 10, 10, 0},           {39.5, 54.75, 51.25, 19.625},
    {0, 0, 0, 0},       {0, 0, 0, 0},        {0, 0, 0, 0},             {9.2, 0, 0, 0},
    {0, 0, 0, 0},       {9.2, 0, 0, 0},      {6, 6, 6, 6},
};

} // namespace

void Set_ZoomRate(int zoomIndex, ZoomFactor& zoom)
{
    platform::ZoomStep step;
    if (!platform::zoomStep(zoomIndex, step))
        return;
    zoom.rate = step.rate;
    zoom.fontSize = step.fontSize;
}

void Spd_ApplyZoom(GridModel& grid, const ZoomFactor& zoom, int scaleRows, int scaleCols, HeaderRow header)
{
    const double r = zoom.rate;
    grid.setRedraw(false);
    grid.setColWidth(0, kRowHeaderWidth * r);
    grid.setRowHeight(0, headerHeight(header) * r);
    if (scaleCols == 1)
        for (int c = 1; c <= grid.maxCols(); ++c)
            grid.setColWidth(c, grid.colWidth(c) * r);
    if (scaleRows == 1)
        grid.setRowHeight(platform::kGridAll, kRowHeight * r);
    grid.setFontSize(CellRange::all(), zoom.fontSize);
    grid.setRedraw(true);
}

void Spd_ResetZoom(GridModel& grid, const ZoomFactor& zoom, HeaderRow header)
{
    const double r = zoom.rate;
    if (r <= 0)
        return;
    // Back to the 100 % sizes: the fixed sizes as they are unzoomed, the
    // column widths divided by the factor they were multiplied by.
    grid.setRedraw(false);
    grid.setColWidth(0, kRowHeaderWidth);
    grid.setRowHeight(0, headerHeight(header));
    for (int c = 1; c <= grid.maxCols(); ++c)
        grid.setColWidth(c, grid.colWidth(c) / r);
    grid.setRowHeight(platform::kGridAll, kRowHeight);
    grid.setRedraw(true);
}

void Spd_RescaleColWidths(GridModel& grid, double fromRate, double toRate)
{
    if (fromRate <= 0 || toRate <= 0 || fromRate == toRate)
        return;
    for (int c = 1; c <= grid.maxCols(); ++c)
        grid.setColWidth(c, grid.colWidth(c) / fromRate * toRate);
}

void Spd_ResetZoomBatch(GridModel& grid, int layout, HeaderRow header)
{
    grid.setRedraw(false);
    grid.setColWidth(0, layout == 1 ? kBatchRowHeaderWidth : kRowHeaderWidth);
    grid.setRowHeight(0, headerHeight(header));
    grid.setRowHeight(platform::kGridAll, kRowHeight);
    grid.setFontSize(CellRange::all(), kGridFontSize);
    grid.setRedraw(true);
}

QString DispColWidthSection(const QString& screenCode, int mode, int roomKind)
{
    if (mode < 1 || mode > 5)
        return {};
    if (isD9(screenCode)) {
        static const char* const d9[4] = {"仕上拾い名称表示", "仕上拾いコード表示", "仕上拾い増減式表示",
                                          "仕上拾い集計科目コード表示"};
        if (mode > 4)
            return {};
        QString s = QString::fromUtf8(d9[mode - 1]);
        if (roomKind == 2)
            s += QStringLiteral("雑");
        return s;
    }
    if (isB1(screenCode)) {
        static const char* const b1[5] = {"仕上表名称表示", "仕上表コード表示", "", "仕上表細目表示",
                                          "仕上表単価・備考表示"};
        return QString::fromUtf8(b1[mode - 1]);
    }
    static const char* const ks[5] = {"科目別集計標準表示", "科目別集計名称全表示", "科目別集計科目・集計表示",
                                      "科目別集計数量表示", "科目別集計単価・備考表示"};
    return QString::fromUtf8(ks[mode - 1]);
}

QString ColWidthKey(int col) { return QStringLiteral("C%1").arg(col, 3, 10, QLatin1Char('0')); }

void Save_DispColWidth(const QString& screenCode, int mode, GridModel& grid, int roomKind, double zoomRate)
{
    const QString section = DispColWidthSection(screenCode, mode, roomKind);
    if (section.isEmpty())
        return;
    const double rate = zoomRate > 0 ? zoomRate : 1.0;
    const QString file = appIni();
    for (int c = 1; c <= lastStoredCol(screenCode, grid); ++c)
        if (!grid.isColHidden(c))
            WriteIni(file, section, ColWidthKey(c), widthText(grid.colWidth(c) / rate));
}

void Load_DispColWidth(const QString& screenCode, int mode, GridModel& grid, int roomKind)
{
    const QString section = DispColWidthSection(screenCode, mode, roomKind);
    if (section.isEmpty())
        return; // e.g. "D9" in mode 5: the widths stay as they are
    const QString file = appIni();
    for (int c = 1; c <= lastStoredCol(screenCode, grid); ++c)
        if (!grid.isColHidden(c))
            grid.setColWidth(c, widthValue(ReadIni(file, section, ColWidthKey(c))));
}

double DefaultColWidth(const QString& screenCode, int mode, int col, int roomKind, int editionCode)
{
    if (isD9(screenCode)) {
        if (mode < 1 || mode > 4 || col < 1)
            return 0;
        if (editionCode == 7 && mode == 4) {
            if (col == 8)
                return 32;
            if (col == 10)
                return 26;
            if (col == 12)
                return 5.75;
        }
        if (col > 31)
            return 0;
        return (roomKind == 2 ? kD9Zz : kD9)[col - 1][mode - 1];
    }
    static constexpr int modeIndex[6] = {-1, 0, 1, -1, 2, 3};
    if (mode < 1 || mode > 5 || modeIndex[mode] < 0 || col < 1 || col > 24)
        return 0;
    if (editionCode == 7 && mode == 1) {
        switch (col) {
        case 6: return 16;
        case 12: return 10.75;
        case 16: return 4.5;
        case 17: return 4.75;
        case 24: return 5;
        default: break;
        }
    }
    return kB1[col - 1][modeIndex[mode]];
}

void Reset_DispColWidth(const QString& screenCode, int mode, GridModel& grid, int roomKind, int editionCode)
{
    if (mode > 5)
        return;
    // Every screen but the finish take-off takes the finish list's defaults,
    // and writes and reads them in the finish list's sections.
    const QString code = isD9(screenCode) ? screenCode : QStringLiteral("B1");
    const QString section = DispColWidthSection(code, mode, roomKind);
    if (section.isEmpty())
        return;
    const QString file = appIni();
    for (int c = 1; c <= lastStoredCol(code, grid); ++c)
        if (!grid.isColHidden(c))
            WriteIni(file, section, ColWidthKey(c), widthText(DefaultColWidth(code, mode, c, roomKind, editionCode)));
    Load_DispColWidth(code, mode, grid, roomKind);
}

void Save_SpdColWidth(const GridModel& grid, const QString& section)
{
    const QString file = appIni();
    for (int c = 1; c <= grid.maxCols(); ++c)
        WriteIni(file, section, ColWidthKey(c), widthText(grid.colWidth(c)));
}

void Load_SpdColWidth(const GridModel& grid, const QString& section, QStringList& widths)
{
    const QString file = appIni();
    widths.clear();
    widths << QString();
    for (int c = 1; c <= grid.maxCols(); ++c)
        widths << ReadIni(file, section, ColWidthKey(c));
}

namespace {
const char* const kRoomListSection = "仕上部屋一覧画面サイズ";
} // namespace

FormSizeTwips Read_FormSizeS4(FormWidth wide)
{
    const QString file = appIni(), section = QString::fromUtf8(kRoomListSection);
    const QString h = ReadIni(file, section, QStringLiteral("FormHeight"));
    const QString w = ReadIni(file, section, QStringLiteral("FormWidth"));
    return {h.isEmpty() ? 6780 : widthValue(h), w.isEmpty() ? (wide == FormWidth::Wide ? 9780 : 9470) : widthValue(w)};
}

void Write_FormSizeS4(const FormSizeTwips& size, bool heightOnly)
{
    const QString file = appIni(), section = QString::fromUtf8(kRoomListSection);
    WriteIni(file, section, QStringLiteral("FormHeight"), widthText(size.height));
    if (!heightOnly)
        WriteIni(file, section, QStringLiteral("FormWidth"), widthText(size.width));
}

} // namespace func
