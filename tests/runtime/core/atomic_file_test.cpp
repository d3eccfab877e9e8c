#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "runtime/core/atomic_file.h"
#include "tests/support/full_disk.h"

namespace {

using hv::AtomicFile;
using hv::FileAccess;

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System |
                                  QDir::Hidden);
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void plant(const QString& path, const QByteArray& bytes, mode_t mode = 0644) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

mode_t modeOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

// 300 KB that no prefix repeats.
QByteArray payload() {
    QByteArray bytes;
    for (int i = 0; bytes.size() < 300 * 1024; ++i) {
        bytes += QByteArray::number(i) + ',';
    }
    return bytes;
}

// The two ways files are written: a whole buffer at once (workbooks), and a
// few bytes at a time (the PDF engine through its stream).
const struct Writer {
    const char* name;
    std::function<bool(const QString&, const QByteArray&)> write;
} kWriters[] = {
    {"at once", [](const QString& path,
                   const QByteArray& bytes) { return hv::writeFileAtomically(path, bytes); }},
    {"in small pieces",
     [](const QString& path, const QByteArray& bytes) {
         AtomicFile file(path);
         if (!file.open()) {
             return false;
         }
         for (qsizetype at = 0; at < bytes.size(); at += 37) {
             file.write(bytes.mid(at, 37));
         }
         return file.commit();
     }},
};

// A disk that fills before, while or after the first bytes are written:
// the write fails, nothing new is left in the folder, and a file that stood
// at the path keeps every byte.
TEST(AtomicFile, AFullDiskFailsAndLeavesThePathAsItWas) {
    const QByteArray bytes = payload();
    for (const Writer& writer : kWriters) {
        for (const rlim_t limit :
             {rlim_t(0), rlim_t(4096), rlim_t(100000), rlim_t(bytes.size() - 1)}) {
            for (const bool existing : {false, true}) {
                SCOPED_TRACE(std::string(writer.name) + " limit " + std::to_string(limit) +
                             (existing ? " over a file" : ""));
                QTemporaryDir dir;
                const QString path = dir.filePath(QStringLiteral("结果.xls"));
                if (existing) {
                    plant(path, "what stood there", 0640);
                }
                const QStringList before = entriesOf(dir.path());
                EXPECT_EQ(hv::test::withFileSizeLimit(limit,
                                                      [&] {
                                                          return writer.write(path, bytes)
                                                                     ? QStringLiteral("written")
                                                                     : QStringLiteral("failed");
                                                      }),
                          QStringLiteral("failed"));
                EXPECT_EQ(entriesOf(dir.path()), before);
                if (existing) {
                    EXPECT_EQ(contentsOf(path), QByteArray("what stood there"));
                    EXPECT_EQ(modeOf(path), 0640u);
                }
            }
        }
    }
}

TEST(AtomicFile, WritesTheWholeFileWithItsMode) {
    const QByteArray bytes = payload();
    const mode_t mask = ::umask(022);
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.pdf"));
        ASSERT_TRUE(writer.write(path, bytes));
        EXPECT_EQ(contentsOf(path), bytes);
        EXPECT_EQ(modeOf(path), 0644u);
        EXPECT_EQ(entriesOf(dir.path()), QStringList{"new.pdf"});
        // A file replaced keeps its mode.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
        ASSERT_TRUE(writer.write(path, "again"));
        EXPECT_EQ(contentsOf(path), QByteArray("again"));
        EXPECT_EQ(modeOf(path), 0604u);
    }
    ::umask(mask);
}

TEST(AtomicFile, PrivateFilesAreTheOwnersAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.dll"));
    plant(path, "old", 0644);
    ASSERT_TRUE(hv::writeFileAtomically(path, "records", FileAccess::Private));
    EXPECT_EQ(contentsOf(path), QByteArray("records"));
    EXPECT_EQ(modeOf(path), 0600u);
}

// Saving through a link replaces the file it names, as saving did before;
// the link stays a link.
TEST(AtomicFile, ALinkedPathReplacesTheFileItNames) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.xls"));
    const QString link = dir.filePath(QStringLiteral("link.xls"));
    plant(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(hv::writeFileAtomically(link, "new"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(contentsOf(target), QByteArray("new"));
}

TEST(AtomicFile, WhatIsNotCommittedGoes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept"));
    plant(path, "kept");
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.open());
        EXPECT_TRUE(QFile::exists(file.temporaryPath()));
        EXPECT_TRUE(file.temporaryPath().startsWith(path + QLatin1Char('.')));
        file.write(payload());
    }
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.open());
        file.write("x");
        file.discard();
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"kept"});
    EXPECT_EQ(contentsOf(path), QByteArray("kept"));
    // A folder that is not there, and a folder standing at the path.
    EXPECT_FALSE(hv::writeFileAtomically(dir.filePath(QStringLiteral("none/x")), "x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_FALSE(hv::writeFileAtomically(dir.filePath(QStringLiteral("folder")), "x"));
    EXPECT_EQ(entriesOf(dir.path()), QStringList({"folder", "kept"}));
}

}  // namespace
