// Batch evaluation of a whole project's take-off lines, as the calculation
// run does it: a SQLite project made from the empty project template with
// 2,000 rooms of 60 formula lines each (dimensions, room values, shape sides,
// shot-outline sides, pillars, memory symbols, registers with suffixes, five
// fitting symbols, two automatic formulas, brackets; 10 to 80 characters).
// The run loads its caches (automatic formulas, fitting rows, the rooms' shot
// outlines and pillars) once, walks O_仕上拾Ｄ９ in room order, loads each room
// through the production resolver (calcporland::BatchResolver::loadRoom:
// room row, shape row, category, memory formulas) and evaluates each line in
// double mode with both displays.
//
//   BM_BatchCalc_Full       the whole run: lines per second overall
//   BM_BatchCalc_RawWalk    the bare walk: the same SELECT stepped through the
//                           sqlite3 C API, the same four columns read
//   BM_BatchCalc_LayerWalk  the same walk through the database layer
//   BM_BatchCalc_ReadOnly   the run's reads (caches, walk, rooms), no line evaluated
//   BM_BatchCalc_EvalOnly   the lines of rooms already loaded in memory
//   BM_BatchCalc_LinesPerRoomQuery  the run with one line query per room
//
// Counters: lines/s, and for Full the share of the time spent reading
// (read_share) measured inside the run. After the runs the program prints
// the ratio of the full run to the raw walk. The temporary project is
// removed when the program ends.
#include "app/caches.h"
#include "app/schema/databases.h"
#include "calc/batch/batch_resolver.h"
#include "fittings/terms/tategu_jyoho.h"
#include "platform/db/connection.h"
#include "takeoff/formula/d9_cal.h"
#include "takeoff/roomcalc/memory_cal.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using D9_Cal::Context;
using D9_Cal::Currency;
using platform::Value;
using platform::db::Connection;

constexpr int kRooms = 2000;
constexpr int kLinesPerRoom = 60;

// The walk of the run, in room order.
const QString kWalk = QStringLiteral("SELECT * FROM O_仕上拾Ｄ９ ORDER BY 連番Ｄ１, 連番Ｄ９, 枝番");

// Line formulas of a room: registers are defined before later lines read
// them; a few lines carry an automatic code. Every room has the five fitting
// symbols D1, W1, W2, SD, AW1, the automatic codes 1 and 2, shape sides a to
// d, shot sides aa to ad and the pillar ma.
struct LineDef {
    const char16_t* formula;
    const char16_t* autoCode;
    const char16_t* part;
};
const LineDef kLines[] = {
    {u"A*B", u"1", u"001"},
    {u"S-C*D+0.45*2", u" ", u"001"},
    {u"A*B*2+C*D*2=2FA", u" ", u"001"},
    {u"L*E-D1-W1*2", u" ", u"055"},
    {u"(A+B)*2*E=0AB", u" ", u"055"},
    {u"(aa+ab+ac+ad)*E-D1*2", u" ", u"055"},
    {u"2*(A+B)*E-D1*2-W2*3-SD", u" ", u"055"},
    {u"G*2+H*E-0.25", u" ", u"055"},
    {u"AB/2+FA*0.5", u" ", u"055"},
    {u"(a+b+c+d)*E-AW1-D1:W*0.1", u" ", u"055"},
    {u"M-D1*2-W1-W2", u" ", u"055"},
    {u"N+L*0.1=2CD", u" ", u"101"},
    {u"I*E+(A-0.3)*(B-0.3)", u" ", u"101"},
    {u"CD+AB-(E+F)*2", u" ", u"101"},
    {u"((A+B)*2-0.9)*F", u"2", u"201"},
    {u"aa*ab-ma*E", u" ", u"301"},
    {u"(A*B-C*D)*1.1+G", u" ", u"301"},
    {u"L-W1:W*2-D1:W", u" ", u"201"},
    {u"12.5+3.75*2", u" ", u"301"},
    {u"(a+c)*2*E-(b+d)*0.15=1EF", u" ", u"055"},
};
constexpr int kLineKinds = sizeof(kLines) / sizeof(kLines[0]);

