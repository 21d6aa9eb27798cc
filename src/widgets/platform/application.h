// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: an error raised inside any event handler ends that handler,
// its message is shown in a message box, and the program goes on.
#include <QApplication>

#include <functional>
#include <string>

namespace quental {

class QuentalApplication : public QApplication {
public:
    QuentalApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows Message (bytes of code page 1251) in a message box, or hands it to the recorder.
void ReportError(const std::string& message);

// Runs Handler; an error it raises ends it and is reported as above instead of propagating.
// Gives false when the handler ended with an error. The controls run every event handler
// through it, so no error unwinds through the window system's event delivery.
bool RunHandler(const std::function<void()>& handler);

// Test seam: while set, errors go to Recorder instead of a message box.
void SetErrorRecorder(std::function<void(const std::string&)> recorder);

} // namespace quental
