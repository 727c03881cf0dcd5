/*
 * Shows a text argument in a small rounded text area and writes edits back as string values.
 * setContext folds the strings of the selected instances and styles the text by whether they
 * differ, but it leaves the text itself alone while the user is in it. Changes arrive through the
 * text view's change delegate, which is this box.
 */
#include "inspector/boxes/symbols/KesInspectorBox_ArgumentText.h"

#include "controls/core/KesValueTransformers.h"
#include "foundation/KesMultivalue.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "platform/core/NSScalars.h"
#include "values/KesString.h"

#include <QtGui/QPainterPath>
#include <QtGui/QRegion>

void KesInspectorBox_ArgumentText::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    if (!m_textView || !context) return;
    m_labelView->setLabel(label());
    KesMultivaluePtr texts = KesMultivalue::multivalueWithNSString();
    for (const KesAttributePtr &argument : allAttributes()) {
        const auto provider = kes_cast<KesValueProvider>(argument->value());
        const auto string = provider ? std::dynamic_pointer_cast<const KesString>(provider->valueInContext(context.get())) : nullptr;
        // Equal strings stay single and different ones turn the fold mixed; an argument without a
        // string counts as null.
        texts = texts->combinedWithValue(string ? ns::str(string->value()) : nullptr);
    }
    m_isMixed = texts->kind() == KesMultivalueKind_Mixed;
    const auto shown = kes_cast<ns::String>(texts->value());
    // A new context can arrive while the user is typing, and replacing the string then would
    // disturb the caret and the unfinished text. Without focus, a missing string empties the view.
    if (!m_textView->hasFocus()) m_textView->setString(shown ? shown->text() : QString());
    const auto mixed = ns::num(m_isMixed);
    QPalette palette = m_textView->palette();
    const cg::RGBA color = KesMultipleToColorValueTransformer::colorForMultiple(mixed)->rgba();
    // Only the text role of the palette changes, so the view's other colours survive.
    palette.setColor(QPalette::Text, QColor::fromRgbF(float(color.r), float(color.g), float(color.b), float(color.a)));
    m_textView->setPalette(palette);
    QFont font = m_textView->font();
    // Set both ways, so the italics go when the values agree again.
    font.setItalic(m_isMixed);
    m_textView->setFont(font);
}

void KesInspectorBox_ArgumentText::didChangeValueOfInspectorTextView(KesInspectorTextView *textView)
{
    // Sent as a final edit each time, never as a continuous one, since typing has no tracking
    // phase.
    if (textView) changeArgumentValue(KesString::stringWithValue(textView->string()), false);
}

KesInspectorBoxView *KesInspectorBox_ArgumentText::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(80);
    m_labelView = new KesInspectorAttributeLabel(view);
    m_labelView->setFrame(cg::Rect(5, 60, boxWidth - 10, 16));
    // The area draws no background of its own, and its corners are cut round.
    m_textArea = new KesScrollView(view);
    m_textArea->setFrameShape(QFrame::NoFrame);
    m_textArea->setAutoFillBackground(false);
    m_textArea->viewport()->setAutoFillBackground(false);
    // Qt geometry counts from the top: the area runs from 22 to 76 in a box 80 high, which leaves
    // 4 below it.
    m_textArea->setGeometry(5, 22, int(boxWidth - 10), 54);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, boxWidth - 10, 54), 4, 4);
    // The mask is in the area's own coordinates and has a fixed size, so it must be changed
    // together with the geometry above; anything outside it is not drawn.
    m_textArea->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    m_textView = new KesInspectorTextView;
    m_textView->awakeFromNib();
    // Sized like the area around it, so that the empty view fills it.
    m_textView->resize(int(boxWidth - 10), 54);
    m_textArea->setDocumentView(m_textView);
    m_textView->setValueChangeDelegate(std::dynamic_pointer_cast<KesInspectorTextViewChangeDelegate>(actionTarget()));
    return view;
}
