#include "runtime/report/page_layout.h"

#include <malloc.h>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <tuple>

#include <climits>
#include <cmath>
#include <map>

#include "runtime/core/atomic_file.h"
#include "runtime/forms/program.h"
#include "runtime/report/pdf_photos.h"

namespace hv::report {
namespace {

constexpr qint64 kTotals = -1;
// The first rows, read and laid out before the preview shows; the columns are
// measured on them and on each column's longest values over all the rows.
constexpr qint64 kMeasuredRows = 1000;
// A group's subtotal is the item -2 - the group's index.
constexpr qint64 subtotalItem(size_t group) {
    return -2 - static_cast<qint64>(group);
}

// What a column needs, in mm, from least to most: its caption's widest
// word (a caption breaks only between its words); a few characters of its
// text, so that a name does not stand one character a line; its widest
// word of the values (a number, a code or a date, which no line break
// splits, and its sums) unless that is wider than a quarter of the page
// (`wide`: such a piece wraps inside its own cell); its longest line whole.
// `least`: the narrowest it may go to give free text room: its widest
// word whole still, two characters of its text and of its caption a line.
struct ColumnNeeds {
    double caption = 0;
    double text = 0;
    double piece = 0;
    double whole = 0;
    bool wide = false;
    double least = 0;

    double level(int level) const {
        const double few = std::max(caption, text);
        const double word = std::max(few, wide ? 0.0 : piece);
        const double levels[] = {caption, few, word, std::max(word, whole)};
        return levels[level];
    }
};
constexpr int kNeedLevels = 4;

// Column widths in mm: every text column gets each level of its needs in
// turn, as far as the page's width goes: text keeps a few characters a
// line, then numbers, codes and dates stay whole before text gets more;
// what is longer wraps. Of the level the page cannot give every column,
// the width left goes to the columns that lack least first, so one very
// long value does not make every other column wrap; a wide-worded column
// is served last. What is left when every column has its longest
// line goes to the columns whose template is wider (the template's widths
// scaled down together when wider than the page); photographs keep theirs.
QList<double> fitColumns(const QList<Column>& columns, const QList<ColumnNeeds>& needs,
                         double pageWidth) {
    double total = 0;
    for (const Column& column : columns) {
        total += column.width;
    }
    const double scale = total > 0 ? std::min(1.0, pageWidth / total) : 1.0;
    QList<double> widths(columns.size(), 0.0);
    std::vector<int> text;
    double room = pageWidth;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].kind == Column::Kind::Photo) {
            widths[c] = columns[c].width * scale;
            room -= widths[c];
        } else {
            text.push_back(c);
        }
    }
    room = std::max(room, 0.0);
    double used = 0;
    for (int level = 0; level < kNeedLevels; ++level) {
        double wanted = 0;
        for (int c : text) {
            wanted += needs[c].level(level);
        }
        if (wanted <= room) {
            for (int c : text) {
                widths[c] = needs[c].level(level);
            }
            used = wanted;
            continue;
        }
        if (level == 0) {
            // Not even the captions fit: each gets its share.
            for (int c : text) {
                widths[c] = needs[c].level(0) * room / wanted;
            }
            return widths;
        }
        // What a column lacks, the column; wide-worded columns last.
        std::vector<std::tuple<bool, double, int>> lacking;
        for (int c : text) {
            const double lack = needs[c].level(level) - widths[c];
            if (lack > 0) {
                lacking.push_back({level == kNeedLevels - 1 && needs[c].wide, lack, c});
            }
        }
        std::sort(lacking.begin(), lacking.end());
        const auto narrow = static_cast<size_t>(std::count_if(
            lacking.begin(), lacking.end(), [](const auto& l) { return !std::get<0>(l); }));
        double spare = room - used;
        for (size_t i = 0; i < lacking.size(); ++i) {
            // Equal shares among the columns of the same kind still lacking.
            const size_t sharing = (i < narrow ? narrow : lacking.size()) - i;
            const double share =
                std::min(std::get<1>(lacking[i]), spare / static_cast<double>(sharing));
            widths[std::get<2>(lacking[i])] += share;
            spare -= share;
        }
        return widths;
    }
    // Toward the template's widths, as far as the width left goes.
    double short_ = 0;
    for (int c : text) {
        short_ += std::max(0.0, columns[c].width * scale - widths[c]);
    }
    const double given = short_ > 0 ? std::min(1.0, (room - used) / short_) : 0;
    for (int c : text) {
        widths[c] += std::max(0.0, columns[c].width * scale - widths[c]) * given;
    }
    return widths;
}

// The widths of fitColumns, the page's width still free shared out among the
// text columns in proportion to their widths, so the table spans the page.
QList<double> spanColumns(const QList<Column>& columns, const QList<ColumnNeeds>& needs,
                          double pageWidth) {
    QList<double> widths = fitColumns(columns, needs, pageWidth);
    double used = 0;
    double text = 0;
    for (int c = 0; c < columns.size(); ++c) {
        used += widths[c];
        text += columns[c].kind == Column::Kind::Photo ? 0 : widths[c];
    }
    if (used < pageWidth && text > 0) {
        const double grow = (pageWidth - used) / text;
        for (int c = 0; c < columns.size(); ++c) {
            if (columns[c].kind != Column::Kind::Photo) {
                widths[c] += widths[c] * grow;
            }
        }
    }
    return widths;
}

