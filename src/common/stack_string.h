#pragma once
// cStackString: a list of texts used as a stack (Push/Pop at the end), a
// queue (Remove from the front) and an indexed list (positions 1-based in the
// members ending in PlusOne, 0-based in their twins). It has a capacity with
// an automatic-drop policy, records its errors instead of raising them
// (LastErrNo, LastErrMessage, LastErrAdvice; ErrClear), sorts itself by exact
// text or through its owner's comparison, and copies to and from one joined
// text and arrays (and, in common/ui/stack_string.h, list controls). The owner hears of overflows, errors,
// comparisons, exchanges and match tests through the on... callbacks.
//
// Recorded errors: 1 sort failed; 2 remove from an empty list; 3 remove or
// insert at a bad index; 4 write at a bad index; 5 bad capacity; 6 read at a
// bad index; 7 Pop on an empty list; 8 Remove on an empty list; 9 list
// control missing.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class cStackString {
public:
    // A push would exceed the capacity while AutoDel is off. `cancel` comes in
    // true; the owner may make room and set it false.
    std::function<void(bool& cancel)> onDataOver;
    // An error was just recorded.
    std::function<void()> onErrRaise;
    // SortCompare asks how `item` compares with `pivot`: set `equal`, or
    // `before` when the item sorts before the pivot. Both come in false.
    std::function<void(const QString& item, const QString& pivot, bool& equal, bool& before)> onCompare;
    // SortCompare has exchanged the items at these 1-based positions.
    std::function<void(int left, int right)> onSortCompareExchange;
    // SerchItemPlusOne with useEvent asks whether `item` matches `search`.
    // `found` comes in false for every item.
    std::function<void(const QString& item, const QString& search, bool& found)> onIsEqual;

    static QString VersionNo() { return QStringLiteral("0.04"); }
    static QString VersionDate() { return QStringLiteral("1999/05/19"); }

    bool AutoDel() const { return autoDel_; }
    void setAutoDel(bool v) { autoDel_ = v; }
    int ListCount() const { return static_cast<int>(items_.size()); }
    const QString& ErrReturn() const { return errReturn_; }
    void setErrReturn(const QString& v) { errReturn_ = v; }
    int MaxItemCount() const { return maxItemCount_; }
    // 1 to 32766; first drops the oldest items (AutoDel) or the newest until
    // the count fits. Another value records error 5 and changes nothing.
    void setMaxItemCount(int value);
    const QString& divide() const { return divide_; }
    void setDivide(const QString& v) { divide_ = v; }

    // Adds at the end after making room; a refused push adds nothing.
    void Push(const QString& value);
    void Enter(const QString& text) { Push(text); }
    void AddItem(const QString& text) { Push(text); }
    QString Pop();      // the last item, removed
    QString Remove();   // the first item, removed

    QString List(int index) { return ListPlusOne(index + 1); }
    void setList(int index, const QString& text) { setListPlusOne(index + 1, text); }
    QString ListPlusOne(int index);
    void setListPlusOne(int index, const QString& text);

    void RemoveItem(int index) { RemoveItemPlusOne(index + 1); }
    void RemoveItemPlusOne(int index);
    // Inserts before the item at `index` (1 to ListCount).
    void InsertItem(int index, const QString& text) { InsertItemPlusOne(index + 1, text); }
    void InsertItemPlusOne(int index, const QString& text);
    void ExchangeItem(int left, int right) { ExchangeItemPlusOne(left + 1, right + 1); }
    void ExchangeItemPlusOne(int left, int right);
    // Takes the item at `from` and puts it before the item at `to`.
    void MoveItem(int to, int from) { MoveItemPlusOne(to + 1, from + 1); }
    void MoveItemPlusOne(int to, int from);
    void clear() { items_.clear(); }

    // All items joined with divide; writing splits (each character when
    // divide is empty) and pushes the pieces.
    QString AllItem() const;
    void setAllItem(const QString& text);
    // The items (an empty list gives one empty element); writing pushes each.
    QStringList ArrayData() const;
    void setArrayData(const QStringList& items);

    // The items, first to last (none for an empty list).
    QStringList Items() const;
    // Records error 9: the list control to copy to or from is missing
    // (FromObject / ToObject in common/ui/stack_string.h).
    void ControlMissing();

    // Ascending by exact text (character codes).
    void Sort();
    // Through onCompare, announcing each exchange. Without onCompare, or with
    // one that contradicts itself, it records error 1 and stops.
    void SortCompare();

    // 1-based positions of the items equal to `search` (or, with useEvent,
    // matched by onIsEqual): the first, or all joined with CR LF when
    // asList; "-1" when none.
    QString SerchItemPlusOne(const QString& search, bool asList, bool useEvent);

    long LastErrNo() const { return lastErrNo_; }
    const QString& LastErrMessage() const { return lastErrMessage_; }
    const QString& LastErrAdvice() const { return lastErrAdvice_; }
    bool ErrRaised() const { return lastErrNo_ != 0; }
    void ErrClear();

private:
    void record(long no, const QString& message, const QString& advice = {});
    bool valid(int index) const { return index >= 1 && index <= ListCount(); }
    template <class Before, class After, class Exchanged>
    bool quickSort(Before before, After after, Exchanged exchanged);
    void fromList(const QStringList& items);

    std::vector<QString> items_;
    bool autoDel_ = false;
    int maxItemCount_ = 30000;
    QString divide_ = QStringLiteral("\r\n");
    QString errReturn_ = QStringLiteral("Err Raise");
    long lastErrNo_ = 0;
    QString lastErrMessage_;
    QString lastErrAdvice_;
};
