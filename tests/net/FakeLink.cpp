/*
 * Carries frames between two in-process ends on a clock that moves when Deliver is called. Send on
 * an end that is up passes the frame to Queue, which draws the faults and files it with a due time
 * for the other side. Deliver then runs the receive handler for what has come due. Both ends start
 * down and drop what they are given, so Connect comes before the first Send. The two directions
 * share one random generator and one order counter, so the order of calls decides which frame
 * meets which draw.
 */
#include "FakeLink.h"

#include <algorithm>

class FakeLink::FakeEnd : public Transport
{
public:
    FakeEnd(FakeLink& link, int side) : link(link), side(side) {}
    bool Open(std::string&) override { return true; }
    void Send(const std::vector<std::uint8_t>& frame) override
    {
        if (!up)
            return;
        bytesSent += frame.size();
        link.Queue(side, frame);
    }
    bool Up() const override { return up; }
    void SetUp(bool value)
    {
        // Set before the handler runs, so that a frame sent from inside the handler is not dropped
        // by Send.
        up = value;
        if (handlers.link)
            handlers.link(value);
    }
    void Receive(const std::vector<std::uint8_t>& frame)
    {
        bytesReceived += frame.size();
        if (handlers.received)
            handlers.received(frame.data(), frame.size());
    }

    bool Copy(const std::vector<std::uint8_t>& frame)
    {
        return handlers.copy && handlers.copy(frame.data(), frame.size());
    }

private:
    FakeLink& link;
    int side;
    bool up = false;
};

FakeLink::FakeLink(std::uint64_t seed) : random(seed)
{
    ends[0] = std::make_unique<FakeEnd>(*this, 0);
    ends[1] = std::make_unique<FakeEnd>(*this, 1);
}

FakeLink::~FakeLink() = default;

Transport& FakeLink::End(int side)
{
    return *ends[side];
}

void FakeLink::Stall(std::int64_t from, std::int64_t until)
{
    stallFrom = from;
    stallUntil = until;
}

void FakeLink::Connect()
{
    // A new pair: nothing of the last one is still on the way.
    for (int side = 0; side < 2; ++side)
    {
        towards[side].clear();
        lastSent[side].clear();
    }
    ends[0]->SetUp(true);
    ends[1]->SetUp(true);
}

void FakeLink::Cut(int side)
{
    // Set before the ends go down, so that Queue drops what a link handler still sends.
    cut = true;
    towards[0].clear();
    towards[1].clear();
    ends[side]->SetUp(false);
    ends[1 - side]->SetUp(false);
}

void FakeLink::Queue(int from, const std::vector<std::uint8_t>& bytes)
{
    // Kept before the loss is drawn, so LastSent also shows a frame that never arrives.
    lastSent[from] = bytes;
    if (cut || random.Unit() < faults.lose)
        return;
    const int copies = random.Unit() < faults.duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i)
    {
        // Jitter delays a stream but keeps its order; a reordered frame is
        // held back and overtaken.
        std::int64_t due =
            now + faults.delayMs + (faults.jitterMs > 0 ? random.Between(0, faults.jitterMs) : 0);
        // With frames drawn for 125 and then 112, the second also becomes due at 125, and the
        // order number keeps it behind the first.
        due = std::max(due, lastDue[1 - from]);
        lastDue[1 - from] = due;
        // lastDue stays without the extra 40: a frame due at 105 moves to 145, and one sent next
        // for 110 passes it.
        if (random.Unit() < faults.reorder)
            due += 40;
        towards[1 - from].push_back({due, order++, bytes});
    }
}

void FakeLink::Inject(int side, std::vector<std::uint8_t> frame)
{
    towards[side].push_back({now, order++, std::move(frame)});
}

bool FakeLink::Copy(int side, const std::vector<std::uint8_t>& frame)
{
    return ends[side]->Copy(frame);
}

std::vector<std::vector<std::uint8_t>> FakeLink::InFlight(int side) const
{
    std::vector<std::vector<std::uint8_t>> frames;
    for (const Frame& f : towards[side])
        frames.push_back(f.bytes);
    return frames;
}

void FakeLink::Deliver(std::int64_t at)
{
    now = at;
    const bool stalled = now >= stallFrom && now < stallUntil;
    for (int side = 0; side < 2 && !stalled; ++side)
    {
        auto& queue = towards[side];
        std::stable_sort(queue.begin(), queue.end(),
                         [](const Frame& a, const Frame& b)
                         { return a.due != b.due ? a.due < b.due : a.order < b.order; });
        std::size_t n = 0;
        while (n < queue.size() && queue[n].due <= now)
            ++n;
        // Taken out of the queue before a handler runs, since a handler may call back into the
        // link and change the queues.
        std::vector<Frame> due(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(n));
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(n));
        for (const Frame& f : due)
            ends[side]->Receive(f.bytes);
    }
}
