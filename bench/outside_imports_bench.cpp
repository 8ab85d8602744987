// The outside imports on generated files of 1,000 rooms × 10 parts: the
// cost-data file (Vantorix) and the building-estimating message file, each
// read and written into a fresh empty project in one transaction beside the
// same rows copied by bare INSERT … SELECT from the written project in one
// raw transaction (sqlite3; on PostgreSQL libpq between the two databases'
// schemas), the making of the empty project not timed; each reader alone
// beside the bare decoding and byte split of the same file; the conversion
// check MCCIsAllConverted over 10,000 pending codes beside as many probes of
// a hash set; and the building-estimating output of a by-part summary of
// 1,000 rooms × 10 parts beside its bare join query and one write of a file
// of the same size (and beside the bare reads of the three tables it joins,
// without the join, and the same write); and the same output of the
// calculation benchmark project summarised (2,000 rooms × 20 items) beside
// its bare join and write. With TEV_TEST_PG set the PostgreSQL half runs too. The
// ratios are printed last.
#include "app/schema/databases.h"
#include "bench_times.h"
#include "exchange/outside/conv_code.h"
#include "exchange/outside/conv_code_editor.h"
#include "exchange/outside/sekisan_input.h"
#include "exchange/outside/sekisan_message.h"
#include "exchange/outside/sekisan_rows.h"
#include "exchange/outside/vantorix/vantorix_read.h"
#include "exchange/outside/vantorix/vantorix_rows.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"
#include "finishlist/siryo_range.h"
#include "bare_pg.h"
#include "bench_pg.h"
#include "by_part_bench_project.h"
#include "raw_sqlite.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using platform::Value;
using platform::db::Connection;
using platform::db::ConnectionSettings;
namespace outside = exchange::outside;

