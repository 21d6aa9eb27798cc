#include "platform/application.h"

int main(int argc, char** argv) {
    quental::QuentalApplication app(argc, argv);
    return app.exec();
}
