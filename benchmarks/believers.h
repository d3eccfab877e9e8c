#pragma once

// What the benchmarks share: a program folder whose database holds a
// believer roster with an 8 KiB photograph per row (the pictures and report
// templates those of the built program folder), and the same work done with
// plain SQLCipher calls, to print beside each figure.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

struct sqlite3;

namespace hv::data {
class 数据库连接;
}

namespace hv::bench {

inline const QString kBelievers = QStringLiteral("人员管理_信徒人员管理");
// Every field of the roster but the photograph, in stored order.
extern const QStringList kTextFields;

// "SELECT" every text field "FROM" the roster: the plain read beside a figure.
QString textFieldSelect();

// Each believer's surname is one of 50, so a surname found in 姓名 hits 2%
// of the rows.
extern const QStringList kSurnames;

// Makes (once per row count) and selects the program folder of `rows`
// believers, and keeps its database open as the host program does while it
// runs (a window's connection then shares that open file and derives no key).
// Without photographs the roster's photo field stays empty.
void useBelieverFolder(int rows, bool photographs = true);

// Makes (once per name) and selects a program folder with a new database,
// its rows written by `fill`, and keeps that database open as the host
// program does while it runs.
void useFolder(const QString& name, const std::function<void(data::数据库连接&)>& fill);

// One plain SQLCipher connection on the selected folder's database, its key
// derived.
class PlainDatabase {
  public:
    PlainDatabase();
    ~PlainDatabase();
    PlainDatabase(const PlainDatabase&) = delete;
    PlainDatabase& operator=(const PlainDatabase&) = delete;

    // Steps through a statement (a select, or a write with no rows), its
    // values bound (texts, bytes, numbers), and reads every column of every
    // row as text, handing each to `take` with its column; gives the rows.
    qint64 readEach(const QString& sql, const QVariantList& values,
                    const std::function<void(int column, QByteArrayView text)>& take);
    // The same, giving in `bytes` the bytes of all the values read.
    qint64 readAll(const QString& sql, const QVariantList& values = {}, qint64* bytes = nullptr);
    // The same, giving the rows' texts.
    qint64 readRows(const QString& sql, const QVariantList& values, std::vector<QStringList>* rows);
    // Keeps every page read in memory, decrypted, up to `maxBytes` of them,
    // as a window's page cache does while it lives.
    void holdPages(qint64 maxBytes);

  private:
    sqlite3* db_ = nullptr;
};

// Milliseconds per run of `work`, the mean of `runs` runs.
template <class Work>
double millisecondsOf(int runs, Work work);

}  // namespace hv::bench

#include <QElapsedTimer>

template <class Work>
double hv::bench::millisecondsOf(int runs, Work work) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        work(i);
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / runs;
}
