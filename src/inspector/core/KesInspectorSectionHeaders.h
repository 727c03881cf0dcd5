#pragma once
// What the inspector's section headers decide, without a view: the bit of
// the document's open sections each disclosure header stands for, the rule
// by which it shows for a selected object, the command a click on it sends,
// and the behaviour header's rule and titles.
//
// A header never tests its own bit: it stays while its section is closed,
// only the section's content boxes go. A click on a header whose button is
// now on opens the section (command 120, DiscloseSection), otherwise closes
// it (121, CloseSection), with the bit as an unsigned number; both replace
// the settings only, so no undo step is made and each document keeps its
// own open sections.

#include "model/KesModelSettings.h"
#include "platform/core/KesObject.h"

#include <QtCore/QString>
#include <vector>

class KesContext;

// Which selected objects a header shows for.
enum class KesInspectorHeaderRule {
    Scene,
    LayerNotPathEdited,
    OvalLayer,
    PathEditedBezierWithSelectedPoint,
    StarLayer,
    PolygonNotPathEdited,
    RectangleLayer,
    LayerOutsideGroupNotPathEdited,
    TextLayer,
    SymbolLayer,
};

struct KesInspectorSectionHeaderEntry {
    const char *className;
    KesDisclosedSection bit;
    const char *sectionName;
    KesInspectorHeaderRule rule;
};

class KesInspectorSectionHeaders {
public:
    // The disclosure headers of the plain sections.
    static const std::vector<KesInspectorSectionHeaderEntry> &disclosureHeaders();
    // nullptr for a class that is no disclosure header of the table.
    static const KesInspectorSectionHeaderEntry *entryForClass(const QString &className);

    static bool accepts(KesInspectorHeaderRule rule, const KesObjectPtr &object, const KesContext &context);
    static bool isOpen(KesDisclosedSection bit, const KesModelSettings &settings);
    // DiscloseSection when the button is on after the click, else CloseSection.
    static long commandForClick(bool buttonIsOn);

    // The behaviour header: shown outside the transition editor for layers that are not path-edited.
    static bool behaviorHeaderAccepts(const KesObjectPtr &object, const KesContext &context);
    // "Multiple Behavior" when mixed, else the behaviour's title ("No Behavior" for any other value).
    static QString behaviorTitle(long behavior, bool isMultiple);
    // The tag of a chosen behaviour item; a tag outside 0 to 4 is an internal error.
    static long checkedBehaviorTag(long tag);
};
