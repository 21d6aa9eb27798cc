// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the exercise window and every routine it calls share about the exercise being worked.
// Its exercise session owns it; plain data only. The controls made at run time
// for an exercise live beside it in window/exercise_controls.h.
#include "layout/word_panel_layout.h"
#include "platform/text.h"

#include <array>
#include <string>

namespace quental {

inline constexpr int MaxItems = 21;
inline constexpr int MaxWordPanels = 40;
inline constexpr int MaxSections = 10;
inline constexpr int MinSubField = 2;
inline constexpr int MaxSubField = 6;
// Block and exercise numbers, and the count of exercises of a block, run from 1 to this.
inline constexpr int MaxCourseNumber = 127;
// The exercise types 1 to this have a screen; the type tag recognises numbers up to 40.
inline constexpr int MaxExerciseType = 8;

// A table indexed First..Last whose accessors never reach outside it: a read outside gives
// an empty value, a write outside is dropped. Course files that exceed the limits are refused
// by the loader, so this is a last line of defence, never the normal path.
template <class T, int First, int Last> class BoundedTable {
public:
    static constexpr int first = First;
    static constexpr int last = Last;
    static bool InRange(int i) { return i >= First && i <= Last; }
    T& operator[](int i) {
        if (!InRange(i)) {
            scratch_ = T{};
            return scratch_;
        }
        return items_[static_cast<std::size_t>(i - First)];
    }
    const T& operator[](int i) const {
        static const T empty{};
        return InRange(i) ? items_[static_cast<std::size_t>(i - First)] : empty;
    }
    void Swap(int a, int b) {
        if (InRange(a) && InRange(b)) {
            std::swap((*this)[a], (*this)[b]);
        }
    }

private:
    std::array<T, static_cast<std::size_t>(Last - First + 1)> items_{};
    T scratch_{};
};

using ItemTable = BoundedTable<ShortString, 1, MaxItems>;

// The exercise the chooser names: block, exercise and the course file.
struct ExerciseChoice {
    int CurrentBlock = 0;
    int CurrentExercise = 0;
    std::string ExerciseFileName;
};

struct ExerciseState {
    // The choice and the file.
    int CurrentBlock = 0;
    int CurrentExercise = 0;
    std::string ExerciseFileName; // DataDir + "quental.txt", bound by the chooser

    // Header facts.
    int ExerciseType = 0;
    int SubCount = 0;
    int BlockExerciseCount = 0;
    bool HasExample = false;

    // Items.
    ItemTable ItemPrompt;
    ItemTable ItemAnswer;
    ItemTable ItemExtra;
    ItemTable ItemSubAnswers;
    BoundedTable<ShortString, MinSubField, MaxSubField> SubAnswer;
    int ItemCount = 0;
    int CurrentItem = 0;

    // Type-6 sections.
    int SubExerciseCount = 0;
    int CurrentSubExercise = 0;
    int SubItemTotal = 0;

    // Progress.
    int AttemptCount = 0;
    int MistakeCount = 0;
    bool HintUsed = false;
    // The answer of the first record line of the exercise is shown as a hint (type 6).
    bool FirstAnswerHinted = false;
    // The answer box (and the further fields of type 4) show the hint and have not been typed
    // in or judged wrong since.
    bool AnswerHinted = false;
    BoundedTable<bool, MinSubField, MaxSubField> FieldHinted;

    // Layout: the bottom edge of the element placed last on the exercise window.
    int LayoutY = 0;

    // Word panels: count made from a first line, and the panel picked up (0 none, else its
    // slot in the window's panel table).
    int WordPanelCount = 0;
    int DragSource = 0;

    // Type 8, planned at the set-up: the font size of the words (0 before the first plan) and
    // the pair rows.
    int SynonymFontSize = 0;
    PairRowPlan SynonymRows;

    // The extra text of the current item, which the normalisation reads for its markers.
    const ShortString& CurrentExtra() const;
};

} // namespace quental
