/*
 * Moves fittings between their database tables and the editing grids: a body row, its attached
 * items, the extra spec lines of both, and the list of bodies. Loading clears the edit grids,
 * fills them from the tables and then redraws the list. Saving checks the grids first, then writes
 * body, specs and items inside one locked transaction; a refusal is thrown and ends as a message
 * box in guarded(). New keys reach the grids through a Pending list applied after the transaction
 * has succeeded. The sizes remembered by Read_Mawari are shared with the save, which writes them
 * back for rows that still show them. The free functions at the end read options and format or
 * check values.
 */
#include "fittings/store/tategu_io.h"

#include "app/schema/builder.h"
#include "platform/db/keyed_update.h"
#include "platform/db/recordset_impl.h"
#include "platform/db/transaction.h"
#include "platform/messages.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace fittings::store {

using platform::Value;
using platform::db::Params;
using platform::db::RowArray;

namespace {

// Every row of a record set; none when it is empty.
platform::db::RowArray allRows(std::unique_ptr<platform::db::Recordset> rs)
{
    // Callers loop up to rowCount without a test of their own, so they rely on a default RowArray
    // counting no rows.
    if (!rs || rs->eof())
        return {};
    return rs->getRows();
}

// A stored text without its trailing blanks; Null and Empty read as "".
QString rt(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    QString s = v.toDisplayText();
    int n = int(s.size());
    // Only the plain blank U+0020 is cut, and only at the end: " 12  " becomes " 12". Callers that
    // want both ends clean add trimmed(), which also takes tabs and full-width blanks.
    while (n > 0 && s[n - 1] == u' ')
        --n;
    s.truncate(n);
    return s;
}
// The stored text with its trailing blanks, for values whose character positions matter, such as
// the factor and the two-line names.
QString raw(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

bool keyOf(const QString& text, long long& key)
{
    bool ok = false;
    // A failed conversion sets key to 0, so the caller's earlier value is lost even when the
    // result is false. Zero and negative numbers count as keys here.
    key = text.trimmed().toLongLong(&ok);
    return ok && !text.trimmed().isEmpty();
}

QString specName(int n) { return schema::numbered(u"規格名称", n); }
QString specCode(int n) { return schema::numbered(u"規格コード", n); }

// The factor as the grid shows it: digit, point, digit.
QString shownFactor(const QString& stored)
{
    const QString t = stored.trimmed();
    if (t.isEmpty())
        return {};
    // The last two characters are digit and decimal, taken from the untrimmed text: "12" gives
    // "1.2", and "5" is padded to " 5", which gives " .5" and after the trim ".5".
    const QString two = stored.size() >= 2 ? stored.right(2) : QStringLiteral(" ") + stored;
    return (QString(two[0]) + QLatin1Char('.') + two[1]).trimmed();
}

QString twoDecimals(const QString& stored)
{
    // A text that is not a number is shown as it stands, without its outer blanks, rather than
    // turned into 0.00; a stored 2.5 is shown as 2.50.
    if (!codec::IsNumber(Value(stored)))
        return rt(Value(stored)).trimmed();
    return QString::number(codec::StoredNumber(stored), 'f', 2);
}

void setNames(platform::GridModel& g, int col, int row, const Value& stored)
{
    // One stored name fills two neighbouring cells, so col must be the first column of the pair.
    const auto [first, second] = codec::NameLines(raw(stored));
    g.setText(col, row, first);
    g.setText(col + 1, row, second);
}

QString removeCrLf(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

void insertRow(Connection& db, const QString& table, const codec::Row& row)
{
    QStringList cols, marks;
    Params p;
    // The column names become part of the statement while the values are bound, so names must come
    // from the code and never from user text. The row needs at least one column, or the statement
    // has empty brackets.
    for (const auto& [name, value] : row) {
        cols << name;
        marks << QStringLiteral("?");
        p.push_back(value);
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))), p);
}

void bulkRows(Connection& db, const QString& table, const std::vector<codec::Row>& rows)
{
    if (rows.empty())
        return;
    // The column list comes from the first row alone and the values are matched by position. Each
    // further row must therefore hold the same columns in the same order.
    QStringList cols;
    for (const auto& c : rows.front())
        cols << c.first;
    std::vector<std::vector<Value>> values;
    values.reserve(rows.size());
    for (const codec::Row& r : rows) {
        std::vector<Value> v;
        v.reserve(r.size());
        for (const auto& c : r)
            v.push_back(c.second);
        values.push_back(std::move(v));
    }
    db.bulkInsert(table, cols, values);
}

void setColumn(codec::Row& row, const QString& name, const Value& v)
{
    // A column that exists is changed in place, so the column order stays as it was; a new one
    // goes to the end. bulkRows depends on that order.
    for (auto& c : row)
        if (c.first == name) {
            c.second = v;
            return;
        }
    row.emplace_back(name, v);
}
void dropColumns(codec::Row& row, std::initializer_list<const char16_t*> names)
{
    // The names measured once, not at every comparison.
    QVarLengthArray<QStringView, 8> views;
    for (const char16_t* n : names)
        views.push_back(QStringView(n));
    // The remaining columns keep their order, and a name that the row does not hold is ignored.
    row.erase(std::remove_if(row.begin(), row.end(),
                             [&](const auto& c) {
                                 for (QStringView n : views)
                                     if (c.first == n)
                                         return true;
                                 return false;
                             }),
              row.end());
}
Value columnOf(const codec::Row& row, const QString& name)
{
    // A missing column gives a default Value, which the caller cannot tell from a column that
    // holds one.
    for (const auto& c : row)
        if (c.first == name)
            return c.second;
    return {};
}

// The list's columns of a body row, in this order.
const QString kListColumns = QStringLiteral(
    "建具記号, 建具形状, 本体巾, 本体高さ, 本体増減巾, 本体増減高さ, 内外, 本体個所, 本体材料名称, 本体規格名称, 本体科目コード, "
    "本体集計コード, 巾木指示, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, SEQNO, キー１, キー２, LOGIN");
// These are positions in kListColumns and must change together with it. FListEnd is 19, the number
// of list columns, and so the position of the first column that a query adds after them.
enum LField { FSymbol, FShape, FW, FH, FA, FB, FNaigai, FCount, FMaterial, FSpec, FCost, FSummary, FSkirting, FClass,
              FFloor, FSeq, FKey1, FKey2, FLogin, FListEnd };

// A row free for this login (bound: the login): unlocked or locked by it.
const QString kFreeForLogin = QStringLiteral("(LOGIN IS NULL OR LOGIN = '' OR LOGIN = ?)");
// Appended to a WHERE clause, this brings one more placeholder, so the login has to be bound after
// all the other parameters. It is built from the constant above it and must stay below it, since
// both are initialised in the order they are written.
const QString kHeld = QStringLiteral(" AND ") + kFreeForLogin;

// A grid filled with its redraw off: one update when done instead of one
// per cell, also when the read throws.
class FillWithoutRedraw {
public:
    // The former state is read before redraw goes off and is what the destructor restores. With
    // two guards on one grid, the inner one leaves redraw off for the outer one.
    explicit FillWithoutRedraw(platform::GridModel& g) : g_(g), was_(g.redraw()) { g_.setRedraw(false); }
    ~FillWithoutRedraw() { g_.setRedraw(was_); }
    // A copy would restore the redraw state a second time, at a moment of its own.
    FillWithoutRedraw(const FillWithoutRedraw&) = delete;
    FillWithoutRedraw& operator=(const FillWithoutRedraw&) = delete;

private:
    platform::GridModel& g_;
    bool was_;
};

