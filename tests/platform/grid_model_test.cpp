// The grid's data model, headless: contents and cell types, attribute
// inheritance, block operations, clipboard text, masked restore, whole-grid
// files, and Qt's model checks.
#include "platform/grid/gridfile.h"
#include "platform/grid/gridmodel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace grid_model_test {

using namespace platform;

namespace {

// Writes "column-row" into each cell, so "3-2" names the cell a text started in and a test can
// still tell its origin after rows or columns move. Headers (column 0 and row 0) are left alone,
// because both loops start at 1. The caller owns the returned grid; the tests hold it in a
// unique_ptr.
GridModel* filledGrid(int cols, int rows)
{
    auto* m = new GridModel(cols, rows);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            m->setText(c, r, QStringLiteral("%1-%2").arg(c).arg(r));
    return m;
}

} // namespace

TEST(GridModel, CellTypesShowAndReturnTheirValues)
{
    // Grid calls take the column first and the row second, both counted from 1.
    GridModel m(6, 5);
    m.setCellType(CellRange::column(1), CellType::number(2));
    CellType money = CellType::currency(0);
    m.setCellType(CellRange::column(2), money);
    m.setCellType(CellRange::column(3), CellType::checkBox(QStringLiteral("済")));
    // The leading tab makes an empty entry 0, so 内部 is entry 1 and 外部 entry 2. The two combo index
    // checks below depend on that.
    m.setCellType(CellRange::column(4), CellType::comboBox(QStringLiteral("\t内部\t外部\t"), false));

    m.setText(1, 1, QStringLiteral("1234.5"));
    // At two decimals -0.001 rounds to zero, and the minus sign must go with the digits.
    m.setValue(1, 2, Value(-0.001));
    m.setText(2, 1, QStringLiteral("1234567"));
    m.setText(3, 1, QStringLiteral("1"));
    m.setValue(3, 2, Value(false));
    m.setText(4, 1, QStringLiteral("外部"));
    m.setText(5, 1, QStringLiteral("ｱｲｳ漢字"));

    EXPECT_EQ(m.text(1, 1), QStringLiteral("1234.50"));
    // The two decimals belong to the display: the text reads "1234.50", while the value comes back
    // as the number 1234.5.
    EXPECT_EQ(m.value(1, 1), Value(1234.5));
    EXPECT_EQ(m.text(1, 2), QStringLiteral("0.00")); // no "-0.00"
    EXPECT_EQ(m.text(2, 1), QStringLiteral("1,234,567"));
    // The scaled form counts ten-thousandths: 1,234,567 × 10,000 = 12,345,670,000. The grouping
    // commas are in the text alone.
    EXPECT_EQ(m.value(2, 1), Value(Currency::fromScaled(12345670000)));
    EXPECT_EQ(m.text(3, 1), QStringLiteral("1"));
    EXPECT_EQ(m.text(3, 2), QStringLiteral("0"));
    // A check box nobody has set is empty, which differs from the "0" of one set to false.
    EXPECT_EQ(m.text(3, 3), QString());
    EXPECT_EQ(m.comboIndex(4, 1), 2);
    m.setComboIndex(4, 2, 1);
    EXPECT_EQ(m.text(4, 2), QStringLiteral("内部"));
    EXPECT_EQ(m.text(5, 1), QStringLiteral("ｱｲｳ漢字"));
    // Number cells keep a text that is not a number as it is.
    m.setText(1, 3, QStringLiteral("abc"));
    EXPECT_EQ(m.text(1, 3), QStringLiteral("abc"));
    // Headers: letters and numbers unless given.
    EXPECT_EQ(m.text(1, 0), QStringLiteral("A"));
    EXPECT_EQ(m.text(0, 4), QStringLiteral("4"));
    m.setText(2, 0, QStringLiteral("細目\r内部\r床"));
    EXPECT_EQ(m.text(2, 0), QStringLiteral("細目\r内部\r床"));
    // Qt counts header sections from 0, so section 1 is grid column 2. The carriage returns
    // between the caption's parts must come through unchanged.
    EXPECT_EQ(m.headerData(1, Qt::Horizontal), QVariant(QStringLiteral("細目\r内部\r床")));
}

