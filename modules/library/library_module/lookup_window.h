#pragma once

// The lookup window of lendings and returns: a table searched by its
// criteria, a double-clicked row copied into the edit window.

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include "modules/kit/bindings.h"
#include "modules/kit/list_filling.h"
#include "runtime/forms/form_builder.h"

namespace hv::forms {
class ReportList;
}

namespace hv::frame {
class 增改窗口;
}

namespace hv::library {

inline const QString kAlreadyReturned = QStringLiteral("此书已经归还了！不能重复归还！");

struct LookupValues {
    QString title = {};
    QSize size = {};
    QList<forms::ControlSpec> controls = {};  // criteria and the list 超级列表框1
    QString table = {};
    QList<kit::ListColumn> columns = {};
    QList<kit::FieldBinding> criteria = {};
    // The fields a double click copies into the edit window's controls of
    // the same names, read from the list's column of that caption.
    QStringList copies = {};
    // The lendings: a row whose 是否已还 holds "√" is refused
    // (kAlreadyReturned), and 数量 shows the copies not yet returned.
    bool refuseReturned = false;
};

// The lookup window ("选书窗口"), modal over an edit window and working on
// its main window's connection and record set: the whole table, searched by
// its criteria; a double click copies the row into the edit window and
// closes it.
class 选书窗口 : public QDialog {
  public:
    选书窗口(frame::增改窗口& editor, const LookupValues& values);

    forms::ReportList& 超级列表框1() { return *list_; }
    void criteriaChanged();
    void chooseBook(int row);
    // The record a double click copied (its fields by name, as text, and
    // its "rowid"); empty when none was.
    const QHash<QString, QString>& chosen() const { return chosen_; }

  private:
    frame::增改窗口& editor_;
    const LookupValues& values_;
    forms::Controls controls_;
    forms::ReportList* list_;
    QList<kit::ListColumn> columns_;  // the list's columns
    kit::ListRows listed_;            // the rows the list shows
    QHash<QString, QString> chosen_;
};

}  // namespace hv::library
