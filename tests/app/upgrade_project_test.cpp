/*
 * Checks the upgrades a project database goes through: at opening, at the shell's loading and
 * after creation. The usual pattern makes one project from the template as fresh, takes a second
 * one back to an older layout, and hands both to expectUpgrade, which wants equal layouts and no
 * change from a repeated run. Rows put in beforehand show that data survives and that new columns
 * are filled. Further tests cover the mending of stored finish codes, the document-quantity
 * ranges, the fill factor, and steps or checks that fail.
 */
#include "app/upgrade_project.h"

#include "app/finish_code_mend.h"
#include "app/register.h"
#include "app/schema/databases.h"
#include "app/upgrade_steps.h"
#include "platform/cp932.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "../platform/test_data_root.h"

#include <QDate>
#include <QFile>
#include <array>
#include <gtest/gtest.h>

namespace upgrade_project_test {

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using testsupport::catalogueShape;
using testsupport::catalogueText;

namespace {

QString q(const char16_t* s) { return QString::fromUtf16(s); }

// Holds the helpers that age a project: each test starts from the template's full layout and
// removes or narrows what an older project lacks. templ() is the single source for these
// definitions, so a restored column matches a new project's.
class ProjectUpgrade : public testsupport::DbTest {
protected:
    // Most tests make a second project: the template with a spare one.
    QByteArray serverDatabaseTemplate() override { return templateWithSpareProject(); }
    const platform::db::DatabaseDef& templ() { return schema::systemDatabase(schema::kProjectTemplate)->def; }

    std::unique_ptr<Connection> project(const QString& name)
    {
        auto c = newDatabase(name);
        schema::createDatabase(*c, templ());
        return c;
    }

    void dropTriggers(Connection& c)
    {
        // SQLite names a trigger alone, whereas PostgreSQL also wants its table in DROP TRIGGER.
        // The list comes from the schema, so a trigger added there is dropped here too.
        for (const auto& t : schema::projectTriggers())
            c.driver().exec(backend() == Backend::Sqlite
                                ? QStringLiteral("DROP TRIGGER \"%1\"").arg(t.name)
                                : QStringLiteral("DROP TRIGGER \"%1\" ON \"%2\"").arg(t.name, t.table));
    }

    // A column as the template defines it, with another width.
    platform::db::ColumnDef resized(const char16_t* table, const char16_t* column, int size)
    {
        // The template's definition is copied before the size is changed, so the shared one stays
        // intact. Table and column must exist in the template, as both lookups are used without a
        // check.
        platform::db::ColumnDef c = *templ().table(q(table))->column(q(column));
        c.size = size;
        return c;
    }

    static void addRoom(Connection& c, const char16_t* table, int key, const char16_t* floor)
    {
        // Only the key and the floor code are given. Every other column takes its default, which
        // lets a test see what an upgrade puts into a column it adds.
        c.execute(QStringLiteral("INSERT INTO [%1] (キー１, 階ｺｰﾄﾞ1) VALUES (?, ?)").arg(q(table)), {Value(key), Value(q(floor))});
    }

    static Value cell(Connection& c, const QString& sql, const platform::db::Params& p = {}) { return c.scalar(sql, p); }

