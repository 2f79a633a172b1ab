#include "gui/program/ProgramObject.h"

#include "core/language/StringTable.h"
#include "core/program/CommandLine.h"
#include "core/storage/ConfigFolders.h"
#include "gui/layout/WindowPlacement.h"
#include "gui/startup/InstanceManager.h"
#include "gui/startup/SplashScreen.h"
#include "gui/startup/ZipLaunch.h"
#include "gui/widgets/ModalSeam.h"
#include "gui/widgets/ProgramFilePath.h"
#include "gui/widgets/ToolkitLanguage.h"
#include "gui/widgets/UiText.h"
#include "gui/widgets/WindowAccessKeys.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <algorithm>

namespace quillarc {

namespace {

constexpr int kSoftwareEntries = 19; // m_software0 .. m_software18: the maker's catalogue
constexpr int kSoftwareOverview = 19;
constexpr int kSoftwareDivider = 20;
constexpr int kInfoPages = 6; // m_info0 .. m_info5: pages 5000 .. 5005
constexpr int kInfoDivider = 6;
constexpr int kInfoItems = 14;

constexpr int kTabLanguage = 7001;
constexpr int kTabSave = 7002;
constexpr int kTabSystemIntegration = 7003;
constexpr int kTabCodePage = 7000;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

bool isSwitch(const QStringList& arguments, const char* name) {
    return arguments.contains(QString::fromLatin1(name), Qt::CaseSensitive);
}

QScreen* screenOf(const QWidget* window) {
    QScreen* screen = window->screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// The screen a window at this frame rectangle stands on: the one it covers most, or the primary
// screen when it covers none (a position stored on a monitor that is no longer attached).
QScreen* screenUnder(const QRect& frame) {
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

// A stored position moved so that the window's title bar lies on the available area of its
// screen; otherwise (-3000, -1000) from a hand-edited file or a detached monitor leaves the
// window where no mouse can reach it.
QPoint withTitleBarOnScreen(const QWidget* window, QPoint position) {
    // Before the window is first shown the frame is unknown; a common title bar is assumed.
    constexpr int kAssumedTitleBarHeight = 30;
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const int titleBarHeight = std::max(inner.top() - frame.top(), kAssumedTitleBarHeight);
    const int frameWidth = window->width() + (frame.width() - inner.width());
    QScreen* screen = screenUnder(QRect(position, QSize(frameWidth, titleBarHeight)));
    if (screen == nullptr)
        return position;
    const QRect available = screen->availableGeometry();
    const ScreenPoint placed =
        keepTitleBarOnArea({position.x(), position.y()}, frameWidth, titleBarHeight,
                           {available.left(), available.top(), available.width(), available.height()});
    return {placed.x, placed.y};
}

} // namespace

ProgramObject::ProgramObject(QMainWindow* owner)
    : QObject(owner), owner_(owner), settings_(new SettingsObject(this)),
      infoDialog_(new InformationDialog(this)), languages_(defaultLanguages()) {
    setObjectName(QStringLiteral("OrbProgObj"));
    settings_->model().Languages = languages_;
    // LoadWindowSize reads this section, so a file that holds only the window size is settings.
    settings_->model().DeclareOwnerSection("windowsize");

    connect(settings_, &SettingsObject::SaveSettingsRequested, this, [this](IniDocument& document) {
        if (SettingsSaveWindowSize())
            SaveWindowSize(document);
        Q_EMIT OnSettingsSave(document);
    });
    connect(settings_, &SettingsObject::SettingsLoaded, this, [this](const IniDocument& document) {
        if (SettingsSaveWindowSize())
            LoadWindowSize(document);
        Q_EMIT OnSettingsLoad(document);
    });
    connect(settings_, &SettingsObject::SettingsReset, this, &ProgramObject::OnSettingsReset);
    connect(settings_, &SettingsObject::CustomControlChanged, this,
            &ProgramObject::OnSettingsCustomInputChange);
    connect(settings_, &SettingsObject::ProfilesChanged, this, &ProgramObject::BuildProfilesMenu);
    connect(settings_, &SettingsObject::LanguageChanged, this, [this](int language) {
        ApplyLanguage(language);
        Q_EMIT OnLanguageChange(language);
    });

    infoDialog_->OnFetchMakerPages = [this](int language) { return infoMakerPages(language); };
    // The dialog asks while re-texting for the program's language, which is already current.
    infoDialog_->OnFetchHeaderImage = [this](int, QImage& picture) { picture = HeaderPicture().toImage(); };

    LoadLanguage(kLanguageEnglish);
    // Closing the main window first gives the settings their chance to be saved.
    owner_->installEventFilter(this);
}

ProgramObject::~ProgramObject() = default;

void ProgramObject::setProgName(std::string name) {
    progName_ = std::move(name);
    settings_->model().ProgName = progName_;
}

void ProgramObject::setProgFileExtSettings(std::string extension) {
    settings_->model().setProgFileExtSettings(std::move(extension));
}

void ProgramObject::setLanguages(const LanguageSet& languages) {
    languages_ = languages;
    settings_->model().Languages = languages;
}

std::string ProgramObject::ProgCompilationYear() const {
    return compilationYearFromDate(ProgCompilationDate);
}

std::string ProgramObject::ProgVersion() {
    return versionFromDate(ProgCompilationDate);
}

std::string ProgramObject::versionCode() const {
    return versionCodeFromDate(ProgCompilationDate);
}

bool ProgramObject::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_ && event->type() == QEvent::Close) {
        // The program ends with its main window. A Settings or information window left open
        // would keep it running, and what the user changed there afterwards would miss the
        // save below; so they close first, each through its own closing.
        closeOtherWindows();
        settings_->model().SaveSettingsOnClose();
    }
    return QObject::eventFilter(watched, event);
}

void ProgramObject::closeOtherWindows() {
    QList<QPointer<QWidget>> windows;
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget* window : topLevels) {
        if (window != owner_ && window->isVisible())
            windows.append(window);
    }
    // Guarded: closing one window may free another.
    for (const QPointer<QWidget>& window : windows) {
        if (window)
            window->close();
    }
}

