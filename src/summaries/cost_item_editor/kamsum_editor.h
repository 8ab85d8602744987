#pragma once
// The cost-item summary editor `FrmEditKamSum` without its widgets: the open
// checks, the node choice over `科目鑑` with its node locks, the row buffer
// of the 71-column grid `SS` (every hidden value travels with its row), the
// edits with their change levels and undo, the leave checks, the save of a
// node and the close with its summary protocol.
//
// Every save is a plan followed by one transaction: `plan` reads the lines
// that the rows name and builds the statements without writing anything;
// `commit` runs them in one transaction under the update lock of
// `科目別集計`, re-checking first that this login still holds the node and
// that every finish-list line the plan matched still holds what it held
// then. Only after the commit is the grid's change mark cleared; a failure
// rolls everything back and leaves the grid as typed.
//
// Several logins may edit one project's cost-item summary at once; they meet
// in `科目鑑`: one conditional update takes a node (its `ＬＯＧＩＮ` set where
// blank or this login's), and the close's last-editor test, the change
// marker and the clearing of every `ＬＯＧＩＮ` are one transaction.
#include "app/name_kinds.h"
#include "platform/db/connection.h"
#include "summaries/by_part_editor/buisum_editor.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace summaries::cost_item_editor {

using platform::db::Connection;

// Columns of the grid (1-based).
namespace col {
constexpr int Naigai = 1, Kubun = 2, Saimoku = 3, ListCode = 4, Basho = 5, BuiTategu = 6, Siage = 7, Kikaku = 8,
              Qty1 = 9, Sum1 = 10, Qty2 = 11, Sum2 = 12, Tani = 13, Syumoku = 14, Kamoku = 15, Syukei = 16, Tanka = 17,
              Biko = 18, NaigaiCd = 19, SKbnCd = 20, NaigaiSum = 21, SKbnSum = 22, BashoCd = 23, BuiCd = 24,
              ZairyoCd = 25, KikakuCd = 26, TaniCd = 27, Kind = 28;
// The values as loaded: 29 ORG種目ｺｰﾄﾞ … 46 ORG備考.
constexpr int OrgSyumoku = 29, OrgKamoku = 30, OrgSyukei = 31, OrgBashoCd = 32, OrgBasho = 33, OrgBui = 34,
              OrgShiageCd = 35, OrgSiage = 36, OrgKikakuCd = 37, OrgKikaku = 38, OrgTategu = 39, OrgSaimoku = 40,
              OrgSaiTatMok = 41, OrgSaiEda = 42, OrgSpecOrder = 43, OrgTaniCd = 44, OrgTanka = 45, OrgBiko = 46;
constexpr int TatSunMae = 47, TatSunAto = 48, Suryo1 = 49, Keisu1 = 50, Suryo2 = 51, Keisu2 = 52, SaiTatMok = 53,
              SaiEda = 54, SpecOrder = 55, Kaigyo = 56, EditSaimoku = 57, MoveSel = 58, Upd = 59, Upd2 = 60,
              Order = 61, HyoBui = 62, HyoSiage = 63, HyoEda = 64, Key1 = 65, Key2 = 66, TypeKbn = 67, Gosei = 68,
              Ketsugo = 69, DaiBuiCd = 70, DaiBuiName = 71;
constexpr int Count = 71;
} // namespace col

// One row of the grid: all 71 columns. Copies share the cells until one
// of them is written (the undo history holds many copies of every row).
struct KamRow {
    using Cells = std::array<QString, col::Count + 1>;
    KamRow() : d_(std::make_shared<Cells>()) {}
    QString& operator[](int i)
    {
        if (d_.use_count() > 1)
            d_ = std::make_shared<Cells>(*d_);
        return (*d_)[size_t(i)];
    }
    const QString& operator[](int i) const { return (*d_)[size_t(i)]; }
    bool isMain() const { return (*d_)[col::SpecOrder] == u"0"; }
    // 科目 and 集計 as the row names them: the first three characters of
    // cells 15 and 16 (three blanks for a blank 集計).
    QString kamoku() const;
    QString syukei() const;
    bool operator==(const KamRow& o) const { return d_ == o.d_ || *d_ == *o.d_; }

private:
    std::shared_ptr<Cells> d_;
};

