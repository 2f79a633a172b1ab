/*
 * Builds the program's settings window, a tab widget whose pages come from the SettingsModel: one
 * page per program-defined tab, then optional pages for system integration, language and saving.
 * The constructor creates the controls without captions; Captions() fills in the tab texts for the
 * current language and, once the window is visible, has the active page captioned and arranged.
 * Building and arranging meet only through object names and the "tag" property, so a name changed
 * on one side must be changed on the other. User input goes straight into the model or the
 * SettingsObject, while RefreshControls() carries model values back into the controls. Sizes are
 * settled in showEvent, and eventFilter keeps stretched controls and wrapped captions in step with
 * later resizing.
 */
#include "gui/settings/SettingsDialog.h"

#include "core/language/Languages.h"
#include "core/program/ProgramTexts.h"
#include "core/program/SettingsFileType.h"
#include "gui/layout/ControlArranger.h"
#include "gui/settings/SettingsObject.h"
#include "gui/settings/SystemIntegrationDialogs.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/MarkupPanel.h"
#include "gui/widgets/MultiLineButtons.h"
#include "gui/widgets/PaddingButton.h"
#include "gui/widgets/ProgramAccessibility.h"
#include "gui/widgets/ProgramFilePath.h"
#include "gui/widgets/UiText.h"
#include "gui/widgets/WindowAccessKeys.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace quillarc {

namespace {

// Size at construction. growToPage may raise the height later, while the width stays until the
// user changes it.
constexpr int kClientWidth = 720;
constexpr int kClientHeight = 480;
constexpr int kMinimumWidth = 500;
constexpr int kMinimumHeight = 300;
constexpr int kPageSpacing = 5;
// Room below a page's last control for the tab bar and the window's border spacing.
constexpr int kWindowBottomReserve = 45;
// Lower limits for a help panel: arrangeHelpPanel widens it to the page and raises its height when
// the text needs more lines.
constexpr int kHelpPanelWidth = 400;
constexpr int kHelpPanelHeight = 20;
constexpr quint32 kHelpLinkColor = 0xB57254; // blue 181, green 114, red 84
// Width of an input whose item states none; a positive item width or a stretch to the page edge
// replaces it during arranging.
constexpr int kEditWidth = 100;
constexpr int kButtonPaddingHorizontal = 12;
constexpr int kButtonPaddingVertical = 4;

// Controls that keep their distance to the page's right edge when the window is resized.
const char* const kRightGap = "rightGap";

// What a button of the window does; the messages and prompts it raises belong to the window.
template <class Action> void connectClick(QAbstractButton* button, QWidget* window, Action action) {
    // The window is the connection's context object, so the connection ends with it. The owner
    // object lives on the stack around the action, which covers everything the action opens before
    // it returns.
    QObject::connect(button, &QAbstractButton::clicked, window, [window, action] {
        const ScopedDialogOwner owner(window);
        action();
    });
}

// The border and title bar that the window manager adds. Before a window is first mapped
// only the program's other windows tell their size; without a window manager there is none.
QMargins decorationOf(const QWidget& window) {
    // Measures each side as the distance between frame and client rectangle. A frame starting at x
    // 100 around a client area starting at x 104 gives a left margin of 4; without a known border
    // both rectangles agree and all margins are 0.
    auto margins = [](const QWidget& shown) {
        const QRect frame = shown.frameGeometry();
        const QRect client = shown.geometry();
        return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    };
    if (const QMargins own = margins(window); !own.isNull())
        return own;
    // Only visible windows of plain window type are asked, since dialogs, popups and tool windows
    // may carry another border or none. The first one with a border decides.
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && other->windowType() == Qt::Window)
            if (const QMargins theirs = margins(*other); !theirs.isNull())
                return theirs;
    return {};
}

QString configureCaption() {
    return uiText(22) + QStringLiteral("...");
}

