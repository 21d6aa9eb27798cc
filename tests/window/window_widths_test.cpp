// SPDX-License-Identifier: GPL-3.0-or-later
// The exercise window at the widths of today's screens (800, 1366 and 1920 pixels, with the
// base font size the program picks for each): nothing pushed off the window or hidden under
// another word, and right answers accepted whatever the width.
#include "app/main_window.h"
#include "app/program_state.h"
#include "platform/text_helpers.h"
#include "exercise/exercise_state.h"
#include "platform/numbers.h"
#include "test_support.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"
#include "layout/keyboard_places.h"
#include "layout/word_panel_layout.h"
#include "window_driver.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quental {
namespace {

// Exercises of wide_course.txt, block 1.
constexpr int TypedItems = 1; // a note, a long "~" heading, a note wider than any window
constexpr int WordOrder = 2;  // a sentence of 40 words, then one of 6
constexpr int Synonyms = 3;   // 20 + 20 words
constexpr int Paragraph = 4;  // one section of eight sentences, the later ones continuations

constexpr int Widths[] = {800, 1366, 1920};

std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(QUENTAL_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class WindowWidths : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        test::RecordedErrors().clear();
        dir_.WriteRaw("quental.txt", ReadFixture("wide_course.txt"));
        program_.DataDir = dir_.Path();
        program_.BaseFontSize = BaseFontSizeForWidth(W());
    }

    void TearDown() override {
        if (form_) {
            form_->close();
        }
        form_.reset();
        EXPECT_TRUE(test::RecordedErrors().empty())
            << (test::RecordedErrors().empty() ? "" : test::RecordedErrors().front());
    }

    static int W() { return GetParam(); }

    // Opens an exercise of block 1 with its items in file order.
    void Open(int number) {
        form_ = std::make_unique<ExerciseWindow>(program_);
        State().ExerciseFileName = dir_.Path() + "quental.txt";
        State().CurrentBlock = 1;
        State().CurrentExercise = number;
        form_->resize(W(), W() * 9 / 16);
        const test::PinnedRandom inFileOrder(std::vector<int>{});
        form_->show();
        ASSERT_TRUE(test::WaitFor([this] { return form_->ExerciseOnScreen(); }));
    }

    ExerciseWindow& F() { return *form_; }
    // The exercise state of the window's session.
    ExerciseState& State() { return form_->St(); }
    // The controls the window made at run time.
    ExerciseControls& Controls() { return form_->Controls(); }

    void Answer(const std::string& text) {
        QTest::keyClick(F().answerBox, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(F().answerBox, Qt::Key_Backspace);
        QTest::keyClicks(F().answerBox, QString::fromStdString(text));
        QTest::keyClick(F().answerBox, Qt::Key_Return);
    }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    // The places of the word panels 1..count.
    std::vector<Rect> Panels(int count) {
        std::vector<Rect> r;
        for (int i = 1; i <= count; ++i) {
            const Panel* p = Controls().wordPanel[i];
            if (p != nullptr) {
                r.push_back({p->Left(), p->Top(), p->Width(), p->Height()});
            }
        }
        return r;
    }

    // Where the held word will land, as the place marker shows it.
    Rect Marked() {
        const auto* m = F().Client()->findChild<QWidget*>(QStringLiteral("WordPlaceMarker"));
        if (m == nullptr || m->isHidden()) {
            return {};
        }
        return {m->x() + 3, m->y() + 3, m->width() - 6, m->height() - 6};
    }

    // The shown controls of the window that lie over W, each by its name or caption.
    std::string Covering(const QWidget* w) {
        std::string found;
        for (QWidget* c : F().Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (c != w && c->isVisible() && c->geometry().intersects(w->geometry())) {
                const auto* label = dynamic_cast<const Label*>(c);
                const auto* panel = dynamic_cast<const Panel*>(c);
                found += (label != nullptr   ? "\"" + label->Caption() + "\""
                          : panel != nullptr ? "\"" + panel->Caption() + "\""
                                             : c->objectName().toStdString()) +
                         " ";
            }
        }
        return found;
    }

    // Whether W stands wholly in the part of the window in view.
    bool InView(const QWidget* w) {
        auto* scroll = F().findChild<QScrollArea*>();
        const QRect view(QPoint(F().HorizontalScrollPosition(), F().ScrollPosition()),
                         scroll->viewport()->size());
        return view.contains(w->geometry());
    }

    // The control the pointer finds at a point of the window's client area.
    QWidget* PointerFinds(QPoint at) { return F().Client()->childAt(at); }

    // A click of the left button at the middle of W, on whatever the pointer finds there.
    void ClickWhereShown(QWidget* w) {
        const QPoint at = w->geometry().center();
        QWidget* hit = PointerFinds(at);
        ASSERT_NE(hit, nullptr);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(F().Client(), at));
    }

