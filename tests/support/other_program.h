#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

struct sqlite3;

namespace hv::test {

// A case of a test in which another program writes while a window shows a
// record: what it runs, and whether the user's action on the record shown
// is then refused.
struct WriteElsewhere {
    const char* name;
    QStringList statements;
    bool refused;
};

// Another program writing to the database file while the program's windows
// are open: a connection of its own, not the one file the program's objects
// share inside this process.
class OtherProgram {
  public:
    OtherProgram(const QString& file, const QString& password);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Runs one statement; values (whole numbers, texts, bytes, null) are bound to
    // its "?" places in order. Fails the test when the statement fails.
    void execute(const QString& sql, const QVariantList& params = {});
    // Runs statements without values, in order.
    void executeAll(const QStringList& statements);

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace hv::test
