#include "runtime/excel/workbook.h"

#include <QDate>
#include <QFile>
#include <QHash>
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

// The shared string table: every distinct text once, written as an SST
// record and its CONTINUE records. A string may be cut between records;
// the part after the cut starts with its option byte again.
class SharedStrings {
  public:
    quint32 index(const QString& text) {
        ++references_;
        const auto found = indexes_.constFind(text);
        if (found != indexes_.constEnd()) {
            return found.value();
        }
        const auto next = static_cast<quint32>(texts_.size());
        indexes_.insert(text, next);
        texts_.append(text);
        return next;
    }

    void write(Stream& out) const {
        std::vector<QByteArray> records(1);
        Stream head;
        head.u32(references_);
        head.u32(static_cast<quint32>(texts_.size()));
        records.back() = head.bytes();
        for (const QString& text : texts_) {
            if (records.back().size() + 4 > kMaxRecordData) {  // header and one character
                records.emplace_back();
            }
            Stream header;
            header.u16(static_cast<quint16>(text.size()));
            header.u8(0x01);  // 16-bit characters
            records.back().append(header.bytes());
            qsizetype done = 0;
            while (done < text.size()) {
                qsizetype room = (kMaxRecordData - records.back().size()) / 2;
                if (room == 0) {
                    records.emplace_back(QByteArray(1, '\x01'));
                    room = (kMaxRecordData - 1) / 2;
                }
                const qsizetype take = std::min(room, text.size() - done);
                Stream chars;
                chars.utf16(text.mid(done, take));
                records.back().append(chars.bytes());
                done += take;
            }
        }
        for (size_t r = 0; r < records.size(); ++r) {
            out.record(r == 0 ? 0x00FC : 0x003C, records[r]);
        }
    }

  private:
    QHash<QString, quint32> indexes_;
    QStringList texts_;
    quint32 references_ = 0;
};

// A cell of a sheet: a shared string's index, or a number shown as a number
// or as a date.
struct Cell {
    enum Kind : quint8 { None, Text, Number, Date } kind = None;
    quint32 string = 0;
    double number = 0;
};

