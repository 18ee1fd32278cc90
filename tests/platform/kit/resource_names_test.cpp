/*
 * Checks that kit::Resources finds bitmaps by name whatever the letter case. The test runs once
 * with the library named to SETRESOURCES loaded, and once with a missing library, which leaves the
 * program's own module answering. Bitmaps come back as PNG bytes, which sizeOf decodes to compare
 * sizes.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/kit/resources.h"

namespace {

// Empty or undecodable bytes leave a null image whose size is empty, so it never equals a real
// bitmap size.
QSize sizeOf(const std::vector<unsigned char>& png) {
    QImage image;
    image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG");
    return image.size();
}

// Resource names are matched ignoring letter case: the review bar asks for
// "end2", which names END2, in the library and in the program alike.
class ResourceNames : public testing::TestWithParam<bool> {};

TEST_P(ResourceNames, AreMatchedIgnoringLetterCase) {
    kit::Resources resources;
    // true names the library that loads; false names one that is absent, so the program's own
    // module must answer.
    resources.SETRESOURCES(GetParam() ? "vantix2.DLL" : "no-such-library.DLL");
    ASSERT_EQ(resources.usingOwnModule(), !GetParam());
    EXPECT_EQ(sizeOf(resources.bitmap("end2")), QSize(32, 32));
    EXPECT_EQ(sizeOf(resources.bitmap("End2")), QSize(32, 32));
    EXPECT_EQ(sizeOf(resources.bitmap("report")), QSize(32, 32));
    EXPECT_EQ(sizeOf(resources.bitmap("excel")), QSize(30, 30));
    EXPECT_EQ(resources.bitmap("end2"), resources.bitmap("END2"));
    // Only whole names match: a shorter name, a longer name or the empty name gives empty data.
    EXPECT_TRUE(resources.bitmap("end").empty());
    EXPECT_TRUE(resources.bitmap("end22").empty());
    EXPECT_TRUE(resources.bitmap("").empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, ResourceNames, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Library" : "OwnModule");
                         });

}  // namespace
