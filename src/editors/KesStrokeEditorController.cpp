/*
 * Edits a list of strokes together through a paint editor, popups for join, cap and pattern kind,
 * and a row of number fields that fits the kind. setStrokes stores the list with its context and
 * refreshes the controls; an edit produces a new list, which goes to the delegate through report()
 * and is not stored here. The next edit therefore starts again from the list last set. loadView
 * creates the controls and wire() connects them, and until both have run a control has nobody to
 * report to.
 */
#include "editors/KesStrokeEditorController.h"

#include "artwork/KesArtImage.h"
#include "artwork/KesArtSheet.h"
#include "controls/buttons/KesPopUpButton.h"
#include "controls/containers/KesAnimatedContentView.h"
#include "controls/core/KesNumberFormatter.h"
#include "controls/text/KesAttributeTextField.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"
#include "platform/ui/KesViewAnimation.h"

#include <QtCore/QEvent>
#include <QtWidgets/QMenu>

KesStrokeEditorDelegate::~KesStrokeEditorDelegate() = default;

// Checks, each time the view is shown, that strokes and a context were set.
class KesStrokeEditorController::ShowWatch : public QObject {
public:
    ShowWatch(KesStrokeEditorController *editor, QObject *parent) : QObject(parent), m_editor(editor) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            KES_ASSERT_TEXT(!m_editor->m_strokes.empty(), "self.strokes.count > 0", "Set before displaying.");
            KES_ASSERT_TEXT(m_editor->m_context != nullptr, "self.context != nil", "Set before displaying.");
        }
        return false;
    }

private:
    // A plain pointer, so the editor has to be alive whenever its view is shown.
    KesStrokeEditorController *m_editor;
};

namespace {

// The first three names are compared in performMenuAction; the fourth is registered with addAction
// in loadView and given to the pattern fields.
const QString kesJoinAction = QStringLiteral("joinDidChange:");
const QString kesCapAction = QStringLiteral("capDidChange:");
const QString kesPatternAction = QStringLiteral("patternPopupChanged:");
const QString kesFieldAction = QStringLiteral("patternTextFieldChanged:");
constexpr double kesWidth = KesPaintEditorController::kViewWidth;

// Builds a popup whose items are tagged 0, 1, 2 and so on in list order. The tag is later passed
// on as the join, cap or pattern kind, so the order of the items carries meaning and must follow
// the model's numbering. The items get their action name here but no target; wire() adds that.
KesPopUpButton *kesPopup(QWidget *parent, const cg::Rect &frame, const QString &action, const std::vector<std::pair<QString, KesArtImagePtr>> &items)
{
    auto *popup = new KesPopUpButton(parent);
    popup->setFrame(frame);
    auto *menu = new QMenu(popup);
    long tag = 0;
    for (const auto &[title, picture] : items) {
        QAction *item = KesMenuAddItem(*menu, title, action, nullptr);
        KesMenuItemSetTag(*item, tag++);
        if (picture) KesMenuItemSetImage(*item, KesArtImage::nsImage(picture)->imageWithTemplate(true));
    }
    popup->setMenu(menu);
    popup->awakeFromNib();
    popup->setAllowsTitleAndSelectedItemSync(true);
    return popup;
}

} // namespace

std::shared_ptr<KesStrokeEditorController> KesStrokeEditorController::make()
{
    return std::shared_ptr<KesStrokeEditorController>(new KesStrokeEditorController());
}

KesStrokeEditorController::~KesStrokeEditorController()
{
    // A caller of paintEditor() may hold the paint editor longer than this object lives, so it is
    // detached here. It is null if the view was never loaded.
    if (m_paintEditor) m_paintEditor->setDelegate(nullptr);
}

