// A code and its name travel together through copy, cut, paste and clear.
#include "finishlist/clipboard.h"

#include <gtest/gtest.h>

namespace clipboard_test {

using platform::CellRange;
using platform::GridModel;
namespace col = finishlist::col;

namespace {

class Host : public finishlist::HostControls {
public:
    void setPartList(const QStringList&, const QStringList&) override {}
    QString chosenPartCode() const override { return QStringLiteral("ALL"); }
    void showDisplayMode(finishlist::DisplayMode) override {}
};

} // namespace

TEST(FinishListClipboard, BlocksWidenToWholeCodeAndNamePairs)
{
    struct Case {
        int c1, c2;
        bool forClear;
        int w1, w2;
    };
    const Case cases[] = {
        {col::MatName, col::MatName, false, col::MatCode, col::MatName},     // a name cell takes its code
        {col::PartName, col::Finish, false, col::Part, col::Finish},
        {col::Finish, col::SpecCode, false, col::Finish, col::SpecName},     // ends on a code: its name too
        {col::LocName, col::Tani, false, col::LocCode, col::TaniName},
        {col::SumPartName, col::SumPartName, false, col::SumPart, col::SumPartName},
        {col::Kamoku, col::Biko, false, col::Kamoku, col::Biko},             // no pair at either end
        {col::LocName, col::SpecCode, true, col::LocCode, col::SpecCode},    // a clear widens its end only
        {col::Part, col::Finish, true, col::Part, col::MatName},             //   from column 3 or 7
        {col::MatCode, col::MatCode, true, col::MatCode, col::MatName},
    };
    for (const Case& c : cases) {
        const CellRange r = finishlist::WidenToPairs(CellRange(c.c1, 4, c.c2, 6), c.forClear);
        EXPECT_EQ(r, CellRange(c.w1, 4, c.w2, 6)) << c.c1 << "-" << c.c2 << (c.forClear ? " clear" : "");
    }
    EXPECT_EQ(finishlist::WidenToPairs(CellRange::rows(2, 3), false), CellRange::rows(2, 3));
}

// Copy, cut and clear in the cell editor with text selected in it: which
// columns take their code and name pair, and which only the selected text.
TEST(FinishListClipboard, TheCellEditorsSelectionOrThePairByColumn)
{
    struct Case {
        int col;
        // copy, cut, clear: with the whole text selected, then with part of it
        bool pair[3][2];
    };
    const Case cases[] = {
        {col::PartName, {{true, true}, {true, true}, {true, true}}},
        {col::LocName, {{true, false}, {true, true}, {true, true}}},
        {col::MatName, {{true, false}, {true, false}, {true, false}}},
        {col::SpecName, {{true, false}, {true, false}, {true, false}}},
        {col::Tani, {{true, true}, {true, true}, {false, false}}},
        {col::TaniName, {{true, true}, {true, true}, {true, true}}},
        {col::SumPartName, {{true, true}, {true, true}, {true, true}}},
        {col::Finish, {{false, false}, {false, false}, {false, false}}},
        {col::MatCode, {{false, false}, {false, false}, {false, false}}},
        {col::Biko, {{false, false}, {false, false}, {false, false}}},
    };
    const int commands[] = {0, 1, 3};
    for (const Case& c : cases)
        for (int k = 0; k < 3; ++k)
            for (int whole = 0; whole < 2; ++whole)
                EXPECT_EQ(finishlist::EditorActsOnPair(commands[k], c.col, whole == 0), c.pair[k][whole])
                    << "column " << c.col << " command " << commands[k] << (whole == 0 ? " whole" : " part");
}

// What a row operation marks: an insert or clear its rows and the row
// above; a delete the line above it when lines of the finish stay behind
// (a further line, or the lines after a first line taken out); nothing for
// a block that begins right of column 1. Edition 7 formats the cost-item
// name cell of every row an insert marks.
TEST(FinishListClipboard, RowOperationsMarkTheFinishesTheyTouch)
{
    Host host;
    GridModel g(col::kDesignCols, 20);
    finishlist::Engine e(finishlist::HostList, g, host);
    e.SaiColsAdd();
    const auto reset = [&] {
        g.clearBlock(CellRange::all());
        // Finish 1/12 with a further line, finish 2/5 with a further line.
        const char* parts[] = {"1", "", "2", ""};
        const char* finishes[] = {"12", "", "5", ""};
        for (int r = 1; r <= 4; ++r) {
            g.setText(col::Part, r, QString::fromLatin1(parts[r - 1]));
            g.setText(col::Finish, r, QString::fromLatin1(finishes[r - 1]));
            g.setText(col::Border, r, r % 2 ? QStringLiteral("1") : QString());
            g.setText(col::MatName, r, QStringLiteral("N%1").arg(r));
        }
    };
    const auto marked = [&] {
        QString m;
        for (int r = 1; r <= 5; ++r)
            m += g.text(col::Changed, r) == u"1" ? u'1' : u'.';
        return m;
    };
    struct Case {
        int op;
        CellRange sel;
        const char* marks;
    };
    const Case cases[] = {
        {finishlist::UpdDelete, CellRange::rows(2, 2), "1...."},       // a further line
        {finishlist::UpdDelete, CellRange::rows(3, 3), ".1..."},       // 2/5's first line: row 4 joins 1/12
        {finishlist::UpdDelete, CellRange::rows(3, 4), "....."},       // the whole of 2/5
        {finishlist::UpdDelete, CellRange::rows(1, 1), "....."},       // nothing above
        {finishlist::UpdInsertBlank, CellRange::rows(3, 3), ".11.."},
        {finishlist::UpdInsertBlank, CellRange(col::Finish, 3, col::MatName, 3), "....."},
        {finishlist::UpdClear, CellRange(1, 2, col::MatName, 3), "111.."},
    };
    for (const Case& c : cases) {
        reset();
        g.setSelection(c.sel);
        finishlist::B1L_UpdFlgSet(e, c.op);
        EXPECT_EQ(marked(), QString::fromLatin1(c.marks)) << "op " << c.op << " rows " << c.sel.row1 << "-" << c.sel.row2;
    }

    // Edition 7: the name cells of the marked rows locked and grey, a
    // finish's first line with the grey line along its bottom only.
    reset();
    EXPECT_FALSE(g.isLocked(col::KamokuName, 3));
    e.setEdition(7);
    g.setSelection(CellRange::rows(3, 3));
    finishlist::B1L_UpdFlgSet(e, finishlist::UpdInsertBlank);
    const platform::BorderLine grey{Qt::SolidLine, QColor(128, 128, 128)};
    for (int r : {2, 3}) {
        EXPECT_TRUE(g.isLocked(col::KamokuName, r)) << r;
        EXPECT_EQ(g.backColor(col::KamokuName, r), QColor(192, 192, 192)) << r;
        EXPECT_EQ(g.style(col::KamokuName, r).border[3], grey) << r;
    }
    EXPECT_EQ(g.style(col::KamokuName, 2).border[2], grey);
    EXPECT_NE(g.style(col::KamokuName, 3).border[2], grey);
    EXPECT_FALSE(g.isLocked(col::KamokuName, 4));
}

} // namespace clipboard_test
