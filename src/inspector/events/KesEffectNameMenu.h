#pragma once
// What the command and notification editors share: their name field (the
// demi-bold accent text, editable, reporting the end of an edit), their
// clickable icon, and the menu of names that pops up over the field with the
// current name's item lying on it.

#include "artwork/KesArtImage.h"
#include "platform/geometry/CGGeometry.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <memory>

class KesActionTarget;
class KesClickableImageView;
class KesClickableImageViewDelegate;
class KesControlTextEditingDelegate;
class KesMenuActionTarget;
class KesNameTextField;
class QMenu;
class QWidget;

class KesEffectNameMenu {
public:
    // A name field at the frame, showing `initialText` until the event's name comes.
    static KesNameTextField *makeNameField(QWidget *parent, const cg::Rect &frame, const QString &initialText,
                                           const std::shared_ptr<KesControlTextEditingDelegate> &delegate);
    static KesClickableImageView *makeIcon(QWidget *parent, const cg::Rect &frame, const KesArtImagePtr &image,
                                           const std::shared_ptr<KesActionTarget> &target, const QString &action,
                                           const std::shared_ptr<KesClickableImageViewDelegate> &delegate);
    // A new menu titled `title` with one item per name (the name as its
    // represented object, `action` to `target`), none on, popped up with
    // the last item equal to `current` at (-16, 7) of the field, or with its
    // top there when no item is. `previous`, the menu shown last, goes away.
    static QMenu *popUp(KesNameTextField &field, const QString &title, const QStringList &names, const QString &current,
                        const QString &action, const std::shared_ptr<KesMenuActionTarget> &target, QMenu *previous);
    // Where the current name's item lies, in the field's coordinates.
    static cg::Point positioningLocation() { return cg::Point(-16, 7); }
};
