#include "fittings/aids/tategu_ikkatsu.h"

#include "app/schema/builder.h"
#include "common/code_text.h"
#include "common/settings_files.h"
#include "fittings/editor/area_formulas.h"
#include "fittings/editor/editor.h"
#include "fittings/rules/kanren.h"
#include "fittings/store/auto_surroundings.h"
#include "fittings/store/edit_grids.h"
#include "fittings/store/tategu_io.h"
#include "platform/db/key_chunks.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <algorithm>
#include <span>
#include <tuple>

namespace fittings::aids {

namespace L = IkkatsuCol;
namespace M = store::MawariCol;
namespace mb = platform::mb;
using platform::Value;

namespace {

QString ikRt(const platform::Value& v) { return kyotu::RTrim(v.isNull() ? QString() : v.toDisplayText()); }

// The floor order of the list: penthouse floors after every other, basements first.
int ikFloorKey(const QString& stored)
{
    const QString f = stored.isEmpty() ? QStringLiteral("1") : stored;
    const int second = f.size() > 1 && f[1].isDigit() ? f[1].digitValue() : 0;
    if (f.startsWith(u'P'))
        return 100 * second;
    if (f.startsWith(u'B'))
        return -second;
    bool ok = false;
    const int n = f.left(2).trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

clsTateguIkkatsu::clsTateguIkkatsu(platform::db::Connection& db, const store::Kind& kind, store::CodeNames names,
                                   codec::CostItemDefaults defaults, bool threeDecimals)
    : db_(db), kind_(kind), names_(std::move(names)), defaults_(std::move(defaults)), three_(threeDecimals),
      list_(std::make_unique<platform::GridModel>(L::Count_, L::kMinRows)),
      lines_(std::make_unique<platform::GridModel>(M::Count_, M::kMinRows))
{
}

std::vector<IkkatsuFilter> clsTateguIkkatsu::floors()
{
    std::vector<IkkatsuFilter> out{{}};
    auto rs = db_.query(QStringLiteral("SELECT DISTINCT 階ｺｰﾄﾞ1 FROM %1").arg(kind_.body));
    std::vector<QString> codes;
    for (; !rs->eof(); rs->moveNext())
        if (const QString c = ikRt(rs->value(0)); !c.trimmed().isEmpty())
            codes.push_back(c);
    std::stable_sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) { return ikFloorKey(a) < ikFloorKey(b); });
    for (const QString& c : codes)
        out.push_back({c, c});
    return out;
}

std::vector<IkkatsuFilter> clsTateguIkkatsu::costItems()
{
    std::vector<IkkatsuFilter> out{{}};
    auto rs = db_.query(QStringLiteral("SELECT DISTINCT 本体科目コード FROM %1 ORDER BY 本体科目コード").arg(kind_.body));
    for (; !rs->eof(); rs->moveNext())
        if (const QString c = ikRt(rs->value(0)).trimmed(); !c.isEmpty())
            out.push_back({c + QStringLiteral("   ") + names_.kamokuName(c), c});
    return out;
}

std::vector<IkkatsuFilter> clsTateguIkkatsu::summaries()
{
    std::vector<IkkatsuFilter> out{{}};
    auto rs = db_.query(QStringLiteral("SELECT DISTINCT 本体集計コード FROM %1 ORDER BY 本体集計コード").arg(kind_.body));
    for (; !rs->eof(); rs->moveNext()) {
        const QString c = ikRt(rs->value(0)).trimmed();
        if (c.isEmpty())
            continue;
        QString name;
        for (const auto& [cost, list] : names_.syukei) {
            for (const store::CodeName& n : list)
                if (n.code.trimmed() == c && !n.name.isEmpty()) {
                    name = n.name;
                    break;
                }
            if (!name.isEmpty())
                break;
        }
        out.push_back({c + QStringLiteral("   ") + name, c});
    }
    return out;
}

bool clsTateguIkkatsu::Load(const QString& floor, const QString& costItem, const QString& summary)
{
    platform::GridModel& g = *list_;
    QString sql = QStringLiteral("SELECT 建具記号, 建具形状, 本体巾, 本体高さ, 本体増減巾, 本体増減高さ, 内外, 本体個所, 本体材料名称, "
                                 "本体規格名称, 本体科目コード, 本体集計コード, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, キー１, キー２ FROM %1 WHERE 1 = 1")
                      .arg(kind_.body);
    platform::db::Params p;
    if (!costItem.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND 本体科目コード = ?");
        p.push_back(codec::ItemCode(costItem, 3));
    }
    if (!summary.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND 本体集計コード = ?");
        p.push_back(codec::SummaryCode(summary));
    }
    if (!floor.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND 階ｺｰﾄﾞ1 = ?");
        p.push_back(floor);
    }
    platform::db::RowArray a;
    try {
        // No fittings yet: an empty list, not a read past the end.
        auto rs = db_.query(sql, p);
        if (!rs->eof())
            a = rs->getRows();
    } catch (const platform::Error& e) {
        store::ShowDbError(e);
        return false;
    }
    std::vector<int> order(size_t(a.rowCount));
    for (int r = 0; r < a.rowCount; ++r)
        order[size_t(r)] = r;
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const auto key = [&](int r) {
            return std::make_tuple(ikRt(a.at(6, r)), int(a.at(12, r).toInt()), ikRt(a.at(0, r)), ikFloorKey(ikRt(a.at(13, r))));
        };
        return key(x) < key(y);
    });
    const bool redraw = g.redraw();
    g.setRedraw(false);
    g.clearAll();
    g.setMaxRows(std::max(a.rowCount, L::kMinRows));
    for (int i = 0; i < int(order.size()); ++i) {
        const int r = order[size_t(i)], row = i + 1;
        auto put = [&](int col, const QString& t) {
            if (!t.isEmpty())
                g.setText(col, row, t);
        };
        put(L::Symbol, ikRt(a.at(0, r)));
        put(L::Shape, ikRt(a.at(1, r)).trimmed());
        put(L::W, ikRt(a.at(2, r)).trimmed());
        put(L::H, ikRt(a.at(3, r)).trimmed());
        put(L::A, ikRt(a.at(4, r)).trimmed());
        put(L::B, ikRt(a.at(5, r)).trimmed());
        put(L::Naigai, names_.naigaiName(a.at(6, r).isNull() ? QString() : a.at(6, r).toDisplayText()));
        put(L::Count, ikRt(a.at(7, r)).trimmed());
        put(L::MaterialName, ikRt(a.at(8, r)));
        put(L::SpecName, ikRt(a.at(9, r)));
        put(L::CostItem, ikRt(a.at(10, r)).trimmed());
        put(L::Summary, ikRt(a.at(11, r)).trimmed());
        put(L::FinishClass, names_.siageKbnName(QString::number(a.at(12, r).toInt())));
        put(L::Floor, ikRt(a.at(13, r)));
        put(L::Key1, QString::number(a.at(14, r).toInt()));
        put(L::Key2, QString::number(a.at(15, r).toInt()));
    }
    g.setRedraw(redraw);
    return true;
}

