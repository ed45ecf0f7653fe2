/*
 * Drives the headless device through its public calls and reads back what it recorded, without a
 * display. A test issues calls, then compares the entries of Calls(), the counters, the current
 * states or a presented frame with what it sent. Calls() grows in call order, so tests clear it
 * after their preparations or look only at its front or back. States live apart from the recorded
 * list and outlast both clearing and switched-off recording. The last tests cover two neighbours:
 * the OpenGL device's refusal and the message box's two routes.
 */
#include "HeadlessDevice.h"
#include "HeadlessTexture.h"
#include "MessageBox.h"
#include "TestImageFiles.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Kind = RecordedCall::Kind;

// Compares bytes, so floats must match bit for bit with no tolerance. The size test comes first
// because memcmp would otherwise read past the end of a shorter vector.
bool SameVertices(const std::vector<TexturedVertex>& a, const TexturedVertex* b, int count)
{
    return a.size() == size_t(count) && std::memcmp(a.data(), b, sizeof(TexturedVertex) * count) == 0;
}

// The vertices differ in position and colour, so a dropped, swapped or truncated one shows in the
// byte comparison.
const TexturedVertex fan[4] = {
    {0, 0, 0, 0xFFFFFFFF, 0.5f, 0.5f},
    {1, 0, 0, 0xFF102030, 1.0f, 0.5f},
    {0, 1, 0, 0xFF405060, 0.5f, 0.0f},
    {-1, 0, 0, 0xFF708090, 0.0f, 0.5f},
};
} // namespace

TEST(HeadlessDevice, DrawRecordsVerticesWithTheStatesInForce)
{
    TestImageFiles files;
    const auto device = CreateHeadlessDevice();
    const auto chain = device->CreateOffscreenSwapChain(64, 32);
    ASSERT_TRUE(chain);
    const auto texture = device->LoadTexture(files.Save("t.png", TestImageFiles::Quadrants(8)), nullptr);
    ASSERT_TRUE(texture);

    device->SetRenderTarget(chain->BackBuffer());
    device->SetFillMode(FillMode::Wireframe);
    device->SetShadeMode(ShadeMode::Flat);
    device->SetBlending(true);
    device->BindTexture(0, texture);
    device->SetMatrix(MatrixKind::World, Matrix4::Translation(1, 2, 3));
    device->SetMatrix(MatrixKind::View, Matrix4::Scaling(2, 2, 1));
    // Drops the entries of the preparations but not the states they set, so the draw below is
    // entry 0 and still carries them.
    device->ClearCalls();
    device->Draw(PrimitiveKind::TriangleFan, fan, 4);

    ASSERT_EQ(device->Calls().size(), 1u);
    const RecordedCall& call = device->Calls()[0];
    EXPECT_EQ(call.kind, Kind::Draw);
    EXPECT_EQ(call.primitive, PrimitiveKind::TriangleFan);
    EXPECT_TRUE(SameVertices(call.vertices, fan, 4));
    EXPECT_EQ(call.fill, FillMode::Wireframe);
    EXPECT_EQ(call.shade, ShadeMode::Flat);
    EXPECT_TRUE(call.blending);
    EXPECT_FALSE(call.pointSprites);
    EXPECT_EQ(call.boundTexture, files.Path("t.png"));
    EXPECT_EQ(call.target, chain->BackBuffer().get());
    EXPECT_EQ(call.world, Matrix4::Translation(1, 2, 3));
    EXPECT_EQ(call.view, Matrix4::Scaling(2, 2, 1));
    // No projection was set, so the draw must report the default one.
    EXPECT_EQ(call.projection, Matrix4::Identity());

    // With nothing bound the recorded path is empty rather than the previous texture's, and the
    // slot itself reads back as null.
    device->UnbindTexture(0);
    device->Draw(PrimitiveKind::LineList, fan, 2);
    EXPECT_EQ(device->Calls().back().boundTexture, "");
    EXPECT_EQ(device->BoundTexture(0), nullptr);
}

TEST(HeadlessDevice, StartsInTheDefaultStates)
{
    const auto device = CreateHeadlessDevice();
    EXPECT_EQ(device->CurrentFillMode(), FillMode::Solid);
    EXPECT_EQ(device->CurrentShadeMode(), ShadeMode::Smooth);
    EXPECT_FALSE(device->BlendingOn());
    EXPECT_FALSE(device->PointSpritesOn());
    for (MatrixKind kind : {MatrixKind::World, MatrixKind::View, MatrixKind::Projection})
    {
        EXPECT_EQ(device->GetMatrix(kind), Matrix4::Identity());
    }
}

