// SPDX-License-Identifier: GPL-3.0-or-later
// The exercise window's side of the answer checking: the answer box's keys, the hint, the
// word-order check, the struck list lines and the record line of each finished item. The
// rules themselves are in answer_rules.h and record_layout.h. An error a handler raises
// ends it; the controls that call the handlers report it (RunHandler).
#include "app/program_state.h"
#include "checking/answer_rules.h"
#include "checking/record_layout.h"
#include "exercise/course_format.h"
#include "exercise/exercise_state.h"
#include "platform/numbers.h"
#include "session/exercise_session.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"

#include <algorithm>
#include <optional>

namespace quental {

namespace {

Rgb ColourOf(PartColour c) {
    switch (c) {
    case PartColour::Red:
        return Red;
    case PartColour::Green:
        return Green;
    case PartColour::Hint:
        return HintColour;
    case PartColour::WindowText:
        break;
    }
    return WindowText;
}

// A record label: in the window's font at BaseFontSize - 1, sized to its caption.
Label* MakeRecordLabel(QWidget* client, int baseFontSize, const std::string& caption) {
    auto* label = new Label(client);
    label->setFont(client->font());
    label->SetFontSize(baseFontSize - 1);
    label->SetCaption(CutShort(caption));
    return label;
}

// Puts a label in its place, to be shown with its line; a label whose width differs from its
// one-line caption wraps at that width and takes the height it then needs.
void PlaceLabel(Label* label, const Rect& r, TextSize oneLine, std::vector<Label*>& shown) {
    label->move(r.left, r.top);
    if (r.width != oneLine.width) {
        // Wrapped, and measured once, at its new width.
        label->setWordWrap(true);
        label->SetWidth(r.width);
    }
    shown.push_back(label);
}

void Colour(Label* label, PartColour c) {
    if (label != nullptr) {
        label->SetFontColour(ColourOf(c));
    }
}

// The field number of an answer box of type 4: 1 for answerBox, k for the field in fieldBox[k].
int FieldNumber(ExerciseWindow* form, LineEdit* box) {
    if (box == form->answerBox) {
        return 1;
    }
    const ExerciseControls& c = form->Controls();
    for (int k = MinSubField; k <= MaxSubField; ++k) {
        if (c.fieldBox[k] == box) {
            return k;
        }
    }
    return 1;
}

// The numbers of the further fields of type 4 that exist on the window.
std::vector<int> ExistingFields(const ExerciseState& st, const ExerciseControls& c) {
    std::vector<int> fields;
    for (int k = MinSubField; k <= std::min(st.SubCount, MaxSubField); ++k) {
        if (c.fieldBox[k]) {
            fields.push_back(k);
        }
    }
    return fields;
}

// Moves on to the next item, or to the result after the last one.
void NextItem(ExerciseWindow* form) {
    const ExerciseState& st = form->St();
    if (!form->Session().NextItem()) {
        form->ShowResult();
    } else if (st.ExerciseType == 5) {
        form->PresentWordItem();
    } else {
        form->PresentItem();
    }
}

} // namespace

void ExerciseWindow::OnAnswerKey(int key) {
    ExerciseState& st = St();
    if (key != VkReturn) {
        answerBox->SetFontColour(WindowText);
        session_->Typed(1);
        return;
    }
    const AnswerOutcome answer = session_->AnswerItem(answerBox->Text());
    if (answer.kind == AnswerOutcome::Kind::Ignored) {
        return;
    }
    wrongLabel->SetVisible(false);
    if (answer.kind == AnswerOutcome::Kind::Right) {
        RecordFinishedItem();
        answerBox->SetFontColour(WindowText);
        if (st.ExerciseType == 7 && st.SubCount == 1) {
            StrikeUsedWords();
        }
        NextItem(this);
    } else {
        answerBox->SetFontColour(Red);
        ShowWrong();
    }
}

void ExerciseWindow::OnFieldKey(LineEdit* sender, int key) {
    ExerciseState& st = St();
    ExerciseControls& c = Controls();
    if (sender == nullptr) {
        return;
    }
    const int subCount = std::min(st.SubCount, MaxSubField);
    if (key == VkUp || key == VkDown) {
        const int n = FieldNumber(this, sender) + (key == VkUp ? -1 : 1);
        if (n >= MinSubField && n <= subCount && c.fieldBox[n]) {
            c.fieldBox[n]->setFocus();
        } else if (n == 1) {
            answerBox->setFocus();
        }
    }
    if (key != VkReturn) {
        sender->SetFontColour(WindowText);
        session_->Typed(FieldNumber(this, sender));
        return;
    }
    std::vector<std::pair<int, std::string>> fields;
    for (int k = MinSubField; k <= subCount; ++k) {
        if (LineEdit* field = c.fieldBox[k]) {
            fields.emplace_back(k, field->Text());
        }
    }
    const AnswerOutcome answer = session_->AnswerFields(answerBox->Text(), fields);
    if (answer.kind == AnswerOutcome::Kind::Ignored) {
        return;
    }
    for (const int k : answer.wrongFields) {
        if (k == 1) {
            answerBox->SetFontColour(Red);
        } else if (LineEdit* field = c.fieldBox[k]) {
            field->SetFontColour(Red);
        }
    }
    if (answer.kind == AnswerOutcome::Kind::Right) {
        RecordFinishedItem();
        answerBox->SetFontColour(WindowText);
        for (int k = MinSubField; k <= subCount; ++k) {
            if (c.fieldBox[k]) {
                c.fieldBox[k]->SetFontColour(WindowText);
            }
        }
        NextItem(this);
    } else {
        ShowWrong();
    }
}

void ExerciseWindow::OnAnswerHint() {
    ExerciseState& st = St();
    wrongLabel->SetVisible(false);
    std::vector<int> fields;
    if (st.ExerciseType == 4) {
        fields = ExistingFields(st, Controls());
    }
    for (const auto& [k, text] : session_->Hint(fields)) {
        LineEdit* box = k == 1 ? answerBox : Controls().fieldBox[k].data();
        box->SetFontColour(HintColour);
        box->SetText(text);
    }
    answerBox->setFocus();
}

void ExerciseWindow::OnWordOrderCheck() {
    ExerciseState& st = St();
    ExerciseControls& c = Controls();
    if (session_->Over()) {
        return;
    }
    wrongLabel->SetVisible(false);
    const int count = std::clamp(st.WordPanelCount, 0, MaxWordPanels);
    std::vector<PanelPlace> panels;
    bool complete = true;
    for (int k = 1; k <= count; ++k) {
        if (Panel* p = c.wordPanel[k]) {
            panels.push_back({p->Caption(), p->Left(), p->Top()});
        } else {
            complete = false;
        }
    }
    const AnswerOutcome answer =
        session_->AnswerWordOrder(panels, complete, nest->Top(), nest->Height());
    if (answer.kind != AnswerOutcome::Kind::Right) {
        ShowWrong();
        return;
    }
    // Everything is worked out before anything on the window changes, and the view is moved
    // first, once, to where it will stand: the window then moves its picture and draws only
    // what changed and the strip that came into view, not the whole view again.
    BeginScrollBatch();
    struct EndBatch {
        ExerciseWindow* form;
        ~EndBatch() { form->EndScrollBatch(); }
    } endBatch{this};
    st.WordPanelCount = 0;
    const RecordLabels line = MakeRecordLine();
    // The record line is shown before the view moves, to be drawn after it: a control shown
    // under the mouse has the window system asked where the mouse is, which then waits for
    // nothing else, while after the move it waited for the window system to move the picture.
    for (Label* label : line.shown) {
        label->setUpdatesEnabled(false);
    }
    ShowRecordLine(line);
    std::optional<WordItemPlan> next;
    if (session_->NextItem()) {
        next = PlanWordItem();
        ScrollAheadTo(line, *next);
    }
    for (Label* label : line.shown) {
        label->setUpdatesEnabled(true);
    }
    // The panels leave the window with their item; the next item's words are given to them,
    // and they stay shown meanwhile.
    for (int k = 1; k <= count; ++k) {
        SparePanel(c, c.wordPanel[k], next.has_value());
    }
    if (next) {
        ShowWordItem(*next);
    } else {
        ShowResult();
    }
}

void ExerciseWindow::StrikeUsedWords() {
    const ExerciseState& st = St();
    const ShortString extra = st.CurrentExtra();
    const int p = ReadChangeSpan(extra).a;
    std::vector<ShortString> lines;
    for (const auto& line : memo->Lines()) {
        lines.push_back(CutShort(line));
    }
    std::vector<int> used =
        LinesToStrike(lines, ModelAnswer(st.ItemAnswer[st.CurrentItem]), p, extra);
    // From the last line up, so the indexes of the lines still to go stay as they were.
    std::sort(used.rbegin(), used.rend());
    for (int i : used) {
        memo->DeleteLine(i);
    }
}

void ExerciseWindow::RecordFinishedItem() {
    ShowRecordLine(MakeRecordLine());
}

void ExerciseWindow::ShowRecordLine(const RecordLabels& line) {
    for (Label* label : line.shown) {
        label->SetVisible(true);
    }
}

ExerciseWindow::RecordLabels ExerciseWindow::MakeRecordLine() {
    ExerciseState& st = St();
    ExerciseControls& c = Controls();
    RecordLabels made;
    const int i = st.CurrentItem;
    if (i < 1 || i > MaxItems) {
        return made;
    }
    ScrollHome();

    // An earlier try on this item may have left a part of its line (a change span that could
    // not be read stops the line after its number): the line is written anew.
    FreeControl(c.numberLabel[i]);
    FreeControl(c.promptLabel[i]);
    FreeControl(c.answerLabel[i]);
    FreeControl(c.tailLabel[i]);
    if (i == 1) {
        st.FirstAnswerHinted = false;
    }

    const int w = W();
    const ItemRecord record = session_->RecordLine();
    const RecordLayout layout = record.layout;
    const bool continuation = record.continuation;

    Label* numberLabel = MakeRecordLabel(Client(), program_.BaseFontSize, record.number);
    c.numberLabel[i] = numberLabel;
    const TextSize numberSize = CaptionSize(numberLabel->font(), numberLabel->Caption());
    const Rect numberPlace = RecordNumberPlace(w, st.LayoutY, numberSize);
    numberLabel->move(numberPlace.left, numberPlace.top);
    if (!continuation) {
        made.shown.push_back(numberLabel);
    }

    RecordLine line;
    if (layout == RecordLayout::A) {
        Label* prompt = MakeRecordLabel(Client(), program_.BaseFontSize, record.prompt);
        c.promptLabel[i] = prompt;
        Label* answer = MakeRecordLabel(Client(), program_.BaseFontSize, record.answer);
        c.answerLabel[i] = answer;
        PairRecordInput in;
        in.windowWidth = w;
        in.layoutY = st.LayoutY;
        in.number = numberSize;
        in.prompt = CaptionSize(prompt->font(), prompt->Caption());
        in.answer = CaptionSize(answer->font(), answer->Caption());
        in.answerHeight = [answer](int width) { return answer->WrappedHeight(width); };
        in.arrowWidth = arrowLabel->Width();
        line = PlacePairRecord(in);
        PlaceLabel(prompt, line.prompt, in.prompt, made.shown);
        PlaceLabel(answer, line.answer, in.answer, made.shown);
    } else if (layout == RecordLayout::B) {
        // Raises the conversion error for a missing or bad change span; the line then has
        // only its number and the item stays current.
        SpanCaptions parts;
        try {
            parts = session_->RecordSpanParts();
        } catch (...) {
            ShowRecordLine(made);
            throw;
        }
        Label* prompt = MakeRecordLabel(Client(), program_.BaseFontSize, parts.prompt);
        c.promptLabel[i] = prompt;
        Label* answer = MakeRecordLabel(Client(), program_.BaseFontSize, parts.answer);
        c.answerLabel[i] = answer;
        Label* tail = MakeRecordLabel(Client(), program_.BaseFontSize, parts.tail);
        c.tailLabel[i] = tail;
        SpanRecordInput in;
        in.windowWidth = w;
        in.layoutY = st.LayoutY;
        in.number = numberSize;
        in.prompt = CaptionSize(prompt->font(), prompt->Caption());
        in.answer = CaptionSize(answer->font(), answer->Caption());
        in.tail = CaptionSize(tail->font(), tail->Caption());
        in.tailHeight = [tail](int width) { return tail->WrappedHeight(width); };
        if (continuation && i > 1 && c.tailLabel[i - 1]) {
            const Label* before = c.tailLabel[i - 1];
            in.previousTail =
                Rect{before->Left(), before->Top(), before->Width(), before->Height()};
        }
        if (c.numberLabel[1]) {
            in.firstNumberRight = c.numberLabel[1]->Right();
        }
        if (st.ExerciseType == 7 && memo->isVisible()) {
            in.keepClear = Rect{memo->Left(), memo->Top(), memo->Width(), memo->Height()};
        }
        line = PlaceSpanRecord(in);
        PlaceLabel(prompt, line.prompt, in.prompt, made.shown);
        PlaceLabel(answer, line.answer, in.answer, made.shown);
        PlaceLabel(tail, line.tail, in.tail, made.shown);
    } else {
        Label* answer = MakeRecordLabel(Client(), program_.BaseFontSize, record.model);
        c.answerLabel[i] = answer;
        AnswerRecordInput in;
        in.windowWidth = w;
        in.layoutY = st.LayoutY;
        in.number = numberSize;
        in.answer = CaptionSize(answer->font(), answer->Caption());
        in.answerHeight = [answer](int width) { return answer->WrappedHeight(width); };
        line = PlaceAnswerRecord(in);
        PlaceLabel(answer, line.answer, in.answer, made.shown);
    }

    // The session counts the mistakes the colours show.
    const RecordColours colours = session_->RecordColoursOf(ExistingFields(st, Controls()));
    Colour(c.numberLabel[i], colours.number);
    Colour(c.promptLabel[i], colours.prompt);
    Colour(c.answerLabel[i], colours.answer);
    if (i == 1 && c.answerLabel[i]) {
        st.FirstAnswerHinted = ColourOf(colours.answer) == HintColour;
    }
    Colour(c.tailLabel[i], colours.tail);
    st.LayoutY = line.layoutY;
    return made;
}

} // namespace quental
