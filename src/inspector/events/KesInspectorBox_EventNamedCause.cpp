/*
 * Moves a cause's name between the event and a text field: updateBox fills the field from the
 * event, and the end of an edit hands the field's text to sendCauseName, which subclasses turn
 * into a command. The field and icon exist once buildView has run, hence the null tests elsewhere.
 */
#include "inspector/events/KesInspectorBox_EventNamedCause.h"

#include "artwork/KesArtImage.h"
#include "inspector/KesInspectorBoxView.h"

void KesInspectorBox_EventNamedCause::updateBox()
{
    if (event() && m_textField) m_textField->setStringValue(causeName().value_or(QString()));
    KesInspectorBox_Event::updateBox();
}

void KesInspectorBox_EventNamedCause::controlTextDidEndEditing(KesNameTextField *field) { sendCauseName(field->stringValue()); }

KesInspectorBoxView *KesInspectorBox_EventNamedCause::buildView()
{
    KesInspectorBoxView *view = KesInspectorBox_Event::buildView();
    m_textField = new KesNameTextField(view);
    m_textField->setCell(std::make_unique<KesNameTextFieldCell>());
    m_textField->awakeFromNib();
    m_textField->setDelegate(std::dynamic_pointer_cast<KesControlTextEditingDelegate>(actionTarget()));
    m_iconView = new KesPlatformImageView(view);
    m_iconView->setImage(KesArtImage::nsImage(causeIcon()));
    return view;
}

void KesInspectorBox_EventNamedCause::layOutCause(const cg::Rect &causeArea)
{
    // Under the cause pop-up: the icon, then the name in the rest of the width.
    const double top = causeArea.maxY() - causePopUpHeight;
    if (m_iconView) m_iconView->setFrame(cg::Rect(causeArea.minX() + 3, top - 26, 20, 20));
    // The field starts where the icon ends (3 + 20) and stops 4 short of the area's right edge: an
    // area 180 wide gives a field 153 wide.
    if (m_textField) m_textField->setFrame(cg::Rect(causeArea.minX() + 23, top - 31, causeArea.width() - 27, 30));
}
