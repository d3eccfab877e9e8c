// Every module library: a text typed key by key into an editable drop-down
// is the text the box shows and the text a save stores. A prefix of one of
// the box's items is typed, so a box that completes what is typed shows
// (and stores) the whole item instead.

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include "runtime/data/record_set.h"
#include "runtime/forms/report_list.h"
#include "runtime/forms/tool_bar.h"
#include "tests/support/module_fixture.h"

namespace {

constexpr int kSampleRows = 3;  // rows given to every empty table

// A drop-down the user can type into, with the prefix to type: the first
// character of its first item longer than that.
struct TypedCombo {
    QString name;
    QString prefix;
};

QList<TypedCombo> typableCombos(const QWidget& window) {
    QList<TypedCombo> found;
    for (const QComboBox* combo : window.findChildren<QComboBox*>()) {
        if (!combo->isEditable() || !combo->isEnabled() || !combo->isVisibleTo(&window) ||
            combo->objectName().isEmpty()) {
            continue;
        }
        for (int i = 0; i < combo->count(); ++i) {
            const QString item = combo->itemText(i);
            if (item.size() > 1 && combo->findText(item.left(1), Qt::MatchFixedString) < 0) {
                found.append({combo->objectName(), item.left(1)});
                break;
            }
        }
    }
    return found;
}

// Types a text as key presses reach a focused box.
void typeKeys(QComboBox* combo, const QString& text) {
    hv::test::ModuleTest::focus(combo);
    combo->clearEditText();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(combo, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(combo, &release);
    }
    QApplication::processEvents();
}

class TypedTextTest : public hv::test::EveryModuleTest {
  public:
    void SetUp() override {
        EveryModuleTest::SetUp();
        fillEmptyTables(kSampleRows, QDate(2001, 12, 31));
        // Counts and amounts kept as text hold numbers, so that saves pass
        // the modules' own checks.
        for (const QString& table : tables()) {
            for (const QString& column : columnsOf(table)) {
                if (QRegularExpression(QStringLiteral("(数量|金额|利率|年限)$"))
                        .match(column)
                        .hasMatch()) {
                    db().execute(QStringLiteral("update %1 set %2 = '1'")
                                     .arg(hv::data::quoteName(table), hv::data::quoteName(column)));
                }
            }
        }
    }

    QStringList tables() {
        return values(QStringLiteral(
            "select name from sqlite_master where type = 'table' and name not like 'sqlite%'"));
    }

    QStringList columnsOf(const QString& table) {
        hv::data::记录集 info;
        info.bind(db());
        info.open(QStringLiteral("PRAGMA table_info(%1)").arg(hv::data::quoteName(table)),
                  hv::data::OpenKind::Sql);
        QStringList columns;
        for (; !info.eof(); info.next()) {
            columns << info.text(QStringLiteral("name"));
        }
        return columns;
    }

    void TearDown() override {
        hv::forms::setModalHook(nullptr);
        for (QWidget* left : QApplication::topLevelWidgets()) {
            left->close();
        }
        settle();
        ModuleTest::TearDown();
    }

    bool hasTool(const QString& caption) const {
        const auto* toolbar =
            mainWindow() == nullptr
                ? nullptr
                : mainWindow()->findChild<hv::forms::ToolBar*>(QStringLiteral("工具条"));
        for (int i = 0; toolbar != nullptr && i < toolbar->buttonCount(); ++i) {
            if (toolbar->caption(i) == caption) {
                return true;
            }
        }
        return false;
    }

    // Types each box's prefix; the box shows exactly that.
    void expectShownAsTyped(QWidget& window, const QString& where) {
        for (const TypedCombo& typed : typableCombos(window)) {
            auto* combo = window.findChild<QComboBox*>(typed.name);
            typeKeys(combo, typed.prefix);
            EXPECT_EQ(combo->currentText(), typed.prefix)
                << where.toStdString() << " " << typed.name.toStdString();
            combo->clearEditText();
        }
    }

    // How many cells of the database hold exactly `text`.
    int cellsHolding(const QString& text) {
        int cells = 0;
        for (const QString& table : tables()) {
            const QStringList columns = columnsOf(table);
            for (const QString& column : columns) {
                hv::data::记录集 count;
                count.bind(db());
                count.open(QStringLiteral("select count(*) from %1 where %2 = ?")
                               .arg(hv::data::quoteName(table), hv::data::quoteName(column)),
                           hv::data::OpenKind::Sql, {text});
                cells += static_cast<int>(count.integer(0));
            }
        }
        return cells;
    }

    // Types `text` into a box of the modify window and saves: whether the
    // save said it succeeded and a cell more holds exactly that text.
    bool savedAsTyped(const QString& combo, const QString& text) {
        const int before = cellsHolding(text);
        user.clear();
        inModifyWindow([&](QDialog& edit) {
            auto* box = edit.findChild<QComboBox*>(combo);
            typeKeys(box, text);
            EXPECT_EQ(box->currentText(), text);
            click(&edit, QStringLiteral("超级按钮1"));
        });
        return user.texts().contains(QStringLiteral("修改数据成功！")) &&
               cellsHolding(text) > before;
    }

    // Opens the modify window on the first row and runs `act` in it.
    void inModifyWindow(const std::function<void(QDialog&)>& act) {
        inNextModal(act);
        selectRow(0);
        clickTool(QStringLiteral("修改"));
        settle();
    }
};

TEST_P(TypedTextTest, DropDownsKeepWhatWasTyped) {
    QWidget* window = openModule();
    if (window == nullptr) {
        window = openAsHost();
    }
    if (window == nullptr) {
        GTEST_SKIP() << "the module opens no window";
    }
    expectShownAsTyped(*window, window->windowTitle());
    if (mainWindow() == nullptr || !hasTool(QStringLiteral("修改")) || list().rowCount() == 0) {
        return;
    }

    QList<TypedCombo> editCombos;
    inModifyWindow([&](QDialog& edit) { editCombos = typableCombos(edit); });
    for (const TypedCombo& typed : editCombos) {
        SCOPED_TRACE(typed.name.toStdString());
        // A text no item begins with tells whether the window stores this
        // box (some boxes only guide others, some saves are refused).
        if (!savedAsTyped(typed.name, QStringLiteral("未列出的值"))) {
            std::printf("%s: not stored by a modify save (%s)\n", qPrintable(typed.name),
                        qPrintable(user.texts().join(QLatin1Char(' '))));
            continue;
        }
        EXPECT_TRUE(savedAsTyped(typed.name, typed.prefix)) << user.texts().join(' ').toStdString();
    }

    if (hasTool(QStringLiteral("查找"))) {
        inNextModal([&](QDialog& find) { expectShownAsTyped(find, find.windowTitle()); });
        clickTool(QStringLiteral("查找"));
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, TypedTextTest,
                         ::testing::ValuesIn(hv::test::builtModuleLibraries()),
                         [](const ::testing::TestParamInfo<std::string>& library) {
                             return library.param.substr(0, library.param.find('.'));
                         });

}  // namespace
