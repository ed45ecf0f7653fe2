/*
 * Software drawing into the image of the current target. Draw maps vertices through the combined
 * matrix into the shared screen list, which the fan and line helpers then read; points, lines and
 * text go through QPainter, while filled fans are written straight into the image by
 * TriangleFiller. A clear can stay pending, so it has to be settled before anything is drawn over
 * it. A frame is either whole or layered by BeginStill, BeginMoving and BeginFront in that order,
 * and EndScene closes both kinds.
 */
#include "RasterDevice.h"

#include "GlFont.h"
#include "ImageDecoder.h"
#include "RasterSurface.h"
#include "RasterSwapChain.h"
#include "RasterTexture.h"
#include "TexelMap.h"
#include "TextRasterizer.h"
#include "TriangleFiller.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
// Full alpha makes a source-over fill replace what lies below: 0x00102030 becomes 0xFF102030.
std::uint32_t Opaque(std::uint32_t color)
{
    return color | 0xFF000000u;
}

// From target pixels to the texels of a copy of the texture scaled by
// 1/ku across and 1/kv down: the map's inverse; none for a map that
// flattens the texture to a line, which covers no pixel.
std::optional<TexelPlane> Inverse(const TexelMap& map, double ku, double kv)
{
    // The map sends texel (s, t) to pixel (a*s + b*t + x, c*s + d*t + y). With a = d = 2, b = c =
    // 0, x = 10, y = 20 and both factors 1, sx is 0.5 and s0 is -5, so pixel column 14 reads s =
    // 2.
    const double a = map.a * ku, b = map.b * kv, c = map.c * ku, d = map.d * kv;
    const double det = a * d - b * c;
    // A zero or NaN determinant fails the first test, a merely tiny one the second.
    if (!std::isfinite(1.0 / det) || std::abs(det) < 1e-12)
    {
        return std::nullopt;
    }
    TexelPlane plane{};
    plane.sx = d / det;
    plane.sy = -b / det;
    plane.tx = -c / det;
    plane.ty = a / det;
    plane.s0 = -(plane.sx * map.x + plane.sy * map.y);
    plane.t0 = -(plane.tx * map.x + plane.ty * map.y);
    return plane;
}

} // namespace

std::shared_ptr<RasterDevice> CreateRasterDevice()
{
    return std::make_shared<RasterDevice>();
}

RasterDevice::RasterDevice()
    : text(std::make_unique<TextRasterizer<QImage>>(
          [](const QImage& image)
          {
              return image.isNull() ? nullptr
                                    : std::make_shared<QImage>(
                                          image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
          }))
{
    // Room for usual shapes without growing; longer vertex lists still fit, as Draw appends to it.
    screen.reserve(64);
}

RasterDevice::~RasterDevice() = default;

std::shared_ptr<SwapChain> RasterDevice::CreateSwapChain(const WindowRef& window)
{
    const int width = window.PixelWidth();
    const int height = window.PixelHeight();
    // A window that is gone or has no area yields null, so callers must check the result.
    if (!window.IsAlive() || width <= 0 || height <= 0)
    {
        return nullptr;
    }
    return std::make_shared<RasterSwapChain>(window, width, height);
}

std::shared_ptr<SwapChain> RasterDevice::CreateOffscreenSwapChain(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        return nullptr;
    }
    return std::make_shared<RasterSwapChain>(WindowRef(), width, height);
}

void RasterDevice::SetRenderTarget(const std::shared_ptr<RenderSurface>& newTarget)
{
    // The old target must get its pending clear before it is finished, or the colour would be
    // lost. Setting the same target again settles nothing and keeps the current layer.
    if (target && target != newTarget)
    {
        ApplyClear();
        target->Finish();
        layer = Layer::Whole;
    }
    // A surface of another class becomes null here, and the drawing methods then return without
    // doing anything.
    target = std::dynamic_pointer_cast<RasterSurface>(newTarget);
}

