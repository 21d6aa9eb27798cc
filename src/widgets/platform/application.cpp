// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/application.h"

#include "platform/qt_text.h"

#include <QMessageBox>

#include <exception>

namespace quental {
namespace {
// A function-local static, empty until SetErrorRecorder sets it.
std::function<void(const std::string&)>& Recorder() {
    static std::function<void(const std::string&)> recorder;
    return recorder;
}
} // namespace

QuentalApplication::QuentalApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// An exception from delivering any event is reported here; the event then counts as handled (true)
// and the loop goes on.
bool QuentalApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportError(e.what());
    } catch (...) {
        ReportError("Unknown error");
    }
    return true;
}

void ReportError(const std::string& message) {
    // While a recorder is set, no message box appears.
    if (Recorder()) {
        Recorder()(message);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("QUENTAL"),
                          ToUnicode(message));
}

// True when the handler finished, false after its error was reported.
bool RunHandler(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        ReportError(e.what());
    } catch (...) {
        ReportError("Unknown error");
    }
    return false;
}

// An empty function brings the message box back.
void SetErrorRecorder(std::function<void(const std::string&)> recorder) {
    Recorder() = std::move(recorder);
}

} // namespace quental
