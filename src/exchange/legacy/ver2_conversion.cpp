/*
 * Converts a Ver.2 project file into a new project, with Main2 as the entry that opens a work
 * copy, creates the project and runs all steps in one transaction. OldData_Imp_Proc moves the
 * tables that keep their layout as they are and rebuilds the finish list, room and timber tables
 * row by row with new keys. Those rebuilds read whole tables through V2Rows and write through
 * V2RowWriter, which match column names by their fold. Option, cost-item, fitting and version
 * steps follow and read what the earlier steps left in the target, so their order matters.
 * OldData_Imp_Proc_OCR reuses just the three row rebuilds in a transaction of its own.
 */
#include "exchange/legacy/ver2_conversion.h"

#include "app/appstate.h"
#include "app/register.h"
#include "app/shared_connections.h"
#include "common/code_text.h"
#include "common/progress.h"
#include "common/sjis_text.h"
#include "exchange/legacy/ocr_work.h"
#include "exchange/legacy/tategu_c1.h"
#include "exchange/legacy/tategu_rebuild.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/textfold.h"
#include "projects/new_project.h"
#include "projects/option_defaults.h"
#include "projects/project_files.h"
#include "worktransfer/table_move.h"
#include "worktransfer/v2_import.h"
#include "worktransfer/v2_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <vector>

