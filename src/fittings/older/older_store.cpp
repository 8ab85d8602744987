#include "fittings/older/older_store.h"

#include "app/recordlocks.h"
#include "app/schema/builder.h"
#include "common/code_text.h"
#include "fittings/editor/area_formulas.h"
#include "fittings/store/saimoku_rows.h"
#include "platform/db/key_chunks.h"
#include "platform/db/keyed_update.h"
#include "platform/db/transaction.h"
#include "platform/error.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <utility>

namespace fittings::older {

using platform::Value;
using platform::db::Connection;

namespace {

const QString kOsBody = QStringLiteral("O_建具拾１");
const QString kOsItems = QStringLiteral("O_建具拾２");
const QString kOsSpecs = QStringLiteral("O_建具拾３");
constexpr int kOsBodyKind = 2, kOsItemKind = 3;

QString osText(const Value& v) { return v.isNull() ? QString() : v.toDisplayText(); }
QString osTrim(const Value& v) { return osText(v).trimmed(); }
// A stored name of two lines as one text.
QString osName(const Value& v)
{
    const auto [a, b] = codec::NameLines(osText(v));
    return b.isEmpty() ? a : a + b;
}
// A stored code shown without leading zeros of a blank code.
QString osCode(const Value& v) { return osTrim(v); }
// A key or a maximum of keys; 0 for Null (an empty table).
long long osKey(const Value& v) { return v.isNull() || v.isEmpty() ? 0 : v.toInt(); }

const QString kOsBodyColumns = QStringLiteral(
    "キー１, キー２, 建具記号, 建具形状, 本体巾, 本体高さ, 本体増減巾, 本体増減高さ, 内外, 本体個所, 本体材料名称, "
    "本体規格名称, 本体材料名称コード, 本体規格名称コード, 本体科目コード, 本体集計コード, 巾木指示, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, "
    "SEQNO, LOGIN, 計算式");

Fitting osBodyOf(const platform::db::RowArray& a, int r)
{
    const auto v = [&](int c) { return a.at(c, r); };
    Fitting f;
    f.key1 = osKey(v(0));
    f.key2 = osKey(v(1));
    f.symbol = osTrim(v(2));
    f.shape = osText(v(3)).isEmpty() ? QStringLiteral(" ") : osText(v(3));
    f.W = osTrim(v(4));
    f.H = osTrim(v(5));
    f.A = osTrim(v(6));
    f.B = osTrim(v(7));
    f.naigai = codec::NaigaiListCode(osText(v(8)).isEmpty() ? QStringLiteral("0") : osText(v(8)));
    f.count = osTrim(v(9));
    f.materialName = osName(v(10));
    f.specName = osName(v(11));
    f.materialCode = osCode(v(12));
    f.specCode = osCode(v(13));
    f.costItem = osCode(v(14));
    f.summary = osCode(v(15));
    f.skirting = osTrim(v(16)) == u"1";
    f.finishClass = int(codec::StoredNumber(v(17)));
    f.floor = osTrim(v(18));
    f.seq = osTrim(v(19));
    f.login = osTrim(v(20));
    f.manualFormula = osTrim(v(21));
    return f;
}

// The columns of a surroundings row the window reads, and the row read from
// them (from column `at` on).
const QString kOsItemColumns = QStringLiteral(
    "キー２, 材料区分, 附属材料名称, 附属規格名称, 附属材料名称コード, 附属規格名称コード, 材料形状, 符号, 附属巾, "
    "附属高さ, 附属個所, 附属倍数, 単位, 附属科目コード, 附属集計コード, 数量, 附属計算式, SEQNO, 建具記号");
// The place of 建具記号 in kOsItemColumns.
constexpr int kOsItemSymbolAt = 18;
// A stored text without its trailing blanks, as the tables compare texts.
QString osRightTrimmed(const Value& v) { return kyotu::RTrim(osText(v)); }
Surrounding osItemOf(const platform::db::RowArray& a, int r, int at = 0)
{
    const auto v = [&](int c) { return a.at(at + c, r); };
    Surrounding s;
    s.key2 = osKey(v(0));
    s.in.cls = osTrim(v(1));
    s.materialName = osName(v(2));
    s.specName = osName(v(3));
    s.materialCode = osCode(v(4));
    s.specCode = osCode(v(5));
    s.in.pattern = osTrim(v(6));
    const QString formula = osTrim(v(16));
    s.in.sign = osTrim(v(7)) == u"-" || formula.startsWith(QStringLiteral("0-(")) ? QStringLiteral("-") : QString();
    s.in.width = osTrim(v(8));
    s.in.height = osTrim(v(9));
    s.in.coefficient = osTrim(v(10));
    s.in.count = osTrim(v(11));
    s.in.unit = osTrim(v(12));
    s.costItem = osCode(v(13));
    s.summary = osCode(v(14));
    s.storedQuantity = osTrim(v(15));
    s.seq = osTrim(v(17));
    s.in.other = OtherCells(s.materialName, s.specName, s.materialCode, s.specCode, s.costItem, s.summary, s.in.cls);
    return s;
}

// Whether the list row `f` holds exactly the body stored as `s` (the
// columns the list can change); such a fitting is not written again.
bool osSameBody(const Fitting& s, const Fitting& f)
{
    return s.symbol == f.symbol.trimmed() && s.shape == f.shape && s.W == f.W && s.H == f.H && s.A == f.A &&
           s.B == f.B && s.count == f.count && s.naigai == f.naigai && s.materialName == f.materialName &&
           s.specName == f.specName && s.materialCode == f.materialCode && s.specCode == f.specCode &&
           s.costItem == f.costItem && s.summary == f.summary && s.floor == f.floor &&
           s.finishClass == f.finishClass && s.skirting == f.skirting && s.manualFormula == f.manualFormula &&
           f.rows.empty() && f.deleted.empty() && !f.linesEdited;
}

constexpr int kOsLines = 19; // specification lines 2 to 20

// The columns of specification lines 2 to 20 (names, then codes).
QStringList osSpecLineList()
{
    QStringList cols;
    for (const char16_t* stem : {u"規格名称", u"規格コード"})
        for (int n = 2; n <= 20; ++n)
            cols << schema::numbered(stem, n);
    return cols;
}
QString osSpecLineColumns() { return osSpecLineList().join(QStringLiteral(", ")); }

// Whether row `r` of a read starting with one key column holds a line.
bool osHasLines(const platform::db::RowArray& a, int r)
{
    for (int c = 1; c < a.fieldCount; ++c)
        if (!osTrim(a.at(c, r)).isEmpty())
            return true;
    return false;
}

// Lines 2 to 20 of row `r` of a read, their names from column `at` on and
// then their codes; none when every one is blank.
std::optional<SpecLines> osLinesOf(const platform::db::RowArray& a, int r, int at)
{
    bool any = false;
    for (int c = at; c < at + 2 * kOsLines && !any; ++c)
        any = !osTrim(a.at(c, r)).isEmpty();
    if (!any)
        return std::nullopt;
    SpecLines read(kOsLines);
    for (int n = 0; n < kOsLines; ++n)
        read[size_t(n)] = {osTrim(a.at(at + kOsLines + n, r)), osName(a.at(at + n, r))};
    return read;
}

} // namespace

QString TabName(int tab)
{
    static const char16_t* names[] = {u"一覧", u"塗装", u"ガラス", u"モルタル", u"コーキング", u"金物", u"その他"};
    return tab >= 0 && tab <= 6 ? QString::fromUtf16(names[tab]) : QString();
}

OlderStore::OlderStore(Connection& db, QString login, codec::CostItemDefaults defaults, int sunpoDecKbn,
                       QSet<QString> countOnlyUnits)
    : db_(db), login_(std::move(login)), defaults_(std::move(defaults)), d_(SizeDecimals(sunpoDecKbn)),
      countOnlyUnits_(std::move(countOnlyUnits))
{
}

RowQuantity OlderStore::quantityOf(const Surrounding& s, const Fitting& f) const
{
    return Calc_MawariSuu(s.in, f.bodyInput(), countOnly(s.in.unit), d_);
}

std::vector<std::pair<QString, Surrounding>> OlderStore::referenceRows(long long exceptKey1)
{
    std::vector<std::pair<QString, Surrounding>> out;
    const std::vector<Fitting> bodies = list();
    QHash<long long, QString> symbols;
    for (const Fitting& f : bodies)
        symbols.insert(f.key1, f.symbol);
    const auto it = codec::RowsOf(db_, QStringLiteral("SELECT キー１, ") + kOsItemColumns + QStringLiteral(" FROM ") + kOsItems +
                                           QStringLiteral(" ORDER BY キー１, キー２"));
    // The rows of each fitting, the fittings in the list's order.
    QHash<long long, std::pair<int, int>> spans; // キー１: first row, row count
    for (int r = 0; r < it.rowCount; ++r) {
        auto& span = spans[osKey(it.at(0, r))];
        if (span.second++ == 0)
            span.first = r;
    }
    for (const Fitting& f : bodies) {
        const auto span = spans.value(f.key1, {0, 0});
        if (f.key1 == exceptKey1)
            continue;
        for (int r = span.first; r < span.first + span.second; ++r)
            out.emplace_back(f.symbol, osItemOf(it, r, 1));
    }
    return out;
}

std::vector<Fitting> OlderStore::listOf(const std::vector<ListRow>& rows)
{
    // Bodies read in kOsBodyColumns; the list holds those with a symbol.
    std::vector<Fitting> out;
    out.reserve(rows.size());
    const unsigned list = ++lists_;
    qsizetype kept = 0; // the entries this list took or made
    // Room for a list that grows by a paste or two without the entries moving.
    if (made_.capacity() < qsizetype(rows.size()))
        made_.reserve(qsizetype(rows.size()) + qsizetype(rows.size()) / 2);
    for (const ListRow& row : rows) {
        if (!row.a) {
            // Known unchanged: its entry at its new place (a body the list
            // left out for its blank symbol has none).
            if (const auto it = made_.find(row.key1); it != made_.end() && it->made != list) {
                it->entry.key2 = row.key2;
                it->made = list;
                ++kept;
                out.push_back(it->entry);
            }
            continue;
        }
        const platform::db::RowArray* a = row.a;
        const int r = row.r;
        const long long key = osKey(a->at(0, r));
        const Value* first = &a->cells[size_t(r) * size_t(a->fieldCount)];
        const auto same = [&](const std::vector<Value>& values) {
            if (int(values.size()) != a->fieldCount)
                return false;
            for (int c = 0; c < a->fieldCount; ++c)
                if (c != 1 && !(values[size_t(c)] == first[c]))
                    return false;
            return true;
        };
        auto it = made_.find(key);
        // (An entry this list took already is made anew for a key read twice.)
        if (it != made_.end() && it->made != list && same(it->values)) {
            it->entry.key2 = osKey(a->at(1, r));
            it->made = list;
            ++kept;
            out.push_back(it->entry);
            continue;
        }
        if (osTrim(a->at(2, r)).isEmpty())
            continue;
        out.push_back(osBodyOf(*a, r));
        if (it == made_.end())
            it = made_.emplace(key);
        if (it->made != list)
            ++kept;
        it->values.assign(first, first + a->fieldCount);
        it->entry = out.back();
        it->made = list;
    }
    if (kept != made_.size())
        made_.removeIf([list](const auto& e) { return e.value().made != list; });
    return out;
}

std::vector<Fitting> OlderStore::list()
{
    const platform::db::RowArray a = codec::RowsOf(db_, QStringLiteral("SELECT ") + kOsBodyColumns + QStringLiteral(" FROM ") +
                                                           kOsBody + QStringLiteral(" ORDER BY キー２"));
    std::vector<ListRow> rows;
    rows.reserve(size_t(a.rowCount));
    for (int r = 0; r < a.rowCount; ++r)
        rows.push_back({&a, r});
    return listOf(rows);
}

Surrounding OlderStore::loadedRow(const platform::db::RowArray& a, int r, const BodyInput& body) const
{
    Surrounding s = osItemOf(a, r);
    const QString formula = osTrim(a.at(16, r));
    // A row is the window's when its inputs give exactly its stored columns.
    const bool ownClass = s.in.cls.size() == 1 && s.in.cls[0] >= u'1' && s.in.cls[0] <= u'6';
    const StoredQuantity q = StoredOf(s.in, body, countOnly(s.in.unit), d_);
    s.kept = !ownClass || osTrim(a.at(7, r)) == u"-" || q.formula != formula || q.count != s.in.coefficient ||
             q.multiplier != s.in.count;
    return s;
}

Fitting OlderStore::load(long long key1)
{
    // The body and its rows each read with their specification lines
    // joined on: two statements, where the lines read by themselves would
    // be a third. The lines' table has no key: a body or row that meets
    // two lines rows (or two rows of one key) is read as before, the lines
    // by themselves.
    const auto prefixed = [](const QString& alias, const QString& columns) {
        QStringList out = columns.split(QStringLiteral(", "));
        for (QString& c : out)
            c.prepend(alias + u'.');
        return out.join(QStringLiteral(", "));
    };
    const QString lineColumns = prefixed(QStringLiteral("s"), osSpecLineColumns());
    const auto a = codec::RowsOf(db_, QStringLiteral("SELECT ") + prefixed(QStringLiteral("b"), kOsBodyColumns) +
                                          QStringLiteral(", ") + lineColumns + QStringLiteral(" FROM ") + kOsBody +
                                          QStringLiteral(" b LEFT JOIN ") + kOsSpecs +
                                          QStringLiteral(" s ON s.キー１ = b.キー１ AND s.キー２ = 0 WHERE b.キー１ = ?"),
                                 {Value(key1)});
    if (a.rowCount == 0)
        return {};
    const auto it = codec::RowsOf(db_,
                                  QStringLiteral("SELECT ") + prefixed(QStringLiteral("i"), kOsItemColumns) +
                                      QStringLiteral(", ") + lineColumns + QStringLiteral(" FROM ") + kOsItems +
                                      QStringLiteral(" i LEFT JOIN ") + kOsSpecs +
                                      QStringLiteral(" s ON s.キー１ = i.キー１ AND s.キー２ = i.キー２ WHERE i.キー１ = ? "
                                                     "ORDER BY i.キー２"),
                                  {Value(key1)});
    bool once = a.rowCount == 1;
    for (int r = 1; r < it.rowCount && once; ++r)
        once = osKey(it.at(0, r)) != osKey(it.at(0, r - 1));
    if (!once)
        return loadApart(key1);
    Fitting f = osBodyOf(a, 0);
    const BodyInput body = f.bodyInput();
    if (auto read = osLinesOf(a, 0, int(kOsBodyColumns.count(u',')) + 1)) {
        f.specLines = true;
        f.lines = std::move(*read);
    }
    const int itemLines = int(kOsItemColumns.count(u',')) + 1;
    for (int r = 0; r < it.rowCount; ++r) {
        Surrounding s = loadedRow(it, r, body);
        if (auto read = osLinesOf(it, r, itemLines)) {
            s.specLines = true;
            s.lines = std::move(*read);
        }
        f.rows.push_back(std::move(s));
    }
    if (it.rowCount > 0)
        f.firstRowSymbol = osRightTrimmed(it.at(kOsItemSymbolAt, 0));
    f.lines.resize(kOsLines);
    for (Surrounding& s : f.rows)
        s.lines.resize(kOsLines);
    return f;
}

Fitting OlderStore::loadApart(long long key1)
{
    const auto a = codec::RowsOf(db_, QStringLiteral("SELECT ") + kOsBodyColumns + QStringLiteral(" FROM ") + kOsBody +
                                          QStringLiteral(" WHERE キー１ = ?"),
                                 {Value(key1)});
    if (a.rowCount == 0)
        return {};
    Fitting f = osBodyOf(a, 0);
    const auto it = codec::RowsOf(db_,
                                  QStringLiteral("SELECT ") + kOsItemColumns + QStringLiteral(" FROM ") + kOsItems +
                                      QStringLiteral(" WHERE キー１ = ? ORDER BY キー２"),
                                  {Value(key1)});
    const BodyInput body = f.bodyInput();
    for (int r = 0; r < it.rowCount; ++r)
        f.rows.push_back(loadedRow(it, r, body));
    if (it.rowCount > 0)
        f.firstRowSymbol = osRightTrimmed(it.at(kOsItemSymbolAt, 0));
    const auto lines = codec::RowsOf(db_, QStringLiteral("SELECT キー２, ") + osSpecLineColumns() + QStringLiteral(" FROM ") +
                                              kOsSpecs + QStringLiteral(" WHERE キー１ = ?"),
                                     {Value(key1)});
    for (int r = 0; r < lines.rowCount; ++r) {
        const auto read = osLinesOf(lines, r, 1);
        if (!read)
            continue;
        const long long k2 = osKey(lines.at(0, r));
        if (k2 == 0) {
            f.specLines = true;
            f.lines = *read;
        }
        for (Surrounding& s : f.rows) {
            if (s.key2 == k2) {
                s.specLines = true;
                s.lines = *read;
            }
        }
    }
    f.lines.resize(kOsLines);
    for (Surrounding& s : f.rows)
        s.lines.resize(kOsLines);
    return f;
}

QSet<long long> OlderStore::bodiesWithSpecLines()
{
    const auto a = codec::RowsOf(db_, QStringLiteral("SELECT キー１, ") + osSpecLineColumns() + QStringLiteral(" FROM ") + kOsSpecs +
                                          QStringLiteral(" WHERE キー２ = 0"));
    QSet<long long> out;
    for (int r = 0; r < a.rowCount; ++r)
        if (osHasLines(a, r))
            out.insert(osKey(a.at(0, r)));
    return out;
}

codec::Item OlderStore::itemOf(const Surrounding& s, const Fitting& f) const
{
    codec::Item it;
    it.materialClass = StoredClass(s.in);
    it.costItem = s.costItem;
    // Hardware and other rows without a cost item take the body's.
    const QString cls = s.in.cls.trimmed();
    if (it.costItem.trimmed().isEmpty() && (cls == u"5" || cls == u"6") && !f.costItem.trimmed().isEmpty())
        it.costItem = f.costItem;
    it.summary = s.summary;
    it.materialCode = s.materialCode;
    it.specCode = s.specCode;
    it.materialName = s.materialName;
    it.specName = s.specName;
    it.pattern = s.in.pattern.trimmed().left(1).toUpper();
    it.unit = s.in.unit;
    it.width = s.in.width;
    it.height = s.in.height;
    const StoredQuantity q = StoredOf(s.in, f.bodyInput(), countOnly(s.in.unit), d_);
    it.formula = q.formula;
    it.count = q.count;
    it.multiplier = q.multiplier;
    const double bodyCount = codec::IsNumber(Value(f.count)) ? codec::StoredNumber(f.count) : 1;
    const editor::MawariAmounts m = editor::MawariQuantity(
        q.formula, q.count, q.multiplier, editor::MawariSizesOf(f.W, f.H, f.A, f.B, d_ == 3), bodyCount);
    it.quantity = m.quantity;
    it.total = m.total;
    return it;
}

QString OlderStore::refusalOf(const Fitting& f) const
{
    if (f.symbol.trimmed().isEmpty())
        return QStringLiteral("建具記号が未入力です");
    for (size_t i = 0; i < f.rows.size(); ++i) {
        const Surrounding& s = f.rows[i];
        if (s.kept)
            continue;
        const RowQuantity q = quantityOf(s, f);
        if (!q.storable()) {
            const QString cls = s.in.cls.trimmed();
            const int tab = cls.size() == 1 && cls[0] >= u'1' && cls[0] <= u'6' ? cls[0].unicode() - u'0' : 0;
            return QStringLiteral("%1の%2行目の数量が計算できません。").arg(TabName(tab)).arg(i + 1);
        }
    }
    return {};
}

QString OlderStore::save(Fitting& f)
{
    if (const QString refusal = refusalOf(f); !refusal.isEmpty())
        return refusal;
    std::vector<long long> newKeys(f.rows.size(), 0);
    Fitting written = f;
    // The save answers its catalogue questions (the stored rows' column
    // types for their keyed update) from what the connection read of the
    // tables, as the window's statements stand on it, without asking the
    // server for its schema version again.
    const Connection::CatalogueHold catalogue(db_);
    db_.beginTransWithUpdateLock(kOsBody);
    try {
        const bool fresh = written.key1 == 0;
        write(written, newKeys);
        if (fresh && written.placeBefore) {
            std::vector<long long> order = listOrder();
            order.erase(std::remove(order.begin(), order.end(), written.key1), order.end());
            const auto at = std::find(order.begin(), order.end(), written.placeBefore);
            order.insert(at, written.key1);
            renumber(order);
        }
        db_.commitTrans();
    } catch (...) {
        db_.rollbackTrans();
        throw;
    }
    f.key1 = written.key1;
    f.key2 = written.key2;
    f.placeBefore = 0;
    f.deleted.clear();
    f.firstRowSymbol = written.firstRowSymbol;
    for (size_t i = 0; i < f.rows.size(); ++i)
        if (newKeys[i])
            f.rows[i].key2 = newKeys[i];
    return {};
}

void OlderStore::write(Fitting& f, std::vector<long long>& newKeys, bool lockNew, ItemUpdates* updates)
{
    codec::Body b;
    b.symbol = f.symbol;
    b.naigai = f.naigai;
    b.finishClass = f.finishClass;
    b.floor = f.floor;
    b.costItem = f.costItem;
    b.summary = f.summary;
    b.materialCode = f.materialCode;
    b.specCode = f.specCode;
    b.materialName = f.materialName;
    b.specName = f.specName;
    b.shape = f.shape;
    b.W = f.W;
    b.H = f.H;
    b.A = f.A;
    b.B = f.B;
    b.count = f.count;
    b.skirting = f.skirting;
    b.formula = f.manualFormula;
    b.shownFormula = editor::KeisanSiki(f.shape, f.W, f.H, f.A, f.B, d_ == 3);
    b.multiplier = f.count.trimmed();
    b.total = editor::Calc_MensekiSokei(editor::Calc_MensekiShiki(b.shownFormula, b.formula).raw, f.count);

    long long key1 = f.key1, key2 = f.key2;
    if (key1 == 0) {
        key1 = osKey(db_.scalar(QStringLiteral("SELECT MAX(キー１) FROM ") + kOsBody)) + 1;
        key2 = osKey(db_.scalar(QStringLiteral("SELECT MAX(キー２) FROM ") + kOsBody)) + 1;
        codec::Row row = codec::BodyRow(b, int(key1), int(key2), defaults_);
        for (auto& [name, value] : row)
            if (name == u"LOGIN" && lockNew)
                value = login_;
        codec::InsertRow(db_, kOsBody, row);
    } else {
        static const QSet<QString> edited = {
            QStringLiteral("建具記号"), QStringLiteral("建具形状"), QStringLiteral("本体巾"), QStringLiteral("本体高さ"),
            QStringLiteral("本体増減巾"), QStringLiteral("本体増減高さ"), QStringLiteral("内外"), QStringLiteral("本体個所"),
            QStringLiteral("巾木指示"), QStringLiteral("本体科目コード"), QStringLiteral("本体集計コード"),
            QStringLiteral("本体材料名称"), QStringLiteral("本体規格名称"), QStringLiteral("本体材料名称コード"),
            QStringLiteral("本体規格名称コード"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
            QStringLiteral("倍数"), QStringLiteral("合計数量"), QStringLiteral("表示計算式")};
        QStringList sets;
        platform::db::Params params;
        for (const auto& [name, value] : codec::BodyRow(b, int(key1), int(key2), defaults_)) {
            // A shape the window cannot show is kept as stored.
            if (!edited.contains(name) || (name == u"建具形状" && f.shape.trimmed().size() > 1))
                continue;
            sets << name + QStringLiteral(" = ?");
            params.push_back(value);
        }
        params.push_back(Value(key1));
        db_.execute(QStringLiteral("UPDATE ") + kOsBody + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE キー１ = ?"),
                    params);
    }
    bodyWritten();
    if (f.linesEdited)
        writeLines(key1, 0, f.lines);
    // Whether the stored row of the smallest key is still the one read.
    bool firstRowKept = f.firstRowSymbol.has_value() && f.deleted.empty();
    for (long long k2 : f.deleted)
        removeItem(key1, k2);
    f.deleted.clear();
    const QString bodyCost = codec::BodyCostItem(b.costItem, defaults_.body), bodySummary = codec::SummaryCode(b.summary);
    // New rows number on from the highest key stored before any row of the
    // loop leaves, read only when there is a row without a key.
    const bool anyFresh =
        std::any_of(f.rows.begin(), f.rows.end(), [](const Surrounding& s) { return !s.kept && s.key2 == 0; });
    long long next = anyFresh ? osKey(db_.scalar(QStringLiteral("SELECT MAX(キー２) FROM ") + kOsItems +
                                                     QStringLiteral(" WHERE キー１ = ?"),
                                                 {Value(key1)}))
                              : 0;
    // The stored rows' new values, gathered for the caller or written
    // together after the loop.
    ItemUpdates own;
    ItemUpdates& gathered = updates ? *updates : own;
    // New rows go in together at the end, in one bulk insert.
    QStringList freshColumns;
    std::vector<std::vector<Value>> freshRows;
    // Each row that stays, with its key, in the order shown.
    std::vector<std::pair<size_t, long long>> placed;
    for (size_t i = 0; i < f.rows.size(); ++i) {
        const Surrounding& s = f.rows[i];
        if (s.kept) {
            placed.emplace_back(i, s.key2);
            continue;
        }
        const bool fresh = s.key2 == 0;
        if (quantityOf(s, f).kind == RowQuantity::Empty) {
            // A row left with no content is no row: a stored one goes.
            if (!fresh) {
                removeItem(key1, s.key2);
                firstRowKept = false;
            }
            continue;
        }
        const long long k2 = fresh ? ++next : s.key2;
        placed.emplace_back(i, k2);
        codec::Row row = codec::ItemRow(itemOf(s, f), int(key1), int(k2), f.symbol, bodyCost, bodySummary, defaults_);
        if (fresh) {
            std::vector<Value> values;
            values.reserve(row.size());
            const bool first = freshColumns.isEmpty();
            for (auto& [name, value] : row) {
                if (first)
                    freshColumns << name;
                values.push_back(std::move(value));
            }
            freshRows.push_back(std::move(values));
            newKeys[i] = k2;
            continue;
        }
        if (s.linesEdited)
            writeLines(key1, k2, s.lines);
        QStringList sets;
        platform::db::Params params;
        for (const auto& [name, value] : row) {
            if (name == u"キー１" || name == u"キー２" || name == u"連番" || name == u"枝番" || name == u"区分" ||
                name == u"建具記号")
                continue;
            sets << name + QStringLiteral(" = ?");
            params.push_back(value);
        }
        if (gathered.columns.isEmpty())
            for (const QString& set : std::as_const(sets))
                gathered.columns << set.chopped(4);
        std::vector<Value> keyed{Value(key1), Value(k2)};
        keyed.insert(keyed.end(), params.begin(), params.end());
        gathered.rows.push_back(std::move(keyed));
    }
    // The fitting's stored rows in one statement on a server (its rows
    // sent as arrays), a prepared statement each on SQLite; before the rows
    // move to the keys of their places.
    if (!updates)
        writeItemUpdates(own, true);
    if (!freshRows.empty())
        db_.bulkInsert(kOsItems, freshColumns, freshRows);
    const bool inOrder = std::is_sorted(placed.begin(), placed.end(),
                                        [](const auto& a, const auto& b) { return a.second < b.second; });
    if (!updates && !inOrder) {
        rekeyItems(key1, placed, newKeys);
        firstRowKept = false;
    }
    for (size_t i = 0; i < f.rows.size(); ++i)
        if (newKeys[i] && f.rows[i].linesEdited)
            writeLines(key1, newKeys[i], f.rows[i].lines);
    // The first surroundings row carries the fitting's symbol, as the rows
    // the current editor writes and the older layouts do: a fitting renamed
    // here gives that row the new symbol in place of the old one (a row
    // without a symbol, or with this one, is left as it is).
    // The row read first and still first, blank or with this symbol,
    // needs no statement.
    const QString symbol = codec::Symbol(f.symbol);
    const QString bare = kyotu::RTrim(symbol);
    if (!firstRowKept || (!f.firstRowSymbol->isEmpty() && *f.firstRowSymbol != bare))
        db_.execute(QStringLiteral("UPDATE ") + kOsItems +
                        QStringLiteral(" SET 建具記号 = ? WHERE キー１ = ? AND キー２ = (SELECT MIN(キー２) FROM ") + kOsItems +
                        QStringLiteral(" WHERE キー１ = ?) AND RTRIM(COALESCE(建具記号, '')) <> '' AND 建具記号 <> ?"),
                    platform::db::Params{Value(symbol), Value(key1), Value(key1), Value(symbol)});
    if (firstRowKept && !f.firstRowSymbol->isEmpty())
        f.firstRowSymbol = bare;
    else if (!firstRowKept)
        f.firstRowSymbol.reset();
    f.key1 = key1;
    f.key2 = key2;
}

void OlderStore::writeItemUpdates(const ItemUpdates& u, bool oneFitting)
{
    if (u.rows.empty())
        return;
    platform::db::KeyedUpdate keyed{kOsItems, {QStringLiteral("キー１"), QStringLiteral("キー２")}, u.columns, {},
                                    QStringLiteral("WK_建具拾２更新")};
    keyed.statementsOnSqlite = oneFitting;
    platform::db::updateByKeys(db_, keyed, u.rows);
}

void OlderStore::rekeyItems(long long key1, const std::vector<std::pair<size_t, long long>>& placed,
                            std::vector<long long>& newKeys)
{
    // Rows inserted above stored ones: every row takes the key of its place
    // (1, 2, …), its specification lines and detail codes with it. The
    // moving rows go first to the negatives of their keys, so that no two
    // rows share a key on the way, then to their places: a statement a
    // table for each step on a server (a few hundred keys a statement for
    // the first, the rows as arrays for the second), whatever the number of
    // rows that move.
    std::vector<std::pair<long long, long long>> moving; // key now, key of the place
    std::vector<long long> movingKeys;
    for (size_t j = 0; j < placed.size(); ++j) {
        const long long now = placed[j].second, place = (long long)j + 1;
        if (now == place)
            continue;
        moving.emplace_back(now, place);
        movingKeys.push_back(now);
        newKeys[placed[j].first] = place;
    }
    if (moving.empty())
        return;
    const store::saimoku::MoveBuffer codes = store::saimoku::RowsOfLines(db_, kOsItemKind, key1, moving);
    std::vector<std::vector<Value>> toItems, toSpecs; // キー１, the negative key; its place
    toItems.reserve(moving.size());
    toSpecs.reserve(moving.size());
    for (const auto& [now, place] : moving) {
        toItems.push_back({Value(key1), Value(-now), Value(place), Value(place)});
        toSpecs.push_back({Value(key1), Value(-now), Value(place)});
    }
    for (const QString& table : {kOsItems, kOsSpecs}) {
        for (const platform::db::KeyChunk& c : platform::db::keyChunks(movingKeys, QStringLiteral("キー２"), codec::kKeysAStatement)) {
            platform::db::Params p{Value(key1)};
            p.insert(p.end(), c.params.begin(), c.params.end());
            db_.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET キー２ = -キー２ WHERE キー１ = ? AND ") + c.condition, p);
        }
        const bool items = table == kOsItems;
        platform::db::KeyedUpdate placing{table, {QStringLiteral("キー１"), QStringLiteral("キー２")},
                                          items ? QStringList{QStringLiteral("キー２"), QStringLiteral("枝番")}
                                                : QStringList{QStringLiteral("キー２")},
                                          {}, QStringLiteral("WK_建具拾キー移動")};
        placing.statementsOnSqlite = true;
        platform::db::updateByKeys(db_, placing, items ? toItems : toSpecs);
    }
    if (!codes.empty())
        store::saimoku::RewriteLines(db_, kOsItemKind, key1, codes);
}

void OlderStore::removeItem(long long key1, long long key2)
{
    store::saimoku::Delete(db_, kOsItemKind, key1, key2);
    for (const QString& t : {kOsSpecs, kOsItems})
        db_.execute(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE キー１ = ? AND キー２ = ?"),
                    {Value(key1), Value(key2)});
}

void OlderStore::writeLines(long long key1, long long key2, const SpecLines& lines)
{
    const QStringList cols = osSpecLineList();
    platform::db::Params values;
    bool any = false;
    for (int part = 0; part < 2; ++part) {
        for (int n = 0; n < kOsLines; ++n) {
            // An empty line is stored as none (Null), as the editor stores it.
            const SpecLine l = n < int(lines.size()) ? lines[size_t(n)] : SpecLine{};
            const QString text = (part == 0 ? l.name : l.code).trimmed();
            any = any || !text.isEmpty();
            values.push_back(text.isEmpty() ? Value::null() : Value(part == 0 ? codec::TwoLineName(l.name) : text));
        }
    }
    const bool stored = osKey(db_.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + kOsSpecs +
                                             QStringLiteral(" WHERE キー１ = ? AND キー２ = ?"),
                                         {Value(key1), Value(key2)})) > 0;
    if (stored) {
        platform::db::Params p = values;
        p.push_back(Value(key1));
        p.push_back(Value(key2));
        db_.execute(QStringLiteral("UPDATE ") + kOsSpecs + QStringLiteral(" SET ") + cols.join(QStringLiteral(" = ?, ")) +
                        QStringLiteral(" = ? WHERE キー１ = ? AND キー２ = ?"),
                    p);
    } else if (any) {
        platform::db::Params p{Value(key1), Value(key2)};
        p.insert(p.end(), values.begin(), values.end());
        db_.execute(QStringLiteral("INSERT INTO ") + kOsSpecs + QStringLiteral(" (キー１, キー２, ") + cols.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (?, ?") + QString(QStringLiteral(", ?")).repeated(cols.size()) +
                        QStringLiteral(")"),
                    p);
    }
}

void OlderStore::remove(long long key1)
{
    remove(std::vector<long long>{key1});
}

void OlderStore::remove(const std::vector<long long>& keys)
{
    platform::db::inLockedTransaction(db_, kOsBody, [&] {
        for (const long long key1 : keys) {
            store::saimoku::Delete(db_, kOsBodyKind, key1, 0);
            store::saimoku::Delete(db_, kOsItemKind, key1, 0);
            for (const QString& t : {kOsSpecs, kOsItems, kOsBody})
                db_.execute(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE キー１ = ?"), {Value(key1)});
        }
        renumber(listOrder());
        return true;
    });
}

std::vector<long long> OlderStore::listOrder()
{
    const auto a = codec::RowsOf(db_, QStringLiteral("SELECT キー１ FROM ") + kOsBody + QStringLiteral(" ORDER BY キー２"));
    std::vector<long long> out;
    out.reserve(size_t(a.rowCount));
    for (int r = 0; r < a.rowCount; ++r)
        out.push_back(osKey(a.at(0, r)));
    return out;
}

void OlderStore::renumber(const std::vector<long long>& order)
{
    // Only the rows whose place changed are written.
    const auto a = codec::RowsOf(db_, QStringLiteral("SELECT キー１, キー２, 連番 FROM ") + kOsBody);
    QHash<long long, std::pair<long long, long long>> now;
    for (int r = 0; r < a.rowCount; ++r)
        now.insert(osKey(a.at(0, r)), {osKey(a.at(1, r)), osKey(a.at(2, r))});
    // Many moved rows (a list with gaps) go in one joined update.
    std::vector<std::vector<Value>> moved;
    for (size_t i = 0; i < order.size(); ++i) {
        const long long place = static_cast<long long>(i) + 1;
        const auto it = now.constFind(order[i]);
        if (it != now.cend() && it->first == place && it->second == place)
            continue;
        moved.push_back({Value(order[i]), Value(place), Value(place)});
    }
    if (!moved.empty())
        platform::db::updateByKeys(db_,
                                   {kOsBody, {QStringLiteral("キー１")}, {QStringLiteral("連番"), QStringLiteral("キー２")}, {},
                                    QStringLiteral("WK_建具拾１順")},
                                   moved);
}

QString OlderStore::saveList(std::vector<Fitting>& list)
{
    for (const Fitting& f : list) {
        const bool content = !(f.shape.trimmed() + f.W + f.H + f.A + f.B + f.count + f.materialName + f.specName +
                               f.costItem + f.summary)
                                  .trimmed()
                                  .isEmpty();
        if (f.symbol.trimmed().isEmpty() && (content || f.key1))
            return QStringLiteral("建具記号が未入力です");
    }
    std::vector<Fitting> written = list;
    platform::db::inLockedTransaction(db_, kOsBody, [&] {
        // The bodies as stored: a fitting whose body the list left as it
        // is keeps its body and surroundings unwritten.
        ItemUpdates updates;
        QHash<long long, Fitting> stored;
        for (Fitting& s : OlderStore::list())
            stored.insert(s.key1, std::move(s));
        std::vector<long long> order;
        for (Fitting& f : written) {
            if (f.symbol.trimmed().isEmpty())
                continue;
            if (const auto it = stored.constFind(f.key1); f.key1 && it != stored.cend() && osSameBody(*it, f)) {
                order.push_back(f.key1);
                continue;
            }
            // The surroundings as stored, worked out again for the body as edited.
            Fitting full = f.key1 ? load(f.key1) : Fitting{};
            std::vector<Surrounding> rows = std::move(full.rows);
            full = f;
            full.rows = std::move(rows);
            std::vector<long long> newKeys(full.rows.size(), 0);
            write(full, newKeys, false, &updates);
            f.key1 = full.key1;
            order.push_back(f.key1);
        }
        writeItemUpdates(updates, false);
        for (long long k : listOrder())
            if (std::find(order.begin(), order.end(), k) == order.end())
                order.push_back(k);
        renumber(order);
        return true;
    });
    list = std::move(written);
    return {};
}

store::CopiedFittings OlderStore::copy(const std::vector<long long>& keys)
{
    return store::Copy_Tategu(db_, store::Kind::normal(), keys);
}

std::vector<long long> OlderStore::paste(const store::CopiedFittings& c, int before, std::vector<Fitting>* listAfter)
{
    if (c.empty()) {
        if (listAfter)
            *listAfter = list();
        return {};
    }
    // Every stored fitting is the list, its order read under the paste's lock.
    if (!listAfter)
        return store::Paste_TateguInStoredOrder(db_, store::Kind::normal(), c, before);
    // The list as the paste leaves it: the bodies the paste read under its
    // lock (nobody else writes them until its commit) with its own writes.
    store::BodiesAfterPaste after;
    after.columns = kOsBodyColumns.split(QStringLiteral(", "));
    after.expected = made_.size();
    after.known = [this](long long key1) -> const std::vector<Value>* {
        const auto it = made_.constFind(key1);
        return it == made_.cend() ? nullptr : &it->values;
    };
    std::vector<long long> keys = store::Paste_TateguInStoredOrder(db_, store::Kind::normal(), c, before, &after);
    if (after.answered) {
        std::vector<ListRow> rows;
        rows.reserve(after.order.size());
        for (const store::BodiesAfterPaste::Entry& e : after.order) {
            if (e.from == store::BodiesAfterPaste::Kept) {
                const auto& [key1, place] = after.kept[size_t(e.index)];
                rows.push_back({nullptr, 0, key1, place});
            } else {
                const auto [a, r] = after.row(e);
                rows.push_back({a, r});
            }
        }
        *listAfter = listOf(rows);
    } else {
        *listAfter = list();
    }
    return keys;
}

std::pair<long long, long long> OlderStore::findSeq(int seq)
{
    const auto row = codec::RowsOf(db_, QStringLiteral("SELECT キー１, キー２ FROM ") + kOsItems + QStringLiteral(" WHERE SEQNO = ?"),
                                   {Value(seq)});
    if (row.rowCount > 0)
        return {osKey(row.at(0, 0)), osKey(row.at(1, 0))};
    const auto body = codec::RowsOf(db_, QStringLiteral("SELECT キー１ FROM ") + kOsBody + QStringLiteral(" WHERE SEQNO = ?"),
                                    {Value(seq)});
    return {body.rowCount > 0 ? osKey(body.at(0, 0)) : 0, 0};
}

bool OlderStore::lockRow(long long key1, QString* holder)
{
    app::AppState s;
    s.loginName = login_;
    if (mdlChgSQL::setLockC1(s, db_, login_, key1, QStringLiteral("1")))
        return true;
    if (holder)
        *holder = s.haitaUser;
    return false;
}

void OlderStore::unlockRow(long long key1)
{
    app::AppState s;
    s.loginName = login_;
    mdlChgSQL::setLockC1(s, db_, QString(), key1, QString());
}

bool OlderStore::BodyHasInput(const Fitting& f)
{
    // A size box left empty shows "0": a size of 0 is no input.
    QString all = f.symbol + f.count + f.materialName + f.materialCode + f.specName + f.specCode;
    for (const QString* size : {&f.W, &f.H, &f.A, &f.B})
        if (const QString t = size->trimmed(); !t.isEmpty() && t.toDouble() != 0)
            all += t;
    return !all.trimmed().isEmpty() || f.skirting;
}

QSet<QString> OlderStore::CountOnlyUnits(Connection* unitMaster)
{
    QSet<QString> out;
    if (!unitMaster)
        return out;
    try {
        const auto a = codec::RowsOf(*unitMaster, QStringLiteral("SELECT 単位ｺｰﾄﾞ, 内訳数量連動区分 FROM 単位ﾏｽﾀｰ"));
        for (int r = 0; r < a.rowCount; ++r)
            if (osTrim(a.at(1, r)) == u"0")
                out.insert(osTrim(a.at(0, r)));
    } catch (const platform::Error&) {
        // Without the unit master every unit is worked out from sizes.
    }
    return out;
}

int OlderStore::ReadSunpoDecKbn(Connection& project)
{
    try {
        const Value v = project.scalar(QStringLiteral("SELECT 建具寸法小数区分 FROM オプションＶ２"));
        return v.isNull() || v.isEmpty() ? 0 : int(codec::StoredNumber(v));
    } catch (const platform::Error&) {
        return 0;
    }
}

} // namespace fittings::older
