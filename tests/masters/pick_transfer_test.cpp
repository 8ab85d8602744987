// A picked row written into the calling screen by the screen's rule table,
// on grid models with the receiving screens' column layouts.
#include "masters/pickers/picker_state.h"
#include "masters/pickers/transfer.h"
#include "platform/grid/gridmodel.h"

#include <QObject>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace pick_transfer_test {

using namespace pickers;
// The pickers' forms, not the name checks' namespace of the same name.
namespace Func_name = pickers::Func_name;
using platform::GridModel;

namespace {

// A screen that takes picks, with the grids and flags the rules touch.
class FakeReceiver : public QObject, public PickReceiver {
public:
    explicit FakeReceiver(ReceiverForm f) : form(f) {}
    ReceiverForm form;
    bool takes = true;
    RecordedCell cell;
    // Owns the grid models by control name. A control that no test has asked grid() for is absent,
    // and pickGrid() then answers nullptr for it.
    std::map<QString, std::unique_ptr<GridModel>> grids;
    // Receives one line for each followUp() and saveUndo() call, in call order, so a test that
    // compares the whole list checks the order too. markChanged() leaves no line here and is
    // counted in `changed` instead.
    QStringList log;
    int changed = 0;
    QString kamoku;
    int edition = 0;
    bool heyaOff = false;
    int takeoff = 1;
    // Picks handed over whole through takePick() rather than written into grid cells.
    std::vector<Pick> whole;

