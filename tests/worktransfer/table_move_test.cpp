// The table move on each backend and across them: rows replaced, fields by
// name, texts cut to the target's bytes, Null rules, the road taken, and a
// failure that leaves the target as it was.
#include "app/workfile.h"
#include "common/sjis_text.h"
#include "platform/db/schema.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "worktransfer/table_move.h"

#include <algorithm>
#include <tuple>

namespace table_move_test {

using platform::Value;
using platform::db::Backend;
using platform::db::ColumnDef;
using platform::db::Connection;
using platform::db::SqlType;
using platform::db::TableDef;
using worktransfer::MovePath;
using worktransfer::TableMover;

namespace {

ColumnDef col(const char16_t* name, SqlType type, int size = 0, bool nullable = true)
{
    ColumnDef c;
    c.name = QString::fromUtf16(name);
    c.type = type;
    c.size = size;
    c.nullable = nullable;
    return c;
}

// Source: キー, 名称 varchar(10), 備考 varchar(20), 数量 float, 元だけ.
// Target: キー, 名称 varchar(10) or 4, 備考 varchar(6) or 20, 数量 float NOT NULL, 先だけ.
TableDef table(bool source, int remarkWidth, int nameWidth = 10)
{
    TableDef t;
    t.name = QStringLiteral("移動表");
    t.columns = {col(u"キー", SqlType::Int, 0, false), col(u"名称", SqlType::VarChar, nameWidth),
                 col(u"備考", SqlType::VarChar, remarkWidth), col(u"数量", SqlType::Float, 0, source)};
    t.columns.push_back(source ? col(u"元だけ", SqlType::VarChar, 4) : col(u"先だけ", SqlType::VarChar, 4));
    t.primaryKey = platform::db::IndexDef{QStringLiteral("PK_移動表"), {QStringLiteral("キー")}};
    return t;
}

// Which side of the move runs on the backend under test.
enum class Pair { SameBackend, FileToBackend, BackendToFile };

class TableMoveTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        platform::Messages::install(ui_);
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }
    // A fresh pair of databases for the next case of a table.
    void restart()
    {
        src_.reset();
        dst_.reset();
        DbTest::TearDown();
        DbTest::SetUp();
    }
    std::unique_ptr<Connection> file(const QString& name)
    {
        auto cs = app::JetSettings(tempPath() + QLatin1Char('/') + name + QStringLiteral(".Q80"));
        cs.createIfMissing = true;
        return Connection::open(cs);
    }
    // Source and target for a pair, tables made, source filled.
    void make(Pair p, int remarkWidth, int nameWidth = 10)
    {
        src_ = p == Pair::FileToBackend ? file(QStringLiteral("src")) : newDatabase(QStringLiteral("src"));
        dst_ = p == Pair::BackendToFile ? file(QStringLiteral("dst")) : newDatabase(QStringLiteral("dst"));
        src_->createTable(table(true, 20));
        dst_->createTable(table(false, remarkWidth, nameWidth));
        src_->execute(QStringLiteral("INSERT INTO 移動表 (キー, 名称, 備考, 数量, 元だけ) VALUES "
                                     "(1, '壁', 'あいうえおか', 1.5, 'x'), (2, NULL, NULL, NULL, 'y'), (3, '床', 'ab', 2, NULL)"));
        dst_->execute(QStringLiteral("INSERT INTO 移動表 (キー, 名称, 数量, 先だけ) VALUES (9, '古', 0, 'z')"));
    }
    QList<QStringList> rows()
    {
        QList<QStringList> out;
        auto rs = dst_->query(QStringLiteral("SELECT キー, 名称, 備考, 数量, 先だけ FROM 移動表 ORDER BY キー"));
        for (; !rs->eof(); rs->moveNext()) {
            QStringList r;
            for (int i = 0; i < 5; ++i)
                r << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->value(i).toDisplayText());
            out << r;
        }
        return out;
    }

    std::shared_ptr<platform::ScriptedMessages> ui_ = std::make_shared<platform::ScriptedMessages>();
    std::unique_ptr<Connection> src_, dst_;
};

TEST_P(TableMoveTest, RowsReplacedByNameWithCutsAndNullRulesOnEveryPair)
{
    for (Pair p : {Pair::SameBackend, Pair::FileToBackend, Pair::BackendToFile}) {
        // 名称 narrower on the target too: its texts fit, and the wider
        // 備考 of the same rows still decides the road.
        for (auto [width, nameWidth] : {std::pair{20, 10}, {12, 10}, {6, 10}, {12, 4}, {6, 4}}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(p)) + " width " + std::to_string(width) + " name "
                         + std::to_string(nameWidth));
            restart();
            make(p, width, nameWidth);
            TableMover mover(*src_, *dst_);
            const auto r = mover.move(QStringLiteral("移動表"));
            EXPECT_EQ(r.rows, 3);
            // SQLite files attach to each other (work files and databases
            // alike); a text that must be cut is cut by the statement, the
            // source holding every other check of the target.
            const bool attaches = backend() == Backend::Sqlite;
            EXPECT_EQ(r.path, attaches ? MovePath::Attach : MovePath::Stream);
            // A narrower field: the text cut to its bytes, Null arriving as
            // empty text whether or not a text had to be cut.
            const QString remark1 = width == 6 ? QStringLiteral("あいう") : QStringLiteral("あいうえおか");
            const QString remark2 = width != 20 ? QString() : QStringLiteral("<null>");
            const QString name2 = nameWidth != 10 ? QString() : QStringLiteral("<null>");
            EXPECT_EQ(rows(), (QList<QStringList>{{"1", "壁", remark1, "1.5", "<null>"},
                                                 {"2", name2, remark2, "0", "<null>"},
                                                 {"3", "床", "ab", "2", "<null>"}}));
        }
    }
    EXPECT_TRUE(ui_->calls().empty());
}

