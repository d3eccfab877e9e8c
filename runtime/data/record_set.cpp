/*
 * Implements the record set, a cursor over a table or query result that can be read, moved and,
 * when its rows come from one source table, written back. At open, loadFields prepares the
 * statement and calls analyseSelect. A keyable select over one source table becomes a keyed set
 * that holds only rowids in RowKeys and reads rows in windows of up to 64 through one prepared IN
 * query. Any other result is read whole into rows and cannot be written. Sets made with openRows
 * share keys, rows and first-read fingerprints with their source. Writes gather in pending and are
 * stored as one INSERT or UPDATE by rowid on a move, an add or an update.
 */
#include "runtime/data/record_set.h"

#include <QCryptographicHash>
#include <QStringList>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/data/dialect.h"
#include "runtime/data/row_keys.h"
#include "runtime/data/sqlite.h"
#include "runtime/text/dates.h"

namespace hv::data {
namespace {

// Rows read together when rows are visited in turn.
constexpr int kWindow = 64;

// The error for a write, delete or reread with no current record, and for an update whose row
// another connection deleted.
const QString kNoRecord = QStringLiteral("没有当前记录！");
const QString kRecordGone = QStringLiteral("记录已被删除！");

struct Field {
    QString name;    // as the result names it
    // Generated SQL names the column through this, and loadTypes matches it to the table's
    // declared columns. That call alone sets type, so a set that is not keyed keeps Text.
    QString origin;  // the source table's column (keyed sets)
    FieldKind type = FieldKind::Text;
};

// The value to store for `value` in a field of `type`, or nothing when the
// field's type refuses it.
std::optional<QVariant> storedValue(FieldKind type, const QVariant& value) {
    // A null value is stored as NULL whatever the field's type.
    if (value.isNull()) {
        return QVariant();
    }
    const int id = value.typeId();
    // An invalid QDate is refused for every field type before the switch.
    if (id == QMetaType::QDate && !value.toDate().isValid()) {
        return std::nullopt;  // no date at all
    }
    switch (type) {
        case FieldKind::Number:
        case FieldKind::Counter: {
            // Integers pass as they are, and texts are trimmed and read. " 42 " gives 42, "3.0"
            // gives 3 through the double path, and "3.5" is refused. A double or any other type is
            // refused.
            if (id == QMetaType::LongLong || id == QMetaType::Int) {
                return value;
            }
            if (id != QMetaType::QString) {
                return std::nullopt;
            }
            const QString text = value.toString().trimmed();
            bool ok = false;
            const qint64 whole = text.toLongLong(&ok);
            if (ok) {
                return QVariant::fromValue(whole);
            }
            const double real = text.toDouble(&ok);
            // The bound keeps the cast to qint64 within range.
            if (ok && std::isfinite(real) && real == std::trunc(real) && std::fabs(real) < 9e18) {
                return QVariant::fromValue(static_cast<qint64>(real));
            }
            return std::nullopt;
        }
        case FieldKind::Date: {
            const QDate date = id == QMetaType::QDate     ? value.toDate()
                               : id == QMetaType::QString ? parseDateText(value.toString())
                                                          : QDate();
            if (!date.isValid()) {
                return std::nullopt;
            }
            return isoDateText(date);
        }
        case FieldKind::Bytes:
            if (id == QMetaType::QByteArray) {
                return value;
            }
            if (id == QMetaType::QString) {
                // A text stored in a byte field becomes its UTF-8 bytes.
                return value.toString().toUtf8();
            }
            return std::nullopt;
        case FieldKind::Text:
            // A text field accepts any value: a date as ISO text, bytes decoded as UTF-8, anything
            // else through toString.
            if (id == QMetaType::QDate) {
                return isoDateText(value.toDate());
            }
            if (id == QMetaType::QByteArray) {
                return QString::fromUtf8(value.toByteArray());
            }
            return value.toString();
    }
    return std::nullopt;
}

// Whether a FROM clause names `table` alone: "FROM t", the name bare or
// quoted, nothing after it.
bool namesOnly(const QString& fromClause, const QString& table) {
    // For example "FROM [Stock];" names Stock alone, while "FROM Stock WHERE qty>0" does not.
    QString rest = fromClause.trimmed();
    if (rest.endsWith(QLatin1Char(';'))) {
        rest.chop(1);
    }
    rest = rest.trimmed();
    if (!rest.startsWith(QLatin1String("from"), Qt::CaseInsensitive) || table.isEmpty()) {
        return false;
    }
    rest = rest.mid(4).trimmed();
    // The table name matches in the form quoteIdentifier gives, in brackets, in backquotes, or
    // bare, compared without regard to case.
    for (const QString& name : {quoteIdentifier(table), QLatin1Char('[') + table + QLatin1Char(']'),
                                QLatin1Char('`') + table + QLatin1Char('`'), table}) {
        if (rest.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// NULL and bytes read as empty text. A double is given 15 significant digits, so 0.1+0.2 reads
// "0.3".
QString textOf(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::QByteArray:
            return {};
        case QMetaType::Double:
            return QString::number(value.toDouble(), 'g', 15);
        case QMetaType::QDate:
            return isoDateText(value.toDate());
        default:
            return value.toString();
    }
}

// A double is rounded to the nearest whole number, with halves away from zero, so 2.5 gives 3. A
// text is read first as a whole number and then as a real. Anything else gives 0.
qint64 integerOf(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            return value.toLongLong();
        case QMetaType::Double:
            return std::isfinite(value.toDouble()) ? std::llround(value.toDouble()) : 0;
        case QMetaType::QString: {
            const QString text = value.toString().trimmed();
            bool ok = false;
            const qint64 whole = text.toLongLong(&ok);
            if (ok) {
                return whole;
            }
            const double real = text.toDouble(&ok);
            return ok && std::isfinite(real) ? std::llround(real) : 0;
        }
        default:
            return 0;
    }
}

// A record's values in a short form: equal exactly when every value is, of
// the same type (a photograph stands as the digest read in its place).
QByteArray fingerprintOf(const QVariantList& row) {
    // Each value is hashed as a type tag, an 8-byte length and its bytes. So ("ab","c") differs
    // from ("a","bc"), and the integer 1 differs from the text "1".
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto add = [&hash](char type, QByteArrayView bytes) {
        const qint64 size = bytes.size();
        hash.addData(QByteArrayView(&type, 1));
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
        hash.addData(bytes);
    };
    for (const QVariant& value : row) {
        switch (value.typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int: {
                const qint64 whole = value.toLongLong();
                add('i', QByteArrayView(reinterpret_cast<const char*>(&whole), sizeof whole));
                break;
            }
            case QMetaType::Double: {
                const double real = value.toDouble();
                add('r', QByteArrayView(reinterpret_cast<const char*>(&real), sizeof real));
                break;
            }
            case QMetaType::QString:
                add('t', value.toString().toUtf8());
                break;
            case QMetaType::QByteArray:
                add('b', value.toByteArray());
                break;
            default:
                // Nulls, dates and other types are hashed through their text, with 'n' or 'o'
                // telling a null from a value.
                add(value.isNull() ? 'n' : 'o', textOf(value).toUtf8());
                break;
        }
    }
    return hash.result();
}

}  // namespace

bool storesText(FieldKind kind, const QString& text) {
    // Whether a text could be stored in a field of that kind, by the same rules a store applies.
    return storedValue(kind, text).has_value();
}

struct 记录集::Impl {
    std::shared_ptr<数据库连接::State> connection;
    std::shared_ptr<Database> db;
    bool open = false;
    // Compared with the database's current generation: once the file is rebuilt, current() is
    // false and the set behaves as closed.
    quint64 generation = 0;  // the file's rebuilds when opened
    QString error;
    // What the set was opened on, for requery().
    QString openedText;
    OpenKind openedKind = OpenKind::Table;
    QVariantList openedParams;
    // Rows counted at open were gone when read; why the last read failed.
    mutable bool rowsGone = false;
    mutable QString readFailure;

