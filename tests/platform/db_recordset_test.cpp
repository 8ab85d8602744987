// Record sets: the cursor types and their navigation, fields, find, getRows,
// bookmarks, seek on an index, and editing through the cursor.
#include "db_fixture.h"
#include "support/dbtest.h"
#include <array>

namespace db_recordset_test {

using namespace platform;
using namespace platform::db;
using namespace dbfixture;

namespace {

class DbRecordset : public testsupport::DbTest {
protected:
    std::unique_ptr<Connection> items(int n = 5)
    {
        auto c = newDatabase();
        fillItems(*c, n);
        return c;
    }
};

using Ids = std::vector<long long>;

TEST_P(DbRecordset, ScrollableCursorsNavigateWithBofAndEof)
{
    auto c = items(3);
    for (CursorType t : {CursorType::Static, CursorType::Keyset, CursorType::Dynamic}) {
        SCOPED_TRACE(static_cast<int>(t));
        auto rs = c->query(QStringLiteral("SELECT * FROM 品目 ORDER BY ID"), {}, t);
        EXPECT_FALSE(rs->bof());
        EXPECT_EQ(rs->recordCount(), 3);
        EXPECT_EQ(rs->absolutePosition(), 1);
        rs->moveLast();
        EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 3);
        rs->moveNext();
        EXPECT_TRUE(rs->eof());
        EXPECT_EQ(rs->absolutePosition(), -1);
        EXPECT_EQ(errorNumberOf([&] { rs->value(0); }), err::NoCurrentRecord);
        EXPECT_EQ(errorNumberOf([&] { rs->moveNext(); }), err::NoCurrentRecord);
        rs->movePrevious();
        EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 3);
        rs->move(-2);
        EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 1);
        rs->movePrevious();
        EXPECT_TRUE(rs->bof());
        EXPECT_FALSE(rs->eof());
        EXPECT_EQ(errorNumberOf([&] { rs->movePrevious(); }), err::NoCurrentRecord);
        rs->move(2);
        EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 2);
        rs->setAbsolutePosition(3);
        EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 3);
        rs->moveFirst();
        EXPECT_EQ(ids(*rs), (Ids{1, 2, 3}));
    }
}

TEST_P(DbRecordset, ForwardOnlyStreamsAndRefusesMovingBack)
{
    auto c = items(3);
    auto rs = c->query(QStringLiteral("SELECT * FROM 品目 WHERE ID >= ? ORDER BY ID"), {2});
    EXPECT_EQ(rs->cursorType(), CursorType::ForwardOnly);
    EXPECT_EQ(rs->recordCount(), -1);
    EXPECT_FALSE(rs->bof());
    EXPECT_EQ(errorNumberOf([&] { rs->movePrevious(); }), err::OperationNotAllowed);
    EXPECT_EQ(ids(*rs), (Ids{2, 3}));
    EXPECT_TRUE(rs->eof());
    rs->moveFirst(); // runs the query again
    EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 2);
    // Other statements run while the stream is open.
    c->execute(QStringLiteral("UPDATE 品目 SET 名称 = ? WHERE ID = 1"), {QStringLiteral("x")});
    rs->moveNext();
    EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 3);

    auto empty = c->query(QStringLiteral("SELECT * FROM 品目 WHERE ID > 100"));
    EXPECT_TRUE(empty->bof());
    EXPECT_TRUE(empty->eof());
    for (CursorType t : {CursorType::Static, CursorType::Keyset}) {
        auto e = c->query(QStringLiteral("SELECT * FROM 品目 WHERE ID > 100"), {}, t);
        EXPECT_TRUE(e->bof() && e->eof());
        EXPECT_EQ(e->recordCount(), 0);
    }
}

