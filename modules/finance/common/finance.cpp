/*
 * 收支_记录模块 turns a 收支定义 into a 收支模块: the add/modify form's controls laid out in rows by 收支_输入行, the
 * field-to-control bindings, dictionary pickers, required inputs and printing by period. 收支主窗口
 * adds a totals label under the main list. After each list fill 收支模块 rewrites that label from an
 * SQL sum of the amount field, and it refuses a save whose amount does not parse as a decimal. The
 * label is shared only through its object name kTotalsLabel, which the writers and the resize
 * handler look up.
 */
#include "modules/finance/common/finance.h"

#include <QLabel>
#include <QResizeEvent>

#include "modules/frame/edit_window.h"
#include "runtime/forms/report_list.h"
#include "runtime/text/decimal.h"

namespace hv::finance {
namespace {

const QString kTotalsLabel = QStringLiteral("透明标签1");

}  // namespace

// The table and field are written into the SQL text; exact_sum gives the sum as text and
// not_numbers gives the count of values that are not numbers. When open fails the FieldSum is
// returned as constructed.
FieldSum 通用_取字段合计(data::数据库连接& connection, data::记录集& records, const QString& table,
                         const QString& field) {
    records.bind(connection);
    FieldSum total;
    if (records.open(
            QStringLiteral("select exact_sum(%1), not_numbers(%1) from %2").arg(field, table),
            data::OpenKind::Sql)) {
        total.sum = records.text(0);
        total.notNumbers = records.integer(1);
    }
    // The set is closed whether or not the open succeeded.
    records.close();
    return total;
}

// Example: 3 rows, sum "12.50" and 2 non-numbers give words.笔数 + "3" + words.金额 + "12.50 元",
// followed by the note naming 2. An empty sum prints as "0".
QString 收支_合计行(const 合计文字& words, int rows, const FieldSum& sum) {
    QString line = words.笔数 + QString::number(rows) + words.金额 +
                   (sum.sum.isEmpty() ? QStringLiteral("0") : sum.sum) + QStringLiteral(" 元");
    if (sum.notNumbers > 0) {
        line += QStringLiteral("（其中%1笔金额不是数字，未计入）").arg(sum.notNumbers);
    }
    return line;
}

QString 收支_不是数字(const QString& name) {
    return QStringLiteral("“%1”必须是数字！").arg(name);
}

QString 收支_不是整数(const QString& name) {
    return QStringLiteral("“%1”必须是整数！").arg(name);
}

frame::ListRows 收支模块::填充主列表(frame::主窗口& window) const {
    // The base fill runs first so that the totals use the new row count.
    frame::ListRows rows = 记录模块::填充主列表(window);
    收支_刷新合计(window);
    return rows;
}

void 收支模块::收支_刷新合计(frame::主窗口& window) const {
    auto* label = window.findChild<QLabel*>(kTotalsLabel);
    if (label == nullptr) {
        return;  // the window is still being made; it writes the line itself
    }
    label->setText(
        收支_合计行(收支_.合计, window.超级列表框1().rowCount(),
                    通用_取字段合计(window.数据库连接1(), window.记录集1(), 表名, 收支_.金额字段)));
}

// Only the amount is checked here; empty inputs are handled through .required.
frame::HookResult 收支模块::保存前检查(frame::增改窗口& window, data::记录集& /*records*/) const {
    if (!Decimal::parse(window.text(收支_.金额.control))) {
        return frame::HookResult::refused(收支_不是数字(收支_.金额.name));
    }
    return frame::HookResult::ok();
}

// Each input takes a 60-pixel label followed by its control, and x then moves on by 60 + width +
// 10. With widths of 90, the controls start at 70, 230 and 390.
QList<forms::ControlSpec> 收支_输入行(const QString& group, int y, const QList<行内输入>& inputs) {
    QList<forms::ControlSpec> row;
    int x = 10;
    for (const 行内输入& input : inputs) {
        row.append({forms::ControlKind::Label, {}, input.label, QRect(x, y + 2, 60, 18), group});
        row.append(
            {input.kind, input.name, {}, QRect(x + 60, y, input.width, input.height), group});
        x += 60 + input.width + 10;
    }
    return row;
}

收支模块 收支_记录模块(const 收支定义& v) {
    using forms::ControlKind;
    const QString group = QStringLiteral("分组框1");
    const QString amount = QStringLiteral("编辑框_") + v.金额字段;
    const QString category = QStringLiteral("组合框_") + v.分类字段;
    const QString purpose = QStringLiteral("编辑框_") + v.用途字段;
    const QString label = QStringLiteral("%1：");
    // 3 × 150 + 20 − 60 = 410, so a control at x 70 that is 410 wide ends at 480, where the third
    // of three 90-wide controls ends (390 + 90).
    const int wide = 3 * (60 + 90) + 20 - 60;  // as wide as a row of three

    QList<forms::ControlSpec> controls = {
        {ControlKind::Group, group, v.信息,
         QRect(8, 8, v.窗口大小.width() - 16, v.窗口大小.height() - 50)}};
    // Each row sits 26 pixels below the last. The purpose row exists only when 用途字段 is set, and
    // without it the later rows move up.
    int y = 20;
    controls += 收支_输入行(group, y,
                            {{ControlKind::Edit, "编辑框_编号", "编    号："},
                             {ControlKind::Date, "日期框1", label.arg(v.日期字段)},
                             {ControlKind::Edit, amount, label.arg(v.金额字段)}});
    QList<frame::FieldBinding> fields = {
        {"编号", "编辑框_编号"}, {v.日期字段, "日期框1"}, {v.金额字段, amount}};
    if (!v.用途字段.isEmpty()) {
        controls += 收支_输入行(group, y += 26,
                                {{ControlKind::Edit, purpose, label.arg(v.用途字段), wide}});
        fields += {v.用途字段, purpose};
    }
    controls += 收支_输入行(group, y += 26,
                            {{ControlKind::Combo, category, label.arg(v.分类字段)},
                             {ControlKind::Combo, "组合框_经手人", "  经手人："},
                             {ControlKind::Combo, "组合框_审核", "审    核："}});
    constexpr int kRemarkHeight = 40;
    controls += 收支_输入行(
        group, y += 26, {{ControlKind::Memo, "编辑框_备注", "备    注：", wide, kRemarkHeight}});
    // The memo is 40 high rather than 20, so y moves on by the extra 20 before the note is placed
    // at y + 30.
    y += kRemarkHeight - 20;
    controls += {
        {ControlKind::Label,
         {},
         QStringLiteral("注：“编号”是维一的，不用手动输入，会自动增加。如果删除了一条记录，这条"
                        "记录的编号就会自动删除。"),
         QRect(10, y + 30, v.窗口大小.width() - 36, 18),
         group},
        {ControlKind::Button, "超级按钮1", {}, QRect(150, v.窗口大小.height() - 32, 80, 20)},
        {ControlKind::Button, "超级按钮2", "返回", QRect(280, v.窗口大小.height() - 32, 80, 20)},
    };
    fields += {{v.分类字段, category},
               {QStringLiteral("经手人"), QStringLiteral("组合框_经手人")},
               {QStringLiteral("审核"), QStringLiteral("组合框_审核")},
               {QStringLiteral("备注"), QStringLiteral("编辑框_备注")}};

    // 表名 is the module name. Find is taken off both the toolbar and the menu, matching 有查找窗口
    // false, and printing is by period on 日期字段. The second part feeds 收支_刷新合计 and 保存前检查 with the
    // totals words, the summed field, and the amount control paired with the name used in its
    // message.
    return {{.模块名称 = v.模块名称,
             .表名 = v.模块名称,
             .主列表 = frame::列表列(v.列宽, {1}),
             .删除成功图标 = forms::MessageIcon::Information,
             .工具条 = frame::去掉(frame::标准工具条(), frame::Command::Find),
             .菜单 = frame::去掉(frame::标准菜单(), frame::Command::Find),
             .增改 = {.size = v.窗口大小,
                      .addTitle = v.增加标题,
                      .modifyTitle = v.修改标题,
                      .controls = controls,
                      .pickers = {frame::字典选择(category, QStringLiteral("字典_") + v.分类字段),
                                  frame::字典选择("组合框_审核", "字典_审核"),
                                  frame::字典选择("组合框_经手人", "字典_出纳")},
                      .fields = fields,
                      .required = {"编辑框_编号", amount, "组合框_审核", "组合框_经手人", category,
                                   "编辑框_备注"},
                      .emptyInputOnModify = messages::kEmptyInputBracketed},
             .有查找窗口 = false,
             .打印 = {.mode = frame::PrintMode::Period,
                      .templateName = v.报表模板,
                      .dateField = v.日期字段}},
            {.合计 = v.合计, .金额字段 = v.金额字段, .金额 = {amount, v.金额字段}}};
}

收支主窗口::收支主窗口(const 收支模块& module) : 主窗口(module) {
    auto* totals = new QLabel(this);
    // 收支_刷新合计 finds the label by this object name, so it must be set before that runs.
    totals->setObjectName(kTotalsLabel);
    totals->setGeometry(16, 528, 752, 16);
    超级列表框1().resize(785, 459);
    // The label now exists, so the totals are written here instead of being skipped.
    module.收支_刷新合计(*this);
}

void 收支主窗口::收支_尺寸被改变() {
    // The list keeps 120 pixels free below it, and the label sits 53 pixels above the bottom edge.
    超级列表框1().resize(超级列表框1().width(), height() - 120);
    if (auto* totals = findChild<QLabel*>(kTotalsLabel)) {
        totals->move(totals->x(), height() - 53);
    }
}

void 收支主窗口::resizeEvent(QResizeEvent* event) {
    // The base handler runs before the list and the label are placed.
    主窗口::resizeEvent(event);
    收支_尺寸被改变();
}

}  // namespace hv::finance
