// The project register kept in step by one routine, the version row of a
// project and the code classes written before name lists are printed.
#include "app/register.h"
#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"
#include "support/schema_check.h"

namespace register_test {

using platform::Value;
using platform::db::Connection;

namespace {

const QString kBasic = QStringLiteral("Q80_ＱＺ基本情報");

// A register row as display text, in the order of the table's columns, so that dates, numbers and
// Null compare as plain strings.
struct RegRow {
    QString name, date, folder, number, remark;
    QString color; // "" for Null
    bool operator==(const RegRow&) const = default;
};

// googletest finds this by the type's namespace and prints a failed comparison as
// "name|date|folder|number|remark|colour" instead of raw bytes.
void PrintTo(const RegRow& r, std::ostream* os)
{
    *os << QStringList{r.name, r.date, r.folder, r.number, r.remark, r.color}.join(u'|').toStdString();
}

// Keeps its own connection to the register beside the ones the tested code opens, so the tests
// read what really reached the database.
class RegisterTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The basic information's project register, made once and copied for
        // each test.
        if (!setUpMadeOnce(QStringLiteral("register"), [this] {
                auto basic = newDatabase(kBasic);
                testsupport::createTables(*basic, schema::systemDatabase(kBasic)->def.tables, {u"DATATBL"});
            }))
            return;
        basic_ = connect(kBasic);
        // The routine under test gets its connection through this callback; the failure test
        // replaces it to make the opening fail.
        s_.openDatabase = [this](const QString& name) { return connect(name); };
        s_.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\営業\\");
    }
    // Reads the columns by position, so RegRow has to follow the column order of DATATBL. Sorted
    // by name, 日付なし comes before 本社ビル, which is why the tests look at rows()[1].
    std::vector<RegRow> rows()
    {
        std::vector<RegRow> out;
        auto rs = basic_->query(QStringLiteral("SELECT * FROM DATATBL ORDER BY 物件名, 物件フォルダ"));
        for (; !rs->eof(); rs->moveNext())
            out.push_back({rs->value(0).toDisplayText(), rs->value(1).toDisplayText(), rs->value(2).toDisplayText(),
                           rs->value(3).toDisplayText(), rs->value(4).toDisplayText(), rs->value(5).toDisplayText()});
        return out;
    }

    std::unique_ptr<Connection> basic_;
    app::AppState s_;
    testsupport::ScriptedMessagesScope messages_;
};

