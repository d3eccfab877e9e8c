#pragma once

// The system's message texts that more than one window shows. A text that
// only one module shows stays in that module.

#include <QString>

#include "runtime/data/connection.h"

namespace hv::messages {

// An input left empty ("无" or "未知" stand for values not known).
inline const QString kEmptyInput =
    QStringLiteral("输入的信息不能有空！若信息不确定，则可用“无”或“未知”填写！");
// The same refusal as the finance modules' modify saves word it.
inline const QString kEmptyInputBracketed =
    QStringLiteral("输入的信息不能有空！若信息不确定，则可用[无]或[未知]填写！");

inline const QString kSelectToModify = QStringLiteral("请选择要修改的数据！");
inline const QString kAdded = QStringLiteral("添加数据成功！");
inline const QString kAddFailed = QStringLiteral("添加数据失败！");
inline const QString kModified = QStringLiteral("修改数据成功！");
inline const QString kModifyFailed = QStringLiteral("修改数据失败！");

// A typed value its field cannot take, named with the form it must have.
inline QString notADate(const QString& field) {
    return QStringLiteral("“%1”必须是有效的日期，如“2009-11-8”或“2009年11月8日”！").arg(field);
}
inline QString notAnInteger(const QString& field) {
    return QStringLiteral("“%1”必须是整数！").arg(field);
}
inline QString beyondIntegers(const QString& field) {
    return QStringLiteral("“%1”必须是-9223372036854775808到9223372036854775807之间的整数！")
        .arg(field);
}

// The record a window shows was deleted or changed meanwhile by another
// window or program: nothing was written.
inline const QString kRecordChanged = QStringLiteral("此记录已被删除或修改，请刷新后再试！");
// A read the database could not carry out, and why.
inline QString readFailed(const QString& why) {
    return QStringLiteral("读取数据失败：") + why;
}

// A failure of work on `connection`'s file, with why on a second line when
// the user can act on it (another program holds the file); other reasons go
// to the log alone.
inline QString failedOn(const QString& failure, const data::数据库连接& connection) {
    return connection.fileBusy() ? failure + QLatin1Char('\n') + data::kFileBusy : failure;
}

inline const QString kDeleteQuestion = QStringLiteral("你确定要删除这条记录吗？");
inline const QString kDeleteTitle = QStringLiteral("删除提示");
inline const QString kDeleted = QStringLiteral("删除成功！");
inline const QString kDeleteFailed = QStringLiteral("删除失败！");

inline const QString kFindFailed = QStringLiteral("查找失败！");
inline const QString kQueryFailed = QStringLiteral("查询失败！");

inline const QString kExported = QStringLiteral("导出成功！");
inline const QString kExportFailed = QStringLiteral("导出失败！");

inline const QString kConnectFailed = QStringLiteral("数据库连接失败！");

}  // namespace hv::messages
