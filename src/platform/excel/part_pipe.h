#pragma once
// A workbook part inflated a few pieces ahead of its reader, on a thread of
// its own (read_ahead.h), so that inflating and reading the XML overlap. The
// pipe owns the part's reader, which only the thread touches; the package the
// reader came from must outlive the pipe. Pieces come out in order.
#include <cstddef>
#include <memory>

#include "platform/excel/read_ahead.h"
#include "platform/excel/zip_package.h"

namespace excel {

class PartPipe {
public:
    PartPipe(std::unique_ptr<ZipPackage::Reader> reader, std::size_t pieceSize);

    // Copies the next piece into `into` (room for pieceSize bytes) and
    // returns its size; 0 at the end of the part, and after. Rethrows the
    // reader's Error when the part is damaged.
    std::size_t read(char* into);

private:
    struct Piece {
        std::unique_ptr<char[]> bytes;  // as inflated, not cleared first
        std::size_t size = 0;
    };
    ReadAhead<Piece> ahead_;
};

}  // namespace excel
