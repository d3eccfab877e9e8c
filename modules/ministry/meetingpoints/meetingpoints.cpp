// The meeting points (house meetings), their leaders and meeting time. The
// founding date is typed as text and stored as a date; the note is required
// before the meeting time, which the find window does not search.

#include "modules/ministry/common/ministry_module.h"

namespace hv::ministry {
namespace {

const QList<输入项> k信息 = {
    文本("编号", "编号："),
    选择("聚会点名称", "聚会点名称："),
    文本("成立日期", "成立日期："),
    选择("组长", "组长："),
    选择("副组长", "副组长："),
    选择("聚会时间", "聚会时间：", {字典("聚会时间")}),
    宽文本("聚会点情况备注", "聚会点情况备注："),
};

}  // namespace
}  // namespace hv::ministry

const hv::frame::ModuleDefinition& hv::frame::模块定义() {
    using namespace hv::ministry;
    QList<输入项> criteria = k信息;
    criteria.removeAt(5);  // 聚会时间
    return 事工定义({
        .模块编号 = "014",
        .模块名称 = "聚会点管理",
        .表名 = "小组管理_聚会点",
        .列宽 = {60, 100, 100, 100, 100, 100, 220},
        .日期列 = {2},
        .删除成功图标 = hv::forms::MessageIcon::Information,
        .报表模板 = "聚会点信息表.grf",
        .增加标题 = "聚会点增加",
        .修改标题 = "聚会点修改",
        .增改大小 = {520, 255},
        .增改分组 = {{.名称 = "分组框4",
                      .标题 = "聚会点信息",
                      .位置 = {8, 8, 500, 210},
                      .列 = {48, 226, 392},
                      .首行 = 20,
                      .行距 = 26,
                      .框 = {90, 18},
                      .宽框高 = 80,
                      .输入 = k信息}},
        .按钮 = {144, 180},
        .按钮分组 = "分组框4",
        .必填 = {"编辑框_编号", "组合框_聚会点名称", "编辑框_成立日期", "组合框_组长",
                 "组合框_副组长", "编辑框_聚会点情况备注", "组合框_聚会时间"},
        .查找标题 = "聚会点信息查找",
        .查找大小 = {500, 350},
        .查找分组 = {{.名称 = "分组框4",
                      .标题 = "聚会点信息",
                      .位置 = {7, 8, 480, 125},
                      .列 = {48, 218, 379},
                      .首行 = 17,
                      .行距 = 23,
                      .框 = {90, 18},
                      .宽框高 = 30,
                      .输入 = criteria}},
        .结果 = {7, 141, 480, 170},
    });
}