namespace {

// Rooms per floor is taken as kRooms / kFloors in integer division, so kRooms has to stay a
// multiple of kFloors. With 1,005 rooms and 10 floors, the placement lists would leave out rooms
// 1,001 to 1,005 while the other generators would put them on floor 11.
constexpr int kRooms = 1000;
constexpr int kParts = 10;
constexpr int kFloors = 10;
// Codes for the conversion check. The constructor of Fixture splits them 6:3:1 over the three
// kinds of code, so 6,000, 3,000 and 1,000.
constexpr int kPending = 10000;

// Every line, the last one too, ends in CR LF. The text is encoded line by line, so the
// terminators are added as plain bytes.
QByteArray encodeLines(const QStringList& l)
{
    QByteArray out;
    for (const QString& line : l) {
        out += platform::cp932::encode(line);
        out += "\r\n";
    }
    return out;
}

// Ten floors of 100 rooms; each room ten finish lines over the six parts
// (floor 2, skirting 1, wall 3, ceiling 2, cornice 1, miscellaneous 1), the
// finishes repeating every 20 rooms; a fitting of each kind a room.
QByteArray vantorixFile()
{
    QStringList l;
    // Sections are positional: a header line, then its content. The sections that hold a list give
    // the number of entries first, and that number has to agree with the lines the loops below
    // add. An empty list is written as 0.
    l << QStringLiteral("[概要]") << QStringLiteral("1,本社ビル") << QStringLiteral("[階数]") << QStringLiteral("1,10,1")
      << QStringLiteral("[階高]") << QStringLiteral("3.5") << QStringLiteral("[構造]") << QStringLiteral("RC")
      << QStringLiteral("[主用途]") << QStringLiteral("事務所") << QStringLiteral("[通り芯]") << QStringLiteral("X1,0")
      << QStringLiteral("[外部建具]") << QString::number(kRooms);
    // arg() replaces every occurrence of the lowest marker, so one call fills both places: room 5
    // gives "1,AW-5,窓5,2,1800,1200".
    for (int r = 1; r <= kRooms; ++r)
        l << QStringLiteral("1,AW-%1,窓%1,2,1800,1200").arg(r);
    l << QStringLiteral("[内部建具]") << QString::number(kRooms);
    for (int r = 1; r <= kRooms; ++r)
        l << QStringLiteral("2,WD-%1,扉%1,1,900,2000").arg(r);
    l << QStringLiteral("[部屋配置]") << QString::number(kFloors);
    // Each floor entry is a name line followed by its room lines. Room numbers run on across
    // floors: the 7th room of floor 3 is (3 - 1) * 100 + 7 = 207, the same numbers the room list
    // below uses.
    for (int f = 1; f <= kFloors; ++f) {
        l << QStringLiteral("%1,%1F").arg(f);
        for (int r = 1; r <= kRooms / kFloors; ++r)
            l << QStringLiteral("%1,1").arg((f - 1) * (kRooms / kFloors) + r);
    }
    l << QStringLiteral("[部屋リスト]") << QString::number(kRooms);
    // Finish lines for each of the six parts, 10 in total, so this file carries as many finish
    // lines for each room as the other one does with kParts.
    const int perPart[6] = {2, 1, 3, 2, 1, 1};
    for (int r = 1; r <= kRooms; ++r) {
        // Name line, then a size line that varies with the room: room 8 gives 20 + 1 and 18 + 3,
        // hence "21,21,2.5".
        l << QStringLiteral("%1,事務室%1").arg(r) << QStringLiteral("%1,%2,2.5").arg(20 + r % 7).arg(18 + r % 5);
        // Each part writes its own line count before its lines. Room 21, third part, third line
        // gives "3,仕上3-3-1,t=3,m2". The room enters only as r % 20, so there are 10 × 20 = 200
        // distinct finish names behind 10,000 lines. The second part is the one measured in m.
        for (int p = 0; p < 6; ++p) {
            l << QString::number(perPart[p]);
            for (int k = 1; k <= perPart[p]; ++k)
                l << QStringLiteral("%1,仕上%2-%3-%4,t=%3,%5").arg(p + 1).arg(p + 1).arg(k).arg(r % 20).arg(p == 1 ? u"m" : u"m2");
        }
    }
    // The three dwelling sections are still written, each with a count of 0.
    l << QStringLiteral("[住戸配置]") << QStringLiteral("0") << QStringLiteral("[住戸リスト]") << QStringLiteral("0")
      << QStringLiteral("[住戸部屋リスト]") << QStringLiteral("0");
    return encodeLines(l);
}

// One line of 53 fields for each room and part: floor, room, part code,
// finish (repeating every 20 rooms), work type of the part, quantity, unit;
// in every fourth room each followed by two spec lines.
QByteArray sekisanFile()
{
    QStringList l;
    // Running line number, shared by main lines and spec lines so that the first field has no
    // gaps. It ends at 15,000: 10,000 main lines plus 250 rooms × 10 parts × 2 spec lines.
    int n = 0;
    for (int r = 1; r <= kRooms; ++r)
        for (int p = 1; p <= kParts; ++p) {
            // Starts as 53 empty strings. Fields not set below stay empty but keep their commas,
            // so the position of every later field holds.
            QStringList f(53);
            f[0] = QStringLiteral("%1").arg(++n, 8, 10, QLatin1Char('0'));
            f[7] = QStringLiteral("3");
            f[8] = QStringLiteral("事務所");
            f[9] = QStringLiteral("2");
            f[13] = QStringLiteral("1");
            // The subtraction keeps the last room of a floor on its floor: room 100 gives 99 / 100
            // + 1 = 1, room 101 gives 100 / 100 + 1 = 2.
            f[14] = QString::number((r - 1) / (kRooms / kFloors) + 1);
            f[15] = QStringLiteral("2");
            f[16] = QString::number(2000 + p * 10);
            f[22] = QStringLiteral("事務室");
            f[23] = QString::number(r);
            f[25] = QStringLiteral("1");
            f[27] = QStringLiteral("1");
            f[29] = QStringLiteral("00");
            // Code and name both depend on part and r % 20 only, so rooms 1 and 21 carry the same
            // finish. That makes 200 finishes for the whole file.
            f[31] = QStringLiteral("F%1-%2").arg(p).arg(r % 20);
            f[33] = QStringLiteral("仕上%1-%2").arg(p).arg(r % 20);
            f[34] = QStringLiteral("t=%1").arg(r % 20);
            f[39] = QString::number(10 + p);
            // Quantities run from 10.5 to 22.5, always with a decimal part.
            f[43] = QString::number(10 + r % 13) + QStringLiteral(".5");
            f[45] = p == 2 ? QStringLiteral("m") : QStringLiteral("m2");
            l << f.join(u',');
            // The test on r sits in the loop condition, so for three rooms out of four the body
            // never runs. The spec lines reuse the fields of the main line just written, and only
            // the running number, field 29 ("00" on the main line, then "01" and "02") and field
            // 34 change.
            for (int spec = 1; spec <= 2 && r % 4 == 0; ++spec) {
                f[0] = QStringLiteral("%1").arg(++n, 8, 10, QLatin1Char('0'));
                f[29] = QStringLiteral("0%1").arg(spec);
                f[34] = QStringLiteral("下地%1-%2").arg(spec).arg(r % 20);
                l << f.join(u',');
            }
        }
    // One more line end after the last line, so the file closes with an empty line.
    return encodeLines(l) + "\r\n";
}

// The floor for any reader of these files: decode each line and count its comma-separated fields,
// without interpreting them. Splitting the raw bytes at the line feed before decoding works
// because that byte is never the second half of a double-byte character in code page 932. The
// carriage return stays in the last field, which does not change the count.
void bareDecodeSplit(const QByteArray& file, benchmark::State& state)
{
    for (auto _ : state) {
        qsizetype fields = 0;
        for (const QByteArray& line : file.split('\n')) {
            const QString text = platform::cp932::decode(line);
            fields += text.split(QLatin1Char(',')).size();
        }
        benchmark::DoNotOptimize(fields);
    }
}

// The tables bareCopy and bareCopyPg copy, and dumpProject dumps. A table the import fills but
// this list lacks would make the bare copy cheaper and the printed ratio higher.
const char* const kVxTables[] = {"O_共通概要A11", "O_共通概要A12", "O_概要３", "科目名称", "部位名称", "O_建具拾１",
                                 "O_仕上ﾘｽﾄB1", "O_仕上拾Ｄ１", "O_仕上拾Ｄ９"};
// The same list for the building-estimating import. Its tables overlap with those above but are
// not the same set.
const char* const kSekiTables[] = {"O_共通概要A11", "O_共通概要A12", "O_概要２", "O_概要３", "科目名称", "部位名称",
                                   "O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2", "O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "O_部屋形状"};

// With TEV_OUTSIDE_DUMP set, every table an import writes, dumped to the
// file of that name and `suffix`: each row's columns in order, a table's
// rows sorted by their text (on SQLite with the rowid first, so the order
// rows were written in shows). For comparing what two builds store.
template <size_t N>
void dumpProject(Connection& c, const char* const (&tables)[N], const char* suffix)
{
    const QString out = qEnvironmentVariable("TEV_OUTSIDE_DUMP");
    if (out.isEmpty())
        return;
    QFile f(out + QString::fromLatin1(suffix));
    if (!f.open(QIODevice::WriteOnly))
        return;
    // Rowid exists only on SQLite, so a PostgreSQL dump has one column fewer and is to be compared
    // with another PostgreSQL dump.
    const bool sqlite = c.backend() == platform::db::Backend::Sqlite;
    QStringList all(std::begin(tables), std::end(tables));
    // Dumped in addition to the tables passed in. The bare copies do not include these three.
    all << QStringLiteral("オプションＶ４") << QStringLiteral("O_建物ﾀｲﾌﾟA4") << QStringLiteral("ﾀｲﾌﾟ名称");
    for (const QString& t : all) {
        auto rs = c.query((sqlite ? QStringLiteral("SELECT rowid, * FROM ") : QStringLiteral("SELECT * FROM ")) + t);
        QStringList rows;
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                // The value type goes in front of the text, so a number 1 and a text "1" show as
                // different, and null is kept apart from an empty text.
                const Value v = rs->value(i);
                cells << (v.isNull() ? QStringLiteral("<null>") : QString::number(int(v.type())) + QLatin1Char(':') + v.toDisplayText());
            }
            rows << cells.join(QChar(0x1f));
        }
        // The sort is by text, so a rowid of 10 comes before 2. That is the same in two dumps of
        // the same rows, which is what the comparison needs.
        rows.sort();
        f.write(t.toUtf8() + " " + QByteArray::number(rows.size()) + "\n" + rows.join(QLatin1Char('\n')).toUtf8() + "\n");
    }
}

