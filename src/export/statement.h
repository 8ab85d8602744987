#pragma once
// The detailed statement of one export run: the lines the text file will
// hold, built in memory by the builders and stored in `内訳明細` of the work
// database in one transaction; the file is written from the same lines.
//
// A line has two keys (the two level hierarchies):
//   position (第１キー)  階層コード１ = its level L, 第k階層１ the number of its
//                        ancestor at level k, 第L階層１ its own number, 0 below;
//   parent (第２キー)    階層コード２ = L, 第k階層２ the parent's position
//                        (k < L), 0 from L on, and 出力順 its own number.
// Numbers start at 1 under each parent. The file lists the lines in the order
// of the parent key: every level-1 line first, then the level-2 lines by
// parent, and so on.
//
// The statement keeps both keys indexed (a position is found at once, a
// line's next sibling too), so that no builder scans the lines.
#include "platform/db/connection.h"
#include "platform/value.h"

#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace modOutTrv {

using platform::Currency;
using platform::Value;
using platform::db::Connection;

// A whole-number column (stored as a 16-bit number) or a money column; Null
// is nullopt. The builders leave them at 0 unless they set them.
using Short = std::optional<int>;
using Money = std::optional<Currency>;

// One of the three quantity groups of a line (suffix １, ２, ３).
struct QuantityGroup {
    Money suryo = Currency{};  // 数量
    Short shosu = 0;           // 小数表現: decimals shown
    Short taniCode = 0;        // 単位コード
    QString tani;              // 単位
    Money tanka = Currency{};  // 単価 (Null allowed: written as 0)
    Money kingaku = Currency{}; // 金額
    QString tanShumoku, tanKamoku, tanBui, tanZairyo, tanTekiyo; // 単種目 … 単摘要
    Short saiyo = 0;           // 採用単区分
    QString keisaiNengetsu, keisaiPage; // 掲載年月, 掲載頁
};

// One line of the statement: the columns of `内訳明細` that the writers read
// and the run-only marks. Text columns hold Null as a null QString.
struct MeisaiRow {
    Short kaisou1 = 0;                 // 階層コード１
    std::array<Short, 12> pos{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // 第１階層１ … 第１２階層１
    Short kaisou2 = 0;                 // 階層コード２
    std::array<Short, 11> parent{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // 第１階層２ … 第１１階層２
    Short order = 0;                   // 出力順
    QString dataKind;                  // データ種別: "S", "M", "B"
    Short childLevel = 0;              // 下階層区分
    QString childKind;                 // 下階層データ種別
    QString recordAttr;                // レコード属性: "M", "C" (and "S" on total rows)
    QString pageAttr, noNumberAttr;    // 改頁属性, 番無属性
    Short meisaiType = 0;              // 明細タイプ
    Short numberCode = 0;              // 番号コード
    QString buiName;                   // 部位名
    QString nameUpper, nameLower;      // 名称上, 名称下
    QString tekiyoUpper, tekiyoLower;  // 摘要上, 摘要下
    std::array<QuantityGroup, 3> q;
    QString bikouUpper, bikouLower;    // 備考上, 備考下
    QString keiBefore, keiAfter;       // 計表現前, 計表現後
    Short juzokuRows = 0;              // 従属行数
    Money bessiBunbo = Currency{};     // 別紙分母
    Short bessiShosu = 0;              // 別紙分母小数
    QString shumokuCode, kamokuCode, buiCode, zairyoCode, tekiyoCode, shukeiCode; // 種目コード … 集計コード
    QString naigai;                    // 内外区分
    QString listCode;                  // リストコード
    std::array<QString, 3> uCode;      // Ｕコード１ … Ｕコード３
    // Run-only marks, set to 0 before the table is written.
    Short gyosha1 = 0, gyosha2 = 0;    // 業者コード１, 業者コード２
    Short jinko1 = 0, jinko2 = 0;      // 人工数量１, 人工数量２
    Short kintou = 0;                  // 均等割
};

// The level position P and the key array K of the builders: P[0] the level
// of the next line, P[1] … P[12] the last number given at each level; K[0]
// … K[11] the parent key of the line about to be added and K[12] its 出力順.
// P[13] and P[14] carry the current head's 内外集計 and 仕上区分集計 flags for
// the cost-item details.
struct LevelPos {
    std::array<int, 15> P{};
    std::array<int, 13> K{};
    LevelPos() { P[0] = 1; }
};

// The column names of `内訳明細` a MeisaiRow carries, in the table's order.
const QStringList& statementColumns();
// The row's values in the order of statementColumns(), and back.
void rowValues(const MeisaiRow& r, std::vector<Value>& out);
// Throws platform::Error 13 for a value that is not of its column's kind.
void setRowValue(MeisaiRow& r, int column, const Value& v);

class Statement {
public:
    const std::vector<MeisaiRow>& rows() const { return rows_; }
    MeisaiRow& row(int i) { return rows_[size_t(i)]; }
    const MeisaiRow& row(int i) const { return rows_[size_t(i)]; }
    int size() const { return int(rows_.size()); }
    bool empty() const { return rows_.empty(); }

    // Adds a line and indexes its keys; answers its index (the bookmark the
    // head lists keep).
    int add(MeisaiRow r);
    // The line at the position of P (階層コード１ and 第１階層１ … 第８階層１,
    // the columns of 第１キー); -1 when none.
    int findPosition(const LevelPos& p) const;
    // The line after `i` under the same parent (出力順 + 1); -1 when none.
    int nextSibling(int i) const;
    // Indexes every line again after keys were rewritten in place.
    void reindex();
    void clear();

    // Writes every line into `内訳明細` of the work database in one
    // transaction (the table emptied first). Throws platform::Error; the
    // transaction is then rolled back.
    void store(Connection& work) const;

    // Nine key columns of an index, as stored.
    struct Key {
        std::array<qint16, 9> v{};
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& k, size_t seed = 0) { return qHashRange(k.v.begin(), k.v.end(), seed); }
    };

private:
    static Key posKey(const MeisaiRow& r);
    static Key parentKey(const MeisaiRow& r);
    void index(int i);

    std::vector<MeisaiRow> rows_;
    QHash<Key, int> byPos_;
    QHash<Key, int> byParent_;
};

// Every line of `内訳明細` in the order of 第２キー (階層コード２, 第１階層２ …
// 第７階層２, 出力順). Throws platform::Error.
std::vector<MeisaiRow> readStatement(Connection& work);

// The SELECT that reads the table in the order of 第２キー.
QString statementOrderSql();

} // namespace modOutTrv
