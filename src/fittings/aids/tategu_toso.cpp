/*
 * Shows the surroundings rows of one material class, across the fittings, in a single grid and
 * writes the edited rows back in one transaction. Loading turns each stored item into an item row
 * followed by one row for each further specification line; the Line column tells the two apart,
 * and Key1 and Key2 tie lines to their item. Edits and deletions stay in the grid and in maps and
 * buffers under the same keys until saving, which writes the rows under their old keys, then
 * carries out the deletions, then renumbers what is left. The session at the end picks the class
 * to show and settles unsaved changes before a switch or a close.
 */
#include "fittings/aids/tategu_toso.h"

#include "app/schema/builder.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "fittings/store/codec.h"
#include "fittings/store/saimoku_rows.h"
#include "fittings/store/tategu_io.h"
#include "platform/db/key_chunks.h"
#include "platform/db/keyed_update.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

namespace fittings::aids {

namespace C = TosoCol;
namespace mb = platform::mb;
using platform::Value;

namespace {

constexpr int kLastLine = 50;

QString tosoSpecName(int n) { return schema::numbered(u"規格名称", n); }
QString tosoSpecCode(int n) { return schema::numbered(u"規格コード", n); }

QString tosoRt(const platform::Value& v) { return kyotu::RTrim(v.isNull() ? QString() : v.toDisplayText()); }
QString tosoTrim(const Value& v) { return v.isNull() ? QString() : v.toDisplayText().trimmed(); }

// The floor family of a load pass: 0 basements (descending), 1 ordinary
// floors "0" to "99" as text, 2 penthouse floors, 3 every other code.
int floorPass(const QString& stored)
{
    if (stored.startsWith(u'B'))
        return 0;
    // Leading blanks are dropped for this test only, so " 5" counts as an ordinary floor. The B
    // and P tests look at the stored text, and " B1" therefore falls into the last family.
    QString l = stored;
    while (l.startsWith(u' '))
        l.remove(0, 1);
    // A comparison of text, not of numbers: "10F" lies between "0" and "99" and passes, while "9A"
    // sorts after "99" and does not. An empty floor is below "0" and ends in family 3.
    if (l >= u"0" && l <= u"99")
        return 1;
    if (stored.startsWith(u'P'))
        return 2;
    return 3;
}

} // namespace

// The position in this list is the option number that switchTo takes, and it is not simply the
// code less one: option 5 has code "7" and option 6 has code "6". Convert with TosoOptionOf or
// through the entry's code.
const std::array<TosoClass, 7>& TosoClasses()
{
    static const std::array<TosoClass, 7> c{{{QStringLiteral("塗装"), QStringLiteral("1"), QStringLiteral("塗装")},
                                             {QStringLiteral("ｶﾞﾗｽ"), QStringLiteral("2"), QStringLiteral("ガラス")},
                                             {QStringLiteral("ﾓﾙﾀﾙ"), QStringLiteral("3"), QStringLiteral("モルタル")},
                                             {QStringLiteral("ｺｰｷﾝｸﾞ"), QStringLiteral("4"), QStringLiteral("コーキング")},
                                             {QStringLiteral("金物"), QStringLiteral("5"), QStringLiteral("金物")},
                                             {QStringLiteral("内装"), QStringLiteral("7"), QStringLiteral("内装")},
                                             {QStringLiteral("その他"), QStringLiteral("6"), QStringLiteral("その他")}}};
    return c;
}

// Gives -1 for a code outside the list, the empty code of a session without rows included.
int TosoOptionOf(const QString& code)
{
    const auto& c = TosoClasses();
    for (int i = 0; i < int(c.size()); ++i)
        if (c[size_t(i)].code == code)
            return i;
    return -1;
}

QString TosoHeader(int col, bool typeColumn)
{
    // Entry 0 is a filler so that a column number indexes the table directly. The range check
    // relies on an entry for each column up to C::Count_, here and in the two tables below, so a
    // new column needs a value in all three.
    static const char16_t* const h[] = {u"",         u"建具記号", u"内外",     u"仕上区分", u"階",       u"分類",
                                        u"材料コード", u"材料名称上", u"材料名称下", u"規格コード", u"規格名称上", u"規格名称下",
                                        u"単位コード", u"単位",     u"科目コード", u"科目名称", u"集計コード", u"集計名称",
                                        u"計算式",   u"倍数",     u"数量",     u"個所",     u"合計数量", u"ﾒﾓ",
                                        u"SEQ",      u"Ｗ",       u"Ｈ",       u"w(A)",     u"h(B)",     u"個所",
                                        u"キー１",   u"キー２",   u"規格フラグ"};
    if (col < 1 || col > C::Count_)
        return {};
    if (col == C::Floor && typeColumn)
        return QStringLiteral("ﾀｲﾌﾟ");
    return QString::fromUtf16(h[col]);
}

double TosoDefaultWidth(int col)
{
    static const double w[] = {0,  8.00, 4.50, 8.00, 3.50, 0, 0,    10.00, 10.00, 0,    10.00, 10.00, 0, 5.00, 0, 0, 0,
                               0,  18.00, 5.00, 5.00, 5.00, 8.00, 16.00, 5.00, 0,  0, 0, 0, 0, 0, 0, 0};
    return col >= 1 && col <= C::Count_ ? w[col] : 0;
}

int TosoMaxLength(int col)
{
    static const int n[] = {0, 8, 8, 40, 2, 1, 6, 64, 32, 6, 64, 32, 1, 0, 3, 0, 2, 0, 40, 5, 20, 3, 20, 20, 6,
                            6, 6, 6, 6, 3, 1000, 1000, 3};
    return col >= 1 && col <= C::Count_ ? n[col] : 0;
}

// Returns 0 to let the key through and 1 to swallow it; a letter typed in the formula is turned
// into its capital through `key`.
int Toso_KeyPress(int col, const QString& text, int& key)
{
    const bool control = key == 8 || key == 9 || key == 10 || key == 13;
    switch (col) {
    case C::Formula:
        if (control || (key >= '0' && key <= '9') || QStringView(u"()*+-./").contains(QChar(key)))
            return 0;
        if ((key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z')) {
            key = QChar(key).toUpper().unicode();
            return 0;
        }
        return 1;
    case C::Multiplier: {
        if (control)
            return 0;
        // A point needs a digit in front and may occur once: "1" takes it, while an empty cell,
        // "." and "1.5" refuse it.
        if (key == '.')
            return !text.contains(u'.') && !text.isEmpty() && text[0].isDigit() ? 0 : 1;
        if (key >= '0' && key <= '9') {
            bool ok = false;
            // The digit is tried at the end of the text, wherever the cursor stands. "99" and then
            // 9 gives 999 and passes; "100" and then 0 gives 1000 and is refused.
            const double v = (text + QChar(key)).toDouble(&ok);
            return ok && v < 1000 ? 0 : 1;
        }
        return 1;
    }
    case C::Count:
        return control || (key >= '0' && key <= '9') ? 0 : 1;
    default: return 0;
    }
}

MdlTateguToso::MdlTateguToso(Connection& db, const store::Kind& kind, store::CodeNames names, bool threeDecimals)
    : db_(db), kind_(kind), names_(std::move(names)), three_(threeDecimals),
      grid_(std::make_unique<platform::GridModel>(C::Count_, 1))
{
}

// An empty code asks whether the item table holds rows of any class. A database error is not
// caught here; open and switchTo show it.
bool MdlTateguToso::Exist_Mawari(const QString& code)
{
    const Value n = code.isEmpty()
                        ? db_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind_.items))
                        : db_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 材料区分 = ?").arg(kind_.items), {code});
    return n.toInt() > 0;
}

