#pragma once

// Writes a printf-style echo of the player's mouse into the status line.
void SetStatusEcho(const wchar_t* format, ...);
