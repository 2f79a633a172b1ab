#include "u_prog.h"

#include "BatchOutput.h"
#include "Dialogs.h"
#include "FixedPitchFont.h"
#include "KelQuillarc.h"
#include "Languages.h"
#include "OrbProgObj.h"
#include "ProgramPictures.h"
#include "ProgramTexts.h"
#include "SprResGlobal.h"
#include "ToolkitLanguage.h"
#include "UiText.h"
#include "u_dialog_history.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <utility>

namespace quillarc {

namespace {

std::chrono::milliseconds clipboardClearDelay = std::chrono::seconds(30);

constexpr const char* kProgramName = "Quillarc";
// The message of a failed load: the settings in use cannot be made into passwords.
constexpr int kStringIdNoSecureRandom = 774;
constexpr int kStringIdSetsTooLarge = 775;

// The password with the marks that keep it out of clipboard histories: managers that honour
// them neither store the password nor show it in their lists or sync it to other devices.
QMimeData* secretClipboardData(const QString& password) {
    auto* data = new QMimeData;
    data->setText(password);
#ifdef Q_OS_WIN
    // A registered format that the clipboard history and the cloud clipboard skip. Only its
    // presence counts, but an empty entry is not reliably published, so it carries a DWORD.
    data->setData(QStringLiteral(
                      "application/x-qt-windows-mime;value=\"ExcludeClipboardContentFromMonitorProcessing\""),
                  QByteArray(4, '\0'));
#else
    // The hint of X11 and Wayland clipboard managers (Klipper and others).
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
#endif
    return data;
}

QWidget* makePanel(QWidget* parent, const char* name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

QLabel* makeHeading(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QCheckBox* makeClassBox(QWidget* parent, const char* name) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    return box;
}

QVBoxLayout* stack(QWidget* panel, int spacing) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

Tprog::Tprog(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("prog"));
    // A fixed frame that only carries the system menu among the title-bar buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
    buildMenu();
    OrbProgObj = new TOrbProgObj(this);
    setIdentity();
    clipboardClearTimer_ = new QTimer(this);
    clipboardClearTimer_->setSingleShot(true);
    connect(clipboardClearTimer_, &QTimer::timeout, this, &Tprog::clearClipboardIfStillOurs);
    // Quitting without closing this window (the session ends) must not leave the password
    // behind either.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &Tprog::clearPendingClipboardNow);
    FormCreate(arguments);
}

Tprog::~Tprog() = default;

void Tprog::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setMinimumSize(400, 300);
    auto* rows = new QVBoxLayout(client);
    rows->setContentsMargins(16, 14, 16, 16);
    rows->setSpacing(18);

    pa_length = makePanel(client, "pa_length");
    auto* lengthRows = stack(pa_length, 5);
    la_length = makeHeading(pa_length, "la_length");
    cb_length = new QComboBox(pa_length);
    cb_length->setObjectName(QStringLiteral("cb_length"));
    cb_length->setEditable(true);
    // Typed lengths are used as they are, not collected into the list.
    cb_length->setInsertPolicy(QComboBox::NoInsert);
    // Nor completed from it: the editable box would turn a typed "3" into "30" and make a
    // password of each length on the way, the typed one and the completed one.
    cb_length->setCompleter(nullptr);
    for (const char* item : {"6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19",
                             "20", "25", "30", "35"})
        cb_length->addItem(QString::fromLatin1(item));
    cb_length->setCurrentIndex(4);
    lengthRows->addWidget(la_length);
    lengthRows->addWidget(cb_length);

