#pragma once

// The SQL functions every open database file offers, beside SQLite's own.

struct sqlite3;

namespace hv::data {

// exact_sum(x): the exact decimal sum of the values that are numbers
// (Decimal::parse: any size, blanks around), as text; NULL over no rows.
inline constexpr const char* kExactSum = "exact_sum";
// not_numbers(x): how many values exact_sum(x) leaves out (texts that are no
// number, NULLs, bytes).
inline constexpr const char* kNotNumbers = "not_numbers";
// date_of_text(x): the day a stored date text names, as YYYY-MM-DD; NULL for
// a text that names none.
inline constexpr const char* kDateOfText = "date_of_text";

// Registers them on a newly opened handle.
bool registerFunctions(sqlite3* db);

}  // namespace hv::data
