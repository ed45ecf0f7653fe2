#pragma once

#include "Matrix4.h"
#include "RenderTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class RenderSurface;

// One call made on the headless device, with the device state in force when
// it was made. Fields that do not apply to a kind keep their defaults.
struct RecordedCall
{
    enum class Kind
    {
        CreateSwapChain, // target = the new back buffer
        SetRenderTarget, // target = the new target (null when cleared)
        BeginScene,
        EndScene,
        Clear,           // color
        SetMatrix,       // matrixKind; the matrices already include the change
        SetFillMode,     // fill
        SetShadeMode,    // shade
        SetBlending,     // blending
        SetPointSprites, // pointSprites
        DrawPoints,      // points
        Draw,            // primitive, vertices
        LoadTexture,     // texturePath (the requested path), succeeded
        BindTexture,     // stage, boundTexture
        UnbindTexture,   // stage
        CreateFont,      // fontHeight, fontWeight, fontFace
        DrawText,        // text, rect, color, fontHeight
        Present,         // target = the presented back buffer
    };

    Kind kind = Kind::BeginScene;

    // State in force after the call.
    const RenderSurface* target = nullptr;
    FillMode fill = FillMode::Solid;
    ShadeMode shade = ShadeMode::Smooth;
    bool blending = false;
    bool pointSprites = false;
    std::string boundTexture; // path of the texture on stage 0; empty when none
    Matrix4 world = Matrix4::Identity();
    Matrix4 view = Matrix4::Identity();
    Matrix4 projection = Matrix4::Identity();

    // Arguments.
    MatrixKind matrixKind = MatrixKind::World;
    PrimitiveKind primitive = PrimitiveKind::PointList;
    std::vector<TexturedVertex> vertices;
    std::vector<PointVertex> points;
    std::uint32_t color = 0;
    int stage = 0;
    std::string texturePath;
    bool succeeded = true;
    int fontHeight = 0;
    int fontWeight = 0;
    std::wstring fontFace;
    std::wstring text;
    PixelRect rect{0, 0, 0, 0};
};
