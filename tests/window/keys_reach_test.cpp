// SPDX-License-Identifier: GPL-3.0-or-later
// What a learner who works with the keyboard alone meets in the exercise window, at the window
// sizes of the common screens: HINT, check and BACK pressed by Alt and their letter, Tab
// going over named controls only, the memo and the phrase list left by Tab, Ctrl+Enter
// checking a memo, the keys on the button to press next after the result, the focus frame of
// buttons, and word panels that show their captions whole.
#include "app/main_window.h"
#include "app/program_state.h"
#include "exercise/exercise_state.h"
#include "test_support.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"
#include "window_driver.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quental {
namespace {

// One exercise of each kind the keys work differently in; every item of an exercise has the
// same answer, so the order the items come in does not matter.
const std::vector<std::string> Course{
    "BLOCK*1* NUMBER*1* type#1# (5)",
    "1*Put it into the past.",
    "I walk home (1).-->*I walked home.*",
    "I walk home (2).-->*I walked home.*",
    "I walk home (3).-->*I walked home.*",
    "BLOCK*1* NUMBER*2* type#6# (5)",
    "2*Rewrite the text.",
    "SUBNUMBER*1* One",
    "I walk home (1).-->*I walked home.*$#3#9#",
    "SUBNUMBER*2* Two",
    "I walk home (2).-->*I walked home.*$#3#9#",
    "*BLOCK*1* end of the sections",
    "BLOCK*1* NUMBER*3* type#7# #SUB#1# (5)",
    "3*Use a phrase from the list.",
    "at home",
    "on time",
    "She is in her house.-->*She is at home.*$#8#15#",
    "She is in her house!-->*She is at home.*$#8#15#",
    "BLOCK*1* NUMBER*4* type#8# (5)",
    "4*Pair the words.",
    "happy large glad big",
    "glad big happy large",
    "BLOCK*1* NUMBER*5* type#5# (5)",
    "5*Put the words in order.",
    "happy / big / dogs-->*big happy dogs*",
};
constexpr int TypeOne = 1;
constexpr int Rewriting = 2;
constexpr int PhraseList = 3;
constexpr int Synonyms = 4;
constexpr int WordOrder = 5;

class KeysReach : public ::testing::TestWithParam<QSize> {
  protected:
    void SetUp() override { test::RecordedErrors().clear(); }

    void TearDown() override {
        if (form_) {
            form_->close();
            form_.reset();
        }
        EXPECT_TRUE(test::RecordedErrors().empty())
            << (test::RecordedErrors().empty() ? "" : test::RecordedErrors().front());
    }

    void Open(int number) {
        dir_.Write("quental.txt", Course);
        program_.DataDir = dir_.Path();
        program_.BaseFontSize = BaseFontSizeForWidth(GetParam().width());
        form_ = std::make_unique<ExerciseWindow>(program_);
        form_->St().ExerciseFileName = dir_.Path() + "quental.txt";
        form_->St().CurrentBlock = 1;
        form_->St().CurrentExercise = number;
        form_->resize(GetParam());
        form_->show();
        form_->activateWindow();
        ASSERT_TRUE(
            test::WaitFor([this] { return form_->ExerciseOnScreen() && Focused() != nullptr; }));
    }

    ExerciseWindow& F() { return *form_; }
    static QWidget* Focused() { return QApplication::focusWidget(); }

    static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Focused(), static_cast<Qt::Key>(key), modifiers);
    }

    // What assistive technology reads as the control's name.
    static std::string AccessibleName(QWidget* w) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        return i != nullptr ? i->text(QAccessible::Name).toStdString() : std::string();
    }

    // Tab from the focused control until it comes round: every stop, in order.
    std::vector<QWidget*> TabRound(int limit = 30) {
        std::vector<QWidget*> stops{Focused()};
        for (int i = 0; i < limit; ++i) {
            Key(Qt::Key_Tab);
            if (Focused() == stops.front()) {
                break;
            }
            stops.push_back(Focused());
        }
        return stops;
    }

    test::TempDir dir_;
    ProgramState program_;
    std::unique_ptr<ExerciseWindow> form_;
    test::PinnedRandom inFileOrder{std::vector<int>{}};
};

INSTANTIATE_TEST_SUITE_P(ScreenSizes, KeysReach,
                         ::testing::Values(QSize(800, 600), QSize(1366, 768), QSize(1920, 1080)));

