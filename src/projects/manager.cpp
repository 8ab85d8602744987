/*
 * Keeps the project manager's state apart from its window: the folder tree as a flat list of
 * nodes, the project list and the remarks cell as sheet models, and txtName as the current
 * project. TreeViewRead has to run first; BukkenListRead then turns the selected node into folder_
 * and s_.bukkenFolder, fills the list from the register and sorts it through readSort and
 * headerClick. A change of row passes through rowEntered to txtName and the remarks. The free
 * helpers convert between register text, share paths, dates and colours. The Open functions take
 * their lock before an editor is shown, and show a box instead when it can't be had.
 */
#include "projects/manager.h"

#include "app/locks.h"
#include "app/project_masters.h"
#include "app/register.h"
#include "app/rights.h"
#include "app/schema/databases.h"
#include "app/serverconn.h"
#include "app/shared_connections.h"
#include "app/workfile.h"
#include "common/code_text.h"
#include "common/settings_files.h"
#include "common/window_helpers.h"
#include "platform/error.h"
#include "platform/file_names.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/userstore.h"
#include "projects/project_files.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

using platform::Value;
namespace mb = platform::mb;

namespace projects {

namespace {

const QString kSection = QStringLiteral("MAINMENU");
// The recent list lives in the user store under these two keys, whereas the sort state under
// kSection is kept in settingsFile().
const QString kRecentApp = QStringLiteral("TEV8\\QZ");
const QString kRecentSection = QStringLiteral("Recent Files");

// Throws instead of returning a null reference, so that a closed connection ends up in the
// callers' error boxes like a failed query.
platform::db::Connection& sys(app::AppState& s)
{
    if (!s.cnSystem)
        throw platform::Error(3704, QStringLiteral("接続が開かれていません。"));
    return *s.cnSystem;
}

} // namespace

// Null and empty both become empty text. Where the two differ in meaning, as in loginFolderNode,
// the value has to be tested before this call.
QString textOf(const Value& v)
{
    return v.isNull() || v.isEmpty() ? QString() : v.toText();
}

// Leading spaces stay, since they are part of the name. isSpace also covers the full-width space.
QString rtrimmed(const QString& t)
{
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1).isSpace())
        --n;
    return t.left(n);
}

