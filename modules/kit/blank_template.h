#pragma once

#include <QByteArray>

namespace hv::kit {

// The empty database that the list export writes as db.tmp, packed: tag
// 0D 0F 3E 03, the unpacked length (32-bit little-endian), a zlib stream.
extern const unsigned char k空白数据库模板[];
extern const unsigned long k空白数据库模板长度;

// The unpacked database; empty when the block is damaged.
QByteArray 解开空白数据库模板();

}  // namespace hv::kit
