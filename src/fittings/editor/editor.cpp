/*
 * Runs the entry screen of the fittings: it loads one fitting of the list into the edit grids,
 * recalculates as cells change, and saves, sorts, deletes or hands over to the batch list. open()
 * takes the login's editor lock and shows a free fitting; moveTo() then goes from fitting to
 * fitting by locking the new one, saving the old one and loading; close() checks, saves and
 * releases. `row_`, `lockedKey_`, `layout_` and `changed_` are the state these steps share, and
 * key 0 stands for a row with no stored fitting. Login locks live in the sign-in database, row
 * locks in the project's own tables.
 */
#include "fittings/editor/editor.h"

#include "app/editflags.h"
#include "app/recordlocks.h"
#include "common/code_text.h"
#include "common/grid_undo.h"
#include "finishlist/engine_learning.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "takeoff/roomcalc/d9_kigo.h"
#include "takeoff/screen/entry.h"

namespace fittings::editor {

namespace st = fittings::store;
namespace mb = platform::mb;
using platform::Value;

namespace {

const QString kConfirm = QStringLiteral("確認");

void warn(const QString& text, const QString& title = kConfirm) { platform::msgBox(text, mb::Exclamation, title); }

// Throws instead of handing out a null connection, so callers can treat a lost sign-in connection
// like any other database error.
platform::db::Connection& sys(app::AppState& s)
{
    if (!s.cnSystem)
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("サインイン接続が開いていません。"));
    return *s.cnSystem;
}

// The first login other than `except` holding `code` on the project.
QString holderOf(app::AppState& s, const QString& db, app::LockKind code, const QString& except)
{
    // Built in pieces because the exclusion is optional and ORDER BY has to come last. The
    // parameters must be added in the order of their question marks. The result is the earliest
    // registered holder, or empty when there is none.
    QString sql = QStringLiteral("SELECT TOP 1 ユーザー名 FROM 排他制御 WHERE 排他区分 = ? AND 工事名称 = ?");
    platform::db::Params p{Value(app::codeText(code)), Value(db)};
    if (!except.isEmpty()) {
        sql += QStringLiteral(" AND ユーザー名 <> ?");
        p.push_back(Value(except));
    }
    auto rs = sys(s).query(sql + QStringLiteral(" ORDER BY 登録順"), p);
    return rs->eof() ? QString() : rs->value(0).toText().trimmed();
}

// Registers this login once for `code`. The check and the insert are separate statements, so it
// has to run inside a locked transaction, as both callers do.
void addOwn(app::AppState& s, const QString& db, app::LockKind code)
{
    if (holderOf(s, db, code, QString()) == s.loginName)
        return;
    // holderOf names the first holder alone. If A and then B hold the lock and B asks again, it
    // answers A; the count of B's own rows is what prevents a second row.
    const Value n = sys(s).scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = ? AND 工事名称 = ? AND ユーザー名 = ?"),
                                  {Value(app::codeText(code)), Value(db), Value(s.loginName)});
    if (n.toInt() == 0)
        sys(s).execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES (?, ?, ?)"),
                       {Value(s.loginName), Value(db), Value(app::codeText(code))});
}

} // namespace

// Pads a cost item code to three digits: "5" gives "005", "12" gives "012". A blank stays empty,
// so callers can still tell that no code was given, and a code longer than three characters comes
// back uncut.
QString Kamoku3(const QString& code)
{
    QString t = code.trimmed();
    if (t.isEmpty())
        return t;
    t = t.rightJustified(3, QLatin1Char(' '));
    for (int i = 0; i < t.size() && t[i] == QLatin1Char(' '); ++i)
        t[i] = QLatin1Char('0');
    return t;
}

// The cost item that goes with the focused cell, or empty when the cell has none. Body and list
// code cells get the default. Material and spec cells get the body's own cost item, falling back
// to the default. A surroundings row asks its class first, then its own code, then the body.
QString PickerKamokuCd(const st::EditGrids& g, const st::CodeNames& names, const codec::CostItemDefaults& defaults,
                       const QString& focusTag, int col, int row)
{
    const QString body = Kamoku3(st::Cell(*g.hontai2, st::Hontai2Col::CostItem, 1));
    const QString bodyOrDefault = body.isEmpty() ? defaults.body : body;
    if (focusTag == focus::kList) {
        if (col >= st::ListCol::MaterialName1 && col <= st::ListCol::SpecName2)
            return bodyOrDefault;
        return col == st::ListCol::CostItem ? defaults.body : QString();
    }
    if (focusTag == focus::kBody2)
        return col == st::Hontai2Col::CostItem ? defaults.body : QString();
    if (focusTag == focus::kMaterial || focusTag == focus::kSpec)
        return bodyOrDefault;
    if (focusTag == focus::kMawari) {
        const QString cls = g.mawari->text(st::MawariCol::Class, row);
        for (const st::CodeName& c : names.bunrui)
            if (c.name == cls) {
                // Class codes 1 to 7 index the defaults by class. Any other code, or one that is
                // no number (toInt gives 0), leaves the loop and the row's own cost item decides.
                const int k = c.code.toInt();
                if (k >= 1 && k <= 7)
                    return defaults.byClass[k];
                break;
            }
        const QString own = Kamoku3(st::Cell(*g.mawari, st::MawariCol::CostItem, row));
        return !own.isEmpty() ? own : bodyOrDefault;
    }
    return {};
}

// The picker kind for a cell, 0 where there is none. 8 for material and 9 for spec are the same
// kinds mawariLeft passes when it looks up a typed code, so the two places have to change
// together.
int PickerKindAt(const QString& focusTag, int col)
{
    namespace L = st::ListCol;
    namespace H2 = st::Hontai2Col;
    namespace M = st::MawariCol;
    if (focusTag == focus::kList)
        return col == L::MaterialName1 || col == L::MaterialName2 ? 8 : col == L::SpecName1 || col == L::SpecName2 ? 9 : 0;
    if (focusTag == focus::kBody2)
        return col == H2::CostItem ? 3 : col == H2::Summary ? 5 : 0;
    if (focusTag == focus::kMaterial)
        return 8;
    if (focusTag == focus::kSpec)
        return 9;
    if (focusTag == focus::kMawari) {
        // The range test relies on the code column and its two name columns standing side by side,
        // as does mawariLeft when it writes the names to `col + 1` and `col + 2`.
        if (col >= M::MaterialCode && col <= M::MaterialName2)
            return 8;
        if (col >= M::SpecCode && col <= M::SpecName2)
            return 9;
        if (col == M::Unit || col == M::UnitName)
            return 10;
    }
    return 0;
}