bool ProgramObject::StartProgram(const QStringList& arguments) {
    batchMode_ = EnableBatchProcessor && (isSwitch(arguments, "-cl") || isSwitch(arguments, "-batch"));
    SettingsModel& model = settings_->model();
    model.BatchMode = batchMode_;

    if (!AllowMultipleInstances && handOverToOtherInstance(arguments))
        return false;
    const SystemLanguage system = systemLanguage();
    ApplyLanguage(chooseStartLanguageNumber(readStoredLanguage(progName_), system.identifier, system.fallback,
                                            languages_));
    UpdateTitle();

    if (ShowWarningIfAppIsNotExtracted)
        WarnIfRunFromZipFolder(programFilePath());
    // A hidden start shows neither the main window nor the splash; this program enables
    // neither "-hide" nor "-tray", so only batch mode hides it.
    const bool hidden = (EnableParameterHide && isSwitch(arguments, "-hide")) ||
                        (EnableParameterTray && isSwitch(arguments, "-tray")) || batchMode_;
    if (!hidden && SplashScreenAutoShow)
        ShowSplashScreen();

    // Settings component configuration.
    model.Languages = languages_;
    model.TabCodePage = SettingsTabCodePage;
    model.TabLanguage = SettingsTabLanguage;
    model.TabSaveSettings = SettingsTabSaveSettings;
    model.TabFileAssociations = SettingsTabFileAssociations;
    model.TabContextMenu = SettingsTabContextMenu;
    model.TabProgramShortCut = SettingsTabProgramShortCut;
    model.TabAutoStart = SettingsTabAutoStart;
    model.ProgName = progName_;
    // What the toolkit remembers of the file pickers stays with the program's own settings.
    keepFileDialogStateIn(qs(GetConfigFolder(progName_)));
    model.EnableParameterTray = EnableParameterTray;
    model.EnableBatchProcessor = EnableBatchProcessor;
    model.FileExtensionSettings = FileExtensionSettings;
    model.FileExtensions = FileExtensions;
    model.CommandLine.clear();
    for (const QString& argument : arguments)
        model.CommandLine.push_back(argument.toStdString());

    model.LoadStartSettings();

    // Information dialog configuration.
    infoDialog_->setLanguage(language_);
    infoDialog_->ProgCompilationYear = qs(ProgCompilationYear());
    infoDialog_->ProgYear = qs(ProgYear);
    infoDialog_->ProgID = qs(ProgID);
    infoDialog_->ProgURLRef = qs(WebLinkQuery('h'));
    infoDialog_->URLSiteName = qs(makerSiteName());
    infoDialog_->ProgVersion = qs(ProgVersion());
    infoDialog_->ProgVersionAsYYMMDD = qs(versionCode());
    QStringList thanks;
    for (const std::string& line : InfoThanks)
        thanks.append(qs(line));
    infoDialog_->setInfoThanks(thanks);

    sortCommandLine();

    if (batchMode_)
        return false;

    BuildMenus();
    BuildProfilesMenu();
    if (EnableAutoMaximizeIfProgIsTooBigForScreen) {
        const QRect screen = screenOf(owner_)->geometry();
        const QSize size = owner_->frameGeometry().size();
        if (size.height() + 50 >= screen.height() || size.width() + 50 >= screen.width())
            owner_->setWindowState(owner_->windowState() | Qt::WindowMaximized);
    }
    ApplyLanguage(language_);
    return true;
}

