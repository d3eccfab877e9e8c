#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "runtime/core/export.h"

namespace hv {

// GB18030 is the byte form of texts that cross a module library's exports and
// of the texts whose digests are stored. Every GBK character keeps its GBK
// bytes ("€" its single byte 0x80 too), so texts and digests made as GBK still
// match; every other character has bytes of its own.

// The text's bytes; none when the text holds an unpaired surrogate, which no
// encoding carries. Nothing is ever replaced by "?".
HV_API std::optional<QByteArray> toGb18030(const QString& text);
// Bytes that are not valid GB18030 (nor GBK) become U+FFFD.
HV_API QString fromGb18030(const QByteArray& bytes);

// Whether the text reaches the other side of an export whole: it has bytes,
// and holds no NUL, where a crossing text ends.
HV_API bool crossesExportsWhole(const QString& text);

}  // namespace hv
