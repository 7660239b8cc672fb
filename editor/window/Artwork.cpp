#include "Artwork.h"

#include <QImage>
#include <QImageReader>

// The pictures live in the editor's library; a static library needs its
// resources registered by hand before the first use. (The registration must
// be declared outside any namespace.)
static void RegisterArtwork()
{
    Q_INIT_RESOURCE(artwork);
}

namespace {

void EnsureResources()
{
    static const bool registered = (RegisterArtwork(), true);
    Q_UNUSED(registered);
}

// The pictures are PNG files: read as such outright. Left to find out the
// format, the reader asks every image format plugin first, which loads them
// all at start.
QImage ReadPng(const QString &path)
{
    QImageReader reader(path, "PNG");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap Keyed(const QString &path, QRgb key, qreal ratio)
{
    QImage image = ReadPng(path).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & RGB_MASK) == (key & RGB_MASK))
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

} // namespace

QIcon ToolbarPicture(const QString &name, const QColor &keyColour, ButtonFace face)
{
    EnsureResources();
    const QString folder = face == ButtonFace::Dark ? QStringLiteral(":/toolbar-dark/") : QStringLiteral(":/toolbar/");
    const QString base = folder + name;
    QIcon icon;
    icon.addPixmap(Keyed(base + QStringLiteral(".png"), keyColour.rgb(), 1));
    icon.addPixmap(Keyed(base + QStringLiteral("@2x.png"), keyColour.rgb(), 2));
    return icon;
}

QIcon WindowIcon()
{
    EnsureResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(ReadPng(QStringLiteral(":/icons/fernmoss-%1.png").arg(size))));
    return icon;
}

QIcon AboutPicture()
{
    EnsureResources();
    QIcon picture;
    picture.addFile(QStringLiteral(":/about/about.png"), QSize(90, 200));
    picture.addFile(QStringLiteral(":/about/about@2x.png"), QSize(180, 400));
    return picture;
}
