#include "runtime/excel/workbook.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <bit>
#include <vector>

#include "runtime/core/atomic_file.h"

namespace hv::excel {
namespace {

// ---- BIFF8 records -------------------------------------------------------

constexpr int kMaxRecordData = 8224;

class Stream {
  public:
    void u8(quint8 v) { bytes_.append(static_cast<char>(v)); }
    void u16(quint16 v) {
        char raw[2];
        qToLittleEndian(v, raw);
        bytes_.append(raw, 2);
    }
    void u32(quint32 v) {
        char raw[4];
        qToLittleEndian(v, raw);
        bytes_.append(raw, 4);
    }
    void f64(double v) {
        char raw[8];
        qToLittleEndian(std::bit_cast<quint64>(v), raw);
        bytes_.append(raw, 8);
    }
    void raw(const QByteArray& data) { bytes_.append(data); }
    void utf16(const QString& text) {
        for (const QChar c : text) {
            u16(c.unicode());
        }
    }
    qsizetype size() const { return bytes_.size(); }
    QByteArray& bytes() { return bytes_; }

    // A record with a body of at most kMaxRecordData bytes.
    void record(quint16 type, const QByteArray& body) {
        u16(type);
        u16(static_cast<quint16>(body.size()));
        raw(body);
    }

  private:
    QByteArray bytes_;
};

QByteArray body(const std::function<void(Stream&)>& write) {
    Stream s;
    write(s);
    return s.bytes();
}

// A sheet name Excel accepts: at most 31 characters, none of []:*?/\.
QString sheetName(QString name) {
    for (const QChar bad : {u'[', u']', u':', u'*', u'?', u'/', u'\\'}) {
        name.replace(bad, QLatin1Char('_'));
    }
    if (name.isEmpty()) {
        name = QStringLiteral("Sheet1");
    }
    return name.left(31);
}

// A part of the workbook stream kept in a scratch file of the user's own
// that no name holds while the rows come (nothing of it is left if the
// program is stopped),
// written in blocks and read back once; a few bytes of it may be written
// again later (a count known only at the end).
class Spool {
  public:
    Spool() : fd_(openScratchFile(QDir::tempPath())) {
        if (fd_ < 0) {
            fail();
        }
    }
    ~Spool() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    bool failed() const { return failed_; }
    // Why it failed: the system's errno then.
    int error() const { return error_; }
    // Bytes appended so far.
    qint64 size() const { return written_ + held_.size(); }
    void append(const QByteArray& bytes) {
        held_.append(bytes);
        if (held_.size() >= kBlock) {
            flush();
        }
    }
    // Writes `bytes` over what stands at `at`.
    void patch(qint64 at, const QByteArray& bytes) {
        flush();
        if (!failed_ && ::pwrite(fd_, bytes.constData(), static_cast<size_t>(bytes.size()), at) !=
                            bytes.size()) {
            fail();
        }
    }
    // Every byte, in blocks, to `out`.
    bool copyTo(QIODevice& out) {
        flush();
        QByteArray block(kBlock, '\0');
        for (qint64 at = 0; !failed_ && at < written_;) {
            const ssize_t got =
                ::pread(fd_, block.data(),
                        static_cast<size_t>(std::min<qint64>(kBlock, written_ - at)), at);
            if (got <= 0) {
                fail();
                break;
            }
            if (out.write(block.constData(), got) != got) {
                failed_ = true;  // the output says why
                break;
            }
            at += got;
        }
        return !failed_;
    }

  private:
    static constexpr qsizetype kBlock = 64 * 1024;
    void flush() {
        for (qsizetype done = 0; !failed_ && done < held_.size();) {
            const ssize_t wrote =
                ::write(fd_, held_.constData() + done, static_cast<size_t>(held_.size() - done));
            if (wrote <= 0) {
                fail();
                break;
            }
            done += wrote;
            written_ += wrote;
        }
        held_.clear();
    }

