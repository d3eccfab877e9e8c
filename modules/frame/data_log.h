#pragma once

// Why a database step of a record module failed. The texts go to the
// logging category "halvorin.data" at info level, which is off by default:
// QT_LOGGING_RULES="halvorin.data.info=true" shows them on the standard
// error stream.

#include <QLoggingCategory>
#include <QString>

namespace hv::data {
class 数据库连接;
class 记录集;
}  // namespace hv::data

namespace hv::frame {

Q_DECLARE_LOGGING_CATEGORY(dataLog)

// Notes that `step` failed, with the last error of the set or connection it
// worked on.
void logFailure(const QString& step, const data::记录集& records);
void logFailure(const QString& step, const data::数据库连接& connection);

}  // namespace hv::frame
