#include "runtime/text/gbk.h"

#include <iconv.h>

#include <cerrno>

namespace hv {
namespace {

// Converts `in` between encodings; an input sequence the target lacks, or an
// invalid one, is replaced by `replacement` (already in the target encoding)
// and conversion goes on after it.
QByteArray convert(const char* to, const char* from, const QByteArray& in,
                   const QByteArray& replacement, int invalidWidth) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return {};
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
        // EILSEQ or EINVAL: skip one unit of input and put the replacement.
        out.append(replacement);
        size_t skip = 1;
        if (invalidWidth == 0) {  // UTF-8 input: skip the whole character
            const auto lead = static_cast<unsigned char>(*src);
            skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        }
        skip = std::min(skip, srcLeft);
        src += skip;
        srcLeft -= skip;
    }
    iconv_close(cd);
    return out;
}

}  // namespace

QByteArray toGbk(const QString& text) {
    return convert("GBK", "UTF-8", text.toUtf8(), QByteArrayLiteral("?"), 0);
}

QString fromGbk(const QByteArray& bytes) {
    return QString::fromUtf8(convert("UTF-8", "GBK", bytes, QByteArrayLiteral("\xEF\xBF\xBD"), 1));
}

}  // namespace hv
