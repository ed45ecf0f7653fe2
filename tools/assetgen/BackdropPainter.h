#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <vector>

class Prng;
class QPainter;
class QBrush;

// The jungle backdrop behind the whole level: misty layers of forest, darker
// towards the front, with the middle kept light and calm so that the green
// platforms and the heroes stand out against it.
class BackdropPainter
{
public:
    // The picture as it should look on screen.
    static QImage Paint(int width, int height);

private:
    struct Layer
    {
        double top;    // fraction of the height where the crowns sit
        double wave;   // fraction of the height the skyline rises and falls
        double radius; // crown size, fraction of the height
        int trees;     // broad-crowned trees standing out of the layer
        int palms;
        double treeHeight; // fraction of the height those trees reach up to
        double contrast;   // light and shade within the layer; less when far
        QColor color;
    };

    // One clump of foliage: an ellipse with leaves along its upper rim.
    struct Puff
    {
        QPointF centre;
        double rx;
        double ry;
    };

    static void PaintSky(QPainter& painter, int width, int height);
    static void PaintLayer(QPainter& painter, int width, int height, const Layer& layer, Prng& rng);
    static void PaintPuff(QPainter& painter, const Puff& puff, const QBrush& brush, Prng& rng);
    static void AddCrown(std::vector<Puff>& puffs, QPointF centre, double radius, double flatness, Prng& rng);
    static void PaintTrunk(QPainter& painter, QPointF base, QPointF top, double width, const QColor& color);
    static void PaintPalm(QPainter& painter, QPointF base, double height, const QColor& color, Prng& rng);
    static void PaintLightShafts(QPainter& painter, int width, int height);
    static void PaintUndergrowth(QPainter& painter, int width, int height, Prng& rng);
    static void PaintCanopyFringe(QPainter& painter, int width, int height, Prng& rng);
    static void PaintVignette(QPainter& painter, int width, int height);
};