    // The upgrade makes `old` look like `fresh`; a second run changes
    // nothing; on `fresh` it changes nothing either.
    void expectUpgrade(Connection& old, Connection& fresh, const std::function<void(Connection&)>& run)
    {
        run(old);
        EXPECT_EQ(catalogueShape(old), catalogueShape(fresh));
        const QString once = catalogueText(old);
        run(old);
        EXPECT_EQ(catalogueText(old), once);
        // Fresh is run last, after it has served as the model for old. Its text is taken just
        // before, so rows or settings a test put into it earlier do not count as changes.
        const QString current = catalogueText(fresh);
        run(fresh);
        EXPECT_EQ(catalogueText(fresh), current);
    }
};

TEST_P(ProjectUpgrade, OpenTimeUpgradeBringsAnOlderProjectToTheTemplate)
{
    auto fresh = project(QStringLiteral("fresh"));
    auto old = project(QStringLiteral("old"));
    old->alterColumn(q(u"C_木材拾E9"), resized(u"C_木材拾E9", u"木材ﾒﾓ", 10));
    old->alterColumn(q(u"O_木材拾E9"), resized(u"O_木材拾E9", u"ﾒﾓ", 10));
    // This column is not part of the template's O_木材拾E9, so the layouts can only match if the
    // upgrade takes it away again.
    old->addColumn(q(u"O_木材拾E9"), resized(u"C_木材拾E9", u"木材ﾒﾓ", 20));
    // The timber rooms' running number as a small integer.
    for (const char16_t* t : {u"O_木材拾E1", u"O_木材拾E1Backup"}) {
        platform::db::ColumnDef c = *templ().table(q(t))->column(q(u"枝番"));
        c.type = platform::db::SqlType::SmallInt;
        old->alterColumn(q(t), c);
    }
    // Summary level elements of one character (too narrow for "AB").
    for (int n = 1; n <= 6; ++n)
        for (const QString& stem : {QStringLiteral("V4_Opt_科目別集計要素"), QStringLiteral("V4_Opt_科目別階別集計要素")}) {
            // Six levels in two groups make twelve columns, all narrowed in the same way; the "AB"
            // stored further down tries just one of them.
            platform::db::ColumnDef c = *templ().table(q(u"オプションＶ４"))->column(stem + QString::number(n));
            c.size = 1;
            old->alterColumn(q(u"オプションＶ４"), c);
        }
    for (const auto& [t, col] : {std::pair{u"O_仕上拾Ｄ１", u"控除区分"}, {u"O_仕上拾D1TYPE", u"控除区分"},
                                 {u"印刷情報", u"部位別集計表頁"}, {u"印刷情報", u"ﾀｲﾌﾟ積算_部位別集計表頁"},
                                 {u"部位別資料", u"建築面積当り"}, {u"部位別資料", u"内部建築面積当り"},
                                 {u"部位別資料", u"外部建築面積当り"}})
        old->dropColumn(q(t), q(col));
    for (const char16_t* t : {u"O_柱型", u"O_柱型TYPE", u"O_ショット三角形"})
        old->dropTable(q(t));
    // Only the indexes are dropped and their tables stay, so the upgrade has to look for each
    // index by itself and cannot take a table that exists as complete.
    for (const auto& [t, ix] : {std::pair{u"O_仕上拾Ｄ９", u"IX_O_仕上拾Ｄ９_仕上"}, {u"O_仕上拾Ｄ９", u"IX_O_仕上拾Ｄ９_ﾘｽﾄ"},
                                {u"O_仕上拾D9TYPE", u"IX_O_仕上拾D9TYPE_仕上"}, {u"O_仕上拾D9TYPE", u"IX_O_仕上拾D9TYPE_ﾘｽﾄ"},
                                {u"増減式", u"IX_増減式_D9seq"}, {u"増減式新", u"IX_増減式新_D9seq"},
                                {u"C_仕上拾D9", u"IX_C_仕上拾D9_部屋"}, {u"部位別集計縦軸", u"IX_部位別集計縦軸_部屋"}})
        old->dropIndex(q(t), q(ix));
    // Put in while 控除区分 is missing, so the value read after the upgrade can only come from the
    // step that adds the column.
    addRoom(*old, u"O_仕上拾Ｄ１", 1, u"1F");

    expectUpgrade(*old, *fresh, [](Connection& c) { app::BukkenDB_Upgrade(c); });
    // A room that was there takes the new column's default.
    EXPECT_EQ(cell(*old, QStringLiteral("SELECT 控除区分 FROM O_仕上拾Ｄ１ WHERE キー１ = 1")).toInt(), 0);
    old->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計要素4) VALUES (1, 'AB')"));
    // Two characters in a column that was one wide: the insert itself would fail, or the text come
    // back cut, had the width not been restored.
    EXPECT_EQ(cell(*old, QStringLiteral("SELECT V4_Opt_科目別集計要素4 FROM オプションＶ４")).toText(), QStringLiteral("AB"));
    // A running number past a small integer (2,000 rooms of 30 lines).
    old->execute(QStringLiteral("INSERT INTO O_木材拾E1 (キー１, 枝番) VALUES (1, 62000)"));
    EXPECT_EQ(cell(*old, QStringLiteral("SELECT 枝番 FROM O_木材拾E1")).toInt(), 62000);
}

// A project whose list-code indexes were made on the two codes alone gets
// them on the codes and the keys, as a new project has them; its lines stay.
TEST_P(ProjectUpgrade, AListCodeIndexOfOtherColumnsIsMadeAgain)
{
    auto fresh = project(QStringLiteral("fresh"));
    auto old = project(QStringLiteral("old"));
    for (const char16_t* t : {u"O_仕上拾Ｄ９", u"O_仕上拾D9TYPE"}) {
        // The index keeps the template's name and differs only in its columns. A check by name
        // alone would find it and leave the short one in place.
        const QString ix = QStringLiteral("IX_") + q(t) + QStringLiteral("_ﾘｽﾄ");
        old->dropIndex(q(t), ix);
        old->createIndex(q(t), platform::db::IndexDef{ix, {q(u"仕上ﾘｽﾄｺｰﾄﾞ部位"), q(u"仕上ﾘｽﾄｺｰﾄﾞ仕上")}, false, {}});
        old->execute(QStringLiteral("INSERT INTO [%1] (キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上) "
                                    "VALUES (?, ?, ?, ?, ?)")
                         .arg(q(t)),
                     {Value(1), Value(2), Value(3), Value(QStringLiteral("001")), Value(QStringLiteral("0000000007"))});
    }
    // Makes sure that the two catalogues do differ before the upgrade; otherwise the comparison
    // afterwards would prove nothing.
    EXPECT_NE(catalogueText(*old), catalogueText(*fresh));
    for (const char16_t* t : {u"O_仕上拾Ｄ９", u"O_仕上拾D9TYPE"})
        fresh->execute(QStringLiteral("INSERT INTO [%1] (キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上) "
                                      "VALUES (?, ?, ?, ?, ?)")
                           .arg(q(t)),
                       {Value(1), Value(2), Value(3), Value(QStringLiteral("001")), Value(QStringLiteral("0000000007"))});

    expectUpgrade(*old, *fresh, [](Connection& c) { app::BukkenDB_Upgrade(c); });
    // The stored line is looked up by the two codes that the remade index covers, and its second
    // key 2 shows that it is still the same line.
    for (const char16_t* t : {u"O_仕上拾Ｄ９", u"O_仕上拾D9TYPE"})
        EXPECT_EQ(cell(*old, QStringLiteral("SELECT キー２ FROM [%1] WHERE 仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?")
                                 .arg(q(t)),
                       {Value(QStringLiteral("001")), Value(QStringLiteral("0000000007"))})
                      .toInt(),
                  2);
}

// Finish codes in the short form of earlier conversions: widened in the list
// and the lines together, never joining two codes, once.
TEST_P(ProjectUpgrade, OpenTimeUpgradeWidensShortFinishCodesWithoutJoiningTwo)
{
    auto c = project(QStringLiteral("p"));
    // 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ of the list's lines.
    const std::vector<std::array<const char16_t*, 3>> list = {
        {u"001", u"001", u"001"},        // widened in both columns
        {u"001", u"002", u"   "},        // a blank list code stays
        {u"001", u"003", u"003"},        // its stored form is a finish already: left
        {u"001", u"0000000003", u"0000000003"},
        {u"002", u"04", u"04"},          // two short codes of one stored form: left
        {u"002", u"004", u"004"},
        {u"002", u"A01", u"A01"},        // not all digits: left
        {u"002", u"000", u"000"},        // all zeros: its own ten-zero finish
        {u"002", u" 5", u" 5"},          // a blank before the digits
    };
    // 仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上 of the take-off lines.
    const std::vector<std::array<const char16_t*, 2>> lines = {
        {u"001", u"001"}, {u"003", u"003"}, {u"006", u"   "}, {u"0000000007", u"A07"}, {u"004", u"04"}};
    int key = 0;
    for (const auto& r : list)
        c->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ) "
                                  "VALUES (?, 1, ?, ?, ?)"),
                   {Value(++key), Value(q(r[0])), Value(q(r[1])), Value(q(r[2]))});
    for (const auto& r : lines)
        c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上) "
                                  "VALUES (1, 1, ?, '001', ?, ?)"),
                   {Value(++key), Value(q(r[0])), Value(q(r[1]))});
    // Puts both tables into one list, the list's lines first, so that one comparison covers them
    // together and a change in only one of them is seen.
    const auto codes = [&] {
        QStringList out;
        for (auto rs = c->query(QStringLiteral("SELECT 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 ORDER BY キー１")); !rs->eof();
             rs->moveNext())
            out << rs->value(0).toDisplayText() + u'|' + rs->value(1).toDisplayText();
        for (auto rs = c->query(QStringLiteral("SELECT 仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上 FROM O_仕上拾Ｄ９ ORDER BY キー３")); !rs->eof();
             rs->moveNext())
            out << rs->value(0).toDisplayText() + u'|' + rs->value(1).toDisplayText();
        return out;
    };
    const QStringList before = codes();

    // A line column too narrow for the stored form fails the mend: the list
    // written before it is rolled back.
    c->alterColumn(q(u"O_仕上拾Ｄ９"), resized(u"O_仕上拾Ｄ９", u"仕上ﾘｽﾄｺｰﾄﾞ仕上", 3));
    // Called directly the function passes its error on, which lets the test tell the failure from
    // a run that found nothing to do.
    EXPECT_ANY_THROW(app::WidenShortFinishCodes(*c));
    EXPECT_EQ(codes(), before);
    // The full width has to be back before the upgrade below, or the widening would fail there
    // again.
    c->alterColumn(q(u"O_仕上拾Ｄ９"), *templ().table(q(u"O_仕上拾Ｄ９"))->column(q(u"仕上ﾘｽﾄｺｰﾄﾞ仕上")));

    app::BukkenDB_Upgrade(*c);
    // 001 becomes 0000000001 in both tables, and 006 is widened although the list lacks it. 003
    // stays since 0000000003 exists already. 04 and 004 stay since both would become 0000000004.
    // The line with 004 has part 001 while those two belong to part 002, so a collision holds for
    // the code whatever its part. Columns are judged one by one: the line with A07 keeps it beside
    // its long code.
    const QStringList widened = {
        QStringLiteral("0000000001|0000000001"), QStringLiteral("0000000002|   "), QStringLiteral("003|003"),
        QStringLiteral("0000000003|0000000003"), QStringLiteral("04|04"), QStringLiteral("004|004"), QStringLiteral("A01|A01"),
        QStringLiteral("0000000000|0000000000"), QStringLiteral("0000000005|0000000005"),
        // the lines
        QStringLiteral("0000000001|0000000001"), QStringLiteral("003|003"), QStringLiteral("0000000006|   "),
        QStringLiteral("0000000007|A07"), QStringLiteral("004|04")};
    EXPECT_EQ(codes(), widened);
    // The return value counts work done. It is 0 here although 003, 04, 004 and A01 are still
    // short, so the codes left alone are not counted.
    EXPECT_EQ(app::WidenShortFinishCodes(*c), 0);
    EXPECT_EQ(codes(), widened);
}