    std::vector<Field> fields;
    // Keyed sets: the source table and its rows' rowids in result order,
    // shared with the sets opened on the same rows until one changes them.
    bool keyed = false;
    QString table;
    // Starts as an empty RowKeys, so a fresh set counts 0 rows.
    std::shared_ptr<RowKeys> keys = std::make_shared<RowKeys>(std::vector<qint64>());
    // The non-byte fields of the rows around the current one, read together.
    std::unique_ptr<Statement> rowQuery;
    // One single-row statement per byte field, by field index, prepared when that field is first
    // read.
    mutable std::map<int, std::unique_ptr<Statement>> byteQueries;
    // Holds the rows of the last window by rowid. It is cleared before each read and after each
    // store or delete, so a later read sees the file.
    mutable std::unordered_map<qint64, QVariantList> window;
    // Held (holdRowsAsRead): each record's fingerprint as first read, by
    // rowid, shared with the sets opened on the same rows.
    std::shared_ptr<std::unordered_map<qint64, QByteArray>> firstReads;
    // Where the next read in turn would start: a row read there brings the
    // rows that follow it too, a row reached by a jump comes alone.
    mutable qint64 nextInTurn = 0;
    // Other sets: every row, read at open.
    std::shared_ptr<std::vector<QVariantList>> rows = std::make_shared<std::vector<QVariantList>>();

