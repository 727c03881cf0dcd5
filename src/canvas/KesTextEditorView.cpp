/*
 * Keeps a text view laid over the text layer being edited, and limits the container around it to
 * the area the view covers. An update first takes string and attributes from the layer, then scale
 * and frame, and then shows the view, with the focus step queued for a later turn of the run loop.
 * The text must come before the frame, because the frame's height is measured from the laid-out
 * text and the pattern origin found with the attributes is used when placing it. Each move,
 * resize, show or hide of the editor reaches the container's event filter, which recomputes the
 * mask.
 */
#include "canvas/KesTextEditorView.h"

#include "foundation/KesMath.h"
#include "model/KesLayer.h"
#include "model/KesModelSettings.h"
#include "navigators/KesEditedTextSettingsEntry.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/text/CTFont.h"
#include "platform/text/CTFontCatalog.h"
#include "platform/ui/KesInputConverter.h"
#include "platform/ui/KesInputState.h"
#include "styles/KesFill.h"
#include "styles/KesText.h"

#include <QtCore/QChildEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegion>

#include <cmath>

namespace {

// Character 27 is the escape control character. The key press must carry it alone; a longer
// character string does not match.
bool isEscapeKeyPress(const KesPlatformEvent &event)
{
    return event.type == KesPlatformEventType_KeyDown && event.characters.size() == 1 && event.characters[0] == QChar(27);
}

QColor qColorOf(const cg::Color &color)
{
    // A colour without a space is treated as gray: its first component serves for red, green and
    // blue, and no components at all means black. Gray 0.5 with alpha 1 gives (0.5, 0.5, 0.5, 1).
    // This path does no colour space conversion.
    if (!color.space || color.space->model() == cg::ColorSpaceModel::Gray) {
        const double g = color.components.empty() ? 0 : color.components[0];
        return QColor::fromRgbF(static_cast<float>(KesClampTo(g, 0, 1)), static_cast<float>(KesClampTo(g, 0, 1)),
                                static_cast<float>(KesClampTo(g, 0, 1)), static_cast<float>(KesClampTo(color.alpha, 0, 1)));
    }
    // Components that are missing stay 0, and those after the third are ignored. The conversion to
    // sRGB works in place on the pixel, and its result is clamped, so a red of 1.2 would become 1.
    float pixel[4] = {0, 0, 0, static_cast<float>(color.alpha)};
    for (std::size_t i = 0; i < 3 && i < color.components.size(); ++i) pixel[i] = static_cast<float>(color.components[i]);
    cg::ColorConvertRGBA(color.space, cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB), pixel);
    return QColor::fromRgbF(std::clamp(pixel[0], 0.f, 1.f), std::clamp(pixel[1], 0.f, 1.f), std::clamp(pixel[2], 0.f, 1.f), std::clamp(pixel[3], 0.f, 1.f));
}

Qt::Alignment qAlignmentOf(KesCTTextAlignment alignment)
{
    switch (alignment) {
    case kCTTextAlignmentLeft: return Qt::AlignLeft;
    case kCTTextAlignmentRight: return Qt::AlignRight;
    case kCTTextAlignmentCenter: return Qt::AlignHCenter;
    case kCTTextAlignmentJustified: return Qt::AlignJustify;
    // Natural alignment leaves the switch and takes the leading side, as would a value outside the
    // listed cases.
    case kCTTextAlignmentNatural: break;
    }
    return Qt::AlignLeading;
}

} // namespace

// The given frame is cut to whole pixels and holds only until updateRectUsingContext sets the
// geometry from the layer.
KesTextEditorView::KesTextEditorView(cg::Rect frame, QWidget *parent)
    : KesPlatformTextView(parent), m_alive(std::make_shared<KesTextEditorView *>(this))
{
    setGeometry(QRect(static_cast<int>(frame.origin.x), static_cast<int>(frame.origin.y), static_cast<int>(frame.size.width),
                      static_cast<int>(frame.size.height)));
    m_currentScale = 1;
}