void ProgramObject::sortCommandLine() {
    const auto texts = [](const std::vector<std::string>& list) {
        QStringList result;
        for (const std::string& text : list)
            result.append(qs(text));
        return result;
    };
    const SortedCommandLine sorted =
        quillarc::sortCommandLine(settings_->model().CommandLine, settings_->model());
    settingsFilesNotLoaded_ = texts(sorted.settingsFilesNotLoaded);
    if (batchMode_ && sorted.anything() &&
        isSignalConnected(QMetaMethod::fromSignal(&ProgramObject::OnBatchProcess)))
        Q_EMIT OnBatchProcess(texts(sorted.files), texts(sorted.folders), sorted.options,
                              texts(sorted.others));
}

bool ProgramObject::handOverToOtherInstance(const QStringList& arguments) {
    // A restart passes this, so that the instance that is ending has let go of its lock.
    if (isSwitch(arguments, "-wait750"))
        QThread::msleep(750);
    // Owned by this object: the first instance keeps receiving later starts while it runs.
    auto* instanceManager = new InstanceManager(qs(ProgID), owner_, this);
    instanceManager->NotifyOther = true;
    instanceManager->BringOtherToFront = false;
    instanceManager->SendParameters = true;
    instanceManager->SkipNotifyInBatch = true;
    if (instanceManager->CheckOtherInstance(arguments)) {
        instanceWillBeClosed_ = true;
        // The event loop has not started yet, and exit() outside it does nothing; queued, it
        // ends the loop as soon as the caller enters it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return true;
    }
    connect(instanceManager, &InstanceManager::OnActivate, this, &ProgramObject::activateFromOtherInstance);
    connect(instanceManager, &InstanceManager::OnParameters, this,
            [this](bool batch, const QStringList& parameters) {
                Q_EMIT OnNewInstance(EnableBatchProcessor && batch, parameters);
            });
    return false;
}

void ProgramObject::activateFromOtherInstance() {
    // A batch run shows no window, not even on request.
    if (batchMode_)
        return;
    if (!owner_->isVisible() || owner_->isMinimized())
        owner_->showNormal();
    owner_->raise();
    owner_->activateWindow();
}

void ProgramObject::ApplyLanguage(int code) {
    language_ = code;
    // Links into the maker's site from the settings dialog carry the referral of its help panels.
    settings_->ProgURLRef = WebLinkQuery('w');
    settings_->setLanguage(code);
    // The query first, so that an open information dialog re-texts its links with it.
    infoDialog_->ProgURLRef = qs(WebLinkQuery('h'));
    infoDialog_->setLanguage(code);
    applyToolkitLanguage(code);
    if (!ProgNameDE.empty())
        UpdateTitle();
    setMenuCaptions();
}

LazyPicture& LazyPicture::operator=(const QPixmap& picture) {
    fileName_.clear();
    pixmap_ = picture;
    return *this;
}

void LazyPicture::setFileName(const QString& fileName) {
    fileName_ = fileName;
    pixmap_ = QPixmap();
}

const QPixmap& LazyPicture::pixmap() const {
    if (!fileName_.isEmpty()) {
        pixmap_.load(fileName_);
        fileName_.clear();
    }
    return pixmap_;
}

