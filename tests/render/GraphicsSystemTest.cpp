/*
 * Checks the shared graphics system against a headless device: context lifetime, swap chains per
 * window, and a texture cache looked up by name and filled from files. The fixture releases the
 * context around each test, because the system is a singleton whose cache and counters would
 * otherwise carry over. Tests write image files into a temporary working directory, bind them by
 * name, and read the outcome back from the cache, the device's counters and the captured status
 * text. A failed name is remembered, so the tests count reports and load attempts as well as
 * results.
 */
#include "HZRD3D_DrawHelper.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HeadlessDevice.h"
#include "HeadlessTexture.h"
#include "MessageBox.h"
#include "RenderTestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace
{
// The members are built before SetUp runs, so the working directory is already the temporary one
// when the context is made. It is removed only after TearDown has emptied the cache.
class GraphicsSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because test bodies create QWidget objects, which Qt allows only once a
        // QApplication exists.
        OffscreenApplication();
        // CreateHeadlessContext hands back an existing device, so a leftover context would bring
        // its old load counts into this test.
        graphics.ReleaseContext();
        device = graphics.CreateHeadlessContext();
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override { graphics.ReleaseContext(); }

    std::vector<std::wstring> CachedNames() const
    {
        // Index order is kept, so comparing the result checks the sorting as well as the contents.
        std::vector<std::wstring> names;
        for (int i = 0; i < graphics.GetTextureCount(); ++i)
        {
            names.push_back(graphics.GetTexture(i)->GetName());
        }
        return names;
    }

    // The path the texture on stage 0 was loaded from.
    std::string BoundPath() const
    {
        // The cast gives null for an empty stage and for a texture of another type, so both end up
        // as an empty string.
        const auto texture = std::dynamic_pointer_cast<HeadlessTexture>(device->BoundTexture(0));
        return texture ? texture->Path() : std::string();
    }

    HZRD3D_GraphicsSystem& graphics = HZRD3D_GraphicsSystem::GetInstance();
    std::shared_ptr<HeadlessDevice> device;
    TemporaryWorkingDirectory files;
};
} // namespace

TEST_F(GraphicsSystemTest, ContextIsMadeOnceAndReleasedCompletely)
{
    EXPECT_EQ(graphics.CreateHeadlessContext(), device);
    bool messageShown = false;
    // A context already exists, so the call below must succeed without replacing the device or
    // showing a message.
    SetMessageBoxHandler([&](const std::wstring&, const std::wstring&) { messageShown = true; });
    QWidget window;
    EXPECT_TRUE(graphics.CreateGraphicsContext(WindowRef(&window)));
    // The handler refers to a local variable and has to be removed before the test ends.
    SetMessageBoxHandler({});
    EXPECT_FALSE(messageShown);
    EXPECT_EQ(graphics.GetDevice(), device.get());

    window.resize(20, 10);
    files.SaveImage("a.png", SolidImage(2, 2, qRgb(1, 2, 3)));
    ASSERT_NE(graphics.CreateSwapChain(WindowRef(&window)), nullptr);
    ASSERT_TRUE(graphics.BindTexture(L"a.png", 0));

    // Device, swap chain count and cache go together. a.png is still on disk, yet the last bind
    // fails because no device is left to load it.
    graphics.ReleaseContext();
    EXPECT_EQ(graphics.GetDevice(), nullptr);
    EXPECT_EQ(graphics.GetSwapChainsHandedOut(), 0);
    EXPECT_EQ(graphics.GetTextureCount(), 0);
    EXPECT_FALSE(graphics.BindTexture(L"a.png", 0));
}

