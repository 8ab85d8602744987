// Opening pickers by open kind and source, the linked-picker option, and
// the unloading of reference windows by name.
#include "app/schema/option_tables.h"
#include "masters/pickers/dispatch.h"
#include "masters/pickers/picker_state.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

#include <set>

namespace picker_dispatch_test {

using namespace pickers;
// The pickers' forms, not the name checks' namespace of the same name.
namespace Func_name = pickers::Func_name;

namespace {

// Records what the dispatcher asks for and keeps `loaded` in step: show() adds a name and
// unloadWindow() removes it. A later call in the same test thus sees the windows that the earlier
// calls left open.
class FakeWindows : public PickerWindows {
public:
    std::set<QString> loaded;
    QStringList shown, unloaded;
    bool project = true;
    bool linked = false;

    // Compares the exact spelling, including case. The unload test depends on this.
    bool isLoaded(const QString& name) const override { return loaded.count(name) > 0; }
    void show(const WindowKind& w) override
    {
        // Repeats are kept, so showing the same window twice gives two entries here though only
        // one in `loaded`.
        shown << w.name;
        loaded.insert(w.name);
    }
    void unloadWindow(const QString& name) override
    {
        unloaded << name;
        loaded.erase(name);
    }
    bool projectOpen() const override { return project; }
    bool masterConnect() override { return linked; }
};

TEST(PickerDispatch, KindsAndSources)
{
    FakeWindows w;
    // Kinds 0 and 15 lie just outside the range that opens something, and nothing may be shown for
    // them. Kind 14 still opens a window below.
    Func_name::Sansyou_Open(w, 0, 0);
    Func_name::Sansyou_Open(w, 15, 1);
    EXPECT_TRUE(w.shown.isEmpty());

    Func_name::Sansyou_Open(w, 10, 0);
    Func_name::Sansyou_Open(w, 10, 1);
    // This picker has one window for both sources, while the others shown below have an "nm_"
    // window for source 0 and an "nt_" window for sources 1 and 2.
    EXPECT_EQ(w.shown, (QStringList{"tani", "tani"}));

    w.shown.clear();
    Func_name::Sansyou_Open(w, 4, 0);
    Func_name::Sansyou_Open(w, 4, 2);
    Func_name::Sansyou_Open(w, 11, 0);
    Func_name::Sansyou_Open(w, 14, 1);
    EXPECT_EQ(w.shown, (QStringList{"nm_bui_s", "nt_bui_s", "nm_basyo_s", "nt_ngkbn_s"}));

    const WindowKind* basyo = windowFor(11, 0);
    ASSERT_TRUE(basyo);
    // The number that opens a picker is not always the kind its picks carry: open kind 11 delivers
    // picks of kind 10. Code that compares the two must go through this table.
    EXPECT_EQ(basyo->pickKind, 10);
    EXPECT_EQ(basyo->slot, 12);
    // The slot depends on the source too: the same picker has slot 12 for the master and slot 10
    // for the additions.
    EXPECT_EQ(windowFor(11, 1)->slot, 10);
    EXPECT_EQ(windowFor(7, 0)->caption, QStringLiteral("名称マスタ部屋"));
    EXPECT_EQ(windowFor(12, 0)->defaultHeight, 2500);
    EXPECT_EQ(windowFor(8, 0)->codeCells, 6);
    EXPECT_EQ(windowFor(5, 1)->codeCells, 2);
}

// The linked window and the plain material windows must not be open together, so opening one side
// unloads whatever is loaded of the other.
TEST(PickerDispatch, PlainAndLinkedPickersCloseEachOther)
{
    FakeWindows w;
    w.loaded = {"nm_zairyo_s", "nm_tekiyo_s"};
    w.linked = true;
    // Kind 9 asks for one of the two plain pickers, but with the option on the combined window
    // takes its place and both plain ones are closed.
    Func_name::Sansyou_Open(w, 9, 0);
    EXPECT_EQ(w.shown, QStringList{"nm_link_zairyo_kikaku_s"});
    EXPECT_EQ(w.unloaded, (QStringList{"nm_zairyo_s", "nm_tekiyo_s"}));

    w.linked = false;
    w.shown.clear();
    w.unloaded.clear();
    // The linked window counts as loaded because show() added it in the previous step. `loaded` is
    // deliberately not cleared between the two.
    Func_name::Sansyou_Open(w, 8, 0);
    EXPECT_EQ(w.unloaded, QStringList{"nm_link_zairyo_kikaku_s"});
    EXPECT_EQ(w.shown, QStringList{"nm_zairyo_s"});

    // The additions' linked picker needs an open project.
    testsupport::ScriptedMessagesScope m;
    // The answer has to be queued before the call that raises the message.
    m->answer(platform::mb::OK);
    w.linked = true;
    w.project = false;
    w.shown.clear();
    Func_name::Sansyou_Open(w, 8, 1);
    EXPECT_TRUE(w.shown.isEmpty());
    ASSERT_EQ(m->calls().size(), 1u);
    EXPECT_EQ(m->calls()[0].text, QStringLiteral("名称追加は参照できません。"));
    EXPECT_EQ(m->calls()[0].title, QStringLiteral("名称追加参照"));
    EXPECT_EQ(m->calls()[0].icon, platform::mb::Exclamation);
}

TEST(PickerDispatch, UnloadByName)
{
    FakeWindows w;
    w.loaded = {"nm_bui_s", "Data_D9", "tani"};
    // Sansyou_Unload ignores case and unloads under the loaded spelling, so NM_BUI_S closes
    // nm_bui_s. Data_D9 is loaded but is not one of the pickers, so the next call leaves it open.
    Func_name::Sansyou_Unload(w, QStringLiteral("NM_BUI_S"));
    Func_name::Sansyou_Unload(w, QStringLiteral("Data_D9"));
    Func_name::Sansyou_UnloadIfOpen(w, QStringLiteral("TANI")); // not loaded under that exact name
    Func_name::Sansyou_UnloadIfOpen(w, QStringLiteral("tani"));
    EXPECT_EQ(w.unloaded, (QStringList{"nm_bui_s", "tani"}));
}

TEST(PickerState, ProjectOpenClearsTheLowerSlotsOnly)
{
    PickerState s;
    for (int i = 1; i <= 15; ++i)
        s.masterPlace(i) = {i, i, 100, 100};
    for (int i = 1; i <= 13; ++i)
        s.additionPlace(i) = {i, i, 100, 100};
    s.projectOpened();
    // Slots count from 1. Opening a project clears master slots 1 to 11 and keeps 12 to 15; for
    // the additions it clears 1 to 9 and keeps 10 to 13.
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(s.masterPlace(i).isSet(), i > 11) << "master " << i;
    for (int i = 1; i <= 13; ++i)
        EXPECT_EQ(s.additionPlace(i).isSet(), i > 9) << "addition " << i;
    // Slots outside the arrays are never kept.
    s.masterPlace(16) = {1, 1, 1, 1};
    EXPECT_FALSE(s.masterPlace(16).isSet());

    s.context(PickSource::Master) = {QStringLiteral("20"), QStringLiteral("012")};
    // Taking the context hands over the kamoku once and empties it in the state, so a second
    // reader does not get it again.
    EXPECT_EQ(s.takeContext(PickSource::Master).kamoku, QStringLiteral("012"));
    EXPECT_TRUE(s.context(PickSource::Master).kamoku.isEmpty());
}

TEST(PickerDispatch, MasterConnectValues)
{
    // No value at all means off. Of the texts tried here only "1" means on; "1a" shows that a
    // leading 1 is not enough.
    EXPECT_FALSE(Func_name::IsMasterConnectValue(std::nullopt));
    for (const char* v : {"2", "", "1a", " ", "0"})
        EXPECT_FALSE(Func_name::IsMasterConnectValue(QString::fromLatin1(v))) << v;
    EXPECT_TRUE(Func_name::IsMasterConnectValue(QStringLiteral("1")));
    EXPECT_FALSE(Func_name::Is_MasterConnect(nullptr, nullptr));
}

class MasterConnectDb : public testsupport::DbTest {};

TEST_P(MasterConnectDb, ReadFromTheProjectElseTheBasicInformation)
{
    auto project = newDatabase(QStringLiteral("Q80_物件"));
    auto basic = newDatabase(QStringLiteral("Q80_基本"));
    for (auto* c : {project.get(), basic.get()})
        testsupport::createTables(*c, schema::projectOptionTables(), {u"オプションＶ５"});
    // Deletes before inserting, so each database holds at most one row for the option and repeated
    // calls replace the value.
    auto set = [](platform::db::Connection& c, const platform::Value& v) {
        c.execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = 'MASTER_CONNECT'"));
        c.execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('MASTER_CONNECT', ?)"),
                  {v});
    };
    // No row anywhere.
    EXPECT_FALSE(Func_name::Is_MasterConnect(project.get(), basic.get()));
    set(*basic, platform::Value(1));
    EXPECT_TRUE(Func_name::Is_MasterConnect(nullptr, basic.get()));
    // An open project decides alone. Its missing row counts as off, and the 1 in the basic
    // information is read only when no project is passed.
    EXPECT_FALSE(Func_name::Is_MasterConnect(project.get(), basic.get())); // the project has none
    // The column holds numbers: 2 and Null give the plain pickers.
    for (const platform::Value& v : {platform::Value(2), platform::Value::null()}) {
        set(*project, v);
        EXPECT_FALSE(Func_name::Is_MasterConnect(project.get(), basic.get())) << v.toText().toStdString();
    }
    set(*project, platform::Value(1));
    EXPECT_TRUE(Func_name::Is_MasterConnect(project.get(), basic.get()));
    // A database without the table gives false.
    auto bare = newDatabase(QStringLiteral("Q80_空"));
    // The missing table must give false and not let a database error reach the caller.
    EXPECT_FALSE(Func_name::Is_MasterConnect(bare.get(), nullptr));
}

TEV_DB_TEST_SUITE(MasterConnectDb);

} // namespace

} // namespace picker_dispatch_test