namespace {

// The German picture is decoded only in German, and the English one only when it is shown.
const QPixmap& pictureForLanguage(int language, const LazyPicture& german, const LazyPicture& english) {
    if (language == kLanguageGerman && !german.pixmap().isNull())
        return german.pixmap();
    return english.pixmap();
}

} // namespace

const QPixmap& ProgramObject::SplashScreenPicture() const {
    return pictureForLanguage(language_, ImgSplashScreenDE, ImgSplashScreenEN);
}

const QPixmap& ProgramObject::HeaderPicture() const {
    return pictureForLanguage(language_, ImgHeaderDE, ImgHeaderEN);
}

void ProgramObject::ShowSplashScreen() {
    const QPixmap& picture = SplashScreenPicture();
    if (!picture.isNull())
        SplashScreen::ShowSplashScreen(SplashScreenDuration, QString(), picture);
}

void ProgramObject::UpdateTitle() {
    const std::string& name = language_ == kLanguageGerman && !ProgNameDE.empty() ? ProgNameDE : progName_;
    // The maker line is assembled from its parts so the maker's name is kept in one place.
    static constexpr std::string_view kMakerParts[] = {"by", " ", "Tevrano"};
    std::string maker;
    for (const std::string_view part : kMakerParts)
        maker += part;
    title_ = qs(name + " - " + maker);
    // No application display name: on X11 and Wayland the toolkit appends it to every window
    // title, which would name the program twice in this one and keep the name of the previous
    // language in the titles of windows that are open during a switch.
    owner_->setWindowTitle(title_);
}

void ProgramObject::SaveWindowSize(IniDocument& document) {
    // The place of the frame, as LoadWindowSize applies it with move(); the place of the
    // inner area would put the window lower and further right by its frame on every start.
    // The size is the inner one, as resize() applies it.
    const QPoint place = owner_->pos();
    document.WriteBool("windowsize", "maximized", owner_->isMaximized());
    document.WriteInteger("windowsize", "top", place.y());
    document.WriteInteger("windowsize", "left", place.x());
    document.WriteInteger("windowsize", "width", owner_->width());
    document.WriteInteger("windowsize", "height", owner_->height());
    Q_EMIT OnWindowSizeSave("windowsize", document);
}

void ProgramObject::LoadWindowSize(const IniDocument& document) {
    if (document.ReadBool("windowsize", "maximized", false)) {
        owner_->setWindowState(owner_->windowState() | Qt::WindowMaximized);
    } else {
        // Stored coordinates take effect instead of centring the window on the screen.
        owner_->setAttribute(Qt::WA_Moved);
        const QRect screen = screenOf(owner_)->geometry();
        QPoint position = owner_->pos();
        std::int32_t value = 0;
        if (document.TryReadInteger("windowsize", "top", value) && value + 50 < screen.height())
            position.setY(value);
        if (document.TryReadInteger("windowsize", "left", value) && value + 50 < screen.width())
            position.setX(value);
        QSize size = owner_->size();
        if (document.TryReadInteger("windowsize", "width", value))
            size.setWidth(value);
        if (document.TryReadInteger("windowsize", "height", value))
            size.setHeight(value);
        owner_->resize(size);
        owner_->move(withTitleBarOnScreen(owner_, position));
    }
    Q_EMIT OnWindowSizeLoad("windowsize", document);
}

int ProgramObject::SettingsAddTab(std::uint16_t captionId, std::string_view name) {
    return settings_->model().AddTab(captionId, name);
}

void ProgramObject::SettingsAddLabel(int tab, std::uint16_t captionId, bool heading, bool beside, int indent,
                                     int width) {
    settings_->model().AddLabel(tab, captionId, heading, beside, indent, width);
}

int ProgramObject::SettingsAddCustomInput(int tab, std::uint16_t captionId, bool captionBeside,
                                          std::string_view key, std::string_view defaultText, bool beside,
                                          int indent, int width) {
    return settings_->model().AddCustomInput(tab, captionId, captionBeside, key, defaultText, beside, indent,
                                             width);
}

namespace {

// A program-string number held in a dynamically typed value; texts are no numbers here.
bool programStringNumber(const QVariant& value, int& number) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        number = value.toInt();
        return true;
    default:
        return false;
    }
}

} // namespace