// The rectangle is relative to the widget's parent, which for the controls here is the page.
ArrangedRect rectOf(const QWidget* widget) {
    const QRect geometry = widget->geometry();
    return {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
}

void apply(QWidget* widget, const ArrangedRect& rect) {
    widget->setGeometry(rect.left, rect.top, rect.width, rect.height);
}

// Hands the widget's present geometry to the operation and writes the result back. The arranger
// therefore works with the size the widget has at this moment, so caption and size must be set
// first. A null widget is skipped and takes up no room.
template <class Op> void place(QWidget* widget, Op op) {
    if (widget == nullptr)
        return;
    ArrangedRect rect = rectOf(widget);
    op(rect);
    apply(widget, rect);
}

void addBelow(ControlArranger& arranger, QWidget* widget) {
    place(widget, [&](ArrangedRect& rect) { arranger.AddBelow(rect); });
}

void addBeside(ControlArranger& arranger, QWidget* widget) {
    place(widget, [&](ArrangedRect& rect) { arranger.AddBeside(rect); });
}

// Places several widgets in one row. Null entries are dropped, so a caller can pass the result of
// a failed lookup, and the remaining widgets close up.
void addRow(ControlArranger& arranger, const std::vector<QWidget*>& widgets) {
    std::vector<ArrangedRect> rects;
    std::vector<QWidget*> present;
    for (QWidget* widget : widgets)
        if (widget != nullptr) {
            present.push_back(widget);
            rects.push_back(rectOf(widget));
        }
    // Pointers are taken only after the list of rectangles is complete; a vector that still grows
    // could move its elements and leave the pointers dangling.
    std::vector<ArrangedRect*> pointers;
    for (ArrangedRect& rect : rects)
        pointers.push_back(&rect);
    arranger.AddRow(pointers);
    for (std::size_t i = 0; i < present.size(); ++i)
        apply(present[i], rects[i]);
}

// eventFilter reads this property on each resize of the page. A control without it keeps its
// width.
void setRightGap(QWidget* widget, int gap) {
    widget->setProperty(kRightGap, gap);
}

// A caption too long for the page in some language wraps instead of running off the page;
// the arranger then continues below the wrapped height.
void keepOnPage(QWidget* widget, int pageWidth, ControlArranger& arranger) {
    // The right margin equals the left one. With a StartLeft of 10, a page 700 wide and a control
    // at x 30, the room is 660. A result of zero or less means the page has no usable width yet or
    // the control starts beyond it, and the control is left alone.
    const int room = pageWidth - ControlArranger::StartLeft - widget->x();
    if (room <= 0 || widget->width() <= room)
        return;
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setWordWrap(true);
    // A label reports a height for a width only once word wrap is on, which is why wrapping is
    // switched on first. The larger of both heights is kept, so the control does not get lower
    // here.
    const int height = widget->hasHeightForWidth() ? widget->heightForWidth(room) : widget->height();
    widget->resize(room, std::max(height, widget->height()));
    // The arranger recorded the size before the wrapping. Without this correction the next control
    // would overlap the extra lines or start at the old right edge.
    arranger.LastHeight = std::max(arranger.LastHeight, widget->height());
    arranger.LastWidth = room;
}

// Wrapping is switched off before measuring, so that adjustSize finds the natural single-line
// width even if an earlier arrangement had wrapped the label. keepOnPage then decides anew whether
// the text must wrap, so it has to come after this call.
void captionLabel(QLabel* label, const QString& text) {
    if (label == nullptr)
        return;
    label->setWordWrap(false);
    label->setText(captionKeepingKey(label->text(), text));
    label->adjustSize();
}

template <class Button> void captionButton(Button* button, const QString& text) {
    if (button != nullptr)
        button->setText(captionKeepingKey(button->text(), text));
}

// Builds the panel's markup, in which the link serves as both target and visible text: a link X
// becomes "<a=X>X</a>". Caption 0 stands for no caption and leaves the link alone.
QString helpPanelText(int captionId, HelpTopic topic, int language) {
    const QString link = QString::fromStdString(helpPageLink(topic, language));
    const QString anchor = QStringLiteral("<a=%1>%1</a>").arg(link);
    if (captionId == 0)
        return anchor;
    return uiText(captionId) + QLatin1Char(' ') + anchor;
}

// Creates the panel without its text, because text and link depend on the language;
// arrangeHelpPanel supplies them on each arrangement of the page.
void addHelpPanel(QWidget* page, const QString& name, const std::string& urlAppendix) {
    auto* help = new MarkupPanel(page);
    help->setObjectName(name);
    help->resize(kHelpPanelWidth, kHelpPanelHeight);
    // The panel is part of the page: the page's own background shows through.
    help->setAutoFillBackground(false);
    help->setLinkColor(kHelpLinkColor);
    help->setURLAppendix(QString::fromStdString(urlAppendix));
    help->setURLAppendixForURLPart(QString::fromStdString(makerSiteName()));
}

// The panel is anchored to the page's left and right edges: it spans the page like the
// stretched inputs, and a caption that needs a second line in some language gets it.
void arrangeHelpPanel(MarkupPanel* help, const QString& html, int pageWidth, ControlArranger& arranger) {
    // The text must be in place before the height is asked for below, as the height depends on it.
    help->setHTML(html);
    place(help, [&](ArrangedRect& rect) {
        arranger.AddBelow(rect);
        // The gap that Stretch returns is stored on the panel, so that eventFilter can hold the
        // same distance when the page changes its width.
        setRightGap(help, arranger.Stretch(rect, pageWidth));
        rect.width = std::max(rect.width, kHelpPanelWidth);
        rect.height = std::max(kHelpPanelHeight, help->heightForWidth(rect.width));
    });
    // AddBelow saw the panel's previous height. The final one is known only after stretching, so
    // it is handed on here for whatever measures the page's lower end.
    arranger.LastHeight = help->height();
}

} // namespace

SettingsDialog::~SettingsDialog() {
    // An input taken when done says so when it loses the focus, as it does while the widgets go
    // down after this destructor: nothing is typed then, and the dialog is no more.
    const QList<QLineEdit*> edits = findChildren<QLineEdit*>();
    // The child widgets are deleted in the QWidget destructor, but connections to this object are
    // cut only in the QObject destructor that follows. Without this loop a late editingFinished
    // would run a lambda that uses members already destroyed.
    for (QLineEdit* edit : edits)
        edit->disconnect(this);
}

// Creates every page the model asks for, in the order in which the tabs appear. Switches are read
// only here, so changing a tab switch in the model does not add or remove a page of an open
// window. Texts are still missing afterwards: Captions() has to run before the window is of use.
SettingsDialog::SettingsDialog(SettingsObject& owner) : QWidget(nullptr), owner_(owner) {
    // With CustomizeWindowHint only the hints listed here apply, so the title bar is requested
    // without minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Closing destroys the window. A pointer kept elsewhere must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("SOWindow"));
    // A window of its own, but a dialog to screen readers.
    setAccessibleRole(this, QAccessible::Dialog);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kClientWidth, kClientHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPageSpacing, kPageSpacing, kPageSpacing, kPageSpacing);
    pc_ = new QTabWidget(this);
    pc_->setObjectName(QStringLiteral("pc"));
    layout->addWidget(pc_);

    const SettingsModel& model = owner_.model();
    // The page number equals the tab's index in the model, and it is also the page's tag by which
    // Captions() finds the caption again.
    for (int tab = 0; tab < model.CustomTabCount(); ++tab)
        buildProgramPage(tab);
    // The text-files page belongs to a code-page choice that this framework does not offer yet.
    if (model.TabFileAssociations || model.TabProgramShortCut || model.TabContextMenu || model.TabAutoStart)
        buildSystemIntegrationPage();
    if (model.TabLanguage)
        buildLanguagePage();
    if (model.TabSaveSettings)
        buildSavePage();

    // Connected last, because adding the first page already changes the current tab and would
    // otherwise call Captions() on a half-built window. Afterwards each change of tab gives the
    // new page its captions and layout, since only the current page is arranged.
    connect(pc_, &QTabWidget::currentChanged, this, [this] { Captions(); });
}

// Common start of each page. The object name serves SelectTab, the tag selects caption and
// arrangement, and the event filter reports resizing. The tab text stays empty until Captions()
// sets it.
QWidget* SettingsDialog::addPage(const QString& name, int tag) {
    auto* page = new QWidget(pc_);
    page->setObjectName(name);
    page->setProperty("tag", tag);
    page->installEventFilter(this);
    pc_->addTab(page, QString());
    return page;
}

