#include "runtime/text/gb18030.h"

#include <iconv.h>
#include <QStringList>

#include <algorithm>
#include <cerrno>

namespace hv {
namespace {

// GBK writes "€" as the single byte 0x80; GB18030 has no such byte and writes
// it as A2 E3. The GBK form is kept so that digests made from GBK match.
constexpr char16_t kEuro = u'\u20AC';
constexpr char kGbkEuro = '\x80';

// Converts `in` with iconv. An input sequence the target lacks, or an invalid
// one, is handed to `onInvalid`, which appends what stands for it and answers
// how many bytes to skip, or 0 to give the conversion up.
template <typename OnInvalid>
std::optional<QByteArray> convert(const char* to, const char* from, const QByteArray& in,
                                  OnInvalid onInvalid) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    QByteArray out;
    out.reserve(in.size() * 2 + 4);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<qsizetype>(dst - buffer));
        if (rc != static_cast<size_t>(-1) || errno == E2BIG) {
            continue;
        }
        const size_t skip = std::min(onInvalid(out, static_cast<unsigned char>(*src)), srcLeft);
        if (skip == 0) {
            iconv_close(cd);
            return std::nullopt;
        }
        src += skip;
        srcLeft -= skip;
    }
    iconv_close(cd);
    return out;
}

std::optional<QByteArray> encodePiece(const QString& piece) {
    return convert("GB18030", "UTF-8", piece.toUtf8(),
                   [](QByteArray&, unsigned char) { return size_t{0}; });
}

}  // namespace

std::optional<QByteArray> toGb18030(const QString& text) {
    if (!text.isValidUtf16()) {
        return std::nullopt;
    }
    QByteArray out;
    const QStringList pieces = text.split(QChar(kEuro));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const std::optional<QByteArray> bytes = encodePiece(pieces[i]);
        if (!bytes) {
            return std::nullopt;
        }
        if (i > 0) {
            out.append(kGbkEuro);
        }
        out.append(*bytes);
    }
    return out;
}

QString fromGb18030(const QByteArray& bytes) {
    const auto decoded =
        convert("UTF-8", "GB18030", bytes, [](QByteArray& out, unsigned char lead) {
            out.append(lead == static_cast<unsigned char>(kGbkEuro)
                           ? QByteArrayLiteral("\xE2\x82\xAC")
                           : QByteArrayLiteral("\xEF\xBF\xBD"));
            return size_t{1};
        });
    return decoded ? QString::fromUtf8(*decoded) : QString();
}

bool crossesExportsWhole(const QString& text) {
    return !text.contains(QChar(u'\0')) && toGb18030(text).has_value();
}

}  // namespace hv
