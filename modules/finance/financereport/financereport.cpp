// The income or the expenses of a period, summarised by category: a date
// range (方式一), a month or a whole year (方式二), a quarter or a whole year
// (方式三).

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>

#include "modules/kit/bindings.h"
#include "modules/kit/list_filling.h"
#include "modules/kit/module_interface.h"
#include "modules/kit/period.h"
#include "modules/kit/report_setup.h"
#include "modules/kit/selected_text.h"
#include "modules/kit/single_window.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/message_box.h"
#include "runtime/report/report.h"
#include "runtime/text/dates.h"

namespace hv::finance {
namespace {

using forms::ControlKind;

// What the library keeps while it is loaded: the month and quarter last
// clicked (a second report repeats them without a new click) and the
// subtitle of the report being built.
QString 汇总_月份文本;
QString 汇总_季度文本;
QString 报表_副标题文本;

// A category: the table (the only texts that reach the query as names), its
// date field, the field the report sorts and groups by, and the template.
struct SummaryCategory {
    QString table;
    QString dateField;
    QString sortField;
    QString templateName;
};

const QList<SummaryCategory> kCategories = {
    {"收入管理", "收入管理.收入日期", "收入来源", "财务收入分类汇总表.grf"},
    {"支出管理", "支出管理.支出日期", "支出分类", "财务支出分类汇总表.grf"},
};

const QStringList kWays = {"方式一", "方式二", "方式三"};
const QStringList kQuarterButtons = {"单选框13", "单选框14", "单选框16", "单选框15"};

QList<forms::ControlSpec> windowLayout() {
    const QString options = QStringLiteral("分组框1");
    const QString way1 = QStringLiteral("分组框_方式一");
    const QString way2 = QStringLiteral("分组框_方式二");
    const QString way3 = QStringLiteral("分组框_方式三");
    QList<forms::ControlSpec> controls = {
        {ControlKind::Group, options, "相关选项", QRect(7, 5, 470, 236)},
        {ControlKind::Label, {}, "收入/支出：", QRect(8, 22, 63, 18), options},
        {ControlKind::Combo, "组合框_分类", "收入管理\n支出管理", QRect(71, 20, 75, 20), options},
        {ControlKind::Label, {}, "方式：", QRect(148, 22, 34, 18), options},
        {ControlKind::Combo, "组合框_方式", kWays.join('\n'), QRect(182, 20, 60, 20), options},
        {ControlKind::Label, {}, "分类名称：", QRect(245, 22, 58, 18), options},
        {ControlKind::Edit, "编辑框_分类名称", "*", QRect(303, 20, 60, 20), options},
        {ControlKind::Label, {}, "年份：", QRect(368, 22, 35, 18), options},
        {ControlKind::Combo, "组合框_年份", {}, QRect(403, 20, 60, 20), options},
        {ControlKind::Group, way1, "方式一", QRect(7, 45, 455, 50), options},
        {ControlKind::Label, {}, "起始日期：", QRect(8, 20, 60, 18), way1},
        {ControlKind::Date, "日期框_起始日期", {}, QRect(68, 18, 108, 20), way1},
        {ControlKind::Label, {}, "截止日期：", QRect(184, 20, 60, 18), way1},
        {ControlKind::Date, "日期框_截止日期", {}, QRect(244, 18, 108, 20), way1},
        {ControlKind::Button, "超级按钮1", "生成报表", QRect(366, 18, 80, 20), way1},
        {ControlKind::Group, way2, "方式二", QRect(8, 100, 455, 70), options},
        {ControlKind::Button, "超级按钮2", "生成报表", QRect(366, 30, 80, 20), way2},
        {ControlKind::Group, way3, "方式三", QRect(8, 177, 455, 50), options},
        {ControlKind::Button, "超级按钮3", "生成报表", QRect(366, 18, 80, 20), way3},
    };
    for (int month = 1; month <= 12; ++month) {
        controls.append({ControlKind::Radio, QStringLiteral("单选框%1").arg(month),
                         QStringLiteral("%1月").arg(month),
                         QRect(10 + (month - 1) % 6 * 58, month <= 6 ? 18 : 42, 56, 18), way2});
    }
    for (int i = 0; i < kQuarterButtons.size(); ++i) {
        controls.append({ControlKind::Radio, kQuarterButtons[i],
                         QStringLiteral("第%1季度").arg(i + 1), QRect(10 + i * 86, 20, 84, 18),
                         way3});
    }
    return controls;
}

class 汇总窗口 : public kit::SingleWindow {
  public:
    汇总窗口() : SingleWindow(QStringLiteral("财务分类汇总报表"), QSize(490, 280)) {
        controls_ = forms::buildControls(this, windowLayout());
        // The category and the way are chosen, never typed.
        for (const char* choice : {"组合框_分类", "组合框_方式"}) {
            auto* combo = controls_.get<QComboBox>(QString::fromUtf8(choice));
            combo->setEditable(false);
            combo->setCurrentIndex(-1);
        }
        connect(controls_.get<QComboBox>(QStringLiteral("组合框_分类")),
                &QComboBox::currentTextChanged, this, [this] { 汇总窗口_分类改变(); });
        connect(controls_.get<QComboBox>(QStringLiteral("组合框_方式")),
                &QComboBox::currentTextChanged, this, [this] { 汇总窗口_方式改变(); });
        for (int month = 1; month <= 12; ++month) {
            keepSelection(QStringLiteral("单选框%1").arg(month), 汇总_月份文本);
        }
        for (const QString& quarter : kQuarterButtons) {
            keepSelection(quarter, 汇总_季度文本);
        }
        const auto onClick = [this](const char* button, auto routine) {
            connect(controls_.get<QAbstractButton>(QString::fromUtf8(button)),
                    &QAbstractButton::clicked, this, routine);
        };
        onClick("超级按钮1", [this] { 汇总_按起止日期生成(); });
        onClick("超级按钮2", [this] { 汇总_按月份生成(); });
        onClick("超级按钮3", [this] { 汇总_按季度生成(); });
        通用_创建时连接数据库({[this] {
            kit::fillPickers(
                controls_, 记录集1(),
                {{.control = "组合框_年份", .sources = {{.table = "字典_年份", .field = "年份"}}}});
        }});
    }

