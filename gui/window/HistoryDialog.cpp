/*
 * Builds the window that collects created passwords in an editable list, and writes that list to a
 * file on request. The constructor creates and connects the controls, then runs FormCreate, which
 * fills in the captions and fits the list's font to the heading. The text box is the only store:
 * Append adds to its end, the clear button empties it, and saving reads back whatever it holds,
 * the user's edits included. Closing only hides the window, so a later showBeside brings the same
 * list back.
 */
#include "gui/window/HistoryDialog.h"

#include "core/text/AtomicFile.h"
#include "core/text/TextFiles.h"
#include "core/text/Utf8Path.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/FixedPitchFont.h"
#include "gui/widgets/ModalSeam.h"
#include "gui/widgets/UiText.h"
#include "gui/widgets/WindowAccessKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>
#include <system_error>

namespace quillarc {

namespace {

// The order is the preference: with both "Courier New" and "Menlo" installed, "Courier New" is
// taken.
constexpr const char* kHistoryFonts[] = {"Consolas",
                                         "Lucida Console",
                                         "Courier New",
                                         "Menlo",
                                         "Andale Mono",
                                         "Courier 10 Pitch",
                                         "Courier 10 Pitch BT",
                                         "Courier 10 Pitch BT Roman",
                                         "Liberation Mono",
                                         "FreeMono",
                                         "Courier"};

const QString kBlankLine = QStringLiteral("\r\n\r\n");

} // namespace

// Family and size are settled separately: first the family, then the size by measuring. If even
// 400 points stay below referenceHeight, the font is returned at 400; a reference of zero or less
// gives 1 point.
QFont chooseHistoryFont(int referenceHeight, const QStringList& installedFamilies) {
    // A bare system has none of the preferred families; the list then takes the system's
    // fixed-pitch font, as the password box does.
    QFont font = fixedPitchFont();
    for (const char* name : kHistoryFonts) {
        const QString family = QString::fromLatin1(name);
        if (installedFamilies.contains(family, Qt::CaseInsensitive)) {
            font = QFont(family);
            break;
        }
    }
    // Counting up from 1 point; 400 points is far beyond any label a screen shows.
    for (int size = 1; size <= 400; ++size) {
        // If 8, 9 and 10 points measured 13, 15 and 16 pixels, a reference of 15 would stop the
        // loop at 9.
        font.setPointSize(size);
        if (QFontMetrics(font).height() >= referenceHeight)
            break;
    }
    return font;
}

std::string historyFileText(const QString& boxText) {
#ifdef _WIN32
    QString text = boxText;
    // "a\nb\n" becomes "a\r\nb\r\n". The input must hold bare line feeds, as toPlainText() returns
    // them; a "\r\n" already there would turn into "\r\r\n".
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toStdString();
#else
    return boxText.toStdString();
#endif
}

HistoryDialog::HistoryDialog(int language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("dialog_history"));
    setModal(false);
    // Closing the main window ends the program even while this window is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(360, 386);
    setMinimumSize(360, 200);

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    la_history = new QLabel(this);
    la_history->setObjectName(QStringLiteral("la_history"));
    QFont bold = la_history->font();
    bold.setBold(true);
    // font() gives a copy, so the bold one has to be set back. FormCreate measures this bold font,
    // so it must be in place before that call.
    la_history->setFont(bold);
    la_history->setContentsMargins(12, 12, 10, 8);

    m_history = new QPlainTextEdit(this);
    m_history->setObjectName(QStringLiteral("m_history"));
    // A long password stays on one line and scrolls sideways, so a visible line break is a real
    // one.
    m_history->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_history->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_history->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(12, 0, 12, 0);
    middle->addWidget(m_history);

    pa_footer = new QWidget(this);
    pa_footer->setObjectName(QStringLiteral("pa_footer"));
    auto* footer = new QHBoxLayout(pa_footer);
    footer->setContentsMargins(12, 8, 12, 12);
    footer->setSpacing(7);
    bt_clear = new QPushButton(pa_footer);
    bt_clear->setObjectName(QStringLiteral("bt_clear"));
    bt_save = new QPushButton(pa_footer);
    bt_save->setObjectName(QStringLiteral("bt_save"));
    bt_close = new QPushButton(pa_footer);
    bt_close->setObjectName(QStringLiteral("bt_close"));
    for (QPushButton* button : {bt_clear, bt_save, bt_close}) {
        button->setMinimumWidth(85);
        // Enter in the list starts a new line; it must not press a button.
        button->setAutoDefault(false);
    }
    footer->addWidget(bt_clear);
    footer->addWidget(bt_save);
    footer->addStretch(1);
    footer->addWidget(bt_close);

