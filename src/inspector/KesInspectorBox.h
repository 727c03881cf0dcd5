#pragma once
// The base of every inspector box: a view controller whose view is built by
// the layout named like its class (one builder per box, buildView), showing
// one group of controls for the current selection. A box belongs to one
// inspector section, holds the inspector's binder weakly (its controls bind
// "binder.<key>", which the box resolves through key-value coding), and
// sends every command through its inspector. Each update runs
// beginUpdateWithContext (the view is loaded, then setContext), the stacking,
// then endUpdate.
//
// Boxes are made by inspectorBoxWithNibName, which fails when the nib is not
// the class's own. Two boxes are equal when the other is of the receiver's
// class (or a subclass of it) and their nib names are equal; the hash is the
// nib name's.

#include "foundation/NSKeyValueBinding+Kestor.h"
#include "inspector/core/KesBinder.h"
#include "inspector/core/KesInspectorBoxDescription.h"
#include "model/KesLayer.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/ui/KesActionRoad.h"

#include <QtCore/QPointer>
#include <memory>

class KesInspectorBoxView;
class KesInspectorController;

class KesInspectorBox : public KesInspectorBoxDescription, public KesKeyValueCoding, public KesBindingDelegate, public KesActionTarget {
public:
    ~KesInspectorBox() override;

    // The one way boxes are made: the nib must be the box class's name.
    template <class Box, class... Extra>
    static std::shared_ptr<Box> inspectorBoxWithNibName(const QString &nibName, const QString &sectionName,
                                                        KesInspectorController *inspectorController, Extra &&...extra)
    {
        auto box = std::make_shared<Box>(std::forward<Extra>(extra)...);
        KES_ASSERT_TEXT(box->className() == nibName, "[NSStringFromClass(self) isEqualToString: nibName]",
                        "Inspector box initialized with wrong nib. %@ != %@", box->className(), nibName);
        box->initWithNibName(nibName, sectionName, inspectorController);
        box->m_self = box;
        return box;
    }

    virtual QString className() const = 0;
    QString nibName() const override { return m_nibName; }
    QString sectionName() const override { return m_sectionName; }
    void setSectionName(const QString &name) { m_sectionName = name; }
    KesInspectorController *inspectorController() const { return m_inspectorController; }

    // The view, built on first use.
    KesInspectorBoxView *view();
    bool isViewLoaded() const { return !m_view.isNull(); }

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void processEventStream(const KesSystemEventStreamPtr &stream);
    virtual void setContext(const KesContextPtr &context);
    const KesContextPtr &context() const { return m_context; }
    // Loads the view, stores the context, then every bound control of the
    // box (and the box itself, where it binds its own properties) re-reads.
    virtual void beginUpdateWithContext(const KesContextPtr &context);
    void rereadBoundControls();
    virtual void endUpdate() {}

    // The layers shown: each inspected layer, and each inspected scene's root layer.
    KesLayerArray selectedLayers() const;
    // The navigator of the model's deepest edited layer, and its selected sublayers.
    KesLayerNavigatorPtr deepestEditedLayerNavigator() const;
    KesLayerArray selectedSublayersOfDeepestEditedLayer() const;
    // The settings' interface mode is the transition editor.
    bool isInTransitionEditor() const;

    // The binder; setting or clearing it makes every bound control re-read.
    KesBinderPtr binder() const { return m_binder.lock(); }
    void setBinder(const KesBinderPtr &binder);
    bool hasBinder() const override { return !m_binder.expired(); }
    void setHasBinder(bool hasBinder) override;

    // KesBindingDelegate
    void controlDidBeginTracking(KesBindable *control) override;
    void controlDidEndTracking(KesBindable *control) override;
    // KesKeyValueCoding: "binder" is the binder; nothing else is a key of the box.
    KesObjectPtr valueForKey(const QString &key) const override;
    void setValueForKey(const KesObjectPtr &value, const QString &key) override;

    bool isEqualToBox(const KesInspectorBoxDescription &other) const override;
    std::size_t hash() const;

    // Told when the binder is set or cleared, so the bound controls re-read.
    std::function<void()> onBinderChange;

protected:
    KesInspectorBox() = default;
    // Whether the other is of the receiver's class or a subclass of it; a
    // class with subclasses of its own answers it with a kind test.
    virtual bool isKindOfReceiverClass(const KesInspectorBox &other) const;
    // The box as the target of its controls' actions.
    std::shared_ptr<KesActionTarget> actionTarget() const { return m_self.lock(); }
    // The box's layout: the view and its controls.
    virtual KesInspectorBoxView *buildView() = 0;

private:
    void initWithNibName(const QString &nibName, const QString &sectionName, KesInspectorController *controller);

    QString m_nibName;
    QString m_sectionName;
    KesInspectorController *m_inspectorController = nullptr;
    std::weak_ptr<KesBinder> m_binder;
    KesContextPtr m_context;
    // The selected layers of the context they were read for.
    mutable KesContextPtr m_selectedLayersContext;
    mutable KesLayerArray m_selectedLayers;
    QPointer<KesInspectorBoxView> m_view;
    std::weak_ptr<KesInspectorBox> m_self;
};
using KesInspectorBoxPtr = std::shared_ptr<KesInspectorBox>;

// In every box class: its class name and the kind test of its equality
// (the other is of this class or a subclass of it).
#define KES_INSPECTOR_BOX_CLASS(Class)                                                                \
    QString className() const override { return QStringLiteral(#Class); }                            \
                                                                                                      \
protected:                                                                                            \
    bool isKindOfReceiverClass(const KesInspectorBox &other) const override                          \
    {                                                                                                 \
        return dynamic_cast<const Class *>(&other) != nullptr;                                        \
    }                                                                                                 \
                                                                                                      \
public:
