// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the automatic learner knows of an exercise before it opens it: the model answers, read
// from the course file with the core's own reading (the session opens the exercise as the
// window does), and what tells each item apart on the screen. Knowing the right answer is what
// a prepared learner brings; everything else the window player learns from the window.
#include "checking/answer_rules.h"
#include "exercise/course_buffer.h"
#include "exercise/course_format.h"
#include "exercise/exercise_state.h"
#include "exercise/words.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text_helpers.h"
#include "session/exercise_session.h"
#include "test_support.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quental::wplayer {

struct ItemKnowledge {
    // What the window shows of the item before it is answered: the prompt (types 1, 2, 4), the
    // sentence in the answer box (types 3, 7), the captions of the word panels in alphabetical
    // order (type 5).
    std::string shown;
    std::string list;  // the answer list
    std::string extra; // the extra text, with its switches
    std::string model; // the model answer, the first of the list
    // Type 4: the answer lists and model answers of fields 2 to k.
    std::vector<std::string> fieldLists;
    std::vector<std::string> fieldModels;
    // Type 5: the panels' captions in the order of the model answer.
    std::vector<std::string> words;
};

struct SectionKnowledge {
    std::string shown;               // the prompts as the memo shows them
    std::vector<std::string> lines;  // the model text, line by line
    std::vector<std::string> models; // each item's model answer
};

struct ExerciseKnowledge {
    int block = 0;
    int exercise = 0;
    int type = 0;
    std::vector<ItemKnowledge> items;
    std::vector<SectionKnowledge> sections;
    // Type 8: the words of the two lines as the course's author wrote them (parted by blanks),
    // the k-th of the first line the partner of the k-th of the second.
    std::vector<std::string> firstLine;
    std::vector<std::string> secondLine;
    std::string unreadable; // why the course could not be read for this exercise
};

namespace detail {

inline std::string PanelCaption(const std::string& word) {
    return ReplaceAll("_", " ", word);
}

// The words of a synonym line as its author wrote them: the runs between blanks, without the
// marks that stand before or after them ("big," is the word "big"); a run without a letter is no
// word. "_" joins words into one, as on a panel.
inline std::vector<std::string> AuthorWords(const std::string& line) {
    std::vector<std::string> words;
    std::string run;
    auto flush = [&] {
        std::size_t b = 0;
        std::size_t e = run.size();
        while (b < e && !IsWordLetter(static_cast<unsigned char>(run[b]))) {
            ++b;
        }
        while (e > b && !IsWordLetter(static_cast<unsigned char>(run[e - 1]))) {
            --e;
        }
        if (e > b) {
            words.push_back(PanelCaption(run.substr(b, e - b)));
        }
        run.clear();
    };
    for (char c : line) {
        if (c == ' ' || c == '\t' || static_cast<unsigned char>(c) == 0xA0) {
            flush();
        } else {
            run += c;
        }
    }
    flush();
    return words;
}

} // namespace detail

// The captions the word panels of a word-order answer show, in sentence order (40 at most).
inline std::vector<std::string> SentencePanels(const std::string& answerList) {
    std::vector<std::string> words;
    for (const ShortString& w : SplitWords(answerList)) {
        if (static_cast<int>(words.size()) == MaxWordPanels) {
            break;
        }
        words.push_back(detail::PanelCaption(w));
    }
    return words;
}

inline std::string SortedJoined(std::vector<std::string> captions) {
    std::sort(captions.begin(), captions.end());
    std::string joined;
    for (const std::string& c : captions) {
        joined += c + "\n";
    }
    return joined;
}

// Reads exercise Block / Exercise of the course in Bytes.
inline ExerciseKnowledge Learn(std::string_view bytes, int block, int exercise) {
    ExerciseKnowledge k;
    k.block = block;
    k.exercise = exercise;
    // Items and sections in one fixed order; the window shows them in its own.
    const test::PinnedRandom fixedOrder(std::vector<int>{});
    ExerciseSession session;
    session.Choose({block, exercise, std::string()});
    try {
        const OpenOutcome opened = session.Open(CourseBufferOf(bytes));
        if (!opened.valid) {
            k.unreadable = "refused: " + opened.reason;
            return k;
        }
        const ScreenFacts screen = session.Screen();
        k.type = screen.exerciseType;
        ExerciseState& st = session.State();
        if (k.type == 8) {
            const std::vector<std::string> lines = session.SynonymWordLines();
            if (!lines.empty()) {
                k.firstLine = detail::AuthorWords(lines[0]);
            }
            if (lines.size() > 1) {
                k.secondLine = detail::AuthorWords(lines[1]);
            }
            return k;
        }
        if (k.type == 6) {
            session.LoadSections();
            std::map<int, std::vector<MemoPiece>> prompts;
            std::map<int, std::vector<MemoPiece>> models;
            std::map<int, std::vector<std::string>> plain;
            for (int i = 1; i <= st.SubItemTotal; ++i) {
                const int section = SectionPosition(st.ItemAnswer[i]);
                const bool continuation = Contains(st.ItemExtra[i], "+");
                prompts[section].push_back({st.ItemPrompt[i], continuation});
                const std::string model = ModelAnswer(st.ItemAnswer[i]);
                models[section].push_back({model, continuation});
                plain[section].push_back(model);
            }
            for (const auto& [section, pieces] : prompts) {
                SectionKnowledge s;
                s.shown = JoinMemoLines(pieces);
                const std::string text = JoinMemoLines(models[section]);
                s.lines = SplitLines(text);
                s.models = plain[section];
                k.sections.push_back(s);
            }
            return k;
        }
        session.LoadItems();
        for (int i = 1; i <= st.ItemCount; ++i) {
            ItemKnowledge item;
            item.list = st.ItemAnswer[i];
            item.extra = st.ItemExtra[i];
            item.model = ModelAnswer(item.list);
            if (k.type == 3 || k.type == 7) {
                item.shown = Contains(item.extra, "&") ? std::string(MarkerText(item.extra, "&"))
                                                       : std::string(st.ItemPrompt[i]);
            } else if (k.type == 5) {
                item.words = SentencePanels(item.list);
                item.shown = SortedJoined(item.words);
            } else {
                item.shown = st.ItemPrompt[i];
            }
            if (k.type == 4) {
                const int subCount = std::min(st.SubCount, MaxSubField);
                for (const ShortString& list : FieldAnswerLists(st.ItemSubAnswers[i], subCount)) {
                    item.fieldLists.push_back(list);
                    item.fieldModels.push_back(ModelAnswer(list));
                }
            }
            k.items.push_back(item);
        }
    } catch (const QuentalError& e) {
        k.unreadable = std::string("error raised: ") + e.what();
    }
    return k;
}

} // namespace quental::wplayer