QString heldMessage(const QString& symbol)
{
    return QStringLiteral("建具記号「%1」は他のユーザーが編集中です。保存できません。").arg(symbol.trimmed());
}

} // namespace

// Grid texts that are true only once a save has succeeded. They are collected during the
// transaction and written after it, so a save that fails leaves the keys in the grids as they
// were. The grids are not owned and must outlive the object.
struct TateguStore::Pending {
    std::vector<std::tuple<platform::GridModel*, int, int, QString>> cells;
    void set(platform::GridModel* g, int col, int row, const QString& text) { cells.emplace_back(g, col, row, text); }
    void apply()
    {
        // The texts are written in the order they were added, so the last one wins for a cell set
        // twice.
        for (auto& [g, c, r, t] : cells)
            g->setText(c, r, t);
    }
};

codec::CostItemDefaults DefaultsOf(const app::ProjectOptions& options)
{
    codec::CostItemDefaults d;
    d.body = options.kamokuSetCd[1];
    // Classes 1 to 6 take the entries 2 to 7, so class 3 reads entry 4. Class 7 does not continue
    // the run: it reads entry 11.
    for (int c = 1; c <= 6; ++c)
        d.byClass[c] = options.kamokuSetCd[size_t(c + 1)];
    d.byClass[7] = options.kamokuSetCd[11];
    return d;
}

void ShowDbError(const platform::Error& e)
{
    platform::msgBox(e.description() + QStringLiteral("  ERRNO :") + QString::number(e.number()), platform::mb::OKOnly,
                     QStringLiteral("確認"));
}

TateguStore::TateguStore(Connection& db, const Kind& kind, EditGrids& grids, const CodeNames& names, QString login,
                         codec::CostItemDefaults defaults)
    : db_(db), kind_(kind), grids_(grids), names_(names), login_(std::move(login)), defaults_(std::move(defaults))
{
}

bool TateguStore::guarded(const std::function<void()>& work)
{
    // True means the work ran to its end. The handlers run after the work's transaction has been
    // left by the exception, so no table stays locked while the message box waits for an answer.
    // Exceptions of other types pass through to the caller.
    try {
        work();
        return true;
    } catch (const Refusal& r) {
        platform::msgBox(r.message, platform::mb::Exclamation, QStringLiteral("確認"));
    } catch (const platform::Error& e) {
        ShowDbError(e);
    }
    return false;
}

// ---- loading ------------------------------------------------------------------

bool TateguStore::Read_Tategu(const QString& key)
{
    long long k = 0;
    // False tells the caller that the key text is no number, and the grids are then untouched. A
    // number without a stored row still returns true, with the edit grids cleared.
    if (!keyOf(key, k))
        return false;
    // The readers below skip missing rows and empty cells, so without this the previous fitting's
    // texts would show through.
    grids_.clearEdit();
    Read_Hontai(k);
    Read_Mawari(k);
    Read_IkkatuList();
    return true;
}

bool TateguStore::Read_Hontai(long long key)
{
    // The four columns after the list are read as FListEnd + 0 to FListEnd + 3: manual formula,
    // 倍数, total and shown formula. A new column belongs at the end, or these offsets shift.
    auto rs = db_.query(QStringLiteral("SELECT %1, 計算式, 倍数, 合計数量, 表示計算式 FROM %2 WHERE キー１ = ?").arg(kListColumns, kind_.body),
                        {key});
    if (rs->eof())
        return false;
    const RowArray a = allRows(std::move(rs));
    auto v = [&](int f) { return a.at(f, 0); };
    platform::GridModel& h1 = *grids_.hontai1;
    platform::GridModel& h2 = *grids_.hontai2;
    h1.setText(Hontai1Col::Symbol, 1, rt(v(FSymbol)));
    h1.setText(Hontai1Col::Shape, 1, rt(v(FShape)));
    h1.setText(Hontai1Col::W, 1, rt(v(FW)));
    h1.setText(Hontai1Col::H, 1, rt(v(FH)));
    h1.setText(Hontai1Col::A, 1, rt(v(FA)));
    h1.setText(Hontai1Col::B, 1, rt(v(FB)));
    h1.setText(Hontai1Col::Naigai, 1, names_.naigaiName(raw(v(FNaigai))));
    h1.setText(Hontai1Col::Count, 1, rt(v(FCount)));
    const QString cost = rt(v(FCost));
    h2.setText(Hontai2Col::CostItem, 1, cost);
    h2.setText(Hontai2Col::CostItemName, 1, names_.kamokuName(cost));
    // The choices for the summary code depend on the cost item, so the cell gets a combo box built
    // for this item. Without choices it keeps the cell type it has.
    const QString list = names_.syukeiList(cost);
    if (!list.isEmpty())
        h2.setCellType(platform::CellRange(Hontai2Col::Summary, 1), platform::CellType::comboBox(list));
    h2.setText(Hontai2Col::Summary, 1, rt(v(FSummary)));
    h2.setText(Hontai2Col::SummaryName, 1, names_.syukeiName(cost, rt(v(FSummary))));
    // A stored "0" is shown as an empty cell and "1" stays; HontaiFromGrids reads back "1" as set
    // and anything else as not set.
    h2.setText(Hontai2Col::Skirting, 1, rt(v(FSkirting)).remove(QLatin1Char('0')));
    h2.setText(Hontai2Col::FinishClass, 1, names_.siageKbnName(rt(v(FClass))));
    h2.setText(Hontai2Col::Floor, 1, rt(v(FFloor)));
    h2.setText(Hontai2Col::SeqNo, 1, rt(v(FSeq)));
    setNames(*grids_.hontaiZ, 1, 1, v(FMaterial));
    setNames(*grids_.hontaiK, 1, 1, v(FSpec));
    grids_.boxes.manualFormula = rt(v(FListEnd));
    // The box shows 1 for a blank count, while the count cell in the grid stays blank. The save
    // reads both, the cell as the count and the box as the multiplier.
    grids_.boxes.count = rt(v(FCount)).trimmed().isEmpty() ? QStringLiteral("1") : rt(v(FCount)).trimmed();
    grids_.boxes.total = rt(v(FListEnd + 2));
    grids_.boxes.shownFormula = rt(v(FListEnd + 3));

    QStringList cols;
    for (int n = 2; n <= kSpecRows; ++n)
        cols << specName(n);
    auto sp = db_.query(QStringLiteral("SELECT %1 FROM %2 WHERE キー１ = ? AND キー２ = 0").arg(cols.join(QStringLiteral(", ")), kind_.specs),
                        {key});
    if (!sp->eof())
        for (int n = 2; n <= kSpecRows; ++n)
            setNames(*grids_.hontaiK, 1, n, sp->value(n - 2));
    return true;
}

