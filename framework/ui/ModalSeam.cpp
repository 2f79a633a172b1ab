/*
 * Routes modal dialogs, file pickers and web links through replaceable functions. Each entry point
 * first looks at its process-wide slot: a function there gives the answer, and an empty slot leads
 * to the real dialog or the desktop's browser. The scoped classes fill the slots on construction
 * and put the former contents back on destruction. The slots have no lock, so they must not be
 * changed while another thread uses them.
 */
#include "ModalSeam.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QUrl>
#include <utility>

namespace quillarc {

namespace {

// Returns a reference to a static created on first use, so a scoped object can exchange the slot's
// content in place and no initialisation order between files matters.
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

// The former opener is kept rather than cleared, so scopes can nest; they must end in reverse
// order, or an outer opener would be restored too early.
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

namespace {

// The system's file dialog as both pickers use it: one filter, the detailed view, resizable,
// and names of files that do not exist yet accepted.
QString runFileDialog(QWidget* parent, const SaveFileRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, request.title, request.directory, request.filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    // Appended to a name typed without an extension: with "cfg", "office" becomes "office.cfg".
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The caller asks its own question before it replaces a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setSizeGripEnabled(true);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // Cancelling gives an empty string, which callers must treat as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString askSaveFileName(QWidget* parent, const SaveFileRequest& request) {
    if (saveFileAnswer())
        return saveFileAnswer()(request);
    return runFileDialog(parent, request, QFileDialog::AcceptSave);
}

QString askOpenFileName(QWidget* parent, const SaveFileRequest& request) {
    if (openFileAnswer())
        return openFileAnswer()(request);
    return runFileDialog(parent, request, QFileDialog::AcceptOpen);
}

// All three slots are replaced together, even by an empty function: within the scope an empty
// argument brings back the real dialog for that kind, whatever an outer scope had installed.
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
