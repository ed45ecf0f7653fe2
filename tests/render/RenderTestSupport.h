#pragma once

#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

class QApplication;

// A QApplication on the offscreen platform, made on first use and kept until
// exit, for tests that need widgets but no display.
QApplication& OffscreenApplication();

// Runs the test inside a fresh temporary working directory, so texture files
// are found relative to it; the previous directory comes back afterwards.
class TemporaryWorkingDirectory
{
public:
    TemporaryWorkingDirectory();
    ~TemporaryWorkingDirectory();

    TemporaryWorkingDirectory(const TemporaryWorkingDirectory&) = delete;
    TemporaryWorkingDirectory& operator=(const TemporaryWorkingDirectory&) = delete;

    // Saves the image (format from the extension), making folders as needed.
    void SaveImage(const std::string& relativePath, const QImage& image) const;
    void WriteText(const std::string& relativePath, const char* text) const;
    void WriteBytes(const std::string& relativePath, const QByteArray& bytes) const;

private:
    QTemporaryDir dir;
    std::string previous;
};

// Collects what is written to the status line while it lives.
class StatusCapture
{
public:
    StatusCapture();
    ~StatusCapture();

    StatusCapture(const StatusCapture&) = delete;
    StatusCapture& operator=(const StatusCapture&) = delete;

    const std::vector<std::wstring>& Texts() const { return texts; }

private:
    std::vector<std::wstring> texts;
};

// A solid image of the size.
QImage SolidImage(int width, int height, QRgb colour);