// Creates the controls of one program-defined tab from the model's items. Each name is a prefix
// plus the item number, for example "cb7" for check box 7 and "la7" with "ed7" for an input.
// arrangeProgramPage finds the controls by these names and replaces the provisional positions
// given here.
void SettingsDialog::buildProgramPage(int tab) {
    SettingsModel& model = owner_.model();
    QWidget* page = addPage(QStringLiteral("tab%1").arg(tab), tab);
    // No button is fitted to its caption while building, so the arranger gets a measuring function
    // that returns 0.
    ControlArranger arranger([](std::string_view) { return 0; });
    arranger.StartTab();
    const auto& items = model.items();
    for (const SettingsItem& item : items) {
        // The items of all tabs share one list; its order is the order of the controls on the
        // page.
        if (item.tab != tab)
            continue;
        const int n = item.number;
        switch (item.kind) {
        case kItemHeading:
        case kItemLabel: {
            auto* label = new QLabel(page);
            label->setObjectName(QStringLiteral("la%1").arg(n));
            if (item.kind == kItemHeading) {
                QFont font = label->font();
                font.setBold(true);
                label->setFont(font);
            }
            addBelow(arranger, label);
            break;
        }
        case kItemCheckBox:
        case kItemRadioButton: {
            QAbstractButton* button = nullptr;
            if (item.kind == kItemCheckBox) {
                button = new MultiLineCheckBox(page);
                button->setObjectName(QStringLiteral("cb%1").arg(n));
            } else {
                button = new MultiLineRadioButton(page);
                button->setObjectName(QStringLiteral("rb%1").arg(n));
            }
            button->setProperty("tag", n);
            // The state is set before the signal is connected, so showing the stored value does
            // not count as a change by the user.
            button->setChecked(item.value == 1);
            // toggled also fires with false, so a button that loses its mark reports this to the
            // model as well. The item number is captured by value because the loop variable is
            // gone by then.
            connect(button, &QAbstractButton::toggled, this,
                    [this, n](bool checked) { owner_.model().ChangeCheckItem(n, checked); });
            addBelow(arranger, button);
            break;
        }
        case kItemInput:
        case kItemInputCaptionBeside: {
            auto* label = new QLabel(page);
            label->setObjectName(QStringLiteral("la%1").arg(n));
            // The stored text is passed to the constructor, before any connection exists, so it is
            // not reported back as a change.
            auto* edit = new QLineEdit(QString::fromStdString(item.valueText), page);
            edit->setObjectName(QStringLiteral("ed%1").arg(n));
            edit->setProperty("tag", n);
            label->setBuddy(edit);
            edit->resize(kEditWidth, edit->sizeHint().height());
            // Zero or less means free text. Otherwise only whole numbers from 0 to the limit are
            // accepted; the validator belongs to the input and is deleted with it.
            if (item.largestNumber > 0)
                edit->setValidator(new QIntValidator(0, item.largestNumber, edit));
            if (item.takenWhenDone) {
                // For values to be taken only when complete. With a validator the signal comes
                // only for acceptable text, so a number field left empty does not change the
                // model.
                connect(edit, &QLineEdit::editingFinished, this, [this, n, edit] {
                    const std::string text = edit->text().toStdString();
                    // editingFinished comes on Return and on losing the focus, even when nothing
                    // was typed. The comparison stops such a signal from being treated as a
                    // change.
                    if (text != owner_.model().GetItemText(n, {}))
                        owner_.model().ChangeTextItem(n, text);
                });
            } else {
                // Here the model follows each keystroke, so it also receives intermediate states
                // such as an empty text.
                connect(edit, &QLineEdit::textChanged, this, [this, n](const QString& text) {
                    owner_.model().ChangeTextItem(n, text.toStdString());
                });
            }
            if (item.kind == kItemInput) {
                addBelow(arranger, label);
                addBelow(arranger, edit);
            } else {
                addBelow(arranger, edit);
                addBelow(arranger, label);
            }
            break;
        }
        default:
            break;
        }
    }
}

// Builds one page for up to four sections, each with heading, description and button.
// arrangeSystemIntegrationPage looks for the same section names and supplies the texts.
void SettingsDialog::buildSystemIntegrationPage() {
    const SettingsModel& model = owner_.model();
    QWidget* page = addPage(QStringLiteral("tab_systemintegration"), kSettingsTabSystemIntegration);
    // A section that is not offered creates no widgets and gives null, so its button is not
    // connected. The arrangement later recognises the missing section by its missing heading.
    auto section = [&](const QString& name, bool present) -> PaddingButton* {
        if (!present)
            return nullptr;
        auto* heading = new QLabel(page);
        heading->setObjectName(QStringLiteral("la_") + name);
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
        auto* description = new QLabel(page);
        description->setObjectName(QStringLiteral("la_%1_desc").arg(name));
        auto* button = new PaddingButton(page);
        button->setObjectName(QStringLiteral("bt_") + name);
        button->setPaddingHorizontal(kButtonPaddingHorizontal);
        button->setPaddingVertical(kButtonPaddingVertical);
        return button;
    };
    // The list of file types is put together at the click, so it reflects the extensions and the
    // language in use at that moment. The capture refers to the owner's model itself and therefore
    // outlives this function.
    if (PaddingButton* button = section(QStringLiteral("fileassociations"), model.TabFileAssociations))
        connectClick(button, this, [&model] {
            ShowFileAssociationsDialog(
                QString::fromStdString(model.ProgName), programFilePath(),
                offeredFileTypes(model.FileExtensionSettings, model.ProgFileExtSettings(), Str(11),
                                 englishFrameworkText(11), settingsFileTypeNames(), model.FileExtensions));
        });
    if (PaddingButton* button = section(QStringLiteral("programshortcut"), model.TabProgramShortCut))
        connectClick(button, this, [] {
            ShowMessageOK(uiText(1), QStringLiteral("ShowSettingsDialogProgramShortCut  NOT IMPLEMENTED"),
                          QStringLiteral("OK"));
        });
    if (PaddingButton* button = section(QStringLiteral("contextmenu"), model.TabContextMenu))
        connectClick(button, this, [] {
            ShowMessageOK(uiText(1), QStringLiteral("ShowSettingsDialogContextMenu NOT IMPLEMENTED"),
                          QStringLiteral("OK"));
        });
    if (PaddingButton* button = section(QStringLiteral("autostart"), model.TabAutoStart))
        connectClick(button, this, [&model] {
            // The choices for no autostart and normal autostart are offered in any case; the tray
            // choice is added only when the program accepts the tray parameter.
            const int options = kAutostartOfferNone | kAutostartOfferNormal |
                                (model.EnableParameterTray ? kAutostartOfferTray : 0);
            ShowAutostartDialog(QString::fromStdString(model.ProgName), programFilePath(), options,
                                model.EnableBatchProcessor);
        });
    addHelpPanel(page, QStringLiteral("hp_systemintegration"), owner_.ProgURLRef);
}