void TateguStore::Read_Mawari(long long key)
{
    // The fields are read below by their position in this SELECT, 0 for 材料区分 up to 20 for キー２, so
    // a column put in the middle would shift the ones after it. The order by キー２ is the order of
    // the rows in the grid.
    const RowArray items = allRows(db_.query(QStringLiteral("SELECT 材料区分, 附属材料名称コード, 附属材料名称, 附属規格名称コード, 附属規格名称, 単位, "
                                                    "附属科目コード, 附属集計コード, 符号, 附属計算式, 材料形状, 指示係数, 附属個所, 数量, "
                                                    "附属倍数, 附属合計数量, 附属巾, 附属高さ, 表示計算式, SEQNO, キー２ FROM %1 "
                                                    "WHERE キー１ = ? ORDER BY キー２")
                                         .arg(kind_.items),
                                     {key})
                              );
    // This comes before the early return, so that a fitting without items does not keep the sizes
    // of the one loaded before it.
    sizesKey1_ = key;
    storedSizes_.clear();
    if (items.rowCount == 0)
        return;
    QStringList cols;
    for (int n = 2; n <= kSpecRows; ++n)
        cols << specCode(n) << specName(n);
    const RowArray specs =
        allRows(db_.query(QStringLiteral("SELECT キー２, %1 FROM %2 WHERE キー１ = ? AND キー２ <> 0").arg(cols.join(QStringLiteral(", ")), kind_.specs),
                  {key})
            );
    // Finds an item's spec row by its キー２. If a key came twice, emplace would keep the first row.
    std::map<long long, int> specOf;
    for (int r = 0; r < specs.rowCount; ++r)
        specOf.emplace(specs.at(0, r).toInt(), r);

    // Every row first, then the grid sized and written.
    std::vector<std::vector<QString>> rows;
    // Runs parallel to rows: each row pushed needs an entry here too, empty for a spec line,
    // because the writing loop uses one index for both.
    std::vector<QString> summaryLists;
    for (int r = 0; r < items.rowCount; ++r) {
        auto v = [&](int f) { return items.at(f, r); };
        // Grid columns count from 1, so position 0 stays unused and the vector is one longer than
        // the column count.
        std::vector<QString> row(MawariCol::Count_ + 1);
        const QString cost = rt(v(6));
        row[MawariCol::Class] = names_.bunruiName(rt(v(0)));
        row[MawariCol::MaterialCode] = rt(v(1)).trimmed();
        std::tie(row[MawariCol::MaterialName1], row[MawariCol::MaterialName2]) = codec::NameLines(raw(v(2)));
        row[MawariCol::SpecCode] = rt(v(3)).trimmed();
        std::tie(row[MawariCol::SpecName1], row[MawariCol::SpecName2]) = codec::NameLines(raw(v(4)));
        row[MawariCol::Unit] = rt(v(5));
        row[MawariCol::UnitName] = names_.taniName(rt(v(5)));
        row[MawariCol::CostItem] = cost;
        row[MawariCol::CostItemName] = names_.kamokuName(cost);
        row[MawariCol::Summary] = rt(v(7));
        row[MawariCol::SummaryName] = names_.syukeiName(cost, rt(v(7)));
        row[MawariCol::Sign] = rt(v(8));
        row[MawariCol::Formula] = rt(v(9));
        row[MawariCol::Pattern] = rt(v(10));
        // The untrimmed text is needed: "1 " gives "1.", but cut to "1" it would be padded to " 1"
        // and shown as ".1".
        row[MawariCol::Factor] = shownFactor(raw(v(11)));
        // The names cross here: 附属個所 goes to the Multiplier column and 附属倍数, three lines on, to
        // the Count column. Ins_MawariAll crosses them back, so the two places must change
        // together.
        row[MawariCol::Multiplier] = rt(v(12));
        row[MawariCol::Quantity] = rt(v(13)).trimmed().isEmpty() ? QString() : twoDecimals(raw(v(13)));
        row[MawariCol::Count] = rt(v(14));
        row[MawariCol::Total] = rt(v(15));
        row[MawariCol::Width] = rt(v(16));
        row[MawariCol::Height] = rt(v(17));
        row[MawariCol::ShownFormula] = rt(v(18));
        row[MawariCol::SeqNo] = rt(v(19));
        // The key under which the row was loaded. The save uses it to find the row's kept sizes
        // and to move its detail codes if its place has changed.
        row[MawariCol::OldKey2] = rt(v(20));
        if (!row[MawariCol::Width].trimmed().isEmpty() || !row[MawariCol::Height].trimmed().isEmpty())
            storedSizes_[v(20).toInt()] = {v(16), v(17)};
        rows.push_back(row);
        summaryLists.push_back(names_.syukeiList(cost));
        const auto s = specOf.find(v(20).toInt());
        if (s == specOf.end())
            continue;
        // The save numbers an item's extra lines without gaps, so the first line with neither code
        // nor name ends the list.
        for (int n = 2; n <= kSpecRows; ++n) {
            const Value code = specs.at(1 + (n - 2) * 2, s->second), name = specs.at(2 + (n - 2) * 2, s->second);
            if (rt(code).trimmed().isEmpty() && rt(name).trimmed().isEmpty())
                break;
            // An extra line fills only the spec columns. Its other cells stay empty, the old key
            // among them, since the line belongs to the item above it.
            std::vector<QString> line(MawariCol::Count_ + 1);
            line[MawariCol::SpecCode] = rt(code).trimmed();
            std::tie(line[MawariCol::SpecName1], line[MawariCol::SpecName2]) = codec::NameLines(raw(name));
            rows.push_back(line);
            summaryLists.emplace_back();
        }
    }
    platform::GridModel& g = *grids_.mawari;
    const FillWithoutRedraw quiet(g);
    const int filled = int(rows.size());
    // Leaves at least five empty rows for input: kMinRows - 6 filled rows keep the minimum and six
    // spare ones, while one row more gives filled + 5, which is again kMinRows, with five spare.
    g.setMaxRows(filled > MawariCol::kMinRows - 6 ? filled + 5 : MawariCol::kMinRows);
    for (int r = 0; r < filled; ++r) {
        if (!summaryLists[size_t(r)].isEmpty())
            g.setCellType(platform::CellRange(MawariCol::Summary, r + 1), platform::CellType::comboBox(summaryLists[size_t(r)]));
        // Empty texts are not written, so the grid has to be blank beforehand; Read_Tategu sees to
        // that.
        for (int c = 1; c <= MawariCol::Count_; ++c)
            if (!rows[size_t(r)][size_t(c)].isEmpty())
                g.setText(c, r + 1, rows[size_t(r)][size_t(c)]);
    }
}

void TateguStore::fillListRow(int row, const RowArray& a, int r, int shownKey2)
{
    platform::GridModel& g = *grids_.list;
    auto v = [&](int f) { return a.at(f, r); };
    const QString cost = rt(v(FCost));
    const auto [m1, m2] = codec::NameLines(raw(v(FMaterial)));
    const auto [s1, s2] = codec::NameLines(raw(v(FSpec)));
    // The texts stand in the order of the list's columns, starting at 1. The symbol appears a
    // second time as the loaded one, and the finishing class comes first as a name and at the end
    // as its code. A changed column order in ListCol must be followed here.
    const QString texts[ListCol::Count_ + 1] = {
        {}, rt(v(FSymbol)), rt(v(FShape)), rt(v(FW)), rt(v(FH)), rt(v(FA)), rt(v(FB)), names_.naigaiName(raw(v(FNaigai))),
        rt(v(FCount)), m1, m2, s1, s2, cost, names_.kamokuName(cost), rt(v(FSummary)),
        names_.syukeiName(cost, rt(v(FSummary))), rt(v(FSkirting)).remove(QLatin1Char('0')),
        names_.siageKbnName(rt(v(FClass))), rt(v(FFloor)), rt(v(FSeq)), rt(v(FSymbol)), rt(v(FKey1)),
        shownKey2 > 0 ? QString::number(shownKey2) : rt(v(FKey2)), rt(v(FLogin)), rt(v(FClass))};
    const QString list = names_.syukeiList(cost);
    if (!list.isEmpty())
        g.setCellType(platform::CellRange(ListCol::Summary, row), platform::CellType::comboBox(list));
    for (int c = 1; c <= ListCol::Count_; ++c)
        if (!texts[c].isEmpty())
            g.setText(c, row, texts[c]);
}

