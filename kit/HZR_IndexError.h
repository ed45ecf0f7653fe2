#pragma once

// An index outside 0 .. count - 1 is a programming error: report and stop.
[[noreturn]] void HZR_IndexError(int index, int count);