  private:
    void keepSelection(const QString& radio, QString& kept) {
        connect(controls_.get<QAbstractButton>(radio), &QAbstractButton::clicked, this,
                [this, radio, &kept] { kit::通用_记下选中文本(*this, radio, kept); });
    }

    QString text(const char* control) const { return controls_.text(QString::fromUtf8(control)); }

    const SummaryCategory* chosenCategory() const {
        for (const SummaryCategory& category : kCategories) {
            if (category.table == text("组合框_分类")) {
                return &category;
            }
        }
        return nullptr;
    }

    void 汇总窗口_分类改变() {
        if (const SummaryCategory* category = chosenCategory()) {
            controls_.setText(QStringLiteral("编辑框_分类名称"), category->sortField);
        }
    }

    void 汇总窗口_方式改变() {
        const qsizetype way = kWays.indexOf(text("组合框_方式"));
        if (way < 0) {
            return;
        }
        for (int i = 0; i < kWays.size(); ++i) {
            controls_.get<QWidget>(QStringLiteral("分组框_") + kWays[i])->setEnabled(i == way);
            controls_.get<QWidget>(QStringLiteral("超级按钮%1").arg(i + 1))->setEnabled(i == way);
        }
        controls_.get<QWidget>(QStringLiteral("组合框_年份"))->setEnabled(way != 0);
    }

    // The refusals every button starts with; true when the button's way is
    // the chosen one and the report may be built.
    bool mayGenerate(int way) {
        const auto refuse = [this](const char* message, const char* control) {
            forms::messageBox(QString::fromUtf8(message), forms::MessageIcon::Stop);
            controls_.get<QWidget>(QString::fromUtf8(control))->setFocus();
            return false;
        };
        if (text("组合框_分类").isEmpty()) {
            return refuse("请选择相应的分类！", "组合框_分类");
        }
        if (text("组合框_方式").isEmpty()) {
            return refuse("请选择相应的方式！", "组合框_方式");
        }
        if (way != 0 && text("组合框_年份").isEmpty()) {
            return refuse("请选择相应的年份！", "组合框_年份");
        }
        return text("组合框_方式") == kWays[way] && chosenCategory() != nullptr;
    }

