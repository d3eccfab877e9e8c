/*
 * Builds the program folders the benchmarks run in, and the plain SQLCipher reader they are
 * measured against. useFolder makes each named folder once in a temporary directory: a copy of the
 * pristine database and the settings template, plus links to the built program's style and report
 * folders. It fills the database in one transaction through the caller's callback, then selects
 * the folder and keeps a host connection open on it. useBelieverFolder names its folders by row
 * count and photograph flag and fills them with generated believers. PlainDatabase opens the
 * data/data.dll of whichever folder was selected last, so make it after useFolder; readAll and
 * readRows both go through readEach.
 */
#include "benchmarks/believers.h"
#include "tests/support/build_paths.h"

#include <sqlite3.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/connection.h"

namespace hv::bench {

const QStringList kTextFields = {"编号",     "姓名",     "性别",     "职务",    "年龄",
                                 "联系电话", "家庭住址", "婚姻情况", "籍贯",    "学历",
                                 "职业",     "侍奉类别", "受洗情况", "受洗时间"};

const QStringList kSurnames = [] {
    const QString all = QStringLiteral(
        "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏"
        "魏吕丁");
    QStringList names;
    for (const QChar surname : all) {
        names << QString(surname);
    }
    return names;
}();

// Gives "SELECT 编号,姓名,…,受洗时间 FROM 人员管理_信徒人员管理", every column but the photograph.
QString textFieldSelect() {
    return QStringLiteral("SELECT ") + kTextFields.join(QLatin1Char(',')) +
           QStringLiteral(" FROM ") + kBelievers;
}

namespace {

// A portrait-sized JPEG of about 8 KiB whose content differs with `seed`:
// soft shapes over a gradient, and grain, as a scanned photograph has.
QByteArray photograph(int seed) {
    QImage image(192, 256, QImage::Format_RGB32);
    // The generator is seeded from `seed` alone, so a seed gives the same picture in every run.
    QRandomGenerator random(static_cast<quint32>(seed) * 2654435761u + 1);
    const int hue = random.bounded(360);
    const int cx = random.bounded(192);
    const int cy = random.bounded(256);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int distance = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            // Brightness falls with the squared distance from (cx, cy). At a distance of 4000 the
            // base is 220 - 100 = 120. Grain of -24..24 is then added and the result clamped to
            // 0..255.
            const int light = std::clamp(220 - distance / 40 + random.bounded(-24, 25), 0, 255);
            line[x] = QColor::fromHsv((hue + y / 2) % 360, 60 + (x * 2) % 120, light).rgb();
        }
    }
    // The best quality that keeps the picture near 8 KiB.
    QByteArray photo;
    // Tries qualities 90, 85, …, 10 and stops at the first JPEG of at most 9 KiB; if none is that
    // small, the quality-10 result is kept.
    for (int quality = 90; quality >= 10; quality -= 5) {
        photo.clear();
        QBuffer buffer(&photo);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        writer.write(image);
        if (photo.size() <= 9 * 1024) {
            break;
        }
    }
    // An empty result means no writer produced bytes, so the run stops.
    if (photo.isEmpty()) {
        qFatal("no JPEG writer");
    }
    return photo;
}

// Distinct photographs the rows take in turn.
constexpr int kPhotographs = 257;

// Owns the temporary folder and the connection useFolder reopens on it. Because useFolder keeps
// every Folder in a static map, each folder lasts until the program exits.
class Folder {
  public:
    explicit Folder(const std::function<void(data::数据库连接&)>& fill) {
        const QString folder = dir_.path();
        QDir(folder).mkpath(QStringLiteral("data"));
        QFile::copy(hv::test::pristineDatabase(), folder + QStringLiteral("/data/data.dll"));
        QFile::copy(hv::test::settingsTemplate(), folder + QStringLiteral("/halvorin.conf"));
        // The copy is given owner read and write, so the database can be filled even if the source
        // file was read-only.
        QFile(folder + QStringLiteral("/data/data.dll"))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The pictures and report templates of the built program folder.
        for (const QString& shared : {QStringLiteral("style"), QStringLiteral("报表")}) {
            // Linked, not copied, so every folder shares the built program's pictures and report
            // templates.
            QFile::link(hv::test::appDir() + QStringLiteral("/") + shared,
                        folder + QLatin1Char('/') + shared);
        }
        setProgramFolder(folder);
        data::数据库连接 db;
        db.open(databasePath(), databasePassword());
        // All of `fill`'s writes go in one transaction; if `fill` throws, COMMIT is never reached.
        db.execute(QStringLiteral("BEGIN"));
        fill(db);
        db.execute(QStringLiteral("COMMIT"));
    }
    QString path() const { return dir_.path(); }
    data::数据库连接& host() { return host_; }

  private:
    QTemporaryDir dir_;
    data::数据库连接 host_;
};