void TateguStore::fillList(const QString& orderBy, bool positions)
{
    platform::GridModel& g = *grids_.list;
    const FillWithoutRedraw quiet(g);
    g.clearAll();
    // orderBy is placed in the statement as text, so callers may pass only fixed column lists. The
    // list has been cleared by now and stays empty if the query throws.
    const RowArray a = allRows(db_.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(kListColumns, kind_.body, orderBy)));
    const int n = a.rowCount;
    // With n = kMinRows - 1 the minimum is kept and one row is free for a new fitting; with n =
    // kMinRows the grid grows to n + 6.
    g.setMaxRows(std::max(ListCol::kMinRows, n + 1 > ListCol::kMinRows ? n + 6 : ListCol::kMinRows));
    for (int r = 0; r < n; ++r)
        fillListRow(r + 1, a, r, positions ? r + 1 : 0);
}

void TateguStore::Read_IkkatuList() { fillList(QStringLiteral("キー２"), false); }

void TateguStore::Sort_Ikkatu(ListOrder order)
{
    // キー２ ends each order, so fittings that are equal in the other columns keep their sequence.
    QString columns = QStringLiteral("キー２");
    if (order == ListOrder::FinishClassFirst)
        columns = QStringLiteral("仕上区分ｺｰﾄﾞ, 内外, 本体科目コード DESC, 本体集計コード, キー２");
    else if (order == ListOrder::InsideOutsideFirst)
        columns = QStringLiteral("内外, 仕上区分ｺｰﾄﾞ, 本体科目コード DESC, 本体集計コード, キー２");
    // Sorting changes the view, not the table. Where kind_.type is not set, the rows show their
    // new places instead of the stored キー２; Upd_RenbanKey2 is what writes places to the table.
    fillList(columns, !kind_.type);
}

// ---- saving the fitting shown --------------------------------------------------

codec::Body TateguStore::HontaiFromGrids() const
{
    const platform::GridModel& h1 = *grids_.hontai1;
    const platform::GridModel& h2 = *grids_.hontai2;
    codec::Body b;
    b.symbol = h1.text(Hontai1Col::Symbol, 1);
    b.shape = Cell(h1, Hontai1Col::Shape, 1);
    b.W = h1.text(Hontai1Col::W, 1);
    b.H = h1.text(Hontai1Col::H, 1);
    b.A = h1.text(Hontai1Col::A, 1);
    b.B = h1.text(Hontai1Col::B, 1);
    b.naigai = names_.naigaiCode(Cell(h1, Hontai1Col::Naigai, 1));
    b.count = h1.text(Hontai1Col::Count, 1);
    b.costItem = h2.text(Hontai2Col::CostItem, 1);
    b.summary = Cell(h2, Hontai2Col::Summary, 1);
    b.skirting = Cell(h2, Hontai2Col::Skirting, 1) == u"1";
    // A class name without a code, or an empty cell, becomes 0, because toInt gives 0 for a text
    // that is no number.
    b.finishClass = names_.siageKbnCode(Cell(h2, Hontai2Col::FinishClass, 1)).trimmed().toInt();
    b.floor = Cell(h2, Hontai2Col::Floor, 1);
    b.formula = grids_.boxes.manualFormula.trimmed();
    b.shownFormula = grids_.boxes.shownFormula.trimmed();
    // The multiplier comes from the box and not from the count cell, so a blank count can be
    // stored as blank while the multiplier is 1.
    b.multiplier = grids_.boxes.count.trimmed();
    b.total = grids_.boxes.total.trimmed();
    return b;
}

codec::Row TateguStore::Set_HontaiFields(long long key1, long long key2) const
{
    const codec::Body b = HontaiFromGrids();
    codec::Row row = codec::BodyRow(b, int(key1), int(key2), defaults_);
    // The names are kept in grids of their own, which HontaiFromGrids does not read, so they are
    // put into the finished row here.
    setColumn(row, QStringLiteral("本体材料名称"), codec::TwoLineName(grids_.hontaiZ->text(1, 1), grids_.hontaiZ->text(2, 1)));
    setColumn(row, QStringLiteral("本体規格名称"), codec::TwoLineName(grids_.hontaiK->text(1, 1), grids_.hontaiK->text(2, 1)));
    // With an empty cell the column stays as BodyRow made it.
    const QString seq = Cell(*grids_.hontai2, Hontai2Col::SeqNo, 1);
    if (!seq.isEmpty())
        setColumn(row, QStringLiteral("SEQNO"), seq.toInt());
    // A name that is not in the list leaves the inside/outside unwritten.
    if (b.naigai.isEmpty() && !Cell(*grids_.hontai1, Hontai1Col::Naigai, 1).isEmpty())
        dropColumns(row, {u"内外"});
    return row;
}

void TateguStore::updateHeld(const QString& sql, const Params& params, long long key1)
{
    // No row changed means that the key is gone or that the condition on LOGIN failed. The query
    // below tells the two apart, so that the user learns which it was. Both cases throw, which
    // ends the save.
    if (db_.execute(sql, params) > 0)
        return;
    auto rs = db_.query(QStringLiteral("SELECT 建具記号 FROM %1 WHERE キー１ = ?").arg(kind_.body), {key1});
    if (rs->eof())
        throw Refusal{QStringLiteral("データの取得に失敗致しました．")};
    throw Refusal{heldMessage(raw(rs->value(0)))};
}

void TateguStore::writeBody(long long key1, long long key2, bool insert)
{
    // For an update key2 has no effect, because キー２ is dropped from the row below; Upd_Tategu
    // passes 0.
    codec::Row row = Set_HontaiFields(key1, key2);
    if (insert) {
        insertRow(db_, kind_.body, row);
        return;
    }
    // The row lock (LOGIN) is the editor's: a save keeps it.
    dropColumns(row, {u"区分", u"連番", u"枝番", u"キー１", u"キー２", u"LOGIN"});
    QStringList sets;
    Params p;
    for (const auto& [name, value] : row) {
        sets << name + QStringLiteral(" = ?");
        p.push_back(value);
    }
    // The bound values follow the placeholders: first the SET columns, then the key, and last the
    // login that kHeld asks for.
    p.push_back(key1);
    p.push_back(login_);
    updateHeld(QStringLiteral("UPDATE %1 SET %2 WHERE キー１ = ?").arg(kind_.body, sets.join(QStringLiteral(", "))) + kHeld, p, key1);
}

void TateguStore::Ins_HontaiKikaku(long long key1)
{
    // The lines are replaced as a whole. The condition on キー２ = 0 limits this to the body's own
    // spec row and spares those of the items.
    db_.execute(QStringLiteral("DELETE FROM %1 WHERE キー１ = ? AND キー２ = 0").arg(kind_.specs), {key1});
    const platform::GridModel& k = *grids_.hontaiK;
    codec::Row row{{QStringLiteral("キー１"), key1}, {QStringLiteral("キー２"), 0}};
    int n = 1;
    // Row 1 of the grid is stored in the body row, so the extra lines begin at row 2.
    for (int r = 2; r <= k.lastDataRow(); ++r) {
        if (removeCrLf(k.text(1, r)).trimmed().isEmpty())
            continue;
        ++n;
        row.emplace_back(specName(n), codec::TwoLineName(k.text(1, r), k.text(2, r)));
    }
    if (n > 1)
        insertRow(db_, kind_.specs, row);
}

QString TateguStore::checkItems() const
{
    const platform::GridModel& g = *grids_.mawari;
    // Returns the message for the first bad row, or an empty text. It must run before a save,
    // because Ins_MawariAll passes over spec lines above the first item without a word. The
    // counter starts again at each item.
    int items = 0, lines = 0;
    for (int r = 1; r <= g.lastDataRow(); ++r) {
        if (!IsKikakuRow(g, r)) {
            ++items;
            lines = 0;
            continue;
        }
        // The same test decides in Ins_MawariAll which spec lines are written; if the two
        // differed, lines could be stored that were not counted here.
        if (BlankCells(g, r, 5, 7))
            continue;
        if (items == 0)
            return QStringLiteral("廻りの %1 行目：規格の行の上に材料の行がありません。").arg(r);
        if (++lines > kMaxExtraLines)
            return QStringLiteral("廻りの %1 行目：規格は１つの材料に４９行まで入力できます。").arg(r);
    }
    return {};
}

