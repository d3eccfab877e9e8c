#pragma once

#include <QString>
#include <functional>

#include "runtime/core/atomic_file.h"
#include "runtime/core/export.h"

class QWidget;

namespace hv::forms {

// Turns a filter written "description|patterns|description|patterns" (or a
// lone description such as "EXCEL文件（*.xls）") into the form the file
// dialog reads: "description (*.a *.b);;…", taking the patterns from the
// pattern part or, where there is none, from the description itself.
HV_API QString dialogFilter(const QString& filter);

// Asks for a file to open or to save; an empty text when cancelled. A file
// to save where no user's file may go (refusedToSave) is refused (an empty
// text).
HV_API QString chooseFileToOpen(QWidget* parent, const QString& filter);
HV_API QString chooseFileToSave(QWidget* parent, const QString& filter);
using hv::kNotWithTheDatabase;

// Whether a user's file may not be saved at `path`, as it will be written
// (its extension added): the database or its folder, or no regular file
// (hv::refusalToSave); the refusal is shown with a stop box.
HV_API bool refusedToSave(const QString& path);

// Tests answer the dialogs instead of the user: (saving, filter) → path.
using FileDialogResponder = std::function<QString(bool saving, const QString& filter)>;
HV_API void setFileDialogResponder(FileDialogResponder responder);

}  // namespace hv::forms
