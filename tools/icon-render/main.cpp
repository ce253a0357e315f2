// aurelo-icon-render SIZE FILE.png|FILE.rgba: the window icon's drawing at SIZE × SIZE pixels.
#include "program/WindowIcon.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

bool writeRaw(const QImage &image, const QString &path)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int y = 0; y < rgba.height(); ++y) {
        const auto *row = reinterpret_cast<const char *>(rgba.constScanLine(y));
        if (file.write(row, qint64(rgba.width()) * 4) != qint64(rgba.width()) * 4)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: aurelo-icon-render SIZE FILE.png\n", stderr);
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "aurelo-icon-render: unusable size %s\n", argv[1]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    const QImage image = windowIconImage(size);
    // ".rgba": the bare pixels, row by row, which the program takes in without an image decoder.
    const bool written = path.endsWith(u".rgba") ? writeRaw(image, path) : image.save(path, "PNG");
    if (!written) {
        std::fprintf(stderr, "aurelo-icon-render: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
