#pragma once
// The code conversion of the outside imports (ModConvCode): the three tables
// of `Q80_コード変換` (work types, part codes, unit names per system kind and
// conversion pattern) held in hash maps, the pending lists of the outside
// codes a reader met, and the conversion checks and lookups. One object
// belongs to one import window, which loads it when it first shows and
// drops it when it closes; nothing of it is process state.
#include <QHash>
#include <QSet>
#include <QString>
#include <utility>
#include <vector>

namespace platform::db {
class Connection;
}

namespace ModConvCode {

// System kinds.
inline const QString kJxTransfer = QStringLiteral("1");
inline const QString kSekisanData = QStringLiteral("2");

// One conversion row or pending entry; a Null column is the empty text.
struct ConvCodeRec {
    QString kind, pattern, code, name, detailCode, detailName, target1, target2, target3;
    bool empty() const
    {
        return kind.isEmpty() && pattern.isEmpty() && code.isEmpty() && name.isEmpty() && detailCode.isEmpty() &&
               detailName.isEmpty() && target1.isEmpty() && target2.isEmpty() && target3.isEmpty();
    }
};

// The number of a code text without leading zeros ("" for a blank text, "0"
// for one that is no number or out of the 32-bit range).
QString MCCNormCode(const QString& code);
// The trimmed text right-aligned and zero-padded to `width` (blank stays
// blank, a longer text whole).
QString MCCPadCode(const QString& text, int width);
// The value as a 16-bit or 32-bit whole number; 0 for the empty text and for
// what cannot be converted.
int MCCToInt(const QString& text);
long MCCToLong(const QString& text);

class ConvCode {
public:
    // Reads the three tables from `conversion` (the database `Q80_コード変換`).
    // Errors are thrown (platform::Error) and the tables stay as they were.
    void loadTables(platform::db::Connection& conversion);
    void clearLists();

    // The adders: codes normalised and padded (work types 7 digits, parts
    // 4), blank codes (units: blank names) ignored, the first name of a key
    // kept, each list in key order.
    void MCCAddKoshu(const QString& code, const QString& name, const QString& detailCode, const QString& detailName);
    void MCCAddBui(const QString& code, const QString& name);
    void MCCAddTani(const QString& unitName);

    const std::vector<ConvCodeRec>& koshuList() const { return koshu_; }
    const std::vector<ConvCodeRec>& buiList() const { return bui_; }
    const std::vector<ConvCodeRec>& taniList() const { return tani_; }

    // The lookups: the first stored row of the kind and pattern whose
    // normalised code (and detail code) equals that of the given code; units
    // by their exact name. An empty row when there is none.
    ConvCodeRec MCCGetKoshuConv(const QString& kind, const QString& pattern, const QString& code, const QString& detail) const;
    bool MCCHasKoshuConv(const QString& kind, const QString& pattern, const QString& code, const QString& detail) const;
    ConvCodeRec MCCGetBuiConv(const QString& kind, const QString& pattern, const QString& code) const;
    bool MCCHasBuiConv(const QString& kind, const QString& pattern, const QString& code) const;
    ConvCodeRec MCCGetTaniConv(const QString& kind, const QString& pattern, const QString& unitName) const;
    bool MCCHasTaniConv(const QString& kind, const QString& pattern, const QString& unitName) const;
    // Every pending entry has its conversion row (true for empty lists).
    bool MCCIsAllConverted(const QString& kind, const QString& pattern) const;

    // The rows of one kind and pattern of a table, in table order (the
    // editor's 全件表示): 0 work types, 1 parts, 2 units.
    std::vector<ConvCodeRec> storedRows(int table, const QString& kind, const QString& pattern) const;
    // Every row of a table, of every kind and pattern, in table order.
    const std::vector<ConvCodeRec>& storedTable(int table) const { return stored_[table]; }

    // ---- the name lists of the conversion targets ----
    // 種目, 科目, 集計 and 部位 names of `nameMaster`, units of `unitMaster`
    // (`単位ﾏｽﾀｰ`). Errors are thrown; the lists stay as they were.
    void loadNames(platform::db::Connection& nameMaster, platform::db::Connection& unitMaster);
    // Names by their codes as exact texts ("" when none; 1 and 01 differ).
    QString MCCShumokuName(const QString& code) const { return shumoku_.value(code); }
    QString MCCKamokuName(const QString& shumoku, const QString& kamoku) const { return kamoku_.value(key({shumoku, kamoku})); }
    QString MCCShukeiName(const QString& code) const { return shukei_.value(code); }
    QString MCCBuiName(const QString& code) const { return buiNames_.value(code); }
    QString MCCTaniName(const QString& code) const { return taniNames_.value(code); }
    bool MCCHasShumoku(const QString& code) const { return shumoku_.contains(code); }
    bool MCCHasKamoku(const QString& shumoku, const QString& kamoku) const { return kamoku_.contains(key({shumoku, kamoku})); }
    bool MCCHasShukei(const QString& code) const { return shukei_.contains(code); }
    bool MCCHasBui(const QString& code) const { return buiNames_.contains(code); }
    bool MCCHasTani(const QString& code) const { return taniNames_.contains(code); }

private:
    static QString key(std::initializer_list<QString> parts);
    // The key of a work type (with its detail code) or a part code in the
    // tables: each code's number, or none for a blank code (a blank code
    // and "0" differ, as their MCCNormCode texts do). Units are keyed by
    // their name.
    struct CodeKey {
        long code = 0, detail = 0;
        int present = 0; // 1 the code, 2 the detail code
        friend bool operator==(const CodeKey&, const CodeKey&) = default;
        friend size_t qHash(const CodeKey& k, size_t seed = 0) noexcept { return qHashMulti(seed, k.code, k.detail, k.present); }
    };
    static CodeKey codeKey(const QString& code, const QString& detail = QString());
    std::vector<ConvCodeRec> koshu_, bui_, tani_;
    // Beside each pending entry, its key in the tables.
    std::vector<CodeKey> koshuKeys_, buiKeys_;
    std::vector<QString> taniKeys_;
    // The texts added so far (a work type with its detail code), by list 0
    // work types, 1 parts, 2 units: added again they change nothing.
    QSet<std::pair<QString, QString>> added_[3];
    bool firstAdded(int list, const QString& code, const QString& detail);
    // Kind and pattern, then the code key or unit name: the first stored
    // row of that key (its index in stored_).
    QHash<QString, QHash<CodeKey, qsizetype>> koshuConv_, buiConv_;
    QHash<QString, QHash<QString, qsizetype>> taniConv_;
    std::vector<ConvCodeRec> stored_[3]; // every row of each table, in table order
    QHash<QString, QString> shumoku_, kamoku_, shukei_, buiNames_, taniNames_;
};

} // namespace ModConvCode
