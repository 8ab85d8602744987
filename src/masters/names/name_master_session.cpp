/*
 * Runs the editing of the name tables on two grids, one for the edit master and a read-only one
 * for the reference master. A table is chosen first, under its lock row, then 種目 and 科目 where the
 * table needs them, and loadGrid fills the grid from that scope. Editing changes only the grid,
 * edited_ and the list cascades_; checkAndSave hands rows and cascades together to S_Write, and
 * runs before the edit side's scope changes. For 科目 rows pending_ goes from None to Copied to
 * Pasted, and a pasted row holds the user until it gets a code of its own. remembered_ keeps the
 * stored form of the code a cell had before editing, and editEnded decides by it whether anything
 * changed.
 */
#include "masters/names/name_master_session.h"

#include "app/name_master_tables.h"
#include "app/locks.h"
#include "app/rights.h"
#include "app/serverconn.h"
#include "common/grid_helpers.h"
#include "common/grid_rowops.h"
#include "common/name_text.h"
#include "platform/error.h"
#include "platform/messages.h"

using platform::Value;
using platform::db::Connection;
namespace mb = platform::mb;

namespace name_master_data {

namespace {

const QString kConfirm = QStringLiteral("確認");
const QString kDeleteTitle = QStringLiteral("削除ﾒｯｾｰｼﾞ");
const QString kAskDelete = QStringLiteral("削除しますか。");
const QString kAskDeleteMaterials = QStringLiteral("材料及び規格データを削除しますか。");

void showError(const platform::Error& e) { platform::msgBox(e.description(), mb::Critical, kConfirm); }

void busy(const QString& holder) { platform::msgBox(mdlChgSQL::HaitaMessage(holder), mb::Exclamation, kConfirm); }

// These two tables are filed under a 種目 and a 科目, so their grids stay empty until chooseKamoku.
bool hasCostItems(NameTable t) { return t == NameTable::Zairyo || t == NameTable::Tekiyo; }

// Anything but 材料 gives the Kikaku mark, so callers must pass only 材料 or 摘要; chooseKamoku ensures
// this through hasCostItems.
kamoku_marks::Mark markOf(NameTable t)
{
    return t == NameTable::Zairyo ? kamoku_marks::Mark::Zairyo : kamoku_marks::Mark::Kikaku;
}

// A stored code with its leading zeros shown as blanks (none at all for no code).
QString shownCode(const QString& stored)
{
    if (stored.toInt() == 0)
        return {};
    QString c = stored;
    // Stops at the first character that is not zero, so later zeros stay: "070" becomes " 70" and
    // "007" becomes "  7".
    for (qsizetype i = 0; i < c.size() && c[i] == QLatin1Char('0'); ++i)
        c[i] = QLatin1Char(' ');
    return c;
}

} // namespace

NameMasterSession::NameMasterSession(app::AppState& s)
    : s_(s), editGrid_(std::make_unique<platform::GridModel>(2, 100)), refGrid_(std::make_unique<platform::GridModel>(2, 100))
{
    for (auto* g : {editGrid_.get(), refGrid_.get()}) {
        g->setHeaderNumbers(true);
        g->setText(1, 0, QStringLiteral("ｺｰﾄﾞ"));
    }
    refGrid_->setLocked(platform::CellRange::all(), true);
    refGrid_->setProtected(true);
}

// Destruction gives up neither the table lock, the 科目 mark nor the use mark of the reference
// master; release() does that and has to be called before.
NameMasterSession::~NameMasterSession() = default;

void NameMasterSession::open()
{
    auto rs = s_.cnSystem->query(QStringLiteral("SELECT 名称ﾏｽﾀｰ, 名称ﾏｽﾀｰserver名 FROM オプション"));
    const QString db = rs->eof() ? QString() : rs->value(0).toDisplayText().trimmed();
    const QString server = rs->eof() ? QString() : rs->value(1).toDisplayText().trimmed();
    // Both names are copied out by now, so the result is dropped before another connection is
    // opened.
    rs.reset();
    if (db.isEmpty())
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("マスター環境に名称ﾏｽﾀｰが設定されていません。"));
    // The server route needs both a master on another server and a server name; with either
    // lacking, the database is opened the ordinary way.
    if (app::IsOtherServerMaster(db) && !server.isEmpty())
        openOn(app::OpenMasterOnServer(s_, server, db), db);
    else
        openOn(s_.openDatabase(db), db);
}

