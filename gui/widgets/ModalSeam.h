#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace quillarc {

// What the program asks the system's save-file dialog for.
struct SaveFileRequest {
    QString title;
    QString directory;
    QString fileName;      // proposed name, without folder
    QString filter;        // e.g. "Text Files (*.txt)"
    QString defaultSuffix; // added when the user types a name without extension
};

// Every modal dialog and file picker of the program runs through these calls, so tests can
// answer them without a modal event loop. A file picker without a file answerer is built for
// real and handed to execModal, so a dialog answerer can work it as a user would.
int execModal(QDialog& dialog);
// The chosen path, or an empty text when the user cancelled.
QString askSaveFileName(QWidget* parent, const SaveFileRequest& request);
// The same kind of dialog for choosing a file to open; it accepts names of files that do not
// exist, so the caller reports a missing file in its own words.
QString askOpenFileName(QWidget* parent, const SaveFileRequest& request);

// The folder a file picker starts in when the program has none in mind: the user's documents
// folder, or the home folder where there is none.
QString documentsFolder();

// Where the file pickers keep what the toolkit remembers of them (recent folders, the view):
// the program's own settings folder, so that nothing lands beside other programs' settings
// and deleting the program's settings takes it along.
void keepFileDialogStateIn(const QString& folder);

// Opens a web address in the desktop's browser (tests can catch it instead).
void openWebAddress(const QString& address);

// Catches the web addresses the program opens for the lifetime of the object (tests).
class ScopedWebOpener {
public:
    explicit ScopedWebOpener(std::function<void(const QString&)> opener);
    ~ScopedWebOpener();
    ScopedWebOpener(const ScopedWebOpener&) = delete;
    ScopedWebOpener& operator=(const ScopedWebOpener&) = delete;

private:
    std::function<void(const QString&)> previous_;
};

// Installs answerers for the lifetime of the object (tests). A dialog answerer receives
// the fully built dialog instead of its event loop and returns the dialog's result code;
// it may click the dialog's buttons to produce that result.
class ScopedModalAnswerer {
public:
    using DialogAnswer = std::function<int(QDialog&)>;
    using SaveFileAnswer = std::function<QString(const SaveFileRequest&)>;

    using OpenFileAnswer = std::function<QString(const SaveFileRequest&)>;

    explicit ScopedModalAnswerer(DialogAnswer dialogs, SaveFileAnswer saveFiles = {},
                                 OpenFileAnswer openFiles = {});
    ~ScopedModalAnswerer();
    ScopedModalAnswerer(const ScopedModalAnswerer&) = delete;
    ScopedModalAnswerer& operator=(const ScopedModalAnswerer&) = delete;

private:
    DialogAnswer previousDialogs_;
    SaveFileAnswer previousSaveFiles_;
    OpenFileAnswer previousOpenFiles_;
};

} // namespace quillarc