namespace locks {

// Does not refuse anyone: several logins may have the editor open on one project. Exclusion
// between them comes from the row locks and from TakeSoleLock.
void TakeEditorLock(app::AppState& s, const QString& db, const st::Kind& kind)
{
    platform::db::inLockedTransaction(sys(s), QStringLiteral("排他制御"), [&] {
        addOwn(s, db, kind.lockEditor);
        return true;
    });
}

// Takes a lock that shuts out the other editors. It is refused while another login has the editor
// open, or while anyone, this login included, holds `lock`. The checks and the insert share one
// locked transaction, so two logins cannot both find the lock free.
bool TakeSoleLock(app::AppState& s, const QString& db, const st::Kind& kind, app::LockKind lock)
{
    return platform::db::inLockedTransaction(sys(s), QStringLiteral("排他制御"), [&] {
        // This login is excepted from the first test because open() has already registered its own
        // editor lock; without that the lock could not be taken from inside the editor.
        for (const auto& [code, except] : {std::pair{kind.lockEditor, s.loginName}, std::pair{lock, QString()}}) {
            const QString h = holderOf(s, db, code, except);
            if (!h.isEmpty()) {
                // Callers read the name from here for their "in use" message.
                s.haitaUser = h;
                return false;
            }
        }
        addOwn(s, db, lock);
        return true;
    });
}

bool TakeBatchLock(app::AppState& s, const QString& db, const st::Kind& kind) { return TakeSoleLock(s, db, kind, kind.lockBatch); }

// Deletes this login's own rows and no one else's. When it holds nothing, nothing happens.
void Release(app::AppState& s, const QString& db, app::LockKind code)
{
    sys(s).execute(QStringLiteral("DELETE FROM 排他制御 WHERE 排他区分 = ? AND 工事名称 = ? AND ユーザー名 = ?"),
                   {Value(app::codeText(code)), Value(db), Value(s.loginName)});
}

} // namespace locks

// Falls back to two decimals when the option row is absent, its value is null or the query fails,
// so a project without this option can still be opened.
bool ReadThreeDecimals(Connection& project)
{
    try {
        auto rs = project.query(QStringLiteral("SELECT 建具寸法小数区分 FROM オプションＶ２"));
        if (rs->eof() || rs->value(0).isNull())
            return false;
        // Compared as text, so the column may hold either a number or a string.
        return rs->value(0).toDisplayText().trimmed() == u"1";
    } catch (const platform::Error&) {
        return false;
    }
}

// The initialisers of `store_` and `formulas_` read `setup_`, so `setup_` has to stay declared
// before them in the class. Both work on the same `grids_`: what one writes there, the other
// reads.
Editor::Editor(EditorSetup setup)
    : setup_(std::move(setup)),
      store_(std::make_unique<st::TateguStore>(setup_.project, setup_.kind, grids_, setup_.names, setup_.state.loginName,
                                               setup_.defaults)),
      formulas_(grids_, setup_.threeDecimals)
{
    // A buffer given by the caller is used and not owned; otherwise the editor makes one that
    // lives as long as it does.
    if (!setup_.buffer)
        ownBuffer_ = std::make_unique<Data_C1S2_Buffer>();
    buffer_ = setup_.buffer ? setup_.buffer : ownBuffer_.get();
}

// Gives the locks back when the editor goes away without close(). After a successful close(),
// release() returns at once.
Editor::~Editor() { release(); }

// A blank or non-numeric key cell gives 0, the value the other methods read as "no stored
// fitting".
long long Editor::keyOfRow(int row) const
{
    bool ok = false;
    const long long k = st::Cell(*grids_.list, st::ListCol::Key1, row).toLongLong(&ok);
    return ok ? k : 0;
}

// Takes the row lock of a fitting for `holder`, or frees it when `holder` is empty. Key 0 counts
// as success, so callers need not test for a row without a stored fitting. The kind decides which
// of the two lock modules is used.
bool Editor::rowLock(long long key, const QString& holder)
{
    if (key == 0)
        return true;
    app::AppState& s = setup_.state;
    const QString kind = holder.isEmpty() ? QString() : QStringLiteral("1");
    return setup_.kind.type ? MdlChgSQLType::setLockC1Type(s, setup_.project, holder, key, kind)
                            : mdlChgSQL::setLockC1(s, setup_.project, holder, key, kind);
}

// Takes the editor lock, clears old undo files and shows the first free fitting. The files have to
// go before the load, because afterLoad() writes the first snapshot.
bool Editor::open()
{
    app::AppState& s = setup_.state;
    try {
        locks::TakeEditorLock(s, setup_.database, setup_.kind);
        // Set as soon as the lock is held, so that release() in the handler gives it back if the
        // load fails. If the lock itself fails, the flag is still false and release() does
        // nothing.
        open_ = true;
        mdlUndoRedo::Del_UndoFiles(0, undoScreen());
        showFirstFree();
        return true;
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
        release();
        return false;
    }
}

void Editor::showFirstFree()
{
    // The free fitting is found on its own read and locked before the list
    // is read, so the one list read (the fitting's load) shows the lock.
    const st::FreeFitting f = store_->Find_FreeTategu();
    // Another login may take the fitting between the search and the lock. The lock then fails and
    // the editor shows an empty row instead.
    if (f.key != u"0" && rowLock(f.key.toLongLong(), setup_.state.loginName)) {
        lockedKey_ = f.key.toLongLong();
        loadFitting(lockedKey_, f.position);
        return;
    }
    grids_.clearEdit();
    store_->Read_IkkatuList();
    // The row after the last one, where a new fitting is entered: with 12 rows in the list, row
    // 13.
    showLoaded(grids_.list->lastDataRow() + 1);
}

// The key is taken from the list as it stands, before loadFitting() reads the list again and rows
// may have moved.
void Editor::loadRow(int row) { loadFitting(keyOfRow(row), row); }

void Editor::showLoaded(int row)
{
    row_ = std::max(row, 1);
    grids_.list->setActiveCell(1, row_);
    afterLoad();
}

