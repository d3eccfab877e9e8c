// Makes the program folder's pictures: the image lists of style/ from an icon
// theme and a manifest each, the banner, background and default photograph,
// the button faces, and the program's icon in three sizes.
//
//   stylegen --theme /usr/share/icons/Adwaita --manifests assets/style --out build/app

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

#include "runtime/forms/image_list.h"

namespace {

// This palette is shared by every drawn picture: kDeep is the base, kLight the pale fill and kGold
// the accent.
const QColor kDeep(0x2f, 0x4f, 0x7f);
const QColor kLight(0xe8, 0xee, 0xf6);
const QColor kGold(0xd9, 0xa4, 0x41);

// Encodes the image to PNG in memory, so image lists can hold the bytes without temporary files.
QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A plain rounded tile for a slot the manifest leaves free.
QImage tile(int size) {
    // The transparent fill gives the corners outside the rounded square a clear background. The
    // square spans the middle 70% with a 15% margin, so size 48 draws a 33.6-pixel square at 7.2.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(kDeep.lighter(150));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(size * 0.15, size * 0.15, size * 0.7, size * 0.7), size * 0.12,
                      size * 0.12);
    return image;
}

// A cross on a rounded square: the program's own mark.
QImage programMark(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kDeep);
    // The whole image is a rounded square, and the gold cross is drawn over it. For size 48, bar
    // is 7.68, so the upright bar starts at x 20.16 and runs from y 7.2 for 33.6 pixels.
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.2, size * 0.2);
    p.setBrush(kGold);
    const double bar = size * 0.16;
    p.drawRect(QRectF((size - bar) / 2, size * 0.15, bar, size * 0.7));
    p.drawRect(QRectF(size * 0.28, size * 0.33, size * 0.44, bar));
    return image;
}

// Reads a manifest of two-word lines: "size N", "count N" or "slot iconName". Blank lines and
// lines starting with # are skipped, and any other shape aborts the list. Order matters. size must
// come before count, because count builds its tiles at the current size. count must come before
// the slots, because it replaces the whole list and drops icons set earlier.
bool writeImageList(const QString& manifestPath, const QString& theme, const QString& out) {
    QFile manifest(manifestPath);
    if (!manifest.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "stylegen: cannot read %s\n", qPrintable(manifestPath));
        return false;
    }
    // Used when no size line appears.
    int size = 48;
    QList<QByteArray> images;
    for (const QByteArray& raw : manifest.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 2) {
            std::fprintf(stderr, "stylegen: bad line in %s: %s\n", qPrintable(manifestPath),
                         qPrintable(line));
            return false;
        }
        if (words[0] == QLatin1String("size")) {
            size = words[1].toInt();
        } else if (words[0] == QLatin1String("count")) {
            const QByteArray plain = pngBytes(tile(size));
            images = QList<QByteArray>(words[1].toInt(), plain);
        } else {
            // A first word that is not a number reads as 0.
            const int index = words[0].toInt();
            // Icons always come from the theme's 48x48 folder. They are scaled to fit size while
            // keeping their aspect ratio, so a non-square icon ends up shorter than size on one
            // side.
            QImage icon(theme + QStringLiteral("/48x48/") + words[1] + QStringLiteral(".png"));
            // A missing icon or an out-of-range slot keeps the tile with a warning, and the list
            // still counts as written.
            if (icon.isNull() || index < 0 || index >= images.size()) {
                std::fprintf(stderr, "stylegen: no icon %s for slot %d, a tile stands in\n",
                             qPrintable(words[1]), index);
                continue;
            }
            images[index] =
                pngBytes(icon.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }
    QFile file(out);
    // Fails if the file cannot be opened or the write returns -1.
    return file.open(QIODevice::WriteOnly) && file.write(hv::forms::ImageList::encode(images)) >= 0;
}

// Draws bold text of the given pixel height, centred in area. Qt substitutes another family if the
// named font is absent.
void drawTitle(QPainter& p, const QRect& area, const QString& text, int pixels,
               const QColor& color) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixels);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(area, Qt::AlignCenter, text);
}

QImage banner() {
    // The gradient covers the whole RGB32 image, so no fill is needed. The 56-pixel mark at y 17
    // sits centred in the 90-pixel height, since 17 + 56 + 17 = 90.
    QImage image(712, 90, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 712, 0);
    sky.setColorAt(0, kDeep);
    sky.setColorAt(1, kDeep.lighter(170));
    p.fillRect(image.rect(), sky);
    p.drawImage(QPoint(20, 17), programMark(56));
    drawTitle(p, QRect(90, 8, 600, 46), QStringLiteral("Halvorin 教会信息管理系统"), 30, Qt::white);
    drawTitle(p, QRect(90, 52, 600, 28), QStringLiteral("V1.6"), 16, kGold);
    return image;
}

