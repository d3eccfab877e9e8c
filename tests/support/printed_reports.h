#pragma once

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include "runtime/report/report.h"
#include "tests/support/pdf_text.h"

namespace hv::test {

// Stands in for the print preview while it lives: every report is rendered
// to a PDF and what it shows is kept.
class PrintedReports {
  public:
    PrintedReports() {
        report::Report::setPreviewResponder([this](report::Report& report) {
            const QString pdf = out_.path() + QStringLiteral("/%1.pdf").arg(texts.size());
            report.renderToPdf(pdf);
            headers << report.staticBoxText(QStringLiteral("系统信息"));
            subtitles << report.staticBoxText(QStringLiteral("副标题"));
            texts << pdfText(pdf);
            images << pdfImageCount(pdf);
        });
    }
    ~PrintedReports() { report::Report::setPreviewResponder(nullptr); }
    PrintedReports(const PrintedReports&) = delete;
    PrintedReports& operator=(const PrintedReports&) = delete;

    QStringList texts;      // each report's text
    QStringList headers;    // each report's church line
    QStringList subtitles;  // each report's static box "副标题"
    QList<int> images;      // how many pictures each report draws

  private:
    QTemporaryDir out_;
};

}  // namespace hv::test
