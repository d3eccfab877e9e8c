#include "runtime/data/catalog.h"

#include "runtime/data/connection.h"
#include "runtime/data/connection_texts.h"
#include "runtime/data/record_set.h"
#include "runtime/data/sqlite.h"

namespace hv::data {

bool 数据库_取表名列表(const QString& file, const QString& password, QStringList* names) {
    names->clear();
    数据库连接 connection;
    if (!connection.openText(catalogueConnectionText(file, password))) {
        return false;
    }
    记录集 tables;
    tables.bind(connection);
    if (!tables.open(QStringLiteral("select name from sqlite_master where type = 'table' and "
                                    "name not like 'sqlite\\_%' escape '\\' order by rowid"),
                     OpenKind::Sql)) {
        return false;
    }
    for (; !tables.eof(); tables.next()) {
        names->append(tables.text(0));
    }
    return true;
}

QList<FieldKind> 数据库_取字段类型(const 数据库连接& connection, const QString& table) {
    QList<FieldKind> kinds;
    const std::shared_ptr<Database> db = connection.state()->database;
    if (!db) {
        return kinds;
    }
    Statement info(
        *db, QStringLiteral("PRAGMA table_info(") + quoteIdentifier(table) + QLatin1Char(')'));
    while (info.step()) {
        const QString declared = info.value(2).toString().toUpper();
        kinds << (declared.contains(QLatin1String("INT"))    ? FieldKind::Number
                  : declared.contains(QLatin1String("DATE")) ? FieldKind::Date
                  : declared.contains(QLatin1String("BLOB")) ? FieldKind::Bytes
                                                             : FieldKind::Text);
    }
    return kinds;
}

}  // namespace hv::data
