/*
 * Runs a modal progress dialog for long work: the constructor builds it hidden with a 取消 button
 * whose rejection sets `stopped_`, and the work calls keepGoing() between its steps. keepGoing()
 * does its work only when `events_` says a slice is due; it then shows the dialog once
 * kShowAfterMs has passed, updates the row count and lets events run.
 */
#include "runtime/forms/work_progress.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace hv::forms {

WorkProgress::WorkProgress(QWidget* owner, const QString& doing)
    : window_(new QDialog(owner != nullptr ? owner->window() : nullptr)), doing_(doing) {
    window_->setObjectName(QStringLiteral("进度窗口"));
    window_->setWindowTitle(doing);
    window_->setWindowModality(Qt::ApplicationModal);
    label_ = new QLabel(QStringLiteral("正在%1…").arg(doing), window_);
    label_->setObjectName(QStringLiteral("进度"));
    // Sized for a seven-digit row count, so the label keeps its width as the count grows.
    label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(
        QStringLiteral("正在%1：第 0000000 行").arg(doing)));
    auto* stop = new QPushButton(QStringLiteral("取消"), window_);
    stop->setObjectName(QStringLiteral("取消"));
    auto* layout = new QVBoxLayout(window_);
    layout->addWidget(label_);
    layout->addWidget(stop, 0, Qt::AlignHCenter);
    // 取消, Esc and the close button all reject the window.
    QObject::connect(stop, &QPushButton::clicked, window_, &QDialog::reject);
    QObject::connect(window_, &QDialog::rejected, window_, [this] { stopped_ = true; });
    started_.start();
}

WorkProgress::~WorkProgress() {
    // If the owner already deleted the dialog, the QPointer is null and nothing is deleted.
    delete window_.data();
}

bool WorkProgress::keepGoing(qint64 done) {
    // Between slices, only the state is reported, with no event processing.
    if (stopped_ || window_ == nullptr || !events_.due()) {
        return !stopped_ && window_ != nullptr;
    }
    if (!window_->isVisible() && started_.elapsed() >= kShowAfterMs) {
        window_->show();
    }
    label_->setText(done < 0 ? QStringLiteral("正在%1…").arg(doing_)
                             : QStringLiteral("正在%1：第 %2 行").arg(doing_).arg(done));
    // Until the window shows, no input: it would reach the window in front.
    if (window_->isVisible()) {
        processWorkEvents();
    } else {
        processPendingEvents();
    }
    return !stopped_ && window_ != nullptr;
}

}  // namespace hv::forms
