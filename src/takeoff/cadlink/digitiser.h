#pragma once
// The digitiser data of a project's drawing folder and their import into
// rooms and take-off lines.
//
// A data file TEVData<drawing>.DAT (Shift-JIS, TAB-separated, one row a
// line) holds "H" rows, each opening a room (class code, floor, room number,
// name, place, count, largest X and Y, ceiling and skirting in millimetres),
// and "D" rows, the measured lines of the room opened last (part code,
// finish code, -, -, formula, memo).
//
// The import runs in one transaction holding the room table's update lock:
// the chosen rooms are cleared with everything that belongs to them (or kept
// and updated), new rooms take keys and band positions from the largest
// stored ones, and every measured line becomes the lines of its finish in
// the finish list. Before anything is written, every room the import would
// clear or update is checked against the record locks of other logins: a
// room held elsewhere stops the import and is named. A database refusal
// rolls everything back and names the data row.
#include "platform/db/connection.h"
#include "takeoff/formula/d9_cal.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace Digitaiza {

// One row of a data file: its fields (field 1 = fields[0], the kind), the
// file's drawing and the row's line number in it.
struct DataRow {
    QStringList fields;
    QString drawing;
    int line = 0;
    // Field n (1-based); "" past the end.
    QString f(int n) const { return fields.value(n - 1); }
    bool isHeader() const { return f(1) == QStringLiteral("H"); }
};

// The methods of a room.
inline const QString kClearMethod = QStringLiteral("拾いデータを全てクリアして取込");
inline const QString kKeepMethod = QStringLiteral("拾いデータを全て残して取込");

// One row of the room list.
struct ListedRoom {
    bool ticked = true;
    bool locked = false;
    QString method = kClearMethod;
    QString naigai;    // 内部, 外部 (GG) or 雑 (ZZ)
    QString className; // the finish class's name
    QString classCode; // field 2
    QString floor;     // field 3, empty for GG and ZZ
    QString roomNo, name, place, count;
};

// The rows of the drawing folder's data files (those with their drawing), in
// file name order; a file that is not Shift-JIS text is passed over.
std::vector<DataRow> DataFile_Load(const QString& folder);
// The room list of the rows: one entry per H row, the class name from
// `classes` (code → name).
std::vector<ListedRoom> roomList(const std::vector<DataRow>& rows, const std::vector<std::pair<int, QString>>& classes);

// The finish classes (code, name) of O_概要２ in code order.
std::vector<std::pair<int, QString>> finishClasses(platform::db::Connection& project);
// The building types: code formatted with at least two digits → link key.
std::vector<std::pair<QString, long long>> buildingTypes(platform::db::Connection& project);

// Rooms with the same class, floor and number among the ticked ones: false
// at the first duplicate.
bool Dup_Check(const std::vector<ListedRoom>& rooms);
// タイプ別: rooms whose floor is no building type are cleared and locked;
// 階別: every room unlocked and ticked.
void applyDestination(std::vector<ListedRoom>& rooms, bool typeImport,
                      const std::vector<std::pair<QString, long long>>& types);

// The room header values as stored.
struct HeaderValues {
    int classCode = 0;
    QString floor1, roomNo, name, place, count, x, y, ceiling, skirting;
    double area = 0, perimeter = 0, wallArea = 0;
};
HeaderValues headerValues(const DataRow& h);

struct ImportRequest {
    std::vector<DataRow> rows;
    std::vector<ListedRoom> rooms;
    bool typeImport = false;
    QString login;                          // this login: its own record locks do not stop the import
    D9_Cal::Resolver* resolver = nullptr;   // fitting symbols of long formulas; null: 0
    std::function<void(const DataRow&)> beforeRow; // called before each data row is written (tests)
};

struct ImportResult {
    bool done = false;
    QString refusal; // the message when not done
    int rooms = 0, lines = 0;
};

ImportResult Import_Main(platform::db::Connection& project, const ImportRequest& request);

} // namespace Digitaiza
