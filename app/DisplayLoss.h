#pragma once

#include <functional>

// When the connection to the display breaks (the X server ends, the client
// is cut off), Qt says so and calls exit(1) from inside the event loop; the
// stack is never unwound, so nothing the game keeps would be saved. While
// one of these lives, such an exit on the game's thread first runs `save`
// (the match under way kept as a quit keeps it), and one line of the game's
// own stands in for Qt's.
class CDisplayLoss
{
public:
    explicit CDisplayLoss(std::function<void()> save);
    // A normal end: nothing more to do at exit.
    ~CDisplayLoss();

    CDisplayLoss(const CDisplayLoss&) = delete;
    CDisplayLoss& operator=(const CDisplayLoss&) = delete;
};