// Clears the pointer inside the shared box and not just the box, so that code which has already
// locked m_alive also finds no editor.
KesTextEditorView::~KesTextEditorView() { *m_alive = nullptr; }

// Null once the controller is gone. keyDown accepts that, while updateRectUsingContext asserts a
// canvas, and the scale and middle computations use the result unchecked.
KesEditorViewPtr KesTextEditorView::editorView() const
{
    const std::shared_ptr<KesTextEditorUIController> controller = m_uiController.lock();
    return controller ? controller->activeEditorView() : nullptr;
}

// Needs a context with settings and an edited text, which updateUsingContext has checked before it
// calls the update steps.
KesLayerNavigatorPtr KesTextEditorView::editedTextNavigator(const KesContextPtr &context) const
{
    const KesSettingsLayerNavigatorPtr &t = context->settings()->editedText();
    KesLayerNavigatorPtr navigator = KesEditedTextSettingsEntry::navigatorOfEntry(t.get());
    KES_ASSERT_TEXT(navigator != nullptr, "[editedText isKindOfClass: KesEditedTextSettingsEntry.class]", "editedText is no layer navigator: %@", t);
    return navigator;
}

// ---- updating from a context

void KesTextEditorView::updateUsingContext(const KesContextPtr &context)
{
    // A missing context, missing settings and no edited text all end the same way: nothing is
    // recomputed and the editor is hidden, with its last text, scale and frame left in place.
    const KesSettingsLayerNavigatorPtr t = context && context->settings() ? context->settings()->editedText() : nullptr;
    if (t) {
        updateTextUsingContext(context);
        updateRectUsingContext(context);
        // Read before setHidden below changes it. The queued step thus knows whether this update
        // is the one that brought the editor up, and only then selects a word; later updates just
        // renew the focus.
        const bool wasHidden = isHidden();
        const std::weak_ptr<KesTextEditorView *> alive = m_alive;
        // After the context change has been delivered in full; a one-shot
        // timer of the default mode, so it waits out a drag.
        KesRunLoop::main().performInModes(KesRunLoopDefaultMode, [alive, wasHidden] {
            // The block holds the box weakly and tests both the lock and the pointer in it, since
            // the editor may be destroyed before the block runs.
            const std::shared_ptr<KesTextEditorView *> editor = alive.lock();
            if (editor && *editor) (*editor)->becomeFirstResponderSelectingWord(wasHidden);
        });
    }
    // Comes last, so that the editor appears with its new text and already in its new place.
    setHidden(!t);
}

// Runs from the queued step, when text, scale and frame are set, so the character under the
// pointer is looked up in the final layout. The pointer's place is the one at that moment, not at
// the time of the context change. Without selectWord the current selection is left as it is.
void KesTextEditorView::becomeFirstResponderSelectingWord(bool selectWord)
{
    setFocus(Qt::OtherFocusReason);
    if (!selectWord) return;
    const long index = characterIndexForScreenPoint(KesInputState::pointerLocation());
    setSelectedRange(wordRangeAtIndex(index));
}