// 1 mm inside each border, and a little more.
constexpr double kPadding = 2.5;
// Free text whose widest value takes more lines than this is short of room.
constexpr int kFewLines = 6;

// Lines of text in columns of given widths (mm): of one text, and of each
// measured row, counted once per column and width.
class ColumnLines {
  public:
    ColumnLines(const TextMeasure& text, const TextMeasure& captions, double dpmm,
                const std::vector<QString>& sample, const QList<Column>& columns, double rowMinimum)
        : text_(text),
          captions_(captions),
          dpmm_(dpmm),
          sample_(sample),
          columns_(columns),
          rowMinimum_(rowMinimum) {}

    int of(QStringView text, double width) const { return of(text_, text, width); }

    // The least width, from `least` up to `most`, in which column `c`'s
    // caption and `widest` take no more than `lines` lines each.
    double narrowest(int c, const QString& widest, int lines, double least, double most) const {
        const auto fits = [&](double width) {
            return of(text_, widest, width) <= lines &&
                   of(captions_, columns_[c].caption, width) <= lines;
        };
        if (fits(least)) {
            return least;
        }
        for (int halving = 0; halving < 16; ++halving) {
            const double middle = (least + most) / 2;
            (fits(middle) ? most : least) = middle;
        }
        return most;
    }

    // The height of the measured rows with the columns `widths` mm wide,
    // each as tall as its tallest cell, and of the captions over each of the
    // pages they fill, `pageHeight` dots high.
    double height(const QList<double>& widths, double pageHeight) const {
        const qsizetype columns = columns_.size();
        std::vector<int> tallest(sample_.size() /
                                 static_cast<size_t>(std::max<qsizetype>(1, columns)));
        int captionLines = 0;
        for (int c = 0; c < columns; ++c) {
            if (columns_[c].kind == Column::Kind::Photo) {
                continue;
            }
            captionLines = std::max(captionLines, of(captions_, columns_[c].caption, widths[c]));
            const std::vector<int>& counts = rowLines(c, widths[c]);
            for (size_t row = 0; row < tallest.size(); ++row) {
                tallest[row] = std::max(tallest[row], counts[row]);
            }
        }
        double rows = 0;
        for (int lines : tallest) {
            rows += std::max(rowMinimum_, lines * text_.lineSpacing() + dpmm_);
        }
        const double captions = captionLines * captions_.lineSpacing() + dpmm_;
        return rows + captions * std::max(1.0, std::ceil(rows / pageHeight));
    }

  private:
    int of(const TextMeasure& measure, QStringView text, double width) const {
        return measure.lines(text, std::max((width - 2) * dpmm_, 1.0));
    }

    const std::vector<int>& rowLines(int c, double width) const {
        auto [at, made] = counted_.try_emplace({c, width});
        if (made) {
            const auto columns = static_cast<size_t>(columns_.size());
            for (size_t cell = static_cast<size_t>(c); cell < sample_.size(); cell += columns) {
                at->second.push_back(of(text_, sample_[cell], width));
            }
        }
        return at->second;
    }

    const TextMeasure& text_;
    const TextMeasure& captions_;
    double dpmm_;
    const std::vector<QString>& sample_;
    const QList<Column>& columns_;
    double rowMinimum_;
    mutable std::map<std::pair<int, double>, std::vector<int>> counted_;
};

// The widths of spanColumns, unless that leaves free text so narrow that
// its widest value takes more than a few lines: then the other text
// columns give it room, their values and captions taking at most 2, 3, …
// lines (never narrower than `least`: a number, a code or a date stays
// whole, a name and a caption keep two characters a line), and of these
// the widths whose measured rows, and captions on each page, are least
// tall are kept. The room given goes, by the levels, first to numbers,
// codes and dates still short, then to the free text.
QList<double> roomForFreeText(const QList<Column>& columns, const QList<ColumnNeeds>& needs,
                              const QStringList& widestTexts, const ColumnLines& lines,
                              double pageWidth, double pageHeight) {
    QList<double> widths = spanColumns(columns, needs, pageWidth);
    bool shortOfRoom = false;
    std::vector<int> giving;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].kind == Column::Kind::Photo) {
            continue;
        }
        if (widths[c] < needs[c].whole && lines.of(widestTexts[c], widths[c]) > kFewLines) {
            shortOfRoom = true;
        } else if (needs[c].least < widths[c]) {
            giving.push_back(c);
        }
    }
    if (!shortOfRoom || giving.empty()) {
        return widths;
    }
    double least = lines.height(widths, pageHeight);
    QList<double> chosen = widths;
    QList<ColumnNeeds> narrowed = needs;
    for (int most = 2; most <= kFewLines; ++most) {
        bool changed = false;
        for (int c : giving) {
            const double width =
                lines.narrowest(c, widestTexts[c], most, needs[c].least, widths[c]);
            if (width < narrowed[c].level(kNeedLevels - 1)) {
                ColumnNeeds& need = narrowed[c];
                for (double* level : {&need.caption, &need.text, &need.piece, &need.whole}) {
                    *level = std::min(*level, width);
                }
                changed = true;
            }
        }
        if (!changed) {
            continue;
        }
        const QList<double> tried = spanColumns(columns, narrowed, pageWidth);
        const double height = lines.height(tried, pageHeight);
        if (height < least) {
            least = height;
            chosen = tried;
        }
    }
    return chosen;
}

