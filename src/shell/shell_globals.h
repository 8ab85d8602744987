#pragma once
// Process-wide values the editing shell sets when it opens a project, read
// by the screens and runs of that project: the floor-wise summary switches,
// the finish-list kind, the check switches of the options menu, the cost
// items of the fittings, timber and finish areas, and the zoom remembered by
// a screen.
#include <QString>
#include <array>

namespace global {

inline QString KaibetuSiji = QStringLiteral(" ");      // V4_Opt_階別指示
inline QString KaiKamSumTategu = QStringLiteral(" ");  // V4_Opt_階別科目別集計建具
inline int KaiKamSumSel = 0;                            // 0: floor-wise cost-item summary off
inline int KaiKamSumKind = 0;                           // 10, 11 by floor; 20, 21 by type
inline int SiageListKbn = 0;                            // オプションＶ２.仕上リスト区分
inline std::array<QString, 12> KamokuSetCd{};           // slots 1..11 from 科目設定
inline bool ZogenChkFlg = true;                         // 増減式チェック
inline bool TateguDupChk = false;                       // 建具一括入力重複ﾁｪｯｸ
inline bool SiageHeyaDupChk = false;                    // 仕上部屋重複ﾁｪｯｸ
inline bool D9ChgSCdMsg = false;                        // 仕上拾いC変更確認ﾒｯｾｰｼﾞ
inline int ZoomPrevIndex = 99;                          // 99: none remembered
inline int D9ReCreateFlg = 0;                           // 1: runs rebuild the take-off lines
inline int D9CurRenban = 0;

} // namespace global
