// Translation of typical statements (a cache miss of the connection's
// statement cache): a short keyed SELECT, a wide join with a subquery, an
// UPDATE with parameters, on both dialects.
#include "platform/db/translator.h"
#include "platform/textfold.h"

#include <benchmark/benchmark.h>

using namespace platform::db;

namespace {

// Times the translator against a small schema held in memory, so no database is opened and only
// translation is measured. BM_Translate builds one catalogue per run and passes it to every
// translate call, which can look up tables, columns and qualifiers through the overrides.
class Catalog : public TranslatorCatalog {
public:
    Catalog()
    {
        // All three tables get the same 69 columns (7 text, 60 numbered, 2 typed), so a column
        // used by a statement is found whichever table its alias stands for.
        for (const char* t : {"O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2", "単位ﾏｽﾀｰ"}) {
            Table tab;
            tab.name = QString::fromUtf8(t);
            for (const char* c : {"仕上表部位ｺｰﾄﾞ", "仕上表仕上ｺｰﾄﾞ", "部位コード", "仕上コード", "単位ｺｰﾄﾞ", "単位名称", "Name"})
                tab.columns.push_back(ColumnInfo{QString::fromUtf8(c), SqlType::VarChar, 10, 0, 0, true, {}});
            for (int i = 1; i <= 60; ++i) // a wide table, as the finish lists are
                tab.columns.push_back(ColumnInfo{QStringLiteral("規格名称%1").arg(i), SqlType::VarChar, 40, 0, 0, true, {}});
            tab.columns.push_back(ColumnInfo{QStringLiteral("枝番"), SqlType::Int, 0, 0, 0, true, {}});
            tab.columns.push_back(ColumnInfo{QStringLiteral("単価"), SqlType::Money, 0, 0, 0, true, {}});
            tables_.push_back(std::move(tab));
        }
    }
    std::optional<QString> resolveTable(const QString&, const QString& name) override
    {
        // Both sides are folded before comparing, and the stored spelling is returned because
        // tableColumns compares exactly.
        const QString f = platform::textfold::identifierFold(name);
        for (const Table& t : tables_)
            if (platform::textfold::identifierFold(t.name) == f)
                return t.name;
        return std::nullopt;
    }
    // The pointer leads into tables_, which is filled only in the constructor, so it holds for the
    // catalogue's lifetime.
    const std::vector<ColumnInfo>* tableColumns(const QString&, const QString& stored) override
    {
        for (const Table& t : tables_)
            if (t.name == stored)
                return &t.columns;
        return nullptr;
    }
    QString qualifierFor(const QString&) override { return QStringLiteral("d2"); }
    QString qualifierForFile(const QString&) override { return QStringLiteral("f1"); }

private:
    struct Table {
        QString name;
        std::vector<ColumnInfo> columns;
    };
    std::vector<Table> tables_;
};

// The position here is the benchmark's first argument; a new statement also needs its index in
// ArgsProduct. The UPDATE writes 規格名称１ with a full-width digit where the catalogue has 規格名称1.
const char16_t* const kStatements[] = {
    u"SELECT * FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? ORDER BY 枝番",
    u"SELECT Sl.*, S2.規格名称1, S2.規格名称2, tm.単位名称, (SELECT 単位ｺｰﾄﾞ FROM Q80_単位ﾏｽﾀｰ.dbo.単位ﾏｽﾀｰ mk "
    u"WHERE mk.単位ｺｰﾄﾞ = LEFT(Sl.仕上表仕上ｺｰﾄﾞ, 1)) AS 科目_Z1 FROM ((O_仕上ﾘｽﾄB1 Sl LEFT JOIN O_仕上ﾘｽﾄB2 S2 "
    u"ON Sl.仕上表部位ｺｰﾄﾞ = S2.部位コード AND Sl.仕上表仕上ｺｰﾄﾞ = S2.仕上コード AND Sl.枝番 = S2.枝番) "
    u"LEFT JOIN Q80_単位ﾏｽﾀｰ.dbo.単位ﾏｽﾀｰ tm ON Sl.Name = tm.単位ｺｰﾄﾞ) WHERE (Sl.仕上表部位ｺｰﾄﾞ = ? "
    u"OR Sl.仕上表部位ｺｰﾄﾞ = ?) AND Sl.仕上表仕上ｺｰﾄﾞ = ? ORDER BY Sl.仕上表部位ｺｰﾄﾞ, Sl.仕上表仕上ｺｰﾄﾞ, Sl.枝番",
    u"UPDATE O_仕上ﾘｽﾄB2 SET 規格名称１ = ?, 規格名称２ = ?, 単価 = 単価 + ? WHERE 部位コード = ? AND 枝番 = ?",
};

void BM_Translate(benchmark::State& state)
{
    Catalog cat;
    // Prepared before the loop, so the UTF-16 conversion is not timed.
    const QString sql = QString::fromUtf16(kStatements[state.range(0)]);
    const Dialect d = state.range(1) ? Dialect::Postgres : Dialect::Sqlite;
    for (auto _ : state)
        benchmark::DoNotOptimize(translate(sql, d, cat));
}
// Six runs, three statements by two dialects: 1/0 is the join for SQLite, 1/1 the same for
// PostgreSQL.
BENCHMARK(BM_Translate)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