// The characters of a date written in Chinese, 2001年12月31日.
bool datePart(QChar c) {
    return c == u'年' || c == u'月' || c == u'日';
}

// Punctuation no line starts with, and punctuation no line ends with.
bool closing(QChar c) {
    return QStringView(u"、。，．：；？！）］｝」』》〉】〕”’…,.;:?!)]}%").contains(c);
}
bool opening(QChar c) {
    return QStringView(u"（［｛「『《〈【〔“‘([{").contains(c);
}

// Whether a line may break before `at`: beside a space or (in text) a
// Chinese character, never inside a number, a code or a date (2001-12-31,
// and 2001年12月31日, whose 年月日 hold to the digits beside them), never
// before closing punctuation or after opening punctuation.
bool breaksBefore(QStringView text, qsizetype at, TextMeasure::Breaks breaks) {
    if (at <= 0) {
        return false;
    }
    const QChar before = text[at - 1];
    const QChar here = text[at];
    if (closing(here) || opening(before)) {
        return false;
    }
    if (breaks == TextMeasure::Breaks::Words) {
        return here.isSpace() || before.isSpace();
    }
    if (datePart(here) && before.isDigit()) {
        return false;
    }
    if (here.isDigit() && (before == u'年' || before == u'月') && at >= 2 &&
        text[at - 2].isDigit()) {
        return false;
    }
    const auto loose = [](QChar c) { return c.isSpace() || c.unicode() >= 0x2E80; };
    return loose(here) || loose(before);
}

// One CJK face for Chinese and Latin alike, so that digits match the text.
// A saved PDF maps each glyph back to the lowest code point the face draws
// with it, so the face must give every character a glyph of its own: Noto
// Sans CJK draws 人 and the radical ⼈ with one glyph (and 人 read back as
// ⼈), WenQuanYi Zen Hei does not. Unshaped, every character keeps the
// glyph its code point names (shaping Latin text replaces digits with
// glyphs no code point names, which read back as nothing), and the text is
// as wide as TextMeasure sums it character by character.
QFont reportFont(double dpmm, double mm, bool bold) {
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(std::max(1, static_cast<int>(mm * dpmm)));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// The length of the character at `at` (two for a surrogate pair).
qsizetype characterLength(QStringView text, qsizetype at) {
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2
                                                                                               : 1;
}

// What a line of sums says of the values it left out, being no number.
QString leftOut(qint64 notNumbers) {
    return notNumbers > 0 ? QStringLiteral("（其中%1笔金额不是数字，未计入）").arg(notNumbers)
                          : QString();
}

int mostLines(const std::vector<int>& counts) {
    return counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
}

}  // namespace

TextMeasure::TextMeasure(const QFont& font, const QPaintDevice* device, Breaks breaks)
    : font_(font),
      breaks_(breaks),
      metrics_(font, device),
      lineSpacing_(metrics_.lineSpacing()),
      ascent_(metrics_.ascent()),
      basic_(0x10000, -1.0f) {
    if (!font.bold()) {
        raw_ = QRawFont::fromFont(font);
    }
}

// The text's glyphs straight from the face, placed as advance() measures
// them: the engine then need not lay the text out again. A text with a
// character the face lacks (drawn from another face), or beyond U+FFFF, is
// drawn as text.
void TextMeasure::draw(QPainter& painter, const QPointF& at, const QString& text) const {
    QList<quint32> glyphs;
    bool plain = raw_.isValid();
    for (const QChar c : text) {
        plain = plain && !c.isSurrogate();
    }
    if (plain) {
        glyphs = raw_.glyphIndexesForString(text);
        plain = glyphs.size() == text.size() && !glyphs.contains(0);
    }
    if (!plain) {
        painter.drawText(at, text);
        return;
    }
    QList<QPointF> positions;
    positions.reserve(text.size());
    double x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        positions << QPointF(x, 0);
        x += advance(QStringView(text).mid(i, 1));
    }
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(at, run);
}

double TextMeasure::advance(QStringView character) const {
    if (character.size() == 1) {
        float& known = basic_[character[0].unicode()];
        if (known < 0) {
            known = static_cast<float>(metrics_.horizontalAdvance(character.toString()));
        }
        return known;
    }
    const uint code = QChar::surrogateToUcs4(character[0], character[1]);
    auto found = others_.find(code);
    if (found == others_.end()) {
        found = others_.insert(code, metrics_.horizontalAdvance(character.toString()));
    }
    return *found;
}

double TextMeasure::widest(QStringView text) const {
    double widest = 0;
    double line = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = characterLength(text, at);
        if (text[at] == QLatin1Char('\n')) {
            line = 0;
        } else {
            line += advance(text.mid(at, length));
            widest = std::max(widest, line);
        }
        at += length;
    }
    return widest;
}

double TextMeasure::widestPiece(QStringView text) const {
    double widest = 0;
    double piece = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = characterLength(text, at);
        if (text[at] == QLatin1Char('\n') || breaksBefore(text, at, breaks_)) {
            piece = 0;
        }
        if (text[at] != QLatin1Char('\n')) {
            piece += advance(text.mid(at, length));
            widest = std::max(widest, piece);
        }
        at += length;
    }
    return widest;
}

