/*
 * Keeps the texts in one vector whose back is the stack's top and whose front is the queue's head.
 * Public positions are checked by valid and lowered by one just before they reach the vector.
 * Failures go through record, and a recorded error stands until the next one or ErrClear; a later
 * success does not clear it. Bulk writes run through Push and so obey the capacity, which an
 * insert does not check. Both sorts share quickSort.
 */
#include "common/stack_string.h"

#include <cmath>
#include <utility>

namespace {
const QString kBadIndex = QStringLiteral("呼び出したインデックスの値が有効ではありません");
const QString kNoItems = QStringLiteral("現在アイテムは登録されていません");
const QString kNoControl =
    QStringLiteral("指定されたオブジェクトは List プロパティ 、 ListCount プロパティ を持っていないか書き込みはできません");
QString inputed(int index) { return QStringLiteral("Inputed = ") + QString::number(index); }
} // namespace

// The fields are set before onErrRaise runs, so the handler can already read the new error.
void cStackString::record(long no, const QString& message, const QString& advice)
{
    lastErrNo_ = no;
    lastErrMessage_ = message;
    lastErrAdvice_ = advice;
    if (onErrRaise)
        onErrRaise();
}

void cStackString::ErrClear()
{
    lastErrNo_ = 0;
    lastErrMessage_.clear();
    lastErrAdvice_.clear();
}

void cStackString::setMaxItemCount(int value)
{
    if (value <= 0 || value >= 32767) {
        record(5, QStringLiteral("自然数を指定する必要があります"), QStringLiteral("intData := ") + QString::number(value));
        return;
    }
    maxItemCount_ = value;
    // Trims at once, without asking onDataOver. With items A B C and a new capacity of 2, AutoDel
    // leaves B C, otherwise A B.
    while (ListCount() > value) {
        if (autoDel_)
            items_.erase(items_.begin());
        else
            items_.pop_back();
    }
}

void cStackString::Push(const QString& value)
{
    // One place is kept for the new item: with a capacity of 5, room is 4, so a full list first
    // loses one and ends at 5 again.
    const int room = maxItemCount_ - 1;
    if (room < 1)
        return;
    if (autoDel_) {
        while (ListCount() > room)
            items_.erase(items_.begin());
    } else {
        // Asks again while the list is still too long, so the owner may free places one at a time;
        // each call must lower the count and clear cancel.
        while (ListCount() > room) {
            bool cancel = true;
            const int before = ListCount();
            if (onDataOver)
                onDataOver(cancel);
            // An owner that lets the push go on without making room would
            // loop here for ever: the push is refused instead.
            if (cancel || ListCount() >= before)
                return;
        }
    }
    items_.push_back(value);
}

QString cStackString::Pop()
{
    if (items_.empty()) {
        record(7, kNoItems);
        return errReturn_;
    }
    QString v = std::move(items_.back());
    items_.pop_back();
    return v;
}

QString cStackString::Remove()
{
    if (items_.empty()) {
        record(8, kNoItems);
        return errReturn_;
    }
    QString v = std::move(items_.front());
    items_.erase(items_.begin());
    return v;
}

QString cStackString::ListPlusOne(int index)
{
    if (!valid(index)) {
        record(6, QStringLiteral("指定されたインデックスに情報はありません"));
        return errReturn_;
    }
    return items_[static_cast<size_t>(index - 1)];
}

void cStackString::setListPlusOne(int index, const QString& text)
{
    if (!valid(index)) {
        QString advice;
        if (!items_.empty())
            advice = index > ListCount() ? inputed(index) + QStringLiteral(" ListCount = ") + QString::number(ListCount())
                                         : inputed(index);
        record(4, kBadIndex, advice);
        return;
    }
    items_[static_cast<size_t>(index - 1)] = text;
}

void cStackString::RemoveItemPlusOne(int index)
{
    // Tested before valid, which refuses every index on an empty list and would lead to error 3.
    if (items_.empty()) {
        record(2, kBadIndex, QStringLiteral("NothingItem"));
        return;
    }
    if (!valid(index)) {
        record(3, kBadIndex,
               index > ListCount() ? inputed(index) + QStringLiteral(" ListCount=") + QString::number(ListCount())
                                   : inputed(index));
        return;
    }
    items_.erase(items_.begin() + (index - 1));
}

void cStackString::InsertItemPlusOne(int index, const QString& text)
{
    // Only an existing position is accepted: ListCount + 1 is refused, and an empty list takes no
    // insert.
    if (!valid(index)) {
        record(3, kBadIndex);
        return;
    }
    items_.insert(items_.begin() + (index - 1), text);
}

void cStackString::ExchangeItemPlusOne(int left, int right)
{
    if (!valid(left)) {
        ListPlusOne(left); // records the failed read
        return;
    }
    if (!valid(right)) {
        ListPlusOne(right);
        return;
    }
    std::swap(items_[static_cast<size_t>(left - 1)], items_[static_cast<size_t>(right - 1)]);
}

void cStackString::MoveItemPlusOne(int to, int from)
{
    if (!valid(from)) {
        ListPlusOne(from);
        return;
    }
    if (!valid(to)) {
        InsertItemPlusOne(to, QString()); // records the refused insert
        return;
    }
    const QString item = items_[static_cast<size_t>(from - 1)];
    InsertItemPlusOne(to, item);
    // The insert has shifted the old copy by one if it landed at or before it. In A B C D, to 2
    // and from 4 gives A D B C D, and position 5 goes; to 4 and from 2 gives A B C B D, and
    // position 2 goes, leaving A C B D.
    RemoveItemPlusOne(to <= from ? from + 1 : from);
}

