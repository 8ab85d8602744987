#pragma once
// Code entry in the item grid of the take-off screen: the names of the codes
// a user types are looked up, never typed (`Code_To_Name_D9`); a part code
// typed into a row without a finish code starts a new finish item with the
// part's next free finish code (`SCode_AutoSet`); a finish code fills the
// whole item, its lines and further spec lines, from the finish list of the
// project, or else from the finish-list database.
//
// Names come through CodeNames (the open project's name caches) and finish
// lines through FinishListSource; both are handed in, so the lookups read
// no global state. Every value reaches the database bound.
#include "takeoff/screen/entry_state.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <utility>
#include <vector>

namespace platform { class GridModel; }
namespace platform::db { class Connection; }
namespace modMstBuf { class MstBuf; }

namespace takeoff::screen {

// The project options and switches the entry reads.
struct EntryOptions {
    bool siageCodeJido = true;     // 仕上ｺｰﾄﾞ自動設定 "自動セットする": finish codes are numbered
    bool shiryoUmuAuto = true;     // 資料有無指示 0: a new finish item gets documents flag "1"
    bool chgSCdMsg = false;        // 仕上拾いC変更確認ﾒｯｾｰｼﾞ: confirm replacing typed names
    bool siageCodeAutoNum = false; // SIAGECODE_AUTONUM: count numeric finish codes as numbers
    int kihonJohoOpt = 0;          // edition code; 7 adds the cost-item name
    int trelvanOutVer = 0;         // export version; 2 fits names into lines of 20 bytes
};

// The names of codes (kinds of app::CodeNameKind: 3 cost item, 4 part,
// 8 material, 9 spec, 10 unit, 11 place). `code` is in its lookup form:
// zero-filled to the kind's width, for 8 and 9 the class (cost item) and
// `item` the material or spec; for 10 the unit code as typed. "" when the
// code is unknown.
class CodeNames {
public:
    virtual ~CodeNames() = default;
    virtual QString name(int kind, const QString& code, const QString& item = {}) = 0;
};

// CodeNames over the open project's name caches (the project's names
// first, then the name master's; units from the unit master's cache). The
// spec names, which have no cache, are read from `project` and then
// `nameMaster` (either may be null).
class CachedCodeNames : public CodeNames {
public:
    CachedCodeNames(const modMstBuf::MstBuf& caches, platform::db::Connection* project,
                    platform::db::Connection* nameMaster)
        : caches_(caches), project_(project), nameMaster_(nameMaster) {}
    QString name(int kind, const QString& code, const QString& item = {}) override;

private:
    const modMstBuf::MstBuf& caches_;
    platform::db::Connection* project_;
    platform::db::Connection* nameMaster_;
};

// One line of a finish as the finish list holds it, with its further spec
// lines (code and name of lines 2, 3, ... up to the first pair that is
// blank). Texts as stored.
struct FinishListLine {
    bool fromDatabase = false; // from the finish-list database (else the project's list)
    QString listBui, listSiage;                // 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ
    QString basyoCode, basyoName;              // 場所名称ｺｰﾄﾞ, 場所名称
    QString zaiKamoku, zaiZairyo, zaiName;     // 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 仕上名称
    QString kikBunrui, kikKikaku, kikName;     // 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称
    QString furikae, siryo, syukei, tani, henkan, syukeiBui;
    QString keisen;                            // 罫線指示 as text ("0", "1", ...)
    QString gousei, ketugou;                   // 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ as text ("" for Null)
    // Finish-list database only: 連番, the unit name and the cost items of
    // the symbol letters (科目_Z1, 科目_K1, 科目_SK).
    int renban = 0;
    QString taniName, kamokuZ1, kamokuK1, kamokuSK;
    std::vector<std::pair<QString, QString>> specs; // lines 2.. : (spec code, spec name)
};

class FinishListSource {
public:
    virtual ~FinishListSource() = default;
    // The lines of finish (`part`, `finish`), both zero-filled (a blank part
    // is three blanks and also matches "000"): the project's list first, the
    // finish-list database when the project has none.
    virtual std::vector<FinishListLine> lines(const QString& part, const QString& finish) = 0;
    // `仕上ｺｰﾄﾞ初期値` of the project's options; nullopt when it has no row.
    virtual std::optional<QString> startValue() = 0;
    // The finish code of the last line of `part` in the project's list
    // (ordered by part, finish, line number); nullopt when it has none.
    virtual std::optional<QString> lastListFinishCode(const QString& part) = 0;
};

// FinishListSource over the project database, the finish-list database
// (may be null) and the cost-item symbol database (may be null).
class ProjectFinishList : public FinishListSource {
public:
    ProjectFinishList(platform::db::Connection& project, platform::db::Connection* finishListDb,
                      platform::db::Connection* kamokuKigo, CodeNames& names)
        : project_(project), finishListDb_(finishListDb), kamokuKigo_(kamokuKigo), names_(names) {}
    std::vector<FinishListLine> lines(const QString& part, const QString& finish) override;
    std::optional<QString> startValue() override;
    std::optional<QString> lastListFinishCode(const QString& part) override;

private:
    std::vector<FinishListLine> read(platform::db::Connection& db, const QString& part, const QString& finish,
                                     bool database);
    platform::db::Connection& project_;
    platform::db::Connection* finishListDb_;
    platform::db::Connection* kamokuKigo_;
    CodeNames& names_;
};

struct EntryEnv {
    CodeNames* names = nullptr;        // nullptr: every name is unknown
    FinishListSource* list = nullptr;  // nullptr: no finish has lines, no start value
    EntryOptions options;
};

// The code cell of grid column `col` of `row` turned into its names (columns
// 1 or 2 part, 3 finish, 5 place, 7 material, 9 spec, 11 cost item with
// edition 7, 16 unit, 19 or 20 summary part, 25 or 26 minus part; any other
// column does nothing). Returns the last row written (a finish item may
// have been laid over several rows), `row` otherwise.
int Code_To_Name_D9(platform::GridModel& ss, int row, int col, EntryState& state, EntryEnv& env);

// The next free finish code of part `part` for row `targetRow` (the active
// row `activeRow` is not counted), written into column 3 with the documents
// flag. When the numbering has reached "ZZZZZZZZZY" the message is shown,
// columns 1 and 2 of the row are emptied and the result is false.
bool SCode_AutoSet(platform::GridModel& ss, QString& part, int targetRow, int activeRow, EntryEnv& env);

// The base-36 successor of a finish code (digits, then A to Z, either case;
// blanks and leading zeros count 0), in capitals without leading zeros.
QString SCode_Inc36(QStringView code);
// The successor the numbering uses: with `autoNum` a numeric code below
// 9999999999 counts as a number, anything else goes base 36.
QString SCode_Next(QStringView code, bool autoNum);

// Code cells of the item grid with full-width letters and digits folded to
// half width. False after the message "ｺｰﾄﾞ欄には半角の英数字を入力して下さい。"
// with the row of the first cell that still holds anything else (that cell
// becomes the active cell; nothing is emptied).
bool D9_CodeCellChk(platform::GridModel& ss);

// The code columns of the item grid.
bool isCodeColumn(int col);

} // namespace takeoff::screen