    // The sort field as typed when it is a field of the table; anything else
    // ("*" too) is the category's own field.
    QString sortFieldOf(const SummaryCategory& category) {
        const QString typed = text("编辑框_分类名称").trimmed();
        data::记录集& records = 记录集1();
        records.open(QStringLiteral("select * from ") + category.table + QStringLiteral(" limit 0"),
                     data::OpenKind::Sql);
        const bool isField = records.fieldIndex(typed) >= 0;
        records.close();
        return isField ? typed : category.sortField;
    }

    // 方式一: both the start and the end day belong to the range.
    void 汇总_按起止日期生成() {
        if (!mayGenerate(0)) {
            return;
        }
        const SummaryCategory& category = *chosenCategory();
        const QDate start = parseDateText(text("日期框_起始日期"));
        const QDate end = parseDateText(text("日期框_截止日期"));
        报表_副标题文本 = 年月日文本(start) + QStringLiteral(" 至 ") + 年月日文本(end);
        const auto literal = [](const QDate& day) {
            return kit::查询_日期字面量(day.year(), day.month(), day.day());
        };
        kit::ReportPeriod range;
        range.outcome = kit::ReportPeriod::Outcome::Bounds;
        range.bounds = {literal(start.addDays(-1)), literal(end.addDays(1))};
        generate(category, kit::periodQuery(range, category.table, category.dateField) +
                               QStringLiteral(" order by ") + sortFieldOf(category));
    }

    void 汇总_按月份生成() {
        generateForPeriodOfYear(1, kit::kByMonth, 汇总_月份文本, [](const QString& month) {
            return month.isEmpty() ? QStringLiteral("年") : "年" + month + "月";
        });
    }

    void 汇总_按季度生成() {
        generateForPeriodOfYear(2, kit::kByQuarter, 汇总_季度文本, [](const QString& quarter) {
            return quarter.isEmpty() ? QStringLiteral("年 所有季度") : "年 第" + quarter + "季度";
        });
    }

    // 方式二 and 方式三: a month or a quarter of the year, or the whole year
    // when none was clicked yet; the subtitle is the year and `words` of the
    // range. Only the months are sorted.
    void generateForPeriodOfYear(int way, const QString& type, QString& kept,
                                 QString (*words)(const QString&)) {
        if (!mayGenerate(way)) {
            return;
        }
        const kit::ReportPeriod period = periodOf(type, kept);
        if (period.outcome == kit::ReportPeriod::Outcome::BadYear) {
            return;
        }
        报表_副标题文本 = period.year + words(period.range);
        const SummaryCategory& category = *chosenCategory();
        const QString query = kit::periodQuery(period, category.table, category.dateField);
        generate(category,
                 way == 1 ? query + QStringLiteral(" order by ") + sortFieldOf(category) : query);
    }

    // The month or quarter of the year box: the year box then shows the year
    // without "年" and the kept range loses its words. A year that is no
    // whole year is refused.
    kit::ReportPeriod periodOf(const QString& type, QString& range) {
        const kit::ReportPeriod period = kit::periodOf(type, text("组合框_年份"), range);
        if (period.outcome == kit::ReportPeriod::Outcome::BadYear) {
            forms::messageBox(kit::kBadYear, forms::MessageIcon::Stop);
            controls_.get<QWidget>(QStringLiteral("组合框_年份"))->setFocus();
            return period;
        }
        controls_.setText(QStringLiteral("组合框_年份"), period.year);
        range = period.range;
        return period;
    }

    void generate(const SummaryCategory& category, const QString& query) {
        kit::previewReport(*this, category.templateName, query, [this](report::Report& report) {
            report.setStaticBoxText(QStringLiteral("副标题"), 报表_副标题文本);
            kit::fillSystemInfo(report, 数据库连接1(), 记录集1());
        });
    }

    forms::Controls controls_;
};

}  // namespace
}  // namespace hv::finance

hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return singleWindowModule<hv::finance::汇总窗口>(QStringLiteral("018"),
                                                     QStringLiteral("财务分类汇总报表"));
}
