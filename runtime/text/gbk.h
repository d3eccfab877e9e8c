#pragma once

#include <QByteArray>
#include <QString>

#include "runtime/core/export.h"

namespace hv {

// GBK (code page 936) is the byte form of texts that cross a module library's
// exports and of the texts whose digests are stored. A character GBK lacks
// becomes "?".
HV_API QByteArray toGbk(const QString& text);
// Bytes that are not valid GBK become U+FFFD.
HV_API QString fromGbk(const QByteArray& bytes);

}  // namespace hv
