// The pastoral visits: the person visited and the family, the reason for
// the visit and who went.

#include "modules/ministry/ministry_module/ministry_module.h"

namespace hv::ministry {
namespace {

// Nine inputs in three columns of 70 by 18 boxes fill the first group. The second group starts at
// 104, just below the first's bottom at 99, and holds two wide boxes 37 high in one column.
// Together they make 11 inputs, one per list width below, paired by position.
const QList<InputGrid> kGroups = {
    {.name = "分组框1",
     .title = "被探访人信息",
     .place = {8, 5, 494, 94},
     .columns = {90, 250, 410},
     .box = {70, 18},
     .inputs = {textInput("编号", "编    号："), textInput("日期", "日    期："),
                textInput("被探访人姓名", "被探访人姓名："),
                choiceInput("性别", "性    别：", {dictionaryOf("性别")}),
                textInput("年龄", "年    龄："), textInput("家庭住址", "家庭住址："),
                textInput("家庭信仰情况", "家庭信仰情况："),
                choiceInput("婚姻情况", "婚姻情况：", {dictionaryOf("婚姻情况")}),
                choiceInput("受洗情况", "受洗情况：", {dictionaryOf("受洗情况")})}},
    {.name = "分组框2",
     .title = "参与探访信息",
     .place = {8, 104, 494, 142},
     .columns = {90},
     .wideHeight = 37,
     .inputs = {wideInput("探访原因", "探访原因："), wideInput("参加探访人员", "参加探访人员：")}},
};

}  // namespace
}  // namespace hv::ministry

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    using namespace hv::ministry;
    // The result list at y 255 begins below the second group's bottom at 246; the edit window's
    // buttons at 306 also stand below it.
    return hv::frame::designedModule<MinistryModule>({
        .design = {.number = "013",
                   .name = "探访圣工管理",
                   .table = "圣工管理_探访圣工",
                   .addTitle = "探访圣工增加",
                   .modifyTitle = "探访圣工修改",
                   .findTitle = "探访圣工信息查找",
                   .listWidths = {40, 70, 90, 40, 40, 85, 85, 90, 60, 80, 100},
                   .deleteIcon = hv::forms::MessageIcon::Information,
                   .reportTemplate = "探访圣工信息表.grf"},
        .editSize = {510, 338},
        .editGroups = kGroups,
        .saveButton = {147, 306},
        .findSize = {510, 420},
        .results = {10, 255, 490, 150},
    });
}
