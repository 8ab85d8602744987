// The print window's enable rules as tables: the ranges of a calculation
// sheet, the timber summary, the proof list and the type take-off's sheet,
// from what is ticked and chosen.
#include "reports/selection/window_rules.h"

#include <gtest/gtest.h>

namespace window_rules_test {

using namespace FPrint_logic;

namespace {

TEST(PrintWindowRules, CalculationSheetRange)
{
    // report, range, naigai, class chosen, has classes, no floors, both floors
    struct Case {
        const char* what;
        SheetRangeChoice choice;
        SheetRangeState state; // heads, floors, rooms, clear floors, clear rooms
    };
    const std::vector<Case> cases = {
        {"sheet not ticked", {false, true, 1, true, true, false, true}, {false, false, false, false, false}},
        {"range not ticked", {true, false, 1, true, true, false, true}, {false, false, false, false, false}},
        {"no 内外", {true, true, 0, false, false, false, false}, {true, false, false, true, true}},
        {"内部, classes but none chosen", {true, true, 1, false, true, false, true}, {true, false, false, true, true}},
        {"内部, a class, one floor end", {true, true, 1, true, true, false, false}, {true, true, false, false, true}},
        {"内部, a class, both floor ends", {true, true, 1, true, true, false, true}, {true, true, true, false, false}},
        {"内部, no classes, both ends", {true, true, 1, false, false, false, true}, {true, true, true, false, false}},
        {"内部, floor mode none", {true, true, 1, true, true, true, false}, {true, false, true, false, false}},
        {"外部, classes but none chosen", {true, true, 2, false, true, false, true}, {true, false, false, true, true}},
        {"外部, a class", {true, true, 2, true, true, false, true}, {true, false, true, true, false}},
        {"外部, no classes", {true, true, 2, false, false, false, false}, {true, false, true, true, false}},
        {"雑, classes but none chosen", {true, true, 3, false, true, false, false}, {true, false, true, true, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SheetRange(c.choice), c.state) << c.what;
}

TEST(PrintWindowRules, TimberSummaryRange)
{
    // report, range, naigai, class chosen, has 内部 classes
    struct Case {
        const char* what;
        TimberRangeChoice choice;
        TimberRangeState state; // heads, floors
    };
    const std::vector<Case> cases = {
        {"summary not ticked", {false, true, 1, true, false}, {false, false}},
        {"range not ticked", {true, false, 1, true, false}, {false, false}},
        {"内部, a class", {true, true, 1, true, true}, {true, true}},
        {"内部, classes but none chosen", {true, true, 1, false, true}, {true, false}},
        {"内部, no classes", {true, true, 1, false, false}, {true, true}},
        {"外部", {true, true, 2, true, false}, {true, false}},
        {"no 内外", {true, true, 0, false, false}, {true, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimberRange(c.choice), c.state) << c.what;
}

TEST(PrintWindowRules, ProofListAndTypeSheetRanges)
{
    // report, range, screen chosen
    struct Proof {
        bool report, range, screen;
        ProofRangeState state; // screen list, SEQ numbers
    };
    const std::vector<Proof> proofs = {
        {false, true, true, {false, false}},
        {true, false, true, {false, false}},
        {true, true, false, {true, false}},
        {true, true, true, {true, true}},
    };
    for (const Proof& c : proofs)
        EXPECT_EQ(ProofRange(c.report, c.range, c.screen), c.state) << c.report << c.range << c.screen;

    // report, range, class chosen, both types chosen
    struct Type {
        bool report, range, cls, types;
        TypeSheetRangeState state; // heads, types, floors
    };
    const std::vector<Type> types = {
        {false, true, true, true, {false, false, false}},
        {true, false, true, true, {false, false, false}},
        {true, true, false, true, {true, false, false}},
        {true, true, true, false, {true, true, false}},
        {true, true, true, true, {true, true, true}},
    };
    for (const Type& c : types)
        EXPECT_EQ(TypeSheetRange(c.report, c.range, c.cls, c.types), c.state) << c.report << c.range << c.cls << c.types;
}

} // namespace

} // namespace window_rules_test
