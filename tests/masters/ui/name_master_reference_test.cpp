// The reference master of the name-master maintenance through the master
// list of the share's MEI folder in its reference mode, as the program
// hands it to the window, on
// both backends: the edit master itself refused without an in-use mark, a
// reference master opened under this login's in-use mark, a 科目 row copied
// from it and pasted with a new code taking its materials along once the
// window saves, and 閉じる giving the mark back.
#include "../name_master_fixture.h"
#include "grid_typing.h"
#include "masters/names/name_master_session.h"
#include "masters/ui/name_master.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "projects/ui/frm_mst_edit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace name_master_reference_test {

using name_master_data::NameTable;
namespace mb = platform::mb;

namespace {

// The choice of a reference master as the program makes it; the chosen
// name is handed on as a statement names that database on the test server.
class ListChooser : public ReferenceChooser {
public:
    ListChooser(app::AppState& s, std::function<QString(const QString&)> onServer) : s_(s), onServer_(std::move(onServer)) {}
    QString chooseReference(QWidget* parent) override
    {
        name_master_list list(s_, name_master_list::Mode::Reference, parent);
        list.showModal();
        return onServer_(list.chosenDatabase());
    }

private:
    app::AppState& s_;
    std::function<QString(const QString&)> onServer_;
};

class NameMasterReferenceTest : public NameMasterFixture {
protected:
    void SetUp() override
    {
        NameMasterFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        me_.shareRoot = tempPath() + QStringLiteral("/share");
        const QString mei = me_.shareRoot + QStringLiteral("/TEV8SVQZ/QZ/MEI/");
        QDir().mkpath(mei);
        // The reference master opens under the name its statements use.
        me_.openDatabase = [this](const QString& name) { return connect(name == referenceName() ? kReference : name); };
        for (const QString& db : {kMaster, kReference}) {
            QFile f(mei + db + QStringLiteral(".MDF"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    // Chooses `name` in the master list that the next 開く shows.
    void chooseOnOpen(name_master& w, const QString& name)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* list = qobject_cast<name_master_list*>(QApplication::activeModalWidget());
            ASSERT_NE(list, nullptr);
            seen = true;
            EXPECT_EQ(list->windowTitle(), QStringLiteral("マスタ選択"));
            const platform::GridModel& g = *list->vaSpread1->gridModel();
            int row = 0;
            for (int r = 1; r <= g.maxRows(); ++r)
                if (g.text(1, r).trimmed() == name)
                    row = r;
            ASSERT_GT(row, 0);
            list->vaSpread1->gridModel()->setActiveCell(1, row);
            QTest::mouseClick(list->Command1, Qt::LeftButton);
        });
        w.mnu_Open->trigger();
        EXPECT_TRUE(seen);
    }
    int inUseMarks()
    {
        return sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = '99'")).toInt();
    }
};

} // namespace

TEST_P(NameMasterReferenceTest, ACostItemCopiedFromTheReferenceMasterTakesItsMaterials)
{
    addCostItems();
    add(reference(), u"種目名称", "01", "000", "000", QStringLiteral("参照内装"));
    add(reference(), u"科目名称", "01", "004", "000", QStringLiteral("天井"));
    add(reference(), u"材料名称", "01", "004", "001", QStringLiteral("r1"));
    add(reference(), u"摘要名称", "01", "004", "001", QStringLiteral("rs"));
    ListChooser chooser(me_, [this](const QString& db) { return db == kReference ? referenceName() : db; });
    name_master w(me_);
    ASSERT_TRUE(w.isOpen());
    w.setReferenceChooser(&chooser);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(w.Com_Kubun[meisho::tableNumber(NameTable::Kamoku) - 1], Qt::LeftButton);

    // The edit master itself: refused, and no in-use mark is left.
    chooseOnOpen(w, QStringLiteral("名称ﾏｽﾀｰ"));
    EXPECT_EQ(boxes(), QStringList({QStringLiteral("同じファイルは選択出来ません")}));
    EXPECT_EQ(inUseMarks(), 0);
    EXPECT_FALSE(w.vaSpread7->isVisible());
    EXPECT_TRUE(w.mnu_Open->isEnabled());

    chooseOnOpen(w, QStringLiteral("参照ﾏｽﾀｰ"));
    EXPECT_EQ(inUseMarks(), 1);
    EXPECT_EQ(w.Lbl_File_Name[1]->text(), referenceName().mid(4));
    EXPECT_FALSE(w.mnu_Open->isEnabled());
    EXPECT_TRUE(w.mnu_Close->isEnabled());
    ASSERT_TRUE(w.vaSpread7->isVisible());
    EXPECT_EQ(w.List1[1]->currentRow(), 0);
    const platform::GridModel& ref = *w.vaSpread7->gridModel();
    EXPECT_EQ(ref.text(1, 1).trimmed(), QStringLiteral("4"));
    EXPECT_EQ(ref.text(2, 1), QStringLiteral("天井"));

    // Copy the reference row, paste it under the edit rows, give it a code.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.vaSpread7->setFocus();
    w.vaSpread7->gridModel()->setActiveCell(1, 1);
    w.vaSpread7->gridModel()->setSelection(platform::CellRange::row(1));
    w.mnu_pop_Copy->trigger();
    platform::GridModel& g = *w.vaSpread4->gridModel();
    w.vaSpread4->setFocus();
    g.setActiveCell(1, 3);
    g.setSelection(platform::CellRange::row(3));
    w.paste->trigger();
    EXPECT_EQ(g.text(2, 3), QStringLiteral("天井"));
    messages_->clear();
    messages_->answer(mb::Yes);
    gridtyping::typeOver(*w.vaSpread4, 1, 3, QStringLiteral("105"));
    EXPECT_EQ(boxes(), QStringList({QStringLiteral("材料及び規格データをコピーしますか。")}));

    w.mnu_Close->trigger();
    EXPECT_EQ(inUseMarks(), 0);
    EXPECT_FALSE(w.vaSpread7->isVisible());
    w.mnu_Exit->trigger();
    EXPECT_EQ(rows(master(), u"科目名称"),
              QStringList({QStringLiteral("01/101/000 床"), QStringLiteral("01/102/000 壁"), QStringLiteral("01/105/000 天井")}));
    EXPECT_EQ(rows(master(), u"材料名称"), QStringList({QStringLiteral("01/101/001 m1"), QStringLiteral("01/101/002 m2"),
                                                     QStringLiteral("01/102/001 x"), QStringLiteral("01/105/001 r1")}));
    EXPECT_EQ(rows(master(), u"摘要名称"), QStringList({QStringLiteral("01/101/001 s1"), QStringLiteral("01/105/001 rs")}));
    EXPECT_EQ(rows(reference(), u"材料名称"), QStringList({QStringLiteral("01/004/001 r1")}));
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
}

TEV_DB_TEST_SUITE(NameMasterReferenceTest);

} // namespace name_master_reference_test