const TateguStore::StoredSizes* TateguStore::keptSizes(int row) const
{
    const platform::GridModel& g = *grids_.mawari;
    // Gives the sizes a row was loaded with, or null. The row needs a known old key, and its width
    // and height cells must still show the stored texts, outer blanks aside: a stored "900  "
    // matches a shown "900". The pointer leads into storedSizes_, so it holds until that map
    // changes.
    long long old = 0;
    if (!keyOf(g.text(MawariCol::OldKey2, row), old))
        return nullptr;
    const auto s = storedSizes_.find(old);
    if (s == storedSizes_.end() || Cell(g, MawariCol::Width, row) != rt(s->second.width).trimmed() ||
        Cell(g, MawariCol::Height, row) != rt(s->second.height).trimmed())
        return nullptr;
    return &s->second;
}

void TateguStore::Ins_MawariAll(long long key1, std::vector<std::pair<int, long long>>& key2s, SizesByKey2* kept)
{
    // Items are not updated one by one: all are deleted and written again, numbered 1, 2, 3 in
    // grid order. With old keys 1, 2, 3 and the second row removed, the third is stored as 2, so
    // the pair 3, 2 goes into moving and its grid row with key 2 into key2s.
    db_.execute(QStringLiteral("DELETE FROM %1 WHERE キー１ = ?").arg(kind_.items), {key1});
    // Row 0 holds the body's own spec lines, which Ins_HontaiKikaku has just written, and must
    // survive.
    db_.execute(QStringLiteral("DELETE FROM %1 WHERE キー１ = ? AND キー２ <> 0").arg(kind_.specs), {key1});
    const platform::GridModel& g = *grids_.mawari;
    // The cost and summary codes are taken from the row as the body stores it, defaults included,
    // and not from the grid cells. This row is not written, so its キー２ of 0 does not matter.
    const codec::Row body = Set_HontaiFields(key1, 0);
    const QString bodyCost = columnOf(body, QStringLiteral("本体科目コード")).toDisplayText();
    const QString bodySummary = columnOf(body, QStringLiteral("本体集計コード")).toDisplayText();
    const QString symbol = grids_.hontai1->text(Hontai1Col::Symbol, 1);
    std::vector<codec::Row> itemRows, specRows;
    std::vector<std::pair<long long, long long>> moving; // a stored line's key, the key of its place
    long long n = 0;
    // Points to the last element of specRows while an item's lines are collected. A push_back may
    // move the elements, but the pointer is set anew right after each one and cleared at the next
    // item, so no old address is used.
    codec::Row* spec = nullptr;
    int line = 1;
    for (int r = 1; r <= g.lastDataRow(); ++r) {
        if (IsKikakuRow(g, r)) {
            if (BlankCells(g, r, 5, 7) || n == 0)
                continue;
            // The row is created at the first extra line with content, so an item without such
            // lines gets no spec row. Counting starts at 1 for the item's own line, which makes
            // the first extra one number 2.
            if (!spec) {
                specRows.push_back({{QStringLiteral("キー１"), key1}, {QStringLiteral("キー２"), n}});
                spec = &specRows.back();
                line = 1;
            }
            ++line;
            spec->emplace_back(specCode(line), codec::ItemCode(g.text(MawariCol::SpecCode, r), 6));
            spec->emplace_back(specName(line), codec::TwoLineName(g.text(MawariCol::SpecName1, r), g.text(MawariCol::SpecName2, r)));
            continue;
        }
        spec = nullptr;
        ++n;
        codec::Item it;
        it.materialClass = names_.bunruiCode(Cell(g, MawariCol::Class, r));
        it.costItem = Cell(g, MawariCol::CostItem, r);
        it.summary = Cell(g, MawariCol::Summary, r);
        it.materialCode = Cell(g, MawariCol::MaterialCode, r);
        it.specCode = Cell(g, MawariCol::SpecCode, r);
        it.factor = Cell(g, MawariCol::Factor, r);
        it.pattern = Cell(g, MawariCol::Pattern, r);
        it.unit = Cell(g, MawariCol::Unit, r);
        it.sign = Cell(g, MawariCol::Sign, r);
        // The Multiplier column is stored as the count and the Count column, three lines below, as
        // the multiplier, which mirrors the reading in Read_Mawari.
        it.count = Cell(g, MawariCol::Multiplier, r);
        it.quantity = Cell(g, MawariCol::Quantity, r);
        it.formula = g.text(MawariCol::Formula, r);
        it.multiplier = Cell(g, MawariCol::Count, r);
        it.total = Cell(g, MawariCol::Total, r);
        it.shownFormula = Cell(g, MawariCol::ShownFormula, r);
        codec::Row row = codec::ItemRow(it, int(key1), int(n), symbol, bodyCost, bodySummary, defaults_);
        setColumn(row, QStringLiteral("附属材料名称"), codec::TwoLineName(g.text(MawariCol::MaterialName1, r), g.text(MawariCol::MaterialName2, r)));
        setColumn(row, QStringLiteral("附属規格名称"), codec::TwoLineName(g.text(MawariCol::SpecName1, r), g.text(MawariCol::SpecName2, r)));
        // The editor shows an item's width and height and never sets them:
        // a row loaded with them keeps them as stored, any other row
        // stores blanks.
        const StoredSizes* sizes = kept ? keptSizes(r) : nullptr;
        setColumn(row, QStringLiteral("附属巾"), sizes ? sizes->width : Value(QString(codec::kSizeWidth, u' ')));
        setColumn(row, QStringLiteral("附属高さ"), sizes ? sizes->height : Value(QString(codec::kSizeWidth, u' ')));
        if (sizes)
            (*kept)[n] = *sizes;
        const QString seq = Cell(g, MawariCol::SeqNo, r);
        // An empty cell is written as Null instead of being left out, and an unknown material
        // class below as an empty text. The bulk insert takes its columns from the first row, so
        // no row may lack one.
        setColumn(row, QStringLiteral("SEQNO"), seq.isEmpty() ? Value::null() : Value(seq.toInt()));
        if (it.materialClass.isEmpty() && !Cell(g, MawariCol::Class, r).isEmpty())
            setColumn(row, QStringLiteral("材料区分"), QString());
        itemRows.push_back(std::move(row));
        long long old = 0;
        if (!keyOf(g.text(MawariCol::OldKey2, r), old))
            old = 0;
        // Keys start at 1, so a new row, whose old key is 0, always differs and is reported to the
        // caller. It has no earlier detail codes and is therefore not added to moving.
        if (old != n) {
            if (old != 0)
                moving.emplace_back(old, n);
            key2s.emplace_back(r, n);
        }
    }
    // The item rows share one column set; the spec rows differ in their lines.
    bulkRows(db_, kind_.items, itemRows);
    // One statement for each item that has extra lines, because the number of columns depends on
    // how many lines it has.
    for (const codec::Row& s : specRows)
        insertRow(db_, kind_.specs, s);
    // The detail codes of the lines that moved go with them: read in one
    // statement, rewritten by a few deletes and one bulk insert.
    if (!moving.empty())
        saimoku::RewriteLines(db_, kind_.itemKind, key1, saimoku::RowsOfLines(db_, kind_.itemKind, key1, moving));
    saimoku::SweepItems(db_, kind_);
}

