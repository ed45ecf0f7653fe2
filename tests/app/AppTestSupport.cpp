/*
 * Gives the application tests one shared QApplication, a temporary working directory holding the
 * pictures, and a clock moved by hand. The application is made on request and torn down by a
 * GoogleTest environment; the other two change process-wide state in their constructors and put it
 * back in their destructors.
 */
#include "AppTestSupport.h"

#include "HZRD3D_GraphicsSystem.h"
#include "HZR_Timer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class ApplicationEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        // The context goes while the windowing system is still there.
        HZRD3D_GraphicsSystem::GetInstance().ReleaseContext();
        application.reset();
    }

    std::unique_ptr<QApplication> application;
};

// Registered during static initialisation, before the tests run. GoogleTest owns the object, so
// this pointer must not be deleted.
ApplicationEnvironment* environment =
    static_cast<ApplicationEnvironment*>(::testing::AddGlobalTestEnvironment(new ApplicationEnvironment));
} // namespace

void EnsureApplication()
{
    if (!environment->application)
    {
        // QApplication keeps references to argc and argv, so they must outlive this call.
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        environment->application = std::make_unique<QApplication>(argc, argv);
    }
}

PictureDirectory::PictureDirectory() : previous(std::filesystem::current_path().string())
{
    const struct
    {
        const char* name;
        QRgb colour;
    } pictures[] = {
        {"bg.jpg", qRgb(40, 90, 60)},
        {"rock.jpg", qRgb(120, 120, 120)},
        {"1banana.png", qRgba(250, 220, 0, 255)},
        {"2bananas.png", qRgba(250, 210, 0, 255)},
        {"3bananas.png", qRgba(250, 200, 0, 255)},
    };
    const QDir assets(QStringLiteral(JAXO_SOURCE_DIR "/assets"));
    for (const auto& picture : pictures)
    {
        const QString name = QString::fromLatin1(picture.name);
        const QString target = QDir(dir.path()).filePath(name);
        // A picture that is absent or fails to copy falls through to a plain 16 by 16 image under
        // the same name.
        if (assets.exists(name) && QFile::copy(assets.filePath(name), target))
        {
            continue;
        }
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(picture.colour);
        image.save(target);
    }
    std::filesystem::current_path(dir.path().toStdString());
}

PictureDirectory::~PictureDirectory()
{
    std::filesystem::current_path(previous);
}

SteppedClock::SteppedClock()
{
    // The callback reads this object's now, so the destructor must unset it.
    HZR_Timer::SetClockSource([this]() { return now; });
}

SteppedClock::~SteppedClock()
{
    HZR_Timer::SetClockSource({});
}
