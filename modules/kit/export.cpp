/*
 * Builds the Excel exports: a whole table read straight from the database, or a list's rows copied
 * through a scratch database. unpackBlankDatabaseTemplate turns the packed block into database
 * bytes, which TemporaryDatabase writes into a fresh temporary folder. 导出_列表到Excel creates a
 * text-only table there, fills it inside one transaction and hands a query over it to
 * excel::writeRecordSet. Both exports that talk to the user work inside a scope that holds a
 * WorkProgress. A stop returns without a message, and the outcome is shown only after that scope
 * has ended.
 */
#include "modules/kit/export.h"

#include <zlib.h>
#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QDir>
#include <QtEndian>

#include "modules/kit/blank_template.h"
#include "modules/kit/messages.h"
#include "runtime/core/private_files.h"
#include "runtime/data/catalog.h"
#include "runtime/data/connection_texts.h"
#include "runtime/data/external_database.h"
#include "runtime/excel/record_set_export.h"
#include "runtime/excel/workbook.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/work_progress.h"

namespace hv::kit {

// Checks the four-byte tag, then reads the expected length from bytes 4 to 7, little-endian: bytes
// 00 40 00 00 give 16384. uncompress overwrites `length` with the number of bytes it actually
// produced. A failed stream, or one that yields a different size, therefore gives an empty result,
// which is how callers detect a damaged block.
QByteArray unpackBlankDatabaseTemplate() {
    const QByteArray block(reinterpret_cast<const char*>(kBlankDatabaseTemplate),
                           static_cast<qsizetype>(kBlankDatabaseTemplateSize));
    // Fewer than 8 bytes cannot hold both the tag and the length, so reading the length below
    // would run past the block.
    if (block.size() < 8 || !block.startsWith(QByteArray::fromHex("0d0f3e03"))) {
        return {};
    }
    uLongf length = qFromLittleEndian<quint32>(block.constData() + 4);
    QByteArray database(static_cast<qsizetype>(length), '\0');
    if (uncompress(reinterpret_cast<Bytef*>(database.data()), &length,
                   reinterpret_cast<const Bytef*>(block.constData() + 8),
                   static_cast<uLong>(block.size() - 8)) != Z_OK ||
        length != static_cast<uLongf>(database.size())) {
        return {};
    }
    return database;
}

TemporaryDatabase::TemporaryDatabase()
    : folder_(QDir::tempPath() + QStringLiteral("/halvorin-XXXXXX")) {
    // The template is unpacked before any check. The first failure in the order folder, template,
    // write is the one kept in error_. written_ becomes true only when all three succeed.
    const QByteArray blank = unpackBlankDatabaseTemplate();
    if (!folder_.isValid()) {
        error_ = folder_.errorString();
    } else if (blank.isEmpty()) {
        error_ = QStringLiteral("空白数据库模板已损坏");
    } else if (!writeNewPrivateFile(path(), blank)) {
        // errno is read right after the failed write, so no later call can replace it.
        error_ = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        written_ = true;
    }
}

// %2 appears twice in the text. QString::arg fills every occurrence of the lowest remaining
// placeholder, so the first arg sets %1 and the second sets both %2. With zero cut cells the
// result is empty, so callers can append it unconditionally.
QString cutCellsNote(int cutCells) {
    return cutCells == 0
               ? QString()
               : QStringLiteral("有 %1 个单元格的内容超过 %2 个字符，只导出了前 %2 个字符。\r\n")
                     .arg(cutCells)
                     .arg(excel::kMaxCellText);
}

// The passed connection is not used. A second connection, opened from databasePath and password,
// does the reading, so the caller's connection and its state stay untouched.
void 导出_数据表到Excel(data::数据库连接& /*connection*/, const QString& databasePath,
                        const QString& password, const QString& table, const QString& workbook) {
    int cut = 0;
    QString why;
    bool written = false;
    {
        data::数据库连接 exporting;
        exporting.openText(data::tableExportConnectionText(databasePath, password));
        data::记录集 records;
        records.bind(exporting);
        forms::WorkProgress progress(QApplication::activeWindow(), QStringLiteral("导出"));
        const bool opened = records.open(table, data::OpenKind::Table);
        // The && skips writeRecordSet when the table did not open. The callback passes the number
        // of rows written so far to the progress window, and its answer decides whether writing
        // goes on.
        written = opened && excel::writeRecordSet(
                                records, workbook, table, data::fieldKinds(exporting, table), &cut,
                                [&](qint64 rows) { return progress.keepGoing(rows); }, &why);
        // An open failure replaces any reason with the record set's own error. Otherwise why holds
        // whatever writeRecordSet reported.
        if (!opened) {
            why = records.lastError();
        }
        // The record set is closed before the connection it is bound to, and both close before the
        // scope ends.
        records.close();
        exporting.close();
        if (progress.stopped()) {
            return;  // the user stopped it: nothing was written
        }
    }  // the progress window goes before the outcome is told
    // On success the message is the table name, the success line and then the cut note, if any. On
    // failure a reason line is added only when why is non-empty.
    forms::messageBox(
        QStringLiteral("“") + table +
            (written ? QStringLiteral("”导出成功！\r\n") + cutCellsNote(cut)
                     : QStringLiteral("”导出失败！\r\n") +
                           (why.isEmpty() ? QString() : QStringLiteral("原因：") + why)),
        forms::MessageIcon::Information);
}

// The rows of `list` go into table tmp of a scratch database, and a select over tmp is then
// written to the workbook. The transaction opened before the inserts stays open until the workbook
// outcome is known. It is committed only on success and rolled back otherwise. `database` is
// declared after `scratch`, so it is destroyed first, before the scratch folder is removed.
bool 导出_列表到Excel(const forms::ReportList& list, const QString& workbook, const QString& sheet,
                      bool useSheet, int* cutCells, forms::WorkProgress* progress,
                      QString* failure) {
    // With no progress window every check answers true, so the export never stops early.
    const auto keepGoing = [progress](qint64 rows) {
        return progress == nullptr || progress->keepGoing(rows);
    };
    // Stores the reason only where the caller asked for one and always yields false, so `return
    // fail(...)` ends the export in one step.
    const auto fail = [failure](const QString& why) {
        if (failure != nullptr) {
            *failure = why;
        }
        return false;
    };
    const TemporaryDatabase scratch;
    if (!scratch.isValid()) {
        return fail(scratch.error());
    }

    QStringList names;
    QStringList definitions;
    for (int c = 0; c < list.columnCount(); ++c) {
        // Spaces are removed from each caption before quoting, so a caption "Unit Price" becomes
        // the column UnitPrice.
        const QString name = data::quoteName(list.columnCaption(c).remove(QLatin1Char(' ')));
        names << name;
        definitions << name + QStringLiteral(" text");
    }
    data::外部数据库 database;
    if (!database.open(scratch.path(), QString())) {
        return fail(database.lastError());
    }
    // The result is ignored. The drop matters only when the blank template already holds a tmp
    // table, and its failure does not stop the export.
    database.execute(QStringLiteral("drop table tmp"));
    if (!database.execute(QStringLiteral("create table tmp (") +
                          definitions.join(QLatin1Char(',')) + QLatin1Char(')'))) {
        return fail(database.lastError());
    }
    database.beginTransaction();
    // There is one ? per column, so three columns give "insert into tmp (a,b,c) values (?,?,?)".
    // Each row's cells are bound in column order.
    const QStringList places(names.size(), QStringLiteral("?"));
    const QString insert = QStringLiteral("insert into tmp (") + names.join(QLatin1Char(',')) +
                           QStringLiteral(") values (") + places.join(QLatin1Char(',')) +
                           QLatin1Char(')');
    for (int r = 0; r < list.rowCount(); ++r) {
        // Checked before each row with the number of rows already inserted. A stop rolls back and
        // returns false without a failure text; 查找窗口_导出结果 tells this case apart through
        // progress.stopped().
        if (!keepGoing(r)) {
            database.rollback();
            return false;
        }
        QVariantList values;
        for (int c = 0; c < list.columnCount(); ++c) {
            values << list.cell(r, c);
        }
        if (!database.execute(insert, values)) {
            // The error is read before the rollback, which could replace it.
            const QString why = database.lastError();
            database.rollback();
            return fail(why);
        }
    }
    const int rows = database.query(QStringLiteral("select * from tmp"));
    data::记录集* result = data::外部数据库::recordSet(rows);
    if (result == nullptr) {
        fail(database.lastError());
    }
    const bool written =
        result != nullptr &&
        excel::writeRecordSet(*result, workbook, useSheet ? sheet : QStringLiteral("Sheet1"), {},
                              cutCells, keepGoing, failure);
    // The query handle is released before the transaction is committed or rolled back.
    data::外部数据库::closeQuery(rows);
    if (written) {
        database.commit();
    } else {
        database.rollback();
    }
    database.close();
    return written;
}

void 查找窗口_导出结果(QWidget* owner, const forms::ReportList& list) {
    // An empty file name means the dialog was cancelled: nothing is exported and nothing is said.
    const QString workbook = forms::chooseFileToSave(owner, kExcelFilter);
    if (workbook.isEmpty()) {
        return;
    }
    int cut = 0;
    QString why;
    bool written = false;
    {
        forms::WorkProgress progress(owner, QStringLiteral("导出"));
        // No sheet text is passed and useSheet is false, so the worksheet is named Sheet1.
        written = 导出_列表到Excel(list, workbook, QString(), false, &cut, &progress, &why);
        if (progress.stopped()) {
            return;  // the user stopped it: nothing was written
        }
    }  // the progress window goes before the outcome is told
    // The cut note already ends in CRLF and goes on a line after the success text. A failure goes
    // through withReason with whatever reason was gathered.
    forms::messageBox(
        written ? (cut == 0 ? messages::kExported
                            : messages::kExported + QStringLiteral("\r\n") + cutCellsNote(cut))
                : forms::withReason(messages::kExportFailed, why),
        forms::MessageIcon::Information);
}

}  // namespace hv::kit
