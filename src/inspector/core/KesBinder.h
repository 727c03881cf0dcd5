#pragma once
// The one adapter between the inspector's bound controls and the document:
// a control binds "binder.<key>" and reads the key's value summarised over
// the selection (single, mixed or absent: the no-selection marker), and
// "binder.<key>__MULTI", YES while the selection holds differing values.
// Every value a control writes becomes an attribute-change command event
// (continuous while a control is dragged) handed to the context bridge,
// which is the inspector itself, so writes take the inspector's road.
//
// The binder is observable: an update announces will-change and did-change
// for every supported key and its "__MULTI" twin, in that order, so every
// bound control re-reads. The key tables are built once and never change;
// a key outside the supported set is an internal error, reading or writing.

#include "editor/KesContext.h"
#include "editor/KesContextBridge.h"
#include "foundation/KesMultivalue.h"
#include "navigators/KesNavigator.h"
#include "platform/bindings/KesKeyValueBinding.h"
#include "platform/bindings/KesKeyValueObserving.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <map>
#include <memory>

class KesBinder;
using KesBinderPtr = std::shared_ptr<KesBinder>;

class KesBinder final : public KesObject, public KesKeyValueCoding, public KesKeyValueObservable {
    struct Key {};

public:
    explicit KesBinder(Key) {}
    static KesBinderPtr binder();

    // The 87 keys served, in their groups' order (a set on the platform;
    // the order only fixes the order of the change announcements).
    static const QStringList &supportedAttributes();
    static bool isSupportedAttribute(const QString &key);
    // Keys whose written numbers stay plain numbers.
    static QSet<QString> NSNumberAttributes();
    // Keys whose written strings stay plain strings.
    static QSet<QString> NSStringAttributes();
    // Keys for which a nil write becomes the empty string value.
    static QSet<QString> KesStringAttributes();
    // The suffix of the mixed-selection twin of a key.
    static const QString &multipleSuffix();

    // Never nil.
    void setContextBridge(KesContextBridge *contextBridge);
    KesContextBridge *contextBridge() const { return m_contextBridge; }

    // Re-reads the bridge's context and the inspected navigators, bracketed
    // by the change announcements.
    void update();
    void willChangeAttributes();
    void didChangeAttributes();

    KesMultivaluePtr multivalueForKey(const QString &key) const;
    bool hasMixedSelectionForKey(const QString &key) const;
    KesObjectPtr valueForKey(const QString &key) const override;
    void setValueForKey(const KesObjectPtr &value, const QString &key) override;

    void beginContinuousEvents();
    void endContinuousEvents();
    bool producesContinuousEvents() const { return m_producesContinuousEvents; }

    const KesNavigatorArray &selectedObjects() const { return m_selectedObjects; }
    void setSelectedObjects(KesNavigatorArray objects)
    {
        m_selectedObjects = std::move(objects);
        m_folds.clear();
    }
    const KesContextPtr &currentContext() const { return m_currentContext; }
    void setCurrentContext(KesContextPtr context)
    {
        m_currentContext = std::move(context);
        m_folds.clear();
    }

    QString className() const override { return QStringLiteral("KesBinder"); }
    QString description() const override;

private:
    KesContextBridge *m_contextBridge = nullptr;
    KesNavigatorArray m_selectedObjects;
    KesContextPtr m_currentContext;
    bool m_producesContinuousEvents = false;
    // Each key's fold over the selection, made once per context: the
    // context and the selection are immutable until the next update.
    mutable std::map<QString, KesMultivaluePtr> m_folds;
};