// Loads by key and treats `row` as a first guess. Without a key, or when the fitting can no longer
// be read, the edit grids are emptied and the list alone is read, which leaves the row ready for
// new entry.
void Editor::loadFitting(long long key, int row)
{
    row_ = std::max(row, 1);
    if (key != 0 && store_->Read_Tategu(QString::number(key))) {
        const platform::GridModel& g = *grids_.list;
        // The list has just been read again and the fitting may stand elsewhere, so its row is
        // looked up by key. Keeping the old number could save these grids over another fitting's
        // row.
        for (int r = 1; r <= g.lastDataRow(); ++r)
            if (keyOfRow(r) == key)
                row_ = r;
    } else {
        grids_.clearEdit();
        store_->Read_IkkatuList();
    }
    showLoaded(row_);
}

// Brings the calculated values up to date after a load. The order matters: count and area formula
// first, then the surroundings rows, then the snapshot, so that undoing back to the start returns
// to recalculated grids. loaded() comes last and finds them complete.
void Editor::afterLoad()
{
    const QString count = st::Cell(*grids_.hontai1, st::Hontai1Col::Count, 1);
    // `boxes.count` also remembers the previous count for bodyChanged(), which uses it to find the
    // rows that follow the body. A blank count is taken as 1.
    grids_.boxes.count = count.isEmpty() ? QStringLiteral("1") : count;
    formulas_.KeisanSikiSet(0, 1);
    formulas_.ReCalc_MawariAll();
    // The fitting as loaded is the first snapshot (the newer ones kept).
    snapshot(false);
    loaded();
}

// Answers whether anything was really entered for the body, the symbol aside. Values a new fitting
// carries by itself do not count: 内部 in the Naigai column and the default cost item. Any material
// or spec row does count.
bool Editor::bodyHasData() const
{
    const platform::GridModel& h1 = *grids_.hontai1;
    for (int c = st::Hontai1Col::Shape; c <= st::Hontai1Col::Count; ++c) {
        const QString t = st::Cell(h1, c, 1);
        if (!t.isEmpty() && !(c == st::Hontai1Col::Naigai && t == u"内部"))
            return true;
    }
    const platform::GridModel& h2 = *grids_.hontai2;
    for (int c = st::Hontai2Col::CostItem; c <= st::Hontai2Col::SeqNo; ++c) {
        const QString t = st::Cell(h2, c, 1);
        // The name follows from the cost item code, so it is no entry of its own.
        if (c == st::Hontai2Col::CostItemName || t.isEmpty())
            continue;
        // Both sides are padded to three digits, so a cell with "10" matches a default of "010".
        if (c == st::Hontai2Col::CostItem &&
            t.rightJustified(3, u'0') == setup_.defaults.body.trimmed().rightJustified(3, u'0'))
            continue;
        return true;
    }
    return grids_.hontaiZ->lastDataRow() >= 1 || grids_.hontaiK->lastDataRow() >= 1;
}

bool Editor::mawariHasData() const
{
    const platform::GridModel& m = *grids_.mawari;
    for (int r = 1; r <= m.lastDataRow(); ++r)
        if (!st::BlankCells(m, r, 1, st::MawariCol::SeqNo))
            return true;
    return false;
}

// Answers true when the fitting must not be saved; the message has then been shown. `skip` is set
// when there is nothing to store, so the caller goes on without writing the row.
bool Editor::refusedBySymbolRules(bool& skip)
{
    skip = false;
    const QString S = st::Cell(*grids_.hontai1, st::Hontai1Col::Symbol, 1);
    const platform::GridModel& list = *grids_.list;
    const QString lower = QStringLiteral("建具記号にaa～zzは使用できません。");
    if (func::IsLower2(S)) {
        warn(lower);
        return true;
    }
    // The shown row is left out because its symbol was tested above from the body grid; the list
    // may still hold the older text.
    for (int r = 1; r <= list.lastDataRow(); ++r)
        if (r != row_ && func::IsLower2(st::Cell(list, st::ListCol::Symbol, r))) {
            warn(lower + QStringLiteral("一括画面入力"));
            return true;
        }
    // A symbol may not be used by both take-offs. The one just typed is tested first, so the
    // message can name it, then the rest of the list.
    QStringList other;
    st::Get_TateguKigouArr(setup_.project, setup_.kind.otherBody, other);
    if (!other.isEmpty()) {
        if (!S.isEmpty() && !st::IsNotInArr(other, S)) {
            warn(setup_.kind.duplicateOfOther + QStringLiteral("\r\n建具記号：") + S);
            return true;
        }
        for (int r = 1; r <= list.lastDataRow(); ++r) {
            const QString t = st::Cell(list, st::ListCol::Symbol, r);
            if (r != row_ && !t.isEmpty() && !st::IsNotInArr(other, t)) {
                warn(setup_.kind.duplicateOfOther);
                return true;
            }
        }
    }
    const QString F = st::Cell(*grids_.hontai2, st::Hontai2Col::Floor, 1);
    // Floor codes are checked for kinds without a type, and when the project has a list of floors.
    // A blank floor passes.
    if (!setup_.kind.type && !F.isEmpty() && !setup_.floors.isEmpty()) {
        bool found = false;
        for (const QString& f : setup_.floors)
            found = found || f.trimmed() == F;
        if (!found) {
            warn(QStringLiteral("階構成範囲内の階ｺｰﾄﾞを入力してください。"));
            return true;
        }
    }
    if (!S.isEmpty())
        return false;
    // From here the symbol is blank. Body data without a symbol is refused, since the fitting
    // could not be identified.
    if (bodyHasData()) {
        platform::msgBox(QStringLiteral("建具記号が未入力です．"), mb::Exclamation);
        return true;
    }
    // No body, so no row is written. Surroundings entered without one would be lost, which is why
    // the user is asked, with No as the default; Yes goes on and discards them.
    skip = true;
    if (mawariHasData())
        return platform::msgBox(QStringLiteral("建具本体データが未入力の為、このデータの作成、又は更新は行われません．宜しいですか？"),
                                mb::YesNo | mb::Exclamation | mb::DefaultButton2) != mb::Yes;
    // Nothing entered: the row lock of the row's stored fitting goes.
    grids_.list->setText(st::ListCol::Login, row_, QString());
    return false;
}

// The symbol rules over the list, for the steps that leave the current layout. In the normal
// layout the shown row is skipped, because saveCurrent() tests what is typed in the body grid.
bool Editor::listSymbolsRefused()
{
    const platform::GridModel& list = *grids_.list;
    QStringList other;
    st::Get_TateguKigouArr(setup_.project, setup_.kind.otherBody, other);
    for (int r = 1; r <= list.lastDataRow(); ++r) {
        const QString s = st::Cell(list, st::ListCol::Symbol, r);
        if (s.isEmpty() || (layout_ == Layout::Normal && r == row_))
            continue;
        if (func::IsLower2(s)) {
            warn(QStringLiteral("建具記号にaa～zzは使用できません。"));
            return true;
        }
        if (!other.isEmpty() && !st::IsNotInArr(other, s)) {
            warn(setup_.kind.duplicateOfOther + QStringLiteral("\r\n%1行目  建具記号：").arg(r) + s);
            return true;
        }
    }
    return false;
}

