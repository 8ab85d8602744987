#pragma once
// The stored export settings that the dialog dlg_OutTrv shows and saves: the
// row `キー` = 1 of `オプションＶ４` and five keys of `オプションＶ５`, of the
// project (export) or of the basic information (the defaults new projects
// take). Choices of the option groups are stored one-based (choice + 1); a
// stored data output type 0 means the settings were never saved and brings
// the first-use defaults.
#include "platform/db/connection.h"

#include <QString>
#include <array>

namespace dlg_OutTrv_logic {

using platform::db::Connection;

// The first-use marks of the comment names.
inline const QString kNaigaiMarkL = QStringLiteral("   （  ");
inline const QString kNaigaiMarkR = QStringLiteral("  ）");
inline const QString kKubunMarkL = QStringLiteral("   ＜  ");
inline const QString kKubunMarkR = QStringLiteral(" ＞");
inline const QString kDaiBuiMarkL = QStringLiteral("＜");
inline const QString kDaiBuiMarkR = QStringLiteral("＞");

// The settings as the dialog's controls take them (choice indexes, 0-based).
struct OutSettings {
    int kind = 0;          // Option1: 0 科目別集計, 1 部分別集計, 2 科目別集計(階別), 3 部位別部屋別集計
    int suryo = 0;         // Option3: 0 数量１, 1 数量２
    int rounding = 1;      // Option2: 0 切り捨て, 1 四捨五入, 2 切り上げ
    int version = 2;       // 2, 3 or 7
    int kamLayout = 1;     // 1 .. 6 (ss_Basyo)
    int bbnLayout = 1;     // 1 .. 3 (ss_BbnBasyo)
    bool basyoNasi = true; // Chk_BasyoNasi
    bool insSpace = false; // Chk_InsSpace and Chk_BbnInsSpace
    QString naigaiL = kNaigaiMarkL, naigaiR = kNaigaiMarkR;
    QString kubunL = kKubunMarkL, kubunR = kKubunMarkR;
    QString daiBuiL = kDaiBuiMarkL, daiBuiR = kDaiBuiMarkR;
    int v4Opt1 = 0;        // V4_Opt_1: 0 Chk_Space_Cut checked
    int v4Opt2 = 0;        // V4_Opt_2: not 0 Chk_Kikaku_Comment checked
    QString conditions = QString(50, u' '); // V4_Opt_TRELVAN_その他出力条件
    // オプションＶ５
    int daiBuiOut = 0;     // XJOUT_DAIBUI_OUT
    int pattern = 0;       // PATTERN: the list index of cmbPattern
    int setSuryo = 0;      // SET_SURYO
    int tatHontai = 0;     // TAT_HONTAI: 0 Chk_Tategu_Zero checked
    int naigaiKei = 0;     // NAIGAI_KEI: 0 Chk_Naigai_Cut checked
    // Read, not written (the calculation and output conditions set them).
    bool rowExists = false;
    int syukeiType = 1;    // V4_Opt_科目別集計ﾀｲﾌﾟ (Null: 1)
    QString kaibetuSiji;   // V4_Opt_階別指示
    int kaiSumType = 0;    // V4_Opt_階別科目別集計ﾀｲﾌﾟ (Null: 0)
    std::array<int, 3> kubunSwitches{}; // V4_Opt_内部/外部/雑仕上区分集計 (Null: 0)
    // 0 without the row; else V4_Opt_階別科目別集計ﾀｲﾌﾟ + 20 (階別指示 "2") or + 10.
    int kaibetuCaptionCode = 0;
};

// Reads both tables of `db`. Throws platform::Error.
OutSettings OutOpt_Read(Connection& db);

// What the dialog knows of the project for its samples and the comment
// checks of the run.
struct DialogFacts {
    int syukeiType = 1;      // V4_Opt_科目別集計ﾀｲﾌﾟ
    int kubunSyukeiFlg = 1;  // 1 when a finish-class switch is 1 (settings: 1)
    int kbnCmtFlg = 1;       // 1 when the comment panels apply (settings: 1)
    QString naigaiSample = QStringLiteral("内外");
    QString kubunSample = QStringLiteral("共用部");
    QString daiBuiSample = QStringLiteral("大部位");
    int naigaiMaxLen = 4, kubunMaxLen = 6, daiBuiMaxLen = 6; // Shift-JIS bytes
};
// The facts of the default settings.
DialogFacts settingsFacts();
// The facts of a project's export: the samples and widths of its 内外, 仕上区分
// and 大部位 names (cut to 20, 29 and 20 bytes), and whether it summarises by
// class. Throws platform::Error.
DialogFacts projectFacts(Connection& project, const OutSettings& s);

// What the save writes, in the stored (one-based) form.
struct OptV4Values {
    int kind = 1, suryo = 1, rounding = 2, kamLayout = 1, bbnLayout = 1, basyoNasi = 2, insSpace = 1;
    QString naigaiL, naigaiR, kubunL, kubunR, daiBuiL, daiBuiR;
    int v4Opt1 = 0, v4Opt2 = 0;
    QString conditions;    // 50 characters
    int version = 2;
};
struct OptV5Values {
    int daiBuiOut = 0, pattern = 0, setSuryo = 0, tatHontai = 0, naigaiKei = 0;
};

// Saves both in one transaction with bound values; a missing `オプションＶ４`
// row is inserted with キー 1 and a missing key of `オプションＶ５` added.
// Throws platform::Error (the transaction rolled back, nothing saved).
void OutOpt_Save(Connection& db, const OptV4Values& v4, const OptV5Values& v5);

// The conditions text: for 部位別部屋別集計 the eleven pattern boxes as "1" or
// "0" followed by 39 blanks, for every other type 50 blanks.
QString conditionsText(int kind, const QString& checks);

} // namespace dlg_OutTrv_logic
