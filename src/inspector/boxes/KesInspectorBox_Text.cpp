/*
 * Edits the text, font and layout attributes of the selected text layers. buildView creates the
 * controls, and setContext then refreshes them in two passes: updateControls for the fonts and
 * showBoundChoices for the values folded by the binder. In the other direction, controls report
 * through named actions, a delegate call or a menu action, and these paths meet in sendAttribute,
 * which wraps a name and value in one event stream. The numeric fields are bound by key and bypass
 * that route. Before the view is built, a context change leaves the controls alone.
 */
#include "inspector/boxes/KesInspectorBox_Text.h"

#include "artwork/KesArtImage.h"
#include "artwork/KesInspectorArtSheetDrawings.h"
#include "controls/buttons/KesAttributeCheckBox.h"
#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/buttons/KesSegmentedControl.h"
#include "controls/containers/KesScrollView.h"
#include "controls/text/KesInspectorTextView.h"
#include "editor/KesContext.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorFonts.h"
#include "model/KesLayerKindTraits.h"
#include "platform/core/NSScalars.h"
#include "values/KesString.h"
#include "values/KesTextLayout.h"

#include <QtGui/QPainterPath>
#include <QtGui/QRegion>

namespace {

// The segments of the alignment controls, left to right, as text modes.
constexpr long horizontalModes[] = {KesTextHorizontalAlignmentMode_Left, KesTextHorizontalAlignmentMode_Center, KesTextHorizontalAlignmentMode_Right};
constexpr long verticalModes[] = {KesTextVerticalAlignmentMode_Top, KesTextVerticalAlignmentMode_Middle, KesTextVerticalAlignmentMode_Bottom};

// Finds the segment that stands for a mode by its position in the table. The result is -1 when the
// mode is not listed, which leaves no segment selected. With horizontalModes, the Center mode
// gives 1.
long segmentForMode(const long (&modes)[3], long mode)
{
    for (long i = 0; i < 3; ++i)
        if (modes[i] == mode) return i;
    return -1;
}

// Reads a number as a long, with -1 for a null value or one that is not a number. Callers depend
// on that -1: it counts as unwrapped in the wrap test and is raised to 0 for the truncation tag.
long longValue(const KesObjectPtr &value)
{
    const auto number = kes_cast<ns::Number>(value);
    return number ? long(number->integerValue()) : -1;
}

} // namespace

// These names must match the strings given to setAction in buildView. Truncation is absent because
// its pop-up reports through performMenuAction, and the text view through its delegate method.
KesInspectorBox_Text::KesInspectorBox_Text()
{
    addAction(QStringLiteral("didSelectFontFamily:"), [this](QObject *) { didSelectFontFamily(); });
    addAction(QStringLiteral("didSelectFontFace:"), [this](QObject *) { didSelectFontFace(); });
    addAction(QStringLiteral("horizontalAlignChanged:"), [this](QObject *) { horizontalAlignChanged(); });
    addAction(QStringLiteral("verticalAlignChanged:"), [this](QObject *) { verticalAlignChanged(); });
    addAction(QStringLiteral("wrapChanged:"), [this](QObject *) { wrapChanged(); });
}

bool KesInspectorBox_Text::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    const auto layer = kes_cast<KesLayer>(object);
    // The section bit is tested here, so closing the section makes the box incompatible with every
    // layer, whatever its kind.
    return context && (context->settings()->disclosedSections() & KesDisclosedSection_Text) != 0 && layer && KesLayerKindSupportsText(layer->kind());
}

void KesInspectorBox_Text::setContext(const KesContextPtr &context)
{
    // The base class goes first because both refresh steps read context() and binder() instead of
    // taking the argument.
    KesInspectorBox::setContext(context);
    updateControls();
    showBoundChoices();
}

