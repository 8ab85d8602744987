/*
 * Edits the building types while guarding the key each stored row carries in a hidden column. Cut
 * and copy first record the selected keys in keptKeys_, and paste or insert then decides whether
 * the new rows keep or lose theirs. cutPending_ stays set from a cut until its rows are put back,
 * and while it is set A4_CutKeysInUse can block another cut or copy, a switch or a close.
 * SaveTypes checks again at the save and may refuse with a message.
 */
#include "outline/ui/data_a4.h"

#include "app/name_kinds.h"
#include "app/open_project.h"
#include "common/grid_helpers.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "shell/ui/mdi_data_main.h"
#include "app/lock_kind.h"

#include <QCloseEvent>
#include <QMenu>
#include <set>

namespace a4 = outline::a4;
namespace mb = platform::mb;

Data_A4::Data_A4(MDI_data_main& shell, app::OpenProject& project)
    : CharGridScreen(shell, project, QStringLiteral("Data_A4"), QStringLiteral("概要３タイプ"), outline::cells::TypesLayout(), a4::kCols,
                     a4::kSeqCol)
{
    self_ = outline::Outline3::Types;
    const char* heads[] = {"ﾀｲ", "ﾌﾟ", "名", "称", "", "ﾀｲﾌﾟ名称", "個", "数", "", "部分別", "", "SEQ", "ｷｰ"};
    for (int c = 1; c <= a4::kCols; ++c)
        grid().setText(c, 0, QString::fromUtf8(heads[c - 1]));
    for (int c : {6, 11, 12, 13})
        grid().setLocked(platform::CellRange::column(c), true);
    // The per-part flag: a drop-down of " " and "1", one character typed.
    GblMdlSpreadSupportFunc::SetColCombo(grid(), a4::kFlagCol, 1, QStringLiteral(" \t1"));
    // The key column is hidden but still part of the row, so whole-row commands carry the key
    // along with the codes.
    grid().setColHidden(11, true);
    grid().setColHidden(13, true);
    grid().setProtected(true);
    addButtons(QStringLiteral("部分"), QStringLiteral("科目"));

    addEditMenu();
    attachGridMouse(SS, 11, 10, true);
    addHiroiMenu(shell::Cmd::Gaiyou3);
    QList<std::pair<QString, int>> kinds;
    const char* names[] = {"種目", "部分", "科目", "部位", "集計", "ﾀｲﾌﾟ", "部屋", "材料", "規格"};
    for (int i = 0; i < 9; ++i)
        kinds.append({QString::fromUtf8(names[i]), i + 1});
    addMasterMenu(kinds, this, true);
    addWindowMenu();

    loading_ = true;
    // The copy block belongs to the project state, while the kept keys and row count belong to
    // this screen and start empty. Dropping the old block keeps the two in step.
    project_.state().gridCopy = {};
    std::vector<QStringList> stored;
    if (platform::db::Connection* c = project_.project()) {
        try {
            stored = asRows(a4::LoadTypes(*c));
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Critical, QStringLiteral("概要３"));
        }
    }
    loadScreen({6, 16}, stored);
}

Data_A4::~Data_A4() = default;

bool Data_A4::takes(int col, QChar c) const
{
    // The flag column takes only "1" from the keyboard; the blank comes from the drop-down. This
    // test must come first, because the general rule below would let other characters in.
    if (col == a4::kFlagCol)
        return c == QLatin1Char('1');
    return col >= 1 && col <= 9 && outline::cells::TakesChar(c);
}

void Data_A4::Command1_Click()
{
    const modMstBuf::MstBuf& names = project_.names();
    for (int r = 1; r <= grid().lastDataRow(); ++r) {
        QString code;
        for (int c = 3; c <= 5; ++c) {
            // Empty cells hold their place as spaces inside the code, so "A", "", "1" is looked up
            // as "A 1". Only the ends are trimmed.
            const QString t = grid().text(c, r).trimmed();
            code += t.isEmpty() ? QStringLiteral(" ") : t;
        }
        code = code.trimmed();
        grid().setText(6, r,
                       code.isEmpty()
                           ? QString()
                           : names.getName(meisho::projectKind(meisho::NameTable::Type), kyotu::PadZeroLB(code, 3)));
    }
}

std::vector<a4::Line> Data_A4::lines()
{
    SS->stopEdit();
    return gridLines<a4::Line>();
}

bool Data_A4::A4_CutKeysInUse()
{
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    // An empty key list is answered without a query, so cutting rows that were never saved does
    // not block anything.
    return !keptKeys_.empty() && !a4::KeysInUse(*c, {keptKeys_.begin(), keptKeys_.end()}).empty();
}

bool Data_A4::A4_CloseCheck()
{
    SS->stopEdit();
    bool refuse = false;
    // A pending cut is refused only if types in use hang on its keys. The check goes on after this
    // message, so a second one about blanked rows can follow.
    if (cutPending_ && A4_CutKeysInUse()) {
        platform::msgBox(a4::CutPendingMessage(), mb::Exclamation);
        refuse = true;
    }
    platform::db::Connection* c = project_.project();
    if (!c)
        return refuse;
    std::set<int> blanked;
    // A row that still has its key but no codes is a stored type the user emptied, for instance
    // with the whole-row clear. Rows without a key are new and cannot be in use.
    for (const a4::Line& l : lines())
        if (const auto key = a4::KeyOf(l); key && a4::CodesBlank(l))
            blanked.insert(*key);
    if (!blanked.empty() && !a4::KeysInUse(*c, blanked).empty()) {
        platform::msgBox(a4::BlankedInUseMessage(), mb::Exclamation);
        return true;
    }
    return refuse;
}