bool TateguStore::Save_IkkatuRow(int row)
{
    // The list row supplies only the key, or the place to put a new one; the contents saved are
    // those of the edit grids.
    long long key = 0;
    if (keyOf(grids_.list->text(ListCol::Key1, row), key))
        return Upd_Tategu(key);
    return Ins_Tategu(row);
}

bool TateguStore::Ins_Tategu(int row)
{
    Pending pending;
    long long newKey1 = 0;
    const bool ok = guarded([&] {
        // Checked before the transaction starts, so a refused grid never locks the table.
        if (const QString why = checkItems(); !why.isEmpty())
            throw Refusal{why};
        platform::db::inLockedTransaction(db_, kind_.body, [&] {
            long long max1 = 0, max2 = 0;
            // Read under the table's lock, so that two sessions cannot take the same numbers. A
            // highest key of 41 gives 42, and an empty table gives 1.
            Get_MaxKey(max1, max2);
            const long long key1 = max1 + 1, key2 = max2 + 1;
            writeBody(key1, key2, true);
            stepDone(Step::Body);
            Ins_HontaiKikaku(key1);
            stepDone(Step::BodySpecs);
            std::vector<std::pair<int, long long>> key2s;
            Ins_MawariAll(key1, key2s, nullptr);
            stepDone(Step::Items);
            saimoku::SweepBodies(db_, kind_);
            newKey1 = key1;
            pending.set(grids_.list.get(), ListCol::Key1, row, QString::number(key1));
            for (const auto& [r, k] : key2s)
                pending.set(grids_.mawari.get(), MawariCol::OldKey2, r, QString::number(k));
        });
    });
    if (ok) {
        pending.apply();
        // The new fitting's rows hold no stored sizes.
        sizesKey1_ = newKey1;
        storedSizes_.clear();
    }
    return ok;
}

bool TateguStore::Upd_Tategu(long long key)
{
    Pending pending;
    SizesByKey2 kept;
    const bool ok = guarded([&] {
        if (const QString why = checkItems(); !why.isEmpty())
            throw Refusal{why};
        platform::db::inLockedTransaction(db_, kind_.body, [&] {
            // The body comes first because its update is the one that tests the row's LOGIN: if
            // another user holds the fitting, the save ends before its specs and items are
            // touched.
            writeBody(key, 0, false);
            stepDone(Step::Body);
            // The body's codes may have changed: its detail codes and its
            // items' go now, inside this save.
            saimoku::SweepBodies(db_, kind_);
            Ins_HontaiKikaku(key);
            stepDone(Step::BodySpecs);
            std::vector<std::pair<int, long long>> key2s;
            // The remembered sizes belong to the fitting loaded last. For any other key they are
            // left out, since its items may carry the same キー２ numbers.
            Ins_MawariAll(key, key2s, key == sizesKey1_ ? &kept : nullptr);
            stepDone(Step::Items);
            for (const auto& [r, k] : key2s)
                pending.set(grids_.mawari.get(), MawariCol::OldKey2, r, QString::number(k));
        });
    });
    if (ok) {
        pending.apply();
        // The rows now carry their new キー２s; their sizes follow them.
        if (key == sizesKey1_)
            storedSizes_ = std::move(kept);
    }
    return ok;
}

// ---- keys and the list order ---------------------------------------------------

bool TateguStore::Get_MaxKey(long long& max1, long long& max2)
{
    max1 = max2 = 0;
    // MAX over an empty table still gives one row, holding Null. Both results then stay 0 and the
    // return value is false, so a caller that adds 1 starts at 1.
    auto rs = db_.query(QStringLiteral("SELECT MAX(キー１), MAX(キー２) FROM %1").arg(kind_.body));
    if (rs->eof() || rs->value(0).isNull() || rs->value(0).isEmpty())
        return false;
    max1 = rs->value(0).toInt();
    max2 = rs->value(1).isNull() ? 0 : rs->value(1).toInt();
    return true;
}

bool TateguStore::Upd_RenbanKey2()
{
    return guarded([&] {
        platform::db::inLockedTransaction(db_, kind_.body, [&] {
            const platform::GridModel& g = *grids_.list;
            // The number written is the grid row itself, so a row without a key still uses one up:
            // with row 2 unsaved, rows 1 and 3 get 1 and 3. All rows are renumbered in one
            // transaction, so a failure does not leave half an order.
            for (int r = 1; r <= g.lastDataRow(); ++r) {
                long long key = 0;
                if (keyOf(g.text(ListCol::Key1, r), key))
                    db_.execute(QStringLiteral("UPDATE %1 SET 連番 = ?, キー２ = ? WHERE キー１ = ?").arg(kind_.body), {r, r, key});
            }
        });
    });
}

FreeFitting TateguStore::Find_FreeTategu()
{
    FreeFitting f;
    const RowArray a = allRows(db_.query(QStringLiteral("SELECT キー１, LOGIN FROM %1 ORDER BY キー２").arg(kind_.body)));
    for (int r = 0; r < a.rowCount; ++r) {
        // A row counts as free when nobody holds it or when this login does.
        const QString holder = raw(a.at(1, r)).trimmed();
        if (holder.isEmpty() || holder == login_) {
            f.key = raw(a.at(0, r));
            // The place counts from 1 and includes the fittings held by others, so it matches the
            // row in a list ordered by キー２. If none is free, the result keeps its default values.
            f.position = r + 1;
            return f;
        }
    }
    return f;
}

bool TateguStore::Exist_Mawari(int filter, const QString& materialClass)
{
    // Only filter 1 looks at the material class; other values ask whether there are items at all.
    // TOP 1 is enough because just the existence counts.
    if (filter == 1)
        return !db_.query(QStringLiteral("SELECT TOP 1 キー１ FROM %1 WHERE 材料区分 = ?").arg(kind_.items), {materialClass})->eof();
    return !db_.query(QStringLiteral("SELECT TOP 1 キー１ FROM %1").arg(kind_.items))->eof();
}

// ---- the batch layout ----------------------------------------------------------

