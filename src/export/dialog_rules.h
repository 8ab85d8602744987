#pragma once
// The rules of the export dialog that need no widget: the default output
// file of a version, the layout grids' sample texts, the choice rows, the
// cost-item layout kept while 部位別部屋別集計 is chosen, the pattern boxes
// and the caption of the per-floor type.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace dlg_OutTrv_logic {

// <data root>/TEV8/XJSTDW2.TXT, XJSTDW3.TXT or XJSTDW7.TXT.
QString defaultOutputFile(int version);
QString defaultOutputFolder();

// The choice rows of ss_Basyo (choices 1 to 6) and ss_BbnBasyo (1 to 3).
inline constexpr std::array<int, 6> kKamRows{1, 3, 5, 6, 7, 9};
inline constexpr std::array<int, 3> kBbnRows{1, 3, 5};
// The choice of a row, 0 for a row without one.
int kamChoiceOfRow(int row);
int bbnChoiceOfRow(int row);

// The name column of ss_Basyo rows 1 to 9 (kind 0, 2) under a version, and
// of ss_BbnBasyo rows 1 to 6; lines joined by a line feed.
QStringList kamNameTexts(int version);
QStringList bbnNameTexts(int version);
QStringList kamPartTexts();   // the 部位名称 column of ss_Basyo
QStringList bbnPartTexts();   // the 部位名称 column of ss_BbnBasyo
// The one-row sample vaSpread1: 部位名称 and its name cell.
QString sampleNameText(int version);

// The cost-item layout in force when 部位別部屋別集計 was chosen.
struct KamLayout {
    int row = 9;              // the checked row of ss_Basyo (9 when none)
    bool basyoNasi = false, insSpace = false, daiBui = false, spaceCut = false, kikakuComment = false;
    int suryoIdx = 0;         // Option3
    int versionIdx = 0;       // Option4 (0 Ver.2, 1 Ver.3-6, 2 Ver.7)
};
// Nine numbers joined by commas: row, the five boxes, 0, the quantity and
// the version index.
QString KamLayoutSave_Text(const KamLayout& k);
std::optional<KamLayout> KamLayoutSave_Parse(const QString& text);

// The ten pattern boxes (Chk_SiageKubun … Chk_KaikouType) that pattern 1 to
// 12 checks; none checks the first.
std::array<bool, 10> patternBoxes(int pattern);
// "パターン１" … "パターン１２".
QString patternCaption(int pattern);

// The caption of Option1(2) by KaibetuCaptionCode.
QString kaibetuCaption(int code);

} // namespace dlg_OutTrv_logic
