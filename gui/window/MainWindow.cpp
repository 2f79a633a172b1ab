#include "gui/window/MainWindow.h"

#include "core/batch/BatchOutput.h"
#include "core/batch/BatchRun.h"
#include "core/generator/EntropyFigure.h"
#include "core/generator/PassphraseGenerator.h"
#include "core/generator/PasswordGenerator.h"
#include "core/generator/RulePasswordGenerator.h"
#include "core/generator/SiteRules.h"
#include "core/generator/StrengthTarget.h"
#include "core/generator/WordList.h"
#include "core/language/Languages.h"
#include "core/language/StringTable.h"
#include "core/password/RulesImport.h"
#include "core/program/ProgramIdentity.h"
#include "core/program/ProgramTexts.h"
#include "core/settings/SettingsModel.h"
#include "core/strength/Strength.h"
#include "core/text/IntegerText.h"
#include "gui/program/ProgramObject.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/FixedPitchFont.h"
#include "gui/widgets/ModalSeam.h"
#include "gui/widgets/ProgramAccessibility.h"
#include "gui/widgets/ToolkitLanguage.h"
#include "gui/widgets/UiText.h"
#include "gui/widgets/WindowAccessKeys.h"
#include "gui/window/HistoryDialog.h"
#include "resources/ProgramPictures.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace quillarc {

