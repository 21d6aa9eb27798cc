// The synonym pairs worked through the exercise window: HINT and "check" clicked, pairs set
// on their rows, and the colours, places and state the learner is left with.
#include "app/forms.h"
#include "app/program_state.h"
#include "exercise/exercise_state.h"
#include "platform/numbers.h"
#include "test_support.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quental {
namespace {

constexpr Rgb Lavender{200, 200, 255};
constexpr Rgb White{255, 255, 255};
constexpr Rgb Pink{255, 219, 219};
constexpr Rgb PanelGrey{246, 246, 246};

// The window is 1024 x 700: the centre line is at 512, and pair row i of the hint stands at
// Round((i + 1) x 700 / 23) below LayoutY: 61 for the first pair, 91 for the second.
constexpr int WindowWidth = 1024;
constexpr int WindowHeight = 700;
constexpr int SlovoLeft = 514;
constexpr int RowOffset[] = {0, 61, 91};

// Whether the panel's dragging has been switched off.
bool DragSwitchedOff(const TPanel* p) {
    return !p->property("AutomaticDrag").toBool();
}

std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(QUENTAL_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SynonymsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.WriteRaw("quental.txt", ReadFixture("synonyms_course.txt"));
        Program().DataDir = dir_.Path();
        Program().BaseFontSize = 10;
        State().ExerciseFileName = dir_.Path() + "quental.txt";
        State().CurrentBlock = 1;
        State().CurrentExercise = 1;
        test::RecordedErrors().clear();
        form_ = std::make_unique<TForm2>();
        AppForms().Form2 = form_.get();
        form_->resize(WindowWidth, WindowHeight);
        form_->show();
        ASSERT_TRUE(test::WaitFor([this] { return form_->CheckButton->Visible(); }));
    }

    void TearDown() override {
        form_->close();
        form_.reset();
        AppForms().Form2 = nullptr;
        EXPECT_TRUE(test::RecordedErrors().empty())
            << (test::RecordedErrors().empty() ? "" : test::RecordedErrors().front());
    }

    // Puts word panels for the two word lines on the window, scattered away from the centre
    // line, in place of whatever panels the exercise made: Slovo 1..N, then Wordo N+1...
    void MakePanels(const std::vector<std::string>& first, const std::vector<std::string>& second) {
        ExerciseControls& c = Controls();
        for (int k = 1; k <= MaxWordPanels; ++k) {
            FreeControl(c.WordPanel[k]);
        }
        const int n = static_cast<int>(first.size());
        auto make = [&](int index, const std::string& word, const std::string& prefix, int left,
                        int top) {
            auto* p = new TPanel(form_->Client(), prefix + IntToStr(index));
            p->SetCaption(word);
            p->SetColour(PanelGrey);
            p->setProperty("AutomaticDrag", true);
            p->setGeometry(left, top, 10 + 9 * static_cast<int>(word.size()), 18);
            p->SetVisible(true);
            c.WordPanel[index] = p;
        };
        const int y = State().LayoutY;
        for (int i = 0; i < n; ++i) {
            make(i + 1, first[static_cast<std::size_t>(i)], "Slovo", 150, y + 40 * i + 7);
        }
        for (std::size_t i = 0; i < second.size(); ++i) {
            make(n + 1 + static_cast<int>(i), second[i], "Wordo", 700,
                 y + 40 * static_cast<int>(i) + 23);
        }
        State().WordPanelCount = n;
    }

    TPanel* Panel(int k) const { return Controls().WordPanel[k]; }
    void ClickCheck() { QTest::mouseClick(form_->CheckButton, Qt::LeftButton); }
    void ClickHint() { QTest::mouseClick(form_->HintButton, Qt::LeftButton); }

    test::TempDir dir_;
    std::unique_ptr<TForm2> form_;
};