// Takes string, font, spacing, colour and paragraph style from the layer. Sizes stay in model
// points here; the zoom comes in later through setScale, so the font size does not depend on the
// camera. The layer must exist and have a text, as the code after the assertion uses both.
void KesTextEditorView::updateTextUsingContext(const KesContextPtr &context)
{
    const KesSettingsLayerNavigatorPtr &t = context->settings()->editedText();
    const KesLayerPtr layer = t->layer();
    const KesTextPtr text = layer ? layer->text() : nullptr;
    KES_ASSERT_TEXT(text != nullptr, "text != nil", "text is nil, editedText: %p, layer: %p", static_cast<const void *>(t.get()),
                    static_cast<const void *>(layer.get()));
    const QString s = text->stringInContext(context.get());
    // An unchanged string is left alone, so the selection survives the
    // updates that the editor's own typing causes.
    if (s != string()) setString(s);

    // The layer may have no fill; the attributes are then worked out with a null paint.
    const KesPaint *paint = layer->fill() ? layer->fill()->paint().get() : nullptr;
    const KesText::StringAttributes attributes =
        text->attributesForAppKitWithPaint(paint, layer->contentBoundsInContext(context.get(), 1), context.get());
    QTextCharFormat characters;
    QFont font;
    // The face is chosen by family and style name together, so a bold or italic member is found by
    // its face name and not by weight flags. With no font in the attributes only the default size
    // is set.
    if (const std::shared_ptr<const ct::Font> &f = attributes.attributes.font) {
        font.setFamily(f->familyName());
        font.setStyleName(f->member().faceName);
        font.setPointSizeF(f->size());
    } else {
        font.setPointSizeF(KesText::defaultFontSize());
    }
    characters.setFont(font, QTextCharFormat::FontPropertiesAll);
    if (attributes.attributes.kern) characters.setFontLetterSpacing(*attributes.attributes.kern);
    // Forgets the origin of an earlier pattern. If it stayed after a change to a plain colour,
    // updateRectUsingContext would go on moving a pattern that is no longer there.
    m_patternTileOrigin.reset();
    if (attributes.color && attributes.color->isPattern()) {
        // Placed by patternPhase once the frame is known.
        characters.setForeground(QBrush(attributes.color->pattern->qImage()));
        m_patternTileOrigin = attributes.color->tile.origin;
    } else if (attributes.color) {
        characters.setForeground(qColorOf(attributes.color->color));
    } else {
        // The text view's own colour when the paint gives none.
        characters.setForeground(Qt::black);
    }
    QTextBlockFormat paragraph;
    paragraph.setAlignment(qAlignmentOf(attributes.attributes.alignment));
    // Qt takes the proportional height in per cent, so a multiple of 1.2 becomes 120.
    paragraph.setLineHeight(attributes.attributes.lineHeightMultiple * 100, QTextBlockFormat::ProportionalHeight);
    // Margins would add to the used text height, from which the editor's frame and vertical offset
    // are computed.
    paragraph.setTopMargin(0);
    paragraph.setBottomMargin(0);
    setTextAttributes(characters, paragraph);
}

// ---- scale, position and size

void KesTextEditorView::setScale(double scale)
{
    if (KesEqual(scale, m_currentScale)) return;
    // scaleUnitSquare multiplies the scale already in force, so it is given the ratio: going from
    // 2 to 3 passes 1.5. m_currentScale must therefore always be the product of the factors
    // applied so far, and a direct call to scaleUnitSquare elsewhere would break that.
    scaleUnitSquare(scale / m_currentScale);
    m_currentScale = scale;
}

// Takes the centre of the layer's own box, (100, 50, 0) for a layer of 200 by 100, through the
// layer's transform to its root parent and then through the canvas's model-to-view transform. The
// z that comes out is kept, because finalScaleForPoint derives the depth factor from it. Needs a
// canvas.
KesPoint3D KesTextEditorView::middleOfLayerInViewSpaceUsingContext(const KesContextPtr &context) const
{
    const KesLayerNavigatorPtr navigator = editedTextNavigator(context);
    const KesSize2D size = navigator->layer()->sizeInContext(context.get());
    const ca::Transform3D toView =
        navigator->transformToRootParentInContext(*context).concatenating(editorView()->viewFromModelTransform());
    return KesPoint3DApplyTransform({size.width / 2, size.height / 2, 0}, toView);
}

// Multiplies the canvas zoom, the layer's scale and the depth factor into one number, as the text
// view is scaled alike in both directions. Unequal layer scales are merged by their geometric
// mean: x 4 and y 1 give 2. With zoom 2 and z 250, whose depth factor is 750 / 500 = 1.5, the
// result is 2 · 2 · 1.5 = 6. At z −500 the factor would be 0, and 1/64 is used.
double KesTextEditorView::finalScaleForPoint(KesPoint3D point, const KesContextPtr &context) const
{
    const KesScale3D scale = editedTextNavigator(context)->scaleToRootParentInContext(*context);
    // A layer at or behind the viewer's plane would make the factor zero or
    // negative, and every later scale step a division by it.
    const double depth = std::max((point.z + 500) / 500, minimumDepthFactor);
    return editorView()->zoom() * std::sqrt(scale.x * scale.y) * depth;
}

