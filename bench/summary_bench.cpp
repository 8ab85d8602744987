// The summary step on 120,000 calculated lines (90,000 finish lines, 20,000
// timber lines with painting, 5,000 fitting bodies and 5,000 surroundings
// items; summary type 4, ten floors, two finish classes, the per-floor
// summary and the portions on), and on four times as many rooms (480,000
// lines): the whole step through the summary library,
// and beside it the bare operation it stands on, raw sqlite3 writing the same
// rows into the same tables (one prepared INSERT per table, one transaction;
// the values as the step stored them, the file opened as the layer opens it). Times are
// CPU seconds of the running thread in the fastest of the runs; the ratio
// step / raw is reported as "ratio". The runs are alternated rounds (9 at
// 120,000 lines, 2 at 480,000): the step first in even rounds, the raw
// write (of the rows the previous round's step wrote, the same each round)
// first in odd ones; beside the bests, the medians ("median_step_s",
// "median_raw_s"), the ratio of the medians ("median_ratio") and the
// rounds' ratio range ("ratio_lo", "ratio_hi"), printed as a line as well.
// On PostgreSQL likewise in 5 rounds, wall-clock seconds.
// The memory the step holds ("bytes_per_line"): the highest sum of the heap
// blocks the step had taken and not yet given back at any moment of the
// step (every block of the process counted by its usable size, the blocks
// given back during the step that were taken before it counted off), per
// calculated line, in a further run of the step after the timed ones, which
// starts with the page cache of the connection emptied (the pages the timed
// runs left there would be held again uncounted); the
// program ends with a failure when it is 512 bytes a line or more. Beside
// it, for information, the process's peak resident size during that run
// above its size before it, taken after the allocator gave back what it
// could ("rss_bytes_per_line").
// The page cache SQLite takes is heap like any other.
// A digest of every row the step wrote goes to the standard error, so that
// the results of two builds can be compared.
#include "bench_pg.h"
#include "bench_rounds.h"
#include "app/schema/databases.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"
#include "summaries/summary_step.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <string>
#include <unistd.h>

// Every heap block of the process goes through these: while a count is on,
// each block taken adds its usable size and each given back subtracts it,
// and the highest sum is kept. Off, they only pass the call on.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<bool> heapCounting{false};
std::atomic<long long> heapNow{0}, heapPeak{0};

void heapTaken(void* p)
{
    if (!p || !heapCounting.load(std::memory_order_relaxed))
        return;
    const auto size = static_cast<long long>(malloc_usable_size(p));
    const long long now = heapNow.fetch_add(size, std::memory_order_relaxed) + size;
    long long peak = heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}
void heapGiven(void* p)
{
    if (p && heapCounting.load(std::memory_order_relaxed))
        heapNow.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

// The highest heap the call held above what was held when it began.
template <class F>
long long heapPeakOf(F&& f)
{
    heapNow = 0;
    heapPeak = 0;
    heapCounting = true;
    f();
    heapCounting = false;
    return heapPeak.load();
}
} // namespace

extern "C" {
void* malloc(size_t n) noexcept
{
    void* p = __libc_malloc(n);
    heapTaken(p);
    return p;
}
void* calloc(size_t n, size_t size) noexcept
{
    void* p = __libc_calloc(n, size);
    heapTaken(p);
    return p;
}
void* realloc(void* old, size_t n) noexcept
{
    heapGiven(old);
    void* p = __libc_realloc(old, n);
    // A failed move leaves the old block as it was.
    heapTaken(p ? p : (n ? old : nullptr));
    return p;
}
void free(void* p) noexcept
{
    heapGiven(p);
    __libc_free(p);
}
void* memalign(size_t alignment, size_t n) noexcept
{
    void* p = __libc_memalign(alignment, n);
    heapTaken(p);
    return p;
}
void* aligned_alloc(size_t alignment, size_t n) noexcept
{
    return memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) noexcept
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = memalign(alignment, n);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(size_t n) noexcept
{
    return memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), n);
}
void* pvalloc(size_t n) noexcept
{
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return memalign(page, (n + page - 1) / page * page);
}
}

using namespace platform;
using namespace platform::db;