QWidget *KesStrokeEditorController::loadView()
{
    auto *root = new KesAnimatedContentView();
    root->installEventFilter(new ShowWatch(this, root));
    // Only the number fields come through this action table; the popups' items arrive in
    // performMenuAction.
    addAction(kesFieldAction, [this](QObject *sender) { patternTextFieldChanged(sender); });
    m_paintEditor = KesPaintEditorController::make();
    QWidget *paint = m_paintEditor->view();
    paint->setParent(root);
    paint->show();

    auto *rows = new QWidget(root);
    m_rows = rows;
    // The 24 is three gaps of 8, at the left, between the two popups and at the right: 8 + half +
    // 8 + half + 8 = kesWidth.
    const double half = (kesWidth - 24) / 2;
    m_joinControl = kesPopup(rows, cg::Rect(8, 4, half, 24), kesJoinAction,
                             {{QStringLiteral("Miter"), KesArtSheet::imageOfJoinMiter()},
                              {QStringLiteral("Round"), KesArtSheet::imageOfJoinRound()},
                              {QStringLiteral("Bevel"), KesArtSheet::imageOfJoinBevel()}});
    m_capControl = kesPopup(rows, cg::Rect(16 + half, 4, half, 24), kesCapAction,
                            {{QStringLiteral("Butt"), KesArtSheet::imageOfEndButt()},
                             {QStringLiteral("Round"), KesArtSheet::imageOfEndRound()},
                             {QStringLiteral("Square"), KesArtSheet::imageOfEndSquare()}});
    m_patternPopup = kesPopup(rows, cg::Rect(8, 4 + kRowHeight, kesWidth - 16, 24), kesPatternAction,
                              {{QStringLiteral("Solid"), nullptr}, {QStringLiteral("Dashed"), nullptr}, {QStringLiteral("Partial"), nullptr}});
    m_patternContainer = new QWidget(rows);
    m_dashedPatternView = new QWidget(m_patternContainer);
    m_partialPatternView = new QWidget(m_patternContainer);
    // columns is the number of fields that share a row, three for the dashed pattern and two for
    // the partial one; column is the place in that row, counted from 0.
    const struct {
        KesStrokePatternField field;
        QWidget *view;
        const char *label;
        int column, columns;
        unsigned fractions;
    } fields[] = {
        {KesStrokePatternField_Dash, m_dashedPatternView, "DASH", 0, 3, 1},   {KesStrokePatternField_Gap, m_dashedPatternView, "GAP", 1, 3, 1},
        {KesStrokePatternField_Phase, m_dashedPatternView, "PHASE", 2, 3, 1}, {KesStrokePatternField_Start, m_partialPatternView, "START", 0, 2, 2},
        {KesStrokePatternField_End, m_partialPatternView, "END", 1, 2, 2},
    };
    for (const auto &f : fields) {
        auto *field = new KesAttributeTextField(f.view);
        // Takes off 8 at each side and 8 between neighbours. Three columns give (kesWidth - 32) /
        // 3 each, two give (kesWidth - 24) / 2.
        const double width = (kesWidth - 16 - 8 * (f.columns - 1)) / f.columns;
        field->setLabel(QString::fromUtf8(f.label));
        field->setFrame(cg::Rect(8 + f.column * (width + 8), 2, width, 40));
        field->setFormatter(KesNumberFormatter::numberFormatterWithFractions(f.fractions));
        field->awakeFromNib();
        field->setAction(kesFieldAction);
        field->show();
        // The enum value is the index, and patternTextFieldChanged turns the index back into the
        // enum, so the enumerators have to stay valid indexes of m_fields.
        m_fields[std::size_t(f.field)] = field;
    }
    for (QWidget *pattern : {m_dashedPatternView.data(), m_partialPatternView.data()}) {
        pattern->resize(int(kesWidth), int(kPatternRowHeight));
        // Both rows start hidden; updateViewsForPattern shows the one that fits the pattern.
        pattern->hide();
    }
    rows->show();
    return root;
}

void KesStrokeEditorController::wire()
{
    // Loads the view before the test, as the steps below dereference the controls it creates. They
    // run once; later calls return at m_wired.
    view();
    if (m_wired) return;
    // Set before the connecting starts, so a call that came back into wire() meanwhile would
    // return at once.
    m_wired = true;
    // Needs the shared pointer that make() creates, so the connecting cannot be done in the
    // constructor.
    const auto self = shared_from_this();
    m_paintEditor->setDelegate(self);
    // Gives each item this controller as target and passes back the action name it already has, so
    // the name survives.
    for (KesPopUpButton *popup : {m_joinControl.data(), m_capControl.data(), m_patternPopup.data()})
        for (QAction *item : popup->menu()->actions()) KesMenuItemSetTarget(*item, self, KesMenuItemAction(*item));
    for (const QPointer<KesAttributeTextField> &field : m_fields) field->setTarget(self);
}

// The cast holds because loadView makes the root as a KesAnimatedContentView.
KesAnimatedContentView *KesStrokeEditorController::animatedView() { return static_cast<KesAnimatedContentView *>(view()); }
// The comma operator runs wire() first and then yields the member, so a control obtained through
// these accessors is already connected.
const std::shared_ptr<KesPaintEditorController> &KesStrokeEditorController::paintEditor() { return wire(), m_paintEditor; }
KesPopUpButton *KesStrokeEditorController::joinControl() { return wire(), m_joinControl; }
KesPopUpButton *KesStrokeEditorController::capControl() { return wire(), m_capControl; }
KesPopUpButton *KesStrokeEditorController::patternPopup() { return wire(), m_patternPopup; }
QWidget *KesStrokeEditorController::patternContainer() { return wire(), m_patternContainer; }
QWidget *KesStrokeEditorController::dashedPatternView() { return wire(), m_dashedPatternView; }
QWidget *KesStrokeEditorController::partialPatternView() { return wire(), m_partialPatternView; }
KesAttributeTextField *KesStrokeEditorController::patternField(KesStrokePatternField field) { return wire(), m_fields[std::size_t(field)]; }

