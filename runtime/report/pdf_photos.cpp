#include "runtime/report/pdf_photos.h"

#include <QByteArrayView>
#include <QList>
#include <algorithm>

namespace hv::report {
namespace {

// Where the engine's cross-reference table starts: after its last object.
constexpr QByteArrayView kTableStart("endobj\nxref\n");

int twoBytes(const QByteArray& bytes, qsizetype at) {
    return static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]);
}

// "<n> 0 obj\n": the object number, or -1.
qint64 objectNumber(QByteArrayView line) {
    if (!line.endsWith(" 0 obj\n")) {
        return -1;
    }
    bool ok = false;
    const qint64 number = line.chopped(7).toLongLong(&ok);
    return ok && number > 0 ? number : -1;
}

}  // namespace

JpegFrame jpegFrame(const QByteArray& bytes) {
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(bytes[at]); };
    if (bytes.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) {
        return {};
    }
    for (qsizetype at = 2; at + 3 < bytes.size();) {
        if (byte(at) != 0xFF) {
            return {};
        }
        const int marker = byte(at + 1);
        if (marker == 0xFF) {
            ++at;  // fill
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return {};  // no frame before the data
        }
        const int length = twoBytes(bytes, at + 2);
        if (length < 2) {
            return {};
        }
        // Baseline, extended and progressive Huffman frames of 8 bits.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (length < 8 || at + 10 > bytes.size() || byte(at + 4) != 8) {
                return {};
            }
            const JpegFrame frame{QSize(twoBytes(bytes, at + 7), twoBytes(bytes, at + 5)),
                                  byte(at + 9)};
            return frame.components == 1 || frame.components == 3 ? frame : JpegFrame{};
        }
        if (marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            return {};  // lossless, hierarchical or arithmetic
        }
        at += 2 + length;
    }
    return {};
}

PdfPhotoPassThrough::PdfPhotoPassThrough(QIODevice* out) : out_(out) {
    outHeld_.reserve(64 * 1024);
}

void PdfPhotoPassThrough::photo(const QByteArray& jpeg, const JpegFrame& frame) {
    holding_ = true;
    heldAt_ = in_;
    held_.clear();
    jpeg_ = jpeg;
    frame_ = frame;
}

void PdfPhotoPassThrough::photoDrawn() {
    holding_ = false;
    QByteArray image;
    QByteArray length;
    qsizetype imageEnd = 0;
    if (held_.isEmpty()) {
        // Nothing was written: the stand-in was not drawn.
    } else if (swapped(held_, &image, &length, &imageEnd)) {
        // The image object stays where it was, the objects after it move.
        const qint64 before = moves_.empty() ? 0 : moves_.back().second;
        const qint64 imageMoved = before + image.size() - imageEnd;
        moves_.push_back({heldAt_ + 1, imageMoved});
        moves_.push_back(
            {heldAt_ + imageEnd + 1, imageMoved + length.size() - (held_.size() - imageEnd)});
        put(image);
        put(length);
        ++photos_;
    } else {
        failed_ = true;  // the stand-in would stand in the file
        put(held_);
    }
    held_.clear();
    jpeg_.clear();
}

// The engine's image object and its length object, `written`, with the
// JPEG's bytes as the image: "<n> 0 obj\n<<\n" the entries ">>\nstream\n" the
// data "\nendstream\nendobj\n", then "<m> 0 obj\n" the data's length
// "\nendobj\n". The entries that say what the data is are said again for the
// JPEG; any entry not known here (a mask) keeps the engine's image.
bool PdfPhotoPassThrough::swapped(const QByteArray& written, QByteArray* image, QByteArray* length,
                                  qsizetype* imageEnd) const {
    const QByteArrayView streamEnd("\nendstream\nendobj\n");
    const qsizetype headerEnd = written.indexOf('\n') + 1;
    const qsizetype entriesEnd = written.indexOf(">>\nstream\n");
    const qsizetype dataEnd = written.lastIndexOf(streamEnd);
    if (headerEnd <= 0 || entriesEnd < headerEnd || dataEnd < entriesEnd ||
        objectNumber(QByteArrayView(written).first(headerEnd)) < 0 ||
        !QByteArrayView(written).sliced(headerEnd).startsWith("<<\n")) {
        return false;
    }
    const qsizetype dataStart = entriesEnd + 10;
    *imageEnd = dataEnd + streamEnd.size();
    const QList<QByteArray> tail = written.mid(*imageEnd).split('\n');
    // "<m> 0 obj", the length, "endobj", "".
    if (tail.size() != 4 || tail[2] != "endobj" || !tail[3].isEmpty() ||
        objectNumber(tail[0] + '\n') < 0 || tail[1].toLongLong() != dataEnd - dataStart) {
        return false;
    }
    QByteArray entries;
    bool isImage = false;
    bool lengthNamed = false;
    for (const QByteArray& line :
         written.mid(headerEnd + 3, entriesEnd - headerEnd - 3).split('\n')) {
        const QByteArray key = line.left(line.indexOf(' '));
        if (line.isEmpty()) {
            continue;
        }
        if (key == "/Width" || key == "/Height" || key == "/BitsPerComponent" ||
            key == "/ColorSpace" || key == "/Filter" || key == "/Decode" || key == "/DecodeParms") {
            continue;  // said again for the JPEG
        }
        if (key == "/Subtype") {
            isImage = line == "/Subtype /Image";
        } else if (key == "/Length") {
            lengthNamed = line == "/Length " + tail[0].chopped(6) + " 0 R";
        } else if (key != "/Type" && key != "/Interpolate") {
            return false;
        }
        entries += line + '\n';
    }
    if (!isImage || !lengthNamed) {
        return false;
    }
    *image = written.left(headerEnd) + "<<\n" + entries + "/Width " +
             QByteArray::number(frame_.size.width()) + "\n/Height " +
             QByteArray::number(frame_.size.height()) + "\n/BitsPerComponent 8\n/ColorSpace " +
             (frame_.components == 1 ? "/DeviceGray" : "/DeviceRGB") +
             "\n/Filter /DCTDecode\n>>\nstream\n" + jpeg_ + streamEnd.toByteArray();
    *length = tail[0] + '\n' + QByteArray::number(jpeg_.size()) + "\nendobj\n";
    return true;
}