void KesInspectorBox_Text::updateControls()
{
    if (!m_fontFamilyPopUp || !m_fontFacePopUp) return;
    const KesInspectorFonts::Shown shown = KesInspectorFonts::shownFont(selectedLayers(), context().get());
    // With no face to show, the pop-ups keep what they showed before.
    if (!shown.face) return;
    const KesFontFamilyPtr family = shown.face->family();
    m_fontFamilyPopUp->setSelectedFamily(family);
    if (family) m_fontFamilyPopUp->setTitle(family->name());
    // The first font stays selected even in a mixed selection; the flags only mark it. Two faces
    // of one family mark the face pop-up but not the family pop-up.
    m_fontFamilyPopUp->setIsMultiple(!shown.sameFamily);
    m_fontFacePopUp->setSelectedFace(shown.face);
    m_fontFacePopUp->setTitle(shown.face->faceName());
    m_fontFacePopUp->setIsMultiple(!shown.sameFace);
}

// The text, the alignments, wrapping and truncation as the binder folds them.
void KesInspectorBox_Text::showBoundChoices()
{
    const KesBinderPtr binder = this->binder();
    // buildView creates all the controls together, so the test on the text view stands for the
    // others used below.
    if (!binder || !m_textView) return;
    const KesMultivaluePtr string = binder->multivalueForKey(QStringLiteral("string"));
    const auto text = string ? kes_cast<ns::String>(string->value()) : nullptr;
    // While the user is typing, the view is not overwritten: each change sends an edit, and a
    // refresh that follows must not replace the text under the cursor.
    if (!m_textView->hasFocus()) m_textView->setString(text ? text->text() : QString());
    m_horizontalAlignControl->setSelectedSegment(segmentForMode(horizontalModes, longValue(binder->valueForKey(QStringLiteral("horizontalAlignmentMode")))));
    m_verticalAlignControl->setSelectedSegment(segmentForMode(verticalModes, longValue(binder->valueForKey(QStringLiteral("verticalAlignmentMode")))));
    const KesMultivaluePtr wrapped = binder->multivalueForKey(QStringLiteral("isWrapped"));
    const bool wrappedMixed = wrapped && wrapped->kind() == KesMultivalueKind_Mixed;
    // Mixed becomes -1. Otherwise a value above 0 is on, so a missing value, read as -1, is off.
    m_wrapCheckBox->setState(wrappedMixed ? -1 : (longValue(wrapped ? wrapped->value() : nullptr) > 0 ? 1 : 0));
    const KesMultivaluePtr truncation = binder->multivalueForKey(QStringLiteral("truncationMode"));
    if (truncation && truncation->kind() == KesMultivalueKind_Mixed) {
        m_truncationPopUp->setTitle(QStringLiteral("Multiple"));
        m_truncationPopUp->setIsMultiple(true);
    } else {
        // A missing value is read as -1 and raised to 0, so the item with tag 0 is chosen. The
        // title is then set again, since an earlier mixed selection may have left "Multiple"
        // there.
        m_truncationPopUp->selectItemWithTag(std::max(0L, longValue(truncation ? truncation->value() : nullptr)));
        m_truncationPopUp->setTitle(m_truncationPopUp->titleOfSelectedItem());
        m_truncationPopUp->setIsMultiple(false);
    }
}

// Sends no edit itself: the new family goes to the face pop-up, whose action leads to
// didSelectFontFace and its "fontName" edit.
void KesInspectorBox_Text::didSelectFontFamily()
{
    // The face pop-up converts its face and sends its own action when the family is new.
    if (m_fontFacePopUp && m_fontFamilyPopUp) m_fontFacePopUp->setFamily(m_fontFamilyPopUp->selectedFamily());
}

void KesInspectorBox_Text::didSelectFontFace()
{
    const KesFontFacePtr face = m_fontFacePopUp ? m_fontFacePopUp->selectedFace() : nullptr;
    if (!face) return;
    // The face's identifier is what gets stored, not the face name shown in the pop-up.
    sendAttribute(QStringLiteral("fontName"), KesString::stringWithValue(face->identifier()));
}