// This is 0 for a solid pattern and also before the view is loaded; unlike the accessors above, it
// does not load the view.
double KesStrokeEditorController::patternContainerHeight() const { return m_patternContainer ? m_patternContainer->height() : 0; }

bool KesStrokeEditorController::isTracking() const
{
    // The null checks allow the question before the view is loaded, when the answer is false.
    if (m_paintEditor && m_paintEditor->isTracking()) return true;
    for (const QPointer<KesAttributeTextField> &field : m_fields)
        if (field && field->isTracking()) return true;
    return false;
}

void KesStrokeEditorController::setStrokes(const std::vector<KesStrokePtr> &strokes, const KesContextPtr &context)
{
    KesAnimatedContentView *root = animatedView();
    // A field being edited commits before the new values arrive.
    if (QWidget *focus = root->window() ? root->window()->focusWidget() : nullptr) focus->clearFocus();
    // Assigned only after the focus is cleared, so a field that commits at that moment still
    // applies its number to the strokes and the context it was typed for.
    m_context = context;
    m_strokes = strokes;
    updateViewsForStrokes();
    KesAnimationContext::runAnimationGroup([&](KesAnimationContext &group) {
        group.duration = 0.2;
        group.allowsImplicitAnimation = false;
        // updateViewsForStrokes may have changed the height of the pattern row, and layoutRows
        // gives the root the height that goes with it before the desired size is updated.
        layoutRows();
        root->updateDesiredSize();
    });
}

void KesStrokeEditorController::updateViewsForStrokes()
{
    wire();
    m_paintEditor->setAttributePrefix(QStringLiteral("stroke_"));
    std::vector<KesPaintPtr> paints;
    // One paint for each stroke in the same order; paintEditorDidUpdatePaints relies on this to
    // pair them again by index.
    for (const KesStrokePtr &stroke : m_strokes) paints.push_back(stroke->paint());
    m_paintEditor->setPaints(paints, m_context);
    // Without a visible stroke the join and cap popups keep their last selection.
    if (const KesStrokePtr visible = visibleStroke()) {
        // The join value is used directly as the menu index, as is the cap below, which is why the
        // items in loadView must stay in the model's order.
        m_joinControl->selectItemAtIndex(visible->join());
        m_joinControl->synchronizeTitleAndSelectedItem();
        m_capControl->selectItemAtIndex(visible->cap());
        m_capControl->synchronizeTitleAndSelectedItem();
    }
    // A missing context or missing settings counts as not being in transition, which leaves the
    // pattern popup enabled.
    const bool transition = m_context && m_context->settings() && m_context->settings()->uiMode() == KesUIMode_Transition;
    m_patternPopup->setEnabled(!transition);
    updateViewsForPattern();
    layoutRows();
}

void KesStrokeEditorController::updateViewsForPattern()
{
    const KesStrokePtr visible = visibleStroke();
    const KesStrokePatternPtr pattern = visible ? visible->pattern() : nullptr;
    // No visible stroke and a stroke without a pattern are both shown as Solid.
    const long kind = pattern ? pattern->kind() : KesStrokePatternKind_Solid;
    // The kind serves as a menu index just below, so a number past the last item is caught first.
    if (kind > KesStrokePatternKind_Partial) KES_FAIL_ENUM("kind", "KesStrokePatternKind", kind);
    m_patternPopup->selectItemAtIndex(kind);
    m_patternPopup->synchronizeTitleAndSelectedItem();
    QWidget *wanted = nullptr;
    if (kind == KesStrokePatternKind_Partial) {
        KES_ASSERT_CLASS(pattern, KesStrokePatternPartial, "KesStrokePatternPartial");
        wanted = m_partialPatternView;
    } else if (kind == KesStrokePatternKind_Dashed) {
        KES_ASSERT_CLASS(pattern, KesStrokePatternDashed, "KesStrokePatternDashed");
        wanted = m_dashedPatternView;
    }
    // For a solid pattern wanted is null, which equals neither view, so both are hidden.
    for (QWidget *view : {m_dashedPatternView.data(), m_partialPatternView.data()}) view->setVisible(view == wanted);
    // layoutRows reads this height to size the rows, so it has to run after this method for a
    // change of pattern to show.
    m_patternContainer->resize(int(kesWidth), wanted ? int(kPatternRowHeight) : 0);
    const KesEvaluationContext *context = m_context.get();
    // The numbers are evaluated in m_context, so it must be set before this runs. A solid pattern
    // matches neither cast, and the hidden fields keep what they had.
    if (const auto *dashed = dynamic_cast<const KesStrokePatternDashed *>(pattern.get())) {
        m_fields[KesStrokePatternField_Dash]->setDoubleValue(dashed->dash()->doubleValueInContext(context));
        m_fields[KesStrokePatternField_Gap]->setDoubleValue(dashed->gap()->doubleValueInContext(context));
        m_fields[KesStrokePatternField_Phase]->setDoubleValue(dashed->phase()->doubleValueInContext(context));
    } else if (const auto *partial = dynamic_cast<const KesStrokePatternPartial *>(pattern.get())) {
        m_fields[KesStrokePatternField_Start]->setDoubleValue(partial->start()->doubleValueInContext(context));
        m_fields[KesStrokePatternField_End]->setDoubleValue(partial->end()->doubleValueInContext(context));
    }
}

