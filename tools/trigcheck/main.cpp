// Checks the kit's single-precision sine and cosine against the correctly
// rounded result for every float (or the bit patterns first..last):
//   jaxo_trigcheck [threads] [first last]
// Prints, per function, the worst error in units of the last place and how
// many results differ from the correctly rounded one. Takes minutes.
#include "CorrectlyRounded.h"
#include "PortableMath.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// Results for one function. Each worker fills its own pair without locking, and Merge joins them
// at the end.
struct Tally
{
    double worst = 0.0;
    float worstAt = 0.0f;
    std::uint64_t checked = 0;
    std::uint64_t differing = 0;
    std::uint64_t undecided = 0;
    float firstDiffering = 0.0f;

    void Merge(const Tally& o)
    {
        if (o.worst > worst)
        {
            worst = o.worst;
            worstAt = o.worstAt;
        }
        if (differing == 0 && o.differing > 0)
            firstDiffering = o.firstDiffering;
        checked += o.checked;
        differing += o.differing;
        undecided += o.undecided;
    }
};

void Check(correctly_rounded::Function f, float x, Tally& t)
{
    const float got = f == correctly_rounded::Function::Sin ? portable::SinF(x) : portable::CosF(x);
    ++t.checked;
    const auto want = correctly_rounded::Of(f, x);
    // An undecided input counts neither as right nor as differing. The others are compared bit by
    // bit, which also tells -0 from +0.
    if (!want)
        ++t.undecided;
    else if (std::bit_cast<std::uint32_t>(got) != std::bit_cast<std::uint32_t>(*want))
    {
        // The limit is per tally, so each worker prints at most 20 lines per function, while the
        // count itself goes on.
        if (t.differing++ < 20)
            std::printf("  %s(%a) = %a, correctly rounded %a\n",
                        f == correctly_rounded::Function::Sin ? "sin" : "cos", static_cast<double>(x),
                        static_cast<double>(got), static_cast<double>(*want));
        if (t.differing == 1)
            t.firstDiffering = x;
    }
    // For an infinite input the error is NaN, and no comparison with NaN is true, so the worst
    // value stays as it was.
    const double e = correctly_rounded::UlpError(f, x, got);
    if (e > t.worst)
    {
        t.worst = e;
        t.worstAt = x;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned threads = argc > 1 ? static_cast<unsigned>(std::max(1, std::atoi(argv[1]))) : 1u;
    std::uint64_t first = 0;
    std::uint64_t last = 0xFFFFFFFFu;
    if (argc > 3)
    {
        // Base 0 accepts decimal as well as hexadecimal with 0x. The range applies only when both
        // ends are given.
        first = std::strtoull(argv[2], nullptr, 0);
        last = std::strtoull(argv[3], nullptr, 0);
    }
    Tally sin;
    Tally cos;
    std::mutex lock;
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < threads; ++w)
    {
        workers.emplace_back(
            [&, w]
            {
                Tally s;
                Tally c;
                // Workers take turns through the range: with 4 threads, worker 1 checks 1, 5, 9
                // and so on. The counter needs 64 bits, since a 32-bit one would wrap past
                // 0xFFFFFFFF and never exceed last.
                for (std::uint64_t b = first + w; b <= last; b += threads)
                {
                    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(b));
                    // Only NaN differs from itself; it has no sine or cosine to compare.
                    if (x != x)
                        continue;
                    Check(correctly_rounded::Function::Sin, x, s);
                    Check(correctly_rounded::Function::Cos, x, c);
                }
                const std::lock_guard<std::mutex> hold(lock);
                sin.Merge(s);
                cos.Merge(c);
            });
    }
    // The totals are complete, and may be read without the lock, only once every worker has been
    // joined.
    for (std::thread& t : workers)
        t.join();
    for (const auto& [name, t] : {std::pair{"sin", &sin}, std::pair{"cos", &cos}})
    {
        std::printf("%s: %llu inputs, worst error %.4f ulp at %a, %llu differ from correctly rounded, %llu "
                    "undecided\n",
                    name, static_cast<unsigned long long>(t->checked), t->worst,
                    static_cast<double>(t->worstAt), static_cast<unsigned long long>(t->differing),
                    static_cast<unsigned long long>(t->undecided));
    }
    // Undecided inputs are printed but do not change the exit code.
    return sin.differing + cos.differing == 0 ? 0 : 1;
}
