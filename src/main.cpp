// Entry point: the platform around the start-up routine.
#include <QApplication>

#include "platform/kit/qt_user_port.h"
#include "startup/program.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    kit::QtUserPort port;
    return dalvo::runProgram(port, [](dalvo::Context&) { return dalvo::StartupHooks{}; });
}
