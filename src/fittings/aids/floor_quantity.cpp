/*
 * Edits the number of joinery items per symbol and floor, or per symbol and building type, in a
 * grid, and stores each count cell as a body row with its surroundings and specification lines.
 * setSelection comes first, then LoadRows builds columns and rows and calls LoadCounts, which
 * fills the cells and notes in keys_ which body stands behind each. SaveAllCounts gathers the
 * cells, reads what they need, queues all rows in a SaveCache and writes them table by table in
 * one locked transaction. A save does not add new bodies to keys_, so LoadCounts has to run before
 * the next one.
 */
#include "fittings/aids/floor_quantity.h"

#include "fittings/aids/symbol_joinery.h"

#include "app/schema/builder.h"
#include "fittings/editor/area_formulas.h"
#include "fittings/rules/kanren.h"
#include "fittings/store/saimoku_rows.h"
#include "platform/db/key_chunks.h"
#include "platform/db/keyed_update.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/value.h"

#include <QColor>
#include <QStringBuilder>
#include <algorithm>

namespace fittings::aids {

namespace FQ = FloorQtyCol;

namespace {

// Null and empty text become the same, so the callers can trim and compare without a test of their
// own.
QString fqText(const platform::Value& v) { return v.isNull() ? QString() : v.toText(); }

// Leading spaces are kept, as they are part of the symbol; only the padding at the end goes.
// LoadRows and LoadCounts both use this form, which lets them compare symbols directly.
QString fqRtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// A count cell as a whole number: 0 when blank or no number (GetCellLong).
long long fqLong(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // The cast cuts off the fraction, so "2.9" counts as 2.
    return ok ? (long long)v : 0;
}

bool fqValidCount(const QString& text)
{
    // A blank cell is valid and stands for no count.
    const QString t = text.trimmed();
    return t.isEmpty() || codec::TextNumber(t).has_value();
}

// What a floor code adds to the maxima: 'B' basements, 'P' penthouse
// floors, 'F' ordinary floors, with the number; nothing for other codes.
std::pair<char, int> fqFloorOf(const QString& stored)
{
    // Examples: "B2" gives {'B', 2}, "P1" gives {'P', 1} and " 3" gives {'F', 3}. "B0", "B" and a
    // code with other letters give {0, 0}, which the callers recognise by the zero kind.
    const QString t = stored.trimmed();
    if (t.isEmpty())
        return {0, 0};
    bool ok = false;
    if (t[0] == u'B' || t[0] == u'P') {
        const int n = t.mid(1).toInt(&ok);
        return ok && n > 0 ? std::pair<char, int>{char(t[0].unicode()), n} : std::pair<char, int>{0, 0};
    }
    const int n = t.toInt(&ok);
    return ok && n > 0 ? std::pair<char, int>{'F', n} : std::pair<char, int>{0, 0};
}

// The body columns a new body copies from the row's representative.
const char16_t* const kFqBodyCols[] = {
    u"区分",         u"枝番",           u"建具記号",       u"ﾀｲﾌﾟ１",         u"ﾀｲﾌﾟ２",         u"階ｺｰﾄﾞ2",
    u"本体場所名称ｺｰﾄﾞ", u"本体材料名称コード", u"本体規格名称コード", u"建具形状",       u"本体巾",         u"本体高さ",
    u"本体増減巾",     u"本体増減高さ",     u"巾木指示",       u"附属科目コード",   u"材料区分",       u"附属材料名称コード",
    u"附属規格名称コード", u"指示係数",       u"材料形状",       u"単位",           u"符号",           u"附属巾",
    u"附属高さ",       u"附属個所",       u"附属集計コード",   u"本体場所名称",     u"本体材料名称",     u"本体規格名称",
    u"附属材料名称",     u"附属規格名称",     u"建具面積",       u"数量",           u"細目",           u"細目枝番",
    u"計算式",         u"附属計算式",     u"附属倍数",       u"附属合計数量",     u"表示計算式"};

} // namespace

// The five grids are created here once and later only cleared and resized. The main grid starts
// with two columns, for key and symbol; the count columns are added by LoadRows.
FloorAnotherQuantity::FloorAnotherQuantity(platform::db::Connection& db, const store::Kind& kind, bool typeMode,
                                           bool threeDecimals, store::CodeNames names, codec::CostItemDefaults defaults,
                                           QHash<QString, QString> typeNames)
    : db_(db), kind_(kind), typeMode_(typeMode), three_(threeDecimals), names_(std::move(names)), defaults_(std::move(defaults)),
      typeNames_(std::move(typeNames)), grid_(std::make_unique<platform::GridModel>(2, 0)),
      rowTotals_(std::make_unique<platform::GridModel>(1, 0)), columnTotals_(std::make_unique<platform::GridModel>(2, 1)),
      allTotal_(std::make_unique<platform::GridModel>(1, 1)), buffer_(std::make_unique<platform::GridModel>(1, 1))
{
}

// Keeps the selection without reading anything; LoadRows or LoadCounts brings it into the grid.
// Blank values are replaced by the forms the queries compare with: two spaces for the summary
// code, "0" for finish class and naigai. The finish class is trimmed because the queries bind it
// as a number.
void FloorAnotherQuantity::setSelection(const QString& costItem, const QString& summary, const QString& finishClass,
                                        const QString& naigai)
{
    costItem_ = costItem;
    summary_ = summary.trimmed().isEmpty() ? QStringLiteral("  ") : summary;
    finishClass_ = finishClass.trimmed().isEmpty() ? QStringLiteral("0") : finishClass.trimmed();
    naigai_ = naigai.isEmpty() ? QStringLiteral("0") : naigai;
}

std::pair<QString, QString> FloorAnotherQuantity::summaryDestinations() { return SummaryDestinations(db_); }

void FloorAnotherQuantity::LoadRows()
{
    // Every selection loaded is remembered, because GetDeleteTarget later looks for bodies without
    // a floor in each of them, not just in the current one.
    shown_.insert({costItem_, summary_});
    columns_.clear();
    keys_.clear();
    outlineBad_ = false;
    // One result row per symbol and floor, ordered by the smallest キー２ of the group. Finish class
    // and naigai are not part of the condition, so a symbol gets its row even if the current class
    // has no count for it.
    const platform::db::RowArray a = codec::RowsOf(
        db_,
        QStringLiteral("SELECT 建具記号, 階ｺｰﾄﾞ1, MIN(キー１), MIN(キー２) FROM %1 WHERE 建具記号 IS NOT NULL AND 本体科目コード = ? "
                       "AND 本体集計コード = ? GROUP BY 建具記号, 階ｺｰﾄﾞ1 ORDER BY 4")
            .arg(kind_.body),
        {costItem_, summary_});
    int maxB = 0, maxF = 0, maxP = 0;
    std::vector<std::pair<QString, long long>> rows;
    for (int r = 0; r < a.rowCount; ++r) {
        if (!typeMode_) {
            const auto [k, n] = fqFloorOf(fqText(a.at(1, r)));
            // For an unknown code the reference falls on maxF, and the test of k below keeps it
            // from being changed.
            int& m = k == 'B' ? maxB : k == 'P' ? maxP : maxF;
            if (k)
                m = std::max(m, n);
        }
        const QString symbol = fqRtrim(fqText(a.at(0, r)));
        // The floors of a symbol fold into one grid row. The first group met supplies the key, so
        // the representative is the smallest キー１ of the group that comes first by キー２.
        if (std::none_of(rows.begin(), rows.end(), [&](const auto& x) { return x.first == symbol; }))
            rows.emplace_back(symbol, a.at(2, r).toInt());
    }
    platform::GridModel& g = *grid_;
    g.setRedraw(false);
    g.clearAll();
    if (typeMode_) {
        buildTypeColumns();
    } else {
        try {
            const platform::db::RowArray o =
                codec::RowsOf(db_, QStringLiteral("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12 ORDER BY 連番"), {});
            // Only the first outline record is used. Each of its three cells counts only when its
            // kind fits its place, and it can raise a maximum found in the bodies but not lower
            // it.
            if (o.rowCount > 0) {
                for (int c = 0; c < 3; ++c) {
                    const QString t = fqText(o.at(c, 0)).trimmed();
                    const auto [k, n] = fqFloorOf(t);
                    if (c == 0 && k == 'B')
                        maxB = std::max(maxB, n);
                    else if (c == 1 && k == 'F')
                        maxF = std::max(maxF, n);
                    else if (c == 2 && k == 'P')
                        maxP = std::max(maxP, n);
                }
            }
            // The order runs from the deepest basement up. With maxima of 2 basements, 3 floors
            // and 1 penthouse the columns are B2, B1, 1, 2, 3, P1; the code of an ordinary floor
            // is the bare number and only its header carries 階.
            for (int n = maxB; n >= 1; --n)
                columns_.push_back({QStringLiteral("B%1").arg(n), QStringLiteral("B%1").arg(n)});
            for (int n = 1; n <= maxF; ++n)
                columns_.push_back({QString::number(n), QStringLiteral("%1階").arg(n)});
            for (int n = 1; n <= maxP; ++n)
                columns_.push_back({QStringLiteral("P%1").arg(n), QStringLiteral("P%1").arg(n)});
        } catch (const platform::Error& e) {
            // The columns are pushed after the read, so a failed read leaves none, and outlineBad_
            // keeps LoadCounts from running.
            platform::msgBox(QStringLiteral("GetDB_ComGaiyoA12 : ") + e.description(), platform::mb::Critical);
            outlineBad_ = true;
        }
    }
    g.setMaxCols(lastCol());
    // The rows are counted from firstRow(), since in type mode row 1 is taken by the weights.
    g.setMaxRows(firstRow() + int(rows.size()) - 1);
    g.setText(FQ::Symbol, 0, QStringLiteral("建具記号"));
    for (size_t i = 0; i < columns_.size(); ++i)
        g.setText(FQ::FirstCount + int(i), 0, columns_[i].header);
    if (typeMode_) {
        g.setText(FQ::Symbol, 1, QStringLiteral("ﾀｲﾌﾟ個数"));
        for (size_t i = 0; i < columns_.size(); ++i)
            g.setText(FQ::FirstCount + int(i), 1, QString::number(columns_[i].weight));
        // The weights are shown for reading only; Totals takes them from columns_ and not from
        // these cells.
        g.setLocked(platform::CellRange::row(1), true);
        g.setBackColor(platform::CellRange::row(1), QColor(220, 220, 220));
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        // The key column carries the representative body of the symbol. cellWrites reads it back
        // as the source for copies and further lines, so it must stay filled for every symbol row.
        g.setText(FQ::Key, firstRow() + int(i), QString::number(rows[i].second));
        g.setText(FQ::Symbol, firstRow() + int(i), rows[i].first);
    }
    g.setLocked(platform::CellRange::columns(FQ::Key, FQ::Symbol), true);
    g.setBackColor(platform::CellRange::column(FQ::Symbol), QColor(220, 220, 220));
    g.setRedraw(true);
    if (!outlineBad_)
        LoadCounts();
}

// Columns come from the type table first, in its order, then from codes that bodies of the
// selection use but the table lacks. Without the second part the counts of such bodies would have
// no cell to appear in.
void FloorAnotherQuantity::buildTypeColumns()
{
    try {
        const platform::db::RowArray t = codec::RowsOf(
            db_, QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番, 枝番"), {});
        for (int r = 0; r < t.rowCount; ++r) {
            const QString code = fqText(t.at(0, r)).trimmed();
            // The first record of a type code wins; later ones with the same code are skipped.
            if (code.isEmpty() || std::any_of(columns_.begin(), columns_.end(), [&](const FloorColumn& c) { return c.code == code; }))
                continue;
            // Pads the name code to three digits, so "7" is looked up as "007". A type without a
            // name shows its code as header.
            const QString nameCode = (QStringLiteral("000") + fqText(t.at(1, r)).trimmed()).right(3);
            const QString name = typeNames_.value(nameCode);
            const QString count = fqText(t.at(2, r)).trimmed();
            const auto n = codec::TextNumber(count);
            // A type count that is no number weighs 1, so its column still enters the totals
            // unmultiplied.
            columns_.push_back({code, name.isEmpty() ? code : name, n ? (long long)*n : 1});
        }
        const platform::db::RowArray u = codec::RowsOf(
            db_,
            QStringLiteral("SELECT DISTINCT 階ｺｰﾄﾞ1 FROM %1 WHERE 建具記号 IS NOT NULL AND 階ｺｰﾄﾞ1 IS NOT NULL AND 階ｺｰﾄﾞ1 <> '  ' "
                           "AND 本体科目コード = ? AND 本体集計コード = ? ORDER BY 階ｺｰﾄﾞ1")
                .arg(kind_.body),
            {costItem_, summary_});
        for (int r = 0; r < u.rowCount; ++r) {
            const QString code = fqText(u.at(0, r)).trimmed();
            // Weight 0: counts under a code outside the type table are shown and editable but add
            // nothing to the column and grand totals.
            if (!code.isEmpty() && std::none_of(columns_.begin(), columns_.end(), [&](const FloorColumn& c) { return c.code == code; }))
                columns_.push_back({code, code, 0});
        }
    } catch (const platform::Error& e) {
        platform::msgBox(QStringLiteral("GetDB_TypeA4 : ") + e.description(), platform::mb::Critical);
        // Drops a half-built list, so a read error does not leave just some of the types on show.
        columns_.clear();
    }
}

// Fills the count cells of the present rows and columns from the database and rebuilds attrs_ and
// keys_ with them. Edits not yet saved are lost.
void FloorAnotherQuantity::LoadCounts()
{
    attrs_.clear();
    keys_.clear();
    platform::GridModel& g = *grid_;
    // With no symbol rows or no count columns there is no block to clear.
    if (g.maxRows() >= firstRow() && lastCol() >= FQ::FirstCount)
        g.clearBlock(platform::CellRange(FQ::FirstCount, firstRow(), lastCol(), g.maxRows()));
    // Narrower than the query in LoadRows: finish class and naigai must match as well, so some
    // symbol rows can stay blank.
    const platform::db::RowArray a = codec::RowsOf(
        db_,
        QStringLiteral("SELECT 建具記号, 階ｺｰﾄﾞ1, 建具形状, 本体個所, 巾木指示, キー１, 表示計算式, 本体巾, 本体高さ, 本体増減巾, 本体増減高さ "
                       "FROM %1 WHERE 建具記号 IS NOT NULL "
                       "AND 本体科目コード = ? AND 本体集計コード = ? AND 仕上区分ｺｰﾄﾞ = ? AND 内外 = ? ORDER BY 建具記号, キー１")
            .arg(kind_.body),
        {costItem_, summary_, finishClass_.toInt(), naigai_});
    for (int r = 0; r < a.rowCount; ++r) {
        const long long key = a.at(5, r).toInt();
        // The values are kept by body key, so that attrOf needs no query of its own for these
        // bodies during a save.
        attrs_.insert(key, {fqText(a.at(2, r)).trimmed(), fqText(a.at(4, r)).trimmed(), fqText(a.at(6, r)).trimmed(),
                            fqText(a.at(7, r)), fqText(a.at(8, r)), fqText(a.at(9, r)), fqText(a.at(10, r))});
        QString count = fqText(a.at(3, r)).trimmed();
        // A body stored without a count is shown as one piece.
        if (count.isEmpty())
            count = QStringLiteral("1");
        const QString symbol = fqRtrim(fqText(a.at(0, r)));
        const QString floor = fqText(a.at(1, r)).trimmed();
        for (int row = firstRow(); row <= g.maxRows(); ++row) {
            if (g.text(FQ::Symbol, row) != symbol)
                continue;
            // A body whose floor has no column, such as one without a floor yet, gets no cell and
            // no entry in keys_.
            for (size_t i = 0; i < columns_.size(); ++i)
                if (columns_[i].code == floor) {
                    g.setText(FQ::FirstCount + int(i), row, count);
                    // Text and key are set together, so that a later save updates the very body
                    // whose count the cell shows.
                    keys_.insert({FQ::FirstCount + int(i), row}, key);
                    break;
                }
            break;
        }
    }
    Totals();
    modified_ = false;
}

// Row sums count pieces per type, while column and grand totals are multiplied by the type weight.
// With weight 4 and counts 2 and 3 in one column, the rows add 2 and 3 but the column shows 20. In
// floor mode nothing is multiplied.
void FloorAnotherQuantity::Totals()
{
    platform::GridModel& g = *grid_;
    rowTotals_->clearAll();
    columnTotals_->clearAll();
    allTotal_->clearAll();
    rowTotals_->setMaxRows(g.maxRows());
    columnTotals_->setMaxCols(g.maxCols());
    long long all = 0;
    std::vector<long long> cols(columns_.size(), 0);
    for (int r = firstRow(); r <= g.maxRows(); ++r) {
        long long sum = 0;
        bool any = false;
        for (size_t i = 0; i < columns_.size(); ++i) {
            const QString t = g.text(FQ::FirstCount + int(i), r);
            // Looks at the text and not the value, so a row with a typed 0 is coloured blue
            // although its sum stays blank.
            any = any || !t.trimmed().isEmpty();
            const long long v = fqLong(t);
            sum += v;
            const long long w = typeMode_ ? v * columns_[i].weight : v;
            cols[i] += w;
            all += w;
        }
        // A zero sum is shown as a blank cell.
        rowTotals_->setText(1, r, sum ? QString::number(sum) : QString());
        g.setForeColor(platform::CellRange(FQ::Symbol, r), any ? QColor(0, 0, 255) : QColor(0, 0, 0));
    }
    for (size_t i = 0; i < cols.size(); ++i)
        columnTotals_->setText(FQ::FirstCount + int(i), 1, cols[i] ? QString::number(cols[i]) : QString());
    allTotal_->setText(1, 1, all ? QString::number(all) : QString());
}

// Gives the first row holding a cell that is neither blank nor a number, or 0 if there is none;
// row 0 is the header and so cannot be meant. Totals treats such a cell as 0, so only this check
// brings it to light.
int FloorAnotherQuantity::CheckCounts() const
{
    const platform::GridModel& g = *grid_;
    for (int r = firstRow(); r <= g.maxRows(); ++r)
        for (int c = FQ::FirstCount; c <= lastCol(); ++c)
            if (!fqValidCount(g.text(c, r)))
                return r;
    return 0;
}

// Returns the cached values of a body and reads them once when they are missing, as for a
// representative outside the current finish class. A key with no body is cached with blank values.
// The reference points into attrs_, so do not hold it across another insertion.
const FloorAnotherQuantity::Attr& FloorAnotherQuantity::attrOf(long long key)
{
    auto it = attrs_.find(key);
    if (it == attrs_.end()) {
        const platform::db::RowArray a = codec::RowsOf(
            db_,
            QStringLiteral("SELECT 建具形状, 巾木指示, 表示計算式, 本体巾, 本体高さ, 本体増減巾, 本体増減高さ FROM %1 WHERE キー１ = ?")
                .arg(kind_.body),
            {key});
        Attr x;
        if (a.rowCount > 0)
            x = {fqText(a.at(0, 0)).trimmed(), fqText(a.at(1, 0)).trimmed(), fqText(a.at(2, 0)).trimmed(),
                 fqText(a.at(3, 0)),           fqText(a.at(4, 0)),           fqText(a.at(5, 0)),
                 fqText(a.at(6, 0))};
        it = attrs_.insert(key, x);
    }
    return *it;
}

// Collects rows for bulk inserts. A row joins the last run when its column names are the same in
// the same order; otherwise it opens a new run. Order is therefore kept, and rows of one shape
// cost a single insert.
void FloorAnotherQuantity::RowRuns::add(const codec::Row& row)
{
    QStringList names;
    names.reserve(qsizetype(row.size()));
    std::vector<platform::Value> values;
    values.reserve(row.size());
    for (const auto& [name, value] : row) {
        names << name;
        values.push_back(value);
    }
    // Must be tested before names is moved from, and only the last run is compared, which is what
    // preserves the order.
    if (runs.empty() || runs.back().first != names)
        runs.emplace_back(std::move(names), std::vector<std::vector<platform::Value>>{});
    runs.back().second.push_back(std::move(values));
}

void FloorAnotherQuantity::RowRuns::insertInto(platform::db::Connection& db, const QString& table) const
{
    for (const auto& [columns, rows] : runs)
        db.bulkInsert(table, columns, rows);
}

// Queues the update of an existing body; writeAll sends it. The count is stored three wide, "5" as
// "  5", and a blank cell as "  0", so emptying a cell keeps the body with a count of zero.
void FloorAnotherQuantity::updateBody(long long key, const QString& code, const QString& count)
{
    const QString stored = count.trimmed().isEmpty() ? QStringLiteral("  0") : codec::RightAligned(count.trimmed(), 3);
    // The total area is worked out again from the display formula, since it depends on the count.
    const editor::Area area = editor::Calc_MensekiShiki(attrOf(key).formula, {});
    // Remembers the step that queued the first update, so that an error during the later bulk
    // write is reported under that name.
    if (cache_->bodyUpdates.empty())
        cache_->updateStep = cache_->step;
    // The values must follow the key and column order given to KeyedUpdate in writeAll; the count
    // appears twice because 倍数 and 本体個所 both take it.
    cache_->bodyUpdates.push_back({key, finishClass_.toInt(), codec::RightAligned(code, 2), stored, stored,
                                   editor::Calc_MensekiSokei(area.raw, stored.trimmed())});
}

// Decides for each count cell, row by row, what the save does with it. A cell with a body is
// updated even when blank; a filled cell without one takes a free body or a copy; a blank cell
// without one is left out. With two free bodies and three new floors, the first two cells take
// those bodies and the third becomes a copy.
std::vector<FloorAnotherQuantity::CellWrite> FloorAnotherQuantity::cellWrites()
{
    const platform::GridModel& g = *grid_;
    std::vector<CellWrite> writes;
    for (int r = firstRow(); r <= g.maxRows(); ++r)
        for (int c = FQ::FirstCount; c <= lastCol(); ++c) {
            CellWrite w;
            w.row = r;
            w.code = columns_[size_t(c - FQ::FirstCount)].code;
            w.count = g.text(c, r).trimmed();
            w.source = g.text(FQ::Key, r).toLongLong();
            // A key of zero means that no body stands behind the cell.
            w.key = keyAt(c, r);
            if (w.key) {
                w.step = "UpdateData";
            } else if (!w.count.isEmpty()) {
                w.step = "InsertData";
                // A body of the symbol still without a floor takes this one,
                // else the row's representative is copied.
                std::vector<long long>& free = cache_->freeBodies[codec::Symbol(g.text(FQ::Symbol, r))];
                w.copy = free.empty();
                if (!w.copy) {
                    w.key = free.front();
                    // Removed at once, so that no later cell of the same symbol can take the same
                    // body.
                    free.erase(free.begin());
                }
            } else {
                continue;
            }
            writes.push_back(std::move(w));
        }
    return writes;
}

// Reads everything the queued writes depend on before the first row is changed, in chunks of keys
// instead of one query per cell. The results go into the cache, where makeMawari, insertCopy and
// copyBodyKikaku find them.
void FloorAnotherQuantity::readForWrites(const std::vector<CellWrite>& writes)
{
    SaveCache& cache = *cache_;
    std::vector<long long> taken, sources, lineSources;
    QSet<long long> seenSources, seenLines;
    for (const CellWrite& w : writes) {
        // A write without copy already has its body, known or taken over. Only copies need the
        // columns of the representative, and each source is read once however many floors copy it.
        if (!w.copy)
            taken.push_back(w.key);
        else if (w.source != 0 && !seenSources.contains(w.source)) {
            seenSources.insert(w.source);
            sources.push_back(w.source);
        }
        // Further lines are wanted for copies and updates alike, except where the body is its own
        // representative.
        if (w.source != 0 && w.source != w.key && !seenLines.contains(w.source)) {
            seenLines.insert(w.source);
            lineSources.push_back(w.source);
        }
    }
    // The bodies taken over that have surroundings already.
    for (const auto& k : platform::db::keyChunks(taken, QStringLiteral("キー１"), codec::kKeysAStatement)) {
        const platform::db::RowArray a =
            codec::RowsOf(db_, QStringLiteral("SELECT DISTINCT キー１ FROM %1 WHERE ").arg(kind_.items) + k.condition, k.params);
        // Bodies noted here keep the surroundings they have; makeMawari skips them.
        for (int r = 0; r < a.rowCount; ++r)
            cache.withItems.insert(a.at(0, r).toInt());
    }
    // The representatives' columns a copy takes.
    QStringList cols;
    // This list and the columns added by insertCopy must not overlap, or the insert would name a
    // column twice. Floor, count, keys and selection codes are left out of it for that reason.
    for (const char16_t* c : kFqBodyCols)
        cols << QString::fromUtf16(c);
    const QString sourceRows =
        QStringLiteral("SELECT キー１, %1 FROM %2 WHERE ").arg(cols.join(QStringLiteral(", ")), kind_.body);
    for (const auto& k : platform::db::keyChunks(sources, QStringLiteral("キー１"), codec::kKeysAStatement)) {
        const platform::db::RowArray a = codec::RowsOf(db_, sourceRows + k.condition, k.params);
        for (int r = 0; r < a.rowCount; ++r) {
            const long long key = a.at(0, r).toInt();
            if (cache.sources.contains(key))
                continue;
            codec::Row copied;
            // The offset of 1 skips キー１, which stands first in the select.
            for (int i = 0; i < cols.size(); ++i)
                copied.emplace_back(cols[i], a.at(i + 1, r));
            cache.sources.insert(key, copied);
        }
    }
    // The representatives' own further lines (none: an empty row).
    QStringList lineCols;
    for (int line = 2; line <= 50; ++line)
        lineCols << schema::numbered(u"規格名称", line) << schema::numbered(u"規格コード", line);
    for (long long key : lineSources)
        cache.bodyLines.insert(key, {});
    // キー２ = 0 marks the lines of the body itself; those of its surroundings carry the item number,
    // which starts at 1.
    const QString lineRows =
        QStringLiteral("SELECT キー１, %1 FROM %2 WHERE キー２ = 0 AND ").arg(lineCols.join(QStringLiteral(", ")), kind_.specs);
    for (const auto& k : platform::db::keyChunks(lineSources, QStringLiteral("キー１"), codec::kKeysAStatement)) {
        const platform::db::RowArray a = codec::RowsOf(db_, lineRows + k.condition, k.params);
        for (int r = 0; r < a.rowCount; ++r) {
            codec::Row& lines = cache.bodyLines[a.at(0, r).toInt()];
            // Should a key have several such rows, the first one read is kept and the columns are
            // not appended twice.
            if (!lines.empty())
                continue;
            for (int i = 0; i < lineCols.size(); ++i)
                lines.emplace_back(lineCols[i], a.at(i + 1, r));
        }
    }
}

// Queues a new body made from the symbol's representative. The new keys follow the largest ones in
// use: after 120 and 135 the copy gets キー１ 121 and キー２ 136, and the next copy 122 and 137.
// Surroundings and further lines are queued in the same call under the new key.
void FloorAnotherQuantity::insertCopy(const CellWrite& w, const QString& symbol)
{
    SaveCache& cache = *cache_;
    if (w.source == 0)
        throw platform::Error(0, QStringLiteral("代表の建具がありません。"));
    // Keys from the body table's largest, read once inside the
    // transaction that holds the table's update lock.
    const long long key1 = ++cache.key1, key2 = ++cache.key2;
    // The key in the grid may belong to a body that is no longer in the table. Throwing here rolls
    // back the whole save.
    const auto src = cache.sources.constFind(w.source);
    if (src == cache.sources.cend())
        throw platform::Error(0, QStringLiteral("代表の建具がありません。"));
    codec::Row row2 = *src;
    const QString stored = codec::RightAligned(w.count.trimmed(), 3);
    // Looked up at most once per save, and the database is asked only when the first three
    // characters of the selected cost item are blank.
    if (!cache.defaultCost)
        cache.defaultCost = costItem_.left(3).trimmed().isEmpty() ? summaryDestinations().first : QString();
    const editor::Area area = editor::Calc_MensekiShiki(attrOf(w.source).formula, {});
    // From here on come the columns that differ from the representative. 連番 and キー２ share one
    // number, and 倍数 repeats the count as in updateBody.
    row2.emplace_back(QStringLiteral("連番"), key2);
    row2.emplace_back(QStringLiteral("仕上区分ｺｰﾄﾞ"), finishClass_.toInt());
    row2.emplace_back(QStringLiteral("階ｺｰﾄﾞ1"), codec::RightAligned(w.code, 2));
    row2.emplace_back(QStringLiteral("本体科目コード"), codec::BodyCostItem(costItem_, *cache.defaultCost));
    row2.emplace_back(QStringLiteral("本体集計コード"), codec::SummaryCode(summary_));
    row2.emplace_back(QStringLiteral("内外"), naigai_);
    row2.emplace_back(QStringLiteral("本体個所"), stored);
    row2.emplace_back(QStringLiteral("LOGIN"), QString());
    row2.emplace_back(QStringLiteral("排他区分"), platform::Value());
    row2.emplace_back(QStringLiteral("キー１"), key1);
    row2.emplace_back(QStringLiteral("キー２"), key2);
    row2.emplace_back(QStringLiteral("倍数"), stored);
    row2.emplace_back(QStringLiteral("合計数量"), editor::Calc_MensekiSokei(area.raw, w.count.trimmed()));
    // As with the updates, the step of the first queued copy names the later bulk insert in an
    // error message.
    if (cache.bodies.empty())
        cache.insertStep = cache.step;
    cache.bodies.add(row2);
    // Taken by value, because inserting into attrs_ can move the entry that attrOf refers to. The
    // entry under the new key saves makeMawari from reading a body that is not in the table yet.
    const Attr copied = attrOf(w.source);
    attrs_.insert(key1, copied);
    // A copy gets its surroundings' quantities as they are made.
    makeMawari(key1, symbol, true, w.count);
    copyBodyKikaku(w.row, key1);
}

// Queues the surroundings of a body from the rule set that fits its shape and skirting. Bodies
// that already have some are left alone. A fresh copy gets its quantities here, while for a body
// taken over updateMawariQty works them out once the rows are written.
void FloorAnotherQuantity::makeMawari(long long key, const QString& symbol, bool fresh, const QString& count)
{
    // A body just copied has no surroundings yet.
    if (!fresh && cache_->withItems.contains(key))
        return;
    // Recorded right away, so a second call for the same key adds nothing.
    cache_->withItems.insert(key);
    const Attr& a = attrOf(key);
    rules::RuleKey rk;
    rk.glass = 0;
    rk.naigai = naigai_;
    rk.costItem = codec::BodyCostItem(costItem_);
    rk.summary = codec::SummaryCode(summary_);
    // Blank and "0" both look for rules without a shape; the rule key holds a single space for
    // that.
    rk.shape = a.shape.isEmpty() || a.shape == u"0" ? QStringLiteral(" ") : a.shape;
    rk.skirting = a.skirting.isEmpty() ? QStringLiteral(" ") : a.skirting;
    // Each rule set read once per save.
    const QString setKey = rk.shape + u'\t' + rk.skirting;
    auto found = cache_->ruleSets.find(setKey);
    if (found == cache_->ruleSets.end())
        found = cache_->ruleSets.insert(setKey, rules::ReadSet(db_, rk));
    const std::vector<rules::RuleRow>& set = *found;
    struct Line {
        const rules::RuleRow* row;
        std::vector<const rules::RuleRow*> more;
    };
    // A rule row with any item field filled starts an item; a row with a specification alone
    // becomes a further line of the item before it. The rows item, specification, specification,
    // item give two items, the first with two further lines. A specification ahead of the first
    // item is dropped. The pointers refer into the cached set, which stays in place while they are
    // used.
    std::vector<Line> items;
    for (const rules::RuleRow& x : set) {
        const bool item = !(x.materialClass.trimmed().isEmpty() && x.materialCode.trimmed().isEmpty() &&
                            x.materialName.trimmed().isEmpty() && x.unit.trimmed().isEmpty() && x.costItem.trimmed().isEmpty() &&
                            x.costItemName.trimmed().isEmpty() && x.summary.trimmed().isEmpty() &&
                            x.summaryName.trimmed().isEmpty() && x.formula.trimmed().isEmpty() && x.multiplier.trimmed().isEmpty());
        if (item)
            items.push_back({&x, {}});
        else if (!items.empty() && !(x.specCode.trimmed().isEmpty() && x.specName.trimmed().isEmpty()))
            items.back().more.push_back(&x);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        // The item holds the first line itself, so 49 more make the limit of 50.
        if (items[i].more.size() > 49)
            throw platform::Error(0, QStringLiteral("規格複数行は50行を超えて作成できません。"));
        const rules::RuleRow& x = *items[i].row;
        codec::Item it;
        it.materialClass = x.materialClass;
        it.costItem = x.costItem;
        it.summary = x.summary;
        it.materialCode = x.materialCode;
        it.materialName = x.materialName;
        it.specCode = x.specCode;
        it.specName = x.specName;
        it.unit = x.unit;
        it.formula = x.formula.trimmed();
        it.count = x.multiplier.trimmed();
        // An item without a formula, or whose result is blank, keeps the quantity fields as they
        // are.
        if (fresh && !it.formula.isEmpty()) {
            // The quantity rule of updateMawariQty, with the grid's count.
            const editor::MawariSizes sizes = editor::MawariSizesOf(a.W, a.H, a.A, a.B, three_);
            const editor::MawariAmounts q =
                editor::MawariQuantity(it.formula, it.count, QString(), sizes, codec::LeadingNumber(count.trimmed()));
            if (!q.blank) {
                it.quantity = q.quantity;
                it.total = q.total;
            }
        }
        // The items are numbered from 1 within the body, leaving キー２ = 0 to the body's own lines.
        codec::Row r = codec::ItemRow(it, int(key), int(i + 1), symbol, rk.costItem, rk.summary, defaults_);
        // Replaces whatever ItemRow put there by three spaces; the quantity above was likewise
        // worked out with an empty multiplier.
        for (auto& [name, value] : r)
            if (name == u"附属倍数")
                value = QStringLiteral("   ");
        cache_->items.add(r);
        if (items[i].more.empty())
            continue;
        codec::Row spec{{QStringLiteral("キー１"), key}, {QStringLiteral("キー２"), int(i + 1)}};
        for (int line = 2; line <= 50; ++line) {
            const rules::RuleRow* m = size_t(line - 2) < items[i].more.size() ? items[i].more[size_t(line - 2)] : nullptr;
            spec.emplace_back(schema::numbered(u"規格名称", line), m ? m->specName : QString());
            spec.emplace_back(schema::numbered(u"規格コード", line), m ? m->specCode : QString());
        }
        cache_->specs.add(spec);
    }
}

// Works out the quantities of the surroundings again for the bodies that were updated. Sizes and
// counts are read back through the join, so bodies and items must have been written before. For a
// blank cell that means the zero just stored by updateBody.
void FloorAnotherQuantity::updateMawariQty()
{
    SaveCache& cache = *cache_;
    // The surroundings of every body taken over, with the body's sizes and
    // count as written by this save, by key in キー２ order.
    std::vector<long long> keys;
    keys.reserve(cache.quantities.size());
    for (const auto& [key, count] : cache.quantities)
        keys.push_back(key);
    std::vector<platform::db::RowArray> read;
    // Points to a row by chunk index and row number, because the arrays in read may move as the
    // vector grows.
    QHash<long long, std::vector<std::pair<size_t, int>>> rowsOf;
    const QString surroundings =
        QStringLiteral("SELECT TH2.キー１, TH2.キー２, TH2.附属倍数, TH2.附属計算式, TH2.附属個所, TH1.本体個所, TH1.本体巾, TH1.本体高さ, "
                       "TH1.本体増減巾, TH1.本体増減高さ FROM %1 TH2 LEFT JOIN %2 TH1 ON TH1.キー１ = TH2.キー１ WHERE ")
            .arg(kind_.items, kind_.body);
    for (const auto& k : platform::db::keyChunks(keys, QStringLiteral("TH2.キー１"), codec::kKeysAStatement)) {
        read.push_back(codec::RowsOf(db_, surroundings + k.condition + QStringLiteral(" ORDER BY TH2.キー１, TH2.キー２"), k.params));
        const platform::db::RowArray& a = read.back();
        for (int r = 0; r < a.rowCount; ++r)
            rowsOf[a.at(0, r).toInt()].emplace_back(read.size() - 1, r);
    }
    std::vector<std::vector<platform::Value>> updates;
    for (const auto& [key, count] : cache.quantities)
        for (const auto& [chunk, r] : rowsOf.value(key)) {
            const platform::db::RowArray& a = read[chunk];
            const QString formula = fqText(a.at(3, r)).trimmed();
            // Without a formula the quantity was not calculated, so the stored value stays.
            if (formula.isEmpty())
                continue;
            const editor::MawariSizes sizes = editor::MawariSizesOf(fqText(a.at(6, r)), fqText(a.at(7, r)), fqText(a.at(8, r)),
                                                                   fqText(a.at(9, r)), three_);
            // The count of the grid, else the body's own.
            const QString c = count.trimmed().isEmpty() ? fqText(a.at(5, r)).trimmed() : count.trimmed();
            const editor::MawariAmounts q =
                editor::MawariQuantity(formula, fqText(a.at(4, r)), fqText(a.at(2, r)), sizes, codec::LeadingNumber(c));
            // A blank result leaves the stored quantities untouched and does not clear them.
            if (q.blank)
                continue;
            // Two keys, then two values, in the order of the KeyedUpdate below.
            updates.push_back({key, a.at(1, r), codec::ItemQuantity(q.quantity), q.total});
        }
    platform::db::KeyedUpdate u{kind_.items, {QStringLiteral("キー１"), QStringLiteral("キー２")},
                                {QStringLiteral("数量"), QStringLiteral("附属合計数量")}};
    u.statementsOnSqlite = true;
    platform::db::updateByKeys(db_, u, updates);
}

// Queues the representative's further lines for another body of the same symbol. When the
// representative has none, the body keeps the lines it has, since only keys noted in linesReplaced
// are deleted.
void FloorAnotherQuantity::copyBodyKikaku(int row, long long key)
{
    const long long source = grid_->text(FQ::Key, row).toLongLong();
    // The representative would only be replaced by itself, and a zero key means there is none.
    if (source == 0 || source == key)
        return;
    // The representative's own further lines, read before the writes.
    const auto found = cache_->bodyLines.constFind(source);
    if (found == cache_->bodyLines.cend() || found->empty())
        return;
    cache_->linesReplaced.push_back(key);
    codec::Row r{{QStringLiteral("キー１"), key}, {QStringLiteral("キー２"), 0}};
    r.insert(r.end(), found->begin(), found->end());
    cache_->specs.add(r);
}

// Sends the queued rows in an order the later parts rely on: body updates, new bodies, old lines
// removed, items, specification lines, and last the quantities. step refers to the caller's
// variable, so when a write throws, the caller's message names the step that was under way.
void FloorAnotherQuantity::writeAll(const char* surroundingsStep, const char*& step)
{
    SaveCache& cache = *cache_;
    if (!cache.bodyUpdates.empty()) {
        step = cache.updateStep;
        platform::db::KeyedUpdate u{kind_.body,
                                    {QStringLiteral("キー１")},
                                    {QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("倍数"),
                                     QStringLiteral("本体個所"), QStringLiteral("合計数量")}};
        u.statementsOnSqlite = true;
        platform::db::updateByKeys(db_, u, cache.bodyUpdates);
        stepDone(Step::Update);
    }
    if (!cache.bodies.empty()) {
        step = cache.insertStep;
        cache.bodies.insertInto(db_, kind_.body);
        stepDone(Step::Insert);
    }
    // The surroundings and further lines of every body, then the
    // quantities of those taken over (their surroundings just written).
    step = surroundingsStep;
    // Old lines go before the new ones come in; otherwise a body would end up with two rows under
    // キー２ = 0.
    for (const auto& k : platform::db::keyChunks(cache.linesReplaced, QStringLiteral("キー１"), codec::kKeysAStatement))
        db_.execute(QStringLiteral("DELETE FROM %1 WHERE キー２ = 0 AND ").arg(kind_.specs) + k.condition, k.params);
    cache.items.insertInto(db_, kind_.items);
    cache.specs.insertInto(db_, kind_.specs);
    // Must follow the insert of the items, which it reads from the table.
    updateMawariQty();
    stepDone(Step::Surroundings);
}

// Saves the whole grid in one locked transaction and returns false after showing the error if any
// part fails, in which case nothing is stored. The counts are not validated here, so CheckCounts
// belongs before it. step holds the name shown in the error box.
bool FloorAnotherQuantity::SaveAllCounts()
{
    const platform::GridModel& g = *grid_;
    const char* step = "UpdateData";
    try {
        platform::db::inLockedTransaction(db_, kind_.body, [&] {
            SaveCache cache;
            cache_ = &cache;
            // the cache lives in this frame only, whatever leaves it
            const std::unique_ptr<SaveCache*, void (*)(SaveCache**)> forget(&cache_, [](SaveCache** p) { *p = nullptr; });
            const platform::db::RowArray m =
                codec::RowsOf(db_, QStringLiteral("SELECT MAX(キー１), MAX(キー２) FROM %1").arg(kind_.body), {});
            // An empty table gives null for the maxima, and numbering then starts at 1.
            cache.key1 = m.rowCount == 0 || m.at(0, 0).isNull() ? 0 : m.at(0, 0).toInt();
            cache.key2 = m.rowCount == 0 || m.at(1, 0).isNull() ? 0 : m.at(1, 0).toInt();
            // The bodies of the selection still without a floor, by symbol in キー２ order.
            const platform::db::RowArray f = codec::RowsOf(
                db_,
                QStringLiteral("SELECT 建具記号, キー１ FROM %1 WHERE 建具記号 IS NOT NULL AND 本体科目コード = ? AND 本体集計コード = ? "
                               "AND 仕上区分ｺｰﾄﾞ = ? AND 内外 = ? AND (階ｺｰﾄﾞ1 IS NULL OR 階ｺｰﾄﾞ1 = '  ' OR 階ｺｰﾄﾞ1 = '') "
                               "ORDER BY キー２")
                    .arg(kind_.body),
                {costItem_, summary_, finishClass_.toInt(), naigai_});
            // Filed under the same normalised symbol that cellWrites asks for; two different forms
            // would miss each other and cause needless copies.
            for (int r = 0; r < f.rowCount; ++r)
                cache.freeBodies[codec::Symbol(fqText(f.at(0, r)))].push_back(f.at(1, r).toInt());
            // Every count cell's rows gathered in grid order, then written
            // a table at a time.
            const std::vector<CellWrite> writes = cellWrites();
            // Leaves the transaction body only; the method still ends with true.
            if (writes.empty())
                return;
            step = writes.front().step;
            readForWrites(writes);
            for (const CellWrite& w : writes) {
                // Kept in the cache as well, where updateBody and insertCopy pick it up for the
                // bulk writes.
                step = cache.step = w.step;
                const QString symbol = g.text(FQ::Symbol, w.row);
                if (w.copy) {
                    insertCopy(w, symbol);
                    continue;
                }
                // Applies to known bodies and free ones alike. For a free body this update is what
                // gives it its floor code, and makeMawari adds surroundings if it had none.
                updateBody(w.key, w.code, w.count);
                makeMawari(w.key, symbol, false);
                cache.quantities.emplace_back(w.key, w.count);
                copyBodyKikaku(w.row, w.key);
            }
            writeAll(writes.front().step, step);
        });
        cache_ = nullptr;
    } catch (const platform::Error& e) {
        cache_ = nullptr;
        // The cache may hold bodies the rollback removed.
        attrs_.clear();
        // step points to a string literal, so it is still valid once the cache is gone.
        platform::msgBox(QString::fromLatin1(step) + QStringLiteral(" : ") + e.description(), platform::mb::Critical);
        return false;
    }
    written_ = true;
    modified_ = false;
    return true;
}

// Lists the bodies still without a floor in every selection shown so far, whatever their finish
// class or naigai. The result is meant for DeleteQuestion and DeleteData.
std::vector<long long> FloorAnotherQuantity::GetDeleteTarget()
{
    std::vector<long long> keys;
    for (const auto& [cost, summary] : shown_) {
        const platform::db::RowArray a = codec::RowsOf(
            db_,
            QStringLiteral("SELECT キー１ FROM %1 WHERE 本体科目コード = ? AND 本体集計コード = ? AND 建具記号 IS NOT NULL "
                           "AND (階ｺｰﾄﾞ1 IS NULL OR 階ｺｰﾄﾞ1 = '  ' OR 階ｺｰﾄﾞ1 = '') ORDER BY キー２")
                .arg(kind_.body),
            {cost, summary});
        for (int r = 0; r < a.rowCount; ++r)
            keys.push_back(a.at(0, r).toInt());
    }
    return keys;
}

// Builds a label such as [naigai]・[finish class]・[cost item]・[summary]・[symbol] followed by the
// suffix. The label goes into messages, so a missing body or a failed read gives a general wording
// and no exception.
QString TateguDspName(platform::db::Connection& db, const store::Kind& kind, const store::CodeNames& names, long long key,
                      const QString& suffix)
{
    try {
        const platform::db::RowArray a = codec::RowsOf(
            db, QStringLiteral("SELECT 内外, 仕上区分ｺｰﾄﾞ, 本体科目コード, 本体集計コード, 建具記号 FROM %1 WHERE キー１ = ?").arg(kind.body),
            {key});
        if (a.rowCount == 0)
            return QStringLiteral("一部データ") + suffix;
        const QString naigai = codec::NaigaiListCode(fqText(a.at(0, 0)));
        const QString finish = fqText(a.at(1, 0)).trimmed();
        const QString cost = fqText(a.at(2, 0)).trimmed(), summary = fqText(a.at(3, 0)).trimmed();
        QString summaryName;
        for (const store::CodeName& n : names.syukeiOf(cost))
            if (n.code == summary)
                summaryName = n.name;
        // A code without a name is shown as it is, so no bracket loses its content just because a
        // name is unknown.
        const auto orCode = [](const QString& name, const QString& code) { return name.isEmpty() ? code : name; };
        return u'[' % orCode(names.naigaiName(naigai), naigai) % QStringLiteral("]・[") %
               orCode(names.siageKbnName(finish), finish) % QStringLiteral("]・[") % orCode(names.kamokuName(cost), cost) %
               QStringLiteral("]・[") % orCode(summaryName, summary) % QStringLiteral("]・[") %
               fqText(a.at(4, 0)).trimmed() % u']' % suffix;
    } catch (const platform::Error&) {
        return QStringLiteral("一部データ") + suffix;
    }
}

// Names the first set of bodies sharing symbol, floor, naigai and finish class; an empty result
// means there is no duplicate. A failed query also gives a text, so it is not mistaken for that.
QString TateguFloorCheck(platform::db::Connection& db, const store::Kind& kind, const store::CodeNames& names)
{
    long long key = 0;
    try {
        // The collation distinguishes case, accents, kana type and width, so symbols that differ
        // in full or half width alone are not taken for duplicates. The smallest key over all
        // groups comes first.
        const platform::db::RowArray a = codec::RowsOf(
            db, QStringLiteral("SELECT MIN(キー１) FROM %1 WHERE 建具記号 IS NOT NULL "
                               "GROUP BY 建具記号 COLLATE Japanese_CS_AS_KS_WS, 階ｺｰﾄﾞ1, 内外, 仕上区分ｺｰﾄﾞ "
                               "HAVING COUNT(*) > 1 ORDER BY 1")
                    .arg(kind.body),
            {});
        if (a.rowCount == 0)
            return {};
        key = fqText(a.at(0, 0)).toLongLong();
    } catch (const platform::Error& e) {
        return QStringLiteral("TateguFloorCheck : ") + e.description();
    }
    return TateguDspName(db, kind, names, key, QStringLiteral("が\r\n重複しています。"));
}

QString FloorAnotherQuantity::Get_TateguDspName(long long key, const QString& suffix)
{
    return TateguDspName(db_, kind_, names_, key, suffix);
}

// Names at most five bodies and counts the rest: eight keys give five lines and 他3件. Each name
// costs a query or more, which the limit also holds down.
QString FloorAnotherQuantity::DeleteQuestion(const std::vector<long long>& keys)
{
    QString q = QStringLiteral("以下の建具記号は") % (typeMode_ ? QStringLiteral("ﾀｲﾌﾟ") : QStringLiteral("階")) %
                QStringLiteral("データが登録されていないため削除します。終了してよろしいですか？\r\n");
    for (size_t i = 0; i < keys.size() && i < 5; ++i)
        q += QStringLiteral("\r\n") + Get_TateguDspName(keys[i], {});
    if (keys.size() > 5)
        q += QStringLiteral("\r\n     他%1件").arg(keys.size() - 5);
    return q;
}

// Removes the bodies with everything filed under their keys in one transaction, so a failure
// leaves all of them in place.
bool FloorAnotherQuantity::DeleteData(const std::vector<long long>& keys)
{
    try {
        platform::db::inLockedTransaction(db_, kind_.body, [&] {
            for (long long key : keys) {
                // The dependent rows go first and the body last.
                for (const QString& t : {kind_.items, kind_.specs, kind_.body})
                    db_.execute(QStringLiteral("DELETE FROM %1 WHERE キー１ = ?").arg(t), {key});
                store::saimoku::Delete(db_, kind_.bodyKind, key, 0);
            }
        });
    } catch (const platform::Error& e) {
        platform::msgBox(QStringLiteral("DeleteData : ") + e.description(), platform::mb::Critical);
        return false;
    }
    // An earlier write stays recorded; an empty list alone does not count as one.
    written_ = written_ || !keys.empty();
    return true;
}

// ---- the screen's own copy buffer ----------------------------------------------

void FloorAnotherQuantity::copy()
{
    const platform::GridModel& g = *grid_;
    const platform::CellRange s = g.selection();
    platform::GridModel& b = *buffer_;
    b.clearAll();
    // Whole rows: only the count columns are taken, and they keep their grid column numbers, so
    // paste can use the same index on both sides.
    if (s.allColumns() && !s.allRows()) {
        b.setMaxRows(s.row2 - s.row1 + 1);
        b.setMaxCols(g.maxCols());
        for (int r = s.row1; r <= s.row2; ++r)
            for (int c = FQ::FirstCount; c <= lastCol(); ++c)
                b.setText(c, r - s.row1 + 1, g.text(c, r));
        copied_ = CopyKind::Rows;
    } else if (s.allRows() && !s.allColumns()) {
        // Whole columns are copied from row 1, so that the row numbers in buffer and grid agree
        // when pasted.
        b.setMaxCols(s.col2 - s.col1 + 1);
        b.setMaxRows(g.maxRows());
        for (int c = s.col1; c <= s.col2; ++c)
            for (int r = 1; r <= g.maxRows(); ++r)
                b.setText(c - s.col1 + 1, r, g.text(c, r));
        copied_ = CopyKind::Columns;
    } else {
        // Reached for a block and also when the entire grid is selected; in the latter case only
        // the active cell is copied.
        const int c1 = s.allColumns() ? g.activeCol() : s.col1, c2 = s.allColumns() ? g.activeCol() : s.col2;
        const int r1 = s.allRows() ? g.activeRow() : s.row1, r2 = s.allRows() ? g.activeRow() : s.row2;
        b.setMaxCols(c2 - c1 + 1);
        b.setMaxRows(r2 - r1 + 1);
        for (int c = c1; c <= c2; ++c)
            for (int r = r1; r <= r2; ++r)
                b.setText(c - c1 + 1, r - r1 + 1, g.text(c, r));
        copied_ = CopyKind::Block;
    }
}

// Pastes only when the selection is of the same kind as the copy; otherwise the grid is left
// untouched and the result is false. The selection gives just the starting point, the buffer
// decides the size, and whatever would run over the last row or column is cut off.
bool FloorAnotherQuantity::paste()
{
    platform::GridModel& g = *grid_;
    const platform::GridModel& b = *buffer_;
    const platform::CellRange s = g.selection();
    const bool rows = s.allColumns() && !s.allRows(), cols = s.allRows() && !s.allColumns();
    if (copied_ == CopyKind::Rows && rows) {
        for (int i = 1; i <= b.maxRows() && s.row1 + i - 1 <= g.maxRows(); ++i)
            for (int c = FQ::FirstCount; c <= lastCol(); ++c)
                g.setText(c, s.row1 + i - 1, b.text(c, i));
    } else if (copied_ == CopyKind::Columns && cols) {
        for (int i = 1; i <= b.maxCols() && s.col1 + i - 1 <= lastCol(); ++i)
            if (s.col1 + i - 1 >= FQ::FirstCount)
                for (int r = firstRow(); r <= g.maxRows(); ++r)
                    g.setText(s.col1 + i - 1, r, b.text(i, r));
    } else if (copied_ == CopyKind::Block && !rows && !cols) {
        const int c0 = s.allColumns() ? g.activeCol() : s.col1, r0 = s.allRows() ? g.activeRow() : s.row1;
        for (int c = 1; c <= b.maxCols() && c0 + c - 1 <= lastCol(); ++c)
            for (int r = 1; r <= b.maxRows() && r0 + r - 1 <= g.maxRows(); ++r)
                if (c0 + c - 1 >= FQ::FirstCount && r0 + r - 1 >= firstRow())
                    g.setText(c0 + c - 1, r0 + r - 1, b.text(c, r));
    } else {
        return false;
    }
    modified_ = true;
    Totals();
    return true;
}

// Empties the selected count cells. The selection is first cut to the count area, so one that
// begins in the symbol column clears from the first count column on. A cleared cell with a body
// behind it is stored as zero by the next save; the body is not deleted.
void FloorAnotherQuantity::clear()
{
    platform::GridModel& g = *grid_;
    const platform::CellRange s = g.selection();
    const int c1 = s.allColumns() ? FQ::FirstCount : std::max<int>(s.col1, FQ::FirstCount);
    const int c2 = s.allColumns() ? lastCol() : std::min(s.col2, lastCol());
    const int r1 = s.allRows() ? firstRow() : std::max(s.row1, firstRow());
    const int r2 = s.allRows() ? g.maxRows() : std::min(s.row2, g.maxRows());
    for (int c = c1; c <= c2; ++c)
        for (int r = r1; r <= r2; ++r)
            g.setText(c, r, QString());
    modified_ = true;
    Totals();
}

} // namespace fittings::aids
