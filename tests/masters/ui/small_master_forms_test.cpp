// The unit, use and structure editors through their widgets on both
// backends: the fixed rows with the stored names in place, the unit class
// column's key filter, exactly one row per code written in code order when
// the editor closes by any way, and a save that fails (bad input or a
// database error) leaving the stored rows as they were and the editor open
// with what was typed.
#include "masters/ui/small_master_forms.h"

#include "app/schema/databases.h"
#include "app/schema/procedures.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "support/dbtest.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace small_master_forms_test {

using platform::Value;
using platform::db::Connection;
using small_masters::Kind;

namespace {

class SmallMasterFormsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The three masters, built once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("small-master-forms"), [this] {
                for (const char16_t* db : {schema::kUnitMaster, schema::kUseMaster, schema::kStructureMaster})
                    schema::buildDatabase(*newDatabase(QString::fromUtf16(db)), schema::systemDatabase(db)->def,
                                          schema::systemDatabase(db)->kind);
            }))
            return;
        schema::registerProcedures();
        for (const char16_t* db : {schema::kUnitMaster, schema::kUseMaster, schema::kStructureMaster})
            dbs_[QString::fromUtf16(db)] = connect(QString::fromUtf16(db));
        s_.openDatabase = [this](const QString& name) { return connect(name); };
        messages_ = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages_);
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        dbs_.clear();
        DbTest::TearDown();
    }
    Connection& db(Kind k) { return *dbs_[small_masters::spec(k).database]; }
    // The stored rows "code|name|class" in code order (Null as "<null>").
    QStringList stored(Kind k)
    {
        const auto& sp = small_masters::spec(k);
        const QString cls = k == Kind::Tani ? QStringLiteral(", ") + sp.classColumn : QString();
        auto rs = db(k).query(QStringLiteral("SELECT %1, %2%3 FROM %4 ORDER BY %1").arg(sp.codeColumn, sp.nameColumn, cls, sp.table));
        QStringList out;
        for (; !rs->eof(); rs->moveNext()) {
            QStringList f;
            for (int i = 0; i < (k == Kind::Tani ? 3 : 2); ++i)
                f << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->value(i).toDisplayText());
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }
    // Types a key into the grid's active cell as the user would.
    static void typeInto(platform::GridView& view, int col, int row, const QString& text)
    {
        view.gridModel()->setActiveCell(col, row);
        view.setFocus();
        for (QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), char(ch.unicode()));
        view.stopEdit();
    }

    app::AppState s_;
    std::map<QString, std::unique_ptr<Connection>> dbs_;
    std::shared_ptr<platform::ScriptedMessages> messages_;
};

