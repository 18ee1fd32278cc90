/*
 * Tests win::toNativePath, which drops a drive letter and turns backslashes into slashes. It also
 * tests win::folderNoDrive, which writes a folder with backslashes, drops any trailing separator
 * and gives a single backslash for the root.
 */
#include <gtest/gtest.h>

#include "platform/win/paths.h"

namespace {

TEST(Paths, BothSeparatorsAndADriveNameAFileHere) {
    struct Case {
        const char* written;
        const char* native;
    } cases[] = {
        {"C:\\DATA\\EMP1.MDB", "/DATA/EMP1.MDB"},
        {"c:DATA/x.mdb", "/DATA/x.mdb"},
        {"\\srv\\a/b", "/srv/a/b"},
        {"rel\\x.dbf", "rel/x.dbf"},
        {"D:\\", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(win::toNativePath(c.written).string(), c.native) << c.written;
}

TEST(Paths, FolderWithoutDriveUsesBackslashesAndIsABackslashAtTheRoot) {
    EXPECT_EQ(win::folderNoDrive("/"), "\\");
    EXPECT_EQ(win::folderNoDrive("/DIR/SUB"), "\\DIR\\SUB");
    EXPECT_EQ(win::folderNoDrive("/DIR/SUB/"), "\\DIR\\SUB");
}

}  // namespace
