#pragma once

#include <QImage>

// The rock's texture: a rough grey boulder lit from the upper left. The
// circle maps the whole square onto its disc, so the picture carries its own
// rounded shading towards the rim; the corners are never seen.
class StonePainter
{
public:
    static QImage Paint(int size);

private:
    // Cracks as a soft 0-1 mask, one byte a pixel.
    static QImage CrackMask(int size);
};
