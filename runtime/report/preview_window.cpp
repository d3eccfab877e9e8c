/*
 * Shows a report's laid-out pages in a scrolling dialog and prints them or saves them as PDF.
 * PageView paints only the pages in view, straight from the PageLayout it is given, scaled by its
 * zoom; PreviewWindow owns the toolbar and keeps the page label and the previous and next actions
 * in step through pageShown. While pages remain unlaid, a zero-interval timer lays out more each
 * turn of the event loop. A non-empty doing_ marks a print or save in progress: the tools are
 * disabled, and reject only sets stopped_ and closeWhenStopped_, which print and savePdf act on
 * once printing returns.
 */
#include "runtime/report/preview_window.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "runtime/forms/file_dialog.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"
#include "runtime/forms/text_fit.h"

namespace hv::report {

// The pages one below the other on a grey ground. A page is drawn when it
// comes into view and not kept: memory does not grow with the pages.
class PageView : public QAbstractScrollArea {
  public:
    explicit PageView(const PageLayout& pages) : pages_(pages) {
        setObjectName(QStringLiteral("页面"));
        viewport()->setAutoFillBackground(false);
        verticalScrollBar()->setSingleStep(40);
        // pageShown is only set by the window after the view is built, so it may still be empty
        // here.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            if (pageShown) {
                pageShown(currentPage());
            }
        });
    }

    std::function<void(int)> pageShown;

    // Screen pixels per millimetre of paper; 0 fits the page's width.
    void setZoom(double zoom) {
        // The page is taken before zoom_ changes, because the page pitch changes with the zoom and
        // the same scroll value would then point elsewhere.
        const int page = currentPage();
        zoom_ = zoom;
        updateScrollBars();
        showPage(page);
        viewport()->update();
    }
    // The zoom in effect, in pixels per millimetre.
    double zoom() const { return pixelsPerDot() * dotsPerMm(); }

    int currentPage() const {
        const double pitch = pagePitch();
        const int last = std::max(0, pages_.pageCount() - 1);
        // A page counts as current once the scroll is within a third of a pitch of its top: with a
        // pitch of 900 and a value of 600, (600 + 300) / 900 gives page 1. With no pages, the
        // clamp gives 0.
        return std::clamp(static_cast<int>((verticalScrollBar()->value() + pitch / 3) / pitch), 0,
                          last);
    }
    void showPage(int index) {
        verticalScrollBar()->setValue(static_cast<int>(std::lround(index * pagePitch())));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), QColor(0x80, 0x80, 0x80));
        const double perPoint = pixelsPerDot() * dotsPerPoint();
        const QRectF sheet(0, 0, paper().width() * perPoint, paper().height() * perPoint);
        // The sheet is centred when it is narrower than the viewport; otherwise it starts one gap
        // from the left, shifted by the horizontal scroll.
        const double left = std::max<double>(kGap, (viewport()->width() - sheet.width()) / 2) -
                            horizontalScrollBar()->value();
        const double pitch = pagePitch();
        const double scrolled = verticalScrollBar()->value();
        // Painting starts at the first page whose slot reaches the top of the view and stops at
        // the first page that starts below it.
        for (int index = std::max(0, static_cast<int>(scrolled / pitch));
             index < pages_.pageCount(); ++index) {
            const double top = kGap + index * pitch - scrolled;
            if (top > viewport()->height()) {
                break;
            }
            painter.fillRect(sheet.translated(left, top), Qt::white);
            painter.save();
            // The origin moves to the printable area and the scale becomes pixels per dot, so
            // pages_.paint draws in layout dots.
            painter.translate(left + printable().x() * perPoint, top + printable().y() * perPoint);
            painter.scale(pixelsPerDot(), pixelsPerDot());
            pages_.paint(painter, index);
            painter.restore();
        }
    }
    void resizeEvent(QResizeEvent*) override { updateScrollBars(); }

  private:
    static constexpr double kGap = 12;

    // The paper and its printable area, in points.
    QRectF paper() const { return pages_.page().fullRectPoints(); }
    QRectF printable() const { return pages_.page().paintRectPoints(); }
    double dotsPerPoint() const { return pages_.dotsPerInch() / 72.0; }
    double dotsPerMm() const { return pages_.dotsPerInch() / 25.4; }
    // Screen pixels per dot of the layout.
    double pixelsPerDot() const {
        // zoom_ is in pixels per millimetre; dividing by dots per millimetre gives pixels per dot.
        // At 1200 dpi (47.24 dots/mm), a zoom of 4 gives about 0.085.
        if (zoom_ > 0) {
            return zoom_ / dotsPerMm();
        }
        // Fit-width uses at least 100 pixels. With an 824-pixel viewport, 800 pixels span an A4
        // width of 595.3 points, which is 9921 dots at 1200 dpi, so about 0.081 pixels per dot.
        const double width = std::max(100.0, viewport()->width() - 2 * kGap);
        return width / (paper().width() * dotsPerPoint());
    }
    double pagePitch() const { return paper().height() * dotsPerPoint() * pixelsPerDot() + kGap; }

  public:
    // The scroll range over the pages laid out so far.
    void updateScrollBars() {
        const double perPoint = pixelsPerDot() * dotsPerPoint();
        // The height covers only the pages laid out so far, so the range grows as layout goes on;
        // the viewport's height is taken off so the last page can end at the bottom.
        const int height = static_cast<int>(pages_.pageCount() * pagePitch() + kGap);
        verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        const int width = static_cast<int>(paper().width() * perPoint + 2 * kGap);
        horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
    }

  private:
    const PageLayout& pages_;
    double zoom_ = 0;
};