// A column a screen leaves without a caption shows a blank header, not its
// letter; headers never given a text keep their letters and numbers, an
// Empty value gives them back, and no caption counts as data.
TEST(GridModel, AHeaderGivenAnEmptyTextShowsBlank)
{
    // Six columns but five captions: column 6 stays untouched and shows that the letters survive
    // beside blank captions.
    GridModel m(6, 5);
    m.setText(3, 2, QStringLiteral("x"));
    // Taken before any caption is set, so the same check further down proves that captions as far
    // as column 5 do not move it.
    EXPECT_EQ(m.lastDataCol(), 3);
    const char* heads[] = {"ﾀｲ", "ﾌﾟ", "", "名称", ""};
    for (int c = 1; c <= 5; ++c)
        m.setText(c, 0, QString::fromUtf8(heads[c - 1]));
    m.setText(0, 2, QString());
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(m.text(c, 0), QString::fromUtf8(heads[c - 1])) << c;
        EXPECT_EQ(m.headerData(c - 1, Qt::Horizontal), QVariant(QString::fromUtf8(heads[c - 1]))) << c;
    }
    EXPECT_EQ(m.text(6, 0), QStringLiteral("F"));
    EXPECT_EQ(m.text(0, 2), QString());
    EXPECT_EQ(m.text(0, 3), QStringLiteral("3"));
    EXPECT_EQ(m.lastDataCol(), 3);
    EXPECT_EQ(m.lastDataRow(), 2);
    // An Empty value and an empty text differ here: the empty text set in the loop blanked this
    // header, and the Empty value removes that setting so that "E" returns.
    m.setValue(5, 0, Value());
    EXPECT_EQ(m.text(5, 0), QStringLiteral("E"));
    // Clearing the whole grid keeps the captions, the blank ones too.
    m.clearBlock(CellRange::all());
    EXPECT_EQ(m.text(3, 0), QString());
    EXPECT_EQ(m.text(4, 0), QStringLiteral("名称"));
    // 0 means no data at all, since data columns start at 1. The captions that outlive the
    // clearing are not counted.
    EXPECT_EQ(m.lastDataCol(), 0);
}

TEST(GridModel, AttributesInheritCellOverRowOverColumnOverDefault)
{
    // Cell (2, 3) is covered by all four levels: yellow from the grid, green from its column, blue
    // from its row and red of its own. The other cells checked each lack one or more levels and
    // show the next one down.
    GridModel m(5, 5);
    m.setBackColor(CellRange::all(), Qt::yellow);
    m.setBackColor(CellRange::column(2), Qt::green);
    m.setBackColor(CellRange::row(3), Qt::blue);
    m.setBackColor({2, 3}, Qt::red);
    EXPECT_EQ(m.backColor(1, 1), QColor(Qt::yellow));
    EXPECT_EQ(m.backColor(2, 1), QColor(Qt::green));
    EXPECT_EQ(m.backColor(1, 3), QColor(Qt::blue));
    EXPECT_EQ(m.backColor(2, 3), QColor(Qt::red));
    // A later whole-column setting replaces the cells' own in that column.
    m.setBackColor(CellRange::column(2), Qt::cyan);
    // Setting the column removed the cell's own red, so (2, 3) falls back to its row's blue, which
    // outranks the new cyan. In row 4, which has no colour of its own, the cyan shows.
    EXPECT_EQ(m.backColor(2, 3), QColor(Qt::blue)); // the row still wins
    EXPECT_EQ(m.backColor(2, 4), QColor(Qt::cyan));
    // Other attributes are untouched by a colour change.
    m.setLocked(CellRange(1, 1, 3, 2), true);
    EXPECT_TRUE(m.isLocked(3, 2));
    EXPECT_FALSE(m.isLocked(4, 2));
    // A cell is protected when it is locked and the grid's protection is on, as it is in a new
    // grid. Switching protection off frees the cell without removing its lock.
    EXPECT_TRUE(m.isProtectedCell(3, 2));
    m.setProtected(false);
    EXPECT_FALSE(m.isProtectedCell(3, 2));
    m.setBorder(CellRange::row(4), BorderTop | BorderBottom, {Qt::SolidLine, Qt::black});
    // border[2] is the top side: the file test below sets BorderBottom alone and finds it in
    // border[3]. Index 0 belongs to a side that was not asked for and must stay without a pen.
    EXPECT_EQ(m.style(5, 4).border[2].style, Qt::SolidLine);
    EXPECT_EQ(m.style(5, 4).border[0].style, Qt::NoPen);
    // Number cells align right unless told otherwise.
    m.setCellType(CellRange::column(5), CellType::number());
    EXPECT_EQ(m.style(5, 1).horizontal(), Qt::AlignRight);
    m.setHAlign({5, 1}, Qt::AlignLeft);
    EXPECT_EQ(m.style(5, 1).horizontal(), Qt::AlignLeft);
}

