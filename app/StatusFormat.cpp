#include "StatusFormat.h"

#include "StatusText.h"

#include <cstdarg>
#include <cwchar>

void SetStatusFormat(const wchar_t* format, ...)
{
    wchar_t buffer[256];
    va_list arguments;
    va_start(arguments, format);
    std::vswprintf(buffer, sizeof buffer / sizeof buffer[0], format, arguments);
    va_end(arguments);
    SetStatusText(buffer);
}