QImage background() {
    // The 150-pixel mark at x 195 is centred across 540, since (540 − 150) / 2 = 195. Opacity goes
    // back to 1 before the titles so they draw at full strength.
    QImage image(540, 351, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient light(0, 0, 0, 351);
    light.setColorAt(0, Qt::white);
    light.setColorAt(1, kLight);
    p.fillRect(image.rect(), light);
    p.setOpacity(0.18);
    p.drawImage(QRect(195, 60, 150, 150), programMark(150));
    p.setOpacity(1);
    drawTitle(p, QRect(0, 230, 540, 40), QStringLiteral("Halvorin"), 28, kDeep);
    drawTitle(p, QRect(0, 270, 540, 30), QStringLiteral("教会信息管理系统"), 18,
              kDeep.lighter(140));
    return image;
}

// The default photograph: a grey head and shoulders.
QImage defaultPhoto() {
    QImage image(120, 150, QImage::Format_RGB32);
    image.fill(QColor(0xf2, 0xf2, 0xf2));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb8, 0xbe, 0xc6));
    // The head ellipse is centred at x 60, the middle of the 120-pixel width. The shoulder curve
    // is filled as a closed shape whose base runs along the bottom edge.
    p.drawEllipse(QRectF(35, 25, 50, 56));
    QPainterPath shoulders;
    shoulders.moveTo(10, 150);
    shoulders.cubicTo(12, 100, 108, 100, 110, 150);
    p.drawPath(shoulders);
    return image;
}

QImage buttonFace(int width, const QColor& top, const QColor& bottom, const QColor& border) {
    QImage image(width, 20, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient face(0, 0, 0, 20);
    face.setColorAt(0, top);
    face.setColorAt(1, bottom);
    p.fillRect(image.rect(), face);
    p.setPen(border);
    // With a one-pixel pen, drawRect(0, 0, width − 1, 19) covers columns 0 to width − 1 and rows 0
    // to 19, so the border traces the image's outer pixels exactly.
    p.drawRect(0, 0, width - 1, 19);
    return image;
}

bool save(const QImage& image, const QString& path, const char* format) {
    // Parent folders such as the button folder are made here, so callers need no mkpath of their
    // own. A failed mkpath shows up as a failed save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, format)) {
        std::fprintf(stderr, "stylegen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform must be set before QGuiApplication starts, so the tool runs without a
    // display while still having fonts for text painting.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString theme, manifests, out;
    const QStringList args = QGuiApplication::arguments();
    // Arguments are read as option–value pairs. Unknown options are skipped together with their
    // value, and an odd trailing argument is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--theme")) {
            theme = args[i + 1];
        } else if (args[i] == QLatin1String("--manifests")) {
            manifests = args[i + 1];
        } else if (args[i] == QLatin1String("--out")) {
            out = args[i + 1];
        }
    }
    if (theme.isEmpty() || manifests.isEmpty() || out.isEmpty()) {
        std::fprintf(stderr, "usage: stylegen --theme DIR --manifests DIR --out DIR\n");
        return 1;
    }
    const QString style = out + QStringLiteral("/style");
    QDir().mkpath(style + QStringLiteral("/1"));
    bool ok = true;
    // Writing ok = call && ok keeps each call ahead of the short-circuit, so every output is still
    // attempted after a failure and any failure gives exit code 1.
    for (const char* list : {"大图片组", "卷帘菜单菜单图片组"}) {
        const QString name = QString::fromUtf8(list);
        ok = writeImageList(manifests + QLatin1Char('/') + name + QStringLiteral(".txt"), theme,
                            style + QLatin1Char('/') + name + QStringLiteral(".eil")) &&
             ok;
    }
    ok = save(banner(), style + QStringLiteral("/1/top.jpg"), "JPG") && ok;
    ok = save(background(), style + QStringLiteral("/1/bj.jpg"), "JPG") && ok;
    ok = save(defaultPhoto(), style + QStringLiteral("/1/touxiang.jpg"), "JPG") && ok;
    const QColor edge = kDeep.lighter(130);
    // Each width gets three faces with their own colours, saved under three name prefixes with a
    // suffix such as 80X20.bmp.
    for (int width : {80, 60}) {
        const QString suffix = QStringLiteral("%1X20.bmp").arg(width);
        ok = save(buttonFace(width, Qt::white, kLight, edge),
                  style + QStringLiteral("/按扭/通常") + suffix, "BMP") &&
             ok;
        ok = save(buttonFace(width, QColor(0xff, 0xf4, 0xd6), kGold.lighter(140), kGold),
                  style + QStringLiteral("/按扭/点燃") + suffix, "BMP") &&
             ok;
        ok = save(buttonFace(width, QColor(0xee, 0xee, 0xee), QColor(0xdd, 0xdd, 0xdd),
                             QColor(0xbb, 0xbb, 0xbb)),
                  style + QStringLiteral("/按扭/禁止") + suffix, "BMP") &&
             ok;
    }
    // The icons follow the hicolor layout, so size 32 goes to icons/hicolor/32x32/apps/.
    for (int size : {16, 32, 48}) {
        ok =
            save(programMark(size),
                 out + QStringLiteral("/icons/hicolor/%1x%1/apps/halvorin.png").arg(size), "PNG") &&
            ok;
    }
    return ok ? 0 : 1;
}