void NameMasterSession::openOn(std::unique_ptr<Connection> edit, const QString& database)
{
    edit_ = std::move(edit);
    // The table locks are taken and released under this name, so it must not change while one is
    // held.
    editDb_ = database;
}

NameMasterSession::RefResult NameMasterSession::openReference(const QString& database)
{
    if (mdlChgSQL::HaitaChkOther(s_, app::LockKind::MeishoMst, database) == app::LockResult::Busy) {
        busy(s_.haitaUser);
        return RefResult::NotAMaster;
    }
    // A failed opening leaves this null, and openReferenceOn then reports it like a file that is
    // no name master.
    std::unique_ptr<Connection> c;
    try {
        c = s_.openDatabase(database);
    } catch (const platform::Error&) {
    }
    // The use mark is set before the file is examined and taken back on refusal, so it remains
    // only for a reference that was really opened.
    mdlChgSQL::HaitaUseAdd(s_, database);
    refMarked_ = true;
    const RefResult r = openReferenceOn(std::move(c), database);
    if (r != RefResult::Opened) {
        mdlChgSQL::HaitaUseDel(s_, database);
        refMarked_ = false;
    }
    return r;
}

NameMasterSession::RefResult NameMasterSession::openReferenceOn(std::unique_ptr<Connection> ref, const QString& database)
{
    bool master = false;
    if (ref) {
        try {
            // The presence of this one table decides whether the file counts as a name master; an
            // error while asking counts as no.
            master = ref->tableExists(QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"));
        } catch (const platform::Error&) {
        }
    }
    if (!master) {
        platform::msgBox(QStringLiteral("選択したファイルが違います。"), mb::Exclamation, kConfirm);
        return RefResult::NotAMaster;
    }
    const auto& a = ref->settings();
    const auto& b = edit_->settings();
    // All five settings must agree for the two to be the same master, so an equal database name on
    // another host is accepted. The edit master must already be open here.
    if (a.backend == b.backend && a.database == b.database && a.file == b.file && a.host == b.host && a.port == b.port) {
        platform::msgBox(QStringLiteral("同じファイルは選択出来ません"), mb::Exclamation, kConfirm);
        return RefResult::SameFile;
    }
    ref_ = std::move(ref);
    refDb_ = database;
    Scope& r = scope_[int(Side::Reference)];
    // The reference side starts at the place the edit side shows. Only tables without a 種目 are
    // loaded at once; 科目, 材料 and 摘要 wait for chooseShumoku or chooseKamoku.
    r = scope_[int(Side::Edit)];
    if (table_ && !(*table_ == NameTable::Kamoku || hasCostItems(*table_)))
        loadGrid(Side::Reference);
    return RefResult::Opened;
}

void NameMasterSession::closeReference()
{
    // Has to come before refDb_ is cleared, since the mark is found by that name. Copy cascades
    // already kept are not touched: they carry the database name themselves.
    if (refMarked_)
        mdlChgSQL::HaitaUseDel(s_, refDb_);
    refMarked_ = false;
    ref_.reset();
    refDb_.clear();
    clearSide(Side::Reference);
    if (copiedFromRef_) // a copy from a master no longer open carries no materials
        copied_ = {};
}

std::vector<ListItem> NameMasterSession::shumokuList(Side side)
{
    if (side == Side::Reference && !ref_)
        return {};
    return S2S5_Set(conn(side));
}

std::vector<ListItem> NameMasterSession::kamokuList(Side side)
{
    if (side == Side::Reference && !ref_)
        return {};
    return S3S6_Set(conn(side), scope_[int(side)].shumoku);
}

// ---- choosing ----

bool NameMasterSession::checkAndSave()
{
    // Returns true when the caller may go on, which includes having nothing to save; false means
    // the user must stay with the present grid.
    if (!table_ || !shown_[int(Side::Edit)])
        return true;
    // The save writes the shared name master: the master management right,
    // checked here as well as where the window opens.
    if (edited_ && !app::rights::check(s_, app::rights::Need::Master))
        return false;
    if (edited_ && !Func_name::Spd_CodeChk(*editGrid_))
        return false;
    // Unlike the check before it, this one runs for a 科目 grid that was not edited as well.
    if (*table_ == NameTable::Kamoku && !Func_name::Spd_KamokuDupChk(*edit_, *editGrid_, scope_[0].shumoku))
        return false;
    if (!edited_)
        return true;
    SaveResult r;
    try {
        // An exception leaves cascades_ and edited_ as they are, so the next attempt sends the
        // same work again.
        r = S_Write(*edit_, scope_[0], gridRows(), cascades_);
    } catch (const platform::Error& e) {
        showError(e);
        return false;
    }
    // Row numbers count from 1, so 0 means that no row is to blame. The offending code cell is
    // made active for the user to correct.
    if (r.duplicateRow) {
        platform::msgBox(QString::number(r.duplicateRow) + QStringLiteral("行目 ｺｰﾄﾞが重複しています。入力し直してください。"),
                         mb::Exclamation, QStringLiteral("重複ｴﾗｰ"));
        editGrid_->setActiveCell(1, r.duplicateRow);
    } else if (r.invalidRow) {
        platform::msgBox(QString::number(r.invalidRow) + QStringLiteral("行目 ") +
                             codeError(*table_, editGrid_->text(1, r.invalidRow)),
                         mb::OKOnly, kConfirm);
        editGrid_->setActiveCell(1, r.invalidRow);
    }
    if (!r.ok)
        return false;
    // The save has carried these out; kept any longer, they would be applied a second time by the
    // next save.
    cascades_.clear();
    edited_ = false;
    return true;
}

bool NameMasterSession::finalSave()
{
    // A save clears edited_ but not changed_, so after an earlier save this still goes through
    // checkAndSave and its 科目 duplicate check.
    if (!changed_)
        return true;
    return checkAndSave();
}

bool NameMasterSession::chooseTable(NameTable t)
{
    // The old table is saved while its lock is still held. A refusal here leaves everything as it
    // was, whereas a busy new table further down leaves no table chosen and both grids empty.
    if (!checkAndSave())
        return false;
    giveUpTable();
    giveUpKamokuMark();
    table_.reset();
    clearSide(Side::Edit);
    clearSide(Side::Reference);
    edited_ = false;
    scope_[0] = scope_[1] = Scope{};
    pending_ = Pending::None;
    cascades_.clear();
    if (!takeTable(t))
        return false;
    table_ = t;
    for (Side side : {Side::Edit, Side::Reference}) {
        if (side == Side::Reference && !ref_)
            continue;
        scope_[int(side)].table = t;
        if (t == NameTable::Kamoku) {
            // 科目 opens on the first 種目 of each side's own list, so the two sides may start at
            // different ones. Code 5 becomes "05"; an empty list leaves the grid unloaded.
            const auto list = shumokuList(side);
            if (!list.empty()) {
                scope_[int(side)].shumoku = QString::number(list.front().code).rightJustified(2, QLatin1Char('0'));
                loadGrid(side);
            }
        } else if (!hasCostItems(t)) {
            loadGrid(side);
        }
    }
    return true;
}

bool NameMasterSession::chooseShumoku(Side side, int code)
{
    if (!table_)
        return false;
    if (side == Side::Edit) {
        // Must precede the change of scope: S_Write replaces the rows of scope_[0], so saving
        // afterwards would file the old rows under the new 種目.
        if (edited_ && !checkAndSave())
            return false;
        giveUpKamokuMark();
    }
    Scope& sc = scope_[int(side)];
    sc.shumoku = QString::number(code).rightJustified(2, QLatin1Char('0'));
    // A 科目 code has meaning only within its 種目, so the earlier choice is dropped and "000" stands
    // for none.
    sc.kamoku = QStringLiteral("000");
    clearSide(side);
    if (*table_ == NameTable::Kamoku)
        loadGrid(side);
    return true;
}

bool NameMasterSession::chooseKamoku(Side side, int code)
{
    if (!table_ || !hasCostItems(*table_))
        return false;
    if (side == Side::Edit && edited_ && !checkAndSave())
        return false;
    const QString kamoku = QString::number(code).rightJustified(3, QLatin1Char('0'));
    if (side == Side::Edit) {
        try {
            // The mark is taken before the scope moves. If another user holds it, the edit side
            // ends with no 科目 and an empty grid; on a database error, scope and grid stay as they
            // were.
            if (!takeKamokuMark(kamoku)) {
                scope_[0].kamoku = QStringLiteral("000");
                clearSide(Side::Edit);
                return false;
            }
        } catch (const platform::Error& e) {
            showError(e);
            return false;
        }
    }
    scope_[int(side)].kamoku = kamoku;
    clearSide(side);
    loadGrid(side);
    return true;
}

void NameMasterSession::release()
{
    giveUpTable();
    giveUpKamokuMark();
    // The reference connection itself stays open, unlike in closeReference. The flags are reset on
    // the way, so a second call gives up nothing twice.
    if (refMarked_)
        mdlChgSQL::HaitaUseDel(s_, refDb_);
    refMarked_ = false;
}

bool NameMasterSession::takeTable(NameTable t)
{
    if (mdlChgSQL::LockGroupTake(s_, mdlChgSQL::LockGroup::NameMaster, meisho::tableNumber(t), editDb_) == app::LockResult::Busy) {
        busy(s_.haitaUser);
        return false;
    }
    // Set only once the lock is held, so giveUpTable never releases a lock that was refused.
    lockedTable_ = t;
    return true;
}

void NameMasterSession::giveUpTable()
{
    if (lockedTable_)
        mdlChgSQL::LockGroupRelease(s_, mdlChgSQL::LockGroup::NameMaster, meisho::tableNumber(*lockedTable_), editDb_);
    lockedTable_.reset();
}

bool NameMasterSession::takeKamokuMark(const QString& kamoku)
{
    const NameTable t = *table_;
    const QString shumoku = scope_[0].shumoku;
    const kamoku_marks::Result r = kamoku_marks::take(*edit_, markOf(t), s_.loginName, shumoku, kamoku);
    if (r.busy) {
        busy(r.holder);
        return false;
    }
    // The former mark is given up only after the new one is granted, and only if table, 種目 or 科目
    // differ. Choosing the same 科目 again must not release the mark just confirmed.
    if (!markedKamoku_.isEmpty() && (markedKamoku_ != kamoku || markedShumoku_ != shumoku || markedTable_ != t))
        giveUpKamokuMark();
    // A result can be neither busy nor marked; the choice then goes through, but no new mark is
    // recorded for a later release.
    if (r.marked) {
        markedKamoku_ = kamoku;
        markedShumoku_ = shumoku;
        markedTable_ = t;
    }
    return true;
}

void NameMasterSession::giveUpKamokuMark()
{
    if (markedKamoku_.isEmpty() || !markedTable_ || !edit_)
        return;
    try {
        kamoku_marks::release(*edit_, markOf(*markedTable_), s_.loginName, markedShumoku_, markedKamoku_);
    } catch (const platform::Error& e) {
        showError(e);
    }
    // Forgotten even when the release failed: the error has been shown, and the user can go on to
    // another 科目.
    markedKamoku_.clear();
    markedShumoku_.clear();
    markedTable_.reset();
}

void NameMasterSession::clearSide(Side side)
{
    platform::GridModel& g = grid(side);
    g.clearAll();
    g.setMaxRows(100);
    // With this false, checkAndSave has nothing to save and copy refuses the side.
    shown_[int(side)] = false;
}

int NameMasterSession::codeWidth() const
{
    if (!table_)
        return 3;
    return *table_ == NameTable::Shumoku ? 2 : *table_ == NameTable::Naigai ? 1 : 3;
}

void NameMasterSession::loadGrid(Side side)
{
    platform::GridModel& g = grid(side);
    const NameTable t = *table_;
    std::vector<Row> rows;
    try {
        rows = S4S7_Set(conn(side), scope_[int(side)], side);
    } catch (const platform::Error& e) {
        showError(e);
    }
    g.setRedraw(false);
    g.clearAll();
    // Leaves 100 blank rows below the data for new entries: 250 stored rows give a grid of 350. 内外
    // has only the codes 1 to 3, so its edit grid gets exactly three rows, and its reference grid
    // at least one.
    int count = int(rows.size()) + 100;
    if (t == NameTable::Naigai)
        count = side == Side::Edit ? 3 : std::max(1, int(rows.size()));
    g.setMaxRows(count);
    const bool longNames = hasCostItems(t);
    GblMdlSpreadSupportFunc::SetColEdit(g, 1, 1, codeWidth(), 0);
    GblMdlSpreadSupportFunc::SetColEdit(g, 2, 0, longNames ? 64 : 24, 0);
    g.setColWidth(1, 5);
    // The long names' column as wide as its two-part heading.
    g.setColWidth(2, longNames ? 37 : 18.5);
    g.setText(1, 0, QStringLiteral("ｺｰﾄﾞ"));
    if (longNames)
        g.setText(2, 0, side == Side::Edit ? QStringLiteral("名称(編集)[上段]　|　名称(編集)[下段]")
                                           : QStringLiteral("名称(参照)[上段]　|　名称(参照)[下段]"));
    else
        g.setText(2, 0, side == Side::Edit ? QStringLiteral("名称") : QStringLiteral("名称（参照）"));
    // The bound on count matters only for the edit grid of 内外; elsewhere the grid has at least as
    // many rows as were read.
    for (int i = 0; i < int(rows.size()) && i < count; ++i) {
        g.setText(1, i + 1, rows[size_t(i)].code);
        g.setText(2, i + 1, rows[size_t(i)].name);
    }
    g.setActiveCell(1, 1);
    g.setRedraw(true);
    shown_[int(side)] = true;
    if (side == Side::Edit) {
        // The grid now equals what was read, so it counts as unedited, and the code of the cell
        // just made active becomes the one to compare with.
        edited_ = false;
        remembered_ = storedCode(t, g.text(1, 1));
    }
}

std::vector<Row> NameMasterSession::gridRows() const
{
    std::vector<Row> out;
    const int last = editGrid_->lastDataRow();
    out.reserve(size_t(last));
    // Blank rows are kept, so that index + 1 remains the grid row S_Write names in duplicateRow or
    // invalidRow.
    for (int r = 1; r <= last; ++r)
        out.push_back({editGrid_->text(1, r), editGrid_->text(2, r)});
    return out;
}

// ---- editing ----

void NameMasterSession::rowEntered(int row)
{
    // While a pasted row waits for its code, the remembered one must survive moves between rows,
    // as editEnded compares the entry with it.
    if (table_ && pending_ != Pending::Pasted)
        remembered_ = storedCode(*table_, editGrid_->text(1, row));
}

void NameMasterSession::editStarted(int, int row)
{
    cellEdit_ = true;
    // Starting an edit already counts as a change, even if the text ends up the same.
    changed_ = edited_ = true;
    if (table_)
        remembered_ = storedCode(*table_, editGrid_->text(1, row));
}

void NameMasterSession::putBack(int row, bool keepPasted)
{
    editGrid_->setText(1, row, shownCode(remembered_));
    // In the Pasted state mayLeaveCell refuses to let the user go, so a refused 科目 code has to be
    // entered again.
    if (*table_ == NameTable::Kamoku && !keepPasted)
        pending_ = Pending::Pasted;
    editGrid_->setActiveCell(1, row);
}

void NameMasterSession::editEnded(int col, int row)
{
    if (inLeave_ || !table_)
        return;
    cellEdit_ = false;
    // The message boxes and cell changes below can end an edit again while this one is still being
    // handled; the flag makes such a nested call return at once. The guard resets it on every way
    // out.
    inLeave_ = true;
    struct Guard {
        bool& b;
        ~Guard() { b = false; }
    } guard{inLeave_};
    const NameTable t = *table_;
    platform::GridModel& g = *editGrid_;
    if (col == 2) {
        const QString name = g.text(2, row);
        if (hasCostItems(t) && !name.trimmed().isEmpty())
            g.setText(2, row, TK_ZAI_NM_EDIT::ZaiNm_Edit(name, 32));
        return;
    }
    if (col != 1)
        return;
    // Read once at the start, because putBack and the branches below change pending_.
    const bool afterPaste = t == NameTable::Kamoku && pending_ == Pending::Pasted;
    const QString entered = g.text(1, row);
    const QString stored = storedCode(t, entered);
    // Compared in stored form, so "  7" and "007" are the same code and raise no question.
    if (stored == remembered_)
        return;
    const QString error = codeError(t, entered);
    if (!error.isEmpty()) {
        platform::msgBox(error, mb::OKOnly, kConfirm);
        putBack(row);
        return;
    }
    // For the other tables a repeated code is found by S_Write at the save, not here.
    if (t != NameTable::Kamoku)
        return;
    for (int r = 1; r <= g.lastDataRow(); ++r) {
        // Blank cells are passed over, as they would all read "000" and seem to repeat each other.
        if (r != row && !g.text(1, r).trimmed().isEmpty() && storedCode(t, g.text(1, r)) == stored) {
            platform::msgBox(QStringLiteral("ｺｰﾄﾞが重複しています。"), mb::Exclamation, QStringLiteral("重複ｴﾗｰ"));
            g.setText(1, row, shownCode(remembered_));
            pending_ = afterPaste ? Pending::Pasted : Pending::Copied;
            return;
        }
    }
    try {
        if (!afterPaste) {
            const Func_name::KamokuKey old{scope_[0].shumoku, remembered_};
            // A remembered code of zero is a new row with nothing to move. The kept cascades are
            // counted in, so after 012 was changed to 015, a change to 018 finds the materials
            // under 015.
            if (remembered_.toInt() != 0 && hasMaterials(*edit_, old, cascades_)) {
                const int a = platform::msgBox(QStringLiteral("材料及び規格データも変更しますか。"), mb::YesNoCancel | mb::Question,
                                               QStringLiteral("変更ﾒｯｾｰｼﾞ"));
                if (a == mb::Cancel) {
                    g.setText(1, row, shownCode(remembered_));
                    return;
                }
                // Example: 012 becomes 015 under 種目 03, which keeps a Move of {03, 012} to "015".
                // With No the code changes but the materials stay under 012; Cancel restores the
                // old code.
                if (a == mb::Yes)
                    cascades_.push_back({Cascade::Move, old, stored, {}, {}});
            }
        } else {
            // The kept cascades act on the edit master, so a reference master is asked without
            // them. An emptied copied_, as closeReference leaves it, asks nothing.
            const bool fromRef = copiedFromRef_ && ref_;
            const bool exist = !copied_.kamoku.isEmpty() &&
                               (fromRef ? hasMaterials(*ref_, copied_) : hasMaterials(*edit_, copied_, cascades_));
            if (exist) {
                const int a = platform::msgBox(QStringLiteral("材料及び規格データをコピーしますか。"),
                                               mb::YesNoCancel | mb::Question, QStringLiteral("ｺﾋﾟｰﾒｯｾｰｼﾞ"));
                if (a == mb::Cancel) {
                    // Cancel takes back the whole pasted row, and the state returns to Copied so
                    // that the row can be pasted again.
                    g.deleteRows(row, 1);
                    pending_ = Pending::Copied;
                    return;
                }
                if (a == mb::Yes)
                    cascades_.push_back({Cascade::Copy, copied_, stored, scope_[0].shumoku, fromRef ? refDb_ : QString()});
            }
        }
    } catch (const platform::Error& e) {
        showError(e);
        putBack(row);
        return;
    }
    // The accepted code is the starting point of the next change; the cascades run in order, so
    // successive moves follow one another.
    remembered_ = stored;
    if (afterPaste)
        pending_ = Pending::Copied;
}

bool NameMasterSession::mayLeaveCell()
{
    // With no table chosen the optional differs from 科目, so leaving is allowed.
    if (table_ != NameTable::Kamoku || pending_ != Pending::Pasted)
        return true;
    platform::msgBox(QStringLiteral("ｺｰﾄﾞを入力してください。"), mb::Information, QStringLiteral("ﾒｯｾｰｼﾞ"));
    editGrid_->setText(1, editGrid_->activeRow(), QString());
    return false;
}

void NameMasterSession::cut()
{
    if (!table_)
        return;
    platform::GridModel& g = *editGrid_;
    const bool whole = g.isWholeRowsSelected();
    const int row = g.activeRow();
    if (*table_ == NameTable::Kamoku && whole && !g.text(1, row).trimmed().isEmpty()) {
        const Func_name::KamokuKey key{scope_[0].shumoku, storedCode(NameTable::Kamoku, g.text(1, row))};
        // Asked before the grid is touched, so Cancel leaves the row in place. Unlike deleteRows,
        // this does not look first whether there are materials.
        const int a = platform::msgBox(kAskDeleteMaterials, mb::YesNoCancel | mb::Question, kDeleteTitle);
        if (a == mb::Cancel)
            return;
        if (a == mb::Yes)
            cascades_.push_back({Cascade::Delete, key, {}, {}, {}});
        // The cut row is what a later paste of it copies.
        copied_ = key;
        copiedFromRef_ = false;
    }
    Module2::Spd_Cut(g, Module2::RowOpMode::NoZoom, s_.gridCopy, nullptr);
    if (*table_ == NameTable::Kamoku)
        pending_ = whole ? Pending::Copied : Pending::None;
    changed_ = edited_ = true;
}

void NameMasterSession::copy(Side from)
{
    if (!table_ || !shown_[int(from)])
        return;
    platform::GridModel& g = grid(from);
    const bool whole = g.isWholeRowsSelected();
    if (*table_ == NameTable::Kamoku && whole && g.selRow2() > g.selRow1()) {
        platform::msgBox(QStringLiteral("科目名称のｺﾋﾟｰは１行だけです"), mb::Exclamation, QStringLiteral("科目名称ｺﾋﾟｰ確認"));
        const int first = g.selRow1();
        // The active row has to be the one kept, because the code remembered in copied_ is read
        // from it.
        g.setActiveCell(1, first);
        g.setSelection(platform::CellRange::row(first));
    }
    copied_ = {scope_[int(from)].shumoku, storedCode(NameTable::Kamoku, g.text(1, g.activeRow()))};
    copiedFromRef_ = from == Side::Reference;
    Module2::Spd_Copy(g, s_.gridCopy);
    copiedRows_ = s_.gridCopy.SpdCopyRowCnt;
    // Only a copy that includes the code, from the code column or a whole row, can lead to a
    // pasted row that needs a new one.
    if (*table_ == NameTable::Kamoku)
        pending_ = (g.activeCol() == 1 || whole) ? Pending::Copied : Pending::None;
}

void NameMasterSession::paste()
{
    if (!table_)
        return;
    platform::GridModel& g = *editGrid_;
    Module2::Spd_Paste(g, s_.gridCopy);
    changed_ = edited_ = true;
    // From here the row still bears the code of its source, and mayLeaveCell holds the user until
    // editEnded accepts another.
    if (*table_ == NameTable::Kamoku && g.isWholeRowsSelected() && pending_ == Pending::Copied)
        pending_ = Pending::Pasted;
}

bool NameMasterSession::insertBlank(Side active)
{
    if (active != Side::Edit) {
        platform::msgBox(QStringLiteral("現在ｱｸﾃｨﾌﾞなｼｰﾄには行を挿入できません。"), mb::Exclamation, QStringLiteral("ｴﾗｰ"));
        return false;
    }
    if (!table_ || !rowCommandsAllowed())
        return false;
    Module2::Spd_InsertSpc(*editGrid_, Module2::RowOpMode::NoZoom, nullptr);
    // An empty remembered code counts as zero, so the first code typed into the new row raises no
    // question about moving materials.
    remembered_.clear();
    return true;
}

void NameMasterSession::insertCopy()
{
    if (!table_ || !rowCommandsAllowed())
        return;
    platform::GridModel& g = *editGrid_;
    const int first = g.selRow1();
    const int before = g.maxRows();
    Module2::Spd_InsertCopy(g, Module2::RowOpMode::NoZoom, s_.gridCopy, nullptr);
    // An unchanged row count is taken to mean that nothing was inserted, and the edit flags and
    // pending_ stay as they were.
    if (g.maxRows() == before)
        return;
    changed_ = edited_ = true;
    g.setActiveCell(1, first);
    if (*table_ == NameTable::Kamoku) {
        // Remembering the copied code makes editEnded see no change if it is left as it is, so the
        // row stays Pasted until a different code is entered.
        remembered_ = storedCode(NameTable::Kamoku, g.text(1, first));
        if (pending_ == Pending::Copied)
            pending_ = Pending::Pasted;
    }
}

void NameMasterSession::clear()
{
    if (!table_)
        return;
    if (platform::msgBox(kAskDelete, mb::YesNo | mb::Question, kDeleteTitle) != mb::Yes)
        return;
    Module2::Spd_Clear(*editGrid_);
    // A pasted row that was cleared no longer waits for a code, but it can be pasted again. No
    // cascade is kept here, so the materials remain.
    if (pending_ == Pending::Pasted)
        pending_ = Pending::Copied;
    changed_ = edited_ = true;
}

void NameMasterSession::deleteRows()
{
    if (!table_ || !rowCommandsAllowed())
        return;
    platform::GridModel& g = *editGrid_;
    if (platform::msgBox(kAskDelete, mb::YesNo | mb::Question, kDeleteTitle) != mb::Yes)
        return;
    if (*table_ == NameTable::Kamoku) {
        // Each 科目 row may need its own decision about materials, so several rows are narrowed to
        // the first and the deletion is confirmed anew for that one.
        if (g.selRow2() > g.selRow1()) {
            platform::msgBox(QStringLiteral("科目名称の行削除は１行だけです"), mb::Exclamation, QStringLiteral("科目名称行削除確認"));
            const int first = g.selRow1();
            g.setActiveCell(1, first);
            g.setSelection(platform::CellRange::row(first));
            if (platform::msgBox(kAskDelete, mb::YesNo | mb::Question, kDeleteTitle) != mb::Yes)
                return;
        }
        const int row = g.activeRow();
        if (!g.text(1, row).trimmed().isEmpty()) {
            const Func_name::KamokuKey key{scope_[0].shumoku, storedCode(NameTable::Kamoku, g.text(1, row))};
            try {
                // Yes keeps a Delete for the save; No removes only the row and leaves its
                // materials; Cancel or a database error returns before the row is deleted.
                if (hasMaterials(*edit_, key, cascades_)) {
                    const int a = platform::msgBox(kAskDeleteMaterials, mb::YesNoCancel | mb::Question, kDeleteTitle);
                    if (a == mb::Cancel)
                        return;
                    if (a == mb::Yes)
                        cascades_.push_back({Cascade::Delete, key, {}, {}, {}});
                }
            } catch (const platform::Error& e) {
                showError(e);
                return;
            }
        }
        g.deleteRows(row, 1);
        // The row below has moved up into this place, so its code is now the one to compare with.
        remembered_ = storedCode(NameTable::Kamoku, g.text(1, row));
    } else {
        const int first = g.selRow1();
        // Other tables have no materials to ask about, so the whole selection goes: rows 3 to 5
        // delete 5 - 3 + 1 = 3 rows.
        g.deleteRows(first, g.selRow2() - first + 1);
    }
    if (pending_ == Pending::Pasted)
        pending_ = Pending::Copied;
    changed_ = edited_ = true;
}

} // namespace name_master_data
