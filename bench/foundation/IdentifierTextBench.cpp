// Reading identifier texts: every stored object's "#r" and every sublayer
// reference of a document goes through the reader of UTF-8 bytes, and texts
// from elsewhere through the QString one. The argument is the number of
// distinct texts read per iteration.

#include "foundation/KesUniversalID.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> identifierTexts(int count)
{
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(KesIDGetStringRepresentation(KesIDRandom()).toStdString());
    return texts;
}

void BM_ReadIdentifierUTF8(benchmark::State &state)
{
    const std::vector<std::string> texts = identifierTexts(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const std::string &text : texts) benchmark::DoNotOptimize(KesIDFromUTF8StringRepresentation(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadIdentifierUTF8)->Arg(1000);

void BM_ReadIdentifierQString(benchmark::State &state)
{
    std::vector<QString> texts;
    for (const std::string &text : identifierTexts(static_cast<int>(state.range(0)))) texts.push_back(QString::fromStdString(text));
    for (auto _ : state)
        for (const QString &text : texts) benchmark::DoNotOptimize(KesIDFromStringRepresentation(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadIdentifierQString)->Arg(1000);

} // namespace
