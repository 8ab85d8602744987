#pragma once
// What the edition code (AppState::kihonJohoOpt, `基本情報Opt` of the
// basic-information row, read at sign-in) changes in the editing shell: the
// English texts of its top menus and toolbar buttons (edition 10), and the
// columns that a restore of the calculation backup gives back (the rooms'
// check mark `D1_Chk` only in edition 1, the edition whose room list shows
// it). Every other edition keeps the design texts and restores every other
// saved column.
#include <QString>
#include <QStringList>
#include <vector>

namespace shell {

constexpr int kRoomCheckEdition = 1; // rooms carry and show their check mark
constexpr int kEnglishEdition = 10;  // English menus and toolbar

struct MenuText {
    QString menu;    // control name of the top menu (mnu_file, ...)
    QString caption;
};

struct ButtonText {
    QString button;  // control name of the toolbar button (Com_H1, ...)
    QString caption;
    QString toolTip;
    int pointSize = 0;
};

// The top menus' captions of the edition, in menu order; empty when the
// edition keeps the design captions.
std::vector<MenuText> EditionMenuTexts(int edition);
// The toolbar buttons' captions, tooltips and font sizes of the edition, in
// toolbar order; empty when the edition keeps the design texts.
std::vector<ButtonText> EditionButtonTexts(int edition);

// The columns of `sourceTable` that a restore of the calculation backup
// leaves at the table's defaults in the edition.
QStringList RestoreLeavesAtDefault(int edition, const QString& sourceTable);

} // namespace shell