int TextMeasure::lines(QStringView text, double width,
                       const std::function<void(QStringView)>& line) const {
    if (text.isEmpty()) {
        return 0;
    }
    int count = 0;
    qsizetype start = 0;
    double used = 0;
    qsizetype word = 0;  // where the last place to break before `at` is
    double inWord = 0;   // the width from there
    const auto end = [&](qsizetype at) {
        ++count;
        if (line) {
            QStringView shown = text.mid(start, at - start);
            if (shown.endsWith(QLatin1Char('\r'))) {
                shown.chop(1);
            }
            line(shown);
        }
    };
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = characterLength(text, at);
        if (text[at] == QLatin1Char('\n')) {
            end(at);
            start = at + 1;
            used = 0;
            word = start;
            inWord = 0;
            at += 1;
            continue;
        }
        if (at > start && breaksBefore(text, at, breaks_)) {
            word = at;
            inWord = 0;
        }
        const double wide = advance(text.mid(at, length));
        if (used + wide > width && at > start) {
            // Before the word that does not fit, or inside a word wider
            // than the whole line.
            const qsizetype breakAt = word > start ? word : at;
            end(breakAt);
            start = breakAt;
            used = breakAt == word ? inWord : 0;
            word = start;
            inWord = used;
        }
        used += wide;
        inWord += wide;
        at += length;
    }
    end(text.size());
    return count;
}

PageLayout::PageLayout(const ReportTemplate& layout, ReportRows* rows, const QString& title,
                       const QStringList& boxLines, const QPageLayout& page,
                       const QPaintDevice* device)
    : layout_(layout),
      rows_(rows),
      page_(page),
      dpi_(device->logicalDpiY()),
      dpmm_(dpi_ / 25.4),
      text_(reportFont(dpmm_, 3.2, false), device),
      bold_(reportFont(dpmm_, 3.2, true), device),
      captions_(reportFont(dpmm_, 3.2, true), device, TextMeasure::Breaks::Words) {
    area_ = page.paintRectPixels(static_cast<int>(dpi_));
    area_.moveTo(0, 0);

    // Each column as wide as its caption and the first rows' values need,
    // where the page allows, and at least as wide as its widest word.
    if (rows_) {
        rows_->readUpTo(kMeasuredRows);
    }
    const qint64 measured = rows_ ? std::min(rows_->rowCount(), kMeasuredRows) : 0;
    const QList<Column>& columns = layout_.columns;
    const qsizetype columnCount = columns.size();
    std::vector<QString> sample;  // the measured rows' texts, row by row
    sample.reserve(static_cast<size_t>(measured * columnCount));
    for (qint64 row = 0; row < measured; ++row) {
        for (int c = 0; c < columnCount; ++c) {
            sample.push_back(rows_->cell(row, c));
        }
    }
    const double pageWidth = page.paintRect(QPageLayout::Millimeter).width();
    const double character = text_.font().pixelSize() / dpmm_;
    QList<ColumnNeeds> needs;
    QStringList widestTexts;
    for (int c = 0; c < columnCount; ++c) {
        double widest = bold_.widest(columns[c].caption);
        double piece = 0;
        QString widestText;
        double widestValue = -1;
        const auto measure = [&](const QString& value) {
            const double wide = text_.widest(value);
            if (wide > widestValue) {
                widestValue = wide;
                widestText = value;
            }
            widest = std::max(widest, wide);
            piece = std::max(piece, text_.widestPiece(value));
        };
        for (qint64 row = 0; row < measured; ++row) {
            measure(sample[static_cast<size_t>(row * columnCount + c)]);
        }
        if (rows_ && c < rows_->longestValues().size()) {
            for (const QString& value : rows_->longestValues()[c]) {
                measure(value);
            }
        }
        if (rows_) {
            // The subtotals and the total under it, in bold, on one line.
            const QString sum = rows_->widestSums().value(c);
            widest = std::max(widest, bold_.widest(sum));
            piece = std::max(piece, bold_.widest(sum));
        }
        ColumnNeeds need;
        need.caption = captions_.widestPiece(columns[c].caption) / dpmm_ + kPadding;
        need.piece = piece / dpmm_ + kPadding;
        need.whole = widest / dpmm_ + kPadding;
        need.text = std::min(need.whole, 4 * character + kPadding);
        need.wide = need.piece > pageWidth / 4;
        need.least =
            std::max({need.wide ? 0.0 : need.piece, std::min(need.whole, 2 * character + kPadding),
                      std::min(need.caption, 2 * character + kPadding)});
        needs << need;
        widestTexts << widestText;
    }
    const double rowMinimum = layout_.hasPhoto() ? layout_.photoHeight + 2 : layout_.rowHeight;
    const ColumnLines lines(text_, captions_, dpmm_, sample, columns, rowMinimum * dpmm_);
    for (double width :
         roomForFreeText(columns, needs, widestTexts, lines, pageWidth, area_.height())) {
        widths_ << width * dpmm_;
    }

    headerLines(title, boxLines, device);
    const Band heading = captions();
    captionsHeight_ = std::max(heading.minHeight,
                               mostLines(lineCounts(heading)) * captions_.lineSpacing() + dpmm_);
    // Every item takes at least the padding of a line.
    mostPerPage_ = static_cast<qint64>(area_.height() / dpmm_) + 2;
    layOut(INT_MAX, false);
}

