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

// Runs Action on the next modal window that the code under test shows (as soon as it is
// shown), then lets that code go on. Call before the code that opens the window.
inline void WhenModalShown(std::function<void(QWidget*)> action, int timeoutMs = 10000) {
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

// Processes events until Condition holds or the time runs out; gives the condition's value.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000) {
    return QTest::qWaitFor(condition, timeoutMs);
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
