// The timber take-off's room save and load and the timber summary work file,
// headless, each beside the bare operation it stands on:
// - a room of 300 lines read (room, lines and their extra spec rows, as the
//   screen opens it) against raw reads of the same rows: the room row, its
//   line rows and its spec rows (bar 2);
// - the room saved (one transaction: the room row updated, lines and spec
//   rows rewritten, detail codes kept in step) against a raw one-transaction
//   rewrite of the same rows: the room row updated, its line and spec rows
//   deleted and bulk inserted (bar 2);
// - Mokuzaihead.txt over 50,000 calculated lines against the bare sorted
//   query plus writing the same bytes with QFile (bar 2).
// The room runs on SQLite and, when TEV_TEST_PG names a server, on
// PostgreSQL; the work file is always local. Prints the times and ratios.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "bench_pg.h"
#include "timber/mokuzaihead.h"
#include "timber/rooms.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;

namespace {

constexpr int kLines = 300;
constexpr int kRuns = 15;
constexpr int kSummaryLines = 50000;

template <class F>
double best(F f)
{
    double b = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        b = std::min(b, t.nsecsElapsed() / 1e9);
    }
    return b;
}

void report(const char* what, double ours, double bare)
{
    std::printf("%-44s %9.4f s  bare %9.4f s  ratio %5.2f\n", what, ours, bare, bare > 0 ? ours / bare : 0.0);
}

void roomBench(Connection& c, const char* backend)
{
    timber::Room room;
    room.roomNo = QStringLiteral("101");
    std::vector<timber::Line> lines(kLines);
    for (int i = 0; i < kLines; ++i) {
        auto& l = lines[static_cast<size_t>(i)];
        l.materialCode = QStringLiteral("140001");
        l.materialName = QStringLiteral("杉 %1").arg(i);
        l.tate = QStringLiteral("45");
        l.yoko = QStringLiteral("90");
        l.length = QString::number(100 + i);
        l.count = QStringLiteral("2");
        if (i % 10 == 0)
            l.specNames[0] = QStringLiteral("特一等");
    }
    const long long key = timber::SaveRoom(c, room, timber::ListKind::Interior, lines, QStringLiteral("140"));
    const double open = best([&] {
        (void)timber::ReadRoom(c, key);
        (void)timber::ReadLines(c, key);
    });
    const double rawRead = best([&] {
        for (const char16_t* sql : {u"SELECT * FROM O_木材拾E1 WHERE キー１ = ?", u"SELECT * FROM O_木材拾E9 WHERE キー１ = ? ORDER BY キー２",
                                    u"SELECT * FROM O_木材拾E91 WHERE キー１ = ?"}) {
            auto rs = c.query(QString::fromUtf16(sql), {Value(key)});
            (void)rs->getRows();
        }
    });
    const double save = best([&] { timber::SaveRoom(c, room, timber::ListKind::Interior, lines, QStringLiteral("140")); });
    // The bare rewrite: the same stored rows (the room row's columns as they
    // stand, its lines and spec rows) written back in one transaction.
    const auto stored = [&](const char16_t* table, QStringList* cols) {
        auto rs = c.query(QStringLiteral("SELECT * FROM %1 WHERE キー１ = ?").arg(QString::fromUtf16(table)), {Value(key)});
        for (int i = 0; i < rs->fieldCount(); ++i)
            *cols << rs->field(i).name;
        const auto a = rs->getRows();
        std::vector<std::vector<Value>> rows(static_cast<size_t>(a.rowCount));
        for (int r = 0; r < a.rowCount; ++r)
            for (int f = 0; f < a.fieldCount; ++f)
                rows[static_cast<size_t>(r)].push_back(a.at(f, r));
        return rows;
    };
    QStringList roomCols, lineCols, specCols;
    const auto roomRow = stored(u"O_木材拾E1", &roomCols).front();
    const auto lineRows = stored(u"O_木材拾E9", &lineCols);
    const auto specRows = stored(u"O_木材拾E91", &specCols);
    QStringList sets;
    platform::db::Params roomParams;
    for (int i = 0; i < roomCols.size(); ++i) {
        if (roomCols[i] == u"キー１")
            continue;
        sets << roomCols[i] + QStringLiteral(" = ?");
        roomParams.push_back(roomRow[static_cast<size_t>(i)]);
    }
    roomParams.push_back(Value(key));
    const QString roomUpdate = QStringLiteral("UPDATE O_木材拾E1 SET %1 WHERE キー１ = ?").arg(sets.join(u", "));
    const double rawSave = best([&] {
        c.beginTrans();
        c.execute(roomUpdate, roomParams);
        c.execute(QStringLiteral("DELETE FROM O_木材拾E9 WHERE キー１ = ?"), {Value(key)});
        c.execute(QStringLiteral("DELETE FROM O_木材拾E91 WHERE キー１ = ?"), {Value(key)});
        c.bulkInsert(QStringLiteral("O_木材拾E9"), lineCols, lineRows);
        c.bulkInsert(QStringLiteral("O_木材拾E91"), specCols, specRows);
        c.commitTrans();
    });
    std::printf("[%s]\n", backend);
    report("room of 300 lines opened", open, rawRead);
    report("room of 300 lines saved", save, rawSave);
}