// Lines of both kinds stored with "000" in the halves of codes they lack are
// mended with the short codes, in one transaction, at the first opening
// only: the version row remembers it, and a text-table load (DBVer 0) has
// the next opening mend again.
TEST_P(ProjectUpgrade, OpenTimeUpgradeBlanksZeroCodeHalvesOncePerProject)
{
    auto c = project(QStringLiteral("p"));
    // The mark of a finished pass is kept in the version row, so there must be a row before the
    // first opening.
    app::Version_InitRow(*c);
    const QStringList tables{q(u"O_仕上拾Ｄ９"), q(u"O_仕上拾D9TYPE")};
    int key = 0;
    // 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格 of a line
    // and its short finish code.
    const auto addLine = [&](const QString& table, const char16_t* finish) {
        // Two lines per call: this one carries 000 in three halves beside the real code 010 and a
        // short finish code. The second one holds ordinary codes and blanks, which must come
        // through unchanged.
        c->execute(QStringLiteral("INSERT INTO [%1] (キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, "
                                  "規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格) VALUES (1, 1, ?, ?, '000', '000', '010', '000')")
                       .arg(table),
                   {Value(++key), Value(q(finish))});
        c->execute(QStringLiteral("INSERT INTO [%1] (キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, "
                                  "規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格) VALUES (1, 1, ?, ' ', '012', '001', '   ', '002')")
                       .arg(table),
                   {Value(++key)});
    };
    // Gives the ordinary lines first and the type lines after them, each by キー３, so the positions
    // in the list are fixed and can be picked out below.
    const auto lines = [&] {
        QStringList out;
        for (const QString& t : tables)
            for (auto rs = c->query(QStringLiteral("SELECT 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 規格名称ｺｰﾄﾞ分類, "
                                                   "規格名称ｺｰﾄﾞ規格 FROM [%1] ORDER BY キー３")
                                        .arg(t));
                 !rs->eof(); rs->moveNext()) {
                QStringList cells;
                for (int i = 0; i < 5; ++i)
                    cells << rs->value(i).toDisplayText();
                out << cells.join(u'|');
            }
        return out;
    };
    const auto dbVer = [&] {
        const Value v = cell(*c, QStringLiteral("SELECT DBVer FROM バージョン"));
        // A version not yet written is NULL and is taken as 0, the same value that a text-table
        // load leaves.
        return v.isNull() ? 0 : int(v.toInt());
    };
    for (const QString& t : tables)
        addLine(t, u"005");
    const QStringList before = lines();

    // A failing widening keeps the halves too, and the pass is not recorded.
    c->alterColumn(q(u"O_仕上拾Ｄ９"), resized(u"O_仕上拾Ｄ９", u"仕上ﾘｽﾄｺｰﾄﾞ仕上", 3));
    // The opening itself does not throw, although the widening inside it fails as in the test
    // above. What tells of the failure is that the halves are unchanged and the version is still
    // 0, so the next opening tries again.
    app::BukkenDB_Upgrade(*c);
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(dbVer(), 0);
    c->alterColumn(q(u"O_仕上拾Ｄ９"), *templ().table(q(u"O_仕上拾Ｄ９"))->column(q(u"仕上ﾘｽﾄｺｰﾄﾞ仕上")));

    app::BukkenDB_Upgrade(*c);
    // The halves are judged one at a time: 010 stays while the 000 beside it becomes blank. The
    // code 005 grows to ten digits in the ordinary line only.
    const QStringList mended{
        QStringLiteral("0000000005|   |   |010|   "), QStringLiteral(" |012|001|   |002"), // ordinary lines
        QStringLiteral("005|   |   |010|   "), QStringLiteral(" |012|001|   |002")};      // type lines: codes not widened
    EXPECT_EQ(lines(), mended);
    EXPECT_EQ(dbVer(), app::kStoredLinesMended);

    // A later opening does not look again.
    addLine(tables[0], u"006");
    const QStringList later = lines();
    app::BukkenDB_Upgrade(*c);
    EXPECT_EQ(lines(), later);

    // Setting the version back is what makes the next opening look through the lines again; the
    // codes in them do not trigger it.
    c->execute(QStringLiteral("UPDATE バージョン SET DBVer = 0"));
    app::BukkenDB_Upgrade(*c);
    // The first table now holds four lines, with the keys 1, 2, 5 and 6. Places 2 and 3 of the
    // list are thus the pair added later, now mended like the first one.
    EXPECT_EQ(lines().mid(2, 2), QStringList({QStringLiteral("0000000006|   |   |010|   "), QStringLiteral(" |012|001|   |002")}));
    EXPECT_EQ(dbVer(), app::kStoredLinesMended);
}

