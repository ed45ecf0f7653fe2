#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One thread that runs jobs in the order they were posted: slow work (writing
// and flushing files to disk) that the game's tick must never wait for.
class WorkerThread
{
public:
    WorkerThread();
    // Runs every job still queued, then ends the thread.
    ~WorkerThread();

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void Post(std::function<void()> job);
    // Waits until every job posted so far has run.
    void Flush();

private:
    void Run();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    bool busy = false;
    bool stopping = false;
    std::thread thread;
};
