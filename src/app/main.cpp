#include "app/forms.h"
#include "app/main_window.h"
#include "platform/application.h"
#include "platform/controls.h"

int main(int argc, char** argv) {
    quental::QuentalApplication app(argc, argv);
    quental::InstallFontSubstitutes();
    quental::CreateForms();
    quental::AppForms().Form1->showMaximized();
    const int code = app.exec();
    return code;
}
