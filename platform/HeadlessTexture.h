#pragma once

#include "RenderDevice.h"

#include <QImage>

#include <string>

// A decoded image kept in memory, with the path it was loaded from.
class HeadlessTexture : public DeviceTexture
{
public:
    HeadlessTexture(std::string path, QImage image) : path(std::move(path)), image(std::move(image)) {}

    int Width() const override { return image.width(); }
    int Height() const override { return image.height(); }

    const std::string& Path() const { return path; }
    const QImage& Image() const { return image; }

private:
    std::string path;
    QImage image;
};
