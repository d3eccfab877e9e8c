// Every window of every module library, opened at its default size over
// rows of long, realistic values: the main window, and each window its
// toolbar and buttons open (edit windows in both modes, find, lookup and
// period windows, single windows). No two controls overlap or touch, and
// each stands inside its group and window; controls side by side keep one
// character apart, but for a caption and its box; boxes on one row stand at
// one height, and status panes keep their texts a character apart. No label
// or button shows a text wider than itself, no wrapping label a text taller
// than itself, no list header is cut, and no list cell of a date, a number,
// a code or a short text is wider than its column; a box shows a longer
// value from its start; every date box holds the widest date whole, and
// every multi-line box shows three whole lines. Enlarged, a window grows
// only where a list grows with it, and that list stays within the groups
// above it.
// HV_WINDOW_SHOTS=<folder> saves a picture of each window there.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include "runtime/core/entries.h"
#include "runtime/data/external_database.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/grid.h"
#include "runtime/forms/picture_box.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/status_bar.h"
#include "runtime/forms/tab_box.h"
#include "runtime/forms/text_fit.h"
#include "runtime/forms/tree_box.h"
#include "runtime/report/report.h"
#include "runtime/text/dates.h"
#include "tests/support/module_fixture.h"

namespace {

using hv::forms::MessageAnswer;
using hv::forms::MessageButtons;

constexpr int kDepth = 3;       // windows opened from windows opened from the main window
constexpr int kListedRows = 3;  // rows given to every empty table, all measured
constexpr int kShortText = 6;   // a list shows a text this short whole

// The date whose text is widest in the program's font, and the days after it.
QDate widestDate() {
    return hv::forms::widestDate(hv::forms::programFont());
}

// A number or a code: nothing beyond ASCII, no blank.
bool isCode(const QString& text) {
    return !text.isEmpty() && !text.contains(QLatin1Char(' ')) &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; });
}

// The longest values people store in a box named after a field, by the
// kind of value the name tells: an amount, an account or cheque number, a
// telephone with area code and extension, the name of a bank or a person.
const QList<std::pair<QString, QString>> kLongestOfKind = {
    {QStringLiteral("金额"), QStringLiteral("123456789012.89")},
    {QStringLiteral("帐号"), QStringLiteral("622202100111222333444555")},
    {QStringLiteral("支票编号"), QStringLiteral("ZP2001123100017100000000")},
    {QStringLiteral("电话"), QStringLiteral("0571-88886666-8012")},
    {QStringLiteral("银行"), QStringLiteral("中国工商银行")},
    {QStringLiteral("姓名"), QStringLiteral("欧阳慕容司马")},
    {QStringLiteral("存款人"), QStringLiteral("欧阳慕容司马")},
    {QStringLiteral("经手人"), QStringLiteral("欧阳慕容司马")}};

// Short texts a list shows whole.
const QList<std::pair<QString, QString>> kShortTexts = {
    {QStringLiteral("籍贯"), QStringLiteral("浙江省杭州市")},
    {QStringLiteral("学历"), QStringLiteral("硕士研究生")},
    {QStringLiteral("职业"), QStringLiteral("退休中学教师")}};

