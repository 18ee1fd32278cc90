/*
 * Tests win's conversions between code page 437 and UTF-8 against iconv, plus how input that
 * cannot be mapped is replaced.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/win/cp437.h"

namespace {

// glibc's own converter is the independent reference.
std::string iconvConvert(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // Each code page 437 byte becomes at most three UTF-8 bytes, so four per input byte plus four
    // is room enough.
    std::string out(in.size() * 4 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    EXPECT_NE(rc, static_cast<size_t>(-1));
    // dstLeft is the unused tail, so this trims out to the converted bytes.
    out.resize(out.size() - dstLeft);
    return out;
}

TEST(Cp437, EveryByteMatchesTheSystemConverterBothWays) {
    std::string all;
    // Bytes 1 to 255 go through in one string and must come back unchanged after the round trip.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = win::cp437ToUtf8(all);
    EXPECT_EQ(utf8, iconvConvert("UTF-8", "IBM437", all));
    EXPECT_EQ(win::utf8ToCp437(utf8), all);
}

// A character with no place in the code page, a truncated sequence and a byte that starts no UTF-8
// sequence each become one '?', and the byte after it is kept.
TEST(Cp437, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(win::utf8ToCp437("Ñandú €"), std::string("\xA5" "and\xA3 ?"));
    EXPECT_EQ(win::utf8ToCp437("a\xC3"), "a?");        // cut sequence
    EXPECT_EQ(win::utf8ToCp437("\xFF" "b"), "?b");     // not UTF-8 at all
}

}  // namespace