namespace {

constexpr int kFloors = 10;
constexpr int kItemsPerRoom = 9;
constexpr int kTimberPerRoom = 2;

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

const DatabaseDef& databaseDef(const char16_t* name)
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(name))
            return db.def;
    std::abort();
}

const QStringList kWritten = {QStringLiteral("科目鑑"),         QStringLiteral("科目別集計ワーク"),
                              QStringLiteral("科目別集計ワーク2"), QStringLiteral("科目別集計"),
                              QStringLiteral("科目階鑑"),       QStringLiteral("科目別階別集計"),
                              QStringLiteral("部分別集計ワーク"), QStringLiteral("部分別集計ワーク2"),
                              QStringLiteral("部分別集計"),     QStringLiteral("部位別集計横軸"),
                              QStringLiteral("部位別集計縦軸"), QStringLiteral("部位別資料WK")};

void createTables(Connection& c)
{
    const DatabaseDef& work = databaseDef(schema::kWorkFileTemplate);
    for (const char* name : {"オプション", "オプションＶ２", "オプションＶ４", "O_概要３", "O_概要２", "O_建物ﾀｲﾌﾟA4", "階構成",
                             "ロス率", "大小部位定義", "細目", "O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2", "C_仕上拾D1", "C_仕上拾D9",
                             "科目鑑", "科目別集計ワーク", "科目別集計ワーク2", "科目別集計", "種目名称", "科目名称",
                             "集計名称", "部位名称", "内外名称", "区分名称", "C_木材拾E1", "C_木材拾E9", "O_木材拾E91",
                             "ﾀｲﾌﾟ名称", "バージョン", "オプションＶ３", "C_建具拾", "C_建具廻", "O_建具拾１", "O_建具拾３",
                             "O_建具拾1TYPE", "O_建具拾3TYPE", "科目階鑑", "科目別階別集計", "部分鑑", "部分別集計ワーク",
                             "部分別集計ワーク2", "部分別集計", "O_建物部分別A3", "部位別集計横軸", "部位別集計縦軸",
                             "部位別資料WK", "O_共通概要A11", "O_共通概要A12"})
        c.createTable(*work.table(QString::fromUtf8(name)));
    c.createTable(*databaseDef(schema::kUnitMaster).table(u"単位ﾏｽﾀｰ"));
}

struct Fixture {
    QTemporaryDir dir;
    ConnectionSettings settings;
    std::unique_ptr<Connection> conn;

    explicit Fixture(const QString& name, Backend backend = Backend::Sqlite)
    {
        if (backend == Backend::Postgres) {
            settings = bench::pgSettings(QStringLiteral("%1_%2").arg(name).arg(QCoreApplication::applicationPid()));
        } else {
            settings.file = QDir(dir.path()).filePath(name + QStringLiteral(".MDF"));
            settings.database = name;
        }
        createDatabase(settings);
        conn = Connection::open(settings);
        createTables(*conn);
    }
    ~Fixture()
    {
        if (conn)
            conn->close();
        if (settings.backend == Backend::Postgres)
            dropDatabase(settings);
    }

