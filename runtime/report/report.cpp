#include "runtime/report/report.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <vector>

#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"
#include "runtime/forms/busy.h"
#include "runtime/forms/program.h"
#include "runtime/text/dates.h"
#include "runtime/text/decimal.h"

namespace hv::report {
namespace {

std::function<void(Report&)>& previewResponder() {
    static std::function<void(Report&)> responder;
    return responder;
}

// One row as the template shows it: the texts of its columns and the values
// of the fields it adds up.
struct Row {
    QStringList cells;
    QList<Decimal> sums;
};

// The texts of the current record's columns; a photograph's is empty.
QStringList cellTexts(const data::记录集& records, const QList<Column>& columns) {
    QStringList cells;
    for (const Column& column : columns) {
        if (column.kind == Column::Kind::Date) {
            const QDate date = records.date(column.field);
            cells << (date.isValid() ? 年月日文本(date) : records.text(column.field));
        } else {
            cells << (column.kind == Column::Kind::Photo ? QString() : records.text(column.field));
        }
    }
    return cells;
}

// Column widths in mm that show every value whole where the page allows:
// the template's widths (scaled down together when wider than the page),
// then the room that columns do not need, and the page's free width, shared
// out among the columns whose longest value or caption does not fit, in
// proportion to what each lacks. What still does not fit wraps in its cell.
QList<double> fitColumns(const QList<Column>& columns, const QList<double>& needed,
                         double pageWidth) {
    double total = 0;
    for (const Column& column : columns) {
        total += column.width;
    }
    const double scale = total > 0 ? std::min(1.0, pageWidth / total) : 1.0;
    QList<double> widths;
    double lacking = 0;
    double spare = pageWidth - total * scale;
    for (int c = 0; c < columns.size(); ++c) {
        const double width = columns[c].width * scale;
        widths << width;
        if (columns[c].kind == Column::Kind::Photo) {
            continue;
        }
        lacking += std::max(0.0, needed[c] - width);
        spare += std::max(0.0, width - needed[c]);
    }
    if (lacking <= 0 || spare <= 0) {
        return widths;
    }
    const double share = std::min(1.0, spare / lacking);
    // What the lacking columns get beyond the page's free width is taken
    // from the columns with room to spare, in proportion to their room.
    const double taken = std::max(0.0, lacking * share - (pageWidth - total * scale));
    const double roomy = spare - (pageWidth - total * scale);
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].kind == Column::Kind::Photo) {
            continue;
        }
        if (needed[c] > widths[c]) {
            widths[c] += (needed[c] - widths[c]) * share;
        } else if (roomy > 0) {
            widths[c] -= (widths[c] - needed[c]) * taken / roomy;
        }
    }
    return widths;
}

// The fonts of a report: one CJK face for Chinese and Latin alike, so that
// digits match the text.
struct Fonts {
    explicit Fonts(double dpmm) : text(QStringLiteral("Noto Sans CJK SC")) {
        text.setPixelSize(static_cast<int>(3.2 * dpmm));
        bold = text;
        bold.setBold(true);
        heading = text;
        heading.setPixelSize(static_cast<int>(6 * dpmm));
        heading.setBold(true);
    }
    QFont text;
    QFont bold;  // captions and sums
    QFont heading;
};

double dotsPerMm(const QPrinter& printer) {
    return printer.resolution() / 25.4;
}

// The width in mm each column needs for its caption and longest value; the
// rows are read from the current record to the end.
QList<double> neededWidths(QPrinter& printer, const QList<Column>& columns, data::记录集& records) {
    const double dpmm = dotsPerMm(printer);
    const Fonts fonts(dpmm);
    const QFontMetricsF text(fonts.text, &printer);
    const QFontMetricsF caption(fonts.bold, &printer);
    QList<double> widest;
    for (const Column& column : columns) {
        widest << caption.horizontalAdvance(column.caption);
    }
    for (; !records.eof(); records.next()) {
        const QStringList cells = cellTexts(records, columns);
        for (int c = 0; c < columns.size(); ++c) {
            if (!cells[c].isEmpty()) {
                widest[c] = std::max(widest[c], text.horizontalAdvance(cells[c]));
            }
        }
    }
    QList<double> needed;
    for (double pixels : widest) {
        needed << pixels / dpmm + 2.5;  // 1 mm inside each border, and a little more
    }
    return needed;
}

