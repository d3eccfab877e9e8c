#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>
#include <functional>
#include <vector>

#include "runtime/core/export.h"
#include "runtime/report/report_rows.h"
#include "runtime/report/report_template.h"

class QPainter;
class QPaintDevice;
class QPrinter;

namespace hv::report {

// The widths of a font's characters, measured once each, and the lines a
// text takes in a given width: a new line at each line break and wherever
// the next character would pass the width (a line holds at least one).
class TextMeasure {
  public:
    TextMeasure(const QFont& font, const QPaintDevice* device);

    const QFont& font() const { return font_; }
    double lineSpacing() const { return lineSpacing_; }
    double ascent() const { return ascent_; }
    // The width of the widest line of `text`.
    double widest(QStringView text) const;
    // Calls `line(text of the line)` for each line; gives how many there are.
    int lines(QStringView text, double width,
              const std::function<void(QStringView)>& line = {}) const;

  private:
    double advance(QStringView character) const;

    QFont font_;
    QFontMetricsF metrics_;
    double lineSpacing_ = 0;
    double ascent_ = 0;
    mutable std::vector<float> basic_;  // the characters below U+10000
    mutable QHash<uint, double> others_;
};

// Where the rows of a report stand on its pages: laid out in one pass over
// the row texts when made; a page is drawn only when asked for, its
// photographs read and decoded then. A row too tall for a page continues on
// the next ones, every cell whole; nothing is drawn under the foot line.
//
// The first page carries the title and the static boxes, every page the
// column captions and "第 n 页" at its foot. Lengths are dots of a device at
// `dotsPerInch` from the printable corner of the page.
class HV_API PageLayout {
  public:
    PageLayout(const ReportTemplate& layout, const ReportRows* rows, const QString& title,
               const QStringList& boxLines, const QPageLayout& page, const QPaintDevice* device);

    int pageCount() const { return static_cast<int>(starts_.size()); }
    const QPageLayout& page() const { return page_; }
    double dotsPerInch() const { return dpi_; }
    // Draws page `index` with a painter in this layout's dots.
    void paint(QPainter& painter, int index) const;

  private:
    // Where a page starts: an item (a row, a subtotal, the totals) and the
    // first line of it shown there.
    struct Start {
        qint64 item = 0;
        int line = 0;
    };
    struct Cell {
        double x = 0;
        double width = 0;
        QString made;     // a text the layout makes (sums, captions) …
        QStringView row;  // … or one of a row's texts
        bool photo = false;
        QStringView text() const { return made.isNull() ? row : QStringView(made); }
    };
    enum class BandKind { Captions, Row, Sums };
    struct Band {
        BandKind kind = BandKind::Row;
        const TextMeasure* measure = nullptr;
        double minHeight = 0;
        qint64 row = -1;  // a row's index, for its photograph
        std::vector<Cell> cells;
    };

    void headerLines(const QString& title, const QStringList& boxLines, const QPaintDevice* device);
    Band band(qint64 item) const;
    Band captions() const;
    Band sums(const QString& label, const QStringList& fields, const QList<Decimal>& values) const;
    std::vector<int> lineCounts(const Band& band) const;
    // Lays out (and with a painter, draws) the page starting at `start`;
    // gives where the next one starts.
    Start layPage(int index, Start start, QPainter* painter) const;
    void drawBand(QPainter& painter, const Band& band, const std::vector<int>& counts, int line,
                  int shown, double y, double height, bool centred) const;
    void drawPhoto(QPainter& painter, const QRectF& cell, qint64 row) const;

    const ReportTemplate& layout_;
    const ReportRows* rows_;  // none when the query could not be read
    QPageLayout page_;
    double dpi_ = 1200;
    double dpmm_ = 1;
    QRectF area_;  // the printable area, from (0, 0)
    TextMeasure text_;
    TextMeasure bold_;
    QList<double> widths_;  // dots
    struct HeaderLine {
        QString text;
        QFont font;
        double height = 0;
    };
    QList<HeaderLine> header_;
    double headerHeight_ = 0;
    double captionsHeight_ = 0;
    std::vector<qint64> items_;  // row index, or a subtotal or the totals (below 0)
    std::vector<Start> starts_;
};

// Prints every page of `pages` on `printer` (a PDF or a printer), one page at
// a time; false when the output could not be opened.
HV_API bool printPages(const PageLayout& pages, QPrinter& printer);

}  // namespace hv::report
