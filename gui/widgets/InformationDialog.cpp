/*
 * Shows a modeless six-page information window whose text comes from string IDs, built-in
 * translations and data that the program supplies through fields and callbacks. ShowDialog raises
 * a window that is already open; otherwise buildWindow creates the empty widgets, setTexts fills
 * them, and only then is the window placed on the screen. A language change runs setTexts again on
 * the same widgets. The steps share no widget pointers except window_: each finds its widgets by
 * object names made from a prefix and the page ID, so these names must stay the same in all of
 * them.
 */
#include "gui/widgets/InformationDialog.h"

#include "gui/widgets/MarkupPanel.h"
#include "gui/widgets/ProgramAccessibility.h"
#include "gui/widgets/StretchImage.h"
#include "gui/widgets/UiText.h"
#include "gui/widgets/WindowAccessKeys.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace quillarc {

namespace {

// The initial language_ of 0 matches none of these codes, so pick gives English until setLanguage
// is called.
constexpr int kLanguageGermanCode = 1;
constexpr int kLanguageSpanishCode = 4;
constexpr int kLanguageFrenchCode = 6;

// Position i belongs to page 5000 + i, so page 5003 takes caption 673. The array size rejects an
// entry too many, but a missing one would silently become ID 0.
constexpr int kCaptionIds[kInfoPageCount] = {640, 670, 641, 673, 674, 676};
// Red sits in the lowest byte, as MarkupPanel reads it: 0xB57254 is red 84, green 114, blue 181.
constexpr quint32 kLinkColor = 0xB57254;
constexpr quint32 kTransparentColor = 0xFF00FF;
// The height is final; setTexts may raise the width for long captions but never goes below this
// one.
constexpr QSize kMinimumSize(660, 550);
// Space around the tabs: top 10, left and right 5, bottom 5.
constexpr QMargins kTabsMargins(5, 10, 5, 5);

// Texts that the pages choose by language themselves: German, Spanish, French, English
// for every other language.
struct Localized {
    // The tables below fill these fields by position. Two languages swapped in a table still
    // compile, so keep the order German, Spanish, French, English.
    const char* de;
    const char* es;
    const char* fr;
    const char* en;
};

QString pick(int language, const Localized& text) {
    switch (language) {
    case kLanguageGermanCode:
        return QString::fromUtf8(text.de);
    case kLanguageSpanishCode:
        return QString::fromUtf8(text.es);
    case kLanguageFrenchCode:
        return QString::fromUtf8(text.fr);
    default:
        return QString::fromUtf8(text.en);
    }
}

constexpr Localized kSoftwareHeading = {"Software", "Software", "Logiciels", "Software"};
constexpr Localized kSoftwareIntro = {
    "Ein Klick auf ein Symbol unten öffnet die Webseite des Programms. Wenn Sie die Maus über ein "
    "Symbol bewegen, wird die Adresse angezeigt.",
    "Haga clic en un icono de abajo para abrir la página web del programa. Si mueve el ratón sobre "
    "un icono, se muestra la dirección.",
    "Cliquez sur une icône ci-dessous pour ouvrir la page web du programme. En passant la souris "
    "sur une icône, vous voyez son adresse.",
    "Click an icon below to open the program's web page. Move the mouse over an icon to see the "
    "address."};
constexpr Localized kOverview = {"Alle Programme im Überblick", "Todos los programas de un vistazo",
                                 "Tous les logiciels en un coup d'œil", "All programs at a glance"};
constexpr Localized kDesktopHeading = {
    "Individuelle Software für Windows, macOS und Linux", "Software a medida para Windows, macOS y Linux",
    "Logiciels sur mesure pour Windows, macOS et Linux", "Custom Software for Windows, macOS and Linux"};
constexpr Localized kDesktopText = {
    "Wir entwickeln Programme, die genau auf Ihre Aufgabe zugeschnitten sind, für alle großen "
    "Desktop-Systeme.",
    "Desarrollamos programas hechos exactamente para su tarea, para todos los grandes sistemas de "
    "escritorio.",
    "Nous développons des logiciels faits exactement pour votre tâche, pour tous les grands systèmes "
    "de bureau.",
    "We develop programs made exactly for your task, for all major desktop systems."};
constexpr Localized kWebHeading = {"Webanwendungen und Webdesign", "Aplicaciones web y diseño web",
                                   "Applications web et conception de sites",
                                   "Web Applications and Web Design"};
constexpr Localized kWebText = {
    "Von der kleinen Webseite bis zur umfangreichen Webanwendung: wir planen, gestalten und "
    "programmieren Ihren Auftritt im Netz.",
    "Desde una pequeña página hasta una aplicación web completa: planificamos, diseñamos y "
    "programamos su presencia en la red.",
    "Du petit site à l'application web complète : nous concevons, mettons en forme et programmons "
    "votre présence en ligne.",
    "From a small web site to a full web application: we plan, design and program your presence on "
    "the web."};
constexpr Localized kAdaptHeading = {"Anpassung bestehender Software", "Adaptación de software existente",
                                     "Adaptation de logiciels existants", "Adapting Existing Software"};
constexpr Localized kAdaptText = {
    "Fehlt Ihnen in einem unserer Programme eine Funktion? Wir passen es an Ihre Arbeitsweise an.",
    "¿Le falta una función en uno de nuestros programas? Lo adaptamos a su forma de trabajar.",
    "Il manque une fonction à l'un de nos logiciels ? Nous l'adaptons à votre façon de travailler.",
    "Is one of our programs missing a function you need? We adapt it to the way you work."};
// Not shown as text: these are picture names for an img tag. The panel looks pictures up by base
// name, without folder or extension.
constexpr Localized kDonationPicture = {"donate_de", "donate_es", "donate_fr", "donate_en"};

// Bold ends before the break, so the text that a caller appends starts in normal weight.
QString heading(const QString& text) {
    return QStringLiteral("<b>") + text + QStringLiteral("</b><p2>");
}

// The address serves twice, as the target of the link and as its visible text.
QString link(const QString& address) {
    return QStringLiteral("<a=") + address + QLatin1Char('>') + address + QStringLiteral("</a>");
}

// Accepts 5000 to 5005; 5006 is the first ID past the end.
bool isPage(int pageId) {
    return pageId >= kInfoFirstPage && pageId < kInfoFirstPage + kInfoPageCount;
}

// Gives names such as "sb5002" for the scroll box, "hp5002" for the markup panel and "tab5002" for
// the tab page. A changed prefix must change wherever the widget is looked up.
QString pageName(const char* kind, int pageId) {
    return QString::fromLatin1(kind) + QString::number(pageId);
}

} // namespace