// Looks for a row with data between the shape and floor columns and no symbol. The cursor is put
// on the missing symbol before the message, so the user lands where the entry is needed. Fully
// blank rows are accepted.
bool Editor::batchRowWithoutSymbol(const QString& refusal)
{
    platform::GridModel& list = *grids_.list;
    for (int r = 1; r <= list.lastDataRow(); ++r)
        if (st::Cell(list, st::ListCol::Symbol, r).isEmpty() && !st::BlankCells(list, r, st::ListCol::Shape, st::ListCol::Floor)) {
            list.setActiveCell(st::ListCol::Symbol, r);
            platform::msgBox(refusal, mb::Exclamation);
            return true;
        }
    return false;
}

// Sorting needs symbols: in the batch layout for each row with data, in the normal layout for the
// fitting shown.
bool Editor::readyToSort()
{
    const QString refusal = QStringLiteral("建具記号が未入力です。");
    if (layout_ == Layout::Batch)
        return !batchRowWithoutSymbol(refusal);
    if (st::Cell(*grids_.hontai1, st::Hontai1Col::Symbol, 1).isEmpty()) {
        platform::msgBox(refusal, mb::Exclamation);
        return false;
    }
    return true;
}

// Two fittings are duplicates when symbol, floor, Naigai and finish class all agree. The same
// symbol on floors "1" and "2" is accepted. The first pair found is reported, and true means the
// user has to change one of them.
bool Editor::batchDuplicate()
{
    const platform::GridModel& list = *grids_.list;
    const int last = list.lastDataRow();
    // A row without symbol holds no fitting (the rows with data have one).
    std::vector<QStringList> keys(size_t(last) + 1);
    for (int r = 1; r <= last; ++r)
        if (const QString s = st::Cell(list, st::ListCol::Symbol, r); !s.isEmpty())
            keys[size_t(r)] = {s, st::Cell(list, st::ListCol::Floor, r), st::Cell(list, st::ListCol::Naigai, r),
                               st::Cell(list, st::ListCol::FinishClass, r)};
    // Each pair is compared once. A row without a symbol keeps an empty key: as `i` it ends the
    // inner loop at once, as `j` it cannot equal a filled key.
    for (int i = 1; i <= last; ++i)
        for (int j = i + 1; j <= last && !keys[size_t(i)].isEmpty(); ++j)
            if (keys[size_t(i)] == keys[size_t(j)]) {
                warn(QStringLiteral("%1行目と%2行目の建具記号が重複しています。").arg(i).arg(j), QStringLiteral("重複エラー"));
                return true;
            }
    return false;
}

// Stores what the current layout holds: the whole list in batch, the shown fitting otherwise.
// False means it was refused or failed, and callers must then leave the fitting on screen.
bool Editor::saveCurrent()
{
    if (layout_ == Layout::Batch)
        return store_->Save_IkkatuAll(formulas_);
    bool skip = false;
    if (refusedBySymbolRules(skip))
        return false;
    // Undo does not reach back over a save, so its files go before the row is written.
    mdlUndoRedo::Del_UndoFiles(0, undoScreen());
    // With `skip` set no row is written, yet the orphan clean-up still runs and the result is
    // true, so an empty row can be left freely.
    if (!skip && !store_->Save_IkkatuRow(row_))
        return false;
    deleteOrphans();
    return true;
}

// Drops unsaved entries and shows the stored state. The list is read first, so loadRow() takes the
// key that now stands at `row_`.
void Editor::ReLoad()
{
    store_->Read_IkkatuList();
    loadRow(row_);
}

// Prepares an aid that needs the project to itself. The data is saved before the count, so
// surroundings typed a moment ago are included. `ready` is asked before the lock is taken, so a
// refusal there has no lock to give back. On true the lock stays held after this method returns.
bool Editor::takeAidLock(app::LockKind lock, bool needsSurroundings, const std::function<bool()>& ready)
{
    if (!saveCurrent())
        return false;
    app::AppState& s = setup_.state;
    try {
        if (needsSurroundings &&
            setup_.project.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(setup_.kind.items)).toInt() == 0) {
            warn(QStringLiteral("建具廻のデータが存在しません。"));
            return false;
        }
        if (ready && !ready())
            return false;
        if (!locks::TakeSoleLock(s, setup_.database, setup_.kind, lock)) {
            warn(QStringLiteral("「 ") + s.haitaUser + QStringLiteral(" 」 が編集中です。"));
            return false;
        }
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
        return false;
    }
    if (needsSurroundings)
        markChanged();
    return true;
}

// Goes to another fitting. The new row is locked first, then the old one saved, then the old lock
// freed and the new fitting loaded. A refusal at any step leaves the user on the old fitting with
// its lock intact. Choosing the row already shown in the normal layout does nothing and saves
// nothing.
bool Editor::moveTo(int row)
{
    if (row < 1 || row > grids_.list->maxRows())
        return false;
    if (row == row_ && layout_ == Layout::Normal)
        return true;
    app::AppState& s = setup_.state;
    try {
        const long long key = keyOfRow(row);
        // Remembers whether this call took the lock. A key already held, or 0, must not be freed
        // by the failure path below.
        const bool lockedHere = key != 0 && key != lockedKey_;
        if (lockedHere && !rowLock(key, s.loginName)) {
            warn(QStringLiteral("「 ") + s.haitaUser + QStringLiteral(" 」 が編集中です。"));
            return false;
        }
        // The save was refused, so the lock just taken goes back; otherwise other logins would
        // find the target in use without anyone on it.
        if (!saveCurrent()) {
            if (lockedHere)
                rowLock(key, QString());
            return false;
        }
        if (lockedKey_ != 0 && lockedKey_ != key)
            rowLock(lockedKey_, QString());
        // 0 for a row without a stored fitting, so the next move has nothing to free.
        lockedKey_ = key;
        loadRow(row);
        return true;
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
        return false;
    }
}

bool Editor::addNew()
{
    if (layout_ == Layout::Batch)
        return false;
    // The target is the row after the last: with 5 fittings, row 6. If that blank row is already
    // shown, moveTo() returns true without saving, and what was typed there stays.
    return moveTo(grids_.list->lastDataRow() + 1 == row_ && keyOfRow(row_) == 0 ? row_ : grids_.list->lastDataRow() + 1);
}

