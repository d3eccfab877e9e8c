#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QPageRanges>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

class QPaintDevice;
#include <vector>

#include "runtime/core/export.h"
#include "runtime/report/report_rows.h"
#include "runtime/report/report_template.h"

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;
class QPrinter;

namespace hv::report {

class PdfPhotoPassThrough;

// The widths of a font's characters, measured once each, and the lines a
// text takes in a given width: a new line at each line break and before the
// word that would pass the width, a word being a run of characters other
// than spaces and Chinese (a number, a code, a date, 年月日 included), or
// with `Words` (a caption) a run of characters other than spaces; no line
// starts with closing punctuation or ends with opening punctuation. A word
// wider than a whole line breaks where its next character would pass the
// width (a line holds at least one).
class HV_API TextMeasure {
  public:
    enum class Breaks { Text, Words };

    TextMeasure(const QFont& font, const QPaintDevice* device, Breaks breaks = Breaks::Text);

    const QFont& font() const { return font_; }
    double lineSpacing() const { return lineSpacing_; }
    double ascent() const { return ascent_; }
    // The width of the widest line of `text`.
    double widest(QStringView text) const;
    // The width of the widest word of `text`, which no line break splits
    // in a cell at least that wide.
    double widestPiece(QStringView text) const;
    // Calls `line(text of the line)` for each line; gives how many there are.
    int lines(QStringView text, double width,
              const std::function<void(QStringView)>& line = {}) const;
    // Draws one line of text with its baseline at `at`, each character
    // where the widths above place it.
    void draw(QPainter& painter, const QPointF& at, const QString& text) const;

  private:
    double advance(QStringView character) const;

    QFont font_;
    Breaks breaks_;
    QRawFont raw_;  // for a regular face: its glyphs drawn without shaping
    QFontMetricsF metrics_;
    double lineSpacing_ = 0;
    double ascent_ = 0;
    mutable std::vector<float> basic_;  // the characters below U+10000
    mutable QHash<uint, double> others_;
};

// Where the rows of a report stand on its pages, laid out in one pass over
// the row texts as the rows are read: made, it has laid out the pages of the
// first rows (all of a short report), and layOutUntil() goes on. A page is
// drawn only when asked for, its photographs read and decoded then. A row
// too tall for a page continues on the next ones, every cell whole; nothing
// is drawn under the foot line. The columns are as wide as the captions, the
// first rows and each column's longest values over all the rows need, where
// the page allows, and span the printable width; what does not fit wraps.
// Free text that would be left a few characters a line takes room from the
// names and captions beside it, as far as that makes the rows less tall.
//
// The first page carries the title and the static boxes, every page the
// column captions and "第 n 页" at its foot. Lengths are dots of a device at
// `dotsPerInch` from the printable corner of the page.
class HV_API PageLayout {
  public:
    PageLayout(const ReportTemplate& layout, ReportRows* rows, const QString& title,
               const QStringList& boxLines, const QPageLayout& page, const QPaintDevice* device);

    // The pages laid out so far.
    int pageCount() const { return static_cast<int>(starts_.size()); }
    // Every page is laid out.
    bool complete() const { return complete_; }
    // Lays out pages, reading rows as they need, until there are `pages` or
    // every page is laid out. Does nothing when called again while it runs.
    void layOutUntil(int pages);
    const QPageLayout& page() const { return page_; }
    double dotsPerInch() const { return dpi_; }
    // Draws page `index` with a painter in this layout's dots.
    void paint(QPainter& painter, int index) const;
    // While set, a JPEG photograph drawn onto `pdf` goes through `photos` as
    // its own bytes; pages painted elsewhere meanwhile (the preview) draw
    // their photographs as ever.
    void passPhotosThrough(PdfPhotoPassThrough* photos, const QPaintDevice* pdf = nullptr) {
        photos_ = photos;
        photosDevice_ = pdf;
    }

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
        QString text;
        bool photo = false;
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
    // Makes the items a page from `start` may hold, from the rows read so
    // far or, with `read`, reading on; false when they are not read yet.
    bool itemsFor(const Start& start, bool read);
    void layOut(int pages, bool read);
    void drawBand(QPainter& painter, const Band& band, const std::vector<int>& counts, int line,
                  int shown, double y, double height, bool centred) const;
    void drawPhoto(QPainter& painter, const QRectF& cell, qint64 row) const;
    // Text drawn onto the PDF being saved, for its characters beyond U+FFFF.
    void noteText(const QPainter& painter, const QString& text, const QFont& font) const;

