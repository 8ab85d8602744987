// The other-project picker's two fills, each beside the bare operation it
// stands on, measured in the same run and alternated:
// - the folder combo of a data share of 1,000 folders (`Set_ImCombo`: the
//   walk, the Shift-JIS length check, the sort and the indents) against a
//   bare QDirIterator walk collecting the same folders' paths;
// - the project list of one folder from a register of 2,000 `DATATBL` rows
//   (`OtherGetDataTbl` and `ProjectList::fill`, which the grid shows)
//   against the bare SELECT of the same rows, every column read as text
//   (raw sqlite3; raw libpq on the server of TEV_TEST_PG when it is set),
//   and beside the same SELECT through the database layer, each value read
//   as text (what any reader of the layer pays).
// Prints the medians of the rounds (milliseconds) and the ratios.
#include "app/schema/system_tables.h"
#include "bare_pg.h"
#include "bench_pg.h"
#include "exchange/docking/doc_picker.h"
#include "platform/db/connection.h"
#include "raw_sqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;

namespace {

constexpr int kRounds = 9;
constexpr int kRegisterRows = 2000;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// 1,000 folders: 10 below DATA, each with 9 below it, each of those with
// 10 below it (10 + 90 + 900).
void makeFolders(const QString& data)
{
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 9; ++b)
            for (int c = 0; c < 10; ++c)
                QDir().mkpath(data + QStringLiteral("/現場%1/棟%2/工区%3").arg(a).arg(b).arg(c));
}

void fillRegister(Connection& kihon)
{
    kihon.createTable(schema::projectRegisterTable());
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < kRegisterRows; ++i)
        rows.push_back({Value(QStringLiteral("物件%1").arg(i, 4, 10, QLatin1Char('0'))),
                        Value(QStringLiteral("2026/%1/%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'))),
                        Value(QStringLiteral("\\\\(local)\\TEV8SVQZ\\QZ\\DATA\\")), Value(QString()), Value(QString()), Value(0)});
    kihon.beginTrans();
    kihon.bulkInsert(QStringLiteral("DATATBL"),
                     {QStringLiteral("物件名"), QStringLiteral("更新日付"), QStringLiteral("物件フォルダ"), QStringLiteral("物件管理番号"),
                      QStringLiteral("備考"), QStringLiteral("背景色")},
                     rows);
    kihon.commitTrans();
}

void registerRun(Backend backend, const QString& folder)
{
    const platform::db::ConnectionSettings cs =
        bench::freshBenchDatabase(backend, folder, QStringLiteral("bench_docpicker_%1").arg(QCoreApplication::applicationPid()));
    auto kihon = Connection::open(cs);
    fillRegister(*kihon);
    const QString sql = QStringLiteral("SELECT \"物件名\", \"更新日付\", \"物件フォルダ\" FROM \"DATATBL\"");
    sqlite3* raw = backend == Backend::Sqlite ? bench::raw::open(cs.file) : nullptr;
    std::unique_ptr<bench::bare::RawPg> pg;
    if (backend == Backend::Postgres) {
        pg = std::make_unique<bench::bare::RawPg>();
        pg->use(cs.database);
    }
    std::vector<double> list, read_, bare, layer;
    size_t shown = 0;
    long long read = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        docking::ProjectList l;
        const std::vector<docking::RegisterRow> stored = docking::OtherGetDataTbl(*kihon);
        read_.push_back(ms(t));
        l.fill(stored, QStringLiteral("\\\\(local)\\TEV8SVQZ\\QZ\\DATA\\"));
        list.push_back(ms(t));
        shown = l.rows().size();
        t.restart();
        read = raw ? bench::raw::readAll(raw, sql, 0) : pg->read({sql});
        bare.push_back(ms(t));
        // The same SELECT through the database layer, each value as text.
        t.restart();
        long long texts = 0;
        for (auto rs = kihon->query(sql); !rs->eof(); rs->moveNext())
            for (int f = 0; f < 3; ++f)
                texts += rs->value(f).toDisplayText().size();
        layer.push_back(ms(t));
        if (texts == 0)
            std::printf("no rows read\n");
    }
    if (raw)
        sqlite3_close(raw);
    pg.reset();
    kihon.reset();
    if (backend == Backend::Postgres)
        platform::db::dropDatabase(cs);
    const char* name = backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
    std::printf("register %s: %zu rows listed; list %.2f ms (of which the register read %.2f), bare SELECT %.2f ms (%lld read), "
                "ratio %.2f; the SELECT through the database layer %.2f ms, ratio to it %.2f\n",
                name, shown, median(list), median(read_), median(bare), read, median(list) / median(bare), median(layer),
                median(list) / median(layer));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    qputenv("TEV_DATA_ROOT", dir.path().toUtf8());
    const QString data = dir.path() + QStringLiteral("/TEV8SVQZ/QZ/DATA");
    makeFolders(data);

    std::vector<double> tree, bare;
    size_t items = 0, walked = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        items = docking::Set_ImCombo(QStringLiteral("\\\\(local)\\")).size();
        tree.push_back(ms(t));
        t.restart();
        QStringList paths;
        QDirIterator it(data, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        bare.push_back(ms(t));
        walked = size_t(paths.size());
    }
    std::printf("folders: %zu items (%zu folders walked); Set_ImCombo %.2f ms, bare QDirIterator %.2f ms, ratio %.2f\n", items,
                walked, median(tree), median(bare), median(tree) / median(bare));

    registerRun(Backend::Sqlite, dir.path());
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        registerRun(Backend::Postgres, dir.path());
    else
        std::printf("register PostgreSQL: TEV_TEST_PG not set\n");
    return 0;
}