// An item of a node combo: the node's name and its code at the combo's level.
struct NodeItem {
    QString text;
    QString code;
};

struct KamokuEntry {
    QString syumoku, kamoku, name;
};
struct SyukeiEntry {
    QString syumoku, kamoku, dspCd, name;
};
struct NodePair {
    QString syumoku, kamoku, dspCd;
};

// A refusal: the message, its icon and title, the cell to go to (0: none).
struct Refusal {
    Refusal() = default;
    Refusal(QString m, int i = 0, QString t = {}, int r = 0, int c = 0)
        : message(std::move(m)), icon(i), title(std::move(t)), row(r), column(c)
    {
    }
    QString message;
    int icon = 0;
    QString title;
    int row = 0, column = 0;
};

// KamSumOpen_Chk: empty when the editor may open.
std::optional<Refusal> KamSumOpen_Chk(Connection& project);

// What the editor needs of the program.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    // `科目鑑` of the project rebuilt (one transaction); throws on failure.
    virtual void rebuildTree(Connection& project) = 0;
    // The name of a unit code and the unit names in cache order.
    virtual QString unitName(const QString& code) const = 0;
    virtual QStringList unitNames() const = 0;
    virtual QString unitCode(const QString& name) const = 0;
    virtual QString unitLink(const QString& code) const = 0; // 内訳数量連動区分
    // The name of a 仕上区分 code (three digits), project first, then master.
    virtual QString className(const QString& code) const = 0;
    // The name of a node code of the outline in `table` (種目, 科目, 集計,
    // 内外 or 区分; the code padded as the table keys it), project first,
    // then master; "" when neither has it.
    virtual QString nodeName(meisho::NameTable table, const QString& code) const
    {
        (void)table;
        (void)code;
        return {};
    }
};

// The by-part editor's seams: a probe called before each write step (a
// throw stands for a failing statement there) and what a committed save is
// followed by (the print copy dropped).
using by_part_editor::AfterCommit;
using by_part_editor::WriteProbe;

struct EditorSettings {
    QString login;
    bool typeCoexist = false;
    bool siageCodeNum = true;
    // The width of a line of a typed material or specification name: 20
    // bytes when the export to the estimating program is of version 2.
    int nameLineWidth = 32;
};

// The untouched detail rows of one source numbered on after a group's last
// detail number: read and written inside the save's transaction, after the
// rows before it were written.
struct DetailRenum {
    QString kamoku, syukei, naigai; // the node's 科目, the two-character 集計, the 内外 digit
    qint64 siageKbn = 0;
    int last = 0;                   // the group's last detail number
    QString bui, siage;            // the source of the row the save held
    qint64 eda = 0, key1 = 0, key2 = 0;
};
// One statement of a save, or a detail renumbering.
struct Stmt {
    const char* step;
    QString sql;
    platform::db::Params params;
    std::optional<DetailRenum> renum{};
    // A keyed update: `params` holds the values of `keys`, then of `columns`.
    QString table{};
    QStringList keys{}, columns{};
    // KamSum_SrcWrite: the rows of the plan's edited sources in the other
    // 内外 and 仕上区分 groups follow them (read and written in the transaction,
    // after the node's own rows).
    bool srcWrite = false;
};
// A fitting body row the save writes: its lock must be free or this login's.
struct FittingCheck {
    QString table;
    qint64 key1 = 0;
};
// A finish-list line the plan matched: the line is re-read in the
// transaction and must still hold `expect`.
struct LineCheck {
    QString bui, siage;
    int eda = 0;
    QStringList expect;
};
// An edited finish row of the grid (`m_ChgRows`) with its list code (the
// ﾘｽﾄｺｰﾄﾞ of its main row as loaded).
struct ChgRow {
    KamRow row;
    QString listCode;
};
// ChgRows_Collect: the first edited finish row of each source, in grid order.
std::vector<ChgRow> ChgRows_Collect(const std::vector<KamRow>& rows);
// ChgRows_Apply: every finish row of a collected source (and its unit) takes
// the edited names, codes, unit, kind, price and remark, marked as changed.
void ChgRows_Apply(std::vector<KamRow>& rows, const std::vector<ChgRow>& changed);

