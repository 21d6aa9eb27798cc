// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drives the program's windows in tests: modal windows answered from a timer, real key
// presses and clicks through QtTest.
#include "window/exercise_controls.h"
#include "window/exercise_window.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <string>

namespace quental::test {

// How long a wait for a state may last before the test fails: only a guard against a state
// that never comes. A wait ends as soon as its state holds, so this is set for the slowest
// machine a test may run on (a sanitizer build on a machine busy with other work), not for a
// quiet one.
inline constexpr int StateTimeoutMs = 120000;

// Runs Action on the next modal window that the code under test shows (as soon as it is
// shown), then lets that code go on. Call before the code that opens the window.
inline void WhenModalShown(std::function<void(QWidget*)> action,
                           int timeoutMs = StateTimeoutMs) {
    auto* timer = new QTimer();
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action, elapsed, timeoutMs] {
        *elapsed += 10;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Processes events until Condition holds; gives the condition's value, false only when the
// state never came (StateTimeoutMs). Its result is always to be checked.
[[nodiscard]] inline bool WaitFor(const std::function<bool()>& condition,
                                  int timeoutMs = StateTimeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

// Lets the program handle everything it has been asked to do so far: the events posted and the
// calls queued for the next turn of the event loop (a QTimer of 0 ms is one), and what those
// post in turn. For a check that something did not happen, instead of waiting a while.
inline void HandlePending() {
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Clicks the up or down arrow of a spin box where its style draws it.
inline void ClickArrow(QAbstractSpinBox* s, bool up) {
    QStyleOptionSpinBox opt;
    opt.initFrom(s);
    opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                      QStyle::SC_SpinBoxEditField;
    opt.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    opt.frame = true;
    const QRect r = s->style()->subControlRect(
        QStyle::CC_SpinBox, &opt, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, s);
    QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, r.center());
}

// Finds a child by its name (its objectName).
template <class T> T* Child(QWidget* parent, const std::string& name) {
    return parent->findChild<T*>(QString::fromStdString(name));
}

// The exercise window the test has open (there is one at a time).
inline ExerciseWindow& TheExerciseWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* form = dynamic_cast<ExerciseWindow*>(w)) {
            return *form;
        }
    }
    throw std::logic_error("no exercise window");
}

// The controls made at run time on that window.
inline ExerciseControls& Controls() {
    return TheExerciseWindow().Controls();
}

} // namespace quental::test