TEST(GridModel, SparseStorageAndLastDataCells)
{
    // 756 × 20,000 is 15,120,000 cells, so a limit of 2,000,000 leaves no room for even one byte
    // per cell. Storage has to grow with what is filled, not with the grid's size.
    GridModel m(756, 20000);
    EXPECT_EQ(m.lastDataRow(), 0);
    EXPECT_LT(m.memoryUsage(), 2'000'000u);
    m.setText(700, 15000, QStringLiteral("x"));
    m.setText(3, 20, QStringLiteral("y"));
    EXPECT_EQ(m.lastDataRow(), 15000);
    EXPECT_EQ(m.lastDataCol(), 700);
    // Writing an empty text takes the cell out of the data. The last row and column must then
    // shrink back to (3, 20) instead of staying at the furthest cell ever used.
    m.setText(700, 15000, QString());
    EXPECT_EQ(m.lastDataRow(), 20);
    EXPECT_EQ(m.lastDataCol(), 3);
    // A coloured but empty cell is no data.
    m.setBackColor({9, 50}, Qt::red);
    EXPECT_EQ(m.lastDataRow(), 20);
    // Only (3, 20) is left: the emptied cell and the coloured one do not count.
    EXPECT_EQ(m.filledCellCount(), 1u);
}

TEST(GridModel, RowAndColumnInsertDeleteKeepTheCount)
{
    std::unique_ptr<GridModel> m(filledGrid(4, 6));
    m->setRowHeight(2, 20);
    m->setBackColor(CellRange::row(2), Qt::red);
    // Two rows go in before row 2, so old rows 2, 3 and 4 become 4, 5 and 6. The grid does not
    // grow to hold the rest.
    m->insertRows(2, 2);
    EXPECT_EQ(m->maxRows(), 6);
    EXPECT_EQ(m->text(1, 2), QString());
    EXPECT_EQ(m->text(1, 4), QStringLiteral("1-2"));
    EXPECT_EQ(m->backColor(1, 4), QColor(Qt::red)); // attributes move with the row
    EXPECT_EQ(m->rowHeight(4), 20);
    EXPECT_EQ(m->text(1, 6), QStringLiteral("1-4")); // old rows 5, 6 dropped off
    // Rows 4, 5 and 6 move up to 1, 2 and 3 and blank rows fill the end, which is why the last
    // data row is 3 while the grid still has 6.
    m->deleteRows(1, 3);
    EXPECT_EQ(m->text(1, 1), QStringLiteral("1-2"));
    EXPECT_EQ(m->text(1, 3), QStringLiteral("1-4"));
    EXPECT_EQ(m->text(1, 4), QString());
    EXPECT_EQ(m->lastDataRow(), 3);

    // Row 1 now holds "1-2" to "4-2". The new column 2 pushes "2-2" and "3-2" one to the right,
    // and "4-2" falls off the end.
    m->insertColumns(2, 1);
    EXPECT_EQ(m->text(2, 1), QString());
    EXPECT_EQ(m->text(3, 1), QStringLiteral("2-2"));
    EXPECT_EQ(m->text(4, 1), QStringLiteral("3-2"));
    // Removes "1-2" and the blank column, so "2-2" moves from column 3 to column 1.
    m->deleteColumns(1, 2);
    EXPECT_EQ(m->text(1, 1), QStringLiteral("2-2"));
}