// Stacks the paint editor and the rows from their present heights, so it must run again when one
// of them changes. With the pattern row closed the rows are 2 * kRowHeight high; with it open
// kPatternRowHeight is added, and the root grows by the same amount.
void KesStrokeEditorController::layoutRows()
{
    QWidget *paint = m_paintEditor->view();
    paint->move(0, 0);
    const int top = paint->height();
    m_patternContainer->move(0, int(2 * kRowHeight));
    m_rows->setGeometry(0, top, int(kesWidth), int(2 * kRowHeight) + m_patternContainer->height());
    animatedView()->resize(int(kesWidth), top + m_rows->height());
}

void KesStrokeEditorController::report(const std::vector<KesStrokePtr> &strokes)
{
    // Without a delegate the new list is dropped, since it is not kept here either.
    if (const auto receiver = delegate()) receiver->strokeEditorDidChangeStrokes(*this, strokes);
}

void KesStrokeEditorController::joinDidChange(long tag) { report(KesStrokePatternEditing::strokesWithJoin(m_strokes, tag)); }
void KesStrokeEditorController::capDidChange(long tag) { report(KesStrokePatternEditing::strokesWithCap(m_strokes, tag)); }

void KesStrokeEditorController::patternPopupChanged(long tag)
{
    // The tag is the item's place in the popup: 0 for Solid, 1 for Dashed, 2 for Partial.
    report(KesStrokePatternEditing::strokesUsingPatternKind(m_strokes, tag, m_context.get()));
}

void KesStrokeEditorController::patternTextFieldChanged(QObject *sender)
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // The sender is recognised by its address. If it is the field stored at
        // KesStrokePatternField_Gap, that index becomes the enum value again and only the gap's
        // number is read.
        if (m_fields[i] != sender) continue;
        const auto field = KesStrokePatternField(i);
        report(KesStrokePatternEditing::strokesForFieldValue(m_strokes, field, m_fields[i]->doubleValue(), m_context.get()));
        return;
    }
    // Another sender leaves the strokes as they are: the very list, which is not reported.
}

void KesStrokeEditorController::performMenuAction(const QString &action, QAction &item)
{
    // The three popups share this entry, so the tag means something only together with the action
    // name: tag 1 is Round for join and cap but Dashed for the pattern. An unknown name does
    // nothing.
    const long tag = KesMenuItemTag(item);
    if (action == kesJoinAction) joinDidChange(tag);
    else if (action == kesCapAction) capDidChange(tag);
    else if (action == kesPatternAction) patternPopupChanged(tag);
}

void KesStrokeEditorController::paintEditorDidUpdatePaints(KesPaintEditorController &, const std::vector<KesPaintPtr> &paints)
{
    std::vector<KesStrokePtr> strokes;
    // Pairs strokes and paints by index and stops at the end of the shorter list, so neither is
    // read past its end. Apart from the paint, the strokes come from m_strokes.
    for (std::size_t i = 0; i < m_strokes.size() && i < paints.size(); ++i) strokes.push_back(m_strokes[i]->replacingPaint(paints[i]));
    report(strokes);
}

void KesStrokeEditorController::didUpdateSelectedGradientStop(std::size_t index)
{
    // The index is passed on as the paint editor gave it; the strokes are not touched.
    if (const auto receiver = delegate()) receiver->didUpdateSelectedGradientStop(index);
}
