/*
 * Adds a rotation summary to the disclosure header and fades it against the section's state.
 * buildView creates the field unseen, and each setContext updates its number and starts the fade
 * that fits.
 */
#include "inspector/boxes/KesInspectorBox_TransformHeader.h"

#include "controls/text/KesAttributeTextField.h"
#include "inspector/KesInspectorBoxView.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesViewAnimation.h"

QString KesInspectorBox_TransformHeader::title() const { return QStringLiteral("Transform"); }

KesAttributeTextField *KesInspectorBox_TransformHeader::attributeButton() const { return m_attributeButton; }

KesInspectorBoxView *KesInspectorBox_TransformHeader::buildView()
{
    KesInspectorBoxView *view = KesInspectorDisclosureHeader::buildView();
    m_attributeButton = new KesAttributeTextField(view);
    m_attributeButton->setFrame(cg::Rect(110, 4, 60, 20));
    m_attributeButton->awakeFromNib();
    // Invisible until a context says whether the section is closed.
    KesViewAnimator::setAlphaValueAtOnce(m_attributeButton, 0);
    return view;
}

void KesInspectorBox_TransformHeader::setContext(const KesContextPtr &context)
{
    KesInspectorDisclosureHeader::setContext(context);
    if (!m_attributeButton || !context) return;
    if (const KesBinderPtr b = binder())
        if (const auto rotation = kes_cast<ns::Number>(b->valueForKey(QStringLiteral("rotationZ")))) m_attributeButton->setDoubleValue(rotation->doubleValue());
    const bool open = KesInspectorSectionHeaders::isOpen(bit(), *context->settings());
    // Stored before the fade starts, because the completion below reads the member and not the
    // local value, and so sees a later change.
    m_sectionOpen = open;
    QPointer<KesAttributeTextField> field = m_attributeButton;
    if (open) {
        // The field goes only if the section is still open when the fade ends
        // (a close within the fade brings it back).
        const std::weak_ptr<KesActionTarget> self = actionTarget();
        KesAnimationContext::runAnimationGroup(
            [field](KesAnimationContext &group) {
                group.duration = 0.5;
                KesViewAnimator::setAlphaValue(field, 0);
            },
            [field, self, this] {
                // The order matters: the weak pointer is tested before m_sectionOpen, since that
                // read goes through this, which may be gone when the fade ends.
                if (field && !self.expired() && m_sectionOpen) field->hide();
            });
    } else {
        // A finished opening has hidden the field, and a hidden field would not show its fade.
        if (field->isHidden()) field->show();
        KesAnimationContext::runAnimationGroup([field](KesAnimationContext &group) {
            group.duration = 0.5;
            KesViewAnimator::setAlphaValue(field, 1);
        });
    }
}
