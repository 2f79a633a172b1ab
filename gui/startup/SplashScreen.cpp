#include "gui/startup/SplashScreen.h"

#include "gui/widgets/ProgramAccessibility.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace quillarc {

namespace {

SplashScreen* openSplash = nullptr;

QPixmap loadPicture(const QString& resourceName, const QPixmap& picture) {
    if (!resourceName.isEmpty() && QFile::exists(resourceName)) {
        QPixmap fromResource(resourceName);
        if (!fromResource.isNull())
            return fromResource;
    }
    return picture;
}

} // namespace

void SplashScreen::ShowSplashScreen(int duration, const QString& resourceName, const QPixmap& picture) {
    if (openSplash != nullptr) {
        openSplash->show();
        openSplash->raise();
        return;
    }
    const QPixmap image = loadPicture(resourceName, picture);
    if (image.isNull())
        return;
    openSplash = new SplashScreen(duration, image);
    openSplash->show();
    openSplash->raise();
    // The main window is shown right after start-up; without a window manager that keeps the
    // splash on top it would cover the splash, so it comes to the front once more when the
    // event loop starts.
    QTimer::singleShot(0, openSplash, &QWidget::raise);
}

SplashScreen* SplashScreen::current() {
    return openSplash;
}

SplashScreen::SplashScreen(int duration, const QPixmap& picture)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      timer_(new QTimer(this)), picture_(new QLabel(this)) {
    setObjectName(QStringLiteral("SplashScreen"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The main window behind it keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    resize(300, 200);

    setAccessibleRole(this, QAccessible::Window);
    setAccessibleName(QGuiApplication::applicationDisplayName());
    picture_->setObjectName(QStringLiteral("im_splash"));
    picture_->setAccessibleName(QGuiApplication::applicationDisplayName());
    picture_->setPixmap(picture);
    picture_->setFixedSize(picture.deviceIndependentSize().toSize());
    picture_->setCursor(Qt::PointingHandCursor);
    picture_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture_);

    // A duration below the number of ticks gives no interval: such a splash waits for a click,
    // where a zero-interval timer would close it on the next pass of the event loop.
    const int interval = duration / kTicks;
    timer_->setInterval(interval);
    connect(timer_, &QTimer::timeout, this, &SplashScreen::timerTick);
    if (interval > 0)
        timer_->start();

    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect bounds = geometry();
        bounds.moveCenter(screen->availableGeometry().center());
        move(bounds.topLeft());
    }
}

SplashScreen::~SplashScreen() {
    if (openSplash == this)
        openSplash = nullptr;
}

void SplashScreen::timerTick() {
    ++tickCount_;
    if (tickCount_ >= kTicks)
        closeSplash();
}

void SplashScreen::closeSplash() {
    timer_->stop();
    close();
}

bool SplashScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture_ && event->type() == QEvent::MouseButtonRelease) {
        closeSplash();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SplashScreen::closeEvent(QCloseEvent* event) {
    // The window is freed later by the event loop; a new splash may already be wanted before.
    if (openSplash == this)
        openSplash = nullptr;
    QWidget::closeEvent(event);
}

} // namespace quillarc