// Lays rows out on pages: a title and the static boxes on the first page, the
// column captions on every page, the page number at the foot. A text wider
// than its cell wraps, and its row grows; a title or box line wider than the
// page is set smaller, and wraps only when that is not enough.
class PageWriter {
  public:
    PageWriter(QPrinter& printer, const ReportTemplate& layout, const QList<double>& widths,
               const QString& title, const QStringList& boxLines)
        : printer_(printer),
          layout_(layout),
          painter_(&printer),
          dpmm_(dotsPerMm(printer)),
          fonts_(dpmm_) {
        page_ = printer.pageLayout().paintRectPixels(printer.resolution());
        page_.moveTo(0, 0);
        for (double width : widths) {
            widths_ << width * dpmm_;
        }
        startPage();
        line(title, fonts_.heading, 10 * dpmm_);
        for (const QString& box : boxLines) {
            line(box, fonts_.text, 6 * dpmm_);
        }
        y_ += 2 * dpmm_;
        drawCaptions();
    }

    ~PageWriter() { finishPage(); }

    bool active() const { return painter_.isActive(); }

    // A row of cells; `photo` is read only when the row is drawn.
    void row(const QStringList& cells, const std::function<QByteArray()>& photo) {
        double height = (layout_.hasPhoto() ? layout_.photoHeight + 2 : layout_.rowHeight) * dpmm_;
        for (int c = 0; c < widths_.size(); ++c) {
            if (layout_.columns[c].kind != Column::Kind::Photo) {
                height = std::max(height, textHeight(widths_[c], cells.value(c)));
            }
        }
        room(height);
        double x = 0;
        for (int c = 0; c < widths_.size(); ++c) {
            const QRectF cell(x, y_, widths_[c], height);
            painter_.setPen(QColor(0xb0, 0xb0, 0xb0));
            painter_.drawRect(cell);
            painter_.setPen(Qt::black);
            if (layout_.columns[c].kind == Column::Kind::Photo) {
                drawPhoto(cell, photo ? photo() : QByteArray());
            } else {
                text(cell, cells.value(c));
            }
            x += cell.width();
        }
        y_ += height;
    }

    // A line of sums under the columns they belong to; the label takes the
    // room before the first of them.
    void sums(const QString& label, const QStringList& fields, const QList<Decimal>& values) {
        painter_.setFont(fonts_.bold);
        double x = 0;
        double labelWidth = -1;
        QList<std::pair<QRectF, QString>> cells;
        for (int c = 0; c < widths_.size(); ++c) {
            const qsizetype sum = fields.indexOf(layout_.columns[c].field);
            if (sum >= 0) {
                if (labelWidth < 0) {
                    labelWidth = x;
                }
                cells.append({QRectF(x, 0, widths_[c], 0), values.value(sum).text()});
            }
            x += widths_[c];
        }
        cells.append({QRectF(0, 0, labelWidth < 0 ? x : std::max(labelWidth, 1.0), 0), label});
        double height = layout_.rowHeight * dpmm_;
        for (const auto& [cell, value] : cells) {
            height = std::max(height, textHeight(cell.width(), value));
        }
        room(height);
        for (const auto& [cell, value] : cells) {
            text(QRectF(cell.x(), y_, cell.width(), height), value);
        }
        painter_.setFont(fonts_.text);
        painter_.drawLine(QPointF(0, y_), QPointF(x, y_));
        y_ += height;
    }

