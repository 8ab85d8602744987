// The rights check a command and its items pass through, against the bare
// hash lookup it stands on, over every command key of the project manager.
#include "app/rights.h"

#include <QHash>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<QString> managerKeys()
{
    std::vector<QString> keys;
    for (const app::rights::CommandRight& r : app::rights::commandTable())
        if (r.window == app::rights::Window::Manager) {
            QString k = QLatin1String(r.key);
            if (k.endsWith(QLatin1Char('*')))
                k = k.chopped(1) + QLatin1Char('3');
            keys.push_back(k);
        }
    return keys;
}

void BM_RightsAllowed(benchmark::State& state)
{
    app::AppState s;
    s.userKengen = QStringLiteral(" 1   ");
    const auto keys = managerKeys();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(app::rights::allowed(s, app::rights::Window::Manager, keys[i]));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_RightsAllowed);

// The bare operation: one hash lookup per key.
void BM_BareHashLookup(benchmark::State& state)
{
    const auto keys = managerKeys();
    QHash<QString, int> hash;
    for (std::size_t k = 0; k < keys.size(); ++k)
        hash.insert(keys[k], int(k));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hash.value(keys[i]));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_BareHashLookup);

} // namespace

BENCHMARK_MAIN();
