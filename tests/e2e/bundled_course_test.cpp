// SPDX-License-Identifier: GPL-3.0-or-later
// The bundled course plays through: every exercise it offers is valid, and every item can be
// finished by its own model answers, as the hint would give them.
#include "checking/answer_rules.h"
#include "platform/text_helpers.h"
#include "exercise/course_counts.h"
#include "exercise/course_format.h"
#include "exercise/exercise_loader.h"
#include "exercise/exercise_state.h"
#include "exercise/words.h"
#include "platform/files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace quental {
namespace {

// Reads every line of the course file from the directory that the build fixes through
// QUENTAL_COURSE_DIR.
std::vector<std::string> BundledCourse() {
    return ReadAllLines(std::string(QUENTAL_COURSE_DIR) + "/quental.txt", true);
}

// The model answers of the field-answer line of a type-4 item, fields 2..count.
std::vector<ShortString> FieldAnswers(ShortString line, int count) {
    // Worked example: for x^a^b^ with a count of 3, the first pass takes a and leaves ^b^, and the
    // second pass takes b, giving {a, b}. A count below 2 gives an empty list.
    std::vector<ShortString> r;
    for (int k = 2; k <= count; ++k) {
        r.push_back(TextBetween(line, "^"));
        line = "^" + TextAfter(TextAfter(line, "^"), "^");
    }
    return r;
}

TEST(BundledCourse, EveryExerciseIsValidAndFinishedByItsModelAnswers) {
    const auto lines = BundledCourse();
    // The course must have at least three blocks, and each block at least one exercise.
    const int blocks = CountBlocks(lines);
    EXPECT_GE(blocks, 3);
    std::set<int> types;
    for (int block = 1; block <= blocks; ++block) {
        const int exercises = CountExercises(lines, block);
        EXPECT_GE(exercises, 1) << "block " << block;
        for (int exercise = 1; exercise <= exercises; ++exercise) {
            SCOPED_TRACE("block " + std::to_string(block) + " exercise " + std::to_string(exercise));
            test::PinnedRandom pin(std::vector<int>{});
            ExerciseState st;
            st.CurrentBlock = block;
            st.CurrentExercise = exercise;
            // Validation must pass and give the header's line index. It also sets
            // BlockExerciseCount on the state, which is checked next.
            const Validation v = ValidateExercise(lines, st);
            ASSERT_TRUE(v.valid);
            ASSERT_TRUE(v.header.has_value());
            EXPECT_EQ(st.BlockExerciseCount, exercises);
            const ScreenText text = ReadScreenText(lines, *v.header, st.HasExample);
            // Each type seen is gathered so that the end of the test can require all eight types,
            // 1 to 8.
            st.ExerciseType = ExerciseTypeForScreen(lines[*v.header]);
            types.insert(st.ExerciseType);
            EXPECT_FALSE(text.title.empty());
            switch (st.ExerciseType) {
            case 6: {
                LoadSubExercises(lines, st);
                ASSERT_GE(st.SubExerciseCount, 1);
                for (int section = 1; section <= st.SubExerciseCount; ++section) {
                    // The memo as the hint fills it: continuations joined without a space.
                    std::vector<ShortString> memo, models;
                    for (int i = 1; i <= st.SubItemTotal; ++i) {
                        // Only the items of the current section belong to its memo.
                        if (SectionPosition(st.ItemAnswer[i]) != section) {
                            continue;
                        }
                        const ShortString model = ModelAnswer(st.ItemAnswer[i]);
                        models.push_back(model);
                        if (Contains(st.ItemExtra[i], "+") && !memo.empty()) {
                            memo.back() += model;
                        } else {
                            memo.push_back(model);
                        }
                        ReadChangeSpan(st.ItemExtra[i]); // every type-6 item has its span
                    }
                    ASSERT_FALSE(models.empty()) << "section " << section;
                    // The joined memo, checked against the separate model answers, must be judged
                    // right.
                    EXPECT_TRUE(CheckMemo(memo, models, "").right) << "section " << section;
                }
                break;
            }
            case 8: {
                // A type-8 exercise needs exactly two word lines with the same word count, and at
                // least two words.
                const auto wordLines = SynonymWordLines(lines, text.nextLine);
                ASSERT_EQ(wordLines.size(), 2u);
                const auto first = SplitWords(wordLines[0]);
                EXPECT_GE(first.size(), 2u);
                EXPECT_EQ(first.size(), SplitWords(wordLines[1]).size());
                break;
            }
            default: {
                LoadItems(lines, text.nextLine, st);
                ASSERT_GE(st.ItemCount, 1);
                for (int i = 1; i <= st.ItemCount; ++i) {
                    const ShortString& answer = st.ItemAnswer[i];
                    const ShortString model = ModelAnswer(answer);
                    // Each item's model answer, taken from its own answer text, must be accepted
                    // with that item's own marker text.
                    EXPECT_TRUE(IsRightAnswer(answer, model, st.ItemExtra[i])) << answer;
                    if (st.ExerciseType == 3 || st.ExerciseType == 7) {
                        const ChangeSpan span = ReadChangeSpan(st.ItemExtra[i]);
                        // The change span must not be empty, and its end may lie at most one past
                        // the model's length, so a span can reach the last character.
                        EXPECT_LT(span.a, span.b) << st.ItemExtra[i];
                        EXPECT_LE(span.b, static_cast<int>(model.size()) + 1) << st.ItemExtra[i];
                    }
                    if (st.ExerciseType == 4) {
                        // Each field of a type-4 item, from the second up to SubCount, must also
                        // accept its own model answer.
                        for (const auto& field : FieldAnswers(st.ItemSubAnswers[i], st.SubCount)) {
                            EXPECT_TRUE(IsRightAnswer(field, ModelAnswer(field), st.ItemExtra[i]))
                                << field;
                        }
                    }
                    if (st.ExerciseType == 5) {
                        // A type-5 answer needs at least two words and no more than there are word
                        // panels.
                        const auto words = SplitWords(answer);
                        EXPECT_GE(words.size(), 2u);
                        EXPECT_LE(static_cast<int>(words.size()), MaxWordPanels);
                    }
                }
            }
            }
        }
    }
    // Every one of the eight exercise types must occur somewhere in the course.
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(BundledCourse, ShipsTheRequiredLibraryFile) {
    // Only the file's presence in the course directory is checked.
    EXPECT_TRUE(FileExists(std::string(QUENTAL_COURSE_DIR) + "/bivbx11.dll"));
}

} // namespace
} // namespace quental