int ProgramObject::SettingsAddCheckBox(int tab, const QVariant& programString, bool radioButton,
                                       std::string_view key, bool checked, bool beside, int indent) {
    int number = 0;
    if (!programStringNumber(programString, number))
        return -1;
    return settings_->model().AddCheckBox(tab, kFirstProgramString + number, radioButton, key, checked,
                                          beside, indent);
}

std::string ProgramObject::SettingsGetCustomInputText(int item, std::string_view fallback) const {
    return settings_->model().GetItemText(item, fallback);
}

bool ProgramObject::SettingsGetCheckBoxValue(int item, bool fallback) const {
    return settings_->model().GetItemChecked(item, fallback);
}

void ProgramObject::AddInfoCredit(int stringId, const QString& argument, const QString& licenceAddress) {
    infoDialog_->Credits.push_back({stringId, argument, licenceAddress});
}

void ProgramObject::SetInfoDescription(const QVariant& first, const QVariant& second, const QVariant& third,
                                       const QVariant& fourth) {
    helpTexts_.clear();
    for (const QVariant* value : {&first, &second, &third, &fourth}) {
        int number = 0;
        if (programStringNumber(*value, number))
            helpTexts_.push_back(kFirstProgramString + number);
    }
    infoDialog_->HelpTexts = helpTexts_;
}

std::string ProgramObject::WebLink(int kind) const {
    return quillarc::WebLink(kind, language_, ProgWebsites);
}

std::string ProgramObject::WebLinkQuery(char source) const {
    return quillarc::WebLinkQuery(ProgID, source, language_, versionCode());
}

void ProgramObject::OpenWebLink(const QString& text, char source) {
    const std::string query = source != '\0' ? WebLinkQuery(source) : std::string();
    openWebAddress(qs(webAddressForLink(text.toStdString(), query)));
}

QAction* ProgramObject::addMenuItem(QMenu* menu, const QString& name, int tag) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(name);
    action->setData(tag);
    return action;
}

void ProgramObject::webEntryTriggered() {
    if (auto* action = qobject_cast<QAction*>(sender()))
        OpenWebLink(captionWithoutKey(action->text()), 'm');
}

void ProgramObject::infoEntryTriggered() {
    if (auto* action = qobject_cast<QAction*>(sender()))
        infoDialog_->ShowDialog(action->data().toInt());
}

InfoMakerPages ProgramObject::infoMakerPages(int language) const {
    const auto link = [&](int kind) { return qs(quillarc::WebLink(kind, language, ProgWebsites)); };
    InfoMakerPages pages;
    for (const CatalogueEntry& entry : makerCatalogue(language)) {
        // Each program's icon is named after its page on the maker's site.
        const QString address = qs(entry.link);
        QString page = address.section(QLatin1Char('/'), -1);
        QString name = page;
        if (!name.isEmpty())
            name[0] = name[0].toUpper();
        pages.software.push_back({address, page, name, qs(entry.description)});
    }
    pages.ownProgramAddress = link(1);
    // The overview and web-design pages sit on the host of the maker's site in that language.
    const QString host = link(0).section(QLatin1Char('/'), 0, 0);
    pages.softwareOverview = host + QStringLiteral("/software");
    pages.webDesignAddress = host + QStringLiteral("/webdesign");
    pages.customSoftwareAddress = link(5);
    pages.adaptSoftwareAddress = link(6);
    pages.donationAddress = link(0);
    return pages;
}

