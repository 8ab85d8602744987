/*
 * Tests record set searches driven by criteria texts such as "[a]&[b]='1'&'2'". A First search
 * starts at the top, a Next search after the current row, and both leave the record set at its end
 * when no row matches. Malformed text shows a message and ends the program, which the fixture
 * turns into an exception through the end-program hook. The tests run against a real table whose
 * 連番 column numbers the rows, so a position can be checked by that number.
 */
#include "common/kyotu_adofind.h"
#include "common/kyotu_endprogram.h"
#include "platform/messages.h"
#include "support/dbtest.h"

#include <gtest/gtest.h>

namespace kyotu_adofind_test {

using platform::Value;
using platform::db::ColumnDef;
using platform::db::CursorType;
using platform::db::LockType;
using platform::db::Recordset;
using platform::db::SqlType;
using platform::db::TableDef;

namespace {

class AdoFindTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base set-up only leaves that function, so this one has to
        // return by itself before it uses the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        messages_ = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages_);
        // Throws instead of ending the process, so a test can catch the end of the program. The
        // former hook is kept for TearDown.
        previousHook_ = kyotu::setEndProgramHook([](int code) { throw kyotu::ProgramEnded{code}; });
        db_ = newDatabase();
        TableDef t;
        t.name = QStringLiteral("分類表");
        for (const char* name : {"分類1", "分類2", "分類3", "名称"})
            t.columns.push_back(ColumnDef{QString::fromUtf8(name), SqlType::VarChar, 20});
        t.columns.push_back(ColumnDef{QStringLiteral("連番"), SqlType::Int});
        t.columns.push_back(ColumnDef{QStringLiteral("x"), SqlType::Int});
        db_->createTable(t);
    }

    void TearDown() override
    {
        // The connection is given up before the base class tears down its part.
        db_.reset();
        kyotu::setEndProgramHook(previousHook_);
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }

    // Rows of (分類1, 分類2, 分類3, 名称, x); 連番 counts from 1.
    void insert(const std::vector<std::vector<Value>>& rows)
    {
        int seq = 0;
        for (const auto& r : rows) {
            std::vector<Value> p = r;
            // Index 4 puts the number between 名称 and x, matching the column order of the INSERT
            // below.
            p.insert(p.begin() + 4, Value(++seq));
            db_->execute(QStringLiteral("INSERT INTO 分類表 (分類1, 分類2, 分類3, 名称, 連番, x) VALUES (?, ?, ?, ?, ?, ?)"), p);
        }
    }

    std::unique_ptr<Recordset> open()
    {
        // The order by 連番 makes the row numbers in the tests equal to the positions in the record
        // set.
        return db_->query(QStringLiteral("SELECT * FROM 分類表 ORDER BY 連番"), {}, CursorType::Static, LockType::ReadOnly);
    }

    // 連番 of the current row, 0 at the end.
    static long long at(const Recordset& rs) { return rs.eof() ? 0 : rs.value(QStringLiteral("連番")).toInt(); }

    // The number must exist in the set, since the loop ends only on a match.
    static void moveTo(Recordset& rs, long long seq)
    {
        rs.moveFirst();
        while (at(rs) != seq)
            rs.moveNext();
    }

    std::shared_ptr<platform::ScriptedMessages> messages_;
    kyotu::EndProgramHook previousHook_;
    std::unique_ptr<platform::db::Connection> db_;
};

const Value N = Value::null();

