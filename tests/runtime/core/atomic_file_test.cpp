#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>

#include "runtime/core/atomic_file.h"
#include "tests/support/device_node.h"
#include "tests/support/full_disk.h"
#include "tests/support/plain_file_systems.h"

namespace {

using hv::AtomicFile;
using hv::FileKind;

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

// A backup is its owner's alone and never takes the place of a file.
TEST(AtomicFile, BackupsAreTheOwnersAloneAndNeverReplaceAFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.dll"));
    ASSERT_TRUE(hv::writeFileAtomically(path, "records", FileKind::Backup));
    EXPECT_EQ(contentsOf(path), QByteArray("records"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_FALSE(hv::writeFileAtomically(path, "other", FileKind::Backup));
    EXPECT_EQ(contentsOf(path), QByteArray("records"));
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"copy.dll"});
}

// Nothing but a regular file (or a link to one) is written: a FIFO, a
// device, a folder, a process's file in /proc and a loop of links are
// refused before anything is made, each left as it was.
TEST(AtomicFile, OnlyARegularFileIsWritten) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("管道"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString toFifo = dir.filePath(QStringLiteral("to-fifo.xls"));
    ASSERT_TRUE(QFile::link(fifo, toFifo));
    const QString loop = dir.filePath(QStringLiteral("loop.xls"));
    ASSERT_TRUE(QFile::link(loop, loop));
    QFile held(dir.filePath(QStringLiteral("held")));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    const QString heldByFd = QStringLiteral("/proc/self/fd/%1").arg(held.handle());
    const QString device = hv::test::nullDeviceIn(dir.path());
    for (const QString& path : {fifo, folder, toFifo, loop, device, heldByFd}) {
        for (const FileKind kind : {FileKind::UsersFile, FileKind::Backup}) {
            SCOPED_TRACE(path.toStdString());
            struct stat before {};
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &before), 0);
            AtomicFile file(path, kind);
            EXPECT_FALSE(file.open());
            EXPECT_EQ(file.errorString(), hv::kNotAPlainFile);
            struct stat after {};
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
    }
    EXPECT_EQ(held.size(), 0);
    QStringList expected = {"folder", "held", "loop.xls", "to-fifo.xls", "管道"};
    if (device != QStringLiteral("/dev/null")) {
        expected << QStringLiteral("设备");
    }
    EXPECT_EQ(entriesOf(dir.path()), expected);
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
        file.write(payload());
        // Until it is committed the file has no name at all.
        EXPECT_EQ(file.temporaryPath(), QString());
        EXPECT_EQ(entriesOf(dir.path()), QStringList{"kept"});
    }
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.open());
        file.write("x");
        file.discard();
        EXPECT_FALSE(file.commit());
    }
    {
        // A writer closing the device it was given (as QIODevice users may)
        // before the commit: nothing is saved, and the file says so.
        AtomicFile file(path);
        ASSERT_TRUE(file.open());
        file.write(payload());
        static_cast<QIODevice&>(file).close();
        EXPECT_TRUE(file.failed());
        const QString why = file.errorString();
        EXPECT_TRUE(why.contains(QStringLiteral("before commit"))) << why.toStdString();
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.errorString(), why);
    }
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"kept"});
    EXPECT_EQ(contentsOf(path), QByteArray("kept"));
    // A folder that is not there, and a folder standing at the path.
    EXPECT_FALSE(hv::writeFileAtomically(dir.filePath(QStringLiteral("none/x")), "x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_FALSE(hv::writeFileAtomically(dir.filePath(QStringLiteral("folder")), "x"));
    EXPECT_EQ(entriesOf(dir.path()), QStringList({"folder", "kept"}));
}

// A name as long as the file system takes (255 bytes: 83 Chinese
// characters and "xx.xls"), new and replacing a file; a failure says why.
TEST(AtomicFile, AnyNameTheSystemTakesCanBeSaved) {
    QTemporaryDir dir;
    const QString name = QString(83, QChar(0x8BB0)) + QStringLiteral("xx.xls");
    ASSERT_EQ(QFile::encodeName(name).size(), 255);
    const QString path = dir.filePath(name);
    ASSERT_TRUE(hv::writeFileAtomically(path, "first"));
    ASSERT_TRUE(hv::writeFileAtomically(path, "second"));
    EXPECT_EQ(contentsOf(path), QByteArray("second"));
    EXPECT_EQ(entriesOf(dir.path()), QStringList{name});

    AtomicFile missing(dir.filePath(QStringLiteral("none/x.xls")));
    EXPECT_FALSE(missing.open());
    EXPECT_FALSE(missing.errorString().isEmpty());
    AtomicFile tooLong(dir.filePath(name + QStringLiteral("y")));
    ASSERT_TRUE(tooLong.open());
    tooLong.write("x");
    EXPECT_FALSE(tooLong.commit());
    EXPECT_FALSE(tooLong.errorString().isEmpty());
    EXPECT_EQ(entriesOf(dir.path()), QStringList{name});
}

// Each step that fails says why: an open that cannot be, a commit of a file
// never opened, and a path that no file may replace (a folder).
TEST(AtomicFile, AFailedOpenOrRenameSaysWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const struct {
        const char* step;
        const char* path;
        std::function<bool(AtomicFile&)> run;
        const char* says;
    } cases[] = {
        {"open twice", "x", [](AtomicFile& f) { return f.open() && f.open(); }, "open already"},
        {"open to read", "x", [](AtomicFile& f) { return f.open(QIODevice::ReadWrite); },
         "write-only"},
        {"commit unopened", "x", [](AtomicFile& f) { return f.commit(); }, "not open"},
        {"open in no folder", "none/x", [](AtomicFile& f) { return f.open(); }, "No such file"},
        {"a folder at the path", "folder",
         [](AtomicFile& f) { return f.open() && f.write("x") == 1 && f.commit(); }, "不是普通文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        AtomicFile file(dir.filePath(QString::fromUtf8(c.path)));
        EXPECT_FALSE(c.run(file));
        EXPECT_TRUE(file.errorString().contains(QString::fromUtf8(c.says)))
            << file.errorString().toStdString();
    }
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"folder"});
}