// A project made while the defaults held no document-quantity ranges gets
// the default row at its opening; a project's own row stays.
TEST_P(ProjectUpgrade, OpenTimeUpgradeGivesAProjectWithoutRangesTheDefaultRow)
{
    auto c = project(QStringLiteral("p"));
    const auto ranges = [&] {
        QStringList out;
        for (auto rs = c->query(QStringLiteral("SELECT ID, 床１, 床２, 床３, 巾木１, 壁２, 天井１, 廻縁２ FROM 資料数量設定"));
             !rs->eof(); rs->moveNext()) {
            // A column without a value comes out as an empty cell, which is why the expected row
            // has two bars together where 床３ stands.
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << rs->value(i).toDisplayText();
            out << cells.join(u'|');
        }
        return out;
    };
    // The template brings the table but no row, so the row seen after the opening was written by
    // the upgrade.
    EXPECT_EQ(ranges(), QStringList{});
    app::BukkenDB_Upgrade(*c);
    EXPECT_EQ(ranges(), QStringList{"1|10|19||20|39|40|59"});
    // One value of the default row is changed from 19 to 18. The next opening must leave it, so
    // the row is only made when there is none and is never compared with the defaults.
    c->execute(QStringLiteral("UPDATE 資料数量設定 SET 床２ = '18'"));
    app::BukkenDB_Upgrade(*c);
    EXPECT_EQ(ranges(), QStringList{"1|10|18||20|39|40|59"});
}

