// SPDX-License-Identifier: GPL-3.0-or-later
// The exercise window's side of the loader: it asks the session to open the exercise (the course
// read once per activation), shows the heading and example it gives, and sets up the screen with
// the layout arithmetic.
#include "app/program_state.h"
#include "exercise/course_format.h"
#include "exercise/exercise_state.h"
#include "exercise/presentation_layout.h"
#include "exercise/words.h"
#include "layout/word_panel_layout.h"
#include "platform/random.h"
#include "session/exercise_session.h"
#include "window/exercise_controls.h"
#include "platform/announcer.h"
#include "window/exercise_window.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quental {

void ExerciseWindow::OpenExercise(bool check, std::function<void(const OpenOutcome&)> then) {
    setCursor(Qt::BusyCursor);
    onScreen_ = false;
    OpenRequest request = session_->Request(check);
    openJob_.Start<PreparedOpening>(
        [request = std::move(request)](const std::stop_token& stop) {
            return ExerciseSession::Prepare(request, stop);
        },
        [this, then = std::move(then)](PreparedOpening& prepared) {
            const OpenOutcome opened = session_->Accept(std::move(prepared));
            memo->AddLines(opened.listLines);
            then(opened);
            onScreen_ = true;
        },
        [this] { unsetCursor(); });
}

