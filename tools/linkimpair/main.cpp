// A poor link in user space, as this kernel has no traffic shaper: two tun
// devices, every IP packet read from one is written to the other after a
// delay of DELAY +- JITTER ms (uniform, each packet its own, so packets
// overtake each other), unless it is lost; some are sent twice, some held
// back further. A cut drops everything both ways for a while. The caller
// moves the devices into two network namespaces and gives them addresses.
//   jaxo_linkimpair --a NAME --b NAME [--delay MS] [--jitter MS] [--loss P]
//                   [--duplicate P] [--reorder P] [--seed N] [--cut AT_S:FOR_S]
// Prints "ready" once both devices exist, and the monotonic clock (µs) of a
// cut's start and end; runs until killed.
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

struct Options
{
    std::string a;
    std::string b;
    double delayMs = 80;
    double jitterMs = 20;
    double loss = 0.03;
    double duplicate = 0.01;
    // Held back one more delay's worth.
    double reorder = 0.01;
    std::uint64_t seed = 1;
    double cutAtS = -1;
    double cutForS = 0;
};

bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string arg = argv[i];
        const char* value = argv[i + 1];
        if (arg == "--a")
            o.a = value;
        else if (arg == "--b")
            o.b = value;
        else if (arg == "--delay")
            o.delayMs = std::atof(value);
        else if (arg == "--jitter")
            o.jitterMs = std::atof(value);
        else if (arg == "--loss")
            o.loss = std::atof(value);
        else if (arg == "--duplicate")
            o.duplicate = std::atof(value);
        else if (arg == "--reorder")
            o.reorder = std::atof(value);
        else if (arg == "--seed")
            o.seed = std::strtoull(value, nullptr, 10);
        else if (arg == "--cut" && std::sscanf(value, "%lf:%lf", &o.cutAtS, &o.cutForS) == 2)
            continue;
        else
            return false;
    }
    return argc % 2 == 1 && !o.a.empty() && !o.b.empty() && o.a.size() < IFNAMSIZ && o.b.size() < IFNAMSIZ;
}

int OpenTun(const std::string& name)
{
    const int fd = ::open("/dev/net/tun", O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return -1;
    ifreq request{};
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::memcpy(request.ifr_name, name.c_str(), name.size());
    if (::ioctl(fd, TUNSETIFF, &request) < 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::int64_t NowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, o))
    {
        std::fprintf(stderr, "usage: jaxo_linkimpair --a NAME --b NAME [--delay MS] [--jitter MS] [--loss P] "
                             "[--duplicate P] [--reorder P] [--seed N] [--cut AT_S:FOR_S]\n");
        return 2;
    }
    const int fds[2] = {OpenTun(o.a), OpenTun(o.b)};
    if (fds[0] < 0 || fds[1] < 0)
    {
        std::perror("jaxo_linkimpair: cannot open a tun device (needs CAP_NET_ADMIN)");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::mt19937_64 random(o.seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Due time (µs) -> the device to write to and the packet.
    std::multimap<std::int64_t, std::pair<int, std::vector<std::uint8_t>>> pending;
    const std::int64_t start = NowUs();
    const std::int64_t cutFrom = o.cutAtS < 0 ? -1 : start + static_cast<std::int64_t>(o.cutAtS * 1e6);
    const std::int64_t cutTo = cutFrom + static_cast<std::int64_t>(o.cutForS * 1e6);
    bool cutSaid = false;
    bool backSaid = false;
    std::vector<std::uint8_t> packet(65536);
    for (;;)
    {
        std::int64_t now = NowUs();
        int waitMs = 100;
        if (!pending.empty())
            waitMs = static_cast<int>(std::max<std::int64_t>(0, (pending.begin()->first - now + 999) / 1000));
        pollfd polls[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
        ::poll(polls, 2, waitMs);
        now = NowUs();
        const bool cut = cutFrom >= 0 && now >= cutFrom && now < cutTo;
        if (cut && !cutSaid)
        {
            std::printf("cut %lld\n", static_cast<long long>(cutFrom));
            std::fflush(stdout);
            cutSaid = true;
        }
        if (cutSaid && !cut && !backSaid)
        {
            std::printf("back %lld\n", static_cast<long long>(cutTo));
            std::fflush(stdout);
            backSaid = true;
        }
        for (int side = 0; side < 2; ++side)
        {
            if (!(polls[side].revents & POLLIN))
                continue;
            for (;;)
            {
                const ssize_t n = ::read(fds[side], packet.data(), packet.size());
                if (n <= 0)
                    break;
                if (cut || unit(random) < o.loss)
                    continue;
                const int copies = unit(random) < o.duplicate ? 2 : 1;
                for (int c = 0; c < copies; ++c)
                {
                    double ms = o.delayMs + (unit(random) * 2 - 1) * o.jitterMs;
                    if (unit(random) < o.reorder)
                        ms += o.delayMs;
                    pending.emplace(now + static_cast<std::int64_t>(ms * 1000),
                                    std::make_pair(fds[1 - side], std::vector<std::uint8_t>(
                                                                      packet.begin(), packet.begin() + n)));
                }
            }
        }
        while (!pending.empty() && pending.begin()->first <= now)
        {
            const auto& [fd, bytes] = pending.begin()->second;
            if (!cut)
            {
                // A full device queue drops the packet, as a link would.
                const ssize_t written = ::write(fd, bytes.data(), bytes.size());
                static_cast<void>(written);
            }
            pending.erase(pending.begin());
        }
    }
}