// A process killed at any moment of a save leaves the old file or the whole
// new one, and nothing else under any name. The saving child tells how far
// it is (a byte a 64 KB written, then one once committed); each round kills
// it once it told a chosen number of them: at once, part way, or after the
// commit.
TEST(AtomicFile, AKillAtAnyMomentLeavesTheOldFileOrTheWholeNewOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("报表.pdf"));
    QByteArray whole;
    for (int i = 0; whole.size() < 8 * 1024 * 1024; ++i) {
        whole += QByteArray::number(i) + ',';
    }
    constexpr qsizetype kPiece = 4096;
    const int steps = static_cast<int>(whole.size() / (16 * kPiece)) + 1;  // and the commit
    constexpr int kRounds = 24;
    QList<QByteArray> outcomes;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        plant(path, "old");
        int told[2] = {-1, -1};
        ASSERT_EQ(::pipe(told), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(told[0]);
            // Written as the PDF engine writes: a few bytes at a time.
            AtomicFile file(path);
            if (file.open()) {
                for (qsizetype at = 0; at < whole.size(); at += kPiece) {
                    file.write(whole.constData() + at, std::min(kPiece, whole.size() - at));
                    if ((at / kPiece) % 16 == 15) {
                        (void)::write(told[1], "w", 1);
                    }
                }
                if (file.commit()) {
                    (void)::write(told[1], "c", 1);
                }
            }
            ::_exit(0);
        }
        ::close(told[1]);
        const int wait = round == 0 ? 0
                         : round == kRounds - 1
                             ? steps
                             : static_cast<int>(QRandomGenerator::global()->bounded(steps + 1));
        char mark = 0;
        for (int n = 0; n < wait && ::read(told[0], &mark, 1) == 1; ++n) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(told[0]);
        EXPECT_EQ(entriesOf(dir.path()), QStringList{"报表.pdf"});
        const QByteArray now = contentsOf(path);
        EXPECT_TRUE(now == "old" || now == whole) << now.size();
        outcomes << (now == whole ? "new" : now);
    }
    EXPECT_EQ(outcomes.first(), QByteArray("old"));
    EXPECT_EQ(outcomes.last(), QByteArray("new"));
}

// On a file system without unnamed files or Unix modes (a FAT or exFAT
// stick, FUSE, a network home) files are saved and replaced, backups made
// and scratch files kept as anywhere, with nothing else left in the folder.
TEST(AtomicFile, SavesWhereThereAreNoUnnamedFilesOrModes) {
    const hv::test::WithoutUnnamedFilesOrModes stick;
    const QByteArray bytes = payload();
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("名册.xls"));
        ASSERT_TRUE(writer.write(path, "first"));
        ASSERT_TRUE(writer.write(path, bytes));
        EXPECT_EQ(contentsOf(path), bytes);
        ASSERT_TRUE(hv::writeFileAtomically(dir.filePath(QStringLiteral("copy.dll")), "records",
                                            FileKind::Backup));
        EXPECT_EQ(entriesOf(dir.path()), QStringList({"copy.dll", "名册.xls"}));
    }
    QTemporaryDir dir;
    const int scratch = hv::openScratchFile(dir.path());
    ASSERT_GE(scratch, 0);
    EXPECT_EQ(entriesOf(dir.path()), QStringList());
    ASSERT_EQ(::pwrite(scratch, "spool", 5, 0), 5);
    char back[5] = {};
    ASSERT_EQ(::pread(scratch, back, 5, 0), 5);
    EXPECT_EQ(QByteArray(back, 5), QByteArray("spool"));
    ::close(scratch);
}

// There a save killed part way leaves its temporary under its short name.
// The next save into that folder removes it, and leaves alone the one a
// save still running holds.
TEST(AtomicFile, WhatAKilledSaveLeftGoesWithTheNextSave) {
    const hv::test::WithoutUnnamedFilesOrModes stick;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("名册.xls"));
    plant(path, "old");
    int told[2] = {-1, -1};
    ASSERT_EQ(::pipe(told), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(told[0]);
        AtomicFile file(path);
        if (file.open()) {
            file.write(payload());
            (void)::write(told[1], "w", 1);
            ::pause();
        }
        ::_exit(0);
    }
    ::close(told[1]);
    char mark = 0;
    ASSERT_EQ(::read(told[0], &mark, 1), 1);
    ::close(told[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const QStringList left = entriesOf(dir.path());
    ASSERT_EQ(left.size(), 2);
    EXPECT_TRUE(left.first().startsWith(QLatin1String(".hv"))) << left.first().toStdString();
    EXPECT_EQ(contentsOf(path), QByteArray("old"));

    AtomicFile running(dir.filePath(QStringLiteral("另一个.pdf")));
    ASSERT_TRUE(running.open());
    const QString held = QFileInfo(running.temporaryPath()).fileName();
    EXPECT_EQ(entriesOf(dir.path()), QStringList({held, "名册.xls"}));
    ASSERT_TRUE(hv::writeFileAtomically(path, "new"));
    EXPECT_EQ(entriesOf(dir.path()), QStringList({held, "名册.xls"}));
    ASSERT_TRUE(running.commit());
    EXPECT_EQ(entriesOf(dir.path()), QStringList({"另一个.pdf", "名册.xls"}));
    EXPECT_EQ(contentsOf(path), QByteArray("new"));
}

}  // namespace
