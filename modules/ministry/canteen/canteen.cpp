// The canteen groups, their leaders and members. The founding date is typed
// as text and stored as a date.

#include "modules/ministry/common/ministry_module.h"

namespace hv::ministry {
namespace {

分组 信息(const QString& caption, int height) {
    return {.名称 = "分组框4",
            .标题 = caption,
            .位置 = {8, 8, 500, height},
            .列 = {48, 233, 397},
            .首行 = 20,
            .行距 = 26,
            .框 = {90, 18},
            .宽框高 = 75,
            .输入 = {
                文本("编号", "编号："),
                选择("食堂小组名称", "食堂小组名称："),
                文本("成立日期", "成立日期："),
                选择("组长", "组长："),
                选择("副组长", "副组长："),
                宽文本("食堂小组成员", "食堂小组成员："),
            }};
}

}  // namespace
}  // namespace hv::ministry

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    using namespace hv::ministry;
    return 事工定义({
        .模块编号 = "015",
        .模块名称 = "食堂小组管理",
        .表名 = "小组管理_食堂",
        .列宽 = {70, 100, 100, 100, 100, 300},
        .日期列 = {2},
        .删除成功图标 = hv::forms::MessageIcon::Question,
        .报表模板 = "食堂小组信息表.grf",
        .增加标题 = "食堂小组信息增加",
        .修改标题 = "食堂小组信息修改",
        .增改大小 = {520, 250},
        .增改分组 = {信息("食堂小组管理增加", 205)},
        .按钮 = {136, 175},
        .按钮分组 = "分组框4",
        .查找标题 = "食堂小组信息查找",
        .查找大小 = {520, 410},
        .查找分组 = {信息("食堂小组信息查找", 175)},
        .结果 = {7, 191, 500, 180},
    });
}