// The closing slash is cut so that callers can append '/' and a name. An empty path stays empty,
// which callers test before they touch the disk.
QString localPath(const app::AppState& s, const QString& relative)
{
    QString path = shareFolder(s, relative);
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString locationLine(const app::AppState& s, const QString& folder)
{
    return QStringLiteral("データ場所：") + platform::paths::shown(localPath(s, folder), true);
}

// The comparison is exact, so `path` has to be spelled as TreeViewGetPath gives it with the
// separator.
bool isSystemFolder(const QString& path)
{
    return path == kRootFolder || path == kQzFolder || path == kDataFolder;
}

bool isAboveData(const QString& path)
{
    return path == kRootFolder || path == kQzFolder;
}

// Only the first ten characters are tried as a date, which cuts off a time behind a full-length
// one: 2001-02-03 10:20 gives 2001/02/03, and so does 2001/2/3. Text that can't be read as a date
// comes back trimmed but otherwise unchanged.
QString listDate(const QString& stored)
{
    const QString t = stored.trimmed();
    for (const char* f : {"yyyy/M/d", "yyyy-M-d", "yyyy/MM/dd", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t.left(10).trimmed(), QString::fromLatin1(f));
        if (d.isValid())
            return d.toString(QStringLiteral("yyyy/MM/dd"));
    }
    const QDateTime dt = Value::parseIsoDate(t);
    return dt.isValid() ? dt.date().toString(QStringLiteral("yyyy/MM/dd")) : t;
}

// Red sits in the lowest byte, the reverse of Qt's own QRgb: 0x0000FF is red and 0xFF0000 is blue.
QColor rgbColor(int rgb)
{
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The inverse of rgbColor; alpha is dropped. Red 255, green 128, blue 0 gives 255 + 128 * 256 =
// 33023.
int colorRgb(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// Lock rows and file names are both built on this form. The name is taken as it is, without
// trimming.
QString databaseOf(const QString& projectName)
{
    return QStringLiteral("Q80_") + projectName;
}

// The text names the user held in s.haitaUser, so call this directly after the lock attempt that
// came back Busy.
void busyBox(const app::AppState& s)
{
    platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, kConfirmTitle);
}

QString settingsFile()
{
    return func::SystemIni(QStringLiteral("TEVQZ8.ini"));
}

// Gives four entries in any case; slots not in use have empty texts. The keys in the store count
// from 1, the vector from 0.
std::vector<RecentEntry> recentEntries()
{
    platform::UserStore store;
    std::vector<RecentEntry> out(4);
    for (int i = 0; i < 4; ++i) {
        out[i].fullPath = store.getSetting(kRecentApp, kRecentSection, QStringLiteral("RecentFullPath%1").arg(i + 1));
        out[i].fileName = store.getSetting(kRecentApp, kRecentSection, QStringLiteral("RecentFileName%1").arg(i + 1));
    }
    return out;
}

// A new path goes to the top and the others move down. With A and B stored, slot 2 is the first
// empty one, so keep = 2: C is written first, then A and B, and the fourth slot isn't touched.
// With four entries keep stays 3 and the last one drops out.
void AppSaveRecent(const QString& fullPath, const QString& fileName)
{
    std::vector<RecentEntry> e = recentEntries();
    int keep = 3; // entries moved down: 1..keep
    for (int k = 0; k < 4; ++k) {
        if (e[k].fullPath.isEmpty()) {
            keep = k;
            break;
        }
        // Upper and lower case count as the same file, as paths do on Windows.
        if (e[k].fullPath.compare(fullPath, Qt::CaseInsensitive) == 0)
            return; // already listed: keeps its place
    }
    std::vector<RecentEntry> n = e;
    n[0] = {fullPath, fileName};
    for (int i = 0; i < keep; ++i)
        n[i + 1] = e[i];
    platform::UserStore store;
    for (int i = 0; i <= std::min(keep, 3); ++i) {
        store.saveSetting(kRecentApp, kRecentSection, QStringLiteral("RecentFullPath%1").arg(i + 1), n[i].fullPath);
        store.saveSetting(kRecentApp, kRecentSection, QStringLiteral("RecentFileName%1").arg(i + 1), n[i].fileName);
    }
}

// ---------------------------------------------------------------------------

Manager::Manager(app::AppState& s) : s_(s), list_(4, kMinListRows), remarks_(1, 1)
{
    const QStringList heads = {QStringLiteral("管理番号"), QStringLiteral("工事名称"), QStringLiteral("更新日付"),
                               QStringLiteral("編集状況")};
    for (int c = 1; c <= 4; ++c)
        list_.setText(c, 0, heads[c - 1]);
    // Locked cells in a protected sheet can't be typed into. startRemarksEdit lifts the lock of
    // the remarks cell for the time of an edit.
    list_.setLocked(platform::CellRange::all(), true);
    list_.setProtected(true);
    remarks_.setLocked(platform::CellRange::all(), true);
    remarks_.setProtected(true);
    // Slot 0 is a filler, so that 0 can stand for "no parent" and a walk up the tree ends there.
    nodes_.resize(1);
}

// Nodes 1 to 3 are fixed, each the child of the one before, and the folders found on the share
// start at 4. The selection is kept by index, not by name; an index outside the new tree falls
// back to the data folder at 3. When reading fails, the nodes gathered so far remain usable.
void Manager::TreeViewRead(int index)
{
    nodes_.assign(1, Node{});
    nodes_.push_back({QStringLiteral("TEV8SVQZ"), 0});
    nodes_.push_back({QStringLiteral("QZ"), 1});
    nodes_.push_back({QStringLiteral("DATA"), 2});
    try {
        addFolders(localPath(s_, kDataFolder), 3);
    } catch (const std::exception& e) {
        platform::msgBox(QString::fromStdString(e.what()), mb::Critical, kErrorTitle);
    }
    selected_ = (index >= 1 && index < int(nodes_.size())) ? index : 3;
}

// Depth first, a parent before its children: DATA holding A (with A1) and B gives 4 = A, 5 = A1, 6
// = B, with parents 3, 4 and 3. Indices are passed on rather than references, because push_back
// may move the nodes.
void Manager::addFolders(const QString& local, int parent)
{
    for (const QString& f : treeChildFolders(local)) {
        nodes_.push_back({f, parent});
        addFolders(local + QLatin1Char('/') + f, int(nodes_.size()) - 1);
    }
}

// -1 stands for the selected node; an index outside the tree gives empty text. A folder A below
// the data node gives TEV8SVQZ\QZ\DATA\A, with a closing backslash for WithSeparator, the form
// that the register comparisons use.
QString Manager::TreeViewGetPath(TreePath sw, int c_idx) const
{
    const int idx = c_idx == -1 ? selected_ : c_idx;
    if ((sw != TreePath::WithSeparator && sw != TreePath::NoSeparator) || idx < 1 || idx >= int(nodes_.size()))
        return {};
    QStringList parts;
    for (int i = idx; i > 0; i = nodes_[i].parent)
        parts.prepend(nodes_[i].text);
    const QString path = parts.join(QLatin1Char('\\'));
    return sw == TreePath::WithSeparator ? path + QLatin1Char('\\') : path;
}

int Manager::parentOf(int index) const
{
    return index >= 1 && index < int(nodes_.size()) ? nodes_[index].parent : 0;
}

QString Manager::dataPlace() const
{
    return locationLine(s_, folder_);
}

QString Manager::activeName() const
{
    return rtrimmed(list_.text(ColName, list_.activeRow()));
}

void Manager::clearRemarks()
{
    remarks_.setText(1, 1, QString());
}

// Both handlers switch redrawing on again, because an error between the two setRedraw calls would
// otherwise leave the list frozen.
void Manager::BukkenListRead()
{
    folder_ = TreeViewGetPath(TreePath::WithSeparator);
    s_.bukkenFolder = folder_;
    try {
        // Lock rows hold database names, so the look-up further down goes through databaseOf.
        // Collecting them first saves a query per row.
        QSet<QString> locked;
        auto rs = sys(s_).query(QStringLiteral("SELECT DISTINCT ユーザー名, 工事名称 FROM 排他制御"));
        for (; !rs->eof(); rs->moveNext())
            locked.insert(textOf(rs->value(1)));
        rs.reset();

        list_.setRedraw(false);
        list_.clearBlock(platform::CellRange::rows(1, std::max(1, list_.maxRows())));
        list_.setMaxRows(0);
        filled_ = 0;
        const mdlChgSQL::DataTblRows rows = mdlChgSQL::DataTbl_Read(s_, QString(), 0);
        // Folders are compared in upper case, since the register and the tree may differ in letter
        // case. The rows of DataTbl_Read count from 1.
        const QString wanted = folder_.toUpper();
        std::vector<int> mine;
        for (int i = 1; i <= rows.count(); ++i)
            if (rows.folders[i].toUpper() == wanted)
                mine.push_back(i);
        // Blank rows pad a short list, so maxRows doesn't tell where the projects end; filled_
        // does, and sorting and colouring go by it.
        list_.setMaxRows(std::max<int>(int(mine.size()), kMinListRows));
        for (int i : mine) {
            ++filled_;
            list_.setText(ColNumber, filled_, rows.numbers[i]);
            list_.setText(ColName, filled_, rows.names[i]);
            list_.setText(ColState, filled_, locked.contains(databaseOf(rows.names[i])) ? kEditing : QString());
            const QDateTime& d = rows.dates[size_t(i)];
            list_.setText(ColDate, filled_, d.isValid() ? d.date().toString(QStringLiteral("yyyy/MM/dd")) : QString());
        }
        list_.setRedraw(true);
        // The first row is entered before sorting. readSort may then bring another project into
        // it, which is why txtName is read once more afterwards.
        list_.setActiveCell(1, 1);
        list_.setSelection(platform::CellRange::row(1));
        rowEntered(1, 1);
        readSort();
        txtName = list_.text(ColName, list_.activeRow());
    } catch (const platform::Error& e) {
        list_.setRedraw(true);
        platform::msgBox(e.description());
    } catch (const std::exception& e) {
        list_.setRedraw(true);
        platform::msgBox(QString::fromStdString(e.what()));
    }
}

void Manager::BukkenColorRead()
{
    // Colours are matched by name and not by row, so this has to run again after each sort. The
    // reset comes first because rows without a stored colour are not visited below.
    list_.setBackColor(platform::CellRange::all(), windowBack);
    try {
        auto rs = sys(s_).query(QStringLiteral("SELECT 物件名, 背景色 FROM DATATBL WHERE 物件フォルダ = ? AND 背景色 IS NOT NULL"),
                                {Value(folder_)});
        std::vector<std::pair<QString, int>> colours;
        for (; !rs->eof(); rs->moveNext())
            colours.emplace_back(rtrimmed(textOf(rs->value(0))), int(rs->value(1).toInt()));
        for (int r = 1; r <= filled_; ++r) {
            const QString name = rtrimmed(list_.text(ColName, r));
            for (const auto& [n, rgb] : colours)
                if (n == name) {
                    list_.setBackColor(platform::CellRange::row(r), rgbColor(rgb));
                    break;
                }
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kErrorTitle);
    }
}

// Returns 0 when a row was found and 1 when not. The search runs from s_row to the end without
// starting over, so the row after the last hit continues it. With Contains, an empty text matches
// the first row tried.
int Manager::BukkenListRowSelect(NameMatch sw, const QString& s_nm, int s_row)
{
    for (int r = std::max(1, s_row); r <= list_.maxRows(); ++r) {
        const QString name = list_.text(ColName, r);
        const bool match = sw == NameMatch::Contains ? name.contains(s_nm) : rtrimmed(name) == rtrimmed(s_nm);
        if (!match)
            continue;
        list_.setActiveCell(std::max(1, list_.activeCol()), r);
        list_.setSelection(platform::CellRange::row(r));
        txtName = name;
        return 0;
    }
    return 1;
}

// Writes only when the register has a row for the name; otherwise the old text would stay, and so
// callers clear the cell first.
void Manager::Biko_Dsp(int d_row)
{
    const QString name = list_.text(ColName, d_row);
    if (name.trimmed().isEmpty())
        return;
    try {
        auto rs = sys(s_).query(QStringLiteral("SELECT 備考 FROM DATATBL WHERE 物件名 = ?"), {Value(name)});
        if (!rs->eof())
            remarks_.setText(1, 1, textOf(rs->value(0)));
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kErrorTitle);
    }
}

// Row 0 holds the headings and is ignored. Column 0 changes the current name but leaves the
// remarks as they are.
void Manager::rowEntered(int col, int row)
{
    if (row <= 0)
        return;
    txtName = list_.text(ColName, row);
    if (col > 0) {
        clearRemarks();
        Biko_Dsp(row);
    }
}

void Manager::readSort()
{
    const QString file = settingsFile();
    QString sort = func::ReadIni(file, kSection, QStringLiteral("SORT"));
    if (sort.isEmpty())
        sort = QStringLiteral("1121");
    QString click = func::ReadIni(file, kSection, QStringLiteral("CLICK"));
    if (click.isEmpty())
        click = QStringLiteral("3");
    bool numeric = false;
    const int c = click.trimmed().toInt(&numeric);
    if (sort.size() == 4 && numeric) {
        // headerClick turns the clicked column's direction over, so the opposite of the stored one
        // is set here: with the defaults, column 3 is stored as 2, becomes 1 here and 2 again in
        // headerClick.
        for (int i = 1; i <= 4; ++i)
            dir_[i] = sort.at(i - 1) == QLatin1Char('1') ? 2 : 1;
        headerClick(c);
    } else {
        // Settings that can't be used end in the same sort as the defaults, column 3 with
        // direction 2.
        dir_[1] = 2, dir_[2] = 2, dir_[3] = 1, dir_[4] = 2;
        headerClick(3);
    }
}

// Column 0 sorts again by the last column without turning its direction; a column from 1 to 4 is
// turned over first. Projects move while the active row stays, so colours, remarks and txtName are
// all taken anew after the sort. The state is written out each time for the next readSort.
void Manager::headerClick(int col)
{
    if (col < 0 || col > 4)
        return;
    if (col >= 1) {
        dir_[col] = dir_[col] == 1 ? 2 : 1;
        sortCol_ = col;
    }
    // Limited to the filled rows, so that the blank padding rows stay at the bottom.
    if (filled_ > 1)
        list_.sortRows(1, filled_, {platform::SortKey{sortCol_, dir_[sortCol_] == 1}});
    BukkenColorRead();
    clearRemarks();
    Biko_Dsp(list_.activeRow());
    const QString file = settingsFile();
    func::WriteIni(file, kSection, QStringLiteral("SORT"),
                   QStringLiteral("%1%2%3%4").arg(dir_[1]).arg(dir_[2]).arg(dir_[3]).arg(dir_[4]));
    func::WriteIni(file, kSection, QStringLiteral("CLICK"), QString::number(sortCol_));
    txtName = list_.text(ColName, list_.activeRow());
}

// True means that the lock is held and the cell is open; the caller then has to finish with
// endRemarksEdit, which gives the lock back. A blank row returns false without a box.
bool Manager::startRemarksEdit()
{
    const QString name = activeName();
    if (name.trimmed().isEmpty())
        return false;
    if (mdlChgSQL::HaitaLock(s_, app::LockKind::Biko, databaseOf(name)) == app::LockResult::Busy) {
        busyBox(s_);
        return false;
    }
    remarksProject_ = name;
    remarksOpen_ = true;
    remarks_.setLocked(platform::CellRange::all(), false);
    return true;
}

// The flag makes a second call do nothing, so one edit is saved and unlocked once. The remarks are
// written before the lock is released, so whoever takes it next finds the new text.
void Manager::endRemarksEdit(const QString& text)
{
    if (!remarksOpen_)
        return;
    remarksOpen_ = false;
    remarks_.setLocked(platform::CellRange::all(), true);
    // The row the edit was opened for: a click on another row while the
    // cell was open must not put these remarks on that project.
    const QString name = remarksProject_;
    if (name.trimmed().isEmpty())
        return;
    app::DataTblFields f;
    f.biko = text;
    app::Upd_DataTbl(s_, app::DataTblUpdate, name, std::nullopt, {}, f);
    mdlChgSQL::HaitaUnlock(s_, app::LockKind::Biko, databaseOf(name));
}

app::LockResult Manager::HaitaLockMst(app::LockKind kind, const QString& db, bool force)
{
    return mdlChgSQL::HaitaLockMst(s_, kind, db, force);
}

// Kozo leaves the switch and shares the last return, so a value outside the enum still gets a
// valid lock.
SmallMasterLock smallMasterLock(SmallMaster which)
{
    switch (which) {
    case SmallMaster::Tani: return {app::LockKind::TaniMst, QString::fromUtf16(schema::kUnitMaster)};
    case SmallMaster::Yoto: return {app::LockKind::YotoMst, QString::fromUtf16(schema::kUseMaster)};
    case SmallMaster::Kozo: break;
    }
    return {app::LockKind::KozoMst, QString::fromUtf16(schema::kStructureMaster)};
}

namespace {

// The check for other operations comes first, and || stops there when it is Busy, so no lock is
// taken in that case. True leaves the lock held, and releasing it is up to the caller. A database
// error counts as not locked.
bool takeMasterLock(app::AppState& s, app::LockKind code, const QString& db)
{
    try {
        if (mdlChgSQL::HaitaChkOther(s, code, db) == app::LockResult::Busy || mdlChgSQL::HaitaLockMst(s, code, db, false) == app::LockResult::Busy) {
            busyBox(s);
            return false;
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kErrorTitle);
        return false;
    }
    return true;
}

} // namespace

bool TakeMasterLock(Manager& m, app::LockKind code, const QString& db) { return takeMasterLock(m.state(), code, db); }
bool TakeMasterLock(app::AppState& s, app::LockKind code, const QString& db) { return takeMasterLock(s, code, db); }

void OpenSmallMaster(Manager& m, MasterEditors& editors, SmallMaster which, QWidget* parent)
{
    OpenSmallMaster(m.state(), editors, which, parent);
}

void OpenSmallMaster(app::AppState& s, MasterEditors& editors, SmallMaster which, QWidget* parent)
{
    if (!app::rights::check(s, app::rights::Need::Master))
        return;
    const SmallMasterLock lock = smallMasterLock(which);
    if (!takeMasterLock(s, lock.code, lock.database))
        return;
    // Gives the lock back however the function is left, also by an exception. It is held just as
    // long as showSmallMaster runs, so that call has to last until the user has finished editing.
    struct Release {
        app::AppState& s;
        const SmallMasterLock& lock;
        ~Release() { mdlChgSQL::HaitaUnlock(s, lock.code, lock.database); }
    } release{s, lock};
    editors.showSmallMaster(which, parent);
}

void OpenNameMaster(Manager& m, MasterEditors& editors, QWidget* parent)
{
    app::AppState& s = m.state();
    if (!app::rights::check(s, app::rights::Need::Master))
        return;
    QString db;
    try {
        // The name master's database is an option, so its name is read at each opening before the
        // lock can be taken on it.
        db = s.cnSystem->scalar(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")).toDisplayText().trimmed();
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kErrorTitle);
        return;
    }
    if (mdlChgSQL::NameMasterWindowTake(s, db) == app::LockResult::Busy) {
        busyBox(s);
        return;
    }
    // The same pattern as in OpenSmallMaster, with the name master's own pair of take and release.
    // `db` is declared earlier and so outlives this reference to it.
    struct Release {
        app::AppState& s;
        const QString& db;
        ~Release() { mdlChgSQL::NameMasterWindowRelease(s, db); }
    } release{s, db};
    editors.showNameMaster(parent);
}

void OpenSaimoku(Manager& m, MasterEditors& editors, QWidget* parent)
{
    app::AppState& s = m.state();
    try {
        // The system file check comes before the lock, and a Busy there keeps the lock from being
        // taken. The lock is still held when the editor is shown and isn't given back here.
        if (mdlChgSQL::SysFileChk(s, false) == app::LockResult::Busy || mdlChgSQL::HaitaLockKbn(s, app::LockKind::SaimokuSet, mdlChgSQL::kSysFile) == app::LockResult::Busy) {
            busyBox(s);
            return;
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kErrorTitle);
        return;
    }
    editors.showSaimoku(parent);
}

void OpenTateguKanren(Manager& m, MasterEditors& editors, QWidget* parent)
{
    if (!app::rights::check(m.state(), app::rights::Need::Master))
        return;
    // Unlike OpenSmallMaster, this function keeps no guard: the lock is still held when it
    // returns.
    if (!takeMasterLock(m.state(), app::LockKind::TateguKanrenMst, mdlChgSQL::kTateguMstDB))
        return;
    editors.showTateguKanren(parent);
}

void OpenSugatazu(Manager& m, MasterEditors& editors, QWidget* parent)
{
    if (!app::rights::check(m.state(), app::rights::Need::Master))
        return;
    if (!takeMasterLock(m.state(), app::LockKind::SugatazuMst, mdlChgSQL::kSugatazuMstDB))
        return;
    editors.showElevationMaster(parent);
}

// The two flags are systemFile and otherOperations, which choose the extra checks in OpenSettings.
// The last three windows share the CodeSet lock.
SettingsLock settingsLock(SettingsWindow which)
{
    switch (which) {
    case SettingsWindow::NameMasterSettings: return {app::LockKind::MeishoTorikomiSet, QString(), false, false};
    case SettingsWindow::KamokuSet: return {app::LockKind::KamokuSet, mdlChgSQL::kKamokuSetDB, false, true};
    case SettingsWindow::Gakushu: return {app::LockKind::GakushuMst, QStringLiteral("Q80_学習ﾏｽﾀｰ"), false, false};
    case SettingsWindow::MasterEnvironment: return {app::LockKind::MstKankyo, mdlChgSQL::kSysFile, true, false};
    case SettingsWindow::Conditions: return {app::LockKind::JokenSet, mdlChgSQL::kSysFile, true, false};
    case SettingsWindow::Loss: return {app::LockKind::MokuzaiLoss, mdlChgSQL::kSysFile, true, false};
    case SettingsWindow::CodeSettings:
    case SettingsWindow::ErrorDisplay:
    case SettingsWindow::FormulaInputMode: break;
    }
    return {app::LockKind::CodeSet, mdlChgSQL::kSysFile, true, false};
}

void OpenSettings(Manager& m, MasterEditors& editors, SettingsWindow which, QWidget* parent)
{
    app::AppState& s = m.state();
    // The maintenance menu's 科目設定ﾏｽﾀｰ and 学習ﾏｽﾀｰ edit shared masters.
    if ((which == SettingsWindow::KamokuSet || which == SettingsWindow::Gakushu)
        && !app::rights::check(s, app::rights::Need::Master))
        return;
    const SettingsLock lock = settingsLock(which);
    // Which checks run depends on the window: Loss tests the system file and then locks, KamokuSet
    // tests for other operations and then locks, Gakushu goes straight to the lock. As each test
    // stands before the lock, a Busy answer leaves nothing to release.
    try {
        if (lock.systemFile && mdlChgSQL::SysFileChk(s, false) == app::LockResult::Busy) {
            platform::msgBox(QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。"), mb::Exclamation,
                             kConfirmTitle);
            return;
        }
        if ((lock.otherOperations && mdlChgSQL::HaitaChkOther(s, lock.code, lock.database) == app::LockResult::Busy) ||
            m.HaitaLockMst(lock.code, lock.database) == app::LockResult::Busy) {
            busyBox(s);
            return;
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kErrorTitle);
        return;
    }
    editors.showSettings(which, parent);
}

// loginFolderNode reads this value back to find the folder for the user's next start.
void Manager::SaveLoginBukkenFolder()
{
    try {
        sys(s_).execute(QStringLiteral("UPDATE ログイン SET 物件フォルダ = ? WHERE ユーザー名 = ?"),
                        {Value(folder_), Value(s_.loginName)});
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kErrorTitle);
    }
}