// Offers one radio button per language in the model's set. A choice takes effect at once through
// LanguageChosen, while storing it is a separate step behind the button.
void SettingsDialog::buildLanguagePage() {
    const SettingsModel& model = owner_.model();
    QWidget* page = addPage(QStringLiteral("tab_lang"), kSettingsTabLanguage);
    auto* heading = new QLabel(page);
    heading->setObjectName(QStringLiteral("la_languagesettings"));
    for (int ordinal = 0; ordinal < kLanguageCount; ++ordinal) {
        // The ordinal indexes the language set and the native names. The number derived from it is
        // what the owner works with, so it goes into tag, name and handler.
        if (!model.Languages.test(static_cast<std::size_t>(ordinal)))
            continue;
        const int number = LanguageNumberOf(ordinal);
        auto* radio = new MultiLineRadioButton(page);
        radio->setObjectName(QStringLiteral("rb_language_%1").arg(number));
        radio->setProperty("tag", number);
        // Marked before connecting, so opening the window does not trigger a language change.
        radio->setChecked(number == owner_.Language());
        // A change of choice makes two buttons report, one with false and one with true. Only the
        // newly marked one may act, or the old language would be chosen again.
        connect(radio, &QAbstractButton::toggled, this, [this, number](bool checked) {
            if (checked)
                owner_.LanguageChosen(number);
        });
    }
    auto* save = new PaddingButton(page);
    save->setObjectName(QStringLiteral("bt_savelanguage"));
    save->setPaddingHorizontal(kButtonPaddingHorizontal);
    save->setPaddingVertical(kButtonPaddingVertical);
    connectClick(save, this, [this] { owner_.SaveLanguage(); });
    auto* missingHead = new QLabel(page);
    missingHead->setObjectName(QStringLiteral("la_languagemissing_head"));
    auto* missingText = new QLabel(page);
    missingText->setObjectName(QStringLiteral("la_languagemissing_text"));
    for (QLabel* label : {heading, missingHead}) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    addHelpPanel(page, QStringLiteral("hp_languagemissing"), owner_.ProgURLRef);
}

void SettingsDialog::buildSavePage() {
    const SettingsModel& model = owner_.model();
    QWidget* page = addPage(QStringLiteral("tab_save"), kSettingsTabSave);
    // The label numbers are grouped in tens: 10 to 12 for the start settings, 20 to 22 for
    // profiles and files, 30 for the storage place, 40 and 41 for deleting. The numbers are only
    // names; arrangeSavePage assigns the texts.
    auto label = [&](int number, bool bold) {
        auto* created = new QLabel(page);
        created->setObjectName(QStringLiteral("la_save_%1").arg(number));
        if (bold) {
            QFont font = created->font();
            font.setBold(true);
            created->setFont(font);
        }
    };
    // Takes the owner's method as a member pointer, so each button of this page needs only a name
    // and an action. The text follows in arrangeSavePage.
    auto button = [&](const char* name, void (SettingsObject::*action)()) {
        auto* created = new PaddingButton(page);
        created->setObjectName(QString::fromLatin1(name));
        created->setPaddingHorizontal(kButtonPaddingHorizontal);
        created->setPaddingVertical(kButtonPaddingVertical);
        connectClick(created, this, [settings = &owner_, action] { (settings->*action)(); });
    };
    label(10, true);
    label(11, false);
    label(12, false);
    button("bt_save_save_start", &SettingsObject::SaveStartSettings);
    button("bt_save_load_start", &SettingsObject::LoadStartSettingsFile);
    auto* autoSave = new MultiLineCheckBox(page);
    autoSave->setObjectName(QStringLiteral("cb_save_auto"));
    autoSave->setChecked(model.AutoSaveOnExit());
    connect(autoSave, &QAbstractButton::toggled, this,
            [this](bool checked) { owner_.model().setAutoSaveOnExit(checked); });
    label(20, true);
    label(21, false);
    label(22, false);
    button("bt_save_save_profile", &SettingsObject::SaveProfile);
    button("bt_save_load_profile", &SettingsObject::LoadProfile);
    button("bt_save_save_file", &SettingsObject::SaveSettingsFile);
    button("bt_save_load_file", &SettingsObject::LoadSettingsFile);
    label(30, true);
    auto* appDir = new MultiLineRadioButton(page);
    appDir->setObjectName(QStringLiteral("rb_save_appdir"));
    auto* system = new MultiLineRadioButton(page);
    system->setObjectName(QStringLiteral("rb_save_system"));
    (model.SaveToAppDir() ? appDir : system)->setChecked(true);
    // Both radio buttons have a handler that acts only when marked, so a switch writes the new
    // place once and the button being cleared writes nothing.
    connect(appDir, &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked)
            owner_.model().setSaveToAppDir(true);
    });
    connect(system, &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked)
            owner_.model().setSaveToAppDir(false);
    });
    auto* windowSize = new MultiLineCheckBox(page);
    windowSize->setObjectName(QStringLiteral("cb_save_windowsize"));
    windowSize->setChecked(model.SaveWindowSize());
    connect(windowSize, &QAbstractButton::toggled, this,
            [this](bool checked) { owner_.model().setSaveWindowSize(checked); });
    label(40, true);
    label(41, false);
    button("bt_save_delete", &SettingsObject::DeleteSettings);
    addHelpPanel(page, QStringLiteral("hp_save"), owner_.ProgURLRef);
}

