// The funerals the church serves: the deceased and the family, who preached
// and presided, who attended the service and the burial procession.

#include "modules/ministry/ministry_module/ministry_module.h"

namespace hv::ministry {
namespace {

// All three groups use the same three x positions, so their columns line up from box to box.
const QList<int> kColumns = {72, 224, 376};

// The boxes are stacked 5 pixels apart. The first covers y 5–122 and holds 11 narrow inputs, which
// fill 4 rows on 3 columns. The second starts at 128 and the third at 203, ending at 249.
const QList<InputGrid> kGroups = {
    {.name = "分组框1",
     .title = "丧者信息",
     .place = {8, 5, 469, 118},
     .columns = kColumns,
     .inputs = {textInput("编号", "编    号："), textInput("日期", "日    期："),
                textInput("丧者姓名", "丧者姓名："),
                choiceInput("性别", "性    别：", {dictionaryOf("性别")}),
                textInput("年龄", "年    龄："), textInput("联系电话", "联系电话："),
                textInput("家庭住址", "家庭住址："), textInput("家庭信仰情况", "家庭情况："),
                choiceInput("婚姻情况", "婚姻情况：", {dictionaryOf("婚姻情况")}),
                choiceInput("受洗情况", "受洗情况：", {dictionaryOf("受洗情况")}),
                textInput("信主年数", "信主年数：")}},
    {.name = "分组框2",
     .title = "丧事礼拜",
     .place = {8, 128, 469, 70},
     .columns = kColumns,
     .inputs = {choiceInput("丧事礼拜证道", "丧事证道：", {kPreachers}),
                choiceInput("丧事领会", "丧事领会：", {kCommittee}),
                textInput("丧事出席", "丧事出席："), textInput("丧事乐队出席", "乐队出席：")}},
    {.name = "分组框3",
     .title = "送殡",
     .place = {8, 203, 469, 46},
     .columns = kColumns,
     .inputs = {textInput("送殡出席", "送殡出席："), textInput("送殡乐队出席", "乐队出席：")}},
};

}  // namespace
}  // namespace hv::ministry

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    using namespace hv::ministry;
    // The seventeen list widths pair with the seventeen inputs of the three groups in order. The
    // save button at y 262 and the find window's results at y 260 both lie below the last box,
    // which ends at 249.
    return hv::frame::designedModule<MinistryModule>({
        .design = {.number = "012",
                   .name = "丧事圣工管理",
                   .table = "圣工管理_丧事圣工",
                   .addTitle = "丧事圣工信息增加",
                   .modifyTitle = "丧事圣工信息修改",
                   .findTitle = "丧事圣工信息查找",
                   .listWidths = {40, 70, 60, 40, 40, 85, 85, 90, 60, 60, 60, 90, 80, 120, 80, 80,
                                  120},
                   .deleteIcon = hv::forms::MessageIcon::Question,
                   .reportTemplate = "丧事圣工信息表.grf"},
        .editSize = {485, 350},
        .editGroups = kGroups,
        .saveButton = {134, 262},
        .findSize = {485, 480},
        .results = {10, 260, 465, 155},
    });
}