    static void ExpectNoneCovered(const std::vector<Rect>& panels) {
        for (std::size_t i = 0; i < panels.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_FALSE(Covers(panels[i], panels[j])) << "panels " << j + 1 << " and " << i + 1;
            }
        }
    }

    test::TempDir dir_;
    ProgramState program_; // what the window is given
    std::unique_ptr<ExerciseWindow> form_;
};

TEST_P(WindowWidths, NoteAndHintStayInsideAndTheHeadingWraps) {
    Open(TypedItems);
    const int limit = Round(W() / 40.0 * 39);
    // Item 1: a note on the one-row layout; the answer box makes room for it.
    ASSERT_TRUE(F().noteLabel->Visible());
    EXPECT_EQ(F().answerBox->Top(), F().promptBox->Top()) << "one row";
    EXPECT_GT(F().noteLabel->Left(), F().answerBox->Right());
    EXPECT_GT(F().hintButton->Left(), F().noteLabel->Right());
    EXPECT_LE(F().hintButton->Right(), limit);
    EXPECT_LE(F().noteLabel->Right(), F().hintButton->Left());
    EXPECT_GE(F().answerBox->Width(), std::min(Round(W() / 4.0), F().promptBox->Width()));

    // The window was scrolled sideways: recording the item brings both scroll bars home.
    auto* scroll = F().findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    F().Client()->resize(W() * 2, F().Client()->height());
    scroll->horizontalScrollBar()->setValue(W() / 2);
    ASSERT_GT(F().HorizontalScrollPosition(), 0);
    Answer("went");
    ASSERT_EQ(State().CurrentItem, 2);
    EXPECT_EQ(F().HorizontalScrollPosition(), 0);

    // Item 2: its long "~" heading keeps the width W / 40 x 37 and wraps inside the window.
    Label* heading = F().titleLabel;
    EXPECT_EQ(heading->Width(), Round(W() / 40.0 * 37));
    EXPECT_EQ(heading->Left(), Round(W() / 40.0));
    EXPECT_TRUE(heading->WordWrap());
    EXPECT_GT(heading->Height(), heading->fontMetrics().height()) << "wrapped";
    EXPECT_EQ(heading->Height(), heading->WrappedHeight(heading->Width()));
    EXPECT_LE(heading->Right(), W());
    EXPECT_EQ(State().LayoutY, heading->Bottom());
    EXPECT_GT(F().promptBox->Top(), heading->Bottom());
}