// Saves, sorts the list in the grid and stores the new order. False leaves the fitting that was
// shown in place.
bool Editor::sort(st::ListOrder order)
{
    // Key2 holds the stored order itself, the one Upd_RenbanKey2() writes, so it is no order to
    // sort by here.
    if (order == st::ListOrder::Key2)
        return false;
    if (!saveCurrent())
        return false;
    try {
        // The row number is worthless after sorting, so the fitting is remembered by its key. This
        // is read after the save, when the list row belongs to the saved fitting.
        const long long shown = layout_ == Layout::Normal ? keyOfRow(row_) : 0;
        store_->Sort_Ikkatu(order);
        // Both take-offs keep the order shown: a type list re-sorted and
        // not stored would come back in its old order at the next reload.
        if (!store_->Upd_RenbanKey2())
            return false;
        if (layout_ == Layout::Batch) {
            loaded();
            return true;
        }
        // Falls back to the blank row after the last when no stored fitting was shown.
        int row = grids_.list->lastDataRow() + 1;
        for (int r = 1; r <= grids_.list->lastDataRow(); ++r)
            if (shown != 0 && keyOfRow(r) == shown)
                row = r;
        loadRow(row);
        return true;
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
        return false;
    }
}

// Deletes the fittings of rows `first` to `last`, given in either order. The holders are checked
// for the whole range before anything is deleted, so one fitting in use stops the deletion
// altogether. Afterwards the stored order is renewed and the row that moved up is shown.
bool Editor::Delete_Tategu(int first, int last)
{
    if (first > last)
        std::swap(first, last);
    app::AppState& s = setup_.state;
    const st::Kind& k = setup_.kind;
    try {
        // The list as stored shows the current holders.
        store_->Read_IkkatuList();
        std::vector<long long> keys;
        for (int r = std::max(first, 1); r <= last; ++r)
            if (const long long key = keyOfRow(r); key != 0) {
                const bool free = k.type ? MdlChgSQLType::chkLockC1Type(s, setup_.project, key)
                                         : mdlChgSQL::chkLockC1(s, setup_.project, key);
                if (!free) {
                    warn(QStringLiteral("「 ") + s.haitaUser + QStringLiteral(" 」 が編集中です。"));
                    return false;
                }
                keys.push_back(key);
            }
        // The shown fitting may be among those deleted, so its lock is given up first.
        // `lockedKey_` is then 0 until a lock is taken again, here on refusal or further down on
        // success.
        rowLock(lockedKey_, QString());
        lockedKey_ = 0;
        if (const QString holder = deleteFittings(keys); !holder.isEmpty()) {
            warn(QStringLiteral("「 ") + holder + QStringLiteral(" 」 が編集中です。"));
            store_->Read_IkkatuList();
            const long long shown = keyOfRow(row_);
            // The deletion was refused and the fitting stays on screen, so its lock is taken back.
            if (layout_ == Layout::Normal && shown != 0 && rowLock(shown, s.loginName))
                lockedKey_ = shown;
            return false;
        }
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
        store_->Read_IkkatuList();
        return false;
    }
    changed_ = true;
    // Rows 3 to 5 make three rows from row 3. The grid is cut before Upd_RenbanKey2(), so the
    // order is stored from the remaining rows.
    grids_.list->deleteRows(std::max(first, 1), last - std::max(first, 1) + 1);
    store_->Upd_RenbanKey2();
    if (layout_ == Layout::Batch) {
        store_->Read_IkkatuList();
        loaded();
        return true;
    }
    // The row that moved up, or the blank one after the last: of 10 rows with 9 and 10 deleted, 8
    // remain and row 9 is shown.
    const int row = std::min(std::max(first, 1), grids_.list->lastDataRow() + 1);
    const long long key = keyOfRow(row);
    if (key != 0 && rowLock(key, s.loginName))
        lockedKey_ = key;
    loadRow(row);
    return true;
}

namespace {
// A fitting another login took between the check and the delete.
struct FittingTakenMeanwhile {
    // Not a platform::Error, so it passes the database handlers; deleteFittings() catches it and
    // returns the name.
    QString holder;
};
} // namespace

// Deletes the fittings with their items, specs and detail codes in one transaction. An empty
// result means success; a name is the login holding one of them, and the exception has then ended
// the transaction for the whole set. Database errors pass on to the caller.
QString Editor::deleteFittings(const std::vector<long long>& keys)
{
    const st::Kind& k = setup_.kind;
    try {
        platform::db::inLockedTransaction(setup_.project, k.body, [&] {
            for (long long key : keys) {
                // The lock is part of the delete condition, so a fitting taken after the caller's
                // check is not removed.
                const long long n = setup_.project.execute(
                    QStringLiteral("DELETE FROM %1 WHERE キー１ = ? AND (LOGIN IS NULL OR LOGIN = '' OR LOGIN = ?)").arg(k.body),
                    {key, Value(setup_.state.loginName)});
                // No row deleted has two causes. If a holder is found, the whole deletion is given
                // up. If the body is already gone, the loop goes on and removes what is left of it
                // in the other tables.
                if (n == 0) {
                    const Value holder =
                        setup_.project.scalar(QStringLiteral("SELECT LOGIN FROM %1 WHERE キー１ = ?").arg(k.body), {key});
                    if (!holder.isEmpty() && !holder.isNull())
                        throw FittingTakenMeanwhile{holder.toDisplayText().trimmed()};
                }
                for (const QString& t : {k.items, k.specs})
                    setup_.project.execute(QStringLiteral("DELETE FROM %1 WHERE キー１ = ?").arg(t), {key});
                st::saimoku::SaimokuRec_Upd(setup_.project, fittings::store::saimoku::SaimokuMode::Delete, k.bodyKind, key, 0, 0, QString(), QString());
            }
        });
    } catch (const FittingTakenMeanwhile& t) {
        return t.holder;
    }
    return {};
}

bool Editor::takeBatchLock()
{
    app::AppState& s = setup_.state;
    if (locks::TakeBatchLock(s, setup_.database, setup_.kind))
        return true;
    warn(QStringLiteral("「 ") + s.haitaUser + QStringLiteral(" 」 が編集中です。"));
    return false;
}