TEST_P(KeysReach, AltAndTheUnderlinedLetterPressHintCheckAndBack) {
    Open(TypeOne);
    EXPECT_EQ(F().hintButton->text().toStdString(), "&HINT");
    EXPECT_EQ(F().backButton->text().toStdString(), "&BACK");
    EXPECT_EQ(F().checkButton->text().toStdString(), "&check");
    // The captions read and measured stay as they were.
    EXPECT_EQ(F().hintButton->Caption(), "HINT");
    EXPECT_EQ(AccessibleName(F().hintButton), "HINT");

    ASSERT_EQ(Focused(), F().answerBox);
    Key(Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(test::WaitFor([this] { return F().answerBox->Text() == "I walked home."; }));
    // The keys stay in the answer box, so Enter gives the hinted answer.
    EXPECT_EQ(Focused(), F().answerBox);

    Key(Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(test::WaitFor([this] { return !F().isVisible(); }));
}

TEST_P(KeysReach, TabGoesOverNamedVisibleControlsOnlyAndNeverToHint) {
    Open(TypeOne);
    const std::vector<QWidget*> stops = TabRound();
    EXPECT_EQ(stops, (std::vector<QWidget*>{F().answerBox, F().backButton}));
    for (QWidget* w : stops) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_FALSE(AccessibleName(w).empty()) << w->objectName().toStdString();
    }
    // The scroll area the controls stand on is no stop.
    EXPECT_EQ(F().findChild<QScrollArea*>()->focusPolicy(), Qt::NoFocus);
}

TEST_P(KeysReach, TabLeavesTheMemoAndCtrlEnterChecksIt) {
    Open(Rewriting);
    ASSERT_EQ(Focused(), F().memo);
    const std::string before = F().memo->Text();
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), F().checkButton);
    EXPECT_EQ(F().memo->Text(), before) << "Tab wrote into the memo";
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(Focused(), F().memo);

    // Enter starts a new line; Ctrl+Enter checks.
    QTest::keyClick(F().memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(F().memo, QStringLiteral("I walked home."));
    Key(Qt::Key_Return);
    EXPECT_EQ(F().memo->LineCount(), 2);
    EXPECT_EQ(F().St().CurrentSubExercise, 1);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(F().St().CurrentSubExercise, 2) << "Ctrl+Enter did not check the section";
    EXPECT_EQ(Focused(), F().memo);
    EXPECT_EQ(AccessibleName(F().memo), "answer");
}

TEST_P(KeysReach, ThePhraseListIsReadOnlyNamedAndPassedByTab) {
    // A caret that does not blink stands still where it is drawn: whether the list shows one is
    // then seen in a single picture, whatever the moment it is taken.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    Open(PhraseList);
    ASSERT_EQ(Focused(), F().answerBox);
    EXPECT_TRUE(F().memo->isReadOnly());
    EXPECT_EQ(AccessibleName(F().memo), "phrase list");
    const std::string list = F().memo->Text();
    // While the keys are in the answer box, no caret is drawn in the list: a caret of no width
    // changes nothing in its picture. Once the keys are in the list, it does.
    auto caretDrawn = [this] {
        const QImage shown = F().memo->viewport()->grab().toImage();
        const int width = F().memo->cursorWidth();
        F().memo->setCursorWidth(0);
        const QImage withoutCaret = F().memo->viewport()->grab().toImage();
        F().memo->setCursorWidth(width);
        return shown != withoutCaret;
    };
    EXPECT_FALSE(caretDrawn());
    F().memo->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(caretDrawn()) << "the list with the keys shows its caret";
    QApplication::setCursorFlashTime(flashTime);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), F().backButton);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(Focused(), F().memo);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(Focused(), F().answerBox);
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focused(), F().memo);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), F().backButton);
    EXPECT_EQ(F().memo->Text(), list) << "Tab wrote into the phrase list";
    // Keys typed into the list change nothing.
    F().memo->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(F().memo, QStringLiteral("xyz"));
    EXPECT_EQ(F().memo->Text(), list);

    // A memo of type 6 opened afterwards in the same window takes typing again.
    F().close();
    form_->St().CurrentExercise = Rewriting;
    form_->show();
    ASSERT_TRUE(test::WaitFor([this] { return Focused() == F().memo; }));
    EXPECT_FALSE(F().memo->isReadOnly());
    EXPECT_EQ(AccessibleName(F().memo), "answer");
}

