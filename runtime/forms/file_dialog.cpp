#include "runtime/forms/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeView>

#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"

namespace hv::forms {
namespace {

// The descriptions name their patterns already ("EXCEL文件（*.xls）"): the
// patterns Qt reads are not shown a second time.
constexpr QFileDialog::Options kOptions = QFileDialog::HideNameFilterDetails;

FileDialogResponder& responder() {
    static FileDialogResponder installed;
    return installed;
}

// Qt sizes the detail view's columns for English texts: a Chinese date is
// wider than its date column. Size, type and date take the width of their
// texts and captions whatever the folder; the name takes the room left,
// a long name cut with "…".
void showColumnsWhole(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr) {
        return;
    }
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

// Qt reads a typed name holding a double quote as a list of quoted names
// ("a" "b"), so `q'uote".xls` would save ".xls" instead. A file to save is
// taken by the name as typed, in the folder shown.
class SaveDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;
    // The file as typed, when its name holds a double quote ("" otherwise).
    const QString& typedFile() const { return typed_; }

    void accept() override {
        const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (acceptMode() != AcceptSave || name == nullptr || !name->text().contains(u'"')) {
            QFileDialog::accept();
            return;
        }
        const QString file = directory().absoluteFilePath(name->text());
        if (QFileInfo::exists(file) &&
            messageBox(QStringLiteral("“%1”已存在。\r\n要替换它吗？").arg(name->text()),
                       MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) {
            return;
        }
        typed_ = file;
        QDialog::accept();
    }

  private:
    QString typed_;
};

// Qt's own file dialog, shown as every modal window of the program is.
QString chooseFile(QWidget* parent, const QString& filter, QFileDialog::AcceptMode mode) {
    SaveDialog dialog(parent, QString(), QString(), dialogFilter(filter));
    dialog.setOptions(kOptions);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    showColumnsWhole(dialog);
    if (runModal(dialog) != QDialog::Accepted) {
        return QString();
    }
    return dialog.typedFile().isEmpty() ? dialog.selectedFiles().value(0) : dialog.typedFile();
}

}  // namespace

QString dialogFilter(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.[A-Za-z0-9*]+"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString source = i + 1 < parts.size() ? parts[i + 1] : description;
        QStringList patterns;
        for (auto match = pattern.globalMatch(source); match.hasNext();) {
            patterns << match.next().captured();
        }
        entries << (patterns.isEmpty() ? description
                                       : description + QStringLiteral(" (") +
                                             patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

void setFileDialogResponder(FileDialogResponder installed) {
    responder() = std::move(installed);
}

QString chooseFileToOpen(QWidget* parent, const QString& filter) {
    if (responder()) {
        return responder()(false, filter);
    }
    return chooseFile(parent, filter, QFileDialog::AcceptOpen);
}

QString chooseFileToSave(QWidget* parent, const QString& filter) {
    const QString path = responder() ? responder()(true, filter)
                                     : chooseFile(parent, filter, QFileDialog::AcceptSave);
    // The records themselves: a workbook or a PDF there would replace them.
    return !path.isEmpty() && refusedToSave(path) ? QString() : path;
}

bool refusedToSave(const QString& path) {
    const QString refusal = refusalToSave(path);
    if (!refusal.isEmpty()) {
        messageBox(refusal, MessageIcon::Stop);
    }
    return !refusal.isEmpty();
}

}  // namespace hv::forms
