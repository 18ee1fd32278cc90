// A workbook part read ahead in pieces on a thread of its own: it comes out
// whole and in order, or fails where it is damaged after the pieces before.
#include "platform/excel/part_pipe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hand_made_package.h"
#include "platform/excel/application.h"
#include "platform/excel/zip_package.h"
#include "support/temp_dir.h"

namespace {

class PartPipeTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    static constexpr std::size_t kPiece = 4096;

    // 200 KB of rows, much more than a piece, packed as a zip part.
    static std::string content() {
        std::string text;
        for (int r = 1; text.size() < 200000; ++r)
            text += "<row r=\"" + std::to_string(r) + "\"><c><v>" + std::to_string(r * 7919 % 10007) + "</v></c></row>";
        return text;
    }

    std::filesystem::path pack(const std::string& text) {
        const auto file = dir / "p.zip";
        excel_tests::writeZip(file, {{"part.xml", text}});
        return file;
    }
};

TEST_F(PartPipeTest, ThePartComesOutWholeAndInOrderThenNothing) {
    const std::string text = content();
    excel::ZipPackage package(pack(text));
    excel::PartPipe pipe(package.open("part.xml"), kPiece);
    std::string read;
    std::vector<char> piece(kPiece);
    while (const std::size_t n = pipe.read(piece.data())) read.append(piece.data(), n);
    EXPECT_EQ(read, text);
    EXPECT_EQ(pipe.read(piece.data()), 0u);
}

// The packed bytes spoiled halfway: the pieces before the damage come out as
// packed, then the damage is an Error for the reader.
TEST_F(PartPipeTest, APartDamagedHalfwayFailsAfterThePiecesBeforeIt) {
    const std::string text = content();
    const auto file = pack(text);
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The packed data follow the local header (30 bytes and the name) and
    // end where the central directory begins.
    const std::size_t data = 30 + std::string("part.xml").size();
    const std::size_t directory = bytes.rfind("PK\x01\x02");
    ASSERT_NE(directory, std::string::npos);
    for (std::size_t i = data + (directory - data) / 2; i < data + (directory - data) / 2 + 64; ++i) bytes[i] ^= 0x5A;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    excel::ZipPackage package(file);
    excel::PartPipe pipe(package.open("part.xml"), kPiece);
    std::vector<char> piece(kPiece);
    ASSERT_EQ(pipe.read(piece.data()), kPiece);
    EXPECT_EQ(std::string(piece.data(), kPiece), text.substr(0, kPiece));
    EXPECT_THROW(
        {
            while (pipe.read(piece.data()) != 0) {
            }
        },
        excel::Error);
    EXPECT_THROW(pipe.read(piece.data()), excel::Error);
}

}  // namespace
