#pragma once
// The editor of the fills of every selected object: the paint editor over
// the fills' paints with the prefix "fill_". Each report of the paint editor
// becomes the fills with their paints replaced at equal indexes (a fill
// whose paint is the same object stays the same fill object, and every fill
// keeps its visibility), reported even when nothing changed. Tracking is the
// paint editor's. Giving fills commits a field being edited first, then
// shows them and publishes the view's size. Showing the view before fills
// and a context are set fails "Set before displaying.".

#include "editors/KesPaintEditorController.h"

#include "styles/KesFill.h"

class KesAnimatedContentView;
class KesFillEditorController;

class KesFillEditorDelegate : public KesGradientEditorDelegate {
public:
    ~KesFillEditorDelegate() override;
    virtual void fillEditorDidChangeFills(KesFillEditorController &editor, const std::vector<KesFillPtr> &fills) = 0;
};

class KesFillEditorController : public KesViewController,
                                public KesPaintEditorDelegate,
                                public std::enable_shared_from_this<KesFillEditorController> {
public:
    static std::shared_ptr<KesFillEditorController> make();
    ~KesFillEditorController() override;

    void setFills(const std::vector<KesFillPtr> &fills, const KesContextPtr &context);
    const std::vector<KesFillPtr> &fills() const { return m_fills; }
    KesFillPtr visibleFill() const { return m_fills.empty() ? nullptr : m_fills.front(); }
    const KesContextPtr &context() const { return m_context; }
    std::shared_ptr<KesFillEditorDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesFillEditorDelegate> &delegate) { m_delegate = delegate; }
    bool isTracking() const;

    KesAnimatedContentView *animatedView();
    const std::shared_ptr<KesPaintEditorController> &paintEditor();

    void paintEditorDidUpdatePaints(KesPaintEditorController &editor, const std::vector<KesPaintPtr> &paints) override;
    void didUpdateSelectedGradientStop(std::size_t index) override;

protected:
    QWidget *loadView() override;

private:
    class ShowWatch;
    KesFillEditorController() = default;
    void updateViewsForFills();

    std::vector<KesFillPtr> m_fills;
    KesContextPtr m_context;
    std::weak_ptr<KesFillEditorDelegate> m_delegate;
    std::shared_ptr<KesPaintEditorController> m_paintEditor;
};