    // `roomsPerFloor` rooms on each floor, every one with its lines; the
    // calculated lines number 12 a room on average.
    void fill(int roomsPerFloor)
    {
        Connection& c = *conn;
        c.beginTrans();
        c.execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ, V4_Opt_科目別集計要素1, V4_Opt_科目別集計要素2, "
                                 "V4_Opt_科目別集計要素3, V4_Opt_科目別集計要素4, V4_Opt_科目別集計要素5, V4_Opt_階別科目別集計選択) "
                                 "VALUES (1, 4, '1', '3', '5', 'A', 'B', 1)"));
        c.execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('1', 5)"));
        std::vector<std::vector<Value>> rows;
        // Outline: 種目 01; 科目 20..29, 集計 1..5, inside/outside 002 and finish classes 011, 012.
        int seq = 0;
        rows.push_back({++seq, QStringLiteral("01"), Value::null(), Value::null(), Value::null(), Value::null()});
        for (int k = 20; k < 30; ++k) {
            rows.push_back({++seq, Value::null(), QString::number(k), Value::null(), Value::null(), Value::null()});
            for (int s = 1; s <= 5; ++s) {
                rows.push_back({++seq, Value::null(), Value::null(), QString::number(s), QStringLiteral("002"),
                                QStringLiteral("011")});
                rows.push_back({++seq, Value::null(), Value::null(), Value::null(), Value::null(), QStringLiteral("012")});
            }
        }
        c.bulkInsert(QStringLiteral("O_概要３"), {QStringLiteral("連番"), QStringLiteral("集計ｺｰﾄﾞ1"), QStringLiteral("集計ｺｰﾄﾞ2"),
                                                  QStringLiteral("集計ｺｰﾄﾞ3"), QStringLiteral("集計ｺｰﾄﾞ4"), QStringLiteral("集計ｺｰﾄﾞ5")},
                     rows);
        rows.clear();
        for (int f = 1; f <= kFloors; ++f)
            rows.push_back({f, QString::number(f), 2});
        rows.push_back({kFloors + 1, QStringLiteral("GG"), 1});
        rows.push_back({kFloors + 2, QStringLiteral("ZZ"), 3});
        c.bulkInsert(QStringLiteral("階構成"), {QStringLiteral("キー"), QStringLiteral("階ｺｰﾄﾞ"), QStringLiteral("内外")}, rows);
        c.execute(QStringLiteral("INSERT INTO O_概要２ (仕上区分コード) VALUES (11)"));
        c.execute(QStringLiteral("INSERT INTO O_概要２ (仕上区分コード) VALUES (12)"));
        // Finish list: 200 finishes (parts 001..020, finishes 1..10), one line each.
        rows.clear();
        int key = 0;
        for (int p = 1; p <= 20; ++p)
            for (int f = 1; f <= 10; ++f) {
                ++key;
                const QString part = QStringLiteral("%1").arg(p, 3, 10, QLatin1Char('0'));
                rows.push_back({key, key, 1, part, QString::number(f), part, QString::number(f),
                                QString::number(20 + key % 10), QString::number(1 + key % 5),
                                QStringLiteral("ﾋﾞﾆﾙ床ｼｰﾄ %1").arg(key), QStringLiteral("1"),
                                key % 3 == 0 ? QStringLiteral("1500") : QString()});
            }
        c.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"),
                     {QStringLiteral("キー１"), QStringLiteral("SEQNO"), QStringLiteral("枝番"), QStringLiteral("仕上表部位ｺｰﾄﾞ"),
                      QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"),
                      QStringLiteral("仕上名称ｺｰﾄﾞ科目"), QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("仕上名称"),
                      QStringLiteral("単位"), QStringLiteral("変換係数")},
                     rows);
        // Portions: parts 001..010 in portion A01, 011..020 in its sub-portion S01.
        rows.clear();
        rows.push_back({1, QStringLiteral("A01"), QString(), QString()});
        for (int p = 1; p <= 20; ++p) {
            if (p == 11)
                rows.push_back({static_cast<int>(rows.size()) + 1, QString(), QStringLiteral("S01"), QString()});
            rows.push_back({static_cast<int>(rows.size()) + 1, QString(), QString(),
                            QStringLiteral("%1").arg(p, 3, 10, QLatin1Char('0'))});
        }
        c.bulkInsert(QStringLiteral("O_建物部分別A3"), {QStringLiteral("連番"), QStringLiteral("部分ｺｰﾄﾞ1"),
                                                        QStringLiteral("部分ｺｰﾄﾞ2"), QStringLiteral("部位ｺｰﾄﾞ")},
                     rows);
        c.execute(QStringLiteral("INSERT INTO 部分鑑 (キー, 種目ｺｰﾄﾞ, 部分1ｺｰﾄﾞ) VALUES (1, '01', 'A01')"));
        // Rooms, finish lines, fittings and timber lines.
        std::vector<std::vector<Value>> rooms, items, timber, timberRooms, bodies, bodyRows, fittingItems;
        int fittings = 0;
        int d9 = 0, e9 = 0;
        for (int f = 1; f <= kFloors; ++f)
            for (int r = 1; r <= roomsPerFloor; ++r) {
                const QString no = QStringLiteral("%1").arg(r, 4, 10, QLatin1Char('0'));
                const int cls = 11 + r % 2;
                rooms.push_back({0, cls, QString::number(f), QString(), no, 1 + r % 3});
                timberRooms.push_back({0, cls, QString::number(f), QString(), no, 1 + r % 3});
                for (int i = 0; i < kItemsPerRoom; ++i) {
                    const int fin = (r * 7 + i * 13) % 200;
                    items.push_back({0, ++d9, cls, QString::number(f), QString(), no,
                                     QStringLiteral("%1").arg(fin / 10 + 1, 3, 10, QLatin1Char('0')), QString::number(fin % 10 + 1),
                                     1.25 + (d9 % 97) * 0.125, d9, 1});
                }
                if (r % 2 == 1) {
                    ++fittings;
                    bodies.push_back({0, cls, QString::number(f), QStringLiteral("0"), QString(), QString::number(20 + r % 10),
                                      QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("鋼製建具"), QStringLiteral("SD"),
                                      QString::number(1 + r % 5), QStringLiteral("SD%1").arg(r % 50), QStringLiteral("1"),
                                      0.9, 2.0, QStringLiteral("1"), fittings, fittings});
                    bodyRows.push_back({fittings, fittings, QStringLiteral("1")});
                    fittingItems.push_back({0, cls, QString::number(f), QStringLiteral("0"), QStringLiteral("SD%1").arg(r % 50),
                                            QStringLiteral("2"), QString(), QString::number(20 + r % 10), QStringLiteral("4"),
                                            QStringLiteral("FL5"), QStringLiteral("2"), 0.8, 1.9, QString(), 1.52,
                                            QString::number(1 + r % 5), fittings, fittings, 1});
                }
                for (int t = 0; t < kTimberPerRoom; ++t) {
                    ++e9;
                    timber.push_back({0, cls, QString::number(f), QString(), no, e9, QString::number(30 + e9 % 5),
                                      QString::number(1 + e9 % 5), QStringLiteral("1"), Currency::fromScaled(1050),
                                      Currency::fromScaled(450), Currency::fromScaled(40000), 0,
                                      Currency::fromScaled(40000 + (e9 % 11) * 10000), QString::number(40 + e9 % 3), 
                                      QStringLiteral("3"), Currency::fromScaled(12345), e9, 1, QStringLiteral("杉")});
                }
            }
        const QStringList roomCols = {QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                                      QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("個所")};
        c.bulkInsert(QStringLiteral("C_仕上拾D1"), roomCols, rooms);
        c.bulkInsert(QStringLiteral("C_木材拾E1"), roomCols, timberRooms);
        c.bulkInsert(QStringLiteral("C_仕上拾D9"),
                     {QStringLiteral("タイプ区分"), QStringLiteral("D9seq"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                      QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
                      QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("数量"), QStringLiteral("キー１"), QStringLiteral("キー２")},
                     items);
        c.bulkInsert(QStringLiteral("C_木材拾E9"),
                     {QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"),
                      QStringLiteral("部屋NO"), QStringLiteral("SEQNO"), QStringLiteral("木材振替科目"), QStringLiteral("集計ｺｰﾄﾞ"),
                      QStringLiteral("木材単位"), QStringLiteral("木材寸法縦"), QStringLiteral("木材寸法横"),
                      QStringLiteral("木材寸法長"), QStringLiteral("木材個所"), QStringLiteral("木材長さ計"),
                      QStringLiteral("塗装振替科目"), QStringLiteral("塗装単位"), QStringLiteral("数量"), QStringLiteral("キー１"),
                      QStringLiteral("キー２"), QStringLiteral("木材材料名称")},
                     timber);
        c.bulkInsert(QStringLiteral("C_建具拾"),
                     {QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("内外指示"),
                      QStringLiteral("振替科目"), QStringLiteral("科目分類ｺｰﾄﾞ"), QStringLiteral("名称"), QStringLiteral("規格"),
                      QStringLiteral("材料名称"), QStringLiteral("規格名称"), QStringLiteral("集計"), QStringLiteral("建具記号"),
                      QStringLiteral("形状"), QStringLiteral("建具巾"), QStringLiteral("建具高"), QStringLiteral("建具個所"),
                      QStringLiteral("SEQNO"), QStringLiteral("キー１")},
                     bodies);
        c.bulkInsert(QStringLiteral("O_建具拾１"), {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("建具形状")},
                     bodyRows);
        c.bulkInsert(QStringLiteral("C_建具廻"),
                     {QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("内外指示"),
                      QStringLiteral("建具記号"), QStringLiteral("材料区分"), QStringLiteral("振替科目"),
                      QStringLiteral("名称科目ｺｰﾄﾞ"), QStringLiteral("名称材料ｺｰﾄﾞ"), QStringLiteral("附属材料名称"),
                      QStringLiteral("単位"), QStringLiteral("寸法長"), QStringLiteral("寸法高"), QStringLiteral("符号"),
                      QStringLiteral("数量"), QStringLiteral("集計"), QStringLiteral("SEQNO"), QStringLiteral("キー１"),
                      QStringLiteral("キー２")},
                     fittingItems);
        c.commitTrans();
    }
};

