#pragma once

#include <QDialog>

#include "runtime/report/page_layout.h"

class QLabel;

namespace hv::report {

class PageView;

// The print preview of a report: its pages one below the other, each drawn
// only while it is on screen; the pages not laid out yet are laid out while
// the window waits for the user. From here the user prints or saves a PDF.
// The window is named "打印预览窗口"; its page view "页面".
class PreviewWindow : public QDialog {
  public:
    PreviewWindow(PageLayout& pages, const QString& title, QWidget* parent);

    // The page at the top of the view, from 0.
    int currentPage() const;
    void showPage(int index);

  public:
    // While it prints or saves, closing asks whether to stop, and stops the
    // work before the window closes.
    void reject() override;

  private:
    void print();
    void savePdf();
    // Prints on `printer` showing the pages done and offering 取消; false
    // when it failed or was stopped (`stopped_`).
    bool printWithProgress(QPrinter& printer, const QString& doing);
    void pageShown(int index);
    void layOutMore();

    PageLayout& pages_;
    PageView* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QList<QAction*> tools_;    // what may not run while printing
    QAction* stop_ = nullptr;  // 取消
    QAction* previous_ = nullptr;
    QAction* next_ = nullptr;
    QString doing_;  // what it prints or saves, while it does
    bool stopped_ = false;
    bool closeWhenStopped_ = false;
    QString failure_;  // why the last print or save failed, where the system said
};

}  // namespace hv::report
