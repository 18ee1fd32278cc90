#pragma once
// A producer run on a thread of its own, a bounded stretch ahead of its
// consumer (bounded_queue.h), so that producing overlaps with what the
// consumer does with the items.
//
// The producer owns whatever it reads: it is moved into the thread and
// destroyed there when it returns, so it depends on nothing of the consumer's.
// It pushes until it has no more items or a push returns false; it ends the
// items by returning, or by throwing, and the consumer then gets the exception
// after the items pushed before it. Destroying the ReadAhead stops the
// producer wherever it waits and joins its thread.
#include <cstddef>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

#include "platform/excel/bounded_queue.h"

namespace excel {

template <typename T>
class ReadAhead {
public:
    // produce(BoundedQueue<T>&) runs on the thread.
    template <typename Produce>
    ReadAhead(std::size_t bound, typename BoundedQueue<T>::Weight weight, Produce produce) : queue_(bound, weight) {
        // Started here, once the queue it fills exists.
        worker_ = std::thread([this, produce = std::move(produce)]() mutable {
            try {
                produce(queue_);
                queue_.close();
            } catch (...) {
                queue_.fail(std::current_exception());
            }
        });
    }
    ~ReadAhead() {
        queue_.stop();
        worker_.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next item, waiting for it; nothing after the last. Rethrows what
    // the producer threw, once the items before it are taken.
    std::optional<T> next() { return queue_.pop(); }

private:
    BoundedQueue<T> queue_;
    std::thread worker_;
};

}  // namespace excel
