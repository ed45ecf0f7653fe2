// Every operator new in this program is counted, so a frame drawn on the
// headless device with recording off can be checked to allocate nothing.
#include "AllocationCounter.h"
#include "HeadlessDevice.h"
#include "HeadlessTexture.h"

#include <gtest/gtest.h>

TEST(HeadlessDevice, FrameWithRecordingOffAllocatesNothing)
{
    const auto device = CreateHeadlessDevice();
    const auto chain = device->CreateOffscreenSwapChain(660, 400);
    const auto font = device->CreateFont(40, 700, L"Rockwell");
    const std::wstring text = L"Player #1's Turn";
    TexturedVertex disc[40] = {};
    const PointVertex point{0, 0, 0, 8.0f, 0xFFFFFFFF};
    const std::shared_ptr<DeviceTexture> texture =
        std::make_shared<HeadlessTexture>("t.png", QImage(4, 4, QImage::Format_RGBA8888));
    device->SetRecording(false);

    const long long before = AllocationCount();
    for (int frame = 0; frame < 3; ++frame)
    {
        const auto backBuffer = chain->BackBuffer();
        device->SetRenderTarget(backBuffer);
        device->BeginScene();
        device->SetMatrix(MatrixKind::View, Matrix4::Scaling(0.5f, 0.5f, 1.0f));
        device->Clear(0xFF000000);
        device->SetShadeMode(ShadeMode::Flat);
        device->SetFillMode(FillMode::Wireframe);
        device->SetBlending(true);
        device->BindTexture(0, texture);
        device->Draw(PrimitiveKind::TriangleFan, disc, 6);
        device->UnbindTexture(0);
        device->SetMatrix(MatrixKind::World, Matrix4::Translation(1, 2, 0));
        device->Draw(PrimitiveKind::TriangleFan, disc, 40);
        device->Draw(PrimitiveKind::LineList, disc, 2);
        device->SetPointSprites(true);
        device->DrawPoints(&point, 1);
        device->DrawText(*font, text, {0, 0, 660, 40}, 0xFFFFFFFF);
        device->EndScene();
        chain->Present();
        device->SetRenderTarget(nullptr);
    }
    const long long during = AllocationCount() - before;

    EXPECT_EQ(during, 0);
    EXPECT_EQ(device->DrawCalls(), 15);
}