TEST_P(KeysReach, AfterTheResultTheKeysAreOnTheButtonToPressNext) {
    Open(TypeOne);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClicks(F().answerBox, QStringLiteral("I walked home."));
        Key(Qt::Key_Return);
    }
    ASSERT_TRUE(F().resultLabel->Visible());
    EXPECT_EQ(Focused(), F().backButton);
    EXPECT_EQ(F().NextButton(), F().backButton);

    // A hinted synonym exercise must be redone: the keys are on the redo button.
    F().close();
    form_->St().CurrentExercise = Synonyms;
    form_->show();
    ASSERT_TRUE(test::WaitFor([this] { return F().ExerciseOnScreen(); }));
    Key(Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(test::WaitFor([this] { return F().St().HintUsed; }));
    Key(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(test::WaitFor([this] { return F().redoButton->Visible(); }));
    EXPECT_EQ(Focused(), F().redoButton);
    EXPECT_EQ(F().NextButton(), F().redoButton);
    EXPECT_FALSE(AccessibleName(Focused()).empty());
}

TEST_P(KeysReach, AfterHintTheSynonymsAreReadWithTheirPairRows) {
    Open(Synonyms);
    Key(Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(test::WaitFor([this] { return F().St().HintUsed; }));
    const int n = F().St().WordPanelCount;
    ASSERT_EQ(n, 4);
    for (int k = 1; k <= 2 * n; ++k) {
        Panel* p = F().Controls().wordPanel[k];
        ASSERT_NE(p, nullptr);
        const int row = k <= n ? k : k - n;
        EXPECT_EQ(AccessibleName(p), p->Caption() + ", in pair row " + std::to_string(row));
    }
}

// The share of the pixels of a control that differ between two pictures of it.
double ChangedShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) {
        return 1.0;
    }
    long changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            changed += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return static_cast<double>(changed) / (a.width() * a.height());
}

TEST_P(KeysReach, AFocusedButtonLooksDifferentFromAnUnfocusedOne) {
    Open(WordOrder);
    for (Button* button : {F().backButton, F().checkButton, F().hintButton}) {
        SCOPED_TRACE(button->Caption());
        F().Controls().wordPanel[1]->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(button->hasFocus());
        const QImage unfocused = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        const QImage focused = button->grab().toImage();
        // A frame all round: black at the edge, at the middle of every side.
        const int w = focused.width();
        const int h = focused.height();
        for (QPoint at :
             {QPoint(1, h / 2), QPoint(w - 2, h / 2), QPoint(w / 2, 1), QPoint(w / 2, h - 2)}) {
            EXPECT_LT(qGray(focused.pixel(at)), 60) << at.x() << "," << at.y();
            EXPECT_GT(qGray(unfocused.pixel(at)), 100) << at.x() << "," << at.y();
        }
        EXPECT_GT(ChangedShare(unfocused, focused), 0.05);
    }
}

TEST_P(KeysReach, WordPanelsAreTallEnoughForTheirCaptionsAndTheFocusFrame) {
    for (int number : {Synonyms, WordOrder}) {
        Open(number);
        const int n = F().St().ExerciseType == 8 ? 2 * F().St().WordPanelCount : 3;
        for (int k = 1; k <= n; ++k) {
            Panel* p = F().Controls().wordPanel[k];
            ASSERT_NE(p, nullptr);
            const QFontMetrics fm(p->font());
            SCOPED_TRACE(p->Caption());
            // The caption's ascent and descent, inside the focus frame above and below.
            EXPECT_GE(p->Height(), fm.ascent() + fm.descent() + 2 * FocusFrameWidth);
            // "happy", "large", "glad", "big", "dogs": the descenders are drawn inside the
            // focus frame, in the rows of the font's descent above it.
            p->setFocus(Qt::TabFocusReason);
            p->SetFocusFrame(true);
            const QImage image = p->grab().toImage();
            const int textWidth = fm.horizontalAdvance(QString::fromStdString(p->Caption()));
            const int left = (p->Width() - textWidth) / 2;
            int descenderPixels = 0;
            for (int y = p->Height() - FocusFrameWidth - fm.descent();
                 y < p->Height() - FocusFrameWidth; ++y) {
                for (int x = left; x < left + textWidth; ++x) {
                    descenderPixels += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
                }
            }
            EXPECT_GT(descenderPixels, 0);
            EXPECT_LT(qGray(image.pixel(p->Width() / 2, 1)), 60) << "no focus frame";
        }
        F().close();
        form_.reset();
    }
}

} // namespace
} // namespace quental