// Turns the ID into a page name and looks for that page. A program tab needs no case of its own:
// ID 2 gives "tab2", the name buildProgramPage(2) used. If the page was not built for this window,
// the current tab stays selected.
void SettingsDialog::SelectTab(int tabId) {
    QString name;
    switch (tabId) {
    case kSettingsTabCodePage:
        name = QStringLiteral("tab_codepage");
        break;
    case kSettingsTabLanguage:
        name = QStringLiteral("tab_lang");
        break;
    case kSettingsTabSave:
        name = QStringLiteral("tab_save");
        break;
    case kSettingsTabSystemIntegration:
        name = QStringLiteral("tab_systemintegration");
        break;
    default:
        name = QStringLiteral("tab%1").arg(tabId);
        break;
    }
    for (int index = 0; index < pc_->count(); ++index)
        if (pc_->widget(index)->objectName() == name) {
            pc_->setCurrentIndex(index);
            return;
        }
}

// Can be called repeatedly, as it sets texts on existing controls and creates none. The tab texts
// of all pages are renewed, but the controls inside only for the current page; the others follow
// when they are selected.
void SettingsDialog::Captions() {
    const SettingsModel& model = owner_.model();
    setWindowTitle(uiText(11));
    pc_->setAccessibleName(uiText(11));
    for (int index = 0; index < pc_->count(); ++index) {
        const int tag = pc_->widget(index)->property("tag").toInt();
        int captionId = 0;
        switch (tag) {
        case kSettingsTabCodePage:
            captionId = 463;
            break;
        case kSettingsTabSystemIntegration:
            captionId = 602;
            break;
        case kSettingsTabLanguage:
            captionId = 12;
            break;
        case kSettingsTabSave:
            captionId = 154;
            break;
        default:
            // A program tab's tag is its index in the model's tab list, and the range check keeps
            // any other tag from reading outside that list.
            if (tag >= 0 && tag < model.CustomTabCount())
                captionId = model.tabs()[static_cast<std::size_t>(tag)].captionId;
            break;
        }
        pc_->setTabText(index, captionKeepingKey(pc_->tabText(index), uiText(captionId)));
    }
    // Until the window is shown its pages do not have their width: showEvent arranges then.
    if (isVisible())
        growToPage(arrangeWithAccessKeys());
}

// The page's captions take their keys, and a caption that grew by its key is measured again.
int SettingsDialog::arrangeWithAccessKeys() {
    // Both results are the lower edge of the page's content, despite the variable's name, and
    // growToPage needs the one from the last pass. The second pass runs only when giveAccessKeys
    // returns true.
    const int width = arrangeActivePage();
    return giveAccessKeys(this) ? arrangeActivePage() : width;
}

// Sets captions and positions of the current page and returns the lower edge of its content, or 0
// without a page.
int SettingsDialog::arrangeActivePage() {
    QWidget* page = pc_->currentWidget();
    if (page == nullptr)
        return 0;
    // Supplies the font of the window's buttons for measuring captions. The measuring function
    // refers to the local metrics, so the arranger must not outlive this call.
    PaddingButton measuringButton;
    const QFontMetrics metrics(measuringButton.font());
    ControlArranger arranger([&metrics](std::string_view caption) {
        return metrics.horizontalAdvance(
            QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    });
    const int tag = page->property("tag").toInt();
    switch (tag) {
    case kSettingsTabSystemIntegration:
        arrangeSystemIntegrationPage(page, arranger);
        break;
    case kSettingsTabLanguage:
        arrangeLanguagePage(page, arranger);
        break;
    case kSettingsTabSave:
        arrangeSavePage(page, arranger);
        break;
    // Any other tag is the index of a program-defined tab, which arrangeProgramPage uses to pick
    // its items.
    default:
        arrangeProgramPage(page, tag, arranger);
        break;
    }
    return arranger.Bottom();
}

// The window never shrinks while open, but grows no further than its screen holds.
void SettingsDialog::growToPage(int bottom) {
    // With the content ending at 430 the window needs 475 and a height of 480 is enough. Ending at
    // 460 it needs 505, so the window grows, with one group space added to that.
    if (height() >= bottom + kWindowBottomReserve)
        return;
    resize(width(), bottom + ControlArranger::GroupSpaceHeight + kWindowBottomReserve);
    keepOnScreen();
}

// Limits the height first and then shifts the window up, so the shift is computed from the final
// size. Width and horizontal place are left alone.
void SettingsDialog::keepOnScreen() {
    const QScreen* shownOn = screen();
    if (shownOn == nullptr)
        return;
    const QRect area = shownOn->availableGeometry();
    const QMargins decoration = decorationOf(*this);
    // The border counts towards the screen space: an area 1040 high with 30 above and 5 below
    // leaves 1005 for the client area. The minimum height wins if even that does not fit.
    const int room = area.height() - decoration.top() - decoration.bottom();
    if (height() > room)
        resize(width(), std::max(minimumHeight(), room));
    const QRect outer = geometry().marginsAdded(decoration);
    // If the frame ends at 1100 and the area at 1039, the window moves up by 61.
    int top = outer.top();
    if (outer.bottom() > area.bottom())
        top -= outer.bottom() - area.bottom();
    // The title bar stays reachable even when the window cannot fit.
    top = std::max(top, area.top());
    // For a top-level window both x() and move() count from the frame, so the outer rectangle's
    // top is the right value to pass.
    if (top != outer.top())
        move(x(), top);
}

void SettingsDialog::centreOnScreen() {
    const QScreen* shownOn = screen();
    if (shownOn == nullptr)
        return;
    const QRect area = shownOn->availableGeometry();
    const QSize outer = size().grownBy(decorationOf(*this));
    // The added 1 makes up for QRect's inclusive right edge. An area from 0 to 1919 has its centre
    // at 959; a frame 720 wide then starts at 959 - 360 + 1 = 600, leaving 600 on either side. The
    // lower bounds keep the top left corner on screen when the window is larger than the area.
    move(std::max(area.left(), area.center().x() - outer.width() / 2 + 1),
         std::max(area.top(), area.center().y() - outer.height() / 2 + 1));
}

void SettingsDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. The layout is then already done.
    if (event->spontaneous())
        return;
    // The pages have their real width only now: arranged earlier, wrapped captions would
    // measure a much narrower page and make the window far too tall.
    growToPage(arrangeWithAccessKeys());
    // Centred only at the first showing, and after growing, so the final height counts. At a later
    // showing the window keeps the place the user gave it.
    if (!placed_) {
        placed_ = true;
        centreOnScreen();
    }
}