    pa_characters = makePanel(client, "pa_characters");
    auto* characterRows = stack(pa_characters, 5);
    la_charclasses = makeHeading(pa_characters, "la_charclasses");
    pa_used_characters = makePanel(pa_characters, "pa_used_characters");
    auto* columns = new QHBoxLayout(pa_used_characters);
    columns->setContentsMargins(0, 0, 0, 0);
    pa_used_characters_left = makePanel(pa_used_characters, "pa_used_characters_left");
    pa_used_characters_left->setMinimumWidth(250);
    auto* left = stack(pa_used_characters_left, 4);
    cb_use_letters_uppercase = makeClassBox(pa_used_characters_left, "cb_use_letters_uppercase");
    cb_use_letters_lowercase = makeClassBox(pa_used_characters_left, "cb_use_letters_lowercase");
    left->addWidget(cb_use_letters_uppercase);
    left->addWidget(cb_use_letters_lowercase);
    pa_used_characters_right = makePanel(pa_used_characters, "pa_used_characters_right");
    auto* right = stack(pa_used_characters_right, 4);
    cb_use_digits = makeClassBox(pa_used_characters_right, "cb_use_digits");
    cb_use_specialcharacters = makeClassBox(pa_used_characters_right, "cb_use_specialcharacters");
    right->addWidget(cb_use_digits);
    right->addWidget(cb_use_specialcharacters);
    columns->addWidget(pa_used_characters_left);
    columns->addWidget(pa_used_characters_right, 1);
    characterRows->addWidget(la_charclasses);
    characterRows->addWidget(pa_used_characters);

    pa_password = makePanel(client, "pa_password");
    auto* passwordRows = stack(pa_password, 5);
    la_password = makeHeading(pa_password, "la_password");
    ed_pw = new QLineEdit(pa_password);
    ed_pw->setObjectName(QStringLiteral("ed_pw"));
    ed_pw->setAlignment(Qt::AlignCenter);
    // A fixed-pitch face keeps look-alike characters such as l, 1 and I apart.
    QFont passwordFont = fixedPitchFont();
    passwordFont.setPointSizeF(std::max(font().pointSizeF(), passwordFont.pointSizeF()) + 2);
    ed_pw->setFont(passwordFont);
    ed_pw->setMinimumHeight(34);
    pa_buttons = makePanel(pa_password, "pa_buttons");
    auto* buttonRow = new QHBoxLayout(pa_buttons);
    buttonRow->setContentsMargins(0, 6, 0, 0);
    pa_buttons_small = makePanel(pa_buttons, "pa_buttons_small");
    auto* pair = new QHBoxLayout(pa_buttons_small);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(8);
    bt_create = new QPushButton(pa_buttons_small);
    bt_create->setObjectName(QStringLiteral("bt_create"));
    bt_create->setMinimumWidth(120);
    bt_create->setMinimumHeight(30);
    bt_clipboard = new QPushButton(pa_buttons_small);
    bt_clipboard->setObjectName(QStringLiteral("bt_clipboard"));
    bt_clipboard->setMinimumWidth(120);
    bt_clipboard->setMinimumHeight(30);
    pair->addWidget(bt_create);
    pair->addWidget(bt_clipboard);
    // Equal stretch on both sides keeps the pair centred under the password, whatever the
    // width of the captions in the current language.
    buttonRow->addStretch(1);
    buttonRow->addWidget(pa_buttons_small);
    buttonRow->addStretch(1);
    passwordRows->addWidget(la_password);
    passwordRows->addWidget(ed_pw);
    passwordRows->addWidget(pa_buttons);

    rows->addWidget(pa_length);
    rows->addWidget(pa_characters);
    rows->addWidget(pa_password);
    rows->addStretch(1);
    setCentralWidget(client);

    setTabOrder(bt_create, bt_clipboard);
    setTabOrder(bt_clipboard, ed_pw);
    setTabOrder(ed_pw, cb_length);
    setTabOrder(cb_length, cb_use_letters_uppercase);
    setTabOrder(cb_use_letters_uppercase, cb_use_letters_lowercase);
    setTabOrder(cb_use_letters_lowercase, cb_use_digits);
    setTabOrder(cb_use_digits, cb_use_specialcharacters);

