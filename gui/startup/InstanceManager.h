#pragma once

// Keeps a program to one running instance: a later start finds the first one, hands its
// command line over, asks it to come to the front and ends. The first instance receives
// both as signals on its user-interface thread.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QSocketNotifier;
class QWidget;

namespace quillarc {

class InstanceChannel;

class InstanceManager : public QObject {
    Q_OBJECT

public:
    // The names of the lock and the channel come from the program identifier, so every
    // program of the framework has its own; ownWindow is the main window that a later start
    // brings to the front (Windows).
    InstanceManager(const QString& programId, QWidget* ownWindow, QObject* parent = nullptr);
    ~InstanceManager() override;

    // A start in batch mode ("-cl", "-batch") does not disturb the first instance.
    bool SkipNotifyInBatch = true;
    // A later start asks the first instance to come to the front.
    bool NotifyOther = false;
    // A later start raises the first instance's window itself (Windows).
    bool BringOtherToFront = true;
    // A later start hands its parameters over.
    bool SendParameters = true;

    const QString& MutexName() const { return mutexName_; }
    const QString& MappingName() const { return mappingName_; }

    // True when another instance runs; then it has been told what the settings above ask
    // for. Otherwise this becomes the first instance and receives the later starts. The
    // parameters are the command line without the program itself.
    bool CheckOtherInstance(const QStringList& parameters);

Q_SIGNALS:
    void OnActivate();
    // batch: one of the parameters is "-cl" or "-batch".
    void OnParameters(bool batch, const QStringList& parameters);

private:
    // Only the Windows channel needs the window's handle.
    [[maybe_unused]] QWidget* ownWindow_;
    QString mutexName_;
    QString mappingName_;
    std::unique_ptr<InstanceChannel> channel_;
    // Declared after the channel so that it stops watching before the descriptor closes.
    std::unique_ptr<QSocketNotifier> incoming_;
};

} // namespace quillarc