void PageLayout::layOutUntil(int pages) {
    layOut(pages, true);
}

void PageLayout::layOut(int pages, bool read) {
    if (laying_) {
        return;
    }
    laying_ = true;
    while (!complete_ && pageCount() < pages && itemsFor(next_, read)) {
        starts_.push_back(next_);
        next_ = layPage(pageCount() - 1, next_, nullptr);
        complete_ = lastItem_ && next_.item >= static_cast<qint64>(items_.size());
    }
    laying_ = false;
}

bool PageLayout::itemsFor(const Start& start, bool read) {
    const auto enough = [&] {
        return static_cast<qint64>(items_.size()) > start.item + mostPerPage_;
    };
    while (!lastItem_ && !enough()) {
        if (rows_ && groupItems_ < rows_->groups().size() &&
            rows_->groups()[groupItems_].end == rowItems_ && rowItems_ > 0) {
            items_.push_back(subtotalItem(groupItems_++));
        } else if (rows_ && rowItems_ < rows_->rowCount()) {
            if (!read && rowItems_ >= kMeasuredRows) {
                return false;  // the pages of the first rows only
            }
            items_.push_back(rowItems_++);
        } else if (rows_ && !rows_->complete()) {
            if (!read) {
                return false;
            }
            rows_->readUpTo(rows_->rowCount() + mostPerPage_);
        } else {
            if (rows_ && (layout_.totalCount || !layout_.totalSums.isEmpty())) {
                items_.push_back(kTotals);
            }
            lastItem_ = true;
        }
    }
    return true;
}

// The title and the static boxes: a line wider than the page is set smaller
// (down to 70 %), and wraps only when that is not enough.
void PageLayout::headerLines(const QString& title, const QStringList& boxLines,
                             const QPaintDevice* device) {
    const auto add = [&](const QString& value, const QFont& font, double height) {
        QFont fitted = font;
        const double width = QFontMetricsF(font, device).horizontalAdvance(value);
        if (width > area_.width()) {
            const double smaller = std::max(0.7, area_.width() / width * 0.98);
            fitted.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * smaller)));
        }
        const QRectF needed = QFontMetricsF(fitted, device)
                                  .boundingRect(QRectF(0, 0, area_.width(), height),
                                                Qt::AlignCenter | Qt::TextWordWrap, value);
        header_.append({value, fitted, std::max(height, needed.height())});
        headerHeight_ += header_.last().height;
    };
    QFont heading = reportFont(dpmm_, 6, true);
    add(title, heading, 10 * dpmm_);
    for (const QString& box : boxLines) {
        add(box, text_.font(), 6 * dpmm_);
    }
    headerHeight_ += 2 * dpmm_;
}

PageLayout::Band PageLayout::captions() const {
    Band made{BandKind::Captions, &captions_, layout_.rowHeight * dpmm_, -1, {}};
    double x = 0;
    for (int c = 0; c < widths_.size(); ++c) {
        made.cells.push_back({x, widths_[c], layout_.columns[c].caption, false});
        x += widths_[c];
    }
    return made;
}

// A line of sums under the columns they belong to; the label takes the room
// before the first of them.
PageLayout::Band PageLayout::sums(const QString& label, const QStringList& fields,
                                  const QList<Decimal>& values) const {
    Band made{BandKind::Sums, &bold_, layout_.rowHeight * dpmm_, -1, {}};
    double x = 0;
    double labelWidth = -1;
    for (int c = 0; c < widths_.size(); ++c) {
        const qsizetype sum = fields.indexOf(layout_.columns[c].field);
        if (sum >= 0) {
            if (labelWidth < 0) {
                labelWidth = x;
            }
            made.cells.push_back({x, widths_[c], values.value(sum).text(), false});
        }
        x += widths_[c];
    }
    made.cells.push_back({0, labelWidth < 0 ? x : std::max(labelWidth, 1.0), label, false});
    return made;
}

PageLayout::Band PageLayout::band(qint64 item) const {
    if (item == kTotals) {
        return sums(QStringLiteral("合计：%1 条").arg(rows_->rowCount()) +
                        leftOut(rows_->totalsNotNumbers()),
                    layout_.totalSums, rows_->totals());
    }
    if (item < 0) {
        const ReportRows::Group& group = rows_->groups()[static_cast<size_t>(-2 - item)];
        return sums(group.key + QStringLiteral(" 小计") + leftOut(group.notNumbers),
                    layout_.groupSums, group.sums);
    }
    const double minimum = layout_.hasPhoto() ? layout_.photoHeight + 2 : layout_.rowHeight;
    Band made{BandKind::Row, &text_, minimum * dpmm_, item, {}};
    made.cells.reserve(static_cast<size_t>(widths_.size()));
    double x = 0;
    for (int c = 0; c < widths_.size(); ++c) {
        const bool photo = layout_.columns[c].kind == Column::Kind::Photo;
        made.cells.push_back({x, widths_[c], photo ? QString() : rows_->cell(item, c), photo});
        x += widths_[c];
    }
    return made;
}

