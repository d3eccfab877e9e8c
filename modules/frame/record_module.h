#pragma once

// What a record module tells the frame: its table of values (`ModuleValues`, an
// aggregate written with designated initializers), and the few routines in
// which it differs from the frame's own (the virtual members of `RecordModule`).

#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include "modules/kit/bindings.h"
#include "modules/kit/messages.h"
#include "modules/kit/module_interface.h"
#include "runtime/data/record_set.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/message_box.h"

namespace hv::kit {
class ListRows;
}

namespace hv::frame {

// The kit's types that the frame's values are written in.
using kit::BoundQuery;
using kit::ColumnFormat;
using kit::FieldBinding;
using kit::ListColumn;
using kit::ListRows;
using kit::ModuleDefinition;
using kit::Picker;
using kit::PickerSource;

class 主窗口;
class 增改窗口;
class 查找窗口;

// What a toolbar button or a popup-menu item of the main window does.
enum class Command { Add, Modify, Delete, Find, Zoom, Restore, Print, Export, Exit };

struct ToolItem {
    Command command = {};
    QString caption = {};
    int image = {};  // in style/大图片组.eil
};

struct MenuItem {
    Command command = {};
    QString caption = {};
};

// The frame's nine toolbar buttons ("增加" … "退出") and nine popup items
// ("增加数据" … "退出"), in their order.
QList<ToolItem> standardToolbar();
QList<MenuItem> standardMenu();
// The items without those of `command` (e.g. no "查找" where there is no
// find window).
QList<ToolItem> without(QList<ToolItem> items, Command command);
QList<MenuItem> without(QList<MenuItem> items, Command command);
// The items with the caption of `command`'s item changed (e.g. "打印数据").
QList<MenuItem> renamed(QList<MenuItem> items, Command command, const QString& caption);

// What 打印 does.
enum class PrintMode {
    None,         // nothing
    PhotoChoice,  // asks whether with photographs, then prints one of two templates
    Single,       // prints `templateName` at once
    Period,       // the period-report window over `dateField` with `templateName`
};

struct PrintValues {
    PrintMode mode = PrintMode::None;
    QString templateName = {};   // below 报表; PhotoChoice: the one without photographs
    QString photoTemplate = {};  // PhotoChoice: the one with photographs
    QString dateField = {};      // Period: the date field the period's bounds test
};

// The mode the edit window is made in: the one source of truth of its
// title, its save button's caption and what its save does.
enum class EditMode { Add, Modify };

struct EditWindowValues {
    QSize size = {};
    QString addTitle = {};                    // e.g. "信徒人员增加"
    QString modifyTitle = {};                 // e.g. "信徒人员修改"
    QList<forms::ControlSpec> controls = {};  // inputs, labels, photo and buttons
    QList<Picker> pickers = {};               // filled in this order at creation
    QString buttonFaces = QStringLiteral("80X20");
    bool hasPhoto = false;
    // Fields and their controls, in table order: the modify-load fills the
    // controls from them and the save writes them back.
    QList<FieldBinding> fields = {};
    // Controls that must not be empty at a save, in the order they are tested.
    QStringList required = {};
    // The refusal of an empty one when modifying (adding: kEmptyInput).
    QString emptyInputOnModify = messages::kEmptyInput;
};

// A search whose query does not open: the frame refills the results from it
// (they end empty) without a word; a module may say `failureText` first, or
// say it and keep the rows the results had.
enum class FindFailure { Empty, ReportAndEmpty, ReportAndKeep };

struct FindWindowValues {
    QString title = {};
    QSize size = {};
    QList<forms::ControlSpec> controls = {};  // criteria and their labels
    QList<Picker> pickers = {};
    QList<ListColumn> columns = {};  // one per field of the module table
    // The searched fields in query order, each matched as a substring of
    // the text in its control (named 编辑框_ or 组合框_ + field).
    QList<FieldBinding> criteria = {};
    FindFailure failure = FindFailure::Empty;
    QString failureText = messages::kFindFailed;
    bool noRowsFails = false;  // a search that finds nothing fails too
    // After a search that found rows, the results take these columns, one
    // per field of the result (none: they keep theirs, every field as text).
    QList<ListColumn> resultColumns = {};
};

// The table of values of a record module.
struct ModuleValues {
    QString 模块名称 = {};            // title of the main window and of its reports
    QString tableName = {};           // the module table, opened by name
    QList<ListColumn> mainList = {};  // the main list's columns, one per field
    forms::MessageIcon deletedIcon = forms::MessageIcon::Question;
    QList<ToolItem> 工具条 = standardToolbar();
    QList<MenuItem> 菜单 = standardMenu();
    EditWindowValues editWindow = {};
    bool hasFindWindow = true;  // false: no find window; 查找 does nothing (drop it: 去掉)
    FindWindowValues findWindow = {};
    PrintValues printing = {};
};

// What a hook that can fail answers: ok, or the message the frame shows
// (stop icon) as it refuses the step and undoes what the step wrote.
class [[nodiscard]] HookResult {
  public:
    static HookResult ok() { return {}; }
    static HookResult refused(QString message) { return HookResult(std::move(message)); }

