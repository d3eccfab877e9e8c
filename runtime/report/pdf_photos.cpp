#include "runtime/report/pdf_photos.h"

#include <QByteArrayView>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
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

// The PostScript name of a face (its name table's name 6), as the PDF
// engine names the font, blanks made "_".
QByteArray postScriptName(const QRawFont& font) {
    const QByteArray table = font.fontTable("name");
    const auto at = [&](qsizetype offset) {
        return offset + 2 <= table.size() ? twoBytes(table, offset) : -1;
    };
    const int strings = at(4);
    for (int record = 0; record < at(2); ++record) {
        const qsizetype entry = 6 + 12 * static_cast<qsizetype>(record);
        const int platform = at(entry);
        if (at(entry + 6) != 6 || at(entry + 8) <= 0) {
            continue;
        }
        const QByteArray bytes = table.mid(strings + at(entry + 10), at(entry + 8));
        QByteArray name;
        if (platform == 1) {
            name = bytes;
        } else {
            for (qsizetype byte = 1; byte < bytes.size(); byte += 2) {  // UTF-16, ASCII
                name += bytes[byte];
            }
        }
        return name.replace(' ', '_');
    }
    return {};
}

// A character as a ToUnicode map writes it: its UTF-16 units in hex.
QByteArray utf16Hex(char32_t character) {
    QByteArray hex;
    for (const QChar unit : QString::fromUcs4(&character, 1)) {
        hex += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0').toUpper();
    }
    return hex;
}

// The glyphs a ToUnicode map names: its ranges and its single glyphs.
QSet<int> mappedGlyphs(const QByteArray& map) {
    QSet<int> glyphs;
    enum { None, Ranges, Singles } section = None;
    for (const QByteArray& line : map.split('\n')) {
        if (line.endsWith("beginbfrange")) {
            section = Ranges;
        } else if (line.endsWith("beginbfchar")) {
            section = Singles;
        } else if (line.startsWith("end")) {
            section = None;
        } else if (section != None && line.startsWith('<')) {
            const QList<QByteArray> parts = line.split(' ');
            const int first = parts.value(0).mid(1, 4).toInt(nullptr, 16);
            const int last =
                section == Ranges ? parts.value(1).mid(1, 4).toInt(nullptr, 16) : first;
            for (int glyph = first; glyph <= last; ++glyph) {
                glyphs.insert(glyph);
            }
        }
    }
    return glyphs;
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

void PdfPhotoPassThrough::textDrawn(const QString& text, const QFont& font) {
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (!text[at].isHighSurrogate() || !text[at + 1].isLowSurrogate()) {
            continue;
        }
        const QString character = text.mid(at++, 2);
        QTextLayout layout(character, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            QList<std::pair<quint32, char32_t>>& noted = beyond_[postScriptName(run.rawFont())];
            for (const quint32 glyph : run.glyphIndexes()) {
                if (glyph != 0 && std::none_of(noted.cbegin(), noted.cend(),
                                               [&](const auto& n) { return n.first == glyph; })) {
                    noted.append({glyph, character.toUcs4().value(0)});
                }
            }
        }
    }
}

// The fonts the engine wrote, each font's map back to text ("<n> 0 obj\n<<
// /Length <l> >>\nstream\n" the map "\nendstream\n", after its CIDFont)
// given the characters noted for its face: the glyphs the map leaves out
// (the engine numbers a face's glyphs in the order first drawn) are, in
// turn, the characters noted for it. The objects after a longer map move.
QByteArray PdfPhotoPassThrough::withTextOfFonts(const QByteArray& fonts, qint64 at) {
    const QByteArrayView cidFont("/Subtype /CIDFontType2\n/BaseFont /");
    QByteArray out;
    qsizetype from = 0;
    qint64 shift = moves_.empty() ? 0 : moves_.back().second;
    for (qsizetype font = fonts.indexOf(cidFont); font >= 0;
         font = fonts.indexOf(cidFont, font + 1)) {
        const qsizetype nameEnd = fonts.indexOf('\n', font + cidFont.size());
        const auto noted =
            beyond_.constFind(fonts.mid(font + cidFont.size(), nameEnd - font - cidFont.size()));
        const qsizetype header = fonts.indexOf("0 obj\n<< /Length ", nameEnd) + 6;
        const qsizetype stream = fonts.indexOf(" >>\nstream\n", header);
        const qsizetype end = fonts.indexOf("\nendstream\n", stream);
        if (noted == beyond_.constEnd() || header < 6 || stream < 0 || end < 0) {
            continue;
        }
        QByteArray map = fonts.mid(stream + 11, end - stream - 11);
        const qsizetype mapEnd = map.indexOf("endcmap");
        if (!map.startsWith("/CIDInit") || mapEnd < 0) {
            continue;
        }
        const QSet<int> mapped = mappedGlyphs(map);
        QByteArray singles;
        int glyph = 1;
        for (qsizetype n = 0; n < noted->size(); ++n, ++glyph) {
            while (mapped.contains(glyph)) {
                ++glyph;
            }
            if (n % 100 == 0) {
                singles += QByteArray::number(std::min<qsizetype>(100, noted->size() - n)) +
                           " beginbfchar\n";
            }
            singles += '<' + QByteArray::number(glyph, 16).rightJustified(4, '0').toUpper() +
                       "> <" + utf16Hex((*noted)[n].second) + ">\n";
            if (n % 100 == 99 || n + 1 == noted->size()) {
                singles += "endbfchar\n";
            }
        }
        map.insert(mapEnd, singles);
        const QByteArray object =
            "<< /Length " + QByteArray::number(map.size()) + " >>\nstream\n" + map;
        out += fonts.mid(from, header - from) + object;
        shift += object.size() - (end - header);
        moves_.push_back({at + header + 1, shift});
        from = end;
    }
    return out + fonts.mid(from);
}

void PdfPhotoPassThrough::close() {
    if (holdingFonts_) {
        holdingFonts_ = false;
        const QByteArray fonts = withTextOfFonts(fonts_, fontsAt_);
        fonts_.clear();
        pass(fonts.constData(), fonts.size());
    }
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
    if (holdingFonts_) {
        if (fonts_.isEmpty()) {
            fontsAt_ = in_ - size;
        }
        fonts_.append(data, size);
        return size;
    }
    pass(data, size);
    return size;
}

// What the engine wrote, as it goes out: the body as it is, the table and
// the trailer with their offsets moved.
void PdfPhotoPassThrough::pass(const char* data, qint64 size) {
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
            return;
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
