#pragma once
// Operation queues: the main queue, whose operations run on the main thread
// at a later turn of the main run loop (in the common modes), and serial
// worker queues, each a thread with its own Qt event loop (so Qt objects that
// need one, such as a network access manager, can live there).

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QObject;
class QThread;
class KesOperationQueue;
using KesOperationQueuePtr = std::shared_ptr<KesOperationQueue>;

class KesOperationQueue : public std::enable_shared_from_this<KesOperationQueue> {
public:
    static const KesOperationQueuePtr &mainQueue();
    // A new serial queue on a thread of its own; the thread stops when the
    // last reference goes.
    static KesOperationQueuePtr serialQueue(const QString &name);
    // The same, suspended: operations added wait until resume().
    static KesOperationQueuePtr suspendedSerialQueue(const QString &name);

    ~KesOperationQueue();
    KesOperationQueue(const KesOperationQueue &) = delete;
    KesOperationQueue &operator=(const KesOperationQueue &) = delete;

    const QString &name() const { return m_name; }
    bool isMainQueue() const { return m_thread == nullptr; }
    // An object that lives on the queue's thread (nullptr for the main queue):
    // the context of queued invocations and the parent of Qt objects that
    // belong to the queue.
    QObject *context() const { return m_context; }
    bool isCurrent() const;

    // Runs the block later on the queue, never inside this call. Any thread.
    void addOperation(std::function<void()> block);
    // Adds the block after the delay, measured by the main run loop's clock
    // (so tests move it forward by hand). A delay of 0 still defers.
    void performAfterDelay(double delay, std::function<void()> block);
    // Hands the operations that waited to the thread, in the order they
    // came; later ones run as usual. Nothing for a queue never suspended.
    void resume();
    bool isSuspended() const;

private:
    KesOperationQueue(QString name, QThread *thread, QObject *context);
    QString m_name;
    QThread *m_thread;
    QObject *m_context;
    struct Suspension;
    std::unique_ptr<Suspension> m_suspension;
};