namespace {

std::chrono::milliseconds clipboardClearDelay = std::chrono::seconds(30);

// The message of a failed load: the settings in use cannot be made into passwords.
constexpr int kStringIdNoSecureRandom = 774;
constexpr int kStringIdSetsTooLarge = 775;
constexpr int kStringIdStrength = 778;
constexpr int kStringIdStrengthEstimate = 779;
constexpr int kStringIdWordListUnreadable = 794;
constexpr int kStringIdOpenWordList = 797;
constexpr int kStringIdWordListCredits = 798;
constexpr int kStringIdNumberOfWords = 799;
constexpr int kStringIdSiteRulesCredits = 800;
constexpr int kStringIdNoPasswordKeepsRules = 805;
constexpr int kStringIdCopyRules = 806;
constexpr int kStringIdStrengthUnderRules = 807;
constexpr int kStringIdSiteHeading = 809;
constexpr int kStringIdEnterRules = 810;
constexpr int kStringIdEnterRulesPrompt = 811;
constexpr int kStringIdRulesUnreadable = 812;
constexpr int kStringIdNoRulesForSite = 813;
constexpr int kStringIdRulesInUse = 814;
constexpr int kStringIdClearRules = 815;
constexpr int kStringIdStrengthTarget = 816;
constexpr int kStringIdStrengthTargetPrompt = 817;
constexpr int kStringIdNoLengthReaches = 818;
constexpr int kStringIdWholeNumberFromTo = 819;
constexpr int kStringIdWordListTooLarge = 820;
constexpr int kStringIdWordListTooFewWords = 821;
constexpr int kStringIdWordListNotAFile = 822;
constexpr int kStringIdWordListWordTooLong = 823;
constexpr int kStringIdWordListMissing = 824;
constexpr int kStringIdStrengthAtMost = 825;
constexpr int kStringIdWordsRunTogether = 826;
constexpr int kStringIdNoWordCountSure = 827;
constexpr int kStringIdOk = 143;
constexpr int kStringIdCancel = 151;
// The strength bar is full from this many bits on: beyond the last quality step.
constexpr int kStrengthBarBits = 128;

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

// Why a word-list file cannot be used, in the user's words.
QString wordListRefusal(const std::string& path, const WordListRead& read) {
    const QString shown = QDir::toNativeSeparators(QString::fromStdString(path));
    switch (read.fault) {
    case WordListFault::Missing:
        return uiText(kStringIdWordListMissing).replace(QStringLiteral("%1"), shown);
    case WordListFault::NotAFile:
        return uiText(kStringIdWordListNotAFile).replace(QStringLiteral("%1"), shown);
    case WordListFault::TooLarge:
        return uiText(kStringIdWordListTooLarge)
            .replace(QStringLiteral("%1"), shown)
            .replace(QStringLiteral("%2"), QString::number(kMaxWordListFileBytes >> 20));
    case WordListFault::TooFewWords:
        return uiText(kStringIdWordListTooFewWords).replace(QStringLiteral("%1"), shown);
    case WordListFault::WordTooLong:
        return uiText(kStringIdWordListWordTooLong)
            .replace(QStringLiteral("%1"), shown)
            .replace(QStringLiteral("%2"), QString::number(read.line))
            .replace(QStringLiteral("%3"), QString::number(kMaxWordCharacters));
    case WordListFault::None:
    case WordListFault::Unreadable:
        break;
    }
    return uiText(kStringIdWordListUnreadable).replace(QStringLiteral("%1"), shown);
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

MainWindow::MainWindow(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("prog"));
    // A fixed frame that only carries the system menu among the title-bar buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
    buildMenu();
    programObject = new ProgramObject(this);
    setIdentity();
    clipboardClearTimer_ = new QTimer(this);
    clipboardClearTimer_->setSingleShot(true);
    connect(clipboardClearTimer_, &QTimer::timeout, this, &MainWindow::clearClipboardIfStillOurs);
    // Quitting without closing this window (the session ends) must not leave the password
    // behind either.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &MainWindow::clearPendingClipboardNow);
    FormCreate(arguments);
}

MainWindow::~MainWindow() {
    // The length box says it is done when it loses the focus, as it does while the widgets go
    // down after this destructor; by then there is no window left to correct the length in.
    if (cb_length != nullptr)
        cb_length->lineEdit()->disconnect(this);
    if (ed_pw != nullptr)
        ed_pw->removeEventFilter(this);
}

void MainWindow::buildControls() {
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
    fillLengthList(false);
    cb_length->setCurrentIndex(4);
    auto* lengthRow = new QHBoxLayout();
    lengthRow->setSpacing(12);
    rb_characters = new QRadioButton(pa_length);
    rb_characters->setObjectName(QStringLiteral("rb_characters"));
    rb_characters->setChecked(true);
    rb_words = new QRadioButton(pa_length);
    rb_words->setObjectName(QStringLiteral("rb_words"));
    lengthRow->addWidget(cb_length, 1);
    lengthRow->addWidget(rb_characters);
    lengthRow->addWidget(rb_words);
    la_length->setBuddy(cb_length);
    lengthRows->addWidget(la_length);
    lengthRows->addLayout(lengthRow);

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
    // The word options beside them in the stack are taller: these keep to the top.
    characterRows->addStretch(1);

    pa_word_options = makePanel(client, "pa_word_options");
    auto* wordRows = stack(pa_word_options, 5);
    la_word_options = makeHeading(pa_word_options, "la_word_options");
    auto* wordColumns = new QHBoxLayout();
    wordColumns->setSpacing(12);
    auto* wordBoxes = new QVBoxLayout();
    wordBoxes->setSpacing(4);
    cb_capitalize_words = new QCheckBox(pa_word_options);
    cb_capitalize_words->setObjectName(QStringLiteral("cb_capitalize_words"));
    cb_add_digit = new QCheckBox(pa_word_options);
    cb_add_digit->setObjectName(QStringLiteral("cb_add_digit"));
    wordBoxes->addWidget(cb_capitalize_words);
    wordBoxes->addWidget(cb_add_digit);
    auto* separatorRow = new QHBoxLayout();
    la_separator = new QLabel(pa_word_options);
    la_separator->setObjectName(QStringLiteral("la_separator"));
    ed_separator = new QLineEdit(pa_word_options);
    ed_separator->setObjectName(QStringLiteral("ed_separator"));
    ed_separator->setFont(fixedPitchFont());
    ed_separator->setMaximumWidth(90);
    la_separator->setBuddy(ed_separator);
    separatorRow->addWidget(la_separator);
    separatorRow->addWidget(ed_separator);
    separatorRow->addStretch(1);
    wordColumns->addLayout(wordBoxes);
    wordColumns->addStretch(1);
    wordRows->addWidget(la_word_options);
    wordRows->addLayout(wordColumns);
    wordRows->addLayout(separatorRow);
    wordRows->addStretch(1);

    st_options = new QStackedWidget(client);
    st_options->setObjectName(QStringLiteral("st_options"));
    st_options->addWidget(pa_characters);
    st_options->addWidget(pa_word_options);

    pa_site = makePanel(client, "pa_site");
    auto* siteRows = stack(pa_site, 5);
    la_site = makeHeading(pa_site, "la_site");
    ed_site = new QLineEdit(pa_site);
    ed_site->setObjectName(QStringLiteral("ed_site"));
    ed_site->setPlaceholderText(QStringLiteral("example.com"));
    la_site->setBuddy(ed_site);
    QStringList domains;
    for (const SiteRules& site : knownSites())
        domains.append(QString::fromLatin1(site.domain.data(), static_cast<qsizetype>(site.domain.size())));
    auto* completer = new QCompleter(domains, ed_site);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setModelSorting(QCompleter::CaseSensitivelySortedModel);
    ed_site->setCompleter(completer);
    bt_rules = new QPushButton(pa_site);
    bt_rules->setObjectName(QStringLiteral("bt_rules"));
    auto* siteRow = new QHBoxLayout();
    siteRow->setSpacing(8);
    siteRow->addWidget(ed_site, 1);
    siteRow->addWidget(bt_rules);
    pa_rules_in_use = makePanel(pa_site, "pa_rules_in_use");
    auto* rulesRow = new QHBoxLayout(pa_rules_in_use);
    rulesRow->setContentsMargins(0, 0, 0, 0);
    rulesRow->setSpacing(8);
    la_rules_in_use = new QLabel(pa_rules_in_use);
    la_rules_in_use->setObjectName(QStringLiteral("la_rules_in_use"));
    la_rules_in_use->setTextFormat(Qt::PlainText);
    la_rules_in_use->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bt_clear_rules = new QPushButton(pa_rules_in_use);
    bt_clear_rules->setObjectName(QStringLiteral("bt_clear_rules"));
    rulesRow->addWidget(la_rules_in_use, 1);
    rulesRow->addWidget(bt_clear_rules);
    pa_rules_in_use->hide();
    siteRows->addWidget(la_site);
    siteRows->addLayout(siteRow);
    siteRows->addWidget(pa_rules_in_use);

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
    // The box holds the longest text the generators make: a character takes at most two UTF-16
    // units. Qt's own limit (32,767) would cut a longer one without a word.
    ed_pw->setMaxLength(static_cast<int>(2 * std::max<std::size_t>(PasswordGenerator::kMaxPasswordLength,
                                                                   PassphraseGenerator::kMaxCharacters)));
    // The design width; fitPasswordBox() widens the box for what the settings make.
    ed_pw->setMinimumWidth(QFontMetrics(passwordFont).horizontalAdvance(QString(50, QLatin1Char('m'))) + 16);
    passwordBoxBaseWidth_ = ed_pw->minimumWidth();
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
    pa_strength = makePanel(pa_password, "pa_strength");
    auto* strengthRow = new QHBoxLayout(pa_strength);
    strengthRow->setContentsMargins(0, 0, 0, 0);
    strengthRow->setSpacing(10);
    pb_strength = new QProgressBar(pa_strength);
    pb_strength->setObjectName(QStringLiteral("pb_strength"));
    pb_strength->setRange(0, kStrengthBarBits);
    pb_strength->setTextVisible(false);
    pb_strength->setFixedHeight(8);
    // A screen reader reads the strength line as the bar's value, not the bar's own scale.
    setSpokenValue(pb_strength, QString());
    la_strength = new QLabel(pa_strength);
    la_strength->setObjectName(QStringLiteral("la_strength"));
    // The empty box shows no strength, and the window keeps its layout meanwhile.
    for (QWidget* part : {static_cast<QWidget*>(pb_strength), static_cast<QWidget*>(la_strength)}) {
        QSizePolicy policy = part->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        part->setSizePolicy(policy);
    }
    strengthRow->addWidget(pb_strength, 1);
    strengthRow->addWidget(la_strength);
    la_words_run_together = new QLabel(pa_password);
    la_words_run_together->setObjectName(QStringLiteral("la_words_run_together"));
    la_words_run_together->setTextFormat(Qt::PlainText);
    la_words_run_together->setWordWrap(true);
    // As wide as the password box, however long the text in a language: it wraps instead.
    la_words_run_together->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    la_words_run_together->hide();
    la_password->setBuddy(ed_pw);
    passwordRows->addWidget(la_password);
    passwordRows->addWidget(ed_pw);
    passwordRows->addWidget(pa_strength);
    passwordRows->addWidget(la_words_run_together);
    passwordRows->addWidget(pa_buttons);

    rows->addWidget(pa_length);
    rows->addWidget(st_options);
    rows->addWidget(pa_site);
    rows->addWidget(pa_password);
    rows->addStretch(1);
    setCentralWidget(client);

    setTabOrder(bt_create, bt_clipboard);
    setTabOrder(bt_clipboard, ed_pw);
    setTabOrder(ed_pw, cb_length);
    setTabOrder(cb_length, rb_characters);
    setTabOrder(rb_characters, rb_words);
    setTabOrder(rb_words, cb_use_letters_uppercase);
    setTabOrder(cb_use_letters_uppercase, cb_use_letters_lowercase);
    setTabOrder(cb_use_letters_lowercase, cb_use_digits);
    setTabOrder(cb_use_digits, cb_use_specialcharacters);
    setTabOrder(cb_use_specialcharacters, cb_capitalize_words);
    setTabOrder(cb_capitalize_words, cb_add_digit);
    setTabOrder(cb_add_digit, ed_separator);
    setTabOrder(ed_separator, ed_site);
    setTabOrder(ed_site, bt_rules);
    setTabOrder(bt_rules, bt_clear_rules);

    connect(cb_length, &QComboBox::currentTextChanged, this, &MainWindow::CreatePW);
    for (QCheckBox* box :
         {cb_use_letters_uppercase, cb_use_letters_lowercase, cb_use_digits, cb_use_specialcharacters})
        connect(box, &QCheckBox::toggled, this, &MainWindow::CreatePW);
    connect(bt_create, &QPushButton::clicked, this, &MainWindow::CreatePW);
    connect(bt_clipboard, &QPushButton::clicked, this, &MainWindow::bt_clipboardClick);
    connect(rb_words, &QRadioButton::toggled, this, [this](bool words) {
        {
            const QScopedValueRollback hold(holdPasswords_, true);
            setWordMode(words);
        }
        passwordWanted_ = false;
        CreatePW();
    });
    // The word options of the window are the settings' own: a change goes to the settings, which
    // make the new passphrase.
    connect(cb_capitalize_words, &QCheckBox::toggled, this, [this](bool checked) {
        programObject->settings().model().ChangeCheckItem(items_.capitalizeWords, checked);
    });
    connect(cb_add_digit, &QCheckBox::toggled, this, [this](bool checked) {
        programObject->settings().model().ChangeCheckItem(items_.addDigit, checked);
    });
    connect(ed_separator, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Kept as passphrases use it: a character beyond the limit or a control character does
        // not show in the box, rather than show and be left out.
        programObject->settings().model().ChangeTextItem(items_.separator,
                                                         usableSeparator(text.toStdString()).text);
        showWordOptions();
    });
    connect(ed_pw, &QLineEdit::textEdited, this, &MainWindow::passwordEdited);
    ed_pw->installEventFilter(this);
    connect(cb_length->lineEdit(), &QLineEdit::editingFinished, this, [this] { showSizeInUse(true); });
    connect(ed_pw, &QLineEdit::textChanged, this, [this] {
        if (settingMadePassword_)
            return;
        showsMadePassword_ = false;
        madePassword_.clear();
    });
    connect(ed_site, &QLineEdit::returnPressed, this, &MainWindow::applySite);
    // A completion chosen with the mouse applies at once; chosen with Enter, the box's own
    // Enter follows and finds the site applied.
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& domain) {
                ed_site->setText(domain);
                applySite();
            });
    connect(ed_site, &QLineEdit::textEdited, this, [this] { appliedSite_.clear(); });
    connect(bt_rules, &QPushButton::clicked, this, &MainWindow::m_enter_rulesClick);
    connect(bt_clear_rules, &QPushButton::clicked, this, &MainWindow::bt_clear_rulesClick);
}

