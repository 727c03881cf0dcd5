// The inspector's symbol sections: a single scene's parameters (the header,
// then one box per parameter in the scene's order, each shown only while
// the section is open) and the arguments every selected instance shares
// (the header, then, while the section is open, one box per shared
// parameter by its value type). The headers are made once; the parameter
// and argument boxes are made anew and the catalogue keeps earlier equal
// instances.

#include "inspector/KesInspectorController.h"

#include "inspector/boxes/symbols/KesInspectorBox_ArgumentNumber.h"
#include "inspector/boxes/symbols/KesInspectorBox_ArgumentText.h"
#include "inspector/boxes/symbols/KesInspectorBox_ArgumentWithPopover.h"
#include "inspector/boxes/symbols/KesInspectorBox_ArgumentsHeader.h"
#include "inspector/boxes/symbols/KesInspectorBox_Parameter.h"
#include "inspector/boxes/symbols/KesInspectorBox_ParametersHeader.h"
#include "inspector/core/KesInspectorArguments.h"
#include "model/KesScene.h"

// Returns nothing unless exactly one object is selected and it is a scene. The header and the
// parameter boxes are gathered in made first and filtered together at the end, so each box has its
// parameter by the time it is asked whether it fits.
KesInspectorBoxDescriptionArray KesInspectorController::parameterBoxes()
{
    KesInspectorBoxDescriptionArray boxes;
    if (m_selectedObjects.size() != 1 || !m_context) return boxes;
    const auto scene = kes_cast<KesScene>(m_selectedObjects.front());
    if (!scene) return boxes;
    if (!m_parametersHeader)
        m_parametersHeader = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_ParametersHeader>(QStringLiteral("KesInspectorBox_ParametersHeader"),
                                                                                                       QStringLiteral("parameters"), this);
    static_cast<KesInspectorBox_ParametersHeader *>(m_parametersHeader.get())->setLabel(QStringLiteral("Parameters"));
    KesInspectorBoxDescriptionArray made{m_parametersHeader};
    for (const KesParameterPtr &parameter : scene->parameters()) {
        auto box = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_Parameter>(QStringLiteral("KesInspectorBox_Parameter"),
                                                                                       QStringLiteral("parameters"), this);
        // The view is asked for before the parameter is handed over; argumentBoxes goes the other
        // way round and sets name and type first.
        box->view();
        box->setParameter(parameter);
        made.push_back(box);
    }
    // A scene with three parameters gives four candidates here, the header first, and the ones
    // that pass keep that order.
    for (const KesInspectorBoxDescriptionPtr &box : made)
        if (box->isCompatibleWithObject(scene, m_context.get())) boxes.push_back(box);
    return boxes;
}

// Returns nothing without a selection, a context or a shared argument, so the header appears only
// when there is at least one argument to list under it.
KesInspectorBoxDescriptionArray KesInspectorController::argumentBoxes()
{
    KesInspectorBoxDescriptionArray boxes;
    if (m_selectedObjects.empty() || !m_context) return boxes;
    // In each pair, first is the parameter's name and second the argument whose type picks the box
    // below.
    const std::vector<KesInspectorArgumentPair> pairs = KesInspectorArguments::commonArguments(m_selectedObjects);
    if (pairs.empty()) return boxes;
    if (!m_argumentsHeader)
        m_argumentsHeader = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_ArgumentsHeader>(QStringLiteral("KesInspectorBox_ArgumentsHeader"),
                                                                                                     QStringLiteral("arguments"), this);
    static_cast<KesInspectorBox_ArgumentsHeader *>(m_argumentsHeader.get())->setLabel(QStringLiteral("Arguments"));
    boxes.push_back(m_argumentsHeader);
    // A closed section ends here with the header alone. parameterBoxes makes its boxes and lets
    // each one test itself, while here the boxes of a closed section are never made.
    if ((m_context->settings()->disclosedSections() & KesDisclosedSection_ParametersArguments) == 0) return boxes;
    for (const KesInspectorArgumentPair &pair : pairs) {
        // Numbers and strings have a box class each; any other type falls to the popover box.
        const long type = KesInspectorArguments::checkedArgumentType(pair.second, pair.first);
        std::shared_ptr<KesInspectorBox_Argument> box;
        if (type == KesTypeNumber)
            box = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_ArgumentNumber>(QStringLiteral("KesInspectorBox_ArgumentNumber"),
                                                                                           QStringLiteral("arguments"), this);
        else if (type == KesTypeString)
            box = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_ArgumentText>(QStringLiteral("KesInspectorBox_ArgumentText"),
                                                                                         QStringLiteral("arguments"), this);
        else
            box = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_ArgumentWithPopover>(QStringLiteral("KesInspectorBox_ArgumentWithPopover"),
                                                                                                QStringLiteral("arguments"), this);
        // Name and type go in before view() is called, so they are already there if that call
        // builds the view.
        box->setParameterName(pair.first);
        box->setParameterType(type);
        box->view();
        // No isCompatibleWithObject test as for the parameters: the pairs were already drawn from
        // the selected objects.
        boxes.push_back(box);
    }
    return boxes;
}
