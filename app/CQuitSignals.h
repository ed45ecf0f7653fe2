#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP end the game as a confirmed quit does, from the
// event loop: the handler only writes the signal's number into a pipe (the
// one thing safe to do there), and a socket notifier reads it.
class CQuitSignals : public QObject
{
public:
    // Told once, with the first signal's number.
    explicit CQuitSignals(std::function<void(int)> quit);
    // Gives the signals back their default action.
    ~CQuitSignals() override;

    CQuitSignals(const CQuitSignals&) = delete;
    CQuitSignals& operator=(const CQuitSignals&) = delete;

    // The first signal received, or 0.
    int Received() const { return received; }
    // The exit status for it: 128 + its number, as a shell reports a
    // process ended by that signal; `otherwise` when none came.
    int ExitStatus(int otherwise) const { return received ? 128 + received : otherwise; }

private:
    void Read();

    std::function<void(int)> quit;
    int pipe[2] = {-1, -1};
    QSocketNotifier* notifier = nullptr;
    int received = 0;
};