TEST_F(GraphicsSystemTest, EachWindowGetsASwapChainOfItsOwnSize)
{
    QWidget wide;
    wide.resize(200, 100);
    QWidget small;
    small.resize(30, 20);
    const auto first = graphics.CreateSwapChain(WindowRef(&wide));
    const auto second = graphics.CreateSwapChain(WindowRef(&small));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->BackBuffer()->Width(), 200);
    EXPECT_EQ(first->BackBuffer()->Height(), 100);
    EXPECT_EQ(second->BackBuffer()->Width(), 30);
    EXPECT_EQ(second->BackBuffer()->Height(), 20);
    EXPECT_EQ(second->Window(), WindowRef(&small));
    EXPECT_EQ(graphics.GetSwapChainsHandedOut(), 2);

    // Three windows that cannot have a swap chain: one without width, one destroyed after its
    // reference was taken, and an empty reference. Each gives null and leaves the count at 2.
    QWidget flat;
    flat.resize(0, 20);
    auto gone = std::make_unique<QWidget>();
    const WindowRef goneRef(gone.get());
    gone.reset();
    EXPECT_EQ(graphics.CreateSwapChain(WindowRef(&flat)), nullptr);
    EXPECT_EQ(graphics.CreateSwapChain(goneRef), nullptr);
    EXPECT_EQ(graphics.CreateSwapChain(WindowRef()), nullptr);
    EXPECT_EQ(graphics.GetSwapChainsHandedOut(), 2);

    // The count drops to zero even though first and second are still held here.
    graphics.ReleaseContext();
    EXPECT_EQ(graphics.CreateSwapChain(WindowRef(&wide)), nullptr);
    EXPECT_EQ(graphics.GetSwapChainsHandedOut(), 0);
}

TEST_F(GraphicsSystemTest, CacheStaysSortedAndLoadsEachNameOnce)
{
    for (const char* name : {"c.png", "a.png", "b.png"})
    {
        files.SaveImage(name, SolidImage(2, 2, qRgb(9, 9, 9)));
    }
    // The binding order c, a, b differs from the sorted order, so the cache cannot pass by keeping
    // insertion order.
    for (const wchar_t* name : {L"c.png", L"a.png", L"b.png"})
    {
        ASSERT_TRUE(graphics.BindTexture(name, 0));
    }
    EXPECT_EQ(CachedNames(), (std::vector<std::wstring>{L"a.png", L"b.png", L"c.png"}));
    EXPECT_EQ(device->TexturesLoaded(), 3);

    // A repeated bind is served from the cache: the load count stays at 3 while stage 0 changes
    // from b.png back to a.png.
    ASSERT_TRUE(graphics.BindTexture(L"a.png", 0));
    EXPECT_EQ(device->TexturesLoaded(), 3);
    EXPECT_EQ(BoundPath(), "a.png");
    EXPECT_EQ(graphics.FindTexture(L"b.png", false), graphics.GetTexture(1));

    graphics.UnbindTexture(0);
    EXPECT_EQ(device->BoundTexture(0), nullptr);
}

TEST_F(GraphicsSystemTest, NamesAreCaseSensitive)
{
    // Needs a case-sensitive file system; otherwise the second save would overwrite the first. The
    // different sizes tell the two textures apart.
    files.SaveImage("Rock.jpg", SolidImage(4, 4, qRgb(200, 0, 0)));
    files.SaveImage("rock.jpg", SolidImage(8, 8, qRgb(0, 200, 0)));
    ASSERT_TRUE(graphics.BindTexture(L"rock.jpg", 0));
    ASSERT_TRUE(graphics.BindTexture(L"Rock.jpg", 0));
    EXPECT_EQ(CachedNames(), (std::vector<std::wstring>{L"Rock.jpg", L"rock.jpg"}));
    // 'R' (82) sorts before 'r' (114), so index 0 is the 4 pixel wide image although it was bound
    // second.
    EXPECT_EQ(graphics.GetTexture(0)->GetTexture()->Width(), 4);
    EXPECT_EQ(graphics.FindTexture(L"ROCK.JPG", false), nullptr);
}

TEST_F(GraphicsSystemTest, NameOrderIsByUnsignedCodeUnits)
{
    // A name that is a prefix of another sorts first.
    EXPECT_LT(HZRD3D_GraphicsSystem::CompareNames(L"R", L"r"), 0);
    EXPECT_LT(HZRD3D_GraphicsSystem::CompareNames(L"ab", L"abc"), 0);
    // U+00E9 is 233 and 'z' is 122, so the accented letter comes later. Read as a signed 16-bit
    // value, U+FFFF would be -1 and fail the next check.
    EXPECT_GT(HZRD3D_GraphicsSystem::CompareNames(L"\u00e9", L"z"), 0);
    EXPECT_GT(HZRD3D_GraphicsSystem::CompareNames(L"\uffff", L"\u00e9"), 0);
    EXPECT_EQ(HZRD3D_GraphicsSystem::CompareNames(L"bg.jpg", L"bg.jpg"), 0);
}