    connect(cb_length, &QComboBox::currentTextChanged, this, &Tprog::CreatePW);
    for (QCheckBox* box :
         {cb_use_letters_uppercase, cb_use_letters_lowercase, cb_use_digits, cb_use_specialcharacters})
        connect(box, &QCheckBox::toggled, this, &Tprog::CreatePW);
    connect(bt_create, &QPushButton::clicked, this, &Tprog::CreatePW);
    connect(bt_clipboard, &QPushButton::clicked, this, &Tprog::bt_clipboardClick);
}

void Tprog::buildMenu() {
    m_file = menuBar()->addMenu(QString());
    m_file->setObjectName(QStringLiteral("m_file"));
    m_create = m_file->addAction(QString(), this, &Tprog::CreatePW);
    m_create->setObjectName(QStringLiteral("m_create"));
    m_clipboard = m_file->addAction(QString(), this, &Tprog::bt_clipboardClick);
    m_clipboard->setObjectName(QStringLiteral("m_clipboard"));
    m_file->addSeparator();
    m_history = m_file->addAction(QString(), this, &Tprog::m_historyClick);
    m_history->setObjectName(QStringLiteral("m_history"));
    m_divider = m_file->addSeparator();
    m_divider->setObjectName(QStringLiteral("m_divider"));
    m_close = m_file->addAction(QString(), this, &Tprog::m_closeClick);
    m_close->setObjectName(QStringLiteral("m_close"));
    m_close->setShortcut(QKeySequence(Qt::Key_Escape));
    // Filled by the program object.
    m_settings = menuBar()->addMenu(QString());
    m_settings->setObjectName(QStringLiteral("m_settings"));
}

void Tprog::setIdentity() {
    TOrbProgObj& program = *OrbProgObj;
    program.ProgID = "qk";
    program.setProgName(kProgramName);
    program.ProgNameDE = "Quillarek";
    program.ProgWebsites = programWebsites();
    program.ProgYear = "2019";
    program.setProgFileExtSettings("qks");
    program.setLanguages(programLanguages());
    program.EnableBatchProcessor = true;
    program.SettingsTabFileAssociations = true;
    program.SettingsTabAutoStart = true;
    program.setSettingsSaveWindowSize(false);
    program.ImgSplashScreenEN.setFileName(QString::fromLatin1(kSplashPictureEN));
    program.ImgSplashScreenDE.setFileName(QString::fromLatin1(kSplashPictureDE));
    program.ImgHeaderEN.setFileName(QString::fromLatin1(kHeaderPictureEN));
    program.ImgHeaderDE.setFileName(QString::fromLatin1(kHeaderPictureDE));
    program.InfoThanks = {"Thanks to the translators of the Spanish and French versions",
                          "Thanks to the translators of the Polish and Russian versions",
                          "Thanks to the translators of the Chinese version"};

    connect(&program, &TOrbProgObj::OnSettingsSave, this, &Tprog::settingsSave);
    connect(&program, &TOrbProgObj::OnSettingsLoad, this, &Tprog::settingsLoad);
    connect(&program, &TOrbProgObj::OnSettingsReset, this, &Tprog::settingsReset);
    connect(&program, &TOrbProgObj::OnSettingsCustomInputChange, this, &Tprog::settingsCustomInputChange);
    connect(&program, &TOrbProgObj::OnLanguageChange, this, &Tprog::LanguageChange);
    connect(&program, &TOrbProgObj::OnBatchProcess, this, &Tprog::batchProcess);
}

void Tprog::declareSettings() {
    const PasswordSettingsItems items = declarePasswordSettings(OrbProgObj->settings().model());
    itemLettersUpperCase_ = items.lettersUpperCase;
    itemLettersLowerCase_ = items.lettersLowerCase;
    itemDigits_ = items.digits;
    itemSpecialCharacters_ = items.specialCharacters;
    itemAtLeastOneOfEachClass_ = items.atLeastOneOfEachClass;
    itemNewPasswordForClipboard_ = items.newPasswordForClipboard;
    itemClearClipboard_ = items.clearClipboard;
    itemSaveInHistory_ = items.saveInHistory;
}

void Tprog::settingsSave(TDocINI& document) {
    document.WriteString("password", "length", cb_length->currentText().toStdString());
    document.WriteBool("password", "use_letters_uppercase", cb_use_letters_uppercase->isChecked());
    document.WriteBool("password", "use_letters_lowercase", cb_use_letters_lowercase->isChecked());
    document.WriteBool("password", "use_digits", cb_use_digits->isChecked());
    document.WriteBool("password", "use_specialcharacters", cb_use_specialcharacters->isChecked());
}

void Tprog::settingsLoad(const TDocINI& document) {
    // Read by the same rule as a batch run; what the file lacks keeps the window's value.
    PasswordSwitches switches;
    switches.length = cb_length->currentText().toStdString();
    switches.useLettersUpperCase = cb_use_letters_uppercase->isChecked();
    switches.useLettersLowerCase = cb_use_letters_lowercase->isChecked();
    switches.useDigits = cb_use_digits->isChecked();
    switches.useSpecialCharacters = cb_use_specialcharacters->isChecked();
    readPasswordSwitches(document, switches);
    // Setting the length text or a box raises its change event, which asks for a new password;
    // one password is made once all of them are set.
    {
        const QScopedValueRollback hold(holdPasswords_, true);
        cb_length->setEditText(QString::fromStdString(switches.length));
        for (const auto& [value, box] : {std::pair{switches.useLettersUpperCase, cb_use_letters_uppercase},
                                         std::pair{switches.useLettersLowerCase, cb_use_letters_lowercase},
                                         std::pair{switches.useDigits, cb_use_digits},
                                         std::pair{switches.useSpecialCharacters, cb_use_specialcharacters}})
            box->setChecked(value);
    }
    if (std::exchange(passwordWanted_, false))
        CreatePW();
    dropPendingClipboardClearIfOff();
}

void Tprog::settingsReset() {
    cb_length->setEditText(QStringLiteral("10"));
    for (QCheckBox* box :
         {cb_use_letters_uppercase, cb_use_letters_lowercase, cb_use_digits, cb_use_specialcharacters})
        box->setChecked(true);
    dropPendingClipboardClearIfOff();
}

void Tprog::settingsCustomInputChange(int item, const std::string& /*text*/, std::int32_t /*value*/) {
    // The character sets and the class rule change the password at once; the two other
    // options take effect at their next use.
    const bool relevant = item == itemLettersUpperCase_ || item == itemLettersLowerCase_ ||
                          item == itemDigits_ || item == itemSpecialCharacters_ ||
                          item == itemAtLeastOneOfEachClass_;
    if (relevant && item <= 255)
        CreatePW();
    if (item == itemClearClipboard_)
        dropPendingClipboardClearIfOff();
}

void Tprog::FormCreate(const QStringList& arguments) {
    declareSettings();
    OrbProgObj->StartProgram(arguments);
    OrbProgObj->SetInfoDescription(7, 8, 9, 10);
    SetLanguage(OrbProgObj->Language());
    bt_create->setFocus();
}

void Tprog::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Restoring from the task bar is no new showing of the window.
    if (event->spontaneous())
        return;
    // Centred on the screen unless stored settings placed the window.
    if (!testAttribute(Qt::WA_Moved)) {
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    FormShow();
}

void Tprog::FormShow() {
    CreatePW();
}

PasswordSettingsItems Tprog::passwordItems() const {
    PasswordSettingsItems items;
    items.lettersUpperCase = itemLettersUpperCase_;
    items.lettersLowerCase = itemLettersLowerCase_;
    items.digits = itemDigits_;
    items.specialCharacters = itemSpecialCharacters_;
    items.atLeastOneOfEachClass = itemAtLeastOneOfEachClass_;
    items.newPasswordForClipboard = itemNewPasswordForClipboard_;
    items.clearClipboard = itemClearClipboard_;
    items.saveInHistory = itemSaveInHistory_;
    return items;
}

PasswordSettings Tprog::passwordSettings() const {
    return readPasswordSettings(OrbProgObj->settings().model(), passwordItems());
}

PasswordOptions Tprog::passwordOptions() const {
    return readPasswordOptions(OrbProgObj->settings().model(), passwordItems());
}

void Tprog::configureGenerator(TQuillarc& generator, const PasswordOptions& options) const {
    generator.SetPasswordLengthFromText(cb_length->currentText().toStdString());
    generator.UseLettersUpperCase = cb_use_letters_uppercase->isChecked();
    generator.UseLettersLowerCase = cb_use_letters_lowercase->isChecked();
    generator.UseDigits = cb_use_digits->isChecked();
    generator.UseSpecialCharacters = cb_use_specialcharacters->isChecked();
    updateGeneratorSets(generator, OrbProgObj->settings().model(), passwordItems());
    generator.AtLeastOneCharacterFromEachCharacterClass = options.atLeastOneOfEachCharacterClass;
}

void Tprog::CreatePW() {
    // A batch run shows no password while its settings load; runBatch makes its passwords and
    // reports what fails on standard error.
    if (OrbProgObj->BatchMode())
        return;
    if (holdPasswords_) {
        passwordWanted_ = true;
        return;
    }
    // Once the random source failed, the program only waits for its end.
    if (noSecureRandom_) {
        ed_pw->clear();
        return;
    }
    if (!generator_)
        generator_ = std::make_unique<TQuillarc>();
    TQuillarc& generator = *generator_;
    // A length text that is no number means the default length, as on a new generator.
    generator.PasswordLength = TQuillarc().PasswordLength;
    const PasswordOptions options = passwordOptions();
    configureGenerator(generator, options);
    const std::string password = generator.GeneratePassword();
    ed_pw->setText(QString::fromStdString(password));
    reportGenerationFailure(generator.lastFailure());
    if (!password.empty() && options.saveCreatedPasswordsInHistory && history_)
        history_->Append(password);
}

void Tprog::reportGenerationFailure(GenerationFailure failure) {
    // The flags change before a message is shown: its event loop can run CreatePW again.
    if (failure == GenerationFailure::NoSecureRandom) {
        noSecureRandom_ = true;
        ShowStandardMessage(MessageKind::Error, uiText(kStringIdNoSecureRandom));
        // Queued, because exit() does nothing before the event loop runs, as while this
        // window is being made.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(kExitFailure); }, Qt::QueuedConnection);
        return;
    }
    // Sets too large to hold come from a settings file; the window keeps running without a
    // password. Loading settings sets several boxes in a row, and each makes a password: one
    // message for the whole row.
    const bool tooLarge = failure == GenerationFailure::OutOfMemory;
    const bool first = tooLarge && !setsTooLarge_;
    setsTooLarge_ = tooLarge;
    if (first)
        ShowStandardMessage(MessageKind::Error, uiText(kStringIdSetsTooLarge));
}

void Tprog::bt_clipboardClick() {
    if (ed_pw->text().isEmpty() || passwordOptions().createNewPasswordForClipboard)
        CreatePW();
    const QString password = ed_pw->text();
    QGuiApplication::clipboard()->setMimeData(secretClipboardData(password));
    // Each copy starts the wait anew; an empty text leaves nothing secret behind.
    clipboardClearTimer_->stop();
    copiedPassword_.clear();
    if (passwordOptions().clearClipboardAfter30Seconds && !password.isEmpty()) {
        copiedPassword_ = password;
        clipboardClearTimer_->start(clipboardClearDelay);
    }
}

void Tprog::setClipboardClearDelayForTests(std::chrono::milliseconds delay) {
    clipboardClearDelay = delay;
}

void Tprog::clearClipboardIfStillOurs() {
    // Whatever the user or another program copied since then stays.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->text() == copiedPassword_)
        clipboard->clear();
    copiedPassword_.clear();
}

void Tprog::clearPendingClipboardNow() {
    if (!clipboardClearTimer_->isActive())
        return;
    clipboardClearTimer_->stop();
    clearClipboardIfStillOurs();
}

void Tprog::dropPendingClipboardClearIfOff() {
    if (passwordOptions().clearClipboardAfter30Seconds)
        return;
    clipboardClearTimer_->stop();
    copiedPassword_.clear();
}

void Tprog::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // Once the program ends, nobody is left to clear the password later.
    if (event->isAccepted())
        clearPendingClipboardNow();
}

