/*
 * Checks the entry made in the finish-list dialog and stores it as the item of one editor column.
 * The SList_...Chk functions only read and hand back a refusal or nullopt. SList_Apply does not
 * repeat them, so they have to pass before it is called. insertColumn makes the empty column in
 * memory, and SList_Apply then writes the entry, the axis rows and the take-off lines in one
 * transaction. The editor's columns take on the result only after the commit.
 */
#include "summaries/by_part_editor/finish_entry.h"

#include "common/name_text.h"
#include "common/sjis_text.h"
#include "finishlist/buisum_s1.h"
#include "finishlist/codes.h"
#include "finishlist/columns.h"
#include "finishlist/propagation.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"

#include <algorithm>

namespace summaries::by_part_editor {

using platform::Value;
namespace mb = platform::mb;
namespace fcol = finishlist::col;

namespace {

const QString kEntryAxisTable = QStringLiteral("部位別集計横軸");

bool entryCellBlank(const platform::GridModel& g, int c, int r) { return g.text(c, r).trimmed().isEmpty(); }

// A row holds a line (not a continuation spec row) when any of columns
// 7 to 20 holds text and its continuation mark is blank.
bool entryLineRow(const platform::GridModel& g, int r)
{
    if (g.text(fcol::SpecFlag, r).trimmed() == u"1")
        return false;
    for (int c = fcol::MatCode; c <= fcol::Kaigyo; ++c)
        if (!entryCellBlank(g, c, r))
            return true;
    return false;
}

// Looks at every column from 1, so text left of the material code makes the grid count as filled
// although entryLineRow sees no line there.
bool entryGridEmpty(const platform::GridModel& g)
{
    const int last = g.lastDataRow();
    for (int r = 1; r <= last; ++r)
        for (int c = 1; c <= fcol::Kaigyo; ++c)
            if (!entryCellBlank(g, c, r))
                return false;
    return true;
}

} // namespace

std::optional<EntryRefusal> SList_LineCountChk(const platform::GridModel& g)
{
    int lines = 0;
    const int last = g.lastDataRow();
    for (int r = 1; r <= last; ++r)
        if (entryLineRow(g, r))
            ++lines;
    // A column has kMaterials material slots, so 40 lines pass and the 41st is refused.
    // Continuation rows take no slot.
    if (lines > kMaterials)
        return EntryRefusal{QStringLiteral("主仕上と下地材合わせて４０種類以内にして下さい"), mb::Exclamation,
                            QStringLiteral("合成項目"), 0, 0};
    return std::nullopt;
}

std::optional<EntryRefusal> SList_GouseiChk(const platform::GridModel& g)
{
    const int last = g.lastDataRow();
    // Gives the row of the second "1" in column c, or 0 when there are fewer than two; 0 is free
    // for this because rows count from 1. Marks on rows 2 and 5 give 5, the row the message names
    // and the refusal points to.
    const auto second = [&](int c) {
        int seen = 0;
        for (int r = 1; r <= last; ++r)
            if (g.text(c, r).trimmed() == u"1" && ++seen == 2)
                return r;
        return 0;
    };
    const QString title = QStringLiteral("内訳合成チェック");
    if (const int r = second(fcol::Gousei))
        return EntryRefusal{QString::number(r) + QStringLiteral("行目:1つの仕上に対して合成を複数入れることはできません。"),
                            mb::Exclamation, title, fcol::Gousei, r};
    if (const int r = second(fcol::Ketsugo))
        return EntryRefusal{QString::number(r) + QStringLiteral("行目:1つの仕上に対して結合を複数入れることはできません。"),
                            mb::Exclamation, title, fcol::Ketsugo, r};
    return std::nullopt;
}

std::optional<EntryRefusal> SList_InputChk(const Editor& e, finishlist::BuiSumS1Dialog& d, int col)
{
    if (d.partCode().isEmpty() || d.imSListCode.trimmed().isEmpty())
        return EntryRefusal{QStringLiteral("部位ｺｰﾄﾞ･仕上ｺｰﾄﾞが未入力です。"), mb::Critical, {}, 0, 0};
    const QString finish = kyotu::SiageCd_Fmt(Value(d.imSListCode), true);
    if (finish == u"0000000000")
        return EntryRefusal{QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞは0以外の数値を入力して下さい。"), mb::Exclamation, {}, 0, 0};
    // Upper-cased first, so lower-case z is refused as well.
    if (finish.trimmed().toUpper() == u"ZZZZZZZZZZ")
        return EntryRefusal{QStringLiteral("仕上ｺｰﾄﾞに「ZZZZZZZZZZ」を使用することは出来ません。"), mb::Exclamation, {}, 0, 0};
    if (e.SList_DupChk(d.partCode(), d.finishCode(), col))
        return EntryRefusal{QStringLiteral("部位別集計表で同一仕上ﾘｽﾄを使用しています。"), mb::Critical, {}, 0, 0};
    if (entryGridEmpty(d.grid()))
        return EntryRefusal{QStringLiteral("仕上表が未入力です。"), mb::Critical, {}, 0, 0};
    return std::nullopt;
}

bool Editor::SList_DupChk(const QString& part, const QString& finish, int col) const
{
    for (int i = 1; i <= columnCount(); ++i) {
        if (i == col)
            continue;
        const Column& c = cols_[size_t(i - 1)];
        // A column holds two pairs of codes while a code change is unsaved. Stored as finish 5 and
        // edited to 7, it blocks both, because the tables still have the item under 5. A column
        // never stored has a blank old finish and is compared by its current codes only.
        if ((c.partCode() == part && c.finishCode() == finish) ||
            (!c[row::OldFinish].trimmed().isEmpty() && c.oldPartCode() == part && c.oldFinishCode() == finish))
            return true;
    }
    return false;
}

void Editor::insertColumn(int col)
{
    col = std::clamp(col, 1, columnCount() + 1);
    cols_.insert(cols_.begin() + (col - 1), Column{});
    // The locks and each room's quantities are indexed by column, so they must shift together with
    // cols_. The min appends when a list is shorter than the position.
    minusLocked_.insert(minusLocked_.begin() + std::min<size_t>(size_t(col - 1), minusLocked_.size()), false);
    for (RoomRow& r : rooms_)
        r.qty.insert(r.qty.begin() + std::min<size_t>(size_t(col - 1), r.qty.size()), QString());
    EditFlg = -1;
}

void Editor::SList_Apply(int col, finishlist::BuiSumS1Dialog& d, int otherKbn, int otherType)
{
    if (ngSKbnBufCnt_ < 0 || col < 1 || col > columnCount())
        return;
    const Column& was = cols_[size_t(col - 1)];
    // Only a stored column has an old finish code, so a blank one marks a freshly inserted column.
    const bool isNew = was[row::OldFinish].trimmed().isEmpty();
    const QString np = d.partCode(), nf = d.finishCode();
    // All changes go into this copy. `was` and the pointers gathered for the orders refer into
    // cols_, which must therefore stay untouched until the transaction ends.
    Column c = was;
    c[row::PartCode] = np;
    c[row::Part] = np + u' ' + names_.partName(np).trimmed();
    c[row::Finish] = Edit_S1::ShownCode(nf);
    c[row::UpdMode].clear();
    platform::db::inLockedTransaction(project_, kEntryAxisTable, [&] {
        project_.lockTableForUpdate(QStringLiteral("O_仕上ﾘｽﾄB1"));
        probe("finish list entry");
        finishlist::BuiSumS1_Write(d, project_);
        if (!isNew && (was.oldPartCode() != np || was.oldFinishCode() != nf)) {
            ColumnWrite w;
            w.col = col;
            w.oldPart = was.oldPartCode();
            w.oldFinish = was.oldFinishCode();
            w.newPart = np;
            w.newFinish = nf;
            w.codesChanged = true;
            w.listHasNew = true; // the entry was just written; the old one stays
            w.otherKbn = otherKbn;
            w.otherType = otherType;
            moveCodes(w);
        } else {
            Update_BuiMei(np);
        }
        // Read only after the entry is written, since the column rows below are built from what it
        // loads.
        loadFromList(c);
        // The item's column rows in every class that shows it, rebuilt from
        // the entry.
        writeItemColumns(c, col);
        // An inserted column shifts those to its right: put at 2 among three, the others become 1,
        // 3 and 4. Column col already got its number above.
        if (isNew) {
            probe("order");
            std::vector<std::pair<const Column*, int>> orders;
            for (int i = 1; i <= columnCount(); ++i)
                if (i != col)
                    orders.emplace_back(&cols_[size_t(i - 1)], i);
            writeOrders(orders);
        }
        probe("take-off lines");
        finishlist::Read_SiageListsIn(project_, {{np, nf}}, settings_.typeCoexist);
        probe("end");
    });
    // The stored codes advance only after the commit; after a rollback the column still names what
    // the tables hold.
    c[row::OldPart] = np;
    c[row::OldFinish] = nf;
    c.otherKbn = c.otherType = 0;
    cols_[size_t(col - 1)] = std::move(c);
    d.grid().setChangeMade(false);
    reloadRooms();
    EditFlg = -1;
    if (after_)
        after_->committed();
}

} // namespace summaries::by_part_editor