std::vector<KesFontFamilyPtr> KesInspectorBox_Text::fontFamiliesForButton(KesFontFamilyPopUpButton &)
{
    // The model may be null here, as the pop-up can ask for families while the box has no context.
    return KesInspectorFonts::usedFamilies(context() ? context()->model() : nullptr, context().get());
}

void KesInspectorBox_Text::didChangeValueOfInspectorTextView(KesInspectorTextView *textView)
{
    if (textView) sendAttribute(QStringLiteral("string"), KesString::stringWithValue(textView->string()));
}

void KesInspectorBox_Text::performMenuAction(const QString &action, QAction &item)
{
    // The tag of the chosen item is the truncation mode itself, as set up in buildView, so no
    // table is needed. Other actions are ignored.
    if (action == QLatin1String("truncationChanged:")) sendAttribute(QStringLiteral("truncationMode"), ns::num(KesMenuItemTag(item)));
}

void KesInspectorBox_Text::horizontalAlignChanged()
{
    const long segment = m_horizontalAlignControl ? m_horizontalAlignControl->selectedSegment() : -1;
    // The range test covers both a missing control and no selection, which arrive as -1, and keeps
    // the table index within 0 to 2.
    if (segment >= 0 && segment < 3) sendAttribute(QStringLiteral("horizontalAlignmentMode"), ns::num(horizontalModes[segment]));
}

void KesInspectorBox_Text::verticalAlignChanged()
{
    const long segment = m_verticalAlignControl ? m_verticalAlignControl->selectedSegment() : -1;
    if (segment >= 0 && segment < 3) sendAttribute(QStringLiteral("verticalAlignmentMode"), ns::num(verticalModes[segment]));
}

void KesInspectorBox_Text::wrapChanged()
{
    // Any state but 0 sends true, so a mixed state of -1 would count as wrapped.
    if (m_wrapCheckBox) sendAttribute(QStringLiteral("isWrapped"), ns::Number::numberWithBool(m_wrapCheckBox->state() != 0));
}

void KesInspectorBox_Text::sendAttribute(const QString &name, const KesObjectPtr &value)
{
    processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithAttributeName(name, value)));
}