// Changes between the one-fitting and the batch layout, saving what the old one holds. `ready` is
// asked on the way into batch and not on the way back. False means the layout has not changed.
bool Editor::switchLayout(const std::function<bool()>& ready)
{
    app::AppState& s = setup_.state;
    try {
        if (listSymbolsRefused())
            return false;
        if (layout_ == Layout::Normal) {
            if (ready && !ready())
                return false;
            if (!saveCurrent())
                return false;
            // The row lock is given up before the list is read, so the
            // batch list shows no holder of its own.
            const bool batch = takeBatchLock();
            if (batch) {
                rowLock(lockedKey_, QString());
                lockedKey_ = 0;
            }
            // Read even when the lock was refused: the save above has changed the stored list, and
            // the normal layout goes on with it. The row lock is then still held.
            store_->Read_IkkatuList();
            if (!batch)
                return false;
            // The batch layout has no single fitting, so the edit grids are emptied to leave
            // nothing of the former one behind.
            grids_.clearEdit();
            layout_ = Layout::Batch;
            applyListDisplay();
            freshSnapshot(true);
            loaded();
            return true;
        }
        // The duplicate test runs when a `duplicateCheck` function is set and answers true. It
        // follows the symbol test, because rows without a symbol are left out of it.
        if (batchRowWithoutSymbol() || (setup_.duplicateCheck && setup_.duplicateCheck() && batchDuplicate()))
            return false;
        if (!store_->Save_IkkatuAll(formulas_))
            return false;
        // Given back after the save, since until then other logins must stay out. The editor lock
        // remains, as the editor is still open.
        locks::Release(s, setup_.database, setup_.kind.lockBatch);
        layout_ = Layout::Normal;
        applyListDisplay();
        mdlUndoRedo::Del_UndoFiles(0, undoScreen());
        // The batch layout kept no shown fitting, so the normal one starts again as open() does.
        showFirstFree();
        return true;
    } catch (const platform::Error& e) {
        st::ShowDbError(e);
        return false;
    }
}

// Runs the checks, then saves and releases. A check that refuses returns false and leaves the
// editor open for correction. Calling it on a closed editor answers true.
bool Editor::close()
{
    if (!open_)
        return true;
    // The list's symbols first; the batch layout is left as its switch leaves it.
    if (listSymbolsRefused() || (layout_ == Layout::Batch && !switchLayout()))
        return false;
    // A formula of the finish or type take-off that names a fitting no
    // longer on this list nor in the other take-off keeps the editor open.
    if (setup_.formulaCheck) {
        try {
            if (!D9_Cal::Chk_SikiTateguKigo(setup_.project, *grids_.list, setup_.kind.otherBody, setup_.symbolX,
                                            [](const D9_Cal::WarningBox& b) {
                                                platform::msgBox(b.text, platform::mb::Exclamation, b.title);
                                            }))
                return false;
        } catch (const platform::Error& e) {
            st::ShowDbError(e);
            return false;
        }
    }
    // A multiplier applies to a formula: a row with one and not the other
    // keeps the editor open on that row.
    platform::GridModel& m = *grids_.mawari;
    for (int r = 1; r <= m.lastDataRow(); ++r)
        if (st::Cell(m, st::MawariCol::Formula, r).isEmpty() && !st::Cell(m, st::MawariCol::Multiplier, r).isEmpty()) {
            m.setActiveCell(st::MawariCol::Factor, r);
            platform::msgBox(QStringLiteral("倍数を適応できません。計算式を入力してください。"), mb::OKOnly, QStringLiteral("エラー"));
            return false;
        }
    // The save comes after the other checks, and the locks are given up once it has succeeded.
    if (!saveCurrent())
        return false;
    release();
    // Runs after release(), so a slow or failed update holds no lock. An error is shown, but the
    // editor is already closed and the answer stays true.
    if (setup_.learning) {
        try {
            finishlist::Gakushu_Update(setup_.state, setup_.project, *setup_.learning, finishlist::AskLearningRetry,
                                       {setup_.kind.items, QStringLiteral("附属材料名称"), QStringLiteral("附属科目コード")});
        } catch (const platform::Error& e) {
            st::ShowDbError(e);
        }
    }
    return true;
}

// Gives back what the editor holds and can be called repeatedly. The flag is cleared first, so the
// destructor does nothing after a close(). Each group of locks has its own handler, so a lost
// project connection does not keep the login locks from being freed.
void Editor::release()
{
    if (!open_)
        return;
    open_ = false;
    app::AppState& s = setup_.state;
    try {
        rowLock(lockedKey_, QString());
    } catch (const platform::Error&) {
        // The project's connection is gone with the project, its row locks with it.
    }
    lockedKey_ = 0;
    mdlUndoRedo::Del_UndoFiles(0, undoScreen());
    if (changed_)
        mdlChgSQL::SetInputEditChk(&setup_.project, 1, 1);
    try {
        // Still in batch when the editor is dropped without close(); the batch lock would
        // otherwise go on blocking the other logins.
        if (layout_ == Layout::Batch)
            locks::Release(s, setup_.database, setup_.kind.lockBatch);
        locks::Release(s, setup_.database, setup_.kind.lockEditor);
    } catch (const platform::Error&) {
    }
}

// ---- change handling ------------------------------------------------------------

void Editor::bodyChanged(int col)
{
    namespace H = st::Hontai1Col;
    platform::GridModel& h1 = *grids_.hontai1;
    changed_ = true;
    // The typed symbol goes into the list's LoadedSymbol column.
    if (col == H::Symbol) {
        grids_.list->setText(st::ListCol::LoadedSymbol, row_, h1.text(H::Symbol, 1));
    } else if (col >= H::Shape && col <= H::B) {
        // The shape and sizes feed the body's area formula as well as the surroundings formulas,
        // so both are worked out again.
        formulas_.KeisanSikiSet(0, 1);
        formulas_.ReCalc_MawariAll();
        // The size text as the first specification name.
        if (col == H::W || col == H::H)
            if (const QString size = st::WHSizeText(setup_.whSize, h1.text(H::W, 1), h1.text(H::H, 1)); !size.isEmpty())
                grids_.hontaiK->setText(1, 1, size);
    } else if (col == H::Naigai) {
        clearDetailCodes();
    } else if (col == H::Count) {
        const QString now = st::Cell(h1, H::Count, 1);
        // The old count, kept since the load or the last change. Rows whose count equals it are
        // taken to follow the body: on a change from 2 to 3, a row with 2 becomes 3 and a row with
        // 5 stays. Rows that IsKikakuRow() picks out are left alone.
        const QString was = grids_.boxes.count.trimmed();
        platform::GridModel& m = *grids_.mawari;
        if (now != was)
            for (int r = 1; r <= m.lastDataRow(); ++r)
                if (st::Cell(m, st::MawariCol::Count, r) == was && !st::IsKikakuRow(m, r))
                    m.setText(st::MawariCol::Count, r, now);
        // Updated after the loop, which still needed the old value, and before the area boxes are
        // worked out again.
        grids_.boxes.count = now.isEmpty() ? QStringLiteral("1") : now;
        formulas_.areaBoxes();
        formulas_.ReCalc_MawariAll();
    }
}

