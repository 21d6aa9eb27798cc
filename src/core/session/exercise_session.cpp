// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/exercise_session.h"

#include "checking/normalise.h"
#include "exercise/course_format.h"
#include "platform/numbers.h"
#include "platform/text_helpers.h"
#include "session/spoken_text.h"

#include <algorithm>
#include <utility>

namespace quental {

OpenOutcome ExerciseSession::Open() {
    // The course of the exercise before is let go before this one is read.
    Release();
    // Release comes first, so the course read now is never held alongside the one before.
    return Accept(Prepare(Request(true)));
}

// The course comes from memory rather than the named file, but passes through the same Check as
// Open.
OpenOutcome ExerciseSession::Open(CourseBuffer course) {
    Release();
    OpenRequest request = Request(true);
    PreparedOpening prepared;
    prepared.opening = ExerciseOpening(std::move(course), request.state.CurrentBlock,
                                       request.state.CurrentExercise);
    prepared.state = std::move(request.state);
    return Accept(Check(std::move(prepared)));
}

OpenRequest ExerciseSession::Request(bool check) const {
    return {check, st_};
}

// Prepare uses only the request and no member, and hands the stop token to ExerciseOpening for the
// long read.
PreparedOpening ExerciseSession::Prepare(OpenRequest request, const std::stop_token& stop) {
    PreparedOpening prepared;
    prepared.check = request.check;
    prepared.opening =
        ExerciseOpening(ReadCourseBuffer(request.state.ExerciseFileName),
                        request.state.CurrentBlock, request.state.CurrentExercise, stop);
    // Without a check the state is not carried along, so Accept leaves st_ as it is.
    if (!request.check) {
        // What the screen and the loaders read is kept; the course goes.
        prepared.opening.Take(request.state.HasExample);
        return prepared;
    }
    prepared.state = std::move(request.state);
    return Check(std::move(prepared));
}

PreparedOpening ExerciseSession::Check(PreparedOpening prepared) {
    ExerciseOpening& opening = prepared.opening;
    Validation v = opening.Validate(prepared.state);
    OpenOutcome& out = prepared.outcome;
    out.valid = v.valid;
    out.refusal = v.refusal;
    // The refusal reason is empty for a valid exercise.
    out.reason = v.valid ? "" : RefusalReason(v.refusal);
    out.listLines = std::move(v.listLines);
    if (!v.valid) {
        // Only a refusal names a line of the file, so only a refusal counts the lines before
        // the header; without a header the line is already the file's (its last line). Nothing
        // more is read from this course.
        out.line = opening.HasHeader() ? opening.LineNumber(v.line) : v.line;
        opening = ExerciseOpening();
    } else {
        // What the screen and the loaders read is kept; the course goes.
        opening.Take(prepared.state.HasExample);
    }
    return prepared;
}

OpenOutcome ExerciseSession::Accept(PreparedOpening prepared) {
    Release();
    // fresh_ tells the next Screen whether this opening may be used as it is or the file must be
    // read again.
    opening_ = std::move(prepared.opening);
    // A refused exercise keeps nothing: a set-up after it reads the file anew, as before Open.
    fresh_ = !prepared.check || prepared.outcome.valid;
    // The opening is new, so no screen position from before applies; Screen sets nextLine_.
    nextLine_ = 0;
    // Without a check the outcome is left default-constructed and st_ keeps its value.
    if (!prepared.check) {
        return {};
    }
    st_ = std::move(prepared.state);
    return std::move(prepared.outcome);
}

// Clearing fresh_ makes the next Screen read the course file anew.
void ExerciseSession::Release() {
    opening_ = ExerciseOpening();
    fresh_ = false;
}

ScreenFacts ExerciseSession::Screen() {
    // An opening from Accept serves only one Screen: any later Screen rebuilds it from the file
    // and position in st_.
    if (!fresh_) {
        Release();
        opening_ = ExerciseOpening(ReadCourseBuffer(st_.ExerciseFileName), st_.CurrentBlock,
                                   st_.CurrentExercise);
        opening_.Take(st_.HasExample);
    }
    fresh_ = false;
    nextLine_ = 0;
    // The spoken text and word lines of the exercise before are cleared before the new screen.
    SetTextToSay({});
    wordLines_.clear();
    ScreenFacts facts;
    // A course without a header gives default facts and lets the opening go.
    if (!opening_.HasHeader()) {
        Release();
        return facts;
    }
    st_.ExerciseType = ExerciseTypeForScreen(opening_.HeaderLine());
    const ScreenText text = opening_.Screen(st_.HasExample);
    // Where the screen text ended; LoadItems and SynonymWordLines read on from this line.
    nextLine_ = text.nextLine;
    facts.hasHeader = true;
    facts.exerciseType = st_.ExerciseType;
    facts.title = text.title;
    facts.hasExample = text.hasExample;
    facts.example = text.example;
    return facts;
}

void ExerciseSession::LoadItems() {
    // Reads from where Screen stopped, so Screen must come first; the Release after it means
    // another load needs a new Screen.
    opening_.LoadItems(nextLine_, st_);
    Release();
}

void ExerciseSession::LoadSections() {
    opening_.LoadSubExercises(st_);
    Release();
}

std::vector<std::string> ExerciseSession::SynonymWordLines() {
    st_.ItemCount = 0;
    st_.CurrentItem = 1;
    st_.MistakeCount = 0;
    st_.HintUsed = false;
    // Counters are reset before the lines are read; the lines are kept in wordLines_ for
    // SpokenPairsOnScreen.
    std::vector<std::string> lines = opening_.SynonymWordLines(nextLine_);
    Release();
    wordLines_ = lines;
    return lines;
}

AnswerOutcome ExerciseSession::Judged(bool right) {
    AnswerOutcome outcome;
    outcome.kind = right ? AnswerOutcome::Kind::Right : AnswerOutcome::Kind::Wrong;
    // A wrong answer counts an attempt; a right one asks for the current item to be spoken. Hint
    // marks are left to the callers.
    if (!right) {
        st_.AttemptCount = st_.AttemptCount + 1;
    } else {
        SetTextToSay(SpokenItem(st_, st_.CurrentItem));
    }
    return outcome;
}

void ExerciseSession::SetTextToSay(std::string text) {
    toSay_ = std::move(text);
    // The counter rises on every setting, even of the same text, so a repeated request is still
    // seen as new.
    ++toSayChanges_;
}

AnswerOutcome ExerciseSession::AnswerItem(std::string_view typed) {
    if (Over()) {
        return {};
    }
    const AnswerOutcome outcome =
        Judged(IsRightAnswer(st_.ItemAnswer[st_.CurrentItem], typed, st_.CurrentExtra()));
    // A wrong answer clears the hint mark of the main box through Typed(1).
    if (outcome.kind == AnswerOutcome::Kind::Wrong) {
        Typed(1);
    }
    return outcome;
}

AnswerOutcome ExerciseSession::AnswerFields(
    std::string_view first, const std::vector<std::pair<int, std::string>>& fields) {
    if (Over()) {
        return {};
    }
    const ShortString extra = st_.CurrentExtra();
    std::vector<int> wrong;
    // Field 1 is the main answer; the others are checked against SubAnswer by their own keys. With
    // the main answer right and field 3 wrong, wrong is {3}: one attempt is counted and
    // FieldHinted[3] is cleared.
    if (!IsRightAnswer(st_.ItemAnswer[st_.CurrentItem], first, extra)) {
        wrong.push_back(1);
    }
    for (const auto& [k, text] : fields) {
        if (!IsRightAnswer(st_.SubAnswer[k], text, extra)) {
            wrong.push_back(k);
        }
    }
    AnswerOutcome outcome = Judged(wrong.empty());
    for (const int k : wrong) {
        Typed(k);
    }
    outcome.wrongFields = std::move(wrong);
    return outcome;
}

AnswerOutcome ExerciseSession::AnswerWordOrder(const std::vector<PanelPlace>& panels,
                                               bool complete, int nestTop, int nestHeight) {
    if (Over()) {
        return {};
    }
    // An incomplete arrangement is wrong without its order being checked.
    return Judged(complete && IsWordOrderRight(panels, nestTop, nestHeight));
}

std::vector<std::pair<int, std::string>> ExerciseSession::Hint(const std::vector<int>& fields) {
    // The main answer always comes first in the hint, then each asked field; all are marked hinted
    // until Typed clears them.
    std::vector<std::pair<int, std::string>> hint{{1, ModelAnswer(st_.ItemAnswer[st_.CurrentItem])}};
    st_.AnswerHinted = true;
    for (const int k : fields) {
        hint.emplace_back(k, ModelAnswer(st_.SubAnswer[k]));
        st_.FieldHinted[k] = true;
    }
    SetTextToSay(SpokenItem(st_, st_.CurrentItem));
    return hint;
}

void ExerciseSession::Typed(int field) {
    // Field 1 is the main answer box, marked by AnswerHinted rather than FieldHinted.
    if (field == 1) {
        st_.AnswerHinted = false;
    } else {
        st_.FieldHinted[field] = false;
    }
}

bool ExerciseSession::AnyFieldHinted(const std::vector<int>& fields) const {
    for (const int k : fields) {
        if (st_.FieldHinted[k]) {
            return true;
        }
    }
    return false;
}

namespace {
int FirstChar(std::string_view s) {
    // An empty text gives -1, so two empty answers never count as starting alike; the cast makes
    // bytes above 127 give 128 to 255.
    return s.empty() ? -1 : static_cast<unsigned char>(s[0]);
}
} // namespace

ItemRecord ExerciseSession::RecordLine() const {
    const int i = st_.CurrentItem;
    ItemRecord r;
    r.layout = LayoutForType(st_.ExerciseType);
    r.continuation = st_.ExerciseType == 6 && Contains(st_.ItemExtra[i], "+");
    // Type 6 numbers its lines by sub-exercise, the other types by item.
    r.number = IntToStr(st_.ExerciseType == 6 ? st_.CurrentSubExercise : i) + ". ";
    // In type 6, an item whose answer starts with the same byte as the item before gets blanks
    // instead of a number.
    if (st_.ExerciseType == 6 && i > 1 &&
        FirstChar(st_.ItemAnswer[i]) == FirstChar(st_.ItemAnswer[i - 1]) &&
        FirstChar(st_.ItemAnswer[i]) >= 0) {
        r.number = "    ";
    }
    r.model = ModelAnswer(st_.ItemAnswer[i]);
    if (r.layout == RecordLayout::C) {
        // A word-order answer is recorded as its panels showed it: "_" joins words into one
        // panel and is shown as a blank there.
        r.model = ReplaceAll("_", " ", r.model);
    }
    if (r.layout == RecordLayout::A) {
        r.prompt = st_.ItemPrompt[i] + " --> ";
        r.answer = r.model;
        if (st_.ExerciseType == 4) {
            // For type 4 each sub-answer from MinSubField up to SubCount, capped at MaxSubField,
            // is appended after " / "; CutShort holds the line to 255 bytes.
            for (int k = MinSubField; k <= std::min(st_.SubCount, MaxSubField); ++k) {
                r.answer = CutShort(r.answer + " / " + ModelAnswer(st_.SubAnswer[k]));
            }
        }
    }
    return r;
}

SpanCaptions ExerciseSession::RecordSpanParts() const {
    const int i = st_.CurrentItem;
    // The span to mark is read from the item's extra and cuts the model answer into its parts.
    const ChangeSpan span = ReadChangeSpan(st_.ItemExtra[i]);
    return SplitAtChangeSpan(ModelAnswer(st_.ItemAnswer[i]), span.a, span.b);
}

RecordColours ExerciseSession::RecordColoursOf(const std::vector<int>& fields) {
    RecordFacts facts;
    facts.layout = LayoutForType(st_.ExerciseType);
    facts.exerciseType = st_.ExerciseType;
    facts.attemptCount = st_.AttemptCount;
    facts.answerBoxHinted = AnswerHinted();
    facts.fieldBoxHinted = st_.ExerciseType == 4 && AnyFieldHinted(fields);
    facts.hintUsed = st_.HintUsed;
    facts.continuation = st_.ExerciseType == 6 && Contains(st_.ItemExtra[st_.CurrentItem], "+");
    const RecordColours colours = ColourRecord(facts);
    // Every call adds its mistakes to MistakeCount, so one call per item keeps the count right.
    st_.MistakeCount = st_.MistakeCount + colours.mistakes;
    return colours;
}

bool ExerciseSession::NextItem() {
    st_.AnswerHinted = false;
    // Every field's hint mark is cleared, not only those shown, before the next item.
    for (int k = MinSubField; k <= MaxSubField; ++k) {
        st_.FieldHinted[k] = false;
    }
    st_.CurrentItem = st_.CurrentItem + 1;
    return st_.CurrentItem <= st_.ItemCount;
}

bool ExerciseSession::InSectionOnScreen(int i) const {
    // An item belongs to the section on screen when its answer's section position equals
    // CurrentSubExercise.
    return SectionPosition(st_.ItemAnswer[i]) == st_.CurrentSubExercise;
}

MemoOutcome ExerciseSession::AnswerMemo(const std::vector<ShortString>& shownLines) {
    std::vector<ShortString> models;
    std::vector<ShortString> extras;
    // Looks through the ItemCount items after CurrentItem, skipping those of other sections.
    for (int j = st_.CurrentItem + 1; j <= st_.CurrentItem + st_.ItemCount; ++j) {
        if (InSectionOnScreen(j)) {
            models.push_back(ModelAnswer(st_.ItemAnswer[j]));
            extras.push_back(st_.ItemExtra[j]);
        }
    }
    // The section is one text: it is read under the switches of all its items.
    const MemoCheckResult result = CheckMemo(shownLines, models, JoinedSwitches(extras));
    // A wrong memo counts an attempt and names the failing line; a right one reports -1.
    if (!result.right) {
        st_.AttemptCount = st_.AttemptCount + 1;
        return {false, result.failingLine};
    }
    SetTextToSay(SpokenSectionOnScreen());
    return {true, -1};
}

std::vector<MemoPiece> ExerciseSession::PresentSection() {
    st_.ItemCount = 0;
    st_.AttemptCount = 0;
    st_.HintUsed = false;
    std::vector<MemoPiece> pieces;
    // ItemCount becomes the number of items in the section on screen, the span after CurrentItem
    // that AnswerMemo and RecordSection go through.
    for (int i = 1; i <= st_.SubItemTotal; ++i) {
        if (InSectionOnScreen(i)) {
            st_.ItemCount = st_.ItemCount + 1;
            // The flag is whether the item's extra holds "+", as RecordLine's continuation is.
            pieces.push_back({st_.ItemPrompt[i], Contains(st_.ItemExtra[i], "+")});
        }
    }
    return pieces;
}

std::vector<MemoPiece> ExerciseSession::SectionModels() const {
    std::vector<MemoPiece> pieces;
    for (int q = 1; q <= st_.SubItemTotal; ++q) {
        if (InSectionOnScreen(q)) {
            pieces.push_back({ModelAnswer(st_.ItemAnswer[q]), Contains(st_.ItemExtra[q], "+")});
        }
    }
    return pieces;
}

std::string ExerciseSession::SpokenSectionOnScreen() const {
    std::vector<MemoPiece> pieces;
    for (int q = 1; q <= st_.SubItemTotal; ++q) {
        if (InSectionOnScreen(q)) {
            pieces.push_back({SpokenModel(st_.ItemAnswer[q], true), Contains(st_.ItemExtra[q], "+")});
        }
    }
    return SpokenSection(pieces);
}

void ExerciseSession::HintMemo() {
    st_.HintUsed = true;
    // A memo hint counts as an attempt as well as a hint.
    st_.AttemptCount = st_.AttemptCount + 1;
    SetTextToSay(SpokenSectionOnScreen());
}

void ExerciseSession::RecordSection(const std::function<void()>& record) {
    const int first = st_.CurrentItem + 1;
    const int last = st_.CurrentItem + st_.ItemCount;
    for (int i = first; i <= last; ++i) {
        // CurrentItem is moved through the whole span, so record reads each item in turn, and
        // CurrentItem ends on the last item.
        st_.CurrentItem = i;
        if (InSectionOnScreen(i)) {
            record();
        }
    }
}

bool ExerciseSession::NextSection() {
    st_.CurrentSubExercise = st_.CurrentSubExercise + 1;
    if (st_.CurrentSubExercise <= st_.SubExerciseCount) {
        return true;
    }
    // Past the last section, ItemCount is set to every sub-item, which is the count Finish grades.
    st_.ItemCount = st_.SubItemTotal;
    return false;
}

PairsOutcome ExerciseSession::AnswerPairs(const std::vector<bool>& placed) {
    PairsOutcome outcome;
    outcome.right = std::find(placed.begin(), placed.end(), false) == placed.end();
    if (!outcome.right) {
        // MistakeCount is read before it rises, so wrong pairs are marked from the third wrong
        // try: counts 0 and 1 give false, 2 gives true.
        outcome.markWrongPairs = st_.MistakeCount > 1;
        st_.MistakeCount = st_.MistakeCount + 1;
    } else {
        SetTextToSay(SpokenPairsOnScreen());
    }
    return outcome;
}

std::string ExerciseSession::SpokenPairsOnScreen() const {
    // A missing first or second word line is spoken as an empty text.
    return SpokenPairs(wordLines_.empty() ? "" : wordLines_[0],
                       wordLines_.size() < 2 ? "" : wordLines_[1]);
}

void ExerciseSession::HintPairs() {
    st_.HintUsed = true;
    SetTextToSay(SpokenPairsOnScreen());
}

void ExerciseSession::HintWordOrder() {
    st_.HintUsed = true;
    SetTextToSay(SpokenItem(st_, st_.CurrentItem));
}

Grade ExerciseSession::Finish() {
    if (st_.ExerciseType == 8) {
        // For type 8 the item count comes from the word panels, not from ItemCount.
        st_.ItemCount = SynonymItemCount(st_.WordPanelCount);
    }
    const bool firstAnswerHinted = st_.ExerciseType == 6 && st_.FirstAnswerHinted;
    return GradeFor(st_.ItemCount, st_.MistakeCount, st_.ExerciseType, firstAnswerHinted,
                    st_.HintUsed);
}

std::vector<std::string> ExerciseSession::RecordResult(const UsersFilePlace& place,
                                                       std::string_view userHeader,
                                                       char mark) const {
    std::vector<std::string> lines;
    // Without a user header nothing is recorded and no lines are returned.
    if (userHeader.empty()) {
        return lines;
    }
    const std::vector<int> blockMarks = RecordMark(place, userHeader, st_.CurrentBlock,
                                                   st_.CurrentExercise, mark,
                                                   st_.BlockExerciseCount);
    // RecordMark returns marks by block, and each adds its riddle lines in that order.
    for (const int blockMark : blockMarks) {
        for (std::string& line : RiddleLines(st_.CurrentBlock, blockMark)) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

} // namespace quental
