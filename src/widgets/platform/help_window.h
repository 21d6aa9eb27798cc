// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help window: a titled text to read, by keys too (the arrows move through it, its text is
// read by screen readers), closed by Escape or its Close button. It is a dependant of the window
// it is asked from, so it takes input even beside a modal window, and goes when closed.
#include <QDialog>
#include <QString>

class QWidget;

namespace quental {

class HelpWindow : public QDialog {
public:
    HelpWindow(QWidget* owner, const QString& title, const QString& text);
    // The text shown.
    QString Text() const;

protected:
    // The keys go back to the window the help was asked from, however the help is closed.
    void hideEvent(QHideEvent* e) override;
};

} // namespace quental
