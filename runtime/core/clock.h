#pragma once

#include <QDate>

#include "runtime/core/export.h"

namespace hv {

// Today's date; tests can fix it (an invalid date returns to the real one).
HV_API QDate today();
HV_API void setTodayForTests(const QDate& date);

}  // namespace hv