TEST(GridModel, ArraysAreRowFirstAndClearKeepsFormatting)
{
    GridModel m(5, 5);
    // The array is indexed row first, the reverse of the grid's column first. Placed at column 2,
    // row 2, its element (1, 3) lands in column 4, row 2.
    GridArray a(2, 3);
    a.at(1, 1) = Value(QStringLiteral("a"));
    a.at(1, 3) = Value(3);
    a.at(2, 2) = Value(2.5);
    m.setBackColor({3, 2}, Qt::red);
    m.setArray(2, 2, a);
    EXPECT_EQ(m.text(2, 2), QStringLiteral("a"));
    EXPECT_EQ(m.text(4, 2), QStringLiteral("3"));
    EXPECT_EQ(m.text(3, 3), QStringLiteral("2.5"));
    EXPECT_EQ(m.backColor(3, 2), QColor(Qt::red));
    // The range is given as left, top, right, bottom: columns 2 to 4 and rows 2 to 3, hence two
    // rows of three.
    const GridArray b = m.getArray(CellRange(2, 2, 4, 3));
    ASSERT_EQ(b.rows(), 2);
    ASSERT_EQ(b.cols(), 3);
    EXPECT_EQ(b.at(1, 3), Value(QStringLiteral("3"))); // an edit cell's value is its text
    // A cell without contents reads back as an Empty value, not as an empty text.
    EXPECT_TRUE(b.at(1, 2).isEmpty());
    m.clearBlock(CellRange::all());
    EXPECT_EQ(m.lastDataRow(), 0);
    EXPECT_EQ(m.backColor(3, 2), QColor(Qt::red));
}