void clsTateguIkkatsu::tickAll(bool on)
{
    platform::GridModel& g = *list_;
    for (int r = 1; r <= g.maxRows(); ++r)
        g.setText(L::Tick, r, on && !g.text(L::Key1, r).isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
}

bool clsTateguIkkatsu::CanWriteTKigou(int row) const
{
    return list_->text(L::Tick, row) == u"1" && !list_->text(L::Key1, row).isEmpty();
}

bool clsTateguIkkatsu::CanWriteTMawari(int row, bool& continuation) const
{
    const platform::GridModel& g = *lines_;
    const auto filled = [&](int c) { return !g.text(c, row).trimmed().isEmpty(); };
    continuation = false;
    for (int c = 1; c <= 25; ++c)
        if ((c < M::SpecCode || c > M::SpecName2) && filled(c))
            return true;
    for (int c = M::SpecCode; c <= M::SpecName2; ++c)
        if (filled(c)) {
            continuation = true;
            return true;
        }
    return false;
}

bool clsTateguIkkatsu::refuse(const QString& text, platform::GridModel& grid, int col, int row)
{
    platform::msgBox(text, mb::Exclamation);
    grid.setActiveCell(col, row);
    return false;
}

QHash<long long, QSet<long long>> clsTateguIkkatsu::surroundingsKeys(const std::vector<int>& fittings)
{
    // The keys of the surroundings rows each fitting has, asked for the
    // ticked ones a few hundred keys a statement, every key bound.
    std::vector<long long> asked;
    asked.reserve(fittings.size());
    for (int row : fittings)
        asked.push_back(list_->text(L::Key1, row).toLongLong());
    QHash<long long, QSet<long long>> keys;
    for (const auto& k : platform::db::keyChunks(asked, QStringLiteral("キー１"), codec::kKeysAStatement)) {
        const platform::db::RowArray a =
            codec::RowsOf(db_, QStringLiteral("SELECT キー１, キー２ FROM %1 WHERE ").arg(kind_.items) + k.condition, k.params);
        for (int r = 0; r < a.rowCount; ++r)
            keys[a.at(0, r).toInt()].insert(a.at(1, r).toInt());
    }
    return keys;
}

QString clsTateguIkkatsu::refusedSymbol(const std::vector<int>& fittings, const QStringList& columns,
                                        const std::vector<std::vector<Value>>& items, const std::vector<int>& itemFitting,
                                        const QString& written)
{
    // The rows are refused together: the fitting named is the one whose new
    // row takes a key already stored (a fitting's rows out of step with
    // their count), else the one being written when the refusal came.
    const qsizetype k1 = columns.indexOf(QStringLiteral("キー１")), k2 = columns.indexOf(QStringLiteral("キー２"));
    if (k1 < 0 || k2 < 0)
        return written;
    try {
        const QHash<long long, QSet<long long>> stored = surroundingsKeys(fittings);
        for (size_t i = 0; i < items.size(); ++i)
            if (stored.value(items[i][size_t(k1)].toInt()).contains(items[i][size_t(k2)].toInt()))
                return list_->text(L::Symbol, itemFitting[i]);
    } catch (const platform::Error&) {
        // The first error is the one shown.
    }
    return written;
}

bool clsTateguIkkatsu::Submit()
{
    if (platform::msgBox(QStringLiteral("登録します。よろしいですか？"), mb::OKCancel | mb::Question, QStringLiteral("確認")) != mb::OK)
        return false;
    std::vector<int> fittings;
    for (int r = 1; r <= list_->maxRows(); ++r)
        if (CanWriteTKigou(r))
            fittings.push_back(r);
    if (fittings.empty())
        return refuse(QStringLiteral("追加する建具記号を選択してください。"), *list_, 1, 1);
    platform::GridModel& g = *lines_;
    struct LineRow {
        int row;
        bool continuation;
    };
    std::vector<LineRow> rows;
    int continued = 0;
    for (int r = 1, last = g.lastDataRow(); r <= last; ++r) {
        bool cont = false;
        if (!CanWriteTMawari(r, cont))
            continue;
        if (rows.empty() && cont)
            return refuse(QStringLiteral("先頭行は規格複数行にはできません。 %1行目").arg(r), g, 1, r);
        if (cont) {
            if (++continued >= 50)
                return refuse(QStringLiteral("規格複数行は50行を超えて作成できません。 %1行目").arg(r), g, 1, r);
        } else {
            continued = 0;
            bool any = !g.text(M::Formula, r).trimmed().isEmpty();
            for (int c = 2; c <= 7; ++c)
                any = any || !g.text(c, r).trimmed().isEmpty();
            const bool noClass = g.text(M::Class, r).trimmed().isEmpty();
            const bool noUnit = g.text(M::Unit, r).trimmed().isEmpty() && g.text(M::UnitName, r).trimmed().isEmpty();
            if (any && noClass && noUnit)
                return refuse(QStringLiteral("分類・単位は入力必須です。　%1行目").arg(r), g, 1, r);
            if (any && noClass)
                return refuse(QStringLiteral("分類は入力必須です。　%1行目").arg(r), g, 1, r);
            if (any && noUnit)
                return refuse(QStringLiteral("単位は入力必須です。　%1行目").arg(r), g, M::UnitName, r);
        }
        rows.push_back({r, cont});
    }
    if (rows.empty())
        return refuse(QStringLiteral("追加する建具廻を入力してください。"), g, 1, 1);
    // The multipliers normalised once, as every fitting takes them.
    for (const LineRow& l : rows) {
        if (l.continuation)
            continue;
        bool removed = false;
        const QString m = editor::NormaliseMultiplier(g.text(M::Multiplier, l.row), &removed);
        if (g.text(M::Multiplier, l.row) != m)
            g.setText(M::Multiplier, l.row, m);
        if (removed)
            g.setActiveCell(M::Multiplier, l.row);
    }

    const platform::GridModel& list = *list_;
    QString symbol;
    // The item rows of every ticked fitting, written together at the end;
    // which fitting each row belongs to, to name it should its row be refused.
    QStringList itemColumns;
    std::vector<std::vector<Value>> items;
    std::vector<int> itemFitting;
    bool writing = false;
    try {
        platform::db::inLockedTransaction(db_, kind_.items, [&] {
            const QHash<long long, QSet<long long>> stored = surroundingsKeys(fittings);
            int n = 0;
            for (int fr : fittings) {
                symbol = list.text(L::Symbol, fr);
                const long long key1 = list.text(L::Key1, fr).toLongLong();
                const int existing = int(stored.value(key1).size());
                const editor::MawariSizes sizes = editor::MawariSizesOf(list.text(L::W, fr), list.text(L::H, fr),
                                                                         list.text(L::A, fr), list.text(L::B, fr), three_);
                const QString bodyCount = list.text(L::Count, fr).trimmed();
                const double countWhenBlank = bodyCount.isEmpty() ? 1.0 : codec::LeadingNumber(bodyCount);
                int k = existing;
                for (size_t i = 0; i < rows.size(); ++i) {
                    const int r = rows[i].row;
                    if (rows[i].continuation) {
                        // The group of further lines of line k.
                        codec::Row spec{{QStringLiteral("キー１"), key1}, {QStringLiteral("キー２"), k}};
                        int line = 1;
                        for (; i < rows.size() && rows[i].continuation; ++i) {
                            const int c = rows[i].row;
                            ++line;
                            spec.emplace_back(schema::numbered(u"規格コード", line), codec::ItemCode(g.text(M::SpecCode, c), 6));
                            spec.emplace_back(schema::numbered(u"規格名称", line),
                                              codec::TwoLineName(g.text(M::SpecName1, c), g.text(M::SpecName2, c)));
                        }
                        --i;
                        if (k > existing)
                            codec::InsertRow(db_, kind_.specs, spec);
                        continue;
                    }
                    ++k;
                    const QString formula = g.text(M::Formula, r).trimmed();
                    const QString places = g.text(M::Count, r).trimmed();
                    const editor::MawariAmounts q =
                        editor::MawariQuantity(formula, g.text(M::Multiplier, r), places, sizes, countWhenBlank);
                    codec::Item it;
                    it.materialClass = names_.bunruiCode(g.text(M::Class, r).trimmed());
                    it.costItem = g.text(M::CostItem, r).trimmed();
                    it.summary = g.text(M::Summary, r).trimmed();
                    it.materialCode = g.text(M::MaterialCode, r);
                    it.materialName = codec::TwoLineName(g.text(M::MaterialName1, r), g.text(M::MaterialName2, r));
                    it.specCode = g.text(M::SpecCode, r);
                    it.specName = codec::TwoLineName(g.text(M::SpecName1, r), g.text(M::SpecName2, r));
                    it.factor = g.text(M::Factor, r);
                    it.pattern = g.text(M::Pattern, r);
                    it.unit = g.text(M::Unit, r).trimmed();
                    if (it.unit.isEmpty())
                        for (const store::CodeName& u : names_.tani)
                            if (u.name == g.text(M::UnitName, r).trimmed())
                                it.unit = u.code.trimmed();
                    it.sign = g.text(M::Sign, r);
                    it.count = q.multiplier;
                    it.quantity = q.quantity;
                    it.formula = formula;
                    it.multiplier = formula.isEmpty() ? QString() : places;
                    it.total = q.total;
                    it.shownFormula = g.text(M::ShownFormula, r).trimmed();
                    const codec::Row row = codec::ItemRow(it, int(key1), k, symbol, codec::ItemCode(list.text(L::CostItem, fr), 3),
                                                          codec::SummaryCode(list.text(L::Summary, fr)), defaults_);
                    if (itemColumns.isEmpty())
                        for (const auto& [name, value] : row)
                            itemColumns << name;
                    std::vector<Value>& values = items.emplace_back();
                    values.reserve(row.size());
                    for (const auto& [name, value] : row)
                        values.push_back(value);
                    itemFitting.push_back(fr);
                }
                fittingDone(++n);
            }
            // One prepared statement (a copy on a server) for all the rows.
            writing = true;
            db_.bulkInsert(kind_.items, itemColumns, items.size(), [&](size_t i) {
                symbol = list.text(L::Symbol, itemFitting[i]);
                return std::span<const Value>(items[i]);
            });
        });
    } catch (const platform::Error& e) {
        if (writing)
            symbol = refusedSymbol(fittings, itemColumns, items, itemFitting, symbol);
        platform::msgBox(QStringLiteral("建具記号「%1」の建具廻の登録に失敗しました。\n").arg(symbol.trimmed()) + e.description(),
                         mb::Critical);
        return false;
    }
    return true;
}

} // namespace fittings::aids