TEST_P(RegisterTest, EachModeTouchesOnlyWhatItNames)
{
    const QString f1 = s_.bukkenFolder;
    const QString f2 = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\");
    // Without a date, the second insert leaves the column empty and does not fill in today's. Both
    // rows get the current project folder.
    ASSERT_TRUE(app::Upd_DataTbl(s_, app::DataTblInsert, QStringLiteral("本社ビル"), QDate(2024, 3, 5)));
    ASSERT_TRUE(app::Upd_DataTbl(s_, app::DataTblInsert, QStringLiteral("日付なし")));
    EXPECT_EQ(rows(), (std::vector<RegRow>{{"日付なし", "", f1, "", "", ""}, {"本社ビル", "2024/03/05", f1, "", "", ""}}));

    // An update without a date keeps the date and still writes the current folder.
    s_.bukkenFolder = f2;
    // The quotes and the line break must arrive unchanged, which would fail if the values were
    // pasted into the SQL text.
    ASSERT_TRUE(app::Upd_DataTbl(s_, app::DataTblUpdate, QStringLiteral("本社ビル"), std::nullopt, {},
                            {QStringLiteral("A-'01"), QStringLiteral("施主's 案\r\n二行目"), 255}));
    EXPECT_EQ(rows()[1], (RegRow{"本社ビル", "2024/03/05", f2, "A-'01", "施主's 案\r\n二行目", "255"}));
    // A field without a value is left as it is: the number A-'01 and the colour 255 stay while the
    // remark changes.
    ASSERT_TRUE(app::Upd_DataTbl(s_, app::DataTblUpdate, QStringLiteral("本社ビル"), QDate(2025, 12, 1), {},
                            {std::nullopt, QStringLiteral("変更"), std::nullopt}));
    EXPECT_EQ(rows()[1], (RegRow{"本社ビル", "2025/12/01", f2, "A-'01", "変更", "255"}));

    // An update from an open project keeps the folder the row names.
    s_.bukkenFolder = f1;
    app::DataTblFields stamp;
    // The current folder is f1 and the row names f2. With this flag the row keeps f2; the same
    // update without it, two steps on, writes f1.
    stamp.keepFolder = true;
    ASSERT_TRUE(app::Upd_DataTbl(s_, app::DataTblUpdate, QStringLiteral("本社ビル"), QDate(2025, 12, 2), {}, stamp));
    EXPECT_EQ(rows()[1], (RegRow{"本社ビル", "2025/12/02", f2, "A-'01", "変更", "255"}));
    ASSERT_TRUE(app::Upd_DataTbl(s_, app::DataTblUpdate, QStringLiteral("本社ビル"), QDate(2025, 12, 1), {}, {}));
    EXPECT_EQ(rows()[1], (RegRow{"本社ビル", "2025/12/01", f1, "A-'01", "変更", "255"}));
    // Brings the row back to f2, the folder the check after the rename expects.
    s_.bukkenFolder = f2;
    ASSERT_TRUE(app::Upd_DataTbl(s_, app::DataTblUpdate, QStringLiteral("本社ビル"), std::nullopt, {}, {}));

    // A rename changes the name only.
    ASSERT_TRUE(app::Upd_DataTbl(s_, app::DataTblRename, QStringLiteral("本社ビル'新"), std::nullopt, QStringLiteral("本社ビル")));
    // The new name is the third argument and the old one the fifth; date, folder and the other
    // fields stay as they were.
    EXPECT_EQ(rows()[1], (RegRow{"本社ビル'新", "2025/12/01", f2, "A-'01", "変更", "255"}));

    // A delete removes every row of the name, whatever its folder.
    s_.bukkenFolder = f1;
    // The name was already registered at the start, so this is its second insert. The single row
    // left after the delete is the renamed project.
    ASSERT_TRUE(app::Upd_DataTbl(s_, app::DataTblInsert, QStringLiteral("日付なし"), QDate(2020, 1, 2)));
    ASSERT_TRUE(app::Upd_DataTbl(s_, app::DataTblDelete, QStringLiteral("日付なし")));
    EXPECT_EQ(rows().size(), 1u);
    // A mode outside the known ones is no failure: the call returns true and shows nothing.
    EXPECT_TRUE(app::Upd_DataTbl(s_, static_cast<app::DataTblMode>(7), QStringLiteral("x")));
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(RegisterTest, FailuresGiveFalseAndOnlyTheConnectionFailureIsShown)
{
    // The database opens but the statement fails: the caller learns it from the return value
    // alone.
    basic_->dropTable(QStringLiteral("DATATBL"));
    EXPECT_FALSE(app::Upd_DataTbl(s_, app::DataTblInsert, QStringLiteral("a"), QDate(2024, 1, 1)));
    EXPECT_TRUE(messages_->calls().empty());

    // Here the opening itself fails. The exception must not leave the routine: it becomes a box
    // with the error's own text and the return value false.
    s_.openDatabase = [](const QString&) -> std::unique_ptr<Connection> {
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("サーバーに接続できません"));
    };
    EXPECT_FALSE(app::Upd_DataTbl(s_, app::DataTblDelete, QStringLiteral("a")));
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("サーバーに接続できません"));
}

