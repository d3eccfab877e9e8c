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

  private:
    void print();
    void savePdf();
    void pageShown(int index);
    void layOutMore();

    PageLayout& pages_;
    PageView* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
};

}  // namespace hv::report
