#include "runtime/report/report.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <vector>

#include "runtime/data/connection.h"
#include "runtime/data/record_set.h"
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

// Lays rows out on pages: a title and the static boxes on the first page, the
// column captions on every page, the page number at the foot.
class PageWriter {
  public:
    PageWriter(QPrinter& printer, const ReportTemplate& layout, const QString& title,
               const QStringList& boxLines)
        : printer_(printer), layout_(layout), painter_(&printer) {
        dpmm_ = printer.resolution() / 25.4;
        page_ = printer.pageLayout().paintRectPixels(printer.resolution());
        page_.moveTo(0, 0);
        double total = 0;
        for (const Column& column : layout.columns) {
            total += column.width;
        }
        scale_ = total > 0 ? std::min(1.0, page_.width() / (total * dpmm_)) : 1.0;
        // One CJK face for Chinese and Latin alike, so digits match the text.
        textFont_ = QFont(QStringLiteral("Noto Sans CJK SC"));
        textFont_.setPixelSize(static_cast<int>(3.2 * dpmm_));
        boldFont_ = textFont_;
        boldFont_.setBold(true);
        startPage();
        QFont heading = textFont_;
        heading.setPixelSize(static_cast<int>(6 * dpmm_));
        heading.setBold(true);
        painter_.setFont(heading);
        const double titleHeight = 10 * dpmm_;
        painter_.drawText(QRectF(0, y_, page_.width(), titleHeight), Qt::AlignCenter, title);
        y_ += titleHeight;
        painter_.setFont(textFont_);
        for (const QString& line : boxLines) {
            painter_.drawText(QRectF(0, y_, page_.width(), 6 * dpmm_), Qt::AlignCenter, line);
            y_ += 6 * dpmm_;
        }
        y_ += 2 * dpmm_;
        drawCaptions();
    }

    ~PageWriter() { finishPage(); }

    bool active() const { return painter_.isActive(); }

    // A row of cells; `photo` is read only when the row is drawn.
    void row(const QStringList& cells, const std::function<QByteArray()>& photo) {
        const double height =
            (layout_.hasPhoto() ? layout_.photoHeight + 2 : layout_.rowHeight) * dpmm_;
        room(height);
        double x = 0;
        for (int c = 0; c < layout_.columns.size(); ++c) {
            const Column& column = layout_.columns[c];
            const QRectF cell(x, y_, column.width * scale_ * dpmm_, height);
            painter_.setPen(QColor(0xb0, 0xb0, 0xb0));
            painter_.drawRect(cell);
            painter_.setPen(Qt::black);
            if (column.kind == Column::Kind::Photo) {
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
        const double height = layout_.rowHeight * dpmm_;
        room(height);
        painter_.setFont(boldFont_);
        double x = 0;
        double labelWidth = -1;
        for (const Column& column : layout_.columns) {
            const double width = column.width * scale_ * dpmm_;
            const qsizetype sum = fields.indexOf(column.field);
            if (sum >= 0) {
                if (labelWidth < 0) {
                    labelWidth = x;
                }
                text(QRectF(x, y_, width, height), values.value(sum).text());
            }
            x += width;
        }
        text(QRectF(0, y_, labelWidth < 0 ? x : std::max(labelWidth, 1.0), height), label);
        painter_.setFont(textFont_);
        painter_.drawLine(QPointF(0, y_), QPointF(x, y_));
        y_ += height;
    }

  private:
    void startPage() {
        ++page_number_;
        y_ = 0;
        painter_.setFont(textFont_);
    }

    void finishPage() {
        painter_.setFont(textFont_);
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

    void drawCaptions() {
        const double height = layout_.rowHeight * dpmm_;
        double x = 0;
        painter_.setFont(boldFont_);
        for (const Column& column : layout_.columns) {
            const QRectF cell(x, y_, column.width * scale_ * dpmm_, height);
            painter_.fillRect(cell, QColor(0xe4, 0xea, 0xf2));
            painter_.setPen(QColor(0xb0, 0xb0, 0xb0));
            painter_.drawRect(cell);
            painter_.setPen(Qt::black);
            text(cell, column.caption);
            x += cell.width();
        }
        painter_.setFont(textFont_);
        y_ += height;
    }

    void text(const QRectF& cell, const QString& value) {
        const QRectF inner = cell.adjusted(dpmm_, 0, -dpmm_, 0);
        const QString shown = painter_.fontMetrics().elidedText(value, Qt::ElideRight,
                                                                static_cast<int>(inner.width()));
        painter_.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, shown);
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
    QFont textFont_;
    QFont boldFont_;  // captions and sums
    QRectF page_;
    double dpmm_ = 1;
    double scale_ = 1;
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
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(title_);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [this](QPrinter* target) { generate(*target); });
    preview.resize(900, 700);
    forms::runModal(preview);
}

bool Report::renderToPdf(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    generate(printer);
    return true;
}

void Report::generate(QPrinter& printer) {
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
    PageWriter pages(printer, template_, title_, boxLines);
    if (!pages.active() || !loaded_) {
        return;
    }

    data::数据库连接 connection;
    data::记录集 records;
    records.bind(connection);
    if (!connection.openText(connection_) || !records.open(query_, data::OpenKind::Sql)) {
        return;
    }
    const QList<Column>& columns = template_.columns;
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
    for (; !records.eof(); records.next()) {
        Row row;
        for (const Column& column : columns) {
            if (column.kind == Column::Kind::Date) {
                const QDate date = records.date(column.field);
                row.cells << (date.isValid() ? 年月日文本(date) : records.text(column.field));
            } else {
                row.cells << (column.kind == Column::Kind::Photo ? QString()
                                                                 : records.text(column.field));
            }
        }
        for (const QString& field : sumFields) {
            row.sums << Decimal::valueOr0(records.text(field));
        }
        for (int t = 0; t < template_.totalSums.size(); ++t) {
            totals[t] += Decimal::valueOr0(records.text(template_.totalSums[t]));
        }
        ++count;
        if (template_.groupField.isEmpty()) {
            pages.row(row.cells, [&] { return records.bytes(photoField); });
            forms::processPendingEvents();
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
}

}  // namespace hv::report
