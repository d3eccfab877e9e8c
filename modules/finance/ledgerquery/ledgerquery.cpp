// Searches the income or the expense records: an exact day and substrings
// of the other inputs of the chosen category; the result exports to Excel.

#include <QAbstractButton>
#include <QComboBox>

#include "modules/kit/bindings.h"
#include "modules/kit/export.h"
#include "modules/kit/list_filling.h"
#include "modules/kit/module_interface.h"
#include "modules/kit/single_window.h"
#include "runtime/forms/form_builder.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/report_list.h"
#include "runtime/text/dates.h"

namespace hv::finance {
namespace {

using forms::ControlKind;

// A category: its table (the only texts that reach the query as names), the
// date field and box, the substring criteria in query order, every input,
// and the widths of the result's columns.
struct QueryCategory {
    // Only this text and the field names below are spliced into the SQL; everything the user types
    // is bound as a value.
    QString table;
    QString dateField;
    QString dateBox;
    // Each pair is a field and the control whose text becomes a LIKE substring; the order here is
    // the order of the `?` placeholders after the date test.
    QList<kit::FieldBinding> criteria;
    // Enabled or disabled together when the category changes; unlike the criteria, it includes the
    // date box.
    QStringList inputs;
    // Passed with {1} to kit::listColumns when the result is listed, one width per column of
    // `select *`.
    QList<int> widths;
};

// Built once on first call and kept for the program's life, so the pointers categoryNamed returns
// stay valid.
const QList<QueryCategory>& categories() {
    static const QList<QueryCategory> all = {
        {.table = "收入管理",
         .dateField = "收入日期",
         .dateBox = "编辑框_收入日期",
         .criteria = {{"编号", "编辑框_收入编号"},
                      {"收入来源", "组合框_收入来源"},
                      {"审核", "组合框_收入审核"},
                      {"备注", "编辑框_收入备注"},
                      {"经手人", "组合框_收入经手人"},
                      {"收入金额", "编辑框_收入金额"}},
         .inputs = {"编辑框_收入编号", "编辑框_收入日期", "编辑框_收入金额", "组合框_收入来源",
                    "组合框_收入经手人", "组合框_收入审核", "编辑框_收入备注"},
         .widths = {50, 100, 100, 100, 100, 100, 230}},
        {.table = "支出管理",
         .dateField = "支出日期",
         .dateBox = "编辑框_支出日期",
         .criteria = {{"编号", "编辑框_支出编号"},
                      {"支出分类", "组合框_支出分类"},
                      {"支出用途", "编辑框_支出用途"},
                      {"审核", "组合框_支出审核"},
                      {"备注", "编辑框_支出备注"},
                      {"经手人", "组合框_支出经手人"},
                      {"支出金额", "编辑框_支出金额"}},
         .inputs = {"编辑框_支出编号", "编辑框_支出日期", "编辑框_支出金额", "组合框_支出分类",
                    "编辑框_支出用途", "组合框_支出经手人", "组合框_支出审核", "编辑框_支出备注"},
         .widths = {40, 100, 100, 100, 100, 100, 100, 140}},
    };
    return all;
}

// Exact text match against the table names; an empty combo text (no choice yet) or any other text
// gives nullptr.
const QueryCategory* categoryNamed(const QString& table) {
    for (const QueryCategory& category : categories()) {
        if (category.table == table) {
            return &category;
        }
    }
    return nullptr;
}

// The query of a category: the exact day where one is typed (a text that
// names no day matches nothing), then every criterion as a substring; all
// values bound.
kit::BoundQuery categoryQuery(const QueryCategory& category, const forms::Controls& controls) {
    // Qualifies each field with its table, e.g. "收入管理.收入日期 = ?".
    const QString prefix = category.table + QLatin1Char('.');
    QStringList tests;
    QVariantList values;
    const QString typed = controls.text(category.dateBox);
    // An empty date box adds no date test, so any day matches.
    if (!typed.isEmpty()) {
        // The typed text goes through typedDateToLiteral and parseDateText; a valid day is bound
        // as isoDateText, so differently written forms of one day compare equal.
        const QDate day = parseDateText(typedDateToLiteral(typed));
        tests << prefix + category.dateField + QStringLiteral(" = ?");
        values << (day.isValid() ? isoDateText(day) : typed);
    }
    // Every criterion adds a test even when its box is empty: 查询_模糊条件("") gives "%%", which
    // matches any text.
    for (const kit::FieldBinding& criterion : category.criteria) {
        tests << prefix + criterion.field + QStringLiteral(" like ?");
        values << kit::查询_模糊条件(controls.text(criterion.control));
    }
    // With a typed income date this gives "select * from 收入管理 where 收入管理.收入日期 = ? and 收入管理.编号 like
    // ? and …", with seven bound values in the same order.
    return {QStringLiteral("select * from ") + category.table + QStringLiteral(" where ") +
                tests.join(QStringLiteral(" and ")),
            values};
}

// Three groups (category bar, income options, expense options) and the result list below them.
QList<forms::ControlSpec> windowLayout() {
    const QString top = QStringLiteral("分组框2");
    const QString income = QStringLiteral("分组框1");
    const QString expense = QStringLiteral("分组框3");
    // Each input gets a 60×18 label at `labelX`, 2 pixels below the input's top; the label and the
    // input share the group.
    const auto labelled = [](const QString& group, const char* label, ControlKind kind,
                             const char* name, QRect at, int labelX) {
        return QList<forms::ControlSpec>{{ControlKind::Label,
                                          {},
                                          QString::fromUtf8(label),
                                          QRect(labelX, at.y() + 2, 60, 18),
                                          group},
                                         {kind, QString::fromUtf8(name), {}, at, group}};
    };
    // The category combo's item texts must equal the tables in categories(), or categoryNamed
    // finds nothing.
    QList<forms::ControlSpec> controls = {
        {ControlKind::Group, top, "查询分类", QRect(4, 8, 825, 45)},
        {ControlKind::Label, {}, "分类：", QRect(8, 18, 36, 18), top},
        {ControlKind::Combo, "组合框_查询分类", "收入管理\n支出管理", QRect(44, 16, 75, 20), top},
        {ControlKind::Label, "透明标签17",
         "1、选择分类；2、设置查询选项；3、最后查询…(注:日期格式为\"2008-11-2\")",
         QRect(125, 16, 415, 18), top},
        {ControlKind::Button, "超级按钮1", "查询", QRect(555, 16, 80, 20), top},
        {ControlKind::Button, "超级按钮2", "导出结果", QRect(645, 16, 80, 20), top},
        {ControlKind::Button, "超级按钮4", "退出", QRect(736, 16, 80, 20), top},
        {ControlKind::Group, income, "收入查询选项", QRect(4, 56, 410, 115)},
        {ControlKind::Group, expense, "支出查询选项", QRect(418, 56, 410, 115)},
        {ControlKind::ReportList, "超级列表框1", {}, QRect(4, 176, 825, 370)},
    };
    controls += labelled(income, "编    号：", ControlKind::Edit, "编辑框_收入编号",
                         QRect(68, 22, 70, 18), 8);
    controls += labelled(income, "日  期：", ControlKind::Edit, "编辑框_收入日期",
                         QRect(193, 22, 70, 18), 143);
    controls += labelled(income, "收入金额：", ControlKind::Edit, "编辑框_收入金额",
                         QRect(332, 22, 70, 18), 268);
    controls += labelled(income, "收入来源：", ControlKind::Combo, "组合框_收入来源",
                         QRect(68, 53, 70, 18), 8);
    controls += labelled(income, "经手人：", ControlKind::Combo, "组合框_收入经手人",
                         QRect(193, 53, 70, 18), 143);
    controls += labelled(income, "审    核：", ControlKind::Combo, "组合框_收入审核",
                         QRect(332, 53, 70, 18), 268);
    controls += labelled(income, "备    注：", ControlKind::Edit, "编辑框_收入备注",
                         QRect(67, 85, 335, 20), 8);
    controls += labelled(expense, "编    号：", ControlKind::Edit, "编辑框_支出编号",
                         QRect(69, 16, 70, 20), 9);
    controls += labelled(expense, "日  期：", ControlKind::Edit, "编辑框_支出日期",
                         QRect(194, 16, 70, 20), 144);
    controls += labelled(expense, "支出金额：", ControlKind::Edit, "编辑框_支出金额",
                         QRect(332, 16, 70, 20), 269);
    controls += labelled(expense, "支出用途：", ControlKind::Edit, "编辑框_支出用途",
                         QRect(69, 40, 333, 20), 9);
    // On one row with the other two pickers (drawn 2 pixels lower).
    controls += labelled(expense, "支出分类：", ControlKind::Combo, "组合框_支出分类",
                         QRect(69, 62, 70, 18), 9);
    controls += labelled(expense, "经手人：", ControlKind::Combo, "组合框_支出经手人",
                         QRect(194, 62, 70, 18), 144);
    controls += labelled(expense, "审    核：", ControlKind::Combo, "组合框_支出审核",
                         QRect(332, 62, 70, 18), 269);
    controls += labelled(expense, "备    注：", ControlKind::Edit, "编辑框_支出备注",
                         QRect(69, 88, 333, 20), 9);
    return controls;
}

class LedgerQueryWindow : public kit::SingleWindow {
  public:
    LedgerQueryWindow() : SingleWindow(QStringLiteral("收支查询"), QSize(840, 580)) {
        controls_ = forms::buildControls(this, windowLayout());
        forms::growWithWindow(this, &results());
        // Only the two categories: no other text can name a table.
        auto* category = controls_.get<QComboBox>(QStringLiteral("组合框_查询分类"));
        // Editing is off and no item is chosen, so the only texts the combo can hold are its two
        // items or empty.
        category->setEditable(false);
        category->setCurrentIndex(-1);
        // Connected after setCurrentIndex(-1), so that call does not run the handler, and both
        // groups' inputs stay enabled until a category is chosen.
        connect(category, &QComboBox::currentTextChanged, this, [this] { 收支查询_选择分类(); });
        // Connects the named button's click to `routine`.
        const auto onClick = [this](const char* button, auto routine) {
            connect(controls_.get<QAbstractButton>(QString::fromUtf8(button)),
                    &QAbstractButton::clicked, this, routine);
        };
        onClick("超级按钮1", [this] { 收支查询_执行查询(); });
        onClick("超级按钮2", [this] { kit::查找窗口_导出结果(this, results()); });
        onClick("超级按钮4", [this] { close(); });
        // The picker filling is handed to the connect-on-create routine, not run directly here.
        通用_创建时连接数据库({[this] { 收支查询_填充字典(); }});
    }