TEST_P(SmallMasterFormsTest, EachEditorShowsItsFixedCodesAndWritesExactlyThatManyRowsInCodeOrder)
{
    db(Kind::Tani).execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('A', 'ｍ２', '1')"));
    db(Kind::Yoto).execute(QStringLiteral("INSERT INTO 用途ﾏｽﾀｰ (用途ｺｰﾄﾞ, 用途名称) VALUES (7, ' ')"));
    db(Kind::Yoto).execute(QStringLiteral("INSERT INTO 用途ﾏｽﾀｰ (用途ｺｰﾄﾞ, 用途名称) VALUES (12, '事務所')"));
    db(Kind::Kozo).execute(QStringLiteral("INSERT INTO 構造ﾏｽﾀｰ (構造ｺｰﾄﾞ, 構造名称) VALUES (3, 'ＲＣ造')"));
    db(Kind::Kozo).execute(QStringLiteral("INSERT INTO 構造ﾏｽﾀｰ (構造ｺｰﾄﾞ, 構造名称) VALUES (12, '不明')")); // no fixed row

    struct Case {
        Kind kind;
        int rows;
        QString caption, firstCode, lastCode;
        int namedRow;
        QString name;
    } cases[] = {
        {Kind::Tani, 36, QStringLiteral("単位ﾏｽﾀｰ"), QStringLiteral("0"), QStringLiteral("Z"), 11, QStringLiteral("ｍ２")},
        {Kind::Yoto, 99, QStringLiteral("用途ﾏｽﾀｰ"), QStringLiteral("01"), QStringLiteral("99"), 12, QStringLiteral("事務所")},
        {Kind::Kozo, 9, QStringLiteral("構造ﾏｽﾀｰ"), QStringLiteral("1"), QStringLiteral("9"), 3, QStringLiteral("ＲＣ造")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        SmallMasterForm form(s_, c.kind);
        ASSERT_TRUE(form.loaded());
        EXPECT_EQ(form.windowTitle(), c.caption);
        platform::GridModel& g = form.grid();
        ASSERT_EQ(g.maxRows(), c.rows);
        EXPECT_EQ(g.text(1, 1), c.firstCode);
        EXPECT_EQ(g.text(1, c.rows), c.lastCode);
        EXPECT_EQ(g.text(2, c.namedRow), c.name);
        EXPECT_EQ(g.activeCol(), 2);
        EXPECT_EQ(g.activeRow(), 1);
        if (c.kind == Kind::Tani) {
            EXPECT_EQ(g.text(3, 11), QStringLiteral("1"));
            EXPECT_EQ(g.text(2, 12), QString());
        }
        if (c.kind == Kind::Yoto) {
            EXPECT_EQ(g.text(2, 7), QString()); // a single blank shows empty
        }

        // Every column shows inside the grid without scrolling sideways,
        // under its heading label; the grid has no header row of its own.
        form.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(g.isRowHidden(0));
        EXPECT_TRUE(g.isColHidden(0));
        for (int col = 1; col <= g.maxCols(); ++col) {
            const QRect cell = form.vaSpread1->cellRect(col, 1);
            EXPECT_FALSE(cell.isEmpty()) << "column " << col;
            EXPECT_LE(cell.right(), form.vaSpread1->viewport()->width()) << "column " << col;
            const QLabel* label = form.heading(col);
            const QPoint left = label->mapTo(&form, QPoint(0, 0));
            const QPoint cellLeft = form.vaSpread1->viewport()->mapTo(&form, cell.topLeft());
            EXPECT_NEAR(left.x(), cellLeft.x(), 2) << "column " << col;
            EXPECT_NEAR(label->width(), cell.width(), 2) << "column " << col;
            EXPECT_EQ(label->text(), small_masters::spec(c.kind).headings.value(col - 1));
        }

        // Closing untouched rewrites the table with one row per code.
        form.Command1->click();
        EXPECT_EQ(form.closedBy(), dialogs::CloseReason::Button);
        const QStringList rows = stored(c.kind);
        ASSERT_EQ(rows.size(), c.rows);
        if (c.kind == Kind::Tani) {
            EXPECT_EQ(rows.front(), QStringLiteral("0|<null>|0"));
            EXPECT_TRUE(rows.contains(QStringLiteral("A|ｍ２|1")));
            EXPECT_EQ(rows.filter(QStringLiteral("|<null>|0")).size(), 35);
        } else {
            EXPECT_EQ(rows.front(), QStringLiteral("1| "));
            EXPECT_EQ(rows[c.namedRow - 1], QStringLiteral("%1|%2").arg(c.namedRow).arg(c.name));
            EXPECT_FALSE(rows.contains(QStringLiteral("12|不明")) && c.kind == Kind::Kozo);
        }
    }
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(SmallMasterFormsTest, TheUnitClassColumnTakesOnlyZeroToThreeAndTheNameColumnTakesEverything)
{
    Frm_Tani_Mst form(s_);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    platform::GridView& view = *form.vaSpread1;
    struct Case {
        int col;
        QString typed, shown;
    } cases[] = {
        {3, QStringLiteral("5"), QString()}, {3, QStringLiteral("x"), QString()}, {3, QStringLiteral("2"), QStringLiteral("2")},
        {2, QStringLiteral("x5"), QStringLiteral("x5")},
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        typeInto(view, c.col, row, c.typed);
        EXPECT_EQ(form.grid().text(c.col, row), c.shown);
        ++row;
    }
    EXPECT_EQ(small_masters::classKeyFilter(8), 0);
    EXPECT_EQ(small_masters::classKeyFilter(13), 0);
    EXPECT_NE(small_masters::classKeyFilter('4'), 0);
    // The typed rows are what Esc writes.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(form.closedBy(), dialogs::CloseReason::Escape);
    const QStringList rows = stored(Kind::Tani);
    ASSERT_EQ(rows.size(), 36);
    EXPECT_EQ(rows[2], QStringLiteral("2|<null>|2"));
    EXPECT_EQ(rows[3], QStringLiteral("3|x5|0"));
}

// A unit name holding a character the code page lacks would be stored,
// printed and written to CSV files as "?": the name column refuses it as it
// is typed or committed by the input method, naming it, and keeps the rest.
TEST_P(SmallMasterFormsTest, AUnitNameRefusesACharacterTheCodePageLacksWhereItIsTyped)
{
    Frm_Tani_Mst form(s_);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    platform::GridView& view = *form.vaSpread1;
    const auto commit = [](const QString& text) {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
    };
    const auto refusals = [&] {
        QStringList out;
        for (const auto& c : messages_->calls()) {
            EXPECT_EQ(c.title, QStringLiteral("単位ﾏｽﾀｰ"));
            EXPECT_EQ(c.icon, platform::mb::Exclamation);
            out << c.text;
        }
        return out;
    };
    // A key typed on the closed cell opens no edit.
    view.gridModel()->setActiveCell(2, 1);
    view.setFocus();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("㎥"));
    QApplication::sendEvent(&view, &key);
    view.stopEdit();
    EXPECT_EQ(form.grid().text(2, 1), QString());
    // Committed input keeps what the code page holds ("～" as typed on
    // Linux input methods included) and drops the rest.
    typeInto(view, 2, 2, QStringLiteral("m"));
    view.gridModel()->setActiveCell(2, 2);
    view.setFocus();
    ASSERT_TRUE(view.startEdit());
    commit(QStringLiteral("㎡㎥"));
    view.stopEdit();
    EXPECT_EQ(form.grid().text(2, 2), QStringLiteral("m㎡"));
    view.gridModel()->setActiveCell(2, 3);
    commit(QStringLiteral("\u301C😀"));
    view.stopEdit();
    EXPECT_EQ(form.grid().text(2, 3), QStringLiteral("～"));
    EXPECT_EQ(refusals(), (QStringList{QStringLiteral("使用できない文字「㎥」（U+33A5）が含まれています。"),
                                       QStringLiteral("使用できない文字「㎥」（U+33A5）が含まれています。"),
                                       QStringLiteral("使用できない文字「😀」（U+1F600）が含まれています。")}));
    // The class column's own filter is untouched.
    typeInto(view, 3, 2, QStringLiteral("1"));
    EXPECT_EQ(form.grid().text(3, 2), QStringLiteral("1"));

    // Text put in the grid another way (a pasted block) is refused when
    // the editor closes, and nothing is written.
    form.grid().setText(2, 12, QStringLiteral("㎥"));
    messages_->answer(1);
    EXPECT_FALSE(form.close());
    ASSERT_EQ(messages_->calls().size(), 4u);
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("12行目 名称に使用できない文字「㎥」（U+33A5）が含まれています。"));
    EXPECT_TRUE(stored(Kind::Tani).isEmpty());
    form.grid().setText(2, 12, QString());
    EXPECT_TRUE(form.close());
    EXPECT_EQ(stored(Kind::Tani)[1], QStringLiteral("1|m㎡|1"));
    EXPECT_EQ(stored(Kind::Tani)[2], QStringLiteral("2|～|0"));
}

