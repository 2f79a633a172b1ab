#pragma once

// The splash screen: a borderless picture window in the middle of the screen, above all other
// windows, that closes itself after five timer ticks or at once when the picture is clicked.
// It never blocks: the main window is created and shown behind it.

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QTimer;

namespace quillarc {

class SplashScreen : public QWidget {
    Q_OBJECT

public:
    // Shows the splash for about the duration (ms). The picture comes from the resource with
    // that name (a Qt resource path such as ":/pictures/splash_en.jpg") when a name is given
    // and such a resource exists, else from the given picture; without any picture nothing is
    // shown. While a splash is open it is only shown again and brought to the front.
    static void ShowSplashScreen(int duration, const QString& resourceName, const QPixmap& picture);

    // The open splash, or null.
    static SplashScreen* current();

    static constexpr int kTicks = 5;

    // The timer's tick; at the fifth the splash closes.
    void timerTick();
    QTimer* timer() const { return timer_; }
    QLabel* picture() const { return picture_; }
    std::int32_t tickCount() const { return tickCount_; }

    ~SplashScreen() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    SplashScreen(int duration, const QPixmap& picture);
    void closeSplash();

    QTimer* timer_;
    QLabel* picture_;
    std::int32_t tickCount_ = 0;
};

} // namespace quillarc
