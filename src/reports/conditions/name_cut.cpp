#include "reports/conditions/name_cut.h"

#include "app/schema/builder.h"
#include "app/schema/databases.h"
#include "common/sjis_text.h"
#include "platform/textfold.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace conditions {

using platform::Value;

namespace {

const platform::db::TableDef& projectTable(const QString& name)
{
    const auto* db = schema::systemDatabase(schema::kProjectTemplate);
    const auto* t = db ? db->def.table(name) : nullptr;
    if (!t)
        qFatal("the project schema has no table %s", qPrintable(name));
    return *t;
}
const platform::db::TableDef& projectTable(const char16_t* name) { return projectTable(QString::fromUtf16(name)); }

// `規格名称２` onward as the table has them, in ascending order.
QStringList furtherSpecColumns(const platform::db::TableDef& t)
{
    QStringList out;
    for (int n = 2; n <= 99; ++n)
        if (const auto* c = t.column(schema::numbered(u"規格名称", n)))
            out << c->name;
    return out;
}

bool isPrimaryKey(const platform::db::TableDef& t, const QStringList& keys)
{
    if (!t.primaryKey)
        return false;
    QSet<QString> a, b;
    for (const QString& k : t.primaryKey->columns)
        a.insert(platform::textfold::identifierFold(k));
    for (const QString& k : keys)
        b.insert(platform::textfold::identifierFold(k));
    return a == b;
}

NameCutStep step(const char16_t* table, QStringList columns, QStringList keys)
{
    const auto& t = projectTable(table);
    return NameCutStep{t.name, std::move(columns), keys, isPrimaryKey(t, keys)};
}

std::vector<NameCutStep> makeSteps()
{
    const QStringList b1{QStringLiteral("キー１")};
    const QStringList b2{QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("枝番")};
    const QStringList d9{QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３")};
    const QStringList e9{QStringLiteral("キー１"), QStringLiteral("キー２")};
    const QString siage = QStringLiteral("仕上名称"), kikaku = QStringLiteral("規格名称");
    return {
        step(u"O_仕上ﾘｽﾄB1", {siage}, b1),
        step(u"O_仕上ﾘｽﾄB1", {kikaku}, b1),
        step(u"O_仕上ﾘｽﾄB2", furtherSpecColumns(projectTable(u"O_仕上ﾘｽﾄB2")), b2),
        step(u"O_仕上拾Ｄ９", {siage}, d9),
        step(u"O_仕上拾Ｄ９", {kikaku}, d9),
        step(u"O_仕上拾D9TYPE", {siage}, d9),
        step(u"O_仕上拾D9TYPE", {kikaku}, d9),
        step(u"O_木材拾E9", {QStringLiteral("木材材料名称")}, e9),
        step(u"O_木材拾E9", {QStringLiteral("木材規格名称")}, e9),
        step(u"O_木材拾E9", {QStringLiteral("塗装名称")}, e9),
        step(u"O_木材拾E9", {QStringLiteral("塗装規格名称")}, e9),
        step(u"O_木材拾E91", furtherSpecColumns(projectTable(u"O_木材拾E91")), e9),
    };
}

} // namespace

const std::vector<NameCutStep>& nameCutSteps()
{
    static const std::vector<NameCutStep> steps = makeSteps();
    return steps;
}

namespace {

// A row whose names the cut changes: its keys, the changed columns (their
// index in the step) with the cut names and the names as stored.
struct Change {
    std::vector<Value> keys;
    std::vector<int> cols;
    std::vector<QString> cut, old;
};

// Rows changed one statement each; many rows go through a work table.
constexpr size_t kRowsByStatement = 64;
const QString kWorkTable = QStringLiteral("WK_名称切詰");

void updateRow(platform::db::Connection& c, const NameCutStep& s, const Change& ch)
{
    QStringList set, where;
    platform::db::Params params;
    for (size_t n = 0; n < ch.cols.size(); ++n) {
        set << s.columns[ch.cols[n]] + QStringLiteral(" = ?");
        params.push_back(Value(ch.cut[n]));
    }
    for (size_t k = 0; k < ch.keys.size(); ++k) {
        if (ch.keys[k].isNull()) {
            where << s.keys[static_cast<int>(k)] + QStringLiteral(" IS NULL");
        } else {
            where << s.keys[static_cast<int>(k)] + QStringLiteral(" = ?");
            params.push_back(ch.keys[k]);
        }
    }
    // Rows that share their keys are told apart by their names as stored.
    if (!s.uniqueKey) {
        for (size_t n = 0; n < ch.cols.size(); ++n) {
            where << s.columns[ch.cols[n]] + QStringLiteral(" COLLATE Japanese_BIN = ?");
            params.push_back(Value(ch.old[n]));
        }
    }
    c.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(s.table, set.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
              params);
}

// Rows of one set of changed columns, none with a Null key: loaded into a
// work table of the transaction and written by one joined update.
void updateRows(platform::db::Connection& c, const NameCutStep& s, const std::vector<const Change*>& rows)
{
    const platform::db::TableDef& source = projectTable(s.table);
    const std::vector<int>& cols = rows.front()->cols;
    platform::db::TableDef work;
    work.name = kWorkTable;
    QStringList names, set, on;
    auto add = [&](const QString& from, const QString& as) {
        platform::db::ColumnDef d = *source.column(from);
        d.name = as;
        d.nullable = true;
        d.identity = false;
        d.defaultValue.reset();
        d.defaultName.clear();
        work.columns.push_back(d);
        names << as;
    };
    for (int k = 0; k < s.keys.size(); ++k) {
        add(s.keys[k], QStringLiteral("k%1").arg(k));
        on << QStringLiteral("a.%1 = w.k%2").arg(s.keys[k]).arg(k);
    }
    for (size_t n = 0; n < cols.size(); ++n) {
        add(s.columns[cols[n]], QStringLiteral("n%1").arg(n));
        set << QStringLiteral("%1 = w.n%2").arg(s.columns[cols[n]]).arg(n);
        if (!s.uniqueKey) {
            add(s.columns[cols[n]], QStringLiteral("o%1").arg(n));
            on << QStringLiteral("a.%1 COLLATE Japanese_BIN = w.o%2").arg(s.columns[cols[n]]).arg(n);
        }
    }
    std::vector<std::vector<Value>> data;
    data.reserve(rows.size());
    for (const Change* ch : rows) {
        std::vector<Value> r = ch->keys;
        for (size_t n = 0; n < cols.size(); ++n) {
            r.push_back(Value(ch->cut[n]));
            if (!s.uniqueKey)
                r.push_back(Value(ch->old[n]));
        }
        data.push_back(std::move(r));
    }
    if (c.tableExists(kWorkTable))
        c.dropTable(kWorkTable);
    c.createTable(work);
    c.bulkInsert(kWorkTable, names, data);
    c.execute(QStringLiteral("UPDATE a SET %1 FROM %2 a JOIN %3 w ON %4")
                  .arg(set.join(QStringLiteral(", ")), s.table, kWorkTable, on.join(QStringLiteral(" AND "))));
    c.dropTable(kWorkTable);
}

} // namespace

long long cutNames(platform::db::Connection& c, const NameCutStep& s, int bytes)
{
    // Only rows with a name of more characters than half the limit can be
    // longer than it; a character is one or two bytes. The '.' keeps
    // trailing blanks counted.
    QStringList longer;
    for (const QString& col : s.columns)
        longer << QStringLiteral("LEN(%1 + '.') > %2").arg(col).arg(bytes / 2 + 1);
    const QString select = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                               .arg(s.keys.join(QStringLiteral(", ")), s.columns.join(QStringLiteral(", ")), s.table,
                                    longer.join(QStringLiteral(" OR ")));
    std::vector<Change> changes;
    {
        auto rs = c.query(select);
        const int nk = static_cast<int>(s.keys.size());
        for (; !rs->eof(); rs->moveNext()) {
            Change ch;
            for (int k = 0; k < nk; ++k)
                ch.keys.push_back(rs->value(k));
            for (int i = 0; i < static_cast<int>(s.columns.size()); ++i) {
                const Value v = rs->value(nk + i);
                if (v.isNull() || v.isEmpty())
                    continue;
                const QString text = v.toDisplayText();
                if (kyotu::SjisLenB(text) <= bytes)
                    continue;
                ch.cols.push_back(i);
                ch.cut.push_back(func::SjisCutB(text, bytes));
                ch.old.push_back(text);
            }
            if (!ch.cols.empty())
                changes.push_back(std::move(ch));
        }
    }
    if (changes.size() < kRowsByStatement) {
        for (const Change& ch : changes)
            updateRow(c, s, ch);
        return static_cast<long long>(changes.size());
    }
    // Many rows: grouped by the columns they change; a row with a Null key
    // is written on its own.
    std::map<std::vector<int>, std::vector<const Change*>> groups;
    for (const Change& ch : changes) {
        const bool nullKey = std::any_of(ch.keys.begin(), ch.keys.end(), [](const Value& v) { return v.isNull(); });
        if (nullKey)
            updateRow(c, s, ch);
        else
            groups[ch.cols].push_back(&ch);
    }
    for (const auto& [cols, rows] : groups) {
        if (rows.size() < kRowsByStatement)
            for (const Change* ch : rows)
                updateRow(c, s, *ch);
        else
            updateRows(c, s, rows);
    }
    return static_cast<long long>(changes.size());
}

} // namespace conditions