TEST_P(DbRecordset, FieldsByFoldedNameByPositionWithDefinedSizes)
{
    auto c = items(1);
    auto rs = c->openTable(QStringLiteral("品目"));
    ASSERT_EQ(rs->fieldCount(), 5);
    EXPECT_EQ(rs->field(1).name, QStringLiteral("コード"));
    EXPECT_EQ(rs->field(1).definedSize, 10);
    EXPECT_EQ(rs->field(QStringLiteral("名称")).definedSize, 20);
    EXPECT_EQ(rs->field(QStringLiteral("金額")).type, SqlType::Money);
    // Width fold: full-width letters, half-width katakana, case.
    EXPECT_EQ(rs->fieldIndex(QStringLiteral("ｉｄ")), 0);
    EXPECT_EQ(rs->fieldIndex(QStringLiteral("ｺｰﾄﾞ")), 1);
    EXPECT_EQ(rs->fieldIndex(QStringLiteral("無い")), -1);
    EXPECT_EQ(rs->value(QStringLiteral("ｺｰﾄﾞ")), Value(QStringLiteral("C01")));
    EXPECT_EQ(rs->value(4), Value(Currency::fromScaled(1002500)));
    EXPECT_EQ(errorNumberOf([&] { rs->field(QStringLiteral("無い")); }), err::ItemNotFound);
    EXPECT_EQ(errorNumberOf([&] { rs->value(9); }), err::ItemNotFound);
}

TEST_P(DbRecordset, FindWithSkipAndDirection)
{
    auto c = items(6);
    c->execute(QStringLiteral("UPDATE 品目 SET 名称 = ? WHERE ID IN (2, 5)"), {QStringLiteral("ＡＢＣ部材")});
    auto rs = c->query(QStringLiteral("SELECT * FROM 品目 ORDER BY ID"), {}, CursorType::Static);
    rs->find(QStringLiteral("名称 = 'abc部材'")); // the default collation
    EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 2);
    rs->find(QStringLiteral("名称 = 'abc部材'")); // the current row matches: stays
    EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 2);
    rs->find(QStringLiteral("名称 = 'abc部材'"), 1);
    EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 5);
    rs->find(QStringLiteral("[名称] LIKE 'ＡＢ*'"), 1, SearchDirection::Backward);
    EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 2);
    rs->find(QStringLiteral("ID >= 4"));
    EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 4);
    rs->find(QStringLiteral("金額 < 200"), 0, SearchDirection::Backward);
    EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 1);
    rs->find(QStringLiteral("ID > 100"));
    EXPECT_TRUE(rs->eof());
    rs->moveLast();
    rs->find(QStringLiteral("ID < 0"), 0, SearchDirection::Backward);
    EXPECT_TRUE(rs->bof());
    EXPECT_EQ(errorNumberOf([&] { rs->find(QStringLiteral("無い = 1")); }), err::ItemNotFound);
}

TEST_P(DbRecordset, GetRowsReturnsTheRestAndMovesPastThem)
{
    auto c = items(5);
    auto rs = c->query(QStringLiteral("SELECT ID, 名称 FROM 品目 ORDER BY ID"), {}, CursorType::Static);
    rs->move(1);
    RowArray a = rs->getRows(2);
    ASSERT_EQ(a.rowCount, 2);
    EXPECT_EQ(a.fieldCount, 2);
    EXPECT_EQ(a.at(0, 0).toInt(), 2);
    EXPECT_EQ(a.at(1, 1), Value(QStringLiteral("品目3")));
    EXPECT_EQ(rs->value(0).toInt(), 4);
    a = rs->getRows();
    EXPECT_EQ(a.rowCount, 2);
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(errorNumberOf([&] { rs->getRows(); }), err::NoCurrentRecord);

    auto fwd = c->query(QStringLiteral("SELECT ID FROM 品目 ORDER BY ID"));
    EXPECT_EQ(fwd->getRows().rowCount, 5);
    EXPECT_TRUE(fwd->eof());

    // Forward only: a field read before goes with the rest of its row, and
    // the row after the batch reads as itself.
    fwd = c->query(QStringLiteral("SELECT ID, 名称 FROM 品目 ORDER BY ID"));
    EXPECT_EQ(fwd->value(1), Value(QStringLiteral("品目1")));
    a = fwd->getRows(2);
    ASSERT_EQ(a.rowCount, 2);
    EXPECT_EQ(a.at(1, 0), Value(QStringLiteral("品目1")));
    EXPECT_EQ(a.at(0, 1).toInt(), 2);
    EXPECT_EQ(fwd->value(1), Value(QStringLiteral("品目3")));
    a = fwd->getRows();
    ASSERT_EQ(a.rowCount, 3);
    EXPECT_EQ(a.at(1, 0), Value(QStringLiteral("品目3")));
    EXPECT_EQ(a.at(0, 2).toInt(), 5);
    EXPECT_TRUE(fwd->eof());
}