qint64 PdfPhotoPassThrough::moved(qint64 offset) const {
    const auto after = std::upper_bound(
        moves_.begin(), moves_.end(), offset,
        [](qint64 at, const std::pair<qint64, qint64>& move) { return at < move.first; });
    return offset + (after == moves_.begin() ? 0 : std::prev(after)->second);
}

bool PdfPhotoPassThrough::put(const QByteArray& bytes) {
    return put(bytes.constData(), bytes.size());
}

// Small writes go out together, 64 KB at a time: the engine writes a few
// bytes at a time. A failed write fails the file below (AtomicFile), which
// is checked.
bool PdfPhotoPassThrough::put(const char* data, qint64 size) {
    constexpr qsizetype kHeld = 64 * 1024;
    if (outHeld_.size() + size > kHeld) {
        if (!flushHeld()) {
            return false;
        }
    }
    if (size >= kHeld) {
        return out_->write(data, size) == size;
    }
    outHeld_.append(data, size);
    return true;
}

bool PdfPhotoPassThrough::flushHeld() {
    const bool written = outHeld_.isEmpty() || out_->write(outHeld_) == outHeld_.size();
    outHeld_.resize(0);  // the room is kept
    return written;
}

void PdfPhotoPassThrough::close() {
    flushHeld();
    QIODevice::close();
}

PdfPhotoPassThrough::~PdfPhotoPassThrough() {
    flushHeld();
}

qint64 PdfPhotoPassThrough::readData(char*, qint64) {
    return -1;
}

qint64 PdfPhotoPassThrough::writeData(const char* data, qint64 size) {
    in_ += size;
    if (holding_) {
        held_.append(data, size);
        return size;
    }
    qsizetype at = 0;
    if (tail_ == Tail::Body) {
        // The table follows the last object; the marker may span two writes.
        const QByteArrayView written(data, size);
        const qsizetype edge = std::min<qsizetype>(size, kTableStart.size() - 1);
        char joined[2 * kTableStart.size()];
        std::copy_n(recent_, recentSize_, joined);
        std::copy_n(data, edge, joined + recentSize_);
        qsizetype found = QByteArrayView(joined, recentSize_ + edge).indexOf(kTableStart);
        if (found >= 0) {
            found += kTableStart.size() - recentSize_;
        } else if ((found = written.indexOf(kTableStart)) >= 0) {
            found += kTableStart.size();
        }
        if (found < 0) {
            // The last bytes, for a marker that the next write ends.
            const qsizetype keep = kTableStart.size() - 1;
            if (size >= keep) {
                std::copy_n(data + size - keep, keep, recent_);
                recentSize_ = keep;
            } else {
                const qsizetype old = std::min<qsizetype>(recentSize_, keep - size);
                std::copy_n(recent_ + recentSize_ - old, old, joined);
                std::copy_n(data, size, joined + old);
                recentSize_ = old + size;
                std::copy_n(joined, recentSize_, recent_);
            }
            put(data, size);
            return size;
        }
        put(data, found);
        at = found;
        tail_ = Tail::Table;
    }
    for (; at < size && tail_ != Tail::Done; ++at) {
        line_ += data[at];
        if (data[at] == '\n') {
            if (!tailLine(line_)) {
                failed_ = true;
                put(line_);
                tail_ = Tail::Done;
            }
            line_.clear();
        }
    }
    put(data + at, size - at);
    return size;
}

// A line of the cross-reference table ("0 <count>", then "<offset 10
// digits> <generation> n " or "… f ") or of the trailer, its offsets moved.
bool PdfPhotoPassThrough::tailLine(const QByteArray& line) {
    if (tail_ == Tail::Table && entries_ < 0) {
        bool ok = false;
        entries_ = line.startsWith("0 ") ? line.mid(2).trimmed().toLongLong(&ok) : -1;
        return ok && entries_ > 0 && put(line);
    }
    if (tail_ == Tail::Table) {
        if (line.size() != 20 || (line[17] != 'n' && line[17] != 'f')) {
            return false;
        }
        bool ok = false;
        const qint64 offset = line.left(10).toLongLong(&ok);
        if (!ok) {
            return false;
        }
        const QByteArray at = line[17] == 'n'
                                  ? QByteArray::number(moved(offset)).rightJustified(10, '0')
                                  : line.left(10);
        if (--entries_ == 0) {
            tail_ = Tail::Trailer;
        }
        return at.size() == 10 && put(at + line.mid(10));
    }
    if (line == "startxref\n") {
        entries_ = -2;  // the table's offset comes next
        return put(line);
    }
    if (entries_ == -2) {
        bool ok = false;
        const qint64 offset = line.trimmed().toLongLong(&ok);
        tail_ = Tail::Done;
        return ok && put(QByteArray::number(moved(offset)) + '\n');
    }
    return put(line);
}

}  // namespace hv::report
