#include "TcpTuning.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

// Older system headers lack it; older kernels refuse it, which is harmless.
#ifndef TCP_RTO_MIN_US
#define TCP_RTO_MIN_US 45
#endif

namespace
{
// Beside the round trip and its variation, which the timer still adds.
constexpr int kRetransmitFloorUs = 20000;
} // namespace

void TuneForTicks(int descriptor)
{
    if (descriptor < 0)
        return;
    const int on = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const int floorUs = kRetransmitFloorUs;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_RTO_MIN_US, &floorUs, sizeof floorUs);
}

std::uint32_t Retransmissions(int descriptor)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (descriptor < 0 || ::getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return 0;
    return info.tcpi_total_retrans;
}
