#include "reports/conditions/name_cut.h"

#include "app/schema/builder.h"
#include "app/schema/databases.h"
#include "common/sjis_text.h"
#include "platform/db/keyed_update.h"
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

const QString kWorkTable = QStringLiteral("WK_名称切詰");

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
    // Grouped by the columns they change, each group in one keyed update
    // (a joined update through a work table when it holds many rows).
    // Rows that share their keys are told apart by their names as stored.
    std::map<std::vector<int>, std::vector<std::vector<Value>>> groups;
    for (const Change& ch : changes) {
        std::vector<Value> r = ch.keys;
        for (const QString& cut : ch.cut)
            r.push_back(Value(cut));
        if (!s.uniqueKey)
            for (const QString& old : ch.old)
                r.push_back(Value(old));
        groups[ch.cols].push_back(std::move(r));
    }
    for (const auto& [cols, rows] : groups) {
        platform::db::KeyedUpdate u{s.table, s.keys, {}, {}, kWorkTable};
        for (int col : cols)
            u.columns << s.columns[col];
        if (!s.uniqueKey)
            u.matches = u.columns;
        platform::db::updateByKeys(c, u, rows);
    }
    return static_cast<long long>(changes.size());
}

} // namespace conditions
