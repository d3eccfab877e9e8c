#include "modules/frame/find_window.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <algorithm>

#include "modules/frame/main_window.h"
#include "modules/kit/export.h"
#include "modules/kit/list_filling.h"
#include "modules/kit/messages.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"

namespace hv::frame {
namespace {

// A search text longer than the database's longest LIKE pattern.
bool beyondSearchLength(const QVariantList& values) {
    return std::any_of(values.cbegin(), values.cend(), [](const QVariant& value) {
        return value.typeId() == QMetaType::QString &&
               value.toString().toUtf8().size() > data::likePatternLimit();
    });
}

// The idle read of a find window: rows read a step at a time, steps for at
// most a few milliseconds at each idle moment, so a key waits no longer (a
// step of rows with photographs read cold takes about a millisecond).
constexpr qint64 kWarmStep = 64;
constexpr qint64 kWarmSliceNs = 2'000'000;
// A key typed during the idle read stops it until typing pauses, so that the
// results are painted and the next key handled without a slice before them;
// the working-set trim after a search waits for the same pause.
constexpr int kTypingPauseMs = 300;

}  // namespace

查找窗口::查找窗口(主窗口& owner)
    : QDialog(&owner),
      owner_(owner),
      results_(nullptr),
      菜单_(new QMenu(this)),
      warmer_(new QTimer(this)),
      typingPaused_(new QTimer(this)) {
    const FindWindowValues& values = module().findWindow;
    setObjectName(QStringLiteral("查找窗口"));
    setWindowTitle(values.title);
    setGeometry(50, 50, values.size.width(), values.size.height());
    controls_ = forms::buildControls(this, values.controls);
    results_ = controls_.find<forms::ReportList>(QStringLiteral("超级列表框1"));
    if (results_ == nullptr) {
        results_ = new forms::ReportList(this);
        results_->setObjectName(QStringLiteral("超级列表框1"));
    }
    菜单_->setObjectName(QStringLiteral("菜单"));
    菜单_->addAction(QStringLiteral("导出结果"), this, &查找窗口::查找窗口_导出结果);
    connect(results_, &forms::ReportList::rightClicked, this,
            [this](const QPoint& at) { 菜单_->popup(at); });

    // Created: pickers, the whole table, the trim; then every criterion
    // runs the search on each change.
    fillPickers(controls_, owner_.记录集1(), values.pickers);
    通用_填充列表(owner_.数据库连接1(), owner_.记录集1(), module().tableName, data::OpenKind::Table,
                  *results_, values.columns);
    // Every keystroke searches the table again: its pages stay decrypted (as
    // many as the bounded cache holds), and they are read in short slices
    // while the window waits for the first one.
    pages_ = std::make_unique<data::PageCache>(owner_.数据库连接1(), kPageCacheBytes);
    data::记录集 last;
    last.bind(owner_.数据库连接1());
    if (!values.criteria.isEmpty() &&
        last.open(QStringLiteral("SELECT max(rowid) FROM ") + data::quoteName(module().tableName),
                  data::OpenKind::Sql)) {
        lastRowid_ = last.integer(0);
    }
    connect(warmer_, &QTimer::timeout, this, &查找窗口::readAheadStep);
    typingPaused_->setSingleShot(true);
    typingPaused_->setInterval(kTypingPauseMs);
    connect(typingPaused_, &QTimer::timeout, this, [this] {
        forms::通用_整理内存();
        if (!readAheadDone()) {
            warmedTo_ = 0;
            warmer_->start(0);
        }
    });
    if (!readAheadDone()) {
        warmer_->start(0);
    }
    forms::通用_整理内存();
    onCriteriaChanged(controls_, values.criteria, this, [this] { 查找窗口_条件改变(); });
}

查找窗口::~查找窗口() {
    // The cache's pages go with the window, their memory back to the system.
    warmer_->stop();
    typingPaused_->stop();
    pages_.reset();
    forms::通用_整理内存();
}

void 查找窗口::readAheadStep() {
    QStringList counts;
    for (const FieldBinding& criterion : module().findWindow.criteria) {
        counts << QStringLiteral("count(") + data::quoteName(criterion.field) + QLatin1Char(')');
    }
    const QString sql = QStringLiteral("SELECT ") + counts.join(QLatin1Char(',')) +
                        QStringLiteral(" FROM ") + data::quoteName(module().tableName) +
                        QStringLiteral(" WHERE rowid > ? AND rowid <= ?");
    QElapsedTimer slice;
    slice.start();
    while (!readAheadDone() && slice.nsecsElapsed() < kWarmSliceNs) {
        data::记录集 step;
        step.bind(owner_.数据库连接1());
        const bool read = step.open(sql, data::OpenKind::Sql, {warmedTo_, warmedTo_ + kWarmStep});
        // A full cache would let the pages read first go for the next ones.
        warmedTo_ = read && !pages_->full() ? warmedTo_ + kWarmStep : lastRowid_;
    }
    if (readAheadDone()) {
        warmer_->stop();
    }
}

const RecordModule& 查找窗口::module() const {
    return owner_.module();
}

void 查找窗口::查找窗口_条件改变() {
    // A key that comes while the idle read runs is searched at once, over
    // the pages read so far, without taking memory for more (as a search
    // over the usual cache does); once typing pauses the idle read goes on
    // from the start.
    struct IdleReadPaused {
        查找窗口& window;
        const bool reading = !window.readAheadDone();
        explicit IdleReadPaused(查找窗口& w) : window(w) {
            if (reading) {
                window.warmer_->stop();
                window.pages_->pause();
            }
        }
        ~IdleReadPaused() {
            if (reading) {
                window.pages_->resume();
            }
            window.typingPaused_->start();
        }
    } paused(*this);
    const BoundQuery query = module().findQuery(*this);
    data::记录集& records = owner_.记录集1();
    if (kit::refusedForNul(query)) {
        records.close();
        查找窗口_填充结果();  // no rows: nothing was searched
        return;
    }
    records.bind(owner_.数据库连接1());
    const FindWindowValues& values = module().findWindow;
    if (records.open(query.sql, data::OpenKind::Sql, query.values)) {
        if (!values.noRowsFails || records.recordCount() > 0) {
            查找窗口_填充结果();
            return;
        }
        records.close();
    }
    const FindFailure failure = values.failure;
    if (beyondSearchLength(query.values)) {
        forms::messageBox(QStringLiteral("查找内容过长，请缩短后再查找！"),
                          forms::MessageIcon::Stop);
    } else if (failure != FindFailure::Empty) {
        forms::messageBox(values.failureText, forms::MessageIcon::Stop);
    }
    if (failure != FindFailure::ReportAndKeep) {
        查找窗口_填充结果();  // over a set that did not open: no rows
    }
}

void 查找窗口::查找窗口_填充结果() {
    data::记录集& records = owner_.记录集1();
    const QList<ListColumn>& columns = module().findWindow.resultColumns;
    // The working-set trim comes once typing pauses (查找窗口_条件改变).
    if (!columns.isEmpty() && records.isOpen()) {
        listRecords(records, *results_, columns);
        return;
    }
    kit::fillResults(*results_, records);
    records.close();
}

void 查找窗口::查找窗口_导出结果() {
    kit::查找窗口_导出结果(this, *results_);
}

}  // namespace hv::frame
