/*
 * Builds and runs two modal dialogs, one for starting the program at log-on and one for linking
 * file extensions to it. Both entry functions, ShowAutostartDialog and ShowFileAssociationsDialog,
 * first pass RequireAdministrator and go no further when it returns false. The autostart dialog
 * only collects choices, which its caller writes after the dialog was accepted. The association
 * dialog acts at once on each button click, then reads the registration again and redraws that
 * row. Reading and changing the system's settings is left to the platform functions called here.
 */
#include "gui/settings/SystemIntegrationDialogs.h"

#include "core/language/LanguageData.h"
#include "core/language/StringTable.h"
#include "core/platform/SystemIntegration.h"
#include "gui/layout/DialogText.h"
#include "gui/widgets/ColumnLabel.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/ModalSeam.h"
#include "gui/widgets/PaddingButton.h"
#include "gui/widgets/ProgramFilePath.h"
#include "gui/widgets/UiText.h"
#include "gui/widgets/WindowAccessKeys.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillarc {

namespace {

constexpr int kSideSpacing = 10;
constexpr int kAutostartMinimumWidth = 450;
constexpr int kAssociationsMinimumWidth = 400;
constexpr int kButtonPaddingHorizontal = 12;
constexpr int kButtonPaddingVertical = 4;
const QString kBlankLine = QStringLiteral("\r\n\r\n");
// Dynamic property that links a button to its row. Writing and reading go through this one name,
// because a property that was never set reads as 0, which the click handler ignores.
const char* const kTagProperty = "tag";

// CustomizeWindowHint switches off Qt's default title bar hints, so just the ones listed here
// apply and the window gets no minimize or maximize button.
Qt::WindowFlags fixedDialogFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

// A plain panel with its controls stacked from the top, 10 pixels from the window's sides.
QVBoxLayout* stackedPanel(QWidget* panel) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(kSideSpacing, 0, kSideSpacing, 0);
    // With no automatic spacing, each gap in a panel comes from an explicit addSpacing call or
    // from the margins of a nested row.
    layout->setSpacing(0);
    return layout;
}

// Adds a wrapped label with 5 pixels below it. A bold label serves as a heading and also gets 10
// pixels above, to set it off from the previous group.
QLabel* addLabel(QVBoxLayout* layout, QWidget* parent, const QString& text, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Descriptions can come from the caller's data, so they are shown literally; Qt would
    // otherwise detect markup in them and render it.
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        layout->addSpacing(10);
    }
    layout->addWidget(label);
    layout->addSpacing(5);
    return label;
}

// The parent decides which buttons exclude each other: Qt unchecks the other radio buttons of the
// same parent when one is checked. Each independent choice therefore needs a panel of its own.
QRadioButton* addRadio(QVBoxLayout* layout, QWidget* parent, const char* name, const QString& text,
                       bool checked) {
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(QLatin1String(name));
    radio->setChecked(checked);
    layout->addWidget(radio);
    layout->addSpacing(5);
    return radio;
}

PaddingButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new PaddingButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setPaddingHorizontal(kButtonPaddingHorizontal);
    button->setPaddingVertical(kButtonPaddingVertical);
    // Keeps Qt from making one of these buttons the dialog's default, so Enter does not trigger
    // whichever happens to come first.
    button->setAutoDefault(false);
    return button;
}

// The main window's handle for the elevation prompt's parent (0 when there is none).
std::uintptr_t ownerWindowHandle() {
    QWidget* owner = dialogOwner();
    return owner != nullptr ? static_cast<std::uintptr_t>(owner->winId()) : 0;
}

} // namespace

// The rights are looked up only on systems that need them for these changes. The caller must stop
// on false, even after an accepted restart, because the elevated instance takes over the work.
bool RequireAdministrator(const QString& restartParameter) {
    if (!systemIntegrationNeedsAdministrator() || isAdministrator())
        return true;
    const QString question = uiText(635) + QLatin1Char(' ') + uiText(637) + kBlankLine + uiText(638);
    if (!AskYesNo(uiText(1), question, uiText(144), true, uiText(151)))
        return false;
    // Only a start the system accepted replaces this instance; if the user turns the
    // elevation prompt down, the program goes on as it was.
    if (restartAsAdministrator(programFilePath().toStdString(), restartParameter.toStdString(),
                               ownerWindowHandle()))
        QApplication::closeAllWindows();
    // Reached after a refused prompt as well as after a successful restart. In the second case
    // closeAllWindows has only asked the windows to close, and this instance is still running.
    return false;
}

// --- Autostart.