QString cStackString::AllItem() const
{
    QStringList l;
    for (const QString& s : items_)
        l.append(s);
    return l.join(divide_);
}

void cStackString::fromList(const QStringList& items)
{
    // The old items are gone even if pushes are then refused. With more pieces than the capacity,
    // AutoDel keeps the last ones.
    items_.clear();
    for (const QString& s : items)
        Push(s);
}

void cStackString::setAllItem(const QString& text)
{
    // Splitting an empty text would give one empty piece, and so one item instead of none.
    if (text.isEmpty()) {
        items_.clear();
        return;
    }
    if (divide_.isEmpty()) {
        QStringList chars;
        for (QChar c : text)
            chars.append(QString(c));
        fromList(chars);
    } else {
        fromList(text.split(divide_, Qt::KeepEmptyParts));
    }
}

QStringList cStackString::ArrayData() const
{
    if (items_.empty())
        return QStringList{QString()};
    QStringList l;
    for (const QString& s : items_)
        l.append(s);
    return l;
}

void cStackString::setArrayData(const QStringList& items) { fromList(items); }

QStringList cStackString::Items() const { return QStringList(items_.begin(), items_.end()); }

void cStackString::ControlMissing() { record(9, kNoControl); }

// Iterative quicksort over positions 1..ListCount with a stack of ranges;
// the pivot is the item at the middle position, (low + high) / 2 rounded
// half to even.
//
// A comparison that contradicts itself (every item before the pivot, say)
// would let a range come back unchanged for ever; the sort then stops and
// returns false.
template <class Before, class After, class Exchanged>
bool cStackString::quickSort(Before before, After after, Exchanged exchanged)
{
    // Without this the first range would be 1 to 0 and the pivot would be read at position 0,
    // before the first item.
    if (items_.empty())
        return true;
    std::vector<std::pair<int, int>> ranges{{1, ListCount()}};
    auto at = [this](int i) -> QString& { return items_[static_cast<size_t>(i - 1)]; };
    while (!ranges.empty()) {
        const auto [low, high] = ranges.back();
        ranges.pop_back();
        // Copied, since the swaps below may move the pivot's item. Range 1 to 2 gives 1.5 and
        // takes position 2; range 2 to 3 gives 2.5 and also takes position 2.
        const QString pivot = at(static_cast<int>(std::nearbyint((low + high) / 2.0)));
        int i = low, j = high;
        while (i <= j) {
            while (i <= high && before(at(i), pivot))
                ++i;
            while (j >= low && after(at(j), pivot))
                --j;
            if (i <= j) {
                std::swap(at(i), at(j));
                exchanged(i, j);
                ++i;
                --j;
            }
        }
        // With a consistent comparison the pivot stops both scans, so at least one exchange moves
        // i above low and j below high, and both new ranges are shorter.
        if (j >= high || i <= low)
            return false;
        if (low < j)
            ranges.emplace_back(low, j);
        if (i < high)
            ranges.emplace_back(i, high);
    }
    return true;
}

void cStackString::Sort()
{
    quickSort([](const QString& a, const QString& p) { return QString::compare(a, p, Qt::CaseSensitive) < 0; },
              [](const QString& a, const QString& p) { return QString::compare(a, p, Qt::CaseSensitive) > 0; },
              [](int, int) {});
}

void cStackString::SortCompare()
{
    if (!onCompare) {
        record(1, QStringLiteral("ソートに失敗しました"));
        return;
    }
    const auto ask = [this](const QString& item, const QString& pivot, bool& equal, bool& before) {
        // An owner that sets neither flag says the item sorts after the pivot. It must set equal
        // for equal items: the pivot is also compared with itself, and even a list of one item
        // otherwise ends in error 1.
        equal = false;
        before = false;
        onCompare(item, pivot, equal, before);
    };
    const bool sorted = quickSort(
        [&](const QString& item, const QString& pivot) {
            bool eq, bf;
            ask(item, pivot, eq, bf);
            return !eq && bf;
        },
        [&](const QString& item, const QString& pivot) {
            bool eq, bf;
            ask(item, pivot, eq, bf);
            return !eq && !bf;
        },
        [this](int l, int r) {
            if (onSortCompareExchange)
                onSortCompareExchange(l, r);
        });
    if (!sorted)
        record(1, QStringLiteral("ソートに失敗しました"));
}

QString cStackString::SerchItemPlusOne(const QString& search, bool asList, bool useEvent)
{
    QStringList hits;
    for (int i = 1; i <= ListCount(); ++i) {
        const QString& item = items_[static_cast<size_t>(i - 1)];
        bool match = item == search;
        // Asked only about items whose text differs, so the owner can add matches but not refuse
        // an exact one.
        if (!match && useEvent && onIsEqual) {
            bool found = false;
            onIsEqual(item, search, found);
            match = found;
        }
        if (match) {
            hits.append(QString::number(i));
            if (!asList)
                break;
        }
    }
    if (hits.isEmpty())
        return QStringLiteral("-1");
    return hits.join(QStringLiteral("\r\n"));
}