    void fail() {
        failed_ = true;
        error_ = errno != 0 ? errno : EIO;
    }

    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    qint64 written_ = 0;
    QByteArray held_;
};

// Appends a record with a body of at most kMaxRecordData bytes to a spool.
void spoolRecord(Spool& out, quint16 type, const QByteArray& body) {
    Stream s;
    s.record(type, body);
    out.append(s.bytes());
}

// The shared string table, written as the texts come: each text cell has a
// string of its own (no text is looked up again, so nothing of the texts
// stays in memory), in an SST record and its CONTINUE records. A string may
// be cut between records; the part after the cut starts with its option
// byte again. The counts at the table's start are written at the end.
class SharedStrings {
  public:
    explicit SharedStrings(Spool& out) : out_(out) {
        Stream head;
        head.u32(0);  // the count of references and of strings, once known
        head.u32(0);
        record_ = head.bytes();
    }

    quint32 index(const QString& text) {
        if (record_.size() + 4 > kMaxRecordData) {  // header and one character
            next();
        }
        Stream header;
        header.u16(static_cast<quint16>(text.size()));
        header.u8(0x01);  // 16-bit characters
        record_.append(header.bytes());
        qsizetype done = 0;
        while (done < text.size()) {
            qsizetype room = (kMaxRecordData - record_.size()) / 2;
            if (room == 0) {
                next();
                record_ = QByteArray(1, '\x01');
                room = (kMaxRecordData - 1) / 2;
            }
            const qsizetype take = std::min(room, text.size() - done);
            Stream chars;
            chars.utf16(text.mid(done, take));
            record_.append(chars.bytes());
            done += take;
        }
        return count_++;
    }

    // The last record, and the counts.
    void finish() {
        next();
        Stream counts;
        counts.u32(count_);
        counts.u32(count_);
        out_.patch(4, counts.bytes());
    }

  private:
    void next() {
        spoolRecord(out_, first_ ? 0x00FC : 0x003C, record_);
        first_ = false;
        record_.clear();
    }

    Spool& out_;
    QByteArray record_;
    bool first_ = true;
    quint32 count_ = 0;
};

// A cell of a sheet: a shared string's index, or a number shown as a number
// or as a date.
struct Cell {
    enum Kind : quint8 { None, Text, Number, Date } kind = None;
    quint32 string = 0;
    double number = 0;
};

constexpr quint16 kCellXf = 15;
constexpr quint16 kDateXf = 16;
constexpr quint16 kDateFormat = 164;  // the first number of a workbook's own formats

// Excel's day numbers count from 1899-12-30; before March 1900 they are off
// by Excel's leap day of 1900, so those dates stay texts.
const QDate kDayZero(1899, 12, 30);
const QDate kFirstCountedDay(1900, 3, 1);

QByteArray bof(quint16 type) {
    return body([&](Stream& s) {
        s.u16(0x0600);
        s.u16(type);
        s.u16(0x0DBB);
        s.u16(0x07CC);
        s.u32(0);
        s.u32(0x06);
    });
}

void writeGlobals(Stream& out, const QStringList& sheets, std::vector<qsizetype>* boundSheetAt) {
    out.record(0x0809, bof(0x0005));
    out.record(0x0042, body([](Stream& s) { s.u16(1200); }));  // CODEPAGE: UTF-16
    out.record(0x003D, body([](Stream& s) {                    // WINDOW1
                   s.u16(0);
                   s.u16(0);
                   s.u16(0x3A98);
                   s.u16(0x2328);
                   s.u16(0x0038);
                   s.u16(0);
                   s.u16(0);
                   s.u16(1);
                   s.u16(0x0258);
               }));
    const QByteArray font = body([](Stream& s) {
        s.u16(200);  // 10 points
        s.u16(0);
        s.u16(0x7FFF);
        s.u16(400);
        s.u16(0);
        s.u8(0);
        s.u8(0);
        s.u8(0);
        s.u8(0);
        s.u8(5);
        s.u8(0);
        s.raw("Arial");
    });
    for (int i = 0; i < 4; ++i) {
        out.record(0x0031, font);
    }
    const QByteArray dateFormat = "yyyy-mm-dd";
    out.record(0x041E, body([&](Stream& s) {  // FORMAT
                   s.u16(kDateFormat);
                   s.u16(static_cast<quint16>(dateFormat.size()));
                   s.u8(0);  // 8-bit characters
                   s.raw(dateFormat);
               }));
    const QByteArray styleXf = QByteArray::fromHex("00000000f5ff200000f40000000000000000c020");
    const QByteArray cellXf = QByteArray::fromHex("000000000100200000000000000000000000c020");
    // A cell format with the date format (its number format flagged as set).
    const QByteArray dateXf = QByteArray::fromHex("0000a4000100200000040000000000000000c020");
    for (int i = 0; i < 15; ++i) {
        out.record(0x00E0, styleXf);
    }
    out.record(0x00E0, cellXf);
    out.record(0x00E0, dateXf);
    out.record(0x0293, QByteArray::fromHex("008000ff"));  // STYLE: Normal
    for (const QString& sheet : sheets) {
        boundSheetAt->push_back(out.size() + 4);  // where its stream offset goes
        out.record(0x0085, body([&](Stream& s) {
                       s.u32(0);  // patched once the sheet's place is known
                       s.u8(0);
                       s.u8(0);
                       s.u8(static_cast<quint8>(sheet.size()));
                       s.u8(0x01);
                       s.utf16(sheet);
                   }));
    }
}

// The sheets, written as their rows come: each opens with its BOF, its
// DIMENSIONS (patched when it ends) and WINDOW2, then a record a cell.
class SheetWriter {
  public:
    explicit SheetWriter(Spool& out) : out_(out) {}