PreviewWindow::PreviewWindow(PageLayout& pages, const QString& title, QWidget* parent)
    : QDialog(parent), pages_(pages) {
    setObjectName(QStringLiteral("打印预览窗口"));
    setWindowTitle(title);
    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    view_ = new PageView(pages);
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("页码"));
    const auto add = [&](const QString& text, const std::function<void()>& run) {
        QAction* action = tools->addAction(text);
        action->setObjectName(text);
        connect(action, &QAction::triggered, this, run);
        tools_ << action;
        return action;
    };
    add(QStringLiteral("打印"), [this] { print(); });
    add(QStringLiteral("保存为PDF"), [this] { savePdf(); });
    // stopped_ is what the progress callback returns negated, so printPages stops at its next
    // page.
    stop_ = add(QStringLiteral("取消"), [this] { stopped_ = true; });
    stop_->setEnabled(false);
    tools->addSeparator();
    previous_ = add(QStringLiteral("上一页"), [this] { showPage(currentPage() - 1); });
    next_ = add(QStringLiteral("下一页"), [this] { showPage(currentPage() + 1); });
    tools->addWidget(pageLabel_);
    tools->addSeparator();
    // zoom() gives the zoom in effect, so stepping from fit-width starts at the width's zoom; the
    // steps are bounded to 0.5 through 20 pixels per millimetre.
    add(QStringLiteral("放大"), [this] { view_->setZoom(std::min(20.0, view_->zoom() * 1.25)); });
    add(QStringLiteral("缩小"), [this] { view_->setZoom(std::max(0.5, view_->zoom() / 1.25)); });
    add(QStringLiteral("适合宽度"), [this] { view_->setZoom(0); });
    tools->addSeparator();
    // The stop action is kept out of tools_ so that printWithProgress, which disables tools_ while
    // printing and enables them afterwards, leaves its state to stop_ alone.
    tools_.removeOne(stop_);
    add(QStringLiteral("关闭"), [this] { reject(); });
    tools_.removeLast();  // 关闭 asks while printing
    // Home and End, with Ctrl or without, go to the first and the last page.
    const auto jump = [&](const QString& name, QList<QKeySequence> keys, int page) {
        QAction* action = new QAction(name, this);
        action->setObjectName(name);
        action->setShortcuts(keys);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, page] { showPage(page); });
        tools_ << action;
    };
    jump(QStringLiteral("首页"), {Qt::Key_Home, Qt::CTRL | Qt::Key_Home}, 0);
    // INT_MAX makes showPage lay out every page before it clamps to the last one.
    jump(QStringLiteral("末页"), {Qt::Key_End, Qt::CTRL | Qt::Key_End}, INT_MAX);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(view_);
    view_->pageShown = [this](int index) { pageShown(index); };
    // This sets the label and the actions before any scrolling happens.
    pageShown(0);
    resize(900, 700);
    setMinimumSize(size());
    // The timer has a zero interval, so it fires whenever the event loop is idle, and it stops
    // once the layout is complete.
    if (!pages_.complete()) {
        auto* laying = new QTimer(this);
        connect(laying, &QTimer::timeout, this, [this, laying] {
            layOutMore();
            if (pages_.complete()) {
                laying->stop();
            }
        });
        laying->start(0);
    }
}

// A few more pages at a time, so that the window keeps answering.
void PreviewWindow::layOutMore() {
    // Twenty pages per tick keep each pause short; the scroll range and the label then take in the
    // new pages.
    pages_.layOutUntil(pages_.pageCount() + 20);
    view_->updateScrollBars();
    pageShown(view_->currentPage());
}

int PreviewWindow::currentPage() const {
    return view_->currentPage();
}

