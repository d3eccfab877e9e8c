#include "runtime/data/functions.h"

#include <sqlite3.h>

#include <QDate>
#include <string_view>

#include "runtime/text/dates.h"
#include "runtime/text/decimal.h"

namespace hv::data {
namespace {

std::string_view textOf(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return {text, static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

// What exact_sum and not_numbers gather over their rows: a number is an
// integer, or a text (a real in its text form) that Decimal reads; the rest
// (texts that are no number, NULLs, bytes) is left out.
struct ExactSum {
    DecimalSum sum;
    qint64 notNumbers = 0;

    void add(sqlite3_value* value) {
        const int type = sqlite3_value_type(value);
        if (type == SQLITE_INTEGER) {
            sum.add(static_cast<std::int64_t>(sqlite3_value_int64(value)));
        } else if (type == SQLITE_TEXT || type == SQLITE_FLOAT) {
            sum.add(textOf(value));
        }
    }

    void count(sqlite3_value* value) {
        const int type = sqlite3_value_type(value);
        if (type == SQLITE_TEXT || type == SQLITE_FLOAT) {
            notNumbers += Decimal::isNumber(textOf(value)) ? 0 : 1;
        } else if (type != SQLITE_INTEGER) {
            ++notNumbers;
        }
    }
};

// The aggregate's state lives on the heap; the engine keeps its address.
ExactSum* stateOf(sqlite3_context* context, bool create) {
    auto** slot = static_cast<ExactSum**>(
        sqlite3_aggregate_context(context, create ? static_cast<int>(sizeof(ExactSum*)) : 0));
    if (slot == nullptr) {
        return nullptr;
    }
    if (*slot == nullptr && create) {
        *slot = new ExactSum;
    }
    return *slot;
}

void exactSumStep(sqlite3_context* context, int /*count*/, sqlite3_value** values) {
    if (ExactSum* state = stateOf(context, true)) {
        state->add(values[0]);
    } else {
        sqlite3_result_error_nomem(context);
    }
}

void notNumbersStep(sqlite3_context* context, int /*count*/, sqlite3_value** values) {
    if (ExactSum* state = stateOf(context, true)) {
        state->count(values[0]);
    } else {
        sqlite3_result_error_nomem(context);
    }
}

// The exact sum as text ("0.30"); NULL over no rows, as sum() gives.
void exactSumFinal(sqlite3_context* context) {
    ExactSum* state = stateOf(context, false);
    if (state == nullptr) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray text = state->sum.total().text().toLatin1();
    sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    delete state;
}

// How many values exact_sum leaves out: texts that are no number, NULLs
// and bytes.
void notNumbersFinal(sqlite3_context* context) {
    ExactSum* state = stateOf(context, false);
    sqlite3_result_int64(context, state == nullptr ? 0 : state->notNumbers);
    delete state;
}

// date_of_text(x): the date a stored text names ("2009年11月8日",
// "2009-11-8", "2009/11/8"), as YYYY-MM-DD so that texts compare as the
// dates; NULL for a text that names no day.
void dateOfText(sqlite3_context* context, int /*count*/, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) != SQLITE_TEXT) {
        sqlite3_result_null(context);
        return;
    }
    const QDate date = parseDateText(textOf(values[0]));
    if (!date.isValid()) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray iso = isoDateText(date).toLatin1();
    sqlite3_result_text(context, iso.constData(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
}

}  // namespace

bool registerFunctions(sqlite3* db) {
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function_v2(db, kExactSum, 1, kFlags, nullptr, nullptr, exactSumStep,
                                      exactSumFinal, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, kNotNumbers, 1, kFlags, nullptr, nullptr, notNumbersStep,
                                      notNumbersFinal, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, kDateOfText, 1, kFlags, nullptr, dateOfText, nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
}

}  // namespace hv::data
