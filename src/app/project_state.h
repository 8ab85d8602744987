#pragma once
// Questions asked about a project or a name before an operation: does the
// project hold type take-off data, was it created by version 7, must its
// results be recalculated, would a new name collide with a system database,
// a name master, a finish-list file or a project, and is a CAD link program
// installed.
#include "app/appstate.h"
#include "platform/db/connection.h"

#include <QString>

namespace app {

// True when the open project holds rows in `O_仕上拾D1TYPE`, `O_建具拾1TYPE`
// or `O_建具拾2TYPE`. Errors are thrown.
bool Has_TypeData(app::AppState& s);
// The same on the project connection `project`.
bool Has_TypeData(platform::db::Connection& project);

// True when the database of `c` was created by major version 7, or when its
// `バージョン` table has no row. Errors are thrown.
bool Is_CreatedByV7(platform::db::Connection& c);

// False when the project (its database name, or the path of its data file:
// the part after the last separator without ".001" and ".MDF") was last
// calculated successfully (outcome 1) by a version older than 7.0.5 and
// must be calculated again; true otherwise. The running version is written
// as major, minor and the revision in four digits ("700005"); a Null part
// counts as 0, and "000000" never asks for a recalculation. Any error (no
// database, no version row) is shown (critical icon) and gives true. The
// row is read on `project`, an open connection to it, when one is given.
bool Need_ReCalc(app::AppState& s, const QString& databaseOrPath, platform::db::Connection* project = nullptr);
// The text the callers show when Need_ReCalc gives false.
QString NeedReCalcMessage();

// Name checks of a full database name ("Q80_" + name). Each looks for the
// name's data file in MST, MEI and LIST (and Chk_MstName first in every
// project folder), shows the message of the first hit and gives false;
// true when the name is free.
bool Chk_NewName(app::AppState& s, const QString& database);
bool Chk_RestoreName(app::AppState& s, const QString& database);
// kind 1: a finish-list file name (LIST is searched, MEI is not); kind 2: a
// name-master name (MEI is searched, LIST is not).
bool Chk_MstName(app::AppState& s, const QString& database, int kind);

// True when the CAD link program of `index` (0 VADA32.exe, 1 QZVM31.exe,
// 2 DUZIV02.exe, 3 ZADAV01.exe) lies in TEV8/QZ/TEVCAD of the workstation
// folders; false for any other index.
bool Exists_CadExe(int index);

} // namespace app
