#pragma once
// The docking run of the menu `Frm_Dokkingu` without its window: the parts
// of another project (the source) that the user ticked are merged into the
// open project in one transaction on the open project's connection.
//
// The source is named in statements by its database name ("[Q80_x].dbo.t",
// SQLite: its file attached; PostgreSQL: its schema), so it must be on the
// open project's server. Column lists come from both catalogues: the
// columns both tables have; the open project's defaults fill the rest.
// Keys are taken inside the transaction; docked rows carry no record lock.
// A failure anywhere rolls the whole run back and is reported naming the
// part (and, for a value too wide, table, column and row); the open project
// is then as it was.
//
// The parts 建具拾い, 木材拾い and タイプ建具拾い run through `OtherTakeoffs`
// (the fittings and timber docking); without one their ticks are disabled.
#include "common/progress.h"
#include "platform/value.h"
#include "takeoff/screen/js_info.h"

#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace docking {

// The ten part ticks `Check1` 0-9.
enum Part : int {
    kGaiyo2 = 0,     // 概要２ (overwrites)
    kGaiyo3Kamoku,   // 概要３科目 (overwrites)
    kGaiyo3Bubun,    // 概要３部分
    kGaiyo3Type,     // 概要３タイプ
    kSiageList,      // 仕上表
    kTateguHiroi,    // 建具拾い
    kSiageHiroi,     // 仕上拾い
    kMokuzaiHiroi,   // 木材拾い
    kTypeTategu,     // タイプ建具拾い
    kTypeSiage,      // タイプ仕上拾い
};
inline constexpr int kPartCount = 10;
// The caption of a part tick.
QString partCaption(int part);

// What the user chose in the menu.
struct Choice {
    std::array<bool, kPartCount> parts{};
    bool names = false;         // 名称追加
    bool overwriteNames = false; // 上書き はい
    bool details = true;        // 細目
    bool listCheckOff = false;  // Ctrl+Shift+X: no finish-list comparison
    bool symbolCheck = false;   // 増減式チェック of the shell: the fitting-symbol check
    bool tatKigoInputX = false; // TATKIGO_INPUT_X of the open project
    bool any() const;
};

// The question before a run that overwrites outline parts ("概要２､概要３は
// すべて上書きされます。よろしいですか？" and its single forms); empty when
// neither 概要２ nor 概要３科目 is ticked.
QString confirmText(const Choice& c);

class DockingRun;

// The two settings of the run every step reads, and the run whose copy
// statements the steps use.
struct Context {
    platform::db::Connection& project;
    QString source; // the source's database name ("Q80_" + project name)
    const Choice& choice;
    DockingRun* run = nullptr;
};

// The fittings and timber parts, implemented by their docking.
class OtherTakeoffs {
public:
    virtual ~OtherTakeoffs() = default;
    // Docks part kTateguHiroi, kMokuzaiHiroi or kTypeTategu inside the run's
    // transaction; throws platform::Error to refuse.
    virtual void dock(Context& ctx, int part) = 0;
};

// What the run asks while it runs.
class RunQuestions {
public:
    virtual ~RunQuestions() = default;
    // The mismatch dialog `Frm_JSInfo` in its docking use: true for ＯＫ
    // (go on; the take-off items of those finishes are rewritten from the
    // open project's list), false for ｷｬﾝｾﾙ.
    virtual bool continueDocking(const std::vector<takeoff::screen::JSInfoRow>& rows) = 0;
};

// The result of a run.
struct Outcome {
    bool ok = false;
    bool refused = false;   // the fitting-symbol check refused: nothing done, the menu stays
    bool cancelled = false; // ｷｬﾝｾﾙ in the mismatch dialog: nothing docked, the menu closes
    QString message;      // the failure or refusal as the user sees it (empty when ok)
    bool typeCoexistOff = false; // TYPE_COEXIST became 0 in this run
};

class DockingRun {
public:
    // `project`: the open project's connection; `source`: the source's
    // database name on the same server; `sourceConnection`: a read-only
    // connection to the source (its version row).
    DockingRun(platform::db::Connection& project, const QString& source, platform::db::Connection& sourceConnection);
    void setOtherTakeoffs(OtherTakeoffs* other) { other_ = other; }
    void setQuestions(RunQuestions* questions) { questions_ = questions; }
    // The name master: the part names of the mismatch dialog that the open
    // project's own names lack.
    void setNameMaster(platform::db::Connection* master) { nameMaster_ = master; }

    // The ticked parts in their fixed order, in one transaction, under the
    // progress window when one is given (caption "ドッキング処理", no stop).
    Outcome run(const Choice& choice, progress::RunWindow* window = nullptr);

