/*
 * Measures a code page 437 text in pixels and turns that into a column width. textPixelWidth adds
 * per-character glyph advances scaled to an 11 pt font at 96 dpi, and for a text of several lines
 * it keeps the longest line. fittedColumnWidth builds on that width, rounds up to 1/256 steps and
 * caps the result at 255.
 */
#include "platform/excel/column_autofit.h"

#include <algorithm>
#include <cmath>

namespace excel {
namespace {

// Advance widths of Calibri for the printable ASCII characters, in units of
// 1/2048 em, from ' ' (32) to '~' (126).
constexpr short kAdvance[95] = {
    463,  544,  821,  1038, 1036, 1464, 1397, 452,  621,  621,  1021, 1021, 511,  627,  517,  791,   // ' ' - '/'
    1038, 1038, 1038, 1038, 1038, 1038, 1038, 1038, 1038, 1038,                                      // '0' - '9'
    548,  548,  1021, 1021, 1021, 941,  1837,                                                        // ':' - '@'
    1185, 1114, 1092, 1260, 1000, 941,  1292, 1276, 516,  653,  1064, 861,  1751,                    // 'A' - 'M'
    1322, 1356, 1058, 1378, 1112, 941,  998,  1314, 1162, 1822, 1063, 998,  959,                     // 'N' - 'Z'
    628,  791,  628,  1021, 1021, 596,                                                               // '[' - '`'
    981,  1076, 866,  1076, 1019, 625,  964,  1076, 470,  490,  931,  470,  1636,                    // 'a' - 'm'
    1076, 1080, 1076, 1076, 714,  801,  686,  1076, 925,  1464, 887,  927,  809,                     // 'n' - 'z'
    677,  941,  677,  1021,                                                                          // '{' - '~'
};
constexpr double kPixelsPerEm = 11.0 * 96.0 / 72.0;  // 11 pt at 96 dpi
constexpr double kDigitPixels = 7.0;
constexpr double kClearance = 3.0;
constexpr double kMaxWidth = 255.0;

// Control characters, tabs included, add no width. Every byte above 126 gets the same fixed
// advance rather than one of its own.
double advance(unsigned char c) {
    if (c >= 32 && c <= 126) return kAdvance[c - 32];
    if (c < 32) return 0;
    return 1040;  // accented letters and box characters: about a lowercase letter
}

}  // namespace

double textPixelWidth(std::string_view text) {
    double widest = 0, line = 0;
    for (char ch : text) {
        // A newline closes the current line so that only the widest line counts. The last line,
        // which has no newline after it, is compared at the return.
        if (ch == '\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        line += advance(static_cast<unsigned char>(ch)) * kPixelsPerEm / 2048.0;
    }
    return std::max(widest, line);
}

double fittedColumnWidth(std::string_view text) {
    // Worked example: the text "0" measures about 7.43 pixels, which rounds up to 8. (8 + 3) / 7 *
    // 256 is 402.29, which rounds up to 403, giving 403 / 256 = 1.5742. An empty or all-control
    // text gives 0, and autoFitColumn treats 0 as no width.
    const double pixels = std::ceil(textPixelWidth(text));
    if (pixels == 0) return 0;
    const double width = std::ceil((pixels + kClearance) / kDigitPixels * 256.0) / 256.0;
    return std::min(width, kMaxWidth);
}

}  // namespace excel