    // Ends the sheet written before, if any, and starts one.
    void start() {
        end();
        starts_.push_back(out_.size());
        spoolRecord(out_, 0x0809, bof(0x0010));
        dimensionsAt_ = out_.size() + 4;
        spoolRecord(out_, 0x0200, dimensions(0, 0));
        spoolRecord(out_, 0x023E, body([](Stream& s) {  // WINDOW2
                        s.u16(0x06B6);
                        s.u16(0);
                        s.u16(0);
                        s.u32(64);
                        s.u16(0);
                        s.u16(0);
                        s.u32(0);
                    }));
        rows_ = 0;
        columns_ = 0;
        open_ = true;
    }
    quint32 rows() const { return rows_; }

    void row(const std::vector<Cell>& cells) {
        for (size_t c = 0; c < cells.size(); ++c) {
            const Cell& cell = cells[c];
            if (cell.kind == Cell::None) {
                continue;
            }
            const bool text = cell.kind == Cell::Text;
            spoolRecord(out_, text ? 0x00FD : 0x0203, body([&](Stream& s) {  // LABELSST, NUMBER
                            s.u16(static_cast<quint16>(rows_));
                            s.u16(static_cast<quint16>(c));
                            s.u16(cell.kind == Cell::Date ? kDateXf : kCellXf);
                            if (text) {
                                s.u32(cell.string);
                            } else {
                                s.f64(cell.number);
                            }
                        }));
        }
        columns_ = std::max(columns_, static_cast<quint16>(cells.size()));
        ++rows_;
    }

    void end() {
        if (!open_) {
            return;
        }
        spoolRecord(out_, 0x000A, {});
        out_.patch(dimensionsAt_, dimensions(rows_, columns_));
        open_ = false;
    }

    // Where each sheet starts in the spool.
    const std::vector<qint64>& starts() const { return starts_; }

  private:
    static QByteArray dimensions(quint32 rows, quint16 columns) {
        return body([&](Stream& s) {
            s.u32(0);
            s.u32(rows);
            s.u16(0);
            s.u16(columns);
            s.u16(0);
        });
    }