  private:
    void startPage() {
        ++page_number_;
        y_ = 0;
        painter_.setFont(fonts_.text);
    }

    void finishPage() {
        painter_.setFont(fonts_.text);
        painter_.drawText(QRectF(0, page_.height() - 6 * dpmm_, page_.width(), 6 * dpmm_),
                          Qt::AlignCenter, QStringLiteral("第 %1 页").arg(page_number_));
    }

    void room(double height) {
        if (y_ + height <= page_.height() - 8 * dpmm_) {
            return;
        }
        finishPage();
        printer_.newPage();
        startPage();
        drawCaptions();
    }

    // A centred line across the page: set smaller (down to 70 %) to fit the
    // width, then wrapped.
    void line(const QString& value, const QFont& font, double height) {
        QFont fitted = font;
        const double width = QFontMetricsF(font, &printer_).horizontalAdvance(value);
        if (width > page_.width()) {
            const double smaller = std::max(0.7, page_.width() / width * 0.98);
            fitted.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * smaller)));
        }
        painter_.setFont(fitted);
        const QRectF needed = painter_.boundingRect(QRectF(0, 0, page_.width(), height),
                                                    Qt::AlignCenter | Qt::TextWordWrap, value);
        const QRectF area(0, y_, page_.width(), std::max(height, needed.height()));
        painter_.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, value);
        y_ += area.height();
        painter_.setFont(fonts_.text);
    }

    void drawCaptions() {
        painter_.setFont(fonts_.bold);
        double height = layout_.rowHeight * dpmm_;
        for (int c = 0; c < widths_.size(); ++c) {
            height = std::max(height, textHeight(widths_[c], layout_.columns[c].caption));
        }
        double x = 0;
        for (int c = 0; c < widths_.size(); ++c) {
            const QRectF cell(x, y_, widths_[c], height);
            painter_.fillRect(cell, QColor(0xe4, 0xea, 0xf2));
            painter_.setPen(QColor(0xb0, 0xb0, 0xb0));
            painter_.drawRect(cell);
            painter_.setPen(Qt::black);
            text(cell, layout_.columns[c].caption);
            x += cell.width();
        }
        painter_.setFont(fonts_.text);
        y_ += height;
    }

    static constexpr int kWrap = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWrapAnywhere;

    QRectF inner(const QRectF& cell) const { return cell.adjusted(dpmm_, 0, -dpmm_, 0); }

    // The height a cell of this width needs for the text in the current font.
    double textHeight(double width, const QString& value) {
        if (value.isEmpty()) {
            return 0;
        }
        const QRectF area = inner(QRectF(0, 0, width, 0));
        const QRectF needed = painter_.boundingRect(
            QRectF(0, 0, std::max(area.width(), 1.0), page_.height()), kWrap, value);
        return needed.height() + dpmm_;
    }

    void text(const QRectF& cell, const QString& value) {
        painter_.drawText(inner(cell), kWrap, value);
    }

    // The picture is decoded, fitted into its cell and drawn, then let go.
    // The painter scales it to the page; only a picture far finer than the
    // cell can show is first made smaller (to about 300 dots an inch).
    void drawPhoto(const QRectF& cell, const QByteArray& bytes) {
        QImage picture;
        if (bytes.isEmpty() || !picture.loadFromData(bytes)) {
            return;
        }
        const QRectF inner = cell.adjusted(dpmm_, dpmm_, -dpmm_, -dpmm_);
        QSizeF fitted = QSizeF(picture.size()).scaled(inner.size(), Qt::KeepAspectRatio);
        const QSize finest = (fitted / dpmm_ * (300 / 25.4)).toSize();
        if (picture.width() > 2 * finest.width()) {
            picture = picture.scaled(finest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        const QRectF target(inner.x() + (inner.width() - fitted.width()) / 2, inner.y(),
                            fitted.width(), fitted.height());
        painter_.drawImage(target, picture);
    }

    QPrinter& printer_;
    const ReportTemplate& layout_;
    QPainter painter_;
    QRectF page_;
    double dpmm_ = 1;
    Fonts fonts_;
    QList<double> widths_;  // dots
    double y_ = 0;
    int page_number_ = 0;
};

}  // namespace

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
    // dialog lives on the heap, so that nothing but this routine frees it.
    const forms::BusyScope busy(parent);
    QPrinter printer(QPrinter::HighResolution);
    const QPointer<QPrintPreviewDialog> preview = new QPrintPreviewDialog(&printer, parent);
    preview->setWindowTitle(title_);
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                     [this](QPrinter* target) { generate(*target); });
    preview->resize(900, 700);
    forms::runModal(*preview);
    delete preview.data();
}

