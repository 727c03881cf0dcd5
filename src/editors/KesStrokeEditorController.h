#pragma once
// The editor of the strokes of every selected object: the paint editor over
// the strokes' paints ("stroke_"), pop-ups for the join and the cap (items
// Miter, Round, Bevel and Butt, Round, Square, position and tag being the
// value) and a pattern pop-up (solid, dashed, partial) with the fields of
// the chosen pattern below it: dash, gap and phase, or start and end. A
// solid stroke has no pattern, and the row collapses to height 0. Every
// change applies to every stroke and is reported as a whole new list
// (editors/core/KesStrokePatternEditing.h decides the lists); only a field
// the editor does not know sends nothing. In the transition editor's mode
// the pattern pop-up is disabled while join and cap stay editable. Tracking
// is the paint editor's or a pattern field's label drag. Showing the view
// before strokes and a context are set fails "Set before displaying.".

#include "editors/KesPaintEditorController.h"
#include "editors/core/KesStrokePatternEditing.h"

#include "styles/KesStroke.h"

class KesAnimatedContentView;
class KesAttributeTextField;
class KesStrokeEditorController;

class KesStrokeEditorDelegate : public KesGradientEditorDelegate {
public:
    ~KesStrokeEditorDelegate() override;
    virtual void strokeEditorDidChangeStrokes(KesStrokeEditorController &editor, const std::vector<KesStrokePtr> &strokes) = 0;
};

class KesStrokeEditorController : public KesViewController,
                                  public KesActionTarget,
                                  public KesPaintEditorDelegate,
                                  public KesMenuActionTarget,
                                  public std::enable_shared_from_this<KesStrokeEditorController> {
public:
    static constexpr double kRowHeight = 32;
    static constexpr double kPatternRowHeight = 44;

    static std::shared_ptr<KesStrokeEditorController> make();
    ~KesStrokeEditorController() override;

    void setStrokes(const std::vector<KesStrokePtr> &strokes, const KesContextPtr &context);
    const std::vector<KesStrokePtr> &strokes() const { return m_strokes; }
    KesStrokePtr visibleStroke() const { return m_strokes.empty() ? nullptr : m_strokes.front(); }
    const KesContextPtr &context() const { return m_context; }
    std::shared_ptr<KesStrokeEditorDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesStrokeEditorDelegate> &delegate) { m_delegate = delegate; }
    bool isTracking() const;

    // ---- the actions
    void joinDidChange(long tag);
    void capDidChange(long tag);
    void patternPopupChanged(long tag);
    void patternTextFieldChanged(QObject *sender);
    void performMenuAction(const QString &action, QAction &item) override;

    void paintEditorDidUpdatePaints(KesPaintEditorController &editor, const std::vector<KesPaintPtr> &paints) override;
    void didUpdateSelectedGradientStop(std::size_t index) override;

    // ---- the layout's outlets
    KesAnimatedContentView *animatedView();
    const std::shared_ptr<KesPaintEditorController> &paintEditor();
    KesPopUpButton *joinControl();
    KesPopUpButton *capControl();
    KesPopUpButton *patternPopup();
    QWidget *patternContainer();
    QWidget *dashedPatternView();
    QWidget *partialPatternView();
    // Dash, gap, phase, start, end.
    KesAttributeTextField *patternField(KesStrokePatternField field);
    // The pattern row's height now (0 for a solid stroke).
    double patternContainerHeight() const;

protected:
    QWidget *loadView() override;

private:
    class ShowWatch;
    KesStrokeEditorController() = default;
    void wire();
    void updateViewsForStrokes();
    void updateViewsForPattern();
    void layoutRows();
    void report(const std::vector<KesStrokePtr> &strokes);

    std::vector<KesStrokePtr> m_strokes;
    KesContextPtr m_context;
    std::weak_ptr<KesStrokeEditorDelegate> m_delegate;
    std::shared_ptr<KesPaintEditorController> m_paintEditor;
    QPointer<KesPopUpButton> m_joinControl;
    QPointer<KesPopUpButton> m_capControl;
    QPointer<KesPopUpButton> m_patternPopup;
    QPointer<QWidget> m_rows;
    QPointer<QWidget> m_patternContainer;
    QPointer<QWidget> m_dashedPatternView;
    QPointer<QWidget> m_partialPatternView;
    std::array<QPointer<KesAttributeTextField>, 5> m_fields;
    bool m_wired = false;
};
