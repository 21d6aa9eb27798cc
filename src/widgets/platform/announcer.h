// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader is told beside a control's name. A control may carry a description of
// its own (the sentence an answer box is for); a verdict shown on the window (a label such as
// "NO !") is announced through the control that has the keys: its description becomes the
// verdict followed by its own description, which a screen reader speaks as the description
// of the control it is on changes, and goes back to its own when a watched label is hidden or
// the learner types into the control.
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace quental {

// Gives W its own description, the one kept under any announcement.
void Describe(QWidget* w, const QString& description);
// W's own description.
QString OwnDescription(const QWidget* w);

class Announcer : public QObject {
public:
    // Window: where the announcements are shown to assistive technology.
    explicit Announcer(QWidget* window);
    // A label whose hiding takes the announcement back.
    void Watch(QWidget* label);
    // Tells Text through the control that has the keys in the application, and shows it as a
    // notification: a screen reader speaks a notification as it is shown (Orca does not speak
    // a changed description).
    void Announce(const QString& text);
    // The control that told the last announcement goes back to its own description.
    void Withdraw();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> announced_;
    QWidget* notification_;
};

} // namespace quental