void Tprog::m_historyClick() {
    if (history_)
        history_->showBeside(this);
}

void Tprog::m_closeClick() {
    close();
}

void Tprog::SetLanguage(int code) {
    // Chinese text takes full-width brackets without a blank before them.
    const QString open = code == 5 ? QStringLiteral("（") : QStringLiteral(" (");
    const QString close = code == 5 ? QStringLiteral("）") : QStringLiteral(")");

    m_file->setTitle(uiText(9));
    m_clipboard->setText(uiText(442));
    m_history->setText(uiText(18));
    m_close->setText(uiText(174));
    m_create->setText(uiText(152));
    bt_clipboard->setText(uiText(442));
    bt_create->setText(uiText(152));
    la_length->setText(uiText(291));
    la_charclasses->setText(uiText(764));
    cb_use_letters_uppercase->setText(uiText(349) + open + QStringLiteral("A-Z") + close);
    cb_use_letters_lowercase->setText(uiText(350) + open + QStringLiteral("a-z") + close);
    cb_use_digits->setText(uiText(311) + open + QStringLiteral("0-9") + close);
    cb_use_specialcharacters->setText(uiText(351) + open + QStringLiteral("!?%$+") + close);
    la_password->setText(uiText(762));
    fitToContent();
}

void Tprog::LanguageChange(int code) {
    SetLanguage(code);
    if (history_)
        history_->SetLanguage(code);
}