std::vector<int> PageLayout::lineCounts(const Band& band) const {
    std::vector<int> counts;
    counts.reserve(band.cells.size());
    for (const Cell& cell : band.cells) {
        counts.push_back(
            cell.photo ? 0 : band.measure->lines(cell.text, std::max(cell.width - 2 * dpmm_, 1.0)));
    }
    return counts;
}

PageLayout::Start PageLayout::layPage(int index, Start start, QPainter* painter) const {
    double y = 0;
    if (index == 0) {
        for (const HeaderLine& line : header_) {
            if (painter) {
                painter->setFont(line.font);
                noteText(*painter, line.text, line.font);
                painter->drawText(QRectF(0, y, area_.width(), line.height),
                                  Qt::AlignCenter | Qt::TextWordWrap, line.text);
            }
            y += line.height;
        }
        y = headerHeight_;
    }
    if (painter) {
        const Band heading = captions();
        drawBand(*painter, heading, lineCounts(heading), 0, INT_MAX, y, captionsHeight_, true);
    }
    y += captionsHeight_;
    const double top = y;
    const double limit = area_.height() - 8 * dpmm_;
    const double nextPageRoom = limit - captionsHeight_;
    const double pad = dpmm_;

    const qint64 itemCount = static_cast<qint64>(items_.size());
    Start next{itemCount, 0};
    for (qint64 item = start.item; item < itemCount;) {
        const Band current = band(items_[static_cast<size_t>(item)]);
        const std::vector<int> counts = lineCounts(current);
        const int lines = mostLines(counts);
        const double spacing = current.measure->lineSpacing();
        const int first = item == start.item ? start.line : 0;
        const double needed =
            std::max(first == 0 ? current.minHeight : 0.0, (lines - first) * spacing + pad);
        if (y + needed <= limit) {
            if (painter) {
                drawBand(*painter, current, counts, first, lines - first, y, needed, first == 0);
            }
            y += needed;
            ++item;
            continue;
        }
        next = {item, first};
        if (needed <= nextPageRoom) {
            break;  // whole on the next page
        }
        // Taller than a page: as many of its lines as fit here, the rest on
        // the pages after.
        int shown = static_cast<int>(std::floor((limit - y - pad) / spacing));
        if (first == 0 && current.minHeight > limit - y) {
            shown = 0;  // its photograph would not fit
        }
        if (shown < 1 && y > top) {
            break;
        }
        shown = std::clamp(shown, 1, std::max(1, lines - first));
        if (painter) {
            drawBand(*painter, current, counts, first, shown, y, limit - y, false);
        }
        next.line = first + shown;
        break;
    }
    if (painter) {
        painter->setFont(text_.font());
        painter->setPen(Qt::black);
        painter->drawText(QRectF(0, area_.height() - 6 * dpmm_, area_.width(), 6 * dpmm_),
                          Qt::AlignCenter, QStringLiteral("第 %1 页").arg(index + 1));
    }
    return next;
}

// The borders of the band's cells first, then their photographs and texts:
// the pen and the font are set once a band, each change costing the PDF
// engine a state of its own.
void PageLayout::drawBand(QPainter& painter, const Band& band, const std::vector<int>& counts,
                          int line, int shown, double y, double height, bool centred) const {
    const auto area = [&](const Cell& cell) { return QRectF(cell.x, y, cell.width, height); };
    double right = 0;
    for (const Cell& cell : band.cells) {
        right = std::max(right, area(cell).right());
    }
    if (band.kind == BandKind::Sums) {
        painter.setPen(Qt::black);
        painter.drawLine(QPointF(0, y), QPointF(right, y));
    } else {
        QList<QRectF> borders;
        borders.reserve(static_cast<qsizetype>(band.cells.size()));
        for (const Cell& cell : band.cells) {
            if (band.kind == BandKind::Captions) {
                painter.fillRect(area(cell), QColor(0xe4, 0xea, 0xf2));
            }
            borders << area(cell);
        }
        painter.setPen(QColor(0xb0, 0xb0, 0xb0));
        painter.drawRects(borders);
    }
    painter.setFont(band.measure->font());
    painter.setPen(Qt::black);
    const double spacing = band.measure->lineSpacing();
    for (size_t c = 0; c < band.cells.size(); ++c) {
        const Cell& cell = band.cells[c];
        if (cell.photo) {
            if (line == 0) {
                drawPhoto(painter, area(cell), band.row);
            }
            continue;
        }
        const int last = std::min(counts[c], line + shown);
        if (last <= line) {
            continue;
        }
        const double top = centred ? y + (height - (last - line) * spacing) / 2 : y + dpmm_ / 2;
        if (counts[c] == 1 && !cell.text.contains(QLatin1Char('\n')) &&
            !cell.text.endsWith(QLatin1Char('\r'))) {
            // One line, the whole text: most cells.
            noteText(painter, cell.text, band.measure->font());
            band.measure->draw(painter, QPointF(cell.x + dpmm_, top + band.measure->ascent()),
                               cell.text);
            continue;
        }
        int at = 0;
        band.measure->lines(
            cell.text, std::max(cell.width - 2 * dpmm_, 1.0), [&](QStringView text) {
                if (at >= line && at < last) {
                    noteText(painter, text.toString(), band.measure->font());
                    band.measure->draw(painter,
                                       QPointF(cell.x + dpmm_, top + (at - line) * spacing +
                                                                   band.measure->ascent()),
                                       text.toString());
                }
                ++at;
            });
    }
}

