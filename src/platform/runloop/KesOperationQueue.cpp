#include "platform/runloop/KesOperationQueue.h"

#include "platform/core/KesAssert.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>

struct KesOperationQueue::Suspension {
    mutable std::mutex mutex;
    bool suspended = true;
    std::vector<std::function<void()>> pending;
};

KesOperationQueue::KesOperationQueue(QString name, QThread *thread, QObject *context)
    : m_name(std::move(name)), m_thread(thread), m_context(context)
{
}

KesOperationQueue::~KesOperationQueue()
{
    if (!m_thread) return;
    // The thread quits from its own queue, behind what was added before: quitting
    // from here would end its event loop with those operations still posted
    // (or before the loop even began), and they would never run.
    QMetaObject::invokeMethod(m_context, [c = m_context, thread = m_thread] {
        delete c;
        thread->quit();
    }, Qt::QueuedConnection);
    if (QThread::currentThread() != m_thread) {
        m_thread->wait();
        delete m_thread;
    } else {
        QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    }
}

const KesOperationQueuePtr &KesOperationQueue::mainQueue()
{
    static const KesOperationQueuePtr *queue =
        new KesOperationQueuePtr(new KesOperationQueue(QStringLiteral("NSOperationQueue Main Queue"), nullptr, nullptr));
    return *queue;
}

KesOperationQueuePtr KesOperationQueue::serialQueue(const QString &name)
{
    auto *thread = new QThread;
    thread->setObjectName(name);
    auto *context = new QObject;
    context->moveToThread(thread);
    // Events posted to a thread before its event dispatcher exists wake
    // nothing, so the first operations could wait for a later one (or for
    // ever): the queue is handed out only once the thread has its dispatcher,
    // which it makes before it reports that it started.
    QSemaphore started;
    QObject::connect(thread, &QThread::started, thread, [&started] { started.release(); }, Qt::DirectConnection);
    thread->start();
    started.acquire();
    QObject::disconnect(thread, &QThread::started, thread, nullptr);
    return KesOperationQueuePtr(new KesOperationQueue(name, thread, context));
}

bool KesOperationQueue::isCurrent() const
{
    if (!m_thread) return KesIsMainThread();
    return QThread::currentThread() == m_thread;
}

KesOperationQueuePtr KesOperationQueue::suspendedSerialQueue(const QString &name)
{
    KesOperationQueuePtr queue = serialQueue(name);
    queue->m_suspension = std::make_unique<Suspension>();
    return queue;
}

void KesOperationQueue::resume()
{
    if (!m_suspension) return;
    std::vector<std::function<void()>> pending;
    {
        const std::lock_guard<std::mutex> lock(m_suspension->mutex);
        if (!m_suspension->suspended) return;
        m_suspension->suspended = false;
        pending.swap(m_suspension->pending);
    }
    for (std::function<void()> &block : pending) QMetaObject::invokeMethod(m_context, std::move(block), Qt::QueuedConnection);
}

bool KesOperationQueue::isSuspended() const
{
    if (!m_suspension) return false;
    const std::lock_guard<std::mutex> lock(m_suspension->mutex);
    return m_suspension->suspended;
}

void KesOperationQueue::addOperation(std::function<void()> block)
{
    KES_ASSERT(block != nullptr);
    if (m_suspension) {
        const std::lock_guard<std::mutex> lock(m_suspension->mutex);
        if (m_suspension->suspended) {
            m_suspension->pending.push_back(std::move(block));
            return;
        }
    }
    if (!m_thread) {
        KesRunLoop::main().perform(std::move(block));
        return;
    }
    QMetaObject::invokeMethod(m_context, std::move(block), Qt::QueuedConnection);
}

void KesOperationQueue::performAfterDelay(double delay, std::function<void()> block)
{
    KES_ASSERT(block != nullptr);
    if (!(delay > 0)) {
        addOperation(std::move(block));
        return;
    }
    // The timer holds the queue only weakly: a queue that is gone drops the block.
    auto timer = KesRunLoopTimer::timer(delay, false, [weakQueue = weak_from_this(), block = std::move(block)](KesRunLoopTimer &) mutable {
        if (auto queue = weakQueue.lock()) queue->addOperation(std::move(block));
    });
    KesRunLoop::main().addTimer(timer, KesRunLoopCommonModes);
}
