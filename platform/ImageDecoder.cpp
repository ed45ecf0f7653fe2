#include "ImageDecoder.h"

#include <QImageReader>

QImage DecodeImageFile(const std::string& path, std::string* error)
{
    QImageReader reader(QString::fromStdString(path));
    QImage image = reader.read();
    if (image.isNull())
    {
        if (error)
        {
            *error = reader.errorString().toStdString();
        }
        return {};
    }
    return image.convertToFormat(QImage::Format_RGBA8888);
}
