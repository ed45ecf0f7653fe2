#include "AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace
{
QPixmap DrawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 110, 40));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    // Three crescents fanned out from a common stem.
    const QColor peel(255, 214, 40);
    const QColor rim(150, 100, 0);
    for (int i = 0; i < 3; ++i)
    {
        painter.save();
        painter.translate(32, 40);
        painter.rotate(-30.0 + 30.0 * i);
        QPainterPath banana;
        banana.moveTo(-4, -24);
        banana.cubicTo(-16, -10, -10, 12, 6, 16);
        banana.cubicTo(-2, 6, -6, -8, 2, -22);
        banana.closeSubpath();
        painter.setPen(QPen(rim, 1.5));
        painter.setBrush(peel);
        painter.drawPath(banana);
        painter.restore();
    }
    return pixmap;
}
}  // namespace

QIcon CreateAppIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
    {
        icon.addPixmap(DrawIcon(size));
    }
    return icon;
}