// The take-off lines, which the by-part editor's save rewrites in bulk, keep
// room on their pages on the server: a new project carries the template's
// fill factor, the open-time upgrade gives it to a project made without it,
// once, and leaves the lines where they are; the copies of the lines keep
// full pages. SQLite has no such option and is left as it is.
TEST_P(ProjectUpgrade, TheLineTablesGetTheTemplatesFillFactor)
{
    auto fresh = project(QStringLiteral("fresh"));
    auto old = project(QStringLiteral("old"));
    const bool server = backend() == Backend::Postgres;
    // The storage options the server's catalogue holds for the table.
    const auto options = [&](Connection& c, const QString& table) -> QString {
        if (!server)
            return {};
        // A table without options has NULL in reloptions, which becomes empty text. For an unknown
        // name to_regclass gives NULL, so no row comes back and the lambda says so, instead of
        // passing a missing table off as one without options.
        auto st = c.driver().prepare(QStringLiteral("SELECT COALESCE(array_to_string(reloptions, ','), '') "
                                                    "FROM pg_class WHERE oid = to_regclass($1)"));
        // The name is bound inside double quotes, because to_regclass would otherwise fold its
        // Latin capitals to small letters and miss the table.
        st->bind(0, Value(QStringLiteral("\"%1\"").arg(table)));
        st->execute();
        const QString r = st->next() ? st->value(0).toText() : QStringLiteral("(no table)");
        c.driver().statementFinished();
        return r;
    };
    const QStringList lines{q(u"O_仕上拾Ｄ９"), q(u"O_仕上拾D9TYPE")};
    for (const QString& t : lines) {
        old->execute(QStringLiteral("INSERT INTO [%1] (キー１, キー２, キー３, 増減式) VALUES (1, 2, 3, '1.5*2')").arg(t));
        // The template's project already has the fill factor, so the older state is made by taking
        // it away again. SQLite has nothing to reset.
        if (server)
            old->driver().exec(QStringLiteral("ALTER TABLE \"%1\" RESET (fillfactor)").arg(t));
        EXPECT_EQ(options(*old, t), QString()) << qPrintable(t);
    }

    app::BukkenDB_Upgrade(*old);
    // The schema version is read between the two openings. Setting the same fill factor again
    // would leave the options looking equal, but would still count as a schema change.
    const std::optional<long long> upgraded = old->driver().schemaVersion();
    app::BukkenDB_Upgrade(*old);
    EXPECT_EQ(old->driver().schemaVersion(), upgraded) << "the second opening changes the schema again";
    for (const QString& t : lines) {
        const std::optional<int> percent = templ().table(t)->fillFactor;
        // The template must ask for less than full pages; with 100 or no value the comparisons
        // below would have nothing to show.
        ASSERT_TRUE(percent && *percent < 100) << qPrintable(t);
        const QString expected = server ? QStringLiteral("fillfactor=%1").arg(*percent) : QString();
        EXPECT_EQ(options(*fresh, t), expected) << qPrintable(t);
        EXPECT_EQ(options(*old, t), expected) << qPrintable(t);
        EXPECT_EQ(old->fillFactor(t), server ? percent : std::nullopt) << qPrintable(t);
        // The line written before the upgrade is read back to show that setting the option kept
        // the data.
        EXPECT_EQ(cell(*old, QStringLiteral("SELECT 増減式 FROM [%1] WHERE キー３ = 3").arg(t)).toText(), QStringLiteral("1.5*2"));
    }
    for (const char16_t* copy : {u"O_仕上拾Ｄ９Backup", u"O_仕上拾Ｄ９BK", u"O_仕上拾Ｄ９ワーク"})
        EXPECT_EQ(options(*fresh, q(copy)), QString()) << qPrintable(q(copy));
}