AutostartDialog::AutostartDialog(int options, AutostartState state, QWidget* parent)
    : QDialog(parent, fixedDialogFlags()) {
    setObjectName(QStringLiteral("AutostartDialog"));
    setWindowTitle(uiText(632));
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    // Ties the dialog's size to what the layout needs, so the user cannot resize it.
    window->setSizeConstraint(QLayout::SetFixedSize);

    // The mode buttons live in this panel and the user buttons in the next one. With a shared
    // parent, choosing a user would uncheck the mode.
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pn_top"));
    QVBoxLayout* topLayout = stackedPanel(top);
    addLabel(topLayout, top, uiText(632), true);
    // Only offered modes get a button; the others keep a null pointer, which chosen() tests for.
    // With options 5 (1 + 4), none_ and tray_ exist and normal_ stays null. If the current mode is
    // not among those offered, no mode button starts out checked.
    if (options & kAutostartOfferNone)
        none_ = addRadio(topLayout, top, "rb_none", uiText(626), state.mode == AutostartMode::None);
    if (options & kAutostartOfferNormal)
        normal_ = addRadio(topLayout, top, "rb_normal", uiText(627), state.mode == AutostartMode::Normal);
    if (options & kAutostartOfferTray)
        tray_ = addRadio(topLayout, top, "rb_tray", uiText(628), state.mode == AutostartMode::Tray);

    auto* middle = new QWidget(this);
    middle->setObjectName(QStringLiteral("pn_middle"));
    QVBoxLayout* middleLayout = stackedPanel(middle);
    addLabel(middleLayout, middle, uiText(19), true);
    currentUser_ = addRadio(middleLayout, middle, "rb_currentuser", uiText(633), !state.allUsers);
    allUsers_ = addRadio(middleLayout, middle, "rb_allusers", uiText(634), state.allUsers);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pn_bottom"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(kSideSpacing, 5, kSideSpacing, 10);
    bottomLayout->setSpacing(5);
    bottomLayout->addStretch(1);
    PaddingButton* save = makeButton(bottom, "bt_save", uiText(154));
    PaddingButton* cancel = makeButton(bottom, "bt_cancel", uiText(151));
    bottomLayout->addWidget(save);
    bottomLayout->addWidget(cancel);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    window->addWidget(top);
    window->addWidget(middle);
    window->addWidget(bottom);
    // One panel is enough to widen the dialog: the vertical layout gives all three panels the same
    // width.
    top->setMinimumWidth(kAutostartMinimumWidth);
    // Comes last, when all the captioned controls exist.
    giveAccessKeys(this);
}

// none_ is never asked: without a checked tray or normal button, the mode keeps the initial value
// of AutostartState. allUsers_ needs no null test because the constructor makes it whatever the
// options are.
AutostartState AutostartDialog::chosen() const {
    AutostartState state;
    if (tray_ != nullptr && tray_->isChecked())
        state.mode = AutostartMode::Tray;
    else if (normal_ != nullptr && normal_->isChecked())
        state.mode = AutostartMode::Normal;
    state.allUsers = allUsers_->isChecked();
    return state;
}

void AutostartDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Finds the button by the object name given in the constructor, searching nested panels too.
    // Renaming it there would silently lose the initial focus.
    if (auto* save = findChild<QPushButton*>(QStringLiteral("bt_save")))
        save->setFocus();
}

// The same entry name, path and shortcut mode go into reading the state and into changing it, so
// both concern the same autostart entry. Cancelling or closing the dialog leaves everything
// unchanged and shows no message.
void ShowAutostartDialog(const QString& programName, const QString& programPath, int options,
                         bool shortcutMode) {
    if (!RequireAdministrator(QStringLiteral("-wait750")))
        return;
    const std::string entryName = autostartEntryName(programName.toStdString());
    const std::string path = programPath.toStdString();
    AutostartDialog dialog(options, ReadAutostartState(entryName, path, shortcutMode), dialogOwner());
    if (execModal(dialog) != QDialog::Accepted)
        return;
    if (ChangeAutostart(entryName, path, shortcutMode, dialog.chosen()))
        ShowStandardMessage(MessageKind::Information, uiText(629));
    else
        ShowStandardMessage(MessageKind::Error, uiText(630));
}

// --- File associations.

std::vector<OfferedFileType> offeredFileTypes(bool fileExtensionSettings,
                                              const std::string& settingsExtension,
                                              const std::string& settingsDescription,
                                              const std::string& settingsTypeDescription,
                                              const std::vector<TranslatedName>& settingsTypeNames,
                                              const std::vector<std::string>& fileExtensions) {
    // The order here becomes the order of the rows in the dialog.
    std::vector<OfferedFileType> types;
    if (fileExtensionSettings)
        types.push_back({settingsExtension, settingsDescription, settingsTypeDescription, settingsTypeNames});
    for (const std::string& line : fileExtensions) {
        // Only the first bar separates. "abc | Notes | old" gives the extension "abc" and the
        // description "Notes | old".
        const auto bar = line.find('|');
        if (bar == std::string::npos)
            continue;
        // A line has just one description, so it serves both as the shown text and as the base of
        // the registered name, with no translated names.
        const std::string description(trimBlanks(std::string_view(line).substr(bar + 1)));
        types.push_back(
            {std::string(trimBlanks(std::string_view(line).substr(0, bar))), description, description, {}});
    }
    return types;
}