// The rows the step wrote, table by table, as stored: each value in its
// storage class, texts in UTF-16 in one pool of the table, so the bare
// write binds the very values the step stored.
struct Cell {
    int type = SQLITE_NULL;
    sqlite3_int64 i = 0;
    double d = 0;
    size_t at = 0, chars = 0;   // a text's place in the pool
};

struct Written {
    QString table;
    QStringList columns;
    size_t rows = 0;
    std::vector<Cell> cells;    // row by row
    std::u16string pool;
};

[[noreturn]] void fail(sqlite3* h, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", what, h ? sqlite3_errmsg(h) : "no connection");
    std::abort();
}

void check(sqlite3* h, int rc, int expected, const char* what)
{
    if (rc != expected)
        fail(h, what);
}

// Opened as the layer opens a file: the same flags, pragmas and functions.
sqlite3* openRaw(const QString& file)
{
    sqlite3* h = nullptr;
    check(h, sqlite3_open_v2(QFile::encodeName(file).constData(), &h,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr),
          SQLITE_OK, "open");
    sqlite3_extended_result_codes(h, 1);
    check(h, sqlite3_exec(h, "PRAGMA encoding = 'UTF-16le'", nullptr, nullptr, nullptr), SQLITE_OK, "encoding");
    check(h, sqlite3_exec(h, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr),
          SQLITE_OK, "journal");
    check(h, sqlite3_exec(h, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr), SQLITE_OK, "cache");
    registerSqliteFunctions(h);
    return h;
}

