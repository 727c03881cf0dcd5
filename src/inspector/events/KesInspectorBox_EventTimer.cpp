/*
 * Edits a timer cause's delay in a field whose width follows its text. updateBox writes the delay
 * into the field and then refits it, while delayChanged sends the typed number and refits at once.
 * Fitting and layout share the field's frame: updateDelayFieldWidth decides the width, and
 * layOutCause keeps that width and sets the position.
 */
#include "inspector/events/KesInspectorBox_EventTimer.h"

#include "inspector/KesInspectorBoxView.h"
#include "interaction/KesCauseTimer.h"
#include "model/KesCommand.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/text/CTAttributedString.h"

#include <cmath>
#include <limits>

namespace {
// The field's right edge, in the cause area, clear of the pop-up's arrows.
constexpr double fieldRightInset = 20;
// Only a first width, so that the frame has a right edge to keep; the first fit replaces it.
constexpr double fieldStartWidth = 40;
} // namespace

KesInspectorBox_EventTimer::KesInspectorBox_EventTimer()
{
    addAction(QStringLiteral("delayChanged:"), [this](QObject *) { delayChanged(); });
}

const KesCauseTimer &KesInspectorBox_EventTimer::cause() const
{
    const auto *timer = event() ? dynamic_cast<const KesCauseTimer *>(event()->cause().get()) : nullptr;
    KES_ASSERT_TEXT(timer != nullptr, "[self.event.cause isKindOfClass: KesCauseTimer.class]", "");
    return *timer;
}

void KesInspectorBox_EventTimer::updateBox()
{
    if (event() && m_delayField) m_delayField->setDoubleValue(cause().delay());
    KesInspectorBox_Event::updateBox();
    // Has to follow setDoubleValue, since it measures the text that the field holds now.
    updateDelayFieldWidth();
}

void KesInspectorBox_EventTimer::delayChanged()
{
    // Reads the field without a null test, as the call is expected from the field's own action.
    send(KesCommand_UpdateEventDelay, ns::Dictionary::dictionaryWithPairs({{ns::str("event"), event()},
                                                                           {ns::str("delay"), ns::Number::numberWithDouble(m_delayField->doubleValue())}}));
    updateDelayFieldWidth();
}

void KesInspectorBox_EventTimer::updateDelayFieldWidth()
{
    if (!m_delayField) return;
    const double text = ct::AttributedStringBoundingSize(m_delayField->attributedStringValue(), std::numeric_limits<double>::infinity()).width;
    // For a text 23.4 wide the field becomes 23 + 10 = 33 wide. A frame that ran from x 100 to 140
    // then starts at 140 - 33 = 107.
    const double width = std::round(text) + 10;
    const cg::Rect old = m_delayField->frame();
    m_delayField->setFrame(cg::Rect(old.minX() + old.width() - width, old.minY(), width, old.height()));
}

KesInspectorBoxView *KesInspectorBox_EventTimer::buildView()
{
    KesInspectorBoxView *view = KesInspectorBox_Event::buildView();
    m_delayField = new KesTextFieldInEvent(view);
    m_delayField->awakeFromNib();
    m_delayField->setTarget(actionTarget());
    m_delayField->setAction(QStringLiteral("delayChanged:"));
    m_delayField->setFrame(cg::Rect(0, 0, fieldStartWidth, 22));
    return view;
}

void KesInspectorBox_EventTimer::layOutCause(const cg::Rect &causeArea)
{
    if (!m_delayField) return;
    // The field keeps its fitted width; the card's layout places its right edge.
    const double width = m_delayField->frame().width();
    // With the area's right edge at 180 and a width of 33, the field runs from x 127 to 160.
    m_delayField->setFrame(cg::Rect(causeArea.maxX() - fieldRightInset - width, causeArea.maxY() - causePopUpHeight, width, causePopUpHeight));
}
