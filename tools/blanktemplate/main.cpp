// Writes the source of the empty-database template: an empty database file
// (no password), packed as tag 0D 0F 3E 03, the unpacked length (32-bit
// little-endian) and a zlib stream.
//
//   blanktemplate <out.cpp>

#include <zlib.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "runtime/data/schema.h"

// Returns 1 if the argument count is wrong, the database cannot be made, the result lacks the
// plain header, or the output cannot be opened, and 0 once the source is written.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: blanktemplate <out.cpp>\n");
        return 1;
    }
    // The temporary folder and the blank.db inside it are removed when dir goes out of scope, so
    // every return path leaves nothing behind.
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/blank.db");
    QString error;
    if (!hv::data::createDatabaseFile(path, QString(), {QStringLiteral("PRAGMA user_version = 1")},
                                      &error)) {
        std::fprintf(stderr, "blanktemplate: %s\n", qPrintable(error));
        return 1;
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray database = file.readAll();
    // The empty password passed above should give an unkeyed file, so its first bytes must be the
    // standard SQLite header text.
    if (!database.startsWith("SQLite format 3")) {
        std::fprintf(stderr, "blanktemplate: the blank database is not a plain database file\n");
        return 1;
    }
    // compressBound gives the worst-case packed size for the buffer. compress2 writes the real
    // size back into packedSize, which the resize below uses to trim the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(database.size()));
    QByteArray packed(static_cast<qsizetype>(packedSize), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(database.constData()),
              static_cast<uLong>(database.size()), Z_BEST_COMPRESSION);
    packed.resize(static_cast<qsizetype>(packedSize));
    QByteArray block = QByteArray::fromHex("0d0f3e03");
    const auto length = static_cast<quint32>(database.size());
    // The length goes out least significant byte first, so 8192 (0x2000) appends 00 20 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        block.append(static_cast<char>((length >> shift) & 0xFF));
    }
    block.append(packed);

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "blanktemplate: cannot write %s\n", argv[1]);
        return 1;
    }
    out.write("// Made by tools/blanktemplate: the packed empty database.\n");
    out.write("#include \"modules/kit/blank_template.h\"\n\n");
    out.write("namespace hv::kit {\n\nconst unsigned char kBlankDatabaseTemplate[] = {");
    // Each byte is written as a decimal number, sixteen to a row. The break before index 0 puts
    // the first row on its own line, and C++ accepts the comma after the last element.
    for (qsizetype i = 0; i < block.size(); ++i) {
        out.write(i % 16 == 0 ? "\n    " : " ");
        out.write(QByteArray::number(static_cast<unsigned char>(block[i])) + ",");
    }
    out.write(
        "\n};\n\nconst unsigned long kBlankDatabaseTemplateSize = sizeof "
        "kBlankDatabaseTemplate;\n\n}  // "
        "namespace hv::kit\n");
    return 0;
}