void MainWindow::buildMenu() {
    m_file = menuBar()->addMenu(QString());
    m_file->setObjectName(QStringLiteral("m_file"));
    m_create = m_file->addAction(QString(), this, &MainWindow::CreatePW);
    m_create->setObjectName(QStringLiteral("m_create"));
    m_create->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::Key_F5)});
    m_clipboard = m_file->addAction(QString(), this, &MainWindow::bt_clipboardClick);
    m_clipboard->setObjectName(QStringLiteral("m_clipboard"));
    // Ctrl+C copies the password as Clipboard does (marked secret for clipboard managers). A box
    // with selected text copies that selection itself: it takes the key first.
    m_clipboard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_file->addSeparator();
    m_history = m_file->addAction(QString(), this, &MainWindow::m_historyClick);
    m_history->setObjectName(QStringLiteral("m_history"));
    m_history->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    m_open_word_list = m_file->addAction(QString(), this, &MainWindow::m_open_word_listClick);
    m_open_word_list->setObjectName(QStringLiteral("m_open_word_list"));
    m_copy_rules = m_file->addAction(QString(), this, &MainWindow::m_copy_rulesClick);
    m_copy_rules->setObjectName(QStringLiteral("m_copy_rules"));
    m_enter_rules = m_file->addAction(QString(), this, &MainWindow::m_enter_rulesClick);
    m_enter_rules->setObjectName(QStringLiteral("m_enter_rules"));
    m_strength_target = m_file->addAction(QString(), this, &MainWindow::m_strength_targetClick);
    m_strength_target->setObjectName(QStringLiteral("m_strength_target"));
    m_divider = m_file->addSeparator();
    m_divider->setObjectName(QStringLiteral("m_divider"));
    m_close = m_file->addAction(QString(), this, &MainWindow::m_closeClick);
    m_close->setObjectName(QStringLiteral("m_close"));
    m_close->setShortcut(QKeySequence(Qt::Key_Escape));
    // Filled by the program object.
    m_settings = menuBar()->addMenu(QString());
    m_settings->setObjectName(QStringLiteral("m_settings"));
}

void MainWindow::setIdentity() {
    ProgramObject& program = *programObject;
    const ProgramIdentity& identity = kProgramIdentity;
    program.ProgID = identity.id;
    program.setProgName(std::string(identity.name));
    program.ProgNameDE = identity.nameGerman;
    program.ProgWebsites = programWebsites();
    program.ProgYear = identity.firstYear;
    program.setProgFileExtSettings(std::string(identity.settingsExtension));
    program.setLanguages(programLanguages());
    program.EnableBatchProcessor = identity.batchRuns;
    program.SettingsTabFileAssociations = identity.fileAssociationsTab;
    program.SettingsTabAutoStart = identity.autostartTab;
    program.setSettingsSaveWindowSize(identity.saveWindowSize);
    program.ImgSplashScreenEN.setFileName(QString::fromLatin1(kSplashPictureEN));
    program.ImgSplashScreenDE.setFileName(QString::fromLatin1(kSplashPictureDE));
    program.ImgHeaderEN.setFileName(QString::fromLatin1(kHeaderPictureEN));
    program.ImgHeaderDE.setFileName(QString::fromLatin1(kHeaderPictureDE));
    program.InfoThanks = {"Thanks to the translators of the Spanish and French versions",
                          "Thanks to the translators of the Polish and Russian versions",
                          "Thanks to the translators of the Chinese version"};

    connect(&program, &ProgramObject::OnSettingsSave, this, &MainWindow::settingsSave);
    connect(&program, &ProgramObject::OnSettingsLoad, this, &MainWindow::settingsLoad);
    connect(&program, &ProgramObject::OnSettingsReset, this, &MainWindow::settingsReset);
    connect(&program, &ProgramObject::OnSettingsCustomInputChange, this,
            &MainWindow::settingsCustomInputChange);
    connect(&program, &ProgramObject::OnLanguageChange, this, &MainWindow::LanguageChange);
    connect(&program, &ProgramObject::OnBatchProcess, this, &MainWindow::batchProcess);
}

void MainWindow::declareSettings() {
    items_ = declarePasswordSettings(programObject->settings().model());
}

void MainWindow::settingsSave(IniDocument& document) {
    const PasswordSwitches switches = switchesOfControls();
    document.WriteString("password", "length", switches.length);
    document.WriteBool("password", "use_words", switches.useWords);
    document.WriteString("password", "words", switches.words);
    document.WriteBool("password", "use_letters_uppercase", cb_use_letters_uppercase->isChecked());
    document.WriteBool("password", "use_letters_lowercase", cb_use_letters_lowercase->isChecked());
    document.WriteBool("password", "use_digits", cb_use_digits->isChecked());
    document.WriteBool("password", "use_specialcharacters", cb_use_specialcharacters->isChecked());
}

void MainWindow::showSwitches(const PasswordSwitches& switches) {
    setWordMode(switches.useWords);
    cb_length->setEditText(QString::fromStdString(switches.useWords ? switches.words : switches.length));
    otherModeLength_ = QString::fromStdString(switches.useWords ? switches.length : switches.words);
    for (const auto& [value, box] : {std::pair{switches.useLettersUpperCase, cb_use_letters_uppercase},
                                     std::pair{switches.useLettersLowerCase, cb_use_letters_lowercase},
                                     std::pair{switches.useDigits, cb_use_digits},
                                     std::pair{switches.useSpecialCharacters, cb_use_specialcharacters}})
        box->setChecked(value);
}