// A block spanning separate runs of columns goes in at once: empty rows take
// its values, a row holding cells merges them (a written cell keeps its
// style, an empty value clears it, cells outside the columns stay), and
// what falls beyond the grid is dropped.
TEST(GridModel, ArraysOverSeparateColumnRunsMergeWithWhatRowsHold)
{
    // Row 2 gets contents and a colour beforehand while rows 3 and 4 stay empty, so one call has
    // to handle both kinds of row.
    GridModel m(30, 4);
    m.setText(1, 2, QStringLiteral("old1"));
    m.setText(2, 2, QStringLiteral("keep"));
    m.setText(25, 2, QStringLiteral("old25"));
    m.setBackColor({3, 2}, Qt::red);
    GridArray a(4, 4); // columns 1, 3, 25, 40 (40 is beyond the grid)
    // An empty string here leaves its array element Empty. In row 2 that tests clearing, and array
    // row 3 writes nothing at all.
    const char* texts[4][4] = {{"a1", "", "a25", "a40"}, {"b1", "b3", "", "b40"}, {"", "", "", ""}, {"d1", "", "", ""}};
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c)
            if (*texts[r - 1][c - 1])
                a.at(r, c) = Value(QString::fromUtf8(texts[r - 1][c - 1]));
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    // Four array rows from grid row 2 would reach row 5, but the grid ends at 4, so "d1" is
    // dropped. The array is changed by the call: values are moved out of the rows written, and a
    // caller who wants to use it again must fill it again.
    GridFile::setArrayColumns(m, 2, a, 4, {1, 3, 25, 40});
    EXPECT_TRUE(a.at(1, 1).isEmpty()); // taken over
    EXPECT_TRUE(a.at(2, 2).isEmpty());
    struct Cell {
        int col, row;
        const char* text;
    };
    // Column 30 is checked because it is the grid's last: "a40", meant for column 40, must be
    // dropped and not squeezed into it.
    for (const Cell& c : std::vector<Cell>{{1, 2, "a1"},  {2, 2, "keep"}, {3, 2, ""},  {25, 2, "a25"}, {1, 3, "b1"},
                                           {3, 3, "b3"},  {25, 3, ""},    {1, 4, ""},  {3, 4, ""},     {30, 2, ""}})
        EXPECT_EQ(m.text(c.col, c.row), QString::fromUtf8(c.text)) << c.col << "," << c.row;
    EXPECT_EQ(m.backColor(3, 2), QColor(Qt::red));
    EXPECT_EQ(m.lastDataRow(), 3); // the array's fourth row is beyond the grid
    EXPECT_EQ(m.lastDataCol(), 25);
    // The five are "a1", "keep" and "a25" in row 2, and "b1" and "b3" in row 3.
    EXPECT_EQ(m.filledCellCount(), 5u);
    // One signal covers the whole block, from the first to the last listed column inside the grid
    // and down to row 4, although row 4 received only empty values.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), m.cellIndex(1, 2));
    EXPECT_EQ(changed[0][1].toModelIndex(), m.cellIndex(25, 4));

    // The same array again, for its first row only.
    a.at(1, 1) = Value(QStringLiteral("z"));
    a.at(2, 1) = Value(QStringLiteral("y"));
    // With a row count of 1 the second array row is neither written nor emptied: grid row 2 keeps
    // "a1" and the array keeps "y".
    GridFile::setArrayColumns(m, 1, a, 1, {1, 3, 25, 40});
    EXPECT_EQ(m.text(1, 1), QStringLiteral("z"));
    EXPECT_EQ(m.text(1, 2), QStringLiteral("a1"));
    EXPECT_EQ(a.at(2, 1), Value(QStringLiteral("y")));
}

TEST(GridModel, SortByHiddenKeyColumns)
{
    GridModel m(3, 6);
    // 0 stands for no key: the loop turns it into an Empty value. Column 1 holds each row's
    // starting number, so the order after sorting can be read from it.
    const int keys[] = {3, 1, 2, 1, 0};
    for (int r = 1; r <= 5; ++r) {
        m.setValue(3, r, keys[r - 1] ? Value(keys[r - 1]) : Value());
        m.setText(1, r, QString::number(r));
    }
    m.setText(2, 2, QStringLiteral("b"));
    m.setText(2, 4, QStringLiteral("a"));
    m.setColHidden(3, true);
    // Each pair is a column and whether it sorts ascending. Rows 2 and 4 tie on key 1, and column
    // 2 then puts "a" (row 4) before "b" (row 2). Hiding column 3 does not stop it from being a
    // key.
    m.sortRows(1, 5, {{3, true}, {2, true}});
    QStringList order;
    for (int r = 1; r <= 5; ++r)
        order << m.text(1, r);
    // keys 1 (a before b), 2, 3, then the empty key last
    EXPECT_EQ(order, (QStringList{"4", "2", "3", "1", "5"}));
}

