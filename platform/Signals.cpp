#include "platform/Signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace daybrook {

namespace {

int signalPipe[2] = {-1, -1};

// Set by the signal handler itself, so that what runs before the event loop
// takes the signal already knows of it.
volatile std::sig_atomic_t signalled = 0;

std::function<void()>& terminationHandler()
{
    static std::function<void()> handler;
    return handler;
}

// Only async-signal-safe work here: a flag and one byte into the pipe.
void onSignal(int)
{
    signalled = 1;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

void onTerminationSignal(std::function<void()> handler)
{
    terminationHandler() = std::move(handler);
    if (signalPipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
            return;
        auto* notifier =
            new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char buf[64];
            while (::read(signalPipe[0], buf, sizeof buf) > 0) {
            }
            // Again for a signal that came while an earlier one was handled.
            signalled = 1;
            if (auto& h = terminationHandler()) h();
            // A handler that let the program run on shows its boxes again.
            signalled = 0;
        });
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

bool terminationSignalled()
{
    return signalled != 0;
}

}  // namespace daybrook
