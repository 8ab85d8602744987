#include "common/stack_string.h"
#include "common/ui/stack_string.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

namespace stack_string_test {

namespace {

cStackString of(const QStringList& items)
{
    cStackString s;
    s.setArrayData(items);
    return s;
}

QStringList itemsOf(const cStackString& s) { return s.ListCount() ? s.ArrayData() : QStringList(); }

} // namespace

TEST(StackString, NewInstanceAndEmptyReads)
{
    cStackString s;
    EXPECT_EQ(s.ListCount(), 0);
    EXPECT_EQ(s.MaxItemCount(), 30000);
    EXPECT_EQ(s.divide(), "\r\n");
    EXPECT_EQ(s.ErrReturn(), "Err Raise");
    EXPECT_EQ(cStackString::VersionNo(), "0.04");
    EXPECT_EQ(cStackString::VersionDate(), "1999/05/19");
    EXPECT_EQ(s.ArrayData(), QStringList{QString()});
    int raised = 0;
    s.onErrRaise = [&] { ++raised; };

    EXPECT_EQ(s.Pop(), "Err Raise");
    EXPECT_EQ(s.LastErrNo(), 7);
    EXPECT_TRUE(s.ErrRaised());
    s.ErrClear();
    EXPECT_FALSE(s.ErrRaised());
    EXPECT_EQ(s.LastErrMessage(), "");

    EXPECT_EQ(s.Remove(), "Err Raise");
    EXPECT_EQ(s.LastErrNo(), 8);
    s.RemoveItemPlusOne(1);
    EXPECT_EQ(s.LastErrNo(), 2);
    EXPECT_EQ(s.LastErrAdvice(), "NothingItem");
    s.setListPlusOne(1, "x");
    EXPECT_EQ(s.LastErrNo(), 4);
    EXPECT_EQ(s.LastErrAdvice(), "");
    EXPECT_EQ(raised, 4);
}

TEST(StackString, StackQueueAndIndexedAccess)
{
    cStackString s;
    s.Push("a");
    s.Enter("b");
    s.AddItem("c");
    EXPECT_EQ(s.Pop(), "c");
    EXPECT_EQ(s.Remove(), "a");
    EXPECT_EQ(s.ListPlusOne(1), "b");
    EXPECT_EQ(s.List(0), "b");
    s.setList(0, "B");
    EXPECT_EQ(itemsOf(s), QStringList{"B"});
    EXPECT_FALSE(s.ErrRaised()); // a success does not clear, but there was none

    EXPECT_EQ(s.ListPlusOne(2), "Err Raise");
    EXPECT_EQ(s.LastErrNo(), 6);
    s.Push("c");
    EXPECT_EQ(s.LastErrNo(), 6); // kept until ErrClear
}

TEST(StackString, CapacityRules)
{
    cStackString drop;
    drop.setMaxItemCount(3);
    drop.setAutoDel(true);
    for (const char* v : {"a", "b", "c", "d"})
        drop.Push(v);
    EXPECT_EQ(itemsOf(drop), QStringList({"b", "c", "d"}));

    cStackString refuse;
    refuse.setMaxItemCount(3);
    for (const char* v : {"a", "b", "c", "d"})
        refuse.Push(v);
    EXPECT_EQ(itemsOf(refuse), QStringList({"a", "b", "c"}));
    EXPECT_FALSE(refuse.ErrRaised());

    // The owner makes room through DataOver.
    refuse.onDataOver = [&](bool& cancel) {
        refuse.Remove();
        cancel = false;
    };
    refuse.Push("d");
    EXPECT_EQ(itemsOf(refuse), QStringList({"b", "c", "d"}));
    // An owner that lets the push go on without making room is refused, not looped on.
    refuse.onDataOver = [](bool& cancel) { cancel = false; };
    refuse.Push("e");
    EXPECT_EQ(refuse.ListCount(), 3);

    cStackString one;
    one.setMaxItemCount(1);
    one.Push("a");
    EXPECT_EQ(one.ListCount(), 0); // a capacity of 1 refuses every push

    cStackString shrink = of({"a", "b", "c"});
    shrink.setMaxItemCount(2);
    EXPECT_EQ(itemsOf(shrink), QStringList({"a", "b"}));
    shrink.setAutoDel(true);
    shrink.setMaxItemCount(1);
    EXPECT_EQ(itemsOf(shrink), QStringList({"b"}));

    for (int bad : {0, -1, 32767}) {
        shrink.setMaxItemCount(bad);
        EXPECT_EQ(shrink.LastErrNo(), 5);
        EXPECT_EQ(shrink.LastErrAdvice(), QString("intData := %1").arg(bad));
        EXPECT_EQ(shrink.MaxItemCount(), 1);
    }
    shrink.setMaxItemCount(32766);
    EXPECT_EQ(shrink.MaxItemCount(), 32766);
}

TEST(StackString, JoinedTextAndArrays)
{
    cStackString s;
    s.setAllItem("a\r\n\r\nb");
    EXPECT_EQ(itemsOf(s), QStringList({"a", "", "b"}));
    EXPECT_EQ(s.AllItem(), "a\r\n\r\nb");
    s.setDivide("");
    s.setAllItem("abc");
    EXPECT_EQ(itemsOf(s), QStringList({"a", "b", "c"}));
    s.setDivide(",");
    s.setAllItem("x,");
    EXPECT_EQ(itemsOf(s), QStringList({"x", ""}));
    s.setAllItem("");
    EXPECT_EQ(s.ListCount(), 0);
    EXPECT_EQ(s.AllItem(), "");
}

TEST(StackString, InsertRemoveExchangeMove)
{
    cStackString s = of({"a", "b", "c"});
    s.InsertItemPlusOne(4, "x");
    EXPECT_EQ(s.LastErrNo(), 3);
    EXPECT_EQ(s.LastErrAdvice(), "");
    EXPECT_EQ(itemsOf(s), QStringList({"a", "b", "c"}));
    s.InsertItemPlusOne(1, "x");
    s.InsertItem(3, "y");
    EXPECT_EQ(itemsOf(s), QStringList({"x", "a", "b", "y", "c"}));
    s.RemoveItemPlusOne(1);
    s.RemoveItem(2);
    EXPECT_EQ(itemsOf(s), QStringList({"a", "b", "c"}));

    s.ErrClear();
    s.RemoveItemPlusOne(9);
    EXPECT_EQ(s.LastErrAdvice(), "Inputed = 9 ListCount=3");
    s.RemoveItemPlusOne(0);
    EXPECT_EQ(s.LastErrAdvice(), "Inputed = 0");
    s.setListPlusOne(9, "z");
    EXPECT_EQ(s.LastErrNo(), 4);
    EXPECT_EQ(s.LastErrAdvice(), "Inputed = 9 ListCount = 3");

    s.ExchangeItemPlusOne(1, 3);
    EXPECT_EQ(itemsOf(s), QStringList({"c", "b", "a"}));
    s.ErrClear();
    s.ExchangeItemPlusOne(1, 4);
    EXPECT_EQ(s.LastErrNo(), 6);
    EXPECT_EQ(itemsOf(s), QStringList({"c", "b", "a"}));

    const struct { int to, from; QStringList result; } moves[] = {
        {1, 3, {"c", "a", "b"}}, {3, 1, {"b", "a", "c"}}, {2, 2, {"a", "b", "c"}}, {2, 1, {"a", "b", "c"}},
    };
    for (const auto& m : moves) {
        cStackString t = of({"a", "b", "c"});
        t.MoveItemPlusOne(m.to, m.from);
        EXPECT_EQ(itemsOf(t), m.result) << m.to << "<-" << m.from;
    }
    cStackString t = of({"a", "b", "c"});
    t.MoveItemPlusOne(4, 1);
    EXPECT_EQ(t.LastErrNo(), 3);
    t.MoveItem(0, 5);
    EXPECT_EQ(t.LastErrNo(), 6);
    EXPECT_EQ(itemsOf(t), QStringList({"a", "b", "c"}));
}

TEST(StackString, Search)
{
    cStackString s = of({"a", "b", "c", "b"});
    EXPECT_EQ(s.SerchItemPlusOne("b", true, false), "2\r\n4");
    EXPECT_EQ(s.SerchItemPlusOne("b", false, false), "2");
    EXPECT_EQ(s.SerchItemPlusOne("z", true, false), "-1");
    // The owner's match: each item is asked afresh.
    s.onIsEqual = [](const QString& item, const QString& search, bool& found) {
        if (item.compare(search, Qt::CaseInsensitive) == 0)
            found = true;
    };
    EXPECT_EQ(s.SerchItemPlusOne("A", true, true), "1");
    EXPECT_EQ(s.SerchItemPlusOne("B", true, true), "2\r\n4");
}

TEST(StackString, Sorting)
{
    cStackString s = of({"b", "B", "a"});
    s.Sort();
    EXPECT_EQ(itemsOf(s), QStringList({"B", "a", "b"}));

    cStackString big = of({"m", "c", "x", "a", "k", "c", "z", "b", "", "y"});
    big.Sort();
    EXPECT_EQ(itemsOf(big), QStringList({"", "a", "b", "c", "c", "k", "m", "x", "y", "z"}));

    // The owner's order: by length, then text; every exchange announced.
    cStackString c = of({"ccc", "a", "bb", "dddd", "e"});
    c.onCompare = [](const QString& item, const QString& pivot, bool& equal, bool& before) {
        const auto key = [](const QString& s) { return std::make_pair(s.size(), s); };
        equal = key(item) == key(pivot);
        before = key(item) < key(pivot);
    };
    int exchanges = 0;
    c.onSortCompareExchange = [&](int l, int r) {
        EXPECT_GE(l, 1);
        EXPECT_LE(r, 5);
        ++exchanges;
    };
    c.SortCompare();
    EXPECT_EQ(itemsOf(c), QStringList({"a", "e", "bb", "ccc", "dddd"}));
    EXPECT_GT(exchanges, 0);
    EXPECT_FALSE(c.ErrRaised());

    cStackString none = of({"b", "a"});
    none.SortCompare();
    EXPECT_EQ(none.LastErrNo(), 1);
    EXPECT_EQ(itemsOf(none), QStringList({"b", "a"}));
    // A comparison that contradicts itself ends with error 1, not a hang.
    none.onCompare = [](const QString&, const QString&, bool&, bool& before) { before = true; };
    none.SortCompare();
    EXPECT_EQ(none.LastErrNo(), 1);
}

TEST(StackString, ListControls)
{
    QListWidget list;
    list.addItems({"x", "y"});
    cStackString s;
    FromObject(s, &list);
    EXPECT_EQ(itemsOf(s), QStringList({"x", "y"}));
    s.Push("z");
    QComboBox combo;
    combo.addItem("old");
    ToObject(s, &combo);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(2), "z");
    ToObject(s, static_cast<QListWidget*>(nullptr));
    EXPECT_EQ(s.LastErrNo(), 9);
}

} // namespace stack_string_test