    qint64 pos = 0;
    bool currentDeleted = false;
    bool adding = false;
    qint64 posBeforeAdd = 0;
    std::map<int, QVariant> pending;
    bool pendingRefused = false;  // a write named no field of this set

    qint64 count() const { return keyed ? keys->size() : static_cast<qint64>(rows->size()); }
    // May read the rowids around the position (see RowKeys).
    qint64 rowidAt(qint64 position) const { return keys->at(position); }
    // The rowids to change, no longer shared with another set.
    RowKeys& ownKeys() {
        // Copy on write: a set opened with openRows may share these keys, and an add or delete
        // here must not move the other set's positions.
        if (keys.use_count() > 1) {
            keys = std::make_shared<RowKeys>(*keys);
        }
        return *keys;
    }
    bool current() const { return open && db->generation() == generation; }
    // A record exists only for a current set, at a position from 0 to count-1, and not just after
    // the record there was deleted.
    bool onRecord() const { return current() && !currentDeleted && pos >= 0 && pos < count(); }

    void reset() {
        // Statements before the file they were prepared on: a file does not
        // close while statements on it live.
        rowQuery.reset();
        byteQueries.clear();
        // The bound connection survives the reset, so a closed set can be opened again with
        // open().
        std::shared_ptr<数据库连接::State> bound = std::move(connection);
        *this = Impl();
        connection = std::move(bound);
    }

    // The end of a failed open: nothing open, and why.
    bool failOpen(const QString& why) {
        reset();
        error = why;
        return false;
    }
    bool opened() {
        open = true;
        pos = 0;
        return true;
    }

    int indexOf(const FieldRef& ref) const {
        if (!ref.byName()) {
            // An index reference outside the fields gives -1, as does a name that indexOfName does
            // not find among the field names.
            return ref.index() >= 0 && ref.index() < static_cast<int>(fields.size()) ? ref.index()
                                                                                     : -1;
        }
        return indexOfName(
            static_cast<int>(fields.size()), ref.name(),
            [this](int i) -> const QString& { return fields[static_cast<size_t>(i)].name; });
    }

    bool loadFields(const QString& sql, const QVariantList& params, Statement& statement) {
        // The statement is refused when text follows its first statement, when the values fail to
        // bind, or when it returns no columns.
        if (!statement.ok() || statement.hasTail() || !statement.bind(params) ||
            statement.columnCount() == 0) {
            return false;
        }
        for (int i = 0; i < statement.columnCount(); ++i) {
            fields.push_back({statement.columnName(i), statement.originColumn(i), FieldKind::Text});
        }
        const QString source = statement.sourceTable();
        const SelectShape shape = analyseSelect(sql);
        // Only an unparameterised, unordered, unlimited select of the bare table may count its
        // rows without listing rowids first.
        const bool wholeTable = params.isEmpty() && !shape.ordered && !shape.limited &&
                                namesOnly(shape.fromClause, source);
        if (!source.isEmpty() && shape.keyable && openKeyed(source, shape, params, wholeTable)) {
            return true;
        }
        // When the rows cannot be keyed, every row is read now and the set cannot be written.
        return readAll(statement);
    }

    bool readAll(Statement& statement) {
        keyed = false;
        auto read = std::make_shared<std::vector<QVariantList>>();
        while (statement.step()) {
            QVariantList row;
            row.reserve(static_cast<qsizetype>(fields.size()));
            for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
                row.append(statement.value(i));
            }
            read->push_back(std::move(row));
        }
        rows = std::move(read);
        // A failed step after some rows still fails the open, although the rows read so far are
        // kept.
        return !statement.failed();
    }

    // Addresses the rows of the select by the rowids of `source`: those of
    // a whole table are counted now and read as positions are asked for.
    bool openKeyed(const QString& source, const SelectShape& shape, const QVariantList& params,
                   bool wholeTable) {
        if (wholeTable && loadTypes(source)) {
            // This path works only when every field maps to a column of the table. Otherwise the
            // rowid list is built below.
            if (std::shared_ptr<RowKeys> counted = RowKeys::ofTable(db, source)) {
                if (!prepareRowQuery(source)) {
                    return false;
                }
                keyed = true;
                table = source;
                keys = std::move(counted);
                return true;
            }
        }
        std::unique_ptr<Statement> ids;
        // The bare rowid is tried first. The name qualified by the table is the fallback for a
        // FROM clause where the bare form does not prepare or bind.
        for (const QString& column :
             {QStringLiteral("rowid"), quoteIdentifier(source) + QStringLiteral(".rowid")}) {
            ids = std::make_unique<Statement>(
                *db, QStringLiteral("SELECT ") + column + QLatin1Char(' ') + shape.fromClause);
            if (ids->ok() && ids->bind(params)) {
                break;
            }
            ids.reset();
        }
        // Every field must name a column of the table, so a computed or joined column leaves the
        // set unkeyed.
        if (!ids || !loadTypes(source)) {
            return false;
        }
        std::vector<qint64> found;
        while (ids->step()) {
            found.push_back(ids->int64(0));
        }
        if (ids->failed() || !prepareRowQuery(source)) {
            return false;
        }
        // Without an order of its own a result comes in stored order. The
        // rowids are sorted here rather than by the query, so that a small
        // index can give them without reading the rows.
        // Through the index of a running number they mostly come sorted already.
        if (!shape.ordered && !shape.limited && !std::is_sorted(found.begin(), found.end())) {
            std::sort(found.begin(), found.end());
        }
        keyed = true;
        table = source;
        keys = std::make_shared<RowKeys>(std::move(found));
        return true;
    }

