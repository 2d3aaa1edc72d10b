// Build helper: renders the SVG icon to the PNG sizes of the hicolor icon theme,
// OUT/NxN/apps/steamcard.png for each size N given.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // At least one size must follow the SVG and the output folder; a usage error exits with 2,
    // apart from the 1 of a read or write failure.
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ICON.svg OUTDIR SIZE...\n", argv[0]);
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        // toInt gives 0 for text that is not a whole number.
        const int size = QString::fromLatin1(argv[i]).toInt();
        QImage image(size, size, QImage::Format_ARGB32);
        // The image starts fully transparent, so whatever the SVG leaves unpainted stays clear in
        // the PNG.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The whole SVG is scaled onto the painter's device, here size by size pixels.
        svg.render(&painter);
        painter.end();
        const QString dir = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1x%1/apps").arg(size);
        // mkpath creates the whole NxN/apps chain and succeeds when it exists; the first failure
        // ends the run, leaving the sizes already written.
        if (!QDir().mkpath(dir) || !image.save(dir + QStringLiteral("/steamcard.png"))) {
            std::fprintf(stderr, "cannot write the %dx%d icon\n", size, size);
            return 1;
        }
    }
    return 0;
}
