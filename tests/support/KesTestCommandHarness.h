#pragma once
// A recording harness around a real event processor, for the suites of
// commands: a test registers command classes (its own, made from blocks, or
// the application's, wrapped so that they are recorded too), starts the
// processor on a context, sends it event streams, and reads back what
// happened: which commands were asked and which ran, in order; the stream
// each command returned; every context the processor published, as its
// models, settings and interfaces; the undo titles of the versions added;
// and the usage events sent while the harness lives.
//
//     KesTestCommandHarness harness;
//     harness.acting("Moves", [&](KesActionDelegate &d) { d.setModel(moved); d.registerUndoWithName("Move"); });
//     harness.startWith(KesTestContext(model));
//     harness.process(stream);
//     EXPECT_EQ(harness.undoTitles(), QStringList{"Move"});
//
// The document double behind it is KesTestContextBridge (KesTestProcessing.h),
// reachable as `bridge` for what it records and for whether it accepts
// versions or wants the context before a version.

#include "KesTestProcessing.h"
#include "KesUsageEventRecorder.h"

#include "editor/KesAction.h"

#include <QtCore/QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class KesTestCommandHarness {
public:
    using Stream = KesSystemEventStreamPtr;
    using CanExecute = KesActionClass::CanExecute;
    using Execute = KesActionClass::Execute;

    KesTestCommandHarness() = default;
    virtual ~KesTestCommandHarness() = default;
    KesTestCommandHarness(const KesTestCommandHarness &) = delete;
    KesTestCommandHarness &operator=(const KesTestCommandHarness &) = delete;

    // A command class made of the two blocks, registered after those before it.
    void command(const QString &name, CanExecute canExecute, Execute execute);
    // A command that takes every stream and runs the block, handing the stream on.
    void acting(const QString &name, std::function<void(KesActionDelegate &)> block);
    // One of the application's command classes, recorded as the others are.
    void commandClass(const KesActionClass &actionClass);

    // A new processor (and document) on the context with the commands
    // registered so far, or with the application's registry when told.
    enum class Registry { Registered, Application };
    KesTestContextBridge &startWith(const KesProcessingContextPtr &context, Registry registry = Registry::Registered);
    void process(const Stream &stream);
    KesSystemEventProcessor &processor() { return *bridge->processor; }

    // What each published context holds, in the order published.
    std::vector<KesModelPtr> publishedModels() const;
    std::vector<KesModelSettingsPtr> publishedSettings() const;
    std::vector<KesInterfaceArrayPtr> publishedInterfaces() const;
    // The titles of the versions the document was asked to add, accepted or not.
    QStringList undoTitles() const;

    std::shared_ptr<KesTestContextBridge> bridge;
    KesActionClassList registry;
    QStringList asked, ran;
    std::vector<Stream> returned; // the stream each run returned, in the order of `ran`
    KesUsageEventRecorder usageEvents; // .names, in the order sent

private:
    std::deque<std::unique_ptr<KesActionClass>> m_classes;
};
