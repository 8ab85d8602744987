// The password check of a sign-in on the embedded server: the login read
// through usp_ログイン, the guards of wrong passwords read, the Argon2id
// hash verified. Beside it, the bare verification of the same hash, which
// the check stands on.
#include "app/appstate.h"
#include "app/schema/procedures.h"
#include "app/signin.h"
#include "basic_info.h"
#include "platform/db/connection.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using platform::Value;
using platform::db::Connection;

namespace {

void BM_SignInPasswordCheck(benchmark::State& state)
{
    QTemporaryDir dir;
    qputenv("TEV_DATA_ROOT", QFile::encodeName(dir.path() + QStringLiteral("/root")));
    schema::registerProcedures();
    auto sys = benchBasicInfo(dir);
    sys->execute(QStringLiteral("INSERT INTO ログイン (ユーザー名, PASSWORD, 権限, 権限２) VALUES ('田中', ?, 1, '1    ')"),
                 {Value(schema::hashPassword(QStringLiteral("pw")))});
    app::AppState s;
    s.cnSystem = sys.get();
    for (auto _ : state)
        benchmark::DoNotOptimize(signin::Chk_Pwd(s, QStringLiteral("田中"), QStringLiteral("pw")));
}
BENCHMARK(BM_SignInPasswordCheck)->Unit(benchmark::kMillisecond);

// The bare operation: the verification of the stored hash alone.
void BM_BareHashVerify(benchmark::State& state)
{
    const QString stored = schema::hashPassword(QStringLiteral("pw"));
    for (auto _ : state)
        benchmark::DoNotOptimize(schema::passwordMatches(stored, QStringLiteral("pw")));
}
BENCHMARK(BM_BareHashVerify)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
