// Puts a run-time module's thread-local block at page offset 16 of the
// sanitizer heap. The runtime's hook on thread-local lookups takes such a
// block for one with a header in front, reads a chunk header as its extent,
// and the leak check at exit scans that wild range and dies. The sanitizer
// run turns the hook off (scripts/test-sanitizers.sh); this process exits 0
// only if the leak check then survives the block.
// Usage: dynamic_tls_leak_check MODULE_A MODULE_B (two copies of one module).
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kTrappedOffset = 16;
constexpr int kSkipped = 77;

std::uintptr_t PageOffset(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % kPage;
}

// Blocks the size of the module's, held to the end so they are no leaks (a
// plain array, as a container would be destroyed before the check at exit).
constexpr int kMostHeld = 1 << 16;
void* held[kMostHeld];
int heldCount = 0;

void* Hold()
{
    held[heldCount] = std::malloc(8);
    return held[heldCount++];
}

// Allocates blocks of the module's size until the last one sits at `offset`.
bool WalkTo(std::uintptr_t offset)
{
    while (heldCount < kMostHeld)
    {
        if (PageOffset(Hold()) == offset)
            return true;
    }
    return false;
}

char* OpenBlock(const char* path)
{
    void* module = dlopen(path, RTLD_NOW);
    if (module == nullptr)
        return nullptr;
    auto block = reinterpret_cast<char* (*)()>(dlsym(module, "JaxoTlsBlock"));
    return block != nullptr ? block() : nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s MODULE_A MODULE_B\n", argv[0]);
        return 2;
    }
    Hold();
    Hold();
    const auto address = [](const void* p)
    {
        return reinterpret_cast<std::uintptr_t>(p);
    };
    const std::uintptr_t stride = address(held[1]) - address(held[0]);
    if (stride == 0 || stride >= kPage || kPage % stride != 0 ||
        PageOffset(held[1]) % stride != kTrappedOffset % stride)
        return kSkipped;

    // The first opening shows how many blocks of this size the linker takes
    // before the thread-local one; the second is placed with that count.
    const char* first = OpenBlock(argv[1]);
    if (first == nullptr || address(first) <= address(held[1]) ||
        (address(first) - address(held[1])) % stride != 0)
        return kSkipped;
    const std::uintptr_t ahead = (address(first) - address(held[1])) / stride;
    if (ahead > kPage / stride || !WalkTo((kTrappedOffset + kPage - ahead * stride) % kPage))
        return kSkipped;
    const char* second = OpenBlock(argv[2]);
    if (second == nullptr || PageOffset(second) != kTrappedOffset)
    {
        std::printf("the block landed at page offset %#lx; nothing tested\n",
                    static_cast<unsigned long>(second != nullptr ? PageOffset(second) : 0));
        return kSkipped;
    }
    std::printf("a thread-local block at page offset 16; the leak check at exit must survive it\n");
    return 0;
}
