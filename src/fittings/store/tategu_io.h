#pragma once
// The fittings store (MdlTateguIO, MdlTateguDB and their type twins, one
// class over a take-off kind): a fitting loaded into the editor's grids with
// its surroundings and specification lines, saved back from them, the list
// reloaded and sorted, the batch layout saved, the list order renumbered,
// and the small reads that the editors share (symbols, options, floors).
//
// Every save is one transaction under the update lock of the body table:
// new keys are taken inside it, the detail-item moves and sweeps run in it,
// and a failure rolls everything back. A save answers false after it has
// said why (a box in the system's style); the grids then hold what was
// typed, untouched, and the caller keeps the fitting shown. Values reach
// the statements bound; table names come from the kind record only.
#include "app/project_options.h"
#include "fittings/store/code_names.h"
#include "fittings/store/codec.h"
#include "fittings/store/edit_grids.h"
#include "fittings/store/kind.h"
#include "fittings/store/saimoku_rows.h"
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace fittings::store {

using platform::db::Connection;

// The orders of the fitting list: キー２, finish class first (finish class,
// 内外, cost item, summary) or 内外 first.
enum class ListOrder { Key2 = 0, FinishClassFirst = 1, InsideOutsideFirst = 2 };

// What the batch save needs of the editor for each row: the area formula
// that the row's body columns give (KeisanSikiSet) and the area of one
// fitting it evaluates to (Calc_MensekiShiki; "ERR" when it fails).
class AreaFormulas {
public:
    virtual ~AreaFormulas() = default;
    virtual QString shownFormula(const platform::GridModel& list, int row) = 0;
    // The area of one fitting from its shown formula and its manual one.
    virtual QString areaOfOne(const QString& shownFormula, const QString& manualFormula) = 0;
};

// The default cost items of the fittings from the project's 科目設定.
codec::CostItemDefaults DefaultsOf(const app::ProjectOptions& options);

// The first fitting no other login holds: its key as text ("0" when every
// fitting is held) and its place in the list (from 1).
struct FreeFitting {
    QString key = QStringLiteral("0");
    int position = 0;
};

class TateguStore {
public:
    TateguStore(Connection& db, const Kind& kind, EditGrids& grids, const CodeNames& names, QString login,
                codec::CostItemDefaults defaults);
    virtual ~TateguStore() = default;

    const Kind& kind() const { return kind_; }
    EditGrids& grids() { return grids_; }

    // ---- loading -------------------------------------------------------
    // Loads fitting `key` into the edit grids (cleared first); false, doing
    // nothing, when the key is blank or no number. The editor takes the
    // fitting's row lock afterwards.
    bool Read_Tategu(const QString& key);
    // The body grids, the name grids and the boxes; false when there is no body row.
    bool Read_Hontai(long long key);
    // The surroundings grid: each item followed by its specification lines.
    void Read_Mawari(long long key);
    // The list grid from every body in キー２ order.
    void Read_IkkatuList();

    // ---- saving the fitting shown --------------------------------------
    // Writes the fitting of list row `row` from the edit grids: a new one
    // when column 22 holds no key, else a rewrite.
    bool Save_IkkatuRow(int row);
    bool Ins_Tategu(int row);
    bool Upd_Tategu(long long key);

    // ---- keys and the list order ---------------------------------------
    // Largest キー１ and キー２ of the body table; false (both 0) when empty.
    bool Get_MaxKey(long long& max1, long long& max2);
    // 連番 and キー２ of every fitting of the list set to its row (キー１ stays).
    bool Upd_RenbanKey2();
    FreeFitting Find_FreeTategu();
    // True when the surroundings table holds a row (with `filter` 1, one of
    // material class `materialClass`).
    bool Exist_Mawari(int filter, const QString& materialClass);

    // ---- the batch layout ----------------------------------------------
    // Every row of the list grid written back: rows without a key become
    // new fittings, the others are rewritten with キー２ = their row.
    bool Save_IkkatuAll(AreaFormulas& area);

    // ---- lists and options ---------------------------------------------
    // The list grid reloaded in `order`; column 23 the new place (the type
    // take-off keeps its stored キー２ there).
    void Sort_Ikkatu(ListOrder order);

    // The write steps of a save.
    enum class Step { Body, BodySpecs, Items };

protected:
    // Called after each write step of a save, inside its transaction (a
    // test stops a save here by throwing).
    virtual void stepDone(Step) {}

private:
    struct Pending; // grid cells written once the save has committed
    void fillListRow(int row, const platform::db::RowArray& a, int r, int shownKey2);
    void fillList(const QString& orderBy, bool positions);
    // The body as the grids and boxes hold it, and its stored columns.
    codec::Body HontaiFromGrids() const;
    codec::Row Set_HontaiFields(long long key1, long long key2) const;
    // The refusal of a surroundings grid that cannot be stored, "" when it can.
    QString checkItems() const;
    void writeBody(long long key1, long long key2, bool insert);
    // The body's further specification lines rewritten.
    void Ins_HontaiKikaku(long long key1);
    // The widths and heights (附属巾, 附属高さ) of items as stored, by the
    // item's キー２.
    struct StoredSizes {
        platform::Value width, height;
    };
    using SizesByKey2 = std::map<long long, StoredSizes>;
    // The items and their specification lines rewritten, the detail-item
    // rows moved with their items and swept; `key2s` gets the grid rows
    // whose column 27 changes. With `kept` (a rewrite of the fitting
    // loaded), a row that still shows the sizes stored under its loaded
    // キー２ writes them back as they stood, and `kept` gets them under
    // the row's new キー２; every other row writes blanks.
    void Ins_MawariAll(long long key1, std::vector<std::pair<int, long long>>& key2s, SizesByKey2* kept);
    // The stored sizes of surroundings row `row` when it still shows them; nullptr otherwise.
    const StoredSizes* keptSizes(int row) const;
    void updateHeld(const QString& sql, const platform::db::Params& params, long long key1);
    bool guarded(const std::function<void()>& work);

    Connection& db_;
    const Kind& kind_;
    EditGrids& grids_;
    const CodeNames& names_;
    QString login_;
    codec::CostItemDefaults defaults_;
    // The fitting whose surroundings were loaded last, and their sizes as
    // stored: the editor shows them and never sets them, so a save of that
    // fitting writes them back unchanged (the older fittings window types
    // and reads them).
    long long sizesKey1_ = 0;
    SizesByKey2 storedSizes_;
};

// A refusal of a save: the message says why; nothing is written.
struct Refusal {
    QString message;
};

// Shows an unexpected database error: the box "確認" with the description,
// "  ERRNO :" and the number.
void ShowDbError(const platform::Error& e);

// The distinct symbols of a body table (O_建具拾１ or O_建具拾1TYPE; any
// other name gives none) under the exact collation, trailing blanks
// removed; Null symbols left out. An error leaves `out` as it was.
void Get_TateguKigouArr(Connection& db, const QString& table, QStringList& out);
// True when the list is empty or holds no element equal to `text` (exactly).
bool IsNotInArr(const QStringList& list, const QString& text);
// TATKIGO_INPUT_X: true when x and X may be part of a symbol.
bool Read_TatKigoInputX(const app::ProjectOptions& options);
// The size text of a body (建具本体規格名称にWH寸法を表示する, option
// TATKIGO_WH_SUNPO of オプションＶ５ at 1) and its form by V4_Opt_11 (the
// sign: 0 "×", 1 "＊", 2 "*", else none), V4_Opt_12 (1: no blanks) and
// V4_Opt_13 (1: "W" and "H" before the sizes) of オプションＶ４.
struct WhSizeOptions {
    bool on = false;
    QString sign;
    int packed = 0, letters = 0;
};
// The options as stored; a missing row or value reads 0, a read that fails
// shows its error and reads 0 as well.
WhSizeOptions ReadWhSizeOptions(Connection& db);
// getWHSize: the size text of the width and height as typed (grouped by
// thousands: 1800 and 2000 with the sign × and both options 1 give
// W1,800×H2,000); empty when either is empty, the option is off or the
// spacing options hold other values.
QString WHSizeText(const WhSizeOptions& o, const QString& width, const QString& height);
// The floor column holds building-type codes (V4_Opt_階別科目別集計建具 '1'
// with V4_Opt_階別指示 2).
bool ChkOpt_TypeSyukei(const app::ProjectOptions& options);
// The floors of the outline and of the fittings lie in 1 to 80.
bool ChkKaiRange(Connection& db, const Kind& kind);

} // namespace fittings::store
