// A chat message addressed to 13,000 identities: the destinations read from its line, repeats
// given once.
#include "ChatLine.h"
#include "CpuControl.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace
{

void BM_Destinations(benchmark::State& state)
{
    QStringList identities;
    for (int i = 0; i < state.range(0); ++i)
        identities.append(QStringLiteral("user%1").arg(i));
    identities.append(QStringLiteral("USER1")); // a repeat in another case
    const ChatLine line =
        ChatLine::parse(QStringLiteral("MESSAGE|t|0|a1|A|1|%1|<=>hi").arg(identities.join(u'^')));
    for (auto _ : state)
        benchmark::DoNotOptimize(line.destinations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_Destinations)->Arg(13000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
