/*
 * Drives a real inspector controller step by step: show() puts a document into a new recording
 * bridge, gives the bridge to the controller and runs the update at once, so cards(), headers()
 * and eventRows() can read the controller's boxes right after it. What the controls send lands in
 * the bridge, where lastData() and lastString() read the latest entry. The controller lives
 * through a whole test while bridges come and go, which lets a test check that boxes are kept from
 * one selection to the next. For a selection show() cannot express, a test sets the bridge itself
 * and must then call setContextBridge() and update() in that order.
 */
#pragma once
// The event card suites' fixture: the real inspector in a window, following
// a recording bridge, so a test reads the cards the selection shows and the
// commands their controls send; and the small documents the cards show.

#include "KesEventFixtures.h"
#include "KesInspectorTestSupport.h"
#include "KesLogCapture.h"
#include "KesTestModelCoding.h"
#include "KesTestRecordingBridge.h"
#include "KesTestSupport.h"
#include "controls/buttons/KesAddButton.h"
#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/buttons/KesPopUpButton.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/KesInspectorController.h"
#include "inspector/events/KesInspectorBox_Event.h"
#include "inspector/events/KesInspectorBox_EventsHeader.h"
#include "inspector/events/KesInspectorBox_EventLayerHeader.h"
#include "inspector/events/KesInspectorBox_EventsFooter.h"
#include "inspector/events/KesTextFieldCellInEvent.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/NSMenu+KestorAdditions.h"
#include "inspector/events/KesInspectorBox_EventCommand.h"
#include "inspector/events/KesInspectorBox_EventKey.h"
#include "inspector/events/KesInspectorBox_EventNotification.h"
#include "inspector/events/KesInspectorBox_EventSceneAppeared.h"
#include "inspector/events/KesInspectorBox_EventTimer.h"
#include "interaction/KesCauseKeyboard.h"
#include "interaction/KesCauseTimer.h"
#include "model/KesMenuItem.h"
#include "interaction/KesInteractionRegistry.h"
#include "model/KesCommand.h"
#include "artwork/KesArtSheetAdditions.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/buttons/KesButtonFonts.h"
#include "controls/buttons/KesClickableImageView.h"
#include "controls/text/KesNameTextField.h"
#include "inspector/KesInspectorAttributeLabel.h"
#include "interaction/KesModelMessages.h"
#include "platform/core/KesInstalled.h"
#include "KesTestMenuPresenter.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesMenuItems.h"
#include <QtWidgets/QMenu>
#include <map>
#include <gtest/gtest.h>

namespace kes_inspector_event_test {

namespace kn = kes_navigators;

using namespace kes_inspector_test;

inline KesEffectPtr jump(const char *from, const char *to) { return KesEffectTransition_Instant::transitionFromSceneNamed(kn::qs(from), kn::qs(to)); }

class KesInspectorEventBoxTest : public KesInspectorTest {
protected:
    void SetUp() override
    {
        KesInspectorTest::SetUp();
        window.resize(int(KesInspectorWidth()), 800);
        inspector = std::make_shared<KesInspectorController>();
        QWidget *view = inspector->view();
        // Parented before the window is shown, so that the view appears together with it; the
        // cards then have real sizes to check.
        view->setParent(&window);
        view->setGeometry(0, 0, int(KesInspectorWidth()), 800);
        window.show();
    }
    void TearDown() override
    {
        // Released ahead of the base class's teardown, while the window around its view still
        // exists.
        inspector.reset();
        KesInspectorTest::TearDown();
    }
    // The document with its first scene's layer at the index selected.
    void show(const KesModelPtr &document, int layer = 0, const KesModelSettingsPtr &settings = KesTestSettings())
    {
        // A new bridge each time, so the record of commands starts empty after every show(). The
        // inspector is not renewed and may keep its boxes.
        bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(selectingLayers(document, {layer}), settings));
        inspector->setContextBridge(bridge);
        // Runs the pass that setContextBridge has queued right away; without it the boxes would
        // still be those of the previous selection.
        inspector->update();
    }
    std::vector<std::shared_ptr<KesInspectorBox_Event>> cards() const
    {
        std::vector<std::shared_ptr<KesInspectorBox_Event>> found;
        // Picks the event cards out of all the boxes and keeps the controller's order; an empty
        // result means that the selection shows none.
        for (const KesInspectorBoxDescriptionPtr &box : inspector->boxes())
            if (auto card = std::dynamic_pointer_cast<KesInspectorBox_Event>(box)) found.push_back(card);
        return found;
    }
    // The effect menu as it opens, and its item of the title.
    static QAction *effectItem(KesInspectorBox_Event &card, const QString &title)
    {
        // The card is asked for its menu at each call, so the item fits the event the card has
        // now. The result is null when no item has the title, which callers check before sending
        // its action.
        QMenu *menu = card.menuForButton(*card.effectTypePopUpButton());
        return KesMenuItemWithTitle(*menu, title);
    }
    std::vector<std::shared_ptr<KesInspectorBox_EventsHeader>> headers() const
    {
        std::vector<std::shared_ptr<KesInspectorBox_EventsHeader>> found;
        for (const KesInspectorBoxDescriptionPtr &box : inspector->boxes())
            if (auto header = std::dynamic_pointer_cast<KesInspectorBox_EventsHeader>(box)) found.push_back(header);
        return found;
    }
    // The boxes' sections and, for headers, their labels, in order.
    QStringList eventRows() const
    {
        // One row per header or card, such as "layerEvents header Events" or "layerEvents Click".
        // Boxes of other kinds are left out, so the rows can be compared as a whole list.
        QStringList rows;
        for (const KesInspectorBoxDescriptionPtr &box : inspector->boxes()) {
            if (auto header = std::dynamic_pointer_cast<KesInspectorBox_EventsHeader>(box))
                rows << header->sectionName() + QStringLiteral(" header ") + header->sectionButton()->title();
            else if (auto card = std::dynamic_pointer_cast<KesInspectorBox_Event>(box))
                rows << card->sectionName() + QStringLiteral(" ") + card->eventButton()->title();
        }
        return rows;
    }
    // Needs at least one command sent, and one whose data is a dictionary: the commands that
    // delete an event or open a section send the event or a number instead.
    ns::DictionaryPtr lastData() const { return kes_cast<ns::Dictionary>(bridge->sent.back().data); }
    QString lastString(const char *key) const
    {
        const auto value = kes_cast<ns::String>(lastData()->objectForKey(QString::fromLatin1(key)));
        return value ? value->text() : QStringLiteral("<none>");
    }

    QWidget window;
    KesInspectorControllerPtr inspector;
    std::shared_ptr<KesTestRecordingBridge> bridge;
};

// A layer "Card" in Home, with the given events; scenes Home, Detail and More.
inline KesModelPtr cardModel(const KesEventArray &events, KesLayerArray more = {})
{
    // "Card" is always at index 0, the index show() selects by default; the further layers follow
    // from index 1 in the order given.
    KesLayerArray layers = {kes_test_document::rect("Card")};
    layers.insert(layers.end(), more.begin(), more.end());
    return kn::modelWithEvents({kes_test_document::scene("Home", layers), kes_test_document::scene("Detail"), kes_test_document::scene("More")},
                                           events);
}

} // namespace kes_inspector_event_test
