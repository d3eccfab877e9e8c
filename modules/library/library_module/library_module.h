#pragma once

// What the book-library modules share: the book inputs and their layouts,
// the stock list and search, the category picker, the rule of the shelf
// count, the lookup window, and the record module of the stock, lendings
// and returns.

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include "modules/frame/input_layout.h"
#include "modules/frame/record_design.h"
#include "modules/frame/record_module.h"
#include "modules/kit/module_interface.h"

namespace hv::forms {
class ReportList;
}

namespace hv::library {

// ---- Fields, controls and layouts ----------------------------------------

inline const QString kStockTable = QStringLiteral("图书库存管理");
inline const QString kLendingTable = QStringLiteral("图书借出管理");
inline const QString kReturnTable = QStringLiteral("图书还入管理");
inline const QString kReturnedMark = QStringLiteral("√");

// The nine book inputs, in the order of the layout (three a row) and of the
// searches.
const QStringList& bookFields();
// The input of a library field, labelled by its name: 图书分类 a combo box,
// the others text boxes.
frame::Input bookInput(const QString& field);
QList<frame::Input> libraryInputs(const QStringList& fields);
// The required inputs: the nine book inputs with 图书分类 before 入库日期,
// then `others`.
QStringList required(const QStringList& others = {});

// `图书_填充分类`: the category picker of every library window.
kit::Picker 图书_填充分类();

// The group "bookInputs" with the nine book inputs, three a row, at `group`.
QList<forms::ControlSpec> bookInputs(const QRect& group);
// A group of one row of three inputs: 姓名, the date field (labelled
// `dateLabel`) and 联系电话.
QList<forms::ControlSpec> personInputs(const QString& name, const QString& caption,
                                       const QRect& group, const QString& dateField,
                                       const QString& dateLabel);
// The person group of a lending or return edit window: its inputs, the hint
// and the buttons 超级按钮_查找书库信息 (`lookup`), 超级按钮1 and 超级按钮2 "返回".
QList<forms::ControlSpec> lendingPersonInputs(const QString& caption, const QRect& group,
                                              const QString& dateField, const QString& dateLabel,
                                              const QString& hint, const QString& lookup);
// The result list 超级列表框1, inside `group` when it is given.
QList<forms::ControlSpec> resultList(const QRect& list, const QString& group = {});

// The lookup's list in its group "双击导入库存中的图书" at `group`.
QList<forms::ControlSpec> lookupList(const QRect& group);

// The stock list's widths (dates: 出版日期, 入库日期) and the lending list's
// (dates: 出版日期, 入库日期, 借书日期), in their main lists and in the lookups
// over their tables.
inline const QList<int> kStockWidths = {50, 100, 80, 100, 80, 100, 60, 60, 100, 80};
inline const QList<int> kStockDateColumns = {3, 8};
inline const QList<int> kLendingWidths = {40, 60, 80, 60, 100, 50, 80, 50, 100, 60, 60, 100, 80};
inline const QList<int> kLendingDateColumns = {4, 8, 11};
QList<kit::ListColumn> stockColumns();
QList<kit::ListColumn> lendingColumns();

// ---- The shelf count ------------------------------------------------------

// A quantity typed as a whole number greater than 0, or -1.
qint64 copiesOf(const QString& text);
// A stored count as a number: a whole number, else its whole part (0 for a
// text that names no number).
qint64 quantityOf(const QString& text);

inline const QString kBadQuantity = QStringLiteral("数量必须是大于0的整数！");

// A record of the stock, the lendings or the returns: fields by name, as
// text.
using BookRecord = QHash<QString, QString>;

// What the rule of the shelf count found in a title a write touched.
enum class ShelfResult {
    Ok,
    BelowZero,   // more copies out than the title's stock rows own
    NotStocked,  // copies out of a title that has no stock row
    AboveOwned,  // more copies returned than lent
    Failed,      // the database refused a write
};

// The rule of the shelf count, kept here and nowhere else. For every title,
// however many stock rows hold it, the rows' 库存数量 add up to the copies
// owned (the sum of their 数量) less those lent and not yet returned (its
// lendings' 数量 less its returns'), each row between 0 and its own 数量, the
// rows added last giving up their copies first; a title a record left that
// its other rows cannot hold answers NotStocked. In each group of lendings of
// one title, name and 数量, the first
// ones, as many as the group has returns, carry "√" (a return matched them)
// and the others none. Every write to the three tables applies it, in the
// write's transaction once the record is written, to the titles and groups
// of `before` (the record as it was; empty for an addition) and `after` (as
// written; empty for a delete). Anything but Ok leaves the rest unwritten:
// the caller rolls the write back.
ShelfResult keepShelfCounts(data::数据库连接& connection, const BookRecord& before,
                            const BookRecord& after);

// A stock row renamed from `from` to `to` takes the title's lendings and
// returns with it when no other stock row holds `from` (which copies are
// out is then known); their marks are worked out again under `to`. False
// when the database refused a write.
bool carryTitleRename(data::数据库连接& connection, const QString& from, const QString& to);

// More copies returned than lent.
inline const QString kReturnAboveOwned =
    QStringLiteral("还入数量加库存数量不可能大于库存总数量！请检查输入的还入数量是否正确！");

// A module's refusal of each result of the rule (stop icon).
struct ShelfRefusals {
    QString belowZero = {};
    QString notStocked = {};
    QString aboveOwned = {};
};

// ---- The lookup window ----------------------------------------------------

struct LookupValues {
    QString title = {};
    QSize size = {};
    QList<forms::ControlSpec> controls = {};  // criteria and the list 超级列表框1
    QString table = {};
    QList<kit::ListColumn> columns = {};
    QList<kit::FieldBinding> criteria = {};
    // The fields a double click copies into the edit window's controls of
    // the same names, read from the list's column of that caption.
    QStringList copies = {};
    // A row holding "√" is refused ("此书已经归还了！不能重复归还！").
    bool refuseReturned = false;
};

// The lookup window ("选书窗口"), modal over an edit window and working on
// its main window's connection and record set: the whole table, searched by
// its criteria; a double click copies the row into the edit window and
// closes it.
class 选书窗口 : public QDialog {
  public:
    选书窗口(frame::增改窗口& editor, const LookupValues& values);

    forms::ReportList& 超级列表框1() { return *list_; }
    void criteriaChanged();
    void chooseBook(int row);

  private:
    frame::增改窗口& editor_;
    const LookupValues& values_;
    forms::Controls controls_;
    forms::ReportList* list_;
};

// ---- Lendings and returns -------------------------------------------------

inline const QString kLendingHasReturns =
    QStringLiteral("此借出记录已有还入记录！请先删除相应的还入记录，再删除或修改此借出记录。");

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
    // (its matched return, or its borrower's returns of an only lending);
    // one whose borrower would keep more returned than lent otherwise is
    // refused ("kLendingHasReturns").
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