TEST_P(WindowWidths, WordOrderOfFortyWordsIsFinishedByHintAndAShortOneKeepsTwoRows) {
    Open(WordOrder);
    const int count = State().WordPanelCount;
    ASSERT_EQ(count, 40);
    ExpectNoneCovered(Panels(count));
    const int base = program_.BaseFontSize;
    if (W() == 800) {
        EXPECT_GT(F().nestRows, 2) << "40 words need more than two rows";
    }
    EXPECT_EQ(F().nest->Height(), NestHeight(base, F().nestRows));

    Click(F().hintButton);
    // Every word lies inside the nest, rows top to bottom in sentence order.
    for (const Rect& p : Panels(count)) {
        EXPECT_GE(p.top, F().nest->Top());
        EXPECT_LE(p.Bottom(), F().nest->Bottom());
        EXPECT_LE(p.Right(), F().nest->Right() + 2);
    }
    Click(F().checkButton);
    ASSERT_EQ(State().CurrentItem, 2) << "the hint's arrangement is right";
    EXPECT_FALSE(F().wrongLabel->Visible());

    // A sentence that fits keeps the two-row nest of today.
    EXPECT_EQ(F().nestRows, 2);
    EXPECT_EQ(F().nest->Height(), Round(base * 2.3 * 2.5));
    ExpectNoneCovered(Panels(State().WordPanelCount));
}

// The panels standing on the window's client area (the nest aside): all, or the shown ones.
std::vector<const Panel*> WordPanelsOn(QWidget* client, const Panel* nest, bool shownOnly) {
    std::vector<const Panel*> panels;
    for (QFrame* frame : client->findChildren<QFrame*>()) {
        const auto* p = dynamic_cast<const Panel*>(frame);
        if (p != nullptr && p != nest && (!shownOnly || p->Visible())) {
            panels.push_back(p);
        }
    }
    return panels;
}

// Presses the left button on the panel, moves the mouse to Point of Target and releases it.
void DragTo(Panel* panel, QWidget* target, QPoint point) {
    const QPoint global = target->mapToGlobal(point);
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(panel, panel->mapFromGlobal(global - QPoint(20, 10)));
    QTest::mouseMove(panel, panel->mapFromGlobal(global));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, panel->mapFromGlobal(global));
}