// Empty text means no objection, and a folder that isn't on the share gets that answer too. Only
// an empty folder may be renamed: register rows carry the folder path, and renameFolder changes
// none of them.
QString Manager::FolderRenameChk(const QString& path) const
{
    if (isSystemFolder(path))
        return QStringLiteral("システムフォルダは名前の変更はできません");
    const QString local = localPath(s_, path);
    const QDir dir(local);
    if (local.isEmpty() || !dir.exists())
        return {};
    if (!dir.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty())
        return QStringLiteral("フォルダ内に物件が存在するため名前の変更はできません");
    if (!dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        return QStringLiteral("サブフォルダが存在するため名前の変更はできません");
    return {};
}

bool Manager::selectedFolderExists()
{
    if (QDir(localPath(s_, TreeViewGetPath(TreePath::WithSeparator))).exists())
        return true;
    platform::msgBox(QStringLiteral("選択フォルダは存在しません．削除または名前の変更をされています"), mb::Exclamation,
                     kConfirmTitle);
    // The parent stands before its child in the node list, so its index still fits after the tree
    // has been rebuilt without the lost folder.
    TreeViewRead(parentOf(selected_));
    BukkenListRead();
    return false;
}

// Does not call FolderRenameChk; the caller has to ask that first. False without a box is possible
// too, when the parent has no local path or the rename itself fails.
bool Manager::renameFolder(int node, const QString& newName)
{
    if (!app::rights::check(s_, app::rights::Need::Folder))
        return false;
    static const QString bad = QStringLiteral("\\/:;,*?<>|_\"");
    for (QChar ch : newName)
        if (bad.contains(ch)) {
            kyotu::SetMousePos(0, 0);
            platform::msgBox(QStringLiteral("名前に次の文字は使用できません.\r\\/:,;*?\"<>|_"), mb::Critical,
                             kConfirmTitle);
            return false;
        }
    // Tests both the plain space and the full-width one, U+3000.
    if (newName.contains(QLatin1Char(' ')) || newName.contains(QChar(0x3000))) {
        kyotu::SetMousePos(0, 0);
        platform::msgBox(QStringLiteral("名前にｽﾍﾟｰｽは使用できません."), mb::Critical, kConfirmTitle);
        return false;
    }
    if (platform::isReservedDeviceName(newName) || newName.contains(QChar(0))) {
        kyotu::SetMousePos(0, 0);
        platform::msgBox(platform::unusableNameText(newName), mb::Critical, kConfirmTitle);
        return false;
    }
    // An empty name or a path step would leave the parent folder: refused
    // as a name that exists.
    const QString parentPath = TreeViewGetPath(TreePath::WithSeparator, parentOf(node));
    const QString parentLocal = localPath(s_, parentPath);
    if (parentLocal.isEmpty())
        return false;
    const QString target = parentLocal + QLatin1Char('/') + newName;
    if (newName.isEmpty() || newName == QStringLiteral(".") || newName == QStringLiteral("..") ||
        QFileInfo::exists(target)) {
        platform::msgBox(QStringLiteral("フォルダ '") + newName + QStringLiteral("' は既に存在します"), mb::Exclamation,
                         kConfirmTitle);
        return false;
    }
    const QString source = localPath(s_, TreeViewGetPath(TreePath::NoSeparator, node));
    if (!QDir().rename(source, target))
        return false;
    // The node is changed in place, so all indices stay valid and paths built from the node texts
    // follow at once.
    nodes_[node].text = newName;
    s_.bukkenFolder = parentPath + newName + QLatin1Char('\\');
    if (node == selected_)
        folder_ = s_.bukkenFolder;
    return true;
}

// Passes the locks taken while the project was created on to the opener, together with the flag
// that they are already held.
OpenRequest createdProjectRequest(const QString& projectName, const NewProjectResult& created)
{
    OpenRequest r;
    r.projectName = projectName;
    r.locksHeld = true;
    r.heldMasters = created.masters;
    if (created.outlineLocked)
        r.heldCodes << app::LockKind::KyotuGaiyo;
    return r;
}

bool Manager::df_open()
{
    const QString name = txtName.trimmed();
    if (name.isEmpty())
        return false;
    try {
        if (!opener_)
            return false;
        OpenRequest r;
        r.projectName = txtName;
        if (opener_->open(r))
            return true;
        // A project that didn't open may have changed since the list was read, so the list is
        // brought up to date.
        refreshList();
        return false;
    } catch (...) {
        return false; // passed over, as the open command does
    }
}

// Tests the register row, then the file on the share, then the characters of the name, and only
// then asks the opener. A missing row and a missing file get the same message; a row without a
// folder ends quietly.
bool Manager::openRecent(const QString& c)
{
    QString folder;
    bool found = false;
    try {
        auto rs = sys(s_).query(QStringLiteral("SELECT 物件フォルダ FROM DATATBL WHERE 物件名 = ?"), {Value(c)});
        if (!rs->eof()) {
            found = true;
            folder = textOf(rs->value(0));
            if (folder.isEmpty())
                return false;
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kErrorTitle);
        return false;
    }
    const QString file = localPath(s_, folder + databaseOf(c) + QStringLiteral(".mdf"));
    const QFileInfo fi(file);
    bool exists = fi.exists();
    if (!exists && fi.dir().exists()) {
        // The share's files match without regard to case.
        for (const QString& n : fi.dir().entryList(QDir::Files))
            exists = exists || n.compare(fi.fileName(), Qt::CaseInsensitive) == 0;
    }
    if (!found || !exists) {
        kyotu::SetMousePos(0, 0);
        platform::msgBox(QStringLiteral("ﾌｧｲﾙ名「") + c + QStringLiteral("」は見つかりませんでした。"), mb::Exclamation,
                         kConfirmTitle);
        return false;
    }
    if (func::HasNameBadChar(c)) {
        platform::msgBox(QStringLiteral("ファイル名に ，または ’またはスペースが含まれています。\rファイル名を変更してください。"),
                         mb::Exclamation, QStringLiteral("開く"));
        return false;
    }
    if (!opener_)
        return false;
    try {
        OpenRequest r;
        r.projectName = c;
        r.refuseWhileSummaryEdit = true;
        return opener_->open(r);
    } catch (...) {
        platform::msgBox(QStringLiteral("このファイルのオープンに失敗しました\r") + c, 0, kConfirmTitle);
        return false;
    }
}

// A warning and not a condition: failures are swallowed so that the check can't hold up its
// caller. A value of 99.9 warns, 100 doesn't, and a missing or empty value is passed over.
void Manager::DiskSpace_Check(app::AppState& s)
{
    try {
        if (!modDBCommon::DiskYoryo_Open(s))
            return;
        auto* c = modDBCommon::Get(s, modDBCommon::Shared::DiskYoryo);
        if (c) {
            auto rs = c->query(QStringLiteral("SELECT * FROM 空き容量"));
            if (!rs->eof()) {
                const Value v = rs->value(QStringLiteral("空き容量"));
                if (!v.isNull() && !v.isEmpty() && v.toDouble() < 100)
                    platform::msgBox(QStringLiteral("ﾄﾞﾗｲﾌﾞに100MB以上のﾃﾞｨｽｸ空領域が必要です"), mb::Critical, kConfirmTitle);
            }
        }
    } catch (...) {
        // every failure is passed over
    }
    // Has a try of its own and also runs after a failed read, so that the shared connection
    // doesn't stay open.
    try {
        modDBCommon::DiskYoryo_Close(s);
    } catch (...) {
    }
}

void Manager::setMoveFiles(const QStringList& folders, const QStringList& names)
{
    moveFolders = folders;
    moveNames = names;
    // Called after both lists are stored, so a handler that reads them sees the new content. The
    // callback may be unset.
    if (moveEnabled)
        moveEnabled(!names.isEmpty());
}

// The tree has to be read before this call. A user without a row starts from kDbFolder and one
// with Null from kDataFolder. A folder that matches no node, for instance one deleted in the
// meantime, leads to node 3, the data folder.
int Manager::loginFolderNode()
{
    QString folder = kDbFolder;
    try {
        auto rs = sys(s_).query(QStringLiteral("SELECT 物件フォルダ FROM ログイン WHERE ユーザー名 = ?"), {Value(s_.loginName)});
        if (!rs->eof())
            folder = rs->value(0).isNull() ? kDataFolder : textOf(rs->value(0));
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kErrorTitle);
    }
    for (int i = 1; i < int(nodes_.size()); ++i)
        if (TreeViewGetPath(TreePath::WithSeparator, i) == folder)
            return i;
    return 3;
}

} // namespace projects