TEST_P(SmallMasterFormsTest, AFailedSaveKeepsTheStoredRowsAndTheEditorOpenWithWhatWasTyped)
{
    db(Kind::Yoto).execute(QStringLiteral("INSERT INTO 用途ﾏｽﾀｰ (用途ｺｰﾄﾞ, 用途名称) VALUES (1, '住宅')"));
    const QStringList before = stored(Kind::Yoto);
    Frm_Yoto_Mst form(s_);
    form.show();
    form.grid().setText(2, 1, QStringLiteral("共同住宅"));
    // A name longer than the column: the database refuses the 50th row,
    // after the delete and the first 49 inserts of the transaction.
    form.grid().setText(2, 50, QString(41, QChar(u'x')));
    messages_->answer(1);
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.closedBy(), dialogs::CloseReason::None);
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("用途ﾏｽﾀｰ"));
    EXPECT_EQ(stored(Kind::Yoto), before);
    EXPECT_EQ(form.grid().text(2, 1), QStringLiteral("共同住宅"));

    // Mended, the close box closes it and writes every row.
    form.grid().setText(2, 50, QStringLiteral("倉庫"));
    EXPECT_TRUE(form.close());
    EXPECT_EQ(form.closedBy(), dialogs::CloseReason::CloseBox);
    const QStringList rows = stored(Kind::Yoto);
    ASSERT_EQ(rows.size(), 99);
    EXPECT_EQ(rows[0], QStringLiteral("1|共同住宅"));
    EXPECT_EQ(rows[49], QStringLiteral("50|倉庫"));
}

TEST_P(SmallMasterFormsTest, ABadUnitClassIsRefusedBeforeAnythingIsWritten)
{
    db(Kind::Tani).execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('1', 'ｍ', '0')"));
    std::vector<small_masters::Row> rows(36);
    rows[5].cls = QStringLiteral("7");
    auto c = connect(QString::fromUtf16(schema::kUnitMaster));
    EXPECT_THROW(small_masters::save(*c, Kind::Tani, rows), platform::Error);
    rows[5].cls.clear();
    rows[6].name = QStringLiteral("ｍ２ｍ"); // 6 bytes
    EXPECT_THROW(small_masters::save(*c, Kind::Tani, rows), platform::Error);
    EXPECT_EQ(stored(Kind::Tani), QStringList{QStringLiteral("1|ｍ|0")});
}

TEST_P(SmallMasterFormsTest, AMasterThatCannotBeReadIsNeverWritten)
{
    db(Kind::Kozo).execute(QStringLiteral("INSERT INTO 構造ﾏｽﾀｰ (構造ｺｰﾄﾞ, 構造名称) VALUES (3, 'ＲＣ造')"));
    // The read fails once; the database is there again when the editor closes.
    int opens = 0;
    s_.openDatabase = [&](const QString& name) -> std::unique_ptr<Connection> {
        if (opens++ == 0)
            throw platform::Error(platform::err::CannotOpen, name + QStringLiteral(" を開けません。"), name);
        return connect(name);
    };
    Frm_Kozo_Mst form(s_);
    EXPECT_FALSE(form.loaded());
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("構造ﾏｽﾀｰ"));
    form.show();
    EXPECT_TRUE(form.close());
    EXPECT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(stored(Kind::Kozo), QStringList{QStringLiteral("3|ＲＣ造")});
}

} // namespace

TEV_DB_TEST_SUITE(SmallMasterFormsTest);

} // namespace small_master_forms_test