// Tables of one definition on both sides (the calculation copy and its work
// file, the work file and the project): every row arrives as it was, Nulls,
// empty texts and numbers, in the stored order (on SQLite each field's
// storage class and bytes), the target's own rows replaced;
// the source is left alone. An index only the target has (as the project
// keeps for its editors) is there after the move, with its definition, and
// finds the moved rows.
TEST_P(TableMoveTest, TablesOfOneDefinitionArriveWholeInTheirStoredOrder)
{
    const platform::db::IndexDef ownIndex{QStringLiteral("IX_移動表_備考"), {QStringLiteral("備考"), QStringLiteral("数量")}};
    for (const auto& [p, attach, targetIndex] :
         {std::tuple{Pair::SameBackend, TableMover::SourceAttach::ReadOnly, false},
          std::tuple{Pair::SameBackend, TableMover::SourceAttach::Writable, false},
          std::tuple{Pair::SameBackend, TableMover::SourceAttach::Writable, true},
          std::tuple{Pair::SameBackend, TableMover::SourceAttach::ReadOnly, true},
          std::tuple{Pair::FileToBackend, TableMover::SourceAttach::Writable, false},
          std::tuple{Pair::FileToBackend, TableMover::SourceAttach::Writable, true},
          std::tuple{Pair::BackendToFile, TableMover::SourceAttach::ReadOnly, false}}) {
        SCOPED_TRACE(static_cast<int>(p) * 100 + static_cast<int>(attach) * 10 + static_cast<int>(targetIndex));
        restart();
        src_ = p == Pair::FileToBackend ? file(QStringLiteral("src")) : newDatabase(QStringLiteral("src"));
        dst_ = p == Pair::BackendToFile ? file(QStringLiteral("dst")) : newDatabase(QStringLiteral("dst"));
        for (Connection* c : {src_.get(), dst_.get()}) {
            c->createTable(table(true, 20));
            c->createIndex(QStringLiteral("移動表"), platform::db::IndexDef{QStringLiteral("IX_移動表_名称"), {QStringLiteral("名称")}});
        }
        if (targetIndex)
            dst_->createIndex(QStringLiteral("移動表"), ownIndex);
        const auto indexSql = [&] {
            return dst_->backend() == Backend::Sqlite
                       ? testsupport::driverRows(*dst_, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                                         "AND tbl_name = '移動表' ORDER BY name"))
                       : testsupport::driverRows(*dst_, QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE "
                                                         "tablename = '移動表' AND schemaname = current_schema() ORDER BY indexname"));
        };
        const QStringList indexesBefore = indexSql();
        // Stored out of key order, one row deleted between (a gap in the file).
        src_->execute(QStringLiteral("INSERT INTO 移動表 (キー, 名称, 備考, 数量, 元だけ) VALUES "
                                     "(5, '壁', 'あいうえおか', 1.5, 'x'), (4, NULL, '', NULL, 'y'), (8, '消', '', 0, NULL), "
                                     "(2, '床', NULL, -2.25, '')"));
        src_->execute(QStringLiteral("DELETE FROM 移動表 WHERE キー = 8"));
        dst_->execute(QStringLiteral("INSERT INTO 移動表 (キー, 名称, 数量) VALUES (9, '古', 0)"));
        const auto stored = [](Connection& c) {
            QStringList out;
            for (auto rs = c.query(QStringLiteral("SELECT キー, 名称, 備考, 数量, 元だけ FROM 移動表")); !rs->eof(); rs->moveNext()) {
                QStringList r;
                for (int i = 0; i < 5; ++i)
                    r << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->value(i).toDisplayText());
                out << r.join(u'|');
            }
            return out;
        };
        const QStringList before = stored(*src_);
        // (SQLite: each stored field's class and bytes)
        const auto storedBytes = [](Connection& c) {
            return testsupport::driverRows(c, QStringLiteral("SELECT typeof(キー), hex(キー), typeof(名称), hex(名称), typeof(備考), "
                                               "hex(備考), typeof(数量), hex(数量), typeof(元だけ), hex(元だけ) FROM 移動表"));
        };
        const bool files = src_->backend() == Backend::Sqlite && dst_->backend() == Backend::Sqlite;
        const QStringList bytesBefore = files ? storedBytes(*src_) : QStringList();
        TableMover mover(*src_, *dst_, attach);
        const auto r = mover.move(QStringLiteral("移動表"));
        EXPECT_EQ(r.rows, 3);
        EXPECT_EQ(r.path, backend() == Backend::Sqlite ? MovePath::Attach : MovePath::Stream);
        EXPECT_EQ(stored(*dst_), before);
        EXPECT_EQ(stored(*dst_), (QStringList{"5|壁|あいうえおか|1.5|x", "4|<null>||<null>|y", "2|床|<null>|-2.25|"}));
        EXPECT_EQ(stored(*src_), before);
        if (files) {
            EXPECT_EQ(storedBytes(*dst_), bytesBefore);
            EXPECT_EQ(testsupport::driverRows(*dst_, QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
        }
        EXPECT_EQ(indexSql(), indexesBefore);
        EXPECT_EQ(dst_->scalar(QStringLiteral("SELECT COUNT(*) FROM 移動表 WHERE 名称 = '床'")).toInt(), 1);
        EXPECT_EQ(dst_->scalar(QStringLiteral("SELECT キー FROM 移動表 WHERE 備考 = 'あいうえおか' AND 数量 = 1.5")).toInt(), 5);
        // The widths are checked again after the move.
        try {
            dst_->execute(QStringLiteral("INSERT INTO 移動表 (キー, 名称) VALUES (10, 'あいうえおか')"));
            ADD_FAILURE() << "a text too wide was stored";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number(), platform::err::DataOverflow) << e.description().toStdString();
        }
    }
}

// A work file's long text into a project's field of its width (the source
// holding every other check of the target): the rows that fit arrive whole
// by the statement, a text too wide (in the first row, or after rows the
// statement wrote, into a table with or without a column that refuses
// Null) is still found and cut by the statement, each row arriving once,
// and the target's checks hold again for every later write.
TEST_P(TableMoveTest, ChecksTheSourceHoldsAreLeftOutOnlyForTheMove)
{
    for (const auto& [wideAt, refusesNull] : {std::pair{0, true}, {1, true}, {3, true}, {3, false}}) {
        SCOPED_TRACE(wideAt * 10 + int(refusesNull));
        restart();
        src_ = file(QStringLiteral("src"));
        dst_ = newDatabase(QStringLiteral("dst"));
        TableDef s;
        s.name = QStringLiteral("移動表");
        s.columns = {col(u"キー", SqlType::Int, 0, false), col(u"名称", SqlType::VarChar, 10), col(u"備考", SqlType::Text),
                     col(u"数量", SqlType::Float)};
        TableDef d = s;
        d.columns[0] = col(u"キー", SqlType::Int, 0, !refusesNull);
        d.columns[2] = col(u"備考", SqlType::VarChar, 6);
        d.columns[3] = col(u"数量", SqlType::Float, 0, !refusesNull);
        d.columns.push_back(col(u"先だけ", SqlType::VarChar, 4)); // left out: Null
        src_->createTable(s);
        dst_->createTable(d);
        const QString wide = QStringLiteral("あいうえ");
        src_->execute(QStringLiteral("INSERT INTO 移動表 (キー, 名称, 備考, 数量) VALUES (1, '壁', ?, 1.5), (2, NULL, NULL, NULL), "
                                     "(3, 'あいうえお', ?, 2)"),
                      {wideAt == 1 ? wide : QStringLiteral("あいう"), wideAt == 3 ? wide : QStringLiteral("ab")});
        TableMover mover(*src_, *dst_);
        dst_->beginWriteTrans();
        const auto r = mover.move(QStringLiteral("移動表"));
        dst_->commitTrans();
        EXPECT_EQ(r.path, backend() == Backend::Sqlite ? MovePath::Attach : MovePath::Stream);
        auto rs = dst_->query(QStringLiteral("SELECT キー, 名称, 備考, 数量, 先だけ FROM 移動表 ORDER BY キー"));
        QStringList got;
        for (; !rs->eof(); rs->moveNext()) {
            QStringList row;
            for (int i = 0; i < 5; ++i)
                row << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->value(i).toDisplayText());
            got << row.join(u'|');
        }
        rs.reset();
        EXPECT_EQ(got, (QStringList{"1|壁|あいう|1.5|<null>", refusesNull ? "2|<null>||0|<null>" : "2|<null>||<null>|<null>",
                                    wideAt == 3 ? "3|あいうえお|あいう|2|<null>" : "3|あいうえお|ab|2|<null>"}));
        // Every width checked again after the move.
        for (const char16_t* sql : {u"INSERT INTO 移動表 (キー, 名称, 備考, 数量) VALUES (4, 'あいうえおか', '', 0)",
                                    u"INSERT INTO 移動表 (キー, 名称, 備考, 数量) VALUES (5, '', 'あいうえ', 0)",
                                    u"INSERT INTO 移動表 (キー, 名称, 備考, 数量, 先だけ) VALUES (6, '', '', 0, 'あいう')"}) {
            try {
                dst_->execute(QString::fromUtf16(sql));
                ADD_FAILURE() << "a text too wide was stored: " << QString::fromUtf16(sql).toStdString();
            } catch (const platform::Error& e) {
                EXPECT_EQ(e.number(), platform::err::DataOverflow) << e.description().toStdString();
            }
        }
        EXPECT_EQ(dst_->scalar(QStringLiteral("SELECT COUNT(*) FROM 移動表")).toInt(), 3);
    }
    EXPECT_TRUE(ui_->calls().empty());
}

