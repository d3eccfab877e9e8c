/*
 * Runs one SELECT on the database a connection has open and steps through its rows with a single
 * statement, keeping all state in the Impl so that each open() starts afresh. When the query reads
 * one table and its text allows it, open() rewrites the select list to put that table's rowid in
 * front, and can replace the columns named in laterOnly with NULL; `offset` then shifts every
 * column read by one. bytesAt() reads a left-out column by rowid with one statement per column,
 * prepared on first use and reset after each read. next() drops the row statement at the end or on
 * failure.
 */
#include "runtime/data/row_stream.h"

#include <QStringList>
#include <vector>

#include "runtime/data/dialect.h"
#include "runtime/data/sqlite.h"

namespace hv::data {

struct RowStream::Impl {
    std::shared_ptr<Database> db;
    std::unique_ptr<Statement> rows;
    int offset = 0;  // 1 when the first column is the row's key
    QStringList names;
    QString table;
    // One entry per result column: the table column it comes from, or empty for a column that is
    // not a plain table column (an expression).
    QStringList origins;
    std::vector<std::unique_ptr<Statement>> byteReads;  // per column, made when first asked
    mutable std::string scratch;
};

RowStream::RowStream() : d_(std::make_unique<Impl>()) {}
RowStream::~RowStream() = default;

bool RowStream::open(数据库连接& connection, const QString& select, const QStringList& laterOnly) {
    // A new Impl drops any earlier statement, with its read lock, and the earlier per-column reads
    // and key.
    d_ = std::make_unique<Impl>();
    error_.clear();
    const auto state = connection.state();
    if (!state || !state->database) {
        error_ = QStringLiteral("数据库没有打开！");
        return false;
    }
    d_->db = state->database;
    QString sql;
    if (!translateJet(select, &sql)) {
        error_ = QStringLiteral("语句中的日期不是有效日期！");
        return false;
    }
    auto plain = std::make_unique<Statement>(*d_->db, sql);
    // A script with more than one statement, or a statement giving no columns, is refused.
    if (!plain->ok() || plain->hasTail() || plain->columnCount() == 0) {
        error_ = plain->failure(*d_->db);
        return false;
    }
    for (int i = 0; i < plain->columnCount(); ++i) {
        d_->names << plain->columnName(i);
        d_->origins << plain->originColumn(i);
    }
    const QString table = plain->sourceTable();
    // Rows of one table carry their key in front, for the photographs.
    const SelectShape shape = analyseSelect(sql);
    // The rewrite needs the text to end with the FROM clause the analysis found, so that the
    // select list is exactly the text between the first "SELECT" and that clause. Six is the
    // length of "SELECT": for "SELECT a,b FROM t" the list is " a,b ".
    if (!table.isEmpty() && shape.keyable && sql.endsWith(shape.fromClause)) {
        const qsizetype listEnd = sql.size() - shape.fromClause.size();
        const qsizetype listStart = sql.indexOf(QStringLiteral("SELECT"), 0, Qt::CaseInsensitive);
        if (listStart >= 0 && listStart + 6 <= listEnd) {
            QString list = sql.mid(listStart + 6, listEnd - listStart - 6);
            // The columns read later by key are left out of the rows: a
            // photograph's bytes are not read twice.
            QStringList columns;
            bool left = false;
            // Runs only when something is asked to be left out; one column without an origin
            // empties `columns`, so the check below fails and the list is kept as written.
            for (int i = 0; i < d_->names.size() && !laterOnly.isEmpty(); ++i) {
                if (d_->origins[i].isEmpty()) {
                    columns.clear();
                    break;
                }
                const bool later = laterOnly.contains(d_->names[i], Qt::CaseInsensitive);
                left = left || later;
                columns << (later ? QStringLiteral("NULL")
                                  : quoteIdentifier(table) + QLatin1Char('.') +
                                        quoteIdentifier(d_->origins[i]));
            }
            // The list is replaced only when at least one column was left out and every column
            // mapped to a table column.
            if (left && columns.size() == d_->names.size()) {
                list = QLatin1Char(' ') + columns.join(QLatin1Char(',')) + QLatin1Char(' ');
            }
            auto keyed = std::make_unique<Statement>(
                *d_->db, QStringLiteral("SELECT ") + quoteIdentifier(table) +
                             QStringLiteral(".rowid,") + list + shape.fromClause);
            // A keyed statement that does not prepare, or gives other than one extra column, is
            // dropped: the plain one is used with offset 0 and no table, so key() gives -1 and
            // bytesAt() gives nothing.
            if (keyed->ok() && keyed->columnCount() == plain->columnCount() + 1) {
                d_->rows = std::move(keyed);
                d_->offset = 1;
                d_->table = table;
            }
        }
    }
    if (!d_->rows) {
        d_->rows = std::move(plain);
    }
    d_->byteReads.resize(static_cast<size_t>(d_->names.size()));
    return true;
}

int RowStream::fieldIndex(const QString& name) const {
    return indexOfName(static_cast<int>(d_->names.size()), name,
                       [this](int i) -> const QString& { return d_->names[i]; });
}

bool RowStream::next() {
    if (!d_->rows) {
        return false;
    }
    if (d_->rows->step()) {
        return true;
    }
    // The end: the statement goes, and with it the read lock.
    const bool failed = d_->rows->failed();
    if (failed) {
        error_ = d_->db->engineError();
    }
    d_->rows.reset();
    return false;
}

bool RowStream::failed() const {
    return !error_.isEmpty();
}

std::string_view RowStream::utf8(int i) const {
    if (!d_->rows || i < 0 || i >= d_->names.size()) {
        return {};
    }
    // `offset` skips the rowid column when the rows carry one.
    return d_->rows->utf8(i + d_->offset, d_->scratch);
}

QByteArray RowStream::bytes(int i) const {
    if (!d_->rows || i < 0 || i >= d_->names.size()) {
        return {};
    }
    return d_->rows->value(i + d_->offset).toByteArray();
}

qint64 RowStream::key() const {
    return d_->rows && d_->offset == 1 ? d_->rows->int64(0) : -1;
}

QByteArray RowStream::bytesAt(qint64 key, int i) {
    // An empty table means the rows carry no key; a column without an origin has no table column
    // to read.
    if (d_->table.isEmpty() || key < 0 || i < 0 || i >= d_->names.size() ||
        d_->origins[i].isEmpty()) {
        return {};
    }
    std::unique_ptr<Statement>& read = d_->byteReads[static_cast<size_t>(i)];
    if (!read) {
        read = std::make_unique<Statement>(
            *d_->db, QStringLiteral("SELECT ") + quoteIdentifier(d_->origins[i]) +
                         QStringLiteral(" FROM ") + quoteIdentifier(d_->table) +
                         QStringLiteral(" WHERE rowid = ?"));
    }
    QByteArray bytes;
    // Any failure, or no row for the key, gives empty bytes without setting an error.
    if (read->ok() && read->bind({key}) && read->step()) {
        bytes = read->value(0).toByteArray();
    }
    // The statement stays prepared for the next key of this column.
    read->reset();  // lets the read lock go
    return bytes;
}

}  // namespace hv::data
