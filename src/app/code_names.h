#pragma once
// Code-to-name lookups over the twelve name tables (the project's own names
// first, then the name master's), the work type of a cost item, the finish
// classes of the project with their names and defaults, and the reader of
// one automatic formula.
//
// The lookups read through the shared connections of the project, the name
// master and the unit master. None of them shows a message; a failing query
// is thrown (platform::Error).
#include "app/appstate.h"
#include "app/name_sources.h"
#include "app/project_options.h"
#include "platform/value.h"

#include <QMap>
#include <QString>
#include <optional>
#include <vector>

namespace app {

// Lookup kinds of Code_To_Name.
enum CodeNameKind : int {
    NameShumoku = 1,  // 種目名称, code width 2, 分類1
    NameBubun = 2,    // 部分名称, 3, 分類3
    NameKamoku = 3,   // 科目名称, 3, 分類2
    NameBui = 4,      // 部位名称, 3, 分類3
    NameShukei = 5,   // 集計名称, 2, 分類3 ending in the code
    NameType = 6,     // ﾀｲﾌﾟ名称, 3, 分類3
    NameHeya = 7,     // 部屋名称, 3, 分類3
    NameZairyo = 8,   // 材料名称, 6, 分類2 + 分類3
    NameTekiyo = 9,   // 摘要名称, 6, 分類2 + 分類3
    NameTani = 10,    // 単位ﾏｽﾀｰ, 単位ｺｰﾄﾞ as given
    NameBasho = 11,   // 場所名称, 3, 分類3
};

// The right-trimmed name of `code` in the name table of `kind`; "" when
// none is found. Except for kind 10 the code is first normalised
// (right-aligned in the kind's width, blanks as "0") and `code` receives
// that form; a code whose leading number is 0 finds nothing and reads
// nothing. `source` says where to look: the project then the name
// master, the project only, or the name master only. An unknown kind gives nothing at all (the caller's box stays as it is).
// A project whose table holds no row is not searched. Materials and
// remarks (8, 9) are looked up in the name master alone when no project
// is open.
enum class NameLookup { ProjectThenMaster = 0, ProjectOnly = 1, MasterOnly = 2 };
std::optional<QString> Code_To_Name(const NameSources& s, QString& code, int kind,
                                    NameLookup source = NameLookup::ProjectThenMaster);

// The work type (`分類1`) of a cost item, right-aligned in 3 characters;
// " 20" for a code that is 0 or blank, an unknown cost item and a work type
// that is 0 or blank.
QString Get_KamokuShumoku(const NameSources& s, const QString& costItemCode);

} // namespace app

namespace app {

// The finish class of a row: the class itself when it is neither blank
// nor "0"; otherwise the project's default by kind: kind 1 the exterior
// default for the inside/outside flag "1", else the interior one; kinds 2
// and 3 the exterior default for floor "GG", the miscellaneous one for
// "ZZ", else the interior one; other kinds the interior one. Defaults come
// from the project's options (app::Read_OptV4Switches). A class that is no number is
// error 13.
int Get_SiageKbnDef(const app::ProjectOptions& options, int kind, const QString& finishClass, const QString& floorCode,
                    const QString& insideOutside);

struct SiageKbnName {
    QString code; // as stored
    QString name; // padded to at least 10 bytes
};
// The finish classes of the project loaded by Read_SiageKbnArr, in code
// order (the first is element 0).
std::vector<SiageKbnName>& SiageKbnNameArr();
// Load loads the array (names from the project's `区分名称`, else the
// name master's; 10 blanks when neither has one), Clear empties it; any
// other value does nothing.
enum class KbnArr { Clear = 0, Load = 1 };
void Read_SiageKbnArr(const app::NameSources& s, KbnArr mode);

// Adds the project's finish classes (key: the code right-aligned in 3
// characters, item: `仕上区分名称`) when the finish-class summing of the
// work kind is on; otherwise `dict` is left as it is. A code that the
// dictionary or `O_概要２` holds twice is error 457.
void Set_SiageKbnCombo(const app::NameSources& s, QMap<QString, QString>& dict, int workKind);

// `演算式` of the automatic formula of a type (a number cut to a whole
// number; anything else type 0) and code; "" when none.
QString Get_AutoShiki(const app::NameSources& s, const platform::Value& formulaType, int code);

} // namespace app