void MainWindow::settingsLoad(const IniDocument& document) {
    // Read by the same rule as a batch run; what the file lacks keeps the window's value.
    PasswordSwitches switches = switchesOfControls();
    readPasswordSwitches(document, switches);
    // Setting the length text or a box raises its change event, which asks for a new password;
    // one password is made once all of them are set.
    {
        const QScopedValueRollback hold(holdPasswords_, true);
        showSwitches(switches);
    }
    showWordOptions();
    showRulesInUse();
    if (std::exchange(passwordWanted_, false))
        CreatePW();
    dropPendingClipboardClearIfOff();
}

void MainWindow::settingsReset() {
    {
        const QScopedValueRollback hold(holdPasswords_, true);
        const PasswordSwitches defaults;
        setWordMode(false);
        cb_length->setEditText(QString::fromStdString(defaults.length));
        otherModeLength_ = QString::fromStdString(defaults.words);
        for (QCheckBox* box :
             {cb_use_letters_uppercase, cb_use_letters_lowercase, cb_use_digits, cb_use_specialcharacters})
            box->setChecked(true);
    }
    showWordOptions();
    showRulesInUse();
    if (std::exchange(passwordWanted_, false))
        CreatePW();
    dropPendingClipboardClearIfOff();
}

void MainWindow::settingsCustomInputChange(int item, const std::string& /*text*/, std::int32_t /*value*/) {
    // The character sets and the class rule change the password at once; the two other
    // options take effect at their next use.
    const PasswordSettingsItems& i = items_;
    const bool characters =
        item == i.lettersUpperCase || item == i.lettersLowerCase || item == i.digits ||
        item == i.specialCharacters || item == i.atLeastOneOfEachClass || item == i.leaveOutLookAlikes ||
        item == i.minLettersUpperCase || item == i.minLettersLowerCase || item == i.minDigits ||
        item == i.minSpecialCharacters || item == i.maxConsecutive || item == i.leaveOutCharacters;
    // The path of a word-list file is read once the user asks for a passphrase, not at every
    // keystroke while it is typed.
    const bool words = item == i.separator || item == i.capitalizeWords || item == i.addDigit ||
                       item == i.wordListEnglish || item == i.wordListGerman || item == i.wordListFromFile;
    if (words)
        showWordOptions();
    if (item == i.rules) {
        // A rules text typed in the settings window arrives complete (when the user leaves the
        // box) and goes in as one pasted into the rules entry would.
        if (importingRules_)
            return;
        showRulesInUse();
        const std::string text = passwordOptions().rules;
        if (rulesOfSetting(passwordOptions()))
            applyRulesText(text);
        else if (!wordMode())
            CreatePW();
        return;
    }
    if (item <= 255 && ((characters && !wordMode()) || (words && wordMode())))
        CreatePW();
    if (item == i.clearClipboard)
        dropPendingClipboardClearIfOff();
}

void MainWindow::FormCreate(const QStringList& arguments) {
    declareSettings();
    programObject->StartProgram(arguments);
    programObject->SetInfoDescription(7, 8, 9, 10);
    // The built-in word lists are published under a licence that asks for their authors' names.
    programObject->AddInfoCredit(kStringIdWordListCredits, QStringLiteral("Uli Fouquet"),
                                 QStringLiteral("creativecommons.org/licenses/by/3.0/"));
    // So does the list of sites' password rules (MIT licence), which the program carries too.
    programObject->AddInfoCredit(kStringIdSiteRulesCredits, QString(),
                                 QStringLiteral("opensource.org/licenses/MIT"));
    SetLanguage(programObject->Language());
    bt_create->setFocus();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The password box takes Ctrl+C for itself; without a selection it would copy nothing, so
    // the key copies the password as Clipboard does.
    if (watched == ed_pw && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) && !ed_pw->hasSelectedText()) {
        bt_clipboardClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event) {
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

void MainWindow::FormShow() {
    CreatePW();
}

PasswordSettingsItems MainWindow::passwordItems() const {
    return items_;
}

PasswordSettings MainWindow::passwordSettings() const {
    return readPasswordSettings(programObject->settings().model(), passwordItems());
}

PasswordOptions MainWindow::passwordOptions() const {
    return readPasswordOptions(programObject->settings().model(), passwordItems());
}

void MainWindow::configureGenerator(PasswordGenerator& generator, const PasswordOptions& options) const {
    configurePasswordGenerator(generator, switchesOfControls(), options);
    updateGeneratorSets(generator, programObject->settings().model(), passwordItems());
}

void MainWindow::CreatePW() {
    // A batch run shows no password while its settings load; runBatch makes its passwords and
    // reports what fails on standard error.
    if (programObject->BatchMode())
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
    const PasswordOptions options = passwordOptions();
    std::string password;
    double bits = 0;
    StrengthFigure figure = StrengthFigure::Exact;
    std::optional<double> rulesCost;
    GenerationFailure failure = GenerationFailure::None;
    if (wordMode()) {
        password = createPassphrase(options, bits, figure);
        failure = passphrase_->lastFailure();
    } else if (RulesParseResult fault;
               const std::optional<PasswordRules> rules = rulesOfSetting(options, &fault)) {
        if (!createUnderRulesSetting(*rules, password, bits, failure, rulesCost))
            return;
    } else if (!fault) {
        // A rules setting that cannot be read: the rules line says where; the password stays.
        return;
    } else if (asksForClassRules(options)) {
        // Rules that no password keeps change nothing: the message says so, the shown password
        // stays.
        if (!createUnderClassRules(password, bits, failure, rulesCost))
            return;
    } else {
        if (!generator_)
            generator_ = std::make_unique<PasswordGenerator>();
        PasswordGenerator& generator = *generator_;
        configureGenerator(generator, options);
        generator.GeneratePassword(password);
        failure = generator.lastFailure();
        if (!password.empty())
            bits = generator.EntropyBits();
    }
    madePassword_ = QString::fromStdString(password);
    {
        const QScopedValueRollback setting(settingMadePassword_, true);
        ed_pw->setText(madePassword_);
    }
    showsMadePassword_ = true;
    fitPasswordBox(wordMode() && passphrase_ ? passphrase_->LongestPassphraseCharacters()
                                             : static_cast<std::size_t>(madePassword_.size()));
    showSizeInUse(false);
    showStrength(bits, figure, rulesCost);
    reportGenerationFailure(failure);
    if (!password.empty() && options.saveCreatedPasswordsInHistory && history_)
        history_->Append(password);
}

bool MainWindow::createUnderClassRules(std::string& password, double& bits, GenerationFailure& failure,
                                       std::optional<double>& rulesCost) {
    const PasswordSettings settings = passwordSettings();
    if (!classRulesSetsFit(settings)) {
        failure = GenerationFailure::OutOfMemory;
        return true;
    }
    const PasswordSwitches switches = switchesOfControls();
    const std::int32_t length = std::min(passwordLengthOf(switches), PasswordGenerator::kMaxPasswordLength);
    // What the same classes give without the rules of the rules tab.
    PasswordGenerator free;
    configurePasswordGenerator(free, switches, settings);
    free.PasswordLength = length;
    return createUnderRules(classRulesSetup(switches, settings, length), free.EntropyBits(), password, bits,
                            failure, rulesCost);
}

bool MainWindow::createUnderRulesSetting(const PasswordRules& rules, std::string& password, double& bits,
                                         GenerationFailure& failure, std::optional<double>& rulesCost) {
    const std::int32_t wished =
        std::clamp(passwordLengthOf(switchesOfControls()), 1, PasswordGenerator::kMaxPasswordLength);
    const RuleDrawSetup setup = drawSetupOf(rules, lengthWithinRules(rules, wished));
    // The same characters, free of requirements and run limits.
    const RuleDrawSetup free{setup.pool, {}, 0, setup.length};
    return createUnderRules(setup, RuleDraw(free).entropyBits(), password, bits, failure, rulesCost);
}

bool MainWindow::createUnderRules(const RuleDrawSetup& setup, double freeBits, std::string& password,
                                  double& bits, GenerationFailure& failure,
                                  std::optional<double>& rulesCost) {
    RulePasswordGenerator generator(setup);
    if (generator.state() != RuleDraw::State::Ready) {
        // Typing a minimum raises a change at every key: one message until a password is made.
        // The flag is set first, as the message's event loop may ask for a password again.
        if (!rulesReported_) {
            rulesReported_ = true;
            ShowStandardMessage(MessageKind::Error, uiText(kStringIdNoPasswordKeepsRules));
        }
        return false;
    }
    rulesReported_ = false;
    generator.GeneratePassword(password);
    failure = generator.lastFailure();
    if (!password.empty()) {
        bits = generator.EntropyBits();
        // Rules that cost less than the line shows (a tenth of a bit) are not worth a mention.
        if (freeBits - bits >= 0.05)
            rulesCost = freeBits - bits;
    }
    return true;
}

std::string MainWindow::createPassphrase(const PasswordOptions& options, double& bits,
                                         StrengthFigure& figure) {
    if (!passphrase_)
        passphrase_ = std::make_unique<PassphraseGenerator>();
    if (const WordListRead read =
            configurePassphraseGenerator(*passphrase_, switchesOfControls(), options, wordListInUse_)) {
        reportedWordList_.clear();
    } else if (reportedWordList_ != options.wordListFile) {
        // The message's own event loop may ask for a passphrase again: it is marked as reported
        // first.
        reportedWordList_ = options.wordListFile;
        ShowStandardMessage(MessageKind::Error, wordListRefusal(options.wordListFile, read));
    }
    std::string passphrase;
    passphrase_->GeneratePassphrase(passphrase);
    bits = passphrase.empty() ? 0 : passphrase_->EntropyBits();
    figure =
        passphrase.empty() || passphrase_->EntropyIsExact() ? StrengthFigure::Exact : StrengthFigure::AtMost;
    return passphrase;
}

// The box shows the longest text of the present settings whole: a passphrase of the list's
// longest words, or a password of the length made; the window grows with it, up to the screen.
void MainWindow::fitPasswordBox(std::size_t characters) {
    const QFontMetrics metrics(ed_pw->font());
    // The box's frame, the line's own margin on either side and the cursor.
    const int frame =
        2 * ed_pw->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, ed_pw) + 2 * 2 + 1;
    const int widest =
        std::max(metrics.horizontalAdvance(QLatin1Char('W')), metrics.horizontalAdvance(QLatin1Char('m')));
    long long wanted = static_cast<long long>(characters) * widest + frame;
    if (const QScreen* shownOn = screen()) {
        // The rest of the window stays beside the box.
        const int around = width() - ed_pw->width();
        wanted = std::min<long long>(wanted, shownOn->availableGeometry().width() - std::max(around, 0) - 16);
    }
    const int width = std::max(passwordBoxBaseWidth_, static_cast<int>(std::max<long long>(wanted, 0)));
    if (width == ed_pw->minimumWidth())
        return;
    ed_pw->setMinimumWidth(width);
    fitToContent();
}

