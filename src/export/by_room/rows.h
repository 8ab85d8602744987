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

// mode 0: the code (through TaniCodeNum) of a unit name; 1: the name of a
// code; 2: the quantity link of a code. Exact match, the first wins; "" when
// none matches or for another mode.
QString TaniConv(const std::vector<TaniEntry>& units, int mode, const QString& text);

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
    // The row of a 部位名: by its key part, or, for a row whose key part is
    // blank, by the whole name (the first such row); -1 when none.
    int rowOf(const QString& buiName) const;

private:
    std::optional<MeisaiRow> makeRow(const RowItems& items, int level);
    void remember(const MeisaiRow& r, int index);
    Statement& s_;
    const std::vector<TaniEntry>& units_;
    QHash<QString, int> byKey_;      // key part -> row index
    QHash<QString, int> byName_;     // 部位名 of a row of blank key part -> row index
    QHash<int, int> lastChild_;      // row index -> last child's 出力順
    QString error_;
};

} // namespace makeOtherTrelvanData
