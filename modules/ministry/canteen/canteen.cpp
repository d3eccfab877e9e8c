// The canteen groups, their leaders and members. The founding date is typed
// as text and stored as a date.

#include "modules/ministry/ministry_module/ministry_module.h"

namespace hv::ministry {
namespace {

// The edit and find windows share this one group of the same six inputs and differ only in caption
// and height: 205 for editing, 175 for finding. That leaves room below the inputs for the save
// button at y 175 in the edit box and, in the find window, for the results list at y 191, past the
// box's end at 8 + 175 = 183.
InputGrid groupTitle(const QString& caption, int height) {
    return {.name = "分组框4",
            .title = caption,
            .place = {8, 8, 500, height},
            .columns = {48, 233, 397},
            .top = 20,
            .pitch = 26,
            .box = {90, 18},
            .wideHeight = 75,
            .inputs = {
                textInput("编号", "编号："),
                choiceInput("食堂小组名称", "食堂小组名称："),
                textInput("成立日期", "成立日期："),
                choiceInput("组长", "组长："),
                choiceInput("副组长", "副组长："),
                wideInput("食堂小组成员", "食堂小组成员："),
            }};
}

}  // namespace
}  // namespace hv::ministry

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    using namespace hv::ministry;
    // dateColumns {2} counts from 0, so it names the third of the six list widths, where 成立日期
    // stands in the order of the inputs.
    return hv::frame::designedModule<MinistryModule>({
        .design = {.number = "015",
                   .name = "食堂小组管理",
                   .table = "小组管理_食堂",
                   .addTitle = "食堂小组信息增加",
                   .modifyTitle = "食堂小组信息修改",
                   .findTitle = "食堂小组信息查找",
                   .listWidths = {70, 100, 100, 100, 100, 300},
                   .dateColumns = {2},
                   .deleteIcon = hv::forms::MessageIcon::Question,
                   .reportTemplate = "食堂小组信息表.grf"},
        .editSize = {520, 250},
        .editGroups = {groupTitle("食堂小组管理增加", 205)},
        .saveButton = {136, 175},
        .buttonGroup = "分组框4",
        .findSize = {520, 410},
        .findGroups = {groupTitle("食堂小组信息查找", 175)},
        .results = {7, 191, 500, 180},
    });
}
