#pragma once
// The application's language context: the fixed property table, variables
// from a scene's layers or a model's scenes, and the eighteen built-in
// functions. Number fields use the empty context (no variables).

#include "language/KesLanguageFunction.h"
#include "language/KesLanguageModel.h"
#include "language/LLContext.h"

#include <QtCore/QHash>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class KesLanguageContext;
using KesLanguageContextPtr = std::shared_ptr<KesLanguageContext>;

// Property name to type, for one value type.
using KesLanguagePropertyMap = QHash<QString, LLType>;

class KesLanguageContext : public LLContext {
public:
    KesLanguageContext() = default;
    KesLanguageContext(KesLanguageModelPtr model, KesLanguageScenePtr scene, KesLanguageEvaluationContextPtr evaluationContext);

    static KesLanguageContextPtr context();
    static KesLanguageContextPtr contextWithModel(KesLanguageModelPtr model, KesLanguageScenePtr scene,
                                                  KesLanguageEvaluationContextPtr evaluationContext);

    // The property map of a type; an empty map for a type without properties.
    static const KesLanguagePropertyMap &propertiesForType(LLType type);
    // The built-in functions in table order.
    static const std::vector<KesLanguageFunctionPtr> &functionsForIdentifiers();
    static KesLanguageFunctionPtr functionWithIdentifier(const QString &identifier);

    KesLanguageEvaluationContextPtr evaluationContext() const;
    void setEvaluationContext(KesLanguageEvaluationContextPtr evaluationContext);
    KesLanguageModelPtr model() const;
    void setModel(KesLanguageModelPtr model);
    KesLanguageScenePtr scene() const;
    void setScene(KesLanguageScenePtr scene);

    // LLContext
    KesObjectPtr valueForVariable(const QString &name) const override;
    LLType typeForVariable(const QString &name) const override;
    bool hasVariable(const QString &name) const override;
    bool hasFunction(const QString &identifier) const override;
    std::optional<std::vector<LLType>> argumentTypesForFunction(const QString &identifier) const override;
    LLType typeForFunction(const QString &identifier) const override;
    KesObjectPtr valueForFunction(const QString &identifier, const std::vector<KesObjectPtr> &arguments) const override;
    KesObjectPtr functionRecordForIdentifier(const QString &identifier) const override;
    // A layer's number property whose value the layer holds as it is: the
    // context keeps its double until the evaluation context, the model or
    // the scene is set again (each moves variablesGeneration() on).
    const double *numberSlotForPropertyOfVariable(const QString &property, const QString &variable) const override;
    std::uint64_t variablesGeneration() const override { return m_generation.load(std::memory_order_acquire); }
    bool hasProperty(const QString &name, LLType type) const override;
    LLType typeOfProperty(const QString &name, LLType type) const override;
    KesObjectPtr valueOfProperty(const QString &name, const KesObjectPtr &value, LLType type) const override;
    QString closestAvailableVariableIdentifierForIdentifier(const QString &name) const override;
    QString closestAvailableFunctionIdentifierForIdentifier(const QString &name) const override;

    QString className() const override { return QStringLiteral("KesLanguageContext"); }

protected:
    // The tables as this class sees them; a subclass may offer others.
    virtual KesLanguageFunctionPtr classFunctionWithIdentifier(const QString &identifier) const;
    virtual const std::vector<KesLanguageFunctionPtr> &classFunctions() const;
    virtual const KesLanguagePropertyMap &classPropertiesForType(LLType type) const;

private:
    // Under the lock: what names stand for changes, the names and the slots answered go.
    void variablesDidChange();
    // Under the lock: the variables by name, found once for the scene or the model set.
    const QHash<QString, KesObjectPtr> &variablesByName() const;

    mutable std::mutex m_mutex;
    KesLanguageEvaluationContextPtr m_evaluationContext;
    KesLanguageModelPtr m_model;
    KesLanguageScenePtr m_scene;
    std::atomic<std::uint64_t> m_generation{0};
    // "variable\0property" to the double its slot holds.
    mutable QHash<QString, std::shared_ptr<const double>> m_numberSlots;
    mutable std::optional<QHash<QString, KesObjectPtr>> m_variables;
};
