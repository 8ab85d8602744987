#pragma once
// One export run: its arguments (TrvOutArgs, the dialog's choices as one
// structure), the choices the builders read besides them (TrvChoices), and
// the run object TrvRunState that every step of the run shares: the lists
// read at its start, the project's summary rows, the statement being built,
// the head lists and the settings. A run makes one state and drops it at its
// end; nothing of it outlives the run.
//
// The builders add lines through the row operations below, in one order:
// P[0] = the line's level, MeisaiCount_Chk, a new MeisaiRow with
// KaisouKey_Set, its columns, 明細タイプ by MeisaiType_Get, then
// Statement::add. The detail builders of the later data output kinds plug in
// here: they read the state's lists and summary rows and add their lines to
// `meisai` the same way.
#include "app/appstate.h"
#include "app/project_masters.h"
#include "export/statement.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace modOutTrv {

// Output version codes of the file.
enum Version : int { Ver2 = 2, Ver3 = 3, Ver7 = 7 };

// The data output kinds of the dialog.
enum Kind : int { ByCostItem = 0, ByPortion = 1, ByCostItemFloor = 2, ByPartRoom = 3 };

// The edition whose cost-item codes are converted through the section
// XJ出力集計ｺｰﾄﾞ of TEVQZ8.ini (the code-scheme edition).
constexpr int kCodeSchemeEdition = 8;

// The arguments of the run, in the order the dialog hands them over.
struct TrvOutArgs {
    QString projectDb;        // "Q80_" + the project name
    QString outputPath;       // the checked output file
    int kind = ByCostItem;    // 0 科目別集計, 1 部分別集計, 2 科目別集計(階別), 3 部位別部屋別集計
    int suryo = 0;            // 0 数量１, 1 数量２ (always 0 for kinds 1 and 3)
    int rounding = 1;         // 0 cut off, 1 half up, 2 up
    int orderFlag = 0;        // 1 in the repeated run after a failed summary-level build
    QString nameSep;          // one half-width blank or empty
    int namePattern = 1;      // 1 to 6, the cost-item name layout
    int portionPattern = 1;   // 1 to 3, the portion name layout
    int basyoNasi = 0;        // 1: a line without a place name is written unedited
    QString naigaiMarkL, naigaiMarkR; // marks of the interior/exterior change comment
    QString kubunMarkL, kubunMarkR;   // marks of the finish-class change comment
    int version = Ver2;       // 2, 3 or 7
    int perKubun = 0;         // 1: the by-part-and-room output once per finish class
    int setSuryo = 0;         // 1: set quantity 数量１のみ
    int tateguZero = 1;       // 0 when fitting bodies of count 0 are written, else 1
    int naigaiKei = 1;        // 0 when the interior/exterior totals are written, else 1
};

// The dialog's choices the builders and the finishing read besides the
// arguments.
struct TrvChoices {
    bool spaceCut = false;       // 規格複数行が空白の場合は上へ詰める
    bool kikakuComment = false;  // 規格複数行をｺﾒﾝﾄ行にする
    int daiBuiOut = 0;           // 大部位名称を挿入する
    QString daiBuiMarkL, daiBuiMarkR; // 大部位 marks
    QString patternChecks;       // the eleven pattern-panel boxes as "1"/"0"
    int tateguKigoHenkan = 0;    // オプションＶ２.建具記号変換: not 0 writes "_" of a fitting symbol as "-"
};

// A class of 内外名称 or 区分名称: 分類3 as a number and 分類名称.
struct ClassName {
    int code = 0;
    QString name;
};

// A unit of the unit master: 単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分.
struct TaniEntry {
    QString code, name, rendo;
};

// A head of the summary (科目鑑, 科目階鑑 or 部分鑑) as the level builder
// reads it.
struct KagamiHead {
    // By cost item.
    std::array<QString, 6> codes; // 集計ｺｰﾄﾞ1 … 集計ｺｰﾄﾞ6 as stored
    Value kaisouCode;             // 階層ｺｰﾄﾞ
    QString name;                 // 集計名称 (by portion: 名称)
    int naigai = 0, siage = 0;    // 内外集計, 仕上区分集計
    // By portion.
    QString kubun, shumoku, bubun1, bubun2, shukei; // 区分, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ, 部分2ｺｰﾄﾞ, 集計ｺｰﾄﾞ
};

// Where a run finds what lies outside the project database.
struct ExportEnv {
    platform::db::Connection* project = nullptr; // the project database of the run
    platform::db::Connection* units = nullptr;   // the unit master (null: an empty unit list)
    QString templateFile;     // the share's Create.ud2
    QString workFile;         // <data root>/TEV8/QZ/TEMP/Create.ud2
    int edition = 0;          // the edition code
    app::NameMarks marks;     // the name and specification marks of the edition
    QString settingsIni;      // TEVQZ8.ini (section XJ出力集計ｺｰﾄﾞ)
    app::AppState* app = nullptr; // the signed-in program (the system-file lock of the by-part-by-room output)
    app::ProjectDatabaseNames names; // the project's database and masters (the transfer job of the by-part-by-room output)
};