bool SettingsDialog::event(QEvent* event) {
    // The size and place chosen at the first showing had to guess the border. The window
    // manager puts it on when it maps the window, so by the first painting or activation it
    // is known, and the window is fitted to the screen once more.
    if (borderUnknown_ && placed_ &&
        (event->type() == QEvent::Paint || event->type() == QEvent::WindowActivate) &&
        frameGeometry() != geometry()) {
        // Cleared before the call is queued, so further paint events do not queue it again. The
        // call itself is deferred because resizing and moving should not happen in the middle of a
        // paint event.
        borderUnknown_ = false;
        QMetaObject::invokeMethod(this, &SettingsDialog::keepOnScreen, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

void SettingsDialog::keyPressEvent(QKeyEvent* event) {
    // Esc closes the window the way its close box does, as it closes the program's other windows.
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Walks through the items in the order used for building and gives each its caption and place. An
// item marked beside joins the current row, and any other item begins a new one. A control that
// cannot be found is skipped.
void SettingsDialog::arrangeProgramPage(QWidget* page, int tab, ControlArranger& arranger) {
    const SettingsModel& model = owner_.model();
    const int pageWidth = page->width();
    std::vector<QWidget*> row;
    // Centres the controls of a finished row on the tallest one. With heights 24 and 16 and a
    // common top of 100, the lower control moves to 104. A single control stays where it is, and
    // the row is emptied in either case.
    auto alignRow = [&row] {
        if (row.size() >= 2) {
            int top = row.front()->y();
            int tallest = 0;
            for (const QWidget* widget : row) {
                top = std::min(top, widget->y());
                tallest = std::max(tallest, widget->height());
            }
            for (QWidget* widget : row)
                widget->move(widget->x(), top + (tallest - widget->height()) / 2);
        }
        row.clear();
    };
    auto child = [page](const QString& name) { return page->findChild<QWidget*>(name); };

    arranger.StartTab();
    int index = 0;
    for (const SettingsItem& item : model.items()) {
        if (item.tab != tab)
            continue;
        const int n = item.number;
        const QString caption = uiText(item.captionId);
        const int indentLeft = ControlArranger::StartLeft + item.indent;
        // The previous row is complete as soon as an item starts below it, so it is aligned before
        // the new item is placed.
        if (!item.beside)
            alignRow();
        switch (item.kind) {
        case kItemHeading:
        case kItemLabel:
        case kItemCheckBox:
        case kItemRadioButton: {
            // Extra space sets off a new group. The first item of the page has nothing above it,
            // and an indented heading counts as part of the group it stands in.
            if (item.kind == kItemHeading && index > 0 && item.indent == 0)
                arranger.GroupSpace();
            QWidget* control = nullptr;
            // Relies on heading and label having the lowest values of the item kinds; a new kind
            // placed before them would be treated as a label here.
            if (item.kind <= kItemLabel) {
                auto* label = page->findChild<QLabel*>(QStringLiteral("la%1").arg(n));
                captionLabel(label, caption);
                control = label;
            } else {
                auto* button = page->findChild<QAbstractButton*>(
                    QString::fromLatin1(item.kind == kItemCheckBox ? "cb%1" : "rb%1").arg(n));
                if (auto* check = qobject_cast<MultiLineCheckBox*>(button))
                    check->setText(captionKeepingKey(check->text(), caption));
                else if (auto* radio = qobject_cast<MultiLineRadioButton*>(button))
                    radio->setText(captionKeepingKey(radio->text(), caption));
                control = button;
            }
            if (control == nullptr)
                break;
            if (item.beside) {
                addBeside(arranger, control);
            } else {
                arranger.NewRow();
                addBelow(arranger, control);
            }
            // Indent and fixed width are applied after the arranger has chosen the place, and only
            // then can keepOnPage judge the real left edge and width.
            if (item.indent != 0)
                control->move(indentLeft, control->y());
            if (item.width > 0)
                control->resize(item.width, control->height());
            keepOnPage(control, pageWidth, arranger);
            row.push_back(control);
            break;
        }
        case kItemInput:
        case kItemInputCaptionBeside: {
            auto* label = page->findChild<QLabel*>(QStringLiteral("la%1").arg(n));
            QWidget* edit = child(QStringLiteral("ed%1").arg(n));
            if (label == nullptr || edit == nullptr)
                break;
            // The caption is also given to the input as its accessible name, so that a screen
            // reader announces the field with it.
            captionLabel(label, caption);
            edit->setAccessibleName(caption);
            if (item.kind == kItemInput) {
                if (item.beside) {
                    ShowMessageOK(uiText(1), QStringLiteral("ctEditTextTop AddBeside Not Implemented"),
                                  QStringLiteral("OK"));
                    break;
                }
                arranger.NewRow();
                addBelow(arranger, label);
                addBelow(arranger, edit);
            } else if (!item.beside) {
                arranger.NewRow();
                addRow(arranger, {edit, label});
            } else {
                // Beside the previous control: the row starts on the current top.
                if (arranger.LastWidth > 0)
                    arranger.CurrentLeft += arranger.LastWidth + ControlArranger::SpaceHorizontal;
                // The height of the controls already in the row is set aside while the pair is
                // placed, and the larger value is put back. Otherwise the next row could run into
                // a taller neighbour.
                const int lastHeight = arranger.LastHeight;
                arranger.LastHeight = 0;
                addRow(arranger, {edit, label});
                arranger.LastHeight = std::max(arranger.LastHeight, lastHeight);
                // The pair counts as one control for whatever follows beside it. An input at x 200
                // with a label at x 305 that is 80 wide gives 185.
                arranger.LastWidth = label->x() + label->width() - edit->x();
            }
            // Setting an invalid value removes the property. An input that is not stretched this
            // time must not keep an old gap, or eventFilter would go on changing its width.
            edit->setProperty(kRightGap, QVariant());
            if (item.width > 0) {
                edit->resize(item.width, edit->height());
            } else if (item.width == -1 && item.kind == kItemInput) {
                // A width of -1 asks for an input that reaches to the page's right edge. The gap
                // is remembered so that it still does after resizing.
                place(edit,
                      [&](ArrangedRect& rect) { setRightGap(edit, arranger.Stretch(rect, pageWidth)); });
            }
            if (item.indent != 0) {
                // The indent moves label and input to the right. A stretched input also loses the
                // indent from its width so that its right edge stays: x 10 and width 400 with an
                // indent of 20 become x 30 and width 380.
                label->move(indentLeft, label->y());
                if (item.width == -1 && item.kind == kItemInput)
                    edit->setGeometry(indentLeft, edit->y(), std::max(0, edit->width() - item.indent),
                                      edit->height());
                else
                    edit->move(indentLeft, edit->y());
            }
            // The input may have changed its width or place since the row was laid out, so the
            // label is set anew from its final right edge. Both then join the row for vertical
            // alignment.
            if (item.kind == kItemInputCaptionBeside) {
                label->move(edit->x() + edit->width() + ControlArranger::SpaceHorizontal, label->y());
                row.push_back(label);
                row.push_back(edit);
            }
            break;
        }
        default:
            break;
        }
        ++index;
    }
    // The last row has no following item that would trigger its alignment.
    alignRow();
}

void SettingsDialog::arrangeSystemIntegrationPage(QWidget* page, ControlArranger& arranger) {
    const int pageWidth = page->width();
    arranger.StartTab();
    struct Section {
        const char* name;
        int heading;
        int description;
    };
    // The names must match those given in buildSystemIntegrationPage. The numbers are the string
    // IDs of heading and description, and the order of the entries is the order on the page.
    static constexpr Section kSections[] = {{"fileassociations", 605, 607},
                                            {"programshortcut", 623, 624},
                                            {"contextmenu", 619, 620},
                                            {"autostart", 625, 631}};
    for (const Section& section : kSections) {
        const QString name = QString::fromLatin1(section.name);
        auto* heading = page->findChild<QLabel*>(QStringLiteral("la_") + name);
        // The section was not offered when the page was built. Skipping it here also leaves out
        // its group space, so no hole appears.
        if (heading == nullptr)
            continue;
        captionLabel(heading, uiText(section.heading));
        addBelow(arranger, heading);
        keepOnPage(heading, pageWidth, arranger);
        if (auto* description = page->findChild<QLabel*>(QStringLiteral("la_%1_desc").arg(name))) {
            captionLabel(description, uiText(section.description));
            addBelow(arranger, description);
            keepOnPage(description, pageWidth, arranger);
        }
        if (auto* button = page->findChild<PaddingButton*>(QStringLiteral("bt_") + name)) {
            button->setText(captionKeepingKey(button->text(), configureCaption()));
            addBelow(arranger, button);
        }
        arranger.GroupSpace();
    }
    if (auto* help = page->findChild<MarkupPanel*>(QStringLiteral("hp_systemintegration"))) {
        arrangeHelpPanel(help, helpPanelText(678, HelpTopic::SystemIntegration, owner_.Language()), pageWidth,
                         arranger);
    }
}

void SettingsDialog::arrangeLanguagePage(QWidget* page, ControlArranger& arranger) {
    const int pageWidth = page->width();
    arranger.StartTab();
    // Caption, place and wrapping have to follow in this order: the place depends on the caption's
    // size, and the wrapping on the place.
    auto label = [&](const char* name, int id) {
        if (auto* found = page->findChild<QLabel*>(QString::fromLatin1(name))) {
            captionLabel(found, uiText(id));
            addBelow(arranger, found);
            keepOnPage(found, pageWidth, arranger);
        }
    };
    label("la_languagesettings", 645);
    for (int ordinal = 0; ordinal < kLanguageCount; ++ordinal) {
        const int number = LanguageNumberOf(ordinal);
        auto* radio = page->findChild<MultiLineRadioButton*>(QStringLiteral("rb_language_%1").arg(number));
        // Languages outside the model's set have no button.
        if (radio == nullptr)
            continue;
        // Each language is shown under its own name whatever the current language is, so that
        // users can find theirs.
        radio->setText(captionKeepingKey(radio->text(), QString::fromStdString(LanguageNativeName(ordinal))));
        // The language can also change from the main menu; the page shows the one in use.
        if (number == owner_.Language() && !radio->isChecked()) {
            // Without the blocker, marking the button would call LanguageChosen for a language
            // already in use. A button that loses its mark may still signal, but its handler
            // ignores false.
            const QSignalBlocker blocker(radio);
            radio->setChecked(true);
        }
        addBelow(arranger, radio);
    }
    if (auto* save = page->findChild<PaddingButton*>(QStringLiteral("bt_savelanguage"))) {
        save->setText(captionKeepingKey(save->text(), uiText(652)));
        addBelow(arranger, save);
    }
    arranger.GroupSpace();
    label("la_languagemissing_head", 646);
    label("la_languagemissing_text", 647);
    if (auto* help = page->findChild<MarkupPanel*>(QStringLiteral("hp_languagemissing"))) {
        arrangeHelpPanel(help, helpPanelText(0, HelpTopic::Translation, owner_.Language()), pageWidth,
                         arranger);
    }
}

void SettingsDialog::arrangeSavePage(QWidget* page, ControlArranger& arranger) {
    const int pageWidth = page->width();
    arranger.StartTab();
    auto label = [&](int number, int id) {
        if (auto* found = page->findChild<QLabel*>(QStringLiteral("la_save_%1").arg(number))) {
            captionLabel(found, uiText(id));
            addBelow(arranger, found);
            keepOnPage(found, pageWidth, arranger);
        }
    };
    // Gives null when the button does not exist, which addRow accepts.
    auto button = [&](const char* name, const QString& caption) -> QWidget* {
        auto* found = page->findChild<PaddingButton*>(QString::fromLatin1(name));
        if (found == nullptr)
            return nullptr;
        found->setText(captionKeepingKey(found->text(), caption));
        // The width is fitted to the plain caption, measured in the button font, before the row is
        // laid out. The height stays as it is.
        found->resize(arranger.FitButton(caption.toStdString()), found->height());
        return found;
    };
    // One lookup serves check boxes and radio buttons; the cast finds out which of them the name
    // belongs to.
    auto check = [&](const char* name, int id) -> QWidget* {
        QAbstractButton* found = page->findChild<QAbstractButton*>(QString::fromLatin1(name));
        if (auto* box = qobject_cast<MultiLineCheckBox*>(found))
            box->setText(captionKeepingKey(box->text(), uiText(id)));
        else if (auto* radio = qobject_cast<MultiLineRadioButton*>(found))
            radio->setText(captionKeepingKey(radio->text(), uiText(id)));
        return found;
    };
    const QString dots = QStringLiteral("...");

    label(10, 648);
    label(11, 649);
    label(12, 650);
    // All three get their captions before addRow reads their sizes.
    QWidget* saveStart = button("bt_save_save_start", uiText(154));
    QWidget* loadStart = button("bt_save_load_start", uiText(171));
    QWidget* autoSave = check("cb_save_auto", 661);
    addRow(arranger, {saveStart, loadStart, autoSave});
    arranger.GroupSpace();
    label(20, 653);
    label(21, 654);
    label(22, 655);
    addRow(arranger, {button("bt_save_save_profile", uiText(404) + dots),
                      button("bt_save_load_profile", uiText(405) + dots),
                      button("bt_save_save_file", uiText(406) + dots),
                      button("bt_save_load_file", uiText(407) + dots)});
    arranger.GroupSpace();
    label(30, 177);
    // The order of this list is the order on the page: the two storage places first, then the
    // choice to save the window size.
    for (auto [name, id] : {std::pair{"rb_save_appdir", 659}, std::pair{"rb_save_system", 658},
                            std::pair{"cb_save_windowsize", 651}}) {
        if (QWidget* control = check(name, id)) {
            addBelow(arranger, control);
            keepOnPage(control, pageWidth, arranger);
        }
    }
    arranger.GroupSpace();
    label(40, 656);
    label(41, 657);
    if (auto* remove = page->findChild<PaddingButton*>(QStringLiteral("bt_save_delete"))) {
        remove->setText(captionKeepingKey(remove->text(), uiText(38)));
        addBelow(arranger, remove);
    }
    arranger.GroupSpace();
    if (auto* help = page->findChild<MarkupPanel*>(QStringLiteral("hp_save"))) {
        arrangeHelpPanel(help, helpPanelText(678, HelpTopic::SaveSettings, owner_.Language()), pageWidth,
                         arranger);
    }
}

// Copies the model's values into the existing controls of all pages. Signals are not blocked, so a
// check box or an input taken while typing that changes here reports the value it has just
// received back to the model. The language choice is not covered, as arrangeLanguagePage brings it
// up to date.
void SettingsDialog::RefreshControls() {
    const SettingsModel& model = owner_.model();
    for (const SettingsItem& item : model.items()) {
        const int n = item.number;
        if (item.kind == kItemCheckBox || item.kind == kItemRadioButton) {
            const QString name = QString::fromLatin1(item.kind == kItemCheckBox ? "cb%1" : "rb%1").arg(n);
            // The search covers the whole window rather than one page, so item numbers must be
            // unique across all tabs.
            if (auto* button = findChild<QAbstractButton*>(name))
                button->setChecked(item.value == 1);
        } else if (item.kind == kItemInput || item.kind == kItemInputCaptionBeside) {
            if (auto* edit = findChild<QLineEdit*>(QStringLiteral("ed%1").arg(n)))
                edit->setText(QString::fromStdString(item.valueText));
        }
    }
    // These controls exist only if the page was built.
    if (model.TabSaveSettings) {
        if (auto* box = findChild<QAbstractButton*>(QStringLiteral("cb_save_auto")))
            box->setChecked(model.AutoSaveOnExit());
        if (auto* box = findChild<QAbstractButton*>(QStringLiteral("cb_save_windowsize")))
            box->setChecked(model.SaveWindowSize());
        // Only the button that applies is marked; none is cleared explicitly here.
        const QString radio =
            model.SaveToAppDir() ? QStringLiteral("rb_save_appdir") : QStringLiteral("rb_save_system");
        if (auto* button = findChild<QAbstractButton*>(radio))
            button->setChecked(true);
    }
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (auto* page = qobject_cast<QWidget*>(watched)) {
            // Only the page's own controls are adjusted, not the inner parts of a composed
            // control, which that control lays out itself.
            for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const QVariant gap = child->property(kRightGap);
                // Controls without a stored gap are not tied to the right edge. For the others the
                // width follows from the page: a page 700 wide, a control at x 10 and a gap of 10
                // give 680.
                if (gap.isValid())
                    child->resize(std::max(0, page->width() - child->x() - gap.toInt()), child->height());
            }
            // A new width wraps the visible page's captions anew, and what follows them moves.
            const auto* resized = static_cast<QResizeEvent*>(event);
            // A change in height alone wraps nothing differently, so growing the window in
            // growToPage does not start another arrangement. Hidden pages are arranged when they
            // are selected. The new lower edge is not used, so the window keeps the height the
            // user is giving it.
            if (page == pc_->currentWidget() && isVisible() &&
                resized->size().width() != resized->oldSize().width())
                arrangeActivePage();
        }
    }
    // The event is passed on, so the page still handles its own resizing.
    return QWidget::eventFilter(watched, event);
}

} // namespace quillarc
