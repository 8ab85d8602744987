#pragma once
// Copy, rename and delete of the shared masters kept as files of the share
// (`frm_MstEdit` "マスタ複写"): name masters in MEI and finish-list files in
// LIST, each `Q80_<name>.MDF` (the extension in any case), and the listing
// of such a folder (`name_master_list`).
//
// A copy is taken from the live source into a work file beside the target,
// checked, and only then put in the target's place: the source is never
// detached, and a target that is overwritten is set aside until the copy
// stands (a failure puts it back and attaches it again). A rename detaches
// the source, renames its file and attaches it under the new name; any
// failure renames the file back and attaches the source again. The master
// environment (`オプション` of the basic-information database) follows a
// rename of the master it names. Every refusal and failure shows its box.
#include "app/appstate.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace projects {

enum class MasterKind { Mei, List }; // name master (MEI), finish-list file (LIST)
enum class MasterAction { Copy, Rename, Delete };

// The window's caption for an action on a kind ("名称ﾏｽﾀｰ複写" ...).
QString MstEditCaption(MasterKind kind, MasterAction action);

struct MasterFile {
    QString name;  // without "Q80_" and extension
    QDate date;    // the file's date
};
// The database files (`*.MDF`, the extension in any case) of `folder`, each
// named without its extension, newest first, then by name. An unreadable
// folder gives none.
std::vector<MasterFile> MdfFiles(const QString& folder);
// The `Q80_*.MDF` files of the kind's folder (any case of the extension),
// newest first, then by name. An unreadable folder gives none.
std::vector<MasterFile> Mst_Read_Proc(const app::AppState& s, MasterKind kind);

// The name typed into the new-name box as the box keeps it: the dropped
// characters (blank, " ' * , . / : ; < > ? \ | and U+00A0) left out, cut to
// 28 bytes without splitting a double-byte character.
QString MstNewNameFilter(const QString& typed);

enum class MstEditOutcome { Stopped, Done, Failed };
// The action on master `source` (without "Q80_"); `typedNew` for a copy or
// rename. Stopped: refused by a check (the window stays open); Done and
// Failed: reported (the window closes).
MstEditOutcome MstEditRun(app::AppState& s, MasterKind kind, MasterAction action, const QString& source,
                          const QString& typedNew = {});

// A master made from data read from outside (a master exchange archive):
// its data file is built as a work file beside its place in the kind's
// folder, either from the kind's template (`fromFile` empty) or as a copy
// of the database file `fromFile`, and handed to `fill` (which writes it in
// its own transaction and throws platform::Error at the first fault); only
// then is it put in place and attached through the file journal, so a
// failure or a kill leaves no data file, no attached database and no work
// file. `database` is "Q80_<name>". Exists: a master of that name is there
// already (nothing done, no message); Failed: after the message of the
// failure (the filler's text as it stands).
enum class FilledMasterOutcome { Created, Exists, Failed };
FilledMasterOutcome CreateFilledMaster(app::AppState& s, MasterKind kind, const QString& database, const QString& fromFile,
                                       const std::function<void(platform::db::Connection&)>& fill);

} // namespace projects