    bool loadTypes(const QString& source) {
        Statement info(
            *db, QStringLiteral("PRAGMA table_info(") + quoteIdentifier(source) + QLatin1Char(')'));
        std::map<QString, FieldKind> types;
        while (info.step()) {
            // Columns 1 and 2 of table_info are the column's name and its declared type.
            types[info.value(1).toString()] = fieldKindOfDeclaration(info.value(2).toString());
        }
        for (Field& field : fields) {
            const auto found = types.find(field.origin);
            if (found == types.end()) {
                return false;  // rowid itself, or a column the table lacks
            }
            field.type = found->second;
        }
        return !info.failed();
    }

    bool prepareRowQuery(const QString& source) {
        // The rowid comes first so each returned row can be placed by it. Field i is then column
        // i+1.
        QStringList columns = {QStringLiteral("rowid")};
        for (const Field& field : fields) {
            columns << quoteIdentifier(field.origin);
        }
        // A fixed 64 places let one prepared statement serve every window. A shorter window
        // repeats a rowid in the places it does not need.
        const QStringList places(kWindow, QStringLiteral("?"));
        rowQuery = std::make_unique<Statement>(
            *db, QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                     QStringLiteral(" FROM ") + quoteIdentifier(source) +
                     QStringLiteral(" WHERE rowid IN (") + places.join(QLatin1Char(',')) +
                     QLatin1Char(')'));
        return rowQuery->ok();
    }

    // The rowid at the current position; a sentinel of RowKeys is noted
    // as rows gone or a failed read.
    qint64 currentRowid() const {
        const qint64 rowid = rowidAt(pos);
        if (rowid == RowKeys::kGone) {
            rowsGone = true;  // deleted by another connection before its rowid was read
        } else if (rowid == RowKeys::kUnread) {
            readFailure = keys->failure();
        }
        return rowid;
    }

    // Reads the rows from the current position on, one statement for many;
    // false when the statement failed.
    bool readWindow() const {
        window.clear();
        // A read at nextInTurn brings 64 rows, and any other read brings one. For example, first()
        // reads rows 0 to 63 and sets nextInTurn to 64. move(500) then reads row 500 alone, and
        // next() at 501 reads 501 to 564.
        const qint64 rows = pos == nextInTurn ? kWindow : 1;
        nextInTurn = pos + rows;
        QVariantList ids;
        for (qint64 p = pos; ids.size() < kWindow; ++p) {
            // The minimum stops at the window's last row and at the set's last row. The 64 places
            // repeat that rowid instead of reading past it, and IN returns each row once.
            ids << rowidAt(std::min({p, pos + rows - 1, count() - 1}));
        }
        rowQuery->reset();
        rowQuery->bind(ids);
        while (rowQuery->step()) {
            QVariantList row;
            for (int c = 1; c < rowQuery->columnCount(); ++c) {
                // A photograph is read when asked for; its digest stands
                // for it in the record's fingerprint.
                row.append(fields[static_cast<size_t>(c - 1)].type == FieldKind::Bytes
                               ? QVariant(rowQuery->digest(c))
                               : rowQuery->value(c));
            }
            const qint64 rowid = rowQuery->int64(0);
            if (firstReads) {
                // Only the first read of a rowid records its fingerprint, so a later read after
                // another connection changed the row keeps the original.
                if (auto [held, added] = firstReads->try_emplace(rowid); added) {
                    held->second = fingerprintOf(row);
                }
            }
            window[rowid] = std::move(row);
        }
        const bool read = !rowQuery->failed();
        readFailure = read ? QString() : db->engineError();
        rowQuery->reset();
        if (!read) {
            nextInTurn = -1;  // nothing kept: read again when asked
        }
        return read;
    }