void RasterDevice::BeginScene() {}

void RasterDevice::EndScene()
{
    fans.EndFrame();
    // A scene that cleared but drew nothing still has to show its colour.
    ApplyClear();
    if (target)
    {
        // The target is told whether this frame was layered before the layer is reset; the next
        // frame is whole again unless it calls BeginStill.
        target->EndFrame(layer != Layer::Whole);
    }
    layer = Layer::Whole;
}

// Returns true when the caller has to draw the still part itself, because the target could not
// restore one for this key. Without a target the layer stays as it is.
bool RasterDevice::BeginStill(std::uint64_t key)
{
    if (!target)
    {
        return true;
    }
    layer = Layer::Still;
    return !target->RestoreStill(key);
}

void RasterDevice::BeginMoving()
{
    // Does nothing in a whole frame. KeepStill has to run before any moving drawing, while the
    // image holds only the still part.
    if (target && layer != Layer::Whole)
    {
        target->KeepStill();
        layer = Layer::Moving;
    }
}

bool RasterDevice::BeginFront()
{
    // Only a moving layer turns into a front one, so in a whole frame the front drawings are not
    // tested against any damage.
    if (layer == Layer::Moving)
    {
        layer = Layer::Front;
    }
    return true;
}

// Decides whether a drawing with these bounds is needed. Moving drawings are always made and leave
// their bounds as damage; front ones are made only where the target says the bounds reach. The
// moving and front cases use the target without a check, so callers test it first.
bool RasterDevice::Admit(const QRect& bounds)
{
    switch (layer)
    {
    case Layer::Moving:
        target->AddDamage(bounds);
        return true;
    case Layer::Front:
        return target->Reaches(bounds);
    case Layer::Whole:
    case Layer::Still:
        break;
    }
    return true;
}

// Box around the first count entries of screen, cut to the target; it is empty when the shape lies
// wholly outside. Needs a target.
QRect RasterDevice::ScreenBounds(int count) const
{
    const QRect whole(0, 0, target->Width(), target->Height());
    if (count < 1)
    {
        return {};
    }
    float x0 = screen[0].x, x1 = x0, y0 = screen[0].y, y1 = y0;
    for (int i = 1; i < count; ++i)
    {
        const ScreenVertex& v = screen[std::size_t(i)];
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    const float limit = 1e6f;
    // Keeps the conversions to int below in range. Written as a negation so that a NaN bound also
    // ends in the whole target rather than in a meaningless box.
    if (!(x0 > -limit && x1 < limit && y0 > -limit && y1 < limit))
    {
        return whole;
    }
    // A pixel's worth beyond, for lines and rounding.
    const QRect bounds(QPoint(int(std::floor(x0)) - 2, int(std::floor(y0)) - 2),
                       QPoint(int(std::ceil(x1)) + 2, int(std::ceil(y1)) + 2));
    // For example, x from 10.3 to 20.6 gives columns 8 to 23 before the cut.
    return bounds & whole;
}

void RasterDevice::Clear(std::uint32_t color)
{
    if (target)
    {
        // The target may hold the colour back until ApplyClear, which lets a covering picture drop
        // it.
        target->Clear(Opaque(color));
    }
}

void RasterDevice::ApplyClear()
{
    if (target)
    {
        target->ApplyClear();
    }
}

// Tells whether a fan and its picture hide the target, so that the clear can be skipped. Expects
// screen to hold the centre first and then the rim. It is deliberately strict: a false answer only
// costs a clear.
bool RasterDevice::CoversTarget(int count, int left, int top, const QImage& image) const
{
    if (left > 0 || top > 0 || left + image.width() < target->Width() ||
        top + image.height() < target->Height())
    {
        return false;
    }
    // A rectangle around the target, walked side by side from the centre:
    // every rim corner on its bounding box, each step along one side.
    const auto [minX, maxX] =
        std::minmax_element(screen.begin() + 1, screen.begin() + count,
                            [](const ScreenVertex& p, const ScreenVertex& q) { return p.x < q.x; });
    const auto [minY, maxY] =
        std::minmax_element(screen.begin() + 1, screen.begin() + count,
                            [](const ScreenVertex& p, const ScreenVertex& q) { return p.y < q.y; });
    const float x0 = minX->x, x1 = maxX->x, y0 = minY->y, y1 = maxY->y;
    if (x0 > 0.0f || y0 > 0.0f || x1 < float(target->Width()) || y1 < float(target->Height()))
    {
        return false;
    }
    const ScreenVertex& centre = screen[0];
    if (centre.x < x0 || centre.x > x1 || centre.y < y0 || centre.y > y1)
    {
        return false;
    }
    int corners = 0;
    for (int i = 1; i < count; ++i)
    {
        const ScreenVertex& p = screen[std::size_t(i)];
        // A rim vertex anywhere but on a corner of the box ends the test.
        if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1))
        {
            return false;
        }
        if (i > 1)
        {
            const ScreenVertex& q = screen[std::size_t(i - 1)];
            // Exactly one coordinate may change between neighbours. A diagonal changes both and a
            // repeated vertex neither, and both are refused.
            if ((p.x != q.x) == (p.y != q.y))
            {
                return false;
            }
        }
        // The last vertex is not counted when it repeats the first: a rim A B C D A, six vertices
        // with the centre, gives four corners. Left open at D it also gives four, but fails the
        // closing test below.
        corners += i < count - 1 || p.x != screen[1].x || p.y != screen[1].y ? 1 : 0;
    }
    return corners >= 4 && screen[std::size_t(count - 1)].x == screen[1].x &&
           screen[std::size_t(count - 1)].y == screen[1].y;
}

