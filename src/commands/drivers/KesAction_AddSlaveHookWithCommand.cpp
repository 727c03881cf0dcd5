/*
 * Makes one layer attribute follow another by swapping its value for a provider keyed on the other
 * attribute. The command's data brings slave and master as navigators, which are checked, moved to
 * a converted model if a video paint has to change first, and then sampled for the first keyframe.
 * A navigator belongs to the model it was made from, so after a conversion the later steps must
 * use the navigators that remakeIn puts in place. The delegate receives one finished model and one
 * undo step.
 */
#include "commands/drivers/KesAction_AddSlaveHookWithCommand.h"

#include "animation/KesAttribute.h"
#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesStroke.h"
#include "values/KesValueProvider.h"

namespace {

// Does no checking of its own; executeEventStream asserts that both navigators exist before it
// uses them.
KesLayerAttributeNavigatorPtr attributeNavigatorFor(const ns::Dictionary &data, const char *key)
{
    return kes_cast<KesLayerAttributeNavigator>(data.objectForKey(QString::fromLatin1(key)));
}

// The slave and master found again in the model the video conversion made.
void remakeIn(const KesObjectPtr &model, KesLayerAttributeNavigatorPtr &slave, KesLayerAttributeNavigatorPtr &master)
{
    // The slave is found in two steps, its layer in the new model and then the attribute by name,
    // while the master is carried over as a whole. Both references are overwritten, so the caller
    // goes on with navigators rooted in the new model.
    const auto layer = std::dynamic_pointer_cast<const KesLayerNavigator>(slave->parentLayer()->equivalentNavigatorWithNewRootObject(model));
    KES_ASSERT(layer != nullptr, "slaveLayerNavigator != nil");
    // Taken from the old navigator, before slave is replaced on the next line.
    const QString name = slave->attributeName();
    slave = layer->navigatorToAttribute(name);
    master = std::dynamic_pointer_cast<const KesLayerAttributeNavigator>(master->equivalentNavigatorWithNewRootObject(model));
    KES_ASSERT(slave != nullptr && master != nullptr, "masterHookNavigator != nil");
}

bool isAutomaticVideo(const KesPaintPtr &paint) { return dynamic_cast<const KesPaintVideoAutomatic *>(paint.get()) != nullptr; }

} // namespace

bool KesAction_AddSlaveHookWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // Only the command is tested here; its data is left for the asserts in executeEventStream.
    return event && event->type() == KesSystemEventType_Command && event->command() == KesCommand_AddSlaveHook;
}

KesSystemEventStreamPtr KesAction_AddSlaveHookWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                             KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const auto data = kes_cast<ns::Dictionary>(stream->currentEvent()->commandData());
    KES_ASSERT(data != nullptr, "[eventStream.currentEvent.commandData isKindOfClass: NSDictionary.class]");
    KesLayerAttributeNavigatorPtr slave = attributeNavigatorFor(*data, "slaveHookNavigator");
    KesLayerAttributeNavigatorPtr master = attributeNavigatorFor(*data, "masterHookNavigator");
    // These two checks are what the casts to KesValueProvider further down rely on.
    KES_ASSERT(slave != nullptr && KesIsValueProvider(slave->attribute()->value().get()), "SlaveHookNavigator should have KesValueProvider attribute value");
    KES_ASSERT(master != nullptr && KesIsValueProvider(master->attribute()->value().get()), "MasterHookNavigator should have KesValueProvider attribute value");

    // This is the layer as it stood before a conversion. It serves the two conditions below and
    // should not be used after remakeIn has replaced slave.
    const KesLayerPtr &slaveLayer = slave->parentLayer()->layer();
    // The attribute's name and the paint's type must both match, so a video paint that is already
    // manual keeps its model and navigators. At most one of the two conversions runs, since the
    // slave has a single name.
    if (slave->attributeName() == QStringLiteral("fill_videoTime") && slaveLayer->fill() && isAutomaticVideo(slaveLayer->fill()->paint()))
        remakeIn(slave->parentLayer()->convertFillFromAutomaticToManualVideoPaint(), slave, master);
    else if (slave->attributeName() == QStringLiteral("stroke_videoTime") && slaveLayer->stroke() && isAutomaticVideo(slaveLayer->stroke()->paint()))
        remakeIn(slave->parentLayer()->convertStrokeFromAutomaticToManualVideoPaint(), slave, master);

    // The master is referred to by layer name and attribute name, not by navigator, so the
    // provider does not hold on to this model.
    const auto time = KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(master->layerName(), master->attributeName());
    // Both values are read through the navigators as they are after a conversion. With the master
    // at 120 and the slave at 0.5, t0 is 120 and s0 is 0.5, giving one keyframe at 120 that holds
    // 0.5. The casts are to references, so a value of another type would throw std::bad_cast
    // instead of giving null.
    const double t0 = dynamic_cast<const KesValueProvider &>(*master->attribute()->value()).doubleValueInContext(context);
    const KesValuePtr s0 = dynamic_cast<const KesValueProvider &>(*slave->attribute()->value()).valueInContext(context);
    const KesValueProviderPtr provider = KesValueProvider_Keyframed::keyframeProviderWithTimeProvider(time, t0, s0);
    // The change starts from the slave's own root, so the resulting model also contains the paint
    // conversion. That is why one setModel and one undo step cover both.
    const auto model = kes_cast<KesModel>(
        slave->parentLayer()->changeAttributes(ns::Dictionary::dictionaryWithPairs({{ns::String::string(slave->attributeName()), provider}})));
    KES_ASSERT(model != nullptr, "[model isKindOfClass: KesModel.class]");
    delegate.setModel(model);
    delegate.registerUndoWithName(QStringLiteral("Add New Attribute To Driver"));
    KesSendUsageEvent(QStringLiteral("add_slave_hook"), ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("attribute")), ns::String::string(slave->attributeName())},
                                                                                          {ns::String::string(QStringLiteral("master_attribute")), ns::String::string(master->attributeName())}}));
    return nullptr;
}
