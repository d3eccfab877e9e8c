/*
 * Opens a second SQLite connection of its own to the program's encrypted database file and runs
 * statements over it, failing the test through gtest when a step goes wrong. The constructor keys
 * the connection before anything reads the file. execute prepares, binds, steps to the end and
 * finalizes one statement at a time, and executeAll passes each text of a list through it with no
 * values.
 */
#include "tests/support/other_program.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace hv::test {

OtherProgram::OtherProgram(const QString& file, const QString& password) {
    const QByteArray path = file.toUtf8();
    const QByteArray key = password.toUtf8();
    // Without SQLITE_OPEN_CREATE a missing file fails here instead of being created empty.
    EXPECT_EQ(sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_key(db_, key.constData(), static_cast<int>(key.size())), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // A lock held by the program's own connection is waited on for up to 5000 ms instead of
    // failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 5000);
}

OtherProgram::~OtherProgram() {
    sqlite3_close(db_);
}

void OtherProgram::execute(const QString& sql, const QVariantList& params) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    // ASSERT returns from this function on failure, so nothing is bound or stepped on a null
    // statement.
    ASSERT_EQ(sqlite3_prepare_v2(db_, text.constData(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_) << " in " << text.constData();
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params[i];
        // "?" places count from 1, hence i + 1; any type not tested here, such as a double or a
        // date, is bound as its UTF-8 text.
        if (value.isNull()) {
            sqlite3_bind_null(statement, i + 1);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(statement, i + 1, value.toLongLong());
        } else if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which die at the end of this branch.
            sqlite3_bind_blob(statement, i + 1, bytes.constData(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT);
        } else {
            const QByteArray bytes = value.toString().toUtf8();
            sqlite3_bind_text(statement, i + 1, bytes.constData(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT);
        }
    }
    // Rows a query returns are stepped past and dropped; the loop stops at SQLITE_DONE or at an
    // error code, which the check below reports.
    int step = SQLITE_ROW;
    while (step == SQLITE_ROW) {
        step = sqlite3_step(statement);
    }
    EXPECT_EQ(step, SQLITE_DONE) << sqlite3_errmsg(db_) << " in " << text.constData();
    sqlite3_finalize(statement);
}

void OtherProgram::executeAll(const QStringList& statements) {
    for (const QString& sql : statements) {
        execute(sql);
    }
}

}  // namespace hv::test