TEST_F(GraphicsSystemTest, SearchListIsWalkedInOrder)
{
    // An empty result means that no place in the search list has the file.
    EXPECT_EQ(HZRD3D_Resource::FindFile(L"rock.jpg"), L"");
    // Filled from the back, so each new file must win over those behind it.
    files.SaveImage("MeshFiles/rock.jpg", SolidImage(2, 2, qRgb(1, 1, 1)));
    EXPECT_EQ(HZRD3D_Resource::FindFile(L"rock.jpg"), L"./MeshFiles/rock.jpg");
    files.SaveImage("Textures/rock.jpg", SolidImage(2, 2, qRgb(1, 1, 1)));
    EXPECT_EQ(HZRD3D_Resource::FindFile(L"rock.jpg"), L"./Textures/rock.jpg");
    files.SaveImage("rock.jpg", SolidImage(2, 2, qRgb(1, 1, 1)));
    EXPECT_EQ(HZRD3D_Resource::FindFile(L"rock.jpg"), L"rock.jpg");

    ASSERT_TRUE(graphics.BindTexture(L"rock.jpg", 0));
    EXPECT_EQ(BoundPath(), "rock.jpg");
}

TEST_F(GraphicsSystemTest, FailedNameIsReportedOnceUntilRetried)
{
    files.SaveImage("a.png", SolidImage(2, 2, qRgb(9, 9, 9)));
    ASSERT_TRUE(graphics.BindTexture(L"a.png", 0));
    StatusCapture status;
    const std::wstring report = L"**ERROR** [missing.png]: file not found!";
    // Three binds of the same missing name must leave one report, or a draw loop would fill the
    // status line every frame.
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_FALSE(graphics.BindTexture(L"missing.png", 0));
    }
    EXPECT_EQ(status.Texts(), std::vector<std::wstring>{report});
    EXPECT_EQ(CachedNames(), std::vector<std::wstring>{L"a.png"});
    EXPECT_EQ(BoundPath(), "a.png"); // the stage keeps what it had

    // A retry searches again and finds a file that has appeared since.
    graphics.ForgetFailedTextures();
    // Forgetting the failure allows one more search; the file is still absent, so a second report
    // follows.
    EXPECT_FALSE(graphics.BindTexture(L"missing.png", 0));
    EXPECT_EQ(status.Texts(), std::vector<std::wstring>(2, report));
    files.SaveImage("missing.png", SolidImage(2, 2, qRgb(1, 1, 1)));
    // Releasing the context also drops the remembered failures: ForgetFailedTextures is not called
    // again, yet the new context loads the file.
    graphics.ReleaseContext();
    device = graphics.CreateHeadlessContext();
    EXPECT_TRUE(graphics.BindTexture(L"missing.png", 0));
}

// At file scope because Qt takes the message handler as a plain function pointer, and a lambda
// converts to one only when it captures nothing.
static int qtWarnings = 0;