    // ---- the steps, inside the caller's transaction (for the run and tests) ----
    void A2Gaiyo_Dokkingu();
    void A2_Dokkingu();
    void A3_Dokkingu();
    void A4_Dokkingu();
    void B2_Dokkingu();
    void B1_Dokkingu();
    // The older finish-list docking (no command starts it): the lines of
    // the finishes the open project lacks, code pairs compared as the
    // database's collation compares them, with the per-line detail codes of
    // the older layout, without 備考, 単価, 集計先部位ｺｰﾄﾞ, the join flags and 細目.
    void B12_Dokkingu();
    // The take-off line realignment (no command starts it), on the open
    // project alone: every take-off item that carries a finish-list code
    // follows the lines of that code in the list (lines taken over in
    // order, list lines left over added, the item's trailing lines without
    // a list code deleted when they hold no formula or else cleared), then
    // the branch numbers renumbered. The walk starts anew at each item.
    void D9_SListCodeSync();
    void MeiSho_Add_Main();
    // The finish take-off (type = the type take-off).
    void D1D9_Dokkingu(bool type);

    // `Frm_Dokkingu.Chk_TateguKigo`: empty when every fitting symbol of the
    // source's formulas of the ticked take-offs is known after the docking
    // (the open project's fittings, and the source's of a ticked fittings
    // part; symbols of another width or case are other symbols), else the
    // message to show.
    QString Chk_TateguKigo();
    // `Frm_Dokkingu.ChkD_SListCode_B1`: one row per finish-list item that
    // both projects have under one finish code and that differ (the first
    // differing field, or "下地材の数"); one ordered read per side.
    std::vector<takeoff::screen::JSInfoRow> ChkD_SListCode_B1();
    // `Frm_Dokkingu.SList_Furikae`: the take-off items (type: of the type
    // take-off) of every finish of the open project's list rewritten from it.
    void SList_Furikae(bool type);

    // `Frm_Dokkingu.NullToSpace`: `length` blanks for a Null, otherwise the
    // value as text.
    static QString NullToSpace(const platform::Value& v, int length);

    // ---- the copy statements the steps share ----
    struct Columns {
        QStringList names;          // stored names of the open project, in its order
        QHash<QString, platform::db::ColumnInfo> target; // by folded name
        QHash<QString, platform::db::ColumnInfo> source;
        bool has(const QString& column) const;
    };
    // The columns both `table`s have, in the open project's order (stored
    // names), with the open project's byte widths of its text columns.
    const Columns& columnsOf(const QString& table);
    QString src(const QString& table) const;
    // Inserts rows into `table` of the open project; a text wider than its
    // column is refused naming table, column and `describe(row)`.
    void insertRows(const QString& table, const QStringList& columns, const std::vector<std::vector<platform::Value>>& rows,
                    const std::function<QString(size_t)>& describe);
    // INSERT … SELECT from the source's `table`: the common columns less
    // `skip`, with `set` (a column's expression over alias m) in place of
    // the source's value; `where` over m with `params`. Source texts wider
    // than the open project's columns are refused first.
    struct SetExpr {
        QString column;
        QString expr;               // over the source row m, with '?'
        platform::db::Params params; // bound to the '?' of expr
        bool checkSource = false;    // the source's value of the column is width-checked too
    };
    void copySelect(const QString& table, const QStringList& columns, const std::vector<SetExpr>& set,
                    const QString& where, const platform::db::Params& whereParams);
    // One key mapping of copyMapped: the columns that get the new value, and
    // the source key to the new value, every map in the order of the first.
    using KeyMap = std::vector<std::pair<long long, long long>>;
    struct KeyTarget {
        QStringList columns;
        const KeyMap* map = nullptr;
    };
    // copySelect of the rows of the source's `table` whose `from` column is
    // a source key of the maps, the columns of every target getting its new
    // value by one CASE over `from`. Consecutive source keys whose new
    // values are consecutive in every map go as one range moved by one
    // offset; a few hundred ranges or single keys a statement.
    // `andWhere` (over m, with `andParams`) narrows the rows further.
    void copyMapped(const QString& table, const QStringList& columns, const QString& from,
                    const std::vector<KeyTarget>& targets, const std::vector<SetExpr>& more, const QString& andWhere = {},
                    const platform::db::Params& andParams = {});

private:
    void copyOptions(const QStringList& columns);
    void dockListLines(bool older);
    // The specification columns 規格名称２… and 規格コード２… both projects' O_仕上ﾘｽﾄB2 have.
    std::pair<QStringList, QStringList> specColumns();
    void setInputEdit(int kind);

    platform::db::Connection& cn_;
    QString source_;
    platform::db::Connection& srcConn_;
    // The source, once attached to the open project's connection, stays so
    // for the run's many reads of it.
    platform::db::Connection::AttachHold sourceAttached_;
    OtherTakeoffs* other_ = nullptr;
    RunQuestions* questions_ = nullptr;
    platform::db::Connection* nameMaster_ = nullptr;
    const Choice* choice_ = nullptr;
    Choice defaultChoice_;
    bool b2Done_ = false;
    bool typeCoexistOff_ = false;
    std::map<QString, Columns> columns_;
};

} // namespace docking