TEST(HeadlessDevice, FrameSequenceIsRecordedInOrder)
{
    const auto device = CreateHeadlessDevice();
    const auto chain = device->CreateOffscreenSwapChain(10, 10);
    const PointVertex point{1, 2, 0, 4.0f, 0xFF00FF00};

    // Cleared after the swap chain is made, so the indices used below count from SetRenderTarget
    // at 0: the clear is 2, the points are 4 and the present is 6.
    device->ClearCalls();
    device->SetRenderTarget(chain->BackBuffer());
    device->BeginScene();
    device->Clear(0xFF336699);
    device->SetPointSprites(true);
    device->DrawPoints(&point, 1);
    device->EndScene();
    chain->Present();

    std::vector<Kind> kinds;
    for (const RecordedCall& call : device->Calls())
    {
        kinds.push_back(call.kind);
    }
    EXPECT_EQ(kinds,
              (std::vector<Kind>{Kind::SetRenderTarget, Kind::BeginScene, Kind::Clear, Kind::SetPointSprites,
                                 Kind::DrawPoints, Kind::EndScene, Kind::Present}));
    EXPECT_EQ(device->Calls()[2].color, 0xFF336699u);
    const RecordedCall& draw = device->Calls()[4];
    ASSERT_EQ(draw.points.size(), 1u);
    EXPECT_EQ(std::memcmp(&draw.points[0], &point, sizeof point), 0);
    EXPECT_TRUE(draw.pointSprites);
    EXPECT_EQ(device->Calls()[6].target, chain->BackBuffer().get());

    // The presented frame is the clear colour.
    const QImage frame = chain->LastFrame();
    ASSERT_EQ(frame.size(), QSize(10, 10));
    EXPECT_EQ(frame.pixel(5, 5), 0xFF336699u);
}

TEST(HeadlessDevice, RecordingOffKeepsCountersOnly)
{
    const auto device = CreateHeadlessDevice();
    const auto font = device->CreateFont(50, 700, L"Rockwell");
    // The font is made before this line and is therefore the single entry left. Draw and DrawText
    // both raise the draw counter, giving 2, and the fill mode still changes although nothing is
    // recorded.
    device->SetRecording(false);
    device->Draw(PrimitiveKind::TriangleFan, fan, 4);
    device->DrawText(*font, L"Player", {0, 0, 100, 50}, 0xFFFFFFFF);
    device->SetFillMode(FillMode::Point);
    EXPECT_EQ(device->Calls().size(), 1u); // the font, made while recording
    EXPECT_EQ(device->DrawCalls(), 2);
    EXPECT_EQ(device->FontsCreated(), 1);
    EXPECT_EQ(device->CurrentFillMode(), FillMode::Point);

    // New entries go behind the old one, so back() is the text drawn next and front() is still the
    // font's creation.
    device->SetRecording(true);
    device->DrawText(*font, L"Go", {10, 20, 30, 40}, 0xFF00FF00);
    const RecordedCall& call = device->Calls().back();
    EXPECT_EQ(call.kind, Kind::DrawText);
    EXPECT_EQ(call.text, L"Go");
    EXPECT_EQ(call.rect.left, 10);
    EXPECT_EQ(call.rect.bottom, 40);
    EXPECT_EQ(call.color, 0xFF00FF00u);
    // The height comes from the font, not from the rectangle, which is only 20 high.
    EXPECT_EQ(call.fontHeight, 50);
    const RecordedCall& creation = device->Calls().front();
    EXPECT_EQ(creation.kind, Kind::CreateFont);
    EXPECT_EQ(creation.fontWeight, 700);
    EXPECT_EQ(creation.fontFace, L"Rockwell");
}