    // Creates the model on first use with empty cells. The reference stays valid while further
    // grids are added, because the map holds pointers and not the models themselves.
    GridModel& grid(const QString& name)
    {
        auto& g = grids[name];
        if (!g)
            g = std::make_unique<GridModel>(800, 50);
        return *g;
    }
    ReceiverForm receiverForm() const override { return form; }
    bool takesPicks() const override { return takes; }
    RecordedCell recordedCell() const override { return cell; }
    // Looks up without creating, unlike grid(): a rule that names a control the test did not set
    // up gets nullptr and not a fresh empty grid that would hide the mistake.
    GridModel* pickGrid(const QString& control) override
    {
        auto it = grids.find(control);
        return it == grids.end() ? nullptr : it->second.get();
    }
    void followUp(FollowUp what, const QString& control, int col, int row) override
    {
        // Indexed by the numeric value of FollowUp, so the words must stand in the order of its
        // enumerators. A new enumerator needs a word here, or the index runs past the array.
        static const char* names[] = {"name", "leave", "row", "refresh"};
        // Column comes before row: a name lookup at column 7 of row 2 reads "name SS_B1L 7,2".
        // RecordedCell has them the other way round, row first.
        log << QStringLiteral("%1 %2 %3,%4").arg(QLatin1String(names[static_cast<int>(what)]), control).arg(col).arg(row);
    }
    void markChanged() override { ++changed; }
    void saveUndo(const QString& control, bool keepRedo) override
    {
        log << QStringLiteral("undo %1 %2").arg(control, keepRedo ? QStringLiteral("keep") : QStringLiteral("drop"));
    }
    void setKamokuContext(const QString& k) override { kamoku = k; }
    void takePick(const Pick& p) override { whole.push_back(p); }
    int editionCode() const override { return edition; }
    bool heyaNoSet() const override { return heyaOff; }
    int takeoffKind() const override { return takeoff; }
};

// Builds a pick whose source is Master whatever picker is named. A test that passes an "nt_" name
// therefore changes the picker's name alone, not the source.
Pick pick(int kind, const QString& code, const QString& name = QStringLiteral("名前"),
          const QString& picker = QStringLiteral("nm_x_s"))
{
    Pick p;
    p.pickKind = kind;
    p.code = code;
    p.name = name;
    p.source = PickSource::Master;
    p.pickerName = picker;
    return p;
}

struct FinishCase {
    ReceiverForm form;
    int col;
    int kind;
    QString code;
    // Maps column to text. The grid starts empty, so an empty text here states that the column was
    // not filled.
    std::map<int, QString> expect; // cells of the row afterwards
    // The text last given to setKamokuContext(), or empty when the rule sets no context.
    QString kamoku;
};

TEST(PickTransfer, FinishListColumnRules)
{
    using RF = ReceiverForm;
    // The recorded column and the kind of pick together choose the target, which is often the
    // column before the recorded one. In the first case a material 101003 picked from column 8
    // goes to column 7, and its first three digits, 101, go to column 11 and become the kamoku
    // context.
    const std::vector<FinishCase> cases = {
        {RF::FinishList, 8, 8, "101003", {{11, "101"}, {7, "101003"}}, "101"},
        {RF::FinishList, 2, 4, "012", {{1, "012"}}, ""},
        {RF::FinishList, 6, 10, "003", {{5, "003"}}, ""},
        {RF::FinishList, 10, 9, "205001", {{9, "205001"}}, "205"},
        {RF::FinishList, 11, 3, "044", {{11, "044"}}, "044"},
        {RF::FinishList, 14, 5, "12", {{14, "12"}}, ""},
        {RF::FinishList, 16, 0, "M", {{15, "M"}, {16, ""}}, ""},
        {RF::FinishListByPart, 16, 0, "M", {{15, "M"}}, ""},
        {RF::FinishList, 19, 4, "100", {{18, "100"}}, ""},
        // A kind that does not fit the column writes nothing.
        {RF::FinishList, 7, 9, "101003", {{7, ""}, {9, ""}, {11, ""}}, ""},
        // The finish-list file takes a material in column 14, whole.
        {RF::FinishListFile, 14, 8, "101003", {{14, "101003"}, {11, ""}}, ""},
        {RF::FinishListFile, 14, 5, "12", {{14, ""}}, ""},
        // The by-part dialog writes by the column alone.
        {RF::BuiSumFinishList, 1, 7, "005", {{1, "005"}}, ""},
    };
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("form %1 col %2 kind %3").arg(static_cast<int>(c.form)).arg(c.col).arg(c.kind).toStdString());
        FakeReceiver s(c.form);
        GridModel& g = s.grid(QStringLiteral("SS_B1L"));
        // Control, row, column, then the number that only the name-change screen's cases set to
        // something other than 0. Row 3 is used throughout, and the expectations below read the
        // same row.
        s.cell = {QStringLiteral("SS_B1L"), 3, c.col, 0};
        PickerState state;
        // The fake is passed twice because it is both the QObject whose lifetime the state follows
        // and the PickReceiver that the rules call.
        state.setCaller(&s, &s);
        Func_name::Sansyou_Set(state, pick(c.kind, c.code));
        for (const auto& [col, text] : c.expect)
            EXPECT_EQ(g.text(col, 3), text) << "column " << col;
        EXPECT_EQ(s.kamoku, c.kamoku);
        // The row is marked and its names looked up in every case.
        EXPECT_EQ(g.text(kRowMarkColumn, 3), QStringLiteral("1"));
        EXPECT_FALSE(s.log.filter(QStringLiteral("name SS_B1L")).isEmpty());
        // Only these two forms report a change through markChanged(), and they do so even for the
        // case where the kind does not fit the column and no code is written. The other forms in
        // the table leave the count at 0.
        EXPECT_EQ(s.changed, c.form == RF::FinishList || c.form == RF::FinishListByPart ? 1 : 0);
    }
}