QString MdlTateguToso::FirstClassWithRows()
{
    // Tried in code order, not in the order of the option list, so class "6" wins over class "7"
    // when both have rows. The result is empty when no class has any.
    for (const char16_t* c : {u"1", u"2", u"3", u"4", u"5", u"6", u"7"})
        if (Exist_Mawari(QString::fromUtf16(c)))
            return QString::fromUtf16(c);
    return {};
}

// Found by walking up from the bottom to the first row with a Key1, because the grid keeps at
// least one blank row below the data. An empty grid gives 0, which lets the callers' loops from 1
// to lastRow() do nothing.
int MdlTateguToso::lastRow() const
{
    const platform::GridModel& g = *grid_;
    int last = g.maxRows();
    while (last >= 1 && g.text(C::Key1, last).isEmpty())
        --last;
    return std::max(last, 0);
}

// The Line cell holds 2 or more on a further specification line and stays empty on an item row.
// Saving, locking, deleting and recalculating all branch on this cell.
bool MdlTateguToso::isLineRow(int row) const { return !grid_->text(C::Line, row).isEmpty(); }

// Reads all rows of the class at once, sorts them in memory, builds the grid rows as text and only
// then fills the grid. Side data the grid has no column for goes into hidden_, bodyMultiplier_ and
// withLines_, keyed by the fitting and row keys, where the later save looks it up.
bool MdlTateguToso::Load_TosoRows(const QString& code)
{
    platform::GridModel& g = *grid_;
    hidden_.clear();
    bodyMultiplier_.clear();
    // The snapshots hold a row's cells but not the multiplier of its fitting's body. Kept over a
    // reload, one could match a row whose body multiplier has changed meanwhile and suppress a
    // recalculation it needs.
    recalculated_.clear();
    withLines_.clear();
    QStringList specCols;
    // All 49 names come first and then all 49 codes, unlike the insert in writeRows, which
    // alternates name and code. The field arithmetic below follows this order.
    for (int n = 2; n <= kLastLine; ++n)
        specCols << QStringLiteral("s.") + tosoSpecName(n);
    for (int n = 2; n <= kLastLine; ++n)
        specCols << QStringLiteral("s.") + tosoSpecCode(n);
    platform::db::RowArray a;
    try {
        // The outer join keeps items that have no row in the line table; their last field, s.キー１,
        // is then null, which is how the load learns that no lines are stored.
        auto rs = db_.query(QStringLiteral("SELECT b.仕上区分ｺｰﾄﾞ, b.階ｺｰﾄﾞ1, b.本体巾, b.本体高さ, b.本体増減巾, b.本体増減高さ, b.内外, b.本体個所, "
                                     "b.建具記号, b.倍数, m.キー１, m.材料区分, m.附属材料名称コード, m.附属材料名称, m.附属規格名称コード, "
                                     "m.附属規格名称, m.単位, m.附属科目コード, m.附属集計コード, m.附属計算式, m.附属個所, m.数量, "
                                     "m.附属倍数, m.附属合計数量, m.表示計算式, m.SEQNO, m.キー２, %1, s.キー１ "
                                     "FROM (%2 m INNER JOIN %3 b ON b.キー１ = m.キー１) "
                                     "LEFT JOIN %4 s ON s.キー１ = m.キー１ AND s.キー２ = m.キー２ "
                                     "WHERE b.建具記号 IS NOT NULL AND m.材料区分 = ?")
                          .arg(specCols.join(QStringLiteral(", ")), kind_.items, kind_.body, kind_.specs),
                      {code});
        if (!rs->eof())
            a = rs->getRows();
    } catch (const platform::Error& e) {
        store::ShowDbError(e);
        return false;
    }
    constexpr int F = 27; // the first line field
    // The four passes by floor family, each by 内外, finish class, symbol
    // and floor (descending for basements), then the keys.
    struct Key {
        int pass;
        QString naigai;
        int finish;
        QString symbol, floor;
        long long key1, key2;
        int r;
    };
    // Only the sort keys and the source row number are sorted; the wide records stay where they
    // are and are reached through `r`.
    std::vector<Key> order;
    order.reserve(size_t(a.rowCount));
    for (int r = 0; r < a.rowCount; ++r) {
        const QString floor = tosoRt(a.at(1, r));
        order.push_back({floorPass(floor), tosoRt(a.at(6, r)), int(a.at(0, r).toInt()), tosoRt(a.at(8, r)), floor,
                         a.at(10, r).toInt(), a.at(26, r).toInt(), r});
    }
    std::sort(order.begin(), order.end(), [](const Key& x, const Key& y) {
        if (x.pass != y.pass)
            return x.pass < y.pass;
        if (x.naigai != y.naigai)
            return x.naigai < y.naigai;
        if (x.finish != y.finish)
            return x.finish < y.finish;
        if (x.symbol != y.symbol)
            return x.symbol < y.symbol;
        // Text order again: " 2" comes before "10" but "2" would come after it. Basements run the
        // other way, so "B2" stands above "B1".
        if (x.floor != y.floor)
            return x.pass == 0 ? x.floor > y.floor : x.floor < y.floor;
        // The earlier criteria come from the body, so they are equal for all items of one fitting.
        // Ending on the keys keeps a fitting's items together in キー２ order and makes the order the
        // same at every load.
        return x.key1 != y.key1 ? x.key1 < y.key1 : x.key2 < y.key2;
    });

    std::vector<std::array<QString, C::Count_ + 1>> rows;
    rows.reserve(order.size());
    for (const Key& k : order) {
        const int r = k.r;
        auto v = [&](int f) { return a.at(f, r); };
        // The Line cell is left empty here on purpose: that is what makes this an item row.
        std::array<QString, C::Count_ + 1> row;
        row[C::Symbol] = tosoRt(v(8));
        row[C::Naigai] = names_.naigaiName(v(6).isNull() ? QString() : v(6).toDisplayText());
        row[C::FinishClass] = names_.siageKbnName(tosoTrim(v(0)));
        row[C::Floor] = tosoRt(v(1));
        row[C::Class] = tosoRt(v(11));
        row[C::MaterialCode] = tosoTrim(v(12));
        std::tie(row[C::Material1], row[C::Material2]) = codec::NameLines(tosoRt(v(13)));
        row[C::SpecCode] = tosoTrim(v(14));
        std::tie(row[C::Spec1], row[C::Spec2]) = codec::NameLines(tosoRt(v(15)));
        row[C::UnitCode] = tosoTrim(v(16));
        row[C::Unit] = names_.taniName(row[C::UnitCode]);
        row[C::CostItem] = tosoTrim(v(17));
        row[C::CostItemName] = names_.kamokuName(row[C::CostItem]);
        row[C::Summary] = tosoTrim(v(18));
        row[C::SummaryName] = names_.syukeiName(row[C::CostItem], row[C::Summary]);
        row[C::Formula] = tosoTrim(v(19));
        // The stored names are crossed against the grid here: 附属個所 (field 20) fills the
        // multiplier, and 附属倍数 (field 22) fills the count below. writeRows stores them back by the
        // same crossing, so change both places or neither.
        row[C::Multiplier] = tosoTrim(v(20));
        // A stored quantity that does not read as a number leaves the cell empty; the
        // recalculation after the load then sets it from the formula.
        const std::optional<double> q = codec::TextNumber(tosoTrim(v(21)));
        row[C::Quantity] = q ? QString::number(*q, 'f', 2) : QString();
        row[C::Count] = tosoTrim(v(22));
        row[C::Total] = tosoTrim(v(23));
        row[C::Memo] = tosoTrim(v(24));
        row[C::SeqNo] = tosoTrim(v(25));
        row[C::W] = tosoTrim(v(2));
        row[C::H] = tosoTrim(v(3));
        row[C::A] = tosoTrim(v(4));
        row[C::B] = tosoTrim(v(5));
        row[C::BodyCount] = tosoTrim(v(7));
        row[C::Key1] = QString::number(k.key1);
        row[C::Key2] = QString::number(k.key2);
        // Kept beside the grid because no column shows it; ReCalc_TosoRow needs it as the count
        // for rows that have none of their own.
        bodyMultiplier_.insert(k.key1, tosoTrim(v(9)));
        // Remembered so that a save knows there is a stored record to delete, even when the user
        // has removed every line by then.
        if (!v(F + 2 * (kLastLine - 1)).isNull())
            withLines_.insert({k.key1, k.key2});
        rows.push_back(row);
        // The lines up to the first empty one; the stored ones after it are
        // kept aside and written back behind the lines shown.
        bool ended = false;
        for (int n = 2; n <= kLastLine; ++n) {
            const QString text = tosoRt(v(F + n - 2));
            const QString lineCode = tosoTrim(v(F + kLastLine - 1 + n - 2));
            if (!ended && text.trimmed().isEmpty()) {
                ended = true;
                continue;
            }
            if (ended) {
                if (!text.trimmed().isEmpty() || !lineCode.isEmpty())
                    hidden_[{k.key1, k.key2}].push_back({n, text, lineCode});
                continue;
            }
            std::array<QString, C::Count_ + 1> line;
            std::tie(line[C::Spec1], line[C::Spec2]) = codec::NameLines(text);
            line[C::SpecCode] = lineCode;
            // A line row carries its item's keys, since they alone tie it to the item when rows
            // are deleted, inserted or renumbered.
            line[C::Key1] = row[C::Key1];
            line[C::Key2] = row[C::Key2];
            line[C::Line] = QString::number(n);
            rows.push_back(line);
        }
    }
    const bool redraw = g.redraw();
    g.setRedraw(false);
    g.clearAll();
    // One row more than the data, so that a line can be added below the last row: Add_KikakuRow
    // accepts that position.
    g.setMaxRows(int(rows.size()) + 1);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 1; c <= C::Count_; ++c)
            if (!rows[size_t(r)][size_t(c)].isEmpty())
                g.setText(c, r + 1, rows[size_t(r)][size_t(c)]);
    ReCalc_TosoAll();
    LockRows();
    g.setRedraw(redraw);
    // Cleared after the cells are filled and recalculated, so amounts that come out different from
    // the stored ones do not count as an edit by the user.
    changed_ = false;
    return true;
}

