/*
 * Keeps a test-fixed date in a function-local static, which today() checks before the system
 * clock.
 */
#include "runtime/core/clock.h"

namespace hv {
namespace {

QDate& fixedToday() {
    static QDate date;
    return date;
}

}  // namespace

QDate today() {
    return fixedToday().isValid() ? fixedToday() : QDate::currentDate();
}

void setTodayForTests(const QDate& date) {
    fixedToday() = date;
}

}  // namespace hv