struct SheetCells {
    QString name;
    std::vector<std::vector<Cell>> rows;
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

void writeGlobals(Stream& out, const std::vector<SheetCells>& sheets,
                  std::vector<qsizetype>* boundSheetAt) {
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
    for (const SheetCells& sheet : sheets) {
        boundSheetAt->push_back(out.size() + 4);  // where its stream offset goes
        out.record(0x0085, body([&](Stream& s) {
                       s.u32(0);  // patched once the sheet's place is known
                       s.u8(0);
                       s.u8(0);
                       s.u8(static_cast<quint8>(sheet.name.size()));
                       s.u8(0x01);
                       s.utf16(sheet.name);
                   }));
    }
}

void writeSheet(Stream& out, const SheetCells& sheet) {
    out.record(0x0809, bof(0x0010));
    quint16 columns = 0;
    for (const auto& row : sheet.rows) {
        columns = std::max(columns, static_cast<quint16>(row.size()));
    }
    out.record(0x0200, body([&](Stream& s) {  // DIMENSIONS
                   s.u32(0);
                   s.u32(static_cast<quint32>(sheet.rows.size()));
                   s.u16(0);
                   s.u16(columns);
                   s.u16(0);
               }));
    out.record(0x023E, body([](Stream& s) {  // WINDOW2
                   s.u16(0x06B6);
                   s.u16(0);
                   s.u16(0);
                   s.u32(64);
                   s.u16(0);
                   s.u16(0);
                   s.u32(0);
               }));
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        for (size_t c = 0; c < sheet.rows[r].size(); ++c) {
            const Cell& cell = sheet.rows[r][c];
            if (cell.kind == Cell::None) {
                continue;
            }
            const bool text = cell.kind == Cell::Text;
            out.record(text ? 0x00FD : 0x0203, body([&](Stream& s) {  // LABELSST, NUMBER
                           s.u16(static_cast<quint16>(r));
                           s.u16(static_cast<quint16>(c));
                           s.u16(cell.kind == Cell::Date ? kDateXf : kCellXf);
                           if (text) {
                               s.u32(cell.string);
                           } else {
                               s.f64(cell.number);
                           }
                       }));
        }
    }
    out.record(0x000A, {});
}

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
// the directory, the FAT and, for large files, the DIFAT.
QByteArray compoundFile(QByteArray workbook) {
    if (workbook.size() < 4096) {
        workbook.resize(4096, '\0');  // smaller streams would belong in the mini stream
    }
    workbook.resize((workbook.size() + kSector - 1) / kSector * kSector, '\0');
    const quint32 streamSectors = static_cast<quint32>(workbook.size() / kSector);
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;
    for (;;) {
        const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
        const quint32 neededFat = (total + kIdsPerSector - 1) / kIdsPerSector;
        const quint32 neededDifat =
            neededFat > 109 ? (neededFat - 109 + kIdsPerSector - 2) / (kIdsPerSector - 1) : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors) {
            break;
        }
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    const quint32 directorySector = streamSectors;
    const quint32 firstFat = directorySector + 1;
    const quint32 firstDifat = firstFat + fatSectors;

    std::vector<quint32> fat(static_cast<size_t>(fatSectors) * kIdsPerSector, kFree);
    for (quint32 i = 0; i < streamSectors; ++i) {
        fat[i] = i + 1 < streamSectors ? i + 1 : kEndOfChain;
    }
    fat[directorySector] = kEndOfChain;
    for (quint32 i = 0; i < fatSectors; ++i) {
        fat[firstFat + i] = kFatSector;
    }
    for (quint32 i = 0; i < difatSectors; ++i) {
        fat[firstDifat + i] = kDifatSector;
    }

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
    out.u32(fatSectors);
    out.u32(directorySector);
    out.u32(0);
    out.u32(4096);
    out.u32(kEndOfChain);
    out.u32(0);
    out.u32(difatSectors > 0 ? firstDifat : kEndOfChain);
    out.u32(difatSectors);
    for (quint32 i = 0; i < 109; ++i) {
        out.u32(i < fatSectors ? firstFat + i : kFree);
    }
    out.raw(workbook);
    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    directory += directoryEntry(QStringLiteral("Workbook"), 2, kFree, 0,
                                static_cast<quint32>(workbook.size()));
    directory.resize(kSector, '\0');
    for (int unused = 2; unused < 4; ++unused) {  // empty entries have no siblings
        for (int at : {68, 72, 76}) {
            qToLittleEndian<quint32>(kFree, directory.data() + unused * 128 + at);
        }
    }
    out.raw(directory);
    for (quint32 id : fat) {
        out.u32(id);
    }
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 k = 0; k < kIdsPerSector - 1; ++k) {
            const quint32 fatIndex = 109 + d * (kIdsPerSector - 1) + k;
            out.u32(fatIndex < fatSectors ? firstFat + fatIndex : kFree);
        }
        out.u32(d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
    }
    return out.bytes();
}

}  // namespace

bool writeWorkbook(const QString& path, const QString& sheet, const QStringList& header,
                   const RowSource& rows, int* cutCells, const KeepGoing& keepGoing,
                   QString* failure) {
    SharedStrings strings;
    std::vector<SheetCells> sheets;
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
    const auto startSheet = [&] {
        const QString suffix =
            sheets.empty() ? QString() : QStringLiteral("(%1)").arg(sheets.size() + 1);
        sheets.push_back({base.left(31 - suffix.size()) + suffix, {}});
        std::vector<Cell>& cells = sheets.back().rows.emplace_back();
        for (const QString& caption : header) {
            cells.push_back(cellOf(caption));
        }
    };
    startSheet();
    QVariantList row;
    for (qint64 read = 0; rows && rows(&row); ++read) {
        if (keepGoing && !keepGoing(read)) {
            return false;
        }
        if (sheets.back().rows.size() >= kRowsPerSheet) {
            startSheet();
        }
        std::vector<Cell>& cells = sheets.back().rows.emplace_back();
        cells.reserve(static_cast<size_t>(row.size()));
        for (const QVariant& value : row) {
            cells.push_back(cellOf(value));
        }
    }
    if (cutCells != nullptr) {
        *cutCells = cut;
    }

    Stream stream;
    std::vector<qsizetype> boundSheetAt;
    writeGlobals(stream, sheets, &boundSheetAt);
    strings.write(stream);
    stream.record(0x000A, {});
    for (size_t s = 0; s < sheets.size(); ++s) {
        qToLittleEndian<quint32>(static_cast<quint32>(stream.size()),
                                 stream.bytes().data() + boundSheetAt[s]);
        writeSheet(stream, sheets[s]);
    }

    const QByteArray bytes = compoundFile(stream.bytes());
    AtomicFile file(path);
    if (file.open() && file.write(bytes) == bytes.size() && file.commit()) {
        return true;
    }
    if (failure != nullptr) {
        *failure = file.errorString();
    }
    return false;
}

}  // namespace hv::excel
