#pragma once
// The manner of the two name boxes at the top of the inspector: one name
// field showing the selection's names (the first name, disabled, in the
// mixed colour and italic font when they differ; selectable but not
// editable in the transition editor), and the rename that ending an edit
// sends through the renamer. A box is its own context bridge for the
// renamer: the stream goes through the inspector, which shows the name the
// model really took before the renamer returns. When that name differs from
// the typed one, a help tag says the name was taken; no tag shows while the
// rename question is asked, and a question closed without an answer puts
// the current name back at once.

#include "inspector/KesInspectorBox.h"

#include "controls/text/KesNameTextField.h"
#include "editor/KesContextBridge.h"
#include "foundation/KesMultivalue.h"

#include <QtCore/QPointer>

class KesInspectorNameBox : public KesInspectorBox, public KesContextBridge, public KesControlTextEditingDelegate {
public:
    void setContext(const KesContextPtr &context) override;
    KesNameTextField *textField() const { return m_textField; }

    // KesContextBridge: the box's context; streams go through the inspector.
    void processEventStream(const KesSystemEventStreamPtr &stream) override { KesInspectorBox::processEventStream(stream); }
    KesProcessingContextPtr context() const override { return KesInspectorBox::context(); }

    void controlTextDidEndEditing(KesNameTextField *field) override;
    // The help tag shown last (empty: none since the box was made).
    const QString &shownToolTip() const { return m_shownToolTip; }

protected:
    KesInspectorNameBox() = default;
    // The selection's names.
    virtual KesMultivaluePtr multiName() const = 0;
    // The text the field shows for the folded name.
    virtual QString shownName(const QString &name) const { return name; }
    // The navigator a finished edit renames (the first selected), checked by kind.
    virtual KesNavigatorPtr renamedNavigator() const = 0;
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesNameTextField> m_textField;
    QString m_shownToolTip;
};
