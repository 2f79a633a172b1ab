#pragma once

// The settings component: SettingsObject owns the plain settings model (SettingsModel), shows
// the report messages and raises the model's notifications as Qt signals.

#include "core/settings/SettingsModel.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <string>

namespace quillarc {

class SettingsDialog;

// The component: owns the model, shows the reports as standard message boxes and raises
// the notifications as signals.
class SettingsObject : public QObject, private SettingsNotifications {
    Q_OBJECT

public:
    explicit SettingsObject(QObject* parent = nullptr);
    ~SettingsObject() override;

    SettingsModel& model() { return model_; }
    const SettingsModel& model() const { return model_; }

    // The current language; assigning a different number reloads the string table.
    int Language() const { return language_; }
    void setLanguage(int language);

    // The referral query for links into the maker's web site shown in the dialog.
    std::string ProgURLRef;

    // Opens the settings dialog on a program tab number or a standard tab (7000 to 7003),
    // building it first when it is not open.
    void ShowSettingsDialog(int tabId);
    // The open dialog, null while none is open.
    SettingsDialog* window() const;
    // Copies the model's values into the open dialog.
    void RefreshDialogControls();

    // What the dialog's standard controls do.
    void LanguageChosen(int language);
    void SaveLanguage();
    void SaveStartSettings();
    void LoadStartSettingsFile();
    void SaveProfile();
    void LoadProfile();
    void SaveSettingsFile();
    void LoadSettingsFile();
    void DeleteSettings();

Q_SIGNALS:
    void SaveSettingsRequested(quillarc::IniDocument& document);
    void SettingsLoaded(const quillarc::IniDocument& document);
    void SettingsReset();
    void CustomControlChanged(int item, const std::string& text, std::int32_t value);
    void SaveSettingsChanged();
    void ProfilesChanged();
    void LanguageChanged(int language);
    void DialogRefreshRequested();

private:
    void saveSettings(IniDocument& document) override;
    void loadSettings(const IniDocument& document) override;
    void resetSettings() override;
    void customControlChange(int item, const std::string& text, std::int32_t value) override;
    void saveSettingsChange() override;
    void profilesChange() override;
    void refreshDialogControls() override;
    void report(bool success, int stringId) override;

    SettingsLocation storageLocation() const;
    QString settingsFileFilter() const;

    SettingsModel model_;
    int language_ = 0;
    QPointer<SettingsDialog> window_;
};

} // namespace quillarc
