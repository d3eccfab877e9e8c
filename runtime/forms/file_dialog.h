#pragma once

#include <QString>
#include <functional>

#include "runtime/core/export.h"

class QWidget;

namespace hv::forms {

// Turns a filter written "description|patterns|description|patterns" (or a
// lone description such as "EXCEL文件（*.xls）") into the form the file
// dialog reads: "description (*.a *.b);;…", taking the patterns from the
// pattern part or, where there is none, from the description itself.
HV_API QString dialogFilter(const QString& filter);

// Asks for a file to open or to save; an empty text when cancelled. A file
// to save on the live database or in its folder is refused with
// kNotWithTheDatabase (an empty text).
HV_API QString chooseFileToOpen(QWidget* parent, const QString& filter);
HV_API QString chooseFileToSave(QWidget* parent, const QString& filter);
inline const QString kNotWithTheDatabase =
    QStringLiteral("不能保存到数据库所在的文件夹！请另选一个位置保存。");

// Tests answer the dialogs instead of the user: (saving, filter) → path.
using FileDialogResponder = std::function<QString(bool saving, const QString& filter)>;
HV_API void setFileDialogResponder(FileDialogResponder responder);

}  // namespace hv::forms
