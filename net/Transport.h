#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Carries whole frames (bytes the session has sealed) between the two
// machines, in order as far as the link keeps it, on the Qt thread. Loss,
// duplicates and reordering are the session's to handle; a transport only
// says when its link is up or down, and keeps trying to bring it back
// unless that cannot help.
class Transport
{
public:
    // What to do with a frame from a connection that has not proved itself.
    struct Verdict
    {
        enum class Kind
        {
            // Not a proof: dropped, the connection may still prove itself.
            Ignore,
            // The peer proved itself: it takes the seat, and this frame
            // arrives as received.
            Accept,
            // Sent reply, then closed.
            Refuse,
        };
        Kind kind = Kind::Ignore;
        std::vector<std::uint8_t> reply;
    };

    struct Handlers
    {
        std::function<void(const std::uint8_t* data, std::size_t size)> received;
        // The link is up (again) or down.
        std::function<void(bool up)> link;
        // One line for the log: something was dropped or failed.
        std::function<void(const std::string& line)> log;
        // The link cannot come up as it was set up (a TLS mismatch, a
        // refusal): trying again would only wait forever. Why, in one line.
        std::function<void(const std::string& reason)> failed;
        // A transport that takes connections from anyone (the direct host)
        // asks this about each frame of one that has not proved itself;
        // empty: every connection is accepted.
        std::function<Verdict(const std::uint8_t* data, std::size_t size)> vet;
        // A copy of a frame that came beside the ordered stream (a
        // datagram): it may be lost, come twice or early. True when it was
        // the peer's own and as new as the newest it sent, so copies back go
        // where it came from.
        std::function<bool(const std::uint8_t* data, std::size_t size)> copy;
    };

    virtual ~Transport() = default;
    void SetHandlers(Handlers h) { handlers = std::move(h); }
    // Listens or connects; false with a reason when that cannot even begin.
    virtual bool Open(std::string& error) = 0;
    // Dropped while the link is down.
    virtual void Send(const std::vector<std::uint8_t>& frame) = 0;
    virtual bool Up() const = 0;
    // The link has been silent too long though it may still look up (a
    // black-holed path keeps TCP waiting for minutes): one that connects
    // outward drops it and connects anew; one that listens waits for that.
    virtual void Renew() {}
    // Bytes sent and received so far, headers included where we see them.
    virtual std::uint64_t BytesSent() const { return bytesSent; }
    virtual std::uint64_t BytesReceived() const { return bytesReceived; }

protected:
    void Log(const std::string& line) const
    {
        if (handlers.log)
            handlers.log(line);
    }

    Handlers handlers;
    std::uint64_t bytesSent = 0;
    std::uint64_t bytesReceived = 0;
};