// An item row keeps symbol, inside/outside, finish class, floor, quantity, total and SEQ locked. A
// line row is locked except for its specification code and names, the unit code column and the
// columns past 24.
void MdlTateguToso::setRowLocks(int row, bool line)
{
    platform::GridModel& g = *grid_;
    // Everything is unlocked first because an insertion or deletion may have put a row of the
    // other kind at this position.
    g.setLocked(platform::CellRange(1, row, C::Count_, row), false);
    for (int c : {1, 2, 3, 4, int(C::Quantity), int(C::Total), int(C::SeqNo)})
        g.setLocked(platform::CellRange(c, row), true);
    if (line) {
        g.setLocked(platform::CellRange(1, row, 8, row), true);
        g.setLocked(platform::CellRange(13, row, 24, row), true);
    }
}

// To be called after each change in the number or order of rows, since the locks are set by row
// position. It also makes sure there is a blank row below the data and locks the columns 1 to 24
// there against typing.
void MdlTateguToso::LockRows()
{
    platform::GridModel& g = *grid_;
    const int last = lastRow();
    if (g.maxRows() < last + 1)
        g.setMaxRows(last + 1);
    for (int r = 1; r <= last; ++r)
        setRowLocks(r, isLineRow(r));
    for (int r = last + 1; r <= g.maxRows(); ++r)
        g.setLocked(platform::CellRange(1, r, 24, r), true);
}

