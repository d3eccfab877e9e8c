// Every module library of the program folder, opened through its unified
// entry and used at random: clicks, keys, focus changes, typed values, list
// rows, toolbar and menu actions, closing. Modal windows are used the same
// way through the modal hook; message boxes, file dialogs and the print
// preview are answered. Nothing may crash, and the database stays intact.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <random>

#include "runtime/data/record_set.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/program.h"
#include "runtime/forms/report_list.h"
#include "runtime/report/report.h"
#include "tests/support/build_paths.h"
#include "tests/support/module_fixture.h"

namespace {

using hv::data::OpenKind;
using hv::forms::MessageAnswer;
using hv::forms::MessageButtons;

// Counts act calls across every reopening of the main window. Steps taken in modal windows also
// raise actions, so they count toward this total.
constexpr int kMainSteps = 300;
constexpr int kModalSteps = 25;
constexpr int kModalDepth = 2;  // deeper modal windows are closed at once
constexpr int kSampleRows = 3;  // rows given to every empty table
// Base seed. SetUp adds a hash of the library name to it so that each module gets its own
// sequence.
constexpr unsigned kSeed = 20091108;

// Values a user might type, awkward ones included.
const QStringList kTyped = {
    QString(),
    QStringLiteral("甲"),
    QStringLiteral("  "),
    QStringLiteral("1991年2月3日"),
    QStringLiteral("2009-11-8"),
    QStringLiteral("2009-2-30"),
    QStringLiteral("12"),
    QStringLiteral("-1"),
    QStringLiteral("'"),
    QStringLiteral("%_"),
    QStringLiteral("x' or '1'='1"),
    QStringLiteral("#2009-1-1#"),
    QStringLiteral("江苏省南京市鼓楼区中山北路二百八十八号院内东侧第三栋楼二单元").repeated(3),
};

// Keys sent to a widget: navigation, confirm and cancel, editing, one letter, one digit and F4.
const Qt::Key kKeys[] = {Qt::Key_Up,     Qt::Key_Down,      Qt::Key_PageUp, Qt::Key_PageDown,
                         Qt::Key_Home,   Qt::Key_End,       Qt::Key_Return, Qt::Key_Enter,
                         Qt::Key_Escape, Qt::Key_Space,     Qt::Key_Tab,    Qt::Key_Backtab,
                         Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_A,      Qt::Key_1,
                         Qt::Key_F4};

// Parameterised over the built module libraries. SetUp seeds the generator, fills empty tables and
// installs the responders. drive and act then use a window at random, and the test body checks the
// database file afterwards.
class RobustnessTest : public hv::test::EveryModuleTest {
  public:
    void SetUp() override {
        EveryModuleTest::SetUp();
        // When HV_ROBUSTNESS_SEED is set it replaces the derived seed; toUInt gives 0 for a value
        // that is not a number.
        const QByteArray fixed = qgetenv("HV_ROBUSTNESS_SEED");
        const unsigned seed =
            fixed.isEmpty()
                ? kSeed + static_cast<unsigned>(qHash(QString::fromStdString(GetParam())))
                : fixed.toUInt();
        rng_.seed(seed);
        // RecordProperty puts the seed into the test's XML output, and printf puts it into the
        // log, so a failing run can be repeated.
        RecordProperty("seed", std::to_string(seed));
        std::printf("seed %u (HV_ROBUSTNESS_SEED repeats it)\n", seed);
        // Each empty table gets kSampleRows rows, so lists and edit windows have records to act
        // on.
        fillEmptyTables(kSampleRows, QDate(2009, 11, 1));
        answerEverything();
    }

    void TearDown() override {
        // The file-dialog and preview responders capture this fixture, so they are cleared before
        // the base tear-down.
        hv::forms::setFileDialogResponder(nullptr);
        hv::report::Report::setPreviewResponder(nullptr);
        ModuleTest::TearDown();
    }

    void drive(QWidget* window, int steps, int depth) {
        // The QPointer notices when a step deletes the window. Stepping stops at that point, when
        // the window is hidden, or after the given number of steps.
        const QPointer<QWidget> guarded = window;
        for (int step = 0; step < steps && !guarded.isNull() && guarded->isVisible(); ++step) {
            act(*guarded, depth);
            // After each step, any popup the step left open is closed and events settle before the
            // next step.
            closePopups();
            settle();
        }
    }