bool Report::renderToPdf(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return generate(printer);
}

bool Report::generate(QPrinter& printer) {
    if (onInitialize_) {
        onInitialize_(*this);
    }
    printer.setPageOrientation(template_.landscape ? QPageLayout::Landscape
                                                   : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QStringList boxLines;
    for (const QString& box : template_.boxes) {
        if (!boxes_.value(box).isEmpty()) {
            boxLines << boxes_.value(box);
        }
    }
    data::数据库连接 connection;
    data::记录集 records;
    records.bind(connection);
    const bool opened =
        loaded_ && connection.openText(connection_) && records.open(query_, data::OpenKind::Sql);
    const QList<Column>& columns = template_.columns;
    const double pageWidth = printer.pageLayout().paintRect(QPageLayout::Millimeter).width();
    QList<double> widths;
    if (opened) {
        widths = fitColumns(columns, neededWidths(printer, columns, records), pageWidth);
        records.first();
    } else {
        widths = fitColumns(columns, QList<double>(columns.size(), 0.0), pageWidth);
    }
    PageWriter pages(printer, template_, widths, title_, boxLines);
    if (!pages.active() || !opened) {
        return pages.active();
    }

    QString photoField;
    for (const Column& column : columns) {
        if (column.kind == Column::Kind::Photo) {
            photoField = column.field;
        }
    }
    const QStringList sumFields =
        template_.groupField.isEmpty() ? template_.totalSums : template_.groupSums;
    QList<Decimal> totals(template_.totalSums.size());
    // Groups are kept in the order their first row came, whatever the order
    // of the rows: only grouped reports hold their rows until the end.
    QStringList groupOrder;
    QMap<QString, std::vector<Row>> groups;
    qint64 count = 0;
    forms::EventSlice events;
    for (; !records.eof(); records.next()) {
        Row row{cellTexts(records, columns), {}};
        for (const QString& field : sumFields) {
            row.sums << Decimal::valueOr0(records.text(field));
        }
        for (int t = 0; t < template_.totalSums.size(); ++t) {
            totals[t] += Decimal::valueOr0(records.text(template_.totalSums[t]));
        }
        ++count;
        if (template_.groupField.isEmpty()) {
            pages.row(row.cells, [&] { return records.bytes(photoField); });
            if (events.due()) {
                forms::processPendingEvents();
            }
            continue;
        }
        const QString key = records.text(template_.groupField);
        if (!groups.contains(key)) {
            groupOrder << key;
        }
        groups[key].push_back(std::move(row));
    }
    for (const QString& key : groupOrder) {
        QList<Decimal> subtotal(template_.groupSums.size());
        for (const Row& row : groups[key]) {
            pages.row(row.cells, {});
            for (int s = 0; s < subtotal.size(); ++s) {
                subtotal[s] += row.sums.value(s);
            }
        }
        pages.sums(key + QStringLiteral(" 小计"), template_.groupSums, subtotal);
    }
    if (template_.totalCount || !template_.totalSums.isEmpty()) {
        pages.sums(QStringLiteral("合计：%1 条").arg(count), template_.totalSums, totals);
    }
    return true;
}

}  // namespace hv::report
