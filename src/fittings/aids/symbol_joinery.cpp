/*
 * Edits the fitting bodies of one cost item and summary code as a list in which bodies with equal
 * fields share a row. LoadData joins those fields into a key kept in a hidden column, and groups_
 * leads from that key to every body behind the row, so that SaveData changes or deletes them
 * together. Removed rows wait in deleted_ until the save. SaveData does not call CheckData, so the
 * caller runs it beforehand; only then does one transaction carry out all deletes, updates and
 * inserts.
 */
#include "fittings/aids/symbol_joinery.h"

#include "common/code_text.h"
#include "fittings/editor/area_formulas.h"
#include "fittings/store/saimoku_rows.h"
#include "fittings/store/tategu_io.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/value.h"

#include <QStringBuilder>

namespace fittings::aids {

namespace SC = SymbolCol;

namespace {

QString sjRtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

QString sjText(const platform::Value& v) { return v.isNull() ? QString() : v.toText(); }

bool sjIsNumber(const QString& text) { return codec::TextNumber(text.trimmed()).has_value(); }

// The shape as the formula and the checks read it: no number or above 13 is 0.
int sjShape(const QString& text)
{
    // Decimals are cut off, so "3.7" reads as 3; "14" and "abc" both read as 0, the shape that
    // needs only W and H.
    const auto n = codec::TextNumber(text.trimmed());
    const int s = n ? int(*n) : 0;
    return s < 0 || s > 13 ? 0 : s;
}

// A symbol character the take-off accepts (half-width letters, digits,
// signs and katakana; X and x only when allowed).
bool sjSymbolChars(const QString& symbol, bool allowX)
{
    for (QChar ch : symbol) {
        int code = ch.unicode();
        // Half-width katakana are moved to their single-byte codes before the lookup: U+FF71
        // becomes 0xB1. Any other character above 0x7E, full-width ones included, is refused.
        if (code >= 0xFF61 && code <= 0xFF9F)
            code = code - 0xFF61 + 0xA1;
        else if (code > 0x7E)
            return false;
        // A result of 0 from SymbolKey is what lets the character pass.
        if (editor::SymbolKey(code, allowX) != 0)
            return false;
    }
    return true;
}

} // namespace

SymbolJoinery::SymbolJoinery(platform::db::Connection& db, const store::Kind& kind, codec::CostItemDefaults defaults,
                             bool threeDecimals, bool allowX)
    : db_(db), kind_(kind), defaults_(std::move(defaults)), three_(threeDecimals), allowX_(allowX),
      grid_(std::make_unique<platform::GridModel>(SC::Count_, SC::kMinRows))
{
}

std::pair<QString, QString> SummaryDestinations(platform::db::Connection& db_)
{
    const platform::db::RowArray a =
        codec::RowsOf(db_, QStringLiteral("SELECT 集計先科目１, 集計先科目２ FROM 科目設定"), {});
    // Without a settings row both destinations are empty, which is not treated as an error.
    if (a.rowCount == 0)
        return {};
    return {sjText(a.at(0, 0)).trimmed(), sjText(a.at(1, 0)).trimmed()};
}

void SymbolJoinery::LoadData(const QString& costItem, const QString& summary)
{
    costItem_ = costItem;
    summary_ = summary;
    // Groups, waiting deletions and grid are reset together, because the keys in the hidden column
    // mean something only with the groups_ of the same load.
    groups_.clear();
    deleted_.clear();
    platform::GridModel& g = *grid_;
    g.setMaxRows(SC::kMinRows);
    g.clearBlock(platform::CellRange::rows(1, g.maxRows()));
    const platform::db::RowArray a = codec::RowsOf(
        db_,
        QStringLiteral("SELECT 建具記号, 建具形状, 本体巾, 本体高さ, 本体増減巾, 本体増減高さ, 巾木指示, 表示計算式, キー１ "
                       "FROM %1 WHERE 建具記号 IS NOT NULL AND 本体科目コード = ? AND 本体集計コード = ? ORDER BY キー２")
            .arg(kind_.body),
        {costItem_, summary_});
    int n = 0;
    for (int r = 0; r < a.rowCount; ++r) {
        // Columns 0 to 6 form the key. The formula in column 7 stays out of it, so bodies that
        // differ only there share a row, which shows the formula of the first.
        QStringList parts{sjRtrim(sjText(a.at(0, r))), sjText(a.at(1, r)).trimmed()};
        for (int c = 2; c <= 6; ++c)
            parts << sjRtrim(sjText(a.at(c, r)));
        // The tab keeps neighbouring fields apart; without it "A" with shape "11" and "A1" with
        // shape "1" would give the same key.
        const QString key = parts.join(u'\t');
        const long long key1 = a.at(8, r).toInt();
        auto it = groups_.find(key);
        // A known key only gains another body: three equal bodies with キー１ 4, 7 and 9 make one
        // grid row and a group of three.
        if (it != groups_.end()) {
            it->push_back(key1);
            continue;
        }
        groups_.insert(key, {key1});
        ++n;
        if (n > g.maxRows())
            g.setMaxRows(n + 5);
        // The key stays as loaded while the cells are edited, which is how SaveData still finds
        // the bodies of a changed row.
        g.setText(SC::GroupKey, n, key);
        g.setText(SC::Formula, n, sjRtrim(sjText(a.at(7, r))));
        // Relies on the seven columns from SC::Symbol on having the order of the query. The last
        // one loses its zeros, so a stored "0" shows as an empty cell.
        for (int c = 0; c < 7; ++c)
            g.setText(SC::Symbol + c, n,
                      c == 6 ? QString(parts[6]).remove(u'0') : c >= 2 ? parts[c].trimmed() : parts[c]);
    }
    modified_ = false;
}

void SymbolJoinery::SetRowKeisanSiki(int row)
{
    platform::GridModel& g = *grid_;
    // The shape goes through sjShape first, so an empty or unknown shape gets the formula of shape
    // 0.
    g.setText(SC::Formula, row,
              editor::KeisanSiki(QString::number(sjShape(g.text(SC::Shape, row))), g.text(SC::W, row).trimmed(),
                                 g.text(SC::H, row).trimmed(), g.text(SC::A, row).trimmed(), g.text(SC::B, row).trimmed(),
                                 three_));
}

bool SymbolJoinery::rowHasData(int row) const
{
    // Looks at the entry columns only, not at the formula or the group key. A loaded row whose
    // cells were blanked therefore has no data, and SaveData takes it as a deletion.
    for (int c = SC::Symbol; c <= SC::Skirting; ++c)
        if (!grid_->text(c, row).trimmed().isEmpty())
            return true;
    return false;
}

SymbolCheck SymbolJoinery::CheckData()
{
    const platform::GridModel& g = *grid_;
    // `seen` starts with symbols read from the same table and then collects those of the grid;
    // `other` holds the symbols of the counterpart table.
    QStringList seen, other;
    {
        const platform::db::RowArray a = codec::RowsOf(
            db_,
            QStringLiteral("SELECT DISTINCT 建具記号 COLLATE Japanese_CS_AS_KS_WS AS 建具記号 FROM %1 WHERE 建具記号 IS NOT NULL "
                           "AND 本体科目コード <> ? AND 本体集計コード <> ?")
                .arg(kind_.body),
            {costItem_, summary_});
        for (int r = 0; r < a.rowCount; ++r)
            seen << sjRtrim(sjText(a.at(0, r)));
    }
    store::Get_TateguKigouArr(db_, kind_.otherBody, other);
    // Only noted while the rows are walked and reported at the very end, so any other fault in any
    // row comes first.
    bool duplicate = false;
    const auto fault = [](int code, const QString& m) { return SymbolCheck{code, m}; };
    for (int r = 1, last = g.lastDataRow(); r <= last; ++r) {
        if (!rowHasData(r))
            continue;
        const QString symbol = g.text(SC::Symbol, r).trimmed();
        if (symbol.isEmpty())
            return fault(1, QStringLiteral("建具記号が未入力です。"));
        if (func::IsLower2(symbol))
            return fault(5, QStringLiteral("建具記号にaa～zzは使用できません。"));
        if (!sjSymbolChars(g.text(SC::Symbol, r), allowX_))
            return fault(6, QStringLiteral("建具記号に不正なデータが設定されています。"));
        QString size[4];
        // Walks W, H, A and B, which must be neighbouring columns. A blank passes here; whether it
        // is allowed depends on the shape below.
        for (int c = 0; c < 4; ++c) {
            size[c] = g.text(SC::W + c, r).trimmed();
            if (!size[c].isEmpty() && !sjIsNumber(size[c]))
                return fault(2, QStringLiteral("〈Ｗ〉、〈Ｈ〉、〈w(A)〉、〈h(B)〉のいずれかに不正なデータが設定されています。"));
        }
        const QString rs = sjRtrim(g.text(SC::Symbol, r));
        if (!duplicate) {
            if (seen.contains(rs))
                duplicate = true;
            else
                seen << rs;
        }
        if (other.contains(rs))
            return fault(4, kind_.duplicateOfOther % u'\n' % QString::number(r) % QStringLiteral("行目　建具記号：") % rs);
        const QString shapeText = g.text(SC::Shape, r).trimmed().isEmpty() ? QStringLiteral("0") : g.text(SC::Shape, r).trimmed();
        const int shape = sjShape(shapeText);
        const bool anyBlank = size[0].isEmpty() || size[1].isEmpty() || size[2].isEmpty() || size[3].isEmpty();
        // Shapes 1 to 12 need all four sizes, 13 needs W alone, and 0 needs W and H without the
        // other two. With shape 0, W 900, H 2000 and A 50 the last branch applies. At most one
        // text is set.
        QString rule;
        if (shape >= 1 && shape <= 12 && anyBlank)
            rule = QStringLiteral("形状が ") % shapeText % QStringLiteral(" の場合、\nＷ、Ｈ、w(A)、h(B)項目を入力して下さい。");
        else if (shape == 13 && size[0].isEmpty())
            rule = QStringLiteral("形状が ") % shapeText % QStringLiteral(" の場合、\nＷ項目を入力して下さい。");
        else if (shape == 13 && !(size[1].isEmpty() && size[2].isEmpty() && size[3].isEmpty()))
            rule = QStringLiteral("形状が") % shapeText % QStringLiteral("の場合、\nＨ、w(A)、h(B)項目の入力は不要です。");
        else if (shape == 0 && (size[0].isEmpty() || size[1].isEmpty()))
            rule = QStringLiteral("Ｗ、Ｈ項目を入力して下さい。");
        else if (shape == 0 && !(size[2].isEmpty() && size[3].isEmpty()))
            rule = QStringLiteral("w(A)、h(B)項目の入力は不要です。");
        if (!rule.isEmpty())
            return fault(7, rule % QStringLiteral("\n(") % QString::number(r) % QStringLiteral("行目)"));
    }
    return duplicate ? fault(3, QStringLiteral("建具記号が重複しています。")) : SymbolCheck{};
}

void SymbolJoinery::deleteRows(int first, int last)
{
    platform::GridModel& g = *grid_;
    for (int r = first; r <= last; ++r) {
        // A blanked row that still has a group key is kept as well, since its stored bodies have
        // to be deleted on saving.
        if (!rowHasData(r) && g.text(SC::GroupKey, r).isEmpty())
            continue;
        QStringList copy;
        // Column c ends up at index c - 1, which is why SaveData reads the key at SC::GroupKey -
        // 1.
        for (int c = 1; c <= SC::Count_; ++c)
            copy << g.text(c, r);
        deleted_.push_back(copy);
    }
    g.deleteRows(first, last - first + 1);
    modified_ = true;
}

// Gives the columns that updates and inserts have in common, in stored form. The formula is read
// from the grid, so SetRowKeisanSiki must have run for the row; an empty or unreadable one throws
// and ends the whole save.
codec::Row SymbolJoinery::rowValues(int row) const
{
    const platform::GridModel& g = *grid_;
    const QString formula = g.text(SC::Formula, row);
    const editor::Area area = editor::Calc_MensekiShiki(formula, {});
    const auto v = codec::TextNumber(area.raw);
    if (formula.isEmpty() || !v)
        throw platform::Error(0, QStringLiteral("計算式が不正です。"));
    const QString shape = g.text(SC::Shape, row).trimmed();
    return {{QStringLiteral("建具記号"), codec::Symbol(g.text(SC::Symbol, row).trimmed())},
            {QStringLiteral("建具形状"), shape.isEmpty() ? QStringLiteral(" ") : shape},
            {QStringLiteral("本体巾"), codec::RightAligned(g.text(SC::W, row), 6)},
            {QStringLiteral("本体高さ"), codec::RightAligned(g.text(SC::H, row), 6)},
            {QStringLiteral("本体増減巾"), codec::RightAligned(g.text(SC::A, row), 6)},
            {QStringLiteral("本体増減高さ"), codec::RightAligned(g.text(SC::B, row), 6)},
            {QStringLiteral("巾木指示"), codec::Skirting(QString(g.text(SC::Skirting, row)).remove(u'0').trimmed() == u"1")},
            {QStringLiteral("合計数量"), QString::number(codec::RoundHalfUp(*v, 2), 'f', 2)},
            {QStringLiteral("表示計算式"), formula}};
}

void SymbolJoinery::deleteGroup(const QString& key)
{
    const auto it = groups_.constFind(key);
    if (it == groups_.constEnd())
        return;
    // Each body goes with its rows in the item and spec tables and its saimoku rows. There is no
    // transaction of its own here; the one in SaveData covers it.
    for (long long key1 : *it) {
        for (const QString& t : {kind_.body, kind_.items, kind_.specs})
            db_.execute(QStringLiteral("DELETE FROM %1 WHERE キー１ = ?").arg(t), {key1});
        store::saimoku::Delete(db_, kind_.bodyKind, key1, 0);
    }
    stepDone(Step::Delete);
}

bool SymbolJoinery::SaveData()
{
    platform::GridModel& g = *grid_;
    // Follows the kind of work in progress, so that the message can say which one failed.
    const char* step = "DeleteRows";
    try {
        platform::db::inLockedTransaction(db_, kind_.body, [&] {
            // The highest keys are read inside the locked transaction, and new bodies count on
            // from them. In an empty table MAX is null, both start at 0 and the first body gets 1
            // and 1.
            long long key1 = 0, key2 = 0;
            {
                const platform::db::RowArray m =
                    codec::RowsOf(db_, QStringLiteral("SELECT MAX(キー１), MAX(キー２) FROM %1").arg(kind_.body), {});
                if (m.rowCount > 0) {
                    key1 = m.at(0, 0).isNull() ? 0 : m.at(0, 0).toInt();
                    key2 = m.at(1, 0).isNull() ? 0 : m.at(1, 0).toInt();
                }
            }
            for (int r = 1, last = g.lastDataRow(); r <= last; ++r) {
                const QString key = g.text(SC::GroupKey, r);
                if (!rowHasData(r)) {
                    step = "DeleteRows";
                    if (!key.isEmpty())
                        deleteGroup(key);
                    continue;
                }
                // Rebuilt from the cells before rowValues reads it, so the stored formula and
                // quantity match the sizes as they stand now.
                SetRowKeisanSiki(r);
                const codec::Row values = rowValues(r);
                if (!key.isEmpty()) {
                    step = "UpdateData";
                    const auto it = groups_.constFind(key);
                    if (it == groups_.constEnd())
                        throw platform::Error(0, QStringLiteral("集約キーがありません。"));
                    QStringList sets;
                    platform::db::Params p;
                    for (const auto& [name, value] : values) {
                        sets << name + QStringLiteral(" = ?");
                        p.push_back(value);
                    }
                    const QString sql =
                        QStringLiteral("UPDATE %1 SET %2 WHERE キー１ = ?").arg(kind_.body, sets.join(QStringLiteral(", ")));
                    for (long long k1 : *it) {
                        // The shared values are copied and the body's key is added last, to match
                        // the final placeholder of the WHERE clause.
                        platform::db::Params q = p;
                        q.push_back(k1);
                        db_.execute(sql, q);
                    }
                    // Reported once per group, however many bodies were updated.
                    stepDone(Step::Update);
                    continue;
                }
                step = "InsertData";
                codec::Body b;
                b.symbol = g.text(SC::Symbol, r).trimmed();
                b.shape = g.text(SC::Shape, r);
                b.W = g.text(SC::W, r);
                b.H = g.text(SC::H, r);
                b.A = g.text(SC::A, r);
                b.B = g.text(SC::B, r);
                b.costItem = costItem_;
                b.summary = summary_;
                codec::Row row = codec::BodyRow(b, int(++key1), int(++key2), defaults_);
                // Columns named in both take the value from rowValues, the rest keep what BodyRow
                // gave them; inserted and updated bodies so store the common columns in the same
                // form.
                for (auto& [name, value] : row)
                    for (const auto& [n2, v2] : values)
                        if (name == n2)
                            value = v2;
                codec::InsertRow(db_, kind_.body, row);
                stepDone(Step::Insert);
            }
            step = "DeleteRows";
            // Rows removed without a group key were never stored and need no delete.
            for (const QStringList& d : deleted_)
                if (!d.value(SC::GroupKey - 1).isEmpty())
                    deleteGroup(d.value(SC::GroupKey - 1));
        });
    } catch (const platform::Error& e) {
        platform::msgBox(QString::fromLatin1(step) + QStringLiteral(" : ") + e.description(), platform::mb::Critical);
        return false;
    }
    // Reached only when the transaction went through. groups_, deleted_ and the hidden keys are
    // not renewed here; LoadData does that and belongs before a further save.
    modified_ = false;
    written_ = true;
    return true;
}

} // namespace fittings::aids