// Runs the same pick twice, first with the receiver refusing picks and then accepting them, so the
// log and the count after the second run show that the first left no trace.
TEST(PickTransfer, FinishListMaterialFollowUpsAndReferenceMode)
{
    FakeReceiver s(ReceiverForm::FinishList);
    GridModel& g = s.grid(QStringLiteral("SS_B1L"));
    s.cell = {QStringLiteral("SS_B1L"), 2, 8, 0};
    PickerState state;
    state.setCaller(&s, &s);

    s.takes = false; // 参照
    Func_name::Sansyou_Set(state, pick(8, QStringLiteral("101003")));
    EXPECT_EQ(g.text(7, 2), QString());
    EXPECT_TRUE(s.log.isEmpty());
    EXPECT_EQ(s.changed, 0);

    s.takes = true; // 編集
    Func_name::Sansyou_Set(state, pick(8, QStringLiteral("101003")));
    EXPECT_EQ(g.text(7, 2), QStringLiteral("101003"));
    EXPECT_EQ(g.text(11, 2), QStringLiteral("101"));
    // Column 11 is filled as well, but only the material's own column gets a name lookup. The
    // comparison is with the whole list, so an extra lookup or an undo snapshot would fail here.
    EXPECT_EQ(s.log, QStringList{QStringLiteral("name SS_B1L 7,2")});
    EXPECT_EQ(s.changed, 1);

    // By part, edition 7: column 12 emptied and looked up first; an undo
    // snapshot keeps the redo steps.
    FakeReceiver b(ReceiverForm::FinishListByPart);
    b.edition = 7;
    b.grid(QStringLiteral("SS_B1L")).setText(12, 1, QStringLiteral("x"));
    // Recorded at column 7 this time, not 8. A material goes to column 7 from either of them.
    b.cell = {QStringLiteral("SS_B1L"), 1, 7, 0};
    state.setCaller(&b, &b);
    Func_name::Sansyou_Set(state, pick(8, QStringLiteral("101003")));
    EXPECT_EQ(b.grid(QStringLiteral("SS_B1L")).text(12, 1), QString());
    // The order matters: the lookup for the emptied column 12 comes before the one for the new
    // code, and the snapshot is taken last, when both are done.
    EXPECT_EQ(b.log, (QStringList{QStringLiteral("name SS_B1L 12,1"), QStringLiteral("name SS_B1L 7,1"),
                                  QStringLiteral("undo SS_B1L keep")}));
}

