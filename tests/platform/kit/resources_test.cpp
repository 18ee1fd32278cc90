/*
 * Checks where kit::Resources takes its bitmaps from. They come from the library last named to
 * SETRESOURCES when it loads, and from the program's own module when it does not. Bitmaps are PNG
 * bytes that sizeOf decodes to compare sizes.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/kit/resources.h"

namespace {

QSize sizeOf(const std::vector<unsigned char>& png) {
    QImage image;
    image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG");
    return image.size();
}

TEST(Resources, BitmapsComeFromTheResourceLibraryByName) {
    kit::Resources resources;
    resources.SETRESOURCES("BWCC32.DLL");
    resources.SETRESOURCES("vantix2.DLL");  // beside the program: the build folder
    // Only the state after the second call is relied on: that library loaded.
    ASSERT_FALSE(resources.usingOwnModule());
    EXPECT_EQ(sizeOf(resources.bitmap("REPORT")), QSize(32, 32));
    EXPECT_EQ(sizeOf(resources.bitmap("EXCEL")), QSize(30, 30));
    EXPECT_EQ(sizeOf(resources.bitmap("END2")), QSize(32, 32));
    // An unknown name gives empty data.
    EXPECT_TRUE(resources.bitmap("NOTHING").empty());
}

TEST(Resources, WithoutTheLibraryTheProgramsOwnBitmapsAnswer) {
    kit::Resources resources;
    resources.SETRESOURCES("vantix2.DLL");
    const auto fromLibrary = resources.GETRESOURCES();
    resources.SETRESOURCES("no-such-library.DLL");
    EXPECT_TRUE(resources.usingOwnModule());
    // The handle changes when the source changes, and it is nonzero for the program's own module.
    EXPECT_NE(resources.GETRESOURCES(), fromLibrary);
    EXPECT_NE(resources.GETRESOURCES(), 0);
    EXPECT_EQ(sizeOf(resources.bitmap("REPORT")), QSize(32, 32));
    EXPECT_EQ(sizeOf(resources.bitmap("EXCEL")), QSize(30, 30));
    EXPECT_EQ(sizeOf(resources.bitmap("END2")), QSize(32, 32));
}

}  // namespace
