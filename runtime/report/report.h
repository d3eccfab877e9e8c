#pragma once

#include <QMap>
#include <QString>
#include <functional>
#include <memory>

#include "runtime/core/export.h"
#include "runtime/report/report_template.h"

class QPagedPaintDevice;
class QWidget;

namespace hv::report {

// The report engine: a template chosen by file, rows from a connection text
// and a query, a title, named static boxes, an initialisation event that
// runs before each generation, and a modal print preview from which the
// user prints or saves a PDF. Nothing is reported: a missing template or a
// failing query gives a report without those parts.
class HV_API Report {
  public:
    bool loadFromFile(const QString& path);
    void setConnectionText(const QString& text) { connection_ = text; }
    void setQuery(const QString& sql) { query_ = sql; }
    void setTitle(const QString& title) { title_ = title; }
    const QString& title() const { return title_; }
    // The report's events: the handler runs when a generation starts.
    void setInitializeHandler(std::function<void(Report&)> handler) { onInitialize_ = handler; }
    // Sets the text of a static box the template names; others are ignored.
    void setStaticBoxText(const QString& name, const QString& text);
    QString staticBoxText(const QString& name) const { return boxes_.value(name); }

    // Shows the modal print preview; returns when it is closed. Its first
    // pages are laid out from the first rows read, the rest while it waits;
    // a page is drawn when it is shown, so the preview of a large table
    // opens at once and holds little memory.
    void showPreview(QWidget* parent);
    // Generates the report into a PDF file, as the preview would show it.
    bool renderToPdf(const QString& path);

    // Tests see the report instead of the preview.
    static void setPreviewResponder(std::function<void(Report&)> responder);

  private:
    struct Generated;
    // Runs the initialisation handler, reads the rows and lays out their
    // pages for the paper of `printer`.
    std::unique_ptr<Generated> generate(QPagedPaintDevice& device);

    ReportTemplate template_;
    bool loaded_ = false;
    QString connection_;
    QString query_;
    QString title_;
    QMap<QString, QString> boxes_;
    std::function<void(Report&)> onInitialize_;
};

}  // namespace hv::report
