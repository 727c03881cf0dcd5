#pragma once
// Delayed operations on operation queues, and the main-queue shorthand.

#include "platform/runloop/KesOperationQueue.h"

#include <functional>

// Adds the block to the queue after the delay (seconds); a delay of 0 still
// defers it until after the current call. Any thread.
void KesOperationQueuePerformAfterDelay(const KesOperationQueuePtr &queue, double delay, std::function<void()> block);

// Runs the block on the main thread at a later turn of the main run loop,
// never inside this call. Any thread.
void KesPerformOnMainQueue(std::function<void()> block);
