#pragma once
// The records of the single-window fittings take-off (建具拾い（旧画面）):
// the fitting list, one fitting with its surroundings, the save of a
// fitting shown, the removal of a fitting and the row lock of a fitting.
//
// The window keeps the current fitting model: bodies in O_建具拾１,
// surroundings in O_建具拾２, further specification lines in O_建具拾３.
// A save writes the body and every surroundings row the window can
// express in one transaction under the update lock of the body table,
// with the formula, 附属個所 and 附属倍数 that give the calculation the
// quantity the window shows. A stored row whose formula is not what its
// inputs give (one entered in the current editor) is kept as stored, and
// so are the specification lines and the detail-item codes of every row.
#include "fittings/older/older_quantity.h"
#include "fittings/store/codec.h"
#include "fittings/store/fitting_copy.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fittings::older {

// A further specification line (2 to 20): its code and its name in one line.
struct SpecLine {
    QString code, name;
};
// Lines 2 to 20 of a body or a row, in order (19 entries once loaded).
using SpecLines = std::vector<SpecLine>;

// A surroundings row as the window shows it.
struct Surrounding {
    long long key2 = 0; // キー２; 0 for a row typed in the window
    RowInput in;
    QString materialName, specName, materialCode, specCode, costItem, summary;
    QString storedQuantity; // 数量 as stored (shown for a kept row)
    QString seq;            // SEQNO of the last calculation
    bool kept = false;      // the window cannot express it: shown locked, saved as stored
    bool specLines = false; // further specification lines 2 to 20 are stored
    SpecLines lines;        // those lines
    bool linesEdited = false; // written at the save (lines 21 to 50 stay)
};

// A fitting body with its surroundings.
struct Fitting {
    long long key1 = 0, key2 = 0; // 0: a new fitting
    QString symbol, shape, W, H, A, B, count;
    QString naigai = QStringLiteral("0"); // "0" 内部, "1" 外部, "2" 共用
    QString materialName, specName, materialCode, specCode, costItem, summary, floor, seq, login;
    int finishClass = 0;
    bool skirting = false;
    QString manualFormula; // 計算式, kept
    // A new fitting: stored before the fitting of this キー１ (0: after the list).
    long long placeBefore = 0;
    bool specLines = false; // the body's further specification lines 2 to 20 are stored
    SpecLines lines;
    bool linesEdited = false;
    std::vector<Surrounding> rows;
    // キー２ of stored rows deleted in the window: removed at the save
    // with their specification lines and detail codes.
    std::vector<long long> deleted;
    // 建具記号 of the stored row with the smallest キー２ as read or last
    // written, without trailing blanks (empty for a blank one); none when
    // not known (no stored row, or rows removed or moved since).
    std::optional<QString> firstRowSymbol;

    BodyInput bodyInput() const { return {shape, count, W, H, A, B}; }
};

class OlderStore {
public:
    // `countOnlyUnits`: the unit codes whose 内訳数量連動区分 is "0".
    OlderStore(platform::db::Connection& db, QString login, codec::CostItemDefaults defaults, int sunpoDecKbn,
               QSet<QString> countOnlyUnits);

    int decimals() const { return d_; }
    bool countOnly(const QString& unit) const { return countOnlyUnits_.contains(unit.trimmed()); }
    RowQuantity quantityOf(const Surrounding& s, const Fitting& f) const;

    // Every body with a symbol in キー２ order, without surroundings.
    std::vector<Fitting> list();
    // The surroundings rows of every fitting but `exceptKey1`, each under
    // its fitting's symbol, the fittings in the list's order and their rows
    // in theirs (the reference of 建具参照).
    std::vector<std::pair<QString, Surrounding>> referenceRows(long long exceptKey1);
    // One fitting with its surroundings (key1 not stored: an empty fitting).
    Fitting load(long long key1);
    // The fittings whose body has further specification lines 2 to 20.
    QSet<long long> bodiesWithSpecLines();
    // Writes the fitting; a new one gets the next keys and is placed before
    // the fitting `placeBefore` names (after the list when none), the list
    // renumbered. "" when written, else the refusal (nothing written): a
    // row showing "E" or 99999999 names its tab and row. A stored row left
    // with no content is removed with its lines and detail codes.
    QString save(Fitting& f);
    // The list edited as a whole (編集): every row with a symbol whose
    // body differs from the stored one written (one without a key as a
    // new fitting), each with its surroundings worked out again for its
    // sizes and count, then the list order stored; one transaction. A
    // fitting the list left as stored (its body lines 2 to 20 not edited
    // either) is not written at all. A row with content but no symbol refuses
    // the whole list with "建具記号が未入力です" and writes nothing.
    QString saveList(std::vector<Fitting>& list);
    // The fittings of `keys` as stored, with their surroundings,
    // specification lines and detail codes (the store's whole-fitting copy).
    store::CopiedFittings copy(const std::vector<long long>& keys);
    // Inserts the copied fittings as new ones (new keys, no row lock, no
    // SEQ) before list place `before` (0-based; past the list: at its end)
    // and renumbers the list; one transaction. Gives the new keys and, with
    // `listAfter`, the list as it stands at the paste's commit.
    std::vector<long long> paste(const store::CopiedFittings& c, int before, std::vector<Fitting>* listAfter = nullptr);

