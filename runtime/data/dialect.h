#pragma once

// The SQL that the modules write is Jet's; the file is SQLite's. The few
// places where the two differ in text are translated here; everything
// else that is Jet-only is a named operation of the data layer.

#include <QString>

#include "runtime/core/export.h"

namespace hv::data {

// Replaces every Jet date literal #y-m-d# outside quotes with 'YYYY-MM-DD'.
// false when a literal names no date or is not closed: the statement then
// fails as any malformed statement does.
HV_API bool translateJet(const QString& jet, QString* sqlite);

// What a SELECT looks like at its top level, enough to address its rows by
// the rowid of their one source table.
struct SelectShape {
    bool isSelect = false;
    // No DISTINCT, GROUP BY, HAVING, compound operator, or ORDER BY by column
    // number: the same FROM text with another select list yields the same rows
    // in the same order.
    bool keyable = false;
    // The text from the top-level FROM to the end.
    QString fromClause;
    bool ordered = false;  // has a top-level ORDER BY
    bool limited = false;  // has a top-level LIMIT
};

HV_API SelectShape analyseSelect(const QString& sql);

}  // namespace hv::data
