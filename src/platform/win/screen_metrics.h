#pragma once
// The screen's metrics that the windows are laid out by, taken once from the
// primary screen and passed around as values (tests set their own).
namespace win {

struct ScreenMetrics {
    int screenWidth = 1366;       // the whole screen, in pixels
    int screenHeight = 768;
    int fullScreenWidth = 1366;   // client area of a full-screen window (SM_CXFULLSCREEN)
    int fullScreenHeight = 745;   // the same, below its caption bar (SM_CYFULLSCREEN)
};

// Caption bar height taken off the work area for the full-screen client height.
inline constexpr int kCaptionHeight = 23;

// The primary screen's metrics; the defaults above when no screen is there.
ScreenMetrics currentScreenMetrics();

}  // namespace win
