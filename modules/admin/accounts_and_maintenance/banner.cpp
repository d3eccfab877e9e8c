/*
 * Paints the caption in white, bold, 20-pixel text over a blue gradient that runs from left to
 * right across a pixmap of the given size, then encodes the pixmap as PNG bytes.
 */
#include "modules/admin/accounts_and_maintenance/banner.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace hv::admin {

QByteArray bannerPicture(const QString& caption, QSize size) {
    QPixmap banner(size);
    QPainter p(&banner);
    QLinearGradient sky(0, 0, size.width(), 0);
    sky.setColorAt(0, QColor(0x2f, 0x4f, 0x7f));
    sky.setColorAt(1, QColor(0x6b, 0x8f, 0xc4));
    p.fillRect(banner.rect(), sky);
    QFont font = p.font();
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text box keeps the banner's full height and starts 16 pixels in from the left, so the
    // caption sits centred vertically near the left edge.
    p.drawText(banner.rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    banner.save(&buffer, "PNG");
    return bytes;
}

}  // namespace hv::admin
