#pragma once

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <string>

// Image files made on the fly in a temporary folder.
class TestImageFiles
{
public:
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }

    std::string Save(const char* name, const QImage& image) const
    {
        image.save(dir.filePath(name));
        return Path(name);
    }

    // A file with an image's name and no image inside.
    std::string Corrupt(const char* name) const
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write("this is not an image at all");
        return Path(name);
    }

    // Four solid quadrants: red top-left, green top-right, blue bottom-left,
    // half-transparent white bottom-right.
    static QImage Quadrants(int size)
    {
        QImage image(size, size, QImage::Format_ARGB32);
        const int half = size / 2;
        for (int y = 0; y < size; ++y)
        {
            for (int x = 0; x < size; ++x)
            {
                QRgb colour = qRgba(255, 255, 255, 128);
                if (y < half)
                {
                    colour = x < half ? qRgb(255, 0, 0) : qRgb(0, 255, 0);
                }
                else if (x < half)
                {
                    colour = qRgb(0, 0, 255);
                }
                image.setPixel(x, y, colour);
            }
        }
        return image;
    }

private:
    QTemporaryDir dir;
};
