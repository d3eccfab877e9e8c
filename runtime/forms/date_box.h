#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

#include "runtime/core/export.h"

namespace hv::forms {

// A date box that takes a whole date typed into it, however it was entered
// (a click, Tab, Ctrl+A): "2026-11-3", "2026/11/3", "2026年11月3日" or
// "20261103". The typed text stands in the box until it is a whole date, or
// Enter, leaving the box or another key ends it; the box then shows the date
// it understood, or says the text is no date and shows its date as before.
// Esc drops what was typed. The arrow keys and the calendar work as ever.
class HV_API DateBox : public QDateEdit {
  public:
    explicit DateBox(QWidget* parent = nullptr);

    // The date the box holds, what is being typed included where it is a
    // date: a save that reads the box before the typing ends takes it.
    QDate value() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    bool typing() const { return !typed_.isNull(); }
    void show(const QString& text);
    // Ends the typing: the date understood is set, or the user is told.
    void finishTyping();
    void dropTyping();

    QString typed_;  // null while nothing is typed
};

// The date a typed text means: the forms of parseDateText, or eight digits
// (year, month, day); an invalid date for any other text.
HV_API QDate typedDate(const QString& text);

}  // namespace hv::forms
