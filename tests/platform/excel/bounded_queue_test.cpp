// The hand-over between a reading thread and its consumer: the producer
// waits at the bound, either side can be stopped while it waits, and a
// failure of the producer reaches the consumer after the items before it.
#include "platform/excel/bounded_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/excel/read_ahead.h"

namespace {

using excel::BoundedQueue;
using excel::ReadAhead;

// Waits, without a clock, for what another thread does: a test that goes
// wrong here hangs until the test run's time limit.
template <typename Done>
void waitUntil(Done done) {
    while (!done()) std::this_thread::yield();
}

std::size_t weightOf(const std::size_t& weight) { return weight; }

struct BoundCase {
    const char* what;
    std::size_t bound;
    std::vector<std::size_t> weights;  // of the items the producer pushes
    std::size_t pushedBeforeWaiting;
};

// The producer pushes until the queue is full and waits there; stopping the
// queue then refuses the waiting push and ends the producer.
TEST(BoundedQueue, AProducerWaitsAtTheBoundUntilStopped) {
    const BoundCase cases[] = {
        {"one each, bound 3", 3, {1, 1, 1, 1, 1, 1}, 3},
        {"bound 1", 1, {1, 1}, 1},
        {"weights up to the bound", 10, {4, 4, 4, 1}, 3},
        {"an item heavier than the bound passes an empty queue", 10, {50, 1}, 1},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        BoundedQueue<std::size_t> queue(c.bound, &weightOf);
        std::atomic<std::size_t> pushed{0};
        std::atomic<bool> refused{false}, ended{false};
        std::thread producer([&] {
            for (std::size_t weight : c.weights) {
                if (!queue.push(weight)) {
                    refused = true;
                    break;
                }
                ++pushed;
            }
            ended = true;
        });
        waitUntil([&] { return queue.producersWaiting() == 1 || ended; });
        EXPECT_FALSE(ended) << "the producer never waited";
        EXPECT_EQ(pushed, c.pushedBeforeWaiting);

        queue.stop();
        producer.join();
        EXPECT_TRUE(refused);
        EXPECT_EQ(pushed, c.pushedBeforeWaiting);
        EXPECT_EQ(queue.pop(), std::nullopt);
        EXPECT_FALSE(queue.push(1));
    }
}

// Each item taken makes room for one more; the items come out in order, and
// after the last the queue gives nothing, as often as it is asked.
TEST(BoundedQueue, EachTakeMakesRoomAndTheItemsComeInOrder) {
    BoundedQueue<std::size_t> queue(3);
    std::atomic<std::size_t> pushed{0};
    std::atomic<bool> ended{false};
    std::thread producer([&] {
        for (std::size_t i = 0; i < 10 && queue.push(i); ++i) ++pushed;
        queue.close();
        ended = true;
    });
    waitUntil([&] { return queue.producersWaiting() == 1 || ended; });
    EXPECT_EQ(pushed, 3u);
    EXPECT_EQ(queue.pop(), 0u);
    waitUntil([&] { return (pushed == 4 && queue.producersWaiting() == 1) || ended; });
    EXPECT_EQ(pushed, 4u);  // and no more while nothing else is taken

    for (std::size_t i = 1; i < 10; ++i) EXPECT_EQ(queue.pop(), i);
    producer.join();
    EXPECT_EQ(queue.pop(), std::nullopt);
    EXPECT_EQ(queue.pop(), std::nullopt);
}

// A consumer waiting on an empty queue is woken by stop() with nothing.
TEST(BoundedQueue, AConsumerWaitingOnAnEmptyQueueIsWokenByStop) {
    BoundedQueue<int> queue(4);
    std::optional<int> taken = 1;
    std::thread consumer([&] { taken = queue.pop(); });
    waitUntil([&] { return queue.consumersWaiting() == 1; });
    queue.stop();
    consumer.join();
    EXPECT_EQ(taken, std::nullopt);
    EXPECT_FALSE(queue.push(2));
}

// A failure handed over behind two items waiting: the consumer takes both,
// then gets the failure, at this take and every later one.
TEST(BoundedQueue, AFailureComesAfterTheItemsBeforeIt) {
    BoundedQueue<int> queue(8);
    ASSERT_TRUE(queue.push(1));
    ASSERT_TRUE(queue.push(2));
    queue.fail(std::make_exception_ptr(std::runtime_error("part damaged")));
    EXPECT_FALSE(queue.push(3));
    EXPECT_EQ(queue.pop(), 1);
    EXPECT_EQ(queue.pop(), 2);
    EXPECT_THROW(queue.pop(), std::runtime_error);
    EXPECT_THROW(queue.pop(), std::runtime_error);
}

// The producer fails after two items, on its own thread: the consumer takes
// both, then gets the producer's exception, at this take and every later one.
TEST(ReadAhead, AProducerFailingMidReadReachesTheConsumerAfterItsItems) {
    ReadAhead<int> ahead(8, &BoundedQueue<int>::oneEach, [](BoundedQueue<int>& items) {
        items.push(1);
        items.push(2);
        throw std::runtime_error("part damaged at byte 5000");
    });
    EXPECT_EQ(ahead.next(), 1);
    EXPECT_EQ(ahead.next(), 2);
    for (int again = 0; again < 2; ++again) {
        try {
            ahead.next();
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "part damaged at byte 5000");
        }
    }
}

TEST(ReadAhead, AProducerThatReturnsEndsTheItems) {
    ReadAhead<int> ahead(2, &BoundedQueue<int>::oneEach, [](BoundedQueue<int>& items) {
        for (int i = 0; i < 5; ++i)
            if (!items.push(i)) return;
    });
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ahead.next(), i);
    EXPECT_EQ(ahead.next(), std::nullopt);
    EXPECT_EQ(ahead.next(), std::nullopt);
}

// Dropping the reading while its producer would push for ever: the producer
// is stopped wherever it waits, and what it owned is gone with it.
TEST(ReadAhead, GoingStopsTheProducerAndDropsWhatItOwns) {
    auto owned = std::make_shared<int>(7);
    const std::weak_ptr<int> watch = owned;
    std::atomic<bool> refused{false};
    {
        ReadAhead<int> ahead(2, &BoundedQueue<int>::oneEach,
                             [owned = std::move(owned), &refused](BoundedQueue<int>& items) {
                                 for (int i = 0;; ++i)
                                     if (!items.push(i + *owned)) {
                                         refused = true;
                                         return;
                                     }
                             });
        EXPECT_EQ(ahead.next(), 7);
        EXPECT_EQ(ahead.next(), 8);
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