    // The stored row of the current record; null when it is gone or could
    // not be read.
    const QVariantList* storedRow() const {
        const qint64 rowid = currentRowid();
        // The rowid sentinels name no row. currentRowid has already noted them as gone or as a
        // failed read.
        if (!RowKeys::namesRow(rowid)) {
            return nullptr;
        }
        auto row = window.find(rowid);
        if (row == window.end()) {
            if (!readWindow()) {
                return nullptr;
            }
            row = window.find(rowid);
            // The IN query did not return this rowid, so the row no longer exists.
            if (row == window.end()) {
                rowsGone = true;  // deleted meanwhile by another connection
                return nullptr;
            }
        }
        return &row->second;
    }

    // The stored value of field i of the current record.
    QVariant storedField(int i) const {
        if (!onRecord()) {
            return {};
        }
        if (!keyed) {
            return (*rows)[static_cast<size_t>(pos)][i];
        }
        // The window holds only the digest of a byte field. storedBytes reads the value itself.
        if (fields[static_cast<size_t>(i)].type == FieldKind::Bytes) {
            return {};  // read as bytes alone
        }
        const QVariantList* row = storedRow();
        return row != nullptr && i < row->size() ? (*row)[i] : QVariant();
    }

    QByteArray fingerprint() const {
        if (!onRecord()) {
            return {};
        }
        // For a keyed set the fingerprint uses the window row, where byte fields stand as their
        // digests, matching the fingerprints held as first read.
        const QVariantList* row = keyed ? storedRow() : &(*rows)[static_cast<size_t>(pos)];
        return row != nullptr ? fingerprintOf(*row) : QByteArray();
    }

    QVariant storedBytes(int i) const {
        if (!keyed || !onRecord() || fields[static_cast<size_t>(i)].type != FieldKind::Bytes) {
            return storedField(i);
        }
        std::unique_ptr<Statement>& query = byteQueries[i];
        if (!query) {
            query = std::make_unique<Statement>(
                *db, QStringLiteral("SELECT ") +
                         quoteIdentifier(fields[static_cast<size_t>(i)].origin) +
                         QStringLiteral(" FROM ") + quoteIdentifier(table) +
                         QStringLiteral(" WHERE rowid=?"));
        }
        QVariant value;
        query->reset();
        // A sentinel rowid matches no row, so the value stays null.
        query->bind({currentRowid()});
        if (query->step()) {
            value = query->value(0);
        }
        query->reset();
        return value;
    }

    QVariant field(const FieldRef& ref, bool asBytes) const {
        const int i = indexOf(ref);
        // While adding, the position lies past the end: only written values are seen, and an
        // unwritten field reads as null.
        if (i < 0 || !(onRecord() || adding)) {
            return {};
        }
        const auto written = pending.find(i);
        if (written != pending.end()) {
            return written->second;
        }
        if (adding) {
            return {};
        }
        return asBytes ? storedBytes(i) : storedField(i);
    }

    bool write(const FieldRef& ref, const QVariant& value) {
        const int i = indexOf(ref);
        // A write with no record is refused quietly. A write naming an unknown field on a record
        // marks pendingRefused, so the next store fails with an error rather than dropping it
        // unseen.
        if (!(onRecord() || adding)) {
            return false;
        }
        if (i < 0) {
            pendingRefused = true;
            return false;
        }
        pending[i] = value;
        return true;
    }

    void dropPending() {
        pending.clear();
        pendingRefused = false;
        if (adding) {
            adding = false;
            pos = posBeforeAdd;
        }
    }

    bool store() {
        // With nothing written and nothing added, a store succeeds without touching the file. An
        // add with no writes still inserts.
        if (pending.empty() && !adding && !pendingRefused) {
            return true;
        }
        // Only keyed sets can be written. Both refusals are decided before any SQL runs.
        error = !keyed           ? QStringLiteral("这个记录集不能写入！")
                : pendingRefused ? QStringLiteral("记录集中没有这个字段！")
                                 : QString();
        const bool stored = error.isEmpty() && storeKeyed();
        if (stored) {
            pending.clear();
            adding = false;
            window.clear();
        } else {
            // A failed store discards every pending write and, after an add, returns to the
            // position held before the add.
            dropPending();
        }
        return stored;
    }

