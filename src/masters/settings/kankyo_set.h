#pragma once
// The master environment (`kankyo_set` "マスター環境設定"): the name master
// and the finish-list file that one option row `オプション` names, either the
// system defaults' row (basic information, copied into every new project)
// or the open project's row, whose masters are switched at once.
//
// Names are whole database names: "Q80_" + name for this system's own
// masters, "T30_" / "T40_" + name for a name master of the maker's
// estimating program, which lies on the server `名称ﾏｽﾀｰserver名` names.
// A save checks both names (length, file, for a project the key table),
// creates the three short name tables in an estimating program's master
// first, and writes the row only when all of that succeeded.
#include "app/appstate.h"
#include "platform/db/connection.h"

#include <QString>

class QWidget;

namespace app {
class OpenProject;
}

namespace MstKankyo {

// Kinds of name master as the chooser knows them.
enum Kind : int { KindNone = 0, KindOwn = 4, KindT30 = 5, KindT40 = 6 };

// The three stored values of the row (trimmed; empty for Null or no row).
struct Names {
    QString meisho, list, server;
};
// The first option row of `target`. Errors are thrown.
Names read(platform::db::Connection& target);

// The chooser kind of a stored name: 4 for "Q80_" or a name beginning with
// "Q", 5 for "T30_", 6 for "T40_"; else `last` (the kind chosen last).
int kindOfName(const QString& database, int last);
// The prefix a save puts before the typed name: "T30_" for 5, "T40_" for 6,
// "Q80_" for another chosen kind, else the first four characters of the
// current name master ("Q80_" when there is none).
QString prefixFor(int chosenKind, const QString& currentMaster);

// The folder of the finish-list files (TEV8SVQZ/QZ/LIST of the signed-in share).
QString finishListFolder(const app::AppState& s);

// What the window hands to a save.
struct Request {
    QString text1;            // the name master without prefix (as typed)
    QString text5;            // the finish-list file without prefix
    int chosenKind = KindNone; // the kind chosen last in the chooser, 0 when unused
    QString server;           // the hidden server box
    QString currentMaster;    // the name master read at load (with prefix)
};

// Checks and saves the request into the row of `target`; with `project`
// (the open project whose row `target` holds) the project's key tables are
// checked too, its in-use marks move to the new masters and its master
// connections are opened again on them. Every refusal and failure shows its
// box; false keeps the window open with what was typed, nothing written.
bool save(app::AppState& s, platform::db::Connection& target, const Request& r, app::OpenProject* project);

// The choosers the window opens from its boxes, implemented by the screens
// that list the master files.
class Choosers {
public:
    virtual ~Choosers() = default;
    struct NameMaster {
        int kind = KindNone; // the chooser's kind when it closed
        QString server;      // the server it listed
        QString file;        // "<database>.mdf"; empty when nothing was chosen
    };
    // The name-master chooser in mode `kind` (4, 5 or 6) over `server`.
    virtual NameMaster chooseNameMaster(int kind, const QString& server, QWidget* parent) = 0;
    // The finish-list chooser: "Q80_<name>.mdf", empty when nothing was chosen.
    virtual QString chooseFinishList(QWidget* parent) = 0;
};

} // namespace MstKankyo