// The picture is fitted into its cell and drawn, then let go. Into a PDF,
// a JPEG goes as its own bytes; otherwise it is decoded and the painter
// scales it to the page. A picture far finer than the cell can show is first
// made smaller (to about 300 dots an inch).
void PageLayout::drawPhoto(QPainter& painter, const QRectF& cell, qint64 row) const {
    const QByteArray bytes = rows_ ? rows_->photo(row) : QByteArray();
    if (bytes.isEmpty()) {
        return;
    }
    const QRectF inner = cell.adjusted(dpmm_, dpmm_, -dpmm_, -dpmm_);
    const auto target = [&](const QSize& size) {
        const QSizeF fitted = QSizeF(size).scaled(inner.size(), Qt::KeepAspectRatio);
        return QRectF(inner.x() + (inner.width() - fitted.width()) / 2, inner.y(), fitted.width(),
                      fitted.height());
    };
    const auto finest = [&](const QSize& size) {
        return (target(size).size() / dpmm_ * (300 / 25.4)).toSize();
    };
    if (photos_ && painter.device() == photosDevice_) {
        const JpegFrame frame = jpegFrame(bytes);
        if (frame.valid() && frame.size.width() <= 2 * finest(frame.size).width()) {
            // A stand-in of one pixel, whose image object takes the JPEG.
            QImage standIn(1, 1, QImage::Format_RGB32);
            standIn.fill(qRgb(0x80, 0x90, 0xa0));
            // Losslessly: the engine need not start a JPEG encoder for it.
            painter.setRenderHint(QPainter::LosslessImageRendering);
            photos_->photo(bytes, frame);
            painter.drawImage(target(frame.size), standIn);
            photos_->photoDrawn();
            painter.setRenderHint(QPainter::LosslessImageRendering, false);
            return;
        }
    }
    QImage picture;
    if (!picture.loadFromData(bytes)) {
        return;
    }
    const QRectF place = target(picture.size());
    if (picture.width() > 2 * finest(picture.size()).width()) {
        picture =
            picture.scaled(finest(picture.size()), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    painter.drawImage(place, picture);
}

void PageLayout::noteText(const QPainter& painter, const QString& text, const QFont& font) const {
    if (photos_ && painter.device() == photosDevice_ &&
        std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); })) {
        photos_->textDrawn(text, font);
    }
}

void PageLayout::paint(QPainter& painter, int index) const {
    if (index < 0 || index >= pageCount()) {
        return;
    }
    painter.save();
    layPage(index, starts_[static_cast<size_t>(index)], &painter);
    painter.restore();
}

namespace {

// Qt's PDF engine (a saved PDF, and printing, which sends the printer a PDF)
// compresses each page's content reading it back in blocks of 10 MB: with
// glibc's defaults every page then grows the heap by that much and gives it
// back to the system (brk, page faults), more than half the time of a
// report of photographs. While pages are drawn the heap keeps what is freed;
// then large blocks are mapped again as the defaults did, and what is free
// goes back.
class HeapKept {
  public:
    HeapKept() {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    }
    ~HeapKept() {
        mallopt(M_MMAP_THRESHOLD, 128 << 10);
        mallopt(M_TRIM_THRESHOLD, 128 << 10);
        malloc_trim(0);
    }
    HeapKept(const HeapKept&) = delete;
    HeapKept& operator=(const HeapKept&) = delete;
};

}  // namespace

PageChoice pageChoiceOf(const QPrinter& printer, int current) {
    PageChoice choice;
    if (printer.printRange() == QPrinter::PageRange) {
        choice.pages = printer.pageRanges();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        choice.pages.addPage(current + 1);
    }
    choice.lastFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    choice.copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    choice.collated = printer.collateCopies();
    return choice;
}

namespace {

// The chosen pages, from 0, in the order they are printed. Forward once over
// them, each comes as it is laid out; last first or in copies, once every
// page chosen is laid out.
class PrintOrder {
  public:
    PrintOrder(PageLayout& pages, const PageChoice& choice) : pages_(pages), choice_(choice) {
        if (!choice.pages.isEmpty()) {
            last_ = choice.pages.lastPage() - 1;
        }
        inTurn_ = !choice.lastFirst && choice.copies <= 1;
        if (inTurn_) {
            return;
        }
        pages.layOutUntil(last_ == INT_MAX ? INT_MAX : last_ + 1);
        std::vector<int> once;
        for (int page = 0; page < pages.pageCount() && page <= last_; ++page) {
            if (chosen(page)) {
                once.push_back(page);
            }
        }
        if (choice.lastFirst) {
            std::reverse(once.begin(), once.end());
        }
        for (int copy = 0; copy < choice.copies && choice.collated; ++copy) {
            order_.insert(order_.end(), once.begin(), once.end());
        }
        for (size_t page = 0; page < once.size() && !choice.collated; ++page) {
            order_.insert(order_.end(), static_cast<size_t>(choice.copies), once[page]);
        }
    }

