// The book stock: one row per title with the copies owned (数量) and on the
// shelf (库存数量), which the rule of the shelf count keeps: a new title has
// every copy on the shelf, a changed 数量 moves the shelf count by the
// difference, so lent copies stay lent.

#include "modules/frame/data_log.h"
#include "modules/frame/edit_window.h"
#include "modules/frame/main_window.h"
#include "modules/kit/messages.h"
#include "modules/kit/module_interface.h"
#include "modules/library/library_module/library_module.h"
#include "runtime/data/record_set.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/report_list.h"

#include <QEvent>
#include <QLabel>

namespace hv::library {
namespace {

using forms::ControlKind;

// The library's record module with the totals line; the stock guards no
// returns and has no lookup.
class StockModule : public LibraryModule {
  public:
    using LibraryModule::LibraryModule;

    // A title renamed on a stock row whose other rows cannot hold the
    // title's copies out is renamed as a whole, once the user agrees.
    bool confirmSave(frame::增改窗口& window) const override {
        window.moduleState().remove(kWholeTitle);
        const QString from = window.loadedRecord().value(QStringLiteral("书名"));
        const QString to = window.text(QStringLiteral("编辑框_书名"));
        if (window.mode() != frame::EditMode::Modify || from == to) {
            return true;
        }
        // A failed read is said by the save, whose own reads fail then.
        const std::optional<bool> cannotHold =
            othersCannotHold(window.mainWindow().数据库连接1(), from,
                             quantityOf(window.loadedRecord().value(kQuantity)));
        if (!cannotHold.value_or(false)) {
            return true;
        }
        const QString question = QStringLiteral(
                                     "此书还有借出未还的图书，同名的其他库存记录容纳不下。\n"
                                     "是否把“%1”的全部库存、借出和还入记录都改为“%2”？")
                                     .arg(from, to);
        if (forms::messageBox(question, forms::MessageIcon::Question,
                              forms::MessageButtons::YesNo) != forms::MessageAnswer::Yes) {
            return false;
        }
        window.moduleState().insert(kWholeTitle, QStringList{from, to});
        return true;
    }

    // A title renamed on its only stock row renames its lendings and
    // returns, so a typo is mended while copies are out; renamed as a whole,
    // its other stock rows too.
    frame::HookResult afterSave(frame::增改窗口& window, data::记录集& records,
                                frame::EditMode mode) const override {
        const QString from = window.storedRecord().value(QStringLiteral("书名"));
        const QString to = window.text(QStringLiteral("编辑框_书名"));
        const bool wholeTitle =
            window.moduleState().value(kWholeTitle).toStringList() == QStringList{from, to};
        if (mode == frame::EditMode::Modify &&
            !carryTitleRename(window.mainWindow().数据库连接1(), from, to, wholeTitle)) {
            frame::logFailure(QStringLiteral("书名"), window.mainWindow().数据库连接1());
            return frame::HookResult::refused(messages::kModifyFailed);
        }
        return LibraryModule::afterSave(window, records, mode);
    }

    // The totals line follows every fill of the list: its own refills after
    // a save or delete, 恢复显示, and a refill after rows went elsewhere.
    frame::ListRows fillMainList(frame::主窗口& window) const override {
        frame::ListRows rows = LibraryModule::fillMainList(window);
        refreshTotals(window);
        return rows;
    }

    // `库存_主窗口创建完毕`: the list made room for the totals line.
    void 主窗口_创建完毕(frame::主窗口& window) const override {
        forms::ReportList& list = window.超级列表框1();
        list.setGeometry(5, 61, 785, 480);
        auto* totals = new QLabel(&window);
        totals->setObjectName(kTotalsLabel);
        totals->setGeometry(8, 545, 768, 16);
        refreshTotals(window);
        window.installEventFilter(new TotalsOnActivation(window));
    }

  private:
    static inline const QString kTotalsLabel = QStringLiteral("透明标签1");

    // Lendings and returns change the shelf in windows of their own: the
    // line is read again whenever the user comes back to this window.
    class TotalsOnActivation : public QObject {
      public:
        explicit TotalsOnActivation(frame::主窗口& window) : QObject(&window), window_(window) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == &window_ && event->type() == QEvent::WindowActivate) {
                refreshTotals(window_);
            }
            return false;
        }

      private:
        frame::主窗口& window_;
    };
    // The module state of an edit window: the title the user agreed to
    // rename as a whole, and its new name.
    static inline const QString kWholeTitle = QStringLiteral("wholeTitle");

    static void refreshTotals(frame::主窗口& window) {
        auto* totals = window.findChild<QLabel*>(kTotalsLabel);
        if (totals == nullptr) {
            return;  // the window is still being made; it writes the line itself
        }
        data::记录集 counts;
        counts.bind(window.数据库连接1());
        const bool counted =
            counts.open(QStringLiteral("select count(*), total(cast(数量 as integer)), "
                                       "total(cast(库存数量 as integer)) from 图书库存管理"),
                        data::OpenKind::Sql);
        const auto count = [&](int column) {
            return counted && counts.hasRecord() ? quantityOf(counts.text(column)) : 0;
        };
        totals->setText(
            QStringLiteral("图书库中共计：%1种书籍 ｜ 共计：%2本书 ｜ 库存还有：%3本书 ｜")
                .arg(count(0))
                .arg(count(1))
                .arg(count(2)));
    }
};

QList<forms::ControlSpec> editControls() {
    return bookInputs(QRect(10, 5, 460, 125)) +
           QList<forms::ControlSpec>{
               {ControlKind::Button, QStringLiteral("超级按钮1"), QStringLiteral("增加"),
                QRect(288, 96, 80, 20), QStringLiteral("分组框1")},
               {ControlKind::Button, QStringLiteral("超级按钮2"), QStringLiteral("返回"),
                QRect(376, 96, 80, 20), QStringLiteral("分组框1")}};
}

}  // namespace
}  // namespace hv::library

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    using namespace hv::library;
    return hv::frame::designedModule<StockModule>({
        .design = {.number = "023",
                   .name = kStockTable,
                   .table = kStockTable,
                   .addTitle = "图书信息增加",
                   .modifyTitle = "图书信息修改",
                   .findTitle = "图书库存信息查找",
                   .listWidths = kStockWidths,
                   .dateColumns = kStockDateColumns,
                   .deleteIcon = hv::forms::MessageIcon::Information,
                   .reportTemplate = "图书库存信息表.grf"},
        .editSize = {480, 170},
        .editControls = editControls(),
        .findSize = {480, 330},
        .findControls = bookInputs(QRect(7, 5, 460, 100)) + resultList(QRect(7, 111, 460, 180)),
        .refusals = {.belowZero = "数量不能少于借出未还的数量！",
                     .notStocked =
                         "此书还有借出未还的图书！请先还入借出的图书，再删除此书或修改书名。",
                     .aboveOwned = kReturnAboveOwned},
    });
}