// Called when Naigai or the finish class changes. It writes to the database at once instead of
// waiting for the save. A fitting not yet stored has nothing to clear, and an error is shown while
// the changed cell keeps its new value.
void Editor::clearDetailCodes()
{
    // All of the stored fitting's detail codes go, those under the old values too.
    if (const long long key = keyOfRow(row_); key != 0) {
        try {
            st::saimoku::SaimokuClear_Sel(setup_.project, *grids_.mawari, setup_.kind.bodyKind, key);
        } catch (const platform::Error& e) {
            st::ShowDbError(e);
        }
    }
}

void Editor::body2Changed(int col)
{
    namespace H = st::Hontai2Col;
    platform::GridModel& h2 = *grids_.hontai2;
    changed_ = true;
    if (col == H::FinishClass)
        clearDetailCodes();
    // Brings a typed or picked code into the form of its cell, "5" to "005" for a cost item. The
    // cell is set when the text differs, so a code already in form is not written again.
    if (col == H::CostItem || col == H::Summary)
        if (const QString code = CodeCell(h2.text(col, 1), col == H::CostItem ? 3 : 2); code != h2.text(col, 1))
            h2.setText(col, 1, code);
    // Summary codes belong to a cost item, so a new cost item also replaces the choices of the
    // summary cell: its own list, or a plain two-character cell when it has none.
    if (col == H::CostItem) {
        const QString cost = st::Cell(h2, H::CostItem, 1);
        h2.setText(H::CostItemName, 1, setup_.names.kamokuName(cost));
        const QString list = setup_.names.syukeiList(cost);
        h2.setCellType(platform::CellRange(H::Summary, 1), list.isEmpty() ? platform::CellType::edit(2)
                                                                           : platform::CellType::comboBox(list));
    } else if (col == H::Summary) {
        h2.setText(H::SummaryName, 1, setup_.names.syukeiName(st::Cell(h2, H::CostItem, 1), st::Cell(h2, H::Summary, 1)));
    }
}

void Editor::listChanged(int col, int row)
{
    namespace L = st::ListCol;
    platform::GridModel& list = *grids_.list;
    const st::CodeNames& names = setup_.names;
    // The same normalising as in body2Changed(), here for a row of the list. It has to come before
    // `cost` is read below.
    if (col == L::CostItem || col == L::Summary)
        if (const QString code = CodeCell(list.text(col, row), col == L::CostItem ? 3 : 2); code != list.text(col, row))
            list.setText(col, row, code);
    if (col == L::W || col == L::H)
        if (const QString size = st::WHSizeText(setup_.whSize, list.text(L::W, row), list.text(L::H, row)); !size.isEmpty())
            list.setText(L::SpecName1, row, size);
    const QString cost = st::Cell(list, L::CostItem, row);
    if (col == L::CostItem) {
        list.setText(L::CostItemName, row, names.kamokuName(cost));
        const QString summaries = names.syukeiList(cost);
        list.setCellType(platform::CellRange(L::Summary, row),
                         summaries.isEmpty() ? platform::CellType::edit(2) : platform::CellType::comboBox(summaries));
    } else if (col == L::Summary) {
        list.setText(L::SummaryName, row, names.syukeiName(cost, st::Cell(list, L::Summary, row)));
    } else if (col == L::FinishClass) {
        // The cell may hold a picked "01   name", a bare code or a name. Three blanks in a row
        // mark a picked line, whose first three characters give the code. A known code is kept,
        // otherwise the text is looked up as a name, and if that fails too the row's former code
        // stays. A blank clears both cells.
        const QString t = st::Cell(list, col, row);
        QString code = t.contains(QStringLiteral("   ")) ? t.left(3).trimmed() : t;
        if (t.isEmpty())
            code.clear();
        else if (names.siageKbnName(code).isEmpty())
            code = !names.siageKbnCode(t).isEmpty() ? names.siageKbnCode(t) : st::Cell(list, L::FinishClassCode, row);
        // The code goes into its own column and the visible cell shows the name, so an
        // unrecognised text is replaced by the name of the former code.
        list.setText(L::FinishClassCode, row, code);
        list.setText(L::FinishClass, row, names.siageKbnName(code));
    }
}

void Editor::manualFormulaChanged()
{
    QString f = grids_.boxes.manualFormula.trimmed();
    QString fixed;
    // The box is rewritten when AddZeroBeforeDot() reports a correction, and before areaBoxes()
    // reads it.
    if (!f.isEmpty() && func::AddZeroBeforeDot(f, fixed))
        grids_.boxes.manualFormula = fixed;
    changed_ = true;
    formulas_.areaBoxes();
}