    // The next page to print, -1 when every one is printed.
    int next() {
        ++printed_;
        if (!inTurn_) {
            return printed_ <= static_cast<int>(order_.size())
                       ? order_[static_cast<size_t>(printed_ - 1)]
                       : -1;
        }
        for (++at_; at_ <= last_; ++at_) {
            pages_.layOutUntil(at_ + 1);
            if (at_ >= pages_.pageCount()) {
                break;
            }
            if (chosen(at_)) {
                return at_;
            }
        }
        return -1;
    }
    // How many pages are printed in all, and whether that is final (while
    // not, the pages laid out so far).
    std::pair<int, bool> count() const {
        if (!inTurn_) {
            return {static_cast<int>(order_.size()), true};
        }
        const bool known = pages_.complete() || pages_.pageCount() > last_;
        if (choice_.pages.isEmpty()) {
            return {pages_.pageCount(), known};
        }
        int chosenPages = 0;
        for (int page = 0; page < pages_.pageCount() && page <= last_; ++page) {
            chosenPages += chosen(page) ? 1 : 0;
        }
        return {chosenPages, known};
    }

  private:
    bool chosen(int page) const {
        return choice_.pages.isEmpty() || choice_.pages.contains(page + 1);
    }

    PageLayout& pages_;
    const PageChoice& choice_;
    int last_ = INT_MAX;  // the last page chosen
    bool inTurn_ = true;
    std::vector<int> order_;
    int at_ = -1;
    int printed_ = 0;
};

}  // namespace

bool drawPages(PageLayout& pages, QPagedPaintDevice& device, const PrintProgress& progress,
               const PageChoice& choice, const std::function<void()>& finishing) {
    const HeapKept heap;
    PrintOrder order(pages, choice);
    int index = order.next();
    if (index < 0) {
        return false;
    }
    device.setPageLayout(pages.page());
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // The layout's dots onto the device's.
    const double scale = device.logicalDpiY() / pages.dotsPerInch();
    forms::EventSlice events;
    for (int printed = 1; index >= 0; ++printed, index = order.next()) {
        if (printed > 1 && !device.newPage()) {
            return false;
        }
        painter.save();
        painter.scale(scale, scale);
        pages.paint(painter, index);
        painter.restore();
        if (events.due()) {
            forms::processWorkEvents();
        }
        const auto [count, known] = order.count();
        if (progress && !progress(printed, count, known)) {
            painter.end();
            return false;
        }
    }
    if (finishing) {
        finishing();
    }
    return painter.end();
}

namespace {

enum class Saved { Done, Failed, Again };

// Saves the PDF, with the JPEG photographs as their own bytes when
// `photosAsTheyAre`; Again when the engine's output was not as that
// expects, and the file is to be written without it.
Saved savePdf(PageLayout& pages, const QString& path, int dotsPerInch, const QString& title,
              const QString& creator, const PrintProgress& progress, const PageChoice& choice,
              bool photosAsTheyAre, QString* failure) {
    AtomicFile file(path);
    if (!file.open()) {
        *failure = file.errorString();
        return Saved::Failed;
    }
    PdfPhotoPassThrough photos(&file);
    photos.open(QIODevice::WriteOnly);
    QPdfWriter writer(photosAsTheyAre ? static_cast<QIODevice*>(&photos) : &file);
    writer.setResolution(dotsPerInch);
    writer.setTitle(title);
    writer.setCreator(creator);
    pages.passPhotosThrough(photosAsTheyAre ? &photos : nullptr, &writer);
    const bool drawn = drawPages(
        pages, writer,
        [&](int done, int count, bool complete) {
            return !photos.failed() && (!progress || progress(done, count, complete));
        },
        choice, [&] { photos.holdFonts(); });
    pages.passPhotosThrough(nullptr);
    photos.close();
    if (photosAsTheyAre && (photos.failed() || (drawn && !photos.complete()))) {
        return Saved::Again;
    }
    if (drawn && file.commit()) {
        return Saved::Done;
    }
    *failure = file.errorString();
    return Saved::Failed;
}

}  // namespace

bool savePagesAsPdf(PageLayout& pages, const QString& path, int dotsPerInch, const QString& title,
                    const QString& creator, const PrintProgress& progress, QString* failure,
                    const PageChoice& choice) {
    QString why;
    Saved saved = savePdf(pages, path, dotsPerInch, title, creator, progress, choice, true, &why);
    if (saved == Saved::Again) {
        saved = savePdf(pages, path, dotsPerInch, title, creator, progress, choice, false, &why);
    }
    if (failure != nullptr) {
        *failure = saved == Saved::Done ? QString() : why;
    }
    return saved == Saved::Done;
}

bool printPages(PageLayout& pages, QPrinter& printer, const PrintProgress& progress,
                QString* failure, const PageChoice& choice) {
    if (!choice.pages.isEmpty()) {
        pages.layOutUntil(choice.pages.firstPage());
        if (pages.pageCount() < choice.pages.firstPage()) {
            if (failure != nullptr) {
                *failure = QStringLiteral("报表只有 %1 页。").arg(pages.pageCount());
            }
            return false;
        }
    }
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        return savePagesAsPdf(pages, printer.outputFileName(), printer.resolution(),
                              printer.docName(), printer.creator(), progress, failure, choice);
    }
    bool stopped = false;
    const bool printed = drawPages(
        pages, printer,
        [&](int done, int count, bool complete) {
            stopped = progress && !progress(done, count, complete);
            return !stopped;
        },
        choice);
    if (stopped) {
        printer.abort();
    }
    return printed;
}

}  // namespace hv::report
