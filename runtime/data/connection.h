#pragma once

#include <QString>
#include <QVariantList>
#include <limits>
#include <memory>

#include "runtime/core/export.h"

namespace hv::data {

class Database;

// Why a database file did not open.
enum class OpenFailure {
    None,
    Missing,         // no file of that name
    NotRegularFile,  // a folder, a device, a pipe, anything under /proc
    Unreadable,      // the user may not read it
    Busy,            // another program held it locked past the busy timeout
    OtherPassword,   // a whole encrypted file, made under another password
    Damaged,         // cut short, overwritten, or no database of this program
};

// Why a statement failed when another program held the file's lock past the
// busy timeout.
inline const QString kFileBusy = QStringLiteral("数据库正被其他程序使用，请稍后再试！");

// The connection object of a window (`数据库连接1`): one open database file.
// No operation throws; failures show only in the results.
class HV_API 数据库连接 {
  public:
    数据库连接();
    ~数据库连接();
    数据库连接(const 数据库连接&) = delete;
    数据库连接& operator=(const 数据库连接&) = delete;

    // Opens an existing file with its password; the path may be written with
    // "\" and in any letter case. Reopening closes the file held before.
    bool open(const QString& file, const QString& password);
    // Opens the file named by a connection text ("Data Source=…;…Password=…;").
    bool openText(const QString& connectionText);
    // Runs one statement; values are bound to its "?" places in order.
    bool execute(const QString& sql, const QVariantList& params = {});
    void close();
    bool isOpen() const;
    // A statement on the file gave up waiting for another program's lock
    // (kFileBusy) a moment ago, and none has read from the file since.
    bool fileBusy() const;
    // What the last failed open or statement said; "" after a success.
    QString lastError() const { return state_->error; }
    // Why the last open failed; None after a successful one.
    OpenFailure openFailure() const { return state_->failure; }

    // The state that record sets bound to this connection share.
    struct State {
        std::shared_ptr<Database> database;
        QString error;
        OpenFailure failure = OpenFailure::None;
    };
    std::shared_ptr<State> state() const { return state_; }

  private:
    std::shared_ptr<State> state_;
};

// While a PageCache lives, the file its connection had open keeps in memory
// every page it reads, decrypted (at most as many as the file holds, and at
// most `maxBytes` of them), so a table scanned again (a search at every
// keystroke) is read without being decrypted again. The file's usual cache
// comes back when the last one goes, and the memory of the pages let go.
class HV_API PageCache {
  public:
    explicit PageCache(const 数据库连接& connection,
                       qint64 maxBytes = std::numeric_limits<qint64>::max());
    ~PageCache();
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

    // The cache holds as much as it may: reading further pages lets others go.
    bool full() const;
    // While paused the cache takes no more memory than it holds now (pages
    // read then take the place of others); resume() lets it grow again.
    void pause();
    void resume();

  private:
    std::shared_ptr<Database> database_;
    qint64 maxBytes_;
};

// Tells why the file at `path` (as found) did not open; `busy` when the
// engine found it locked. A file that is whole ciphertext as far as it can be
// told without the key (whole pages, no run of equal bytes on the first) is
// taken as made under another password; anything else as damaged.
HV_API OpenFailure whyNotOpened(const QString& path, bool busy);
// What a failure says, naming the file.
HV_API QString openFailureText(OpenFailure failure, const QString& file);
// A failed open of the program's own database, for the user: why, and when
// the password may be the cause, where it is set.
HV_API QString ownDatabaseFailure(const 数据库连接& connection);

// A file path as the system writes it ("\\" and any letter case) as found.
QString resolvedDatabasePath(const QString& file);

// The longest LIKE pattern, in UTF-8 bytes, a statement may bind; a longer
// one makes the statement fail.
HV_API int likePatternLimit();

}  // namespace hv::data
