// The program as built, with a user port that answers instead of a person:
// every message and every error report is written to standard output, and
// the error report is answered with Quit. The end-to-end tests run it in a
// working folder of their own and look at its exit code and error.log.
#include <QApplication>
#include <iostream>

#include "platform/rt/user_port.h"
#include "startup/program.h"

namespace {

class AnsweringPort : public rt::UserPort {
public:
    void alert(std::string_view text, std::string_view title) override {
        std::cout << "ALERT [" << title << "] " << text << std::endl;
    }
    rt::ErrorChoice errorReport(const rt::ErrorDialog& dialog) override {
        std::cout << "ERROR REPORT [" << dialog.title << "]" << (dialog.allowRetry ? " retry" : "")
                  << (dialog.allowDefault ? " default" : "") << " quit\n"
                  << dialog.text << std::endl;
        return rt::ErrorChoice::Quit;
    }
    bool openDocument(const std::string& target) override {
        std::cout << "OPEN " << target << std::endl;
        return true;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    AnsweringPort port;
    // The main window, when start-up gets that far, is closed as soon as its
    // loop runs.
    return dalvo::runProgram(port, [](dalvo::Context&, const kit::Resources&) {
        dalvo::StartupHooks hooks;
        hooks.buildPanel = [](kit::MainWindow& window, const dalvo::StartupFonts&) {
            QMetaObject::invokeMethod(&window, [&window] { window.end(); }, Qt::QueuedConnection);
        };
        return hooks;
    });
}
