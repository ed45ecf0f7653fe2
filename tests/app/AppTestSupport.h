#pragma once

#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <string>

class CGameWorld;
class CJaxoDlg;
class QPoint;
class RecordingSoundSystem;

// The test program's QApplication on the display the test command provides;
// made on first use, gone at exit after the graphics context.
void EnsureApplication();

// A working directory with the game's pictures (the generated ones when they
// exist, small stand-ins otherwise), so the status line carries no load errors.
class PictureDirectory
{
public:
    PictureDirectory();
    ~PictureDirectory();

    // The working directory before this one.
    const std::string& Previous() const { return previous; }

    PictureDirectory(const PictureDirectory&) = delete;
    PictureDirectory& operator=(const PictureDirectory&) = delete;

private:
    QTemporaryDir dir;
    std::string previous;
};

// A stepped millisecond clock for the world's timer, set before the world is
// built and restored afterwards.
class SteppedClock
{
public:
    SteppedClock();
    ~SteppedClock();

    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

    void Advance(std::int32_t milliseconds) { now += milliseconds; }

private:
    std::int32_t now = 1000;
};