TEST_P(ProjectUpgrade, OnlyTheMissingTableOfAPairIsMade)
{
    auto c = project(QStringLiteral("p"));
    c->dropTable(q(u"O_柱型"));
    // The row goes into the table that is still there. Were the pair made anew together, this row
    // would be lost and the count below would be 0.
    c->execute(QStringLiteral("INSERT INTO O_柱型TYPE (柱型キー１, 枝番, 記号) VALUES (?, ?, ?)"),
               {Value(1), Value(1), Value(QStringLiteral("ma"))});
    app::BukkenDB_Upgrade(*c);
    EXPECT_TRUE(c->tableExists(q(u"O_柱型")));
    EXPECT_EQ(cell(*c, QStringLiteral("SELECT COUNT(*) FROM O_柱型TYPE")).toInt(), 1);
}

TEST_P(ProjectUpgrade, ShellLoadAddsCategoryTriggerAndProcedure)
{
    auto fresh = project(QStringLiteral("fresh"));
    auto old = project(QStringLiteral("old"));
    // The triggers go first, because they write the category column that is dropped next, and
    // because the rooms added below must not be classified before the upgrade runs.
    dropTriggers(*old);
    old->dropColumn(q(u"O_仕上拾Ｄ１"), q(u"ｶﾃｺﾞﾘ"));
    old->dropColumn(q(u"O_仕上拾D1TYPE"), q(u"ｶﾃｺﾞﾘ"));
    if (backend() == Backend::Postgres) { // SQLite's procedures are the program's own
        // A procedure of the server is an object in the database and can be missing there, so it
        // is removed to see the upgrade bring it back.
        old->driver().exec(QStringLiteral("DROP FUNCTION \"sp_B1SEQ_Set_SCodeChar\"()"));
        ASSERT_FALSE(old->objectExists(QStringLiteral("sp_B1SEQ_Set_SCodeChar")));
    }
    // Rooms of both kinds from before the category existed. Room 1 lies on floor GG and must be
    // filled in by the upgrade, room 2 must not, and room 3 is a type room with the same GG.
    addRoom(*old, u"O_仕上拾Ｄ１", 1, u"GG");
    addRoom(*old, u"O_仕上拾Ｄ１", 2, u"1F");
    addRoom(*old, u"O_仕上拾D1TYPE", 3, u"GG");

    expectUpgrade(*old, *fresh, [](Connection& c) { app::ShellLoad_Upgrade(c); });
    EXPECT_TRUE(old->objectExists(QStringLiteral("sp_B1SEQ_Set_SCodeChar")));
    const auto category = [&](const char16_t* table, int key) {
        return cell(*old, QStringLiteral("SELECT ｶﾃｺﾞﾘ FROM [%1] WHERE キー１ = ?").arg(q(table)), {Value(key)}).toInt();
    };
    EXPECT_EQ(category(u"O_仕上拾Ｄ１", 1), 1);
    EXPECT_EQ(category(u"O_仕上拾Ｄ１", 2), 0);
    // The type room stays at 0 in spite of its floor GG: the upgrade fills the category of
    // existing rooms in the ordinary table only.
    EXPECT_EQ(category(u"O_仕上拾D1TYPE", 3), 0);

    // The trigger: a room written with "GG" becomes exterior and stays so.
    addRoom(*old, u"O_仕上拾Ｄ１", 4, u"GG");
    // Both directions are tried: room 2 moves from 1F to GG and gets 1, while room 1 moves from GG
    // to 1F and keeps its 1. The trigger sets the category but does not take it back.
    old->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 階ｺｰﾄﾞ1 = ? WHERE キー１ = ?"), {Value(QStringLiteral("GG")), Value(2)});
    old->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 階ｺｰﾄﾞ1 = ? WHERE キー１ = ?"), {Value(QStringLiteral("1F")), Value(1)});
    EXPECT_EQ(category(u"O_仕上拾Ｄ１", 4), 1);
    EXPECT_EQ(category(u"O_仕上拾Ｄ１", 2), 1);
    EXPECT_EQ(category(u"O_仕上拾Ｄ１", 1), 1);
}