struct TrvRunState {
    TrvOutArgs args;
    TrvChoices choices;
    ExportEnv env;

    int outKind = 0;          // 0 by cost item (overall and per floor), 1 by portion, 3 by part and room
    QString kagamiTbl;        // 科目鑑 / 科目階鑑
    QString syukeiTbl;        // 科目別集計 / 科目別階別集計
    int outSuryo = 0;
    int roundMode = 1;
    QString nameSep;
    QString naigaiMarkL, naigaiMarkR, kubunMarkL, kubunMarkR;
    std::vector<ClassName> naigaiNameList, kubunNameList;
    std::vector<TaniEntry> taniList;
    int buiNameSiji = 0;      // オプションＶ２.部位名称指示
    QString kojiKamokuCode;   // オプションＶ２.工事科目コード
    int tateguKikakuSiji = 0, mokuzaiKikakuSiji = 0;
    int yosoPos1 = 0, yosoPos3 = 0, yosoPos5 = 0;
    int kamokuSyukeiType = 1; // V4_Opt_科目別集計ﾀｲﾌﾟ
    bool limitMsgShown = false;
    QString curLevelName;
    int setSuryo = 0, tateguZeroOff = 1, naigaiKeiOff = 1, daiBuiOut = 0;
    QStringList kubunCodeAry, kubunNameAry;
    QString kubunNoText, curKubunCode, curKubunName;
    bool kubunEachMode = false;

    std::unique_ptr<platform::db::Connection> cnWork;
    Statement meisai;                 // the lines of 内訳明細
    std::vector<KagamiHead> kagami;   // the summary heads in their order
    Value kojiName = Value::null();   // 工事名称 of O_共通概要A11
    QHash<QString, int> headList, headList2; // head key -> its S line
    // XJ出力集計ｺｰﾄﾞ of the settings file, read once per run: key -> value
    // (nullopt while not read).
    std::optional<QHash<QString, QString>> xjCodes;

    bool codeScheme() const { return env.edition == kCodeSchemeEdition; }
};

// ---- text values ----
Value EmptyToNull(const QString& text);
// Without trailing blanks; Null when nothing is left.
Value RTrimToNull(const QString& text);
// Every full-width blank as two half-width blanks.
QString ZenSpace_Conv(const QString& text);
// Blanks and NUL characters as "0", filled with "0" on the left to `width`.
QString SpaceToZero_Pad(const QString& text, int width);
// The text of a Value for a text column: Null as a null QString.
QString columnText(const Value& v);
// A stored whole number: Null, Empty and a text that is no number as 0.
int valueNumber(const Value& v);

// ---- numbering ----
// Numbers the next line at level P[0] (see LevelPos) and shows the detail
// limit message once per head: beyond 9999 for version 7, from 1000 on for
// the others. The message names CurLevelName, or `fallbackName` (the
// parent's 部位名) when that is empty.
void MeisaiCount_Chk(TrvRunState& st, LevelPos& p, int version, const QString& fallbackName = {});
// Copies P and K into the line's key columns.
void KaisouKey_Set(MeisaiRow& r, const LevelPos& p);
// The layout type of the line (0 for an "S" line; 1 to 4 by 名称上 and
// 部位名, a blank 部位名 set to Null).
int MeisaiType_Get(MeisaiRow& r, const QString& kind);
// Adds `count` empty detail lines under the current head, skipping a
// position already taken; count is 0 afterwards.
void BlankRows_Add(TrvRunState& st, LevelPos& p, int& count, const QString& shumoku, const QString& code,
                   const QString& shukei, const QString& naigai, int version);

// ---- units and quantities ----
// Reads 単位ﾏｽﾀｰ ordered by 単位ｺｰﾄﾞ into the unit list (Null as "").
void TaniList_Load(TrvRunState& st, platform::db::Connection& units);
void TaniList_Clear(TrvRunState& st);
// what 0: 単位名称, 1: 内訳数量連動区分 of an exact code; else "".
QString TaniName_Get(const TrvRunState& st, const QString& code, int what);
// Rounds a quantity in place by the unit's decimals code and answers the
// decimals to show; with `byMode` by the run's rounding, else half up.
int Suryo_Round(const TrvRunState& st, Currency& quantity, const QString& code, bool byMode);

// ---- format limits ----
// False (with the message) when a summary line has more than 999 siblings
// or a detail or separate-sheet line more than 9999.
bool Limit_Chk(const Statement& s);

// ---- the settings file ----
// The cost-item code of summary code `shukei` in XJ出力集計ｺｰﾄﾞ: the key is
// the last two characters of "000" + the trimmed code; a missing key gives
// the code itself, an empty value `kamoku`.
QString XjKamokuCode(TrvRunState& st, const QString& shukei, const QString& kamoku);

} // namespace modOutTrv