TEST_P(WindowWidths, TheNextSentenceShowsItsOwnWordsAndNothingOfTheLast) {
    Open(WordOrder);
    ASSERT_EQ(State().WordPanelCount, 40);
    Click(F().hintButton);
    Click(F().checkButton);
    ASSERT_EQ(State().CurrentItem, 2);

    // Six words, in panels 1 to 6 of the table, each the one shown under its name; none of the
    // forty before is left on the window, and no hidden panel answers to a word panel's name.
    const std::vector<std::string> words{"She", "goes", "to", "school", "by", "bus"};
    ASSERT_EQ(State().WordPanelCount, 6);
    std::vector<Panel*> panels;
    for (int k = 1; k <= 6; ++k) {
        Panel* p = Controls().wordPanel[k];
        ASSERT_NE(p, nullptr) << k;
        EXPECT_TRUE(p->Visible()) << k;
        EXPECT_EQ(p->Caption(), words[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(p->Name(), "wordPanel" + IntToStr(k));
        EXPECT_EQ(test::Child<Panel>(F().Client(), p->Name()), p);
        EXPECT_GE(p->Top(), State().LayoutY) << "in the band above the nest";
        EXPECT_LT(p->Top(), F().nest->Top()) << k;
        panels.push_back(p);
    }
    EXPECT_EQ(Controls().wordPanel[7], nullptr);
    EXPECT_EQ(WordPanelsOn(F().Client(), F().nest, true).size(), 6u);
    for (const Panel* p : WordPanelsOn(F().Client(), F().nest, false)) {
        EXPECT_TRUE(p->Visible() || p->Name().empty()) << p->Name() << " " << p->Caption();
    }
    ExpectNoneCovered(Panels(6));

    // The keys go over the six words alone, from the first in reading order, then to "check".
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_NE(std::find(panels.begin(), panels.end(), focus), panels.end());
    for (int k = 1; k <= 6; ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (k < 6) {
            EXPECT_NE(std::find(panels.begin(), panels.end(), QApplication::focusWidget()),
                      panels.end()) << k;
        }
    }
    EXPECT_EQ(QApplication::focusWidget(), F().checkButton);

    // The mouse puts them into the nest's lower row in order (below the words still lying
    // over the nest's upper edge), and the sentence is taken.
    ASSERT_EQ(F().nestRows, 2);
    int left = 5;
    for (Panel* p : panels) {
        const int lowerRow = F().nest->Height() - p->Height() - 4;
        DragTo(p, F().nest, QPoint(left, lowerRow));
        EXPECT_EQ(p->Left(), F().nest->Left() + left) << p->Caption();
        EXPECT_EQ(p->Top(), F().nest->Top() + lowerRow) << p->Caption();
        left += p->Width() + 4;
    }
    Click(F().checkButton);
    EXPECT_FALSE(F().wrongLabel->Visible());
    EXPECT_FALSE(F().checkButton->Visible()) << "the exercise is over";
    ASSERT_NE(Controls().answerLabel[2], nullptr);
    EXPECT_EQ(Controls().answerLabel[2]->Caption(), "She goes to school by bus.");

    // Closing the window takes every panel away, the spare ones too.
    F().close();
    EXPECT_TRUE(WordPanelsOn(F().Client(), F().nest, false).empty());
    EXPECT_TRUE(Controls().sparePanels.empty());
}

// "check" pressed by its key while a word is held by the keys (the keys stay on the word) takes
// the sentence with the word in its place: the next sentence's words, given the same panels,
// all start free in the band above the nest, and none of them is held or put back anywhere.
TEST_P(WindowWidths, AWordHeldByTheKeysWhenCheckTakesTheSentenceStaysWithThatSentence) {
    Open(WordOrder);
    Click(F().hintButton);
    QWidget* held = QApplication::focusWidget();
    ASSERT_NE(dynamic_cast<Panel*>(held), nullptr) << "the keys are on a word";
    QTest::keyClick(held, Qt::Key_Space);
    ASSERT_NE(State().DragSource, 0) << "the word is held";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(test::WaitFor([this] { return State().CurrentItem == 2; }));

    EXPECT_EQ(State().DragSource, 0);
    ASSERT_EQ(State().WordPanelCount, 6);
    for (int k = 1; k <= 6; ++k) {
        const Panel* p = Controls().wordPanel[k];
        ASSERT_NE(p, nullptr) << k;
        EXPECT_GE(p->Top(), State().LayoutY) << p->Caption() << " starts in the band";
        EXPECT_LE(p->Bottom(), F().nest->Top()) << p->Caption();
        EXPECT_FALSE(p->accessibleName().endsWith(QStringLiteral(", held"))) << p->Caption();
    }
    ExpectNoneCovered(Panels(6));
    const auto* marker = F().Client()->findChild<QWidget*>(QStringLiteral("WordPlaceMarker"));
    EXPECT_TRUE(marker == nullptr || marker->isHidden()) << "no place is marked";
}

// A window that starts to scroll down shows its vertical scroll bar alone: the client area
// narrows with the viewport at once, so no sideways bar appears for a moment over the nest's
// buttons.
TEST_P(WindowWidths, AWindowThatStartsToScrollShowsNoSidewaysBar) {
    std::string course = "BLOCK*1* NUMBER*1* type#5# (1)\r\n1*Put the words in order.\r\n";
    for (int i = 1; i <= MaxItems; ++i) {
        course += "-->*";
        for (int w = 1; w <= 24; ++w) {
            course += std::string(w > 1 ? " " : "") + "word" +
                      std::string(1, static_cast<char>('a' + w));
        }
        course += ".*\r\n";
    }
    dir_.WriteRaw("quental.txt", course);
    Open(1);
    auto* scroll = F().findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar* down = scroll->verticalScrollBar();
    for (int item = 1; item < MaxItems && !down->isVisible(); ++item) {
        Click(F().hintButton);
        Click(F().checkButton);
        ASSERT_EQ(State().CurrentItem, item + 1);
        QApplication::processEvents(); // the drawing after the click
    }
    ASSERT_TRUE(down->isVisible()) << "the record lines pushed the nest down";
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_EQ(F().Client()->width(), scroll->viewport()->width());
    // The nest's buttons stand whole in the view.
    EXPECT_LE(F().checkButton->Bottom() - F().ScrollPosition(), scroll->viewport()->height());
}

TEST_P(WindowWidths, SynonymWordsLieUncoveredInTheirBand) {
    Open(Synonyms);
    ASSERT_EQ(State().WordPanelCount, 20);
    const std::vector<Rect> panels = Panels(40);
    ASSERT_EQ(panels.size(), 40u);
    ExpectNoneCovered(panels);
    const int base = program_.BaseFontSize;
    for (const Rect& p : panels) {
        EXPECT_GE(p.left, Round(W() / 8.0));
        EXPECT_LE(p.Right(), Round(W() / 8.0 * 7) + 1);
        EXPECT_GE(p.top, State().LayoutY);
        EXPECT_LT(p.top, State().LayoutY + ExerciseWindow::NestDesignHeight - base);
    }
}

TEST_P(WindowWidths, ARightParagraphAndTheHintAreRight) {
    // The hint's text, checked at once.
    Open(Paragraph);
    Click(F().hintButton);
    Click(F().checkButton);
    EXPECT_FALSE(F().memo->Visible()) << "the section is done";
    EXPECT_FALSE(F().wrongLabel->Visible());
    form_->close();
    form_.reset();

    // The same text typed, wrapped as the memo wraps it, with Enter after the last sentence.
    Open(Paragraph);
    std::string text;
    for (int i = 1; i <= State().SubItemTotal; ++i) {
        text += TextBetween(State().ItemAnswer[i], "*");
    }
    Memo* memo = F().memo;
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Delete);
    QTest::keyClicks(memo, QString::fromStdString(text));
    QTest::keyClick(memo, Qt::Key_Return);
    ASSERT_GT(memo->ShownLines().size(), 2u) << "the text wraps";
    Click(F().checkButton);
    EXPECT_FALSE(F().memo->Visible());
    EXPECT_FALSE(F().wrongLabel->Visible());
}

// The keys put a sentence down word by word, each where the marker starts: after the word
// before it, or at the start of the next row when it would pass the nest's right edge. The
// nest has the rows for that: the forty words each land wholly inside it, and the sentence is
// taken.
TEST_P(WindowWidths, TheKeysPutTheLongestSentenceWholeIntoTheNest) {
    Open(WordOrder);
    const int count = State().WordPanelCount;
    ASSERT_EQ(count, 40);
    const Rect nest{F().nest->Left(), F().nest->Top(), F().nest->Width(), F().nest->Height()};
    std::vector<Rect> placed;
    for (int k = 1; k <= count; ++k) {
        Panel* word = Controls().wordPanel[k];
        // Tab goes over the words in reading order and the buttons after them, round again.
        for (int i = 0; i < 2 * count + 8 && QApplication::focusWidget() != word; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), word) << k;
        QTest::keyClick(word, Qt::Key_Space);
        const Rect marked = Marked();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        const Rect landed{word->Left(), word->Top(), word->Width(), word->Height()};
        EXPECT_EQ(landed, marked) << word->Caption();
        EXPECT_TRUE(landed.left >= nest.left && landed.Right() <= nest.Right() &&
                    landed.top >= nest.top && landed.Bottom() <= nest.Bottom())
            << "word " << k << " \"" << word->Caption() << "\" at " << landed.left << ","
            << landed.top << " " << landed.width << " wide, in the nest " << nest.left << ","
            << nest.top << " " << nest.width << "x" << nest.height;
        if (!placed.empty()) {
            const Rect& last = placed.back();
            EXPECT_TRUE((landed.top == last.top && landed.left > last.Right()) ||
                        (landed.top > last.top && landed.left == nest.left + NestRowIndent))
                << "word " << k << " goes on after the one before it";
        }
        placed.push_back(landed);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(test::WaitFor([this] { return State().CurrentItem == 2; }))
        << "the sentence is taken";
    EXPECT_FALSE(F().wrongLabel->Visible());
}

// check and HINT stand below the nest: the widest word put down at the right end of any row
// of the nest, its last row too, leaves both to the pointer, and a click where check shows
// reaches it (the sentence unfinished, "NO !").
TEST_P(WindowWidths, AWordPutAtTheEndOfAnyRowOfTheNestLeavesCheckAndHintToThePointer) {
    Open(WordOrder);
    Click(F().hintButton);
    Click(F().checkButton);
    ASSERT_EQ(State().CurrentItem, 2);
    Panel* widest = nullptr;
    for (int k = 1; k <= State().WordPanelCount; ++k) {
        Panel* p = Controls().wordPanel[k];
        if (widest == nullptr || p->Width() > widest->Width()) {
            widest = p;
        }
    }
    ASSERT_NE(widest, nullptr);
    const Rect nest{F().nest->Left(), F().nest->Top(), F().nest->Width(), F().nest->Height()};
    // From the last row up: the word lying on the row below leaves the next drop free.
    const std::vector<NestRow> rows = NestRows(widest->Height(), nest, F().nestRows);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const NestRow& row = *it;
        DragTo(widest, F().nest, QPoint(nest.width - widest->Width(), row.top - nest.top + 2));
        ASSERT_EQ(widest->Top(), row.top);
        ASSERT_EQ(widest->Right(), nest.Right());
        for (QWidget* button : {static_cast<QWidget*>(F().checkButton),
                                static_cast<QWidget*>(F().hintButton)}) {
            EXPECT_TRUE(InView(button)) << button->objectName().toStdString();
            EXPECT_EQ(PointerFinds(button->geometry().center()), button)
                << button->objectName().toStdString() << " under \"" << widest->Caption()
                << "\" on the row at " << row.top;
        }
    }
    ClickWhereShown(F().checkButton);
    EXPECT_TRUE(F().wrongLabel->Visible()) << "the click reached check";
}