// Centres a box of the layer's scaled size on its projected middle, then places the text in it by
// its vertical alignment. Take a canvas 600 high, a middle at (300, 200), a layer of 200 by 100,
// scale 1 and 40 of used text height. The box's bottom edge is then b = 600 − 250 = 350, counted
// upwards, and with coefficient 0.5 the offset is 30. The frame is (200, 380, 200, 40), and its
// top in Qt's coordinates is 600 − 380 − 40 = 180. A turned or tilted layer still gets an upright
// frame.
void KesTextEditorView::updateRectUsingContext(const KesContextPtr &context)
{
    const KesEditorViewPtr canvas = editorView();
    KES_ASSERT(canvas != nullptr, "The text editor needs the active canvas");
    const KesLayerNavigatorPtr navigator = editedTextNavigator(context);
    const KesPoint3D m = middleOfLayerInViewSpaceUsingContext(context);
    const double s = finalScaleForPoint(m, context);
    setScale(s);
    const KesSize2D size = navigator->layer()->sizeInContext(context.get());
    const double W = size.width * s, H = size.height * s;

    update();
    // The width is given in unscaled model points and must be set before the used size is read,
    // since it decides where lines break and so how high the text is. The height read next is
    // multiplied by s to bring it to view units.
    setTextContainerWidth(size.width);
    const double usedHeight = usedTextSize().height * s;

    // The container counts y upwards, the canvas downwards.
    const double containerHeight = canvas->frameSize().height;
    const double b = containerHeight - (m.y - H / 2 + H);
    const KesTextPtr &text = navigator->layer()->text();
    // Coefficient 1 gives offset 0 and puts the text at the box's bottom, 0 puts it at the top,
    // and 0.5, also used without a text, centres it. Text higher than the box makes the offset
    // negative: 140 in a box of 100 gives −20 at 0.5, so it runs over both edges equally.
    const double a = text ? text->verticalAlignmentCoefficient() : 0.5;
    m_textOffsetY = (1 - a) * (H - usedHeight);
    // Made whole here, so that the casts of the x origin and of the size in setGeometry below drop
    // no fraction.
    m_frameInContainer = cg::Rect(m.x - W / 2, b + m_textOffsetY, W, usedHeight).integral();
    if (m_patternTileOrigin) {
        // The pattern's tiles start at the layer's bounds, while the text
        // view's top lies (H − textOffsetY − text height) below the box's top
        // edge: the tiles move up by that, in model points.
        QTextCharFormat characters = textCharacterAttributes();
        QBrush brush = characters.foreground();
        // With the numbers of the example above, (100 − 30 − 40) / 1 = 30 points. The division by
        // s is needed because the brush works in the text's unscaled coordinates, while H, the
        // offset and the used height are already scaled.
        const double below = (H - m_textOffsetY - usedHeight) / s;
        // The transform is set afresh from the stored origin and not added to the brush's present
        // one, so repeated updates do not make the pattern drift.
        brush.setTransform(QTransform::fromTranslate(m_patternTileOrigin->x, m_patternTileOrigin->y - below));
        characters.setForeground(brush);
        setTextAttributes(characters, textParagraphAttributes());
    }
    const cg::Rect &f = m_frameInContainer;
    // Turns the frame over to Qt's downward y: the top is the container's height less the frame's
    // upper edge. The resulting move and resize events also lead the container to renew its mask.
    setGeometry(QRect(static_cast<int>(f.origin.x), static_cast<int>(containerHeight - f.origin.y - f.size.height),
                      static_cast<int>(f.size.width), static_cast<int>(f.size.height)));
}

// ---- platform behaviour

void KesTextEditorView::keyDown(QKeyEvent *event)
{
    const KesPlatformEvent converted = KesInputConverter::shared().convertKey(event);
    if (isEscapeKeyPress(converted)) {
        // Escape is left to the canvas, in converted form, and does not reach the text view's own
        // key handling.
        if (const KesEditorViewPtr canvas = editorView()) canvas->keyDown(converted);
        // Accepted even when there is no canvas, so that Qt does not pass the key on to the parent
        // widget.
        event->accept();
        return;
    }
    KesPlatformTextView::keyDown(event);
}

