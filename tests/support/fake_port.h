#pragma once
// A user port for tests: records every message and document, and answers the
// run-time error report from a script (Default when the script is empty).
#include <deque>
#include <string>
#include <vector>

#include "platform/kit/user_port.h"

namespace testing_support {

struct Alert {
    std::string text;
    std::string title;
};

class FakePort : public kit::UserPort {
public:
    void alert(std::string_view text, std::string_view title) override {
        alerts.push_back({std::string(text), std::string(title)});
    }
    kit::ErrorChoice errorReport(const kit::ErrorDialog& dialog) override {
        errors.push_back(dialog);
        if (choices.empty()) return kit::ErrorChoice::Default;
        const auto choice = choices.front();
        choices.pop_front();
        return choice;
    }
    bool openDocument(const std::string& target) override {
        documents.push_back(target);
        return openSucceeds;
    }

    std::vector<Alert> alerts;
    std::vector<kit::ErrorDialog> errors;
    std::vector<std::string> documents;
    std::deque<kit::ErrorChoice> choices;  // answers to the next error reports
    bool openSucceeds = true;
};

}  // namespace testing_support
