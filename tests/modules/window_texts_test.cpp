// Every window of every module library, opened at its default size: the
// main window, and each window its toolbar and buttons open (edit windows in
// both modes, find, lookup and period windows, single windows). No label,
// button or input may show a text wider than itself, no wrapping label a
// text taller than itself, no list cell a text wider than its column, and
// every multi-line box shows three whole lines.
// HV_WINDOW_SHOTS=<folder> saves a picture of each window there.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include "runtime/core/entries.h"
#include "runtime/data/external_database.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/text_fit.h"
#include "runtime/report/report.h"
#include "tests/support/module_fixture.h"

namespace {

using hv::forms::MessageAnswer;
using hv::forms::MessageButtons;

constexpr int kDepth = 3;               // windows opened from windows opened from the main window
constexpr int kListedRows = 3;          // rows given to every empty table, all measured
const QDate kWidestDate(2023, 12, 28);  // "2023年12月28日", as wide as a date text gets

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
        fillEmptyTables(kListedRows, kWidestDate);
        // Nothing is confirmed, no file chosen, no report previewed.
        hv::forms::setMessageResponder([](const hv::forms::MessageRecord& box) {
            return box.buttons == MessageButtons::YesNo      ? MessageAnswer::No
                   : box.buttons == MessageButtons::OkCancel ? MessageAnswer::Cancel
                                                             : MessageAnswer::Ok;
        });
        hv::forms::setFileDialogResponder([](bool, const QString&) { return QString(); });
        hv::report::Report::setPreviewResponder([](hv::report::Report&) {});
        hv::forms::setModalHook([this](QDialog& dialog) {
            explore(dialog, ++depth_);
            --depth_;
            if (dialog.isVisible()) {
                dialog.reject();
            }
        });
    }

    void TearDown() override {
        hv::forms::setModalHook(nullptr);
        hv::forms::setFileDialogResponder(nullptr);
        hv::report::Report::setPreviewResponder(nullptr);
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
        for (const hv::forms::TextOverflow& cut : hv::forms::textOverflows(&window)) {
            ADD_FAILURE() << name.toStdString() << ": " << cut.control.toStdString() << " \""
                          << cut.text.toStdString() << "\" " << cut.size.width() << "x"
                          << cut.size.height() << ", needs " << cut.needed.width() << "x"
                          << cut.needed.height();
        }
        // A multi-line box shows three whole lines at least.
        for (const auto* memo : window.findChildren<QPlainTextEdit*>()) {
            const int margins = 2 * static_cast<int>(memo->document()->documentMargin());
            EXPECT_GE(memo->viewport()->height(),
                      3 * QFontMetrics(memo->font()).lineSpacing() + margins)
                << name.toStdString() << ": " << memo->objectName().toStdString();
        }
        for (const auto* list : window.findChildren<hv::forms::ReportList*>()) {
            for (int row = 0; row < std::min(list->rowCount(), kListedRows); ++row) {
                for (int column = 0; column < list->columnCount(); ++column) {
                    const QString text = list->cell(row, column);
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