struct SavePlan {
    std::vector<Stmt> stmts;                  // the delete first, the write-backs after the rows
    std::vector<std::vector<platform::Value>> inserts; // the rows of `科目別集計`
    std::vector<LineCheck> lines;
    std::vector<FittingCheck> fittings;
    std::vector<std::pair<QString, QString>> specAbsent; // (table, line): no spec lines when planned
    std::vector<ChgRow> records;                          // the edited sources KamSum_SrcWrite carries on
    std::vector<std::pair<QString, QString>> heldChecks;  // (種目, 科目) no other login may hold at the commit
    std::vector<KamRow> rows; // the grid as it stands after the save
    std::vector<KamRow> buffer; // the move buffer after the save
    bool empty() const { return stmts.empty(); }
};

class Editor {
public:
    Editor(Connection& project, EditorHost& host, EditorSettings settings);

    Connection& project() { return project_; }
    const EditorHost& host() const { return host_; }
    void setProbe(WriteProbe* p) { probe_ = p; }
    void setAfterCommit(AfterCommit* a) { after_ = a; }

    // KamSum_Init: settings, the tree rebuilt when no other login holds a
    // node, the lists, the edit marks cleared.
    void init();
    int kamSumType() const { return kamSumType_; }
    // The captions of the five combos by the summary type.
    QStringList captions() const;

    // KamSum_ComboFill below level p (0..5): the items of combo r and r; 0 when none.
    int comboFill(int p, std::vector<NodeItem>& items);
    // cmbSyuk_Click: combo `level` chose `code`. Returns the level of the
    // combo to fill next (items in `items`), or 0 when a detail node was
    // reached and loaded (or nothing more to do).
    int click(int level, const QString& code, std::vector<NodeItem>& items);
    const std::array<QString, 7>& key() const { return key_; }
    QString syumoku() const { return syumoku_; }
    QString kamoku() const { return kamoku_; }
    QString syukeiDsp() const { return syukeiDsp_; }
    bool editMode() const { return editMode_; }
    QString holder() const { return holder_; }
    bool isDetailNode() const { return detail_; }
    const std::vector<KamokuEntry>& kamokuList() const { return kamokuList_; }
    const std::vector<SyukeiEntry>& syukeiList() const { return syukeiList_; }

    // KamSum_Load: the node's rows.
    void load();
    const std::vector<KamRow>& rows() const { return rows_; }
    int rowCnt() const { return rowCnt_; }
    // Whether a cell can be typed into.
    bool editable(int row, int column) const;
    // A typed cell (1-based row). A refusal keeps the row as it was.
    std::optional<Refusal> setCell(int row, int column, const QString& text);
    // MstMeiSet: a name picked from a master (kind 8 material into column
    // 7, 9 specification into 8, 10 place into 5) with its code.
    std::optional<Refusal> pick(int row, int column, int kind, const QString& code, const QString& name);
    // The group sums (columns 10 and 12) and the rows that start a group.
    void groupSum();
    bool startsGroup(int row) const;

    // Undo and redo over whole-buffer snapshots; false when there is none.
    bool undo();
    bool redo();
    bool canUndo() const { return gen_ > 0; }
    bool canRedo() const { return gen_ + 1 < int(history_.size()); }