// Shared data of the SQLite benchmarks, built once by fixture(). The generated files are member
// initialisers and so exist before the constructor body reads them. `dir` is declared first and
// therefore destroyed last of the members.
struct Fixture {
    QTemporaryDir dir;
    QByteArray vx = vantorixFile(), seki = sekisanFile();
    ModConvCode::ConvCode codes; // kind "2", pattern 1: every code of the file converted
    ModConvCode::ConvCode pending; // 10,000 pending codes, every one converted
    QSet<QString> probeSet;
    QStringList probes;
    outside::WorkTypeSettings workTypes;
    // The unit names are the two the generated files use. OutputFixture and PgFixture write the
    // same code and name pairs into their unit masters.
    std::vector<std::pair<QString, QString>> units{{QStringLiteral("1"), QStringLiteral("m2")}, {QStringLiteral("2"), QStringLiteral("m")}};

    // copyEmpty, bareCopy and the bare output benchmarks build the same path by hand, folder plus
    // name plus ".MDF", so a change here has to be made there as well.
    ConnectionSettings settings(const QString& db) const
    {
        ConnectionSettings s;
        s.database = db;
        s.file = dir.path() + QStringLiteral("/") + db + QStringLiteral(".MDF");
        return s;
    }
    // Creates the database, opens it and gives it the tables of the database kind `like`. The
    // caller owns the open connection. Dropping it leaves the file in the folder for a later open
    // by name.
    std::unique_ptr<Connection> make(const QString& db, const char16_t* like = schema::kProjectTemplate)
    {
        const ConnectionSettings cs = settings(db);
        platform::db::createDatabase(cs);
        auto c = Connection::open(cs);
        schema::createDatabase(*c, schema::databaseLike(like, db));
        return c;
    }
    // Gives a fresh project by copying a file instead of running the schema again for each
    // iteration. The old target is removed first because QFile::copy does not overwrite an
    // existing file and would leave the rows of the previous run in place.
    void copyEmpty(const QString& to) const
    {
        const QString target = dir.path() + QStringLiteral("/") + to + QStringLiteral(".MDF");
        QFile::remove(target);
        QFile::copy(dir.path() + QStringLiteral("/Q80_EMPTY.MDF"), target);
    }
    // Every pending code of `c` converted for kind "2", pattern 1, saved
    // through the editor and loaded again.
    static void convertAll(ModConvCode::ConvCode& c, Connection& conversion)
    {
        // The editor works on `c` itself. Its three tabs have to be filled before rowCount() and
        // setCell() are used on them, and rows count from 1.
        ModConvCode::ConvCodeEditor e(c, ModConvCode::kSekisanData, 1);
        for (int tab = 0; tab < 3; ++tab)
            e.fill(tab);
        // Codes cycle through 001 to 026, the codes given to workTypes in the constructor: row 1
        // gets 002, row 25 gets 026 and row 26 gets 001.
        for (int row = 1; row <= e.rowCount(0); ++row) {
            e.setCell(0, 5, row, QStringLiteral("20"));
            e.setCell(0, 7, row, QStringLiteral("%1").arg(row % 26 + 1, 3, 10, QLatin1Char('0')));
        }
        // The same cycle over six codes: row 5 gets 006, row 6 gets 001.
        for (int row = 1; row <= e.rowCount(1); ++row)
            e.setCell(1, 3, row, QStringLiteral("%1").arg(row % 6 + 1, 3, 10, QLatin1Char('0')));
        for (int row = 1; row <= e.rowCount(2); ++row)
            e.setCell(2, 2, row, QStringLiteral("1"));
        e.save(conversion);
        c.loadTables(conversion);
    }
    Fixture()
    {
        // The connection is closed at once, so that copyEmpty copies a file nobody has open. This
        // has to come before the first copyEmpty below.
        make(QStringLiteral("Q80_EMPTY")).reset();
        for (int k = 0; k < 26; ++k)
            workTypes[size_t(k)] = {QStringLiteral("工種%1").arg(k + 1), QStringLiteral("%1").arg(k + 1, 3, 10, QLatin1Char('0'))};
        auto conv = make(QStringLiteral("Q80_CONV"), schema::kCodeConversion);
        outside::SekisanReadError error;
        // Read for the codes it collects into `codes`; the returned table is dropped. writeSekisan
        // reads the file again and starts from these codes once they are converted.
        outside::ReadSekisanBytes(seki, codes, &error);
        convertAll(codes, *conv);
        // Of every ten numbers, 0 to 5 go to the first kind, 6 to 8 to the second and 9 to the
        // third. No code repeats within a kind: i % 9999 + 1 would return to 1 only at i = 9999,
        // and that number goes to the third kind.
        for (int i = 0; i < kPending; ++i) {
            if (i % 10 < 6)
                pending.MCCAddKoshu(QString::number(100000 + i), QString(), QString(), QString());
            else if (i % 10 < 9)
                pending.MCCAddBui(QString::number(i % 9999 + 1), QString());
            else
                pending.MCCAddTani(QStringLiteral("u%1").arg(i));
        }
        auto conv2 = make(QStringLiteral("Q80_CONV2"), schema::kCodeConversion);
        convertAll(pending, *conv2);
        // As many keys as there are pending codes, and every probe is a hit, since the set is
        // filled from the same list.
        for (int i = 0; i < kPending; ++i) {
            probes << QStringLiteral("2|1|%1").arg(i);
            probeSet.insert(probes.back());
        }
        // The written projects the bare copies read.
        copyEmpty(QStringLiteral("Q80_VW"));
        // `vw` and `sw` are closed when the constructor ends, so before any benchmark attaches the
        // two files.
        auto vw = Connection::open(settings(QStringLiteral("Q80_VW")));
        writeVantorix(*vw);
        dumpProject(*vw, kVxTables, ".vx.sqlite");
        copyEmpty(QStringLiteral("Q80_SW"));
        auto sw = Connection::open(settings(QStringLiteral("Q80_SW")));
        writeSekisan(*sw);
        dumpProject(*sw, kSekiTables, ".seki.sqlite");
    }
    // Parses the file and writes its rows, so the import benchmarks time both, while the bare copy
    // beside them has only the writing. `in` holds a pointer to the parsed file, which has to live
    // until the rows are written.
    void writeVantorix(Connection& c) const
    {
        outside::vantorix::VxReadError error;
        auto file = outside::vantorix::ReadVantorixBytes(vx, &error);
        outside::vantorix::VxRowsInput in;
        in.file = &*file;
        in.units = units;
        in.workTypes = workTypes;
        // One transaction around the whole import, like the single one in the bare copies.
        // Committing in smaller pieces would mostly measure commits.
        c.beginWriteTrans();
        outside::vantorix::WriteVantorixRows(c, in);
        c.commitTrans();
    }
    void writeSekisan(Connection& c) const
    {
        // A copy, because the reader takes the codes by non-const reference. Each run thus starts
        // from the same converted codes and the shared fixture stays unchanged.
        ModConvCode::ConvCode read = codes;
        outside::SekisanReadError error;
        const auto table = outside::ReadSekisanBytes(seki, read, &error);
        // Stops the whole program if a code of the file has no conversion, so that no time is
        // reported for such an import.
        if (!read.MCCIsAllConverted(ModConvCode::kSekisanData, QStringLiteral("1")))
            std::abort();
        // The date is fixed, so two runs or two builds are given the same input and their dumps
        // can be compared.
        outside::SekisanRowsInput in{&*table, &read, QStringLiteral("1"), QStringLiteral("読込"), workTypes, QDate(2026, 1, 1)};
        c.beginWriteTrans();
        outside::WriteSekisanRows(c, in);
        c.commitTrans();
    }
};