    bool storeKeyed() {
        QStringList columns;
        QVariantList values;
        for (const auto& [i, value] : pending) {
            const Field& f = fields[static_cast<size_t>(i)];
            // Every pending value is converted for its field's type first, and the first refusal
            // stops the store before anything is written.
            const std::optional<QVariant> stored = storedValue(f.type, value);
            if (!stored) {
                error = QStringLiteral("字段“%1”不能存入这个值！").arg(f.name);
                return false;
            }
            columns << quoteIdentifier(f.origin);
            values << *stored;
        }
        const QString target = quoteIdentifier(table);
        if (adding) {
            QString sql = QStringLiteral("INSERT INTO ") + target;
            // An add with no written fields inserts a row of the table's default values.
            if (columns.isEmpty()) {
                sql += QStringLiteral(" DEFAULT VALUES");
            } else {
                QStringList places(columns.size(), QStringLiteral("?"));
                sql += QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
                       QStringLiteral(") VALUES (") + places.join(QLatin1Char(',')) +
                       QLatin1Char(')');
            }
            if (!db->exec(sql, values)) {
                error = db->lastError();
                return false;
            }
            // The new rowid goes to this set's own keys, so the added record becomes its last.
            ownKeys().append(db->lastInsertRowid());
            pos = count() - 1;
            currentDeleted = false;
            return true;
        }
        if (!onRecord()) {
            error = kNoRecord;
            return false;
        }
        // The rowid goes last, to fill the WHERE place after the SET places.
        values << currentRowid();
        const QString sql = QStringLiteral("UPDATE ") + target + QStringLiteral(" SET ") +
                            columns.join(QStringLiteral("=?,")) +
                            QStringLiteral("=? WHERE rowid=?");
        if (!db->exec(sql, values)) {
            error = db->lastError();
            return false;
        }
        // No changed row means another connection deleted it.
        if (db->changes() != 1) {
            error = kNoRecord;  // deleted meanwhile
            return false;
        }
        return true;
    }

    bool moveTo(qint64 target) {
        if (!open) {
            return false;
        }
        // Moving stores pending writes first and ignores the result. A failed store drops them and
        // leaves its reason in lastError.
        store();
        currentDeleted = false;
        // The position is clamped to -1 through count, so moving before the first gives bof and
        // moving past the last gives eof.
        pos = std::clamp<qint64>(target, -1, count());
        return onRecord();
    }
};

QString quoteName(const QString& identifier) {
    return quoteIdentifier(identifier);
}

记录集::记录集() : d_(std::make_unique<Impl>()) {}

记录集::~记录集() = default;

// Only the connection's shared state is kept. open() reads its database each time, so a set may be
// bound before the connection opens.
void 记录集::bind(const 数据库连接& connection) {
    d_->connection = connection.state();
}

bool 记录集::open(const QString& text, OpenKind kind, const QVariantList& params) {
    close();
    if (!d_->connection || !d_->connection->database) {
        d_->error = QStringLiteral("数据库没有打开！");
        return false;
    }
    return openOn(d_->connection->database, text, kind, params);
}

bool 记录集::requery() {
    if (!d_->open) {
        d_->error = QStringLiteral("记录集没有打开！");
        return false;
    }
    // Copied before close(), which resets the Impl that holds them.
    const std::shared_ptr<Database> db = d_->db;
    const QString text = d_->openedText;
    const OpenKind kind = d_->openedKind;
    const QVariantList params = d_->openedParams;
    close();
    return openOn(db, text, kind, params);
}

bool 记录集::openOn(std::shared_ptr<Database> db, const QString& text, OpenKind kind,
                    const QVariantList& params) {
    d_->db = std::move(db);
    d_->generation = d_->db->generation();
    d_->openedText = text;
    d_->openedKind = kind;
    d_->openedParams = params;
    QString sql;
    if (kind == OpenKind::Table) {
        if (!params.isEmpty()) {
            return false;
        }
        // The table name is trimmed and quoted, so names with blanks or in any script open.
        sql = QStringLiteral("SELECT * FROM ") + quoteIdentifier(text.trimmed());
    } else if (!translateJet(text, &sql)) {
        return d_->failOpen(QStringLiteral("语句中的日期不是有效日期！"));
    }
    Statement statement(*d_->db, sql);
    if (!d_->loadFields(sql, params, statement)) {
        // The reason comes from the statement, whether it failed to prepare, bind or step.
        return d_->failOpen(statement.failure(*d_->db));
    }
    return d_->opened();
}

bool 记录集::openRows(const 记录集& source) {
    // A set opened on itself stays as it is.
    if (&source == this) {
        return d_->open;
    }
    close();
    const Impl& from = *source.d_;
    if (!from.current()) {
        d_->error = QStringLiteral("记录集没有打开！");
        return false;
    }
    d_->db = from.db;
    d_->generation = from.generation;
    d_->openedText = from.openedText;
    d_->openedKind = from.openedKind;
    d_->openedParams = from.openedParams;
    d_->fields = from.fields;
    d_->keyed = from.keyed;
    d_->table = from.table;
    // The keys, rows and fingerprints are shared pointers. ownKeys copies the keys only when one
    // set changes them.
    d_->keys = from.keys;
    d_->firstReads = from.firstReads;
    d_->rows = from.rows;
    // Each set prepares its own row statement, because a statement carries its own cursor.
    if (d_->keyed && !d_->prepareRowQuery(d_->table)) {
        return d_->failOpen(d_->db->engineError());
    }
    return d_->opened();
}

bool 记录集::isKeyed() const {
    return d_->open && d_->keyed;
}

void 记录集::close() {
    d_->reset();
}

bool 记录集::isOpen() const {
    return d_->open;
}

QString 记录集::lastError() const {
    return d_->error;
}

QStringList 记录集::longestShortValues(qint64 rows, int shortText) const {
    if (!d_->open || d_->fields.empty()) {
        return {};
    }
    // The set's own source is rebuilt: SELECT * for a table, or the translated text for a query.
    QString source = QStringLiteral("SELECT * FROM ") + quoteIdentifier(d_->openedText.trimmed());
    if (d_->openedKind == OpenKind::Sql && !translateJet(d_->openedText, &source)) {
        return {};
    }
    // Trailing semicolons would break the text as a subquery.
    while (source.trimmed().endsWith(QLatin1Char(';'))) {
        source = source.trimmed().chopped(1);
    }
    QStringList keys;
    for (const Field& field : d_->fields) {
        // Longest first, then the greatest text.
        keys << QStringLiteral(
                    "max(CASE WHEN typeof(%1) IN ('integer', 'real') OR (typeof(%1) = 'text' AND "
                    "((length(CAST(%1 AS BLOB)) = length(%1) AND instr(%1, ' ') = 0) OR "
                    "length(%1) <= %2)) THEN char(length(%1) + 32) || %1 END)")
                    .arg(quoteIdentifier(field.name), QString::number(shortText));
    }
    Statement longest(*d_->db, QStringLiteral("SELECT %1 FROM (SELECT * FROM (%2) LIMIT %3)")
                                   .arg(keys.join(QStringLiteral(", ")), source)
                                   .arg(rows));
    // The query is bound with the set's own parameters. An aggregate yields one row, so a missing
    // row means failure.
    if (!longest.ok() || !longest.bind(d_->openedParams) || !longest.step()) {
        return {};
    }
    QStringList found;
    for (int i = 0; i < longest.columnCount(); ++i) {
        // The length character is cut off. A field with no qualifying value reads as empty.
        found << longest.value(i).toString().mid(1);
    }
    return found;
}

bool 记录集::first() {
    return d_->moveTo(0);
}

bool 记录集::next() {
    // After a delete the following record already stands at this position.
    return d_->moveTo(d_->currentDeleted ? d_->pos : d_->pos + 1);
}

bool 记录集::previous() {
    return d_->moveTo(d_->pos - 1);
}

bool 记录集::last() {
    return d_->moveTo(d_->count() - 1);
}

bool 记录集::move(qint64 position) {
    return d_->moveTo(position);
}

qint64 记录集::position() const {
    return d_->open ? d_->pos : -1;
}

qint64 记录集::recordCount() const {
    return d_->open ? d_->count() : 0;
}

int 记录集::fieldCount() const {
    return d_->open ? static_cast<int>(d_->fields.size()) : 0;
}

bool 记录集::eof() const {
    // While adding, the position equals count but the set is not at its end.
    return !d_->open || (!d_->adding && d_->pos >= d_->count());
}

bool 记录集::bof() const {
    return !d_->open || d_->count() == 0 || d_->pos < 0;
}

bool 记录集::hasRecord() const {
    return d_->onRecord() || d_->adding;
}

QString 记录集::fieldName(int index) const {
    const int i = d_->indexOf(index);
    return i < 0 ? QString() : d_->fields[static_cast<size_t>(i)].name;
}

int 记录集::fieldIndex(const QString& name) const {
    return d_->indexOf(name);
}

QString 记录集::text(const FieldRef& field) const {
    return textOf(d_->field(field, false));
}

qint64 记录集::integer(const FieldRef& field) const {
    return integerOf(d_->field(field, false));
}

QDate 记录集::date(const FieldRef& field) const {
    const QVariant value = d_->field(field, false);
    // Dates are stored as text, so most values reach parseDateText.
    return value.typeId() == QMetaType::QDate ? value.toDate() : parseDateText(textOf(value));
}

QByteArray 记录集::bytes(const FieldRef& field) const {
    const QVariant value = d_->field(field, true);
    if (value.typeId() == QMetaType::QByteArray) {
        return value.toByteArray();
    }
    // The bytes of a field that is not a byte field are its text as UTF-8.
    return textOf(value).toUtf8();
}

bool 记录集::isNull(const FieldRef& field) const {
    // Byte fields are read whole here, because a keyed set's ordinary read gives null for them.
    return d_->field(field, true).isNull();
}

qint64 记录集::key() const {
    if (!d_->onRecord() || !d_->keyed) {
        return 0;
    }
    const qint64 rowid = d_->rowidAt(d_->pos);
    // Sentinel rowids, and sets that are not keyed, give 0.
    return RowKeys::namesRow(rowid) ? rowid : 0;
}

QByteArray 记录集::fingerprint() const {
    return d_->fingerprint();
}

void 记录集::holdRowsAsRead() {
    if (d_->keyed && !d_->firstReads) {
        // Fingerprints are held only from this call on, and sets opened later with openRows share
        // them.
        d_->firstReads = std::make_shared<std::unordered_map<qint64, QByteArray>>();
    }
}

QByteArray 记录集::fingerprintAsFirstRead() const {
    if (!d_->firstReads || !d_->onRecord()) {
        return fingerprint();
    }
    const auto held = d_->firstReads->find(d_->rowidAt(d_->pos));
    // A record not read since holding began falls back to its present fingerprint.
    return held != d_->firstReads->end() ? held->second : fingerprint();
}

bool 记录集::reread() {
    if (!d_->onRecord()) {
        d_->error = kNoRecord;
        return false;
    }
    d_->error.clear();
    if (!d_->keyed) {
        return true;  // read whole at open, and read only
    }
    d_->window.clear();
    // Setting nextInTurn to -1 makes the read take this record alone.
    d_->nextInTurn = -1;  // this record alone
    if (d_->storedRow() != nullptr) {
        return true;
    }
    // With no read failure, a missing row was deleted by another connection.
    d_->error = d_->readFailure.isEmpty() ? kRecordGone : d_->readFailure;
    return false;
}

记录集::RowsRead 记录集::rowsRead() const {
    if (!d_->readFailure.isEmpty()) {
        return RowsRead::Failed;
    }
    // Changed means a row was found gone, or the keys report a change.
    return d_->rowsGone || d_->keys->changed() ? RowsRead::Changed : RowsRead::AsCounted;
}

QString 记录集::readFailure() const {
    return d_->readFailure;
}

bool 记录集::add() {
    // Only a current keyed set can add. Pending writes on the present record are stored first.
    if (!d_->current() || !d_->keyed) {
        return false;
    }
    d_->store();
    d_->posBeforeAdd = d_->pos;
    d_->adding = true;
    d_->currentDeleted = false;
    // The new record sits past the last until it is stored.
    d_->pos = d_->count();
    return true;
}

bool 记录集::setText(const FieldRef& field, const QString& value) {
    // A null QString is written as empty text, not NULL. setNull writes NULL.
    return d_->write(field, value.isNull() ? QString(QLatin1String("")) : value);
}

bool 记录集::setInteger(const FieldRef& field, qint64 value) {
    return d_->write(field, QVariant::fromValue(value));
}

bool 记录集::setDate(const FieldRef& field, const QDate& value) {
    return d_->write(field, QVariant(value));
}

bool 记录集::setBytes(const FieldRef& field, const QByteArray& value) {
    return d_->write(field, value.isNull() ? QByteArray("") : value);
}

bool 记录集::setNull(const FieldRef& field) {
    return d_->write(field, QVariant());
}

bool 记录集::update() {
    return d_->open && d_->store();
}

bool 记录集::remove() {
    // Remove needs a stored record of a keyed set: an added record not yet stored cannot be
    // removed.
    d_->error = d_->onRecord() && d_->keyed && !d_->adding ? QString() : kNoRecord;
    if (!d_->error.isEmpty()) {
        return false;
    }
    d_->pending.clear();
    d_->pendingRefused = false;
    // The positions after it move up: every rowid is read first.
    if (!d_->ownKeys().makeWhole()) {
        d_->error = d_->keys->failure();
        return false;
    }
    if (!d_->db->exec(QStringLiteral("DELETE FROM ") + quoteIdentifier(d_->table) +
                          QStringLiteral(" WHERE rowid=?"),
                      {d_->currentRowid()})) {
        d_->error = d_->db->lastError();
        return false;
    }
    if (d_->db->changes() != 1) {
        d_->error = kNoRecord;
        return false;
    }
    // The rowid leaves this set's own keys. currentDeleted makes next() stay at this position,
    // where the following record now stands.
    d_->ownKeys().erase(d_->pos);
    d_->currentDeleted = true;
    d_->window.clear();
    return true;
}

}  // namespace hv::data