    Spool& out_;
    std::vector<qint64> starts_;
    qint64 dimensionsAt_ = 0;
    quint32 rows_ = 0;
    quint16 columns_ = 0;
    bool open_ = false;
};

// ---- Compound file -------------------------------------------------------

constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr int kSector = 512;
constexpr int kIdsPerSector = kSector / 4;

QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start,
                          quint32 size) {
    Stream s;
    s.utf16(name);
    s.u16(0);
    s.bytes().resize(64, '\0');
    s.u16(static_cast<quint16>((name.size() + 1) * 2));
    s.u8(type);
    s.u8(1);  // black
    s.u32(kFree);
    s.u32(kFree);
    s.u32(child);
    s.raw(QByteArray(16 + 4 + 16, '\0'));  // class id, state bits, two times
    s.u32(start);
    s.u32(size);
    s.u32(0);
    return s.bytes();
}

// The workbook stream in a compound file: the stream's sectors first, then
// the directory, the FAT and, for large files, the DIFAT. Laid out from the
// stream's size alone, so the stream can be copied in between.
class CompoundFile {
  public:
    explicit CompoundFile(qint64 streamSize) {
        // Smaller streams would belong in the mini stream.
        padded_ = (std::max<qint64>(streamSize, 4096) + kSector - 1) / kSector * kSector;
        streamSectors_ = static_cast<quint32>(padded_ / kSector);
        for (;;) {
            const quint32 total = streamSectors_ + 1 + fatSectors_ + difatSectors_;
            const quint32 neededFat = (total + kIdsPerSector - 1) / kIdsPerSector;
            const quint32 neededDifat =
                neededFat > 109 ? (neededFat - 109 + kIdsPerSector - 2) / (kIdsPerSector - 1) : 0;
            if (neededFat == fatSectors_ && neededDifat == difatSectors_) {
                break;
            }
            fatSectors_ = neededFat;
            difatSectors_ = neededDifat;
        }
    }

    // The stream's bytes padded to whole sectors.
    qint64 paddedStream() const { return padded_; }

    QByteArray header() const {
        Stream out;
        out.raw(QByteArray::fromHex("d0cf11e0a1b11ae1"));
        out.raw(QByteArray(16, '\0'));
        out.u16(0x003E);
        out.u16(0x0003);
        out.u16(0xFFFE);
        out.u16(9);
        out.u16(6);
        out.raw(QByteArray(6, '\0'));
        out.u32(0);
        out.u32(fatSectors_);
        out.u32(directorySector());
        out.u32(0);
        out.u32(4096);
        out.u32(kEndOfChain);
        out.u32(0);
        out.u32(difatSectors_ > 0 ? firstDifat() : kEndOfChain);
        out.u32(difatSectors_);
        for (quint32 i = 0; i < 109; ++i) {
            out.u32(i < fatSectors_ ? firstFat() + i : kFree);
        }
        return out.bytes();
    }

    // The directory, FAT and DIFAT after the stream, a block at a time.
    bool writeTail(QIODevice& file) const {
        QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
        directory +=
            directoryEntry(QStringLiteral("Workbook"), 2, kFree, 0, static_cast<quint32>(padded_));
        directory.resize(kSector, '\0');
        for (int unused = 2; unused < 4; ++unused) {  // empty entries have no siblings
            for (int at : {68, 72, 76}) {
                qToLittleEndian<quint32>(kFree, directory.data() + unused * 128 + at);
            }
        }
        Stream out;
        out.raw(directory);
        const auto written = [&] {
            const bool wrote = file.write(out.bytes()) == out.size();
            out.bytes().clear();
            return wrote;
        };
        const quint32 ids = fatSectors_ * kIdsPerSector;
        for (quint32 i = 0; i < ids; ++i) {
            out.u32(fatEntry(i));
            if (out.size() >= 64 * 1024 && !written()) {
                return false;
            }
        }
        for (quint32 d = 0; d < difatSectors_; ++d) {
            for (quint32 k = 0; k < kIdsPerSector - 1; ++k) {
                const quint32 fatIndex = 109 + d * (kIdsPerSector - 1) + k;
                out.u32(fatIndex < fatSectors_ ? firstFat() + fatIndex : kFree);
            }
            out.u32(d + 1 < difatSectors_ ? firstDifat() + d + 1 : kEndOfChain);
        }
        return written();
    }

  private:
    quint32 directorySector() const { return streamSectors_; }
    quint32 firstFat() const { return directorySector() + 1; }
    quint32 firstDifat() const { return firstFat() + fatSectors_; }
    quint32 fatEntry(quint32 i) const {
        if (i < streamSectors_) {
            return i + 1 < streamSectors_ ? i + 1 : kEndOfChain;
        }
        if (i == directorySector()) {
            return kEndOfChain;
        }
        if (i >= firstFat() && i < firstFat() + fatSectors_) {
            return kFatSector;
        }
        if (i >= firstDifat() && i < firstDifat() + difatSectors_) {
            return kDifatSector;
        }
        return kFree;
    }

