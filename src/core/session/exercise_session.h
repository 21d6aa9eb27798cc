// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One exercise as the learner works it, with the exercise state it owns: the exercise opened from
// the course (read once into one buffer, checked, its screen text and items taken from there), the
// answers to the current item judged, the hints given, the items and sections gone through, the
// finished exercise graded and its mark recorded. The exercise window asks it and draws what it
// returns.
#include "checking/answer_rules.h"
#include "checking/record_layout.h"
#include "exercise/course_buffer.h"
#include "exercise/exercise_loader.h"
#include "exercise/exercise_state.h"
#include "users/marking.h"
#include "users/users_file.h"

#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quental {

// What an answer to the current item came to.
struct AnswerOutcome {
    enum class Kind {
        Ignored, // the exercise is over: no item is current, nothing was judged
        Right,
        Wrong, // counted as an attempt; a wrong field no longer shows the hint
    };
    Kind kind = Kind::Ignored;
    // Type 4, a wrong answer: the fields that were wrong, 1 for the first answer box and k for
    // field k, in that order.
    std::vector<int> wrongFields;
};

// What the memo of a section came to (type 6).
struct MemoOutcome {
    bool right = false;
    int failingLine = -1; // wrong: the shown line (from 0) at which the check failed
};

// What the check of the synonym pairs came to (type 8).
struct PairsOutcome {
    bool right = false;
    // Wrong: the words of the pairs not placed are marked (from the third failed check on).
    bool markWrongPairs = false;
};

// What opening the chosen exercise came to.
struct OpenOutcome {
    bool valid = false;
    Refusal refusal = Refusal::None; // the first rule a refused exercise breaks
    std::string reason;              // that rule in words (RefusalReason); empty when valid
    std::size_t line = 0;            // the 0-based line of the file at which it was refused
    // Type 7: the list lines met while checking, in file order (also when it is refused).
    std::vector<std::string> listLines;
};

// What the screen of the opened exercise is set up with.
struct ScreenFacts {
    // False only when the course lost the exercise's header after it was checked: the screen
    // is then left as it is and nothing is loaded.
    bool hasHeader = false;
    int exerciseType = 0; // the type the screen is laid out for (the header's first "#k#")
    ShortString title;    // the heading
    bool hasExample = false;
    ShortString example;
};

// The record line of the current item: its parts as the session knows them. The window makes
// a label of each part and places it with the record layouts.
struct ItemRecord {
    RecordLayout layout = RecordLayout::A;
    // A type-6 item that goes on the line of the item before it: its number is not shown.
    bool continuation = false;
    std::string number; // "n. ", or four blanks for a type-6 item of the section before it
    ShortString model;  // the model answer (layout C: as its word panels show it)
    ShortString prompt; // layout A: the prompt with its arrow
    ShortString answer; // layout A: the model answer (type 4: with the fields' answers)
};

// What opening the chosen exercise needs from the session, as a copy of its own.
struct OpenRequest {
    bool check = true;
    ExerciseState state; // the block, the exercise, the course file and the header facts
};

// An exercise read (and checked) by ExerciseSession::Prepare, for Accept.
struct PreparedOpening {
    bool check = true;
    ExerciseOpening opening; // the exercise's own lines; nothing when it was refused
    OpenOutcome outcome;     // when checked
    ExerciseState state;     // the state the check set, when checked
};

class ExerciseSession {
public:
    ExerciseSession() = default;
    // A session that goes on from the given state.
    explicit ExerciseSession(ExerciseState state) : st_(std::move(state)) {}

    // The exercise to open next: its block, number and course file.
    void Choose(const ExerciseChoice& choice) {
        st_.CurrentBlock = choice.CurrentBlock;
        st_.CurrentExercise = choice.CurrentExercise;
        st_.ExerciseFileName = choice.ExerciseFileName;
    }

    // The state of the exercise being worked.
    ExerciseState& State() { return st_; }
    const ExerciseState& State() const { return st_; }

    // Reads the course file the state names (ExerciseFileName) once and checks the exercise
    // st.CurrentBlock / st.CurrentExercise in it, setting the header facts of the state
    // (ValidateExercise). Raises IoError when the file cannot be read and ConversionError on a
    // count that is not a number. The course of the exercise before is released first; this
    // one is released before Open returns: a valid exercise keeps only its own lines (what the
    // screen and the loaders read), and only a refusal counts the lines before the header.
    OpenOutcome Open();
    // The same on a course already read.
    OpenOutcome Open(CourseBuffer course);

    // Open in two steps, so that the window reads a huge course away from its own thread and
    // stays usable: Request here, Prepare on any thread (it touches no session), Accept here.
    // Check false reads the exercise's lines for a redo without checking it again (what Screen
    // does after a set-up that was not checked); the state is then left as it is.
    // Open() is Accept(Prepare(Request(true))).
    OpenRequest Request(bool check) const;
    // Raises IoError and ConversionError as Open does, and Stopped once Stop is asked for.
    static PreparedOpening Prepare(OpenRequest request, const std::stop_token& stop = {});
    // Takes what Prepare read: the opened exercise's lines, and when it was checked, the
    // header facts of the state. The next screen set-up uses them.
    OpenOutcome Accept(PreparedOpening prepared);