    bool isOk() const { return !refused_; }
    const QString& message() const { return message_; }

  private:
    HookResult() = default;
    explicit HookResult(QString message) : refused_(true), message_(std::move(message)) {}

    bool refused_ = false;
    QString message_;
};

// Says the refusal of the hook `hook`: noted in the data log, then shown
// with a stop box, with on a second line that another program holds the
// file when a statement on `connection` gave up waiting for it.
void sayRefusal(const QString& hook, const HookResult& result, const data::数据库连接& connection);

// The routines in which a record module differs from the frame. Every
// record set a hook is given is the frame's: the frame closes it once the
// hook returns (the one beforeDelete stands on, once the delete is done or
// refused).
class RecordModule : public ModuleValues {
  public:
    explicit RecordModule(ModuleValues values) : ModuleValues(std::move(values)) {}
    virtual ~RecordModule() = default;

    // The list of the main window: every record of the module table. The
    // rows it answers are the ones a row click stands on; none (a list
    // filled at once) has the click open the module table.
    virtual ListRows fillMainList(主窗口& window) const;
    // After the main window's first fill, before its trim: what only the
    // opening shows (a totals line), the list's own size.
    virtual void 主窗口_创建完毕(主窗口& /*window*/) const {}
    // After the edit window's frame steps (mode, number or modify-load,
    // pickers): the module's own connections, e.g. enabled states.
    virtual void 增改窗口_创建完毕(增改窗口& /*window*/) const {}
    // Modify-load: the controls from the record `records` stands on.
    virtual void loadForModify(增改窗口& window, data::记录集& records) const;
    // After the required inputs, before the save's transaction begins: asks
    // the user what the save would do beyond the record. False: nothing is
    // saved and the window stays as it is.
    virtual bool confirmSave(增改窗口& /*window*/) const { return true; }
    // After the required inputs, before anything is written: a refusal
    // stops the save.
    virtual HookResult checkBeforeSave(增改窗口& /*window*/, data::记录集& /*records*/) const {
        return HookResult::ok();
    }
    // Writes the record being added or modified from the controls.
    virtual void writeFields(const 增改窗口& window, data::记录集& records) const;
    // After the record was stored, in either mode, before the success
    // message: the writes to other tables that the save implies (copies,
    // stock). `records` is free for them. The record, the check before it
    // and these writes are one transaction: a refusal rolls it all back.
    virtual HookResult afterSave(增改窗口& /*window*/, data::记录集& /*records*/,
                                 EditMode /*mode*/) const {
        return HookResult::ok();
    }
    // Before the record `records` stands on is deleted, in the delete's
    // transaction: the writes to other tables that the delete implies
    // (through sets of their own: `records` is read, never moved). A
    // refusal stops the delete and nothing is written.
    virtual HookResult beforeDelete(主窗口& /*window*/, data::记录集& /*records*/) const {
        return HookResult::ok();
    }
    // After the record `deleted` (its fields by name, as text) was deleted,
    // in the delete's transaction: a refusal rolls the delete back.
    virtual HookResult afterDelete(主窗口& /*window*/,
                                   const QHash<QString, QString>& /*deleted*/) const {
        return HookResult::ok();
    }
    // The photo box was double-clicked.
    virtual void photoDoubleClicked(增改窗口& /*window*/) const {}
    // The search of the find window, from its criteria.
    virtual BoundQuery findQuery(const 查找窗口& window) const;
};

// The fields of the record `records` stands on, by name, as text.
QHash<QString, QString> recordTexts(const data::记录集& records);

// After a modify-load the focus stands on 编辑框_编号 (nothing in an add).
void focusNumberAfterModify(增改窗口& window);

// The definition of a record module's library: its number, the module's
// name, and its main window over `module`, which lives as long as the library.
kit::ModuleDefinition recordModuleDefinition(const QString& number, const RecordModule& module);

}  // namespace hv::frame