void RasterDevice::SetMatrix(MatrixKind kind, const Matrix4& matrix)
{
    matrices.Set(kind, matrix);
    // Kept ready because ToPixels needs it for each vertex; it has to be renewed with every matrix
    // change.
    combined = matrices.Combined();
}

const Matrix4& RasterDevice::GetMatrix(MatrixKind kind) const
{
    return matrices.Get(kind);
}

void RasterDevice::SetFillMode(FillMode mode)
{
    fill = mode;
}

void RasterDevice::SetShadeMode(ShadeMode mode)
{
    shade = mode;
}

void RasterDevice::SetBlending(bool on)
{
    blending = on;
}

void RasterDevice::SetPointSprites(bool on)
{
    pointSprites = on;
}

// Maps -1..1 on both axes to the target, with y turned to point down. On an 800x600 target (0, 0)
// lands on (400, 300) and (-1, 1) on (0, 0). Needs a target.
QPointF RasterDevice::ToPixels(float x, float y, float z) const
{
    combined.TransformCoord(x, y, z);
    return {double((x + 1.0f) * 0.5f * float(target->Width())),
            double((1.0f - y) * 0.5f * float(target->Height()))};
}

RasterTexture* RasterDevice::Texture() const
{
    // Drawing uses stage 0 alone. A texture of another class gives null, and the shape is then
    // drawn untextured.
    return dynamic_cast<RasterTexture*>(textures[0].get());
}

QPainter& RasterDevice::PainterFor(bool blend)
{
    // Settled first, since a clear painted later would wipe out this drawing. The painter is
    // shared by all drawings, so its state is set anew here instead of relying on what the last
    // one left.
    ApplyClear();
    QPainter& painter = target->Painter();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, blend);
    return painter;
}

