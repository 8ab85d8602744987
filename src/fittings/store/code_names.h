#pragma once
// The code and name lists of the fittings screens: inside/outside and
// material class (fixed), the project's finish classes, the units, the
// cost items and the summary codes allowed under each cost item. One value
// per open editor (no process-wide lists); the store looks names up in it
// when it fills grids and turns names back into codes when it saves.
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <map>
#include <vector>

namespace fittings::store {

// Adds to `names` the building types' names of the type name table of `c`
// (`分類3` to `分類名称`, both trimmed) for the codes it does not hold yet:
// called with the project, then with the name master, a code takes the
// project's name, else the master's. Database errors go to the caller.
void addBuildingTypeNames(platform::db::Connection& c, QHash<QString, QString>& names);

struct CodeName {
    QString code, name;
};

struct CodeNames {
    std::vector<CodeName> naigai;   // "0" 内部, "1" 外部, "2" 共用
    std::vector<CodeName> bunrui;   // material classes in list order 1 2 3 4 5 7 6
    std::vector<CodeName> siageKbn; // finish classes of the project
    std::vector<CodeName> tani;     // units with a name
    std::vector<CodeName> kamoku;   // cost items, three-digit codes
    // The summary codes allowed under a cost item (its number 0 to 999),
    // in order (KamokuSyukeiArr); a cost item without an entry takes
    // `syukeiOther` (the list of cost item 000), a blank or non-numeric one
    // counts as 000.
    std::map<int, std::vector<CodeName>> syukei;
    std::vector<CodeName> syukeiOther;

    // The summary list of a cost item (SyukeiArr after Set_SyukeiCombo).
    const std::vector<CodeName>& syukeiOf(const QString& costItem) const;

    // The fixed lists only (inside/outside and material class).
    static CodeNames fixedLists();

    // Lookups: "" when nothing matches or the argument is blank. The
    // inside/outside name of one blank is 共用, as stored.
    QString naigaiName(const QString& code) const;
    QString naigaiCode(const QString& name) const;
    QString bunruiName(const QString& code) const;
    QString bunruiCode(const QString& name) const;
    // The class a typed key "1" to "7" picks: the name at that position of
    // the list (6 gives 内装, 7 その他); empty for any other text.
    QString bunruiAtKey(const QString& typed) const;
    QString siageKbnName(const QString& code) const;
    QString siageKbnCode(const QString& name) const;
    QString taniName(const QString& code) const;
    QString taniCode(const QString& name) const;
    // The unit a key picks from the unit list: "0" to "9" items 1 to 10,
    // "A" to "Z" (either case) items 11 to 36; none when the list is shorter.
    const CodeName* unitOfKey(int key) const;
    QString kamokuName(const QString& code) const;
    QString syukeiName(const QString& costItem, const QString& code) const;
    // The drop-down list of a cost item's summary codes: code, three
    // blanks, name and a TAB for each.
    QString syukeiList(const QString& costItem) const;
};

// The lists of a project: the fixed ones, its finish classes (O_概要２),
// its cost items (KamokuArr_Create over the project and `nameMaster`), and
// the units of `units` (単位ﾏｽﾀｰ) when given. A table that cannot be read
// leaves its list empty.
CodeNames ReadCodeNames(platform::db::Connection& project, platform::db::Connection* units,
                        platform::db::Connection* nameMaster);

// The building types of the project (ﾀｲﾌﾟｺｰﾄﾞ of O_建物ﾀｲﾌﾟA4 in the
// order of 連番 and 枝番, each once), a blank first: the drop-down of the
// floor columns of a take-off by type. A table that cannot be read gives
// the blank alone.
QStringList ReadTypeCodes(platform::db::Connection& project);

// KamokuArr_Create: the cost-item list rebuilt from 科目名称 of `project`
// and then of `nameMaster` (either may be null): each code of three digits
// once, in code order, the project's name winning over the master's. A
// source that cannot be read adds nothing.
void KamokuArr_Create(CodeNames& n, platform::db::Connection* project, platform::db::Connection* nameMaster);

// KamokuSyukeiArr_Create: the summary lists of `n` rebuilt. With `project`
// from its cost-item structure (O_概要３ in the layout of
// V4_Opt_科目別集計ﾀｲﾌﾟ), named from its 集計名称 and then from the name
// master's; without one every cost item gets the full list of the name
// master's summary names (SyukeiAllArr: a blank item, then every code 01 to
// 99 that has a name). A summary code c is named by the 集計名称 row whose
// 分類3 ends with c as three digits ("  1" and "01" by "001"); list codes
// are two digits ("01"). Answers false when the layout option has no row or
// value (every cost item then has the full list). Database errors reach
// the caller.
bool KamokuSyukeiArr_Create(CodeNames& n, platform::db::Connection* project, platform::db::Connection* nameMaster);

} // namespace fittings::store