    qint64 padded_ = 0;
    quint32 streamSectors_ = 0;
    quint32 fatSectors_ = 0;
    quint32 difatSectors_ = 0;
};

}  // namespace

bool writeWorkbook(const QString& path, const QString& sheet, const QStringList& header,
                   const RowSource& rows, int* cutCells, const KeepGoing& keepGoing,
                   QString* failure) {
    // The texts and the sheets go to spools as the rows come: memory holds
    // a row and a few blocks, whatever the number of rows.
    Spool texts;
    Spool cells;
    SharedStrings strings(texts);
    SheetWriter sheets(cells);
    QStringList names;
    const QString base = sheetName(sheet);
    int cut = 0;
    const auto textCell = [&](QString text) {
        if (text.size() > kMaxCellText) {
            // Cut whole characters: never half of a surrogate pair.
            text.truncate(text.at(kMaxCellText - 1).isHighSurrogate() ? kMaxCellText - 1
                                                                      : kMaxCellText);
            ++cut;
        }
        return Cell{Cell::Text, strings.index(text), 0};
    };
    const auto cellOf = [&](const QVariant& value) -> Cell {
        switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
                return {Cell::Number, 0, value.toDouble()};
            case QMetaType::QDate: {
                const QDate date = value.toDate();
                if (!date.isValid()) {
                    return {};
                }
                if (date < kFirstCountedDay) {
                    return textCell(date.toString(QStringLiteral("yyyy-MM-dd")));
                }
                return {Cell::Date, 0, static_cast<double>(kDayZero.daysTo(date))};
            }
            default: {
                const QString text = value.toString();
                return text.isEmpty() ? Cell{} : textCell(text);
            }
        }
    };
    std::vector<Cell> row;
    const auto startSheet = [&] {
        const QString suffix =
            names.isEmpty() ? QString() : QStringLiteral("(%1)").arg(names.size() + 1);
        names << base.left(31 - suffix.size()) + suffix;
        sheets.start();
        row.clear();
        for (const QString& caption : header) {
            row.push_back(cellOf(caption));
        }
        sheets.row(row);
    };
    startSheet();
    QVariantList values;
    for (qint64 read = 0; rows && rows(&values); ++read) {
        if (keepGoing && !keepGoing(read)) {
            return false;
        }
        if (sheets.rows() >= kRowsPerSheet) {
            startSheet();
        }
        row.clear();
        for (const QVariant& value : values) {
            row.push_back(cellOf(value));
        }
        sheets.row(row);
    }
    sheets.end();
    strings.finish();
    if (cutCells != nullptr) {
        *cutCells = cut;
    }
    const auto fail = [&](const QString& why) {
        if (failure != nullptr) {
            *failure = why;
        }
        return false;
    };
    if (texts.failed() || cells.failed()) {
        return fail(
            QString::fromLocal8Bit(::strerror(texts.failed() ? texts.error() : cells.error())));
    }

    // The workbook stream: the globals (each sheet's place in them), the
    // string table, their end, then the sheets.
    Stream globals;
    std::vector<qsizetype> boundSheetAt;
    writeGlobals(globals, names, &boundSheetAt);
    const qint64 sheetsAt = globals.size() + texts.size() + 4;
    for (size_t s = 0; s < boundSheetAt.size(); ++s) {
        qToLittleEndian<quint32>(static_cast<quint32>(sheetsAt + sheets.starts()[s]),
                                 globals.bytes().data() + boundSheetAt[s]);
    }
    const qint64 streamSize = sheetsAt + cells.size();
    const CompoundFile compound(streamSize);
    AtomicFile file(path);
    Stream end;
    end.record(0x000A, {});
    const QByteArray padding(static_cast<qsizetype>(compound.paddedStream() - streamSize), '\0');
    const bool written = file.open() && file.write(compound.header()) == kSector &&
                         file.write(globals.bytes()) == globals.size() && texts.copyTo(file) &&
                         file.write(end.bytes()) == end.size() && cells.copyTo(file) &&
                         file.write(padding) == padding.size() && compound.writeTail(file) &&
                         file.commit();
    return written || fail(file.errorString());
}

}  // namespace hv::excel