namespace Frm_Ver2_T {

using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace {

// Null and empty both become an empty string, so code that must tell them apart has to look at the
// Value itself.
QString v2Text(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

// The rows of one query, its fields found by name whatever their width.
struct V2Rows {
    QString table;
    // Folded column name to its position in a row. Should two names fold alike, the later column
    // wins.
    QHash<QString, int> byFold;
    std::vector<std::vector<Value>> rows;

    // by the name as asked (each name is folded once)
    int index(QStringView name) const
    {
        // Wraps the caller's characters without copying them, which is enough for a lookup. The
        // key stored below is a real copy, since the cache outlives the caller's view.
        const QString raw = QString::fromRawData(reinterpret_cast<const QChar*>(name.data()), name.size());
        const auto it = asked_.constFind(raw);
        if (it != asked_.constEnd())
            return *it;
        // A miss is cached as -1 too, so a column the old file lacks is folded only once.
        const int i = byFold.value(platform::textfold::identifierFold(name), -1);
        asked_.insert(name.toString(), i);
        return i;
    }
    mutable QHash<QString, int> asked_;
    bool has(QStringView name) const { return index(name) >= 0; }
    const Value& at(size_t row, QStringView name) const
    {
        // A missing column reads as Null instead of failing, which lets the conversions ask for
        // columns that some old layouts do not have. Use has() where absence must be told from
        // Null.
        static const Value none = Value::null();
        const int i = index(name);
        return i < 0 ? none : rows[row][size_t(i)];
    }
};

V2Rows readV2Rows(Connection& c, const QString& table, const QString& order)
{
    // Reads the whole table into memory, so the rows can be visited by index and in another order.
    // The table and order texts go into the SQL unquoted; an empty order leaves the sequence to
    // the database.
    V2Rows out;
    out.table = table;
    auto rs = c.query(QStringLiteral("SELECT * FROM ") + table + (order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order));
    for (int i = 0; i < rs->fieldCount(); ++i)
        out.byFold.insert(platform::textfold::identifierFold(rs->field(i).name), i);
    for (; !rs->eof(); rs->moveNext()) {
        std::vector<Value> row;
        row.reserve(size_t(rs->fieldCount()));
        for (int i = 0; i < rs->fieldCount(); ++i)
            row.push_back(rs->value(i));
        out.rows.push_back(std::move(row));
    }
    return out;
}

// The stored names of a table of the new project by their fold.
class V2Columns {
public:
    V2Columns(Connection& c, const QString& table) : table_(table)
    {
        // The condition is never true: the query yields the field names and types without reading
        // a row.
        auto rs = c.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"));
        for (int i = 0; i < rs->fieldCount(); ++i) {
            byFold_.insert(platform::textfold::identifierFold(rs->field(i).name), rs->field(i).name);
            types_.insert(rs->field(i).name, rs->field(i).type);
        }
    }
    // Expects the stored spelling as operator() returns it; an unknown name counts as text and so
    // gets no number conversion.
    platform::db::SqlType type(const QString& stored) const { return types_.value(stored, platform::db::SqlType::VarChar); }
    QString operator()(QStringView name) const
    {
        const QString raw = QString::fromRawData(reinterpret_cast<const QChar*>(name.data()), name.size());
        if (const auto it = asked_.constFind(raw); it != asked_.constEnd())
            return *it;
        // Writing to a column the new project lacks is an error, in contrast to V2Rows::at, where
        // a missing old column is just Null.
        const QString stored = byFold_.value(platform::textfold::identifierFold(name));
        if (stored.isEmpty())
            throw platform::Error(platform::err::CannotOpen,
                                  QStringLiteral("テーブル %1 に列 %2 がありません。").arg(table_, name.toString()),
                                  QStringLiteral("Frm_Ver2_T"));
        asked_.insert(name.toString(), stored);
        return stored;
    }
    bool has(QStringView name) const { return byFold_.contains(platform::textfold::identifierFold(name)); }

private:
    QString table_;
    QHash<QString, QString> byFold_;
    QHash<QString, platform::db::SqlType> types_;
    mutable QHash<QString, QString> asked_;
};

// Decides for which target columns V2RowWriter passes values through v2NumberFor.
bool v2NumericColumn(platform::db::SqlType t)
{
    using platform::db::SqlType;
    return platform::db::isIntegerType(t) || platform::db::isMoneyType(t) || t == SqlType::Real || t == SqlType::Float ||
           t == SqlType::Decimal;
}

// An old value for a numeric column: a blank text is no number (Null), a
// text that reads as a number that number; anything else as it stands, for
// the column to refuse.
Value v2NumberFor(const Value& v)
{
    // Examples: " 12" becomes 12, "1.50" becomes 1.5, "   " becomes Null, and "12a" stays text.
    // The integer is tried first, so that long whole numbers do not lose digits in a double.
    if (!v.isText())
        return v;
    const QString t = v.asText().trimmed();
    if (t.isEmpty())
        return Value::null();
    bool ok = false;
    const long long i = t.toLongLong(&ok);
    if (ok)
        return Value(i);
    const double d = t.toDouble(&ok);
    return ok ? Value(d) : v;
}

// The rows written to one table of the new project, the column names given
// as the conversion names them, every row setting the same columns in the
// same order. Rows are sent in batches by the layer's bulk insert; a batch
// the table refuses is written again row by row, so that the refusal names
// the table and the old row.
class V2RowWriter {
public:
    // `name` names old row n in a refusal.
    V2RowWriter(Connection& c, const QString& table, std::function<QString(size_t)> name)
        : c_(c), table_(table), columns_(c, table), name_(std::move(name))
    {
    }
    void set(QStringView name, const Value& v)
    {
        // The position in the row identifies the column. While the first row is built, names_ and
        // numeric_ grow along with row_; after that the name is not looked at again, so callers
        // must keep the order of their set() calls.
        const size_t at = row_.size();
        if (!named_) {
            // the first row names the columns
            const QString stored = columns_(name);
            names_ << stored;
            numeric_.push_back(v2NumericColumn(columns_.type(stored)));
        }
        // Catches a row with more columns than the first; a row with fewer is caught in insert().
        if (at >= numeric_.size())
            throw platform::Error(platform::err::CannotOpen, QStringLiteral("テーブル %1 の列の並びが違います。").arg(table_),
                                  QStringLiteral("Frm_Ver2_T"));
        row_.push_back(numeric_[at] ? v2NumberFor(v) : v);
    }
    // Ends the row made from old row `old`.
    void insert(size_t old)
    {
        if (row_.size() != numeric_.size())
            throw platform::Error(platform::err::CannotOpen, QStringLiteral("テーブル %1 の列の並びが違います。").arg(table_),
                                  QStringLiteral("Frm_Ver2_T"));
        // From here on the column list is fixed for the life of the writer.
        named_ = true;
        rows_.push_back(std::move(row_));
        what_.push_back(old);
        // The vector was moved from, and clearing it gives a known empty state for the next row.
        row_.clear();
        if (rows_.size() >= kBatch)
            flush();
    }
    // Sends the rows not yet sent.
    void flush()
    {
        // Callers must flush after their last row: there is no destructor that sends the remaining
        // rows.
        if (rows_.empty())
            return;
        try {
            c_.bulkInsert(table_, names_, rows_);
        } catch (const platform::Error&) {
            // The retry sends the batch again from its first row, so it counts on a refused bulk
            // insert having left no rows behind. If the rows all pass one by one, the first error
            // is dropped and the conversion goes on.
            writeOneByOne();
        }
        rows_.clear();
        what_.clear();
    }

private:
    // Bounds the rows held in memory per writer; a table of 5000 rows goes out as 2048, 2048 and,
    // at the final flush, 904.
    static constexpr size_t kBatch = 2048;
    void writeOneByOne()
    {
        QStringList marks;
        for (qsizetype i = 0; i < names_.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") + names_.join(QStringLiteral(", ")) +
                            QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
        for (size_t r = 0; r < rows_.size(); ++r) {
            try {
                // The values are bound in the order of names_, which the length check in insert()
                // has made sure of.
                c_.execute(sql, rows_[r]);
            } catch (const platform::Error& e) {
                throw platform::Error(e.number(),
                                      QStringLiteral("テーブル %1 の %2 を変換できません。\r\n%3").arg(table_, name_(what_[r]), e.description()),
                                      QStringLiteral("Frm_Ver2_T"));
            }
        }
    }

    Connection& c_;
    QString table_;
    V2Columns columns_;
    QStringList names_;
    std::vector<bool> numeric_;
    // The row being built, moved into rows_ by insert().
    Params row_;
    std::vector<Params> rows_;
    // Runs parallel to rows_: the old row index each waiting row was made from, needed only to
    // name it in a refusal.
    std::vector<size_t> what_;
    // The callbacks given here refer to the caller's V2Rows, which must therefore outlive the
    // writer.
    std::function<QString(size_t)> name_;
    bool named_ = false;
};

// "連番 5, 枝番 0 の行" of an old row.
QString v2OldRowName(const V2Rows& r, size_t row)
{
    return QStringLiteral("連番 %1, 枝番 %2 の行").arg(v2Text(r.at(row, u"連番")), v2Text(r.at(row, u"枝番")));
}

// The old conversion factor: kept when Null or blank; else every blank a
// "0", then its leading "0"s blanks.
Value v2ConversionFactor(const Value& v)
{
    // A blank factor must leave before the blanks are filled, or "   " would turn into zeros on
    // the way.
    if (v.isNull() || v2Text(v).trimmed().isEmpty())
        return v;
    return kyotu::LZeroToSpace(v2Text(kyotu::SpaceToZeroB(v)));
}

// Takes i from 1 to 9 and appends a full-width digit: kind `細目内` with i = 3 gives `細目内３`. A larger
// i would run past the digits.
QString v2Numbered(const char16_t* kind, int i)
{
    return QString::fromUtf16(kind) + QChar(char16_t(u'１' + (i - 1)));
}

// The room ordering key of a floor: exterior from 10001, miscellaneous from
// 20001, the others from 1.
struct V2FloorKeys {
    // The counters are raised before use, so floors "01", "GG", "01", "ZZ" get 1, 10001, 2, 20001.
    // The ranges stay apart as long as there are at most 10000 ordinary and 10000 exterior rooms.
    // Each room table needs a fresh instance.
    long long exterior = 10000, misc = 20000, ordinary = 0;
    long long next(const QString& floor)
    {
        if (floor == u"GG")
            return ++exterior;
        if (floor == u"ZZ")
            return ++misc;
        return ++ordinary;
    }
};

using V2ConversionWindow = mdlConvert::V2Window;

// The order fixes the layout of the detail lists in V2Trans_KeySet_B1: nine codes per kind, 36 in
// all, with `細目内１` at index 0.
const char16_t* const kV2DetailKinds[] = {u"細目内", u"細目外", u"細目雑", u"細目無"};

} // namespace

QString OldTimberStandardText()
{
    return QStringLiteral("木材拾いのオプションが、旧基準の設定になっています。\r木材拾いデータがある場合は、新基準で計算されるため \r"
                          "Ver.2と数量が異なる場合があります。");
}

// The order is part of the contract: OldData_Imp_Proc picks the tables at positions 2 to 4 by
// index to clear their SEQNO columns. Insert new names after those, or adjust the range there.
QStringList V2TableList()
{
    return {QStringLiteral("O_共通概要A11"), QStringLiteral("O_共通概要A12"), QStringLiteral("O_建物科目A2"),
            QStringLiteral("O_建物部分別A3"), QStringLiteral("O_建物ﾀｲﾌﾟA4"),  QStringLiteral("O_建具拾C1"),
            QStringLiteral("オプション"),     QStringLiteral("ロス率"),        QStringLiteral("科目設定"),
            QStringLiteral("資料数量設定"),   QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"), QStringLiteral("種目名称"),
            QStringLiteral("部分名称"),       QStringLiteral("科目名称"),      QStringLiteral("部位名称"),
            QStringLiteral("集計名称"),       QStringLiteral("ﾀｲﾌﾟ名称"),      QStringLiteral("部屋名称"),
            QStringLiteral("材料名称"),       QStringLiteral("摘要名称")};
}

// Blanks out whichever of the three columns the table has, in all its rows. With none of them
// present no statement is sent, as its SET list would be empty.
void V2Trans_SEQNO_CLA(Connection& target, const QString& table)
{
    const V2Columns columns(target, table);
    QStringList sets;
    for (const char16_t* c : {u"SEQNO", u"ＬＯＧＩＮ", u"排他区分"})
        if (columns.has(c))
            sets << columns(c) + QStringLiteral(" = NULL");
    if (!sets.isEmpty())
        target.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")));
}

// Replaces the finish list in two passes: the first works out a branch number per old row in
// sorted order, the second writes the rows in their old order with that number. The target table
// is emptied first, so template rows do not mix with the converted ones.
void V2Trans_KeySet_B1(Connection& source, Connection& target)
{
    const QString table = QStringLiteral("O_仕上ﾘｽﾄB1");
    target.execute(QStringLiteral("DELETE FROM ") + table);
    V2ConversionWindow::step(QStringLiteral("仕上表変換中"));
    const V2Rows old = readV2Rows(source, table, QStringLiteral("連番, 枝番"));
    // A file with a single `細目` column has that one code repeated into all 36 detail columns;
    // otherwise each column is read by its own name.
    const bool singleDetail = old.has(u"細目");

    // the detail codes of each line, then the branch of lines sharing the
    // transfer cost item, summary code and trimmed first detail code, in
    // the order of their new keys
    std::vector<std::vector<Value>> details(old.rows.size());
    for (size_t r = 0; r < old.rows.size(); ++r)
        for (const char16_t* kind : kV2DetailKinds)
            for (int i = 1; i <= 9; ++i)
                details[r].push_back(singleDetail ? old.at(r, u"細目") : old.at(r, v2Numbered(kind, i)));
    // Row indices are sorted instead of the rows, so that `old` keeps its sequence for the new
    // keys and branch[r] can be found by old row.
    std::vector<size_t> order(old.rows.size());
    for (size_t r = 0; r < order.size(); ++r)
        order[r] = r;
    // ordered as the stored texts compare (trailing blanks aside), grouped
    // by the detail code trimmed on both sides
    auto orderKey = [&](size_t r) {
        return QStringList{v2Text(old.at(r, u"振替科目")), v2Text(old.at(r, u"集計ｺｰﾄﾞ")), kyotu::RTrim(v2Text(details[r][0]))};
    };
    auto groupKey = [&](size_t r) {
        return QStringList{v2Text(old.at(r, u"振替科目")), v2Text(old.at(r, u"集計ｺｰﾄﾞ")), v2Text(details[r][0]).trimmed()};
    };
    // The stable sort keeps rows with equal keys in their `連番, 枝番` order, which decides who gets
    // the lower branch number.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return orderKey(a) < orderKey(b); });
    std::vector<int> branch(old.rows.size(), 0);
    QStringList previous;
    int n = 0;
    for (size_t r : order) {
        // compared part by part: ("1", "23") and ("12", "3") are two groups
        const QStringList key = groupKey(r);
        // Neighbours in the sorted order are compared: three rows with one key get 0, 1, 2, and
        // the next key starts at 0 again. The first row starts at 0 because the empty `previous`
        // never equals a key of three parts.
        n = key == previous ? n + 1 : 0;
        previous = key;
        branch[r] = n;
    }

    V2RowWriter w(target, table, [&](size_t r) { return v2OldRowName(old, r); });
    for (size_t r = 0; r < old.rows.size(); ++r) {
        // The new key is the 1-based position in the old order, so it has no gaps even where the
        // old numbers do.
        w.set(u"キー１", Value(static_cast<long long>(r + 1)));
        for (const char16_t* c : {u"区分", u"連番", u"枝番", u"仕上表部位ｺｰﾄﾞ", u"仕上表仕上ｺｰﾄﾞ", u"仕上ﾘｽﾄ部位ｺｰﾄﾞ",
                                  u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", u"仕上名称ｺｰﾄﾞ科目", u"仕上名称ｺｰﾄﾞ材料", u"振替科目", u"資料有無",
                                  u"集計ｺｰﾄﾞ", u"仕上名称", u"規格名称ｺｰﾄﾞ分類", u"規格名称ｺｰﾄﾞ規格", u"規格名称", u"単位"})
            w.set(c, old.at(r, c));
        // Set apart from the loop above because the factor is reformatted, and at this place
        // because the writer needs the same column order in each row.
        w.set(u"変換係数", v2ConversionFactor(old.at(r, u"変換係数")));
        w.set(u"内訳数量", old.at(r, u"内訳数量"));
        w.set(u"SEQNO", Value::null());
        w.set(u"罫線指示", old.at(r, u"罫線指示"));
        w.set(u"出力順NO", old.at(r, u"出力順NO"));
        size_t d = 0;
        for (const char16_t* kind : kV2DetailKinds)
            for (int i = 1; i <= 9; ++i) {
                const QString column = v2Numbered(kind, i);
                // `d` walks the codes in the order in which they were collected above. All 36
                // branch columns of a row carry the same number.
                w.set(column, details[r][d++]);
                w.set(column + QStringLiteral("枝番"), Value(branch[r]));
            }
        w.set(u"場所名称ｺｰﾄﾞ", Value(QStringLiteral("   ")));
        w.set(u"場所名称", Value(QString(24, u' ')));
        w.insert(r);
        // The bar is moved every 256 rows only, to keep the window from slowing the loop.
        if (r % 256 == 0)
            V2ConversionWindow::bar(int(r), int(old.rows.size()));
    }
    w.flush();
}

// Writes each room and right after it the lines that refer to it. Both share the room's new `キー１`,
// which replaces the old link through `連番Ｄ１`.
void V2Trans_KeySet_D1D9(Connection& source, Connection& target)
{
    const QString rooms = QStringLiteral("O_仕上拾Ｄ１");
    const QString lines = QStringLiteral("O_仕上拾Ｄ９");
    target.execute(QStringLiteral("DELETE FROM ") + rooms);
    target.execute(QStringLiteral("DELETE FROM ") + lines);
    V2ConversionWindow::step(QStringLiteral("仕上拾い変換中"));
    const V2Rows oldRooms = readV2Rows(source, rooms, QStringLiteral("連番, 枝番"));
    const V2Rows oldLines = readV2Rows(source, lines, QStringLiteral("連番Ｄ１, 連番Ｄ９, 枝番"));
    // the lines of each room number, in their order
    QHash<QString, std::vector<size_t>> linesOf;
    // The index is keyed by the text of the room number, so it matches even where the two tables
    // store the number in different types that display alike. Lines are reached only through a
    // room, so a line whose number matches no room is not written.
    for (size_t l = 0; l < oldLines.rows.size(); ++l)
        linesOf[v2Text(oldLines.at(l, u"連番Ｄ１"))].push_back(l);

    V2RowWriter room(target, rooms, [&](size_t r) { return v2OldRowName(oldRooms, r); });
    V2RowWriter line(target, lines, [&](size_t l) {
        return QStringLiteral("連番Ｄ１ %1, 連番Ｄ９ %2, 枝番 %3 の行")
            .arg(v2Text(oldLines.at(l, u"連番Ｄ１")), v2Text(oldLines.at(l, u"連番Ｄ９")), v2Text(oldLines.at(l, u"枝番")));
    });
    V2FloorKeys keys;
    for (size_t r = 0; r < oldRooms.rows.size(); ++r) {
        const long long k1 = static_cast<long long>(r + 1);
        room.set(u"キー１", Value(k1));
        // The key counts within the kind of floor, while `キー１` counts through all rooms.
        room.set(u"キー２", Value(keys.next(v2Text(oldRooms.at(r, u"階ｺｰﾄﾞ1")))));
        for (const char16_t* c : {u"区分", u"連番", u"枝番", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"部屋NO", u"元の部屋階", u"元の部屋部屋NO",
                                  u"部屋名称ｺｰﾄﾞ", u"部屋名称", u"個所", u"最大寸法X", u"最大寸法Y", u"ﾀｲﾌﾟ", u"増減寸法X",
                                  u"増減寸法Y", u"部分別ｺｰﾄﾞ", u"天井", u"巾木", u"床面積", u"周長", u"壁面積", u"床数量",
                                  u"床床面積当", u"巾木数量", u"巾木周長当", u"廻縁数量", u"廻縁周長当", u"天井数量",
                                  u"天井床面積当", u"壁数量", u"壁壁面積当"})
            room.set(c, oldRooms.at(r, c));
        room.set(u"SEQNO", Value::null());
        room.set(u"仕上区分ｺｰﾄﾞ", Value(0));
        room.set(u"場所名称ｺｰﾄﾞ", Value(QStringLiteral("   ")));
        room.set(u"場所名称", Value(QString(24, u' ')));
        room.insert(r);

        const auto it = linesOf.constFind(v2Text(oldRooms.at(r, u"連番")));
        if (it != linesOf.constEnd()) {
            // `item` numbers the groups of equal `連番Ｄ９` within the room, and `count` numbers the
            // lines within a group. Old values 5, 5, 8 give the keys (1,1), (1,2), (2,1).
            long long item = 1, count = 0;
            // Looked up once per room instead of once per line. If the column is missing, each
            // line compares equal to `current` and the room forms one single item.
            const int d9Column = oldLines.index(u"連番Ｄ９");
            Value current = oldLines.at(it.value().front(), u"連番Ｄ９");
            for (size_t l : it.value()) {
                const Value& d9 = d9Column < 0 ? current : oldLines.rows[l][size_t(d9Column)];
                // A change of value is enough to detect a new group, since the lines were read
                // ordered by `連番Ｄ９` within their room.
                if (!(d9 == current)) {
                    current = d9;
                    ++item;
                    count = 0;
                }
                line.set(u"キー１", Value(k1));
                line.set(u"キー２", Value(item));
                line.set(u"キー３", Value(++count));
                for (const char16_t* c : {u"区分", u"連番Ｄ１", u"連番Ｄ９", u"枝番", u"仕上部位ｺｰﾄﾞ", u"仕上仕上ｺｰﾄﾞ",
                                          u"仕上ﾘｽﾄｺｰﾄﾞ部位", u"仕上ﾘｽﾄｺｰﾄﾞ仕上", u"仕上名称ｺｰﾄﾞ科目", u"仕上名称ｺｰﾄﾞ材料",
                                          u"振替科目", u"資料有無", u"集計ｺｰﾄﾞ", u"仕上名称", u"規格名称ｺｰﾄﾞ分類",
                                          u"規格名称ｺｰﾄﾞ規格", u"規格名称", u"単位"})
                    line.set(c, oldLines.at(l, c));
                line.set(u"変換係数", v2ConversionFactor(oldLines.at(l, u"変換係数")));
                for (const char16_t* c : {u"メモ", u"自動演算", u"増減式", u"行計", u"計"})
                    line.set(c, oldLines.at(l, c));
                line.set(u"SEQNO", Value::null());
                line.set(u"罫線指示", oldLines.at(l, u"罫線指示"));
                line.insert(l);
            }
        }
        if (r % 32 == 31 || r + 1 == oldRooms.rows.size())
            V2ConversionWindow::bar(int(r + 1), int(oldRooms.rows.size()));
    }
    // The two writers fill their batches independently, so a batch of lines can reach the table
    // before the rooms it belongs to. Both remainders have to be sent here.
    room.flush();
    line.flush();
}

// Follows the pattern of V2Trans_KeySet_D1D9 with one level less: timber lines are numbered
// straight through within their room, without item groups.
void V2Trans_KeySet_E1E9(Connection& source, Connection& target)
{
    const QString rooms = QStringLiteral("O_木材拾E1");
    const QString lines = QStringLiteral("O_木材拾E9");
    target.execute(QStringLiteral("DELETE FROM ") + rooms);
    target.execute(QStringLiteral("DELETE FROM ") + lines);
    V2ConversionWindow::step(QStringLiteral("木材拾い変換中"));
    const V2Rows oldRooms = readV2Rows(source, rooms, QStringLiteral("連番"));
    const V2Rows oldLines = readV2Rows(source, lines, QStringLiteral("連番E1, 枝番"));
    // Tells apart the layouts of the timber lines: with a `割増` mark the number of places is
    // derived from it, without the mark but with `余長個所` it is copied, and with neither it stays
    // blank.
    const bool marked = oldLines.has(u"割増");
    // a file this system wrote carries the places themselves
    const bool places = !marked && oldLines.has(u"余長個所");
    QHash<QString, std::vector<size_t>> linesOf;
    for (size_t l = 0; l < oldLines.rows.size(); ++l)
        linesOf[v2Text(oldLines.at(l, u"連番E1"))].push_back(l);

    // Only Null is replaced by blanks of the given width; a shorter text is passed on without
    // padding.
    auto orBlank = [](const Value& v, int width) { return v.isNull() ? Value(QString(width, u' ')) : v; };
    V2RowWriter room(target, rooms, [&](size_t r) { return v2OldRowName(oldRooms, r); });
    V2RowWriter line(target, lines, [&](size_t l) {
        return QStringLiteral("連番E1 %1, 枝番 %2 の行").arg(v2Text(oldLines.at(l, u"連番E1")), v2Text(oldLines.at(l, u"枝番")));
    });
    V2FloorKeys keys;
    for (size_t r = 0; r < oldRooms.rows.size(); ++r) {
        const long long k1 = static_cast<long long>(r + 1);
        room.set(u"キー１", Value(k1));
        room.set(u"キー２", Value(keys.next(v2Text(oldRooms.at(r, u"階ｺｰﾄﾞ1")))));
        for (const char16_t* c : {u"区分", u"連番", u"枝番"})
            room.set(c, oldRooms.at(r, c));
        for (const char16_t* c : {u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"元の部屋階"})
            room.set(c, orBlank(oldRooms.at(r, c), 2));
        for (const char16_t* c : {u"部屋NO", u"元の部屋部屋NO", u"部屋名称ｺｰﾄﾞ", u"個所", u"部分別ｺｰﾄﾞ"})
            room.set(c, orBlank(oldRooms.at(r, c), 3));
        room.set(u"SEQNO", Value::null());
        room.set(u"部屋名称", orBlank(oldRooms.at(r, u"部屋名称"), 24));
        room.set(u"仕上区分ｺｰﾄﾞ", Value(0));
        room.set(u"場所名称ｺｰﾄﾞ", Value(QStringLiteral("   ")));
        room.set(u"場所名称", Value(QString(24, u' ')));
        room.insert(r);

        const auto it = linesOf.constFind(v2Text(oldRooms.at(r, u"連番")));
        // A room without lines is still written above; only the bar is moved before going on to
        // the next room.
        if (it == linesOf.constEnd()) {
            V2ConversionWindow::bar(int(r + 1), int(oldRooms.rows.size()));
            continue;
        }
        long long count = 0;
        for (size_t l : it.value()) {
            line.set(u"キー１", Value(k1));
            // Starts at 1 for each room, so three lines get 1, 2, 3 under the same `キー１`.
            line.set(u"キー２", Value(++count));
            for (const char16_t* c : {u"区分", u"連番E1", u"連番E9", u"枝番", u"木材振替科目", u"木材名称ｺｰﾄﾞ科目",
                                      u"木材名称ｺｰﾄﾞ材料", u"木材規格ｺｰﾄﾞ科目", u"木材規格ｺｰﾄﾞ規格", u"集計コード", u"メモ",
                                      u"木材単位", u"木材寸法縦", u"木材寸法横", u"木材寸法長", u"個所"})
                line.set(c, oldLines.at(l, c));
            if (places)
                line.set(u"余長個所", oldLines.at(l, u"余長個所"));
            else
                line.set(u"余長個所", Value(marked && !v2Text(oldLines.at(l, u"割増")).trimmed().isEmpty()
                                                 ? QStringLiteral(" 1")
                                                 : QStringLiteral("  ")));
            for (const char16_t* c : {u"塗装振替科目", u"塗装名称ｺｰﾄﾞ科目", u"塗装名称ｺｰﾄﾞ材料", u"塗装規格ｺｰﾄﾞ分類",
                                      u"塗装規格ｺｰﾄﾞ規格", u"塗装集計コード", u"形状", u"塗装単位", u"指示", u"塗装寸法長",
                                      u"塗装寸法高"})
                line.set(c, oldLines.at(l, c));
            line.set(u"SEQNO", Value::null());
            for (const char16_t* c :
                 {u"木材材料名称", u"木材規格名称", u"塗装名称", u"塗装規格名称", u"長さ計", u"材積", u"塗装数量"})
                line.set(c, oldLines.at(l, c));
            line.insert(l);
        }
        if (r % 32 == 31 || r + 1 == oldRooms.rows.size())
            V2ConversionWindow::bar(int(r + 1), int(oldRooms.rows.size()));
    }
    room.flush();
    line.flush();
}

// Carries chosen settings over into the project's existing option row; it never adds a row. The
// notice about the old timber standard comes before the check of the target, so it is shown even
// when there is no row to update.
void V2Trans_OptionV2(Connection& source, Connection& target, platform::Messages& box)
{
    V2ConversionWindow::step(QStringLiteral("オプション設定中"));
    const V2Rows old = readV2Rows(source, QStringLiteral("オプションＶ２"), {});
    if (old.rows.empty())
        return;
    if (v2Text(old.at(0, u"Opt_2")).trimmed() == u"1")
        box.msgBox(OldTimberStandardText(), platform::mb::Exclamation);
    if (target.scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt() == 0)
        return;
    // a column the old file lacks reads as 0
    auto orZero = [&](QStringView c) {
        const Value v = old.at(0, c);
        return v.isNull() || v2Text(v).trimmed().isEmpty() ? Value(0) : v;
    };
    const V2Columns columns(target, QStringLiteral("オプションＶ２"));
    QStringList sets;
    Params values;
    for (const char16_t* c : {u"乗算記号指示", u"行計指示", u"建具開口指示", u"資料有無指示"}) {
        sets << columns(c) + QStringLiteral(" = ?");
        values.push_back(orZero(c));
    }
    // `部屋寸法出力設定` takes its value from the old `Opt_1`, pushed as the fifth parameter after the
    // four of the loop. The decimal setting is a literal 0 and uses no parameter.
    sets << columns(u"部屋寸法出力設定") + QStringLiteral(" = ?") << columns(u"増減式小数設定") + QStringLiteral(" = 0");
    values.push_back(orZero(u"Opt_1"));
    target.execute(QStringLiteral("UPDATE オプションＶ２ SET ") + sets.join(QStringLiteral(", ")), values);
}

// For a Ver.2 file the cost items already lie in the target, where the table mover put them, so it
// is its own source.
void V2Trans_A3Set(Connection& target)
{
    V2Trans_A3Set(target, target, QStringLiteral("O_建物科目A2"));
}

namespace {

// One update of the summary settings' row: the columns as named here, found
// in the table whatever their width.
void updateOptionV4(Connection& target, const std::vector<std::pair<QString, Value>>& columns)
{
    // The lookup throws for a column the table lacks, so a misspelt setting stops the conversion
    // instead of being skipped.
    const V2Columns v4(target, QStringLiteral("オプションＶ４"));
    QStringList sets;
    Params values;
    for (const auto& [column, v] : columns) {
        sets << v4(column) + QStringLiteral(" = ?");
        values.push_back(v);
    }
    // There is no WHERE: the values go into each row of the table, and an empty table stays empty.
    target.execute(QStringLiteral("UPDATE オプションＶ４ SET ") + sets.join(QStringLiteral(", ")), values);
}

} // namespace

// Unfolds each cost item into one row per summary code and then writes the matching summary
// settings. It reads the option row of the target, so V2Trans_OptionV2 has to run first in the
// Ver.2 conversion for `部屋寸法出力設定` to be the old file's.
void V2Trans_A3Set(Connection& target, Connection& itemsSource, const QString& itemsTable)
{
    const V2Rows options = readV2Rows(target, QStringLiteral("オプションＶ２"), {});
    // A missing row, a missing column, Null and blank all count as 0.
    auto optionInt = [&](QStringView c) {
        const Value v = options.rows.empty() ? Value::null() : options.at(0, c);
        return v.isNull() || v2Text(v).trimmed().isEmpty() ? 0LL : static_cast<long long>(v.toInt());
    };
    const long long partNames = optionInt(u"部位名称指示");
    const QString workCostItem = options.rows.empty() ? QString() : v2Text(options.at(0, u"工事科目コード"));
    const long long roomSizes = optionInt(u"部屋寸法出力設定");

    const V2Rows items = readV2Rows(itemsSource, itemsTable, QStringLiteral("連番, 枝番"));
    V2RowWriter w(target, QStringLiteral("O_概要３"), [&](size_t r) { return v2OldRowName(items, r); });
    const QString blank3 = QStringLiteral("   ");
    auto pad = [](const Value& v) { return kyotu::PadSpaceLB(v2Text(v), 3); };
    long long n = 0;
    QString floorWise;
    for (size_t r = 0; r < items.rows.size(); ++r) {
        // The floor-wise setting of the first item is taken for the whole project; without items
        // it stays empty.
        if (r == 0)
            floorWise = v2Text(items.at(r, u"階別指示"));
        // With the part-name option on, each row gets 1. Otherwise the codes are compared as text,
        // not as numbers: against a work cost item of "50", the code "60" gives 1, while "40" and
        // "50" itself give 0.
        const int s = partNames != 0 ? 1 : (v2Text(items.at(r, u"科目ｺｰﾄﾞ")) > workCostItem ? 1 : 0);
        // `n` is shared by all items, so `連番` runs through the whole table and not per item. The
        // old row index r goes to insert() for messages only.
        auto row = [&](const QString& work, const QString& item, const QString& code) {
            w.set(u"区分", items.at(r, u"区分"));
            w.set(u"連番", Value(++n));
            w.set(u"集計ｺｰﾄﾞ1", Value(work));
            w.set(u"集計ｺｰﾄﾞ2", Value(item));
            w.set(u"集計ｺｰﾄﾞ3", Value(code));
            w.set(u"集計ｺｰﾄﾞ4", Value(blank3));
            w.set(u"集計ｺｰﾄﾞ5", Value(blank3));
            w.set(u"内外集計", Value(s));
            w.set(u"仕上区分集計", Value(s));
            w.insert(r);
        };
        const QString work = pad(items.at(r, u"種目ｺｰﾄﾞ"));
        const QString item = pad(items.at(r, u"科目ｺｰﾄﾞ"));
        // An item without a first summary code still gets one row, with the code left blank, so
        // that it does not vanish from the structure.
        if (v2Text(items.at(r, u"集計ｺｰﾄﾞ1")).trimmed().isEmpty()) {
            row(work, item, blank3);
            continue;
        }
        // The work and cost item codes stand only on the first row of an item. With codes A, B and
        // a blank third one, two rows result: work, item, A and then blank, blank, B. The first
        // blank ends the list, even if later columns are filled.
        for (int j = 1; j <= 20; ++j) {
            const QString code = v2Text(items.at(r, QStringLiteral("集計ｺｰﾄﾞ%1").arg(j)));
            if (code.trimmed().isEmpty())
                break;
            row(j == 1 ? work : blank3, j == 1 ? item : blank3, kyotu::PadSpaceLB(code, 3));
        }
    }

    w.flush();
    // The settings for the floor-wise summaries come from the first item or are set to fixed
    // values; the layout by cost item is left to V2Trans_A3Layout.
    std::vector<std::pair<QString, Value>> columns{{QStringLiteral("V4_Opt_階別指示"), Value(floorWise)}};
    for (int i = 1; i <= 6; ++i)
        columns.emplace_back(QStringLiteral("V4_Opt_科目別階別集計要素%1").arg(i), Value(QStringLiteral(" ")));
    columns.emplace_back(QStringLiteral("V4_Opt_階別科目別集計選択"), Value(QStringLiteral("0")));
    columns.emplace_back(QStringLiteral("V4_Opt_階別科目別集計ﾀｲﾌﾟ"), Value(QStringLiteral("0")));
    columns.emplace_back(QStringLiteral("V4_Opt_階別科目別集計建具"), Value(QStringLiteral("0")));
    columns.emplace_back(QStringLiteral("V4_Opt_資料数量出力設定"), Value(roomSizes));
    updateOptionV4(target, columns);
    V2Trans_A3Layout(target);
}

// Touches just the seven columns of the layout by cost item: the type and six elements, of which
// the last three are blank. Being a function of its own, it can be applied without rebuilding
// `O_概要３`.
void V2Trans_A3Layout(Connection& target)
{
    std::vector<std::pair<QString, Value>> columns{{QStringLiteral("V4_Opt_科目別集計ﾀｲﾌﾟ"), Value(1)},
                                                   {QStringLiteral("V4_Opt_科目別集計要素1"), Value(QStringLiteral("1"))},
                                                   {QStringLiteral("V4_Opt_科目別集計要素2"), Value(QStringLiteral("3"))},
                                                   {QStringLiteral("V4_Opt_科目別集計要素3"), Value(QStringLiteral("5"))}};
    for (int i = 4; i <= 6; ++i)
        columns.emplace_back(QStringLiteral("V4_Opt_科目別集計要素%1").arg(i), Value(QStringLiteral(" ")));
    updateOptionV4(target, columns);
}

// Works on the option table already moved into the target, so it must run after OldData_Imp_Proc.
void V2Trans_MstName(Connection& target)
{
    V2ConversionWindow::step(QStringLiteral("オプション設定中"));
    const V2Rows options = readV2Rows(target, QStringLiteral("オプション"), {});
    if (options.rows.empty())
        return;
    const V2Columns columns(target, QStringLiteral("オプション"));
    QStringList sets;
    Params values;
    for (const char16_t* c : {u"名称ﾏｽﾀｰ", u"単位ﾏｽﾀｰ", u"用途ﾏｽﾀｰ", u"構造ﾏｽﾀｰ", u"仕上ﾘｽﾄﾌｧｲﾙ"}) {
        const Value v = options.at(0, c);
        const QString text = v2Text(v);
        // The extension is matched without regard to case: "ABC.QD2" and "ABC.qd2" both become
        // "Q80_ABC". A name with another ending, or none, keeps its value because its column is
        // left out of the UPDATE.
        if (text.size() >= 4 && text.right(4).toUpper() == u".QD2") {
            // a file named ".QD2" alone names no master: the project keeps none
            sets << columns(c) + QStringLiteral(" = ?");
            values.push_back(Value(text.size() == 4 ? QString() : QStringLiteral("Q80_") + text.chopped(4)));
        }
    }
    if (!sets.isEmpty())
        target.execute(QStringLiteral("UPDATE オプション SET ") + sets.join(QStringLiteral(", ")), values);
}

// The presence of the column `附属計算式` marks the newer fitting layout. Main2 uses the answer to
// choose between rebuilding the display formulas and only setting the detail items. A file without
// the table counts as older.
bool V2CarriesCurrentFittings(Connection& source)
{
    const auto stored = source.storedTableName(QStringLiteral("O_建具拾C1"));
    if (!stored)
        return false;
    const QString formula = platform::textfold::identifierFold(QStringLiteral("附属計算式"));
    for (const platform::db::ColumnInfo& c : source.tableColumns(*stored))
        if (platform::textfold::identifierFold(c.name) == formula)
            return true;
    return false;
}

// Rebuilds the fittings inside the target, so the table must have been moved there before.
void V2Trans_TateguC1(Connection& target)
{
    V2ConversionWindow::step(QStringLiteral("建具拾い変換中"));
    exchange::legacy::TateguC1_Rebuild(target, exchange::legacy::TateguC1Road::Version2);
}

void V2Trans_Version(Connection& target)
{
    V2ConversionWindow::step(QStringLiteral("バージョン設定中"));
    app::Version_InitRow(target);
}

// Copies the tables with unchanged layout first, then rebuilds the others from the source.
// V2Trans_A3Set stands last because it reads the cost items moved by the loop and the option
// values written by V2Trans_OptionV2.
void OldData_Imp_Proc(Connection& source, Connection& target, worktransfer::TableMover& mover, platform::Messages& box)
{
    V2ConversionWindow::bar(100);
    const QStringList tables = V2TableList();
    for (int i = 0; i < tables.size(); ++i) {
        V2ConversionWindow::step(QStringLiteral("概要データ変換中"));
        // a table the old file lacks keeps what the template gave
        if (source.tableExists(tables[i]))
            mover.move(tables[i]);
        // These positions in V2TableList are `O_建物科目A2`, `O_建物部分別A3` and `O_建物ﾀｲﾌﾟA4`. The columns
        // are cleared even when the table was not moved.
        if (i >= 2 && i <= 4)
            V2Trans_SEQNO_CLA(target, tables[i]);
        V2ConversionWindow::bar(i + 1, int(tables.size()));
    }
    V2Trans_KeySet_B1(source, target);
    V2Trans_KeySet_D1D9(source, target);
    V2Trans_KeySet_E1E9(source, target);
    V2Trans_OptionV2(source, target, box);
    V2Trans_A3Set(target);
}

// Rebuilds only the finish list, rooms and timber, in its own transaction, so it must not be
// called inside another one's steps. A platform::Error is shown here and answered with false;
// other exceptions pass on to the caller.
bool OldData_Imp_Proc_OCR(const QString& MdbPath, Connection& source, Connection& target, platform::Messages& box)
{
    V2ConversionWindow::bar(60);
    QTemporaryDir work;
    try {
        // Thrown inside the outer try, so that it reaches the user through the same message box as
        // a conversion error.
        if (!work.isValid())
            throw platform::Error(platform::err::CannotOpen, QStringLiteral("作業ファイルを作成できません。"));
        // The copy is made and removed with the folder; nothing of it is read.
        if (!QFile::copy(MdbPath, QDir(work.path()).filePath(QStringLiteral("WK") + QFileInfo(MdbPath).completeBaseName() +
                                                             QStringLiteral(".TXT"))))
            throw platform::Error(53, QStringLiteral("ファイル｢%1｣をコピーできません。").arg(MdbPath));
        V2ConversionWindow::bar(80);
        V2ConversionWindow::bar(100);
        target.beginWriteTrans();
        try {
            // The work tables are created and dropped within the transaction, so a rollback covers
            // them along with the rows.
            exchange::legacy::CreateTableOCR_Main(target, exchange::legacy::OcrWorkTables::Create);
            V2Trans_KeySet_B1(source, target);
            V2Trans_KeySet_D1D9(source, target);
            V2Trans_KeySet_E1E9(source, target);
            exchange::legacy::CreateTableOCR_Main(target, exchange::legacy::OcrWorkTables::Drop);
            target.commitTrans();
        } catch (...) {
            // Catches exceptions of all types, so the transaction is never left open; the rethrow
            // then leads platform errors to the message below.
            target.rollbackTrans();
            throw;
        }
    } catch (const platform::Error& e) {
        box.msgBox(QStringLiteral("%1: %2").arg(e.number()).arg(e.description()), platform::mb::Critical);
        return false;
    }
    return true;
}

// Answers 0 when the project was created and 1 otherwise. Checks that can fail without leaving a
// trace come first: the name, the work folder, the source and the unit master. Only then is the
// project made, and the messages about its content wait until it stands.
std::uint8_t Main2(app::AppState& s, const QString& V2FileName, const QString& V3FileName, std::uint8_t pSflg)
{
    (void)pSflg;
    namespace mb = platform::mb;
    platform::Messages& box = platform::Messages::current();
    // Cuts the first four characters: "Q80_ABC" becomes "ABC", the name given to the project
    // creation, while messages show the full name.
    const QString name = V3FileName.mid(4);
    // An existing project is refused at once, before the window opens and the source is copied.
    if (const auto found = projects::FindProjectMdf(s, V3FileName)) {
        box.msgBox(QStringLiteral("『") + V3FileName + QStringLiteral("』") +
                       QStringLiteral("は既に下記フォルダに存在します。物件変換では上書き変換できません。\r\n") + found->folder,
                   mb::Exclamation, QStringLiteral("ファイル名確認"));
        return 1;
    }
    V2ConversionWindow window(QStringLiteral("Ver.2データ変換"), QStringLiteral("Ｖ２ﾃﾞｰﾀ変換準備中"));
    // Declared before `source`, so on an early return the connection is destroyed before the
    // folder is removed.
    QTemporaryDir work;
    if (!work.isValid()) {
        box.msgBox(QStringLiteral("作業ファイルを作成できません。"), mb::Critical);
        return 1;
    }
    const QString copy = QDir(work.path()).filePath(QStringLiteral("WK") + V3FileName + QStringLiteral(".QD2"));
    std::unique_ptr<Connection> source;
    try {
        V2ConversionWindow::bar(60);
        source = mdlConvert::OpenV2WorkCopy(V2FileName, copy);
        V2ConversionWindow::bar(80);
    } catch (const platform::Error& e) {
        // The progress window is closed before the message, so that it does not stand beside it.
        window.close();
        box.msgBox(e.description(), mb::Critical);
        return 1;
    }
    // The formula rebuild of older fittings looks their units up in the unit
    // master: without it (the opener has shown why) nothing is made.
    const bool currentFittings = V2CarriesCurrentFittings(*source);
    if (!currentFittings && !modDBCommon::TaniMst_Open(s)) {
        source->close();
        window.close();
        return 1;
    }
    // Filled inside the callback and read after it: the texts are shown only once the project has
    // been created.
    QString exteriorSeqList;
    modVer3Conv::HyojiSikiReport rebuilt;
    const auto outcome = projects::CreateFilledProject(
        s, name,
        [&](Connection& c) {
            // the mover attaches the work copy before the transaction
            worktransfer::TableMover mover(*source, c);
            c.beginWriteTrans();
            try {
                // The defaults come before the import, so that the old file's values are written
                // over them and not the other way round.
                projects::Opt_SetDefault(s, c);
                V2ConversionWindow::bar(40);
                OldData_Imp_Proc(*source, c, mover, box);
                V2Trans_TateguC1(c);
                // Has to follow the import, which brought the old master names into the option
                // table.
                V2Trans_MstName(c);
                V2Trans_Version(c);
                // The exterior fix always runs; the display formulas and
                // detail items are rebuilt last, in the same transaction.
                modVer3Conv::GaibuKeijo_Clear(c, &exteriorSeqList);
                // Newer fittings keep their formulas and get just their detail items set; older
                // ones have the formulas rebuilt with the unit master opened above. Both branches
                // leave their warnings in `rebuilt`.
                if (currentFittings)
                    rebuilt.detailRows = modVer3Conv::Tategu_SaimokuSet(c, &rebuilt.warnings);
                else
                    rebuilt = modVer3Conv::Tategu_HyojiSikiSet(c, *modDBCommon::Get(s, modDBCommon::Shared::TaniMst));
                c.commitTrans();
            } catch (...) {
                // The rollback undoes all steps together, and the rethrow lets the project
                // creation see the failure.
                c.rollbackTrans();
                throw;
            }
        },
        projects::FilledProjectSteps{false, false, QStringLiteral("データベース情報の登録に失敗しました.")});
    // The mover ended with the callback, so the work copy is no longer in use and can be closed
    // before its folder goes away.
    source->close();
    source.reset();
    window.close();
    switch (outcome) {
    case projects::FilledProjectOutcome::Created:
        if (!exteriorSeqList.isEmpty())
            box.msgBox(QStringLiteral("外部仕上で形状ﾀｲﾌﾟ=1､2､3の明細があります。\r下記のSEQNOの明細は形状ﾀｲﾌﾟを｢形状未選択｣として変換します。") +
                           exteriorSeqList,
                       mb::Exclamation);
        for (const QString& w : rebuilt.warnings)
            box.msgBox(w, mb::Exclamation);
        return 0;
    // Covers a project of that name that is found during creation although the check at the start
    // had not found one.
    case projects::FilledProjectOutcome::Exists:
        box.msgBox(QStringLiteral("『") + V3FileName + QStringLiteral("』") +
                       QStringLiteral("は既に下記フォルダに存在します。物件変換では上書き変換できません。"),
                   mb::Exclamation, QStringLiteral("ファイル名確認"));
        return 1;
    // No message is given here for these two; they only lead to the answer 1.
    case projects::FilledProjectOutcome::Stopped:
    case projects::FilledProjectOutcome::Failed: break;
    }
    return 1;
}

} // namespace Frm_Ver2_T