  private:
    forms::ReportList& results() const {
        return *controls_.get<forms::ReportList>(QStringLiteral("超级列表框1"));
    }

    // Six combos from dictionary tables; both 审核 combos use one dictionary, and so do both 经手人
    // combos.
    void 收支查询_填充字典() {
        kit::fillPickers(controls_, 记录集1(),
                         {kit::dictionaryPicker("组合框_收入来源", "字典_收入来源"),
                          kit::dictionaryPicker("组合框_支出审核", "字典_审核"),
                          kit::dictionaryPicker("组合框_收入审核", "字典_审核"),
                          kit::dictionaryPicker("组合框_支出经手人", "字典_出纳"),
                          kit::dictionaryPicker("组合框_收入经手人", "字典_出纳"),
                          kit::dictionaryPicker("组合框_支出分类", "字典_支出分类")});
    }

    // The chosen category's inputs are enabled, the other's disabled; the
    // inputs keep their texts.
    void 收支查询_选择分类() {
        // Each category's inputs are enabled only when its table equals this text; an empty text
        // disables all of them.
        const QString chosen = controls_.text(QStringLiteral("组合框_查询分类"));
        for (const QueryCategory& category : categories()) {
            for (const QString& input : category.inputs) {
                controls_.get<QWidget>(input)->setEnabled(category.table == chosen);
            }
        }
    }