// Each case checks the cells, the follow-ups in order and whether the undo snapshot keeps the redo
// steps. Neighbouring columns may share a target and still differ in the rest: columns 1 and 2 of
// SS both write column 1, but the first empties column 2 and drops the redo steps, while the
// second empties column 3 and keeps them.
TEST(PickTransfer, TakeoffRules)
{
    struct Case {
        QString control;
        int col;
        int kind;
        std::map<int, QString> expect;
        // The complete log expected, in order. An empty list means that neither a follow-up nor a
        // snapshot may happen.
        QStringList log;
    };
    const std::vector<Case> cases = {
        {"SS", 1, 4, {{1, "012"}, {2, ""}}, {"leave SS 1,5", "undo SS drop"}},
        {"SS", 2, 4, {{1, "012"}, {3, ""}, {2, "b"}}, {"leave SS 1,5", "undo SS keep"}},
        {"SS", 8, 8, {{7, "012"}, {11, "012"}}, {"name SS 7,5", "undo SS drop"}},
        {"SS", 17, 0, {{16, "012"}}, {"leave SS 16,5", "undo SS drop"}},
        {"SS", 20, 4, {{19, "012"}, {20, "t"}}, {"leave SS 19,5", "undo SS keep"}},
        {"SS", 3, 4, {{1, "a"}}, {}},
        {"SpD11", 1, 12, {{14, "012"}, {1, ""}}, {"leave SpD11 14,1"}},
        {"SpD11", 6, 7, {{6, "012"}, {5, ""}, {4, "012"}}, {"leave SpD11 6,1"}},
        {"SpD12", 2, 10, {{2, "012"}, {1, ""}}, {"leave SpD12 2,1"}},
        {"SpD13", 3, 2, {{3, "012"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.control + QStringLiteral(" col %1").arg(c.col)).toStdString());
        FakeReceiver s(ReceiverForm::Takeoff);
        GridModel& g = s.grid(c.control);
        // The SS cases work on row 5 and those of the header grids on row 1. The rows in the
        // expected log lines follow from this.
        const int row = c.control == QStringLiteral("SS") ? 5 : 1;
        // The cells are filled beforehand so that a cell the rule empties can be told from one it
        // leaves alone. In the case of SS column 20, the "t" must survive while 012 goes into
        // column 19.
        g.setText(1, row, QStringLiteral("a"));
        g.setText(2, row, QStringLiteral("b"));
        g.setText(3, row, QStringLiteral("c"));
        g.setText(20, row, QStringLiteral("t"));
        g.setText(1, 1, QStringLiteral("a"));
        // Needed by the SpD11 case at column 6, which expects column 5 to be emptied. For SS this
        // is row 1, outside the row that is checked.
        g.setText(5, 1, QStringLiteral("e"));
        s.cell = {c.control, row, c.col, 0};
        PickerState state;
        state.setCaller(&s, &s);
        Func_name::Sansyou_Set(state, pick(c.kind, QStringLiteral("012")));
        for (const auto& [col, text] : c.expect)
            EXPECT_EQ(g.text(col, row), text) << "column " << col;
        EXPECT_EQ(s.log, c.log);
        // Also holds for SS column 3 with kind 4, where the cell keeps its "a" and the log stays
        // empty: this form marks the change before or regardless of any write.
        EXPECT_EQ(s.changed, 1); // whatever was written
    }
}

// A room code picked in the header always reaches column 6 here, but column 4 gets it only when
// room numbers are in use and the takeoff kind is 1. Either condition failing leaves column 4
// empty.
TEST(PickTransfer, TakeoffRoomHeaderRespectsRoomNumberOptionAndTakeoffKind)
{
    // The first element spells out std::tuple so that the list's type can be deduced; the bare
    // braces after it are converted to that type.
    for (auto [heyaOff, kind, wantCell4] : {std::tuple{false, 1, true}, {true, 1, false}, {false, 2, false}}) {
        FakeReceiver s(ReceiverForm::Takeoff);
        s.heyaOff = heyaOff;
        s.takeoff = kind;
        GridModel& g = s.grid(QStringLiteral("SpD11"));
        // Recorded at column 5, while the code is expected in column 6: both columns belong to the
        // room in this header.
        s.cell = {QStringLiteral("SpD11"), 1, 5, 0};
        PickerState state;
        state.setCaller(&s, &s);
        Func_name::Sansyou_Set(state, pick(7, QStringLiteral("101")));
        EXPECT_EQ(g.text(6, 1), QStringLiteral("101"));
        EXPECT_EQ(g.text(4, 1), wantCell4 ? QStringLiteral("101") : QString());
    }
}

TEST(PickTransfer, OutlineAndGenericScreensSkipLockedCells)
{
    PickerState state;
    // Data_A3: a 種目 code of two characters from column 1, a locked cell
    // skipped with its character; the names refreshed whatever the kind.
    FakeReceiver a3(ReceiverForm::OutlineParts);
    GridModel& g = a3.grid(QStringLiteral("SS"));
    // CellRange takes the column first, so this locks column 2 of row 4, the cell where the second
    // character of the code would go.
    g.setLocked(platform::CellRange(2, 4), true);
    a3.cell = {QStringLiteral("SS"), 4, 6, 0};
    state.setCaller(&a3, &a3);
    Func_name::Sansyou_Set(state, pick(1, QStringLiteral("20")));
    EXPECT_EQ(g.text(1, 4), QStringLiteral("2"));
    EXPECT_EQ(g.text(2, 4), QString());
    // One character goes into each of columns 4 to 6. The recorded column is 6 for this pick and
    // for the one before it, which started at column 1, so on this screen the kind and not the
    // recorded column decides where writing starts.
    Func_name::Sansyou_Set(state, pick(2, QStringLiteral("123")));
    EXPECT_EQ(g.text(4, 4) + g.text(5, 4) + g.text(6, 4), QStringLiteral("123"));
    Func_name::Sansyou_Set(state, pick(9, QStringLiteral("123456")));
    // One refresh for each of the three picks, including the last, whose kind 9 has no cells of
    // its own on this screen.
    EXPECT_EQ(a3.log.filter(QStringLiteral("refresh")).size(), 3);

    // Data_A12: a 区分 trimmed; other kinds write nothing.
    FakeReceiver a12(ReceiverForm::OutlineClass);
    GridModel& g12 = a12.grid(QStringLiteral("SS"));
    a12.cell = {QStringLiteral("SS"), 2, 1, 0};
    state.setCaller(&a12, &a12);
    Func_name::Sansyou_Set(state, pick(11, QStringLiteral(" 11")));
    EXPECT_EQ(g12.text(1, 2), QString());
    Func_name::Sansyou_Set(state, pick(12, QStringLiteral(" 11"), QStringLiteral("内部")));
    // The leading blank of " 11" is removed before the code is written, and the name goes into the
    // column after it.
    EXPECT_EQ(g12.text(1, 2), QStringLiteral("11"));
    EXPECT_EQ(g12.text(2, 2), QStringLiteral("内部"));

    // Any other screen: from the recorded column on.
    FakeReceiver gen(ReceiverForm::Generic);
    GridModel& gg = gen.grid(QStringLiteral("SS"));
    gen.cell = {QStringLiteral("SS"), 7, 3, 0};
    state.setCaller(&gen, &gen);
    Func_name::Sansyou_Set(state, pick(4, QStringLiteral("105")));
    // The code is spread one character to a cell from the recorded column 3, so 105 fills columns
    // 3, 4 and 5 of row 7. No kind is singled out here.
    EXPECT_EQ(gg.text(3, 7) + gg.text(4, 7) + gg.text(5, 7), QStringLiteral("105"));
}

// One pick fills three cells: the name in the recorded column, the code in column 24 and the room
// number in column 4. Only the last depends on the room number option.
TEST(PickTransfer, RoomListTakesNameAndCode)
{
    for (bool heyaOff : {false, true}) {
        FakeReceiver s(ReceiverForm::RoomList);
        s.heyaOff = heyaOff;
        GridModel& g = s.grid(QStringLiteral("SS"));
        s.cell = {QStringLiteral("SS"), 3, 5, 0};
        PickerState state;
        state.setCaller(&s, &s);
        Func_name::Sansyou_Set(state, pick(7, QStringLiteral(" 12"), QStringLiteral("事務室")));
        EXPECT_EQ(g.text(5, 3), QStringLiteral("事務室"));
        // Column 24 keeps the code exactly as picked, with its leading blank, whereas column 4
        // shows it trimmed: " 12" against "12".
        EXPECT_EQ(g.text(24, 3), QStringLiteral(" 12"));
        EXPECT_EQ(g.text(4, 3), heyaOff ? QString() : QStringLiteral("12"));
        EXPECT_EQ(s.changed, 1);
    }
}

// The three picks share one receiver, so the refused ones come first and the final log and count
// also prove that they did nothing.
TEST(PickTransfer, FinishOverviewTakesRoomNamesInTheNameColumnOnly)
{
    for (bool heyaOff : {false, true}) {
        FakeReceiver s(ReceiverForm::FinishOverview);
        s.heyaOff = heyaOff;
        GridModel& g = s.grid(QStringLiteral("SS"));
        PickerState state;
        state.setCaller(&s, &s);
        s.cell = {QStringLiteral("SS"), 2, 5, 0}; // the room number: no room name goes there
        Func_name::Sansyou_Set(state, pick(7, QStringLiteral("101"), QStringLiteral("事務室")));
        EXPECT_EQ(g.text(5, 2), QString());
        s.cell = {QStringLiteral("SS"), 2, 6, 0};
        Func_name::Sansyou_Set(state, pick(4, QStringLiteral("101"))); // another kind
        EXPECT_EQ(g.text(6, 2), QString());
        Func_name::Sansyou_Set(state, pick(7, QStringLiteral("101"), QStringLiteral("事務室")));
        EXPECT_EQ(g.text(6, 2), QStringLiteral("事務室"));
        // The code is stored in column 13 even when room numbers are switched off. Only the
        // visible number in column 5 and its name lookup depend on that option.
        EXPECT_EQ(g.text(13, 2), QStringLiteral("101"));
        EXPECT_EQ(g.text(5, 2), heyaOff ? QString() : QStringLiteral("101"));
        EXPECT_EQ(s.log, heyaOff ? QStringList() : QStringList{QStringLiteral("name SS 5,2")});
        // Only the accepted pick counts. This differs from the finish list and the takeoff, where
        // a pick that writes nothing is still marked as a change.
        EXPECT_EQ(s.changed, 1);
    }
}

// A name is accepted only when both its kind and its picker fit the table encoded in the recorded
// cell, and it is cut to a byte length that depends on that table.
TEST(PickTransfer, NameChangeTakesMasterPicksOfItsKindOnly)
{
    FakeReceiver s(ReceiverForm::NameChange);
    GridModel& g = s.grid(QStringLiteral("SS"));
    s.cell = {QStringLiteral("SS"), 2, 2, 6}; // 部位 (table 4) + 2
    PickerState state;
    state.setCaller(&s, &s);
    const QString thirty = QStringLiteral("あいうえおかきくけこさしすせそ"); // 30 bytes
    // The kind fits, but the picker is not the master one, so nothing is written. The next pick
    // fails the other way round: a master picker of another kind.
    Func_name::Sansyou_Set(state, pick(4, QStringLiteral("001"), thirty, QStringLiteral("nt_bui_s")));
    EXPECT_EQ(g.text(2, 2), QString());
    Func_name::Sansyou_Set(state, pick(2, QStringLiteral("001"), thirty, QStringLiteral("nm_bubun_s")));
    EXPECT_EQ(g.text(2, 2), QString());
    Func_name::Sansyou_Set(state, pick(4, QStringLiteral("001"), thirty, QStringLiteral("nm_bui_s")));
    // The limit counts bytes, and each of these characters takes two: of 15 characters, or 30
    // bytes, the first 12 remain, which is 24 bytes.
    EXPECT_EQ(g.text(2, 2), QStringLiteral("あいうえおかきくけこさし"));
    // Column 7 receives the same shortened text as column 2, not the full name.
    EXPECT_EQ(g.text(7, 2), g.text(2, 2));
    EXPECT_EQ(s.changed, 1);

    // The 種目 box takes codes of the master 種目 picker only.
    s.cell = {QString(), 0, 0, 1};
    Func_name::Sansyou_Set(state, pick(1, QStringLiteral("20"), {}, QStringLiteral("nt_shumoku_s")));
    Func_name::Sansyou_Set(state, pick(1, QStringLiteral("20"), {}, QStringLiteral("nm_shumoku_s")));
    ASSERT_EQ(s.whole.size(), 1u);
    EXPECT_EQ(s.whole[0].code, QStringLiteral("20"));

    // A linked material goes in at 64 bytes for 材料 (table 8 + 2).
    s.cell = {QStringLiteral("SS"), 4, 2, 10};
    LinkedPick lp;
    lp.code = QStringLiteral("101003");
    lp.name = QString(40, QChar(0x3042)); // 80 bytes
    Func_name::LinkZairyo_Set(state, lp);
    // 64 bytes hold 32 of the two-byte characters, so 8 of the 40 are cut. The longer limit comes
    // from the table in the recorded cell, since 部位 above stops at 24 bytes.
    EXPECT_EQ(g.text(2, 4), QString(32, QChar(0x3042)));
}

// The state must survive its caller: without one, or after the caller has been destroyed, a pick
// is dropped and no stale pointer is followed.
TEST(PickTransfer, ClosedOrMissingCallerTakesNothing)
{
    PickerState state;
    Func_name::Sansyou_Set(state, pick(4, QStringLiteral("001"))); // no caller at all
    // Held by pointer so that the test can destroy the screen while the state still has it as its
    // caller.
    auto s = std::make_unique<FakeReceiver>(ReceiverForm::Generic);
    s->grid(QStringLiteral("SS"));
    s->cell = {QStringLiteral("SS"), 1, 1, 0};
    state.setCaller(s.get(), s.get());
    EXPECT_EQ(state.caller(), s.get());
    s.reset(); // the screen closes
    // Nobody cleared the caller by hand: destroying the QObject was enough for the state to give
    // up the interface pointer that goes with it.
    EXPECT_EQ(state.caller(), nullptr);
    // Would reach a destroyed object if the state still held the old pointer. The call has to
    // return without doing anything.
    Func_name::Sansyou_Set(state, pick(4, QStringLiteral("001")));
}

TEST(PickTransfer, LinkedPicksIntoFinishListAndTakeoff)
{
    PickerState state;
    FakeReceiver s(ReceiverForm::FinishList);
    GridModel& g = s.grid(QStringLiteral("SS_B1L"));
    s.cell = {QStringLiteral("SS_B1L"), 2, 9, 0};
    state.setCaller(&s, &s);
    LinkedPick lp{false, QStringLiteral("101003"), QStringLiteral("材"), QStringLiteral("101"), PickSource::Master};
    Func_name::LinkZairyo_Set(state, lp);
    // The cell was recorded at column 9, yet the material goes to its own column 7. With linked
    // picks the function called selects the column, and the recorded one only has to lie within 7
    // to 10.
    EXPECT_EQ(g.text(7, 2), QStringLiteral("101003"));
    EXPECT_EQ(g.text(11, 2), QStringLiteral("101"));
    lp.code = QStringLiteral("101007");
    Func_name::LinkKikaku_Set(state, lp);
    // LinkKikaku_Set writes column 9 and leaves the material in column 7 as it was, so one linked
    // window can fill both from a single recorded cell.
    EXPECT_EQ(g.text(9, 2), QStringLiteral("101007"));
    EXPECT_EQ(s.changed, 2);
    // Outside columns 7 to 10 nothing happens.
    s.cell.col = 5;
    Func_name::LinkKikaku_Set(state, lp);
    // Still the two changes from before: a linked pick outside the range is not counted, unlike an
    // unsuitable plain pick on this form.
    EXPECT_EQ(s.changed, 2);

    FakeReceiver d9(ReceiverForm::Takeoff);
    GridModel& gd = d9.grid(QStringLiteral("SS"));
    d9.cell = {QStringLiteral("SS"), 4, 7, 0};
    state.setCaller(&d9, &d9);
    lp.code = QStringLiteral("101003");
    Func_name::LinkZairyo_Set(state, lp);
    EXPECT_EQ(gd.text(7, 4), QStringLiteral("101003"));
    EXPECT_EQ(gd.text(11, 4), QStringLiteral("101"));
    // As for a plain material pick on this form, a single lookup comes first and then a snapshot
    // that drops the redo steps.
    EXPECT_EQ(d9.log, (QStringList{QStringLiteral("name SS 7,4"), QStringLiteral("undo SS drop")}));
}

TEST(PickTransfer, MakePickJoinsCodeCells)
{
    // The two numbers are how many leading cells make up the code and which cell holds the name,
    // counted from 1. Blank cells keep their place, so " ", "1", "2" join to " 12" and a short
    // code stays aligned.
    const Pick p = Func_name::MakePick({" ", "1", "2", "部位"}, 3, 4, PickSource::Additions, "nt_bui_s");
    EXPECT_EQ(p.code, QStringLiteral(" 12"));
    EXPECT_EQ(p.name, QStringLiteral("部位"));
    // With the last argument true, blank and empty cells become zeros: the six cells " ", " ",
    // "7", "", "", "3" join to 007003. Without that padding the two three-digit halves could not
    // be told apart.
    const Pick q = Func_name::MakePick({" ", " ", "7", "", "", "3", "名"}, 6, 8, PickSource::Master, "nm_zairyo_s", true);
    EXPECT_EQ(q.code, QStringLiteral("007003"));
}

} // namespace

} // namespace pick_transfer_test