TEST_P(RegisterTest, VersionRowIsBornWithTheProjectAndTakesEachOutcome)
{
    auto project = newDatabase(QStringLiteral("Q80_版"));
    // Project and work file both get the version table of the project template, so a row can be
    // copied between them.
    auto work = newDatabase(QStringLiteral("WK版"));
    const auto& tables = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables;
    testsupport::createTables(*project, tables, {u"バージョン"});
    testsupport::createTables(*work, tables, {u"バージョン"});

    // Without a row the end of a run adds one.
    app::Version_WriteOutcome(*work, app::OutcomeWarnings, QDateTime(QDate(2026, 4, 7), QTime(9, 5)));
    auto w = app::Version_Read(*work);
    // Version_Read gives an empty result when there is no row, so this must hold before the values
    // are read.
    ASSERT_TRUE(w);
    EXPECT_EQ(w->created.major, app::kProgramVersion.major);
    EXPECT_EQ((std::vector<int>{w->endYear, w->endMonth, w->endDay, w->endHour, w->endMinute, w->outcome}),
              (std::vector<int>{2026, 4, 7, 9, 5, app::OutcomeWarnings}));

    // Two rows of older versions, the first with outcome 3, show that starting a project's row
    // leaves nothing of what was there before.
    project->execute(QStringLiteral("INSERT INTO バージョン (キー, 作成メジャー, 運用メジャー, チェック計算フラグ, DBVer) "
                                    "VALUES (1, 6, 6, 3, 12)"));
    project->execute(QStringLiteral("INSERT INTO バージョン (キー, 作成メジャー) VALUES (2, 5)"));
    app::Version_InitRow(*project);
    auto p = app::Version_Read(*project);
    ASSERT_TRUE(p);
    // Of the two rows one remains, with the program's own version as creating and running version
    // and with end year and outcome back at 0.
    EXPECT_EQ(project->scalar(QStringLiteral("SELECT COUNT(*) FROM バージョン")).toInt(), 1);
    EXPECT_EQ((std::vector<int>{p->created.major, p->created.minor, p->running.revision, p->endYear, p->outcome}),
              (std::vector<int>{app::kProgramVersion.major, app::kProgramVersion.minor, app::kProgramVersion.revision, 0, 0}));

    // A later run sets the running version, the end and the outcome only.
    project->execute(QStringLiteral("UPDATE バージョン SET 作成メジャー = 6, 運用メジャー = 6, DBVer = 40"));
    // The majors were set back to 6 before this call. Afterwards the creating one is still 6 and
    // the running one is the program's; the step number 40 is untouched.
    app::Version_WriteOutcome(*project, app::OutcomeCalcCancelled, QDateTime(QDate(2026, 5, 1), QTime(23, 59)));
    p = app::Version_Read(*project);
    EXPECT_EQ((std::vector<int>{p->created.major, p->running.major, p->endMinute, p->outcome, p->dbVer}),
              (std::vector<int>{6, app::kProgramVersion.major, 59, app::OutcomeCalcCancelled, 40}));

    // The transfer copies everything but the schema step number.
    app::Version_Copy(*project, *work);
    // The work file still had its own row from April with the outcome for warnings; the values of
    // May show that the copy took its place.
    w = app::Version_Read(*work);
    EXPECT_EQ((std::vector<int>{w->created.major, w->endMonth, w->outcome, w->dbVer}),
              (std::vector<int>{6, 5, app::OutcomeCalcCancelled, 0}));
    // Version_Read turns Null into 0, so the column is read directly to show that it is really
    // empty.
    EXPECT_TRUE(work->scalar(QStringLiteral("SELECT DBVer FROM バージョン")).isNull());
    project->execute(QStringLiteral("DELETE FROM バージョン"));
    app::Version_Copy(*project, *work);
    // Copying from a project without a version row leaves the target without one too, so no old
    // outcome survives there.
    EXPECT_FALSE(app::Version_Read(*work));
    EXPECT_EQ(app::Version_OutcomeText(10), QStringLiteral("計算式チェックなし集計が終了しています。"));
    // An unknown outcome gives an empty text and not an error.
    EXPECT_EQ(app::Version_OutcomeText(99), QString());
}

TEST_P(RegisterTest, CodeClassesFillWhatIsMissingAndKeepWhatIsThere)
{
    auto db = newDatabase(QStringLiteral("WKcodes"));
    testsupport::createTables(*db, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                              {u"ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"});
    // The class B already exists with a name and a sort number of its own, and neither may be
    // overwritten.
    db->execute(QStringLiteral("INSERT INTO ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ (区分, 区分名, 出力順) VALUES ('B', '独自', 99)"));
    app::Init_CodeBunruiTbl(*db);
    // The second run must find everything in place; a class added twice would appear twice in the
    // list below.
    app::Init_CodeBunruiTbl(*db);
    QStringList got;
    auto rs = db->query(QStringLiteral("SELECT 区分, 区分名, 出力順 FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ ORDER BY 出力順"));
    for (; !rs->eof(); rs->moveNext())
        got << rs->value(0).toText() + rs->value(1).toText();
    // Sorted by output order and not by code, hence A after 5 and C after 7. Eleven classes were
    // added, and B closes the list because it kept its 99.
    EXPECT_EQ(got.join(u','), QStringLiteral("1種目,2部分,3科目,4部位,5集計,A内外,6ﾀｲﾌﾟ,7部屋,C場所,8材料,9摘要,B独自"));

    db->dropTable(QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"));
    // Here a missing table is thrown to the caller, whereas Upd_DataTbl answers the same trouble
    // with false.
    EXPECT_THROW(app::Init_CodeBunruiTbl(*db), platform::Error);
}

TEV_DB_TEST_SUITE(RegisterTest);

} // namespace

} // namespace register_test
