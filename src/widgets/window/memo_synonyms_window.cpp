// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the exercise window for the section memo (type 6) and the synonym pairs
// (type 8): hints, checks and the memo's key handler. The rules themselves are in
// checking/answer_rules.h; here they are fed from the window and their results shown.
#include "checking/answer_rules.h"
#include "exercise/course_format.h"
#include "exercise/exercise_state.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"
#include "session/exercise_session.h"
#include "window/word_panels.h"

#include <string>
#include <vector>

namespace quental {

namespace {

constexpr Rgb Lavender{200, 200, 255};
constexpr Rgb White{255, 255, 255};
constexpr Rgb Pink{255, 219, 219};

// Where shown line Line starts in the memo's text (line breaks counted as one character):
// the wrapped parts of a line follow each other directly, and a line break stands before
// every shown line that begins a new line of the text.
int ShownLineStart(const std::string& text, const std::vector<ShortString>& shown, int line) {
    std::size_t p = 0;
    for (int k = 0; k <= line; ++k) {
        if (k > 0 && p < text.size() && text[p] == '\n') {
            ++p;
        }
        if (k < line) {
            p += shown[static_cast<std::size_t>(k)].size();
        }
    }
    return static_cast<int>(p);
}

// Selects shown line Line in the memo. Its place is worked out from the lines before it;
// should the memo's text not hold the line there, the selection moves forward from the
// length of the lines before it, less one, a character at a time until it holds the line's
// text.
void SelectShownLine(Memo* memo, const std::vector<ShortString>& shown, int line) {
    if (line < 0 || line >= static_cast<int>(shown.size())) {
        return;
    }
    const std::string text = memo->Text();
    const ShortString& wanted = shown[static_cast<std::size_t>(line)];
    const int count = static_cast<int>(wanted.size());
    memo->Select(ShownLineStart(text, shown, line), count);
    if (memo->SelectedText() == wanted) {
        return;
    }
    int start = -1;
    for (int k = 0; k < line; ++k) {
        start += static_cast<int>(shown[static_cast<std::size_t>(k)].size());
    }
    for (const int end = static_cast<int>(text.size()); start <= end; ++start) {
        memo->Select(start, count);
        if (memo->SelectedText() == wanted) {
            return;
        }
    }
}

} // namespace

// ---- Type 6 ----------------------------------------------------------------------------

void ExerciseWindow::OnMemoHint() {
    wrongLabel->SetVisible(false);
    memo->clear();
    memo->SetFontColour(HintColour);

    memo->SetWordWrap(false);
    memo->SetText(JoinMemoLines(session_->SectionModels()));
    memo->SetWordWrap(true);

    session_->HintMemo();
}

void ExerciseWindow::OnMemoKey(int /*key*/) {
    memo->SetFontColour(WindowText);
    wrongLabel->SetVisible(false);
}

void ExerciseWindow::OnMemoCheck() {
    wrongLabel->SetVisible(false);
    memo->SetFontColour(WindowText);

    ExerciseSession& session = *session_;
    const std::vector<ShortString> shown = memo->ShownLines();
    const MemoOutcome result = session.AnswerMemo(shown);

    if (!result.right) {
        memo->setFocus();
        memo->SetFontColour(Red);
        ShowWrong();
        SelectShownLine(memo, shown, result.failingLine);
        return;
    }

    memo->SetVisible(false);
    checkButton->SetVisible(false);
    hintButton->SetVisible(false);
    session.RecordSection([this] { RecordFinishedItem(); });
    if (session.NextSection()) {
        PresentSubExercise();
    } else {
        ShowResult();
    }
}

// ---- Type 8 ----------------------------------------------------------------------------

void ExerciseWindow::OnSynonymsHint() {
    ExerciseState& st = St();
    ExerciseControls& c = Controls();
    wrongLabel->SetVisible(false);
    session_->HintPairs();
    const int n = st.WordPanelCount;
    for (int i = 1; i <= n; ++i) {
        Panel* first = c.wordPanel[i];
        Panel* second = c.wordPanel[n + i];
        const PairPlaces places =
            HintPairPlaces(i, W(), st.SynonymRows, second != nullptr ? second->Width() : 0);
        if (first != nullptr) {
            first->SetColour(Lavender);
            first->move(places.first.left, places.first.top);
        }
        if (second != nullptr) {
            second->SetColour(Lavender);
            second->move(places.second.left, places.second.top);
        }
    }
}

void ExerciseWindow::OnSynonymsCheck() {
    ExerciseState& st = St();
    ExerciseControls& c = Controls();
    wrongLabel->SetVisible(false);
    const int n = st.WordPanelCount;
    // The panels of both lines as they stand: a missing one (a partner a short line lacks)
    // never makes a right pair.
    std::vector<PairPanel> lines[2];
    for (int k = 1; k <= 2 * n; ++k) {
        PairPanel& p = lines[k > n ? 1 : 0].emplace_back();
        if (Panel* panel = c.wordPanel[k]) {
            panel->SetColour(White);
            p.caption = panel->Caption();
            p.place = {panel->Left(), panel->Top(), panel->Width(), panel->Height()};
        } else {
            p.shown = false;
        }
    }
    const PairsOutcome outcome = session_->AnswerPairs(lines[0], lines[1], W());
    if (outcome.markWrongPairs) {
        for (int k = 1; k <= 2 * n; ++k) {
            const std::vector<bool>& right = k > n ? outcome.secondRight : outcome.firstRight;
            const std::size_t at = static_cast<std::size_t>(k > n ? k - n - 1 : k - 1);
            if (Panel* p = c.wordPanel[k]; p != nullptr && at < right.size() && !right[at]) {
                p->SetColour(Pink);
            }
        }
    }

    if (outcome.right) {
        for (int k = 1; k <= 2 * n; ++k) {
            if (Panel* p = c.wordPanel[k]) {
                SetAutomaticDrag(p, false);
            }
        }
        ShowResult();
    } else {
        ShowWrong();
    }
}

} // namespace quental