// Empty for a fitting not loaded, which the caller treats like a blank multiplier.
QString MdlTateguToso::bodyMultiplierOf(long long key1) const { return bodyMultiplier_.value(key1); }

namespace {

// The cells the quantity rule reads and writes.
constexpr std::array<int, MdlTateguToso::kRecalcCells> kRecalcCols{
    C::Line, C::Key1, C::W, C::H, C::A, C::B, C::Formula, C::Multiplier, C::Count, C::Quantity, C::Total};

} // namespace

// Takes inputs and results alike, so a result cell that is overwritten later also makes the row
// count as altered.
MdlTateguToso::RecalcCells MdlTateguToso::recalcCells(int row) const
{
    RecalcCells cells;
    for (size_t i = 0; i < kRecalcCols.size(); ++i)
        cells[i] = grid_->rawValue(kRecalcCols[i], row);
    return cells;
}

// Snapshots lie by row number and are not moved when rows are inserted or deleted. That does no
// harm, because Key1, Line and all the cells of the rule must agree: a snapshot taken from another
// row matches only where the rule would give the same amounts.
bool MdlTateguToso::recalculatedAsIs(int row) const
{
    if (size_t(row) >= recalculated_.size() || !recalculated_[size_t(row)])
        return false;
    const RecalcCells& was = *recalculated_[size_t(row)];
    for (size_t i = 0; i < kRecalcCols.size(); ++i)
        if (!(grid_->rawValue(kRecalcCols[i], row) == was[i]))
            return false;
    return true;
}

// Works out quantity and total from the formula, multiplier, count and the body's sizes, and
// writes them into the row. False means that the rule removed the multiplier; line rows and blank
// rows return true untouched.
bool MdlTateguToso::ReCalc_TosoRow(int row)
{
    platform::GridModel& g = *grid_;
    if (isLineRow(row) || g.text(C::Key1, row).isEmpty())
        return true;
    // Has to run after the cells are written, because the snapshot must hold the results for
    // recalculatedAsIs to recognise the row. The vector grows on demand, with the row number as
    // index and entry 0 unused.
    const auto done = [&](bool kept) {
        if (size_t(row) >= recalculated_.size())
            recalculated_.resize(size_t(row) + 1);
        recalculated_[size_t(row)] = recalcCells(row);
        return kept;
    };
    const editor::MawariSizes sizes =
        editor::MawariSizesOf(g.text(C::W, row), g.text(C::H, row), g.text(C::A, row), g.text(C::B, row), three_);
    const QString body = bodyMultiplierOf(g.text(C::Key1, row).toLongLong()).trimmed();
    // The body's multiplier stands in for a blank count: with "3" on the body the rule gets 3,
    // with nothing there it gets 1.
    const double countWhenBlank = body.isEmpty() ? 1.0 : codec::LeadingNumber(body);
    const editor::MawariAmounts m =
        editor::MawariQuantity(g.text(C::Formula, row), g.text(C::Multiplier, row), g.text(C::Count, row), sizes, countWhenBlank);
    auto set = [&](int c, const QString& t) {
        // Written only when the text differs, which leaves the raw value of an unaffected cell
        // alone.
        if (g.text(c, row) != t)
            g.setText(c, row, t);
    };
    set(C::Multiplier, m.multiplier);
    // The user is taken to the multiplier that has just been removed, as that is the cell to enter
    // again.
    if (m.removed)
        g.setActiveCell(C::Multiplier, row);
    set(C::Quantity, m.quantity);
    set(C::Total, m.total);
    if (m.blank)
        set(C::Count, QString());
    return done(!m.removed);
}

void MdlTateguToso::ReCalc_TosoAll()
{
    const int last = lastRow();
    // Sized once for all rows, which spares ReCalc_TosoRow from growing the vector step by step.
    if (recalculated_.size() <= size_t(last))
        recalculated_.resize(size_t(last) + 1);
    for (int r = 1; r <= last; ++r)
        if (!recalculatedAsIs(r))
            ReCalc_TosoRow(r);
}

