#include "platform/excel/part_pipe.h"

#include <cstring>

namespace excel {

namespace {
constexpr std::size_t kPiecesAhead = 4;
}

PartPipe::PartPipe(std::unique_ptr<ZipPackage::Reader> reader, std::size_t pieceSize)
    : reader_(std::move(reader)), pieceSize_(pieceSize), worker_(&PartPipe::work, this) {}

PartPipe::~PartPipe() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void PartPipe::work() {
    try {
        for (;;) {
            std::string piece;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || ready_.size() < kPiecesAhead; });
                if (stop_) return;
                if (!spare_.empty()) {
                    piece = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            piece.resize(pieceSize_);
            piece.resize(reader_->read(piece.data(), pieceSize_));
            const bool last = piece.empty();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ready_.push_back(std::move(piece));
                ended_ = last;
            }
            changed_.notify_all();
            if (last) return;
        }
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            failure_ = std::current_exception();
        }
        changed_.notify_all();
    }
}

std::size_t PartPipe::read(char* into) {
    std::string piece;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !ready_.empty() || failure_; });
        if (ready_.empty()) std::rethrow_exception(failure_);
        piece = std::move(ready_.front());
        ready_.pop_front();
    }
    changed_.notify_all();
    const std::size_t n = piece.size();
    std::memcpy(into, piece.data(), n);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        spare_.push_back(std::move(piece));
    }
    return n;
}

}  // namespace excel