TEST_P(DbRecordset, BookmarksReturnToTheirRow)
{
    auto c = items(4);
    auto rs = c->openTable(QStringLiteral("品目"), CursorType::Keyset);
    rs->move(2);
    const Bookmark b = rs->bookmark();
    const long long id = rs->value(QStringLiteral("ID")).toInt();
    rs->moveFirst();
    rs->setBookmark(b);
    EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), id);
    auto fwd = c->query(QStringLiteral("SELECT * FROM 品目"));
    EXPECT_EQ(errorNumberOf([&] { fwd->bookmark(); }), err::OperationNotAllowed);
}

TEST_P(DbRecordset, TextOfAFieldIsItsValueShown)
{
    auto c = items(2);
    c->execute(QStringLiteral("INSERT INTO 品目 (ID, コード, 名称, 数量, 金額) VALUES (3, ' 7', NULL, NULL, NULL)"));
    c->execute(QStringLiteral("INSERT INTO 品目 (ID, コード, 名称, 数量, 金額) VALUES (4, '', '全角　名', 0.1, 12)"));
    // Plain columns, computed ones of every kind, and a Null.
    const QString sql = QStringLiteral("SELECT ID, コード, 名称, 数量, 金額, 名称 || コード AS 連結, ID * 2 AS 倍, 金額 * 2 AS 倍額, "
                                       "NULL AS 空 FROM 品目 ORDER BY ID");
    const std::vector<std::vector<QString>> expected = {
        {"1", "C01", "品目1", "1.5", "100.25", "品目1C01", "2", "200.5", ""},
        {"2", "C02", "品目2", "3", "200.5", "品目2C02", "4", "401", ""},
        {"3", " 7", "", "", "", "", "6", "", ""},
        {"4", "", "全角　名", "0.1", "12", "全角　名", "8", "24", ""}};
    for (CursorType t : {CursorType::ForwardOnly, CursorType::Static, CursorType::Keyset}) {
        SCOPED_TRACE(static_cast<int>(t));
        auto rs = c->query(sql, {}, t);
        ASSERT_EQ(rs->fieldCount(), 9);
        for (const auto& row : expected) {
            ASSERT_FALSE(rs->eof());
            for (int i = 0; i < 9; ++i) {
                SCOPED_TRACE(i);
                // Read first as a view, then as a text, then as a value, then as both again.
                const QString viewed = rs->textView(i).toString();
                EXPECT_EQ(viewed, row[size_t(i)]);
                const QString text = rs->text(i);
                EXPECT_EQ(text, row[size_t(i)]);
                EXPECT_EQ(viewed.isNull(), text.isNull());
                const Value v = rs->value(i);
                EXPECT_EQ(v.isNull() ? QString() : v.toDisplayText(), row[size_t(i)]);
                EXPECT_EQ(rs->text(i), row[size_t(i)]);
                EXPECT_EQ(rs->textView(i), row[size_t(i)]);
            }
            rs->moveNext();
        }
        EXPECT_TRUE(rs->eof());
        EXPECT_EQ(errorNumberOf([&] { rs->text(0); }), err::NoCurrentRecord);

        // The fields of a row read in one call, in an order of their own
        // (one of them read as a value first on the third row), view the
        // same texts; the views of one call all stay valid together (the
        // second row's numbers each made into a text of its own). Every
        // field, and the fields of the types the layer hands on as read.
        for (const std::vector<int>& order : {std::vector<int>{8, 2, 0, 5, 3, 7, 1, 6, 4}, std::vector<int>{6, 2, 0, 5, 1}}) {
            std::vector<QStringView> views(order.size());
            int at = 0;
            for (auto batch = c->query(sql, {}, t); !batch->eof(); batch->moveNext(), ++at) {
                SCOPED_TRACE(at);
                const auto& row = expected[size_t(at)];
                if (at == 2) {
                    EXPECT_EQ(batch->value(1).isNull() ? QString() : batch->value(1).toDisplayText(), row[1]);
                }
                batch->textViews(order, views);
                for (size_t k = 0; k < order.size(); ++k)
                    EXPECT_EQ(views[k].toString(), row[size_t(order[k])]) << order[k];
                EXPECT_EQ(views[1].isNull(), at == 2); // the Null 名称
            }
            EXPECT_EQ(at, 4);
        }
    }
    // An edited field shows its new value; a field out of range is refused.
    auto rs = c->openTable(QStringLiteral("品目"));
    rs->setValue(QStringLiteral("名称"), QStringLiteral("新名称"));
    EXPECT_EQ(rs->text(2), QStringLiteral("新名称"));
    rs->cancelUpdate();
    EXPECT_EQ(errorNumberOf([&] { rs->text(9); }), err::ItemNotFound);

    // Texts that come back a few rows later, and texts of one length that differ.
    rs.reset();
    c->execute(QStringLiteral("DELETE FROM 品目"));
    const char* const cycle[] = {"AB", "BA", "AB", "", "CD", "BA", "EF", "GH", "AB", "IJ", "", "KL", "MN", "BA", "AB"};
    const int cycled = static_cast<int>(std::size(cycle));
    for (int k = 0; k < cycled; ++k)
        c->execute(QStringLiteral("INSERT INTO 品目 (ID, コード) VALUES (?, ?)"), {k + 1, QString::fromLatin1(cycle[k])});
    auto rows = c->query(QStringLiteral("SELECT コード, 名称 FROM 品目 ORDER BY ID"));
    for (const char* t : cycle) {
        ASSERT_FALSE(rows->eof());
        EXPECT_EQ(rows->text(0), QString::fromLatin1(t));
        EXPECT_EQ(rows->text(1), QString());
        EXPECT_TRUE(rows->textView(1).isNull());
        rows->moveNext();
    }
    // The same texts read as values: in one block, and row by row with the
    // reads of a text and of a value taking turns on the one column.
    const RowArray block = c->query(QStringLiteral("SELECT コード, 名称 FROM 品目 ORDER BY ID"))->getRows();
    ASSERT_EQ(block.rowCount, cycled);
    int at = 0;
    for (auto mixed = c->query(QStringLiteral("SELECT コード FROM 品目 ORDER BY ID")); !mixed->eof(); mixed->moveNext(), ++at) {
        SCOPED_TRACE(at);
        const QString t = QString::fromLatin1(cycle[at]);
        EXPECT_EQ(block.at(0, at), Value(t));
        EXPECT_TRUE(block.at(0, at).isText());
        EXPECT_TRUE(block.at(1, at).isNull());
        if (at % 2 == 0)
            EXPECT_EQ(mixed->value(0), Value(t));
        else
            EXPECT_EQ(mixed->text(0), t);
    }
    EXPECT_EQ(at, cycled);

    // Texts that begin as a byte-order mark would read back as they were
    // written, by text, view and value alike.
    rows.reset();
    c->execute(QStringLiteral("DELETE FROM 品目"));
    const QString marked[] = {QString(QChar(0xFEFF)) + QStringLiteral("AB"), QString(QChar(0xFFFE)) + QStringLiteral("CD"),
                              QStringLiteral("E") + QChar(0xFEFF)};
    for (int k = 0; k < 3; ++k)
        c->execute(QStringLiteral("INSERT INTO 品目 (ID, コード) VALUES (?, ?)"), {k + 1, marked[k]});
    QStringList texts, views;
    for (auto t = c->query(QStringLiteral("SELECT コード FROM 品目 ORDER BY ID")); !t->eof(); t->moveNext())
        texts << t->text(0);
    for (auto t = c->query(QStringLiteral("SELECT コード FROM 品目 ORDER BY ID")); !t->eof(); t->moveNext())
        views << t->textView(0).toString();
    EXPECT_EQ(views, texts);
    EXPECT_EQ(texts, QStringList(std::begin(marked), std::end(marked)));
    const RowArray markedValues = c->query(QStringLiteral("SELECT コード FROM 品目 ORDER BY ID"))->getRows();
    ASSERT_EQ(markedValues.rowCount, 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(markedValues.at(0, k), Value(texts[k])) << k;
}

// A number read as a number is the number of the field's value: an integer
// field's integer, a money field's amount x10^4; Null, texts and other kinds
// are refused and read as values. A field is told Null as its value is.
TEST_P(DbRecordset, NumberOfAFieldIsTheNumberOfItsValue)
{
    auto c = items(2);
    c->execute(QStringLiteral("INSERT INTO 品目 (ID, コード, 名称, 数量, 金額) VALUES (3, ' 7', NULL, NULL, NULL)"));
    c->execute(QStringLiteral("INSERT INTO 品目 (ID, コード, 金額) VALUES (4, '', 12)"));
    c->execute(QStringLiteral("INSERT INTO 品目 (ID, 金額) VALUES (?, ?)"), {-5, Currency::fromScaled(-1)});
    c->execute(QStringLiteral("INSERT INTO 品目 (ID, 金額) VALUES (?, ?)"), {700000001, Currency::fromScaled(123456789012345LL)});
    const QString sql = QStringLiteral("SELECT ID, 金額, 数量, コード, ID * 3 AS 倍, NULL AS 空 FROM 品目 ORDER BY ID");
    // The fields a forward-only walk reads as numbers, as long as they are
    // not Null: on SQLite the stored integers and money amounts, on
    // PostgreSQL the integer columns (a money amount comes as a numeric's
    // digits and is read as a value).
    const bool money[] = {false, true, false, false, false, false};
    const bool readSqlite[] = {true, true, false, false, false, false};
    const bool readPg[] = {true, false, false, false, true, false};
    const bool* read = backend() == Backend::Sqlite ? readSqlite : readPg;
    for (CursorType t : {CursorType::ForwardOnly, CursorType::Static}) {
        SCOPED_TRACE(static_cast<int>(t));
        auto rs = c->query(sql, {}, t);
        int rows = 0;
        for (; !rs->eof(); rs->moveNext(), ++rows) {
            for (int i = 0; i < rs->fieldCount(); ++i) {
                SCOPED_TRACE(i);
                std::int64_t n = 77;
                // Asking whether it is Null reads nothing: the number is read after it.
                const bool null = rs->isNullAt(i);
                const bool asNumber = rs->numberAt(i, n);
                const Value v = rs->value(i);
                EXPECT_EQ(null, v.isNull());
                EXPECT_EQ(rs->isNullAt(i), v.isNull());
                if (asNumber) {
                    ASSERT_FALSE(v.isNull());
                    EXPECT_EQ(n, money[i] ? v.asCurrency().scaled : v.toInt());
                } else {
                    EXPECT_EQ(n, 77);
                }
                const bool expected = t == CursorType::ForwardOnly && read[i] && !v.isNull();
                EXPECT_EQ(asNumber, expected);
                // Once read as a value, the field is read as a value.
                n = 55;
                EXPECT_FALSE(rs->numberAt(i, n));
                EXPECT_EQ(n, 55);
            }
        }
        EXPECT_EQ(rows, 6);
        std::int64_t n = 0;
        EXPECT_FALSE(rs->numberAt(0, n));
        EXPECT_FALSE(rs->numberAt(-1, n));
    }
}

TEST_P(DbRecordset, SeekOnANamedIndexOfATableOpenedDirectly)
{
    auto c = newDatabase();
    c->createTable(itemTable());
    const char* codes[] = {"B", "a", "C", "b", "A"};
    for (int i = 0; i < 5; ++i)
        c->execute(QStringLiteral("INSERT INTO 品目 (ID, コード) VALUES (?, ?)"), {i + 1, QString::fromLatin1(codes[i])});
    auto rs = c->openTable(QStringLiteral("品目"), CursorType::Keyset);
    rs->setIndex(QStringLiteral("ix_品目_ｺｰﾄﾞ"));
    // Rows follow the index; 'a'/'A' and 'B'/'b' are equal keys in the default collation.
    EXPECT_TRUE(rs->seek({QStringLiteral("b")}));
    const long long firstB = rs->value(QStringLiteral("ID")).toInt();
    EXPECT_TRUE(firstB == 1 || firstB == 4);
    EXPECT_TRUE(rs->seek({QStringLiteral("B")}, SeekOption::LastEQ));
    EXPECT_NE(rs->value(QStringLiteral("ID")).toInt(), firstB);
    EXPECT_TRUE(rs->seek({QStringLiteral("AA")}, SeekOption::AfterEQ));
    EXPECT_EQ(rs->value(QStringLiteral("コード")).toText().toUpper(), QStringLiteral("B"));
    EXPECT_TRUE(rs->seek({QStringLiteral("b")}, SeekOption::After));
    EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 3);
    EXPECT_TRUE(rs->seek({QStringLiteral("b")}, SeekOption::Before));
    EXPECT_EQ(rs->value(QStringLiteral("コード")).toText().toUpper(), QStringLiteral("A"));
    EXPECT_FALSE(rs->seek({QStringLiteral("Z")}));
    EXPECT_TRUE(rs->eof());
    rs->setIndex(QStringLiteral("PK_品目"));
    EXPECT_TRUE(rs->seek({4}));
    EXPECT_EQ(rs->value(QStringLiteral("コード")), Value(QStringLiteral("b")));
    EXPECT_EQ(errorNumberOf([&] { rs->setIndex(QStringLiteral("無い")); }), err::ItemNotFound);
    auto q = c->query(QStringLiteral("SELECT * FROM 品目"), {}, CursorType::Static);
    EXPECT_EQ(errorNumberOf([&] { q->seek({1}); }), err::OperationNotAllowed);
}

TEST_P(DbRecordset, AddUpdateAndDeleteThroughTheCursor)
{
    auto c = items(3);
    for (CursorType t : {CursorType::Keyset, CursorType::Static, CursorType::ForwardOnly}) {
        SCOPED_TRACE(static_cast<int>(t));
        auto rs = c->openTable(QStringLiteral("品目"), t);
        // The fields of the row stood on, in one call as field by field.
        const std::array<int, 3> written{2, 1, 0};
        std::array<QStringView, 3> shown;
        rs->textViews(written, shown);
        const QString firstCode = shown[1].toString();
        EXPECT_EQ(firstCode, rs->text(1));
        rs->addNew();
        EXPECT_TRUE(rs->editing());
        rs->setValue(QStringLiteral("ID"), 10);
        rs->setValue(QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("新"));
        rs->setValue(QStringLiteral("金額"), Currency::fromScaled(12345));
        rs->update();
        EXPECT_FALSE(rs->editing());
        EXPECT_EQ(rs->value(QStringLiteral("ID")).toInt(), 10); // stands on the new row
        EXPECT_EQ(rs->value(QStringLiteral("金額")), Value(Currency::fromScaled(12345)));
        EXPECT_TRUE(rs->value(QStringLiteral("名称")).isNull());
        rs->setValue(QStringLiteral("名称"), QStringLiteral("変更"));
        rs->update();
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 10")), Value(QStringLiteral("変更")));
        // The row written is the one shown (a forward-only walk's statement
        // still stands on the first row).
        rs->textViews(written, shown);
        EXPECT_EQ(shown[0], QStringLiteral("変更"));
        EXPECT_EQ(shown[1], QStringLiteral("新"));
        EXPECT_EQ(shown[2], QStringLiteral("10"));
        rs->deleteCurrent();
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目 WHERE ID = 10")).toInt(), 0);
        EXPECT_EQ(errorNumberOf([&] { rs->value(0); }), err::NoCurrentRecord);
    }
    // Editing then moving saves the row; a refused value keeps the edit for the caller.
    auto rs = c->openTable(QStringLiteral("品目"), CursorType::Keyset);
    rs->setValue(QStringLiteral("名称"), QStringLiteral("一行目"));
    rs->moveNext();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 1")), Value(QStringLiteral("一行目")));
    rs->setValue(QStringLiteral("コード"), QStringLiteral("ながいながいコード"));
    EXPECT_EQ(errorNumberOf([&] { rs->update(); }), err::DataOverflow);
    EXPECT_TRUE(rs->editing());
    rs->cancelUpdate();
    EXPECT_EQ(rs->value(QStringLiteral("コード")), Value(QStringLiteral("C02")));
    // A query of one table is updatable too; a join is not.
    auto q = c->query(QStringLiteral("SELECT ID, 名称 FROM 品目 WHERE ID >= ? ORDER BY ID"), {2}, CursorType::Keyset,
                      LockType::Optimistic);
    q->setValue(QStringLiteral("名称"), QStringLiteral("問い合わせから"));
    q->update();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 2")), Value(QStringLiteral("問い合わせから")));
    auto join = c->query(QStringLiteral("SELECT a.ID, b.名称 FROM 品目 AS a INNER JOIN 品目 AS b ON a.ID = b.ID"), {},
                         CursorType::Static, LockType::Optimistic);
    EXPECT_EQ(errorNumberOf([&] { join->setValue(0, 5); }), err::OperationNotAllowed);
    // Read-only record sets refuse edits.
    auto ro = c->query(QStringLiteral("SELECT * FROM 品目"), {}, CursorType::Static, LockType::ReadOnly);
    EXPECT_EQ(errorNumberOf([&] { ro->addNew(); }), err::OperationNotAllowed);
}

TEST_P(DbRecordset, KeysetSeesChangesAndDeletionsOfOthersStaticDoesNot)
{
    auto c = items(4);
    auto keyset = c->openTable(QStringLiteral("品目"), CursorType::Keyset);
    auto snapshot = c->query(QStringLiteral("SELECT * FROM 品目 ORDER BY ID"), {}, CursorType::Static);
    auto other = connect();
    other->execute(QStringLiteral("DELETE FROM 品目 WHERE ID = 2"));
    other->execute(QStringLiteral("UPDATE 品目 SET 名称 = ? WHERE ID = 3"), {QStringLiteral("他人")});
    keyset->moveNext(); // row 2 is gone: skipped
    EXPECT_EQ(keyset->value(QStringLiteral("ID")).toInt(), 3);
    EXPECT_EQ(keyset->value(QStringLiteral("名称")), Value(QStringLiteral("他人")));
    keyset->movePrevious();
    EXPECT_EQ(keyset->value(QStringLiteral("ID")).toInt(), 1);
    EXPECT_EQ(ids(*snapshot), (Ids{1, 2, 3, 4}));
    snapshot->moveFirst();
    snapshot->move(2);
    EXPECT_EQ(snapshot->value(QStringLiteral("名称")), Value(QStringLiteral("品目3")));
}

TEV_DB_TEST_SUITE(DbRecordset);

} // namespace

} // namespace db_recordset_test