// Built on the first call. The benchmarks call it before their timing loop, which keeps the long
// setup out of the measured time.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The least work that stores the same rows: a fresh project, the written one attached as `w`, and
// one INSERT … SELECT for each table. Both files come from the same empty project, so SELECT *
// lines up column by column.
template <size_t N>
void bareCopy(benchmark::State& state, const char* written, const char* const (&tables)[N])
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.copyEmpty(QStringLiteral("Q80_P"));
        sqlite3* db = bench::raw::open(f.dir.path() + QStringLiteral("/Q80_P.MDF"));
        bench::raw::exec(db, QStringLiteral("ATTACH DATABASE '%1/%2.MDF' AS w").arg(f.dir.path(), QString::fromUtf8(written)));
        state.ResumeTiming();
        // Takes the write lock at the start and keeps the inserts in one transaction.
        bench::raw::exec(db, QStringLiteral("BEGIN IMMEDIATE"));
        // The condition that is always true keeps SQLite from its transfer optimisation, which
        // applies only to a plain SELECT * without WHERE and moves records over without decoding
        // them. With it the comparison would be with a file copy and not with inserting rows.
        for (const char* t : tables)
            bench::raw::exec(db, QStringLiteral("INSERT INTO \"%1\" SELECT * FROM w.\"%1\" WHERE 1 = 1").arg(QString::fromUtf8(t)));
        bench::raw::exec(db, QStringLiteral("COMMIT"));
        state.PauseTiming();
        // Closed outside the timing, and before the next iteration replaces the file.
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

void BM_VxRead(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        outside::vantorix::VxReadError error;
        benchmark::DoNotOptimize(outside::vantorix::ReadVantorixBytes(f.vx, &error));
    }
}
void BM_VxBareDecodeSplit(benchmark::State& state) { bareDecodeSplit(fixture().vx, state); }

void BM_SekiRead(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // A new, empty code table for each iteration, so that every read has to collect all the
        // codes again. With a reused one, later iterations would meet codes already known.
        ModConvCode::ConvCode c;
        outside::SekisanReadError error;
        benchmark::DoNotOptimize(outside::ReadSekisanBytes(f.seki, c, &error));
    }
}
void BM_SekiBareDecodeSplit(benchmark::State& state) { bareDecodeSplit(fixture().seki, state); }

void BM_VxImport(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.copyEmpty(QStringLiteral("Q80_P"));
        auto p = Connection::open(f.settings(QStringLiteral("Q80_P")));
        state.ResumeTiming();
        f.writeVantorix(*p);
    }
}
void BM_VxBareInsertSelect(benchmark::State& state) { bareCopy(state, "Q80_VW", kVxTables); }

void BM_SekiImport(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.copyEmpty(QStringLiteral("Q80_P"));
        auto p = Connection::open(f.settings(QStringLiteral("Q80_P")));
        state.ResumeTiming();
        f.writeSekisan(*p);
    }
}
void BM_SekiBareInsertSelect(benchmark::State& state) { bareCopy(state, "Q80_SW", kSekiTables); }

void BM_IsAllConverted(benchmark::State& state)
{
    // `pending` is fully converted, so there is no unconverted code at which the check could stop
    // early.
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.pending.MCCIsAllConverted(ModConvCode::kSekisanData, QStringLiteral("1")));
}
// Each hit adds 1. The sum goes to DoNotOptimize so that the compiler cannot drop the lookups.
void BM_BareHashProbes(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        int found = 0;
        for (const QString& p : f.probes)
            found += f.probeSet.contains(p);
        benchmark::DoNotOptimize(found);
    }
}

// ---- the output: a by-part summary of 1,000 rooms × 10 parts ----