    // 規格複数行挿入: n spec lines inserted at row s (1-based), below the row
    // above it; refused above a fitting or timber row and beyond 49 spec
    // lines of one main row.
    std::optional<Refusal> insertSpecLines(int s, int n);
    // 規格複数行削除 of rows first .. first+n-1 (the window asks first):
    // only spec lines of a finish row.
    std::optional<Refusal> deleteSpecLinesChk(int first, int n, int activeRow) const;
    void deleteSpecLines(int first, int n);
    // 種目･科目･集計選択時に戻す: the node loaded again, the undo history
    // started afresh; refused after rows of another node were moved in.
    std::optional<Refusal> revert();

    // KamSum_GroupRange: rows from..to (1-based) widened to whole groups.
    std::pair<int, int> groupRange(int from, int to) const;
    // 細目順ｿｰﾄ: fitting and timber rows numbered apart in 細目建具木材, the
    // rows sorted by 内外, 仕上区分, 編集細目 and 細目建具木材, keeping their order.
    void sortRows();
    // 移動行選択 (select) and 移動行選択解除: the groups of rows from..to
    // copied into the move buffer and marked; refused below the data.
    std::optional<Refusal> moveSelect(int from, int to, bool select);
    bool moveSelected() const { return moveSelFlg_ == 1; }
    bool movedIn() const { return moveInFlg_ == 1; }
    // 行挿入(移動): the buffer's rows inserted at row `at` in this node's codes,
    // the rows they came from removed.
    std::optional<Refusal> moveRows(int at);
    // 集計: rows from..to widened to groups and checked; `outside` the first
    // main row outside them with the same detail (0: none).
    std::optional<Refusal> gasChk(int& from, int& to, int* outside) const;
    // KamSum_GasSet: the rows after `from` take its detail; the information
    // about fitting or timber rows of one name (empty: none).
    QString gasSet(int from, int to);
    // 最新の情報に更新: with default finish classes the edits of a source
    // reach its other rows (summary types 1, 3 and 4); the undo history
    // starts afresh.
    void refreshSources();
    // The finish classes of outline 2 in order (the colours of column 2).
    const std::vector<int>& finishClasses() const { return sKbnList_; }

    // KamSum_LeaveChk: a refusal names the message and the cell.
    std::optional<Refusal> leaveChk();
    // KamSum_MoveChk: the first main row that names another node (0 none),
    // and the holder when another login edits that 科目.
    int moveRow(QString* heldBy) const;

    // KamSum_Save: a refusal or the failure of the transaction, nullopt
    // after the commit (or when nothing changed).
    std::optional<Refusal> save();
    std::optional<Refusal> plan(SavePlan& out);
    void commit(const SavePlan& p);

    // The close's protocol after the last save: node locks released, then
    // KamSum_LastEditorChk in one transaction; true when this login is the
    // last and the summary must run (the edit flag set by anyone).
    bool lastEditor(bool* mustRun);
    // KamSum_SeqRenum: SEQ numbered over the whole summary (one transaction).
    void seqRenum();
    // The B2 tidy of the close (`O_仕上ﾘｽﾄB2`, `P_仕上ﾘｽﾄB2`), one transaction.
    void tidySpecLines();
    // This login's node locks released.
    void releaseNodes();
    // The order of the order dialog written: `O_概要３` in one transaction,
    // then `科目鑑` rebuilt unless another login holds a node (a rebuild
    // empties every ＬＯＧＩＮ) and the lists read again.
    void changeOrder(const class NodeOrder& order);

