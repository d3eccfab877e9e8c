#include "runtime/data/connection.h"

#include "runtime/core/program_folder.h"
#include "runtime/data/connection_texts.h"
#include "runtime/data/dialect.h"
#include "runtime/data/sqlite.h"

namespace hv::data {

std::shared_ptr<Database> openDatabaseFile(const QString& file, const QString& password) {
    QString path = file;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/'))) {
        path = resolvePath(QString(), path);
    }
    return Database::open(path, password);
}

数据库连接::数据库连接() : state_(std::make_shared<State>()) {}

数据库连接::~数据库连接() {
    close();
}

bool 数据库连接::open(const QString& file, const QString& password) {
    state_->database = openDatabaseFile(file, password);
    return state_->database != nullptr;
}

bool 数据库连接::openText(const QString& connectionText) {
    const ConnectionTarget target = parseConnectionText(connectionText);
    if (target.file.isEmpty()) {
        close();
        return false;
    }
    return open(target.file, target.password);
}

bool 数据库连接::execute(const QString& sql, const QVariantList& params) {
    QString translated;
    if (!state_->database || !translateJet(sql, &translated)) {
        return false;
    }
    return state_->database->exec(translated, params);
}

void 数据库连接::close() {
    state_->database.reset();
}

bool 数据库连接::isOpen() const {
    return state_->database != nullptr;
}

}  // namespace hv::data
