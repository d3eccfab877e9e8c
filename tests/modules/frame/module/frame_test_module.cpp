// A record module that exists only for the frame's tests: the meeting-point
// table with a date column, pickers of several sources, a check before
// saving and a write to another table after saving. Which print mode and
// which command items it has is chosen by the test (selectTestVariant).

#include <QComboBox>

#include "modules/frame/edit_window.h"
#include "modules/frame/main_window.h"
#include "modules/kit/module_interface.h"
#include "runtime/core/module_export.h"

namespace hv::frame {
namespace {

using forms::ControlKind;

// Name of the group box that every input control is placed in.
const QString kGroup = QStringLiteral("分组框1");

// Seven controls, three to a row: x is 10 + (i % 3) × 160 and y is 20 + (i / 3) × 26, so index 4
// (组合框_副组长) lands at (170, 46). The kind comes from the name's prefix: Combo for 组合框, Edit for
// everything else.
QList<forms::ControlSpec> inputs() {
    QList<forms::ControlSpec> controls = {
        {ControlKind::Group, kGroup, QStringLiteral("聚会点信息"), QRect(8, 8, 500, 200)}};
    const QStringList names = {"编辑框_编号",          "组合框_聚会点名称", "编辑框_成立日期",
                               "组合框_组长",          "组合框_副组长",     "组合框_聚会时间",
                               "编辑框_聚会点情况备注"};
    for (int i = 0; i < names.size(); ++i) {
        const ControlKind kind =
            names[i].startsWith(QStringLiteral("组合框")) ? ControlKind::Combo : ControlKind::Edit;
        controls.append(
            {kind, names[i], QString(), QRect(10 + i % 3 * 160, 20 + i / 3 * 26, 90, 18), kGroup});
    }
    return controls;
}

// Each field paired with its control; the edit window uses this list both as its fields and,
// through controlsOf, as its required controls, so every bound control must be filled.
QList<FieldBinding> bindings() {
    return {{"编号", "编辑框_编号"},
            {"聚会点名称", "组合框_聚会点名称"},
            {"成立日期", "编辑框_成立日期"},
            {"组长", "组合框_组长"},
            {"副组长", "组合框_副组长"},
            {"聚会时间", "组合框_聚会时间"},
            {"聚会点情况备注", "编辑框_聚会点情况备注"}};
}

// Keeps binding order, so the required list follows the field list.
QStringList controlsOf(const QList<FieldBinding>& fields) {
    QStringList controls;
    for (const FieldBinding& binding : fields) {
        controls << binding.control;
    }
    return controls;
}

// Shared by the edit and find windows. 组长 draws from two tables by column 1, 副组长 from one table by
// the column named 姓名, and 聚会时间 from its dictionary.
const QList<Picker> kPickers = {
    {.control = "组合框_组长",
     .sources = {{.table = "人员管理_堂委人员管理", .field = 1},
                 {.table = "人员管理_诗班人员管理", .field = 1}}},
    {.control = "组合框_副组长", .sources = {{.table = "人员管理_证道人员管理", .field = "姓名"}}},
    kit::dictionaryPicker("组合框_聚会时间", "字典_聚会时间"),
};

// Each variant differs only in print settings, toolbar, menu and whether it has a find window;
// everything else here is the same for all of them.
ModuleValues values(PrintValues print, QList<ToolItem> tools, QList<MenuItem> menu, bool find) {
    // Seven column widths; the same columns serve the main list and the find window's results
    // list.
    const QList<ListColumn> columns = kit::listColumns({60, 100, 100, 100, 100, 100, 220}, {2});
    return {
        .模块名称 = "测试聚会点",
        .tableName = "小组管理_聚会点",
        .mainList = columns,
        .deletedIcon = forms::MessageIcon::Information,
        .工具条 = tools,
        .菜单 = menu,
        .editWindow = {.size = {520, 255},
                       .addTitle = "聚会点增加",
                       .modifyTitle = "聚会点修改",
                       .controls =
                           inputs() +
                           QList<forms::ControlSpec>{
                               {ControlKind::Button, "超级按钮1", "", QRect(144, 180, 80, 20)},
                               {ControlKind::Button, "超级按钮2", "返回", QRect(280, 180, 80, 20)}},
                       .pickers = kPickers,
                       .fields = bindings(),
                       .required = controlsOf(bindings())},
        .hasFindWindow = find,
        .findWindow = {.title = "聚会点信息查找",
                       .size = {500, 350},
                       .controls = inputs() + QList<forms::ControlSpec>{{ControlKind::ReportList,
                                                                         "超级列表框1", "",
                                                                         QRect(7, 141, 480, 170)}},
                       .pickers = kPickers,
                       .columns = columns,
                       .criteria = {{"编号", "编辑框_编号"},
                                    {"聚会点名称", "组合框_聚会点名称"},
                                    {"组长", "组合框_组长"}},
                       .failure = FindFailure::ReportAndKeep,
                       .failureText = messages::kQueryFailed},
        .printing = print,
    };
}

// Adds the hooks around save and delete that the frame's tests exercise.
class TestModule : public RecordModule {
  public:
    using RecordModule::RecordModule;

