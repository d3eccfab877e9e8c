/*
 * Reads and writes image list bytes in the layout the header describes. fromBytes walks the
 * length-prefixed entries using readCount's bounds checks, and encode writes the same layout.
 * pixmap decodes one stored entry as PNG only when it is asked for.
 */
#include "runtime/forms/image_list.h"

#include <QFile>
#include <QtEndian>

namespace hv::forms {
namespace {

const QByteArray kMagic("HVEIL1\0\0", 8);

bool readCount(const QByteArray& bytes, qsizetype at, quint32* value) {
    // Fails when fewer than four bytes remain at the offset, so a truncated count or length ends
    // the parse.
    if (at < 0 || at + 4 > bytes.size()) {
        return false;
    }
    *value = qFromLittleEndian<quint32>(bytes.constData() + at);
    return true;
}

void appendCount(QByteArray& out, quint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    out.append(raw, 4);
}

}  // namespace

ImageList ImageList::fromBytes(const QByteArray& bytes) {
    ImageList list;
    quint32 count = 0;
    if (!bytes.startsWith(kMagic) || !readCount(bytes, kMagic.size(), &count)) {
        return list;
    }
    qsizetype at = kMagic.size() + 4;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        if (!readCount(bytes, at, &length) ||
            at + 4 + static_cast<qsizetype>(length) > bytes.size()) {
            // A length running past the end discards every image read so far, not just the last
            // one. With one 3-byte image the bytes are 19 long: its length sits at offset 12 and
            // its data at 16 to 18.
            return ImageList();
        }
        list.images_.append(bytes.mid(at + 4, length));
        at += 4 + static_cast<qsizetype>(length);
    }
    return list;
}

ImageList ImageList::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return ImageList();
    }
    return fromBytes(file.readAll());
}

QByteArray ImageList::encode(const QList<QByteArray>& pngs) {
    QByteArray out = kMagic;
    appendCount(out, static_cast<quint32>(pngs.size()));
    for (const QByteArray& png : pngs) {
        appendCount(out, static_cast<quint32>(png.size()));
        out.append(png);
    }
    return out;
}

QPixmap ImageList::pixmap(int index) const {
    QPixmap pixmap;
    if (index >= 0 && index < images_.size() && !images_[index].isEmpty()) {
        pixmap.loadFromData(images_[index], "PNG");
    }
    return pixmap;
}

QIcon ImageList::icon(int index) const {
    const QPixmap image = pixmap(index);
    return image.isNull() ? QIcon() : QIcon(image);
}

}  // namespace hv::forms
