/*
 * Shows a keyboard cause in a keystroke recorder and sends a changed keystroke out as a command.
 * updateBox carries the key and modifiers from the cause to the recorder, and keystrokeHasChanged
 * carries the recorder's stored values back out with the event. The recorder is made in buildView;
 * layOutCause places it afterwards.
 */
#include "inspector/events/KesInspectorBox_EventKey.h"

#include "inspector/KesInspectorBoxView.h"
#include "interaction/KesCauseKeyboard.h"
#include "model/KesCommand.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

namespace {
// The recorder's place at the right of the cause pop-up's title, clear of its arrows.
constexpr double recorderInset = 57;
constexpr double recorderWidth = 60;
} // namespace

const KesCauseKeyboard &KesInspectorBox_EventKey::cause() const
{
    const auto *keyboard = event() ? dynamic_cast<const KesCauseKeyboard *>(event()->cause().get()) : nullptr;
    KES_ASSERT_TEXT(keyboard != nullptr, "[self.event.cause isKindOfClass: KesCauseKeyboard.class]", "");
    return *keyboard;
}

void KesInspectorBox_EventKey::updateBox()
{
    // The event is tested first because cause() asserts when there is none; the recorder is null
    // until buildView has run.
    if (event() && m_keystrokeEditor) m_keystrokeEditor->updateKey(cause().key(), cause().modifiers());
    KesInspectorBox_Event::updateBox();
}

void KesInspectorBox_EventKey::keystrokeHasChanged(KesKeystrokeEditor *editor)
{
    send(KesCommand_UpdateEventKey,
         ns::Dictionary::dictionaryWithPairs({{ns::str("event"), event()},
                                              {ns::str("key"), ns::Number::numberWithUnsignedInteger(editor->storedKey())},
                                              {ns::str("modifierKeys"), ns::Number::numberWithUnsignedInteger(editor->storedModifierKeys())}}));
}

KesInspectorBoxView *KesInspectorBox_EventKey::buildView()
{
    KesInspectorBoxView *view = KesInspectorBox_Event::buildView();
    m_keystrokeEditor = new KesKeystrokeEditor(view);
    m_keystrokeEditor->setFrame(cg::Rect(35 + recorderInset, 0, recorderWidth, 22));
    m_keystrokeEditor->setDelegate(this);
    m_keystrokeEditor->awakeFromNib();
    return view;
}

void KesInspectorBox_EventKey::layOutCause(const cg::Rect &causeArea)
{
    // With y up, the strip starts 22 below the area's top: an area at x 35 from y 0 to 22 gives x
    // 92, y 0, the frame set in buildView.
    if (m_keystrokeEditor)
        m_keystrokeEditor->setFrame(cg::Rect(causeArea.minX() + recorderInset, causeArea.maxY() - causePopUpHeight, recorderWidth, causePopUpHeight));
}
