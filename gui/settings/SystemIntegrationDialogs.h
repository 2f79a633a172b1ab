#pragma once

// The two dialogs of the System Integration tab: autostart at log-on and file associations,
// with the administrator check that guards them. The work behind them is the platform's
// (SystemIntegration.h, Autostart.h).

#include "core/platform/Autostart.h"
#include "core/platform/SystemIntegration.h"

#include <QDialog>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QRadioButton;

namespace quillarc {

class ColumnLabel;
class PaddingButton;

// True when the process may change autostart and file associations. Otherwise asks whether
// to restart the program as administrator with the restart parameter; on "Yes" starts it
// elevated and closes this instance. False in both of those cases.
bool RequireAdministrator(const QString& restartParameter);

// --- Autostart.

// Which choices the dialog offers: bit 0 no autostart, bit 1 normal, bit 2 as tray icon.
inline constexpr int kAutostartOfferNone = 1;
inline constexpr int kAutostartOfferNormal = 2;
inline constexpr int kAutostartOfferTray = 4;

class AutostartDialog : public QDialog {
    Q_OBJECT

public:
    AutostartDialog(int options, AutostartState state, QWidget* parent);
    // What the radio buttons say: the tray mode if offered and checked, else normal if
    // offered and checked, else none; all users when that button is checked.
    AutostartState chosen() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QRadioButton* none_ = nullptr;
    QRadioButton* normal_ = nullptr;
    QRadioButton* tray_ = nullptr;
    QRadioButton* currentUser_ = nullptr;
    QRadioButton* allUsers_ = nullptr;
};

// Runs the whole autostart change: the rights, the dialog with the current state, and on
// "Save" the change and its message.
void ShowAutostartDialog(const QString& programName, const QString& programPath, int options,
                         bool shortcutMode);

// --- File associations.

struct OfferedFileType {
    std::string extension;
    std::string description; // as the dialog shows it, in the user's language
    // What the registered type is named after. It must not change with the user's language:
    // the type's identifier is made of it, and associating again in another language would
    // otherwise register a second type for the same extension.
    std::string typeDescription;
    // The registered name (program name and type description) in other languages, for the
    // desktops that show it in the user's language.
    std::vector<TranslatedName> translatedTypeNames;
    friend bool operator==(const OfferedFileType&, const OfferedFileType&) = default;
};

// The settings extension first (when it is to be associated), then one type per line of
// "extension | description" (each part trimmed); lines without "|" offer nothing.
std::vector<OfferedFileType> offeredFileTypes(bool fileExtensionSettings,
                                              const std::string& settingsExtension,
                                              const std::string& settingsDescription,
                                              const std::string& settingsTypeDescription,
                                              const std::vector<TranslatedName>& settingsTypeNames,
                                              const std::vector<std::string>& fileExtensions);
// The English text of a framework string: the fixed part of registered type names.
std::string englishFrameworkText(int id);

enum class AssociationStatus { NotAssociated, Associated, OtherProgram };
// The registered program compared with this program's path without regard to case.
AssociationStatus associationStatus(const std::optional<std::string>& registered, const QString& programPath);

class FileAssociationsDialog : public QDialog {
    Q_OBJECT

public:
    FileAssociationsDialog(const QString& programName, const QString& programPath,
                                             std::vector<OfferedFileType> types, QWidget* parent);

    // Both buttons of every row: the sender's "tag" is row + 1 for "Associate" and
    // -(row + 1) for "Delete Association".
    void AssociateButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        OfferedFileType type;
        ColumnLabel* status = nullptr;
        PaddingButton* associate = nullptr;
        PaddingButton* remove = nullptr;
    };

    void refreshRow(Row& row);
    void associate(Row& row);
    void removeAssociation(Row& row);
    QString lowerExtension(const Row& row) const;

    QString programName_;
    QString programPath_;
    std::vector<Row> rows_;
    PaddingButton* close_ = nullptr;
};

void ShowFileAssociationsDialog(const QString& programName, const QString& programPath,
                                const std::vector<OfferedFileType>& types);

} // namespace quillarc