// Returns true for the newline command alone. qstrcmp also takes a null selector, which compares
// as different.
bool KesTextEditorView::doCommandBySelector(const char *selector)
{
    // Return does not break lines: the layer's width does.
    return qstrcmp(selector, "insertNewline:") == 0;
}

// The editor only reports the change. When the model's answer comes back with the same string,
// updateTextUsingContext does not set it again, so typing does not disturb the insertion point.
void KesTextEditorView::textDidChange()
{
    if (const std::shared_ptr<KesTextEditorViewDelegate> delegate = m_editingDelegate.lock()) delegate->textEditorDidChange(this);
}

void KesTextEditorView::resignFirstResponder()
{
    if (const std::shared_ptr<KesTextEditorViewDelegate> delegate = m_editingDelegate.lock()) delegate->textEditorDidEndEditing(this);
}

// ---- the container

KesTextEditorContainer::KesTextEditorContainer(QWidget *parent) : QWidget(parent)
{
    // With no background painted, the canvas beneath shows through around the editor.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // No editor exists yet, so as a child widget the container starts with a mask that lets all
    // clicks through.
    updateMask();
}

// The first child that is a widget decides. If it is not a KesTextEditorView the result is null,
// and later children are not searched; children that are not widgets are passed over.
KesTextEditorView *KesTextEditorContainer::editor() const
{
    const QObjectList &children = this->children();
    for (QObject *child : children)
        if (child->isWidgetType()) return dynamic_cast<KesTextEditorView *>(child);
    return nullptr;
}

// An editor must be present, so this may not be called on an empty container. The editor's
// geometry is in container coordinates, like the point, and needs no mapping. The point is rounded
// to whole pixels first, so x 10.6 is tested as 11.
QWidget *KesTextEditorContainer::hitTest(QPointF point) const
{
    KesTextEditorView *first = editor();
    KES_ASSERT_TEXT(first != nullptr, "[self.subviews.firstObject isKindOfClass: KesTextEditorView.class]", "");
    if (first->isHidden() || !first->geometry().contains(point.toPoint())) return nullptr;
    return first;
}

// Works out the mask from scratch from the present state, so it may be called at any time and as
// often as wanted. It has to run again whenever the editor's geometry or visibility, the child
// list or the container's parent changes.
void KesTextEditorContainer::updateMask()
{
    // A window of its own (no canvas beneath) needs no mask.
    if (isWindow()) {
        // A mask left over from when the container was a child would otherwise cut the window down
        // to the editor's old area.
        if (!mask().isEmpty()) clearMask();
        return;
    }
    const KesTextEditorView *first = editor();
    // A mask passes clicks outside it to the widgets beneath; a region
    // outside the bounds takes none at all.
    if (!first || first->isHidden()) setMask(QRegion(-2, -2, 1, 1));
    else setMask(QRegion(first->geometry()));
}

void KesTextEditorContainer::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // A child that is given its parent in its constructor is announced while it is still being
    // built, so editor() cannot recognise it as a KesTextEditorView yet. The filter installed here
    // catches its later show, move and resize events, and these bring the mask up to date.
    if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
    updateMask();
}

// Qt has already stored the new geometry or hidden state when it sends these events, so updateMask
// reads the new values. The events are only watched: the base class's answer is returned, and the
// editor still receives them.
bool KesTextEditorContainer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: updateMask(); break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

bool KesTextEditorContainer::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        // A pinch over the editor's area stops here.
        KesLog("magnify");
        // Accepting the event and returning true keeps it from going on to the parent widget. The
        // test is for the event type alone, so other native gestures end here in the same way.
        event->accept();
        return true;
    }
    // A new parent can turn the container from a window into a child or back, and updateMask
    // treats the two differently.
    if (event->type() == QEvent::ParentChange) updateMask();
    return QWidget::event(event);
}
