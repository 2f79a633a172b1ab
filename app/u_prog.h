#pragma once

#include "KelDocINI.h"
#include "PasswordSettings.h"

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace quillarc {

class Tdialog_history;
class TOrbProgObj;

// The main window: length, character classes, the password, Create and Clipboard.
class Tprog : public QMainWindow {
    Q_OBJECT

public:
    // Starts the program with the command line (without the program itself).
    explicit Tprog(const QStringList& arguments, QWidget* parent = nullptr);
    ~Tprog() override;

    // The history dialog is made after this window (it does not exist while the window is
    // created) and belongs to it from then on.
    void attachHistory(std::unique_ptr<Tdialog_history> history);
    Tdialog_history* history() const;

    void CreatePW();
    void bt_clipboardClick();
    void m_historyClick();
    void m_closeClick();
    void SetLanguage(int code);
    // The language-change handler: this window's captions, then the history window's.
    void LanguageChange(int code);

    // The character sets and options as the settings hold them now.
    PasswordSettings passwordSettings() const;

    QWidget* pa_length = nullptr;
    QLabel* la_length = nullptr;
    QComboBox* cb_length = nullptr;
    QWidget* pa_characters = nullptr;
    QLabel* la_charclasses = nullptr;
    QWidget* pa_used_characters = nullptr;
    QWidget* pa_used_characters_left = nullptr;
    QCheckBox* cb_use_letters_uppercase = nullptr;
    QCheckBox* cb_use_letters_lowercase = nullptr;
    QWidget* pa_used_characters_right = nullptr;
    QCheckBox* cb_use_digits = nullptr;
    QCheckBox* cb_use_specialcharacters = nullptr;
    QWidget* pa_password = nullptr;
    QLabel* la_password = nullptr;
    QLineEdit* ed_pw = nullptr;
    QWidget* pa_buttons = nullptr;
    QWidget* pa_buttons_small = nullptr;
    QPushButton* bt_create = nullptr;
    QPushButton* bt_clipboard = nullptr;

    TOrbProgObj* OrbProgObj = nullptr;

    QMenu* m_file = nullptr;
    QAction* m_create = nullptr;
    QAction* m_clipboard = nullptr;
    QAction* m_history = nullptr;
    QAction* m_divider = nullptr;
    QAction* m_close = nullptr;
    QMenu* m_settings = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(const QStringList& arguments);
    void setIdentity();
    void declareSettings();
    // Handlers of the program object's notifications.
    void settingsSave(TDocINI& document);
    void settingsLoad(const TDocINI& document);
    void settingsReset();
    void settingsCustomInputChange(int item, const std::string& text, std::int32_t value);
    void FormShow();
    void buildControls();
    void buildMenu();
    void fitToContent();

    std::unique_ptr<Tdialog_history> history_;
    // Item numbers of the declared settings, kept for the run.
    int itemLettersUpperCase_ = -1;
    int itemLettersLowerCase_ = -1;
    int itemDigits_ = -1;
    int itemSpecialCharacters_ = -1;
    int itemAtLeastOneOfEachClass_ = -1;
    int itemNewPasswordForClipboard_ = -1;
    int itemSaveInHistory_ = -1;
};

// The program's main sequence after the application object exists: the main window (which
// starts the program object with the command line), then its hidden history dialog. The
// caller shows the window unless the program ran in batch mode.
std::unique_ptr<Tprog> createMainWindows(const QStringList& arguments);

} // namespace quillarc