// Values as long as real ones: a long name, a long remark, a whole date, a
// large amount, a bank account's number.
QString longValue(const QString& field, int row) {
    static const QList<std::pair<QString, QString>> kCodes = {
        {QStringLiteral("金额"), QStringLiteral("123456789012.8%1")},
        {QStringLiteral("利息"), QStringLiteral("200617.7%1")},
        {QStringLiteral("价格"), QStringLiteral("1288.5%1")},
        {QStringLiteral("利率"), QStringLiteral("3.8%1%")},
        {QStringLiteral("帐号"), QStringLiteral("62220210011122233344455%1")},
        {QStringLiteral("支票编号"), QStringLiteral("ZP20011231000171000000%1")},
        {QStringLiteral("电话"), QStringLiteral("0571-88886666-801%1")},
        {QStringLiteral("数量"), QStringLiteral("12%1")},
        {QStringLiteral("年龄"), QStringLiteral("8%1")},
        {QStringLiteral("年数"), QStringLiteral("6%1")},
        {QStringLiteral("年份"), QStringLiteral("202%1")}};
    static const QStringList kLongTexts = {QStringLiteral("备注"), QStringLiteral("地址"),
                                           QStringLiteral("原因"), QStringLiteral("内容"),
                                           QStringLiteral("人员"), QStringLiteral("说明")};
    if (hv::namesADate(field)) {
        return hv::年月日文本(widestDate().addDays(row - 1));
    }
    for (const auto& [part, code] : kCodes) {
        if (field.contains(part)) {
            return code.arg(row);
        }
    }
    for (const auto& [name, text] : kShortTexts) {
        if (field == name) {
            return text;
        }
    }
    for (const QString& part : kLongTexts) {
        if (field.contains(part)) {
            return QStringLiteral(
                       "于二零零一年十二月三十一日在城东新村三号楼探访了长期卧病在床的"
                       "欧阳慕容司马长名字弟兄及其家人，同工%1位一同祷告")
                .arg(row);
        }
    }
    return QStringLiteral("欧阳慕容司马长名字弟兄%1").arg(row);
}

// A box the user types a value into, as opposed to a caption.
bool holdsValue(const QWidget* control) {
    const auto* combo = qobject_cast<const QComboBox*>(control);
    return qobject_cast<const QLineEdit*>(control) != nullptr ||
           (combo != nullptr && combo->isEditable()) ||
           qobject_cast<const QAbstractSpinBox*>(control) != nullptr;
}

// The controls whose places a window's layout gives, as opposed to the
// parts a control is made of.
bool isLaidOut(const QWidget* widget) {
    return qobject_cast<const QLabel*>(widget) != nullptr ||
           (qobject_cast<const QAbstractButton*>(widget) != nullptr &&
            qobject_cast<const QToolButton*>(widget) == nullptr) ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QGroupBox*>(widget) != nullptr ||
           qobject_cast<const QListWidget*>(widget) != nullptr ||
           qobject_cast<const hv::forms::ReportList*>(widget) != nullptr ||
           qobject_cast<const hv::forms::Grid*>(widget) != nullptr ||
           qobject_cast<const hv::forms::TabBox*>(widget) != nullptr ||
           qobject_cast<const hv::forms::TreeBox*>(widget) != nullptr ||
           qobject_cast<const hv::forms::PictureBox*>(widget) != nullptr;
}

// A label followed on its row by the box it names.
bool isCaptionOf(const QWidget* label, const QWidget* box) {
    return qobject_cast<const QLabel*>(label) != nullptr &&
           (holdsValue(box) || qobject_cast<const QComboBox*>(box) != nullptr ||
            qobject_cast<const QPlainTextEdit*>(box) != nullptr ||
            qobject_cast<const QListWidget*>(box) != nullptr);
}

// The least room between controls side by side that are not a caption and
// its box: one character of the program font.
int oneCharacter() {
    return QFontMetrics(hv::forms::programFont()).horizontalAdvance(QChar(0x4E00));
}

QString describe(const QWidget* control) {
    if (!control->objectName().isEmpty()) {
        return control->objectName();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return QStringLiteral("label \"%1\"").arg(label->text());
    }
    return QString::fromLatin1(control->metaObject()->className());
}

// The window, its groups and its tab pages: what holds laid-out controls.
QList<QWidget*> containers(QWidget& window) {
    QList<QWidget*> found = {&window};
    for (QGroupBox* group : window.findChildren<QGroupBox*>()) {
        found << group;
    }
    for (hv::forms::TabBox* tabs : window.findChildren<hv::forms::TabBox*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            found << tabs->widget(i);
        }
    }
    return found;
}

// What the first fits of the windows shown said they could not keep.
QStringList& layoutFaultsLogged() {
    static QStringList lines;
    return lines;
}

QtMessageHandler previousHandler = nullptr;