TEST_P(AdoFindTest, MultiColumnSearchPassesOverPartialMatches)
{
    insert({
        {"01", "03", "c", "", 0},  // 1: only 分類1
        {"02", "02", "c", "", 0},  // 2: only 分類2
        {"01", "02", "x", "", 0},  // 3: 分類1 and 分類2
        {"01", "02", "c", "", 0},  // 4: all three
        {"01", "02", "c", "", 0},  // 5
        {"01", "02", "C", "", 0},  // 6: 分類3 differs in case only
    });
    auto rs = open();
    // Rows 1 and 2 each match one field only; row 3 is the first with both.
    kyotu::ADO_FindFirstOne(*rs, QStringLiteral("[分類1] & [分類2] = '01'&'02'"));
    EXPECT_EQ(at(*rs), 3);
    // Starts after the current row 3, so row 3 itself is not found again.
    kyotu::ADO_FindNextOne(*rs, QStringLiteral("[分類1] & [分類2] = '01'&'02'"));
    EXPECT_EQ(at(*rs), 4);

    // Three fields: the row the second field's find lands on (3) lacks the
    // third, and the search goes on to the row that has all three.
    kyotu::ADO_FindFirstOne(*rs, QStringLiteral("[分類1]&[分類2]&[分類3]='01'&'02'&'c'"));
    EXPECT_EQ(at(*rs), 4);
    // Exact: 'C' is not 'c', although the record set's own find takes them as equal.
    kyotu::ADO_FindFirstOne(*rs, QStringLiteral("[分類1]&[分類2]&[分類3]='01'&'02'&'C'"));
    EXPECT_EQ(at(*rs), 6);
    kyotu::ADO_FindNextOne(*rs, QStringLiteral("[分類1]&[分類2]&[分類3]='01'&'02'&'C'"));
    EXPECT_TRUE(rs->eof());

    // A list of texts must all hold on the one row.
    kyotu::ADO_FindFirstArr(*rs, {QStringLiteral("[分類1]='01'"), QStringLiteral("[分類2]='02'")});
    EXPECT_EQ(at(*rs), 3);
    moveTo(*rs, 4);
    kyotu::ADO_FindNextArr(*rs, {QStringLiteral("[分類1]='01'"), QStringLiteral("[分類3]='c'")});
    EXPECT_EQ(at(*rs), 5);
    // Each text matches some row, the first row 2 and the second row 1, but no row satisfies both.
    kyotu::ADO_FindFirstArr(*rs, {QStringLiteral("[分類1]='02'"), QStringLiteral("[分類2]='03'")});
    EXPECT_TRUE(rs->eof());
    // Finding nothing is a normal result and shows no message.
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(AdoFindTest, CriteriaTextForms)
{
    insert({
        {"2", "1", "", "Smith", 0},  // 1
        {"1", "5", "", "O'Neil", 0}, // 2
        {"1", "1", "", "", 0},       // 3
    });
    // Fields and values are paired from the left and a surplus on either side is dropped.
    // 分類1&分類2='1' therefore tests 分類1 only and stops at row 2, although 分類2 is '5' there.
    struct Case {
        const char* criteria;
        long long row;
    } cases[] = {
        {"分類1&分類2='1'", 2},           // the extra field is ignored
        {"分類1='1'&'1'", 2},             // and so is the extra value
        {"[名称]='O''Neil'", 2},
        {"名称 = \"Smith\"", 1},          // double quotes as apostrophes
        {"  [分類1]  &  [分類2]  =  '1'  &  '1'  ", 3},
        {"[連番] = 3 ", 3},              // a bare number
        {"[名称]=''", 3},
    };
    auto rs = open();
    for (const Case& c : cases) {
        // The same record set serves all cases, because a First search does not depend on where
        // the last one stopped.
        kyotu::ADO_FindFirstOne(*rs, QString::fromUtf8(c.criteria));
        EXPECT_EQ(at(*rs), c.row) << c.criteria;
    }
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(AdoFindTest, MalformedCriteriaEndTheProgram)
{
    insert({{"1", "1", "", "", 0}});
    // The number in the message names the kind of error: 1 for a missing equals sign or an empty
    // side, 2 for an empty field between the & signs, 3 for an empty value.
    struct Case {
        const char* criteria;
        int no;
    } cases[] = {
        {"分類1 '1'", 1}, {"='1'", 1}, {"分類1=", 1}, {"   ", 1},
        {"&分類1='1'", 2}, {"分類1&&分類2='1'&'2'&'3'", 2},
        {"分類1&分類2=&'1'", 3}, {"分類1&分類2='1'&&'2'", 3},
    };
    auto rs = open();
    for (const Case& c : cases) {
        // Cleared for each case, so that exactly one message can be expected below.
        messages_->clear();
        try {
            kyotu::ADO_FindFirstOne(*rs, QString::fromUtf8(c.criteria));
            // Reached only when the search returns normally, which malformed text must not allow.
            ADD_FAILURE() << c.criteria << ": the program goes on";
        } catch (const kyotu::ProgramEnded&) {
        }
        // Stops here when there is no message, as the next check reads the first entry.
        ASSERT_EQ(messages_->calls().size(), 1u) << c.criteria;
        EXPECT_EQ(messages_->calls()[0].text,
                  QStringLiteral("ADO_FindFirst():引数エラーのためシステムを中断します。(No%1)").arg(c.no))
            << c.criteria;
        EXPECT_EQ(messages_->calls()[0].style, platform::mb::OKOnly);
    }
}

TEST_P(AdoFindTest, TrailingBlanksCountOnlyForNext)
{
    insert({
        {"X", "", "", "", 0},   // 1
        {"AB  ", "", "", "", 0}, // 2
        {"AB", "", "", "", 0},   // 3
    });
    auto rs = open();
    // A First search with one field takes "AB  " as equal to 'AB' and stops at row 2.
    kyotu::ADO_FindFirstOne(*rs, QStringLiteral("分類1='AB'"));
    EXPECT_EQ(at(*rs), 2);
    moveTo(*rs, 1);
    // A Next search from row 1 passes over "AB  " in row 2 and stops at the exact "AB" in row 3.
    kyotu::ADO_FindNextOne(*rs, QStringLiteral("分類1='AB'"));
    EXPECT_EQ(at(*rs), 3);
    kyotu::ADO_FindNextOne(*rs, QStringLiteral("分類1='AB'"));
    EXPECT_TRUE(rs->eof());
    kyotu::ADO_FindNextOne(*rs, QStringLiteral("分類1='AB'")); // from the end: stays there
    EXPECT_TRUE(rs->eof());
}

TEST_P(AdoFindTest, NullInAVerifiedFieldIsAMismatch)
{
    insert({
        {"a", "z", "", "", 0}, // 1
        {N, "b", "", "", 0},   // 2: the second text lands here, 分類1 is Null
        {"a", "b", "", "", 0}, // 3
    });
    auto rs = open();
    // Row 2 satisfies the second text, but its Null in 分類1 does not equal 'a', so the search must
    // go on to row 3.
    kyotu::ADO_FindFirstArr(*rs, {QStringLiteral("[分類1]='a'"), QStringLiteral("[分類2]='b'")});
    EXPECT_EQ(at(*rs), 3);
}

TEST_P(AdoFindTest, UnknownFieldRaisesTheFindError)
{
    insert({{"1", "1", "", "", 0}});
    auto rs = open();
    // A well-formed text with an unknown column raises a platform error and does not end the
    // program.
    EXPECT_THROW(kyotu::ADO_FindFirstOne(*rs, QStringLiteral("[無い列]='1'")), platform::Error);
}

TEST_P(AdoFindTest, AnySearchTriesTheTextsInOrder)
{
    insert({
        {"", "", "", "", 2}, // 1
        {"", "", "", "", 1}, // 2
        {"", "", "", "", 2}, // 3
    });
    auto rs = open();
    const QStringList texts{QStringLiteral("x=1"), QStringLiteral("x=2")};
    // The order of the texts outranks the order of the rows: x=1 is tried first and finds row 2,
    // although row 1 already satisfies x=2.
    kyotu::ADO_FindAnyArr(*rs, texts);
    EXPECT_EQ(at(*rs), 2);
    kyotu::ADO_FindAnyNextArr(*rs, texts); // no 1 after row 2: the first 2 after it
    EXPECT_EQ(at(*rs), 3);
    kyotu::ADO_FindAnyNextArr(*rs, texts);
    EXPECT_TRUE(rs->eof());
    // When none of the texts matches, the record set is left at its end.
    kyotu::ADO_FindAnyArr(*rs, {QStringLiteral("x=3"), QStringLiteral("x=4")});
    EXPECT_TRUE(rs->eof());

    db_->execute(QStringLiteral("DELETE FROM 分類表"));
    // Opened anew after the delete, so both searches start on a set without rows and must simply
    // stay at the end.
    auto empty = open();
    kyotu::ADO_FindAnyArr(*empty, texts);
    EXPECT_TRUE(empty->eof());
    kyotu::ADO_FindFirstArr(*empty, texts);
    EXPECT_TRUE(empty->eof());
}

// TEST_P bodies run only for the parameters an instantiation supplies, so a new test in this suite
// needs no registration of its own but depends on this line.
TEV_DB_TEST_SUITE(AdoFindTest);

} // namespace

} // namespace kyotu_adofind_test