    const ReportTemplate& layout_;
    ReportRows* rows_;  // none when the query could not be read
    PdfPhotoPassThrough* photos_ = nullptr;
    const QPaintDevice* photosDevice_ = nullptr;
    QPageLayout page_;
    double dpi_ = 1200;
    double dpmm_ = 1;
    QRectF area_;  // the printable area, from (0, 0)
    TextMeasure text_;
    TextMeasure bold_;
    TextMeasure captions_;  // bold, broken only between words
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
    qint64 rowItems_ = 0;        // rows among the items
    size_t groupItems_ = 0;      // subtotals among them
    bool lastItem_ = false;      // every item is made
    qint64 mostPerPage_ = 1;     // the most items a page can hold
    std::vector<Start> starts_;
    Start next_;  // where the next page starts
    bool complete_ = false;
    bool laying_ = false;
};

// The resolution of the printed pages and of the PDF output.
inline constexpr int kPrinterDotsPerInch = 1200;

// Told after each page printed: how many are printed, how many are to be
// printed (while not known, how many are laid out) and whether that count
// is final. Answers false to stop the printing.
using PrintProgress = std::function<bool(int printed, int pages, bool complete)>;

// Which pages a print takes and how: the pages, from 1 (none: every page),
// the last first, and how many copies the program makes itself, each whole
// in turn (collated) or each page as often in a row.
struct PageChoice {
    QPageRanges pages;
    bool lastFirst = false;
    int copies = 1;
    bool collated = true;
};

// What the print dialog set on `printer`: its page range (the page
// `current`, from 0, where the user chose the current page), its order, and
// the copies where the printer does not make them itself (a file).
HV_API PageChoice pageChoiceOf(const QPrinter& printer, int current);

// Draws the chosen pages of `pages` on `device` (a PDF writer or a
// printer), one page at a time, laying out the pages not yet laid out as it
// goes; false when no page was chosen, when the output could not be opened,
// or when `progress` stopped it.
// `finishing` runs after the last page is drawn, before the output ends.
HV_API bool drawPages(PageLayout& pages, QPagedPaintDevice& device,
                      const PrintProgress& progress = {}, const PageChoice& choice = {},
                      const std::function<void()>& finishing = {});

// Saves every page of `pages` as the PDF file `path`, whole or not at all:
// Qt's PDF engine does not report a failed write, so the PDF is written
// through an AtomicFile (an unnamed file in its folder, every write checked,
// synced, then given its name). False, with `path` as it was, when any of
// it failed or `progress` stopped it; `failure` then says why, where the
// system said. `title` and `creator` go into the PDF's information.
HV_API bool savePagesAsPdf(PageLayout& pages, const QString& path, int dotsPerInch,
                           const QString& title = QString(), const QString& creator = QString(),
                           const PrintProgress& progress = {}, QString* failure = nullptr,
                           const PageChoice& choice = {});

// Prints the chosen pages of `pages` on `printer`; printing to a file is
// saved through savePagesAsPdf, so the file is whole or not written. A
// printer's job stopped by `progress` is aborted. A range past the last
// page prints nothing, and `failure` says how many pages there are.
HV_API bool printPages(PageLayout& pages, QPrinter& printer, const PrintProgress& progress = {},
                       QString* failure = nullptr, const PageChoice& choice = {});

}  // namespace hv::report