void ExerciseWindow::SetUpExerciseScreen() {
    ExerciseState& st = St();
    const int base = program_.BaseFontSize;
    const ScreenFacts text = session_->Screen();
    if (!text.hasHeader) {
        // Only a course file changed since the check gets here: the loaders then read nothing.
        return;
    }
    backButton->SetVisible(true);
    // The exercise before may have ended with the view moved down to its result: this one
    // starts at the top of the window.
    ScrollHome();

    titleLabel->SetWordWrap(false);
    titleLabel->SetCaption(text.title);
    titleLabel->SetFontColour({255, 0, 128});
    titleLabel->SetFontSize(base + 2);
    titleLabel->SetVisible(true);
    if (text.hasExample) {
        exampleLabel->SetWordWrap(false);
        exampleLabel->SetCaption(" " + text.example + "  ");
        exampleLabel->SetVisible(true);
        exampleCaption->SetVisible(true);
        for (Label* l : {exampleLabel, exampleCaption}) {
            l->SetFontColour({0, 64, 128});
        }
        QFont f3 = exampleCaption->font();
        f3.setBold(true);
        f3.setUnderline(true);
        exampleCaption->setFont(f3);
        exampleCaption->AdjustToCaption();
    } else {
        exampleLabel->SetVisible(false);
    }

    ExerciseScreenInput in;
    in.windowWidth = W();
    in.windowHeight = H();
    in.exerciseType = st.ExerciseType;
    in.headingHeight = [this](int w) { return titleLabel->WrappedHeight(w); };
    in.hasExample = text.hasExample;
    in.exampleCaption = {exampleCaption->Width(), exampleCaption->Height()};
    in.exampleHeight = [this](int w) { return exampleLabel->WrappedHeight(w); };
    in.hintCaptionWidth = CaptionSize(hintButton->font(), "HINT").width;
    in.checkCaptionWidth = CaptionSize(checkButton->font(), "check").width;
    resultLabel->SetFontColour({255, 0, 128});
    resultLabel->SetFontSize(base + 2);
    redoButton->CopyFontOf(*resultLabel);
    // The button is as high as its caption needs in that font.
    redoButton->SetHeight(redoButton->sizeHint().height());
    in.redoCaptionWidth = CaptionSize(redoButton->font(), redoButton->Caption()).width;
    in.redoButtonHeight = redoButton->Height();
    in.promptBoxHeight = promptBox->Height();
    // A redo starts with BACK where the window's activation put it, above the record lines.
    backButton->SetTop(backDesignTop_);
    in.backButton = {backButton->Left(), backButton->Top(), backButton->Width(),
                     backButton->Height()};
    const ExerciseScreenLayout out = SetUpExerciseScreenLayout(in);

    // An auto-sized label without word wrap takes the width of its caption, so word wrap goes
    // on first and the width given afterwards stays; the height follows the wrapped text.
    titleLabel->SetLeft(out.titleLabel.left);
    titleLabel->SetTop(out.titleLabel.top);
    titleLabel->SetWordWrap(true);
    titleLabel->SetWidth(out.titleLabel.width);
    if (text.hasExample) {
        exampleCaption->SetLeft(out.exampleCaption.left);
        exampleCaption->SetTop(out.exampleCaption.top);
        exampleLabel->SetLeft(out.exampleLabel.left);
        exampleLabel->SetTop(out.exampleLabel.top);
        exampleLabel->SetWordWrap(true);
        exampleLabel->SetWidth(out.exampleLabel.width);
    }

    hintButton->SetWidth(out.hintButtonWidth);
    hintButton->SetHeight(out.hintButtonHeight);

    if (st.ExerciseType == 1 || st.ExerciseType == 2 || st.ExerciseType == 4) {
        promptBox->SetColour({palette().color(QPalette::Window).red(),
                          palette().color(QPalette::Window).green(),
                          palette().color(QPalette::Window).blue()});
    }
    wrongLabel->SetFontColour({255, 0, 0});

    resultLabel->SetCaption("");
    resultLabel->SetVisible(false);
    Describe(backButton, QString());
    Describe(redoButton, QString());
    resultLabel->SetTop(out.resultLabelTop);
    // The height holds until the grade caption is written, which sizes the label again.
    resultLabel->SetHeight(out.resultLabelHeight);
    redoButton->SetVisible(false);
    redoButton->SetWidth(out.redoButton.width);
    redoButton->SetLeft(out.redoButton.left);
    redoButton->SetTop(out.redoButton.top);
    resultDesignTop_ = out.resultLabelTop;
    redoDesignTop_ = out.redoButton.top;

    if (st.ExerciseType == 4) {
        for (int k = MinSubField; k <= st.SubCount && k <= MaxSubField; ++k) {
            if (LineEdit* e = Controls().fieldBox[k]) {
                e->SetVisible(true);
            }
        }
    }
    if (st.ExerciseType == 5 || st.ExerciseType == 6 || st.ExerciseType == 8) {
        checkButton->SetHeight(out.checkButtonHeight);
        checkButton->SetWidth(out.checkButtonWidth);
        if (st.ExerciseType == 6) {
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        } else {
            st.WordPanelCount = 0;
        }
    }
    if (out.memo) {
        memo->setGeometry(out.memo->left, out.memo->top, out.memo->width, out.memo->height);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->SetVisible(true);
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
    noteLabel->SetVisible(false);
    const SynonymButtonsLayout out = SynonymButtonsPlace(
        {backButton->Left(), backButton->Top(), backButton->Width(), backButton->Height()},
        {checkButton->Width(), checkButton->Height()}, {hintButton->Width(), hintButton->Height()},
        wrongLabel->Height());
    checkButton->setGeometry(out.checkButton.left, out.checkButton.top, out.checkButton.width,
                             out.checkButton.height);
    checkButton->SetVisible(true);
    hintButton->setGeometry(out.hintButton.left, out.hintButton.top, out.hintButton.width,
                            out.hintButton.height);
    hintButton->SetVisible(true);
    wrongLabel->SetVisible(false);
    wrongLabel->SetLeft(out.wrongLabelLeft);
    wrongLabel->SetTop(out.wrongLabelTop);
    // A word-order exercise before this one may have resized the (hidden) nest.
    nest->resize(NestDesignWidth, NestDesignHeight);
    // Starts the pairing in the session too (no mistake, no hint yet).
    const auto wordLines = session_->SynonymWordLines();
    // The words of both lines, 40 in all at most (the table's panels).
    std::vector<ShortString> words[2];
    std::vector<ShortString> all;
    for (std::size_t i = 0; i < wordLines.size() && i < 2; ++i) {
        for (ShortString& w : SplitWords(wordLines[i] + " ")) {
            if (static_cast<int>(all.size()) < MaxWordPanels) {
                all.push_back(w);
                words[i].push_back(std::move(w));
            }
        }
    }
    // The words measured in each font they may be shown in; the plan takes the largest that
    // leaves room for the words and a row for every pair.
    std::vector<PairFont> fonts;
    for (const int size : PairFontSizes(program_.BaseFontSize)) {
        QFont f = font();
        f.setPixelSize(PointsToPixels(size));
        fonts.push_back({size, WordPanelHeight(size, 8, Panel::HeightForText(f, FocusFrameWidth)),
                         WordPanelWidths(all, f, size)});
    }
    ExerciseState& st = St();
    const SynonymPlan plan = PlanSynonyms(W(), H(), st.LayoutY, static_cast<int>(words[0].size()),
                                          NestDesignHeight, fonts);
    const PairFont& chosen = fonts[static_cast<std::size_t>(plan.font)];
    st.SynonymFontSize = chosen.fontSize;
    st.SynonymRows = plan.rows;
    // Both lines scattered together over the band, drawn from one seeding.
    Randomize();
    const std::vector<Rect> places =
        ScatterPanels(W(), st.LayoutY, plan.scatterHeight, chosen.widths, chosen.panelHeight, {});
    const auto split = places.begin() + static_cast<long>(std::min(words[0].size(), places.size()));
    PlaceWordPanels(words[0], std::vector<Rect>(places.begin(), split), false);
    PlaceWordPanels(words[1], std::vector<Rect>(split, places.end()), true);
}

} // namespace quental