    // The screen of the opened exercise: its type (set in the state) and its heading and
    // example. The lines kept by the last Open are used once; a later set-up (a redo that is
    // not checked again) reads the file anew. Raises ConversionError on a header whose first
    // "#" holds no number.
    ScreenFacts Screen();
    // After Screen: reads the items into the state and shuffles them (types other than 6, 8).
    void LoadItems();
    // After Screen, type 6: reads the sections into the state.
    void LoadSections();
    // After Screen, type 8: starts the pairing (no mistake, no hint yet) and gives the two word
    // lines (fewer when the file ends first).
    std::vector<std::string> SynonymWordLines();
    // Lets go of what the last opening kept (each load above does it when done).
    void Release();

    // After the last item no item is current: answers are ignored until the exercise is
    // worked again.
    bool Over() const { return st_.CurrentItem > st_.ItemCount; }

    // The typed answer to the current item, under the item's markers.
    AnswerOutcome AnswerItem(std::string_view typed);

    // The answers to the current type-4 item: the first answer box and the further fields
    // (field number, text) that exist. Right when every one is right.
    AnswerOutcome AnswerFields(std::string_view first,
                               const std::vector<std::pair<int, std::string>>& fields);

    // The word panels of the current word-order item, as they stand, against the nest's
    // band; Complete is false when a panel of the sentence is missing.
    AnswerOutcome AnswerWordOrder(const std::vector<PanelPlace>& panels, bool complete,
                                  int nestTop, int nestHeight);

    // The hint for the current item: the model answer for the answer box (field 1) and for each
    // further field asked for; those fields now show the hint.
    std::vector<std::pair<int, std::string>> Hint(const std::vector<int>& fields);

    // A key other than Enter in field N (1 for the answer box): the hint there is typed over.
    void Typed(int field);

    // Whether the answer box, or any of the further fields given, shows the hint.
    bool AnswerHinted() const { return st_.AnswerHinted; }
    bool AnyFieldHinted(const std::vector<int>& fields) const;

    // Whether item I belongs to the section on screen (type 6).
    bool InSectionOnScreen(int i) const;

    // Type 6: sets up the section on screen (its item count; no attempt and no hint yet) and
    // gives its prompts, one piece per item, as the memo is filled with them (JoinMemoLines).
    std::vector<MemoPiece> PresentSection();
    // Type 6: the model answers of the section on screen, as the hint fills the memo.
    std::vector<MemoPiece> SectionModels() const;

    // The memo of the section on screen, as its lines are shown; a wrong memo counts an attempt.
    // It is read under the switches ("=IS=" ...) of all the section's items.
    MemoOutcome AnswerMemo(const std::vector<ShortString>& shownLines);

    // The hint for the section memo: its text is shown, which counts as an attempt.
    void HintMemo();

    // Goes through the items after the current one, making each current in turn, and calls
    // Record for those of the section on screen (a right memo records its section).
    void RecordSection(const std::function<void()>& record);

    // Moves on to the next section: true when one follows; at the end the exercise counts all
    // its items.
    bool NextSection();

    // The synonym pairs: for each word of the first line whether its partner stands beside it.
    // A wrong check counts a mistake.
    PairsOutcome AnswerPairs(const std::vector<bool>& placed);

    // The hint for the synonym pairs: every pair is shown in place.
    void HintPairs();

    // The hint for the word order (type 5): the words of the sentence are shown in order.
    void HintWordOrder();

    // What the say control reads aloud (SpokenText): the model answer of the item (type 6: the
    // section, type 8: the pairs) last judged right or hinted, whichever came last; the item
    // on screen is never read before it is hinted. Empty from each set-up of the screen
    // (Screen) until then.
    const std::string& TextToSay() const { return toSay_; }
    // How many times the text to say was given or taken back: the window places its say
    // control again when this changes.
    unsigned long long TextToSayChanges() const { return toSayChanges_; }

    // The record line of the current item (an item from 1 to MaxItems is current).
    ItemRecord RecordLine() const;
    // Layout B: the line's prompt, answer and tail split at the item's change span. Raises
    // ConversionError when the span cannot be read.
    SpanCaptions RecordSpanParts() const;
    // The colours of the current item's record line; the mistakes they show are counted.
    // Fields: the further type-4 fields that exist.
    RecordColours RecordColoursOf(const std::vector<int>& fields);

    // Moves on to the next item: true when one is current, false when the exercise is done.
    // The new item shows no hint.
    bool NextItem();

    // The grade of the finished exercise, with the mark it records. A synonym exercise counts
    // half its word panels as its items.
    Grade Finish();

    // Records Mark for the learner headed by UserHeader in the users file at Place (nothing
    // when nobody chose a name: an empty header) and gives the lines of the riddles that the
    // completed block earns, in order. A mark that cannot be recorded raises IoError or
    // ConversionError (see RecordMark); the users file then stays as it was.
    std::vector<std::string> RecordResult(const UsersFilePlace& place,
                                          std::string_view userHeader, char mark) const;

private:
    AnswerOutcome Judged(bool right);
    void SetTextToSay(std::string text);
    std::string SpokenSectionOnScreen() const;
    std::string SpokenPairsOnScreen() const;
    // Prepare's check of the exercise found in Prepared.opening against Prepared.state.
    static PreparedOpening Check(PreparedOpening prepared);

    ExerciseState st_;
    ExerciseOpening opening_;
    bool fresh_ = false;       // opened by Open, not yet taken by a screen set-up
    std::size_t nextLine_ = 0; // the line after the title (or example), from the header
    std::string toSay_;
    unsigned long long toSayChanges_ = 0;
    std::vector<std::string> wordLines_; // type 8: the two word lines
};

} // namespace quental
