#pragma once
// What the number, string and colour editors share: the last context and
// provider given, the weak delegate, a root KesAnimatedContentView, and one
// pattern. Given a value, the editor checks its type (the failed condition
// reads "valueProvider.type == KesType…"), stores the context and the
// provider, shows the value (updateEditorsForValueProvider), lays its view
// out in a 0.2 s animation group without implicit animation and publishes
// the view's frame size as its desired size (the view tells its delegate only
// of a change). Every report leaves through sendEditedProvider, every time,
// without a comparison. Once its view has been shown, the editor checks that
// a value and a context were set ("Set before displaying.") and then takes
// the focus, if it wants to (viewDidAppear). Made as shared pointers, since
// the editor is its controls' action target and its view's delegate's
// delegate. Main thread only.

#include "editors/KesValueProviderEditor.h"

#include "controls/containers/KesViewController.h"
#include "platform/ui/KesActionRoad.h"

#include <QtCore/QPointer>

class KesAnimatedContentView;

class KesValueEditorController : public KesViewController,
                                 public KesValueProviderEditor,
                                 public KesActionTarget,
                                 public std::enable_shared_from_this<KesValueEditorController> {
public:
    ~KesValueEditorController() override;

    void setValueProvider(const KesValueProviderPtr &provider, const KesContextPtr &context) override;
    KesContextPtr context() const override { return m_context; }
    KesValueProviderPtr valueProvider() const override { return m_valueProvider; }
    std::shared_ptr<KesValueProviderEditorDelegate> delegate() const override { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesValueProviderEditorDelegate> &delegate) override { m_delegate = delegate; }
    // The root view, loaded on first use.
    KesAnimatedContentView *view() override;

    // The one place a report leaves the editor.
    void sendEditedProvider(const KesValueProviderPtr &provider);
    // The display step of the editor's kind.
    virtual void updateEditorsForValueProvider() = 0;

protected:
    KesValueEditorController();
    // The editor's controls, made in the root view (which has the given size).
    virtual void buildControls(KesAnimatedContentView *root) = 0;
    // After the checks of a shown view: the number and string editors take the focus.
    virtual void takeFocusWhenShown() {}
    // "valueProvider.type == KesTypeNumber" and the like.
    virtual const char *typeCondition() const = 0;
    virtual cg::Size initialViewSize() const = 0;
    QWidget *loadView() override;

private:
    class ShowWatch;
    void viewDidAppear();

    KesContextPtr m_context;
    KesValueProviderPtr m_valueProvider;
    std::weak_ptr<KesValueProviderEditorDelegate> m_delegate;
    QPointer<KesAnimatedContentView> m_root;
    // The root view's show watch (a plain QObject to Qt's casts, so it is
    // held here rather than looked up among the view's children).
    QPointer<QObject> m_showWatch;
};