// A text too wide for a work file's field, moved inside the caller's
// transaction: cut whether the target checks its widths itself (a table
// this program made: from a file, by the statement) or not (one made by
// other means: streamed), and what the transaction wrote before stays to
// be committed.
TEST_P(TableMoveTest, ATextTooWideIsCutInsideTheCallersTransactionWhateverTheTargetChecks)
{
    for (const bool ownChecks : {true, false}) {
        SCOPED_TRACE(ownChecks);
        restart();
        make(Pair::BackendToFile, 20);
        dst_->dropTable(QStringLiteral("移動表"));
        if (ownChecks)
            dst_->createTable(table(false, 6));
        else
            dst_->driver().exec(QStringLiteral("CREATE TABLE 移動表 (キー int NOT NULL PRIMARY KEY, 名称 varchar(10), "
                                               "備考 varchar(6), 数量 float NOT NULL, 先だけ varchar(4))"));
        TableDef log;
        log.name = QStringLiteral("記録表");
        log.columns = {col(u"番号", SqlType::Int)};
        dst_->createTable(log);
        TableMover mover(*src_, *dst_);
        dst_->beginWriteTrans();
        dst_->execute(QStringLiteral("INSERT INTO 記録表 (番号) VALUES (1)"));
        EXPECT_EQ(mover.move(QStringLiteral("移動表")).path,
                  backend() == Backend::Sqlite && ownChecks ? MovePath::Attach : MovePath::Stream);
        dst_->commitTrans();
        EXPECT_EQ(dst_->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録表")).toInt(), 1);
        EXPECT_EQ(rows(), (QList<QStringList>{{"1", "壁", "あいう", "1.5", "<null>"},
                                             {"2", "<null>", "", "0", "<null>"},
                                             {"3", "床", "ab", "2", "<null>"}}));
    }
    EXPECT_TRUE(ui_->calls().empty());
}

TEST_P(TableMoveTest, FailureLeavesTheTargetAsItWasAndIsShownOnce)
{
    make(Pair::SameBackend, 20);
    // A key the target refuses twice: the source rows collide in a target keyed by 名称.
    src_->execute(QStringLiteral("UPDATE 移動表 SET 名称 = '同' "));
    dst_->createIndex(QStringLiteral("移動表"), platform::db::IndexDef{QStringLiteral("IX_移動表_名称"), {QStringLiteral("名称")}, true});
    ui_->answer(platform::mb::OK);
    EXPECT_FALSE(worktransfer::Tbl_CopyMain(QStringLiteral("移動表"), *src_, *dst_));
    ASSERT_EQ(ui_->calls().size(), 1u);
    EXPECT_TRUE(ui_->calls()[0].text.startsWith(QStringLiteral("テーブルコピー失敗(フィールド値コピーエラー)")));
    EXPECT_TRUE(ui_->calls()[0].text.contains(QStringLiteral("元DB:")));
    EXPECT_EQ(rows(), (QList<QStringList>{{"9", "古", "<null>", "0", "z"}}));

    // A table the source lacks.
    TableMover mover(*src_, *dst_);
    try {
        mover.move(QStringLiteral("無い表"), QStringLiteral("移動表"));
        ADD_FAILURE();
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("テーブルコピー失敗(元テーブルオープンエラー)")));
    }
    EXPECT_EQ(rows().size(), 1);
}

// Rows of a source with not one column of the target's names fail the move
// on every road, and the target keeps its rows; an empty such source moves
// as an empty table.
TEST_P(TableMoveTest, RowsWithoutAColumnInCommonFailTheMoveAndKeepTheTarget)
{
    for (Pair p : {Pair::SameBackend, Pair::FileToBackend, Pair::BackendToFile}) {
        SCOPED_TRACE(int(p));
        restart();
        make(p, 20);
        TableDef other;
        other.name = QStringLiteral("別名表");
        other.columns = {col(u"甲", SqlType::Int), col(u"乙", SqlType::VarChar, 4)};
        src_->createTable(other);
        src_->execute(QStringLiteral("INSERT INTO 別名表 (甲, 乙) VALUES (1, 'a')"));
        TableMover mover(*src_, *dst_);
        try {
            mover.move(QStringLiteral("別名表"), QStringLiteral("移動表"));
            ADD_FAILURE() << "moved without a column in common";
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("テーブルコピー失敗(フィールド値コピーエラー)")))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("元テーブルと同じ名前の列がありません。")));
        }
        EXPECT_EQ(rows(), (QList<QStringList>{{"9", "古", "<null>", "0", "z"}}));
        src_->execute(QStringLiteral("DELETE FROM 別名表"));
        EXPECT_NO_THROW(mover.move(QStringLiteral("別名表"), QStringLiteral("移動表")));
        EXPECT_TRUE(rows().isEmpty());
    }
}

// One mover for the tables of a job: a table made on either side by another
// connection after its first move is found, and a name in the other width
// finds the stored table.
TEST_P(TableMoveTest, AMoverFindsTablesMadeAfterItsFirstMove)
{
    make(Pair::SameBackend, 20);
    TableMover mover(*src_, *dst_);
    EXPECT_EQ(mover.move(QStringLiteral("移動表")).rows, 3);
    {
        auto s2 = connect(QStringLiteral("src"));
        auto d2 = connect(QStringLiteral("dst"));
        TableDef later = table(true, 20);
        later.name = QStringLiteral("後表A");
        later.primaryKey->name = QStringLiteral("PK_後表A");
        s2->createTable(later);
        d2->createTable(later);
        s2->execute(QStringLiteral("INSERT INTO 後表A (キー, 名称, 備考, 数量, 元だけ) VALUES (7, '天', 'c', 3, 'w')"));
    }
    // Asked for in the other width.
    EXPECT_EQ(mover.move(QStringLiteral("後表Ａ")).rows, 1);
    EXPECT_EQ(dst_->scalar(QStringLiteral("SELECT 名称 FROM 後表A WHERE キー = 7")).toText(), QStringLiteral("天"));
    // The first table again, from the names read before.
    src_->execute(QStringLiteral("DELETE FROM 移動表 WHERE キー = 3"));
    EXPECT_EQ(mover.move(QStringLiteral("移動表")).rows, 2);
    EXPECT_EQ(rows().size(), 2);
    EXPECT_TRUE(ui_->calls().empty());
}

// The tables of a job asked for their rows at once: a table with rows on
// both sides, one only in the source, one only in the target, one empty on
// both, listed between each other, and one the source lacks. Every move
// leaves the target as a move of its own would (the one only in the target
// emptied), inside the caller's transaction or outside it; the missing one
// still fails as before, and a table moved again is read again.
TEST_P(TableMoveTest, TablesAskedForTheirRowsAtOnceMoveAsTheirOwnMovesWould)
{
    for (Pair p : {Pair::SameBackend, Pair::FileToBackend, Pair::BackendToFile}) {
        SCOPED_TRACE(static_cast<int>(p));
        restart();
        src_ = p == Pair::FileToBackend ? file(QStringLiteral("src")) : newDatabase(QStringLiteral("src"));
        dst_ = p == Pair::BackendToFile ? file(QStringLiteral("dst")) : newDatabase(QStringLiteral("dst"));
        // (source rows, target rows) of each table, in the order listed.
        const std::vector<std::tuple<QString, bool, bool>> tables = {
            {QStringLiteral("表空空"), false, false}, {QStringLiteral("表元先"), true, true},
            {QStringLiteral("表空先"), false, true},  {QStringLiteral("表元空"), true, false},
            {QStringLiteral("表空先２"), false, true}};
        QStringList names;
        for (const auto& [name, sourceRows, targetRows] : tables) {
            TableDef t = table(true, 20);
            t.name = name;
            t.primaryKey->name = QStringLiteral("PK_") + name;
            src_->createTable(t);
            dst_->createTable(t);
            if (sourceRows)
                src_->execute(QStringLiteral("INSERT INTO %1 (キー, 名称, 数量) VALUES (1, '元', 1), (2, '元', 2)").arg(name));
            if (targetRows)
                dst_->execute(QStringLiteral("INSERT INTO %1 (キー, 名称, 数量) VALUES (9, '古', 0)").arg(name));
            names << name;
        }
        names.insert(2, QStringLiteral("無い表"));
        const QString lastTarget = QStringLiteral("表空先２");
        TableMover mover(*src_, *dst_);
        const bool inTransaction = p != Pair::BackendToFile;
        if (inTransaction)
            dst_->beginWriteTrans();
        mover.noteEmptyTables(names);
        for (const auto& [name, sourceRows, targetRows] : tables) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(mover.move(name).rows, sourceRows ? 2 : 0);
            EXPECT_EQ(dst_->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 名称 = '元'").arg(name)).toInt(), sourceRows ? 2 : 0);
            EXPECT_EQ(dst_->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(name)).toInt(), sourceRows ? 2 : 0);
        }
        try {
            mover.move(QStringLiteral("無い表"));
            ADD_FAILURE() << "a table the source lacks was moved";
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("テーブルコピー失敗(元テーブルオープンエラー)")));
        }
        if (inTransaction)
            dst_->commitTrans();
        // Noted once: the source's new rows arrive with the next move.
        src_->execute(QStringLiteral("INSERT INTO %1 (キー, 名称, 数量) VALUES (3, '後', 3)").arg(lastTarget));
        EXPECT_EQ(mover.move(lastTarget).rows, 1);
        EXPECT_EQ(dst_->scalar(QStringLiteral("SELECT 名称 FROM %1").arg(lastTarget)).toText(), QStringLiteral("後"));
    }
    EXPECT_TRUE(ui_->calls().empty());
}

// The rows question failing (a table the mover knew is gone from the
// source): inside a transaction its error is the one told, and the target is
// as it was; outside one, each move runs as it would have without the
// question, and only the gone table's move fails.
TEST_P(TableMoveTest, AFailedRowsQuestionIsToldInsideATransactionAndIgnoredOutside)
{
    for (const bool inTransaction : {true, false}) {
        SCOPED_TRACE(inTransaction);
        restart();
        src_ = newDatabase(QStringLiteral("src"));
        dst_ = newDatabase(QStringLiteral("dst"));
        const QStringList names = {QStringLiteral("表残る"), QStringLiteral("表消える")};
        for (const QString& name : names) {
            TableDef t = table(true, 20);
            t.name = name;
            t.primaryKey->name = QStringLiteral("PK_") + name;
            src_->createTable(t);
            dst_->createTable(t);
            src_->execute(QStringLiteral("INSERT INTO %1 (キー, 名称, 数量) VALUES (1, '元', 1)").arg(name));
            dst_->execute(QStringLiteral("INSERT INTO %1 (キー, 名称, 数量) VALUES (9, '古', 0)").arg(name));
        }
        TableMover mover(*src_, *dst_);
        // (the mover reads both sides' table names with its first move)
        EXPECT_EQ(mover.move(names[0]).rows, 1);
        src_->dropTable(names[1]);
        if (inTransaction) {
            dst_->beginWriteTrans();
            EXPECT_THROW(mover.noteEmptyTables(names), platform::Error);
            dst_->rollbackTrans();
            EXPECT_EQ(dst_->scalar(QStringLiteral("SELECT 名称 FROM %1").arg(names[1])).toText(), QStringLiteral("古"));
            continue;
        }
        mover.noteEmptyTables(names);
        src_->execute(QStringLiteral("UPDATE %1 SET 名称 = '後'").arg(names[0]));
        EXPECT_EQ(mover.move(names[0]).rows, 1);
        EXPECT_EQ(dst_->scalar(QStringLiteral("SELECT 名称 FROM %1").arg(names[0])).toText(), QStringLiteral("後"));
        EXPECT_THROW(mover.move(names[1]), platform::Error);
        EXPECT_EQ(dst_->scalar(QStringLiteral("SELECT 名称 FROM %1").arg(names[1])).toText(), QStringLiteral("古"));
    }
}

// More rows than one batch from the database into a file whose table has
// plain indexes (the work file's large tables): every row arrives, and
// the file's indexes are there again as they were made
// (the same statements, in the same order) and hold every row. A row the
// file refuses in a later batch fails the move; its own transaction leaves
// the file as it was, and a caller that commits what its transaction holds
// still commits the indexes whole.
TEST_P(TableMoveTest, ManyRowsIntoAFileKeepTheFilesIndexesWhetherTheMoveHoldsOrFails)
{
    const int n = TableMover::kBatchRows * 2 + 5;
    enum class Case { Moves, FailsAlone, FailsInCallersTransaction };
    for (const Case c : {Case::Moves, Case::FailsAlone, Case::FailsInCallersTransaction}) {
        SCOPED_TRACE(static_cast<int>(c));
        restart();
        src_ = newDatabase(QStringLiteral("src"));
        dst_ = file(QStringLiteral("dst"));
        src_->createTable(table(true, 20));
        dst_->createTable(table(false, 20));
        dst_->driver().exec(QStringLiteral("CREATE INDEX IX_移動表_名称 ON 移動表 (名称, キー)"));
        dst_->driver().exec(QStringLiteral("CREATE INDEX IX_移動表_数量 ON 移動表 (数量 DESC)"));
        // (the file refuses the source's last rows)
        if (c != Case::Moves)
            dst_->driver().exec(QStringLiteral("CREATE TRIGGER 移動表_拒否 BEFORE INSERT ON 移動表 WHEN NEW.数量 >= %1 "
                                               "BEGIN SELECT RAISE(ABORT, '拒否'); END")
                                    .arg(n - 3));
        dst_->execute(QStringLiteral("INSERT INTO 移動表 (キー, 名称, 数量, 先だけ) VALUES (-1, '古', 0, 'z')"));
        std::vector<std::vector<Value>> rows;
        for (int i = 0; i < n; ++i) {
            const int key = (i * 7919) % n; // stored out of key order
            rows.push_back({key, QStringLiteral("名%1").arg(key % 100), i % 3 ? Value(QStringLiteral("備考")) : Value::null(),
                            static_cast<double>(i), Value::null()});
        }
        src_->bulkInsert(QStringLiteral("移動表"),
                         {QStringLiteral("キー"), QStringLiteral("名称"), QStringLiteral("備考"), QStringLiteral("数量"),
                          QStringLiteral("元だけ")},
                         rows);
        // (the file's own catalogue, asked of SQLite itself)
        const auto ask = [&](const QString& sql) { return testsupport::driverRows(*dst_, sql); };
        const auto schemaOf = [&] {
            return ask(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = '移動表' "
                                      "AND type IN ('table', 'index') ORDER BY rowid"))
                   + ask(QStringLiteral("SELECT name FROM pragma_index_list('移動表')"));
        };
        const QStringList schema = schemaOf();
        ASSERT_EQ(schema.filter(QStringLiteral("IX_移動表_")).size(), 4) << schema.join(u'\n').toStdString();
        const auto keys = [&] {
            QList<int> out;
            for (auto rs = dst_->query(QStringLiteral("SELECT キー FROM 移動表 ORDER BY キー")); !rs->eof(); rs->moveNext())
                out << rs->value(0).toInt();
            return out;
        };
        TableMover mover(*src_, *dst_);
        if (c == Case::FailsInCallersTransaction)
            dst_->beginWriteTrans();
        if (c == Case::Moves) {
            EXPECT_EQ(mover.move(QStringLiteral("移動表")).rows, n);
        } else {
            EXPECT_THROW(mover.move(QStringLiteral("移動表")), platform::Error);
        }
        if (c == Case::FailsInCallersTransaction)
            dst_->commitTrans();
        // (a failed move leaves the source's connection ready for more)
        EXPECT_EQ(src_->scalar(QStringLiteral("SELECT COUNT(*) FROM 移動表")).toInt(), n);
        EXPECT_EQ(schemaOf(), schema);
        EXPECT_EQ(ask(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
        if (c == Case::FailsAlone) {
            EXPECT_EQ(keys(), QList<int>{-1});
            continue;
        }
        // (refused in the caller's transaction: the rows of the batches before
        // the refused row stay in it; SQLite's one statement writes none)
        const int moved = c == Case::Moves ? n : backend() == Backend::Sqlite ? 0 : TableMover::kBatchRows * 2;
        QList<int> expected;
        for (int i = 0; i < moved; ++i)
            expected << (i * 7919) % n;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys(), expected);
        // Each index answers for every row.
        EXPECT_EQ(ask(QStringLiteral("SELECT COUNT(*) FROM 移動表 INDEXED BY IX_移動表_名称 WHERE 名称 = '名7'")),
                  QStringList{QString::number(std::count_if(expected.begin(), expected.end(), [](int k) { return k % 100 == 7; }))});
        EXPECT_EQ(ask(QStringLiteral("SELECT COUNT(*) FROM 移動表 INDEXED BY IX_移動表_数量 WHERE 数量 >= 0")),
                  QStringList{QString::number(moved)});
        // The file's checks hold again for later writes.
        EXPECT_THROW(dst_->execute(QStringLiteral("INSERT INTO 移動表 (キー, 名称, 数量) VALUES (-2, 'あいうえおか', 0)")),
                     platform::Error);
    }
}

// Many rows of a file into the backend's table with a key, a unique text
// index and a plain one (each with its stored note): the table ends with
// the same indexes, keys and notes whether the move holds, meets a key
// given twice (alone: the target as it was; in the caller's transaction:
// emptied, as a refused load leaves it) or finds another session reading
// the table (the move goes on without waiting for it).
TEST_P(TableMoveTest, ManyRowsIntoATableKeepItsIndexesWhetherTheMoveHoldsOrFails)
{
    const int n = static_cast<int>(TableMover::kIndexesAfterRows) + 5;
    enum class Case { Moves, KeyTwiceAlone, KeyTwiceInCallersTransaction, TableBeingRead };
    for (const Case c : {Case::Moves, Case::KeyTwiceAlone, Case::KeyTwiceInCallersTransaction, Case::TableBeingRead}) {
        SCOPED_TRACE(static_cast<int>(c));
        restart();
        src_ = file(QStringLiteral("src"));
        dst_ = newDatabase(QStringLiteral("dst"));
        TableDef from = table(true, 20);
        from.primaryKey.reset(); // (the file may hold a key twice)
        src_->createTable(from);
        TableDef to = table(false, 20);
        to.indexes.push_back(platform::db::IndexDef{QStringLiteral("IX_移動表_名称"), {QStringLiteral("名称"), QStringLiteral("備考")}, true});
        to.indexes.push_back(platform::db::IndexDef{QStringLiteral("IX_移動表_数量"), {QStringLiteral("数量")}});
        dst_->createTable(to);
        dst_->execute(QStringLiteral("INSERT INTO 移動表 (キー, 名称, 数量, 先だけ) VALUES (-1, '古', 0, 'z')"));
        std::vector<std::vector<Value>> rows;
        for (int i = 0; i < n; ++i) {
            const int key = c == Case::KeyTwiceAlone || c == Case::KeyTwiceInCallersTransaction ? std::min(i, n - 2) : i;
            rows.push_back({(key * 7919) % n, QStringLiteral("名%1").arg(i), i % 3 ? Value(QStringLiteral("備考")) : Value::null(),
                            static_cast<double>(i % 50), Value::null()});
        }
        src_->bulkInsert(QStringLiteral("移動表"),
                         {QStringLiteral("キー"), QStringLiteral("名称"), QStringLiteral("備考"), QStringLiteral("数量"),
                          QStringLiteral("元だけ")},
                         rows);
        const auto ask = [&](const QString& sql) {
            QStringList out;
            for (auto rs = dst_->query(sql); !rs->eof(); rs->moveNext()) {
                QStringList r;
                for (int i = 0; i < rs->fieldCount(); ++i)
                    r << rs->value(i).toDisplayText();
                out << r.join(u'|');
            }
            return out;
        };
        // The indexes as the backend keeps them, with their notes (asked
        // of the backend itself).
        const auto schemaOf = [&] {
            const auto ask = [&](const QString& sql) { return testsupport::driverRows(*dst_, sql); };
            const QString stored = *dst_->storedTableName(QStringLiteral("移動表"));
            if (backend() == Backend::Sqlite)
                return ask(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = '%1' ORDER BY rowid").arg(stored));
            return ask(QStringLiteral("SELECT c.relname, pg_get_indexdef(i.indexrelid), coalesce(obj_description(i.indexrelid, "
                                      "'pg_class'), ''), coalesce(k.conname || ' ' || pg_get_constraintdef(k.oid), '') "
                                      "FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid LEFT JOIN pg_constraint k "
                                      "ON k.conindid = i.indexrelid AND k.conrelid = i.indrelid WHERE i.indrelid = "
                                      "(SELECT t.oid FROM pg_class t JOIN pg_namespace s ON s.oid = t.relnamespace "
                                      "WHERE s.nspname = current_schema() AND t.relname = '%1') ORDER BY i.indexrelid")
                           .arg(stored));
        };
        const QStringList schema = schemaOf();
        ASSERT_EQ(schema.size(), backend() == Backend::Sqlite ? 4 : 3) << schema.join(u'\n').toStdString();
        std::unique_ptr<Connection> reader;
        if (c == Case::TableBeingRead) {
            reader = connect(QStringLiteral("dst"));
            reader->beginTrans();
            EXPECT_EQ(reader->scalar(QStringLiteral("SELECT COUNT(*) FROM 移動表")).toInt(), 1);
        }
        TableMover mover(*src_, *dst_);
        if (c == Case::KeyTwiceInCallersTransaction)
            dst_->beginWriteTrans();
        if (c == Case::KeyTwiceAlone || c == Case::KeyTwiceInCallersTransaction) {
            EXPECT_THROW(mover.move(QStringLiteral("移動表")), platform::Error);
        } else {
            EXPECT_EQ(mover.move(QStringLiteral("移動表")).rows, n);
        }
        if (c == Case::KeyTwiceInCallersTransaction)
            dst_->commitTrans();
        if (reader)
            reader->commitTrans();
        EXPECT_EQ(schemaOf(), schema);
        const QStringList keys = ask(QStringLiteral("SELECT キー FROM 移動表 ORDER BY キー"));
        if (c == Case::KeyTwiceAlone) {
            EXPECT_EQ(keys, QStringList{QStringLiteral("-1")});
        } else if (c == Case::KeyTwiceInCallersTransaction) {
            EXPECT_EQ(keys, QStringList{});
        } else {
            ASSERT_EQ(keys.size(), n);
            EXPECT_EQ(keys.front(), QStringLiteral("0"));
            EXPECT_EQ(keys.back(), QString::number(n - 1));
            EXPECT_EQ(ask(QStringLiteral("SELECT 名称, 備考, 数量 FROM 移動表 WHERE キー = %1").arg((17 * 7919) % n)),
                      QStringList{QStringLiteral("名17|備考|17")});
        }
        // The keys and the unique index refuse again what they refused.
        dst_->execute(QStringLiteral("DELETE FROM 移動表"));
        dst_->execute(QStringLiteral("INSERT INTO 移動表 (キー, 名称, 備考, 数量) VALUES (1, 'a', 'b', 0)"));
        for (const char* twice : {"(1, 'c', 'd', 0)", "(2, 'a', 'b', 0)"})
            EXPECT_THROW(dst_->execute(QStringLiteral("INSERT INTO 移動表 (キー, 名称, 備考, 数量) VALUES ") + QLatin1String(twice)),
                         platform::Error)
                << twice;
    }
}

// A large table of the target emptied before the rows come: on a server by
// TRUNCATE when the table can be had alone at once (its storage is then a
// new one), by DELETE when another session is reading it (the move does not
// wait for it); the rows are the source's either way, inside the caller's
// transaction, and a rollback gives back every row it held.
TEST_P(TableMoveTest, ALargeTargetIsEmptiedWithoutWaitingForItsReaders)
{
    const int held = 30000; // (rows of some fifty bytes: over a megabyte)
    enum class Case { Alone, BeingRead, RolledBack };
    for (const Case c : {Case::Alone, Case::BeingRead, Case::RolledBack}) {
        SCOPED_TRACE(static_cast<int>(c));
        restart();
        make(Pair::FileToBackend, 20);
        std::vector<std::vector<Value>> old;
        for (int i = 0; i < held; ++i)
            old.push_back({100 + i, QStringLiteral("古%1").arg(i), QString(20, u'x'), 1.0, QStringLiteral("z")});
        dst_->bulkInsert(QStringLiteral("移動表"),
                         {QStringLiteral("キー"), QStringLiteral("名称"), QStringLiteral("備考"), QStringLiteral("数量"),
                          QStringLiteral("先だけ")},
                         old);
        const auto storage = [&] {
            return backend() == Backend::Postgres
                       ? testsupport::driverRows(*dst_, QStringLiteral("SELECT pg_relation_filenode(to_regclass('\"%1\"'))")
                                              .arg(*dst_->storedTableName(QStringLiteral("移動表"))))
                       : QStringList{};
        };
        const QStringList before = storage();
        std::unique_ptr<Connection> reader;
        if (c == Case::BeingRead) {
            reader = connect(QStringLiteral("dst"));
            reader->beginTrans();
            EXPECT_EQ(reader->scalar(QStringLiteral("SELECT COUNT(*) FROM 移動表")).toInt(), held + 1);
        }
        TableMover mover(*src_, *dst_);
        dst_->beginWriteTrans();
        EXPECT_EQ(mover.move(QStringLiteral("移動表")).rows, 3);
        if (c == Case::RolledBack)
            dst_->rollbackTrans();
        else
            dst_->commitTrans();
        if (reader)
            reader->commitTrans();
        if (c == Case::RolledBack) {
            EXPECT_EQ(dst_->scalar(QStringLiteral("SELECT COUNT(*) FROM 移動表")).toInt(), held + 1);
            EXPECT_EQ(storage(), before);
            continue;
        }
        EXPECT_EQ(rows(), (QList<QStringList>{{"1", "壁", "あいうえおか", "1.5", "<null>"},
                                              {"2", "<null>", "<null>", "0", "<null>"},
                                              {"3", "床", "ab", "2", "<null>"}}));
        if (backend() == Backend::Postgres) {
            EXPECT_EQ(storage() != before, c == Case::Alone);
        }
    }
}

// A mover serving a transaction of the target that runs across the writes of
// the source (a calculation's results): the target changes its schema in
// between, or reads the attached source itself, before the source's rows
// are written; the move copies the rows the source holds at the move, never
// an earlier state of it.
TEST_P(TableMoveTest, RowsWrittenAfterTheTargetsTransactionBeganArrive)
{
    enum class Between { SchemaChange, ReadOfTheAttachedSource };
    for (const Between b : {Between::SchemaChange, Between::ReadOfTheAttachedSource}) {
        SCOPED_TRACE(static_cast<int>(b));
        restart();
        make(Pair::SameBackend, 20);
        TableDef other = table(false, 20);
        other.name = QStringLiteral("別表");
        other.primaryKey->name = QStringLiteral("PK_別表");
        dst_->createTable(other);
        const platform::db::IndexDef index{QStringLiteral("IX_別表"), {QStringLiteral("名称")}};
        dst_->createIndex(QStringLiteral("別表"), index);
        src_->execute(QStringLiteral("DELETE FROM 移動表"));
        TableMover mover(*src_, *dst_);
        dst_->beginTrans();
        dst_->execute(QStringLiteral("INSERT INTO 別表 (キー, 名称, 数量) VALUES (1, '他', 0)"));
        if (b == Between::SchemaChange) {
            dst_->dropIndex(QStringLiteral("別表"), QStringLiteral("IX_別表"));
            dst_->createIndex(QStringLiteral("別表"), index);
            EXPECT_TRUE(dst_->primaryKeyExists(QStringLiteral("別表")));
        } else if (!mover.attachedSource().isEmpty()) {
            dst_->driver().exec(QStringLiteral("SELECT COUNT(*) FROM %1.移動表").arg(mover.attachedSource()));
        }
        src_->execute(QStringLiteral("INSERT INTO 移動表 (キー, 名称, 備考, 数量, 元だけ) VALUES "
                                     "(4, '天', 'c', 3, 'w'), (5, '壁', 'd', 1, 'v')"));
        EXPECT_EQ(mover.move(QStringLiteral("移動表")).rows, 2);
        // (a second move of the transaction goes the way the first went)
        src_->execute(QStringLiteral("DELETE FROM 移動表 WHERE キー = 5"));
        EXPECT_EQ(mover.move(QStringLiteral("移動表")).rows, 1);
        dst_->commitTrans();
        EXPECT_EQ(rows().size(), 1);
    }
}

// A source attached for writing stays free for its own writers during a
// move in a transaction of its own: the move copies what the source had
// committed while another connection of the source holds its write lock
// with rows not yet committed, which arrive with the next move.
TEST_P(TableMoveTest, AWritableSourceStaysFreeForItsWriterDuringAMoveOfItsOwn)
{
    make(Pair::SameBackend, 20);
    for (Connection* c : {src_.get(), dst_.get()})
        c->createIndex(QStringLiteral("移動表"), platform::db::IndexDef{QStringLiteral("IX_移動表_名称"), {QStringLiteral("名称")}});
    auto writer = Connection::open(src_->settings());
    TableMover mover(*src_, *dst_, TableMover::SourceAttach::Writable);
    writer->beginWriteTrans();
    writer->execute(QStringLiteral("INSERT INTO 移動表 (キー, 名称, 備考, 数量, 元だけ) VALUES (7, '新', '', 1, '')"));
    EXPECT_EQ(mover.move(QStringLiteral("移動表")).rows, 3);
    EXPECT_EQ(rows().size(), 3);
    writer->commitTrans();
    EXPECT_EQ(mover.move(QStringLiteral("移動表")).rows, 4);
    EXPECT_EQ(rows().back(), (QStringList{"7", "新", "", "1", "<null>"}));
    EXPECT_TRUE(ui_->calls().empty());
}

// Rows of every column type the project's tables hold move into a work
// file with every stored value as the layer's own value road writes it
// (each field's storage class and bytes): Nulls, empty texts, texts with
// trailing blanks, tabs, line breaks, backslashes or a leading U+FEFF,
// numbers at their edges and times, over more rows than a batch holds; in
// the target's narrower field a text is cut as before. The source answers
// again after the move.
TEST_P(TableMoveTest, EveryStoredValueArrivesInAFileAsTheValueRoadWritesIt)
{
    TableDef t;
    t.name = QStringLiteral("型表");
    t.columns = {col(u"キー", SqlType::Int, 0, false), col(u"小", SqlType::SmallInt), col(u"真", SqlType::Bit),
                 col(u"大", SqlType::BigInt),         col(u"実", SqlType::Real),     col(u"倍", SqlType::Float),
                 col(u"金", SqlType::Money),          col(u"十", SqlType::Decimal),  col(u"固", SqlType::Char, 10),
                 col(u"可", SqlType::VarChar, 40),    col(u"全", SqlType::NVarChar, 20), col(u"長", SqlType::Text),
                 col(u"日", SqlType::DateTime),       col(u"短", SqlType::VarChar, 8)};
    t.columns[7].precision = 12;
    t.columns[7].scale = 3;
    t.primaryKey = platform::db::IndexDef{QStringLiteral("PK_型表"), {QStringLiteral("キー")}};
    TableDef narrower = t;
    narrower.columns.back().size = 4; // 短: cut to 4 bytes in the target
    const QStringList texts = {QString(),
                               QStringLiteral(""),
                               QStringLiteral("ab  "),
                               QStringLiteral("  前後  "),
                               QStringLiteral("ﾀﾌﾞ\t改\n\r"),
                               QStringLiteral("\\N"),
                               QStringLiteral("斜\\x41\\\\"),
                               QString(QChar(0xFEFF)) + QStringLiteral("印"),
                               QStringLiteral("全ｶﾅ混"),
                               QStringLiteral("\x01\x1f\x7f")};
    const std::vector<Value> numbers = {Value::null(), 0, -1, 32767, 0.1, -2.5e-7, 1e15, 123456789.125};
    const int n = TableMover::kBatchRows * 2 + 9;
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < n; ++i) {
        const auto text = [&](int k) {
            const QString& s = texts[static_cast<size_t>((i + k) % texts.size())];
            return s.isNull() ? Value::null() : Value(s);
        };
        const Value& num = numbers[static_cast<size_t>(i % numbers.size())];
        const bool null = num.isNull();
        rows.push_back({i, null ? Value::null() : Value(i % 3 - 1), null ? Value::null() : Value(i % 2 == 0),
                        null ? Value::null() : Value(9007199254740993LL - i), null ? Value::null() : Value(0.1 * i),
                        num, null ? Value::null() : Value(platform::Currency::fromDouble(i * 0.0001 - 3.5)),
                        null ? Value::null() : Value(i * 0.001 - 7),
                        text(0), text(1), text(2), text(3),
                        null ? Value::null() : Value(QDateTime(QDate(2026, 1 + i % 12, 1 + i % 28), QTime(i % 24, i % 60, 7))),
                        text(4)});
    }
    QStringList names;
    for (const ColumnDef& c : t.columns)
        names << c.name;
    // Each stored field as SQLite holds it, row by row in the file's order.
    const auto stored = [&](Connection& c) {
        QStringList fields;
        for (const QString& name : names)
            fields << QStringLiteral("typeof(\"%1\") || ':' || hex(\"%1\")").arg(name);
        return testsupport::driverRows(c, QStringLiteral("SELECT %1 FROM 型表 ORDER BY rowid").arg(fields.join(QStringLiteral(" || '|' || "))));
    };
    for (const auto& [cut, attach] : {std::pair{false, TableMover::SourceAttach::ReadOnly}, std::pair{false, TableMover::SourceAttach::Writable},
                                      std::pair{true, TableMover::SourceAttach::Writable}}) {
        SCOPED_TRACE(static_cast<int>(cut) * 10 + static_cast<int>(attach));
        restart();
        src_ = newDatabase(QStringLiteral("src"));
        dst_ = file(QStringLiteral("dst"));
        auto byValues = file(QStringLiteral("ref"));
        src_->createTable(t);
        dst_->createTable(cut ? narrower : t);
        byValues->createTable(cut ? narrower : t);
        src_->bulkInsert(t.name, names, rows);
        // The value road: the source's values as the layer reads them, cut
        // as the move cuts them, into the file by the layer's bulk insert.
        std::vector<std::vector<Value>> read;
        for (auto rs = src_->query(QStringLiteral("SELECT * FROM 型表")); !rs->eof(); rs->moveNext()) {
            std::vector<Value> row;
            for (int i = 0; i < rs->fieldCount(); ++i)
                row.push_back(rs->value(i));
            if (cut) {
                const QString text = row.back().isNull() ? QString() : row.back().toText();
                row.back() = kyotu::SjisLenB(text) > 4 ? func::SjisCutB(text, 4) : text;
            }
            read.push_back(std::move(row));
        }
        byValues->bulkInsert(t.name, names, read);

        TableMover mover(*src_, *dst_, attach);
        EXPECT_EQ(mover.move(t.name).rows, n);
        const QStringList got = stored(*dst_), want = stored(*byValues);
        ASSERT_EQ(got.size(), n);
        ASSERT_EQ(want.size(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << "row " << i;
        EXPECT_EQ(src_->scalar(QStringLiteral("SELECT COUNT(*) FROM 型表")).toInt(), n);
    }
}

// Formula texts of a work file (long texts) into fields of 1,024 bytes that
// check their width, as job 0 moves the formula lines into a project: every
// stored field as the value road stores it, a text too wide cut as the
// streamed road cuts it (at a character boundary, never past the width),
// whether no text, one or several are too wide, whether the width question
// is asked by the move or beside the moves before it (askWidthsBeside), and
// asked again by the move where the source's rows changed after the
// question (a text too wide written then).
TEST_P(TableMoveTest, LongFormulaTextsArriveAsTheValueRoadCutsThem)
{
    TableDef work;
    work.name = QStringLiteral("式表");
    work.columns = {col(u"キー", SqlType::Int, 0, false), col(u"式", SqlType::Text), col(u"計算", SqlType::Text),
                    col(u"名称", SqlType::VarChar, 10), col(u"数量", SqlType::Float)};
    TableDef project = work;
    project.columns[1] = col(u"式", SqlType::VarChar, 1024);
    project.columns[2] = col(u"計算", SqlType::VarChar, 1024);
    const QString fullWidth(512, QChar(u'あ'));
    const QString fullWidth511(511, QChar(u'あ'));
    const QStringList fitting = {QString(), QStringLiteral(""), QStringLiteral("1.5*2+(3)"), QStringLiteral("  前後  "),
                                 fullWidth,                                                  // exactly 1,024 bytes
                                 fullWidth511 + QStringLiteral("ｱｲ"),                         // 1,024 with half-width kana
                                 fullWidth511 + QString::fromUtf16(u"\U0001F600"),           // a pair counted "??": 1,024
                                 QString(1024, QChar(u'a'))};
    const QStringList tooWide = {QStringLiteral("a") + fullWidth,                              // 1,025: cut before the last あ
                                 QString(1025, QChar(u'a')),                                  // cut at 1,024
                                 fullWidth511 + QStringLiteral("ｱ") + QStringLiteral("あい"), // 1,025: cut to 1,023
                                 QString(513, QChar(u'\u301C')),                              // typed 〜, two bytes each
                                 fullWidth511 + QString::fromUtf16(u"\U0001F600") + QStringLiteral("b"),
                                 QString(3000, QChar(u'式'))};
    const auto rowsOf = [&](const QStringList& texts, int from) {
        std::vector<std::vector<Value>> rows;
        for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
            const QString& a = texts[i];
            const QString& b = texts[(i + 1) % texts.size()];
            rows.push_back({from + i, a.isNull() ? Value::null() : Value(a), b.isNull() ? Value::null() : Value(b),
                            i % 3 == 0 ? Value::null() : Value(QStringLiteral("壁")), Value(0.5 * i)});
        }
        return rows;
    };
    // The value road: each text as the streamed move fits it.
    const auto fitted = [](const Value& v) {
        const QString t = v.isNull() ? QString() : v.toText();
        return Value(kyotu::SjisLenB(t) > 1024 ? func::SjisCutB(t, 1024) : t);
    };
    QStringList names;
    for (const ColumnDef& c : work.columns)
        names << c.name;
    const auto stored = [&](Connection& c) {
        QStringList out;
        if (c.backend() == Backend::Sqlite) {
            QStringList fields;
            for (const QString& name : names)
                fields << QStringLiteral("typeof(\"%1\") || ':' || hex(\"%1\")").arg(name);
            return testsupport::driverRows(c, QStringLiteral("SELECT %1 FROM 式表 ORDER BY rowid").arg(fields.join(QStringLiteral(" || '|' || "))));
        }
        for (auto rs = c.query(QStringLiteral("SELECT * FROM 式表 ORDER BY キー")); !rs->eof(); rs->moveNext()) {
            QStringList r;
            for (int i = 0; i < rs->fieldCount(); ++i)
                r << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->value(i).toDisplayText());
            out << r.join(u'|');
        }
        return out;
    };
    enum class Asked { ByTheMove, Beside, BesideThenChanged };
    for (const auto& [wide, asked] : {std::pair{0, Asked::ByTheMove}, {1, Asked::ByTheMove}, {6, Asked::ByTheMove},
                                      {0, Asked::Beside}, {6, Asked::Beside}, {0, Asked::BesideThenChanged}}) {
        SCOPED_TRACE(wide * 10 + static_cast<int>(asked));
        restart();
        src_ = file(QStringLiteral("src"));
        dst_ = newDatabase(QStringLiteral("dst"));
        auto byValues = newDatabase(QStringLiteral("ref"));
        src_->createTable(work);
        dst_->createTable(project);
        byValues->createTable(project);
        QStringList texts = fitting;
        texts += tooWide.mid(0, asked == Asked::BesideThenChanged ? 0 : wide);
        src_->bulkInsert(work.name, names, rowsOf(texts, 1));
        dst_->bulkInsert(work.name, names, rowsOf({QStringLiteral("古")}, 100));
        // (a second table, asked after the first: its move waits until
        // the first one's answer is given)
        TableDef second = work;
        second.name = QStringLiteral("式表二");
        TableDef secondTarget = project;
        secondTarget.name = second.name;
        src_->createTable(second);
        dst_->createTable(secondTarget);
        src_->bulkInsert(second.name, names, rowsOf(fitting, 1));
        TableMover mover(*src_, *dst_, TableMover::SourceAttach::Writable);
        dst_->beginWriteTrans();
        if (asked != Asked::ByTheMove)
            mover.askWidthsBeside({work.name, second.name});
        if (asked == Asked::BesideThenChanged) {
            // The first table answered (none too wide), the source's own
            // writer then writes texts too wide into it.
            EXPECT_EQ(mover.move(second.name).rows, fitting.size());
            dst_->rollbackTrans();
            src_->bulkInsert(work.name, names, rowsOf(tooWide, 50));
            texts += tooWide;
            dst_->beginWriteTrans();
        }
        const auto r = mover.move(work.name);
        dst_->commitTrans();
        EXPECT_EQ(r.rows, texts.size());
        EXPECT_EQ(r.path, backend() == Backend::Sqlite ? MovePath::Attach : MovePath::Stream);
        std::vector<std::vector<Value>> want;
        for (auto rs = src_->query(QStringLiteral("SELECT * FROM 式表")); !rs->eof(); rs->moveNext())
            want.push_back({rs->value(0), fitted(rs->value(1)), fitted(rs->value(2)), rs->value(3), rs->value(4)});
        byValues->bulkInsert(work.name, names, want);
        const QStringList got = stored(*dst_), expected = stored(*byValues);
        ASSERT_EQ(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].toStdString(), expected[i].toStdString()) << "row " << i;
        // Cut at a character boundary, never past the width; the widths
        // are checked again after the move.
        EXPECT_EQ(dst_->scalar(QStringLiteral("SELECT 式 FROM 式表 WHERE キー = 9")).toText(),
                  wide > 0 ? QStringLiteral("a") + fullWidth511 : QString());
        for (auto rs = dst_->query(QStringLiteral("SELECT 式, 計算 FROM 式表")); !rs->eof(); rs->moveNext())
            for (int i = 0; i < 2; ++i)
                EXPECT_LE(kyotu::SjisLenB(rs->value(i).toText()), 1024);
        try {
            dst_->execute(QStringLiteral("INSERT INTO 式表 (キー, 式) VALUES (999, ?)"), {QStringLiteral("a") + fullWidth});
            ADD_FAILURE() << "a text too wide was stored";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number(), platform::err::DataOverflow) << e.description().toStdString();
        }
    }
    EXPECT_TRUE(ui_->calls().empty());
}

TEV_DB_TEST_SUITE(TableMoveTest);

} // namespace

} // namespace table_move_test