void summaryBench(const QString& folder)
{
    const QString path = folder + QStringLiteral("/WK.Q80");
    auto cs = app::JetSettings(path);
    cs.createIfMissing = true;
    auto w = Connection::open(cs);
    schema::createDatabase(*w, schema::systemDatabase(schema::kWorkFileTemplate)->def);
    std::vector<std::vector<Value>> rows;
    const QStringList cols = {QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                              QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("SEQNO"),
                              QStringLiteral("木材単位"), QStringLiteral("木材寸法縦"), QStringLiteral("木材寸法横"),
                              QStringLiteral("木材寸法長"), QStringLiteral("木材個所"), QStringLiteral("木材長さ計"),
                              QStringLiteral("木材材積計"), QStringLiteral("木材材料名称"), QStringLiteral("木材規格名称"),
                              QStringLiteral("木材場所名称")};
    for (int i = 0; i < kSummaryLines; ++i)
        rows.push_back({Value(0), Value(11), Value(QStringLiteral(" 1")), Value(QStringLiteral("  ")),
                        Value(QString::number(i / 50).rightJustified(4, u' ')), Value(i + 1),
                        Value(QString::number(1 + i % 6)), Value(platform::Currency::fromScaled(450)),
                        Value(platform::Currency::fromScaled(900)), Value(platform::Currency::fromScaled(30000 + (i % 7) * 1000)),
                        Value(2), Value(platform::Currency::fromScaled(60000)), Value(platform::Currency::fromScaled(243)),
                        Value(QStringLiteral("杉%1").arg(i % 400)), Value(QStringLiteral("特一等")), Value(QStringLiteral("1階"))});
    w->bulkInsert(QStringLiteral("C_木材拾E9"), cols, rows);
    const QString out = folder + QStringLiteral("/Mokuzaihead.txt");
    const double ours = best([&] { mokuzai::Mokuzaihead_Create(*w, nullptr, {}, nullptr, out); });
    QFile f(out);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    f.close();
    const double bare = best([&] {
        auto rs = w->query(QStringLiteral("SELECT * FROM C_木材拾E9 WHERE 階ｺｰﾄﾞ1 <> 'ZZ' ORDER BY RTRIM(木材場所名称), RTRIM(木材材料名称), "
                                          "RTRIM(木材規格名称), 木材単位, 木材寸法縦, 木材寸法横, 木材寸法長"));
        (void)rs->getRows();
        QFile g(folder + QStringLiteral("/bare.txt"));
        g.open(QIODevice::WriteOnly);
        g.write(bytes);
    });
    std::printf("[local work file]\n");
    report("Mokuzaihead.txt over 50,000 lines", ours, bare);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    {
        auto s = bench::benchDatabase(Backend::Sqlite, dir.path(), QStringLiteral("Q80_木材B"));
        auto c = Connection::open(s);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_木材B")));
        roomBench(*c, "SQLite");
    }
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        const auto s = bench::pgSettings(QStringLiteral("Q80_木材B"));
        try {
            platform::db::dropDatabase(s);
        } catch (const platform::Error&) {
        }
        platform::db::createDatabase(s);
        auto c = Connection::open(s);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_木材B")));
        roomBench(*c, "PostgreSQL");
        c.reset();
        platform::db::dropDatabase(s);
    }
    summaryBench(dir.path());
    return 0;
}
