/*
 * Wraps each registered command in lambdas that record it before handing on to the real blocks,
 * then lets a test context bridge drive them. command() is the base: acting() and commandClass()
 * both build on it, so all three feed the same asked, ran and returned lists. startWith() makes
 * the bridge, which process() and the readers of published contexts and undo titles dereference,
 * so it has to come before them.
 */
#include "KesTestCommandHarness.h"

void KesTestCommandHarness::command(const QString &name, CanExecute canExecute, Execute execute)
{
    // The harness owns the class here while registry holds a bare pointer to it; the unique_ptr
    // keeps that address fixed as more commands are added.
    m_classes.push_back(std::make_unique<KesActionClass>(
        name,
        [this, name, canExecute](const Stream &stream, const KesContext *context, KesActionDelegate &delegate) {
            // Noted before the predicate answers, so a command that declines still shows in asked
            // but not in ran.
            asked << name;
            return canExecute(stream, context, delegate);
        },
        [this, name, execute](const Stream &stream, const KesContext *context, KesActionDelegate &delegate) {
            ran << name;
            Stream next = execute(stream, context, delegate);
            returned.push_back(next);
            return next;
        }));
    registry.push_back(m_classes.back().get());
}

void KesTestCommandHarness::acting(const QString &name, std::function<void(KesActionDelegate &)> block)
{
    command(
        name, [](const Stream &, const KesContext *, KesActionDelegate &) { return true; },
        [block](const Stream &stream, const KesContext *, KesActionDelegate &delegate) {
            block(delegate);
            return stream;
        });
}

void KesTestCommandHarness::commandClass(const KesActionClass &actionClass)
{
    // Only the address is captured, so the wrapped class must outlive the harness's use of it.
    const KesActionClass *wrapped = &actionClass;
    command(
        actionClass.className(),
        [wrapped](const Stream &s, const KesContext *c, KesActionDelegate &d) { return wrapped->canExecuteEventStream(s, c, d); },
        [wrapped](const Stream &s, const KesContext *c, KesActionDelegate &d) { return wrapped->executeEventStream(s, c, d); });
}

KesTestContextBridge &KesTestCommandHarness::startWith(const KesProcessingContextPtr &context, Registry which)
{
    // The recording wrappers sit in registry alone, so the Application choice runs without them.
    bridge = which == Registry::Application ? KesTestContextBridge::make(context) : KesTestContextBridge::make(context, registry);
    return *bridge;
}

void KesTestCommandHarness::process(const Stream &stream) { bridge->processEventStream(stream); }

std::vector<KesModelPtr> KesTestCommandHarness::publishedModels() const
{
    std::vector<KesModelPtr> models;
    for (const KesProcessingContextPtr &context : bridge->published) models.push_back(context->model());
    return models;
}

std::vector<KesModelSettingsPtr> KesTestCommandHarness::publishedSettings() const
{
    std::vector<KesModelSettingsPtr> settings;
    for (const KesProcessingContextPtr &context : bridge->published) settings.push_back(context->settings());
    return settings;
}

std::vector<KesInterfaceArrayPtr> KesTestCommandHarness::publishedInterfaces() const
{
    std::vector<KesInterfaceArrayPtr> interfaces;
    for (const KesProcessingContextPtr &context : bridge->published) interfaces.push_back(context->interfaces());
    return interfaces;
}

QStringList KesTestCommandHarness::undoTitles() const
{
    const QString prefix = QStringLiteral("addNewVersion:");
    QStringList titles;
    // "addNewVersion:Move" loses its 14-character prefix and gives "Move"; other log entries are
    // skipped.
    for (const QString &entry : bridge->log)
        if (entry.startsWith(prefix)) titles << entry.mid(prefix.size());
    return titles;
}
