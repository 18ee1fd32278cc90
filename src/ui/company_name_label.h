#pragma once
// The company's name on the tile panel. The panel shows only the name of the
// company now open: each new label replaces the one before it.
#include <string>

#include <QLabel>

#include "platform/kit/metro_panel.h"
#include "startup/company_opening.h"

namespace dalvo {

class CompanyNameLabel : public CompanyNamePanel {
public:
    explicit CompanyNameLabel(kit::MetroPanel& panel) : panel_(panel) {}

    // The label the panel is built with: 30-pixel font.
    void addStartUpLabel(const std::string& name);
    // A company opened from the chooser: 20-pixel font.
    void addCompanyNameLabel(const std::string& name) override;

    QLabel* label() const { return label_; }

private:
    void replace(const std::string& name, int pixelSize);

    kit::MetroPanel& panel_;
    QLabel* label_ = nullptr;
};

}  // namespace dalvo