void PreviewWindow::showPage(int index) {
    // This lays out pages up to and including index so that the page exists; an index past the end
    // is clamped to the last page laid out.
    pages_.layOutUntil(index == INT_MAX ? INT_MAX : index + 1);  // to the last page
    view_->updateScrollBars();
    view_->showPage(std::clamp(index, 0, std::max(0, pages_.pageCount() - 1)));
    pageShown(view_->currentPage());
}

void PreviewWindow::pageShown(int index) {
    // pageShown is called again in printWithProgress once doing_ is cleared.
    if (!doing_.isEmpty()) {
        return;  // the label tells the printing's progress
    }
    previous_->setEnabled(index > 0);
    // While layout is incomplete, more pages may still come, so next stays enabled.
    next_->setEnabled(!pages_.complete() || index + 1 < pages_.pageCount());
    pageLabel_->setText((pages_.complete() ? QStringLiteral(" 第 %1 页，共 %2 页 ")
                                           : QStringLiteral(" 第 %1 页，已排 %2 页… "))
                            .arg(index + 1)
                            .arg(pages_.pageCount()));
}

void PreviewWindow::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pages_.page());
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    // Before every page is laid out, the page count is unknown, so any page number is allowed.
    dialog.setMinMax(1, pages_.complete() ? pages_.pageCount() : INT_MAX);
    // Qt fills its lists (the printers) as the dialog shows, and sizes them a
    // few pixels short of their longest items under the program's skin.
    for (QComboBox* list : dialog.findChildren<QComboBox*>()) {
        forms::keepWideForItems(list);
    }
    if (forms::runModal(dialog) != QDialog::Accepted) {
        return;
    }
    // Printed to a file, the file is a user's like any saved.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
        forms::refusedToSave(printer.outputFileName())) {
        return;
    }
    // A stop chosen by the user is not reported as a failure.
    if (!printWithProgress(printer, QStringLiteral("打印")) && !stopped_) {
        forms::messageBox(forms::withReason(QStringLiteral("打印失败！"), failure_),
                          forms::MessageIcon::Stop);
    }
    // reject set this during printing; the dialog closes only now that printing has returned,
    // through QDialog::reject, since doing_ is already cleared.
    if (closeWhenStopped_) {
        QDialog::reject();
    }
}

void PreviewWindow::savePdf() {
    QString path = forms::chooseFileToSave(this, QStringLiteral("PDF文件（*.pdf）"));
    if (path.isEmpty()) {
        return;
    }
    // With ".pdf" appended, the path is no longer the one chosen, so it is checked again before it
    // is written.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".pdf");
        if (forms::refusedToSave(path)) {
            return;
        }
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    if (!printWithProgress(printer, QStringLiteral("保存"))) {
        // Stopped, the file at the path is as it was: the PDF is put in
        // place only once whole.
        if (!stopped_) {
            forms::messageBox(forms::withReason(QStringLiteral("保存失败！"), failure_),
                              forms::MessageIcon::Stop);
        }
    }
    if (closeWhenStopped_) {
        QDialog::reject();
    }
}

// Returns true only if printPages finished and the user did not stop it; failure_ gets the reason
// printPages reports. The pages printed are those the printer's settings choose, with the current
// page standing for a current-page choice.
bool PreviewWindow::printWithProgress(QPrinter& printer, const QString& doing) {
    doing_ = doing;
    stopped_ = false;
    for (QAction* action : tools_) {
        action->setEnabled(false);
    }
    stop_->setEnabled(true);
    failure_.clear();
    const bool done = printPages(
        pages_, printer,
        [this](int printed, int pages, bool complete) {
            pageLabel_->setText((complete ? QStringLiteral(" 正在%1：第 %2 页，共 %3 页 ")
                                          : QStringLiteral(" 正在%1：第 %2 页，已排 %3 页… "))
                                    .arg(doing_)
                                    .arg(printed)
                                    .arg(pages));
            // Returning false asks printPages to stop.
            return !stopped_;
        },
        &failure_, pageChoiceOf(printer, view_->currentPage()));
    stop_->setEnabled(false);
    for (QAction* action : tools_) {
        action->setEnabled(true);
    }
    doing_.clear();
    // The label is restored here, because pageShown did nothing while doing_ was set.
    pageShown(view_->currentPage());
    return done && !stopped_;
}

// Closing the window, including by Escape, comes here; while printing, a "yes" only sets flags,
// and print or savePdf closes the dialog after printPages returns.
void PreviewWindow::reject() {
    if (doing_.isEmpty()) {
        QDialog::reject();
        return;
    }
    if (forms::messageBox(QStringLiteral("正在%1报表，要停止并关闭吗？").arg(doing_),
                          forms::MessageIcon::Question,
                          forms::MessageButtons::YesNo) == forms::MessageAnswer::Yes) {
        stopped_ = true;
        closeWhenStopped_ = true;  // when the printing has stopped
    }
}

}  // namespace hv::report
