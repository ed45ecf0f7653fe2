/*
 * Forwards device calls, or during a fingerprint pass folds them into a running hash in call
 * order. BeginFingerprint copies the device's matrices and resets the other states; setters then
 * change only those copies, and each Draw or DrawPoints mixes them in with its own data.
 * BeginMoving puts the hash so far aside as the still part's and starts afresh, and EndFingerprint
 * returns both and resumes forwarding. Creating swap chains, fonts and textures reaches the device
 * even during a pass.
 */
#include "FingerprintingDevice.h"

#include <cstring>

namespace
{
constexpr std::uint64_t seed = 0x9E3779B97F4A7C15ull;
// Odd, so multiplying modulo 2^64 maps different values to different results.
constexpr std::uint64_t multiplier = 0xFF51AFD7ED558CCDull;
} // namespace

FingerprintingDevice::FingerprintingDevice(std::shared_ptr<RenderDevice> device) : device(std::move(device))
{
}

void FingerprintingDevice::BeginFingerprint(int targetWidth, int targetHeight)
{
    fingerprinting = true;
    movingPart = false;
    hash = seed;
    // Cast to 32 bits first, so a negative height could not spread its sign over the width's half.
    Mix(std::uint64_t(std::uint32_t(targetWidth)) << 32 | std::uint32_t(targetHeight));
    for (MatrixKind kind : {MatrixKind::World, MatrixKind::View, MatrixKind::Projection})
    {
        matrices.Set(kind, device->GetMatrix(kind));
    }
    // Unknown until set in the pass: the device behind does not say.
    fill = FillMode::Solid;
    shade = ShadeMode::Smooth;
    blending = false;
    pointSprites = false;
    texture0 = nullptr;
}

// Only what is in force when something is drawn counts, so states and
// matrices set for things not drawn change nothing. Textures are told apart
// by identity: they stay in the cache, unchanged, while bound.
void FingerprintingDevice::MixState(std::uint64_t call)
{
    Mix(call);
    Mix(std::uint64_t(fill) | std::uint64_t(shade) << 8 | std::uint64_t(blending) << 16 |
        std::uint64_t(pointSprites) << 24);
    Mix(reinterpret_cast<std::uintptr_t>(texture0));
    for (MatrixKind kind : {MatrixKind::World, MatrixKind::View, MatrixKind::Projection})
    {
        Mix(&matrices.Get(kind), sizeof(Matrix4));
    }
}

FrameFingerprint FingerprintingDevice::EndFingerprint()
{
    fingerprinting = false;
    // Without a moving part its hash is seed, the same as for one that began but drew nothing.
    return movingPart ? FrameFingerprint{stillHash, hash} : FrameFingerprint{hash, seed};
}

// Each step depends on the hash so far, so the order of calls counts. The shift brings high bits
// down, since multiplication carries changes only upwards.
void FingerprintingDevice::Mix(std::uint64_t value)
{
    hash = (hash ^ value) * multiplier;
    hash ^= hash >> 29;
}

// Word by word: the vertex streams are the bulk of a frame. Long ones go
// through four lanes side by side, so the multiplications overlap.
void FingerprintingDevice::Mix(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    if (size >= 64)
    {
        // Different starting values keep lanes fed the same words apart. For 100 bytes the loop
        // takes three blocks of 32 and leaves the last 4 to the tail.
        std::uint64_t lanes[4] = {hash, hash + 1, hash + 2, hash + 3};
        for (; i + 32 <= size; i += 32)
        {
            for (int k = 0; k < 4; ++k)
            {
                std::uint64_t word = 0;
                std::memcpy(&word, bytes + i + 8 * std::size_t(k), 8);
                lanes[k] = (lanes[k] ^ word) * multiplier;
                lanes[k] ^= lanes[k] >> 29;
            }
        }
        hash = lanes[0];
        Mix(lanes[1]);
        Mix(lanes[2]);
        Mix(lanes[3]);
    }
    for (; i + 8 <= size; i += 8)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        Mix(word);
    }
    // At most 7 bytes are left here. With none left, the size itself is mixed, so even an empty
    // input goes into the hash.
    std::uint64_t tail = size;
    std::memcpy(&tail, bytes + i, size - i);
    Mix(tail);
}

std::shared_ptr<SwapChain> FingerprintingDevice::CreateSwapChain(const WindowRef& window)
{
    return device->CreateSwapChain(window);
}

void FingerprintingDevice::SetRenderTarget(const std::shared_ptr<RenderSurface>& target)
{
    // Left out of the hash: the pass covers one target, whose size BeginFingerprint has mixed in.
    if (!fingerprinting)
    {
        device->SetRenderTarget(target);
    }
}

void FingerprintingDevice::BeginScene()
{
    if (!fingerprinting)
    {
        device->BeginScene();
    }
}