TEST(GridModel, TabSeparatedTextRoundTrip)
{
    GridModel m(4, 4);
    m.setText(1, 1, QStringLiteral("名称"));
    m.setText(2, 1, QStringLiteral("two\nlines"));
    m.setText(1, 2, QStringLiteral("\"q"));
    const QString tsv = m.toTsv(CellRange(1, 1, 2, 2));
    // A field holding a line break or a quote is put in quotes and its own quotes are doubled, so
    // "q with its one leading quote becomes """q". The empty cell adds nothing after the tab, and
    // the last row ends in CR LF too.
    EXPECT_EQ(tsv, QStringLiteral("名称\t\"two\nlines\"\r\n\"\"\"q\"\t\r\n"));

    GridModel n(4, 4);
    n.setLocked({2, 3}, true);
    const CellRange got = n.pasteTsv(1, 2, tsv);
    // The result is the block the text covered: two columns and two rows from (1, 2). The line
    // break inside quotes must not count as a row end, or the block would be three rows high.
    EXPECT_EQ(got, CellRange(1, 2, 2, 3));
    EXPECT_EQ(n.text(2, 2), QStringLiteral("two\nlines"));
    EXPECT_EQ(n.text(1, 3), QStringLiteral("\"q"));
    // Spreadsheet text: LF rows, no trailing row end, a block wider than the grid.
    const auto rows = GridModel::parseTsv(QStringLiteral("a\tb\nc"));
    ASSERT_EQ(rows.size(), 2u);
    // The short row keeps its one field; it is not padded to the width of the row above.
    EXPECT_EQ(rows[1], QStringList{QStringLiteral("c")});
    // Columns 3 and 4 take "x" and "y"; "z" would need a column 5 and is dropped.
    n.pasteTsv(3, 4, QStringLiteral("x\ty\tz\r\n"));
    EXPECT_EQ(n.text(4, 4), QStringLiteral("y"));
    // A locked cell is left alone while the grid is protected.
    n.setText(2, 3, QStringLiteral("keep"));
    // The setText just above did write to this locked cell: the lock holds back pasting, not the
    // program's own writes.
    n.pasteTsv(2, 3, QStringLiteral("over"));
    EXPECT_EQ(n.text(2, 3), QStringLiteral("keep"));
}

TEST(GridModel, MaskedRestoreOfColumns)
{
    std::unique_ptr<GridModel> m(filledGrid(4, 3));
    // The bounds here are rows first, then columns: rows 2 to 3, columns 1 to 4.
    const TextSnapshot s = m->saveTexts(2, 3, 1, 4);
    m->clearBlock(CellRange(1, 2, 4, 3));
    // column 1 back, column 2 stays cleared, column 3 emptied, 4 beyond the mask
    m->setText(2, 2, QStringLiteral("new"));
    // The mask is indexed by column number, so its first entry belongs to the row headers in
    // column 0. Column 1 has 0 and is restored, column 2 has 1 and keeps "new", column 3 has 2 and
    // ends empty. Column 4 has no entry, and its saved text does not come back.
    m->restoreTexts(s, 2, 1, 4, {1, 0, 1, 2});
    EXPECT_EQ(m->text(1, 2), QStringLiteral("1-2"));
    EXPECT_EQ(m->text(1, 3), QStringLiteral("1-3"));
    EXPECT_EQ(m->text(2, 2), QStringLiteral("new"));
    EXPECT_EQ(m->text(3, 2), QString());
    EXPECT_EQ(m->text(4, 2), QString());
}