// Writes the item rows of the grid and then replaces their line records. It runs inside the
// transaction of Save_TosoRows and uses the key numbers as loaded, so it has to come before the
// renumbering.
void MdlTateguToso::writeRows(const QString& code)
{
    const platform::GridModel& g = *grid_;
    // Every item row shown in the stored forms every writer makes, then all
    // of them by one keyed update (on a server a work table and one joined
    // update, so the write does not grow by a round trip a row; on SQLite a
    // prepared statement a row, which costs less than the work table).
    static const platform::db::KeyedUpdate shape{
        {},
        {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("材料区分")},
        {QStringLiteral("附属材料名称コード"), QStringLiteral("附属材料名称"), QStringLiteral("附属規格名称コード"),
         QStringLiteral("附属規格名称"), QStringLiteral("単位"), QStringLiteral("附属計算式"), QStringLiteral("附属個所"),
         QStringLiteral("数量"), QStringLiteral("附属倍数"), QStringLiteral("附属合計数量"), QStringLiteral("表示計算式")}};
    // The shared shape is copied because the table depends on the kind. Cost item and summary are
    // not among its columns, so their stored values stay as they are.
    platform::db::KeyedUpdate update = shape;
    update.table = kind_.items;
    update.statementsOnSqlite = true; // every row shown is written
    std::vector<std::vector<Value>> items;
    struct Lines {
        long long key1, key2;
        int first, last;
    };
    std::vector<Lines> lines;
    const Value classCode(code);
    // The names' stored forms, made once for each pair of lines the rows share.
    QHash<std::pair<QString, QString>, QString> stored;
    const auto twoLines = [&](int first, int second, int r) {
        std::pair<QString, QString> lines{g.text(first, r), g.text(second, r)};
        const auto it = stored.constFind(lines);
        if (it != stored.cend())
            return *it;
        const QString name = codec::TwoLineName(lines.first, lines.second);
        stored.insert(std::move(lines), name);
        return name;
    };
    const int last = lastRow();
    items.reserve(size_t(last));
    // Each turn handles one item and the line rows right below it. For an item in row 5 with lines
    // in 6 and 7, `end` becomes 7, the range 6 to 7 is noted, and the loop goes on with row 8.
    for (int r = 1; r <= last; ++r) {
        if (isLineRow(r))
            continue;
        int end = r;
        while (end + 1 <= last && isLineRow(end + 1))
            ++end;
        const long long key1 = g.text(C::Key1, r).toLongLong(), key2 = g.text(C::Key2, r).toLongLong();
        if (!g.text(C::Symbol, r).trimmed().isEmpty()) {
            // Each value made in its place (a braced list would make each twice).
            std::vector<Value>& v = items.emplace_back();
            // Three keys and eleven columns. The values are matched by position, so their order
            // has to be that of the shape above.
            v.reserve(14);
            v.emplace_back(key1);
            v.emplace_back(key2);
            v.push_back(classCode);
            v.emplace_back(codec::ItemCode(g.text(C::MaterialCode, r), 6));
            v.emplace_back(twoLines(C::Material1, C::Material2, r));
            v.emplace_back(codec::ItemCode(g.text(C::SpecCode, r), 6));
            v.emplace_back(twoLines(C::Spec1, C::Spec2, r));
            v.emplace_back(codec::ItemUnit(g.text(C::UnitCode, r)));
            v.emplace_back(g.text(C::Formula, r).trimmed());
            // The multiplier goes into 附属個所 and, two values further on, the count into 附属倍数, the
            // crossing that Load_TosoRows undoes.
            v.emplace_back(codec::ItemCount(g.text(C::Multiplier, r)));
            v.emplace_back(codec::ItemQuantity(g.text(C::Quantity, r)));
            v.emplace_back(g.text(C::Count, r).trimmed()); // empty stays empty: the column holds 3 characters
            v.emplace_back(g.text(C::Total, r).trimmed());
            v.emplace_back(g.text(C::Memo, r).trimmed());
        }
        // An item without visible lines is passed on too when a record is stored or hidden lines
        // exist; otherwise removing the last line would leave the old record in the table. Its
        // range is then empty, from r + 1 to r.
        if (end > r || withLines_.contains({key1, key2}) || hidden_.contains({key1, key2}))
            lines.push_back({key1, key2, r + 1, end});
        r = end;
    }
    platform::db::updateByKeys(db_, update, items);
    // The lines of every fitting shown: the stored ones deleted by a few
    // statements, the new ones inserted by one.
    LineWrites writes;
    // Only collects the work in `writes`; the table is touched by the statements below, where the
    // deletes must precede the insert of the same keys.
    for (const Lines& l : lines)
        writeLines(l.key1, l.key2, l.first, l.last, writes);
    for (const platform::db::KeyChunk& k :
         platform::db::keyChunks(writes.deleted, QStringLiteral("キー１"), QStringLiteral("キー２")))
        db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(kind_.specs, k.condition), k.params);
    // writeLines empties a record that a later one for the same keys replaces. They can be removed
    // only now, because rowOf holds positions in this list while it is being filled.
    std::erase_if(writes.rows, [](const std::vector<Value>& r) { return r.empty(); });
    if (writes.rows.empty())
        return;
    QStringList cols{QStringLiteral("キー１"), QStringLiteral("キー２")};
    // Name and code alternate, in the same order in which writeLines appends the values.
    for (int k = 2; k <= kLastLine; ++k)
        cols << tosoSpecName(k) << tosoSpecCode(k);
    db_.bulkInsert(kind_.specs, cols, writes.rows);
}

// Composes the full record of one item's lines and queues its deletion, its insertion or both.
// Lines are numbered by their order in the grid; the Line cell is not read.
void MdlTateguToso::writeLines(long long key1, long long key2, int firstRow, int lastRow, LineWrites& out)
{
    const platform::GridModel& g = *grid_;
    // Lines 2.. from the grid in order, codes with their lines; the stored
    // lines the grid did not show follow behind an empty line.
    std::vector<std::pair<QString, QString>> lines(size_t(kLastLine + 1));
    int n = 1;
    for (int r = firstRow; r <= lastRow && n < kLastLine; ++r)
        lines[size_t(++n)] = {codec::TwoLineName(g.text(C::Spec1, r), g.text(C::Spec2, r)), g.text(C::SpecCode, r).trimmed()};
    const auto hidden = hidden_.constFind({key1, key2});
    if (hidden != hidden_.constEnd()) {
        int at = n + 1; // the empty line that ends the lines shown
        for (const HiddenLine& h : *hidden) {
            const int place = std::max(h.n, at + 1);
            if (place > kLastLine)
                break;
            lines[size_t(place)] = {h.text, h.code};
            at = place;
            n = place;
        }
    }
    const bool had = withLines_.contains({key1, key2});
    if (n < 2 && !had)
        return; // nothing stored, nothing to store
    // (a fitting written twice keeps its last lines, as a delete and an
    // insert each time would)
    const auto earlier = out.rowOf.constFind({key1, key2});
    // The keys are already queued for deletion, so only the earlier record has to be emptied.
    if (earlier != out.rowOf.constEnd())
        out.rows[*earlier].clear();
    else
        out.deleted.emplace_back(key1, key2);
    withLines_.remove({key1, key2});
    // The lines are gone but a record was stored: the queued deletion is all that is needed.
    if (n < 2)
        return;
    // withLines_ changes before the transaction has ended, which is why Save_TosoRows holds a copy
    // to go back to.
    withLines_.insert({key1, key2});
    out.rowOf.insert({key1, key2}, out.rows.size());
    std::vector<Value>& values = out.rows.emplace_back();
    values.reserve(size_t(2 + 2 * (kLastLine - 1)));
    values.emplace_back(key1);
    values.emplace_back(key2);
    for (int k = 2; k <= kLastLine; ++k) {
        values.emplace_back(lines[size_t(k)].first);
        values.emplace_back(lines[size_t(k)].second);
    }
}