void Tprog::fitToContent() {
    // The frame is not resizable: it takes the size its content asks for in the current
    // language, and never less than the design minimum.
    // New captions reach the panels' size hints only one level per round of the event loop, so
    // after a language switch the window would be measured with the old language's sizes: every
    // panel and control is measured afresh, as on a start in this language.
    const QList<QWidget*> controls = centralWidget()->findChildren<QWidget*>();
    for (QWidget* control : controls)
        control->updateGeometry();
    centralWidget()->updateGeometry();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(sizeHint());
}

void Tprog::attachHistory(std::unique_ptr<Tdialog_history> history) {
    history_ = std::move(history);
}

Tdialog_history* Tprog::history() const {
    return history_.get();
}

void Tprog::batchProcess(const QStringList& files, const QStringList& folders,
                         const std::vector<std::pair<std::string, std::string>>& options,
                         const QStringList& parameters) {
    const auto texts = [](const QStringList& list) {
        std::vector<std::string> result;
        for (const QString& text : list)
            result.push_back(text.toStdString());
        return result;
    };
    parseBatchRequest({options, texts(files), texts(folders), texts(parameters)}, batchRequest_, batchError_);
}

int Tprog::runBatch() {
    // Reported before anything is printed, so that a script never reads passwords made from
    // other settings than it named.
    const QStringList& notLoaded = OrbProgObj->settingsFilesNotLoaded();
    if (!notLoaded.isEmpty())
        return reportError(stderr, unreadableSettingsFileMessage(notLoaded.front().toStdString()),
                           kExitUsageError);
    if (!batchError_.empty())
        return reportError(stderr, batchError_, kExitUsageError);
    TQuillarc generator;
    configureGenerator(generator, passwordOptions());
    if (batchRequest_.length)
        generator.PasswordLength = *batchRequest_.length;
    // A batch run reads no start file, so the sets come from the settings files of the command
    // line; the last one named is the one in force last.
    std::string settingsFile;
    const QString extension = QString::fromStdString(OrbProgObj->ProgFileExtSettings());
    for (const std::string& argument : OrbProgObj->settings().model().CommandLine) {
        if (QFileInfo(QString::fromStdString(argument)).suffix().compare(extension, Qt::CaseInsensitive) == 0)
            settingsFile = argument;
    }
    return printPasswords(generator, batchRequest_.count, stdout, stderr, settingsFile);
}

std::unique_ptr<Tprog> createMainWindows(const QStringList& arguments) {
    auto prog = std::make_unique<Tprog>(arguments);
    prog->attachHistory(std::make_unique<Tdialog_history>(prog->OrbProgObj->Language()));
    return prog;
}

int reportNoSecureRandom() {
    // Neither a window nor the program object exists yet; the language is chosen as the
    // program object chooses it at start.
    const SystemLanguage system = systemLanguage();
    const int language = chooseStartLanguageNumber(readStoredLanguage(kProgramName), system.identifier,
                                                   system.fallback, programLanguages());
    LoadLanguage(language);
    applyToolkitLanguage(language);
    ShowStandardMessage(MessageKind::Error, uiText(kStringIdNoSecureRandom));
    return kExitFailure;
}

} // namespace quillarc
