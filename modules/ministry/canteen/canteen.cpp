// The canteen groups, their leaders and members. The founding date is typed
// as text and stored as a date.

#include "modules/ministry/ministry_module/ministry_module.h"

namespace hv::ministry {
namespace {

InputGrid 信息(const QString& caption, int height) {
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

const hv::kit::ModuleDefinition& hv::kit::模块定义() {
    using namespace hv::ministry;
    return hv::frame::designedModule<事工模块>({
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
        .增改大小 = {520, 250},
        .增改分组 = {信息("食堂小组管理增加", 205)},
        .按钮 = {136, 175},
        .按钮分组 = "分组框4",
        .查找大小 = {520, 410},
        .查找分组 = {信息("食堂小组信息查找", 175)},
        .结果 = {7, 191, 500, 180},
    });
}