std::vector<Written> readWritten(const QString& file)
{
    sqlite3* h = openRaw(file);
    std::vector<Written> out;
    for (const QString& t : kWritten) {
        Written w{t, {}, 0, {}, {}};
        const QString sql = QStringLiteral("SELECT * FROM \"%1\"").arg(t);
        sqlite3_stmt* st = nullptr;
        check(h, sqlite3_prepare16_v2(h, sql.utf16(), static_cast<int>(sql.size() * 2), &st, nullptr), SQLITE_OK, "prepare");
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i)
            w.columns << QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(st, i)));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++w.rows;
            for (int i = 0; i < n; ++i) {
                Cell c;
                c.type = sqlite3_column_type(st, i);
                if (c.type == SQLITE_INTEGER)
                    c.i = sqlite3_column_int64(st, i);
                else if (c.type == SQLITE_FLOAT)
                    c.d = sqlite3_column_double(st, i);
                else if (c.type != SQLITE_NULL) {
                    c.type = SQLITE_TEXT;
                    const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(st, i));
                    c.chars = static_cast<size_t>(sqlite3_column_bytes16(st, i)) / 2;
                    c.at = w.pool.size();
                    w.pool.append(p, c.chars);
                }
                w.cells.push_back(c);
            }
        }
        check(h, rc, SQLITE_DONE, "read");
        sqlite3_finalize(st);
        out.push_back(std::move(w));
    }
    sqlite3_close_v2(h);
    return out;
}

// A digest of the rows the step wrote, table by table in stored order,
// each value by its storage class and content: two builds that write the
// same rows print the same digest.
unsigned long long digestOf(const std::vector<Written>& data)
{
    unsigned long long h = 1469598103934665603ULL;
    auto mix = [&](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ULL;
    };
    for (const Written& w : data) {
        mix(w.table.utf16(), static_cast<size_t>(w.table.size()) * 2);
        for (const Cell& c : w.cells) {
            mix(&c.type, sizeof c.type);
            if (c.type == SQLITE_INTEGER)
                mix(&c.i, sizeof c.i);
            else if (c.type == SQLITE_FLOAT)
                mix(&c.d, sizeof c.d);
            else if (c.type == SQLITE_TEXT)
                mix(w.pool.data() + c.at, c.chars * 2);
        }
    }
    return h;
}

// The bare write: delete and insert every written row through one prepared
// INSERT per table, one transaction, every return code checked.
double rawWrite(const QString& file, const std::vector<Written>& data)
{
    sqlite3* h = openRaw(file);
    const double start = cpuSeconds();
    check(h, sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK, "begin");
    for (const Written& w : data) {
        const QByteArray del = QStringLiteral("DELETE FROM \"%1\"").arg(w.table).toUtf8();
        check(h, sqlite3_exec(h, del.constData(), nullptr, nullptr, nullptr), SQLITE_OK, "delete");
        if (w.rows == 0)
            continue;
        QStringList names, marks;
        for (const QString& n : w.columns) {
            names << QLatin1Char('"') + n + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(w.table, names.join(u','), marks.join(u','));
        sqlite3_stmt* st = nullptr;
        check(h, sqlite3_prepare16_v3(h, sql.utf16(), static_cast<int>(sql.size() * 2), SQLITE_PREPARE_PERSISTENT, &st, nullptr),
              SQLITE_OK, "prepare");
        const int n = static_cast<int>(w.columns.size());
        const Cell* c = w.cells.data();
        for (size_t r = 0; r < w.rows; ++r) {
            for (int i = 0; i < n; ++i, ++c) {
                int rc = SQLITE_OK;
                switch (c->type) {
                case SQLITE_NULL:
                    rc = sqlite3_bind_null(st, i + 1);
                    break;
                case SQLITE_INTEGER:
                    rc = sqlite3_bind_int64(st, i + 1, c->i);
                    break;
                case SQLITE_FLOAT:
                    rc = sqlite3_bind_double(st, i + 1, c->d);
                    break;
                default:
                    rc = sqlite3_bind_text16(st, i + 1, w.pool.data() + c->at, static_cast<int>(c->chars * 2), SQLITE_STATIC);
                }
                check(h, rc, SQLITE_OK, "bind");
            }
            check(h, sqlite3_step(st), SQLITE_DONE, "insert");
            check(h, sqlite3_reset(st), SQLITE_OK, "reset");
        }
        check(h, sqlite3_finalize(st), SQLITE_OK, "finalize");
    }
    check(h, sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, "commit");
    const double seconds = cpuSeconds() - start;
    check(h, sqlite3_close_v2(h), SQLITE_OK, "close");
    return seconds;
}

// The resident size of this process and its peak since the last reset, in
// bytes (Linux: /proc/self/status; writing 5 to clear_refs resets the peak).
long long statusBytes(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(std::strlen(key))).trimmed().split(' ').front().toLongLong() * 1024;
    return -1;
}
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}
// The rounds' medians, the ratio of the medians and the rounds' ratio range
// as counters ("median_<program>", "median_<bare>", "median_ratio",
// "ratio_lo", "ratio_hi").
void roundCounters(benchmark::State& state, const bench::Rounds& rounds, const std::string& program, const std::string& bare)
{
    if (rounds.ratio.empty())
        return;
    const double p = bench::median(rounds.program), b = bench::median(rounds.bare);
    const auto [lo, hi] = std::minmax_element(rounds.ratio.begin(), rounds.ratio.end());
    state.counters["median_" + program] = p;
    state.counters["median_" + bare] = b;
    state.counters["median_ratio"] = p / b;
    state.counters["ratio_lo"] = *lo;
    state.counters["ratio_hi"] = *hi;
}

bool memoryOverBar = false;
constexpr double kBytesPerLineBar = 512;

void BM_SummaryStep(benchmark::State& state)
{
    Fixture fx(QStringLiteral("summary"));
    fx.fill(static_cast<int>(state.range(0)));
    const long long lines = fx.conn->scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM C_仕上拾D9) + (SELECT COUNT(*) FROM "
                                                           "C_木材拾E9) + (SELECT COUNT(*) FROM C_建具拾) + (SELECT COUNT(*) "
                                                           "FROM C_建具廻)"))
                                .toInt();
    Fixture copy(QStringLiteral("raw"));
    copy.conn->close();
    summaries::SummaryRequest req;
    req.names = {fx.conn.get(), fx.conn.get(), fx.conn.get()};
    req.showErrors = false;
    req.floorSummary = true;
    long long workRows = 0, summaryRows = 0, floorRows = 0, portionRows = 0;
    unsigned long long digest = 0;
    bench::Rounds rounds;
    std::vector<double> walls;
    std::vector<Written> data;
    for (auto _ : state) {
        const int round = static_cast<int>(rounds.ratio.size());
        double raw = 0;
        // Odd rounds write the rows the previous round's step wrote first.
        if (round % 2)
            raw = rawWrite(copy.settings.file, data);
        const auto wall0 = std::chrono::steady_clock::now();
        const double t0 = cpuSeconds();
        const summaries::StepResult r = summaries::RunSummaryStep(*fx.conn, req);
        const double step = cpuSeconds() - t0;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        if (!r.ok) {
            state.SkipWithError(r.message.toStdString().c_str());
            return;
        }
        data = readWritten(fx.settings.file);
        digest = digestOf(data);
        workRows = static_cast<long long>(data[1].rows);
        summaryRows = static_cast<long long>(data[3].rows);
        floorRows = static_cast<long long>(data[5].rows);
        portionRows = static_cast<long long>(data[6].rows);
        if (round % 2 == 0)
            raw = rawWrite(copy.settings.file, data);
        rounds.add(step, raw);
        walls.push_back(wall);
    }
    const double bestStep = *std::min_element(rounds.program.begin(), rounds.program.end());
    const double bestRaw = *std::min_element(rounds.bare.begin(), rounds.bare.end());
    const double bestWall = *std::min_element(walls.begin(), walls.end());
    // The memory run, not timed, from an empty page cache: the cache's
    // blocks are taken again while the count is on.
    { const SqlitePageCacheHold empty(*fx.conn, 1); }
    malloc_trim(0);
    const bool peakReset = resetPeak();
    const long long before = statusBytes("VmRSS:");
    summaries::StepResult counted;
    const long long held = heapPeakOf([&] { counted = summaries::RunSummaryStep(*fx.conn, req); });
    const long long peak = statusBytes("VmHWM:");
    const long long rssHeld = peakReset && before >= 0 && peak >= 0 ? peak - before : -1;
    if (!counted.ok) {
        state.SkipWithError(counted.message.toStdString().c_str());
        return;
    }
    state.counters["step_s"] = bestStep;
    state.counters["step_wall_s"] = bestWall;
    state.counters["raw_s"] = bestRaw;
    state.counters["ratio"] = bestStep / bestRaw;
    roundCounters(state, rounds, "step_s", "raw_s");
    state.counters["median_step_wall_s"] = bench::median(walls);
    rounds.print("SQLite", qPrintable(QStringLiteral("summary step, %1 lines (CPU)").arg(lines)), 1000, "step");
    state.counters["work_rows"] = static_cast<double>(workRows);
    state.counters["summary_rows"] = static_cast<double>(summaryRows);
    state.counters["floor_rows"] = static_cast<double>(floorRows);
    state.counters["portion_work_rows"] = static_cast<double>(portionRows);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["held_MB"] = static_cast<double>(held) / 1e6;
    state.counters["rss_bytes_per_line"] = lines > 0 && rssHeld >= 0 ? static_cast<double>(rssHeld) / static_cast<double>(lines) : -1;
    std::fprintf(stderr, "summary step over %lld lines: written rows digest %016llx\n", lines, digest);
    const double perLine = lines > 0 ? static_cast<double>(held) / static_cast<double>(lines) : 0;
    state.counters["bytes_per_line"] = perLine;
    if (perLine >= kBytesPerLineBar) {
        memoryOverBar = true;
        std::fprintf(stderr, "summary step over %lld lines held %.0f bytes a line (bar %.0f)\n", lines, perLine,
                     kBytesPerLineBar);
    }
}
// 1,000 rooms a floor: 120,000 calculated lines; 4,000: 480,000.
BENCHMARK(BM_SummaryStep)->Arg(1000)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryStep)->Arg(4000)->Iterations(2)->Unit(benchmark::kMillisecond);