InformationDialog::InformationDialog(QObject* owner) : QObject(owner) {}

// The window has no parent that would free it. If the user has closed it already, the guarded
// pointer is null and the delete does nothing.
InformationDialog::~InformationDialog() {
    delete window_.data();
}

// The new code is stored first because setTexts reads it. An unchanged language is not filtered
// out, so the call also refreshes an open window after fields such as Credits have changed.
void InformationDialog::setLanguage(int language) {
    language_ = language;
    if (window_)
        setTexts();
}

// Needs no window, only the fields and the callback. An ID outside the six pages gives an empty
// string.
QString InformationDialog::pageMarkup(int pageId) const {
    // Fetched on each call, also for pages that use none of it, so one run of setTexts calls the
    // function six times. Without a function the lists and addresses are empty.
    const InfoMakerPages maker = OnFetchMakerPages ? OnFetchMakerPages(language_) : InfoMakerPages{};
    QString text;
    switch (pageId) {
    case 5000:
        // The heading for the help texts is left out together with them, so the page then starts
        // with the heading 693.
        if (!HelpTexts.empty()) {
            text += heading(uiText(640));
            for (const int id : HelpTexts)
                text += uiText(id) + QStringLiteral("<p>");
        }
        text += heading(uiText(693)) + uiText(694) + QStringLiteral("<p>") + uiText(695);
        break;
    case 5001:
        text += heading(uiText(696)) + uiText(697) + QStringLiteral("<p>") + uiText(698) +
                QStringLiteral("<p>") + uiText(699);
        break;
    case 5002:
        text += heading(pick(language_, kSoftwareHeading)) + pick(language_, kSoftwareIntro) +
                QStringLiteral("<p>");
        for (const InfoCatalogueItem& item : maker.software) {
            // The running program is not advertised to its own users.
            if (item.address.compare(maker.ownProgramAddress, Qt::CaseInsensitive) == 0)
                continue;
            // The icon starts at 0 and the text beside it at 55, which leaves 23 pixels next to an
            // icon 32 wide. The height is remembered before the icon and restored after it, so
            // that the name starts level with the entry and not below its picture.
            text += QStringLiteral("<setstartx=0><remy><movey=3><hint=") + item.address +
                    QStringLiteral("><a=") + item.address + QStringLiteral("><img=") + item.icon +
                    QStringLiteral("></a></hint><setremy><setstartx=55><b>") + item.name +
                    QStringLiteral("</b><br>") + item.description + QStringLiteral("<p>");
        }
        // The last entry left the start at 55; without this reset the closing line would be
        // indented as well.
        text += QStringLiteral("<setstartx=0>") + pick(language_, kOverview) + QStringLiteral(": ") +
                link(maker.softwareOverview);
        break;
    case 5003: {
        // The members are references, so nothing is copied. They point at the constants above and
        // at maker, which both outlive the array.
        const struct {
            const Localized& heading;
            const Localized& text;
            const QString& address;
        } sections[] = {{kDesktopHeading, kDesktopText, maker.customSoftwareAddress},
                        {kWebHeading, kWebText, maker.webDesignAddress},
                        {kAdaptHeading, kAdaptText, maker.adaptSoftwareAddress}};
        for (std::size_t i = 0; i < std::size(sections); ++i) {
            // The break goes between sections only, so the page does not open with an empty
            // paragraph.
            if (i > 0)
                text += QStringLiteral("<p>");
            text += heading(pick(language_, sections[i].heading)) + pick(language_, sections[i].text) +
                    QStringLiteral("<p2>") + link(sections[i].address);
        }
        break;
    }
    case 5004:
        text += heading(uiText(674)) + QStringLiteral("<img=") + pick(language_, kDonationPicture) +
                QStringLiteral("><p>") + link(maker.donationAddress);
        break;
    case 5005:
        // With ProgYear 2010 and ProgCompilationYear 2024 the line starts "© 2010-2024".
        text += heading(uiText(676)) + uiText(759) + QStringLiteral("<p>") + QStringLiteral("© ") + ProgYear +
                QLatin1Char('-') + ProgCompilationYear + QStringLiteral(" Tevrano<br>") + uiText(760) +
                QLatin1Char(' ') + ProgVersion;
        for (const Credit& credit : Credits) {
            // The replacement works on the string that uiText returned for this credit. A text
            // without %1 stays as it is, and the argument then does not appear.
            text += QStringLiteral("<p>") +
                    uiText(credit.stringId).replace(QStringLiteral("%1"), credit.argument);
            if (!credit.licenceAddress.isEmpty())
                text += QLatin1Char(' ') + link(credit.licenceAddress);
        }
        if (!infoThanks_.isEmpty())
            text += QStringLiteral("<p>") + heading(uiText(644)) + infoThanks_.join(QStringLiteral("<br>"));
        break;
    default:
        break;
    }
    return text;
}

