#pragma once

// Named operations on a database file's catalogue: what the Jet catalogue
// objects did, done on this layer's files.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "runtime/core/export.h"
#include "runtime/data/connection.h"
#include "runtime/data/schema.h"

namespace hv::data {

class 数据库连接;

// The user tables of a database file, in the order they were made (system
// tables and indexes left out). False, with an empty list, when the file
// cannot be opened with the password.
HV_API bool 数据库_取表名列表(const QString& file, const QString& password, QStringList* names);

// Copies the file `source` compacted into the new file `target`, keyed with
// the same password. The copy is one consistent snapshot, read through a
// connection of its own, so objects holding the source open keep working
// (and their writes land wholly before or after it). `target` must not
// exist. The copy is written as a backup through an AtomicFile (never the
// database, nothing but a regular file, never over a file): open to its
// owner only (mode 600), synced to disk, and only then given the target's
// name, so a failure, a crash or a kill at any moment leaves no file at
// all. On failure `error`, when given, says why.
// `keepGoing` is asked now and then while the copy is made: false stops it,
// and no file is left.
HV_API bool 数据库_压缩到文件(const QString& source, const QString& password, const QString& target,
                              QString* error = nullptr,
                              const std::function<bool()>& keepGoing = {});

// Rebuilds a table of the connection's file empty from its own stored
// definition: the same columns, types, checks and indexes, its counter
// starting again. Record sets opened before on that file stop reading it
// (their rows would name other rows now). On failure the table stays as it
// was and the connection's lastError() says why.
HV_API bool 数据库_重建空表(数据库连接& connection, const QString& table);

// Renames a table: "修改成功！", "错误：数据表不存在！", "错误：数据库打开失败！",
// or "错误：" and the reason.
HV_API QString 数据库_表改名(const QString& file, const QString& password, const QString& oldName,
                             const QString& newName);

// Appends every row of `table` of the source connection's file to the table
// of the same name on `target`, in one transaction (inside the caller's when
// one is open). Fields are matched by name and keep their stored values and
// types (bytes byte for byte). A counter value the target already holds is
// numbered anew. False when a table or a field is missing on the target or a
// row is refused: then no row of this call stays, and target's lastError()
// says why. Like a rebuild, it ends the record sets opened before on the
// target file: what they showed has been replaced.
HV_API bool appendTableRows(数据库连接& target, 数据库连接& source, const QString& table);

// Whether the connection's file passes the engine's integrity check; when it
// does not, `problem` gets the check's first finding.
HV_API bool checkIntegrity(数据库连接& connection, QString* problem);

// The kinds of a table's fields in stored order, as the table was made (a
// counter is a number); empty when the table is unknown.
HV_API QList<FieldKind> fieldKinds(const 数据库连接& connection, const QString& table);
// The same, by field name.
HV_API QHash<QString, FieldKind> fieldKindsByName(const 数据库连接& connection,
                                                  const QString& table);

}  // namespace hv::data