void fillBelievers(data::数据库连接& db, int rows, bool photographs) {
    std::vector<QByteArray> photos;
    // The 257 pictures are made only when photographs are wanted.
    for (int i = 0; photographs && i < kPhotographs; ++i) {
        photos.push_back(photograph(i));
    }
    for (int n = 1; n <= rows; ++n) {
        const QByteArray photo =
            photographs ? photos[static_cast<size_t>(n % kPhotographs)] : QByteArray();
        // Row n takes surname n % 48 of the 48 in kSurnames; row 49 is "李信徒49".
        const QString name = kSurnames[n % kSurnames.size()] + QStringLiteral("信徒%1").arg(n);
        // The values are positional: 编号 = n, 姓名 = name, fixed texts, then the photograph, which is
        // an empty array when photographs are off.
        db.execute(QStringLiteral("insert into 人员管理_信徒人员管理 values (?, ?, '男', '无', "
                                  "'40', '13800000000', '教堂路1号', '已婚', '本地', '高中', "
                                  "'工人', '诗班', '已受洗', '2000年', ?)"),
                   {n, name, photo});
    }
}

}  // namespace

void useFolder(const QString& name, const std::function<void(data::数据库连接&)>& fill) {
    // Keyed by name only, so a later call with a known name ignores its `fill`.
    static std::map<QString, std::unique_ptr<Folder>> made;
    auto& slot = made[name];
    if (!slot) {
        slot = std::make_unique<Folder>(fill);
    }
    setProgramFolder(slot->path());
    // Reopens the host connection at each call, including calls for a folder already made.
    slot->host().open(databasePath(), databasePassword());
}

void useBelieverFolder(int rows, bool photographs) {
    // Both the row count and the flag go into the name, so folders with and without photographs
    // never share a slot.
    useFolder(QStringLiteral("believers %1 %2").arg(rows).arg(photographs),
              [rows, photographs](data::数据库连接& db) { fillBelievers(db, rows, photographs); });
}

PlainDatabase::PlainDatabase() {
    sqlite3_open_v2((programFolder() + QStringLiteral("/data/data.dll")).toUtf8().constData(), &db_,
                    SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray key = databasePassword().toUtf8();
    sqlite3_key(db_, key.constData(), static_cast<int>(key.size()));
    // The page size is set to 4096 to match the divisor in holdPages.
    sqlite3_exec(db_, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    // The key is derived at the first read: not part of any figure.
    readAll(QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

void PlainDatabase::holdPages(qint64 maxBytes) {
    // Turns bytes into pages: 64 MiB gives 16384 pages.
    const QByteArray pragma = "PRAGMA cache_size = " + QByteArray::number(maxBytes / 4096);
    sqlite3_exec(db_, pragma.constData(), nullptr, nullptr, nullptr);
}

PlainDatabase::~PlainDatabase() {
    sqlite3_close(db_);
}

qint64 PlainDatabase::readEach(const QString& sql, const QVariantList& values,
                               const std::function<void(int, QByteArrayView)>& take) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &statement, nullptr);
    for (int i = 0; i < values.size(); ++i) {
        // Binds by Qt type: a QString as UTF-8 text, a QByteArray as a blob, and anything else as
        // an int64 through toLongLong. SQLite parameters count from 1.
        if (values[i].typeId() == QMetaType::QString) {
            const QByteArray text = values[i].toString().toUtf8();
            sqlite3_bind_text(statement, i + 1, text.constData(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        } else if (values[i].typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = values[i].toByteArray();
            sqlite3_bind_blob(statement, i + 1, bytes.constData(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(statement, i + 1, values[i].toLongLong());
        }
    }
    qint64 rows = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Every column is read as text: a blob comes back as its raw bytes and NULL as empty.
            // sqlite3_column_bytes is called after sqlite3_column_text so it gives the text's
            // length.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            take(c, QByteArrayView(text, sqlite3_column_bytes(statement, c)));
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

// `bytesRead` is optional; it receives the summed size of every value read.
qint64 PlainDatabase::readAll(const QString& sql, const QVariantList& values, qint64* bytesRead) {
    qint64 bytes = 0;
    const qint64 rows =
        readEach(sql, values, [&](int, QByteArrayView text) { bytes += text.size(); });
    if (bytesRead) {
        *bytesRead = bytes;
    }
    return rows;
}

qint64 PlainDatabase::readRows(const QString& sql, const QVariantList& values,
                               std::vector<QStringList>* rows) {
    return readEach(sql, values, [&](int column, QByteArrayView text) {
        // Column 0 begins each new row; a statement with no columns adds no rows.
        if (column == 0) {
            rows->emplace_back();
        }
        rows->back() << QString::fromUtf8(text);
    });
}

}  // namespace hv::bench
