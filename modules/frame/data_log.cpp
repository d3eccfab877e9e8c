/*
 * Writes a failed database step's name and the last error of the record set or connection it used
 * to the "halvorin.data" category, at info level.
 */
#include "modules/frame/data_log.h"

#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"

namespace hv::frame {

Q_LOGGING_CATEGORY(dataLog, "halvorin.data", QtWarningMsg)

void logFailure(const QString& step, const data::记录集& records) {
    qCInfo(dataLog).noquote() << step << "failed:" << records.lastError();
}

void logFailure(const QString& step, const data::数据库连接& connection) {
    qCInfo(dataLog).noquote() << step << "failed:" << connection.lastError();
}

}  // namespace hv::frame
