#pragma once

#include <QDialog>
#include <memory>

#include "runtime/data/connection.h"

#include "runtime/forms/form_builder.h"

class QMenu;
class QTimer;

namespace hv::forms {
class ReportList;
}

namespace hv::frame {

class 主窗口;
class RecordModule;

// The find window: criteria above a result list; every change of a
// criterion runs the search again. Works on the main window's connection
// and record set.
class 查找窗口 : public QDialog {
  public:
    explicit 查找窗口(主窗口& owner);
    ~查找窗口() override;

    // The most memory the window's page cache takes.
    static constexpr qint64 kPageCacheBytes = 32 * 1024 * 1024;

    const RecordModule& module() const;
    const forms::Controls& controls() const { return controls_; }
    QString text(const QString& control) const { return controls_.text(control); }
    forms::ReportList& 超级列表框1() { return *results_; }

    void 查找窗口_条件改变();
    // Fills the results from the record set the query left open.
    void 查找窗口_填充结果();
    void 查找窗口_导出结果();
    // True once the searched fields of every row have been read into the
    // page cache, which the window does in slices while nothing else runs.
    bool readAheadDone() const { return warmedTo_ >= lastRowid_; }

  private:
    void readAheadStep();

    主窗口& owner_;
    forms::Controls controls_;
    forms::ReportList* results_;
    QMenu* 菜单_;
    std::unique_ptr<data::PageCache> pages_;
    QTimer* warmer_;
    qint64 warmedTo_ = 0;
    qint64 lastRowid_ = 0;
};

}  // namespace hv::frame
