#pragma once

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

// Bounds the wait of a test that puts a FIFO where a file is read or
// written: when the test has not finished with it in time, the watchdog
// opens the FIFO's other end and closes it again, and goes on doing so a
// few times a second until it is destroyed, so that code left waiting on
// it (once or again and again) sees an empty stream and goes on, and
// Fired() tells the test that it would have hung.
class FifoWatchdog
{
public:
    FifoWatchdog(const std::string& fifo, std::chrono::seconds limit = std::chrono::seconds(10))
        : mFifo(fifo), mThread([this, limit] { Watch(limit); })
    {
    }
    ~FifoWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mDone = true;
        }
        mWake.notify_all();
        mThread.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool Fired()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mFired;
    }

private:
    void Watch(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (mWake.wait_for(lock, limit, [this] { return mDone; }))
            return;
        mFired = true;
        do {
            lock.unlock();
            // A reader waits for a writer, a writer for a reader: both ends
            // are offered, neither waits here.
            const int writer = ::open(mFifo.c_str(), O_WRONLY | O_NONBLOCK);
            const int reader = ::open(mFifo.c_str(), O_RDONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            if (reader >= 0)
                ::close(reader);
            lock.lock();
        } while (!mWake.wait_for(lock, std::chrono::milliseconds(100), [this] { return mDone; }));
    }

    std::string mFifo;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mDone = false;
    bool mFired = false;
    std::thread mThread;
};
