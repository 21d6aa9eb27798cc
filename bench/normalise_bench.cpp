// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one normalisation, as done for the typed text and for every alternative of an
// answer list at each check: typical answers of about 40 characters, texts full of the
// rules' patterns, 255-character texts, and the rule-by-rule reference for comparison.
#include "../tests/checking/normalise_reference.h"
#include "checking/answer_rules.h"
#include "checking/normalise.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

// Answers of 36 to 45 characters as a course has them: plain sentences and a few with
// contractions, family words, British spellings and numbers.
const std::array<std::string, 8> Typical{
    "The children are playing in the garden.",     "She doesn't want to go to school today.",
    "I've got a new bicycle for my birthday!",     "My grandmother lives in a small village.",
    "They're watching television after dinner.",   "He can't find his neighbour's e-mail.",
    "We are meeting at the station at 5 o'clock.", "Would you like a cup of tea or coffee?",
};

template <class Normalise> void RunTypical(benchmark::State& state, Normalise normalise) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(normalise(Typical[i], "=IS="));
        i = (i + 1) % Typical.size();
    }
}

void BM_NormaliseTypical40(benchmark::State& state) {
    RunTypical(state,
               [](const std::string& s, const char* e) { return quental::NormaliseAnswer(s, e); });
}
BENCHMARK(BM_NormaliseTypical40);

void BM_ReferenceTypical40(benchmark::State& state) {
    RunTypical(state, [](const std::string& s, const char* e) {
        return quental::reference::NormaliseAnswer(s, e);
    });
}
BENCHMARK(BM_ReferenceTypical40);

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

std::string Repeated(const std::string& piece) {
    std::string text;
    while (text.size() < 255) {
        text += piece;
    }
    return text.substr(0, 255);
}

// 255-character texts: sentences, every pattern over and over, a run of punctuation between
// two letters (one long collapse of spaces), and apostrophes that every expansion grows.
void BM_Normalise255(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(quental::NormaliseAnswer(text, "=has= =much="));
    }
}
BENCHMARK_CAPTURE(BM_Normalise255, sentences,
                  Repeated("We can't co-operate with our neighbours. "));
BENCHMARK_CAPTURE(
    BM_Normalise255, patterns,
    Repeated("won't'll've can't cannot n't'm's're years old mother father daddy grandma "
             "have not got has got o'clock a lot of television co-operat neighbour favour "
             "apologise colour email  "));
BENCHMARK_CAPTURE(BM_Normalise255, punctuation, "a" + std::string(253, '.') + "b");
BENCHMARK_CAPTURE(BM_Normalise255, expansions, Repeated("'s'll"));

void BM_IsRightAnswerThreeAlternatives(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(quental::IsRightAnswer(
            "*I have got a lot of books.*I have many books.*I've got lots of books.*",
            "I've got lots of books", "=MANY="));
    }
}
BENCHMARK(BM_IsRightAnswerThreeAlternatives);

} // namespace