// The project, made once and removed when the program ends.
struct Project {
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<Connection> db;
};
Project* g_project = nullptr;

void fill(Connection& db)
{
    db.beginTrans();
    std::vector<std::vector<Value>> rooms, shapes, memories, lines, fittings, shots, pillars;
    for (int r = 1; r <= kRooms; ++r) {
        const QString x = QString::number(400 + r % 300), y = QString::number(300 + r % 200);
        rooms.push_back({r, r, 1, QStringLiteral("01"), x, y, QStringLiteral("1"), QStringLiteral("120"),
                         QStringLiteral("80"), QStringLiteral("250"), QStringLiteral("60"),
                         Currency::fromDouble(12.0 + r % 7), Currency::fromDouble(14.0 + r % 5),
                         Currency::fromDouble(34.16), Currency::fromDouble(33.5), r});
        std::vector<Value> shape{r};
        for (int s = 0; s < 20; ++s)
            shape.push_back(Currency::fromDouble(s < 6 ? 1.5 + s * 0.25 : 0));
        shapes.push_back(shape);
        const char16_t* sides[] = {u"aa", u"ab", u"ac", u"ad"};
        for (int s = 0; s < 4; ++s)
            shots.push_back({r, s + 1, QString::fromUtf16(sides[s]), Currency::fromDouble(2.0 + s * 0.5 + r % 3)});
        pillars.push_back({r, 1, QStringLiteral("ma"), Currency::fromDouble(1.6)});
        memories.push_back({0, r, 1, QStringLiteral("G"), QStringLiteral("A*B-C*D"), Currency{}});
        memories.push_back({0, r, 2, QStringLiteral("H"), QStringLiteral("(A+B)*2"), Currency{}});
        memories.push_back({0, r, 3, QStringLiteral("I"), QStringLiteral("G*0.5+aa"), Currency{}});
        for (int l = 0; l < kLinesPerRoom; ++l) {
            const LineDef& d = kLines[l % kLineKinds];
            lines.push_back({r, l / 3 + 1, l + 1, r, l + 1, QString::fromUtf16(d.part), QStringLiteral("1"),
                             QString::fromUtf16(d.autoCode), QString::fromUtf16(d.formula)});
        }
    }
    db.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"),
                  {QStringLiteral("キー１"), QStringLiteral("連番"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                   QStringLiteral("最大寸法Ｘ"), QStringLiteral("最大寸法Ｙ"), QStringLiteral("ﾀｲﾌﾟ"),
                   QStringLiteral("増減寸法Ｘ"), QStringLiteral("増減寸法Ｙ"), QStringLiteral("天井"),
                   QStringLiteral("巾木"), QStringLiteral("床面積"), QStringLiteral("周長"), QStringLiteral("壁面積"),
                   QStringLiteral("壁巾木影響無"), QStringLiteral("ショットコード")},
                  rooms);
    QStringList shapeCols{QStringLiteral("部屋形状キー１")};
    for (char16_t s = u'A'; s <= u'T'; ++s)
        shapeCols << QString(QChar(s));
    db.bulkInsert(QStringLiteral("O_部屋形状"), shapeCols, shapes);
    db.bulkInsert(QStringLiteral("O_ショット座標"),
                  {QStringLiteral("ショットコード"), QStringLiteral("枝番"), QStringLiteral("記号"), QStringLiteral("長さ")}, shots);
    db.bulkInsert(QStringLiteral("O_柱型"),
                  {QStringLiteral("柱型キー１"), QStringLiteral("枝番"), QStringLiteral("記号"), QStringLiteral("周長")}, pillars);
    db.bulkInsert(QStringLiteral("ﾒﾓﾘ式物件"),
                  {QStringLiteral("タイプ区分"), QStringLiteral("キー１"), QStringLiteral("コード"), QStringLiteral("記号"),
                   QStringLiteral("計算式"), QStringLiteral("計")},
                  memories);
    db.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                  {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３"), QStringLiteral("連番Ｄ１"),
                   QStringLiteral("連番Ｄ９"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("単位"),
                   QStringLiteral("自動演算"), QStringLiteral("増減式")},
                  lines);
    // Fittings: an interior and an exterior AW1, and the others once.
    const struct {
        const char16_t* sym;
        const char16_t* naigai;
        int w, h;
    } fits[] = {{u"D1", u"0", 800, 2000}, {u"W1", u"0", 1200, 900}, {u"W2", u"1", 900, 600},
                {u"SD", u"1", 1800, 2000}, {u"AW1", u"0", 1600, 1200}, {u"AW1", u"1", 1700, 1300}};
    int seq = 0;
    for (const auto& f : fits) {
        ++seq;
        fittings.push_back({0, seq, 1, QString::fromUtf16(f.sym), QString::fromUtf16(f.naigai), QStringLiteral("1"),
                            QString::number(f.w), QStringLiteral("0")});
        fittings.push_back({0, seq, 2, QString(), QString(), QString(), QString::number(f.h), QStringLiteral("0")});
    }
    db.bulkInsert(QStringLiteral("O_建具拾C1"),
                  {QStringLiteral("タイプ区分"), QStringLiteral("連番"), QStringLiteral("枝番"), QStringLiteral("建具記号"),
                   QStringLiteral("内外"), QStringLiteral("巾木指示"), QStringLiteral("建具"), QStringLiteral("増減分")},
                  fittings);
    db.execute(QStringLiteral("DELETE FROM 自動演算式"));
    db.execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (1, 1, 'S'), (1, 2, 'L*E'), "
                              "(1, 3, '(A+B)*2*E'), (0, 1, 'S')"));
    db.commitTrans();
}