void RasterDevice::Pixel(const QPointF& at, std::uint32_t color)
{
    // The pixel whose centre lies in [at - 0.5, at + 0.5).
    const int x = int(std::ceil(at.x() - 0.5 - 0.5));
    // At 10.0 this picks pixel 9, whose centre 9.5 is the included lower end; at 10.2 it picks
    // pixel 10.
    const int y = int(std::ceil(at.y() - 0.5 - 0.5));
    if (x < 0 || y < 0 || x >= target->Width() || y >= target->Height())
    {
        return;
    }
    QPainter& painter = PainterFor(false);
    painter.fillRect(QRect(x, y, 1, 1), QColor::fromRgba(blending ? color : Opaque(color)));
}

void RasterDevice::DrawPoints(const PointVertex* vertices, int count)
{
    if (!vertices || count < 1 || !target)
    {
        return;
    }
    RasterTexture* texture = Texture();
    // Bounds matter only to the moving and front layers, so the other two skip the work. All
    // points are admitted or refused as one group.
    if (layer != Layer::Whole && layer != Layer::Still)
    {
        QRect bounds;
        for (int i = 0; i < count; ++i)
        {
            const QPointF at = ToPixels(vertices[i].x, vertices[i].y, vertices[i].z);
            const double half = double(std::max(1.0f, vertices[i].size)) / 2.0 + 2.0;
            const double limit = 1e6;
            // A far or NaN position cannot be turned into an int rectangle, so the whole target
            // stands in for the group.
            if (!(std::abs(at.x()) < limit && std::abs(at.y()) < limit && half < limit))
            {
                bounds = QRect(0, 0, target->Width(), target->Height());
                break;
            }
            bounds |= QRect(QPoint(int(std::floor(at.x() - half)), int(std::floor(at.y() - half))),
                            QPoint(int(std::ceil(at.x() + half)), int(std::ceil(at.y() + half))));
        }
        if (!Admit(bounds & QRect(0, 0, target->Width(), target->Height())))
        {
            return;
        }
    }
    QPainter& painter = PainterFor(blending);
    for (int i = 0; i < count; ++i)
    {
        const PointVertex& point = vertices[i];
        const QPointF at = ToPixels(point.x, point.y, point.z);
        const double half = double(std::max(1.0f, point.size)) / 2.0;
        // Pixels whose centres lie inside the square.
        const int left = int(std::ceil(at.x() - half - 0.5));
        const int top = int(std::ceil(at.y() - half - 0.5));
        // Right and bottom are exclusive: a size of 4 at x = 10 gives left 8 and right 12, so
        // columns 8 to 11. Sizes below 1 count as 1, which keeps small points visible.
        const int right = int(std::ceil(at.x() + half - 0.5));
        const int bottom = int(std::ceil(at.y() + half - 0.5));
        const QRect square(left, top, right - left, bottom - top);
        if (square.isEmpty())
        {
            continue;
        }
        // A sprite shows the whole texture scaled to its square. Without sprites a textured point
        // is one plain square in the texture's colour at (0, 0), and its own colour is not used.
        if (texture && pointSprites)
        {
            painter.drawImage(square.topLeft(),
                              texture->Scaled(square.width(), square.height(), false, false, blending));
            continue;
        }
        const std::uint32_t color = texture ? texture->Sample(0.0f, 0.0f) : point.color;
        painter.fillRect(square, QColor::fromRgba(blending ? color : Opaque(color)));
    }
}