TEST_P(ProjectUpgrade, CreationUpgradeBringsAnOlderProjectToTheTemplate)
{
    auto fresh = project(QStringLiteral("fresh"));
    auto old = project(QStringLiteral("old"));
    const std::vector<std::pair<const char16_t*, std::vector<const char16_t*>>> columns = {
        {u"科目別階別集計", {u"大部位ｺｰﾄﾞ", u"大部位名称", u"タイプ区分", u"合成フラグ", u"結合フラグ"}},
        {u"科目別集計", {u"大部位ｺｰﾄﾞ", u"大部位名称", u"タイプ区分", u"合成フラグ", u"結合フラグ"}},
        {u"科目別集計ワーク", {u"大部位ｺｰﾄﾞ", u"大部位名称", u"合成フラグ", u"結合フラグ"}},
        {u"部分別階別集計", {u"大部位ｺｰﾄﾞ", u"大部位名称", u"タイプ区分"}},
        {u"部分別集計", {u"大部位ｺｰﾄﾞ", u"大部位名称", u"タイプ区分", u"合成フラグ", u"結合フラグ"}},
        {u"部分別集計ワーク", {u"大部位ｺｰﾄﾞ", u"大部位名称", u"タイプ区分", u"合成フラグ", u"結合フラグ"}},
        {u"科目階鑑", {u"タイプ区分"}},
        {u"自動部位設定", {u"連携部位コード7"}},
        {u"オプションＶ４", {u"V5_Opt_TRELVAN_部位括弧前", u"V5_Opt_TRELVAN_部位括弧後", u"V4_Opt_TRELVAN_その他出力条件",
                             u"V4_Opt_TRELVAN_建具合算"}},
        {u"O_ショット", {u"変更フラグ"}},
        {u"O_ショット座標", {u"変更フラグ"}},
        {u"O_仕上拾Ｄ１", {u"新旧フラグ"}},
        {u"O_仕上拾D1TYPE", {u"新旧フラグ"}},
        {u"オプションＶ２", {u"仕上リスト区分"}},
        {u"部位別集計横軸", {u"場所名称１０", u"仕上名称１０", u"規格名称１０", u"場所名称ｺｰﾄﾞ１０", u"仕上名称ｺｰﾄﾞ科目１０",
                             u"仕上名称ｺｰﾄﾞ材料１０", u"規格名称ｺｰﾄﾞ科目１０", u"規格名称ｺｰﾄﾞ規格１０"}},
        {u"O_仕上部屋定型", {u"天井", u"巾木", u"タイプ区分", u"ショットコード"}},
        {u"増減式新", {u"ﾏｲﾅｽ部位", u"ﾏｲﾅｽ仕上", u"ﾏｲﾅｽ仕上計"}},
    };
    for (const auto& [t, cols] : columns)
        for (const char16_t* col : cols)
            old->dropColumn(q(t), q(col));
    for (const char16_t* t : {u"O_仕上拾Ｄ９ワーク", u"O_仕上拾Ｄ９TYPEワーク", u"O_部屋形状", u"O_部屋形状TYPE", u"ﾏｲﾅｽ部位設定",
                              u"O_ショットBIM", u"O_ショット座標BIM", u"O_建具開口BIM"})
        old->dropTable(q(t));
    // Keys of the older layout: the by-part columns without the row number,
    // the copies of the fittings and timber lines keyed otherwise.
    const QString axis = q(u"部位別集計横軸");
    const auto axisKey = *templ().table(axis)->primaryKey;
    // The key must go before the column that is part of it. Removing the last key column then
    // gives the older key, which fits the table without 仕上リスト内連番.
    old->dropPrimaryKey(axis, axisKey.name);
    old->dropColumn(axis, q(u"仕上リスト内連番"));
    auto oldAxisKey = axisKey;
    oldAxisKey.columns.removeLast();
    old->addPrimaryKey(axis, oldAxisKey);
    for (const char16_t* t : {u"C_木材拾E9", u"C_建具拾"}) {
        const auto key = *templ().table(q(t))->primaryKey;
        old->dropPrimaryKey(q(t), key.name);
        // The shorter key is worked out from a copy, so it keeps the template's name. Looking for
        // the key by name would find it, and only its columns tell that it is outdated.
        auto shorter = key;
        shorter.columns.removeLast();
        old->addPrimaryKey(q(t), shorter);
    }
    // Rows the upgrade must keep and fill.
    old->execute(QStringLiteral("INSERT INTO オプションＶ２ (乗算記号指示) VALUES (?)"), {Value(0)});
    // The row is made under the older key, so the upgrade has to give it a value for the new key
    // column before the longer key can be set. It gets 1, as checked at the end.
    testsupport::insertSampleRow(*old, *templ().table(axis), oldAxisKey.columns);
    // As the triggers write ｶﾃｺﾞﾘ, they are dropped ahead of the column.
    dropTriggers(*old);
    old->dropColumn(q(u"O_仕上拾Ｄ１"), q(u"ｶﾃｺﾞﾘ"));

    expectUpgrade(*old, *fresh, [](Connection& c) { app::BukkenDB_Upgrade2(c); });
    // The option row existed before its column was added, so the 0 comes from the upgrade and not
    // from an insert.
    EXPECT_EQ(cell(*old, QStringLiteral("SELECT 仕上リスト区分 FROM オプションＶ２")).toInt(), 0);
    EXPECT_EQ(cell(*old, QStringLiteral("SELECT 仕上リスト内連番 FROM 部位別集計横軸")).toInt(), 1);
}

