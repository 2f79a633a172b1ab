#pragma once

// The settings dialog: one page per program tab, then the framework's standard pages. It is
// modeless and has no OK button; every change goes to the settings model at once. The window
// only builds, captions and arranges its controls; what the buttons do belongs to its owner.

#include <QPointer>
#include <QWidget>

class QTabWidget;

namespace quillarc {

class SettingsObject;
class ControlArranger;

inline constexpr int kSettingsTabCodePage = 7000;
inline constexpr int kSettingsTabLanguage = 7001;
inline constexpr int kSettingsTabSave = 7002;
inline constexpr int kSettingsTabSystemIntegration = 7003;

class SettingsDialog : public QWidget {
    Q_OBJECT

public:
    explicit SettingsDialog(SettingsObject& owner);
    ~SettingsDialog() override;

    QTabWidget* pc() const { return pc_; }
    // Makes the page of a tab ID the active one; an ID without a page changes nothing.
    void SelectTab(int tabId);
    // Captions the window and its pages and arranges the active page.
    void Captions();
    // Copies the model's values into the controls.
    void RefreshControls();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildProgramPage(int tab);
    void buildSystemIntegrationPage();
    void buildLanguagePage();
    void buildSavePage();
    QWidget* addPage(const QString& name, int tag);

    // Captions and places the controls of the active page; the bottom of its last control.
    int arrangeActivePage();
    int arrangeWithAccessKeys();
    // Makes the window tall enough for a page whose controls end at bottom, within its screen.
    void growToPage(int bottom);
    void centreOnScreen();
    // No taller than the screen's free area, and moved back into it where it sticks out.
    void keepOnScreen();

    void arrangeProgramPage(QWidget* page, int tab, ControlArranger& arranger);
    void arrangeSystemIntegrationPage(QWidget* page, ControlArranger& arranger);
    void arrangeLanguagePage(QWidget* page, ControlArranger& arranger);
    void arrangeSavePage(QWidget* page, ControlArranger& arranger);

    SettingsObject& owner_;
    QTabWidget* pc_ = nullptr;
    bool placed_ = false;
    // Set until the window manager's border is known, which is only after the first showing.
    bool borderUnknown_ = true;
};

} // namespace quillarc
