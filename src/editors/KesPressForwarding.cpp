/*
 * Finds the widget behind a control by making the control transparent to the mouse for one childAt
 * lookup, then sends that widget a copy of the press. The chain holds the controls now forwarding,
 * so a nested call from the receiver also looks past the earlier ones.
 */
#include "editors/KesPressForwarding.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <vector>

namespace {

std::vector<QPointer<QWidget>> &kesForwarding()
{
    static std::vector<QPointer<QWidget>> chain;
    return chain;
}

} // namespace

bool KesForwardPressToWidgetBehind(QWidget &control, QMouseEvent &event)
{
    QWidget *top = control.window();
    if (!top || top == &control) return false;
    std::vector<QPointer<QWidget>> &chain = kesForwarding();
    chain.emplace_back(&control);
    std::vector<bool> wasTransparent;
    for (const auto &widget : chain) {
        // A deleted widget still gets an entry, so both vectors keep matching indexes.
        wasTransparent.push_back(widget && widget->testAttribute(Qt::WA_TransparentForMouseEvents));
        if (widget) widget->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
    const QPointF global = event.globalPosition();
    QWidget *behind = top->childAt(top->mapFromGlobal(global).toPoint());
    // Restored before the event is sent, so the receiver's handler finds the usual attributes.
    for (std::size_t i = 0; i < chain.size(); ++i)
        if (chain[i]) chain[i]->setAttribute(Qt::WA_TransparentForMouseEvents, wasTransparent[i]);
    bool taken = false;
    if (behind && behind != &control) {
        QMouseEvent forwarded(event.type(), behind->mapFromGlobal(global), global, event.button(), event.buttons(), event.modifiers());
        QApplication::sendEvent(behind, &forwarded);
        taken = forwarded.isAccepted();
    }
    // Popped only after sendEvent returns, since nested calls need the entry.
    chain.pop_back();
    return taken;
}