void RasterDevice::Draw(PrimitiveKind kind, const TexturedVertex* vertices, int count)
{
    if (!vertices || count < MinimumVertexCount(kind) || !target)
    {
        return;
    }
    RasterTexture* texture = Texture();
    // Only a solid textured fan may cover the target; it settles the clear itself.
    if (kind != PrimitiveKind::TriangleFan || fill != FillMode::Solid || !texture)
    {
        ApplyClear();
    }
    // A solid textured fan shows the picture, never its corners' colours.
    const bool sampled = texture && (kind != PrimitiveKind::TriangleFan || fill != FillMode::Solid);
    // Refilled on each call; the helpers below read positions and colours from here, and count
    // always matches its size.
    screen.clear();
    for (int i = 0; i < count; ++i)
    {
        const TexturedVertex& v = vertices[i];
        const QPointF at = ToPixels(v.x, v.y, v.z);
        screen.push_back({float(at.x()), float(at.y()), sampled ? texture->Sample(v.u, v.v) : v.color});
    }
    // Checked after the mapping, because the bounds come from the screen positions.
    if (layer != Layer::Whole && layer != Layer::Still && !Admit(ScreenBounds(count)))
    {
        return;
    }
    switch (kind)
    {
    case PrimitiveKind::PointList:
        for (const ScreenVertex& v : screen)
        {
            Pixel({v.x, v.y}, v.color);
        }
        return;
    case PrimitiveKind::LineList:
        DrawLines(count);
        return;
    case PrimitiveKind::TriangleFan:
        break;
    }
    if (fill == FillMode::Wireframe)
    {
        DrawFanEdges(vertices, count);
    }
    else if (fill == FillMode::Point)
    {
        DrawFanCorners(vertices, count);
    }
    else if (texture)
    {
        FillTexturedFan(vertices, count, *texture);
    }
    else
    {
        FillFan(vertices, count);
    }
}

void RasterDevice::FillFan(const TexturedVertex*, int count)
{
    // Open painters only buffer nothing: the filler writes straight into
    // the image, between QPainter's own writes.
    QImage& image = target->Image();
    const bool smooth = shade == ShadeMode::Smooth;
    // Nothing to fill, nor to look up, off the target (a close-up's far side).
    if (ScreenBounds(count).isEmpty())
    {
        return;
    }
    // A blended fill depends on what lies under it, so it is never kept.
    if (!blending && fans.Replay(screen.data(), count, smooth, image))
    {
        return;
    }
    const bool keep = !blending && fans.Wanted();
    // Emptied so that only this fan's runs are handed to Keep.
    runs.clear();
    TriangleFiller filler(image);
    // A fan of count vertices has count - 2 triangles around screen[0]. The rim vertex i + 1 gives
    // triangle i its flat colour.
    for (int i = 0; i + 2 < count; ++i)
    {
        const ScreenVertex& rim = screen[std::size_t(i + 1)];
        filler.Fill(screen[0], rim, screen[std::size_t(i + 2)], smooth, rim.color, blending, keep ? &runs : nullptr);
    }
    if (keep)
    {
        // Called after the loop, when runs and image cover all triangles of the fan.
        fans.Keep(runs, image);
    }
}

