#pragma once

// Writes a printf-style formatted text into the status line.
void SetStatusFormat(const wchar_t* format, ...);