// Record lines push BACK, and at the end the result with BACK or the redo button, down below
// them: after every item nothing the window shows lies over BACK, and at the end the grade and
// the button to press next are in view, where the pointer finds them. Typed items (answers
// wrapped over two lines or more, each as wide as the window) and word order, its nest and
// buttons too; worked right (BACK closes the window, and the next exercise opened in it starts at the
// top of the window) or after mistakes (the redo button starts again, BACK back in its place).
TEST_P(WindowWidths, RecordLinesLieOverNeitherBackNorTheResultNorTheRedoButton) {
    struct Case {
        const char* what;
        int type;
        bool mistakes;
    } const cases[] = {
        {"typed, right", 1, false}, {"typed, two wrong tries each", 1, true},
        {"word order by the hint", 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string course = "BLOCK*1* NUMBER*1* type#" + std::to_string(c.type) +
                             "# (1)\r\n1*Answer.\r\n";
        for (int i = 1; i <= MaxItems; ++i) {
            // Words of letters alone, each item's its own: "xab xac ..." (a sentence of about
            // thirty words "xabyyyy xacyyyy ...").
            std::string answer;
            while (answer.size() < 230u) {
                const int w = static_cast<int>(answer.size());
                answer += std::string(answer.empty() ? "" : " ") + "x" +
                          static_cast<char>('a' + i) + static_cast<char>('a' + w % 26) +
                          (c.type == 5 ? "yyyy" : "");
            }
            course += (c.type == 5 ? "" : "q" + std::to_string(i)) + "-->*" + answer + ".*\r\n";
        }
        course += "BLOCK*1* NUMBER*2* type#8# (1)\r\n2*Pair the words.\r\n"
                  "big small fast glad\r\nlarge little quick happy\r\n";
        dir_.WriteRaw("quental.txt", course);
        Open(1);
        const int designedTop = Round(F().height() / 8.0 * 6.5);
        for (int item = 1; item <= MaxItems; ++item) {
            ASSERT_EQ(State().CurrentItem, item);
            if (c.type == 5) {
                Click(F().hintButton);
                Click(F().checkButton);
            } else {
                const std::string model = TextBetween(State().ItemAnswer[item], "*");
                if (c.mistakes) {
                    Answer("no");
                    Answer("no");
                }
                Answer(model);
            }
            ASSERT_EQ(State().CurrentItem, item + 1) << "item " << item;
            if (item < MaxItems) {
                EXPECT_EQ(Covering(F().backButton), "") << "after item " << item;
            }
        }
        ASSERT_TRUE(F().resultLabel->Visible());
        EXPECT_GT(F().backButton->Top(), designedTop) << "the record lines reach below BACK";
        QWidget* next = F().NextButton();
        ASSERT_EQ(next, c.mistakes ? static_cast<QWidget*>(F().redoButton)
                                   : static_cast<QWidget*>(F().backButton));
        for (QWidget* w : {next, static_cast<QWidget*>(F().resultLabel)}) {
            EXPECT_EQ(Covering(w), "") << w->objectName().toStdString();
            EXPECT_TRUE(InView(w)) << w->objectName().toStdString();
        }
        EXPECT_EQ(PointerFinds(next->geometry().center()), next);
        const int endTop = next->y();
        ClickWhereShown(next);
        if (c.mistakes) {
            ASSERT_TRUE(test::WaitFor([this] { return F().ExerciseOnScreen(); }));
            EXPECT_EQ(State().CurrentItem, 1) << "the exercise starts again";
            EXPECT_LT(F().backButton->Top(), endTop) << "BACK goes up with the record lines";
            EXPECT_EQ(Covering(F().backButton), "");
        } else {
            EXPECT_GT(F().ScrollPosition(), 0) << "the view went down to the result";
            ASSERT_TRUE(test::WaitFor([this] { return !F().isVisible(); })) << "BACK closed it";
            State().CurrentExercise = 2;
            F().show();
            ASSERT_TRUE(test::WaitFor([this] { return F().ExerciseOnScreen(); }));
            EXPECT_EQ(State().ExerciseType, 8);
            EXPECT_EQ(F().ScrollPosition(), 0) << "the next exercise starts at the top";
            F().close();
        }
        form_.reset();
    }
}

// Type 7's phrase list stands right of the record lines from a third of the window's height:
// long record lines that reach its rows wrap left of it instead of being written over it.
TEST_P(WindowWidths, RecordLinesLeaveThePhraseListClear) {
    std::string course = "BLOCK*1* NUMBER*1* type#7# (1)\r\n1*Use a phrase from the list.\r\n"
                         "at home\r\non time\r\nin the morning\r\n";
    constexpr int Items = 10;
    for (int i = 1; i <= Items; ++i) {
        const std::string rest = " by the river on a rainy and windy Sunday afternoon in the late "
                                 "autumn, item " + std::to_string(i) + ".";
        course += "She sits in her little house" + rest + "-->*She sits at home" + rest +
                  "*$#10#17#\r\n";
    }
    dir_.WriteRaw("quental.txt", course);
    Open(1);
    ASSERT_EQ(State().ExerciseType, 7);
    for (int item = 1; item < Items; ++item) {
        ASSERT_EQ(State().CurrentItem, item);
        Answer(TextBetween(State().ItemAnswer[item], "*"));
        ASSERT_EQ(State().CurrentItem, item + 1) << "item " << item;
        ASSERT_TRUE(F().memo->isVisible());
        EXPECT_EQ(Covering(F().memo), "") << "after item " << item;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowWidths, ::testing::ValuesIn(Widths));

} // namespace
} // namespace quental