TEST(GridModel, WholeGridFileRestoresEverythingAndRefusesDamage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("g.tmp"));
    GridModel m(5, 8);
    m.setCellType(CellRange::column(2), CellType::comboBox(QStringLiteral("A\tB\t")));
    m.setCellType({3, 4}, CellType::number(3));
    m.setCellType(CellRange::column(4), CellType::edit(8, platform::CharSet::SingleByte));
    m.setValue(3, 4, Value(1.25));
    m.setText(2, 1, QStringLiteral("B"));
    m.setText(1, 0, QStringLiteral("見出し"));
    m.setLocked(CellRange::row(2), true);
    m.setLockColors(QColor(200, 200, 200));
    m.setColWidth(4, 12.5);
    m.setColHidden(5, true);
    m.setFrozenCols(1);
    m.setBorder({1, 1}, BorderBottom, {Qt::DashLine, Qt::blue});
    QString err;
    ASSERT_TRUE(m.saveToFile(path, false, &err)) << err.toStdString();

    // Starts with another size and no formatting, so whatever the checks find must have come from
    // the file.
    GridModel n(2, 2);
    ASSERT_TRUE(n.loadFromFile(path, &err)) << err.toStdString();
    EXPECT_EQ(n.maxCols(), 5);
    EXPECT_EQ(n.maxRows(), 8);
    EXPECT_EQ(n.text(3, 4), QStringLiteral("1.250"));
    EXPECT_EQ(n.comboIndex(2, 1), 1);
    EXPECT_EQ(n.cellType(4, 1).charSet, platform::CharSet::SingleByte);
    EXPECT_EQ(n.text(1, 0), QStringLiteral("見出し"));
    EXPECT_TRUE(n.isLocked(4, 2));
    EXPECT_FALSE(n.isLocked(4, 3));
    EXPECT_EQ(n.lockBackColor(), QColor(200, 200, 200));
    EXPECT_DOUBLE_EQ(n.colWidth(4), 12.5);
    EXPECT_TRUE(n.isColHidden(5));
    EXPECT_EQ(n.frozenCols(), 1);
    EXPECT_EQ(n.style(1, 1).border[3], (BorderLine{Qt::DashLine, Qt::blue}));

    // A damaged file: a message, and the grid stays as it was.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Opening for reading and writing does not cut the file, so seven bytes change in the middle
    // and the length stays the same. The damage has to be noticed from the contents.
    f.seek(40);
    f.write("garbage");
    f.close();
    EXPECT_FALSE(n.loadFromFile(path, &err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("ファイルが壊れています。")));
    // A load must therefore check the file before it replaces anything in the grid.
    EXPECT_EQ(n.text(3, 4), QStringLiteral("1.250"));
    EXPECT_FALSE(n.loadFromFile(dir.filePath(QStringLiteral("none")), &err));
    QFile other(dir.filePath(QStringLiteral("x.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not a grid file at all, just text");
    other.close();
    // A file of another kind gets a message of its own, apart from the one for a damaged grid
    // file.
    EXPECT_FALSE(n.loadFromFile(other.fileName(), &err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("グリッドのファイルではありません。")));

    // A snapshot is the same file, written in place over an older one.
    ASSERT_TRUE(m.saveToFile(path, false));
    QFile whole(path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    const QString snapshot = dir.filePath(QStringLiteral("s.tmp"));
    {
        // The older file is twice as long, so a snapshot that did not cut it to the new length
        // would leave a tail of x and fail the byte comparison. The inner block closes the file
        // before the snapshot is written.
        QFile older(snapshot);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write(QByteArray(bytes.size() * 2, 'x'));
    }
    ASSERT_TRUE(m.saveSnapshot(snapshot, &err)) << err.toStdString();
    QFile snap(snapshot);
    ASSERT_TRUE(snap.open(QIODevice::ReadOnly));
    EXPECT_EQ(snap.readAll(), bytes);
    // Missing folders are not created; the save fails with a message.
    EXPECT_FALSE(m.saveSnapshot(dir.filePath(QStringLiteral("no/such/folder/s.tmp")), &err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("ファイルに書き込めません。")));

    // Data only: contents come back into the grid's own formatting.
    ASSERT_TRUE(m.saveToFile(path, true));
    // This grid has the red cell but not the saved combo box column. After the load "B" must be
    // there and the red must still show.
    GridModel d(5, 8);
    d.setBackColor({2, 1}, Qt::red);
    ASSERT_TRUE(d.loadFromFile(path));
    EXPECT_EQ(d.text(2, 1), QStringLiteral("B"));
    EXPECT_EQ(d.backColor(2, 1), QColor(Qt::red));
}

TEST(GridModel, PassesQtModelChecksThroughChanges)
{
    GridModel m(6, 10);
    // The tester listens to the model's signals and aborts on the first broken rule. The calls
    // below that have no expectation of their own are therefore still checked, and the growing,
    // inserting, deleting, sorting and shrinking are there for it.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    m.setText(2, 3, QStringLiteral("x"));
    EXPECT_EQ(changed.count(), 1);
    m.setCellType(CellRange::column(3), CellType::checkBox());
    // Goes through Qt's own setData, as a view does when the user ticks the box; the cell then
    // holds "1".
    m.setData(m.cellIndex(3, 1), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(m.text(3, 1), QStringLiteral("1"));
    m.setMaxRows(20);
    m.setMaxCols(3);
    m.insertRows(2, 3);
    m.deleteRows(1, 2);
    m.sortRows(1, 20, {{2, false}});
    m.setMaxRows(4);
    // Redraw off collects changes into one update.
    changed.clear();
    // Four writes follow without a signal, and switching redraw on again sends a single one for
    // all of them.
    m.setRedraw(false);
    for (int r = 1; r <= 4; ++r)
        m.setText(1, r, QStringLiteral("y"));
    EXPECT_EQ(changed.count(), 0);
    m.setRedraw(true);
    EXPECT_EQ(changed.count(), 1);
    // Column 1 holds plain edit cells, so no check box may be offered there. The lock set next
    // also takes away editing, as the grid is protected from the start.
    EXPECT_FALSE(m.flags(m.cellIndex(1, 1)) & Qt::ItemIsUserCheckable);
    m.setLocked({1, 1}, true);
    EXPECT_FALSE(m.flags(m.cellIndex(1, 1)) & Qt::ItemIsEditable);
}

TEST(GridModelSelection, BlockOptionsAndSingleSelection)
{
    platform::GridModel g(5, 10);
    // The active cell is what the selection falls back to whenever a requested block is not
    // allowed.
    g.setActiveCell(2, 3);
    g.setSelBlockOptions(platform::GridModel::SelRows);
    g.setSelection(platform::CellRange(1, 1, 3, 3)); // a cell block is not allowed
    EXPECT_EQ(g.selection(), platform::CellRange(2, 3));
    g.setSelection(platform::CellRange::rows(2, 4));
    EXPECT_EQ(g.selection(), platform::CellRange::rows(2, 4));
    // Narrowing the options acts on the existing selection at once: rows 2 to 4 shrink to the
    // active cell without another setSelection.
    g.setSelBlockOptions(platform::GridModel::SelNone);
    EXPECT_EQ(g.selection(), platform::CellRange(2, 3));
    // Rows and blocks, never whole columns or the sheet.
    g.setSelBlockOptions(platform::GridModel::SelRows | platform::GridModel::SelBlocks | platform::GridModel::SelNoColumns);
    g.setSelection(platform::CellRange(1, 1, 3, 3));
    EXPECT_EQ(g.selection(), platform::CellRange(1, 1, 3, 3));
    g.setSelection(platform::CellRange::rows(2, 4));
    EXPECT_EQ(g.selection(), platform::CellRange::rows(2, 4));
    // A refused request does not keep the previous selection: rows 2 to 4 were selected, and the
    // active cell replaces them.
    g.setSelection(platform::CellRange::columns(1, 2));
    EXPECT_EQ(g.selection(), platform::CellRange(2, 3));
    g.setSelection(platform::CellRange::all());
    EXPECT_EQ(g.selection(), platform::CellRange(2, 3));
    // Allows every kind of block again, so what follows depends on the operation mode alone.
    g.setSelBlockOptions(platform::GridModel::SelAll);

    // In this mode the selection is the active cell's whole row and moves with it, from row 3 to
    // row 5, and cells cannot be edited. Returning to Normal shrinks it to the active cell and
    // allows editing again.
    g.setOperationMode(platform::GridModel::OperationMode::SingleSelection);
    EXPECT_EQ(g.selection(), platform::CellRange::row(3));
    g.setActiveCell(1, 5);
    EXPECT_EQ(g.selection(), platform::CellRange::row(5));
    EXPECT_FALSE(g.flags(g.cellIndex(1, 5)) & Qt::ItemIsEditable);
    g.setOperationMode(platform::GridModel::OperationMode::Normal);
    EXPECT_TRUE(g.flags(g.cellIndex(1, 5)) & Qt::ItemIsEditable);
    EXPECT_EQ(g.selection(), platform::CellRange(1, 5));
}

} // namespace grid_model_test