void MdlTateguToso::deleteBuffered()
{
    // The deleted rows' items (by their class), lines and detail-item rows,
    // a few statements for all of them.
    std::vector<long long> fittings;
    QHash<QString, std::vector<std::pair<long long, long long>>> byClass;
    QStringList classes; // in the order first deleted
    // (a row without its キー２ takes every detail-item row of its fitting)
    std::vector<std::pair<long long, long long>> keys, wholeFittings;
    for (const auto& row : deleted_) {
        if (!row[C::Line].isEmpty())
            continue; // a deleted line is simply not written again
        const long long key1 = row[C::Key1].toLongLong(), key2 = row[C::Key2].toLongLong();
        if (!byClass.contains(row[C::Class]))
            classes << row[C::Class];
        // The class comes from the deleted row, not from the class being saved, and the statement
        // below restricts the deletion to it.
        byClass[row[C::Class]].emplace_back(key1, key2);
        (key2 != 0 ? keys : wholeFittings).emplace_back(key1, key2);
        if (std::find(fittings.begin(), fittings.end(), key1) == fittings.end())
            fittings.push_back(key1);
    }
    const QString key1 = QStringLiteral("キー１"), key2 = QStringLiteral("キー２");
    for (const QString& cls : std::as_const(classes))
        for (const platform::db::KeyChunk& k : platform::db::keyChunks(byClass.value(cls), key1, key2)) {
            platform::db::Params p = k.params;
            p.emplace_back(cls);
            db_.execute(QStringLiteral("DELETE FROM %1 WHERE (%2) AND 材料区分 = ?").arg(kind_.items, k.condition), p);
        }
    for (const platform::db::KeyChunk& k : platform::db::keyChunks(keys, key1, key2))
        db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(kind_.specs, k.condition), k.params);
    for (const auto& [k1, k2] : wholeFittings)
        db_.execute(QStringLiteral("DELETE FROM %1 WHERE キー１ = ? AND キー２ = ?").arg(kind_.specs), {k1, k2});
    keys.insert(keys.end(), wholeFittings.begin(), wholeFittings.end());
    // All deletions come before the renumbering: it works on the rows that remain, and a remaining
    // row may take over the number of a deleted one, which a later delete by the old keys would
    // then hit.
    store::saimoku::DeleteLines(db_, kind_.itemKind, keys);
    stepDone(Step::Deletes);
    renumber(fittings);
}

void MdlTateguToso::renumber(const std::vector<long long>& fittings)
{
    // Renumber_Mawari: the remaining rows of each fitting numbered 1, 2,
    // ... in キー２ order; their lines and detail-item rows follow them.
    // The rows of every fitting are read at once and moved by a few
    // statements for all of them (a statement a row costs a server a round
    // trip each): first to the negative of their new number, since a new
    // number may still be the old one of a row not yet moved, then back.
    // (each row's fitting, old and new キー２, as its detail-item rows move)
    using Move = store::saimoku::LineMove;
    std::vector<Move> moves;
    // There is no restriction to the class shown: the numbers run through all classes of a
    // fitting, so rows the grid does not show may be moved as well.
    for (const platform::db::KeyChunk& k : platform::db::keyChunks(fittings, QStringLiteral("キー１"))) {
        auto rs = db_.query(
            QStringLiteral("SELECT キー１, キー２ FROM %1 WHERE %2 ORDER BY キー１, キー２").arg(kind_.items, k.condition), k.params);
        long long key1 = 0, n = 0;
        for (; !rs->eof(); rs->moveNext()) {
            const long long k1 = rs->value(0).toInt(), old = rs->value(1).toInt();
            // Counting starts again at 1 with each fitting, and only rows whose number differs are
            // noted. If 1, 3 and 4 remain, 1 stays and the moves are 3 to 2 and 4 to 3.
            n = (n > 0 && k1 == key1) ? n + 1 : 1;
            key1 = k1;
            if (old != n)
                moves.push_back({k1, old, n});
        }
    }
    if (moves.empty()) {
        stepDone(Step::Renumber);
        return;
    }
    std::vector<long long> moved; // the fittings with a row moved, once each
    // Comparing with the last entry is enough, because the query returns a fitting's rows one
    // after another.
    for (const Move& m : moves)
        if (moved.empty() || moved.back() != m.key1)
            moved.push_back(m.key1);
    // Updates one table for all moves. `row` must give the values of the key columns first and
    // then those of the changed columns.
    const auto keyed = [&](const QString& table, QStringList keys, QStringList columns,
                           const std::function<std::vector<Value>(const Move&)>& row) {
        platform::db::KeyedUpdate u{table, std::move(keys), std::move(columns)};
        u.statementsOnSqlite = true;
        std::vector<std::vector<Value>> rows;
        rows.reserve(moves.size());
        for (const Move& m : moves)
            rows.push_back(row(m));
        platform::db::updateByKeys(db_, u, rows);
    };
    // Back from the negatives, for the fittings moved.
    const auto back = [&](const QString& table) {
        for (const platform::db::KeyChunk& k : platform::db::keyChunks(moved, QStringLiteral("キー１")))
            db_.execute(QStringLiteral("UPDATE %1 SET キー２ = -キー２ WHERE キー２ < 0 AND %2").arg(table, k.condition), k.params);
    };
    const QString key1 = QStringLiteral("キー１"), key2 = QStringLiteral("キー２");
    keyed(kind_.items, {key1, key2}, {QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("枝番"), key2},
          [](const Move& m) {
              // Only キー２ takes the detour through the negative; 枝番 gets the new number at once,
              // and 連番 is set to the fitting's key.
              return std::vector<Value>{m.key1, m.previousKey2, QStringLiteral("C1"), m.key1, m.key2, -m.key2};
          });
    back(kind_.items);
    keyed(kind_.specs, {key1, key2}, {key2}, [](const Move& m) { return std::vector<Value>{m.key1, m.previousKey2, -m.key2}; });
    back(kind_.specs);
    // The detail-item rows of the kind follow their rows; what stood at a
    // new number already (its partner kind's rows too) gives way.
    store::saimoku::MoveLines(db_, kind_.itemKind, moves);
    // Collected for Save_TosoRows, which carries the new numbers into the grid and the maps after
    // the transaction has succeeded.
    for (const Move& m : moves)
        renumbered_.insert({m.key1, m.previousKey2}, m.key2);
    stepDone(Step::Renumber);
}

