// Build tool: draws an SVG picture into a square picture of a given size, so that every picture
// always matches the SVG it comes from.
//   render-icon IN.svg OUT.png SIZE    a PNG (the icon theme's sizes)
//   render-icon IN.svg OUT.argb SIZE   bare pixels for the program's own pictures (tool buttons,
//                                      window icon): SIZE x SIZE premultiplied ARGB32 values,
//                                      row by row from the top, in the byte order of the machine
//                                      that builds, which is the one that runs them; no header

#include <QGuiApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

namespace {

bool SaveBarePixels(const QImage &image, const QString &out)
{
    QFile file(out);
    const auto bytes = reinterpret_cast<const char *>(image.constBits());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes, image.sizeInBytes()) == image.sizeInBytes()
        && file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    // Pictures with text need the fonts, and so an application; it runs without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: render-icon IN.svg OUT.png|OUT.argb SIZE\n");
        return 2;
    }
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[3]).toInt(&ok);
    if (!ok || size < 1 || size > 1024) {
        std::fprintf(stderr, "render-icon: the size must be a whole number from 1 to 1024\n");
        return 2;
    }
    QSvgRenderer renderer(in);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    if (!(out.endsWith(u".argb") ? SaveBarePixels(image, out) : image.save(out, "PNG"))) {
        std::fprintf(stderr, "render-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