// On the PostgreSQL server of TEV_TEST_PG: the step, and beside it the same
// rows, read back through the layer, written by the layer's bulk insert (the
// COPY the step writes with) into a second database in one transaction.
// Wall-clock seconds, as most of the work is the server's.
void BM_SummaryStepPg(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("TEV_TEST_PG")) {
        state.SkipWithError("TEV_TEST_PG not set");
        return;
    }
    Fixture fx(QStringLiteral("bench_summary"), Backend::Postgres);
    fx.fill(1000);
    Fixture copy(QStringLiteral("bench_summary_raw"), Backend::Postgres);
    summaries::SummaryRequest req;
    req.names = {fx.conn.get(), fx.conn.get(), fx.conn.get()};
    req.showErrors = false;
    req.floorSummary = true;
    auto wallSince = [](std::chrono::steady_clock::time_point t0) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    struct Table {
        QString name;
        QStringList columns;
        std::vector<std::vector<Value>> rows;
    };
    // The rows the step wrote, read back through the layer (untimed).
    auto readBack = [&] {
        std::vector<Table> data;
        for (const QString& t : kWritten) {
            Table w{t, {}, {}};
            auto rs = fx.conn->query(QStringLiteral("SELECT * FROM %1").arg(t));
            for (int i = 0; i < rs->fieldCount(); ++i)
                w.columns << rs->field(i).name;
            if (!rs->eof()) {
                const RowArray all = rs->getRows();
                w.rows.resize(static_cast<size_t>(all.rowCount));
                for (int row = 0; row < all.rowCount; ++row)
                    for (int f = 0; f < all.fieldCount; ++f)
                        w.rows[static_cast<size_t>(row)].push_back(all.at(f, row));
            }
            data.push_back(std::move(w));
        }
        return data;
    };
    auto bareWrite = [&](const std::vector<Table>& data) {
        Connection& c = *copy.conn;
        const auto t1 = std::chrono::steady_clock::now();
        c.beginTrans();
        for (const Table& w : data) {
            c.execute(QStringLiteral("DELETE FROM %1").arg(w.name));
            if (!w.rows.empty())
                c.bulkInsert(w.name, w.columns, w.rows);
        }
        c.commitTrans();
        return wallSince(t1);
    };
    // Alternated rounds as on SQLite: odd rounds write the previous round's
    // rows first.
    bench::Rounds rounds;
    std::vector<Table> data;
    for (auto _ : state) {
        const int round = static_cast<int>(rounds.ratio.size());
        double bare = 0;
        if (round % 2)
            bare = bareWrite(data);
        const auto t0 = std::chrono::steady_clock::now();
        const summaries::StepResult r = summaries::RunSummaryStep(*fx.conn, req);
        const double step = wallSince(t0);
        if (!r.ok) {
            state.SkipWithError(r.message.toStdString().c_str());
            return;
        }
        data = readBack();
        if (round % 2 == 0)
            bare = bareWrite(data);
        rounds.add(step, bare);
    }
    const double bestStep = *std::min_element(rounds.program.begin(), rounds.program.end());
    const double bestBare = *std::min_element(rounds.bare.begin(), rounds.bare.end());
    state.counters["step_wall_s"] = bestStep;
    state.counters["bare_wall_s"] = bestBare;
    state.counters["ratio"] = bestStep / bestBare;
    roundCounters(state, rounds, "step_wall_s", "bare_wall_s");
    rounds.print("PostgreSQL", "summary step, 120,000 lines (wall)", 1000, "step");
}
BENCHMARK(BM_SummaryStepPg)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return memoryOverBar ? 1 : 0;
}
