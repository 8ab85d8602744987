// A code and its name travel together through copy, cut, paste and clear.
#include "finishlist/clipboard.h"

#include <gtest/gtest.h>

using platform::CellRange;
namespace col = finishlist::col;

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