void MainWindow::showSizeInUse(bool includingTooSmall) {
    std::int32_t typed = 0;
    if (!readIntegerText(cb_length->currentText().toStdString(), typed) || typed < 1)
        return;
    std::int32_t used = 0;
    if (wordMode()) {
        used = std::min(typed, PassphraseGenerator::kMaxWords);
    } else {
        used = std::min(typed, PasswordGenerator::kMaxPasswordLength);
        if (const std::optional<PasswordRules> rules = rulesOfSetting(passwordOptions()))
            used = lengthWithinRules(*rules, used);
    }
    if (used == typed || (used > typed && !includingTooSmall))
        return;
    // The password of that size is made already.
    const QSignalBlocker quiet(cb_length);
    cb_length->setEditText(QString::number(used));
}

bool MainWindow::wordMode() const {
    return rb_words->isChecked();
}

void MainWindow::fillLengthList(bool words) {
    const QSignalBlocker quiet(cb_length);
    const QString text = cb_length->currentText();
    cb_length->clear();
    if (words) {
        for (int count = 3; count <= 12; ++count)
            cb_length->addItem(QString::number(count));
    } else {
        for (const char* item : {"6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18",
                                 "19", "20", "25", "30", "35"})
            cb_length->addItem(QString::fromLatin1(item));
    }
    cb_length->setEditText(text);
}

// The heading names the box for screen readers too, and its text field: the box would otherwise
// be read by its number.
void MainWindow::showLengthHeading() {
    const QString heading = uiText(wordMode() ? kStringIdNumberOfWords : 291);
    la_length->setText(captionKeepingKey(la_length->text(), heading));
    cb_length->setAccessibleName(heading);
    if (QLineEdit* edit = cb_length->lineEdit())
        edit->setAccessibleName(heading);
}

void MainWindow::setWordMode(bool words) {
    if (words != wordMode()) {
        const QSignalBlocker quiet(rb_words);
        (words ? rb_words : rb_characters)->setChecked(true);
    }
    if ((st_options->currentIndex() == 1) == words)
        return;
    // The length box counts characters or words; each mode keeps its own number.
    const QString shown = cb_length->currentText();
    fillLengthList(words);
    st_options->setCurrentIndex(words ? 1 : 0);
    showLengthHeading();
    giveAccessKeys(this);
    cb_length->setEditText(otherModeLength_);
    otherModeLength_ = shown;
    if (words)
        showWordOptions();
}

void MainWindow::showWordOptions() {
    const PasswordOptions options = passwordOptions();
    const QSignalBlocker quietCapitals(cb_capitalize_words);
    const QSignalBlocker quietDigit(cb_add_digit);
    cb_capitalize_words->setChecked(options.capitalizeWords);
    cb_add_digit->setChecked(options.addDigit);
    const QString separator = QString::fromStdString(options.separator);
    if (ed_separator->text() != separator) {
        const QSignalBlocker quietSeparator(ed_separator);
        ed_separator->setText(separator);
    }
}

