// Draws the main window's button pictures into src/ui/icons: a white sign
// on a rounded coloured square, at 48 and 96 (@2x) pixels. Run it after
// changing a sign or a colour, from the repository's root:
//
//   g++ -std=c++20 -fPIC tools/button-icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/button-icons
//   QT_QPA_PLATFORM=offscreen /tmp/button-icons src/ui/icons

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

bool draw(const QDir &folder, const QString &name, const QString &sign, const QColor &colour)
{
    for (const int scale : {1, 2}) {
        QImage image(48 * scale, 48 * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(scale, scale);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(4, 4, 40, 40), 8, 8);
        QFont font = painter.font();
        font.setPixelSize(26);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(4, 4, 40, 40), Qt::AlignCenter, sign);
        painter.end();
        const QString file = folder.filePath(name + (scale == 1 ? QString() : QStringLiteral("@2x")) + ".png");
        if (!image.convertToFormat(QImage::Format_ARGB32).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const bool ok = draw(folder, "new", "+", QColor(0x2e, 0x7d, 0x32))
        && draw(folder, "open", QString::fromUtf8("↗"), QColor(0x15, 0x65, 0xc0))
        && draw(folder, "feedback", "@", QColor(0x6a, 0x1b, 0x9a))
        && draw(folder, "update", QString::fromUtf8("↻"), QColor(0xef, 0x6c, 0x00))
        && draw(folder, "exit", QString::fromUtf8("×"), QColor(0xc6, 0x28, 0x28))
        && draw(folder, "calculate", "=", QColor(0x00, 0x83, 0x8f));
    return ok ? 0 : 1;
}
