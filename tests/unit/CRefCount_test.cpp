// Reference counting: one reference for the creator, destruction exactly once when the last
// reference goes, also when references are taken and dropped on many threads.
#include "Quillon400/CRefCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class Counted : public CRefCount {
public:
    explicit Counted(std::atomic<int>& destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { m_destroyed.fetch_add(1); }

private:
    std::atomic<int>& m_destroyed;
};

TEST(CRefCount, LastReleaseDestroysOnce) {
    std::atomic<int> destroyed{0};
    CRefCount* object = new Counted(destroyed);
    EXPECT_EQ(object->addRef(), 2);
    EXPECT_EQ(object->addRef(), 3);
    EXPECT_EQ(object->release(), 2);
    EXPECT_EQ(object->release(), 1);
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_EQ(object->release(), 0);
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(CRefCount, ManyThreadsAddingAndReleasingDestroyOnceAfterTheLast) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> destroyed{0};
        CRefCount* object = new Counted(destroyed);
        const int nThreads = 8;
        for (int t = 0; t < nThreads; ++t)
            object->addRef(); // one reference handed to each thread
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < nThreads; ++t)
            threads.emplace_back([&] {
                while (!go.load())
                    std::this_thread::yield();
                for (int i = 0; i < 2000; ++i) {
                    object->addRef();
                    object->release();
                }
                object->release(); // the thread's own reference; one of these may be the last
            });
        go.store(true);
        object->release(); // the creator's reference, racing with the threads
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(destroyed.load(), 1) << "round " << round;
    }
}

} // namespace
