// The floor for start-up time: a Qt Widgets program that shows one empty dialog.
#include <QApplication>
#include <QDialog>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Minimal"));
    dialog.resize(808, 573);
    dialog.show();
    return app.exec();
}