// The finish-list columns the summaries' lines fill.
const QStringList kFinishListColumns = {QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("連番"), QStringLiteral("枝番"),
                                        QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("仕上名称"),
                                        QStringLiteral("規格名称"), QStringLiteral("単位"), QStringLiteral("変換係数"), QStringLiteral("振替科目"),
                                        QStringLiteral("仕上名称ｺｰﾄﾞ科目")};

// Writes the state a by-part summary leaves: 200 columns (10 parts × 20 finishes), each with its
// finish-list line, and 10,000 cells that point to them. It is used on both SQLite and PostgreSQL,
// so the two outputs work on the same rows.
void fillSummary(Connection& c)
{
    c.beginWriteTrans();
    // Class 11 is the class every column and cell below refers to. The subject 010 added further
    // down is the one the finish lines name.
    c.execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称, SEQNO) VALUES ('2', 11, '事務所', 1)"));
    for (int f = 1; f <= kFloors; ++f)
        c.execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (?, ?, 1)"), {f, QString::number(f)});
    c.execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '01', '010', '000', '内装')"));
    std::vector<std::vector<Value>> lines, axes, cells;
    int key = 0;
    // `key` numbers the columns from 1 to 200 and serves the finish-list line too. Part 3 with k =
    // 5 gets (3 - 1) * 20 + 5 + 1 = 46.
    for (int p = 1; p <= kParts; ++p)
        for (int k = 0; k < 20; ++k) {
            const QString part = QStringLiteral("%1").arg(p * 10, 3, 10, QLatin1Char('0'));
            const QString finish = QStringLiteral("%1").arg(k + 1, 10, 10, QLatin1Char('0'));
            ++key;
            // The values follow the order of kFinishListColumns, twelve of each. The unit is the
            // code "1", which the unit master turns into m2.
            lines.push_back({QStringLiteral("2"), key, key, 1, part, finish, QStringLiteral("仕上%1-%2").arg(p).arg(k),
                             QStringLiteral("t=%1").arg(k), QStringLiteral("1"), QString(), QStringLiteral("010"), QStringLiteral("010")});
            // The closing 1 marks the first block of the column. kOutputJoin asks for that block,
            // and there is one for each column, so a cell is matched once.
            axes.push_back({0, QStringLiteral("1"), 11, part, finish, key, QStringLiteral("部位%1").arg(p), 1});
        }
    for (int r = 1; r <= kRooms; ++r)
        for (int p = 1; p <= kParts; ++p) {
            // The cell works out its column number again from part and finish instead of looking
            // it up: room 25 has k = 5, so its part 3 cell points to 46, as numbered above. If the
            // two formulas part ways, kOutputJoin loses or mismatches cells.
            const int k = r % 20;
            cells.push_back({0, QStringLiteral("1"), 11, QString::number((r - 1) / (kRooms / kFloors) + 1), QString::number(r),
                             QStringLiteral("事務室"), 1, QStringLiteral("%1").arg(p * 10, 3, 10, QLatin1Char('0')),
                             QStringLiteral("%1").arg(k + 1, 10, 10, QLatin1Char('0')), 10.0 + r % 13, (p - 1) * 20 + k + 1});
        }
    c.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"),
                 kFinishListColumns, lines);
    c.bulkInsert(QStringLiteral("部位別集計横軸"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("部位コード"),
                  QStringLiteral("仕上コード"), QStringLiteral("横軸ＮＯ"), QStringLiteral("部位名称"), QStringLiteral("仕上リスト内連番")},
                 axes);
    c.bulkInsert(QStringLiteral("部位別集計縦軸"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分コード"), QStringLiteral("階コード"),
                  QStringLiteral("部屋コード"), QStringLiteral("部屋名称"), QStringLiteral("個所"), QStringLiteral("部位コード"),
                  QStringLiteral("仕上コード"), QStringLiteral("数量"), QStringLiteral("横軸ＮＯ")},
                 cells);
    c.commitTrans();
}

// The bare join of the output: the cells of pass 0 with their finish-list
// line and the first block of their column.
const QString kOutputJoin = QStringLiteral(
    "SELECT v.\"階コード\", v.\"部屋コード\", v.\"部屋名称\", v.\"個所\", v.\"部位コード\", v.\"仕上コード\", v.\"数量\", "
    "h.\"部位名称\", b.\"仕上名称\", b.\"規格名称\", b.\"単位\", b.\"変換係数\", b.\"振替科目\" FROM \"部位別集計縦軸\" v "
    "JOIN \"部位別集計横軸\" h ON h.\"タイプ区分\" = v.\"タイプ区分\" AND h.\"内外区分\" = v.\"内外区分\" "
    "AND h.\"仕上区分ｺｰﾄﾞ\" = v.\"仕上区分コード\" AND h.\"横軸ＮＯ\" = v.\"横軸ＮＯ\" AND h.\"仕上リスト内連番\" = 1 "
    "LEFT JOIN \"O_仕上ﾘｽﾄB1\" b ON b.\"仕上表部位ｺｰﾄﾞ\" = v.\"部位コード\" AND b.\"仕上表仕上ｺｰﾄﾞ\" = v.\"仕上コード\" "
    "WHERE v.\"タイプ区分\" = 0 ORDER BY v.\"階コード\", v.\"部屋コード\", v.\"横軸ＮＯ\"");
// The rows the output reads, table by table without the join: the lower
// bound of any way of building the file.
const QStringList kOutputReads = {QStringLiteral("SELECT * FROM \"部位別集計縦軸\" WHERE \"タイプ区分\" = 0"),
                                  QStringLiteral("SELECT * FROM \"部位別集計横軸\""), QStringLiteral("SELECT * FROM \"O_仕上ﾘｽﾄB1\"")};

// The summarised project and the unit master for the output benchmarks. The output is built once
// here to learn its size, so that the bare variants write a file just as long.
struct OutputFixture {
    std::unique_ptr<Connection> project, units;
    outside::PartRanges ranges = outside::PartRanges::of(finishlist::SiryoRange::defaults());
    qsizetype bytes = 0;
    explicit OutputFixture(Fixture& f)
    {
        project = f.make(QStringLiteral("Q80_OUT"));
        fillSummary(*project);
        units = f.make(QStringLiteral("Q80_UNITS"), schema::kUnitMaster);
        units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('1', 'm2'), ('2', 'm')"));
        bytes = outside::BuildMessageFile(*project, *project, *units, ranges).bytes.size();
    }
};

