// Counts every operator new in this program, so a frame drawn on the headless
// device with recording off can be checked to allocate nothing.
#include "HeadlessDevice.h"
#include "HeadlessTexture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> allocations{0};

void* Allocate(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
    {
        return p;
    }
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    ++allocations;
    const std::size_t align = static_cast<std::size_t>(alignment);
    if (void* p = std::aligned_alloc(align, (size + align - 1) / align * align))
    {
        return p;
    }
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a)
{
    return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return AllocateAligned(size, a);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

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

    const long before = allocations.load();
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
    const long during = allocations.load() - before;

    EXPECT_EQ(during, 0);
    EXPECT_EQ(device->DrawCalls(), 15);
}