TEST_F(SynonymsWindow, HintPutsEveryPairOnItsRowAndCheckingThemIsRight) {
    MakePanels({"big", "small"}, {"large", "little"});
    ExerciseState& st = State();
    ClickHint();
    EXPECT_TRUE(st.HintUsed);
    EXPECT_FALSE(form_->NoLabel->Visible());
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        TPanel* first = Panel(i);
        TPanel* second = Panel(2 + i);
        EXPECT_EQ(first->Colour(), Lavender);
        EXPECT_EQ(second->Colour(), Lavender);
        EXPECT_EQ(first->Top(), st.LayoutY + RowOffset[i]);
        EXPECT_EQ(second->Top(), first->Top());
        EXPECT_EQ(first->Left(), SlovoLeft);
        EXPECT_EQ(second->Right(), 510) << "ends two pixels left of the centre line";
    }

    ClickCheck();
    EXPECT_FALSE(form_->NoLabel->Visible());
    EXPECT_EQ(st.MistakeCount, 0);
    EXPECT_TRUE(st.HintUsed);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Panel(k)->Colour(), White);
        EXPECT_TRUE(DragSwitchedOff(Panel(k))) << "no more dragging";
        EXPECT_TRUE(Panel(k)->Visible()) << "the pairs stay on the window";
        EXPECT_TRUE(Panel(k)->Enabled()) << "and stay readable";
    }
}

TEST_F(SynonymsWindow, APairOnePixelOffIsWrong) {
    struct Case {
        const char* what;
        int panel; // 1..4
        int dx;
        int dy;
    };
    const Case cases[] = {
        {"first word one pixel right of its place", 2, 1, 0},
        {"first word one pixel left, over the centre rule", 2, -1, 0},
        {"partner one pixel left of its place", 4, -1, 0},
        {"partner one pixel lower than its word", 3, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakePanels({"big", "small"}, {"large", "little"});
        State().MistakeCount = 0;
        ClickHint();
        TPanel* moved = Panel(c.panel);
        moved->move(moved->Left() + c.dx, moved->Top() + c.dy);
        ClickCheck();
        EXPECT_TRUE(form_->NoLabel->Visible());
        EXPECT_EQ(State().MistakeCount, 1);
        EXPECT_FALSE(DragSwitchedOff(Panel(1))) << "dragging stays on";
    }
}

TEST_F(SynonymsWindow, WrongPairsTurnPinkOnlyFromTheThirdFailedCheck) {
    MakePanels({"big", "small"}, {"large", "little"});
    ExerciseState& st = State();
    ClickHint();
    Panel(2)->move(SlovoLeft + 1, Panel(2)->Top());

    for (int check = 1; check <= 2; ++check) {
        SCOPED_TRACE(check);
        ClickCheck();
        EXPECT_TRUE(form_->NoLabel->Visible());
        EXPECT_EQ(st.MistakeCount, check);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(Panel(k)->Colour(), White) << k;
        }
    }
    ClickCheck();
    EXPECT_EQ(st.MistakeCount, 3);
    EXPECT_EQ(Panel(1)->Colour(), White);
    EXPECT_EQ(Panel(3)->Colour(), White);
    EXPECT_EQ(Panel(2)->Colour(), Pink);
    EXPECT_EQ(Panel(4)->Colour(), Pink);

    // Set right at last: the check passes and the colours go back to white.
    Panel(2)->move(SlovoLeft, Panel(2)->Top());
    ClickCheck();
    EXPECT_FALSE(form_->NoLabel->Visible());
    EXPECT_EQ(st.MistakeCount, 3);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(Panel(k)->Colour(), White) << k;
        EXPECT_TRUE(DragSwitchedOff(Panel(k))) << k;
    }
}

TEST_F(SynonymsWindow, AWordWithoutItsPartnerIsNeverARightPair) {
    // Three panels for two pairs: the partner of "small" is missing.
    MakePanels({"big", "small"}, {"large"});
    ExerciseState& st = State();
    ClickHint();
    EXPECT_EQ(Panel(2)->Left(), SlovoLeft);
    EXPECT_EQ(Panel(2)->Top(), st.LayoutY + RowOffset[2]);
    EXPECT_EQ(Panel(3)->Top(), Panel(1)->Top());
    ClickCheck();
    EXPECT_TRUE(form_->NoLabel->Visible());
    EXPECT_EQ(st.MistakeCount, 1);
    EXPECT_EQ(Panel(1)->Colour(), White);
    EXPECT_EQ(Panel(2)->Colour(), White);
    ClickCheck();
    ClickCheck();
    EXPECT_EQ(Panel(2)->Colour(), Pink);
    EXPECT_EQ(Panel(1)->Colour(), White);
    EXPECT_FALSE(DragSwitchedOff(Panel(1)));
}

} // namespace
} // namespace quental
