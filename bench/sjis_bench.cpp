// Byte measure and guarded cut on typical field values: names, codes and
// specification texts of 10 to 64 bytes in mixed widths, and ASCII-only codes.
#include "common/sjis_text.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const std::vector<QString>& mixedValues()
{
    static const std::vector<QString> values = {
        QStringLiteral("ﾋﾞﾆﾙ床ｼｰﾄ t=2.5"),                       // 15 bytes
        QStringLiteral("石膏ボード t12.5 GL工法"),                  // 23 bytes
        QStringLiteral("ｸﾛｽ貼り（量産品）～天井"),                   // 23 bytes
        QStringLiteral("１Ｆ 事務室 床：ＯＡフロア H=100"),         // 32 bytes
        QStringLiteral("外壁 複層仕上塗材Ｅ 吹付 ｱｸﾘﾙ系 ②-3 (髙﨑)"), // 43 bytes
        QStringLiteral("ﾓﾙﾀﾙ金鏝押え 下地調整 ｾﾒﾝﾄﾌｨﾗｰ 2回塗り 巾木H=60 ｿﾌﾄ巾木"), // 55 bytes
    };
    return values;
}

const std::vector<QString>& asciiValues()
{
    static const std::vector<QString> values = {
        QStringLiteral("A0101-02"),
        QStringLiteral("  12 0034 5678"),
        QStringLiteral("FL-01 W=1200 H=2100"),
        QStringLiteral("SD1 STEEL DOOR 900x2100 (L) KEY"),
        QStringLiteral("WALL PAINT EP-G 2 COATS ON PB 12.5 + PUTTY, SANDING AND PRIMER"),
    };
    return values;
}

template <typename F>
void run(benchmark::State& state, const std::vector<QString>& values, F f)
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(values[i]));
        if (++i == values.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SjisLenB_Mixed(benchmark::State& s) { run(s, mixedValues(), [](const QString& v) { return kyotu::SjisLenB(v); }); }
void BM_SjisLenB_Ascii(benchmark::State& s) { run(s, asciiValues(), [](const QString& v) { return kyotu::SjisLenB(v); }); }
// Cuts to 20 bytes: most mixed values are cut, some inside a double-byte character.
void BM_SjisCutB_Mixed(benchmark::State& s) { run(s, mixedValues(), [](const QString& v) { return func::SjisCutB(v, 20); }); }
void BM_SjisCutB_Ascii(benchmark::State& s) { run(s, asciiValues(), [](const QString& v) { return func::SjisCutB(v, 20); }); }
// A field width the value fits: the whole value comes back as its round trip.
void BM_SjisCutB_MixedFits(benchmark::State& s) { run(s, mixedValues(), [](const QString& v) { return func::SjisCutB(v, 64); }); }

BENCHMARK(BM_SjisLenB_Mixed);
BENCHMARK(BM_SjisLenB_Ascii);
BENCHMARK(BM_SjisCutB_Mixed);
BENCHMARK(BM_SjisCutB_Ascii);
BENCHMARK(BM_SjisCutB_MixedFits);

} // namespace

BENCHMARK_MAIN();