void ProgramObject::BuildMenus() {
    QMenuBar* bar = owner_->menuBar();
    if (bar->objectName().isEmpty())
        bar->setObjectName(QStringLiteral("MainMenu"));

    if (MenuSettings) {
        auto* settingsMenu = bar->findChild<QMenu*>(QStringLiteral("m_settings"));
        if (settingsMenu == nullptr) {
            settingsMenu = bar->addMenu(QString());
            settingsMenu->setObjectName(QStringLiteral("m_settings"));
        }
        if (settingsMenu->actions().isEmpty()) {
            // Each entry opens the settings dialog on the page its tag names.
            auto addPage = [&](const QString& name, int tag) {
                QAction* entry = addMenuItem(settingsMenu, name, tag);
                connect(entry, &QAction::triggered, this,
                        [this, entry] { settings_->ShowSettingsDialog(entry->data().toInt()); });
            };
            auto addDivider = [&](const QString& name) { settingsMenu->addSeparator()->setObjectName(name); };
            int count = 0;
            const auto& tabs = settings_->model().tabs();
            for (std::size_t i = 0; i < tabs.size(); ++i) {
                addPage(QStringLiteral("m_settings_tab%1").arg(i), static_cast<int>(i));
                // The settings open on their first page with the key desktops use for them.
                if (i == 0)
                    settingsMenu->actions().constLast()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
                ++count;
                if (tabs[i].separatorAfter) {
                    addDivider(QStringLiteral("m_settings_tab%1_divider").arg(i));
                    ++count;
                }
            }
            if (SettingsTabCodePage) {
                addPage(QStringLiteral("m_settings_codepage"), kTabCodePage);
                ++count;
            }
            if (count > 0 && SettingsTabLanguage) {
                addDivider(QStringLiteral("m_settings_divider1"));
                count = 0;
            }
            if (SettingsTabFileAssociations || SettingsTabAutoStart || SettingsTabContextMenu ||
                SettingsTabProgramShortCut) {
                addPage(QStringLiteral("m_settings_systemintegeration"), kTabSystemIntegration);
                ++count;
                if (SettingsTabFileAssociations)
                    addPage(SettingsTabContextMenu ? QStringLiteral("m_settings_filefolderassociations")
                                                   : QStringLiteral("m_settings_fileassociations"),
                            kTabSystemIntegration);
            }
            if (count > 0 && SettingsTabLanguage) {
                addDivider(QStringLiteral("m_settings_divider2"));
                count = 0;
            }
            if (SettingsTabLanguage) {
                addPage(QStringLiteral("m_settings_language"), kTabLanguage);
                ++count;
            }
            if (count > 0 && (SettingsTabSaveSettings || MenuSettingsShowReset))
                addDivider(QStringLiteral("m_settings_divider3"));
            if (MenuSettingsShowReset) {
                QAction* reset = addMenuItem(settingsMenu, QStringLiteral("m_settings_reset"), 0);
                connect(reset, &QAction::triggered, this, [this] { settings_->model().ResetSettings(); });
            }
            if (SettingsTabSaveSettings)
                addPage(QStringLiteral("m_settings_save"), kTabSave);
        }
    }

    if (MenuSoftware && bar->findChild<QMenu*>(QStringLiteral("m_software")) == nullptr) {
        QMenu* software = bar->addMenu(QString());
        software->setObjectName(QStringLiteral("m_software"));
        for (int i = 0; i < 23; ++i) {
            const QString name = QStringLiteral("m_software%1").arg(i);
            if (i == kSoftwareDivider) {
                software->addSeparator()->setObjectName(name);
            } else if (i == kSoftwareOverview) {
                connect(addMenuItem(software, name, 5002), &QAction::triggered, this,
                        &ProgramObject::infoEntryTriggered);
            } else {
                connect(addMenuItem(software, name, 0), &QAction::triggered, this,
                        &ProgramObject::webEntryTriggered);
            }
        }
    }

    if (MenuInfo && bar->findChild<QMenu*>(QStringLiteral("m_info")) == nullptr) {
        QMenu* info = bar->addMenu(QString());
        info->setObjectName(QStringLiteral("m_info"));
        for (int i = 0; i < kInfoItems; ++i) {
            const QString name = QStringLiteral("m_info%1").arg(i);
            if (i == kInfoDivider) {
                info->addSeparator()->setObjectName(name);
            } else if (i < kInfoPages) {
                QAction* page = addMenuItem(info, name, 5000 + i);
                connect(page, &QAction::triggered, this, &ProgramObject::infoEntryTriggered);
                if (i == 0)
                    page->setShortcut(QKeySequence(Qt::Key_F1));
            } else {
                connect(addMenuItem(info, name, 0), &QAction::triggered, this,
                        &ProgramObject::webEntryTriggered);
            }
        }
    }
}