void catchLayoutLog(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (QString::fromUtf8(context.category) == QStringLiteral("halvorin.layout")) {
        layoutFaultsLogged() << message;
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

// Captions of the buttons and toolbar items not clicked: they close the
// window, delete, or end the program.
bool closesOrDeletes(const QString& caption) {
    static const QStringList kSkipped = {QStringLiteral("返回"), QStringLiteral("取消"),
                                         QStringLiteral("退出"), QStringLiteral("关闭"),
                                         QStringLiteral("登录")};
    return kSkipped.contains(caption) || caption.startsWith(QStringLiteral("删除"));
}

class WindowTextsTest : public hv::test::EveryModuleTest {
  public:
    void SetUp() override {
        EveryModuleTest::SetUp();
        ASSERT_TRUE(
            hv::forms::loadChineseTranslations());  // Qt's dialogs as the program shows them
        fillEmptyTables(kListedRows, widestDate(), longValue);
        layoutFaultsLogged().clear();
        previousHandler = qInstallMessageHandler(catchLayoutLog);
        // Nothing is confirmed and no file chosen; reports are previewed.
        hv::forms::setMessageResponder([](const hv::forms::MessageRecord& box) {
            return box.buttons == MessageButtons::YesNo      ? MessageAnswer::No
                   : box.buttons == MessageButtons::OkCancel ? MessageAnswer::Cancel
                                                             : MessageAnswer::Ok;
        });
        hv::forms::setFileDialogResponder([](bool, const QString&) { return QString(); });
        hv::forms::setModalHook([this](QDialog& dialog) {
            // Qt's print dialog is looked at, not clicked through: its
            // buttons open dialogs of their own.
            ++depth_;
            explore(dialog, qobject_cast<QPrintDialog*>(&dialog) != nullptr ? kDepth : depth_);
            --depth_;
            if (dialog.isVisible()) {
                dialog.reject();
            }
        });
    }

    void TearDown() override {
        qInstallMessageHandler(previousHandler);
        hv::forms::setModalHook(nullptr);
        hv::forms::setFileDialogResponder(nullptr);
        for (QWidget* left : QApplication::topLevelWidgets()) {
            left->close();
        }
        settle();
        ModuleTest::TearDown();
    }

    // Opens the module as the host does: the sign-in entry where the
    // library has one, else the unified entry.
    QWidget* open() {
        if (auto* signIn = reinterpret_cast<hv::SignInEntry>(entry(hv::kSignInEntry))) {
            hv::data::外部数据库 users;
            users.open(databasePath(), password());
            const int handle = users.query(QStringLiteral("select * from 用户管理"));
            signIn(handle, 0, "", "");
            hv::data::外部数据库::closeQuery(handle);
            return nullptr;
        }
        return openAsHost();
    }

    // Checks the window, then opens what its toolbar and buttons open.
    void explore(QWidget& window, int depth) {
        check(window);
        if (depth >= kDepth) {
            return;
        }
        const QPointer<QWidget> guarded = &window;
        for (QToolBar* bar : window.findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                if (guarded.isNull() || !window.isVisible()) {
                    return;
                }
                if (!closesOrDeletes(action->text()) && action->isEnabled()) {
                    if (auto* list = window.findChild<hv::forms::ReportList*>(
                            QStringLiteral("超级列表框1"))) {
                        list->selectRow(0);  // the modify window opens on a row
                    }
                    action->trigger();
                    settle();
                }
            }
        }
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            if (qobject_cast<QToolButton*>(button) == nullptr && !closesOrDeletes(button->text())) {
                buttons << button;
            }
        }
        for (const QPointer<QAbstractButton>& button : buttons) {
            if (guarded.isNull() || !window.isVisible()) {
                return;
            }
            if (!button.isNull() && button->isVisibleTo(&window) && button->isEnabled()) {
                button->click();
                settle();
            }
        }
    }

    void check(QWidget& window) {
        settle();
        const QString name =
            window.windowTitle().isEmpty() ? window.objectName() : window.windowTitle();
        const QString seen =
            QStringLiteral("%1 %2x%3").arg(name).arg(window.width()).arg(window.height());
        if (checked_.contains(seen)) {
            return;
        }
        checked_ << seen;
        const bool qtDialog = qobject_cast<QPrintDialog*>(&window) != nullptr;
        for (const hv::forms::TextOverflow& cut : hv::forms::textOverflows(&window)) {
            const QWidget* control = window.findChild<QWidget*>(cut.control);
            if (holdsValue(control)) {
                continue;  // shown from its start, whole as its tooltip
            }
            if (control != nullptr && !control->isVisibleTo(&window) && qtDialog) {
                continue;  // Qt lays out what it shows when it shows it
            }
            ADD_FAILURE() << name.toStdString() << ": " << cut.control.toStdString() << " \""
                          << cut.text.toStdString() << "\" " << cut.size.width() << "x"
                          << cut.size.height() << ", needs " << cut.needed.width() << "x"
                          << cut.needed.height();
        }
        checkPlaces(name, window, !qtDialog);
        if (!qtDialog) {
            checkResizing(name, window);
        }
        checkInputs(name, window);
        // The texts of a status bar's panes keep a character apart.
        for (const auto* bar : window.findChildren<hv::forms::StatusBar*>()) {
            for (int pane = 0; pane + 1 < bar->paneCount(); ++pane) {
                const auto* text = bar->findChild<QLabel*>(QStringLiteral("pane%1").arg(pane));
                const auto* next = bar->findChild<QLabel*>(QStringLiteral("pane%1").arg(pane + 1));
                EXPECT_GE(
                    next->x() - text->x() - text->fontMetrics().horizontalAdvance(text->text()),
                    oneCharacter())
                    << name.toStdString() << ": " << describe(bar).toStdString() << " pane "
                    << pane;
            }
        }
        // A multi-line box shows three whole lines at least.
        for (const auto* memo : window.findChildren<QPlainTextEdit*>()) {
            const int margins = 2 * static_cast<int>(memo->document()->documentMargin());
            EXPECT_GE(memo->viewport()->height(),
                      3 * QFontMetrics(memo->font()).lineSpacing() + margins)
                << name.toStdString() << ": " << memo->objectName().toStdString();
        }
        // A grid shows every column (the weekly plan all seven days).
        for (const auto* grid : window.findChildren<hv::forms::Grid*>()) {
            int columns = 0;
            for (int column = 0; column < grid->columnCount(); ++column) {
                columns += grid->columnWidth(column);
            }
            EXPECT_LE(columns, grid->viewport()->width())
                << name.toStdString() << ": " << grid->objectName().toStdString();
        }
        for (const auto* list : window.findChildren<hv::forms::ReportList*>()) {
            for (int column = 0; column < list->columnCount(); ++column) {
                if (list->columnWidth(column) > 0) {
                    EXPECT_LE(list->header()->sectionSizeHint(column), list->columnWidth(column))
                        << name.toStdString() << ": " << list->objectName().toStdString()
                        << " header " << list->columnCaption(column).toStdString();
                }
            }
            for (int row = 0; row < std::min(list->rowCount(), kListedRows); ++row) {
                for (int column = 0; column < list->columnCount(); ++column) {
                    const QString text = list->cell(row, column);
                    if (!hv::parseDateText(text).isValid() && !isCode(text) &&
                        text.size() > kShortText) {
                        continue;  // a long text is cut at its column's end
                    }
                    EXPECT_LE(list->columnWidthFor(text), list->columnWidth(column))
                        << name.toStdString() << ": " << list->objectName().toStdString()
                        << " column " << list->columnCaption(column).toStdString() << " \""
                        << text.toStdString() << "\"";
                }
            }
        }
        const QString shots = qEnvironmentVariable("HV_WINDOW_SHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            window.grab().save(shots + QLatin1Char('/') +
                               QString::fromStdString(GetParam()).section(QLatin1Char('.'), 0, 0) +
                               QLatin1Char('-') + name + QStringLiteral(".png"));
        }
    }

    // No two controls of a window, group or page overlap or touch, and each
    // stands inside what holds it; in the program's own layouts, controls
    // side by side keep one character apart but for a caption and its box.
    static void checkPlaces(const QString& name, QWidget& window, bool ownLayout) {
        for (QWidget* container : containers(window)) {
            if (!container->isVisibleTo(&window) && container != &window) {
                continue;
            }
            QList<QWidget*> controls;
            for (QObject* child : container->children()) {
                auto* control = qobject_cast<QWidget*>(child);
                if (control != nullptr && !control->isWindow() && isLaidOut(control) &&
                    control->isVisibleTo(&window)) {
                    controls << control;
                }
            }
            // A group keeps as much room right of its controls as left.
            if (ownLayout && qobject_cast<QGroupBox*>(container) != nullptr &&
                !controls.isEmpty()) {
                int left = container->width();
                int right = 0;
                for (const QWidget* control : controls) {
                    left = std::min(left, control->x());
                    right = std::max(right, control->geometry().right() + 1);
                }
                EXPECT_GE(container->width() - right, left)
                    << name.toStdString() << ": " << describe(container).toStdString()
                    << " margins";
            }
            // Groups stacked one above the other over most of their widths
            // share their edges.
            for (const QWidget* upper : controls) {
                for (const QWidget* lower : controls) {
                    const QRect a = upper->geometry();
                    const QRect b = lower->geometry();
                    if (!ownLayout || qobject_cast<const QGroupBox*>(upper) == nullptr ||
                        qobject_cast<const QGroupBox*>(lower) == nullptr || b.top() <= a.bottom() ||
                        4 * (std::min(a.right(), b.right()) - std::max(a.left(), b.left())) <
                            3 * std::max(a.width(), b.width())) {
                        continue;
                    }
                    EXPECT_TRUE(a.left() == b.left() && a.right() == b.right())
                        << name.toStdString() << ": " << describe(upper).toStdString() << " and "
                        << describe(lower).toStdString() << " stacked with other edges";
                }
            }
            // Boxes side by side on one row stand at one height.
            for (const QWidget* box : controls) {
                for (const QWidget* other : controls) {
                    const QRect a = box->geometry();
                    const QRect b = other->geometry();
                    if (ownLayout && holdsValue(box) && holdsValue(other) && a.right() < b.left() &&
                        2 * (std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1) >
                            std::min(a.height(), b.height())) {
                        EXPECT_EQ(a.top(), b.top())
                            << name.toStdString() << ": " << describe(box).toStdString() << " and "
                            << describe(other).toStdString() << " on one row";
                    }
                }
            }
            for (qsizetype i = 0; i < controls.size(); ++i) {
                const QRect place = controls[i]->geometry();
                EXPECT_TRUE(container->rect().contains(place))
                    << name.toStdString() << ": " << describe(controls[i]).toStdString()
                    << " stands outside " << describe(container).toStdString();
                for (qsizetype j = i + 1; j < controls.size(); ++j) {
                    EXPECT_FALSE(place.adjusted(-1, -1, 1, 1).intersects(controls[j]->geometry()))
                        << name.toStdString() << ": " << describe(controls[i]).toStdString()
                        << " and " << describe(controls[j]).toStdString() << " touch";
                }
                for (const QWidget* right : controls) {
                    const QRect other = right->geometry();
                    const int gap = other.left() - place.right() - 1;
                    if (!ownLayout || gap < 0 || other.top() > place.bottom() ||
                        other.bottom() < place.top() || isCaptionOf(controls[i], right)) {
                        continue;
                    }
                    EXPECT_GE(gap, oneCharacter())
                        << name.toStdString() << ": " << describe(controls[i]).toStdString()
                        << " and " << describe(right).toStdString() << " side by side";
                }
            }
        }
    }

    // Half as large, a window keeps the size it opened at, everything in
    // place; half as large again, its main list takes what it gained.
    static void checkResizing(const QString& name, QWidget& window) {
        const QSize opened = window.size();
        auto* list = window.findChild<hv::forms::ReportList*>(QStringLiteral("超级列表框1"),
                                                              Qt::FindDirectChildrenOnly);
        const QSize listed = list != nullptr ? list->size() : QSize();
        window.resize(opened / 2);
        settle();
        EXPECT_EQ(window.size(), opened) << name.toStdString() << " shrinks";
        checkPlaces(name + QStringLiteral(" at its least"), window, true);
        QHash<const QWidget*, QSize> lists;
        for (const QWidget* shown : window.findChildren<QAbstractScrollArea*>()) {
            if (shown->isVisibleTo(&window)) {
                lists.insert(shown, shown->size());
            }
        }
        window.resize(opened * 3 / 2);
        settle();
        if (list != nullptr && window.objectName() == QStringLiteral("窗口")) {
            EXPECT_EQ(list->size(), listed + (window.size() - opened))
                << name.toStdString() << ": the list does not grow with the window";
        }
        // A window grows only where a list of it grows with it.
        const bool listGrew =
            std::any_of(lists.keyBegin(), lists.keyEnd(),
                        [&](const QWidget* shown) { return shown->size() != lists.value(shown); });
        EXPECT_TRUE(window.size() == opened || listGrew)
            << name.toStdString() << " grows with nothing to grow";
        // A list that grew keeps within the edges of the groups above it.
        for (auto shown = lists.keyBegin(); shown != lists.keyEnd(); ++shown) {
            const QRect place = (*shown)->geometry();
            QRect above;
            for (const QGroupBox* group :
                 (*shown)->parentWidget()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
                const QRect edges = group->geometry();
                if (group->isVisibleTo(&window) && edges.bottom() < place.top() &&
                    edges.left() <= place.right() && edges.right() >= place.left()) {
                    above |= edges;
                }
            }
            EXPECT_TRUE(above.isNull() ||
                        (place.left() >= above.left() && place.right() <= above.right()))
                << name.toStdString() << ": " << describe(*shown).toStdString()
                << " grows past the groups above it";
        }
        window.resize(opened);
        settle();
    }

    // A box shows a value longer than itself from its start, and a date
    // box holds the longest date whole.
    static void checkInputs(const QString& name, QWidget& window) {
        for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
            if (edit->isVisibleTo(&window) && !edit->hasFocus() &&
                hv::forms::widthForText(edit, edit->displayText()) > edit->width()) {
                EXPECT_EQ(edit->cursorPosition(), 0)
                    << name.toStdString() << ": " << describe(edit).toStdString() << " \""
                    << edit->text().toStdString() << "\"";
            }
        }
        for (QWidget* input : window.findChildren<QWidget*>()) {
            const QString field = input->objectName().section(QLatin1Char('_'), -1);
            for (const auto& [part, value] : kLongestOfKind) {
                if (holdsValue(input) && input->isVisibleTo(&window) && field.endsWith(part)) {
                    EXPECT_LE(hv::forms::widthForText(input, value), input->width())
                        << name.toStdString() << ": " << describe(input).toStdString() << " \""
                        << value.toStdString() << "\"";
                }
            }
            if (hv::forms::holdsDate(input) && input->isVisibleTo(&window)) {
                EXPECT_LE(hv::forms::widthForText(input, hv::forms::longestDateText(input)),
                          input->width())
                    << name.toStdString() << ": " << describe(input).toStdString();
            }
        }
    }

    QStringList checked_;

  private:
    int depth_ = 0;
};

TEST_P(WindowTextsTest, EveryTextFitsItsControl) {
    if (QWidget* window = open()) {
        explore(*window, 0);
    }
    if (checked_.isEmpty()) {
        GTEST_SKIP() << "the module opens no window";
    }
    // Every window's first fit kept its layout, pages and groups included.
    EXPECT_EQ(layoutFaultsLogged(), QStringList());
    std::printf("windows checked:\n");
    for (const QString& seen : checked_) {
        std::printf("  %s\n", qPrintable(seen));
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, WindowTextsTest,
                         ::testing::ValuesIn(hv::test::builtModuleLibraries()),
                         [](const ::testing::TestParamInfo<std::string>& library) {
                             return library.param.substr(0, library.param.find('.'));
                         });

}  // namespace
