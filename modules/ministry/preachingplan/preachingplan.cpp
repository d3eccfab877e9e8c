// The plan of Sunday services: for each Sunday its date, the communion mark,
// who presides and who preaches in the morning and in the evening. Printed
// for a month, a quarter or a year through the period-report window.

#include <QDate>

#include "modules/frame/edit_window.h"
#include "modules/frame/input_layout.h"
#include "modules/frame/main_window.h"
#include "modules/frame/record_module.h"
#include "modules/kit/module_interface.h"
#include "runtime/text/dates.h"

namespace hv::ministry {
namespace {

using forms::ControlKind;
using forms::ControlSpec;
using kit::FieldBinding;

const QString kTable = QStringLiteral("事工安排_主日事工");
const QString kPreachers = QStringLiteral("人员管理_证道人员管理");
const QString kCommittee = QStringLiteral("人员管理_堂委人员管理");

// The four people of a Sunday, in the order their inputs are tested.
const QStringList kPeople = {"上午主礼", "上午证道", "晚上主礼", "晚上证道"};

// The four people, presiders from the committee and preachers from the
// preachers' roster, then the remark box of that kind.
QList<frame::Input> peopleAndRemark(ControlKind remarkKind = ControlKind::Edit) {
    QList<frame::Input> inputs;
    for (const QString& field : kPeople) {
        const QString& roster = field.endsWith(QStringLiteral("证道")) ? kPreachers : kCommittee;
        inputs << frame::choiceInput(field, field + QStringLiteral("："),
                                     {{.table = roster, .field = QStringLiteral("姓名")}});
    }
    inputs << frame::Input{
        .field = QStringLiteral("备注"), .label = QStringLiteral("备注："), .kind = remarkKind};
    return inputs;
}

// The four people, each behind its label at `places[i]`, and the remark
// box of that kind behind its label.
QList<ControlSpec> peopleAndRemarkInputs(const QString& group, const QList<QPoint>& places,
                                         const QRect& remark, ControlKind remarkKind) {
    const QList<frame::Input> inputs = peopleAndRemark(remarkKind);
    QList<ControlSpec> controls;
    for (int i = 0; i < kPeople.size(); ++i) {
        const QPoint at = places[i];
        controls += {
            {ControlKind::Label,
             {},
             inputs[i].label,
             QRect(at.x() - 62, at.y() + 1, 62, 16),
             group},
            {ControlKind::Combo,
             frame::controlName(inputs[i]),
             {},
             QRect(at, QSize(80, 18)),
             group},
        };
    }
    const frame::Input& remarkInput = inputs.last();
    controls += {
        {ControlKind::Label,
         {},
         remarkInput.label,
         QRect(10, remark.y() + 2, remark.x() - 10, 16),
         group},
        {remarkKind, frame::controlName(remarkInput), {}, remark, group},
    };
    return controls;
}

QList<ControlSpec> editControls() {
    const QString group = QStringLiteral("分组框1");
    return QList<ControlSpec>{
               {ControlKind::Group, group, QStringLiteral("增加信息"), QRect(8, 8, 470, 175)},
               {ControlKind::Label, {}, QStringLiteral("日期："), QRect(10, 22, 38, 16), group},
               {ControlKind::Date, QStringLiteral("日期框1"), {}, QRect(48, 20, 108, 20), group},
           } +
           peopleAndRemarkInputs(group, {{227, 20}, {380, 20}, {227, 50}, {380, 50}},
                                 QRect(45, 80, 415, frame::kMemoHeight), ControlKind::Memo) +
           QList<ControlSpec>{
               {ControlKind::Button,
                QStringLiteral("超级按钮1"),
                {},
                QRect(128, 147, 80, 20),
                group},
               {ControlKind::Button, QStringLiteral("超级按钮2"), QStringLiteral("返回"),
                QRect(264, 147, 80, 20), group},
           };
}

QList<ControlSpec> findControls() {
    const QString group = QStringLiteral("分组框1");
    return QList<ControlSpec>{
               {ControlKind::Group, group, QStringLiteral("查找信息"), QRect(7, 8, 610, 88)},
               {ControlKind::ReportList,
                QStringLiteral("超级列表框1"),
                {},
                QRect(7, 103, 610, 175)},
           } +
           // The four pickers stand on one row (drawn at 15 and 17).
           peopleAndRemarkInputs(group, {{71, 15}, {222, 15}, {373, 15}, {524, 15}},
                                 QRect(45, 43, 556, 35), ControlKind::Edit);
}

frame::ModuleValues values() {
    const QList<frame::Input> inputs = peopleAndRemark();
    const QList<kit::ListColumn> columns =
        kit::listColumns({60, 100, 100, 100, 100, 100, 100, 120}, {1});
    return {
        .模块名称 = QStringLiteral("主日证道事工安排"),
        .tableName = kTable,
        .mainList = columns,
        .deletedIcon = forms::MessageIcon::Information,
        .editWindow = {.size = {490, 220},
                       .addTitle = QStringLiteral("主日证道事工安排增加"),
                       .modifyTitle = QStringLiteral("主日证道事工安排修改"),
                       .controls = editControls(),
                       .pickers = frame::pickersOf(inputs),
                       .fields = QList<FieldBinding>{{QStringLiteral("日期"),
                                                      QStringLiteral("日期框1")}} +
                                 frame::bindingsOf(inputs),
                       .required = frame::controlsOf(inputs)},
        .findWindow = {.title = QStringLiteral("主日证道事工信息查找"),
                       .size = {630, 320},
                       .controls = findControls(),
                       .pickers = frame::pickersOf(inputs),
                       .columns = columns,
                       .criteria = frame::bindingsOf(inputs),
                       .failure = frame::FindFailure::ReportAndKeep,
                       .failureText = messages::kQueryFailed},
        .printing = {.mode = frame::PrintMode::Period,
                     .templateName = QStringLiteral("主日证道安排表.grf"),
                     .dateField = QStringLiteral("日期")},
    };
}

class PreachingPlanModule : public frame::RecordModule {
  public:
    using RecordModule::RecordModule;

    // The communion mark follows the date at every save: the first Sunday
    // of a month (days 1 to 7) is a communion Sunday.
    void writeFields(const frame::增改窗口& window, data::记录集& records) const override {
        RecordModule::writeFields(window, records);
        const QDate date = parseDateText(window.text(QStringLiteral("日期框1")));
        records.setText(QStringLiteral("是否圣餐"),
                        date.isValid() && date.day() <= 7 ? QStringLiteral("√") : QString());
    }
};

}  // namespace
}  // namespace hv::ministry

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    static const hv::ministry::PreachingPlanModule module(hv::ministry::values());
    return recordModuleDefinition(QStringLiteral("026"), module);
}