// Bad files of every kind: reported as unreadable once, decoded at most once.
TEST_F(GraphicsSystemTest, BadImageFilesAreReportedOnceAndNotCached)
{
    QImage noise(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
    {
        for (int x = 0; x < noise.width(); ++x)
        {
            // The mask wraps each channel into 0 to 255. At x = 10, y = 0 red is 370 & 255 = 114.
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * y) & 255, (x ^ y) & 255));
        }
    }
    const auto encoded = [&](const char* format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        noise.save(&buffer, format);
        return bytes;
    };
    const QByteArray png = encoded("PNG");
    const QByteArray jpeg = encoded("JPG");
    // Text under an image name, a PNG missing its last 5 percent, half a JPEG, and a binary PPM
    // header under a .jpg name. That header announces 20000 x 20000 pixels, or 1,200,000,000 bytes
    // at three per pixel, but only three bytes follow.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text.png", "not an image"},
        {"cut.png", png.left(png.size() * 95 / 100)},
        {"cut.jpg", jpeg.left(jpeg.size() / 2)},
        {"huge.jpg", "P6\n20000 20000\n255\n\x01\x02\x03"},
    };
    for (const auto& c : cases)
    {
        files.WriteBytes(std::string("Textures/") + c.name, c.bytes);
        const std::wstring name = QString::fromLatin1(c.name).toStdWString();
        StatusCapture status;
        // The device's counter keeps running across the cases, so each case compares with its own
        // starting value.
        const int failuresBefore = device->TextureLoadFailures();
        // The toolkit's own warnings too: at most one per bad file.
        qtWarnings = 0;
        // The handler is global to the process. Keep the checks up to its restoration non-fatal:
        // an ASSERT would return early and leave the counting handler installed.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString&) { ++qtWarnings; });
        EXPECT_FALSE(graphics.BindTexture(name, 0)) << c.name;
        EXPECT_FALSE(graphics.BindTexture(name, 0)) << c.name;
        qInstallMessageHandler(previous);
        EXPECT_LE(qtWarnings, 1) << c.name;
        EXPECT_EQ(status.Texts(),
                  std::vector<std::wstring>{L"**ERROR** [" + name + L"]: open for loading failed!"})
            << c.name;
        EXPECT_EQ(device->TextureLoadFailures(), failuresBefore + 1) << c.name;
    }
    EXPECT_EQ(graphics.GetTextureCount(), 0);

    // The whole files still load.
    files.WriteBytes("whole.png", png);
    files.WriteBytes("whole.jpg", jpeg);
    EXPECT_TRUE(graphics.BindTexture(L"whole.png", 0));
    EXPECT_TRUE(graphics.BindTexture(L"whole.jpg", 0));
}

// A directory or a FIFO named like the texture is passed over, not opened.
TEST_F(GraphicsSystemTest, OnlyRegularFilesAreFound)
{
    files.SaveImage("Textures/rock.jpg", SolidImage(2, 2, qRgb(1, 1, 1)));
    files.SaveImage("Textures/bg.jpg", SolidImage(2, 2, qRgb(1, 1, 1)));
    ASSERT_TRUE(QDir().mkdir("rock.jpg"));
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that tried it
    // would hang here instead of failing.
    ASSERT_EQ(mkfifo("bg.jpg", 0600), 0);
    EXPECT_EQ(HZRD3D_Resource::FindFile(L"rock.jpg"), L"./Textures/rock.jpg");
    EXPECT_EQ(HZRD3D_Resource::FindFile(L"bg.jpg"), L"./Textures/bg.jpg");
    EXPECT_TRUE(graphics.BindTexture(L"bg.jpg", 0));
}

TEST_F(GraphicsSystemTest, LookupWithoutLoadTouchesNoFile)
{
    files.SaveImage("a.png", SolidImage(2, 2, qRgb(9, 9, 9)));
    StatusCapture status;
    // With false the lookup consults the cache alone, so a.png is not loaded although it exists.
    // An empty name gives null without a report even when loading is allowed.
    EXPECT_EQ(graphics.FindTexture(L"a.png", false), nullptr);
    EXPECT_EQ(graphics.FindTexture(L"", true), nullptr);
    EXPECT_FALSE(graphics.BindTexture(L"", 0));
    EXPECT_TRUE(device->Calls().empty());
    EXPECT_TRUE(status.Texts().empty());
}

TEST_F(GraphicsSystemTest, DrawHelperBindsByTextureNameAndResetUnbinds)
{
    files.SaveImage("bg.jpg", SolidImage(4, 2, qRgb(10, 100, 10)));
    HZRD3D_DrawHelper helper;
    // The name has to be set first, since SetTextured binds whatever name the helper holds at that
    // moment.
    helper.SetTextureName(L"bg.jpg");
    EXPECT_TRUE(helper.SetTextured(true));
    EXPECT_EQ(BoundPath(), "bg.jpg");
    helper.ResetAttributes();
    EXPECT_EQ(device->BoundTexture(0), nullptr);

    // An empty name binds nothing and leaves the stage as it was.
    helper.SetTextureName(L"");
    EXPECT_TRUE(helper.SetTextured(true));
    EXPECT_EQ(device->BoundTexture(0), nullptr);
}