void FingerprintingDevice::EndScene()
{
    if (!fingerprinting)
    {
        device->EndScene();
    }
}

void FingerprintingDevice::Clear(std::uint32_t color)
{
    if (fingerprinting)
    {
        // The bit above the colour marks a clear, keeping it apart from the bare colour value.
        Mix(0x100000000ull | color);
        return;
    }
    device->Clear(color);
}

void FingerprintingDevice::SetMatrix(MatrixKind kind, const Matrix4& matrix)
{
    if (fingerprinting)
    {
        matrices.Set(kind, matrix);
        return;
    }
    device->SetMatrix(kind, matrix);
}

const Matrix4& FingerprintingDevice::GetMatrix(MatrixKind kind) const
{
    // During the pass this returns what the pass last set, so code that reads a matrix, changes it
    // and puts it back works as when drawing.
    return fingerprinting ? matrices.Get(kind) : device->GetMatrix(kind);
}

void FingerprintingDevice::SetFillMode(FillMode mode)
{
    if (fingerprinting)
    {
        // Not hashed yet: MixState reads it at the next draw, so a mode replaced before any draw
        // leaves no trace.
        fill = mode;
        return;
    }
    device->SetFillMode(mode);
}

void FingerprintingDevice::SetShadeMode(ShadeMode mode)
{
    if (fingerprinting)
    {
        shade = mode;
        return;
    }
    device->SetShadeMode(mode);
}

void FingerprintingDevice::SetBlending(bool on)
{
    if (fingerprinting)
    {
        blending = on;
        return;
    }
    device->SetBlending(on);
}

void FingerprintingDevice::SetPointSprites(bool on)
{
    if (fingerprinting)
    {
        pointSprites = on;
        return;
    }
    device->SetPointSprites(on);
}

void FingerprintingDevice::DrawPoints(const PointVertex* vertices, int count)
{
    if (fingerprinting)
    {
        // Each kind of call mixes in its own number, so equal data drawn another way hashes
        // differently.
        MixState(0x700);
        Mix(std::uint64_t(count));
        if (vertices && count > 0)
        {
            Mix(vertices, sizeof *vertices * std::size_t(count));
        }
        return;
    }
    device->DrawPoints(vertices, count);
}

void FingerprintingDevice::Draw(PrimitiveKind kind, const TexturedVertex* vertices, int count)
{
    if (fingerprinting)
    {
        MixState(0x800 + std::uint64_t(kind));
        Mix(std::uint64_t(count));
        if (vertices && count > 0)
        {
            Mix(vertices, sizeof *vertices * std::size_t(count));
        }
        return;
    }
    device->Draw(kind, vertices, count);
}

std::shared_ptr<DeviceTexture> FingerprintingDevice::LoadTexture(const std::string& path, std::string* error)
{
    return device->LoadTexture(path, error);
}

void FingerprintingDevice::BindTexture(int stage, const std::shared_ptr<DeviceTexture>& texture)
{
    if (fingerprinting)
    {
        if (stage == 0)
        {
            texture0 = texture.get();
        }
        return;
    }
    device->BindTexture(stage, texture);
}

void FingerprintingDevice::UnbindTexture(int stage)
{
    if (fingerprinting)
    {
        if (stage == 0)
        {
            texture0 = nullptr;
        }
        return;
    }
    device->UnbindTexture(stage);
}

std::shared_ptr<TextFont> FingerprintingDevice::CreateFont(int pixelHeight, int weight,
                                                           const std::wstring& face)
{
    return device->CreateFont(pixelHeight, weight, face);
}

void FingerprintingDevice::DrawText(const TextFont& font, const std::wstring& text, const PixelRect& rect,
                                    std::uint32_t color)
{
    if (fingerprinting)
    {
        Mix(0xB00);
        // The font is told apart by its address and height; no states or matrices are mixed in for
        // text.
        Mix(reinterpret_cast<std::uintptr_t>(&font));
        Mix(std::uint64_t(font.PixelHeight()));
        Mix(text.data(), text.size() * sizeof(wchar_t));
        Mix(&rect, sizeof rect);
        Mix(color);
        return;
    }
    device->DrawText(font, text, rect, color);
}

bool FingerprintingDevice::BeginStill(std::uint64_t key)
{
    // True without asking the device, so the caller goes on to draw the still part into the hash.
    return fingerprinting || device->BeginStill(key);
}

void FingerprintingDevice::BeginMoving()
{
    if (!fingerprinting)
    {
        device->BeginMoving();
        return;
    }
    // A second call in one pass is ignored, since it would overwrite the still part's hash.
    if (!movingPart)
    {
        movingPart = true;
        stillHash = hash;
        hash = seed;
    }
}

bool FingerprintingDevice::BeginFront()
{
    if (!fingerprinting)
    {
        return device->BeginFront();
    }
    MixState(0xF00);
    return false;
}
