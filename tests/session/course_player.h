// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An automatic learner that works an exercise on the core ExerciseSession by its model answers,
// doing what a learner does through the exercise window and what the window asks of the
// session on the way: it types the text HINT would show (every further field of type 4 too),
// places the word panels in the order of the answer, writes the section's model text into the
// memo, and puts every synonym beside its partner. Every finished item gets its record line as
// the window makes it. No hint is taken, so a course that the checker accepts must let it
// reach the grade, with mark 5, without an error.
//
// Header-only, so that the fuzz build uses it without a source list of its own.
#include "checking/answer_rules.h"
#include "checking/course_check.h"
#include "exercise/course_counts.h"
#include "exercise/course_file.h"
#include "exercise/course_buffer.h"
#include "exercise/course_format.h"
#include "exercise/exercise_state.h"
#include "exercise/words.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text_helpers.h"
#include "session/exercise_session.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quental::player {

struct Play {
    bool finished = false; // the grade was reached
    std::string fault;     // why not: what was judged wrong, or the error raised
    Grade grade;
};

namespace detail {

// Where the player's word panels stand: all in one row of the nest, left to right.
constexpr int NestTop = 300;
constexpr int NestHeight = 60;

// The record line of the current item, as the window writes it (RecordFinishedItem).
inline void Record(ExerciseSession& session, const std::vector<int>& fields) {
    const ItemRecord record = session.RecordLine();
    if (record.layout == RecordLayout::B) {
        session.RecordSpanParts();
    }
    session.RecordColoursOf(fields);
}

inline std::string Item(const ExerciseState& st) {
    return "item " + IntToStr(st.CurrentItem) + " (answer \"" + st.ItemAnswer[st.CurrentItem] +
           "\")";
}

inline void WorkItems(ExerciseSession& session, const std::vector<std::string>& listLines,
                      Play& play) {
    ExerciseState& st = session.State();
    session.LoadItems();
    if (st.ItemCount < 1) {
        play.fault = "no item was loaded";
        return;
    }
    std::vector<ShortString> list(listLines.begin(), listLines.end());
    for (int guard = 0; !session.Over(); ++guard) {
        if (guard > MaxItems) {
            play.fault = "the items never end";
            return;
        }
        const int i = st.CurrentItem;
        const ShortString model = ModelAnswer(st.ItemAnswer[i]);
        AnswerOutcome outcome;
        std::vector<int> fields;
        if (st.ExerciseType == 4) {
            // The window lays the item out with the fields' answer lists (PresentPairItem).
            const int subCount = std::min(st.SubCount, MaxSubField);
            const std::vector<ShortString> answers =
                FieldAnswerLists(st.ItemSubAnswers[i], subCount);
            std::vector<std::pair<int, std::string>> typed;
            for (int k = MinSubField; k <= subCount; ++k) {
                st.SubAnswer[k] = answers[static_cast<std::size_t>(k - MinSubField)];
                fields.push_back(k);
                typed.emplace_back(k, ModelAnswer(st.SubAnswer[k]));
            }
            outcome = session.AnswerFields(model, typed);
        } else if (st.ExerciseType == 5) {
            // The panels are the words of the answer (40 at most), placed in their order.
            std::vector<PanelPlace> panels;
            int left = 0;
            for (const ShortString& word : SplitWords(st.ItemAnswer[i] + " ")) {
                if (static_cast<int>(panels.size()) == MaxWordPanels) {
                    break;
                }
                panels.push_back({ReplaceAll("_", " ", word), left, NestTop});
                left += 10;
            }
            st.WordPanelCount = static_cast<int>(panels.size());
            outcome = session.AnswerWordOrder(panels, true, NestTop, NestHeight);
        } else {
            outcome = session.AnswerItem(model);
        }
        if (outcome.kind != AnswerOutcome::Kind::Right) {
            play.fault = "the model answer of " + Item(st) + " was judged wrong";
            return;
        }
        Record(session, fields);
        if (st.ExerciseType == 7 && st.SubCount == 1) {
            // The lines the answer used are struck from the side list (StrikeUsedWords).
            const ShortString extra = st.CurrentExtra();
            std::vector<int> used =
                LinesToStrike(list, model, ReadChangeSpan(extra).a, extra);
            std::sort(used.rbegin(), used.rend());
            for (const int k : used) {
                list.erase(list.begin() + k);
            }
        }
        session.NextItem();
    }
}

inline void WorkSections(ExerciseSession& session, Play& play) {
    ExerciseState& st = session.State();
    session.LoadSections();
    if (st.SubExerciseCount < 1) {
        play.fault = "no section was loaded";
        return;
    }
    int guard = 0;
    do {
        if (++guard > MaxSections) {
            play.fault = "the sections never end";
            return;
        }
        session.PresentSection();
        const std::string text = JoinMemoLines(session.SectionModels());
        const MemoOutcome memo = session.AnswerMemo(SplitLines(text));
        if (!memo.right) {
            play.fault = "the model text of section " + IntToStr(st.CurrentSubExercise) +
                         " was judged wrong at its line " + IntToStr(memo.failingLine + 1) +
                         ":\n" + text;
            return;
        }
        session.RecordSection([&] { Record(session, {}); });
    } while (session.NextSection());
}

inline void WorkPairs(ExerciseSession& session, Play& play) {
    ExerciseState& st = session.State();
    const std::vector<std::string> lines = session.SynonymWordLines();
    // The panels of the first line, then of the second, 40 in all at most (CreateWordPanels).
    const std::vector<ShortString> firstWords =
        lines.empty() ? std::vector<ShortString>{} : SplitWords(lines[0] + " ");
    const std::vector<ShortString> secondWords =
        lines.size() < 2 ? std::vector<ShortString>{} : SplitWords(lines[1] + " ");
    const int first = std::min(static_cast<int>(firstWords.size()), MaxWordPanels);
    const int second = std::min(static_cast<int>(secondWords.size()), MaxWordPanels - first);
    st.WordPanelCount = first;
    // Pair i on row i of a window 800 pixels wide, every word 60 pixels wide.
    constexpr int Width = 800;
    constexpr int Panel = 60;
    std::vector<PairPanel> firstPanels;
    std::vector<PairPanel> secondPanels;
    for (int i = 0; i < first; ++i) {
        const int top = 30 * i;
        firstPanels.push_back({firstWords[static_cast<std::size_t>(i)],
                               {WordPairLeft(Width), top, Panel, 20}});
        // A word without a partner cannot be paired.
        if (i < second) {
            secondPanels.push_back({secondWords[static_cast<std::size_t>(i)],
                                    {PartnerPairLeft(Width, Panel), top, Panel, 20}});
        }
    }
    if (!session.AnswerPairs(firstPanels, secondPanels, Width).right) {
        play.fault = "the pairs could not all be placed (" + IntToStr(first) + " and " +
                     IntToStr(second) + " words)";
    }
}

} // namespace detail