    // Plain text comparison, so two empty boxes also count as the same person and are refused.
    HookResult checkBeforeSave(增改窗口& window, data::记录集& /*records*/) const override {
        return window.text("组合框_组长") == window.text("组合框_副组长")
                   ? HookResult::refused(QStringLiteral("组长与副组长不能是同一人！"))
                   : HookResult::ok();
    }

    // A note of every save in 小组管理_食堂: the number, the name and the
    // mode (a modify also the name before it). A name the note table takes
    // no note for ("不记") fails the save.
    HookResult afterSave(增改窗口& window, data::记录集& records, EditMode mode) const override {
        // When the name is 不记 the && stops before note runs, so no note row is written and the
        // save is refused with the add or modify failure text.
        const QString name = window.text("组合框_聚会点名称");
        const bool noted =
            name != QStringLiteral("不记") &&
            note(records, window.text("编辑框_编号"), name,
                 mode == EditMode::Add
                     ? QStringLiteral("增加")
                     : QStringLiteral("修改自") + window.storedRecord().value("聚会点名称"));
        return noted ? HookResult::ok()
                     : HookResult::refused(mode == EditMode::Add ? messages::kAddFailed
                                                                 : messages::kModifyFailed);
    }

    // A note of every delete; a point named "留下" is refused.
    HookResult beforeDelete(主窗口& window, data::记录集& records) const override {
        // Read before anything else, so a refused 留下 writes no note.
        const QString name = records.text("聚会点名称");
        if (name == QStringLiteral("留下")) {
            return HookResult::refused(QStringLiteral("不能删除！"));
        }
        // A record set of its own on the window's connection, because note reopens whatever record
        // set it is given, and records still holds the row about to be deleted.
        data::记录集 notes;
        notes.bind(window.数据库连接1());
        return note(notes, records.text("编号"), name, QStringLiteral("删除"))
                   ? HookResult::ok()
                   : HookResult::refused(QStringLiteral("删除失败！"));
    }

    // A point named "撤回" is refused once deleted: the delete and its note
    // go back.
    HookResult afterDelete(主窗口& /*window*/,
                           const QHash<QString, QString>& deleted) const override {
        // Only the deleted row's values are available at this point, so the name comes from the
        // hash; any other name passes.
        return deleted.value("聚会点名称") == QStringLiteral("撤回")
                   ? HookResult::refused(QStringLiteral("已撤回！"))
                   : HookResult::ok();
    }

  private:
    // Opens the note table and adds a row; if either step fails it returns false before any text
    // is set. Otherwise the result is whether update succeeds.
    static bool note(data::记录集& records, const QString& number, const QString& name,
                     const QString& what) {
        if (!records.open(QStringLiteral("小组管理_食堂"), data::OpenKind::Table) ||
            !records.add()) {
            return false;
        }
        records.setText(QStringLiteral("编号"), number);
        records.setText(QStringLiteral("食堂小组名称"), name);
        records.setText(QStringLiteral("食堂小组成员"), what);
        return records.update();
    }
};

// Built once, and indexed by variant(). Variant 2 takes Find out of both the toolbar and the menu,
// and renames the menu's Print item to 打印数据.
const TestModule kVariants[] = {
    // 0: one template, printed at once.
    TestModule(values({.mode = PrintMode::Single, .templateName = "测试表.grf"}, standardToolbar(),
                      standardMenu(), true)),
    // 1: two templates and the photograph question.
    TestModule(values({.mode = PrintMode::PhotoChoice,
                       .templateName = "测试表.grf",
                       .photoTemplate = "测试表_另式.grf"},
                      standardToolbar(), standardMenu(), true)),
    // 2: as the finance modules: the period report, no find window.
    TestModule(
        values({.mode = PrintMode::Period, .templateName = "测试表.grf", .dateField = "成立日期"},
               without(standardToolbar(), Command::Find),
               renamed(without(standardMenu(), Command::Find), Command::Print, "打印数据"), false)),
    // 3: nothing to print.
    TestModule(values({}, standardToolbar(), standardMenu(), true)),
};

// Function-local static holding the chosen variant; it starts at 0.
int& variant() {
    static int chosen = 0;
    return chosen;
}

}  // namespace

}  // namespace hv::frame

// The definition is made once, but its factory reads variant() each time it makes a window, so
// selectTestVariant takes effect for every window opened after the call.
hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    using namespace hv::frame;
    static const ModuleDefinition definition{"099", "测试聚会点",
                                             [] { return new 主窗口(kVariants[variant()]); }};
    return definition;
}

// kVariants holds four entries, so 0 to 3 each select one.
HV_MODULE_EXPORT void selectTestVariant(int chosen) {
    hv::frame::variant() = chosen;
}
