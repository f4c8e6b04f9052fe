#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace daybrook::test {

// Lets go of whoever is stuck opening a pipe, so that a test of code that
// must never wait on one fails instead of hanging: unless the test is done
// within ms milliseconds, the pipe is opened for reading and writing at
// once (which lets a blocked open of either end go on) and whatever
// arrives is read away.
class PipeUnblocker {
public:
    PipeUnblocker(std::string pipe, int ms)
        : thread_([this, pipe = std::move(pipe), ms] { watch(pipe, ms); })
    {
    }
    ~PipeUnblocker()
    {
        done_ = true;
        thread_.join();
    }
    PipeUnblocker(const PipeUnblocker&) = delete;
    PipeUnblocker& operator=(const PipeUnblocker&) = delete;

    // Whether the pipe had to be opened: something waited on it.
    bool released() const { return released_; }

private:
    void watch(const std::string& pipe, int ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done_ && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (done_) return;
        released_ = true;
        const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        char buf[4096];
        while (!done_) {
            if (fd < 0 || ::read(fd, buf, sizeof buf) <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (fd >= 0) ::close(fd);
    }

    std::atomic<bool> done_{false};
    std::atomic<bool> released_{false};
    std::thread thread_;
};

}  // namespace daybrook::test
