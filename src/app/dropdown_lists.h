#pragma once
// The item texts of the drop-down columns of the entry grids: users, part
// codes, units, portions, building types, floors, finish classes and
// automatic formulas. A grid's drop-down column takes its items as one text
// with the items separated by TAB; most lists begin with a blank item so
// that the user can choose nothing.
//
// The builders read the project, the name master and the unit master
// through the connections of their sources (an open project's own, or the
// state's, opened on first use) and the logins through the sign-in
// connection. Failures are thrown (platform::Error).
#include "app/name_sources.h"

#include <QString>

namespace app {

// "" then TAB and the name of every login.
QString Get_UserList(const app::NameSources& s);
// 8 blanks and TAB, then per part code 001-999 that has a name (the
// project's, else the name master's, right-trimmed): the code, a blank,
// the name and TAB.
QString Get_BuiCdList(const app::NameSources& s);
// 26 blanks and TAB, then per part code: the name padded to 24 bytes, a
// blank, the code and TAB.
QString Get_BuiList(const app::NameSources& s);
// The same list from the name master alone (the finish-list file's grid,
// which has no project): per part code 001-999 with a master name, the name
// fitted to 24 bytes, a blank and the code right-aligned in three with
// leading blanks ("  7").
QString Get_MasterBuiList(platform::db::Connection& nameMaster);
// A blank and TAB, then per unit in code order up to the last named one:
// its name and TAB (an unnamed unit before it is an empty item).
QString Get_TaniList(const app::NameSources& s);
// The same list from the given unit master.
QString Get_TaniList(platform::db::Connection& unitMaster);
// Per portion code of the building parts of the project (both code columns,
// blanks skipped), in outline order: the code and TAB.
QString Get_BubunCdList(const app::NameSources& s);
// 2 blanks and TAB, then per building type with a name: its code, a blank,
// the name and TAB.
QString Get_TypeList(const app::NameSources& s);
// 2 blanks and TAB, then the floors (division by floor, kind > 9), the
// building types (division by type) or nothing (no division), each with
// TAB; kind 11 ends with "外部", TAB and "雑". `division` is the project's
// option V4_Opt_階別指示 ("" by floor, "2" by type).
QString Get_FloorTypeList(const app::NameSources& s, const QString& division, int kind);
// The finish classes of the project when the summing switch of the work
// kind (-1 always, 0 interior, 1 exterior, 2 miscellaneous) is on: Names
// `width` blanks then TAB and the name per class, Codes "" then TAB and the
// code per class. Switch off: Names the blanks alone, Codes "". Any other
// value "".
enum class KbnList { Names = 0, Codes = 1 };
QString Get_SiageKbnList(const app::NameSources& s, int workKind, KbnList mode, int width);
// 17 blanks, then per automatic formula of the type (blank: type 0), in
// code order: TAB, the code, two full-width blanks, the formula and 12
// blanks. A type that is not a number is error 13.
QString Get_AutoShikiList(const app::NameSources& s, const QString& formulaType);

// Whether the finish-class summing of a work kind is on (-1 always; 0, 1, 2
// by the switches of `オプションＶ４` row キー 1, on when the value trimmed
// is 1; any other kind off).
bool SiageKbnSummingOn(const app::NameSources& s, int workKind);

} // namespace app