// Works exercise Block / Exercise of the course in Bytes (the bytes of a course file).
inline Play PlayExercise(std::string_view bytes, int block, int exercise) {
    Play play;
    ExerciseSession session;
    session.Choose({block, exercise, std::string()});
    try {
        const OpenOutcome opened = session.Open(CourseBufferOf(bytes));
        if (!opened.valid) {
            play.fault = "refused: " + opened.reason;
            return play;
        }
        const ScreenFacts screen = session.Screen();
        if (!screen.hasHeader) {
            play.fault = "no header for the screen";
            return play;
        }
        switch (screen.exerciseType) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 7:
            detail::WorkItems(session, opened.listLines, play);
            break;
        case 6:
            detail::WorkSections(session, play);
            break;
        case 8:
            detail::WorkPairs(session, play);
            break;
        default:
            play.fault = "no screen for type " + IntToStr(screen.exerciseType);
            break;
        }
        if (!play.fault.empty()) {
            return play;
        }
        play.grade = session.Finish();
        play.finished = true;
        if (play.grade.mark != '5' || play.grade.redo) {
            play.fault = "graded \"" + play.grade.caption + "\", mark " +
                         std::string(1, play.grade.mark) + ", without any mistake";
        }
    } catch (const QuentalError& e) {
        play.fault = std::string("error raised: ") + e.what();
    }
    return play;
}

// The exercises the chooser offers in the course (blocks 1 to the block count, exercises 1 to
// the block's count) that the checker's report does not refuse.
inline std::vector<std::pair<int, int>> AcceptedExercises(const CourseText& course,
                                                          const CourseReport& report) {
    std::set<std::pair<int, int>> refused;
    for (const Finding& f : report.findings) {
        if (f.refusal) {
            refused.insert({f.block, f.exercise});
        }
    }
    std::vector<std::pair<int, int>> accepted;
    const int blocks = CountBlocks(course.lines);
    for (int b = 1; b <= blocks; ++b) {
        const int count = CountExercises(course.lines, b);
        for (int e = 1; e <= count; ++e) {
            if (!refused.count({b, e})) {
                accepted.emplace_back(b, e);
            }
        }
    }
    return accepted;
}

} // namespace quental::player