void ProgramObject::BuildProfilesMenu() {
    auto* settingsMenu = owner_->menuBar()->findChild<QMenu*>(QStringLiteral("m_settings"));
    if (settingsMenu == nullptr)
        return;
    const auto actions = settingsMenu->actions();
    for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
        if ((*it)->objectName().startsWith(QStringLiteral("m_settings_profiles_"))) {
            settingsMenu->removeAction(*it);
            delete *it;
        }
    }
    const std::vector<std::string> names = settings_->model().GetProfileNames();
    if (names.empty())
        return;
    settingsMenu->addSeparator()->setObjectName(QStringLiteral("m_settings_profiles_divider"));
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A "&" in a name is shown, not taken for a key.
        QAction* entry =
            settingsMenu->addAction(qs(names[i]).replace(QLatin1Char('&'), QStringLiteral("&&")));
        entry->setObjectName(QStringLiteral("m_settings_profiles_%1").arg(i));
        connect(entry, &QAction::triggered, this,
                [this, name = names[i]] { settings_->model().LoadSettings(name, true); });
    }
    giveAccessKeys(owner_);
}

void ProgramObject::setMenuCaptions() {
    QMenuBar* bar = owner_->menuBar();
    // A "&" of a text is shown, not taken for a key: doubled; giveAccessKeys() adds the keys.
    auto caption = [&](const QString& name, QString text) {
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (auto* menu = bar->findChild<QMenu*>(name)) {
            menu->setTitle(text);
            return;
        }
        if (auto* action = owner_->findChild<QAction*>(name))
            action->setText(text);
    };
    const auto link = [this](int kind, int id) -> QString {
        return qs(WebLink(kind)) + QStringLiteral(" - ") + uiText(id);
    };

    caption(QStringLiteral("m_settings"), uiText(11));
    const auto& tabs = settings_->model().tabs();
    for (std::size_t i = 0; i < tabs.size(); ++i)
        caption(QStringLiteral("m_settings_tab%1").arg(i), uiText(tabs[i].menuCaptionId));
    caption(QStringLiteral("m_settings_codepage"), uiText(178) + QLatin1Char(' ') + uiText(463));
    caption(QStringLiteral("m_settings_systemintegeration"), uiText(602));
    caption(QStringLiteral("m_settings_fileassociations"), uiText(605));
    caption(QStringLiteral("m_settings_filefolderassociations"), uiText(604));
    caption(QStringLiteral("m_settings_language"), uiText(645));
    caption(QStringLiteral("m_settings_reset"), uiText(662));
    caption(QStringLiteral("m_settings_save"), uiText(653) + QStringLiteral("..."));

    caption(QStringLiteral("m_software"), uiText(641));
    const std::vector<CatalogueEntry> catalogue = makerCatalogue(language_);
    const QString ownPage = qs(WebLink(1));
    for (int i = 0; i < kSoftwareEntries && i < static_cast<int>(catalogue.size()); ++i) {
        if (auto* entry = owner_->findChild<QAction*>(QStringLiteral("m_software%1").arg(i))) {
            const QString shown = qs(catalogueCaption(catalogue[static_cast<std::size_t>(i)]));
            entry->setText(QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&")));
            // The program never lists itself.
            entry->setVisible(!shown.startsWith(ownPage));
        }
    }
    caption(QStringLiteral("m_software19"), uiText(690));
    caption(QStringLiteral("m_software21"), link(5, 691));
    caption(QStringLiteral("m_software22"), link(6, 692));

    caption(QStringLiteral("m_info"), uiText(642));
    caption(QStringLiteral("m_info0"), uiText(668));
    caption(QStringLiteral("m_info1"), uiText(669));
    caption(QStringLiteral("m_info2"), uiText(671));
    caption(QStringLiteral("m_info3"), uiText(673));
    caption(QStringLiteral("m_info4"), uiText(674));
    caption(QStringLiteral("m_info5"), uiText(675));
    caption(QStringLiteral("m_info7"), link(1, 682));
    caption(QStringLiteral("m_info8"), link(2, 683));
    caption(QStringLiteral("m_info9"), link(3, 684));
    caption(QStringLiteral("m_info10"), link(4, 685));
    caption(QStringLiteral("m_info11"), link(10, 687));
    caption(QStringLiteral("m_info12"), link(0, 688));
    caption(QStringLiteral("m_info13"), link(6, 689));
    giveAccessKeys(owner_);
}

} // namespace quillarc
