// What a check costs on a bottle of 280 characters: the traditional-to-simplified converter's
// creation (once per process) and one conversion, the whole normalisation, the word search on a
// normalised text, and the public checks end to end.
#include "textsafety/TextSafety.h"

#include "ContactDetails.h"
#include "Folding.h"
#include "WordLists.h"

#include <benchmark/benchmark.h>
#include <opencc/SimpleConverter.hpp>

#include <string>

namespace {

// 280 characters of an ordinary bottle: Chinese, some Latin, digits and punctuation.
std::string bottle()
{
    const std::string piece = "今天下班路上看到很美的晚霞，拍了照片发给朋友。2025 年也要好好生活！"
                              "Keep going, 明天见😊";
    std::string text;
    while (text.size() < 280 * 3)
        text += piece;
    // Cut on a character boundary.
    std::size_t cut = 280 * 3;
    while ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

void ConverterCreation(benchmark::State &state)
{
    for (auto _ : state) {
        opencc::SimpleConverter converter("t2s.json");
        benchmark::DoNotOptimize(&converter);
    }
}
BENCHMARK(ConverterCreation)->Unit(benchmark::kMicrosecond);

void Conversion(benchmark::State &state)
{
    const opencc::SimpleConverter converter("t2s.json");
    const std::string text = bottle();
    for (auto _ : state)
        benchmark::DoNotOptimize(converter.Convert(text));
}
BENCHMARK(Conversion)->Unit(benchmark::kMicrosecond);

void Normalisation(benchmark::State &state)
{
    const std::string text = bottle();
    for (auto _ : state)
        benchmark::DoNotOptimize(textsafety::detail::fold(text));
}
BENCHMARK(Normalisation)->Unit(benchmark::kMicrosecond);

void MatchingANormalisedText(benchmark::State &state)
{
    const textsafety::detail::Folded text = textsafety::detail::fold(bottle());
    const auto &lists = textsafety::detail::builtInWordLists();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lists.find(text));
        benchmark::DoNotOptimize(textsafety::detail::holdsMobileNumber(text));
    }
}
BENCHMARK(MatchingANormalisedText)->Unit(benchmark::kMicrosecond);

void SpeaksOfSelfHarm(benchmark::State &state)
{
    const std::string text = bottle();
    for (auto _ : state)
        benchmark::DoNotOptimize(textsafety::speaksOfSelfHarm(text));
}
BENCHMARK(SpeaksOfSelfHarm)->Unit(benchmark::kMicrosecond);

void HeldReason(benchmark::State &state)
{
    const std::string text = bottle();
    for (auto _ : state)
        benchmark::DoNotOptimize(textsafety::heldReason(text));
}
BENCHMARK(HeldReason)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