bool TateguStore::Save_IkkatuAll(AreaFormulas& area)
{
    platform::GridModel& g = *grids_.list;
    const int last = g.lastDataRow();
    // Computed once, as both loops below ask for it; position 0 is unused because grid rows start
    // at 1. Columns 11 and 12, the spec names, are left out so that a row with nothing else gets a
    // message of its own.
    std::vector<char> blank(size_t(last) + 1);
    for (int r = 1; r <= last; ++r)
        blank[size_t(r)] = BlankCells(g, r, 1, 10) && BlankCells(g, r, 13, 19);
    auto bodyBlank = [&](int r) { return blank[size_t(r)] != 0; };
    Pending pending;
    const bool ok = guarded([&] {
        // All rows are checked before the transaction, so one bad row stops the save before
        // anything is written. A blank row that has a key is refused rather than taken as a
        // deletion; a wholly blank one is passed over.
        for (int r = 1; r <= last; ++r) {
            if (!bodyBlank(r))
                continue;
            if (!Cell(g, ListCol::Key1, r).isEmpty())
                throw Refusal{QStringLiteral("%1 行目：建具の内容が空白です。削除する場合は行削除してください。").arg(r)};
            if (!BlankCells(g, r, ListCol::SpecName1, ListCol::SpecName2))
                throw Refusal{QStringLiteral("%1 行目：規格名称だけの行は登録できません。").arg(r)};
        }
        platform::db::inLockedTransaction(db_, kind_.body, [&] {
            // The largest key, read when the first new row needs one.
            long long next = -1;
            // The stored counts, read once: the items' multipliers follow a changed count.
            QStringList updateColumns;
            // The stored manual formulas, which the layout does not show: the
            // total keeps them, as the normal layout's total does.
            std::unordered_map<long long, QString> storedCounts, storedFormulas;
            {
                const RowArray counts = allRows(db_.query(QStringLiteral("SELECT キー１, 本体個所, 計算式 FROM %1").arg(kind_.body)));
                // The counts also serve as the set of keys that exist in the table: an update of a
                // key not found here is refused further down.
                storedCounts.reserve(size_t(counts.rowCount));
                for (int i = 0; i < counts.rowCount; ++i) {
                    storedCounts[counts.at(0, i).toInt()] = raw(counts.at(1, i)).trimmed();
                    storedFormulas[counts.at(0, i).toInt()] = raw(counts.at(2, i)).trimmed();
                }
            }
            // The stored rows another login holds (the condition the
            // single row's update takes), read once under the table's lock:
            // the updates are written together after the rows, by set.
            std::unordered_map<long long, QString> heldBy;
            {
                // Where LOGIN is Null the inner condition is true and its negation false, so
                // unlocked rows do not appear here.
                const RowArray held = allRows(db_.query(QStringLiteral("SELECT キー１, 建具記号 FROM %1 WHERE キー１ IS NOT NULL").arg(kind_.body) +
                                                            QStringLiteral(" AND NOT ") + kFreeForLogin,
                                                        {login_}));
                for (int i = 0; i < held.rowCount; ++i)
                    heldBy[held.at(0, i).toInt()] = raw(held.at(1, i));
            }
            // Keyed by the column list, because a row whose 内外 name is unknown lacks that column
            // and cannot share a statement with the others. Each entry holds the key first and
            // then the values in the order of the columns.
            std::map<QStringList, std::vector<std::vector<Value>>> updates;
            for (int r = 1; r <= last; ++r) {
                if (bodyBlank(r))
                    continue;
                long long key = 0;
                const bool stored = keyOf(g.text(ListCol::Key1, r), key);
                if (!stored) {
                    // Below zero stands for not yet read, since 0 is the proper result for an
                    // empty table. After that the number is counted up here: a highest key of 41
                    // gives 42, then 43.
                    if (next < 0) {
                        long long max2 = 0;
                        Get_MaxKey(next, max2);
                    }
                    key = ++next;
                }
                codec::Body b;
                b.symbol = g.text(ListCol::Symbol, r);
                b.shape = Cell(g, ListCol::Shape, r);
                b.W = g.text(ListCol::W, r);
                b.H = g.text(ListCol::H, r);
                b.A = g.text(ListCol::A, r);
                b.B = g.text(ListCol::B, r);
                b.naigai = names_.naigaiCode(Cell(g, ListCol::Naigai, r));
                const QString count = Cell(g, ListCol::Count, r);
                b.count = count;
                // A blank count is stored as blank but multiplies by 1, as in the normal layout.
                b.multiplier = count.isEmpty() ? QStringLiteral("1") : count;
                b.costItem = g.text(ListCol::CostItem, r);
                b.summary = Cell(g, ListCol::Summary, r);
                b.skirting = Cell(g, ListCol::Skirting, r) == u"1";
                b.finishClass = names_.siageKbnCode(Cell(g, ListCol::FinishClass, r)).trimmed().toInt();
                b.floor = Cell(g, ListCol::Floor, r);
                b.shownFormula = area.shownFormula(g, r).trimmed();
                // A new row has no key to look up and so no manual formula.
                const auto manual = stored ? storedFormulas.find(key) : storedFormulas.end();
                const QString one =
                    area.areaOfOne(b.shownFormula, manual == storedFormulas.end() ? QString() : manual->second).trimmed();
                // The total is the area of one piece times the multiplier: 1.62 with 3 pieces
                // gives 4.86. Without a usable area the total is left as the new Body has it.
                if (one != u"ERR" && !one.isEmpty())
                    b.total = QString::number(codec::RoundHalfUp(codec::StoredNumber(one) * codec::StoredNumber(b.multiplier), 2), 'f', 2);
                // キー２ is the row's place in the grid, blank rows counted, so the stored order
                // becomes the order shown.
                codec::Row row = codec::BodyRow(b, int(key), r, defaults_);
                setColumn(row, QStringLiteral("本体材料名称"), codec::TwoLineName(g.text(ListCol::MaterialName1, r), g.text(ListCol::MaterialName2, r)));
                setColumn(row, QStringLiteral("本体規格名称"), codec::TwoLineName(g.text(ListCol::SpecName1, r), g.text(ListCol::SpecName2, r)));
                const QString seq = Cell(g, ListCol::SeqNo, r);
                if (!seq.isEmpty())
                    setColumn(row, QStringLiteral("SEQNO"), seq.toInt());
                if (b.naigai.isEmpty() && !Cell(g, ListCol::Naigai, r).isEmpty())
                    dropColumns(row, {u"内外"});
                if (!stored) {
                    // Only a new row gets 連番 here; an update leaves out that column.
                    setColumn(row, QStringLiteral("連番"), r);
                    insertRow(db_, kind_.body, row);
                    pending.set(&g, ListCol::LoadedSymbol, r, Cell(g, ListCol::Symbol, r));
                    pending.set(&g, ListCol::Key1, r, QString::number(key));
                    pending.set(&g, ListCol::Key2, r, QString::number(r));
                    continue;
                }
                // The multipliers of the items that followed the stored count
                // follow the new one, blanks around a stored multiplier aside.
                if (const auto old = storedCounts.find(key); old != storedCounts.end()) {
                    const QString& oldCount = old->second;
                    // With a stored count of 2 changed to 3, items with the multiplier 2 get 3 and
                    // one with 5 stays as it is. An empty old count is left out, because it would
                    // match each item of the fitting that has a blank multiplier.
                    if (!oldCount.isEmpty() && oldCount != count)
                        db_.execute(QStringLiteral("UPDATE %1 SET 附属倍数 = ? WHERE キー１ = ? AND LTRIM(RTRIM(附属倍数)) = ?").arg(kind_.items),
                                    {count, key, oldCount});
                }
                // The columns an update writes (not the keys, the kind and
                // the formula); rows of one column set share one statement.
                static const QStringView kNotWritten[] = {u"区分", u"連番", u"枝番", u"キー１", u"計算式"};
                const auto written = [](const QString& name) {
                    // This shortcut spares the comparisons for longer names. A name of more than
                    // three characters added to kNotWritten would be written all the same unless
                    // this limit is raised.
                    if (name.size() > 3) // the names left out are of two and three characters
                        return true;
                    for (QStringView n : kNotWritten)
                        if (name == n)
                            return false;
                    return true;
                };
                // The key is in the grid but was not in the table when the save began, for
                // instance because the fitting was deleted meanwhile. It is refused here, before
                // its values are queued.
                if (!storedCounts.count(key))
                    throw Refusal{QStringLiteral("データの取得に失敗致しました．")};
                if (const auto held = heldBy.find(key); held != heldBy.end())
                    throw Refusal{heldMessage(held->second)};
                std::vector<Value> p;
                p.reserve(row.size() + 1);
                // The key goes in first, and the loop below adds the values in column order.
                p.emplace_back(key);
                bool sameColumns = true;
                qsizetype n = 0;
                // Compares the row's columns with those of the row before while the values are
                // collected, so the usual case of equal columns builds no new list of names.
                for (auto& c : row) {
                    if (!written(c.first))
                        continue;
                    // The names are the codec's constants: one text shared, or compared.
                    sameColumns = sameColumns && n < updateColumns.size() &&
                                  ((updateColumns[n].constData() == c.first.constData() && updateColumns[n].size() == c.first.size()) ||
                                   updateColumns[n] == c.first);
                    ++n;
                    // The value is moved out, so from here on only the names in row may be used,
                    // as the loop below does.
                    p.push_back(std::move(c.second));
                }
                // Catches a row whose columns match the start of the former list but end sooner.
                sameColumns = sameColumns && n == updateColumns.size();
                if (!sameColumns) {
                    QStringList names;
                    for (const auto& c : row)
                        if (written(c.first))
                            names << c.first;
                    updateColumns = names;
                }
                // Rows with alternating column sets still end up in two groups, since the map
                // finds the earlier list again.
                updates[updateColumns].push_back(std::move(p));
                // A grid text is queued only where the stored place differs from the one shown.
                if (const QString place = QString::number(r); g.text(ListCol::Key2, r) != place)
                    pending.set(&g, ListCol::Key2, r, place);
            }
            // One keyed update per set of columns (a statement per row on
            // SQLite, one joined update on a server).
            for (const auto& [columns, rows] : updates)
                platform::db::updateByKeys(db_, {kind_.body, {QStringLiteral("キー１")}, columns, {}, QStringLiteral("WK_建具保存"), true},
                                           rows);
            stepDone(Step::Body);
            saimoku::SweepBodies(db_, kind_);
        });
    });
    if (ok)
        pending.apply();
    return ok;
}

