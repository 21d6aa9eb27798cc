// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opens one exercise of the fixture course typed_course.txt in a real exercise window, shown
// offscreen, and types into it with real key presses.
#include "app/program_state.h"
#include "exercise/exercise_state.h"
#include "platform/files.h"
#include "test_support.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quental::test {

class TypedWindow : public ::testing::Test {
  protected:
    static constexpr int Width = 1024;
    static constexpr int Height = 700;

    // Opens exercise Number of block 1; Pinned keeps the items in file order.
    void Open(int number, bool pinned = true) {
        if (pinned) {
            pin_.emplace(std::vector<int>{});
        }
        RecordedErrors().clear();
        dir_.WriteRaw("quental.txt", course_.empty() ? ReadFixture() : course_);
        program_.DataDir = dir_.Path();
        program_.BaseFontSize = 12;
        form_ = std::make_unique<ExerciseWindow>(program_);
        State().ExerciseFileName = dir_.Path() + "quental.txt";
        State().CurrentBlock = 1;
        State().CurrentExercise = number;
        form_->resize(Width, Height);
        form_->show();
        form_->activateWindow();
        ASSERT_TRUE(WaitFor([this] { return form_->ExerciseOnScreen(); }));
    }

    void TearDown() override {
        if (form_) {
            form_->close();
            form_.reset();
        }
        pin_.reset();
    }

    ExerciseWindow& F() { return *form_; }
    ProgramState program_; // what the window is given
    std::string course_;   // the bytes of the course to open instead of typed_course.txt
    // The exercise state of the window's session.
    ExerciseState& State() { return form_->St(); }
    // The controls the window made at run time.
    ExerciseControls& Controls() { return form_->Controls(); }

    // Replaces the text of a box as the learner does: select all, delete, type.
    static void Retype(QWidget* box, const std::string& text) {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, QString::fromStdString(text));
    }
    static void Enter(QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }
    void Answer(const std::string& text) {
        Retype(F().answerBox, text);
        Enter(F().answerBox);
    }
    void ClickHint() { QTest::mouseClick(F().hintButton, Qt::LeftButton); }

    // How many labels on the window show exactly this caption.
    int LabelsCaptioned(const std::string& caption) {
        int n = 0;
        for (Label* l : F().Client()->findChildren<Label*>()) {
            n += l->Caption() == caption ? 1 : 0;
        }
        return n;
    }

  private:
    static std::string ReadFixture() {
        std::string bytes;
        for (const auto& line :
             ReadAllLines(std::string(QUENTAL_TEST_DATA) + "/typed_course.txt", false)) {
            bytes += line + "\r\n";
        }
        return bytes;
    }

    TempDir dir_;
    std::optional<PinnedRandom> pin_;
    std::unique_ptr<ExerciseWindow> form_;
};

} // namespace quental::test