    // The buddy must be set before FormCreate runs: giveAccessKeys() gives keys only to labels
    // tied to a control.
    la_history->setBuddy(m_history);
    rows->addWidget(la_history);
    // The stretch of 1 gives extra height to the list; heading and footer keep theirs.
    rows->addLayout(middle, 1);
    rows->addWidget(pa_footer);

    connect(bt_clear, &QPushButton::clicked, this, &HistoryDialog::bt_clearClick);
    connect(bt_save, &QPushButton::clicked, this, &HistoryDialog::bt_saveClick);
    connect(bt_close, &QPushButton::clicked, this, &HistoryDialog::bt_closeClick);

    // Last, because it sets texts and fonts on the controls made above.
    FormCreate(language);
}

// The list's font is chosen only here; a later SetLanguage changes captions and leaves the font
// alone.
void HistoryDialog::FormCreate(int language) {
    SetLanguage(language);
    const int reference = QFontMetrics(la_history->font()).height();
    m_history->setFont(chooseHistoryFont(reference, QFontDatabase::families()));
}

void HistoryDialog::SetLanguage(int /*code*/) {
    setWindowTitle(uiText(18));
    la_history->setText(uiText(768));
    m_history->setAccessibleName(uiText(768));
    bt_clear->setText(uiText(40));
    bt_save->setText(uiText(154) + QStringLiteral("..."));
    bt_close->setText(uiText(173));
    // After all the captions are set, since keys are computed from the shown texts and setText()
    // replaces a caption together with its key.
    giveAccessKeys(this);
}

void HistoryDialog::Append(const std::string& password) {
    // A cursor of its own, so the insertion neither replaces text the user has selected nor lands
    // where the user is typing.
    QTextCursor cursor(m_history->document());
    cursor.movePosition(QTextCursor::End);
    // Every password ends its line, so the next one starts on a line of its own even
    // when the user typed into the list.
    const QString text = m_history->toPlainText();
    // Appending "xyz" to an empty list gives "xyz\n"; after a typed "abc" without a line break it
    // gives "abc\nxyz\n".
    QString line = QString::fromStdString(password) + QLatin1Char('\n');
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        line.prepend(QLatin1Char('\n'));
    cursor.insertText(line);
}

void HistoryDialog::showBeside(QWidget* mainWindow) {
    // Only a hidden window is centred, so one already open stays where the user moved it. With the
    // main window's centre at (500, 400), a 360 by 386 window goes to (320, 207).
    if (!isVisible() && mainWindow != nullptr)
        move(mainWindow->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    // For a window already open show() changes nothing; these two calls bring it forward and ask
    // for the focus.
    raise();
    activateWindow();
}

void HistoryDialog::bt_clearClick() {
    // This also empties the box's undo history, so Ctrl+Z does not bring the passwords back.
    m_history->clear();
}

void HistoryDialog::bt_closeClick() {
    close();
}

// Leaves without a message when the user cancels, declines to overwrite, or the file is written;
// only a failed write is reported.
void HistoryDialog::bt_saveClick() {
    const QString extension = QStringLiteral("txt");
    SaveFileRequest request;
    request.title = uiText(155) + QLatin1Char(' ') + uiText(462);
    request.fileName = uiText(763);
    request.filter = uiText(463) + QStringLiteral(" (*.") + extension + QLatin1Char(')');
    request.defaultSuffix = extension;
    request.directory = documentsFolder();

    const QString path = askSaveFileName(this, request);
    if (path.isEmpty())
        return;
    const QString shownPath = QDir::toNativeSeparators(path);

    // Remembered before writing, because it decides both whether to ask about overwriting and
    // which failure message fits.
    const bool existed = QFileInfo::exists(path);
    if (existed && !AskYesNo(uiText(2), uiText(117) + kBlankLine + shownPath + kBlankLine + uiText(118),
                             uiText(144), true, uiText(145)))
        return;

    // The new text replaces the old file in one step, so a failed save never loses it. A list
    // of passwords is for its owner's eyes only, whatever file or link stood there before.
    const std::string bytes = encodeText(historyFileText(m_history->toPlainText()), kCpUtf8, false);
    std::error_code error;
    // True means the file is written. The reason in error is not shown to the user.
    if (writeSecretFileAtomically(utf8Path(path.toStdString()), bytes, error))
        return;
    if (existed)
        ShowStandardMessage(MessageKind::Error,
                            uiText(127) + kBlankLine + shownPath + kBlankLine + uiText(129));
    else
        ShowStandardMessage(MessageKind::Error, uiText(112) + kBlankLine + shownPath);
}

} // namespace quillarc
