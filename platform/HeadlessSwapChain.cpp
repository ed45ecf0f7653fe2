/*
 * Presenting only records the back buffer's clear colour, counts the call and tells the device if
 * it still exists; LastFrame later builds an image from that record.
 */
#include "HeadlessSwapChain.h"

#include "HeadlessDevice.h"

HeadlessSwapChain::HeadlessSwapChain(const std::weak_ptr<HeadlessDevice>& device, const WindowRef& window,
                                     int width, int height)
    : device(device), window(window), backBuffer(std::make_shared<HeadlessSurface>(width, height))
{
}

void HeadlessSwapChain::Present()
{
    // Copied now, so a Fill after Present does not change LastFrame.
    presentedColor = backBuffer->ClearColor();
    ++presents;
    if (const auto owner = device.lock())
    {
        owner->RecordPresent(backBuffer.get());
    }
}

QImage HeadlessSwapChain::LastFrame() const
{
    if (presents == 0)
    {
        return {};
    }
    QImage frame(backBuffer->Width(), backBuffer->Height(), QImage::Format_RGB32);
    frame.fill(QColor::fromRgb(presentedColor));
    return frame;
}