Project& project()
{
    if (!g_project) {
        auto* pr = new Project;
        platform::db::ConnectionSettings cs;
        cs.backend = platform::db::Backend::Sqlite;
        cs.database = QStringLiteral("Q80_ベンチ");
        cs.file = pr->dir.path() + QStringLiteral("/Q80_ベンチ.MDF");
        cs.createIfMissing = true;
        pr->file = cs.file;
        pr->db = Connection::open(cs);
        const schema::SystemDatabase* tmpl = schema::systemDatabase(schema::kProjectTemplate);
        schema::createDatabase(*pr->db, schema::databaseLike(schema::kProjectTemplate, cs.database), tmpl->kind);
        fill(*pr->db);
        g_project = pr;
    }
    return *g_project;
}

// The run's caches and the production resolver over them.
struct RunCaches {
    explicit RunCaches(Connection& db) : resolver(db, fittings, autos, calcporland::BatchOptions{})
    {
        autos.load(db);
        fittings.load(db);
        resolver.load();
    }
    mdlChgSQL::JidoEnzanCache autos;
    tategu_jyoho::TermCache fittings;
    calcporland::BatchResolver resolver;
};

struct Line {
    QString formula, autoCode, part;
};

// Evaluates one line as the run does: the automatic formula and the line's own.
double evalLine(Context& ctx, const Line& l)
{
    ctx.Gyo_BuiCode = l.part;
    double v = 0;
    if (l.autoCode != QLatin1String(" ")) {
        const QString autoF = ctx.resolver->autoFormula(ctx.Heya_KeijoType, l.autoCode).toString();
        v += D9_Cal::SikiCal_Dbl(ctx, autoF, u" ", 1, {}).value;
    }
    v += D9_Cal::SikiCal_Dbl(ctx, l.formula, l.autoCode, 1, {}).value;
    return v;
}

using Clock = std::chrono::steady_clock;