// The grid still holds the old keys, so its rows are written first, and deletions and renumbering
// follow in the same transaction. Memory takes the new numbers only after success. On failure the
// message names the step reached, and the deletion buffer and the changed flag stay, so the save
// can be tried again.
bool MdlTateguToso::Save_TosoRows(const QString& code)
{
    ReCalc_TosoAll();
    QString step = QStringLiteral("建具廻りの更新");
    renumbered_.clear();
    const QSet<QPair<long long, long long>> storedLines = withLines_; // as stored, should the write fail
    try {
        platform::db::inLockedTransaction(db_, kind_.items, [&] {
            writeRows(code);
            stepDone(Step::Rows);
            step = QStringLiteral("削除した建具廻りの削除");
            deleteBuffered();
        });
    } catch (const platform::Error& e) {
        withLines_ = storedLines;
        renumbered_.clear();
        platform::msgBox(step + QStringLiteral("に失敗しました。\n") + e.description() + QStringLiteral("  ERRNO :") +
                             QString::number(e.number()),
                         mb::OKOnly | mb::Exclamation, QStringLiteral("確認"));
        return false;
    }
    deleted_.clear();
    // The rows shown take the numbers their fittings' rows now have.
    platform::GridModel& g = *grid_;
    // Item rows and line rows both carry キー２, so both are looked up. Each row is looked up once by
    // its old number; with moves 3 to 2 and 4 to 3, the row that was 4 becomes 3 and goes no
    // further.
    if (!renumbered_.isEmpty())
        for (int r = 1, last = lastRow(); r <= last; ++r) {
            const QPair<long long, long long> k{g.text(C::Key1, r).toLongLong(), g.text(C::Key2, r).toLongLong()};
            if (const auto to = renumbered_.constFind(k); to != renumbered_.constEnd())
                g.setText(C::Key2, r, QString::number(*to));
        }
    // Built as a new map, since a new number may still be the old key of another entry; changing
    // keys in place could overwrite that entry or move it twice. withLines_ is treated the same
    // way below.
    QHash<QPair<long long, long long>, std::vector<HiddenLine>> hidden;
    for (auto it = hidden_.cbegin(); it != hidden_.cend(); ++it)
        hidden.insert({it.key().first, renumbered_.value(it.key(), it.key().second)}, it.value());
    hidden_ = std::move(hidden);
    QSet<QPair<long long, long long>> withLines;
    for (const auto& k : std::as_const(withLines_))
        withLines.insert({k.first, renumbered_.value(k, k.second)});
    withLines_ = std::move(withLines);
    renumbered_.clear();
    changed_ = false;
    return true;
}

// Removes the row from the grid and keeps a copy in deleted_; the tables change only with the next
// save. Cancel is the preselected button of the question.
bool MdlTateguToso::Delete_TosoRow(int row)
{
    platform::GridModel& g = *grid_;
    const int last = lastRow();
    if (row > last) {
        platform::msgBox(QStringLiteral("最終行は削除できません。"), mb::Exclamation, QStringLiteral("確認"));
        return false;
    }
    if (platform::msgBox(QStringLiteral("削除を行います．よろしいですか？"), mb::OKCancel | mb::Question | mb::DefaultButton2,
                         QStringLiteral("削除確認")) != mb::OK)
        return false;
    std::array<QString, C::Count_ + 1> buffered;
    for (int c = 1; c <= C::Count_; ++c)
        buffered[size_t(c)] = g.text(c, row);
    deleted_.push_back(buffered);
    const QString key1 = g.text(C::Key1, row), key2 = g.text(C::Key2, row);
    // An item takes the line rows with its keys along, while a line goes alone. Only the selected
    // row is buffered, as deleteBuffered finds an item's lines by its keys.
    int count = 1;
    if (!isLineRow(row))
        while (row + count <= last && isLineRow(row + count) && g.text(C::Key1, row + count) == key1 &&
               g.text(C::Key2, row + count) == key2)
            ++count;
    g.deleteRows(row, count);
    // Renumber_KikakuDel: the lines left of those keys 2, 3, ... in order.
    int n = 1;
    for (int r = 1, end = lastRow(); r <= end; ++r)
        if (isLineRow(r) && g.text(C::Key1, r) == key1 && g.text(C::Key2, r) == key2)
            g.setText(C::Line, r, QString::number(++n));
    if (g.maxRows() < lastRow() + 1)
        g.setMaxRows(lastRow() + 1);
    LockRows();
    changed_ = true;
    return true;
}

