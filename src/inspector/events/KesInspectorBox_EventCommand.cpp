#include "inspector/events/KesInspectorBox_EventCommand.h"

#include "inspector/KesInspectorBoxView.h"
#include "artwork/KesArtImage.h"
#include "artwork/KesArtSheetEditorGlyphs.h"
#include "interaction/KesCauseMessage.h"
#include "model/KesCommand.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

const KesCauseCommand &KesInspectorBox_EventCommand::cause() const
{
    const auto *cause = event() ? dynamic_cast<const KesCauseCommand *>(event()->cause().get()) : nullptr;
    KES_ASSERT_TEXT(cause != nullptr, "[self.event.cause isKindOfClass: KesCauseCommand.class]", "");
    return *cause;
}

void KesInspectorBox_EventCommand::updateBox()
{
    if (event() && m_textField) m_textField->setStringValue(cause().command().value_or(QString()));
    KesInspectorBox_Event::updateBox();
}

void KesInspectorBox_EventCommand::controlTextDidEndEditing(KesNameTextField *field)
{
    const QString text = field->stringValue();
    send(KesCommand_UpdateCommandCause, ns::Dictionary::dictionaryWithPairs({{ns::str("event"), event()}, {ns::str("command"), ns::str(text)}}));
}

KesInspectorBoxView *KesInspectorBox_EventCommand::buildView()
{
    KesInspectorBoxView *view = KesInspectorBox_Event::buildView();
    m_textField = new KesNameTextField(view);
    m_textField->setCell(std::make_unique<KesNameTextFieldCell>());
    m_textField->awakeFromNib();
    m_textField->setDelegate(std::dynamic_pointer_cast<KesControlTextEditingDelegate>(actionTarget()));
    m_iconView = new KesPlatformImageView(view);
    m_iconView->setImage(KesArtImage::nsImage(KesArtSheetEditorGlyphs::imageOfCommand()));
    return view;
}

void KesInspectorBox_EventCommand::layOutCause(const cg::Rect &causeArea)
{
    // Under the cause pop-up: the icon, then the name in the rest of the width.
    const double top = causeArea.maxY() - causePopUpHeight;
    if (m_iconView) m_iconView->setFrame(cg::Rect(causeArea.minX() + 3, top - 26, 20, 20));
    if (m_textField) m_textField->setFrame(cg::Rect(causeArea.minX() + 23, top - 31, causeArea.width() - 27, 30));
}
