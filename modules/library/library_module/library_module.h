#pragma once

// What the book-library modules share: the layouts (library_layout.h), the
// rule of the shelf count (shelf_rule.h), the lookup window
// (lookup_window.h), and the record module of the stock, lendings and
// returns.

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include "modules/frame/record_design.h"
#include "modules/frame/record_module.h"
#include "modules/kit/module_interface.h"
#include "modules/library/library_module/library_layout.h"
#include "modules/library/library_module/lookup_window.h"
#include "modules/library/library_module/shelf_rule.h"

namespace hv::library {

// The module state (增改窗口::moduleState) of a return window: the lending
// its lookup picked (its fields by name and its rowid), which a return of
// its borrower and title gives back from first.
inline const QString kChosenLending = QStringLiteral("chosenLending");

inline const QString kLendingHasReturns =
    QStringLiteral("此借出记录已有还入记录！请先删除相应的还入记录，再删除或修改此借出记录。");
// A lending or return of a title no stock row holds (the title typed).
inline const QString kNotInStock =
    QStringLiteral("图书库存中没有“%1”这本书！请检查输入的书名是否正确！");
// A return of more copies than its borrower has out (his name, the title,
// the copies he has out).
inline const QString kReturnAboveLent = QStringLiteral(
    "还入数量不能大于借出未还的数量！“%1”借出的“%2”未还的只有%3本，请检查输入的还入数量是否正确！");

// What tells one library module from another beside its design. Every
// window picks its category with 图书_填充分类 and binds the nine book inputs,
// then `人员`; the edit window requires them all (必填), the find window lists
// as the main list does.
struct LibraryValues {
    frame::RecordDesign design = {};

    QSize editSize = {};
    QList<forms::ControlSpec> editControls = {};
    QStringList personFields = {};  // the person fields after the book fields
    QSize findSize = {};
    QList<forms::ControlSpec> findControls = {};
    // The period report's date field; empty: the report is printed at once.
    QString reportDateField = {};

    ShelfRefusals refusals = {};
    LookupValues lookup = {};  // lendings and returns: the lookup window
    // Lendings: a lending's returns follow its corrections and its delete
    // (those given back wholly from it once all of it came back, or its
    // borrower's returns of an only lending); one whose returns would stand
    // against another lending or above what it lent is refused
    // ("kLendingHasReturns").
    bool guardsReturns = false;
};

// The frame's values of a library module.
frame::ModuleValues libraryModuleValues(const LibraryValues& values);

// The record module of lendings and returns, and under the stock's totals
// line of the stock. Every save and delete applies the rule of the shelf
// count (keepShelfCounts) in its transaction; a lending's returns follow it
// (`guardsReturns`), or the write is refused before anything is written.
class LibraryModule : public frame::RecordModule {
  public:
    using Values = LibraryValues;
    explicit LibraryModule(const LibraryValues& values);

    void 增改窗口_创建完毕(frame::增改窗口& window) const override;
    frame::HookResult checkBeforeSave(frame::增改窗口& window,
                                      data::记录集& records) const override;
    void writeFields(const frame::增改窗口& window, data::记录集& records) const override;
    frame::HookResult afterSave(frame::增改窗口& window, data::记录集& records,
                                frame::EditMode mode) const override;
    frame::HookResult beforeDelete(frame::主窗口& window, data::记录集& records) const override;
    frame::HookResult afterDelete(frame::主窗口& window, const BookRecord& deleted) const override;
    void 主窗口_创建完毕(frame::主窗口& window) const override;

    void 增改窗口_打开选书窗口(frame::增改窗口& window) const;

  private:
    LibraryValues library_;
};

}  // namespace hv::library
