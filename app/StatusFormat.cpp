/*
 * Formats a status echo in a fixed stack buffer under the C locale, then passes the text to the
 * status line as StatusKind::Echo.
 */
#include "StatusFormat.h"

#include "StatusText.h"

#include <cstdarg>
#include <cwchar>

#include <locale.h>

void SetStatusEcho(const wchar_t* format, ...)
{
    // Numbers read the same under every user locale: "1.50", never "1,50".
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
    // uselocale changes the calling thread only, so other threads keep their own locale.
    const locale_t previous = classic ? uselocale(classic) : locale_t{};
    wchar_t buffer[256];
    va_list arguments;
    va_start(arguments, format);
    std::vswprintf(buffer, sizeof buffer / sizeof buffer[0], format, arguments);
    va_end(arguments);
    if (previous)
    {
        uselocale(previous);
    }
    SetStatusText(buffer, StatusKind::Echo);
}