// fixture() is finished before `o` is, so at exit `o` is destroyed first and its connections close
// before the temporary folder is deleted.
OutputFixture& outputFixture()
{
    static OutputFixture o(fixture());
    return o;
}

// Replaces the file on each call. A failed open or a short write ends the program, so that no time
// is reported for output that was not written.
void writeOut(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        std::abort();
}

// The output of the project of `o` written to `file` of the fixture's folder.
template <class Output>
void runOutput(benchmark::State& state, Output& o, const QString& file)
{
    Fixture& f = fixture();
    // Building the message file and writing it are both timed. The template accepts either output
    // fixture, as both have project, units and ranges.
    for (auto _ : state)
        writeOut(f.dir.path() + u'/' + file, outside::BuildMessageFile(*o.project, *o.project, *o.units, o.ranges).bytes);
}

// The bare join `sql` over the SQLite file `db` and one write of `bytes`
// bytes to `file`, both in the fixture's folder.
void runBareJoin(benchmark::State& state, qsizetype bytes, const QString& db, const QString& sql, const QString& file)
{
    Fixture& f = fixture();
    // Filler of the right length, made once before the loop: only the cost of writing that many
    // bytes matters here. The connection is opened before the loop as well.
    const QByteArray same(bytes, 'x');
    sqlite3* c = bench::raw::open(f.dir.path() + u'/' + db);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::raw::readAll(c, sql, 0));
        writeOut(f.dir.path() + u'/' + file, same);
    }
    sqlite3_close(c);
}

void BM_Output(benchmark::State& state) { runOutput(state, outputFixture(), QStringLiteral("out.csv")); }

void BM_OutputBare(benchmark::State& state)
{
    // Asking for `bytes` builds the fixture, and with it the database file that runBareJoin then
    // opens.
    runBareJoin(state, outputFixture().bytes, QStringLiteral("Q80_OUT.MDF"), kOutputJoin, QStringLiteral("bare.csv"));
}

void BM_OutputBareReads(benchmark::State& state)
{
    Fixture& f = fixture();
    OutputFixture& o = outputFixture();
    const QByteArray same(o.bytes, 'x');
    sqlite3* db = bench::raw::open(f.dir.path() + QStringLiteral("/Q80_OUT.MDF"));
    for (auto _ : state) {
        for (const QString& sql : kOutputReads)
            benchmark::DoNotOptimize(bench::raw::readAll(db, sql, 0));
        writeOut(f.dir.path() + QStringLiteral("/bare.csv"), same);
    }
    sqlite3_close(db);
}

// ---- the output of the calculation benchmark project (2,000 rooms × 20
// finish items of five parts), summarised as the summary step leaves it,
// with its finish list ----

void fillCalcSummary(Connection& c)
{
    bench::bypart::fillProject(c);
    // The database handed in has no project schema of its own, so the tables needed beyond those
    // of fillProject are created here from the project template's definitions.
    const auto& def = bench::bypart::databaseDef(schema::kProjectTemplate);
    for (const char16_t* t : {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"O_概要２", u"科目名称", u"集計名称", u"ﾀｲﾌﾟ名称"})
        c.createTable(*def.table(QString::fromUtf16(t)));
    c.beginTrans();
    c.execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称, SEQNO) VALUES ('2', 11, '一般', 1)"));
    c.execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '01', '010', '000', '内装')"));
    std::vector<std::vector<Value>> lines;
    // One finish-list line for each item, under the part and finish codes from the same helper
    // functions as the benchmark project. kCalcOutputJoin is an inner join on those codes, so an
    // item without its line would lose its cells.
    for (int i = 0; i < bench::bypart::kItems; ++i)
        lines.push_back({QStringLiteral("2"), i + 1, i + 1, 1, bench::bypart::partCode(i), bench::bypart::finishCode(i),
                         QStringLiteral("ビニル床シート %1").arg(i + 1), QStringLiteral("t2.0"), QStringLiteral("2"), QString(),
                         QStringLiteral("010"), QStringLiteral("010")});
    c.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"),
                 kFinishListColumns, lines);
    c.commitTrans();
}

// The bare join of that output: the cells of pass 0 with their column's
// first block and their finish-list line, matched by side, class, part and
// finish code as the output matches them.
const QString kCalcOutputJoin = QStringLiteral(
    "SELECT v.\"階コード\", v.\"部屋コード\", v.\"部屋名称\", v.\"個所\", v.\"部位コード\", v.\"仕上コード\", v.\"数量\", "
    "h.\"部位名称\", b.\"仕上名称\", b.\"規格名称\", b.\"単位\", b.\"変換係数\", b.\"振替科目\" FROM \"部位別集計縦軸\" v "
    "JOIN \"部位別集計横軸\" h ON h.\"タイプ区分\" = v.\"タイプ区分\" AND h.\"内外区分\" = v.\"内外区分\" "
    "AND h.\"仕上区分ｺｰﾄﾞ\" = v.\"仕上区分コード\" AND h.\"部位コード\" = v.\"部位コード\" AND h.\"仕上コード\" = v.\"仕上コード\" "
    "AND h.\"仕上リスト内連番\" = 1 "
    "JOIN \"O_仕上ﾘｽﾄB1\" b ON b.\"仕上表部位ｺｰﾄﾞ\" = v.\"部位コード\" AND b.\"仕上表仕上ｺｰﾄﾞ\" = v.\"仕上コード\" "
    "WHERE v.\"タイプ区分\" = 0 ORDER BY v.\"仕上区分コード\", v.\"内外区分\", v.\"部位コード\", v.\"階コード\", v.\"部屋コード\"");

