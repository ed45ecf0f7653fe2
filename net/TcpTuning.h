#pragma once

#include <cstdint>

// A socket that carries ticks, once connected (options set before that are
// lost): each small frame leaves at once instead of waiting for the last
// one's acknowledgement, a round trip on a long path; and the
// retransmission timer, which a lost packet holds every later tick behind,
// waits the least the system allows instead of 200 ms beyond the round trip
// (where the system has that option; elsewhere nothing happens).
void TuneForTicks(int descriptor);

// Segments the system has sent again on this connection so far (0 where it
// cannot tell): a link that loses packets.
std::uint32_t Retransmissions(int descriptor);
