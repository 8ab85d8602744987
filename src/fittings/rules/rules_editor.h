#pragma once
// The rules editor 建具関連マスター without its widgets
// (Frm_Tategukanren_Mst): two tabs (建具廻り設定, family 0, and ガラス自動設定,
// family 1), each with its five key controls and its rule grid, on the open
// project's 建具関連ﾏｽﾀｰ or on that of Q80_建具ﾏｽﾀｰ (the connection given).
// Saving is keyed: the rows shown are written under the key they were read
// with whenever a key control changes (DB_Update) and at the close; a key
// never saved shows an empty grid. Each write is one transaction.
#include "fittings/rules/kanren.h"
#include "fittings/store/codec.h"

#include <QString>
#include <array>

namespace app { class NameSources; }

namespace fittings::rules {

// Baisu_Format: a numeric multiplier normalised to one decimal (12 -> 12.0,
// 012.50 -> 12.5, 1.25 -> 1.2, 0.05 -> 0.0). `ok` false for a value of
// 1000 or more (the cell is emptied with the message "1000以上の値は入力
// できません。(入力範囲0～999.9)"); a text that is no number is given back
// unchanged.
struct BaisuFormatted {
    bool ok = true;
    QString text;
};
BaisuFormatted Baisu_Format(const QString& text);

// The first row of a run of more than 49 rows without a class among rows 1
// to the last row holding data (0: none).
int OverlongContinuation(const platform::GridModel& grid);

// The five key controls of a tab.
struct TabControls {
    QString naigai = QStringLiteral("0"); // list code: 0 内部, 1 外部, 2 共用
    QString costItem;                     // three digits or empty
    QString summary;                      // two digits or empty
    int shape = 0;                        // 0 to 13
    bool door = false;                    // 扉 (true) or 窓
};

class RulesEditor {
public:
    // `project`: on the open project's rules (names of cost items and
    // summary codes kept up to date as cells change), else on the master's.
    RulesEditor(Connection& db, store::CodeNames names, bool project = true);

    // Where the material and spec names of typed codes are read (not owned;
    // none: no names): the project then the name master on the project, the
    // name master alone on the master's rules.
    void setNameSources(app::NameSources* n) { nameSources_ = n; }
    bool projectMode() const { return project_; }

    RuleTab& tab(int i) { return tabs_[size_t(i)]; }
    TabControls& controls(int i) { return controls_[size_t(i)]; }
    const store::CodeNames& names() const { return names_; }
    int shownTab() const { return shown_; }
    // The key of a tab's controls.
    RuleKey keyOf(int tab) const;

    // Both tabs read under their controls' keys.
    void load();
    // Chk_MultiKikaku on a tab's grid: false, with the cursor on the row and
    // "複数規格行が４９行を超えています。", when a run is too long.
    bool Chk_MultiKikaku(int tab);
    // The rule-set cycle of a tab: the rows shown written under the key
    // they were read with, the grid cleared, the set of the controls' key
    // read. False (nothing written) when Chk_MultiKikaku refuses; a failed
    // write is reported and the cycle goes on.
    bool DB_Update(int tab);
    // The shown tab changes: the tab left is written first (its cycle).
    bool showTab(int tab);
    // The close: with `byButton` refused while Chk_MultiKikaku refuses;
    // then the shown tab written under its controls' key. False when refused.
    bool close(bool byButton);

    // Spd_LeaveCell on the rule grid of `tab`: the material and spec names
    // of typed codes (2, 5), names cut to their 32 bytes (3, 4, 6, 7), unit
    // names (8), cost-item codes and names (9), summary codes and names
    // (11), a zero before a leading dot (14), the multiplier (15).
    void leaveCell(int tab, int col, int row);
    // Spd_Change on the rule grid of `tab`: the unit code of a chosen unit
    // name (13); on the project also the cost item's name and its summary
    // list (9), the summary name (11) and a multiplier that is no number
    // emptied (15).
    void change(int tab, int col, int row);
    // Spd_KeyPress: the character `code` typed into (col, row) of the rule
    // grid of `tab` whose editor holds `current`. Answers the code to pass
    // (lower-case letters turned upper where the column takes them) or 0 to
    // drop it. In column 1 the digits 1 to 7 and in column 13 the unit keys
    // write their choice into the grid themselves and answer 0.
    int keyPress(int tab, int col, int row, int code, const QString& current);
    // Kamoku_Change / Shukei_Change of a tab's boxes: the code as the box
    // holds it (three / two digits with leading zeros, blank for none).
    static QString KamokuCode(const QString& typed);
    // Whether a cost-item box's text may stand: blank, or its first three
    // characters (blanks around them dropped) are digits; any other text
    // empties the box.
    static bool KamokuTextStands(const QString& typed);
    // The cost item the material and spec pickers open on for a row: the
    // default of its class, else its cost item, else the bodies' default.
    QString pickerCostItem(int tab, int row, const codec::CostItemDefaults& defaults) const;
    static QString ShukeiCode(const QString& typed);

private:
    store::CodeNames names_;
    bool project_ = true;
    // A tab's set read under its controls' key, with the change step of its cells.
    void read(int tab);
    app::NameSources* nameSources_ = nullptr;
    KanrenStore store_;
    std::array<RuleTab, 2> tabs_;
    std::array<TabControls, 2> controls_;
    int shown_ = 0;
};

} // namespace fittings::rules