// Searches the framework texts of language 0 directly, independent of the language in use, and
// falls back to Str for an id they lack. The data is parsed anew on each call.
std::string englishFrameworkText(int id) {
    for (const StringEntry& entry : parseStringData(frameworkTexts(0))) {
        if (entry.id == id)
            return entry.text;
    }
    return Str(id);
}

// No registered value means not associated, while a value that differs, even an empty one, counts
// as another program. "C:\Apps\Tool.exe" and "c:\apps\tool.exe" are the same program here.
AssociationStatus associationStatus(const std::optional<std::string>& registered,
                                    const QString& programPath) {
    if (!registered)
        return AssociationStatus::NotAssociated;
    return QString::fromStdString(*registered).compare(programPath, Qt::CaseInsensitive) == 0
               ? AssociationStatus::Associated
               : AssociationStatus::OtherProgram;
}

FileAssociationsDialog::FileAssociationsDialog(const QString& programName, const QString& programPath,
                                               std::vector<OfferedFileType> types, QWidget* parent)
    : QDialog(parent, fixedDialogFlags()), programName_(programName), programPath_(programPath) {
    setObjectName(QStringLiteral("FileAssociationsDialog"));
    setWindowTitle(uiText(605));
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    // Lets the window grow and shrink with its content, as refreshRow changes status texts and
    // hides or shows buttons.
    window->setSizeConstraint(QLayout::SetFixedSize);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("pn_content"));
    content->setMinimumWidth(kAssociationsMinimumWidth);
    window->addWidget(content);
    QVBoxLayout* layout = stackedPanel(content);

    rows_.reserve(types.size());
    for (std::size_t index = 0; index < types.size(); ++index) {
        Row row;
        // The type is moved out of the parameter, so the rest of the loop must read row.type and
        // no longer types[index].
        row.type = std::move(types[index]);
        const QString suffix = QString::number(index);
        QLabel* heading = addLabel(layout, content, QString::fromStdString(row.type.description), true);
        heading->setObjectName(QStringLiteral("la_description") + suffix);

        row.status = new ColumnLabel(content);
        row.status->setObjectName(QStringLiteral("la_status") + suffix);
        row.status->setFormatting(true);
        layout->addSpacing(10);
        layout->addWidget(row.status);
        layout->addSpacing(8);

        auto* buttons = new QWidget(content);
        buttons->setObjectName(QStringLiteral("pn_row") + suffix);
        auto* buttonsLayout = new QHBoxLayout(buttons);
        buttonsLayout->setContentsMargins(0, 5, 0, 10);
        buttonsLayout->setSpacing(5);
        row.associate = makeButton(buttons, "bt_associate", uiText(611));
        // Replaces the name makeButton has set, so that names stay unique across rows: the first
        // row has bt_associate0, the second bt_associate1.
        row.associate->setObjectName(QStringLiteral("bt_associate") + suffix);
        // The offset of 1 lets the sign tell the two buttons apart in the first row too, where
        // plain index 0 would have no negative. The third row gets 3 and -3. The tag is a position
        // in rows_, so the rows must keep this order.
        row.associate->setProperty(kTagProperty, static_cast<int>(index) + 1);
        row.remove = makeButton(buttons, "bt_delete", uiText(612));
        row.remove->setObjectName(QStringLiteral("bt_delete") + suffix);
        row.remove->setProperty(kTagProperty, -(static_cast<int>(index) + 1));
        buttonsLayout->addWidget(row.associate);
        buttonsLayout->addWidget(row.remove);
        buttonsLayout->addStretch(1);
        connect(row.associate, &QPushButton::clicked, this, &FileAssociationsDialog::AssociateButtonClick);
        connect(row.remove, &QPushButton::clicked, this, &FileAssociationsDialog::AssociateButtonClick);
        // The Close button shares the last row's line. With no types at all it is never made and
        // close_ stays null.
        if (index + 1 == types.size()) {
            close_ = makeButton(buttons, "bt_close", uiText(173));
            buttonsLayout->addWidget(close_);
            connect(close_, &QPushButton::clicked, this, &QDialog::accept);
        }
        layout->addWidget(buttons);
        layout->addSpacing(5);
        rows_.push_back(std::move(row));
    }
    for (Row& row : rows_)
        refreshRow(row);
    giveAccessKeys(this);
}

