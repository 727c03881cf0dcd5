#include "platform/layers/CALayer+Internals.h"

#include "platform/layers/CALayer.h"
#include "platform/runloop/KesRunLoop.h"

#include <algorithm>
#include <cmath>

namespace ca {

namespace {

int &transactionDepth()
{
    static int depth = 0;
    return depth;
}

std::vector<bool> &transactionFlags()
{
    static std::vector<bool> flags;
    return flags;
}

// The animation duration each running transaction was given, innermost last
// (none where it was not given one).
std::vector<std::optional<double>> &transactionDurations()
{
    static std::vector<std::optional<double>> durations;
    return durations;
}

// A transaction's completion and the animations of it still running.
struct TransactionCompletion {
    std::function<void()> block;
    int pending = 0;
    bool open = true;
    bool ran = false;
};
using TransactionCompletionRef = std::shared_ptr<TransactionCompletion>;

// The completions of the transactions open now, outermost first.
std::vector<TransactionCompletionRef> &openTransactionCompletions()
{
    static std::vector<TransactionCompletionRef> open;
    return open;
}

// Queues the completion once its transaction has ended and nothing of it runs any more.
void transactionCompletionSettle(TransactionCompletion &completion)
{
    if (completion.open || completion.pending > 0 || completion.ran) return;
    completion.ran = true;
    KesRunLoop::main().perform([block = std::move(completion.block)] {
        if (block) block();
    });
}

// Times summed in steps may fall a hair short of the end they add up to.
constexpr double transactionEndTolerance = 1e-9;

} // namespace

namespace layering {

std::uint64_t &transactionGeneration()
{
    static std::uint64_t generation = 0;
    return generation;
}

bool transactionAnimatesChanges() { return !transactionFlags().empty() && !transactionFlags().back(); }

} // namespace layering

struct TransactionHold {
    std::vector<TransactionCompletionRef> completions;
    bool ended = false;
    void end()
    {
        if (ended) return;
        ended = true;
        for (const TransactionCompletionRef &completion : completions) {
            --completion->pending;
            transactionCompletionSettle(*completion);
        }
    }
    // The entry left its layer (removed, replaced, or the layer is gone).
    ~TransactionHold() { end(); }
};

namespace layering {

// Makes the open transactions' completions wait for the entry: until its
// end on the clock, or until it leaves the layer, whichever comes first.
void transactionHoldEntry(Animation &entry, double endTime)
{
    if (openTransactionCompletions().empty()) return;
    auto hold = std::make_shared<TransactionHold>();
    hold->completions = openTransactionCompletions();
    for (const TransactionCompletionRef &completion : hold->completions) ++completion->pending;
    if (std::isfinite(endTime)) {
        const std::weak_ptr<TransactionHold> weakHold = hold;
        auto end = KesRunLoopTimer::timer(std::max(0.0, endTime - CurrentMediaTime()), false, [weakHold](KesRunLoopTimer &) {
            if (const auto held = weakHold.lock()) held->end();
        });
        end->setFireDate(endTime - transactionEndTolerance);
        KesRunLoop::main().addTimer(end, KesRunLoopCommonModes);
    }
    entry.transactionHold = std::move(hold);
}

} // namespace layering

using layering::transactionGeneration;

void TransactionRun(bool enableImplicitAnimations, const std::function<void()> &block)
{
    transactionFlags().push_back(!enableImplicitAnimations);
    transactionDurations().emplace_back();
    ++transactionDepth();
    struct Pop {
        ~Pop()
        {
            // The outermost transaction's end commits the layers made so far.
            if (--transactionDepth() == 0) ++transactionGeneration();
            transactionFlags().pop_back();
            transactionDurations().pop_back();
        }
    } pop;
    if (block) block();
}

void TransactionRun(bool enableImplicitAnimations, const std::function<void()> &block, std::function<void()> completion)
{
    auto record = std::make_shared<TransactionCompletion>();
    record->block = std::move(completion);
    openTransactionCompletions().push_back(record);
    struct Close {
        TransactionCompletionRef record;
        ~Close()
        {
            auto &open = openTransactionCompletions();
            open.erase(std::remove(open.begin(), open.end(), record), open.end());
            record->open = false;
            transactionCompletionSettle(*record);
        }
    } close{record};
    TransactionRun(enableImplicitAnimations, block);
}

bool TransactionDisablesActions() { return !transactionFlags().empty() && transactionFlags().back(); }

void TransactionSetAnimationDuration(double seconds)
{
    if (transactionDurations().empty()) return;
    // A duration that is no length of time leaves the transaction as it was.
    if (!std::isfinite(seconds) || seconds < 0) return;
    transactionDurations().back() = seconds;
}

double TransactionAnimationDuration()
{
    const auto &durations = transactionDurations();
    for (auto it = durations.rbegin(); it != durations.rend(); ++it)
        if (*it) return **it;
    return kDefaultTransactionAnimationDuration;
}

} // namespace ca
