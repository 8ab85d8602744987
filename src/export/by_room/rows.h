#pragma once
// The row writers of the by-part-by-room statement: the level rows (S) of
// work sections, categories, rooms, cost items and summary codes are added
// in batches of siblings under a parent found by its name.
//
// 部位名 of a row is its key part of exactly 20 characters followed by its
// display name; a later batch finds its parent through that key part, kept
// in a map (no search of the statement). The siblings of a batch get
// consecutive numbers after the parent's last child.
#include "export/run_state.h"

#include <QHash>

namespace makeOtherTrelvanData {

using modOutTrv::MeisaiRow;
using modOutTrv::Statement;
using modOutTrv::TaniEntry;

// The text filled on the right with `fill` to n characters, then cut to n.
QString PadRightChars(const QString& text, int n, const QString& fill = QStringLiteral(" "));

// A unit code as the file counts it: "A" … "Z" as "11" … "36", any other
// code unchanged.
QString TaniCodeNum(const QString& code);

// What TaniConv looks up: the code (through TaniCodeNum) of a unit name,
// the name of a code or the quantity link of a code.
enum class TaniLookup { CodeOfName = 0, NameOfCode = 1, LinkOfCode = 2 };
// Exact match, the first wins; "" when none matches or for another mode.
QString TaniConv(const std::vector<TaniEntry>& units, TaniLookup mode, const QString& text);

// The trimmed value of key "0" + number in `section` (階層1 … 階層3) of the
// settings file; "" when it or the file is missing.
QString GetLayerName(const QString& iniPath, int number, const QString& section);

// What a level row is made of.
struct RowItems {
    QString dataKind = QStringLiteral("S");   // データ種別
    QString childKind = QStringLiteral("S");  // 下階層データ種別
    QString recordAttr = QStringLiteral("M"); // レコード属性
    QString keyPart;                          // the key part (filled to 20 characters)
    QString name;                             // the display name
    bool hasChildren = true;
    QString unit = QStringLiteral("式");      // 単位１ (and the other two sets)
    bool noUnitCode = false;                  // 単位コード１ 0 instead of the unit's code
    modOutTrv::Currency quantity = modOutTrv::Currency::fromScaled(modOutTrv::Currency::Scale);
    QString keiBefore = QStringLiteral("計"); // 計表現前
    QString kamoku, shukei;                   // 科目ｺｰﾄﾞ (and Ｕコード１), 集計ｺｰﾄﾞ
    QString mark;                             // 計表現後
    bool sharedKey = false;                   // siblings share the key part: found by the whole 部位名 only
    bool noShumoku = false;                   // 種目ｺｰﾄﾞ empty (the top rows)
};

// The statement of one run with the parents of its batches.
class HierarchyWriter {
public:
    HierarchyWriter(Statement& s, const std::vector<TaniEntry>& units) : s_(s), units_(units) {}

    // The top row (level 1): false when there is one already.
    bool addTop(const RowItems& items);
    // The siblings under the parent named `parentName` (its 部位名, or only
    // its key part): numbered on after its last child, at its level + 1.
    // False, nothing added, with error() saying why: a missing parent, a
    // key part given twice, a thirteenth level, a unit without a code.
    bool addBatch(const QString& parentName, const std::vector<RowItems>& rows);

    const QString& error() const { return error_; }
    // The top rows written at once: the first at level 1, the others its
    // children at level 2 numbered 1, 2, …; false when there is a top row.
    bool addTopRows(const std::vector<RowItems>& rows);
    // Rows made by the caller (details, headings, specification lines)
    // added as consecutive children of row `parent` (an index), numbered on
    // after its last child; false with error() beyond the twelfth level.
    bool addChildren(int parent, std::vector<MeisaiRow> rows);
    // The first row whose whole 部位名 is `buiName` (the first of equal
    // ones), else the row whose key part is the first 20 characters of it
    // (or the whole of a shorter text); -1 when none.
    int rowOf(const QString& buiName) const;
    // The first row of a list code and, when `mark` is not empty, of
    // 計表現後 "OYA" + mark; -1 when none.
    int rowOfList(const QString& listCode, const QString& mark) const;

private:
    std::optional<MeisaiRow> makeRow(const RowItems& items, int level);
    void remember(const MeisaiRow& r, int index);
    void rememberKey(const MeisaiRow& r, int index);
    Statement& s_;
    const std::vector<TaniEntry>& units_;
    QHash<QString, int> byKey_;      // key part -> row index
    QHash<QString, int> byName_;     // whole 部位名 -> first row index
    QHash<int, int> lastChild_;      // row index -> last child's 出力順
    QHash<QString, int> byList_;     // list code (+ '\x1f' + 計表現後) -> first row
    QString error_;
};

} // namespace makeOtherTrelvanData