// ---- the surroundings grid's keys and cell handling ---------------------------

namespace fittings::aids {

int Ikkatsu_KeyPress(int col, const QString& text, int& key)
{
    const bool control = key == 8 || key == 9 || key == 10 || key == 13;
    const bool digit = key >= '0' && key <= '9';
    const bool upper = key >= 'A' && key <= 'Z', lower = key >= 'a' && key <= 'z';
    const auto upperCased = [&] {
        if (lower)
            key -= 'a' - 'A';
        return 0;
    };
    switch (col) {
    case M::Class:
    case M::UnitName: return control ? 0 : 1; // the picking keys are PickByKey's
    case M::MaterialCode:
    case M::SpecCode:
    case M::CostItem:
    case M::Summary:
    case M::Blank14: return control || digit || key == ' ' ? 0 : 1;
    case M::Unit: return control || digit || key == ' ' || upper || lower ? upperCased() : 1;
    case M::Sign: return control || key == '-' ? 0 : 1;
    case M::Formula:
        // "=" and ":" as well, for the range sum "=n:m".
        return control || digit || upper || lower || QStringView(u"()*+-./=:").contains(QChar(key)) ? upperCased() : 1;
    case M::Pattern: return control || digit || (key >= 'A' && key <= 'I') ? 0 : 1;
    case M::Factor: return control || digit || key == '.' ? 0 : 1;
    case M::Multiplier: {
        if (control)
            return 0;
        if (key == '.')
            return !text.contains(u'.') && !text.isEmpty() && text[0].isDigit() ? 0 : 1;
        if (digit) {
            bool ok = false;
            const double v = (text + QChar(key)).toDouble(&ok);
            return ok && v < 1000 ? 0 : 1;
        }
        return 1;
    }
    case M::Count:
    case M::Width:
    case M::Height: return control || digit ? 0 : 1;
    default: return 0;
    }
}

bool MawariLines::PickByKey(platform::GridModel& g, const store::CodeNames& names, int col, int row, int key)
{
    if (col == M::Class) {
        const QString cls = key >= '1' && key <= '7' ? names.bunruiAtKey(QString(QChar(key))) : QString();
        if (cls.isEmpty())
            return false;
        g.setText(M::Class, row, cls);
        Change(g, names, M::Class, row);
        return true;
    }
    if (col != M::UnitName)
        return false;
    const store::CodeName* unit = names.unitOfKey(key);
    if (!unit)
        return false;
    g.setText(M::UnitName, row, unit->name);
    g.setText(M::Unit, row, unit->code.trimmed());
    return true;
}

void MawariLines::Change(platform::GridModel& g, const store::CodeNames& names, int col, int row)
{
    switch (col) {
    case M::Class:
        if (store::Cell(g, M::Class, row).isEmpty()) {
            g.setText(M::CostItem, row, QString());
            g.setText(M::CostItemName, row, QString());
        }
        break;
    case M::Unit: g.setText(M::UnitName, row, names.taniName(store::Cell(g, M::Unit, row))); break;
    case M::UnitName:
        for (const store::CodeName& u : names.tani)
            if (u.name == g.text(M::UnitName, row))
                g.setText(M::Unit, row, u.code.trimmed());
        break;
    case M::CostItem:
    case M::Summary: editor::MawariCodeLeft(g, names, col, row); break;
    case M::Formula:
        if (g.text(M::Formula, row).startsWith(u'='))
            editor::MawariRangeSum(g, row);
        break;
    default: break;
    }
}

bool MawariLines::Leave(platform::GridModel& g, int col, int row)
{
    if (col == M::MaterialName1 || col == M::SpecName1) {
        editor::SetText_2Lines(g, col, row);
        return false;
    }
    if (col == M::Formula) {
        QString fixed;
        const QString f = g.text(M::Formula, row);
        if (!f.trimmed().isEmpty() && func::AddZeroBeforeDot(f, fixed) && fixed != f)
            g.setText(M::Formula, row, fixed);
    } else if (col == M::Factor && !store::Cell(g, M::Factor, row).isEmpty()) {
        bool ok = false;
        const double v = store::Cell(g, M::Factor, row).toDouble(&ok);
        if (ok)
            g.setText(M::Factor, row, QString::number(v, 'f', 1));
    } else if (col != M::Pattern && col != M::Multiplier && col != M::Count && col != M::Width && col != M::Height) {
        return false;
    }
    // The multiplier rule of the row.
    bool removed = false;
    if (!store::Cell(g, M::Multiplier, row).isEmpty()) {
        const QString m = editor::NormaliseMultiplier(g.text(M::Multiplier, row), &removed);
        if (m != g.text(M::Multiplier, row))
            g.setText(M::Multiplier, row, m);
        if (removed)
            g.setActiveCell(M::Multiplier, row);
    }
    if (store::Cell(g, M::Formula, row).isEmpty() && !g.text(M::Count, row).isEmpty())
        g.setText(M::Count, row, QString());
    return removed;
}

bool clsTateguIkkatsu::AutoGlass()
{
    platform::GridModel& g = *lines_;
    const platform::CellRange sel = g.selection();
    const bool oneRow = sel.isSingleCell() || (!sel.allRows() && sel.row1 == sel.row2);
    if (!oneRow || store::Cell(g, M::Class, g.activeRow()) != u"ｶﾞﾗｽ") {
        platform::msgBox(QStringLiteral("分類がｶﾞﾗｽの行を1行選択してください．"), mb::Exclamation, QStringLiteral("ﾁｪｯｸｴﾗｰ"));
        return false;
    }
    int model = 0;
    for (int r = 1, last = list_->lastDataRow(); r <= last && !model; ++r)
        if (list_->text(L::Tick, r) == u"1")
            model = r;
    if (!model) {
        platform::msgBox(QStringLiteral("建具一覧にチェックが付いているデータがありません。"), mb::Exclamation,
                         QStringLiteral("ﾁｪｯｸｴﾗｰ"));
        return false;
    }
    const platform::GridModel& l = *list_;
    bool skirting = false;
    try {
        const Value v = db_.scalar(QStringLiteral("SELECT 巾木指示 FROM %1 WHERE キー１ = ? AND キー２ = ?").arg(kind_.body),
                                   {Value(l.text(L::Key1, model).toLongLong()), Value(l.text(L::Key2, model).toLongLong())});
        skirting = !v.isNull() && v.toDisplayText().trimmed() == u"1";
    } catch (const platform::Error& e) {
        store::ShowDbError(e);
        return false;
    }
    const QString cost = store::Cell(l, L::CostItem, model);
    const QString naigai = names_.naigaiCode(l.text(L::Naigai, model));
    const rules::RuleKey key = rules::KeyOf(1, naigai.isEmpty() ? l.text(L::Naigai, model) : naigai, cost,
                                            cost.isEmpty() ? QString() : store::Cell(l, L::Summary, model),
                                            store::Cell(l, L::Shape, model), skirting);
    return store::AddRuleSet(db_, key, g, names_) == store::AutoResult::Added;
}

namespace {

bool ikAlwaysHidden(int c) { return c == M::Quantity || c == M::Total || c == M::SeqNo || c == M::OldKey2; }

} // namespace

void clsTateguIkkatsu::ApplyDisplay()
{
    const QString widths = kind_.settingsPrefix + QStringLiteral("建具廻り表示幅");
    const MdlAPI_INIFile::KeysAsRead keys;
    bool stored = false;
    std::array<bool, 28> flags = editor::StoredMawariFlags(kind_.settingsPrefix, stored);
    if (!stored)
        flags = editor::DspItemFlags(3);
    const std::array<double, 28> standard = editor::DspItemWidths(flags[M::MaterialCode] || flags[M::SpecCode] ? 4 : 3);
    platform::GridModel& g = *lines_;
    std::vector<int> hide, show;
    for (int c = 1; c <= M::Count_; ++c) {
        const bool on = flags[size_t(c)] && !ikAlwaysHidden(c);
        (on ? show : hide).push_back(c);
        if (!on)
            continue;
        bool ok = false;
        const double w = keys.GetIniValue(widths, QString::number(c)).toDouble(&ok);
        if (ok && w > 0)
            g.setColWidth(c, w * widthsRate_);
        else if (standard[size_t(c)] > 0)
            g.setColWidth(c, standard[size_t(c)] * widthsRate_);
    }
    g.setColumnsHidden(hide, true);
    g.setColumnsHidden(show, false);
}

bool clsTateguIkkatsu::CodeDisplay() const { return !lines_->isColHidden(M::MaterialCode) || !lines_->isColHidden(M::SpecCode); }

bool clsTateguIkkatsu::SwitchDisplay(bool codes)
{
    if (CodeDisplay() == codes)
        return false;
    const platform::GridModel& g = *lines_;
    std::array<bool, 28> shownBefore{};
    for (int c = 1; c <= M::Count_; ++c)
        shownBefore[size_t(c)] = !g.isColHidden(c);
    if (!editor::WriteMawariPreset(kind_.settingsPrefix, editor::DspItemFlags(codes ? 4 : 3), g, shownBefore, widthsRate_))
        return false;
    ApplyDisplay();
    return true;
}

bool clsTateguIkkatsu::StandardWidths()
{
    const bool codes = CodeDisplay();
    const QString items = kind_.settingsPrefix + QStringLiteral("建具廻り表示項目");
    const QString widths = kind_.settingsPrefix + QStringLiteral("建具廻り表示幅");
    const std::array<bool, 28> flags = editor::DspItemFlags(codes ? 4 : 3), other = editor::DspItemFlags(codes ? 3 : 4);
    const std::array<double, 28> own = editor::DspItemWidths(codes ? 4 : 3), others = editor::DspItemWidths(codes ? 3 : 4);
    for (int c = 1; c <= M::Count_; ++c)
        if (MdlAPI_INIFile::PutIniValue(items, QString::number(c), flags[size_t(c)] ? QStringLiteral("1") : QStringLiteral("0")) == 0)
            return false;
    for (int c = 1; c <= M::Count_; ++c) {
        const double w = flags[size_t(c)] ? own[size_t(c)] : other[size_t(c)] ? others[size_t(c)] : 0;
        if (MdlAPI_INIFile::PutIniValue(widths, QString::number(c), QString::number(w)) == 0)
            return false;
    }
    ApplyDisplay();
    return true;
}

void clsTateguIkkatsu::SaveWidths()
{
    const QString widths = kind_.settingsPrefix + QStringLiteral("建具廻り表示幅");
    for (int c = 1; c <= M::Count_; ++c)
        if (!lines_->isColHidden(c) &&
            MdlAPI_INIFile::PutIniValue(widths, QString::number(c), QString::number(lines_->colWidth(c) / widthsRate_)) == 0)
            return;
}

int clsTateguIkkatsu::PickerKindAt(int col)
{
    if (col >= M::MaterialCode && col <= M::MaterialName2)
        return 8;
    if (col >= M::SpecCode && col <= M::SpecName2)
        return 9;
    return col == M::Unit || col == M::UnitName ? 10 : 0;
}

QString clsTateguIkkatsu::PickerKamoku(int row) const
{
    const QString cls = store::Cell(*lines_, M::Class, row);
    for (const store::CodeName& b : names_.bunrui)
        if (!cls.isEmpty() && b.name == cls)
            return {};
    const QString cost = store::Cell(*lines_, M::CostItem, row);
    return editor::Kamoku3(cost);
}

void MawariLines::TakePicked(platform::GridModel& g, const store::CodeNames& names, int kind, int row, const QString& code,
                             const QString& name)
{
    if (row < 1)
        return;
    if (kind == 8 || kind == 9) {
        const int codeCol = kind == 8 ? M::MaterialCode : M::SpecCode;
        g.setText(codeCol, row, code);
        if (kind == 8)
            g.setText(M::CostItem, row, code.left(3));
        g.setText(codeCol + 1, row, name);
        g.setText(codeCol + 2, row, QString());
        editor::SetText_2Lines(g, codeCol + 1, row);
        if (kind == 8)
            Change(g, names, M::CostItem, row);
    } else if (kind == 10) {
        g.setText(M::Unit, row, code.trimmed());
        g.setText(M::UnitName, row, name);
    } else if (kind == 3 || kind == 5) {
        // a cost item (its summary list follows) or a summary, with its name
        const int at = kind == 3 ? M::CostItem : M::Summary;
        const QString c = code.left(kind == 3 ? 3 : 2).trimmed();
        if (c.isEmpty())
            return;
        g.setText(at, row, c.rightJustified(kind == 3 ? 3 : 2, u'0'));
        Change(g, names, at, row);
    }
}

bool clsTateguIkkatsu::PickByKey(int col, int row, int key) { return MawariLines::PickByKey(*lines_, names_, col, row, key); }

void clsTateguIkkatsu::LinesChange(int col, int row) { MawariLines::Change(*lines_, names_, col, row); }

bool clsTateguIkkatsu::LinesLeave(int col, int row) { return MawariLines::Leave(*lines_, col, row); }

void clsTateguIkkatsu::TakePicked(int kind, int row, const QString& code, const QString& name)
{
    MawariLines::TakePicked(*lines_, names_, kind, row, code, name);
}

} // namespace fittings::aids