    // The fitting whose body or surroundings row carries SEQ number `seq`
    // (0: none) and, for a row, its キー２.
    std::pair<long long, long long> findSeq(int seq);

    // Removes the fitting with its surroundings, their specification lines
    // and detail-item rows, and renumbers the list.
    void remove(long long key1);
    // The same for several fittings in one transaction.
    void remove(const std::vector<long long>& keys);

    // The row lock, through the shared record-lock operations
    // (mdlChgSQL::setLockC1): taken (the login and 排他区分 "1") when the
    // fitting is free or this login's, else false with the holder; given
    // back (both Null) while it is this login's.
    bool lockRow(long long key1, QString* holder = nullptr);
    void unlockRow(long long key1);

    // Reads the units whose quantity is the count from a unit master.
    // Whether the body holds input: a symbol, count, material or
    // specification name or code, or a size, or the skirting choice (cost
    // item, summary code, 内外, class and floor do not count).
    static bool BodyHasInput(const Fitting& f);
    static QSet<QString> CountOnlyUnits(platform::db::Connection* unitMaster);
    // 建具寸法小数区分 of the project (0 when missing).
    static int ReadSunpoDecKbn(platform::db::Connection& project);

protected:
    // Called after the body is written, inside the save's transaction (a
    // test stops a save there by throwing).
    virtual void bodyWritten() {}

public:
    virtual ~OlderStore() = default;

private:
    // A surroundings row read in kOsItemColumns, marked kept when the
    // window cannot express it for `body`.
    Surrounding loadedRow(const platform::db::RowArray& a, int r, const BodyInput& body) const;
    // load() with the specification lines read by themselves.
    Fitting loadApart(long long key1);
    codec::Item itemOf(const Surrounding& s, const Fitting& f) const;
    QString refusalOf(const Fitting& f) const;
    // Updates of stored surroundings rows: キー１, キー２, then the values of
    // `columns`.
    struct ItemUpdates {
        QStringList columns;
        std::vector<std::vector<platform::Value>> rows;
    };
    // The writes of one save, inside the caller's transaction. With
    // `updates` the updates of stored surroundings rows are gathered there
    // for the caller to write, else written together (writeItemUpdates).
    void write(Fitting& f, std::vector<long long>& newKeys, bool lockNew = true, ItemUpdates* updates = nullptr);
    // The updates of stored surroundings rows by their keys: those of one
    // fitting (`oneFitting`, some rows) in one statement on a server and a
    // prepared statement each on SQLite, those of a list as many rows as
    // one joined update.
    void writeItemUpdates(const ItemUpdates& u, bool oneFitting);
    std::vector<long long> listOrder();
    // The rows of `placed` (row, key) given the keys 1, 2, … of their
    // places, with their lines and detail codes; `newKeys` gets the key of
    // each row that moved.
    void rekeyItems(long long key1, const std::vector<std::pair<size_t, long long>>& placed,
                    std::vector<long long>& newKeys);
    // A surroundings row removed with its specification lines and detail codes.
    void removeItem(long long key1, long long key2);
    // Lines 2 to 20 of a body (キー２ 0) or row written into its
    // specification row, made when there is none; lines 21 to 50 stay.
    void writeLines(long long key1, long long key2, const SpecLines& lines);
    void renumber(const std::vector<long long>& order);
    // A body of a list: read at (array, row), or (`a` null) the body `key1`
    // read before with the same values, now at place `key2`.
    struct ListRow {
        const platform::db::RowArray* a = nullptr;
        int r = 0;
        long long key1 = 0, key2 = 0;
    };
    // The list of those bodies, in that order.
    std::vector<Fitting> listOf(const std::vector<ListRow>& rows);
    platform::db::Connection& db_;
    QString login_;
    codec::CostItemDefaults defaults_;
    int d_;
    QSet<QString> countOnlyUnits_;
    // The entries of the list last made, by キー１, each with the values
    // read that it was made from: a body read again with the same values
    // (its place aside) takes its entry again instead of one made anew, so
    // the list after a paste makes only the entries of pasted or changed
    // bodies, and their texts are shared with the list it replaces. The
    // entries stay where they are from one list to the next (`made` the
    // list that last took or made one); those of bodies no longer listed
    // leave.
    struct MadeEntry {
        std::vector<platform::Value> values;
        Fitting entry;
        unsigned made = 0;
    };
    QHash<long long, MadeEntry> made_;
    unsigned lists_ = 0; // the lists made so far
};

// The names of the material tabs (一覧 and the classes 1 to 6).
QString TabName(int tab);

} // namespace fittings::older