// Frames are measured from the bottom of the 245 high box: alignment at 10, wrapping and
// truncation at 45, the numbers at 85 and the fonts at 125. The font row ends at 165, which leaves
// 80 for the text area: 70 plus a margin of 5 above and below.
KesInspectorBoxView *KesInspectorBox_Text::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(245);
    const auto target = actionTarget();

    // Top: the text in its rounded area, which draws no background of its own.
    m_textArea = new KesScrollView(view);
    m_textArea->setFrameShape(QFrame::NoFrame);
    // Both the scroll view and its viewport must stop filling, as either one alone would still
    // paint a background.
    m_textArea->setAutoFillBackground(false);
    m_textArea->viewport()->setAutoFillBackground(false);
    // The box view is not flipped: the area's top is 5 below the box's top.
    m_textArea->setGeometry(5, 5, int(boxWidth - 10), 70);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, boxWidth - 10, 70), textAreaCornerRadius, textAreaCornerRadius);
    // The mask is in the area's own coordinates, hence the origin 0, 0. It does not follow a
    // resize, so its size must match the geometry set above.
    m_textArea->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    m_textView = new KesInspectorTextView;
    m_textView->awakeFromNib();
    m_textView->resize(int(boxWidth - 10), 70);
    m_textArea->setDocumentView(m_textView);
    // The casts to the delegate, provider and menu roles give null without an error if the target
    // lacks the role, so the box has to keep inheriting all three interfaces.
    m_textView->setValueChangeDelegate(std::dynamic_pointer_cast<KesInspectorTextViewChangeDelegate>(target));

    m_fontFamilyPopUp = new KesFontFamilyPopUpButton(view);
    m_fontFamilyPopUp->setFrame(cg::Rect(5, 125, 100, 40));
    m_fontFamilyPopUp->setLabel(QStringLiteral("Font"));
    m_fontFamilyPopUp->setAction(QStringLiteral("didSelectFontFamily:"));
    m_fontFamilyPopUp->setTarget(target);
    m_fontFamilyPopUp->setUsedFontFamiliesProvider(std::dynamic_pointer_cast<KesFontFamilyPopUpButtonFontFamilyProvider>(target));
    m_fontFamilyPopUp->awakeFromNib();
    m_fontFacePopUp = new KesFontFacePopUpButton(view);
    m_fontFacePopUp->setFrame(cg::Rect(105, 125, 70, 40));
    m_fontFacePopUp->setLabel(QStringLiteral("Style"));
    m_fontFacePopUp->setAction(QStringLiteral("didSelectFontFace:"));
    m_fontFacePopUp->setTarget(target);

    field(view, cg::Rect(5, 85, 55, 40), QStringLiteral("Size"), *this, QStringLiteral("fontSize"), pointFormatter(true));
    field(view, cg::Rect(62, 85, 55, 40), QStringLiteral("Spacing"), *this, QStringLiteral("characterSpacing"));
    field(view, cg::Rect(120, 85, 55, 40), QStringLiteral("Line"), *this, QStringLiteral("lineSpacing"));

    m_wrapCheckBox = new KesAttributeCheckBox(view);
    m_wrapCheckBox->setFrame(cg::Rect(5, 45, 60, 40));
    m_wrapCheckBox->setLabel(QStringLiteral("Wrap"));
    m_wrapCheckBox->setTitle(QStringLiteral("Wrap"));
    m_wrapCheckBox->setAlternateTitle(QStringLiteral("Wrap"));
    m_wrapCheckBox->setButtonType(KesButtonType::Toggle);
    m_wrapCheckBox->setAction(QStringLiteral("wrapChanged:"));
    m_wrapCheckBox->setTarget(target);
    m_wrapCheckBox->awakeFromNib();
    m_truncationPopUp = popUp(view, cg::Rect(70, 45, 105, 40), QStringLiteral("Truncation"),
                              {{QStringLiteral("None"), KesTextTruncationMode_None},
                               {QStringLiteral("Start"), KesTextTruncationMode_Start},
                               {QStringLiteral("Middle"), KesTextTruncationMode_Middle},
                               {QStringLiteral("End"), KesTextTruncationMode_End}},
                              QStringLiteral("truncationChanged:"), std::dynamic_pointer_cast<KesMenuActionTarget>(target));

    // Builds one three-part control. The images must be in the order of horizontalModes or
    // verticalModes, because a click is turned into a mode by segment index alone. Three segments
    // of 26 take 78 of the 84 width.
    const auto alignControl = [&](double x, const QString &action, std::vector<ns::ImagePtr> images) {
        auto *control = new KesSegmentedControl(view);
        control->setSegmentCount(3);
        for (long i = 0; i < 3; ++i) control->setWidth(26, i);
        control->setFrame(cg::Rect(x, 10, 84, 24));
        control->setTrackingMode(KesSegmentSwitchTracking::SelectOne);
        control->setImageForSegmentsWithImages(images);
        control->setAction(action);
        control->setTarget(target);
        return control;
    };
    using Art = KesInspectorArtSheetDrawings;
    m_horizontalAlignControl = alignControl(5, QStringLiteral("horizontalAlignChanged:"),
                                            {KesArtImage::nsImage(Art::imageOfTextAlignLeft()), KesArtImage::nsImage(Art::imageOfTextAlignCenter()),
                                             KesArtImage::nsImage(Art::imageOfTextAlignRight())});
    m_verticalAlignControl = alignControl(91, QStringLiteral("verticalAlignChanged:"),
                                          {KesArtImage::nsImage(Art::imageOfTextAlignTop()), KesArtImage::nsImage(Art::imageOfTextAlignMiddle()),
                                           KesArtImage::nsImage(Art::imageOfTextAlignBottom())});
    return view;
}