// ---- lists and options ---------------------------------------------------------

void Get_TateguKigouArr(Connection& db, const QString& table, QStringList& out)
{
    // The table name becomes part of the statement, so only the two known body tables are
    // accepted. For any other name out stays as it is.
    if (table != Kind::normal().body && table != Kind::typeTakeoff().body)
        return;
    try {
        const RowArray a = allRows(db.query(QStringLiteral("SELECT DISTINCT 建具記号 COLLATE Japanese_CS_AS_KS_WS AS 建具記号 FROM %1 "
                                                   "WHERE 建具記号 IS NOT NULL")
                                        .arg(table))
                               );
        QStringList r;
        for (int i = 0; i < a.rowCount; ++i) {
            // Cutting the trailing blanks can make two texts from the query equal, so duplicates
            // are sorted out again here.
            const QString s = rt(a.at(0, i));
            if (!r.contains(s))
                r << s;
        }
        // The result is replaced only after a full read. A database error is passed over in
        // silence, and the caller keeps the list it had.
        out = r;
    } catch (const platform::Error&) {
    }
}

bool IsNotInArr(const QStringList& list, const QString& text)
{
    // The texts must match exactly, upper and lower case included. An empty list gives true.
    return std::none_of(list.begin(), list.end(), [&](const QString& e) { return e == text; });
}

bool Read_TatKigoInputX(const app::ProjectOptions& options) { return options.tatKigoInputX; }

WhSizeOptions ReadWhSizeOptions(Connection& db)
{
    WhSizeOptions o;
    // A blank or a text that is no whole number counts as 0, so a blank sign option selects "×".
    const auto number = [](const Value& v) {
        bool ok = false;
        const int n = raw(v).trimmed().toInt(&ok);
        return ok ? n : 0;
    };
    try {
        auto rs = db.query(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'TATKIGO_WH_SUNPO'"));
        // Only the value 1 turns the size text on. Otherwise the second table is not read and the
        // other fields keep their defaults.
        o.on = !rs->eof() && number(rs->value(0)) == 1;
        if (!o.on)
            return o;
        rs = db.query(QStringLiteral("SELECT V4_Opt_11, V4_Opt_12, V4_Opt_13 FROM オプションＶ４"));
        if (rs->eof())
            return o;
        const int sign = number(rs->value(0));
        // A code outside 0 to 2 gives an empty sign, which leaves width and height side by side
        // without one.
        o.sign = sign == 0 ? QStringLiteral("×") : sign == 1 ? QStringLiteral("＊") : sign == 2 ? QStringLiteral("*") : QString();
        o.packed = number(rs->value(1));
        o.letters = number(rs->value(2));
    } catch (const platform::Error& e) {
        // The options read before the error are still returned, so on may be true while the other
        // fields hold their defaults.
        platform::msgBox(e.description(), platform::mb::Critical);
    }
    return o;
}

QString WHSizeText(const WhSizeOptions& o, const QString& width, const QString& height)
{
    // "#,#": a whole number grouped by thousands, 0 as nothing; text as it stands.
    const auto grouped = [](const QString& t) {
        // "1800" becomes "1,800" and "-1800" becomes "-1,800", while a text that is no number
        // comes back trimmed. Anything that rounds to 0, such as "0.4", becomes empty and so
        // suppresses the whole size text below.
        bool ok = false;
        const double v = t.trimmed().toDouble(&ok);
        if (!ok)
            return t.trimmed();
        const long long n = std::llround(std::fabs(v));
        if (n == 0)
            return QString();
        QString digits = QString::number(n);
        // Works from the right, so the places still to come do not shift: 1234567 becomes 1234,567
        // and then 1,234,567. The test i > 0 keeps a comma from the front of a three-digit number.
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, u',');
        return v < 0 ? u'-' + digits : digits;
    };
    const QString w = grouped(width), h = grouped(height);
    // Both sizes and known option values are needed; half a size is never shown.
    if (!o.on || w.isEmpty() || h.isEmpty() || (o.packed != 0 && o.packed != 1) || (o.letters != 0 && o.letters != 1))
        return {};
    // With packed 0, letters 1 and the sign "×", 900 by 1800 gives " W900× H1,800", with a blank
    // before each part. With packed 1 and letters 0 it is "900×1,800".
    const QString blank = o.packed == 0 ? QStringLiteral(" ") : QString();
    const QString wl = o.letters == 1 ? QStringLiteral("W") : QString(), hl = o.letters == 1 ? QStringLiteral("H") : QString();
    return blank + wl + w + o.sign + blank + hl + h;
}

bool ChkOpt_TypeSyukei(const app::ProjectOptions& options)
{
    return options.kaiKamSumTategu == u"1" && options.kaibetuSiji == u"2";
}

bool ChkKaiRange(Connection& db, const Kind& kind)
{
    try {
        auto rs = db.query(QStringLiteral("SELECT TOP 1 階構成一般 FROM O_共通概要A12"));
        const QString floors = rs->eof() ? QString() : raw(rs->value(0)).trimmed();
        if (floors.isEmpty())
            return false;
        // The number of floors must lie above 0 and not exceed 80. A missing or blank entry has
        // already given false.
        const double n = codec::StoredNumber(floors);
        if (n > 80 || n <= 0)
            return false;
        const RowArray a = allRows(db.query(QStringLiteral("SELECT DISTINCT 階ｺｰﾄﾞ1 FROM %1").arg(kind.body)));
        QString largest, smallest;
        bool any = false;
        for (int i = 0; i < a.rowCount; ++i) {
            const QString f = raw(a.at(0, i));
            const QString t = f.trimmed();
            // Floors starting with P or B are no plain numbers and take no part in the range
            // check.
            if (t.isEmpty() || t.startsWith(u'P') || t.startsWith(u'B'))
                continue;
            // The floors are compared as texts, so a single digit needs a blank in front: " 9"
            // sorts before "10", whereas "9" would sort after it.
            const QString two = f.size() >= 2 ? f : QString(2 - f.size(), u' ') + f;
            if (!any || two > largest)
                largest = two;
            if (!any || two < smallest)
                smallest = two;
            any = true;
        }
        // With no numbered floor in use there is nothing to contradict the range, and the result
        // is true.
        if (any && (codec::StoredNumber(largest) > 80 || codec::StoredNumber(smallest) <= 0))
            return false;
        return true;
    } catch (const platform::Error& e) {
        // After the message a failed read counts as out of range.
        ShowDbError(e);
        return false;
    }
}

} // namespace fittings::store
