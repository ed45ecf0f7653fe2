#pragma once

#include "RenderDevice.h"

#include <QFont>

#include <string>

// A text font resolved against the installed faces: the face asked for when
// it is installed, otherwise a bold slab-serif, otherwise any serif.
// The requested height is the line's height (ascent plus descent), as the
// texts were laid out for, so a line fits its band of that height.
class GlFont : public TextFont
{
public:
    GlFont(int pixelHeight, int weight, const std::wstring& face);

    int PixelHeight() const override { return pixelHeight; }
    const QFont& Font() const { return font; }
    // The family actually used.
    QString Family() const;

private:
    int pixelHeight;
    QFont font;
};