    // Answers PRAGMA integrity_check on the database file.
    QString integrity() {
        hv::data::数据库连接 check;
        if (!check.open(databasePath(), password())) {
            return QStringLiteral("(does not open)");
        }
        hv::data::记录集 records;
        records.bind(check);
        if (!records.open(QStringLiteral("PRAGMA integrity_check"), OpenKind::Sql)) {
            return QStringLiteral("(no answer)");
        }
        return records.text(0);
    }

    // Counts every act call, in main and modal windows alike. The test uses it to stop at
    // kMainSteps and to see whether a drive did anything at all.
    int actions = 0;

  private:
    // Draws uniformly from [0, count); it gives 0 when count <= 0, so empty sizes are accepted.
    // For example, below(3) yields 0, 1 or 2.
    int below(int count) {
        return count <= 0 ? 0 : std::uniform_int_distribution<int>(0, count - 1)(rng_);
    }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    T* any(const QList<T*>& items) {
        return items.isEmpty() ? nullptr : items[below(static_cast<int>(items.size()))];
    }

    static void closePopups() {
        // At most 8 closes, so a popup that stays active after being closed cannot hold the loop.
        for (int guard = 0; QApplication::activePopupWidget() != nullptr && guard < 8; ++guard) {
            QApplication::activePopupWidget()->close();
        }
    }

    template <typename T>
    QList<T*> usable(QWidget& window) {
        QList<T*> found;
        for (T* child : window.findChildren<T*>()) {
            if (child->isVisible() && child->isEnabled()) {
                found << child;
            }
        }
        return found;
    }

    // Boxes get a random fitting answer, file dialogs a file or nothing,
    // the print preview a PDF; modal windows are used, then closed.
    void answerEverything() {
        // Yes/No and OK/Cancel boxes get either answer at even odds; an OK-only box is answered
        // OK.
        hv::forms::setMessageResponder([this](const hv::forms::MessageRecord& box) {
            switch (box.buttons) {
                case MessageButtons::YesNo:
                    return chance(50) ? MessageAnswer::Yes : MessageAnswer::No;
                case MessageButtons::OkCancel:
                    return chance(50) ? MessageAnswer::Ok : MessageAnswer::Cancel;
                case MessageButtons::Ok:
                    break;
            }
            return MessageAnswer::Ok;
        });
        // One file dialog in five is cancelled. A save gets one of three export names under
        // outside(). An open gets the bundled picture 70% of the time and otherwise a file that
        // does not exist.
        hv::forms::setFileDialogResponder([this](bool saving, const QString&) {
            if (chance(20)) {
                return QString();
            }
            if (saving) {
                return outside() + QStringLiteral("/tmp/导出%1.xls").arg(below(3));
            }
            return chance(70) ? hv::test::appDir() + QStringLiteral("/style/1/touxiang.jpg")
                              : outside() + QStringLiteral("/没有这个文件.jpg");
        });
        // The preview is rendered to a PDF instead of being shown, so the report build still runs
        // to the end.
        hv::report::Report::setPreviewResponder([this](hv::report::Report& report) {
            report.renderToPdf(outside() + QStringLiteral("/tmp/报表.pdf"));
        });
        // depth_ counts nested modal windows. Each window within kModalDepth is driven for
        // kModalSteps; deeper ones are not driven. A dialog still visible afterwards is rejected.
        hv::forms::setModalHook([this](QDialog& dialog) {
            ++depth_;
            if (depth_ <= kModalDepth) {
                drive(&dialog, kModalSteps, depth_);
            }
            --depth_;
            if (dialog.isVisible()) {
                dialog.reject();
            }
        });
    }

