/*
 * Maps the rows of 内訳明細 to database columns, keeps them findable by position and moves them to and
 * from the work database. One ordered column list drives everything: statementColumns gives its
 * names, rowValues and setRowValue go through its accessors, and readStatement relies on the query
 * returning fields in the same order. Statement keeps two hashes beside its rows, one by a line's
 * own position and one by parent and 出力順. Both are filled when a line is added, so a line needs
 * its key columns before Statement::add.
 */
#include "export/statement.h"

#include "platform/textfold.h"

#include <functional>
#include <span>

namespace modOutTrv {

namespace {

// Used to build column names, which carry full-width digits: 1 gives "１" as in 数量１, 12 gives "１２"
// as in 第１２階層１.
QString full(int n)
{
    return platform::textfold::toFullWidth(QString::number(n));
}

// An absent number is stored as Null, which stays distinct from a stored 0.
Value shortValue(const Short& v) { return v ? Value(*v) : Value::null(); }
Value moneyValue(const Money& v) { return v ? Value(*v) : Value::null(); }
// Tests isNull, not isEmpty: a null QString becomes Null, while "" is stored as an empty text.
Value textValue(const QString& v) { return v.isNull() ? Value::null() : Value(v); }

Short toShort(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return std::nullopt;
    return int(v.toInt());
}
Money toMoney(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return std::nullopt;
    return v.toCurrency();
}
QString toText(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return QString();
    QString t = v.toText();
    // Keeps the difference between Null and an empty text on the way back in: a value that is not
    // Null must not end as a null QString, or textValue would store it as Null next time.
    if (t.isNull())
        t = QStringLiteral("");
    return t;
}

// One column: its name and how a row gives and takes its value.
struct Column {
    QString name;
    std::function<Value(const MeisaiRow&)> get;
    std::function<void(MeisaiRow&, const Value&)> set;
};

template <class M>
Column shortCol(const QString& name, M member)
{
    // The accessor returns a writable reference so that one lambda can serve both directions. The
    // cast only lets it accept a const row; the getter reads through it and changes nothing.
    return {name, [member](const MeisaiRow& r) { return shortValue(member(const_cast<MeisaiRow&>(r))); },
            [member](MeisaiRow& r, const Value& v) { member(r) = toShort(v); }};
}
template <class M>
Column moneyCol(const QString& name, M member)
{
    return {name, [member](const MeisaiRow& r) { return moneyValue(member(const_cast<MeisaiRow&>(r))); },
            [member](MeisaiRow& r, const Value& v) { member(r) = toMoney(v); }};
}
template <class M>
Column textCol(const QString& name, M member)
{
    return {name, [member](const MeisaiRow& r) { return textValue(member(const_cast<MeisaiRow&>(r))); },
            [member](MeisaiRow& r, const Value& v) { member(r) = toText(v); }};
}

// The position in this list is the column number used by rowValues, setRowValue and readStatement,
// so a column's name and accessor have to stay together in one entry. The list is built on first
// use and shared afterwards. The names must match the columns of 内訳明細, since they go into the
// SELECT and the insert as they stand.
const std::vector<Column>& columns()
{
    static const std::vector<Column> cols = [] {
        std::vector<Column> c;
        auto S = [&](const QString& n, auto m) { c.push_back(shortCol(n, m)); };
        auto Mo = [&](const QString& n, auto m) { c.push_back(moneyCol(n, m)); };
        auto T = [&](const QString& n, auto m) { c.push_back(textCol(n, m)); };
        S(QStringLiteral("階層コード１"), [](MeisaiRow& r) -> Short& { return r.kaisou1; });
        // The lambda captures k by value because it outlives the loop. Level k sits in pos[k - 1],
        // so 第１階層１ reads pos[0]. Levels 9 to 12 are appended at the end of the list.
        for (int k = 1; k <= 8; ++k)
            S(QStringLiteral("第") + full(k) + QStringLiteral("階層１"), [k](MeisaiRow& r) -> Short& { return r.pos[size_t(k - 1)]; });
        S(QStringLiteral("階層コード２"), [](MeisaiRow& r) -> Short& { return r.kaisou2; });
        for (int k = 1; k <= 7; ++k)
            S(QStringLiteral("第") + full(k) + QStringLiteral("階層２"),
              [k](MeisaiRow& r) -> Short& { return r.parent[size_t(k - 1)]; });
        S(QStringLiteral("出力順"), [](MeisaiRow& r) -> Short& { return r.order; });
        T(QStringLiteral("データ種別"), [](MeisaiRow& r) -> QString& { return r.dataKind; });
        S(QStringLiteral("下階層区分"), [](MeisaiRow& r) -> Short& { return r.childLevel; });
        T(QStringLiteral("下階層データ種別"), [](MeisaiRow& r) -> QString& { return r.childKind; });
        T(QStringLiteral("レコード属性"), [](MeisaiRow& r) -> QString& { return r.recordAttr; });
        T(QStringLiteral("改頁属性"), [](MeisaiRow& r) -> QString& { return r.pageAttr; });
        T(QStringLiteral("番無属性"), [](MeisaiRow& r) -> QString& { return r.noNumberAttr; });
        S(QStringLiteral("明細タイプ"), [](MeisaiRow& r) -> Short& { return r.meisaiType; });
        S(QStringLiteral("番号コード"), [](MeisaiRow& r) -> Short& { return r.numberCode; });
        T(QStringLiteral("部位名"), [](MeisaiRow& r) -> QString& { return r.buiName; });
        T(QStringLiteral("名称上"), [](MeisaiRow& r) -> QString& { return r.nameUpper; });
        T(QStringLiteral("名称下"), [](MeisaiRow& r) -> QString& { return r.nameLower; });
        T(QStringLiteral("摘要上"), [](MeisaiRow& r) -> QString& { return r.tekiyoUpper; });
        T(QStringLiteral("摘要下"), [](MeisaiRow& r) -> QString& { return r.tekiyoLower; });
        for (int g = 0; g < 3; ++g) {
            const QString n = full(g + 1);
            // Picks one of the three quantity groups. The accessors below copy G, and with it g,
            // since both are gone once the list is built: 数量２ comes from g = 1 and reads q[1].
            auto G = [g](MeisaiRow& r) -> QuantityGroup& { return r.q[size_t(g)]; };
            Mo(QStringLiteral("数量") + n, [G](MeisaiRow& r) -> Money& { return G(r).suryo; });
            S(QStringLiteral("小数表現") + n, [G](MeisaiRow& r) -> Short& { return G(r).shosu; });
            S(QStringLiteral("単位コード") + n, [G](MeisaiRow& r) -> Short& { return G(r).taniCode; });
            T(QStringLiteral("単位") + n, [G](MeisaiRow& r) -> QString& { return G(r).tani; });
            Mo(QStringLiteral("単価") + n, [G](MeisaiRow& r) -> Money& { return G(r).tanka; });
            Mo(QStringLiteral("金額") + n, [G](MeisaiRow& r) -> Money& { return G(r).kingaku; });
            T(QStringLiteral("単種目") + n, [G](MeisaiRow& r) -> QString& { return G(r).tanShumoku; });
            T(QStringLiteral("単科目") + n, [G](MeisaiRow& r) -> QString& { return G(r).tanKamoku; });
            T(QStringLiteral("単部位") + n, [G](MeisaiRow& r) -> QString& { return G(r).tanBui; });
            T(QStringLiteral("単材料") + n, [G](MeisaiRow& r) -> QString& { return G(r).tanZairyo; });
            T(QStringLiteral("単摘要") + n, [G](MeisaiRow& r) -> QString& { return G(r).tanTekiyo; });
            S(QStringLiteral("採用単区分") + n, [G](MeisaiRow& r) -> Short& { return G(r).saiyo; });
            T(QStringLiteral("掲載年月") + n, [G](MeisaiRow& r) -> QString& { return G(r).keisaiNengetsu; });
            T(QStringLiteral("掲載頁") + n, [G](MeisaiRow& r) -> QString& { return G(r).keisaiPage; });
        }
        T(QStringLiteral("備考上"), [](MeisaiRow& r) -> QString& { return r.bikouUpper; });
        T(QStringLiteral("備考下"), [](MeisaiRow& r) -> QString& { return r.bikouLower; });
        T(QStringLiteral("計表現前"), [](MeisaiRow& r) -> QString& { return r.keiBefore; });
        T(QStringLiteral("計表現後"), [](MeisaiRow& r) -> QString& { return r.keiAfter; });
        S(QStringLiteral("従属行数"), [](MeisaiRow& r) -> Short& { return r.juzokuRows; });
        Mo(QStringLiteral("別紙分母"), [](MeisaiRow& r) -> Money& { return r.bessiBunbo; });
        S(QStringLiteral("別紙分母小数"), [](MeisaiRow& r) -> Short& { return r.bessiShosu; });
        T(QStringLiteral("種目コード"), [](MeisaiRow& r) -> QString& { return r.shumokuCode; });
        T(QStringLiteral("科目コード"), [](MeisaiRow& r) -> QString& { return r.kamokuCode; });
        T(QStringLiteral("部位コード"), [](MeisaiRow& r) -> QString& { return r.buiCode; });
        T(QStringLiteral("材料コード"), [](MeisaiRow& r) -> QString& { return r.zairyoCode; });
        T(QStringLiteral("摘要コード"), [](MeisaiRow& r) -> QString& { return r.tekiyoCode; });
        T(QStringLiteral("集計コード"), [](MeisaiRow& r) -> QString& { return r.shukeiCode; });
        T(QStringLiteral("内外区分"), [](MeisaiRow& r) -> QString& { return r.naigai; });
        T(QStringLiteral("リストコード"), [](MeisaiRow& r) -> QString& { return r.listCode; });
        for (int u = 0; u < 3; ++u)
            T(QStringLiteral("Ｕコード") + full(u + 1), [u](MeisaiRow& r) -> QString& { return r.uCode[size_t(u)]; });
        S(QStringLiteral("人工数量１"), [](MeisaiRow& r) -> Short& { return r.jinko1; });
        S(QStringLiteral("人工数量２"), [](MeisaiRow& r) -> Short& { return r.jinko2; });
        S(QStringLiteral("業者コード１"), [](MeisaiRow& r) -> Short& { return r.gyosha1; });
        S(QStringLiteral("業者コード２"), [](MeisaiRow& r) -> Short& { return r.gyosha2; });
        S(QStringLiteral("均等割"), [](MeisaiRow& r) -> Short& { return r.kintou; });
        // The deeper levels follow after all other columns, own positions 9 to 12 first, then
        // parent positions 8 to 11. Moving them up beside the first levels would shift the number
        // of every column in between.
        for (int k = 9; k <= 12; ++k)
            S(QStringLiteral("第") + full(k) + QStringLiteral("階層１"), [k](MeisaiRow& r) -> Short& { return r.pos[size_t(k - 1)]; });
        for (int k = 8; k <= 11; ++k)
            S(QStringLiteral("第") + full(k) + QStringLiteral("階層２"),
              [k](MeisaiRow& r) -> Short& { return r.parent[size_t(k - 1)]; });
        return c;
    }();
    return cols;
}

// An absent level counts as 0 in a key, the same value MeisaiCount_Chk gives to the levels below
// the current one.
qint16 key16(const Short& v) { return qint16(v.value_or(0)); }

} // namespace

const QStringList& statementColumns()
{
    static const QStringList names = [] {
        QStringList n;
        for (const Column& c : columns())
            n << c.name;
        return n;
    }();
    return names;
}

// Resizes `out` to the column count and overwrites every slot, so a caller can pass the same
// buffer for row after row.
void rowValues(const MeisaiRow& r, std::vector<Value>& out)
{
    const auto& cols = columns();
    out.resize(cols.size());
    for (size_t i = 0; i < cols.size(); ++i)
        out[i] = cols[i].get(r);
}

// `column` must be an index into statementColumns(). A Null value clears the member.
void setRowValue(MeisaiRow& r, int column, const Value& v)
{
    columns()[size_t(column)].set(r, v);
}

// Slot 0 is the line's level and slots 1 to 8 its first eight level numbers, the layout
// findPosition builds from P[0] to P[8].
Statement::Key Statement::posKey(const MeisaiRow& r)
{
    Key k;
    k.v[0] = key16(r.kaisou1);
    for (size_t i = 0; i < 8; ++i)
        k.v[i + 1] = key16(r.pos[i]);
    return k;
}

// Slot 0 is 階層コード２, slots 1 to 7 the parent's levels and slot 8 出力順. These are the nine columns
// statementOrderSql sorts by.
Statement::Key Statement::parentKey(const MeisaiRow& r)
{
    Key k;
    k.v[0] = key16(r.kaisou2);
    for (size_t i = 0; i < 7; ++i)
        k.v[i + 1] = key16(r.parent[i]);
    k.v[8] = key16(r.order);
    return k;
}

void Statement::index(int i)
{
    // The keys are taken from the row as it is now. If a key column of a stored line changes
    // later, the hashes still hold the old key until reindex runs.
    const MeisaiRow& r = rows_[size_t(i)];
    // A key taken already stays with its first line.
    for (auto [hash, key] : {std::pair{&byPos_, posKey(r)}, std::pair{&byParent_, parentKey(r)}})
        if (!hash->contains(key))
            hash->insert(key, i);
}

// Answers the line's index in rows(), which is also the number that findPosition and nextSibling
// return.
int Statement::add(MeisaiRow r)
{
    rows_.push_back(std::move(r));
    const int i = int(rows_.size()) - 1;
    index(i);
    return i;
}

int Statement::findPosition(const LevelPos& p) const
{
    Key k;
    // Relies on KaisouKey_Set having copied P into kaisou1 and pos, so that a LevelPos and the row
    // made from it give equal keys. Answers -1 when no line has the position.
    for (size_t i = 0; i < 9; ++i)
        k.v[i] = qint16(p.P[i]);
    return byPos_.value(k, -1);
}

int Statement::nextSibling(int i) const
{
    Key k = parentKey(rows_[size_t(i)]);
    k.v[8] = qint16(k.v[8] + 1);
    return byParent_.value(k, -1);
}

// Goes through the lines in the order they were added, so where two share a key the earlier one
// holds it again.
void Statement::reindex()
{
    byPos_.clear();
    byParent_.clear();
    for (int i = 0; i < int(rows_.size()); ++i)
        index(i);
}

void Statement::clear()
{
    // The hashes hold row numbers, so they have to be emptied together with the rows.
    rows_.clear();
    byPos_.clear();
    byParent_.clear();
}

// Replaces the whole table: the old lines are deleted and all rows inserted in one transaction, so
// a failure in between leaves the former contents in place. The error is passed on to the caller.
void Statement::store(Connection& work) const
{
    work.beginWriteTrans();
    try {
        work.execute(QStringLiteral("DELETE FROM 内訳明細"));
        std::vector<Value> buf;
        work.bulkInsert(QStringLiteral("内訳明細"), statementColumns(), rows_.size(), [&](size_t i) {
            // One buffer serves every row, so the returned span is valid only until the next call
            // of this callback.
            rowValues(rows_[i], buf);
            return std::span<const Value>(buf);
        });
        work.commitTrans();
    } catch (...) {
        // The transaction may already be closed when the error arrives, and a rollback is made
        // only while one is open. Then the original error is rethrown.
        if (work.inTransaction())
            work.rollbackTrans();
        throw;
    }
}

// 階層コード２ leads the sort, so all lines of level 1 come before those of level 2. Within a level,
// lines of the same parent stand together by 出力順.
QString statementOrderSql()
{
    return QStringLiteral("SELECT ") + statementColumns().join(QStringLiteral(", "))
           + QStringLiteral(" FROM 内訳明細 ORDER BY 階層コード２, 第１階層２, 第２階層２, 第３階層２, 第４階層２, 第５階層２, "
                            "第６階層２, 第７階層２, 出力順");
}

std::vector<MeisaiRow> readStatement(Connection& work)
{
    std::vector<MeisaiRow> out;
    // The count only sizes the vector in advance; the loop below reads until the query ends.
    out.reserve(size_t(work.scalar(QStringLiteral("SELECT COUNT(*) FROM 内訳明細")).toInt()));
    auto rs = work.query(statementOrderSql());
    const int n = rs->fieldCount();
    const auto& cols = columns();
    while (!rs->eof()) {
        MeisaiRow& r = out.emplace_back();
        // Field i belongs to column i because the SELECT lists statementColumns() in order. Null
        // fields come back as absent numbers and null texts, just as store wrote them.
        for (int i = 0; i < n; ++i)
            cols[size_t(i)].set(r, rs->value(i));
        rs->moveNext();
    }
    return out;
}

} // namespace modOutTrv
