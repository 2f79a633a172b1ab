#include "gui/startup/InstanceManager.h"

#include "core/platform/InstanceChannel.h"

#include <QSocketNotifier>
#include <QWidget>
#include <string>
#include <vector>

namespace quillarc {

namespace {

// The same for every program of the framework; the program identifier tells them apart.
constexpr QLatin1String kNameSuffix("K7Q2XW9M4T1RZ8P3V6N");

QString nameIdentifier(const QString& programId) {
    QString id;
    for (const QChar c : programId) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            id += c.toLower();
    }
    return id;
}

bool isBatch(const QStringList& parameters) {
    return parameters.contains(QStringLiteral("-cl")) || parameters.contains(QStringLiteral("-batch"));
}

} // namespace

InstanceManager::InstanceManager(const QString& programId, QWidget* ownWindow, QObject* parent)
    : QObject(parent), ownWindow_(ownWindow) {
    const QString id = nameIdentifier(programId);
    mutexName_ = QStringLiteral("VRN") + id + QLatin1Char('M') + kNameSuffix;
    mappingName_ = QStringLiteral("VRN") + id + QLatin1Char('F') + kNameSuffix;
    channel_ = std::make_unique<InstanceChannel>(mutexName_.toStdString(), mappingName_.toStdString());
}

InstanceManager::~InstanceManager() = default;

bool InstanceManager::CheckOtherInstance(const QStringList& parameters) {
    const bool otherRuns = channel_->claimMutex();

    // The channel calls these while it serves a later start; the signals go out from the
    // event loop instead, so a receiver that opens a dialog cannot re-enter the channel.
    InstanceChannel::Receivers receivers;
    receivers.activate = [this] {
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT OnActivate(); }, Qt::QueuedConnection);
    };
    receivers.parameters = [this](std::vector<std::string> texts) {
        QStringList received;
        for (const std::string& text : texts)
            received.append(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        QMetaObject::invokeMethod(
            this, [this, received] { Q_EMIT OnParameters(isBatch(received), received); },
            Qt::QueuedConnection);
    };

    std::uintptr_t window = 0;
#ifdef Q_OS_WIN
    if (ownWindow_ != nullptr)
        window = static_cast<std::uintptr_t>(ownWindow_->winId());
#endif
    if (channel_->openSharedBlock(window, std::move(receivers))) {
        if (NotifyOther && !(SkipNotifyInBatch && isBatch(parameters)))
            channel_->sendActivation();
        if (BringOtherToFront && channel_->otherWindow() != 0)
            bringWindowToFront(channel_->otherWindow());
        if (SendParameters) {
            // Both ends are this program, so UTF-8 carries every file name unchanged, where
            // the system's 8-bit code page would lose characters outside it.
            std::vector<std::string> texts;
            for (const QString& parameter : parameters)
                texts.push_back(parameter.toUtf8().toStdString());
            channel_->sendParameters(texts);
        }
    } else if (const int descriptor = channel_->incomingDescriptor(); descriptor >= 0) {
        incoming_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        connect(incoming_.get(), &QSocketNotifier::activated, this, [this] { channel_->serviceIncoming(); });
    }
    return otherRuns;
}

} // namespace quillarc
