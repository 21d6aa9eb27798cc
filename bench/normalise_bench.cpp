// Cost of one normalisation of a typical answer, as done for the typed text and for every
// alternative of an answer list at each check.
#include "checking/answer_rules.h"
#include "checking/normalise.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_NormaliseShort(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(quental::NormaliseAnswer("She went to school.", ""));
    }
}
BENCHMARK(BM_NormaliseShort);

void BM_NormaliseContractions(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(quental::NormaliseAnswer(
            "  I haven't got my grandmother's e-mail, and she won't call at 5 o'clock!  ",
            "=HAS= =MANY="));
    }
}
BENCHMARK(BM_NormaliseContractions);

void BM_NormaliseLong(benchmark::State& state) {
    std::string text;
    while (text.size() < 240) {
        text += "We can't co-operate with our neighbours. ";
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(quental::NormaliseAnswer(text, ""));
    }
}
BENCHMARK(BM_NormaliseLong);

void BM_IsRightAnswerThreeAlternatives(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(quental::IsRightAnswer(
            "*I have got a lot of books.*I have many books.*I've got lots of books.*",
            "I've got lots of books", "=MANY="));
    }
}
BENCHMARK(BM_IsRightAnswerThreeAlternatives);

} // namespace