void RasterDevice::FillTexturedFan(const TexturedVertex* vertices, int count, RasterTexture& texture)
{
    const double width = texture.Width();
    const double height = texture.Height();

    // Shapes whose texture coordinates follow one mapping are filled as one
    // polygon; others triangle by triangle.
    const TexelMap whole(screen.data(), vertices, width, height);
    bool oneMap = whole.valid;
    // Starts at 3, as the first three vertices made the map. If those give no valid map, each
    // triangle tries its own instead.
    for (int i = 3; oneMap && i < count; ++i)
    {
        oneMap = whole.Fits(screen[std::size_t(i)], vertices[i], width, height);
    }
    // With one map the loop runs once and the inner loops cover the whole fan; otherwise six
    // vertices mean four passes of one triangle each.
    const int triangles = oneMap ? 1 : count - 2;
    for (int t = 0; t < triangles; ++t)
    {
        ScreenVertex corners[3] = {screen[0], screen[std::size_t(t + 1)], screen[std::size_t(t + 2)]};
        const TexturedVertex uv[3] = {vertices[0], vertices[t + 1], vertices[t + 2]};
        const TexelMap map = oneMap ? whole : TexelMap(corners, uv, width, height);
        // Only this triangle is left out. A pending clear is not touched and waits for a later
        // drawing or EndScene.
        if (!map.valid)
        {
            continue;
        }
        // Scale the texture once to the size it shows at, so only a move
        // (and a turn, if any) is left for each frame.
        if (map.Aligned(width, height))
        {
            // Upright: the scaled copy lands on whole pixels and is copied
            // in, triangle by triangle like untextured fans.
            const int w = int(std::lround(std::abs(map.a) * width));
            const int h = int(std::lround(std::abs(map.d) * height));
            // A negative scale mirrors the picture and makes it extend left from map.x: with a =
            // -0.5, x = 80 and a width of 100, the left edge is 30.
            const int wholeLeft = int(std::lround(std::min(map.x, map.x + map.a * width)));
            const int wholeTop = int(std::lround(std::min(map.y, map.y + map.d * height)));
            // Of a picture far larger than the target only what lies on it.
            const QRect shown = QRect(wholeLeft, wholeTop, w, h) & QRect(0, 0, target->Width(), target->Height());
            if (shown.isEmpty())
            {
                continue;
            }
            QPoint at;
            // The wanted part is given in the scaled copy's own pixels: with wholeLeft at -300,
            // the target's column 0 is the copy's column 300. The returned image starts at the
            // position stored in at, so that is added back to place it.
            const QImage& image = texture.ScaledPart(w, h, map.a < 0, map.d < 0, blending,
                                                     shown.translated(-wholeLeft, -wholeTop), at);
            const int left = wholeLeft + at.x();
            const int top = wholeTop + at.y();
            const bool opaque = !blending || !texture.HasAlpha();
            // A picture with alpha lets the clear colour show through when blending, and separate
            // maps cover only one triangle at a time, so in both cases the clear is still painted
            // first.
            if (target->ClearPending() && oneMap && opaque && CoversTarget(count, left, top, image))
            {
                target->DropClear();
            }
            ApplyClear();
            TriangleFiller filler(target->Image());
            // Triangle indices, both ends included: 0 to 3 for a one-map fan of six vertices, else
            // just t.
            const int first = oneMap ? 0 : t;
            const int last = oneMap ? count - 3 : t;
            for (int i = first; i <= last; ++i)
            {
                filler.Copy(screen[0], screen[std::size_t(i + 1)], screen[std::size_t(i + 2)], image, left,
                            top, blending);
            }
            continue;
        }
        // A turning shape changes its shown size a little every frame:
        // scaled copies come in steps of a quarter octave, and the sampling
        // makes up the rest.
        const auto stepped = [](double scale)
        {
            // Rounds up, so the copy is not smaller than the picture shown: a scale of 0.6 becomes
            // 2^-0.5, about 0.707, and 1 stays 1. The lower bound keeps log2 away from zero.
            return std::exp2(std::ceil(std::log2(std::max(scale, 1e-6)) * 4.0) / 4.0);
        };
        // The length on screen of one texel step, which a turn does not change: a = 0.433 and c =
        // 0.25 still give about 0.5.
        const double sx = stepped(std::hypot(map.a, map.c)) * width;
        const double sy = stepped(std::hypot(map.b, map.d)) * height;
        const QImage& image =
            texture.Scaled(int(std::lround(sx)), int(std::lround(sy)), false, false, blending);
        ApplyClear();
        // Uses the copy's real size rather than sx and sy, which were rounded: a texture 100 wide
        // with a copy 71 wide gives a factor of about 1.41.
        const std::optional<TexelPlane> plane =
            Inverse(map, width / double(image.width()), height / double(image.height()));
        if (!plane)
        {
            continue;
        }
        TriangleFiller filler(target->Image());
        const int first = oneMap ? 0 : t;
        const int last = oneMap ? count - 3 : t;
        for (int i = first; i <= last; ++i)
        {
            filler.Sample(screen[0], screen[std::size_t(i + 1)], screen[std::size_t(i + 2)], image, *plane,
                          blending);
        }
    }
}

void RasterDevice::Line(const ScreenVertex& a, const ScreenVertex& b, bool smooth)
{
    QPainter& painter = PainterFor(blending);
    const auto color = [this](std::uint32_t c)
    {
        return QColor::fromRgba(blending ? c : Opaque(c));
    };
    const QPointF from(a.x, a.y);
    const QPointF to(b.x, b.y);
    QPen pen;
    // Width 0 is Qt's cosmetic pen, one pixel wide under any transform.
    pen.setWidth(0);
    pen.setCapStyle(Qt::FlatCap);
    if (smooth && a.color != b.color)
    {
        // The gradient runs between the line's own ends, so each end shows its vertex's colour.
        QLinearGradient gradient(from, to);
        gradient.setColorAt(0.0, color(a.color));
        gradient.setColorAt(1.0, color(b.color));
        gradient.setInterpolationMode(QGradient::ComponentInterpolation);
        pen.setBrush(gradient);
    }
    else
    {
        // A flat line takes the colour of its first end, which DrawFanEdges relies on.
        pen.setColor(color(a.color));
    }
    painter.setPen(pen);
    painter.drawLine(from, to);
    painter.setPen(Qt::NoPen);
}

void RasterDevice::DrawLines(int count)
{
    const bool smooth = shade == ShadeMode::Smooth;
    // Lines of one colour share a pen and one call, as a path's many do.
    int i = 0;
    // Vertices go in pairs; an odd one at the end is ignored.
    while (i + 1 < count)
    {
        const ScreenVertex& a = screen[std::size_t(i)];
        const ScreenVertex& b = screen[std::size_t(i + 1)];
        // A line with two colours needs its own gradient pen and cannot join a batch.
        if (smooth && a.color != b.color)
        {
            Line(a, b, true);
            i += 2;
            continue;
        }
        lines.clear();
        int j = i;
        for (; j + 1 < count; j += 2)
        {
            const ScreenVertex& p = screen[std::size_t(j)];
            const ScreenVertex& q = screen[std::size_t(j + 1)];
            // The first pair always passes this test, so j moves past i and the outer loop
            // advances. In flat mode only the first vertex of each pair counts.
            if (p.color != a.color || (smooth && q.color != p.color))
            {
                break;
            }
            lines.emplace_back(QPointF(p.x, p.y), QPointF(q.x, q.y));
        }
        QPainter& painter = PainterFor(blending);
        QPen pen;
        pen.setWidth(0);
        pen.setCapStyle(Qt::FlatCap);
        pen.setColor(QColor::fromRgba(blending ? a.color : Opaque(a.color)));
        painter.setPen(pen);
        painter.drawLines(lines.data(), int(lines.size()));
        painter.setPen(Qt::NoPen);
        // Continues with the pair that ended the batch, so lines keep their drawing order.
        i = j;
    }
}

void RasterDevice::DrawFanEdges(const TexturedVertex*, int count)
{
    const bool smooth = shade == ShadeMode::Smooth;
    // Triangle i (centre, i + 1, i + 2) takes vertex i + 1's colour when flat.
    const auto flat = [this](int i, ScreenVertex v)
    {
        v.color = screen[std::size_t(i + 1)].color;
        return v;
    };
    for (int i = 0; i + 2 < count; ++i)
    {
        const ScreenVertex& centre = screen[0];
        const ScreenVertex& first = screen[std::size_t(i + 1)];
        const ScreenVertex& second = screen[std::size_t(i + 2)];
        // The first spoke is drawn once; after that each triangle adds its rim edge and its second
        // spoke, which the next triangle shares. Six vertices give 1 + 2 * 4 = 9 lines.
        if (i == 0)
        {
            Line(smooth ? centre : flat(i, centre), first, smooth);
        }
        Line(first, smooth ? second : flat(i, second), smooth);
        // Flat Line reads only its first end, so that vertex is recoloured here. The edge from
        // first above needs no change, as first already has the triangle's colour.
        Line(smooth ? second : flat(i, second), smooth ? centre : flat(i, centre), smooth);
    }
}

void RasterDevice::DrawFanCorners(const TexturedVertex*, int count)
{
    const bool smooth = shade == ShadeMode::Smooth;
    // Each corner shows in the colour of the last triangle drawn through it.
    for (int i = 1; i < count; ++i)
    {
        const ScreenVertex& v = screen[std::size_t(i)];
        const bool last = i == count - 1;
        // In flat mode a rim vertex starts the last triangle through it and keeps its own colour.
        // The final one starts none: of six vertices, number 5 takes the colour of number 4.
        Pixel({v.x, v.y}, smooth || !last ? v.color : screen[std::size_t(count - 2)].color);
    }
    const ScreenVertex& centre = screen[0];
    // The centre belongs to all triangles, so the last one decides its flat colour too.
    Pixel({centre.x, centre.y}, smooth ? centre.color : screen[std::size_t(count - 2)].color);
}

std::shared_ptr<DeviceTexture> RasterDevice::LoadTexture(const std::string& path, std::string* error)
{
    // The decoder fills in error, so a null result needs no further message here.
    const QImage image = DecodeImageFile(path, error);
    if (image.isNull())
    {
        return nullptr;
    }
    return std::make_shared<RasterTexture>(image);
}

void RasterDevice::BindTexture(int stage, const std::shared_ptr<DeviceTexture>& texture)
{
    if (stage >= 0 && stage < stageCount)
    {
        // The device shares ownership, so the texture lives on until it is unbound or replaced.
        // Stages out of range are ignored.
        textures[std::size_t(stage)] = texture;
    }
}

void RasterDevice::UnbindTexture(int stage)
{
    if (stage >= 0 && stage < stageCount)
    {
        textures[std::size_t(stage)].reset();
    }
}

std::shared_ptr<TextFont> RasterDevice::CreateFont(int pixelHeight, int weight, const std::wstring& face)
{
    // Texts of two sizes take turns every frame, and a font is slow to
    // resolve and measure: each one made is kept, as fonts never change.
    const auto kept = std::find_if(fonts.begin(), fonts.end(),
                                   [&](const KeptFont& f)
                                   { return f.height == pixelHeight && f.weight == weight && f.face == face; });
    if (kept != fonts.end())
    {
        return kept->font;
    }
    if (fonts.size() == maxFonts)
    {
        // Drops the font made first, even if it was used recently. Callers that still hold it keep
        // it alive through their shared pointer.
        fonts.erase(fonts.begin());
    }
    fonts.push_back({pixelHeight, weight, face, std::make_shared<GlFont>(pixelHeight, weight, face)});
    return fonts.back().font;
}

void RasterDevice::DrawText(const TextFont& font, const std::wstring& string, const PixelRect& rect,
                            std::uint32_t color)
{
    // A font of another class draws nothing.
    const auto* face = dynamic_cast<const GlFont*>(&font);
    if (!face || string.empty() || !target)
    {
        return;
    }
    const QImage* image = text->Find(*face, string, color);
    if (!image)
    {
        return;
    }
    // Centred horizontally, the line aligned to the top (the halo above it),
    // as the OpenGL device places it.
    const int left = rect.left + (rect.right - rect.left - image->width()) / 2;
    // Between 100 and 300, an image 120 wide starts at 140. One 240 wide starts at 80, as text is
    // not cut to the rectangle. With a halo of 2 and a top of 50, the image starts at row 48.
    const int top = rect.top - TextHaloWidth(face->Font());
    if (layer != Layer::Whole && layer != Layer::Still && !Admit(QRect(QPoint(left, top), image->size())))
    {
        return;
    }
    // Text blends by its image's own alpha even when blending is switched off.
    QPainter& painter = PainterFor(true);
    painter.drawImage(QPoint(left, top), *image);
}
