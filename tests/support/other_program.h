#pragma once

#include <QString>
#include <QVariantList>

struct sqlite3;

namespace hv::test {

// Another program writing to the database file while the program's windows
// are open: a connection of its own, not the one file the program's objects
// share inside this process.
class OtherProgram {
  public:
    OtherProgram(const QString& file, const QString& password);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Runs one statement; values (whole numbers, texts, null) are bound to
    // its "?" places in order. Fails the test when the statement fails.
    void execute(const QString& sql, const QVariantList& params = {});

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace hv::test