struct CalcOutputFixture {
    std::unique_ptr<Connection> project, units;
    outside::PartRanges ranges = outside::PartRanges::of(finishlist::SiryoRange::defaults());
    qsizetype bytes = 0;
    explicit CalcOutputFixture(Fixture& f)
    {
        // Fixture::make is not used, because fillCalcSummary creates the tables itself.
        const ConnectionSettings cs = f.settings(QStringLiteral("Q80_CALCOUT"));
        platform::db::createDatabase(cs);
        project = Connection::open(cs);
        fillCalcSummary(*project);
        // Opens the unit master OutputFixture has written and does not create it, hence the call
        // order in calcOutputFixture().
        units = Connection::open(f.settings(QStringLiteral("Q80_UNITS")));
        bytes = outside::BuildMessageFile(*project, *project, *units, ranges).bytes.size();
        // 2,000 rooms × 20 items are 40,000 cells. At no less than 100 bytes a line the file has
        // to reach 4,000,000 bytes, and a smaller one means that cells were left out.
        if (bytes < 40000 * 100)
            std::abort(); // every cell a line
    }
};

CalcOutputFixture& calcOutputFixture()
{
    outputFixture(); // the unit master
    static CalcOutputFixture o(fixture());
    return o;
}

void BM_CalcOutput(benchmark::State& state) { runOutput(state, calcOutputFixture(), QStringLiteral("outc.csv")); }

void BM_CalcOutputBare(benchmark::State& state)
{
    // As in BM_OutputBare, `bytes` is asked for first and so the database file exists when it is
    // opened.
    runBareJoin(state, calcOutputFixture().bytes, QStringLiteral("Q80_CALCOUT.MDF"), kCalcOutputJoin, QStringLiteral("barec.csv"));
}

// ---- PostgreSQL: the written projects and the fresh targets are databases
// of the test server (schemas of its database) ----

struct PgFixture {
    // The process id in each name keeps two runs on the same server apart. It is declared first
    // because the initialisers of the names below use it.
    QString pid = QString::number(QCoreApplication::applicationPid());
    QString vxWritten = QStringLiteral("oibench_vw_") + pid, sekiWritten = QStringLiteral("oibench_sw_") + pid,
            target = QStringLiteral("oibench_p_") + pid, out = QStringLiteral("oibench_o_") + pid,
            units = QStringLiteral("oibench_u_") + pid, calcOut = QStringLiteral("oibench_c_") + pid;
    std::unique_ptr<Connection> outProject, unitMaster, calcProject;
    PgFixture()
    {
        Fixture& f = fixture();
        {
            auto vw = fresh(vxWritten);
            f.writeVantorix(*vw);
            dumpProject(*vw, kVxTables, ".vx.pg");
            auto sw = fresh(sekiWritten);
            f.writeSekisan(*sw);
            dumpProject(*sw, kSekiTables, ".seki.pg");
        }
        outProject = fresh(out);
        fillSummary(*outProject);
        unitMaster = fresh(units, schema::kUnitMaster);
        unitMaster->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('1', 'm2'), ('2', 'm')"));
        // Not through fresh(), which would create the project tables that fillCalcSummary creates
        // itself.
        calcProject = Connection::open(bench::freshBenchDatabase(platform::db::Backend::Postgres, QString(), calcOut));
        fillCalcSummary(*calcProject);
    }
    ~PgFixture()
    {
        // The connections are closed before their databases are dropped. Each drop has its own try
        // block, so one failure neither keeps the others from being dropped nor lets an exception
        // leave the destructor.
        outProject.reset();
        unitMaster.reset();
        calcProject.reset();
        for (const QString& n : {vxWritten, sekiWritten, target, out, units, calcOut}) {
            try {
                platform::db::dropDatabase(bench::pgSettings(n));
            } catch (...) {
            }
        }
    }
    // The import and copy benchmarks call this again with the same target name in every iteration
    // and count on getting an empty project back each time.
    static std::unique_ptr<Connection> fresh(const QString& name, const char16_t* like = schema::kProjectTemplate)
    {
        auto c = Connection::open(bench::freshBenchDatabase(platform::db::Backend::Postgres, QString(), name));
        schema::createDatabase(*c, schema::databaseLike(like, name));
        return c;
    }
};

PgFixture& pgFixture()
{
    static PgFixture f;
    return f;
}

template <class Write>
void importPg(benchmark::State& state, Write write)
{
    // Fetched before the loop, so that building the PostgreSQL projects is not timed. Making the
    // target is excluded by the pause inside the loop.
    PgFixture& g = pgFixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto p = g.fresh(g.target);
        state.ResumeTiming();
        write(*p);
    }
}

template <size_t N>
void bareCopyPg(benchmark::State& state, const QString& written, const char* const (&tables)[N])
{
    PgFixture& g = pgFixture();
    for (auto _ : state) {
        state.PauseTiming();
        // Only the empty tables are wanted, so the connection is dropped and the copy runs on a
        // raw one.
        g.fresh(g.target).reset();
        auto pg = std::make_unique<bench::bare::RawPg>();
        // Both projects are schemas of one database, so with qualified names a single connection
        // can copy from one to the other. The names are looked up before the timing starts.
        const QByteArray from = pg->schemaOf(written), to = pg->schemaOf(g.target);
        state.ResumeTiming();
        pg->exec("BEGIN");
        for (const char* t : tables)
            pg->exec("INSERT INTO \"" + to + "\".\"" + t + "\" SELECT * FROM \"" + from + "\".\"" + t + "\"");
        pg->exec("COMMIT");
        state.PauseTiming();
        // The raw connection is gone before the next iteration makes the target anew.
        pg.reset();
        state.ResumeTiming();
    }
}

void BM_VxImportPg(benchmark::State& state)
{
    importPg(state, [](Connection& c) { fixture().writeVantorix(c); });
}
void BM_VxBareInsertSelectPg(benchmark::State& state) { bareCopyPg(state, pgFixture().vxWritten, kVxTables); }
void BM_SekiImportPg(benchmark::State& state)
{
    importPg(state, [](Connection& c) { fixture().writeSekisan(c); });
}
void BM_SekiBareInsertSelectPg(benchmark::State& state) { bareCopyPg(state, pgFixture().sekiWritten, kSekiTables); }

