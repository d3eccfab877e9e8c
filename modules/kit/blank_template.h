#pragma once

#include <QByteArray>

namespace hv::kit {

// The empty database that the list export writes as db.tmp, packed: tag
// 0D 0F 3E 03, the unpacked length (32-bit little-endian), a zlib stream.
extern const unsigned char kBlankDatabaseTemplate[];
extern const unsigned long kBlankDatabaseTemplateSize;

// The unpacked database; empty when the block is damaged.
QByteArray unpackBlankDatabaseTemplate();

}  // namespace hv::kit
