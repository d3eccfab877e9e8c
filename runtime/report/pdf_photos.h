#pragma once

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QSize>
#include <QString>
#include <utility>
#include <vector>

#include "runtime/core/export.h"

namespace hv::report {

// What the frame header of a JPEG says: its size in pixels and its colour
// components. Invalid for what is no JPEG a PDF reader decodes as it is (no
// frame, not 8 bits, lossless or arithmetic coding, CMYK).
struct JpegFrame {
    QSize size;
    int components = 0;  // 1 grey, 3 colour

    bool valid() const { return !size.isEmpty(); }
};
HV_API JpegFrame jpegFrame(const QByteArray& bytes);

// Puts JPEG photographs into a PDF as their own bytes (DCTDecode), not
// decoded and encoded again: Qt's PDF engine writes every image it is given
// as an image object of its own, encoded anew. This device stands between
// the engine and the file: a photograph is drawn as a one-pixel stand-in
// between photo() and photoDrawn(), and the image object the engine writes
// meanwhile (with its length object, held here, a few hundred bytes) goes
// out with the JPEG's bytes and size instead. The objects after it move;
// the cross-reference table and startxref the engine writes at the end are
// read line by line and their offsets moved too. Nothing else is held but
// two offsets a photograph and 64 KB of output written out together.
//
// It also gives each font's map back to text the characters beyond U+FFFF
// drawn with it (textDrawn, holdFonts), which the engine leaves out.
//
// What does not match the engine's known output marks the device failed:
// its file is then to be written again without it (and without those
// characters in its text).
class HV_API PdfPhotoPassThrough : public QIODevice {
  public:
    explicit PdfPhotoPassThrough(QIODevice* out);
    ~PdfPhotoPassThrough() override;
    PdfPhotoPassThrough(const PdfPhotoPassThrough&) = delete;
    PdfPhotoPassThrough& operator=(const PdfPhotoPassThrough&) = delete;

    bool isSequential() const override { return true; }
    // Writes out what is held.
    void close() override;
    // The image object written until photoDrawn() is `jpeg`'s stand-in.
    void photo(const QByteArray& jpeg, const JpegFrame& frame);
    void photoDrawn();
    // Characters beyond U+FFFF about to be drawn with `font`: Qt's PDF
    // engine maps each glyph of a font back to text only from code points
    // below U+10000, so those glyphs would read back as nothing. Each face's
    // glyphs of such characters are noted in the order first drawn, which is
    // the order the engine numbers them in that face's subset.
    void textDrawn(const QString& text, const QFont& font);
    // From here to the end the engine writes its fonts: held, so that each
    // font's map back to text gets the characters noted for it.
    void holdFonts() { holdingFonts_ = true; }
    // A photograph or the end of the file did not come as expected.
    bool failed() const { return failed_; }
    // The whole file came and was written with every offset moved.
    bool complete() const { return !failed_ && tail_ == Tail::Done; }
    // How many photographs went in as their own bytes.
    qint64 photos() const { return photos_; }

  protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

  private:
    enum class Tail { Body, Table, Trailer, Done };

    bool put(const QByteArray& bytes);
    bool put(const char* data, qint64 size);
    bool flushHeld();
    bool swapped(const QByteArray& written, QByteArray* image, QByteArray* length,
                 qsizetype* imageEnd) const;
    qint64 moved(qint64 offset) const;
    bool tailLine(const QByteArray& line);
    void pass(const char* data, qint64 size);
    QByteArray withTextOfFonts(const QByteArray& fonts, qint64 at);

    QIODevice* out_;
    qint64 in_ = 0;       // bytes the engine wrote, its offsets
    QByteArray outHeld_;  // written out together
    bool holding_ = false;
    qint64 heldAt_ = 0;
    QByteArray held_;
    QByteArray jpeg_;
    JpegFrame frame_;
    // From an offset of the engine on, how far its objects moved.
    std::vector<std::pair<qint64, qint64>> moves_;
    qint64 photos_ = 0;
    bool failed_ = false;
    Tail tail_ = Tail::Body;
    char recent_[16] = {};  // the last bytes of the body, to find the table
    qsizetype recentSize_ = 0;
    QByteArray line_;  // a line of the table or the trailer, until it ends
    qint64 entries_ = -1;
    // Of each face (its PostScript name), its glyphs of characters beyond
    // U+FFFF in the order first drawn, and those characters.
    QHash<QByteArray, QList<std::pair<quint32, char32_t>>> beyond_;
    bool holdingFonts_ = false;
    qint64 fontsAt_ = -1;
    QByteArray fonts_;
};

}  // namespace hv::report