PasswordSwitches MainWindow::switchesOfControls() const {
    PasswordSwitches switches;
    switches.useWords = wordMode();
    const std::string shown = cb_length->currentText().toStdString();
    const std::string other = otherModeLength_.toStdString();
    switches.length = switches.useWords ? other : shown;
    switches.words = switches.useWords ? shown : other;
    switches.useLettersUpperCase = cb_use_letters_uppercase->isChecked();
    switches.useLettersLowerCase = cb_use_letters_lowercase->isChecked();
    switches.useDigits = cb_use_digits->isChecked();
    switches.useSpecialCharacters = cb_use_specialcharacters->isChecked();
    return switches;
}

void MainWindow::showStrength(double bits, StrengthFigure figure, std::optional<double> rulesCost) {
    shownStrength_ = {bits, figure};
    shownRulesCost_ = rulesCost;
    if (rulesCost.has_value() != strengthLineUnderRules_)
        fitStrengthLine(rulesCost.has_value());
    const bool shown = !ed_pw->text().isEmpty();
    const bool runTogether = shown && figure == StrengthFigure::AtMost;
    if (runTogether == la_words_run_together->isHidden()) {
        la_words_run_together->setVisible(runTogether);
        fitToContent();
    }
    pb_strength->setVisible(shown);
    la_strength->setVisible(shown);
    if (!shown)
        return;
    const StrengthQuality quality = strengthQuality(bits);
    static constexpr int kQualityWords[] = {780, 781, 782, 783};
    static const QColor kQualityColours[] = {QColor(0xc6, 0x28, 0x28), QColor(0xef, 0x6c, 0x00),
                                             QColor(0x9e, 0x9d, 0x24), QColor(0x2e, 0x7d, 0x32)};
    const auto index = static_cast<std::size_t>(quality);
    pb_strength->setValue(static_cast<int>(std::min<double>(bits, kStrengthBarBits)));
    QPalette palette = pb_strength->palette();
    palette.setColor(QPalette::Highlight, kQualityColours[index]);
    pb_strength->setPalette(palette);
    static constexpr int kFigureLines[] = {kStringIdStrength, kStringIdStrengthAtMost,
                                           kStringIdStrengthEstimate};
    QString line =
        uiText(kFigureLines[static_cast<std::size_t>(figure)])
            .replace(QStringLiteral("%1"), QString::fromStdString(formatBits(bits, decimalSeparator_)))
            .replace(QStringLiteral("%2"), uiText(kQualityWords[index]));
    if (rulesCost)
        line = uiText(kStringIdStrengthUnderRules)
                   .replace(QStringLiteral("%2"),
                            QString::fromStdString(formatBits(*rulesCost, decimalSeparator_)))
                   .replace(QStringLiteral("%1"), line);
    la_strength->setText(line);
    setSpokenValue(pb_strength, line);
}

void MainWindow::passwordEdited(const QString& text) {
    // What the user typed is not what the generator made: its strength is estimated.
    showStrength(estimateStrengthBits(text.toStdString()), StrengthFigure::Estimate);
}

// The settings as a password-rules text on the clipboard: for a site's form, a bug report or
// another program. Not marked secret: it describes passwords and holds none.
void MainWindow::m_copy_rulesClick() {
    const PasswordSettings settings = passwordSettings();
    // A rules setting in force is the rules of the passwords, as written.
    if (rulesOfSetting(settings)) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(settings.rules));
        return;
    }
    if (!classRulesSetsFit(settings)) {
        ShowStandardMessage(MessageKind::Error, uiText(kStringIdSetsTooLarge));
        return;
    }
    const PasswordSwitches switches = switchesOfControls();
    const std::int32_t length =
        std::clamp(passwordLengthOf(switches), 1, PasswordGenerator::kMaxPasswordLength);
    const std::string rules = formatPasswordRules(rulesOfClassSettings(switches, settings, length));
    QGuiApplication::clipboard()->setText(QString::fromStdString(rules));
}

namespace {

// Where a rules text cannot be read, in the user's words: the position and the text from there.
QString rulesFaultText(const std::string& text, const RulesParseResult& fault) {
    constexpr qsizetype kShown = 24;
    QString rest = QString::fromStdString(text.substr(std::min(fault.position, text.size())));
    if (rest.size() > kShown)
        rest = rest.left(kShown) + QStringLiteral("…");
    return uiText(kStringIdRulesUnreadable)
        .replace(QStringLiteral("%1"), QString::number(fault.column))
        .replace(QStringLiteral("%2"), rest);
}

} // namespace

void MainWindow::showRulesInUse() {
    const std::string text = passwordOptions().rules;
    RulesParseResult fault;
    const bool inForce = rulesOfSetting(passwordOptions(), &fault).has_value();
    const bool shown = inForce || !fault;
    // The classes do not apply while rules stand for them.
    pa_used_characters->setEnabled(!inForce);
    if (!shown) {
        if (!pa_rules_in_use->isHidden()) {
            pa_rules_in_use->hide();
            fitToContent();
        }
        return;
    }
    const QString line =
        inForce ? uiText(kStringIdRulesInUse).replace(QStringLiteral("%1"), QString::fromStdString(text))
                : rulesFaultText(text, fault);
    // One line as wide as the site row; the whole text in the tip and for screen readers.
    const int width =
        std::max(ed_site->width(), ed_pw->minimumWidth() - bt_clear_rules->sizeHint().width() - 8);
    la_rules_in_use->setText(la_rules_in_use->fontMetrics().elidedText(line, Qt::ElideRight, width));
    la_rules_in_use->setToolTip(line);
    la_rules_in_use->setAccessibleName(line);
    QPalette palette = la_rules_in_use->palette();
    palette.setColor(QPalette::WindowText,
                     inForce ? QWidget::palette().color(QPalette::WindowText) : QColor(0xC6, 0x28, 0x28));
    la_rules_in_use->setPalette(palette);
    if (pa_rules_in_use->isHidden()) {
        pa_rules_in_use->show();
        fitToContent();
    }
}

bool MainWindow::applyRulesText(const std::string& text) {
    PasswordRules rules;
    const RulesParseResult read = parsePasswordRules(text, rules);
    if (!read) {
        ShowStandardMessage(MessageKind::Error, rulesFaultText(text, read));
        return false;
    }
    PasswordSwitches switches = switchesOfControls();
    PasswordSettings settings = passwordSettings();
    const RulesImported imported = importPasswordRules(rules, text, switches, settings);
    const std::int32_t length = passwordLengthOf(switches);
    // Rules that no password keeps change nothing.
    const bool drawable =
        imported == RulesImported::AsClasses
            ? !asksForClassRules(settings) ||
                  (classRulesSetsFit(settings) &&
                   RuleDraw(classRulesSetup(switches, settings, length)).state() == RuleDraw::State::Ready)
            : RuleDraw(drawSetupOf(rules, length)).state() == RuleDraw::State::Ready;
    if (!drawable) {
        ShowStandardMessage(MessageKind::Error, uiText(kStringIdNoPasswordKeepsRules));
        return false;
    }
    SettingsModel& model = programObject->settings().model();
    {
        const QScopedValueRollback hold(holdPasswords_, true);
        const QScopedValueRollback importing(importingRules_, true);
        showSwitches(switches);
        for (const auto& [item, value] : {std::pair{items_.lettersUpperCase, &settings.lettersUpperCase},
                                          std::pair{items_.lettersLowerCase, &settings.lettersLowerCase},
                                          std::pair{items_.digits, &settings.digits},
                                          std::pair{items_.specialCharacters, &settings.specialCharacters},
                                          std::pair{items_.leaveOutCharacters, &settings.leaveOutCharacters},
                                          std::pair{items_.rules, &settings.rules}}) {
            if (model.GetItemTextView(item, {}) != *value)
                model.ChangeTextItem(item, *value);
        }
        for (const auto& [item, value] :
             {std::pair{items_.minLettersUpperCase, settings.minLettersUpperCase},
              std::pair{items_.minLettersLowerCase, settings.minLettersLowerCase},
              std::pair{items_.minDigits, settings.minDigits},
              std::pair{items_.minSpecialCharacters, settings.minSpecialCharacters},
              std::pair{items_.maxConsecutive, settings.maxConsecutive}})
            model.ChangeTextItem(item, std::to_string(value));
        model.ChangeCheckItem(items_.atLeastOneOfEachClass, settings.atLeastOneOfEachCharacterClass);
    }
    programObject->settings().RefreshDialogControls();
    showRulesInUse();
    rulesReported_ = false;
    passwordWanted_ = false;
    CreatePW();
    return true;
}

