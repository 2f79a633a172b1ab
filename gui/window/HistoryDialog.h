#pragma once

#include <QDialog>
#include <QFont>
#include <QStringList>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quillarc {

// Lists the passwords made in this run, one per line; the list can be edited, cleared
// and saved to a text file. Created hidden at start and only hidden when closed, so the
// list lives as long as the program.
class HistoryDialog : public QDialog {
    Q_OBJECT

public:
    explicit HistoryDialog(int language, QWidget* parent = nullptr);

    // Adds one password as a new last line.
    void Append(const std::string& password);
    // Sets the captions from the string table, which already holds the new language.
    void SetLanguage(int code);
    // Shows the window without making it modal, centred on the main window the first
    // time, and brings it to the front.
    void showBeside(QWidget* mainWindow);

    void bt_clearClick();
    void bt_saveClick();
    void bt_closeClick();

    QLabel* la_history = nullptr;
    QPlainTextEdit* m_history = nullptr;
    QWidget* pa_footer = nullptr;
    QPushButton* bt_clear = nullptr;
    QPushButton* bt_save = nullptr;
    QPushButton* bt_close = nullptr;

private:
    void FormCreate(int language);
};

// The first of the preferred fixed-pitch families that is installed, or the system's
// fixed-pitch font when none of them is, at the smallest whole point size whose text ("Wg")
// is at least referenceHeight pixels high.
QFont chooseHistoryFont(int referenceHeight, const QStringList& installedFamilies);

// The history text as written to a file: the lines separated by the platform's line break.
std::string historyFileText(const QString& boxText);

} // namespace quillarc
