// SPDX-License-Identifier: GPL-3.0-or-later
// The exercise window's side of the presentation: it lays out the item on screen from the
// exercise state with the layout arithmetic of presentation_layout.h.
#include "app/program_state.h"
#include "platform/text_helpers.h"
#include "exercise/course_format.h"
#include "exercise/exercise_state.h"
#include "exercise/presentation_layout.h"
#include "exercise/words.h"
#include "window/exercise_controls.h"
#include "platform/announcer.h"
#include "platform/qt_text.h"
#include "window/exercise_window.h"

namespace quental {

namespace {

template <class C> void Place(C* control, const Rect& r) {
    control->setGeometry(r.left, r.top, r.width, r.height);
}

template <class C> void Move(C* control, const Rect& r) {
    control->move(r.left, r.top);
}

// The note of the item ("%"), measured in noteLabel's font; nothing when the item has none.
std::optional<TextSize> ItemNote(Label* noteLabel, std::string_view extra) {
    if (!Contains(extra, "%")) {
        return std::nullopt;
    }
    noteLabel->SetWordWrap(false);
    noteLabel->SetCaption(MarkerText(extra, "%"));
    return TextSize{noteLabel->Width(), noteLabel->Height()};
}

TextSize SizeOf(const QWidget* w) {
    return {w->width(), w->height()};
}

// The end of every typed item row: "NO !" hidden under the answer box, the focus in the box,
// the note shown where the layout put it, BACK below the row, and the row scrolled into view.
void FinishItemRow(ExerciseWindow& form, int wrongLabelLeft, int wrongLabelTop,
                   const std::optional<Rect>& noteLabel, int bottom, int scrollY) {
    form.wrongLabel->SetVisible(false);
    form.wrongLabel->move(wrongLabelLeft, wrongLabelTop);
    form.answerBox->setFocus();
    if (noteLabel) {
        // A note given less room than its one line wraps in it.
        if (noteLabel->width < form.noteLabel->Width()) {
            form.noteLabel->SetWordWrap(true);
            form.noteLabel->SetWidth(noteLabel->width);
        }
        Move(form.noteLabel, *noteLabel);
        form.noteLabel->SetVisible(true);
    }
    form.PlaceEndRow(bottom);
    form.ScrollTo(scrollY);
}

} // namespace

void ExerciseWindow::PresentItem() {
    ExerciseState& st = St();
    const ShortString extra = st.ItemExtra[st.CurrentItem];
    if (Contains(extra, "~")) {
        titleLabel->SetWordWrap(false);
        titleLabel->SetCaption(MarkerText(extra, "~"));
        const Rect heading = HeadingMarkerPlace(
            W(), st.LayoutY, [this](int width) { return titleLabel->WrappedHeight(width); });
        // An auto-sized label without word wrap shrinks to its caption, so word wrap goes on
        // before the width is given; the height then follows the wrapped caption.
        titleLabel->SetTop(heading.top);
        titleLabel->SetWordWrap(true);
        titleLabel->SetWidth(heading.width);
        titleLabel->SetLeft(heading.left);
        st.LayoutY = titleLabel->Top() + titleLabel->Height();
    }
    if (st.ExerciseType == 1 || st.ExerciseType == 2 || st.ExerciseType == 4) {
        PresentPairItem();
    } else if (st.ExerciseType == 3 || st.ExerciseType == 7) {
        PresentEditItem();
    }
    if (Contains(extra, "&")) {
        answerBox->SetText(MarkerText(extra, "&"));
    }
}

void ExerciseWindow::PresentPairItem() {
    ExerciseState& st = St();
    const int item = st.CurrentItem;
    const ShortString extra = st.ItemExtra[item];
    st.AttemptCount = 0;
    noteLabel->SetVisible(false);

    promptBox->SetText(st.ItemPrompt[item]);
    // The prompt cannot take the keys: a screen reader hears it with the answer box and the
    // further fields.
    Describe(answerBox, ToUnicode(st.ItemPrompt[item]));
    PairItemInput in;
    in.windowWidth = W();
    in.layoutY = st.LayoutY;
    in.promptBoxHeight = promptBox->Height();
    in.promptWidth = CaptionSize(promptBox->font(), promptBox->Text()).width;
    in.arrowLabel = SizeOf(arrowLabel);
    in.hintButton = SizeOf(hintButton);
    in.answerBoxHeight = answerBox->Height();
    in.subCount = st.ExerciseType == 4 ? std::min(st.SubCount, MaxSubField) : 0;
    in.note = ItemNote(noteLabel, extra);
    in.noteHeight = [this](int width) { return noteLabel->WrappedHeight(width); };
    in.wrongLabelHeight = wrongLabel->Height();
    const PairItemLayout out = PresentPairItemLayout(in);

    Place(promptBox, out.promptBox);
    promptBox->SetVisible(true);
    Move(arrowLabel, out.arrowLabel);
    arrowLabel->SetVisible(true);
    answerBox->SetFontColour(promptBox->FontColour());
    st.AnswerHinted = false;
    Place(answerBox, out.answerBox);
    // The box has the keys before its text is cleared: a screen reader that hears the clearing
    // then finds the box with the keys and reads it with its sentence. A box that kept the
    // keys from the item before tells the new sentence.
    const bool kept = answerBox->hasFocus();
    answerBox->SetVisible(true);
    answerBox->setFocus(Qt::OtherFocusReason);
    answerBox->SetText("");
    if (kept) {
        announcer_->Announce(ToUnicode(st.ItemPrompt[item]));
    }
    Move(hintButton, out.hintButton);
    hintButton->SetVisible(true);

    // Type 4: the further answer fields below the answer box, their prefills, and the expected
    // answers taken entry by entry from the field-answer line. The entries are taken from a
    // copy: the item table keeps the line as it was loaded, so the item shows the same answers
    // however often it is laid out.
    const std::vector<ShortString> answers = FieldAnswerLists(st.ItemSubAnswers[item], in.subCount);
    for (int k = MinSubField; k <= in.subCount; ++k) {
        LineEdit* field = Controls().fieldBox[k];
        if (field != nullptr) {
            Describe(field, ToUnicode(st.ItemPrompt[item]));
            Place(field, out.fieldBoxes[static_cast<std::size_t>(k - MinSubField)]);
            field->SetText("");
            field->SetVisible(true);
            if (Contains(extra, "^")) {
                const ShortString prefills = MarkerText(extra, "^");
                const std::string digit = std::to_string(k);
                if (Contains(prefills, digit)) {
                    field->SetText(TextBetween(prefills, digit));
                }
            }
        }
        st.SubAnswer[k] = answers[static_cast<std::size_t>(k - MinSubField)];
    }

    FinishItemRow(*this, out.wrongLabelLeft, out.wrongLabelTop, out.noteLabel, out.bottom,
                  out.scrollY);
}

void ExerciseWindow::PresentEditItem() {
    ExerciseState& st = St();
    const int item = st.CurrentItem;
    st.AttemptCount = 0;
    noteLabel->SetVisible(false);

    answerBox->SetText(st.ItemPrompt[item]);
    // The sentence to change is the box's own text; what to do with it is the heading.
    Describe(answerBox, ToUnicode(titleLabel->Caption()));
    EditItemInput in;
    in.windowWidth = W();
    in.layoutY = st.LayoutY;
    in.baseFontSize = program_.BaseFontSize;
    in.promptWidth = CaptionSize(answerBox->font(), answerBox->Text()).width;
    in.answerBoxHeight = answerBox->Height();
    in.hintButton = SizeOf(hintButton);
    if (st.ExerciseType == 7) {
        in.memoLeft = memo->Left();
    }
    in.note = ItemNote(noteLabel, st.ItemExtra[item]);
    in.wrongLabelHeight = wrongLabel->Height();
    const EditItemLayout out = PresentEditItemLayout(in);

    Place(answerBox, out.answerBox);
    answerBox->SetVisible(true);
    Move(hintButton, out.hintButton);
    hintButton->SetVisible(true);
    FinishItemRow(*this, out.wrongLabelLeft, out.wrongLabelTop, out.noteLabel, out.bottom,
                  out.scrollY);
}

void ExerciseWindow::PresentWordItem() {
    ShowWordItem(PlanWordItem());
}

ExerciseWindow::WordItemPlan ExerciseWindow::PlanWordItem() {
    const ExerciseState& st = St();
    const int item = st.CurrentItem;
    WordItemPlan plan;
    WordItemInput in;
    // Positions are client positions, so the window's own left edge is 0 here.
    in.windowLeft = 0;
    in.windowWidth = W();
    in.layoutY = st.LayoutY;
    in.baseFontSize = program_.BaseFontSize;
    in.hintButton = SizeOf(hintButton);
    in.checkButton = SizeOf(checkButton);
    // The note is measured as noteLabel will show it, on one line, before it is given it.
    if (Contains(st.ItemExtra[item], "%")) {
        plan.note = MarkerText(st.ItemExtra[item], "%");
        in.note = CaptionSize(noteLabel->font(), *plan.note);
    }
    // The words are measured once, for the nest's rows and for their panels.
    plan.words = SplitWords(st.ItemAnswer[item]);
    plan.widths = WordPanelWidths(plan.words);
    in.panelWidths = plan.widths;
    in.panelHeight = WordPanelHeightOf(5);
    in.wrongLabelHeight = wrongLabel->Height();
    plan.layout = PresentWordItemLayout(in);
    return plan;
}

void ExerciseWindow::ShowWordItem(const WordItemPlan& plan) {
    ExerciseState& st = St();
    const WordItemLayout& out = plan.layout;
    st.AttemptCount = 0;
    noteLabel->SetVisible(false);
    if (plan.note) {
        noteLabel->SetWordWrap(false);
        noteLabel->SetCaption(*plan.note);
    }
    nestRows = out.nestRows;
    Place(nest, out.nest);
    nest->SetVisible(true);
    Move(hintButton, out.hintButton);
    hintButton->SetVisible(true);
    st.HintUsed = false;
    Move(checkButton, out.checkButton);
    checkButton->SetVisible(true);
    wrongLabel->SetVisible(false);
    wrongLabel->move(out.wrongLabelLeft, out.wrongLabelTop);
    if (out.noteLabel) {
        Move(noteLabel, *out.noteLabel);
        noteLabel->SetVisible(true);
    }
    PlaceEndRow(out.bottom);
    // The band above the nest, where the words are scattered, comes into view.
    ScrollTo(st.LayoutY);
    CreateWordPanels(plan.words, plan.widths, false);
}

} // namespace quental