    int editFlg0 = 0; // m_EditFlg(0)
    int editFlg1 = 0; // m_EditFlg(1)
    int saimokuChgFlg = 0;

private:
    void loadLists();
    bool kamokuLockChk(const QString& syumoku, const QString& kamoku);
    void takeNode(int level);
    void flgClear(bool all);
    void pListWrite();
    static QString lineKey(const QString& bui, const QString& siage, int eda);
    QHash<QString, QStringList> readListLines();
    // The lines (lineKey) that have a row in a spec-line table.
    QSet<QString> readSpecKeys(const QString& table);
    // The holder of a fitting body row when another login edits it.
    QString fittingHolder(const QString& table, qint64 key1);
    // KamSum_TateguWrite: the statements of a renamed fitting row.
    std::optional<Refusal> planFittingNames(const KamRow& r, const QString& name, SavePlan& out);
    void runRenum(const DetailRenum& d);
    void runSrcWrite(const std::vector<ChgRow>& records);
    // The detail rows of a surroundings, timber or painting row, found through
    // its calculated lines.
    void planCalcDetails(const KamRow& r, const QString& list, const QString& saimoku, qint64 eda, SavePlan& out);
    // Mkamoku.GetSyukeiFlag over the tree: the 内外 and 仕上区分 flags of a
    // 科目 and 集計.
    std::pair<int, int> syukeiFlag(const QString& kamoku, const QString& syukei);
    void snapshot();
    void specRenum();
    // KamSum_RowChanged: the change of a cell recorded in its row (and its
    // group) by level; the level given.
    QString rowChanged(int row, int column);
    void probe(const char* name);
    QString kamokuText(const QString& code) const;
    QString syukeiText(const QString& dsp) const;
    bool isMoved(const KamRow& r) const;
    int kamokuLevel() const;

    Connection& project_;
    EditorHost& host_;
    EditorSettings settings_;
    WriteProbe* probe_ = nullptr;
    AfterCommit* after_ = nullptr;

    int kamSumType_ = 1;
    bool picking_ = false; // setCell called by a pick, its name laid out already
    int buiNameSiji_ = 0;
    QString kojiKamokuCd_;
    int tateguKikakuSiji_ = 0, mokuzaiKikakuSiji_ = 0;
    std::vector<int> sKbnList_;
    bool defaultClasses_ = false;  // a default finish class set (SKbnKitei_*)
    std::vector<ChgRow> chgRows_;  // the last collection
    std::array<QString, 7> key_;
    QString syumoku_, kamoku_, syukeiDsp_;
    bool editMode_ = true, detail_ = false;
    QString holder_;
    std::vector<KamokuEntry> kamokuList_;
    std::vector<SyukeiEntry> syukeiList_;
    std::vector<NodePair> pairs_;
    std::vector<KamRow> rows_;
    std::vector<bool> starts_; // the rows that start a group
    int rowCnt_ = 0;
    std::vector<std::vector<KamRow>> history_;
    int gen_ = 0;
    QString markerCode_; // 集計ｺｰﾄﾞ1 of the change marker
    std::vector<KamRow> buffer_;      // SS_Buf: the rows selected for a move
    int moveSelFlg_ = 0, moveInFlg_ = 0;
    std::array<QString, 2> moveSrc_;  // the node's codes at its 内外 and 仕上区分 levels
};

inline const QString kLastEditorText = QStringLiteral(
    "他のﾛｸﾞｲﾝが編集中のため集計することができません。\r\n最後に編集を終了させたﾛｸﾞｲﾝが集計します。");
inline const QString kMoveSelClose = QStringLiteral("移動明細選択中に終了することはできません。");
inline const QString kHeldText = QStringLiteral("」 が編集中です。");
inline const QString kSpecLimitText = QStringLiteral("規格行は５０行までしか入力できません。");
inline const QString kMovedInRevert = QStringLiteral("科目をまたいで明細移動している場合､元に戻すことができません。");
inline const QString kSpecDeleteAsk = QStringLiteral("行削除を行います。よろしいですか");
inline const QString kRevertAsk =
    QStringLiteral("編集中の内容を破棄し､種目･科目･集計ｺｰﾄﾞ選択時の内容に戻します。\rよろしいですか？");

} // namespace summaries::cost_item_editor