// For display only; reading and changing the registration use the extension as it was given.
QString FileAssociationsDialog::lowerExtension(const Row& row) const {
    return QString::fromStdString(row.type.extension).toLower();
}

// Reads the registration afresh instead of trusting an earlier result, so the row shows what the
// system holds, also after a failed change.
void FileAssociationsDialog::refreshRow(Row& row) {
    const std::optional<std::string> registered = ReadAssociatedProgram(row.type.extension);
    const AssociationStatus status = associationStatus(registered, programPath_);
    QString state;
    switch (status) {
    case AssociationStatus::Associated:
        state = QStringLiteral("\\b\\c007500 ") + uiText(608);
        break;
    case AssociationStatus::NotAssociated:
        state = QStringLiteral("\\b\\c9B0000 ") + uiText(609);
        break;
    case AssociationStatus::OtherProgram:
        // The status is OtherProgram only when a registered value exists, so it can be
        // dereferenced here. The path goes on a line of its own, behind a tab like the other
        // values.
        state = QStringLiteral("\\b\\c9B0000 ") + uiText(610) + QStringLiteral("\n \t") +
                QString::fromStdString(*registered);
        break;
    }
    row.status->setText(uiText(234) + QStringLiteral(":\t") + lowerExtension(row) + QLatin1Char('\n') +
                        uiText(191) + QStringLiteral(": \t") + state);
    // At most one of the two buttons is visible: Associate unless this program is already
    // registered, otherwise Delete Association if the association is removable. When it is not,
    // both are hidden.
    row.associate->setVisible(status != AssociationStatus::Associated);
    // Associated by an installed package alone, there is nothing of ours to delete.
    row.remove->setVisible(status == AssociationStatus::Associated &&
                           FileTypeAssociationRemovable(row.type.extension));
}

void FileAssociationsDialog::AssociateButtonClick() {
    // sender() is set only while a signal is being delivered. A direct call gives tag 0, hence
    // index -1, and ends at the range check.
    const int tag = sender() != nullptr ? sender()->property(kTagProperty).toInt() : 0;
    const int index = (tag > 0 ? tag : -tag) - 1;
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return;
    Row& row = rows_[static_cast<std::size_t>(index)];
    if (tag > 0)
        associate(row);
    else
        removeAssociation(row);
}

void FileAssociationsDialog::associate(Row& row) {
    const QString extension = lowerExtension(row);
    // Asks the system again, since the registration may have changed after the row was drawn. Only
    // replacing another program needs the user's consent; a free extension is taken without a
    // question.
    const std::optional<std::string> current = ReadAssociatedProgram(row.type.extension);
    if (associationStatus(current, programPath_) == AssociationStatus::OtherProgram) {
        QString question =
            uiText(617) + kBlankLine + QString::fromStdString(*current) + kBlankLine + uiText(618);
        question.replace(QStringLiteral("<EXT>"), extension);
        if (!AskYesNo(uiText(3), question, uiText(144), true, uiText(145)))
            return;
    }
    // A program "Demo" with the type description "Settings" registers as "Demo Settings". It uses
    // typeDescription, not the shown description, to stay the same in every language.
    const std::string typeName = programName_.toStdString() + " " + row.type.typeDescription;
    const bool ok = AssociateFileType(row.type.extension, typeName, programPath_.toStdString(), true,
                                      row.type.translatedTypeNames);
    // Comes before the message, so the row already shows the new state while the message box is
    // open.
    refreshRow(row);
    QString message = ok ? uiText(613) : uiText(614);
    message.replace(QStringLiteral("<EXT>"), extension);
    ShowStandardMessage(ok ? MessageKind::Information : MessageKind::Error, message);
}

void FileAssociationsDialog::removeAssociation(Row& row) {
    const bool ok = RemoveFileTypeAssociation(row.type.extension, true);
    refreshRow(row);
    ShowStandardMessage(ok ? MessageKind::Information : MessageKind::Error, ok ? uiText(615) : uiText(616));
}

void FileAssociationsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Null when the dialog was built without any file types.
    if (close_ != nullptr)
        close_->setFocus();
}

void ShowFileAssociationsDialog(const QString& programName, const QString& programPath,
                                const std::vector<OfferedFileType>& types) {
    if (!RequireAdministrator(QStringLiteral("-wait750")))
        return;
    // The dialog gets its own copy of the types, which its constructor empties into the rows. The
    // result of execModal is not needed, because each click has already made its change.
    FileAssociationsDialog dialog(programName, programPath, types, dialogOwner());
    execModal(dialog);
}

} // namespace quillarc