// At most one window exists: while it is open, a call brings it to the front and switches to the
// wanted tab, leaving its size and position alone.
void InformationDialog::ShowDialog(int pageId) {
    if (window_) {
        window_->show();
        window_->raise();
        window_->activateWindow();
        auto* pages = window_->findChild<QTabWidget*>(QStringLiteral("pc"));
        auto* page = window_->findChild<QWidget*>(pageName("tab", pageId));
        if (pages != nullptr && page != nullptr)
            pages->setCurrentWidget(page);
        return;
    }
    buildWindow(pageId);
    setTexts();
    // Centred at the width the captions of the language gave it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // A window of 800 x 600 in an available area of 1920 x 1040 at the origin lands at 560,
        // 220. This must follow setTexts, which can still widen the window.
        QRect frame(QPoint(), window_->size());
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

// Creates the widgets without any captions or page text, so setTexts has to run before the window
// is shown.
void InformationDialog::buildWindow(int pageId) {
    auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowCloseButtonHint);
    window->setObjectName(QStringLiteral("InfoDialog"));
    // A window of its own, but a dialog to screen readers.
    setAccessibleRole(window, QAccessible::Dialog);
    // Closing frees the window; the guarded pointer forgets it, so the next call builds anew.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setMinimumSize(kMinimumSize);
    window->resize(730, 600);
    // Esc closes the window, as it closes the program's dialogs.
    window->installEventFilter(this);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new StretchImage(window);
    header->setObjectName(QStringLiteral("headerimg"));
    header->setDrawBorderBottom(true);
    setAccessibleRole(header, QAccessible::Graphic);
    header->setAccessibleName(QGuiApplication::applicationDisplayName());
    // Stays hidden until setTexts has a picture for it, so that no empty strip appears above the
    // tabs.
    header->hide();
    layout->addWidget(header);

    auto* tabsLayout = new QVBoxLayout;
    tabsLayout->setContentsMargins(kTabsMargins);
    layout->addLayout(tabsLayout, 1);
    auto* pages = new QTabWidget(window);
    pages->setObjectName(QStringLiteral("pc"));
    // Every caption stays whole and in view: the window widens to the row of tabs (setTexts)
    // rather than hiding tabs behind scroll arrows or cutting their captions.
    pages->tabBar()->setUsesScrollButtons(false);
    pages->tabBar()->setElideMode(Qt::ElideNone);
    tabsLayout->addWidget(pages);

    for (int page = kInfoFirstPage; page < kInfoFirstPage + kInfoPageCount; ++page) {
        auto* box = new QScrollArea;
        box->setObjectName(pageName("sb", page));
        box->setProperty("tag", page);
        box->setFrameShape(QFrame::NoFrame);
        // The content follows the width of the box, so the panel wraps its text to the visible
        // width and the page scrolls only by height.
        box->setWidgetResizable(true);
        box->verticalScrollBar()->setTracking(true);

        auto* content = new QWidget;
        auto* contentLayout = new QVBoxLayout(content);
        contentLayout->setContentsMargins(15, 15, 15, 15);
        auto* panel = new MarkupPanel(content);
        panel->setObjectName(pageName("hp", page));
        // eventFilter reads this number from the panel to find the scroll box of the same page.
        panel->setProperty("tag", page);
        panel->resize(750, 100);
        panel->setLinkColor(kLinkColor);
        panel->setTransparentColorBitmapRes(kTransparentColor);
        panel->setParagraphHeight(12);
        panel->setParagraphHeight2(6);
        panel->setAutoSize(true);
        // Lets eventFilter see the wheel while the mouse is over the text.
        panel->installEventFilter(this);
        contentLayout->addWidget(panel, 0, Qt::AlignTop);
        // Takes up the spare height of a short page, so the text stays at the top.
        contentLayout->addStretch(1);
        box->setWidget(content);

        // A page is a scroll box inside the tab: the tab widget names its page after the box.
        auto* tab = new QWidget;
        tab->setObjectName(pageName("tab", page));
        auto* tabLayout = new QVBoxLayout(tab);
        tabLayout->setContentsMargins(0, 0, 0, 0);
        tabLayout->addWidget(box);
        pages->addTab(tab, QString());
        if (page == pageId)
            pages->setCurrentWidget(tab);
    }
    // No tab was selected in the loop for an ID that is not a page, so the first one is chosen
    // here.
    if (!isPage(pageId))
        pages->setCurrentIndex(0);
    // Set last: until now eventFilter and setLanguage treat the window as not there, and neither
    // can touch a half-built one.
    window_ = window;
}

