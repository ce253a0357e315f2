// What a check costs on a bottle of 280 characters: the traditional-to-simplified converter's
// creation (once per process) and a conversion, with and without traditional characters, the
// whole normalisation, the word search on a normalised text, and the public checks end to end.
#include "textsafety/TextSafety.h"

#include "ContactDetails.h"
#include "Folding.h"
#include "Simplifier.h"
#include "WordLists.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 280 characters of a bottle: Chinese, some Latin, digits, punctuation and an emoji.
std::string bottleOf(const std::string &piece)
{
    std::string text;
    // 280 characters of three bytes, the UTF-8 size of a common Chinese character, make 840 bytes;
    // ASCII in the piece raises the number of characters. The piece must not be empty, or the loop
    // would not end.
    while (text.size() < 280 * 3)
        text += piece;
    // Cut on a character boundary.
    std::size_t cut = 280 * 3;
    // Bytes of the form 10xxxxxx continue a character. If the text is exactly 840 bytes long,
    // text[cut] is the terminating zero and the loop stops at once.
    while ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

std::string bottle()
{
    return bottleOf("今天下班路上看到很美的晚霞，拍了照片发给朋友。2025 年也要好好生活！"
                    "Keep going, 明天见😊");
}

std::string traditionalBottle()
{
    // The sentence of bottle() with three characters in their traditional form, 發, 給 and 見. The
    // byte length stays the same, so the two runs compare equal amounts of text.
    return bottleOf("今天下班路上看到很美的晚霞，拍了照片發給朋友。2025 年也要好好生活！"
                    "Keep going, 明天見😊");
}

void ConverterCreation(benchmark::State &state)
{
    for (auto _ : state) {
        // Constructed directly, since instance() would do the work only once and later rounds
        // would time a lookup.
        const textsafety::detail::Simplifier simplifier;
        benchmark::DoNotOptimize(&simplifier);
    }
}
BENCHMARK(ConverterCreation)->Unit(benchmark::kMillisecond);

void ConversionOfTraditional(benchmark::State &state)
{
    // Fetched before the loop, so the loading of the dictionaries stays out of the measured time.
    const auto &simplifier = textsafety::detail::Simplifier::instance();
    const std::string text = traditionalBottle();
    for (auto _ : state)
        benchmark::DoNotOptimize(simplifier.simplified(text));
}
BENCHMARK(ConversionOfTraditional)->Unit(benchmark::kMicrosecond);

void ConversionOfSimplified(benchmark::State &state)
{
    // When no character is marked as changing, this times the look through the text and the copy
    // into the by-value parameter, which the traditional run pays too.
    const auto &simplifier = textsafety::detail::Simplifier::instance();
    const std::string text = bottle();
    for (auto _ : state)
        benchmark::DoNotOptimize(simplifier.simplified(text));
}
BENCHMARK(ConversionOfSimplified)->Unit(benchmark::kMicrosecond);

void Normalisation(benchmark::State &state)
{
    const std::string text = bottle();
    for (auto _ : state)
        benchmark::DoNotOptimize(textsafety::detail::fold(text));
}
BENCHMARK(Normalisation)->Unit(benchmark::kMicrosecond);

void NormalisationOfTraditional(benchmark::State &state)
{
    const std::string text = traditionalBottle();
    for (auto _ : state)
        benchmark::DoNotOptimize(textsafety::detail::fold(text));
}
BENCHMARK(NormalisationOfTraditional)->Unit(benchmark::kMicrosecond);
void MatchingANormalisedText(benchmark::State &state)
{
    // Folding the text and building the lists happen before the loop, which leaves only the two
    // searches to be timed.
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
    // Each round folds the text anew and searches it. The lists are built by the first call that
    // needs them in the process, so that cost falls here only if nothing ran before it.
    const std::string text = bottle();
    for (auto _ : state)
        benchmark::DoNotOptimize(textsafety::speaksOfSelfHarm(text));
}
BENCHMARK(SpeaksOfSelfHarm)->Unit(benchmark::kMicrosecond);

void HeldReason(benchmark::State &state)
{
    // Beyond the fold and the word search this includes choosing the reason, and the search for a
    // mobile number when no list up to Contact has given one.
    const std::string text = bottle();
    for (auto _ : state)
        benchmark::DoNotOptimize(textsafety::heldReason(text));
}
BENCHMARK(HeldReason)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
