#pragma once
// Items handed from one producing thread to one consumer, a bounded stretch
// ahead: the producer waits while the items not yet taken weigh the bound or
// more (an item heavier than the bound still passes an empty queue, so that
// nothing waits for ever), and the consumer waits while there is nothing to
// take.
//
// The producer ends the items with close(), or with fail() when it cannot go
// on: the consumer takes every item pushed before, then the failure is thrown
// on the consumer's thread, at each take from then on. The consumer gives up
// with stop(): a producer waiting on a full queue, or pushing later, is told
// so and ends; a take waiting on an empty queue returns nothing.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace excel {

template <typename T>
class BoundedQueue {
public:
    using Weight = std::size_t (*)(const T&);
    static std::size_t oneEach(const T&) { return 1; }

    explicit BoundedQueue(std::size_t bound, Weight weight = &oneEach) : bound_(bound), weight_(weight) {}
    BoundedQueue(const BoundedQueue&) = delete;
    BoundedQueue& operator=(const BoundedQueue&) = delete;

    // Producer: false once the consumer has stopped (or the items have
    // ended), and the item is dropped.
    bool push(T item) {
        const std::size_t weight = weight_(item);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            waitFor(lock, producersWaiting_, [&] { return stopped_ || ended_ || held_ < bound_; });
            if (stopped_ || ended_) return false;
            held_ += weight;
            items_.emplace_back(std::move(item), weight);
        }
        changed_.notify_all();
        return true;
    }

    // Producer: no items after those pushed.
    void close() { end(nullptr); }
    // Producer: no items after those pushed, because of `failure`.
    void fail(std::exception_ptr failure) { end(std::move(failure)); }

    // Consumer: the next item, waiting for it; nothing once the items have
    // ended or the consumer has stopped. Rethrows the producer's failure
    // once the items pushed before it are taken.
    std::optional<T> pop() {
        std::optional<T> item;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            waitFor(lock, consumersWaiting_, [&] { return stopped_ || ended_ || !items_.empty(); });
            if (stopped_) return std::nullopt;
            if (items_.empty()) {
                if (failure_) std::rethrow_exception(failure_);
                return std::nullopt;
            }
            item.emplace(std::move(items_.front().first));
            held_ -= items_.front().second;
            items_.pop_front();
        }
        changed_.notify_all();
        return item;
    }

    // Consumer: wants no more items; wakes both sides.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }

    // Threads waiting now in push and in pop: what a test of the waits
    // watches for, since it cannot see a thread sleep.
    std::size_t producersWaiting() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return producersWaiting_;
    }
    std::size_t consumersWaiting() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return consumersWaiting_;
    }

private:
    template <typename Ready>
    void waitFor(std::unique_lock<std::mutex>& lock, std::size_t& waiting, Ready ready) {
        if (ready()) return;
        ++waiting;
        changed_.wait(lock, ready);
        --waiting;
    }

    void end(std::exception_ptr failure) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (ended_) return;
            ended_ = true;
            failure_ = std::move(failure);
        }
        changed_.notify_all();
    }

    const std::size_t bound_;
    const Weight weight_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<T, std::size_t>> items_;  // with their weights
    std::size_t held_ = 0;                         // the weight of items_
    bool ended_ = false;                           // closed, or failed
    bool stopped_ = false;
    std::exception_ptr failure_;
    std::size_t producersWaiting_ = 0;
    std::size_t consumersWaiting_ = 0;
};

}  // namespace excel
