#include "gui/widgets/ModalSeam.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <utility>

namespace quillarc {

namespace {

ScopedModalAnswerer::DialogAnswer& dialogAnswer() {
    static ScopedModalAnswerer::DialogAnswer answer;
    return answer;
}

ScopedModalAnswerer::SaveFileAnswer& saveFileAnswer() {
    static ScopedModalAnswerer::SaveFileAnswer answer;
    return answer;
}

ScopedModalAnswerer::OpenFileAnswer& openFileAnswer() {
    static ScopedModalAnswerer::OpenFileAnswer answer;
    return answer;
}

std::function<void(const QString&)>& webOpener() {
    static std::function<void(const QString&)> opener;
    return opener;
}

} // namespace

void openWebAddress(const QString& address) {
    if (webOpener())
        webOpener()(address);
    else
        QDesktopServices::openUrl(QUrl(address));
}

ScopedWebOpener::ScopedWebOpener(std::function<void(const QString&)> opener)
    : previous_(std::exchange(webOpener(), std::move(opener))) {}

ScopedWebOpener::~ScopedWebOpener() {
    webOpener() = std::move(previous_);
}

int execModal(QDialog& dialog) {
    if (dialogAnswer())
        return dialogAnswer()(dialog);
    return dialog.exec();
}

void keepFileDialogStateIn(const QString& folder) {
    if (folder.isEmpty())
        return;
    // The toolkit's file dialog reads and writes its state with the user-scope settings of
    // "QtProject"; on platforms that keep settings in files this moves that file.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

namespace {

// The toolkit's file list writes sizes and dates in the system's conventions whatever language
// the program speaks; this writes them in the program's, which is the default locale.
class FileDetailsInProgramLanguage : public QIdentityProxyModel {
public:
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files != nullptr && index.isValid()) {
            const QModelIndex source = mapToSource(index);
            // The file system model's columns: name, size, type, date modified.
            if (index.column() == 1 && !files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
            if (index.column() == 3)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The system's file dialog as both pickers use it: one filter, the detailed view, resizable,
// and names of files that do not exist yet accepted.
QString runFileDialog(QWidget* parent, const SaveFileRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, request.title, request.directory, request.filter);
    // Only the toolkit's own dialog has a list to present; a platform dialog ignores this.
    dialog.setProxyModel(new FileDetailsInProgramLanguage);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The caller asks its own question before it replaces a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setSizeGripEnabled(true);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString askSaveFileName(QWidget* parent, const SaveFileRequest& request) {
    if (saveFileAnswer())
        return saveFileAnswer()(request);
    return runFileDialog(parent, request, QFileDialog::AcceptSave);
}

QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() || !QDir(documents).exists() ? QDir::homePath() : documents;
}

QString askOpenFileName(QWidget* parent, const SaveFileRequest& request) {
    if (openFileAnswer())
        return openFileAnswer()(request);
    return runFileDialog(parent, request, QFileDialog::AcceptOpen);
}

ScopedModalAnswerer::ScopedModalAnswerer(DialogAnswer dialogs, SaveFileAnswer saveFiles,
                                         OpenFileAnswer openFiles)
    : previousDialogs_(std::exchange(dialogAnswer(), std::move(dialogs))),
      previousSaveFiles_(std::exchange(saveFileAnswer(), std::move(saveFiles))),
      previousOpenFiles_(std::exchange(openFileAnswer(), std::move(openFiles))) {}

ScopedModalAnswerer::~ScopedModalAnswerer() {
    dialogAnswer() = std::move(previousDialogs_);
    saveFileAnswer() = std::move(previousSaveFiles_);
    openFileAnswer() = std::move(previousOpenFiles_);
}

} // namespace quillarc
