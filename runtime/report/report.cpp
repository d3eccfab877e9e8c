#include "runtime/report/report.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPointer>
#include <memory>

#include "runtime/forms/busy.h"
#include "runtime/forms/program.h"
#include "runtime/report/page_layout.h"
#include "runtime/report/preview_window.h"
#include "runtime/report/report_rows.h"

namespace hv::report {
namespace {

std::function<void(Report&)>& previewResponder() {
    static std::function<void(Report&)> responder;
    return responder;
}

}  // namespace

// A generated report: its rows, read once, and their pages.
struct Report::Generated {
    ReportRows rows;
    std::unique_ptr<PageLayout> pages;
};

void Report::setPreviewResponder(std::function<void(Report&)> responder) {
    previewResponder() = std::move(responder);
}

bool Report::loadFromFile(const QString& path) {
    QString error;
    loaded_ = loadTemplate(path, &template_, &error);
    if (!loaded_) {
        template_ = ReportTemplate();
    }
    return loaded_;
}

void Report::setStaticBoxText(const QString& name, const QString& text) {
    boxes_[name] = text;
}

void Report::showPreview(QWidget* parent) {
    if (previewResponder()) {
        previewResponder()(*this);
        return;
    }
    // The parent stays open while its report is built and shown; the
    // window lives on the heap, so that nothing but this routine frees it.
    const forms::BusyScope busy(parent);
    {
        // The pages are laid out on a PDF writer at the printer's resolution:
        // the measures of the printed pages, without looking for printers.
        QBuffer nowhere;
        QPdfWriter device(&nowhere);
        device.setResolution(kPrinterDotsPerInch);
        const std::unique_ptr<Generated> report = generate(device);
        const QPointer<PreviewWindow> preview = new PreviewWindow(*report->pages, title_, parent);
        forms::runModal(*preview);
        delete preview.data();
    }
    // What the pages held goes back to the system.
    forms::通用_整理内存();
}

bool Report::renderToPdf(const QString& path) {
    // Laid out at the PDF's resolution, as the preview lays out its pages.
    QBuffer nowhere;
    QPdfWriter device(&nowhere);
    device.setResolution(kPrinterDotsPerInch);
    const std::unique_ptr<Generated> report = generate(device);
    return savePagesAsPdf(*report->pages, path, kPrinterDotsPerInch);
}

std::unique_ptr<Report::Generated> Report::generate(QPagedPaintDevice& device) {
    if (onInitialize_) {
        onInitialize_(*this);
    }
    QPageLayout page = device.pageLayout();
    page.setPageSize(QPageSize(QPageSize::A4));
    page.setOrientation(template_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    page.setUnits(QPageLayout::Millimeter);
    page.setMargins(QMarginsF(10, 10, 10, 10));
    QStringList boxLines;
    for (const QString& box : template_.boxes) {
        if (!boxes_.value(box).isEmpty()) {
            boxLines << boxes_.value(box);
        }
    }
    auto made = std::make_unique<Generated>();
    const bool read = loaded_ && made->rows.open(connection_, query_, template_);
    made->pages = std::make_unique<PageLayout>(template_, read ? &made->rows : nullptr, title_,
                                               boxLines, page, &device);
    return made;
}

}  // namespace hv::report