// Requires an open window; both callers make sure of it. It replaces texts and creates no widgets,
// so it can run as often as needed.
void InformationDialog::setTexts() {
    window_->setWindowTitle(uiText(668));
    auto* pages = window_->findChild<QTabWidget*>(QStringLiteral("pc"));
    if (pages != nullptr)
        pages->setAccessibleName(uiText(668));
    for (int i = 0; i < kInfoPageCount; ++i) {
        const int page = kInfoFirstPage + i;
        if (auto* tab = window_->findChild<QWidget*>(pageName("tab", page));
            tab != nullptr && pages != nullptr)
            pages->setTabText(pages->indexOf(tab), uiText(kCaptionIds[i]));
        if (auto* box = window_->findChild<QScrollArea*>(pageName("sb", page)))
            box->setAccessibleName(uiText(kCaptionIds[i]));
        if (auto* panel = window_->findChild<MarkupPanel*>(pageName("hp", page))) {
            // Handed over on each run, so values that the program changed since the last one reach
            // the links too.
            panel->setURLAppendix(ProgURLRef);
            panel->setURLAppendixForURLPart(URLSiteName);
            panel->setHTML(pageMarkup(page));
        }
    }
    // Has to follow the loop, because setTabText replaces the whole caption, and come before the
    // measuring below, which needs the final captions.
    giveAccessKeys(window_);
    // Captions of some languages (Russian, Polish) need a wider row than the usual width gives;
    // setting the minimum widens a narrower window at once.
    if (pages != nullptr) {
        // A tab row of 700 needs 710 with the margins and raises the minimum from 660 to 710; a
        // row of 600 leaves it at 660. A later, smaller minimum does not shrink the window again.
        const int tabRow = pages->minimumSizeHint().width() + kTabsMargins.left() + kTabsMargins.right();
        window_->setMinimumWidth(std::max(kMinimumSize.width(), tabRow));
    }
    if (auto* header = window_->findChild<StretchImage*>(QStringLiteral("headerimg"))) {
        // Stays null when there is no callback or the callback sets nothing, and the strip is then
        // hidden below.
        QImage picture;
        if (OnFetchHeaderImage)
            OnFetchHeaderImage(language_, picture);
        header->setPicture(picture);
        // One pixel more than the picture, since the header also draws a line along its bottom: a
        // picture 80 high gives 81.
        header->setFixedHeight(picture.isNull() ? 0 : picture.height() + 1);
        header->setVisible(!picture.isNull());
    }
    window_->update();
}

// Watches the window for the cancel key and the six panels for the wheel. Whatever it does not use
// goes on to the base class.
bool InformationDialog::eventFilter(QObject* watched, QEvent* event) {
    // Keys that no part of the window used arrive at the window itself.
    if (event->type() == QEvent::KeyPress && watched == window_.data() &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
        // The window is deleted later from the event loop, not inside this call, so it is still
        // valid while the key event is being finished.
        window_->close();
        return true;
    }
    if (event->type() == QEvent::Wheel && window_ != nullptr) {
        auto* panel = qobject_cast<MarkupPanel*>(watched);
        const QVariant tag = watched->property("tag");
        auto* box =
            panel != nullptr ? window_->findChild<QScrollArea*>(pageName("sb", tag.toInt())) : nullptr;
        if (box != nullptr) {
            QScrollBar* bar = box->verticalScrollBar();
            // A usual wheel notch reports 120, so turning it away from the user moves the page up
            // by 120 pixels. The scroll bar limits the value to its range, so no check is needed
            // at the ends.
            bar->setValue(bar->value() - static_cast<QWheelEvent*>(event)->angleDelta().y());
            // Taken here, so the scroll box does not scroll a second time for the same notch.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillarc
