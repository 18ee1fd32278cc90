#pragma once
// A workbook part inflated a few pieces ahead of its reader, on a thread of
// its own, so that inflating and reading the XML overlap. Only the worker
// touches the part while the pipe lives; pieces come out in order.
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/excel/zip_package.h"

namespace excel {

class PartPipe {
public:
    PartPipe(std::unique_ptr<ZipPackage::Reader> reader, std::size_t pieceSize);
    ~PartPipe();  // stops the worker
    PartPipe(const PartPipe&) = delete;
    PartPipe& operator=(const PartPipe&) = delete;

    // Copies the next piece into `into` (room for pieceSize bytes) and
    // returns its size; 0 at the end of the part. Rethrows the worker's
    // Error when the part is damaged.
    std::size_t read(char* into);

private:
    void work();

    std::unique_ptr<ZipPackage::Reader> reader_;
    std::size_t pieceSize_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> ready_;  // inflated, not yet read
    std::vector<std::string> spare_;  // read, for the worker to fill again
    bool ended_ = false;              // the worker has put the last piece
    bool stop_ = false;
    std::exception_ptr failure_;
    std::thread worker_;  // last: started once everything above exists
};

}  // namespace excel
