/*
 * Hands posted jobs to one thread through a queue under a single mutex, with one condition to wake
 * the thread and another to tell Flush the queue has run dry.
 */
#include "WorkerThread.h"

WorkerThread::WorkerThread() : thread([this] { Run(); }) {}

WorkerThread::~WorkerThread()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

void WorkerThread::Post(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

void WorkerThread::Flush()
{
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return jobs.empty() && !busy; });
}

void WorkerThread::Run()
{
    std::unique_lock lock(mutex);
    for (;;)
    {
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        // Woken with nothing queued means stopping: remaining jobs run first.
        if (jobs.empty())
            return;
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        // Unlocked, so Post never waits for a running job; busy keeps Flush waiting meanwhile.
        lock.unlock();
        job();
        lock.lock();
        busy = false;
        if (jobs.empty())
            idle.notify_all();
    }
}
