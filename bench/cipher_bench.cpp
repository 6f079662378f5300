// Payload cipher through the client's functions: encipher and decipher 64 KiB of answer text.
#include "CpuControl.h"
#include "QVFunctionsCipher.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace
{

// Appends whole rows until the size is reached, then cuts the last one, so the length is exact.
// Size counts UTF-16 units, not bytes; the row holds letters and signs outside ASCII, so the
// cipher's text conversion is exercised too.
QString answerText(qsizetype size)
{
    const QString row = QString::fromUtf8("<z:row ContactSys='1042' Name='Zoë Müller' Status='Out "
                                          "– lunch' Comment='Back at 13:30 €'/>\n");
    QString text;
    while (text.size() < size)
        text += row;
    text.truncate(size);
    return text;
}

void BM_EncipherDecipher64KiB(benchmark::State& state)
{
    QVFunctionsCipher::SetPassPhrase(QStringLiteral("SamplePass1"));
    const QVFunctionsCipher functions;
    const QString plain = answerText(64 * 1024);
    for (auto _ : state) {
        const QString cipher = functions.EncryptCompress(plain);
        const QString back = functions.DecryptInflate(cipher, false);
        benchmark::DoNotOptimize(back.constData());
        // Only the lengths are compared, which keeps the check cheap inside the timed loop;
        // altered text of equal length would pass.
        if (back.size() != plain.size())
            state.SkipWithError("round trip lost text");
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
    state.counters["control_us"] = ControlMicroseconds();
}

} // namespace

BENCHMARK(BM_EncipherDecipher64KiB)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
