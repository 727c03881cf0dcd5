/*
 * Hands a block to an operation queue with a delay; the main-queue shorthand takes the same path
 * with a delay of 0.
 */
#include "foundation/KesOperationQueue+Delay.h"

#include "platform/core/KesAssert.h"

void KesOperationQueuePerformAfterDelay(const KesOperationQueuePtr &queue, double delay, std::function<void()> block)
{
    KES_ASSERT(queue != nullptr);
    queue->performAfterDelay(delay, std::move(block));
}

void KesPerformOnMainQueue(std::function<void()> block)
{
    KesOperationQueuePerformAfterDelay(KesOperationQueue::mainQueue(), 0, std::move(block));
}
