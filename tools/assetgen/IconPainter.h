#pragma once

#include <QImage>

// The program icon: a banana in front of a jungle-green disc.
class IconPainter
{
public:
    static QImage Paint(int size);
};