// The run: one walk over the lines in room order; a room is loaded when its
// key changes. `evaluate` off reads only; `perRoom` reads each room's lines
// with a query of its own.
void run(benchmark::State& state, bool evaluate, bool perRoom)
{
    Connection& db = *project().db;
    long long lines = 0;
    double readSeconds = 0, total = 0;
    double sink = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Clock::duration reading{};
        auto t0 = Clock::now();
        RunCaches caches(db);
        Context ctx;
        ctx.Cal_DblMode = 1;
        ctx.Build_Displays = true;
        D9_Cal::MemorySiki siki;
        reading += Clock::now() - t0;
        auto evalRow = [&](double room, const QString& formula, const QString& autoCode, const QString& part) {
            ++lines;
            if (!evaluate) {
                sink += formula.size() + autoCode.size() + part.size() + room;
                return;
            }
            ctx.clearDisplays();
            sink += evalLine(ctx, {formula, autoCode.isEmpty() ? QStringLiteral(" ") : autoCode, part});
        };
        auto loadRoom = [&](double room) { caches.resolver.loadRoom(ctx, siki, room, 1); };
        if (perRoom) {
            for (int r = 1; r <= kRooms; ++r) {
                t0 = Clock::now();
                loadRoom(r);
                auto rs = db.query(QStringLiteral("SELECT 増減式, 自動演算, 仕上ﾘｽﾄｺｰﾄﾞ部位 FROM O_仕上拾Ｄ９ WHERE キー１ = ? "
                                                  "ORDER BY キー２, キー３"),
                                   {Value(r)});
                std::vector<Line> roomLines;
                for (; !rs->eof(); rs->moveNext())
                    roomLines.push_back({rs->value(0).toDisplayText(), rs->value(1).toDisplayText(),
                                         rs->value(2).toDisplayText()});
                reading += Clock::now() - t0;
                for (const Line& l : roomLines)
                    evalRow(r, l.formula, l.autoCode, l.part);
            }
        } else {
            t0 = Clock::now();
            auto rs = db.query(kWalk);
            const int fRoom = rs->fieldIndex(QStringLiteral("連番Ｄ１"));
            const int fFormula = rs->fieldIndex(QStringLiteral("増減式"));
            const int fAuto = rs->fieldIndex(QStringLiteral("自動演算"));
            const int fPart = rs->fieldIndex(QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"));
            double current = -1;
            reading += Clock::now() - t0;
            while (true) {
                t0 = Clock::now();
                if (rs->eof()) {
                    reading += Clock::now() - t0;
                    break;
                }
                const double room = rs->value(fRoom).toDouble();
                if (room != current) {
                    current = room;
                    loadRoom(room);
                }
                const QString formula = rs->value(fFormula).toDisplayText();
                const QString autoCode = rs->value(fAuto).toDisplayText();
                const QString part = rs->value(fPart).toDisplayText();
                rs->moveNext();
                reading += Clock::now() - t0;
                evalRow(room, formula, autoCode, part);
            }
        }
        readSeconds += std::chrono::duration<double>(reading).count();
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    benchmark::DoNotOptimize(sink);
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    state.counters["read_share"] = total > 0 ? readSeconds / total : 0;
    state.counters["rooms"] = kRooms;
    state.counters["lines"] = double(kRooms) * kLinesPerRoom;
}

void BM_BatchCalc_Full(benchmark::State& state) { run(state, true, false); }
void BM_BatchCalc_ReadOnly(benchmark::State& state) { run(state, false, false); }
void BM_BatchCalc_LinesPerRoomQuery(benchmark::State& state) { run(state, true, true); }

// The bare walk: the run's SELECT stepped through the sqlite3 C API, the
// room read as a number, formula, automatic code and part as text in the
// file's encoding.
void BM_BatchCalc_RawWalk(benchmark::State& state)
{
    const QByteArray file = project().file.toUtf8();
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(file.constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        state.SkipWithError("the project cannot be opened");
        sqlite3_close(raw);
        return;
    }
    const QByteArray sql = kWalk.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(raw));
        sqlite3_close(raw);
        return;
    }
    auto column = [&](const char* name) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (std::string(sqlite3_column_name(st, c)) == name)
                return c;
        return -1;
    };
    const int fRoom = column("連番Ｄ１"), fFormula = column("増減式"), fAuto = column("自動演算"),
              fPart = column("仕上ﾘｽﾄｺｰﾄﾞ部位");
    long long lines = 0, sink = 0;
    for (auto _ : state) {
        sqlite3_reset(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            sink += sqlite3_column_int64(st, fRoom);
            for (int c : {fFormula, fAuto, fPart}) { // in the file's own encoding (UTF-16)
                sqlite3_column_text16(st, c);
                sink += sqlite3_column_bytes16(st, c);
            }
            ++lines;
        }
    }
    benchmark::DoNotOptimize(sink);
    sqlite3_finalize(st);
    sqlite3_close(raw);
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