TEST(HeadlessDevice, TextureDecodingFailsAlikeForMissingAndCorruptFiles)
{
    TestImageFiles files;
    const auto device = CreateHeadlessDevice();
    for (const std::string& path :
         {files.Path("missing.png"), files.Corrupt("corrupt.png"), files.Corrupt("bad.jpg")})
    {
        // Declared inside the loop so that a message from one path can't satisfy the check for the
        // next.
        std::string error;
        EXPECT_EQ(device->LoadTexture(path, &error), nullptr) << path;
        EXPECT_FALSE(error.empty()) << path;
        // A failed load is recorded too, marked as not succeeded.
        EXPECT_FALSE(device->Calls().back().succeeded);
    }
    EXPECT_EQ(device->TextureLoadFailures(), 3);
    EXPECT_EQ(device->TexturesLoaded(), 0);
}

TEST(HeadlessDevice, TexturesDecodeJpegAndPngWithAlpha)
{
    TestImageFiles files;
    const auto device = CreateHeadlessDevice();
    const QImage quadrants = TestImageFiles::Quadrants(16);

    // The decoded image is read through the concrete type. The cast gives null both for a failed
    // load and for a texture of another type, so one assertion covers both.
    const auto png = std::dynamic_pointer_cast<HeadlessTexture>(
        device->LoadTexture(files.Save("q.png", quadrants), nullptr));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Width(), 16);
    EXPECT_EQ(png->Height(), 16);
    EXPECT_EQ(png->Image().pixel(0, 0), qRgb(255, 0, 0)); // top row first
    // The bottom right quadrant is half transparent; 128 shows that its alpha survived saving and
    // decoding.
    EXPECT_EQ(qAlpha(png->Image().pixel(15, 15)), 128);

    // JPEG is lossy and has no alpha channel, so only success and size are checked here.
    const auto jpeg = device->LoadTexture(files.Save("q.jpg", quadrants), nullptr);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->Width(), 16);
    EXPECT_EQ(device->TexturesLoaded(), 2);
}

TEST(HeadlessDevice, SwapChainsNeedALiveWindowWithAClientArea)
{
    // Must be set before the application is constructed, since Qt chooses its platform plugin
    // then. argc and argv are declared before the application because it refers to them for as
    // long as it lives.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "platform_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    const auto device = CreateHeadlessDevice();
    EXPECT_EQ(device->CreateSwapChain(WindowRef()), nullptr);

    // Held by a plain pointer so that the test can delete the window while the reference to it
    // lives on.
    auto* window = new QWidget;
    window->resize(120, 80);
    const WindowRef ref(window);
    const auto chain = device->CreateSwapChain(ref);
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->BackBuffer()->Width(), 120);
    EXPECT_EQ(chain->BackBuffer()->Height(), 80);
    EXPECT_TRUE(chain->Window() == ref);
    // There is no last frame until something is presented.
    EXPECT_TRUE(chain->LastFrame().isNull());

    // One side of zero is enough for a refusal. The counter stays at 1, so refused requests are
    // not counted.
    window->resize(0, 80);
    EXPECT_EQ(device->CreateSwapChain(ref), nullptr);
    EXPECT_EQ(device->SwapChainsCreated(), 1);

    // The reference notices the deletion: it reports a dead window of width 0 instead of reaching
    // into freed memory.
    delete window;
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_EQ(ref.ClientWidth(), 0);
    EXPECT_EQ(device->CreateSwapChain(ref), nullptr);
}

TEST(OpenGlDevice, WithoutAnApplicationIsRefusedWithAReason)
{
    std::string error;
    EXPECT_EQ(CreateOpenGlDevice(WindowRef(), &error), nullptr);
    // The reason must name the class that is missing, not merely be non-empty.
    EXPECT_NE(error.find("QGuiApplication"), std::string::npos) << error;
}

TEST(MessageBox, HandlerInterceptsAndWithoutApplicationGoesToStderr)
{
    std::wstring seenText;
    std::wstring seenCaption;
    SetMessageBoxHandler(
        [&](const std::wstring& text, const std::wstring& caption)
        {
            seenText = text;
            seenCaption = caption;
        });
    ShowMessageBox(nullptr, L"Creation failed", L"Owner::Operation", MessageIcon::Error);
    EXPECT_EQ(seenText, L"Creation failed");
    EXPECT_EQ(seenCaption, L"Owner::Operation");

    // An empty handler brings back the default route. It also drops the lambda, which refers to
    // this test's local strings and must not outlive them.
    SetMessageBoxHandler({});
    testing::internal::CaptureStderr();
    ShowMessageBox(nullptr, L"No window", L"Caption", MessageIcon::Warning);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: No window\n");
}
