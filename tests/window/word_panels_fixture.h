// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An exercise window on the offscreen screen for the word-panel tests, and real mouse
// gestures on it: presses, drags and drops.
#include "app/program_state.h"
#include "exercise/exercise_state.h"
#include "platform/application.h"
#include "test_support.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"
#include "layout/geometry.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <stdexcept>

#include <memory>
#include <string>
#include <vector>

namespace quental::test {

// The word panel of that name in the panel table, or null.
inline Panel* PanelNamed(const std::string& name) {
    for (int i = 1; i <= MaxWordPanels; ++i) {
        if (Controls().wordPanel[i] && Controls().wordPanel[i]->Name() == name) {
            return Controls().wordPanel[i];
        }
    }
    return nullptr;
}

class WordPanelWindow : public ::testing::Test {
  protected:
    static constexpr int BaseFont = 12;
    static constexpr int FormWidth = 1024;
    static constexpr int FormHeight = 700;

    void TearDown() override {
        // The panels go with the window.
        form_.reset();
    }

    // Opens exercise Number of block 1 of the course in a window of Size; Ready tells when the
    // window has finished its activation.
    void Open(const std::vector<std::string>& course, int number,
              const std::function<bool()>& ready, QSize size = {FormWidth, FormHeight}) {
        program_.BaseFontSize = baseFont_;
        program_.DataDir = dir_.Path();
        dir_.Write("quental.txt", course);
        form_ = std::make_unique<ExerciseWindow>(program_);
        State().ExerciseFileName = dir_.Path() + "quental.txt";
        State().CurrentBlock = 1;
        State().CurrentExercise = number;
        form_->resize(size);
        form_->show();
        ASSERT_TRUE(WaitFor(ready));
    }

    // A word-order window: an empty screen (the choice names no exercise) with the nest
    // placed by hand at Nest, and the word band just above it.
    void OpenWordOrder(Rect nest = {100, 300, 600, 80}, QSize size = {FormWidth, FormHeight}) {
        Open({"BLOCK*1* NUMBER*1* type#1# (1)", "T", "a-->*b*"}, 2,
             [this] { return form_ && form_->titleLabel->Caption().rfind("Sorry", 0) == 0; }, size);
        form_->titleLabel->SetVisible(false);
        form_->exampleLabel->SetVisible(false);
        State().ExerciseType = 5;
        State().LayoutY = nest.top - nest.height;
        form_->nest->setGeometry(nest.left, nest.top, nest.width, nest.height);
        form_->nest->SetVisible(true);
    }

    // A synonym exercise opened through the window's activation. Every draw is pinned to the band's start, so the words lie side by side from its top-left
    // corner (each taken place is left for the next free one) and never where a test drops.
    void OpenSynonyms(const std::string& first, const std::string& second,
                      QSize size = {FormWidth, FormHeight}) {
        const PinnedRandom atTheBandsStart([](int) { return 0; });
        Open({"BLOCK*1* NUMBER*1* type#8# (1)", "Pair the words.", first, second}, 1,
             [this] { return Controls().wordPanel[1] != nullptr; }, size);
    }

    ExerciseWindow& Form() { return *form_; }
    // The exercise state of the window's session.
    ExerciseState& State() { return form_->St(); }
    // The controls the window made at run time.
    ExerciseControls& Controls() { return form_->Controls(); }
    QWidget* Client() { return form_->Client(); }

    // A press of the left button on Point of Target, and its release at the same place.
    static void Click(QWidget* target, QPoint point) {
        QTest::mousePress(target, Qt::LeftButton, {}, point);
        QTest::mouseRelease(target, Qt::LeftButton, {}, point);
    }

    // A press on a free spot of the window.
    void ClickFreeSpot(QPoint point) {
        ASSERT_EQ(Client()->childAt(point), nullptr) << point.x() << "," << point.y();
        Click(Client(), point);
    }

    // Presses on the panel, moves the mouse to Point of Target and releases it there. The
    // moves and the release go to the panel, which holds the mouse while the button is down.
    static void Drag(Panel* panel, QWidget* target, QPoint point) {
        const QPoint global = target->mapToGlobal(point);
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseMove(panel, panel->mapFromGlobal(global - QPoint(20, 10)));
        QTest::mouseMove(panel, panel->mapFromGlobal(global));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, panel->mapFromGlobal(global));
    }

    // The same gesture with the release delivered to the widget under the pointer.
    static void DragReleasingOnTarget(Panel* panel, QWidget* target, QPoint point) {
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseMove(target, point);
        QTest::mouseRelease(target, Qt::LeftButton, {}, point);
    }

    static Rect Place(const Panel* p) { return {p->Left(), p->Top(), p->Width(), p->Height()}; }

    // The program's font size the next Open gives the window.
    int baseFont_ = BaseFont;

  private:
    TempDir dir_;
    ProgramState program_; // what the window is given
    std::unique_ptr<ExerciseWindow> form_;
};

} // namespace quental::test
