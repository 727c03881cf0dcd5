#pragma once
// A navigator that can be copied and pasted, over a model: it answers what it
// is told (whether it can be copied, its reduction, its extra items) and is
// coded through the class registry under "KesTestCopyPasteNavigator" with its
// model, as the model navigators are.

#include "foundation/KesCoding.h"
#include "foundation/KesCodingRegistry.h"
#include "model/KesModel.h"
#include "model/KesModelRegistry.h"
#include "model/KesNavigatorWithCopyPaste.h"

#include <functional>

class KesTestCopyPasteNavigator;
using KesTestCopyPasteNavigatorPtr = std::shared_ptr<const KesTestCopyPasteNavigator>;

struct KesTestCopyPasteNavigatorOptions {
    bool copyable = true;
    // The reduction; none: the navigator itself.
    std::function<KesNavigatorWithCopyPastePtr()> reduce;
    std::function<std::vector<KesContentObjectPtr>(const KesSceneEvaluationContext &)> items;
};

class KesTestCopyPasteNavigator final : public KesObject, public KesCodable, public KesNavigatorWithCopyPaste {
public:
    using Options = KesTestCopyPasteNavigatorOptions;

    KesTestCopyPasteNavigator(KesModelPtr model, Options options) : m_model(std::move(model)), m_options(std::move(options)) {}
    static KesTestCopyPasteNavigatorPtr with(KesModelPtr model, Options options = {})
    {
        return std::make_shared<const KesTestCopyPasteNavigator>(std::move(model), std::move(options));
    }
    static void registerClass()
    {
        KesRegisterModelClasses();
        KesRegisterCodableClass<KesTestCopyPasteNavigator>(QStringLiteral("KesTestCopyPasteNavigator"));
    }

    const KesModelPtr &model() const { return m_model; }

    bool canBeCopyPasted() const override { return m_options.copyable; }
    KesNavigatorWithCopyPastePtr navigatorForCopyPaste() const override
    {
        if (m_options.reduce) return m_options.reduce();
        return std::static_pointer_cast<const KesTestCopyPasteNavigator>(self());
    }
    std::vector<KesContentObjectPtr> additionalCopyPasteItemsInContext(const KesSceneEvaluationContext &context) const override
    {
        return m_options.items ? m_options.items(context) : std::vector<KesContentObjectPtr>{};
    }
    KesObjectPtr copyPasteNavigatorObject() const override { return self(); }

    void encodeWithCoder(KesCoder &coder) const override { coder.encodeObject(m_model, QStringLiteral("model")); }
    static KesObjectPtr initWithCoder(KesDecoder &decoder)
    {
        const KesModelPtr model = decoder.decodeObjectOfClass<KesModel>(QStringLiteral("model"), QStringLiteral("KesModel"));
        if (decoder.failed() || !model) return nullptr;
        return with(model);
    }
    QString className() const override { return QStringLiteral("KesTestCopyPasteNavigator"); }

private:
    KesModelPtr m_model;
    Options m_options;
};
