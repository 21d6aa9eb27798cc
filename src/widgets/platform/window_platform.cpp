#include "platform/window_platform.h"

#include <QGuiApplication>

namespace quental {

WindowSystem CurrentWindowSystem() {
    return WindowSystemOf(QGuiApplication::platformName().toStdString());
}

} // namespace quental