// ... and the day log says which step was skipped and why.
TEST_P(ProjectUpgrade, AKeyThatCannotBeMadeLeavesTheOldOne)
{
    // Has to stand before the step runs, since the skipped step writes its log file below the data
    // root of that moment.
    const TestDataRoot root;
    auto c = project(QStringLiteral("p"));
    const QString t = q(u"C_建具拾");
    const auto key = *templ().table(t)->primaryKey;
    c->dropPrimaryKey(t, key.name);
    c->alterColumn(t, [&] {
        auto col = *templ().table(t)->column(QStringLiteral("SEQNO"));
        // SEQNO belongs to the template's key but may now hold NULL, which a primary key does not
        // allow.
        col.nullable = true;
        return col;
    }());
    auto older = key;
    // The older key gets a name of its own, so the check after the failed step can tell by the
    // name alone which of the two keys is in place.
    older.name = QStringLiteral("PK_C_建具拾_旧");
    older.columns.removeAll(QStringLiteral("SEQNO"));
    c->addPrimaryKey(t, older);
    testsupport::insertSampleRow(*c, *templ().table(t), older.columns);

    // The step is called directly and must not throw. It has to take away the old key to set the
    // new one, so a failure half way must end with the old key back and the row still there.
    upgrade::Steps(*c, templ()).setKey(t);
    const auto now = c->driver().primaryKey(*c->storedTableName(t));
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->name, older.name);
    EXPECT_EQ(cell(*c, QStringLiteral("SELECT COUNT(*) FROM C_建具拾")).toInt(), 1);
    QFile log(root.root() + QStringLiteral("/TEV8/QZ/TEMP/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
              + QStringLiteral(".log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log is written in code page 932, so it is decoded before the Japanese message is looked
    // for. The message names the database, the step and the table, and the reason follows after
    // the colon.
    const QString lines = platform::cp932::decode(log.readAll());
    EXPECT_TRUE(lines.contains(QStringLiteral("スキーマ更新の手順を飛ばしました（%1 主キーの設定 C_建具拾）: ").arg(c->settings().database)))
        << lines.toStdString();
}

TEST_P(ProjectUpgrade, CodeClassesOnlyIntoAnEmptyTable)
{
    auto c = project(QStringLiteral("p"));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ");
    // Emptied first, so that the twelve rows counted next are those the function writes and not
    // some that came with the project.
    c->execute(QStringLiteral("DELETE FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"));
    app::CodeBunrui_Fill(*c);
    EXPECT_EQ(cell(*c, count).toInt(), 12);
    EXPECT_EQ(cell(*c, QStringLiteral("SELECT 出力順 FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ WHERE 区分 = ?"), {Value(QStringLiteral("C"))}).isEmpty(), false);

    // One row is enough to count as filled: the other eleven are not put back, so a project that
    // has cut down its list keeps it.
    c->execute(QStringLiteral("DELETE FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ WHERE 区分 <> ?"), {Value(QStringLiteral("1"))});
    app::CodeBunrui_Fill(*c);
    EXPECT_EQ(cell(*c, count).toInt(), 1);
}

TEST_P(ProjectUpgrade, AFailingCheckShowsItsBoxAndCountsAsFound)
{
    auto c = project(QStringLiteral("p"));
    auto messages = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(messages);
    // A closed connection makes each catalogue query fail, which is the simplest way to reach the
    // error path of the four checks without harming the database.
    c->close();
    EXPECT_FALSE(app::ChkColumn(*c, q(u"O_仕上拾Ｄ１"), q(u"ｶﾃｺﾞﾘ")));
    EXPECT_FALSE(app::ChkTable(*c, q(u"O_柱型")));
    EXPECT_FALSE(app::ChkPrimaryKey(*c, q(u"C_建具拾"), q(u"PK_C_建具拾")));
    EXPECT_FALSE(app::Exists_Trigger(*c, q(u"O_仕上拾Ｄ１"), QStringLiteral("TG_D1")));
    platform::Messages::install(nullptr);
    // Four checks but three boxes: Exists_Trigger answers false without showing one. Asserted,
    // because the loop below reads three elements.
    ASSERT_EQ(messages->calls().size(), 3u);
    const QStringList titles{QStringLiteral("ﾌｨｰﾙﾄﾞ存在ﾁｪｯｸｴﾗｰ"), QStringLiteral("ﾃｰﾌﾞﾙ存在ﾁｪｯｸｴﾗｰ"), QStringLiteral("主キー存在ﾁｪｯｸｴﾗｰ")};
    // The boxes come in the order of the calls, so the titles are compared by position. The text
    // varies with the database's own message, so it only has to be there.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(messages->calls()[i].title, titles[static_cast<qsizetype>(i)]);
        EXPECT_EQ(messages->calls()[i].icon, platform::mb::Critical);
        EXPECT_FALSE(messages->calls()[i].text.isEmpty());
    }
}

TEV_DB_TEST_SUITE(ProjectUpgrade);

} // namespace

} // namespace upgrade_project_test