// Inserts an empty line row at `row` for the item that the row above belongs to. The position just
// below the last row is allowed and appends a line there.
bool MdlTateguToso::Add_KikakuRow(int row)
{
    platform::GridModel& g = *grid_;
    if (row <= 1) {
        platform::msgBox(QStringLiteral("1行目の選択は出来ません。"), mb::Exclamation, QStringLiteral("確認"));
        return false;
    }
    if (row > lastRow() + 1) {
        platform::msgBox(QStringLiteral("上に複写対象の行がありません。"), mb::Exclamation, QStringLiteral("確認"));
        return false;
    }
    const QString key1 = g.text(C::Key1, row - 1), key2 = g.text(C::Key2, row - 1);
    int have = 0;
    for (int r = 1, last = lastRow(); r <= last; ++r)
        if (g.text(C::Key1, r) == key1 && g.text(C::Key2, r) == key2)
            ++have;
    // The count includes the item row, so 50 means the item and its 49 lines.
    if (have >= kLastLine) {
        platform::msgBox(QStringLiteral("規格行が４９行を超えました。"), mb::Exclamation, QStringLiteral("確認"));
        return false;
    }
    const int n = isLineRow(row - 1) ? g.text(C::Line, row - 1).toInt() + 1 : 2;
    g.insertRows(row, 1);
    g.setText(C::Key1, row, key1);
    g.setText(C::Key2, row, key2);
    g.setText(C::Line, row, QString::number(n));
    // Renumber_KikakuAdd: the lines after it follow on.
    int next = n;
    for (int r = row + 1, last = lastRow(); r <= last && isLineRow(r) && g.text(C::Key1, r) == key1 && g.text(C::Key2, r) == key2; ++r)
        g.setText(C::Line, r, QString::number(++next));
    LockRows();
    changed_ = true;
    return true;
}

void MdlTateguToso::Toso_LeaveCell(int col, int row)
{
    platform::GridModel& g = *grid_;
    if (row < 1 || row > lastRow())
        return;
    switch (col) {
    case C::Material1:
    case C::Material2:
    case C::Spec1:
    case C::Spec2: editor::SetText_2Lines(g, col, row); break;
    case C::Formula: {
        QString withZeros;
        // The formula gets its final text before the recalculation, which reads it from the cell.
        if (func::AddZeroBeforeDot(g.text(col, row), withZeros) && withZeros != g.text(col, row))
            g.setText(col, row, withZeros);
        ReCalc_TosoRow(row);
        break;
    }
    case C::Multiplier:
    case C::Count: ReCalc_TosoRow(row); break;
    default: break;
    }
}

void MdlTateguToso::Toso_Change(int col, int row)
{
    platform::GridModel& g = *grid_;
    if (col == C::Unit) {
        // The column shows the unit's name but the save stores its code, so the code has to
        // follow. A name not in the list leaves the code empty; if several entries share the name,
        // the last one counts.
        QString code;
        for (const store::CodeName& u : names_.tani)
            if (u.name == g.text(C::Unit, row))
                code = u.code.trimmed();
        g.setText(C::UnitCode, row, code);
    }
    changed_ = true;
}

bool MdlTateguToso::PickUnitByKey(int row, int key)
{
    // A key without a unit gives null; the cells and the changed flag then stay as they are, and
    // the false result tells the caller that nothing was picked.
    const store::CodeName* unit = names_.unitOfKey(key);
    if (!unit)
        return false;
    platform::GridModel& g = *grid_;
    g.setText(C::Unit, row, unit->name);
    g.setText(C::UnitCode, row, unit->code.trimmed());
    changed_ = true;
    return true;
}

// ---- the window's class switch and close -------------------------------------

bool TosoSession::open()
{
    try {
        code_ = FirstClassWithRows();
    } catch (const platform::Error& e) {
        store::ShowDbError(e);
        return false;
    }
    // Having no rows in any class is not an error: the window opens on a single locked blank row,
    // with an empty class code.
    if (code_.isEmpty()) {
        grid().clearAll();
        grid().setMaxRows(1);
        LockRows();
        return true;
    }
    return Load_TosoRows(code_);
}

// Returns 1 when there was nothing to save or the save succeeded, 0 when the user cancelled or the
// save failed, and -1 when the changes are given up. Cancel is the preselected button.
int TosoSession::answerPending()
{
    if (!changed())
        return 1;
    const int a = platform::msgBox(QStringLiteral("データが変更されています。このまま更新しますか？"),
                                   mb::YesNoCancel | mb::Information | mb::DefaultButton3, QStringLiteral("確認"));
    if (a == mb::Cancel)
        return 0;
    if (a == mb::No) {
        setChanged(false);
        return -1;
    }
    if (!Save_TosoRows(code_))
        return 0;
    wrote_ = true;
    return 1;
}

bool TosoSession::switchTo(int option)
{
    if (option < 0 || option >= int(TosoClasses().size()) || option == this->option())
        return false;
    const int a = answerPending();
    // Stops on -1 as well as on 0. After a No the class shown stays, but with the changed flag
    // cleared the next switch goes through without a question.
    if (a <= 0)
        return false;
    const TosoClass& c = TosoClasses()[size_t(option)];
    bool exists = false;
    try {
        exists = Exist_Mawari(c.code);
    } catch (const platform::Error& e) {
        store::ShowDbError(e);
        return false;
    }
    // code_ still names the class shown, which therefore remains current when the wanted one has
    // no rows.
    if (!exists) {
        platform::msgBox(c.name + QStringLiteral("のデータが存在しません。"), mb::Exclamation, QStringLiteral("確認"));
        // The class shown is read again (the rows as just written).
        if (!code_.isEmpty() && wrote_)
            Load_TosoRows(code_);
        return false;
    }
    code_ = c.code;
    return Load_TosoRows(code_);
}

bool TosoSession::closing()
{
    // Unlike the switch, giving up the changes (-1) lets the window close; only a cancelled
    // question or a failed save keeps it open.
    return answerPending() != 0;
}

} // namespace fittings::aids
