// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for start-up time and memory: a Qt Widgets program that shows a dialog with one
// label, so that it starts the font system as any window with text does. With --maximized it
// is shown maximized, as QUENTAL's main window is (its window buffer then the screen's size).
#include <QApplication>
#include <QDialog>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Minimal"));
    dialog.resize(808, 573);
    QLabel label(QStringLiteral("Hello"), &dialog);
    label.move(20, 20);
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--maximized")) {
        dialog.showMaximized();
    } else {
        dialog.show();
    }
    return app.exec();
}