void Data_A4::keepSelectedKeys()
{
    platform::GridModel& g = grid();
    keptKeys_.clear();
    // Row 0 holds the headings, so the range starts at row 1 at the earliest.
    const int r1 = std::max(1, g.selRow1()), r2 = std::max(r1, g.selRow2());
    for (int r = r1; r <= r2; ++r) {
        bool ok = false;
        const int k = g.text(a4::kKeyCol, r).trimmed().toInt(&ok);
        // A blank key does not parse as a number and is skipped, so keptKeys_ can be shorter than
        // keptRows_. Rows 3 to 5 with one unsaved row give two keys but a row count of 3.
        if (ok)
            keptKeys_.push_back(k);
    }
    keptRows_ = r2 - r1 + 1;
    keptWholeRows_ = Module2::wholeRowsSelected(g);
}

void Data_A4::clearKeysOfRows(int first, int count)
{
    for (int r = first; r < first + count; ++r)
        grid().setText(a4::kKeyCol, r, QString());
}

void Data_A4::rowCommand(outline::RowCommand which)
{
    using outline::RowCommand;
    SS->stopEdit();
    Module2::CopyState& copy = project_.state().gridCopy;
    platform::GridModel& g = grid();
    const bool whole = Module2::wholeRowsSelected(g);
    // Ends a cut once its rows are back in the grid. Emptying the copy block as well stops a
    // second paste from putting the same keys into two rows.
    auto endCut = [&] {
        copy = {};
        keptKeys_.clear();
        cutPending_ = false;
    };
    switch (which) {
    case RowCommand::Cut:
    case RowCommand::Copy:
        // A second cut or copy would overwrite the kept keys and the copy block, and the rows cut
        // before would be lost, so types in use must be put back first.
        if (cutPending_ && A4_CutKeysInUse()) {
            platform::msgBox(a4::CutPendingMessage(), mb::Exclamation);
            return;
        }
        // Must run before Spd_Cut, while the selected rows still hold their keys.
        keepSelectedKeys();
        cutPending_ = which == RowCommand::Cut;
        if (which == RowCommand::Copy) {
            Module2::Spd_Copy(g, copy);
            // A copy leaves the grid as it is, so it returns before modified_ is set.
            return;
        }
        Module2::Spd_Cut(g, Module2::RowOpMode::Plain, copy, this);
        break;
    case RowCommand::Paste:
        Module2::Spd_Paste(g, copy);
        // Keys travel only when whole rows go onto whole rows. Cut rows keep theirs; copied rows
        // lose them so that no key stands twice. After copying three rows, a paste at row 8 clears
        // the keys of rows 8 to 10.
        if (keptWholeRows_ && whole) {
            if (cutPending_)
                endCut();
            else
                clearKeysOfRows(g.selRow1(), keptRows_);
        }
        break;
    case RowCommand::InsertBlank:
        Module2::Spd_InsertSpc(g, Module2::RowOpMode::Plain, this);
        break;
    case RowCommand::InsertCopy:
        Module2::Spd_InsertCopy(g, Module2::RowOpMode::Plain, copy, this);
        if (cutPending_)
            endCut();
        else if (whole)
            clearKeysOfRows(g.selRow1(), keptRows_);
        break;
    case RowCommand::Clear:
        if (whole)
            g.clearBlock({1, g.selRow1(), a4::kKeyCol - 1, g.selRow2()});
        else
            Module2::Spd_Clear(g);
        break;
    case RowCommand::Delete: {
        if (platform::db::Connection* c = project_.project()) {
            std::set<int> selected;
            for (int r = std::max(1, g.selRow1()); r <= g.selRow2(); ++r) {
                bool ok = false;
                const int k = g.text(a4::kKeyCol, r).trimmed().toInt(&ok);
                if (ok)
                    selected.insert(k);
            }
            // Checked before deleteRows asks for confirmation; a single key in use refuses the
            // whole selection.
            if (!selected.empty() && !a4::KeysInUse(*c, selected).empty()) {
                platform::msgBox(a4::DeletedInUseMessage(), mb::Exclamation);
                return;
            }
        }
        if (!deleteRows(g, this))
            return;
        break;
    }
    default: return;
    }
    modified_ = true;
    Command1_Click();
}

void Data_A4::masterReference()
{
    const int col = grid().activeCol();
    if (col >= 3 && col <= 5)
        openPicker(6, project_.state().sanshoKind == 1, this);
}

void Data_A4::beforePick() { recorded_ = {QStringLiteral("SS"), std::max(1, grid().activeRow()), std::max(1, grid().activeCol()), 0}; }

platform::GridModel* Data_A4::pickGrid(const QString& control) { return control == QLatin1String("SS") ? &grid() : nullptr; }

bool Data_A4::switchTo(outline::Outline3 to)
{
    // Runs the same checks as a close before the base class starts the switch.
    if (A4_CloseCheck())
        return false;
    return CharGridScreen::switchTo(to);
}

void Data_A4::closeEvent(QCloseEvent* e)
{
    // The close box and "閉じる" run the checks; the save itself refuses a
    // blanked or lost type in use whoever closes.
    if (A4_CloseCheck()) {
        e->ignore();
        return;
    }
    CharGridScreen::closeEvent(e);
}

bool Data_A4::saveOnClose()
{
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    try {
        const QString refusal = a4::SaveTypes(*c, lines(), modified_);
        // A refusal comes back as text and a database failure as an exception; both keep the
        // screen open with the lock and the kept keys untouched.
        if (!refusal.isEmpty()) {
            platform::msgBox(refusal, mb::Exclamation);
            return false;
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, QStringLiteral("概要３"));
        return false;
    }
    releaseCaches();
    // The saved rows are now the stored state, so no cut is left to put back.
    keptKeys_.clear();
    cutPending_ = false;
    releaseAfterSave(app::LockKind::GaiyoType);
    return true;
}
