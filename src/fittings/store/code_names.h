#pragma once
// The code and name lists of the fittings screens: inside/outside and
// material class (fixed), the project's finish classes, the units, the
// cost items and the summary codes allowed under each cost item. One value
// per open editor (no process-wide lists); the store looks names up in it
// when it fills grids and turns names back into codes when it saves.
#include "platform/db/connection.h"

#include <QString>
#include <map>
#include <vector>

namespace fittings::store {

struct CodeName {
    QString code, name;
};

struct CodeNames {
    std::vector<CodeName> naigai;   // "0" 内部, "1" 外部, "2" 共用
    std::vector<CodeName> bunrui;   // material classes in list order 1 2 3 4 5 7 6
    std::vector<CodeName> siageKbn; // finish classes of the project
    std::vector<CodeName> tani;     // units with a name
    std::vector<CodeName> kamoku;   // cost items, three-digit codes
    // The summary codes allowed under a cost item (its number), in order.
    std::map<int, std::vector<CodeName>> syukei;

    // The fixed lists only (inside/outside and material class).
    static CodeNames fixedLists();

    // Lookups: "" when nothing matches or the argument is blank. The
    // inside/outside name of one blank is 共用, as stored.
    QString naigaiName(const QString& code) const;
    QString naigaiCode(const QString& name) const;
    QString bunruiName(const QString& code) const;
    QString bunruiCode(const QString& name) const;
    QString siageKbnName(const QString& code) const;
    QString siageKbnCode(const QString& name) const;
    QString taniName(const QString& code) const;
    QString kamokuName(const QString& code) const;
    QString syukeiName(const QString& costItem, const QString& code) const;
    // The drop-down list of a cost item's summary codes: code, three
    // blanks, name and a TAB for each.
    QString syukeiList(const QString& costItem) const;
};

// The lists of a project: the fixed ones, its finish classes (O_概要２),
// its cost items (科目名称), and the units of `units` (単位ﾏｽﾀｰ) when given.
// A table that cannot be read leaves its list empty.
CodeNames ReadCodeNames(platform::db::Connection& project, platform::db::Connection* units);

} // namespace fittings::store
