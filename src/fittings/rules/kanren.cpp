/*
 * Moves rule sets between the master table and the rule grid. KeyOf brings the six key values into
 * their stored form, and the SELECTs and the DELETE share one condition built from them.
 * Kanren_Read remembers the key in the tab and fills the grid from ReadSet; Kanren_Write sends the
 * grid back to that remembered key, so a read or Kanren_KeySet has to come first, while
 * Kanren_WriteClose takes its key from the caller. Both go through write, which checks the grid
 * and then replaces the set in one transaction. ReadSet and Kanren_Delete let database errors pass
 * to the caller; the other database methods report them and answer through their result.
 */
#include "fittings/rules/kanren.h"

#include "common/sjis_text.h"
#include "fittings/store/codec.h"
#include "fittings/store/edit_grids.h"
#include "fittings/store/tategu_io.h"
#include "platform/db/recordset_impl.h"
#include "platform/db/transaction.h"
#include "platform/messages.h"

namespace fittings::rules {

using platform::Value;
using store::Cell;

namespace {

// Every row of a record set; none when it is empty.
platform::db::RowArray allRows(std::unique_ptr<platform::db::Recordset> rs)
{
    // The null and end tests come first, so getRows runs only when there is a row to fetch.
    if (!rs || rs->eof())
        return {};
    return rs->getRows();
}

const QString kTable = QStringLiteral("建具関連ﾏｽﾀｰ");

// Blanks of a stored value are kept here; Kanren_Read trims where the grid needs it.
QString raw(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

QString keyCondition(const RuleKey& k, platform::db::Params& p)
{
    // The values are appended in the order of the question marks below; the two lists must change
    // together. Parameters already in `p` must belong to placeholders that stand earlier in the
    // statement.
    p.insert(p.end(), {k.glass, k.naigai, k.costItem, k.summary, k.shape, k.skirting});
    return QStringLiteral("ガラスフラグ = ? AND 内外 = ? AND 本体科目コード = ? AND 本体集計コード = ? AND 建具形状 = ? AND 巾木欠除 = ?");
}

// A longer text passes when it is a number, so "12" gives true; write therefore also asks for a
// length of one before it stores a unit. The ranges are plain ASCII, so full-width digits and kana
// do not count.
bool digitOrLetter(const QString& t)
{
    if (t.size() != 1)
        return codec::IsNumber(Value(t)) && !t.isEmpty();
    const QChar c = t[0];
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// A cost-item or summary code of the grid: a number with blanks as "0",
// right-aligned in `width` with leading "0", cut to its first `width`
// characters (1234 -> 123); anything else blanks of the width.
QString numericCode(const QString& t, int width)
{
    QString s = t;
    // Blanks inside the text count as zeros too: "1 2" becomes "102".
    s.replace(u' ', u'0');
    if (s.isEmpty() || !codec::IsNumber(Value(s)))
        return QString(width, u' ');
    if (s.size() >= width)
        return s.left(width);
    return QString(width - s.size(), u'0') + s;
}

QString materialCode(const QString& t)
{
    // No code is stored as six blanks, which keeps it apart from a code of zeros.
    if (t.isEmpty())
        return QString(6, u' ');
    QString r = codec::RightAligned(t, 6);
    // Only the blanks in front turn into zeros, up to the first other character: "    12" becomes
    // "000012".
    for (int i = 0; i < r.size() && r[i] == u' '; ++i)
        r[i] = u'0';
    return r;
}

} // namespace

RuleKey KeyOf(int glass, const QString& naigaiListCode, const QString& costItem, const QString& summary,
              const QString& shape, bool skirting)
{
    RuleKey k;
    k.glass = glass;
    // The condition compares with plain equality, so each kind of "none" needs exactly one
    // spelling; a second one would make a separate set that the other spelling does not find.
    k.naigai = naigaiListCode == u"2" ? QStringLiteral(" ") : naigaiListCode;
    k.costItem = costItem;
    // Trimming serves the test only; a summary code that is present keeps its blanks.
    k.summary = summary.trimmed().isEmpty() ? QStringLiteral("  ") : summary;
    // "", " " and "0" all end as one blank, and " 3" becomes "3".
    const QString s = QString(shape).remove(u' ');
    k.shape = s.isEmpty() || s == u"0" ? QStringLiteral(" ") : s;
    k.skirting = skirting ? QStringLiteral("1") : QStringLiteral(" ");
    return k;
}

std::vector<RuleRow> ReadSet(Connection& db, const RuleKey& key)
{
    platform::db::Params p;
    const QString w = keyCondition(key, p);
    auto rs = db.query(QStringLiteral("SELECT 枝番, 附属分類コード, 附属材料コード, 附属材料名称, 附属規格コード, 附属規格名称, 附属単位コード, "
                                      "附属科目コード, 附属科目名称, 附属集計コード, 附属集計名称, 附属計算式, 附属倍数 FROM 建具関連ﾏｽﾀｰ WHERE ") +
                           w + QStringLiteral(" ORDER BY 枝番"),
                       p);
    const platform::db::RowArray a = allRows(std::move(rs));
    std::vector<RuleRow> rows;
    rows.reserve(size_t(a.rowCount));
    for (int r = 0; r < a.rowCount; ++r) {
        RuleRow x;
        // The first index is the position in the SELECT list above, so a column added in its
        // middle shifts every number after it.
        x.branch = int(a.at(0, r).toInt());
        x.materialClass = raw(a.at(1, r));
        x.materialCode = raw(a.at(2, r));
        x.materialName = raw(a.at(3, r));
        x.specCode = raw(a.at(4, r));
        x.specName = raw(a.at(5, r));
        x.unit = raw(a.at(6, r));
        x.costItem = raw(a.at(7, r));
        x.costItemName = raw(a.at(8, r));
        x.summary = raw(a.at(9, r));
        x.summaryName = raw(a.at(10, r));
        x.formula = raw(a.at(11, r));
        x.multiplier = raw(a.at(12, r));
        rows.push_back(std::move(x));
    }
    return rows;
}

RuleTab::RuleTab() : grid(std::make_unique<platform::GridModel>(RuleCol::Count_, 50)) {}

bool KanrenStore::Kanren_Exists(const RuleKey& controls)
{
    try {
        platform::db::Params p;
        const QString w = keyCondition(controls, p);
        // One row settles the question, so no more than that is asked for.
        return !db_.query(QStringLiteral("SELECT TOP 1 枝番 FROM 建具関連ﾏｽﾀｰ WHERE ") + w, p)->eof();
    } catch (const platform::Error& e) {
        store::ShowDbError(e);
        return true;
    }
}

void KanrenStore::Kanren_Read(RuleTab& tab, const RuleKey& controls)
{
    // The key is set and the grid cleared before the query, so after a failed read the tab is
    // empty and already stands under the new key.
    Kanren_KeySet(tab, controls);
    platform::GridModel& g = *tab.grid;
    g.clearAll();
    std::vector<RuleRow> rows;
    try {
        rows = ReadSet(db_, controls);
    } catch (const platform::Error& e) {
        store::ShowDbError(e);
        return;
    }
    g.setMaxRows(int(rows.size()) + 50);
    int r = 0;
    // A trimmed cost item can never equal a line feed, so the first row with summary codes always
    // builds its list. An empty start value would match a row without a cost item.
    QString listFor = QStringLiteral("\n"), list;
    for (const RuleRow& x : rows) {
        ++r;
        // A stored name holds both lines in one column; it is split over two cells here and joined
        // again by TwoLineName in write.
        const auto [m1, m2] = codec::NameLines(x.materialName);
        const auto [s1, s2] = codec::NameLines(x.specName);
        const QString costItem = x.costItem.trimmed();
        // The name from the code list wins; the one stored with the row is shown only when the
        // list gives none.
        const QString costItemName = names_.kamokuName(costItem);
        // The position in this array is the grid column, with slot 0 unused, so the order must
        // follow RuleCol.
        const QString texts[RuleCol::Count_ + 1] = {{},
                                                    names_.bunruiName(x.materialClass),
                                                    x.materialCode.trimmed(),
                                                    m1,
                                                    m2,
                                                    x.specCode.trimmed(),
                                                    s1,
                                                    s2,
                                                    x.unit.trimmed(),
                                                    costItem,
                                                    costItemName.isEmpty() ? x.costItemName.trimmed() : costItemName,
                                                    x.summary.trimmed(),
                                                    x.summaryName.trimmed(),
                                                    names_.taniName(x.unit.trimmed()),
                                                    x.formula.trimmed(),
                                                    x.multiplier.trimmed()};
        for (int c = 1; c <= RuleCol::Count_; ++c)
            if (!texts[c].isEmpty())
                g.setText(c, r, texts[c]);
        // The row's summary codes: the list is built once per cost item.
        if (!names_.syukeiOf(x.costItem).empty()) {
            // Only the latest list is kept: cost items 100, 100, 200, 100, each with summary
            // codes, build it three times.
            if (costItem != listFor) {
                listFor = costItem;
                list = names_.syukeiList(x.costItem);
            }
            g.setCellType(platform::CellRange(RuleCol::Summary, r), platform::CellType::comboBox(list));
        }
    }
    g.setActiveCell(1, 1);
}

// Opens no transaction and catches nothing, so that inside write a failure here ends the whole
// replacement.
void KanrenStore::Kanren_Delete(Connection& db, const RuleKey& key)
{
    platform::db::Params p;
    const QString w = keyCondition(key, p);
    db.execute(QStringLiteral("DELETE FROM 建具関連ﾏｽﾀｰ WHERE ") + w, p);
}

// A grid without any filled row is a valid input: the set is deleted and nothing takes its place.
bool KanrenStore::write(const platform::GridModel& g, const RuleKey& key)
{
    // A first name cell over 32 bytes is refused before anything is deleted.
    const int last = g.lastDataRow();
    // Line breaks are left out of the count. Lengths are Shift-JIS bytes, so 16 full-width
    // characters (32 bytes) pass and 17 (34 bytes) are refused.
    for (int r = 1; r <= last; ++r)
        for (int c : {int(RuleCol::MaterialName1), int(RuleCol::SpecName1)})
            if (kyotu::SjisLenB(QString(g.text(c, r)).remove(u'\r').remove(u'\n')) > codec::kNameLine) {
                platform::msgBox(QStringLiteral("%1 行目：名称上は半角３２文字以内で入力してください。").arg(r), platform::mb::Exclamation,
                                 QStringLiteral("確認"));
                return false;
            }
    try {
        platform::db::inLockedTransaction(db_, kTable, [&] {
            // The delete has to come before the insert: the new rows carry the same key and would
            // be removed along with the old ones.
            Kanren_Delete(db_, key);
            std::vector<std::vector<Value>> rows;
            int branch = 0;
            for (int r = 1; r <= last; ++r) {
                // Skipped before the branch number is raised, so filled rows 1 and 3 around an
                // empty row 2 are stored as 1 and 2.
                if (store::BlankCells(g, r, 1, RuleCol::Count_))
                    continue;
                const QString cls = Cell(g, RuleCol::Class, r);
                const QString unit = Cell(g, RuleCol::Unit, r);
                // The values follow the order of the column names given to bulkInsert below; the
                // empty text at the end belongs to LOGIN.
                rows.push_back({key.glass, key.naigai, key.costItem, key.summary, key.shape, key.skirting, ++branch,
                                cls.isEmpty() ? QStringLiteral(" ") : names_.bunruiCode(cls),
                                materialCode(Cell(g, RuleCol::MaterialCode, r)),
                                codec::TwoLineName(g.text(RuleCol::MaterialName1, r), g.text(RuleCol::MaterialName2, r)),
                                materialCode(Cell(g, RuleCol::SpecCode, r)),
                                codec::TwoLineName(g.text(RuleCol::SpecName1, r), g.text(RuleCol::SpecName2, r)),
                                digitOrLetter(unit) && unit.size() == 1 ? unit : QStringLiteral(" "),
                                numericCode(Cell(g, RuleCol::CostItem, r), 3), g.text(RuleCol::CostItemName, r).trimmed(),
                                numericCode(Cell(g, RuleCol::Summary, r), 2), g.text(RuleCol::SummaryName, r).trimmed(),
                                g.text(RuleCol::Formula, r).trimmed(), g.text(RuleCol::Multiplier, r).trimmed(), QString()});
            }
            if (!rows.empty())
                db_.bulkInsert(kTable,
                               {QStringLiteral("ガラスフラグ"), QStringLiteral("内外"), QStringLiteral("本体科目コード"),
                                QStringLiteral("本体集計コード"), QStringLiteral("建具形状"), QStringLiteral("巾木欠除"),
                                QStringLiteral("枝番"), QStringLiteral("附属分類コード"), QStringLiteral("附属材料コード"),
                                QStringLiteral("附属材料名称"), QStringLiteral("附属規格コード"), QStringLiteral("附属規格名称"),
                                QStringLiteral("附属単位コード"), QStringLiteral("附属科目コード"), QStringLiteral("附属科目名称"),
                                QStringLiteral("附属集計コード"), QStringLiteral("附属集計名称"), QStringLiteral("附属計算式"),
                                QStringLiteral("附属倍数"), QStringLiteral("LOGIN")},
                               rows);
        });
        return true;
    } catch (const platform::Error& e) {
        store::ShowDbError(e);
        return false;
    }
}

bool KanrenStore::Kanren_Write(RuleTab& tab)
{
    // The key of the last read is used, not that of the controls, so the rows return to their own
    // set even if the controls have changed since.
    if (!write(*tab.grid, tab.stored))
        return false;
    tab.grid->clearAll();
    tab.grid->setActiveCell(1, 1);
    return true;
}

// When `controls` differs from the key the rows were read under, they replace the set of
// `controls` and the set they came from stays as it is.
bool KanrenStore::Kanren_WriteClose(const RuleTab& tab, const RuleKey& controls) { return write(*tab.grid, controls); }

} // namespace fittings::rules
