#pragma once
// The options of one open project, read once from its option tables when it
// opens (ReadProjectOptions) and trimmed there, one field per option. The
// screens and runs of the project read them from the open project they were
// handed; the check switches of the shell's options menu live here too, so
// two open projects never share a value.
#include <QString>
#include <array>

namespace platform::db {
class Connection;
}

namespace app {

// The caption of a floor-wise cost-item summary kind (`kaiKamSumKind`):
// 10 階別科目別集計, 11 科目別階別集計, 20 ﾀｲﾌﾟ別科目別集計, 21 科目別ﾀｲﾌﾟ別集計;
// empty for any other kind.
inline QString KaiKamSumKindCaption(int kind)
{
    switch (kind) {
    case 10:
        return QStringLiteral("階別科目別集計");
    case 11:
        return QStringLiteral("科目別階別集計");
    case 20:
        return QStringLiteral("ﾀｲﾌﾟ別科目別集計");
    case 21:
        return QStringLiteral("科目別ﾀｲﾌﾟ別集計");
    default:
        return QString();
    }
}

struct ProjectOptions {
    // ---- オプションＶ５ (key/value switches) ----
    bool tatKigoInputX = false;  // TATKIGO_INPUT_X = 0: x and X may be part of a fitting symbol
    int siageNameMaxByte = 0;    // SIAGE_NAME_MAX_BYTE = 1: finish-list names hold 32 bytes (0: 64)
    int siageCodeSort = 0;       // SIAGE_SIAGECODE_SORT = 1: finish codes ordered as numbers
    int siageCodeAutoNum = 0;    // SIAGECODE_AUTONUM = 1: new finish codes counted in digits only
    int buibetsuSiryoSuuryo = 0; // BUIBETSUSIRYO_SUURYO = 1: by-part documents per building area
    int heyaNoSet = 0;           // HEYA_NO_SET = 1: a picked room name's code is not copied
    int shotSankaku = 0;         // SHOT_SANKAKU = 1: the calculation sheet prints shot triangles
    bool typeCoexist = false;    // TYPE_COEXIST = 1: floor-wise and type-wise summaries side by side

    // ---- オプションＶ４ (row キー 1) ----
    QString kaibetuSiji;         // V4_Opt_階別指示, trimmed: "" by floor, "1" no division, "2" by building type
    QString kaiKamSumTategu;     // V4_Opt_階別科目別集計建具, trimmed
    int kaiKamSumSel = 0;        // V4_Opt_階別科目別集計選択: 0 the floor-wise cost-item summary is off
    int kaiKamSumKind = 0;       // V4_Opt_階別科目別集計ﾀｲﾌﾟ + 10 (by floor) or + 20 (by type); 0 without a row
    int trelvanOutVer = 3;       // V4_Opt_TRELVAN_出力バージョン (3 when Null or without a row)
    int skbnKiteiNaibu = 0, skbnKiteiGaibu = 0, skbnKiteiZatsu = 0; // default finish classes
    int kobaiKeta = 2;           // V4_Opt_屋根勾配小数桁: roof-slope decimals, 2 or 3
    // V4_Opt_内部仕上区分集計, V4_Opt_外部仕上区分集計, trimmed: "1" inside or
    // outside work is summarised by finish class
    QString siageKbnSumNaibu, siageKbnSumGaibu;

    // ---- オプションＶ２ ----
    int siageListKbn = 0;        // 仕上リスト区分

    // ---- 科目設定: slots 1..11 (建具本体 ... 建具内装) ----
    std::array<QString, 12> kamokuSetCd{};

    // ---- the check switches of the shell's options menu ----
    // Workstation settings, not option tables: the shell sets them from the
    // settings file at load; reading the tables leaves them as they are.
    struct Checks {
        bool zogenChk = true;         // 増減式チェック
        bool tateguDupChk = false;    // 建具一括入力重複ﾁｪｯｸ
        bool siageHeyaDupChk = false; // 仕上部屋重複ﾁｪｯｸ
        bool d9ChgSCdMsg = false;     // 仕上拾いC変更確認ﾒｯｾｰｼﾞ
        bool operator==(const Checks&) const = default;
    } checks;

    bool operator==(const ProjectOptions&) const = default;
};

// Reads every option table of the project once. A table that cannot be
// read leaves its fields at their defaults (the project still opens); the
// check switches are the defaults.
ProjectOptions ReadProjectOptions(platform::db::Connection& project);

} // namespace app
