/*
 * Runs a part's reader on the read-ahead thread, which fills fresh buffers of pieceSize bytes and
 * queues them, with the queue bounded by kPiecesAhead. read() copies each piece out in order.
 */
#include "platform/excel/part_pipe.h"

#include <cstring>

namespace excel {

namespace {
constexpr std::size_t kPiecesAhead = 4;
}

PartPipe::PartPipe(std::unique_ptr<ZipPackage::Reader> reader, std::size_t pieceSize)
    : ahead_(kPiecesAhead, &BoundedQueue<Piece>::oneEach,
             [reader = std::move(reader), pieceSize](BoundedQueue<Piece>& pieces) {
                 for (;;) {
                     Piece piece{std::make_unique_for_overwrite<char[]>(pieceSize)};
                     piece.size = reader->read(piece.bytes.get(), pieceSize);
                     // A zero-byte read ends the part. A false push means the queue was stopped,
                     // so the thread returns without reading further.
                     if (piece.size == 0 || !pieces.push(std::move(piece))) return;
                 }
             }) {}

std::size_t PartPipe::read(char* into) {
    const std::optional<Piece> piece = ahead_.next();
    // An empty result means the part is over, and every later call returns 0 as well.
    if (!piece) return 0;
    std::memcpy(into, piece->bytes.get(), piece->size);
    return piece->size;
}

}  // namespace excel