    void act(QWidget& window, int depth) {
        ++actions;
        // Picks one of ten kinds of action uniformly. Each kind does nothing when the window has
        // no fitting target.
        switch (below(10)) {
            case 0:
                if (QAbstractButton* button = any(usable<QAbstractButton>(window))) {
                    button->click();
                }
                break;
            case 1:
                if (QToolBar* bar = any(usable<QToolBar>(window))) {
                    if (QAction* action = any(bar->actions())) {
                        // In 5% of toolbar triggers a close is queued, so it runs in whatever
                        // event loop the triggered action enters.
                        if (chance(5)) {
                            // Closed by the window manager while the action works.
                            QMetaObject::invokeMethod(
                                &window, [target = &window] { target->close(); },
                                Qt::QueuedConnection);
                        }
                        action->trigger();
                    }
                }
                break;
            case 2:
                if (QMenu* menu = any(window.findChildren<QMenu*>())) {
                    if (QAction* action = any(menu->actions())) {
                        action->trigger();
                    }
                }
                break;
            case 3:
                if (QWidget* target = any(usable<QWidget>(window))) {
                    // Only focusable widgets are used. A FocusIn event is also sent directly, so
                    // focus-in handlers run even if setFocus delivers none while the window is
                    // inactive.
                    if (target->focusPolicy() != Qt::NoFocus) {
                        target->setFocus(Qt::TabFocusReason);
                        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
                        QApplication::sendEvent(target, &focus);
                    }
                }
                break;
            case 4: {
                // Keys go to the focused widget when it belongs to this window, and otherwise to a
                // random usable widget.
                QWidget* target = QApplication::focusWidget();
                if (target == nullptr || target->window() != &window) {
                    target = any(usable<QWidget>(window));
                }
                if (target != nullptr) {
                    QTest::keyClick(target, kKeys[below(std::size(kKeys))]);
                }
                break;
            }
            case 5:
                if (QLineEdit* edit = any(usable<QLineEdit>(window))) {
                    edit->setText(kTyped[below(static_cast<int>(kTyped.size()))]);
                }
                break;
            case 6:
                if (QWidget* target = any(usable<QWidget>(window))) {
                    // The click point lies inside the widget; for a zero width or height, below
                    // gives 0.
                    const QPoint at(below(target->width()), below(target->height()));
                    if (chance(20)) {
                        QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, at);
                    } else {
                        QTest::mouseClick(target, chance(25) ? Qt::RightButton : Qt::LeftButton,
                                          Qt::NoModifier, at);
                    }
                }
                break;
            case 7:
                if (auto* list = any(usable<hv::forms::ReportList>(window))) {
                    // The index ranges from -1 to rowCount. For example, 3 rows give -1, 0, 1, 2
                    // or 3: -1 clears the selection and 3 is one past the last row.
                    list->selectRow(below(list->rowCount() + 2) - 1);
                } else if (auto* items = any(usable<QListWidget>(window))) {
                    items->setCurrentRow(below(items->count() + 2) - 1);
                }
                break;
            case 8:
                if (QComboBox* combo = any(usable<QComboBox>(window))) {
                    // The index ranges from -1 to count - 1; -1 leaves the combo box with no
                    // current item.
                    combo->setCurrentIndex(below(combo->count() + 1) - 1);
                }
                break;
            case 9:
                // A main window is closed on 10% of these draws and a modal window on 30%, so
                // modal windows end sooner.
                if (chance(depth == 0 ? 10 : 30)) {
                    window.close();
                }
                break;
        }
    }

    // Seeded in SetUp; every random choice draws from this one generator in order, so the same
    // seed replays the same sequence as long as the module behaves the same way.
    std::mt19937 rng_;
    int depth_ = 0;
};

TEST_P(RobustnessTest, SurvivesRandomUseAndKeepsTheDatabaseIntact) {
    QWidget* window = openAsHost();
    if (window == nullptr) {
        GTEST_SKIP() << "the module opens no window";
    }
    // A closed window is opened again through the entry, as the host would.
    int opened = 1;
    // Reopens the window while fewer than kMainSteps actions have been taken. The before check
    // ends the loop when a whole drive took no action, for example with a window that closes at
    // once.
    for (int before = -1; window != nullptr && actions < kMainSteps && actions > before;) {
        before = actions;
        drive(window, kMainSteps - actions, 0);
        if (actions < kMainSteps) {
            window = openAsHost();
            ++opened;
        }
    }
    // The hook is removed first, so closing the leftover windows drives nothing. Pending deletes
    // are then flushed before the file is checked.
    hv::forms::setModalHook(nullptr);
    for (QWidget* left : QApplication::topLevelWidgets()) {
        left->close();
    }
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::printf("%d actions, the window opened %d times\n", actions, opened);
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
}

// One test per built library, named by the file name before its first dot; for example,
// mod_members.so becomes mod_members.
INSTANTIATE_TEST_SUITE_P(Modules, RobustnessTest,
                         ::testing::ValuesIn(hv::test::builtModuleLibraries()),
                         [](const ::testing::TestParamInfo<std::string>& library) {
                             return library.param.substr(0, library.param.find('.'));
                         });

}  // namespace
