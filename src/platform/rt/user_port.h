#pragma once
// Everything the program tells or asks the user passes through UserPort:
// warning boxes, the run-time error report's choice, documents handed to the
// desktop and the window that owns what is shown next. The program installs
// the Qt implementation; tests install a recording one and script the answers.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/win/document_opener.h"

namespace rt {

enum class ErrorChoice { Retry, Default, Quit };

// What the run-time error report shows. Texts are the program's 8-bit text.
struct ErrorDialog {
    std::string title;
    std::string text;        // the error, the failing operation and the call stack
    bool allowRetry = false;
    bool allowDefault = false;
    std::filesystem::path reportFile;  // error.log, which the "open" button shows
};

class UserPort : public win::DocumentOpener {
public:
    // Modal warning box with one OK button.
    virtual void alert(std::string_view text, std::string_view title) = 0;

    // The run-time error report; returns the button pressed. Quit is always
    // offered; Retry and Default only where the dialog allows them. The button
    // that opens the report in a text editor does not end the dialog.
    virtual ErrorChoice errorReport(const ErrorDialog& dialog) = 0;

    // The handle of the window the user is working in, which owns what the
    // program shows next; 0 when there is none, as in a port without windows.
    virtual std::intptr_t activeWindow() { return 0; }

    // Documents handed to the desktop: win::DocumentOpener::openDocument.
};

}  // namespace rt
