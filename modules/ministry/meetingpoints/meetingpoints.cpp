// The meeting points (house meetings), their leaders and meeting time. The
// founding date is typed as text and stored as a date; the note is required
// before the meeting time, which the find window does not search.

#include "modules/ministry/ministry_module/ministry_module.h"

namespace hv::ministry {
namespace {

// The narrow inputs come first and fill two rows of three; the wide note comes last, below the
// grid. The list widths and the required names follow these seven inputs.
const QList<Input> kInputs = {
    textInput("编号", "编号："),
    choiceInput("聚会点名称", "聚会点名称："),
    textInput("成立日期", "成立日期："),
    choiceInput("组长", "组长："),
    choiceInput("副组长", "副组长："),
    choiceInput("聚会时间", "聚会时间：", {dictionaryOf("聚会时间")}),
    wideInput("聚会点情况备注", "聚会点情况备注："),
};

}  // namespace
}  // namespace hv::ministry

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    using namespace hv::ministry;
    QList<Input> criteria = kInputs;
    // removeAt counts positions, so index 5 is 聚会时间 only while kInputs keeps this order. An input
    // added before it would remove the wrong criterion from the find window.
    criteria.removeAt(5);  // 聚会时间
    // The required order puts the note before 聚会时间, unlike the order of the inputs. dateColumns
    // {2} is 成立日期, the third input. The edit box runs from y 8 to 217, holding the save button at
    // 180. The find box ends at 132, and the results start at 141.
    return hv::frame::designedModule<MinistryModule>({
        .design = {.number = "014",
                   .name = "聚会点管理",
                   .table = "小组管理_聚会点",
                   .addTitle = "聚会点增加",
                   .modifyTitle = "聚会点修改",
                   .findTitle = "聚会点信息查找",
                   .listWidths = {60, 100, 100, 100, 100, 100, 220},
                   .dateColumns = {2},
                   .deleteIcon = hv::forms::MessageIcon::Information,
                   .reportTemplate = "聚会点信息表.grf"},
        .editSize = {520, 255},
        .editGroups = {{.name = "分组框4",
                        .title = "聚会点信息",
                        .place = {8, 8, 500, 210},
                        .columns = {48, 226, 392},
                        .top = 20,
                        .pitch = 26,
                        .box = {90, 18},
                        .wideHeight = 80,
                        .inputs = kInputs}},
        .saveButton = {144, 180},
        .buttonGroup = "分组框4",
        .required = {"编辑框_编号", "组合框_聚会点名称", "编辑框_成立日期", "组合框_组长",
                     "组合框_副组长", "编辑框_聚会点情况备注", "组合框_聚会时间"},
        .findSize = {500, 350},
        .findGroups = {{.name = "分组框4",
                        .title = "聚会点信息",
                        .place = {7, 8, 480, 125},
                        .columns = {48, 218, 379},
                        .top = 17,
                        .pitch = 23,
                        .box = {90, 18},
                        .wideHeight = 30,
                        .inputs = criteria}},
        .results = {7, 141, 480, 170},
    });
}