void MainWindow::m_enter_rulesClick() {
    QString text = QString::fromStdString(passwordOptions().rules);
    for (;;) {
        const QString answer = InputText(uiText(kStringIdEnterRules), uiText(kStringIdEnterRulesPrompt),
                                         uiText(kStringIdOk), false, text, uiText(kStringIdCancel));
        if (isCancelled(answer))
            return;
        const std::string rules = answer.trimmed().toStdString();
        if (rules.empty()) {
            bt_clear_rulesClick();
            return;
        }
        // A text that cannot be used is offered again, to be mended.
        if (applyRulesText(rules)) {
            // Rules of one's own are no site's.
            ed_site->clear();
            appliedSite_.clear();
            return;
        }
        text = answer;
    }
}

void MainWindow::applySite() {
    const QString typed = ed_site->text().trimmed();
    if (typed.isEmpty() || typed == appliedSite_)
        return;
    const std::optional<SiteRules> site = findSiteRules(typed.toStdString());
    if (!site) {
        ShowStandardMessage(MessageKind::Error,
                            uiText(kStringIdNoRulesForSite).replace(QStringLiteral("%1"), typed));
        return;
    }
    appliedSite_ = typed;
    if (!applyRulesText(std::string(site->rules)))
        appliedSite_.clear();
}

void MainWindow::bt_clear_rulesClick() {
    programObject->settings().model().ChangeTextItem(items_.rules, "");
    programObject->settings().RefreshDialogControls();
    ed_site->clear();
    appliedSite_.clear();
}

void MainWindow::m_strength_targetClick() {
    const bool words = wordMode();
    QString text = QStringLiteral("80");
    std::int32_t bits = 0;
    for (;;) {
        const QString answer =
            InputText(uiText(kStringIdStrengthTarget), uiText(kStringIdStrengthTargetPrompt),
                      uiText(kStringIdOk), false, text, uiText(kStringIdCancel));
        if (isCancelled(answer))
            return;
        if (readIntegerText(answer.trimmed().toStdString(), bits) && bits >= 1 &&
            static_cast<std::uint32_t>(bits) <= kMaxTargetBits)
            break;
        ShowStandardMessage(MessageKind::Error,
                            uiText(kStringIdWholeNumberFromTo)
                                .replace(QStringLiteral("%1"), QStringLiteral("1"))
                                .replace(QStringLiteral("%2"), QString::number(kMaxTargetBits)));
        text = answer;
    }
    const PasswordSwitches switches = switchesOfControls();
    std::optional<std::int32_t> size;
    std::int32_t last = PasswordGenerator::kMaxPasswordLength;
    if (words) {
        if (!passphrase_)
            passphrase_ = std::make_unique<PassphraseGenerator>();
        if (!configurePassphraseGenerator(*passphrase_, switches, passwordOptions(), wordListInUse_)) {
            CreatePW(); // says why the word list cannot be used
            return;
        }
        last = PassphraseGenerator::kMaxWords;
        PassphraseGenerator& generator = *passphrase_;
        size = smallestSizeReaching(bits, 1, last, [&generator](std::int32_t count) {
            generator.WordCount = count;
            return generator.EntropyBits();
        });
        // A figure that is only an upper bound promises nothing about the target.
        if (size) {
            generator.WordCount = *size;
            if (!generator.EntropyIsExact()) {
                ShowStandardMessage(
                    MessageKind::Error,
                    uiText(kStringIdNoWordCountSure).replace(QStringLiteral("%1"), QString::number(bits)));
                return;
            }
        }
    } else {
        const PasswordSettings settings = passwordSettings();
        std::int32_t first = 1;
        if (const std::optional<PasswordRules> rules = rulesOfSetting(settings)) {
            first = lengthWithinRules(*rules, first);
            last = lengthWithinRules(*rules, last);
        }
        size = smallestSizeReaching(bits, first, last, [&](std::int32_t length) {
            return passwordBitsAt(switches, settings, length);
        });
    }
    if (!size) {
        ShowStandardMessage(MessageKind::Error, uiText(kStringIdNoLengthReaches)
                                                    .replace(QStringLiteral("%1"), QString::number(last))
                                                    .replace(QStringLiteral("%2"), QString::number(bits)));
        return;
    }
    cb_length->setEditText(QString::number(*size));
}

void MainWindow::m_open_word_listClick() {
    SaveFileRequest request;
    request.title = uiText(kStringIdOpenWordList);
    request.filter = uiText(463) + QStringLiteral(" (*.txt);;*");
    request.directory = documentsFolder();
    const QString path = askOpenFileName(this, request);
    if (path.isEmpty())
        return;
    WordList words;
    if (const WordListRead read = readWordListFile(path.toStdString(), words); !read) {
        ShowStandardMessage(MessageKind::Error, wordListRefusal(path.toStdString(), read));
        return;
    }
    // The words read here are the ones used: a list of millions is read once, not again for the
    // passphrase.
    if (!passphrase_)
        passphrase_ = std::make_unique<PassphraseGenerator>();
    passphrase_->UseWords(std::move(words));
    wordListInUse_ = {true, WordListChoice::File, path.toStdString()};
    SettingsModel& model = programObject->settings().model();
    {
        // One passphrase from the new list, in word mode.
        const QScopedValueRollback hold(holdPasswords_, true);
        model.ChangeTextItem(items_.wordListFile, path.toStdString());
        model.ChangeCheckItem(items_.wordListFromFile, true);
        setWordMode(true);
    }
    passwordWanted_ = false;
    CreatePW();
}

