// The Sunday services: who led the morning prayer, taught the hymns, played,
// presided, preached and closed in prayer, morning and evening. The people
// are picked from the committee, choir and preacher rosters.

#include "modules/ministry/ministry_module/ministry_module.h"

namespace hv::ministry {
namespace {

// The same three columns for all four groups.
const QList<int> kColumns = {80, 240, 400};

// The boxes of one service, morning or evening.
QList<Input> serviceInputs(const QString& when) {
    // Field names carry the prefix (早上 or 晚上) so the two services store apart, while most labels
    // leave it out; only 弹琴's label keeps it. The closing prayer may be picked from the committee
    // or the choir.
    return {
        choiceInput(when + "教唱诗歌人", "教唱诗歌人：", {kChoir}),
        textInput(when + "教唱诗歌", "教唱诗歌："),
        choiceInput(when + "弹琴", when + "弹琴：", {kChoir}),
        choiceInput(when + "领会", when + "领会：", {kCommittee}),
        choiceInput(when + "证道", when + "证道：", {kPreachers}),
        choiceInput(when + "结束祷告", "结束祷告：", {kCommittee, kChoir}),
    };
}

// Four groups are stacked at tops 5, 55, 130 and 205; the last ends at 275, above the save button
// at 290. Their 19 inputs match the 19 list widths below, and MinistryModule pairs columns with
// fields by position, so adding or moving an input means changing the widths in step.
const QList<InputGrid> kGroups = {
    {.name = "分组框1",
     .title = "概要信息",
     .place = {8, 5, 494, 46},
     .columns = kColumns,
     .inputs = {textInput("编号", "编    号："),
                textInput("日期", "日    期："),
                {.field = "是否圣餐记念",
                 .label = "是否圣餐：",
                 .kind = forms::ControlKind::Combo,
                 .items = "是\n否"}}},
    {.name = "分组框2",
     .title = "晨祷信息增加",
     .place = {8, 55, 494, 70},
     .columns = kColumns,
     .inputs = {choiceInput("晨祷领会人", "晨祷领会人：", {kCommittee, kChoir}),
                textInput("晨祷开始时间", "开始时间："), textInput("晨祷结束时间", "结束时间："),
                textInput("参加晨祷人员", "参加人员：")}},
    {.name = "分组框3",
     .title = "早上礼拜",
     .place = {8, 130, 494, 70},
     .columns = kColumns,
     .inputs = serviceInputs("早上")},
    {.name = "分组框4",
     .title = "晚上礼拜",
     .place = {8, 205, 494, 70},
     .columns = kColumns,
     .inputs = serviceInputs("晚上")},
};

}  // namespace
}  // namespace hv::ministry

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    using namespace hv::ministry;
    // No find groups, required order or button group are given, so the find window searches on the
    // edit groups, every box is required and the buttons stand in the window. The result list at
    // 285 sits below the last group's bottom at 275.
    return hv::frame::designedModule<MinistryModule>({
        .design = {.number = "011",
                   .name = "主日圣工管理",
                   .table = "圣工管理_主日圣工",
                   .addTitle = "主日圣工信息增加",
                   .modifyTitle = "主日圣工信息修改",
                   .findTitle = "主日圣工信息查找",
                   .listWidths = {40, 70, 85, 75, 85, 85, 85, 100, 100, 60, 60, 60, 85, 100, 85, 60,
                                  60, 60, 85},
                   .deleteIcon = hv::forms::MessageIcon::Information,
                   .reportTemplate = "主日圣工信息表.grf"},
        .editSize = {510, 350},
        .editGroups = kGroups,
        .saveButton = {147, 290},
        .findSize = {510, 500},
        .results = {10, 285, 490, 180},
    });
}
