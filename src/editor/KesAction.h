#pragma once
// The editing commands. A command is a class without instances: it answers
// whether it handles the current event of a stream in a context (without
// changing anything) and performs itself through the processor, which is its
// only way to change the model, the settings or the interfaces. What
// performing returns is the stream the following commands of the registry
// see: the same stream, a re-targeted one or one whose current event was
// advanced; null ends the walk.
//
// A command class is a C++ class deriving from KesAction with the static
// members `className`, `canExecuteEventStream` and `executeEventStream`;
// KesActionClassOf<T>() is its class reference. The application's classes
// reach the registry in one explicit list (KesCommandRegistry.h), where the
// registry finds each by name.

#include "editor/KesEditorForward.h"
#include "editor/KesProcessingContext.h"
#include "foundation/KesGeometry3D.h"

#include <QtCore/QString>
#include <functional>
#include <type_traits>

// What a command may ask of the processor, in the order the processor answers it.
class KesActionDelegate {
public:
    virtual ~KesActionDelegate() = default;
    virtual void setModel(const KesModelPtr &model) = 0;
    virtual void setInterfaces(const KesInterfaceArrayPtr &interfaces) = 0;
    virtual void setSettings(const KesModelSettingsPtr &settings) = 0;
    // YES when a version was added.
    virtual bool registerUndoWithName(const QString &name) = 0;
    virtual void makeCurrentModelBaseForUndo() = 0;
    // The stream hit-tested again against the up-to-date context.
    virtual KesSystemEventStreamPtr updatedEventStream(const KesSystemEventStreamPtr &stream) = 0;
    // The stream's current event moved to a model position and hit-tested again.
    virtual KesSystemEventStreamPtr updatedEventStream(const KesSystemEventStreamPtr &stream, KesPoint3D newPointerPosition) = 0;
};

// The base of command classes; they have class operations only.
class KesAction {
public:
    KesAction() = delete;
};

// A reference to a command class: its name and its two class operations.
class KesActionClass {
public:
    using CanExecute = std::function<bool(const KesSystemEventStreamPtr &, const KesContext *, KesActionDelegate &)>;
    using Execute = std::function<KesSystemEventStreamPtr(const KesSystemEventStreamPtr &, const KesContext *, KesActionDelegate &)>;

    KesActionClass(QString className, CanExecute canExecute, Execute execute)
        : m_className(std::move(className)), m_canExecute(std::move(canExecute)), m_execute(std::move(execute))
    {
    }
    KesActionClass(const KesActionClass &) = delete;
    KesActionClass &operator=(const KesActionClass &) = delete;

    const QString &className() const { return m_className; }
    // Whether the command handles the stream's current event; changes nothing.
    bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate) const
    {
        return m_canExecute(stream, context, delegate);
    }
    // Performs the command; answers the stream for the following commands, or null.
    KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                               KesActionDelegate &delegate) const
    {
        return m_execute(stream, context, delegate);
    }

private:
    QString m_className;
    CanExecute m_canExecute;
    Execute m_execute;
};

template <class Action>
const KesActionClass &KesActionClassOf()
{
    static_assert(std::is_base_of_v<KesAction, Action>, "command classes derive from KesAction");
    static const KesActionClass actionClass(Action::className(), &Action::canExecuteEventStream, &Action::executeEventStream);
    return actionClass;
}