    void 收支查询_执行查询() {
        const QueryCategory* category =
            categoryNamed(controls_.text(QStringLiteral("组合框_查询分类")));
        // No category chosen: the user is sent back to the combo and nothing is queried.
        if (category == nullptr) {
            forms::messageBox(QStringLiteral("请选择相应的分类！"), forms::MessageIcon::Stop);
            controls_.get<QWidget>(QStringLiteral("组合框_查询分类"))->setFocus();
            return;
        }
        forms::ReportList& list = results();
        // Cleared before querying, so a failed or empty query leaves the list empty.
        list.clearRows();
        const kit::BoundQuery query = categoryQuery(*category, controls_);
        data::记录集& records = 记录集1();
        const bool opened = records.open(query.sql, data::OpenKind::Sql, query.values);
        // A failed open is reported the same way as zero matches.
        const qint64 found = opened ? records.recordCount() : 0;
        if (found < 1) {
            records.close();
            forms::messageBox(QStringLiteral("查询失败！共查到：0条记录！"),
                              forms::MessageIcon::Stop);
            return;
        }
        // Column 1 (the date) is passed as a date column; the widths come from the chosen
        // category.
        kit::listRecords(records, list, kit::listColumns(category->widths, {1}));
        forms::messageBox(QStringLiteral("查询成功！共查到：%1条记录！").arg(found),
                          forms::MessageIcon::Information);
    }

    // Filled in the constructor; every lookup goes through it by control name.
    forms::Controls controls_;
};

}  // namespace
}  // namespace hv::finance

// Registers the window as module "019", titled like the window.
hv::kit::ModuleDefinition hv::kit::moduleDefinition() {
    return singleWindowModule<hv::finance::LedgerQueryWindow>(QStringLiteral("019"),
                                                              QStringLiteral("收支查询"));
}
