#include "ImageDecoder.h"

#include "SafeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace
{

// Well beyond any picture the game loads (its largest is a few hundred KB).
constexpr std::size_t kLargestImageFile = std::size_t{64} << 20;

// A cut-off file decodes to a partly grey picture without an error from the
// reader; its closing marker is missing then.
bool IsComplete(const QByteArray& format, const QByteArray& data)
{
    if (format == "jpeg")
    {
        // End of image after the last start of scan.
        return data.lastIndexOf("\xFF\xD9") > data.lastIndexOf("\xFF\xDA");
    }
    if (format == "png")
    {
        return data.lastIndexOf("IEND") > data.lastIndexOf("IDAT");
    }
    return true;
}

} // namespace

QImage DecodeImageFile(const std::string& path, std::string* error)
{
    const auto fail = [error](const std::string& reason)
    {
        if (error)
        {
            *error = reason;
        }
        return QImage();
    };

    // A picture file is outside input too: never a pipe or a device, never
    // larger than any picture the game could use.
    std::vector<std::uint8_t> bytes;
    std::string readError;
    if (!SafeFile::Read(path, kLargestImageFile, bytes, readError))
    {
        return fail(readError);
    }
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);

    // Checked before decoding, which would only produce a partial picture.
    if (!IsComplete(reader.format(), data))
    {
        return fail("the file is cut off");
    }
    // Refused before decoding, so Qt never warns about the allocation.
    const QSize size = reader.size();
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (size.isValid() && limit > 0 && qint64(size.width()) * size.height() * 4 > limit)
    {
        return fail("the image is too large (" + std::to_string(size.width()) + "x" +
                    std::to_string(size.height()) + " pixels)");
    }
    QImage image = reader.read();
    if (image.isNull())
    {
        return fail(reader.errorString().toStdString());
    }
    // JPEGs come as RGB32 and pictures with alpha as ARGB32 already.
    return StraightImage(image);
}

QImage StraightImage(const QImage& image)
{
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    return image.format() == format ? image : image.convertToFormat(format);
}