// The same walk through the database layer: what the layer adds to the bare walk.
void BM_BatchCalc_LayerWalk(benchmark::State& state)
{
    Connection& db = *project().db;
    long long lines = 0, sink = 0;
    for (auto _ : state) {
        auto rs = db.query(kWalk);
        const int fRoom = rs->fieldIndex(QStringLiteral("連番Ｄ１"));
        const int fFormula = rs->fieldIndex(QStringLiteral("増減式"));
        const int fAuto = rs->fieldIndex(QStringLiteral("自動演算"));
        const int fPart = rs->fieldIndex(QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"));
        for (; !rs->eof(); rs->moveNext()) {
            sink += static_cast<long long>(rs->value(fRoom).toDouble()) + rs->value(fFormula).toDisplayText().size()
                    + rs->value(fAuto).toDisplayText().size() + rs->value(fPart).toDisplayText().size();
            ++lines;
        }
    }
    benchmark::DoNotOptimize(sink);
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

// Evaluation alone: every room's context and lines loaded before the timing.
void BM_BatchCalc_EvalOnly(benchmark::State& state)
{
    Connection& db = *project().db;
    RunCaches caches(db);
    struct Room {
        std::unique_ptr<Context> ctx;
        std::vector<Line> lines;
    };
    std::vector<Room> rooms;
    D9_Cal::MemorySiki siki;
    for (int r = 1; r <= kRooms; ++r) {
        Room room{std::make_unique<Context>(), {}};
        room.ctx->Cal_DblMode = 1;
        caches.resolver.loadRoom(*room.ctx, siki, r, 1);
        rooms.push_back(std::move(room));
    }
    auto rs = db.query(kWalk);
    for (; !rs->eof(); rs->moveNext()) {
        const QString autoCode = rs->value(QStringLiteral("自動演算")).toDisplayText();
        rooms[size_t(rs->value(QStringLiteral("連番Ｄ１")).toInt() - 1)].lines.push_back(
            {rs->value(QStringLiteral("増減式")).toDisplayText(), autoCode.isEmpty() ? QStringLiteral(" ") : autoCode,
             rs->value(QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位")).toDisplayText()});
    }
    long long lines = 0;
    double sink = 0;
    for (auto _ : state) {
        for (Room& room : rooms) {
            room.ctx->Reg_Tbl.clear();
            for (const Line& l : room.lines) {
                room.ctx->clearDisplays();
                sink += evalLine(*room.ctx, l);
                ++lines;
            }
        }
    }
    benchmark::DoNotOptimize(sink);
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_BatchCalc_Full)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchCalc_RawWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchCalc_LayerWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchCalc_ReadOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchCalc_EvalOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchCalc_LinesPerRoomQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

// Real time per iteration by benchmark function: the mean over repetitions
// when there are some, otherwise the average of the runs.
class TimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            Time& t = times[r.run_name.function_name];
            if (r.run_type == Run::RT_Iteration) {
                t.sum += r.GetAdjustedRealTime();
                ++t.runs;
            } else if (r.aggregate_name == "mean") {
                t.mean = r.GetAdjustedRealTime();
            }
        }
    }
    struct Time {
        double mean = 0, sum = 0;
        int runs = 0;
        double value() const { return mean > 0 ? mean : runs > 0 ? sum / runs : 0; }
    };
    std::map<std::string, Time> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double full = reporter.times["BM_BatchCalc_Full"].value();
    const double raw = reporter.times["BM_BatchCalc_RawWalk"].value();
    if (full > 0 && raw > 0)
        std::printf("full run %.1f ms, raw walk %.1f ms: the full run takes %.2fx the raw walk (bar 2x)\n", full, raw,
                    full / raw);
    benchmark::Shutdown();
    delete g_project; // the connection closes before its folder goes
    g_project = nullptr;
    return 0;
}
