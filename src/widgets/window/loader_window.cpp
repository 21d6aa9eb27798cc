// The exercise window's side of the loader: it asks the session to open the exercise (the course
// read once per activation), shows the heading and example it gives, and sets up the screen with
// the layout arithmetic.
#include "app/program_state.h"
#include "exercise/course_format.h"
#include "exercise/exercise_state.h"
#include "exercise/presentation_layout.h"
#include "session/exercise_session.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"

namespace quental {

bool ExerciseWindow::ValidateExercise() {
    const OpenOutcome opened = session_->Open();
    Memo1->AddLines(opened.listLines);
    return opened.valid;
}

void ExerciseWindow::SetUpExerciseScreen() {
    ExerciseState& st = St();
    const int base = program_.BaseFontSize;
    const ScreenFacts text = session_->Screen();
    if (!text.hasHeader) {
        // Only a course file changed since the check gets here: the loaders then read nothing.
        return;
    }
    Button1->SetVisible(true);

    Label1->SetWordWrap(false);
    Label1->SetCaption(text.title);
    Label1->SetFontColour({255, 0, 128});
    Label1->SetFontSize(base + 2);
    Label1->SetVisible(true);
    if (text.hasExample) {
        Label2->SetWordWrap(false);
        Label2->SetCaption(" " + text.example + "  ");
        Label2->SetVisible(true);
        Label3->SetVisible(true);
        for (Label* l : {Label2, Label3}) {
            l->SetFontColour({0, 64, 128});
        }
        QFont f3 = Label3->font();
        f3.setBold(true);
        f3.setUnderline(true);
        Label3->setFont(f3);
        Label3->AdjustToCaption();
    } else {
        Label2->SetVisible(false);
    }

    ExerciseScreenInput in;
    in.windowWidth = W();
    in.windowHeight = H();
    in.exerciseType = st.ExerciseType;
    in.headingHeight = [this](int w) { return Label1->WrappedHeight(w); };
    in.hasExample = text.hasExample;
    in.exampleCaption = {Label3->Width(), Label3->Height()};
    in.exampleHeight = [this](int w) { return Label2->WrappedHeight(w); };
    in.hintCaptionWidth = CaptionSize(HintButton->font(), "HINT").width;
    in.checkCaptionWidth = CaptionSize(CheckButton->font(), "check").width;
    MarkLabel->SetFontColour({255, 0, 128});
    MarkLabel->SetFontSize(base + 2);
    MarkButton->CopyFontOf(*MarkLabel);
    // The button is as high as its caption needs in that font.
    MarkButton->SetHeight(MarkButton->sizeHint().height());
    in.markCaptionWidth = CaptionSize(MarkButton->font(), MarkButton->Caption()).width;
    in.markButtonHeight = MarkButton->Height();
    in.edit1Height = Edit1->Height();
    in.button1 = {Button1->Left(), Button1->Top(), Button1->Width(), Button1->Height()};
    const ExerciseScreenLayout out = SetUpExerciseScreenLayout(in);

    // An auto-sized label without word wrap takes the width of its caption, so word wrap goes
    // on first and the width given afterwards stays; the height follows the wrapped text.
    Label1->SetLeft(out.label1.left);
    Label1->SetTop(out.label1.top);
    Label1->SetWordWrap(true);
    Label1->SetWidth(out.label1.width);
    if (text.hasExample) {
        Label3->SetLeft(out.label3.left);
        Label3->SetTop(out.label3.top);
        Label2->SetLeft(out.label2.left);
        Label2->SetTop(out.label2.top);
        Label2->SetWordWrap(true);
        Label2->SetWidth(out.label2.width);
    }

    HintButton->SetWidth(out.hintButtonWidth);
    HintButton->SetHeight(out.hintButtonHeight);

    if (st.ExerciseType == 1 || st.ExerciseType == 2 || st.ExerciseType == 4) {
        Edit1->SetColour({palette().color(QPalette::Window).red(),
                          palette().color(QPalette::Window).green(),
                          palette().color(QPalette::Window).blue()});
    }
    NoLabel->SetFontColour({255, 0, 0});

    MarkLabel->SetCaption("");
    MarkLabel->SetVisible(false);
    MarkLabel->SetTop(out.markLabelTop);
    // The height holds until the grade caption is written, which sizes the label again.
    MarkLabel->SetHeight(out.markLabelHeight);
    MarkButton->SetVisible(false);
    MarkButton->SetWidth(out.markButton.width);
    MarkButton->SetLeft(out.markButton.left);
    MarkButton->SetTop(out.markButton.top);

    if (st.ExerciseType == 4) {
        for (int k = MinSubField; k <= st.SubCount && k <= MaxSubField; ++k) {
            if (LineEdit* e = Controls().SubEdit[k]) {
                e->SetVisible(true);
            }
        }
    }
    if (st.ExerciseType == 5 || st.ExerciseType == 6 || st.ExerciseType == 8) {
        CheckButton->SetHeight(out.checkButtonHeight);
        CheckButton->SetWidth(out.checkButtonWidth);
        if (st.ExerciseType == 6) {
            Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        } else {
            st.WordPanelCount = 0;
        }
    }
    if (out.memo1) {
        Memo1->setGeometry(out.memo1->left, out.memo1->top, out.memo1->width, out.memo1->height);
        Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Memo1->SetVisible(true);
    }
    st.LayoutY = out.layoutY;
}

void ExerciseWindow::LoadItems() {
    const ExerciseState& st = St();
    // Reads the items and shuffles them (all types but 2).
    session_->LoadItems();
    if (st.ExerciseType >= 1 && st.ExerciseType <= 4) {
        PresentItem();
    } else if (st.ExerciseType == 7) {
        PresentItem();
    } else if (st.ExerciseType == 5) {
        PresentWordItem();
    }
}

void ExerciseWindow::LoadSubExercises() {
    const ExerciseState& st = St();
    session_->LoadSections();
    // Sections numbered with a gap can leave nothing loaded: the heading and BACK stay alone.
    if (st.SubExerciseCount > 0) {
        PresentSubExercise();
    }
}

void ExerciseWindow::SetUpSynonymExercise() {
    ExtraInfo->SetVisible(false);
    const SynonymButtonsLayout out =
        SynonymButtonsPlace({Button1->Left(), Button1->Top(), Button1->Width(), Button1->Height()},
                            {CheckButton->Width(), CheckButton->Height()},
                            {HintButton->Width(), HintButton->Height()}, NoLabel->Height());
    CheckButton->setGeometry(out.checkButton.left, out.checkButton.top, out.checkButton.width,
                             out.checkButton.height);
    CheckButton->SetVisible(true);
    HintButton->setGeometry(out.hintButton.left, out.hintButton.top, out.hintButton.width,
                            out.hintButton.height);
    HintButton->SetVisible(true);
    NoLabel->SetVisible(false);
    NoLabel->SetLeft(out.noLabelLeft);
    NoLabel->SetTop(out.noLabelTop);
    // A word-order exercise before this one may have resized the (hidden) nest.
    NestPanel->resize(NestDesignWidth, NestDesignHeight);
    // Starts the pairing in the session too (no mistake, no hint yet).
    const auto wordLines = session_->SynonymWordLines();
    for (std::size_t i = 0; i < wordLines.size() && i < 2; ++i) {
        CreateWordPanels(wordLines[i], i == 1);
    }
}

} // namespace quental
