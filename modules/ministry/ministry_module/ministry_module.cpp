#include "modules/ministry/ministry_module/ministry_module.h"

#include <QWidget>

#include "modules/frame/edit_window.h"
#include "modules/frame/main_window.h"
#include "runtime/forms/report_list.h"
#include "runtime/text/dates.h"

namespace hv::ministry {

using forms::ControlKind;
using forms::ControlSpec;

namespace {

constexpr int kButtonSpacing = 136;

frame::ModuleValues 事工模块值(const MinistryValues& values) {
    const QList<InputGrid>& criteria =
        values.查找分组.isEmpty() ? values.增改分组 : values.查找分组;
    const QList<Input> inputs = frame::inputsOf(values.增改分组);
    const QList<Input> criteriaInputs = frame::inputsOf(criteria);
    const QList<kit::FieldBinding> fields = frame::bindingsOf(inputs);
    const QPoint save = values.按钮;
    const QPoint back = save + QPoint(kButtonSpacing, 0);
    frame::ModuleValues module = frame::designValues(values.design);
    module.增改.size = values.增改大小;
    module.增改.controls =
        frame::gridControls(values.增改分组, frame::InputWindow::Edit) +
        QList<ControlSpec>{{ControlKind::Button, QStringLiteral("超级按钮1"),
                            QStringLiteral("增加"), QRect(save, QSize(80, 20)), values.按钮分组},
                           {ControlKind::Button, QStringLiteral("超级按钮2"),
                            QStringLiteral("返回"), QRect(back, QSize(80, 20)), values.按钮分组}};
    module.增改.pickers = frame::pickersOf(inputs);
    module.增改.fields = fields;
    module.增改.required = values.必填.isEmpty() ? frame::controlsOf(fields) : values.必填;
    module.查找.size = values.查找大小;
    module.查找.controls =
        frame::gridControls(criteria, frame::InputWindow::Find) +
        QList<ControlSpec>{
            {ControlKind::ReportList, QStringLiteral("超级列表框1"), QString(), values.结果}};
    module.查找.pickers = frame::pickersOf(criteriaInputs);
    module.查找.columns = module.主列表;
    module.查找.criteria = frame::bindingsOf(criteriaInputs);
    module.查找.failure = frame::FindFailure::ReportAndKeep;
    module.查找.failureText = messages::kQueryFailed;
    return module;
}

}  // namespace

事工模块::事工模块(const MinistryValues& values) : 记录模块(事工模块值(values)) {}

void 事工模块::填充修改数据(frame::增改窗口& window, data::记录集& records) const {
    const QStringList captions = window.主().超级列表框1().columnCaptions();
    for (int j = 0; j < captions.size() && j < 增改.fields.size(); ++j) {
        window.setText(增改.fields[j].control, records.text(captions[j]));
    }
    frame::修改后聚焦编号(window);
}

frame::HookResult 事工模块::保存前检查(frame::增改窗口& window, data::记录集& /*records*/) const {
    for (int j = 0; j < 主列表.size() && j < 增改.fields.size(); ++j) {
        const kit::FieldBinding& binding = 增改.fields[j];
        if (主列表[j].format == kit::ColumnFormat::Date &&
            !parseDateText(window.text(binding.control)).isValid()) {
            return frame::HookResult::refused(binding.field + QStringLiteral("不是有效的日期！"));
        }
    }
    return frame::HookResult::ok();
}

}  // namespace hv::ministry
