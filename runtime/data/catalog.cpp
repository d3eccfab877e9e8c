#include "runtime/data/catalog.h"

#include "runtime/data/connection.h"
#include "runtime/data/connection_texts.h"
#include "runtime/data/record_set.h"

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

}  // namespace hv::data