void MainWindow::reportGenerationFailure(GenerationFailure failure) {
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

void MainWindow::bt_clipboardClick() {
    if (ed_pw->text().isEmpty() || passwordOptions().createNewPasswordForClipboard)
        CreatePW();
    const QString password = showsMadePassword_ ? madePassword_ : ed_pw->text();
    QGuiApplication::clipboard()->setMimeData(secretClipboardData(password));
    // Each copy starts the wait anew; an empty text leaves nothing secret behind.
    clipboardClearTimer_->stop();
    copiedPassword_.clear();
    if (passwordOptions().clearClipboardAfter30Seconds && !password.isEmpty()) {
        copiedPassword_ = password;
        clipboardClearTimer_->start(clipboardClearDelay);
    }
}

void MainWindow::setClipboardClearDelayForTests(std::chrono::milliseconds delay) {
    clipboardClearDelay = delay;
}

void MainWindow::clearClipboardIfStillOurs() {
    // Whatever the user or another program copied since then stays.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->text() == copiedPassword_)
        clipboard->clear();
    copiedPassword_.clear();
}

void MainWindow::clearPendingClipboardNow() {
    if (!clipboardClearTimer_->isActive())
        return;
    clipboardClearTimer_->stop();
    clearClipboardIfStillOurs();
}

void MainWindow::dropPendingClipboardClearIfOff() {
    if (passwordOptions().clearClipboardAfter30Seconds)
        return;
    clipboardClearTimer_->stop();
    copiedPassword_.clear();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // Once the program ends, nobody is left to clear the password later.
    if (event->isAccepted())
        clearPendingClipboardNow();
}

void MainWindow::m_historyClick() {
    if (history_)
        history_->showBeside(this);
}

void MainWindow::m_closeClick() {
    close();
}

void MainWindow::SetLanguage(int code) {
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
    showLengthHeading();
    la_charclasses->setText(uiText(764));
    rb_characters->setText(uiText(776));
    rb_words->setText(uiText(777));
    la_word_options->setText(uiText(795));
    cb_capitalize_words->setText(uiText(787));
    cb_add_digit->setText(uiText(788));
    la_separator->setText(uiText(786));
    pb_strength->setAccessibleName(uiText(796));
    ed_pw->setAccessibleName(uiText(762));
    m_open_word_list->setText(uiText(kStringIdOpenWordList) + QStringLiteral("..."));
    m_copy_rules->setText(uiText(kStringIdCopyRules));
    m_enter_rules->setText(uiText(kStringIdEnterRules) + QStringLiteral("..."));
    m_strength_target->setText(uiText(kStringIdStrengthTarget) + QStringLiteral("..."));
    la_site->setText(uiText(kStringIdSiteHeading));
    bt_rules->setText(uiText(kStringIdEnterRules) + QStringLiteral("..."));
    bt_clear_rules->setText(uiText(kStringIdClearRules));
    showRulesInUse();
    decimalSeparator_ =
        QLocale(QString::fromStdString(LanguageIsoCode(code, false))).decimalPoint().toStdString();
    cb_use_letters_uppercase->setText(uiText(349) + open + QStringLiteral("A-Z") + close);
    cb_use_letters_lowercase->setText(uiText(350) + open + QStringLiteral("a-z") + close);
    cb_use_digits->setText(uiText(311) + open + QStringLiteral("0-9") + close);
    cb_use_specialcharacters->setText(uiText(351) + open + QStringLiteral("!?%$+") + close);
    la_password->setText(uiText(762));
    la_words_run_together->setText(uiText(kStringIdWordsRunTogether));
    fitStrengthLine(shownRulesCost_.has_value());
    showStrength(shownStrength_.first, shownStrength_.second, shownRulesCost_);
    giveAccessKeys(this);
}

// The strength line in the language's words and number form, as wide as its widest text, so
// that the window's size does not depend on the figure shown; wider while the rules of the
// settings add what they cost.
void MainWindow::fitStrengthLine(bool underRules) {
    strengthLineUnderRules_ = underRules;
    const QFontMetrics metrics(la_strength->font());
    const QString number =
        QStringLiteral("88888") + QString::fromStdString(decimalSeparator_) + QStringLiteral("8");
    QString widest;
    for (const int line : {kStringIdStrength, kStringIdStrengthAtMost, kStringIdStrengthEstimate}) {
        for (const int word : {780, 781, 782, 783}) {
            QString text = uiText(line)
                               .replace(QStringLiteral("%1"), number)
                               .replace(QStringLiteral("%2"), uiText(word));
            if (underRules)
                text = uiText(kStringIdStrengthUnderRules)
                           .replace(QStringLiteral("%2"), number)
                           .replace(QStringLiteral("%1"), text);
            if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest))
                widest = text;
        }
    }
    la_strength->setFixedWidth(metrics.horizontalAdvance(widest) + 2);
    // Measured with that text, so that the height does not depend on the figure either.
    la_strength->setText(widest);
    fitToContent();
}

void MainWindow::LanguageChange(int code) {
    SetLanguage(code);
    if (history_)
        history_->SetLanguage(code);
}

void MainWindow::fitToContent() {
    // The frame is not resizable: it takes the size its content asks for in the current
    // language, and never less than the design minimum.
    // New captions reach the panels' size hints only one level per round of the event loop, so
    // after a language switch the window would be measured with the old language's sizes: every
    // panel and control is measured afresh, as on a start in this language.
    const QList<QWidget*> controls = centralWidget()->findChildren<QWidget*>();
    for (QWidget* control : controls)
        control->updateGeometry();
    // Layouts inside layouts (the length row, the word options) and the page of the options
    // that is not shown keep their old measure until asked afresh.
    const QList<QLayout*> layouts = centralWidget()->findChildren<QLayout*>();
    for (QLayout* layout : layouts)
        layout->invalidate();
    centralWidget()->updateGeometry();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(sizeHint());
}

void MainWindow::attachHistory(std::unique_ptr<HistoryDialog> history) {
    history_ = std::move(history);
}

HistoryDialog* MainWindow::history() const {
    return history_.get();
}

void MainWindow::batchProcess(const QStringList& files, const QStringList& folders,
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

int MainWindow::runBatch() {
    // Reported before anything is printed, so that a script never reads passwords made from
    // other settings than it named.
    const QStringList& notLoaded = programObject->settingsFilesNotLoaded();
    if (!notLoaded.isEmpty())
        return reportError(stderr, unreadableSettingsFileMessage(notLoaded.front().toStdString()),
                           kExitUsageError);
    if (!batchError_.empty())
        return reportError(stderr, batchError_, kExitUsageError);
    // A batch run reads no start file, so the sets come from the settings files of the command
    // line; the last one named is the one in force last.
    std::string settingsFile;
    const QString extension = QString::fromStdString(programObject->ProgFileExtSettings());
    for (const std::string& argument : programObject->settings().model().CommandLine) {
        if (QFileInfo(QString::fromStdString(argument)).suffix().compare(extension, Qt::CaseInsensitive) == 0)
            settingsFile = argument;
    }
    return runBatchRequest(batchRequest_, switchesOfControls(), passwordSettings(), settingsFile, stdout,
                           stderr);
}

std::unique_ptr<MainWindow> createMainWindows(const QStringList& arguments) {
    auto window = std::make_unique<MainWindow>(arguments);
    window->attachHistory(std::make_unique<HistoryDialog>(window->programObject->Language()));
    return window;
}

int reportNoSecureRandom() {
    // Neither a window nor the program object exists yet; the language is chosen as the
    // program object chooses it at start.
    const SystemLanguage system = systemLanguage();
    const int language = chooseStartLanguageNumber(readStoredLanguage(std::string(kProgramIdentity.name)),
                                                   system.identifier, system.fallback, programLanguages());
    LoadLanguage(language);
    applyToolkitLanguage(language);
    ShowStandardMessage(MessageKind::Error, uiText(kStringIdNoSecureRandom));
    return kExitFailure;
}

} // namespace quillarc
