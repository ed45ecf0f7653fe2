// Linked into every program of the sanitizer build only. Mesa unloads its
// driver when the X connection closes, and the few blocks the driver still
// held then count as leaks from a module with no name, which no suppression
// can match. Opened once more here and never closed, the driver stays
// mapped, so what it holds stays reachable to the end.
#include <dlfcn.h>

namespace
{
[[gnu::constructor]] void KeepGlDriverLoaded()
{
    dlopen(JAXO_MESA_SOFTWARE_DRIVER, RTLD_LAZY | RTLD_NODELETE);
}
} // namespace