void Editor::mawariLeft(int col, int row)
{
    namespace C = st::MawariCol;
    platform::GridModel& m = *grids_.mawari;
    // Follows up on a surroundings cell the user has left: codes get their names, texts their
    // form, and a column that enters the calculation starts it for this row.
    changed_ = true;
    MawariCodeLeft(m, setup_.names, col, row);
    // A typed material or spec code: six digits, its name filled in from the names.
    if (col == C::MaterialCode || col == C::SpecCode) {
        QString code = st::Cell(m, col, row);
        if (!code.isEmpty()) {
            // "12" becomes "000012", and of a longer text the last six digits count. The lookup
            // below takes the two halves apart, here "000" and "012".
            code = code.rightJustified(6, u'0').right(6);
            m.setText(col, row, code);
            if (setup_.codeNames) {
                const QString name = setup_.codeNames->name(col == C::MaterialCode ? 8 : 9, code.left(3), code.mid(3));
                // An unknown code leaves the names as they are, so a name typed by hand is not
                // wiped out.
                if (!name.isEmpty()) {
                    const auto [line1, line2] = codec::NameLines(name);
                    m.setText(col + 1, row, line1);
                    m.setText(col + 2, row, line2);
                }
            }
        }
    }
    // Unit code and unit name fill each other in, whichever of them was left.
    if (col == C::Unit)
        m.setText(C::UnitName, row, setup_.names.taniName(st::Cell(m, C::Unit, row)));
    if (col == C::UnitName)
        m.setText(C::Unit, row, setup_.names.taniCode(m.text(C::UnitName, row)));
    if (col == C::MaterialName1 || col == C::SpecName1)
        SetText_2Lines(m, col, row);
    // "=n:m" sums the quantities of rows n to m into the formula (the row
    // is recalculated when it is next changed).
    if (col == C::Formula && MawariRangeSum(m, row))
        return;
    if (col == C::Formula) {
        QString fixed;
        const QString f = m.text(C::Formula, row);
        if (!f.trimmed().isEmpty() && func::AddZeroBeforeDot(f, fixed) && fixed != f)
            m.setText(C::Formula, row, fixed);
    }
    // Written with one decimal, so "2" becomes "2.0". A text that is no number stays as typed.
    if (col == C::Factor && !st::Cell(m, C::Factor, row).isEmpty()) {
        bool ok = false;
        const double v = st::Cell(m, C::Factor, row).toDouble(&ok);
        if (ok)
            m.setText(C::Factor, row, QString::number(v, 'f', 1));
    }
    // Leaving one of these columns recalculates the row; other columns do not. It stands at the
    // end so that the corrected formula and factor are the ones used.
    for (int c : {int(C::Formula), int(C::Pattern), int(C::Factor), int(C::Multiplier), int(C::Count), int(C::Width),
                  int(C::Height)})
        if (col == c) {
            formulas_.ReCalc_MawariRow(row);
            break;
        }
}

// Goes through bodyChanged() so that a shape chosen by button has the same effect as a typed one.
// 0 or less empties the cell.
void Editor::setShape(int shape)
{
    grids_.hontai1->setText(st::Hontai1Col::Shape, 1, shape > 0 ? QString::number(shape) : QString());
    bodyChanged(st::Hontai1Col::Shape);
}

// Buttons 0 to 8 stand for the patterns A to I, so index 2 gives "C"; any other index is ignored.
// The formula goes into the active surroundings row, or row 1 when none is active.
void Editor::setPattern(int index)
{
    if (index < 0 || index > 8)
        return;
    platform::GridModel& m = *grids_.mawari;
    const int row = std::max(m.activeRow(), 1);
    const QChar letter = QChar(u'A' + index);
    m.setText(st::MawariCol::Formula, row,
              PatternFormula(letter, LeadingShape(grids_.hontai1->text(st::Hontai1Col::Shape, 1))));
    // The letter is the length pattern the calculation reads (材料形状).
    m.setText(st::MawariCol::Pattern, row, QString(letter));
    // Called once formula and letter are both in place, because it recalculates the row from them.
    mawariLeft(st::MawariCol::Formula, row);
}

// Adds the related surroundings rows of the fitting shown. With `glassFlag` 1 it works for a
// single selected glass row, otherwise for the fitting as a whole. Results other than Added leave
// the change flag and the undo history alone.
st::AutoResult Editor::autoSurroundings(int glassFlag)
{
    // A fitting with a symbol or anything typed into its body.
    if (st::Cell(*grids_.hontai1, st::Hontai1Col::Symbol, 1).isEmpty() && !bodyHasData()) {
        warn(glassFlag == 1 ? QStringLiteral("建具記号が未入力です．") : QStringLiteral("建具記号が未入力です。"));
        return st::AutoResult::NoSymbol;
    }
    if (glassFlag == 1) {
        // One glass row: the active one, and a block of that row alone.
        const platform::GridModel& m = *grids_.mawari;
        // Both conditions are needed: the active row has to be of class ｶﾞﾗｽ, and the selection
        // may not reach over a second row.
        if (st::Cell(m, st::MawariCol::Class, m.activeRow()) != u"ｶﾞﾗｽ" || m.selRow1() != m.selRow2()) {
            platform::msgBox(QStringLiteral("分類がｶﾞﾗｽの行を1行選択してください．"), mb::Exclamation);
            return st::AutoResult::NoMatch;
        }
    }
    const st::AutoResult r = st::Add_KanrenMawari(setup_.project, grids_, setup_.names, glassFlag, &formulas_);
    if (r == st::AutoResult::Added) {
        changed_ = true;
        // The added rows are a step of their own: 元に戻す takes back only
        // them, not the change typed before the button as well.
        snapshot(true);
    }
    return r;
}

// Shows the body or surroundings row with this SEQNO. False means the number is not one of this
// editor's, or is no positive number. True means the request was dealt with here, even when a
// refused save, a lock or a database error kept the editor where it was.
bool Editor::jumpToSeq(const QString& seqNo)
{
    const QString seq = seqNo.trimmed();
    bool number = false;
    const long long n = seq.toLongLong(&number);
    if (!number || n <= 0)
        return false;
    // Surroundings rows are shown in the normal layout, so the batch layout is left first, with
    // its usual checks and save.
    if (layout_ == Layout::Batch && !switchLayout())
        return true;
    const platform::GridModel& list = *grids_.list;
    // The body first, then the items.
    int row = 0;
    for (int r = 1; r <= list.lastDataRow() && row == 0; ++r)
        if (st::Cell(list, st::ListCol::SeqNo, r).toLongLong() == n)
            row = r;
    long long itemKey = 0;
    if (row == 0) {
        try {
            // An item knows its fitting by キー１, so the row is found in two steps: the SEQNO gives
            // the key, the key gives the list row.
            auto rs = setup_.project.query(QStringLiteral("SELECT キー１ FROM %1 WHERE SEQNO = ?").arg(setup_.kind.items), {n});
            if (!rs->eof())
                itemKey = rs->value(0).toInt();
        } catch (const platform::Error& e) {
            st::ShowDbError(e);
            return true;
        }
        for (int r = 1; r <= list.lastDataRow() && row == 0 && itemKey != 0; ++r)
            if (keyOfRow(r) == itemKey)
                row = r;
    }
    if (row == 0)
        return false;
    if (!moveTo(row))
        return true;
    // Set when the number belonged to an item. After the move the surroundings grid holds that
    // fitting, and the cursor can be put on the item's row.
    if (itemKey != 0) {
        platform::GridModel& m = *grids_.mawari;
        for (int r = 1; r <= m.lastDataRow(); ++r)
            if (st::Cell(m, st::MawariCol::SeqNo, r).toLongLong() == n)
                m.setActiveCell(1, r);
    }
    return true;
}

} // namespace fittings::editor