void BM_OutputPg(benchmark::State& state)
{
    Fixture& f = fixture();
    PgFixture& g = pgFixture();
    const outside::PartRanges ranges = outside::PartRanges::of(finishlist::SiryoRange::defaults());
    for (auto _ : state)
        writeOut(f.dir.path() + QStringLiteral("/outpg.csv"), outside::BuildMessageFile(*g.outProject, *g.outProject, *g.unitMaster, ranges).bytes);
}

void BM_OutputBarePg(benchmark::State& state)
{
    Fixture& f = fixture();
    PgFixture& g = pgFixture();
    // The length comes from the SQLite output, which is built from the same fillSummary rows.
    const QByteArray same(outputFixture().bytes, 'x');
    bench::bare::RawPg pg;
    // The join names its tables without a schema, so the connection has to be pointed at this
    // project first.
    pg.use(g.out);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pg.read({kOutputJoin}));
        writeOut(f.dir.path() + QStringLiteral("/barepg.csv"), same);
    }
}

void BM_OutputBareReadsPg(benchmark::State& state)
{
    Fixture& f = fixture();
    PgFixture& g = pgFixture();
    const QByteArray same(outputFixture().bytes, 'x');
    bench::bare::RawPg pg;
    pg.use(g.out);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pg.read(kOutputReads));
        writeOut(f.dir.path() + QStringLiteral("/barepg.csv"), same);
    }
}

void BM_CalcOutputPg(benchmark::State& state)
{
    Fixture& f = fixture();
    PgFixture& g = pgFixture();
    const outside::PartRanges ranges = outside::PartRanges::of(finishlist::SiryoRange::defaults());
    for (auto _ : state)
        writeOut(f.dir.path() + QStringLiteral("/outcpg.csv"),
                 outside::BuildMessageFile(*g.calcProject, *g.calcProject, *g.unitMaster, ranges).bytes);
}

void BM_CalcOutputBarePg(benchmark::State& state)
{
    Fixture& f = fixture();
    PgFixture& g = pgFixture();
    // Again the length of the SQLite output, made from the same fillCalcSummary rows.
    const QByteArray same(calcOutputFixture().bytes, 'x');
    bench::bare::RawPg pg;
    pg.use(g.calcOut);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pg.read({kCalcOutputJoin}));
        writeOut(f.dir.path() + QStringLiteral("/barecpg.csv"), same);
    }
}

} // namespace

// A fixed iteration count becomes part of the reported name, such as "BM_VxRead/iterations:5". The
// printRatio calls in main use these full names, so a changed count has to be changed there too.
BENCHMARK(BM_VxRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_VxBareDecodeSplit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SekiRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SekiBareDecodeSplit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_VxImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VxBareInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SekiImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SekiBareInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IsAllConverted)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_BareHashProbes)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_Output)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OutputBare)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OutputBareReads)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CalcOutput)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CalcOutputBare)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Registered at run time and not by macro, so that without the variable no PostgreSQL
    // benchmark runs and pgFixture(), which needs the server, is never built.
    if (!qEnvironmentVariableIsEmpty("TEV_TEST_PG")) {
        benchmark::RegisterBenchmark("BM_VxImportPg", BM_VxImportPg)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("BM_VxBareInsertSelectPg", BM_VxBareInsertSelectPg)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("BM_SekiImportPg", BM_SekiImportPg)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("BM_SekiBareInsertSelectPg", BM_SekiBareInsertSelectPg)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("BM_OutputPg", BM_OutputPg)->Unit(benchmark::kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("BM_OutputBarePg", BM_OutputBarePg)->Unit(benchmark::kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("BM_OutputBareReadsPg", BM_OutputBareReadsPg)->Unit(benchmark::kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("BM_CalcOutputPg", BM_CalcOutputPg)->Unit(benchmark::kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("BM_CalcOutputBarePg", BM_CalcOutputBarePg)->Unit(benchmark::kMillisecond)->Iterations(5);
    }
    // Handed to the run and then asked for the ratios, so it has to outlive the run.
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each call names the measured benchmark first and its bare counterpart second.
    reporter.printRatio("BM_VxRead/iterations:5", "BM_VxBareDecodeSplit/iterations:5");
    reporter.printRatio("BM_SekiRead/iterations:5", "BM_SekiBareDecodeSplit/iterations:5");
    reporter.printRatio("BM_VxImport/iterations:3", "BM_VxBareInsertSelect/iterations:3");
    reporter.printRatio("BM_SekiImport/iterations:3", "BM_SekiBareInsertSelect/iterations:3");
    reporter.printRatio("BM_IsAllConverted/iterations:20", "BM_BareHashProbes/iterations:20");
    reporter.printRatio("BM_Output/iterations:5", "BM_OutputBare/iterations:5");
    // The same output against the reads without the join; together with the ratio above it shows
    // how much of the bare time is the join itself.
    reporter.printRatio("BM_Output/iterations:5", "BM_OutputBareReads/iterations:5");
    reporter.printRatio("BM_CalcOutput/iterations:5", "BM_CalcOutputBare/iterations:5");
    // These calls are made even when the PostgreSQL benchmarks were not registered, so printRatio
    // is also given names without a result.
    reporter.printRatio("BM_VxImportPg/iterations:3", "BM_VxBareInsertSelectPg/iterations:3");
    reporter.printRatio("BM_SekiImportPg/iterations:3", "BM_SekiBareInsertSelectPg/iterations:3");
    reporter.printRatio("BM_OutputPg/iterations:5", "BM_OutputBarePg/iterations:5");
    reporter.printRatio("BM_OutputPg/iterations:5", "BM_OutputBareReadsPg/iterations:5");
    reporter.printRatio("BM_CalcOutputPg/iterations:5", "BM_CalcOutputBarePg/iterations:5");
    benchmark::Shutdown();
    return 0;
}
