/*
 * Turns a termination signal into an ordinary call from the event loop. OnSignal writes one byte
 * into a pipe, the notifier wakes Read, and Read passes the first number to the quit action. The
 * handler finds the pipe through the global writeEnd, so one object at a time can be served.
 */
#include "CQuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Written by the handler: an int is as much as it may touch.
volatile std::sig_atomic_t writeEnd = -1;

void OnSignal(int number)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    // Full pipe: a signal is already waiting to be read, which is enough.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}
} // namespace

CQuitSignals::CQuitSignals(std::function<void(int)> quitAction) : quit(std::move(quitAction))
{
    // Without a pipe no handler is installed, and the signals keep the action they had.
    if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        return;
    }
    writeEnd = pipe[1];
    notifier = new QSocketNotifier(pipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &CQuitSignals::Read);
    struct sigaction action
    {
    };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals)
    {
        ::sigaction(number, &action, nullptr);
    }
}

CQuitSignals::~CQuitSignals()
{
    // The handlers go before the pipe: a later signal would write to a closed descriptor, or to
    // another file given its number.
    for (int number : kSignals)
    {
        std::signal(number, SIG_DFL);
    }
    writeEnd = -1;
    for (int fd : pipe)
    {
        if (fd >= 0)
        {
            ::close(fd);
        }
    }
}

void CQuitSignals::Read()
{
    unsigned char byte = 0;
    // The pipe does not block, so the loop ends when it is empty. After SIGINT (2) and then
    // SIGTERM (15), received stays 2 and quit has run once.
    while (::read(pipe[0], &byte, 1) == 1)
    {
        if (received == 0)
        {
            received = byte;
            quit(received);
        }
    }
}
