#pragma once
// The other-project picker without its window (`frmDoc`): the server's
// share root, the folder tree of its data share, the project register of
// its basic-information database and the project list of a folder with its
// header sorts. The window (docking/ui/frm_doc.h) shows what this holds.
//
// Paths are kept in their stored form, with "\" ("\\host\TEV8SVQZ\QZ\DATA\a\");
// platform::paths::fromWindows maps them onto this machine.
#include "app/appstate.h"
#include "app/register.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace platform::db { class Connection; }

namespace docking {

inline const QString kDataShare = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\");

// The share root of `server` (`OtherShareRoot`): "\\(local)\" for the
// embedded server, whose share this installation's settings give; for a
// server on this computer (`computer`) the share its settings give, else
// its stored server drive; otherwise "\\" + host + "\" with the host the
// server's name up to its first "\".
QString OtherShareRoot(const QString& server, const QString& serverDrive, const QString& computer);

// The folder of this machine a stored path names (a "\\host\" share, a
// drive path, or a server drive that is a path of this machine followed by
// "\" components); empty when its share is not reachable.
QString localFolder(const QString& stored);

// One item of the folder combo: key (full path ending in "\"), the text
// shown (last component) and its indentation (0 for DATA, 2 for a folder
// directly below it, one more per level).
struct FolderItem {
    QString key;
    QString text;
    int indent = 0;
};
// `Set_Imcombo_Txt`: the last component of `path` (a trailing "\" ignored)
// into `path`; returns its indentation below "…\DATA\".
int Set_Imcombo_Txt(QString& path);
// `Set_ImCombo`: the root item, then every folder below
// <shareRoot>TEV8SVQZ\QZ\DATA\ sorted by full path. A folder whose full path
// reaches 256 bytes in Shift-JIS is left out with everything below it.
std::vector<FolderItem> Set_ImCombo(const QString& shareRoot);

// One project of the register.
using RegisterRow = app::DataTblRow;
// `OtherGetDataTbl`: the rows of `DATATBL` on `kihon`, filtered by name and
// date when given (bound values) and ordered by name and date with order 1.
// Errors are thrown (platform::Error).
std::vector<RegisterRow> OtherGetDataTbl(platform::db::Connection& kihon, const QString& name = {},
                                         const QDate& date = {}, int order = 0);

// The project list of one folder with its header sorts.
class ProjectList {
public:
    struct Row {
        QString name;
        QString date; // "YYYY/MM/DD"
    };
    // `Set_DocList`: the rows of `selFolder` (the register folder compared
    // by the width fold and without regard to case), newest first, then by
    // name; the header orders start anew.
    void fill(const std::vector<RegisterRow>& rows, const QString& selFolder);
    // A header click (1 name, 2 date): the name column descending first,
    // the date column ascending first, each alternating; the name
    // ascending stays the second key.
    void sortBy(int column);
    const std::vector<Row>& rows() const { return rows_; }
    int SortOrdName = 1;
    int SortOrdDate = 2;

private:
    std::vector<Row> rows_;
};

// `Set_Combo` without the window: the connection to the basic-information
// database of `server` (signed-in login, the server's settings), its
// server drive and share root. Failures carry the message the window shows.
struct ServerOpen {
    std::unique_ptr<platform::db::Connection> kihon; // null on failure
    QString shareRoot;
    QString serverDrive;
    QString message; // empty when the server and its share are usable
};
ServerOpen openServer(app::AppState& s, const QString& server);

} // namespace docking
