/*
 * Gives the render tests their surroundings: an offscreen Qt application, a temporary working
 * directory with file writers, a recorder for status text, and plain images. The directory and the
 * recorder change process-wide state in their constructors and put it back in their destructors,
 * so their scope decides how long the change lasts.
 */
#include "RenderTestSupport.h"

#include "StatusText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

QApplication& OffscreenApplication()
{
    // QApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "render_tests";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = []
    {
        // Qt reads the platform name while the application is constructed, so this has to come
        // first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

TemporaryWorkingDirectory::TemporaryWorkingDirectory() : previous(std::filesystem::current_path().string())
{
    EXPECT_TRUE(dir.isValid());
    std::filesystem::current_path(dir.path().toStdString());
}

TemporaryWorkingDirectory::~TemporaryWorkingDirectory()
{
    // Runs before the member dir is destroyed, so the process has left the folder by the time it
    // is deleted.
    std::filesystem::current_path(previous);
}

void TemporaryWorkingDirectory::SaveImage(const std::string& relativePath, const QImage& image) const
{
    const QString path = dir.filePath(QString::fromStdString(relativePath));
    QDir().mkpath(QFileInfo(path).path());
    // A fatal failure returns from this helper only; the calling test goes on.
    ASSERT_TRUE(image.save(path)) << relativePath;
}

void TemporaryWorkingDirectory::WriteText(const std::string& relativePath, const char* text) const
{
    WriteBytes(relativePath, QByteArray(text));
}

void TemporaryWorkingDirectory::WriteBytes(const std::string& relativePath, const QByteArray& bytes) const
{
    const QString path = dir.filePath(QString::fromStdString(relativePath));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relativePath;
    file.write(bytes);
}

StatusCapture::StatusCapture()
{
    SetStatusSink([this](const std::wstring& text) { texts.push_back(text); });
}

StatusCapture::~StatusCapture()
{
    // The sink captures this object and must not outlive it. An empty sink is installed, not the
    // previous one, so captures do not nest.
    SetStatusSink({});
}

QImage SolidImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}
