/*
 * Keeps two error lists in grid models and gives their rows back to the windows that show them.
 * New errors go to the row after count_, the grid grows as needed, and the appended callback runs
 * once the row is complete. A click on the header row sorts the texts in place, and rowAt and
 * jumpRow read from the grid, so they follow the order on screen.
 */
#include "takeoff/screen/error_lists.h"

#include <algorithm>

namespace takeoff::screen {

namespace {

void setHeaders(platform::GridModel& g, std::initializer_list<const char16_t*> headers)
{
    int c = 1;
    for (const char16_t* h : headers)
        g.setText(c++, 0, QString::fromUtf16(h));
}

// Sorts rows 1..n by a column, ascending and stable; `numeric` compares the
// texts as numbers first (a text that is no number after every number).
void sortGrid(platform::GridModel& g, int n, int col, bool numeric)
{
    // Also protects the comparison below, which indexes each row by col - 1.
    if (col < 1 || col > g.maxCols() || n < 2)
        return;
    // Whole rows are copied out as text, sorted and written back, so the cells of one error stay
    // together. Only texts move, not other cell properties.
    std::vector<QStringList> rows(n);
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= g.maxCols(); ++c)
            rows[r - 1] << g.text(c, r);
    std::stable_sort(rows.begin(), rows.end(), [col, numeric](const QStringList& a, const QStringList& b) {
        const QString& x = a[col - 1];
        const QString& y = b[col - 1];
        if (numeric) {
            // As numbers "9" comes before "10" and an empty text comes last; as plain text the
            // order would be empty, "10", "9". Two texts that are both no numbers fall through to
            // the text comparison.
            bool okX = false, okY = false;
            const double vx = x.trimmed().toDouble(&okX), vy = y.trimmed().toDouble(&okY);
            if (okX != okY)
                return okX;
            if (okX)
                return vx < vy;
        }
        return x < y;
    });
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= g.maxCols(); ++c)
            g.setText(c, r, rows[r - 1][c - 1]);
}

} // namespace

FormulaErrorList::FormulaErrorList() : grid_(ColumnCount, 1)
{
    setHeaders(grid_, {u"行", u"ﾚﾍﾞﾙ", u"項  目  名", u"対          処"});
}

void FormulaErrorList::clear()
{
    // One row always remains, so it has to be blanked as well. That is why count_, not the grid's
    // row count, tells how many errors there are.
    grid_.setMaxRows(1);
    grid_.clearBlock(platform::CellRange::row(1));
    count_ = 0;
}

void FormulaErrorList::setErrorInfo(const D9_Cal::FormulaErrorRow& row)
{
    // The clear waits for the next error, so the old rows stay visible until then, and a run that
    // reports nothing keeps them.
    if (clearNext_) {
        clear();
        clearNext_ = false;
    }
    const int r = count_ + 1;
    if (grid_.maxRows() < r)
        grid_.setMaxRows(r);
    grid_.setText(Row, r, row.errorRow);
    grid_.setText(Level, r, row.errorLevel);
    grid_.setText(Content, r, row.errorContent);
    grid_.setText(Deal, r, row.errorDeal);
    // Raised before the callback, so a window that calls rowAt or count from it already finds the
    // new row.
    count_ = r;
    if (appended)
        appended();
}

D9_Cal::FormulaErrorRow FormulaErrorList::rowAt(int row) const
{
    if (row < 1 || row > count_)
        return {};
    return {grid_.text(Row, row), grid_.text(Level, row), grid_.text(Content, row), grid_.text(Deal, row)};
}

void FormulaErrorList::SS_Click(int col, int row)
{
    // The order is not kept up: errors added after a sort go to the end.
    if (row == 0)
        sortGrid(grid_, count_, col, col == Row);
}

int FormulaErrorList::jumpRow(int row) const
{
    if (row < 1 || row > count_)
        return 0;
    bool ok = false;
    // An empty, non-numeric, zero or negative line number gives 0, which means no jump.
    const int line = grid_.text(Row, row).trimmed().toInt(&ok);
    return ok && line > 0 ? line : 0;
}

RoomErrorList::RoomErrorList() : grid_(ColumnCount, 1)
{
    setHeaders(grid_, {u"区分", u"階１", u"部屋No", u"ﾚﾍﾞﾙ", u"項  目  名", u"対          処", u"キー１", u"タイプフラグ",
                       u"タイプコード"});
}

// There is no deferred clear here: rooms pile up until the caller clears the list.
void RoomErrorList::clear()
{
    grid_.setMaxRows(1);
    grid_.clearBlock(platform::CellRange::row(1));
    count_ = 0;
}

QString roomErrorKubun(QStringView floorCode, int typeFlag)
{
    // The floor code outranks the type flag, so "GG" with type flag 2 still counts as outside.
    const QStringView f = floorCode.trimmed();
    if (f == u"GG")
        return QStringLiteral("仕上拾い外部");
    if (f == u"ZZ")
        return QStringLiteral("仕上拾い雑");
    return typeFlag == 2 ? QStringLiteral("ﾀｲﾌﾟ拾い") : QStringLiteral("仕上拾い内部");
}

void RoomErrorList::setErrorInfo(const RoomErrorRow& row)
{
    const int r = count_ + 1;
    if (grid_.maxRows() < r)
        grid_.setMaxRows(r);
    const QString f = row.kai.trimmed();
    grid_.setText(Kubun, r, roomErrorKubun(row.kai, row.typeFlag));
    // The code dropped here can be recovered from the category in column 1, which rowAt does.
    grid_.setText(Kai, r, f == u"GG" || f == u"ZZ" ? QString() : row.kai);
    grid_.setText(Heya, r, row.heya);
    grid_.setText(Level, r, QStringLiteral("E"));
    grid_.setText(Content, r, QStringLiteral("数式エラー"));
    grid_.setText(Deal, r, QStringLiteral("部屋を一度開いて閉じる"));
    grid_.setText(Key, r, row.key);
    grid_.setText(TypeFlag, r, QString::number(row.typeFlag));
    grid_.setText(TypeCode, r, row.typeCd);
    count_ = r;
    if (appended)
        appended();
}

void RoomErrorList::SS_Click(int col, int row)
{
    // Key and type flag sort as numbers; the other columns, room number included, sort as text.
    if (row == 0)
        sortGrid(grid_, count_, col, col == Key || col == TypeFlag);
}

RoomErrorRow RoomErrorList::rowAt(int row) const
{
    if (row < 1 || row > count_)
        return {};
    // The floor column is left blank for the outside and miscellaneous
    // rooms; their floor code comes back from the category, so that the
    // jump opens them under their own category.
    QString kai = grid_.text(Kai, row);
    if (kai.trimmed().isEmpty()) {
        const QString kubun = grid_.text(Kubun, row);
        // Compares with the function that wrote the category, so both sides stay in step if the
        // wording changes. An ordinary room with a blank floor matches neither and keeps its
        // blank.
        if (kubun == roomErrorKubun(u"GG", 1))
            kai = QStringLiteral("GG");
        else if (kubun == roomErrorKubun(u"ZZ", 1))
            kai = QStringLiteral("ZZ");
    }
    return {kai, grid_.text(Heya, row), grid_.text(Key, row), grid_.text(TypeFlag, row).toInt(),
            grid_.text(TypeCode, row)};
}

} // namespace takeoff::screen
