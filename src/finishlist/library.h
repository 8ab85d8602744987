#pragma once
// Finish-list files (仕上ﾘｽﾄﾌｧｲﾙ): libraries of finish-list lines kept in a
// database of their own (`O_仕上ﾘｽﾄB1`, `O_仕上ﾘｽﾄB2`), outside any
// project. A Library object holds what a library screen works on: the
// library's connection, its name master and unit master, and the name
// caches read from them (part names and units from the masters only).
//
// Maintenance works on the library the system-default options name (the
// `オプション` row of the basic-information database) through connections
// the object opens and closes itself, with no project open; reference
// borrows the open project's connections to the project's library.
//
// The maintenance lock is the row (login, "04", library database) of
// `排他制御`: taken before the screen opens, refused while another login
// holds "04" or any other operation (the in-use mark "99" aside) on that
// database, and released row by row for that database only.
#include "app/appstate.h"
#include "app/name_caches.h"
#include "app/shared_connections.h"
#include "finishlist/engine.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace finishlist {

class Library {
public:
    // The library of the system-default options with its own connections
    // (the name master on the server the options name). Nullptr after a
    // message naming the library and the setting to check, when a
    // connection fails or the library lacks the finish-list tables.
    static std::unique_ptr<Library> openDefault(app::AppState& s);
    // A library over connections owned by somebody else (the open project's).
    Library(QString database, platform::db::Connection& lines, platform::db::Connection* nameMaster,
            platform::db::Connection* unitMaster);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const QString& database() const { return database_; }
    platform::db::Connection& lines() { return *lines_; }
    platform::db::Connection* nameMaster() { return names_; }
    platform::db::Connection* unitMaster() { return units_; }
    // Cost-item and part names (kinds 3 and 4) and units (20) of the
    // masters, loaded on first use.
    const modMstBuf::MstBuf& caches();
    // A name by Code_To_Name kind (3 cost item, 4 part, 10 unit) from the
    // masters only; "" when none.
    QString codeName(int kind, const QString& code);

    // Whether `c` holds both finish-list tables.
    static bool hasListTables(platform::db::Connection& c);

private:
    Library() = default;
    QString database_;
    std::unique_ptr<modDBCommon::Connections> own_;
    platform::db::Connection* lines_ = nullptr;
    platform::db::Connection* names_ = nullptr;
    platform::db::Connection* units_ = nullptr;
    modMstBuf::MstBuf caches_;
    bool cachesLoaded_ = false;
};

// The library database named by the system-default options.
QString DefaultLibraryName(app::AppState& s);
// Takes "04" on `db` for the login: false (busy, the holder in
// s.haitaUser) while another login holds "04" or another operation but
// "99" there. Database errors go to the caller.
bool TakeLibraryLock(app::AppState& s, const QString& db);
// Deletes the login's row of "04" on `db` only.
void ReleaseLibraryLock(app::AppState& s, const QString& db);

// The nine generic finish classes of a library ("区分1" … "区分9", code "0").
std::vector<app::SiageKbnName> LibraryClasses();

// The part lists of the library screen: "     全　件" / "ALL", one entry
// per part of the lines ("  1  " + name, or "　　　" when the master lacks
// it) with its code zero-filled, then "     　　　" / "   ".
void SL_BuiComboSet(Library& lib, QStringList& texts, QStringList& codes);

// The drop-down lists of the library grid: parts from the name master
// alone (app::Get_MasterBuiList), units from the unit master; a master
// that is missing or cannot be read leaves its list with the blank item.
void SL_ComboListSet(Engine& e, Library& lib);

// The entries 部位追加 offers on the library screen, TAB-separated: every
// row of the name master's 部位名称 in its stored order, the code
// right-aligned in three with its leading zeros as blanks, two blanks and
// the name right-trimmed. Database errors go to the caller.
QString SL_BuiAddList(Library& lib);

// ---- the library browser (仕上ﾘｽﾄﾌｧｲﾙ参照 beside the timber take-off) ----

struct BrowserPart {
    QString name; // 分類名称 trimmed; "" for Null, " " when the master lacks it
    QString code; // three characters
};
// The parts of the library's lines in code order.
std::vector<BrowserPart> SList_Parts(Library& lib);
// One grid row per line of the part's finishes in finish-code and 枝番
// order: 1 the finish code as the finish list shows it (first line only),
// 2 material name, 3 spec name, 4 unit name, 5 the finish code zero-filled
// (every line). The grid gets max(50, lines) rows.
void SList_Load(Library& lib, const QString& part, platform::GridModel& grid);

// Position and size of the browser window (twips), kept by its opener for
// the program run.
struct BrowserGeometry {
    int left = 0, top = 0, width = 0, height = 0;
};
// The geometry the browser opens with: the kept one, or 10080 × 7110 at
// 50, 50 before the first close.
BrowserGeometry SList_OpenGeometry(const BrowserGeometry& kept);
// Whole grid rows for a window height: (height - panelTop - band - 480) /
// 240, at least 3.
int SList_GridRows(int windowHeight, int panelTop, int bandHeight);

} // namespace finishlist
