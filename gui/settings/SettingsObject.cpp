/*
 * Connects a settings model with the settings dialog and the rest of the GUI. User actions run the
 * needed prompt here, then pass a file name and a location to model_. In the other direction, the
 * lower-case handlers near the end turn calls into Qt signals, so listeners can store, load or
 * reset their own settings. The dialog is created on first use and kept in window_, which the
 * functions using it must expect to be null.
 */
#include "gui/settings/SettingsObject.h"

#include "core/language/StringTable.h"
#include "core/storage/ConfigFolders.h"
#include "gui/settings/SettingsDialog.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/ModalSeam.h"
#include "gui/widgets/UiText.h"

#include <QString>
#include <algorithm>
#include <cctype>

namespace quillarc {

namespace {

// Profile names are typed by users in every language the program speaks, so they are
// compared with full Unicode case folding rather than ASCII only.
std::string foldedCase(std::string_view text) {
    // The size is passed because a string_view need not end in a null. For example, "ÄRGER" and
    // "ärger" both become "ärger" and so count as the same name.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toCaseFolded().toStdString();
}

} // namespace

SettingsObject::SettingsObject(QObject* parent) : QObject(parent), model_(*this) {
    model_.setCaseFolding(foldedCase);
}

// The dialog is created without a parent, so it is deleted here. It holds a reference to this
// object and has to go while model_ still exists; a null pointer is harmless to delete.
SettingsObject::~SettingsObject() {
    delete window_.data();
}

// The strings are loaded only on a change, and before Captions, which would otherwise show the old
// language. An open dialog is captioned again even if the language stays the same.
void SettingsObject::setLanguage(int language) {
    if (language != language_) {
        LoadLanguage(language);
        language_ = language;
    }
    if (window_)
        window_->Captions();
}

void SettingsObject::ShowSettingsDialog(int tabId) {
    if (!window_)
        window_ = new SettingsDialog(*this);
    // The page is chosen before the window appears, and Captions runs last because it arranges
    // whichever page is active by then.
    window_->SelectTab(tabId);
    window_->show();
    window_->raise();
    window_->activateWindow();
    window_->Captions();
}

SettingsDialog* SettingsObject::window() const {
    return window_.data();
}

void SettingsObject::RefreshDialogControls() {
    if (window_)
        window_->RefreshControls();
}

void SettingsObject::LanguageChosen(int language) {
    setLanguage(language);
    // Sent after the new strings are loaded, so listeners can fetch their texts at once. It is
    // sent even when the language was already active.
    Q_EMIT LanguageChanged(language);
}

void SettingsObject::SaveLanguage() {
    std::string code = LanguageCode(language_);
    // The cast to unsigned char matters because tolower is undefined for negative values. A code
    // "EN" would be stored as "lang=en".
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string text = "lang=" + code;
    const bool saved = model_.SaveToAppDir()
                           ? SaveTextToProgramFolder(kLanguageFileName, text)
                           : SaveTextToConfigFolder(model_.ProgName, kLanguageFileName, text);
    report(saved, saved ? kStringIdSaved : kStringIdNotCreated);
}

SettingsLocation SettingsObject::storageLocation() const {
    return model_.SaveToAppDir() ? SettingsLocation::ProgramFolder : SettingsLocation::SystemFolder;
}

// With a program name "Prog" and extension "ini" the result is "Prog", text 11 and "(*.ini)"; Qt
// takes the pattern from the parentheses.
QString SettingsObject::settingsFileFilter() const {
    const QString extension = QString::fromStdString(model_.ProgFileExtSettings());
    return QString::fromStdString(model_.ProgName) + QLatin1Char(' ') + uiText(11) + QStringLiteral(" (*.") +
           extension + QLatin1Char(')');
}

void SettingsObject::SaveStartSettings() {
    model_.SaveSettings(storageLocation(), model_.startFileName(), true);
}

void SettingsObject::LoadStartSettingsFile() {
    model_.LoadSettings(model_.startFileName(), true);
}

void SettingsObject::SaveProfile() {
    const QString name = InputText(uiText(663), uiText(664), uiText(154), false, QString(), uiText(151));
    if (isCancelled(name) || name.isEmpty())
        return;
    const std::string typed = name.toStdString();
    // Checked before the typed text becomes part of a file name. A refused name ends the action
    // without asking again.
    if (!isAcceptableProfileName(typed)) {
        ShowStandardMessage(MessageKind::Error, uiText(kStringIdBadProfileName));
        return;
    }
    model_.SaveSettings(storageLocation(), typed + "." + model_.ProgFileExtSettings(), true);
    Q_EMIT ProfilesChanged();
}

void SettingsObject::LoadProfile() {
    const std::vector<std::string> names = model_.GetProfileNames();
    if (names.empty()) {
        report(false, kStringIdNoStoredSettings);
        return;
    }
    QStringList items;
    for (const std::string& name : names)
        items.push_back(QString::fromStdString(name));
    const QString chosen = InputFromList(uiText(665), uiText(666), uiText(171), items, uiText(151));
    if (isCancelled(chosen) || chosen.isEmpty())
        return;
    // Builds the file name as SaveProfile does: "work" with extension "ini" gives "work.ini". Both
    // must stay alike or saved profiles won't be found.
    model_.LoadSettings(chosen.toStdString() + "." + model_.ProgFileExtSettings(), true);
}

void SettingsObject::SaveSettingsFile() {
    const QString path =
        askSaveFileName(window_, {.title = uiText(459),
                                  .directory = documentsFolder(),
                                  .fileName = uiText(11),
                                  .filter = settingsFileFilter(),
                                  .defaultSuffix = QString::fromStdString(model_.ProgFileExtSettings())});
    if (!path.isEmpty())
        model_.SaveSettings(SettingsLocation::ExplicitPath, path.toStdString(), true);
}

void SettingsObject::LoadSettingsFile() {
    const QString path =
        askOpenFileName(window_, {.title = uiText(460),
                                  .directory = documentsFolder(),
                                  .fileName = {},
                                  .filter = settingsFileFilter(),
                                  .defaultSuffix = QString::fromStdString(model_.ProgFileExtSettings())});
    if (!path.isEmpty())
        model_.LoadSettings(path.toStdString(), true);
}

void SettingsObject::DeleteSettings() {
    model_.DeleteStoredSettings(true);
}

// Listeners write into document while the signal is being emitted, so they need direct
// connections; a queued slot would run too late.
void SettingsObject::saveSettings(IniDocument& document) {
    Q_EMIT SaveSettingsRequested(document);
}

void SettingsObject::loadSettings(const IniDocument& document) {
    Q_EMIT SettingsLoaded(document);
}

void SettingsObject::resetSettings() {
    Q_EMIT SettingsReset();
}

void SettingsObject::customControlChange(int item, const std::string& text, std::int32_t value) {
    Q_EMIT CustomControlChanged(item, text, value);
}

void SettingsObject::saveSettingsChange() {
    Q_EMIT SaveSettingsChanged();
}

void SettingsObject::profilesChange() {
    Q_EMIT ProfilesChanged();
}

// Differs from RefreshDialogControls by also notifying listeners, after the dialog's own controls
// are up to date.
void SettingsObject::refreshDialogControls() {
    RefreshDialogControls();
    Q_EMIT DialogRefreshRequested();
}

// The success flag selects only the kind of message, so the caller has to pass a matching text, as
// SaveLanguage does.
void SettingsObject::report(bool success, int stringId) {
    ShowStandardMessage(success ? MessageKind::Information : MessageKind::Error, uiText(stringId));
}

} // namespace quillarc
