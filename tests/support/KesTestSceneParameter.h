/*
 * Holds three texts that don't change after construction, so one object can be shared freely
 * between scenes. The replacing methods return a new object, or the same one when nothing would
 * differ. Encoding and decoding meet only through three string keys, and equality compares exactly
 * the texts that are stored.
 */
#pragma once
// A plain parameter for scene tests: a name exposing one attribute of one
// layer, with value equality and a stored form of its three texts.

#include "foundation/KesCodingRegistry.h"
#include "model/KesSceneParameterSource.h"
#include "platform/core/NSScalars.h"

class KesTestSceneParameter final : public KesSceneParameterSource {
public:
    KesTestSceneParameter(QString name, QString layerName, QString attributeName)
        : m_name(std::move(name)), m_layerName(std::move(layerName)), m_attributeName(std::move(attributeName)) {}
    // Reads the literals as UTF-8, so names outside ASCII work.
    static KesSceneParameterSourcePtr make(const char *name, const char *layerName, const char *attributeName)
    {
        return std::make_shared<const KesTestSceneParameter>(QString::fromUtf8(name), QString::fromUtf8(layerName), QString::fromUtf8(attributeName));
    }
    // Registers under the same text that className() returns; change both together.
    static void registerClass() { KesRegisterCodableClass<KesTestSceneParameter>(QStringLiteral("KesTestSceneParameter")); }

    QString name() const override { return m_name; }
    QString layerName() const override { return m_layerName; }
    QString attributeName() const override { return m_attributeName; }
    KesSceneParameterSourcePtr replacingParameterName(const QString &name) const override
    {
        // An unchanged name returns this very object, so no equal copy is made.
        if (name == m_name) return std::static_pointer_cast<const KesSceneParameterSource>(self());
        return std::make_shared<const KesTestSceneParameter>(name, m_layerName, m_attributeName);
    }
    KesSceneParameterSourcePtr replacingLayerName(const QString &layerName) const override
    {
        if (layerName == m_layerName) return std::static_pointer_cast<const KesSceneParameterSource>(self());
        return std::make_shared<const KesTestSceneParameter>(m_name, layerName, m_attributeName);
    }
    // Unlike the replacing methods, this makes a separate object every time, equal to this one by
    // isEqual.
    KesObjectPtr duplicate() const override { return std::make_shared<const KesTestSceneParameter>(m_name, m_layerName, m_attributeName); }
    bool isEqual(const KesObject *other) const override
    {
        // The cast gives null for a null argument or another class, and both then compare unequal.
        // The texts are compared with case.
        const auto *p = dynamic_cast<const KesTestSceneParameter *>(other);
        return p && p->m_name == m_name && p->m_layerName == m_layerName && p->m_attributeName == m_attributeName;
    }
    // Nothing is left out of the stored form, so plain equality serves here too.
    bool isEqualForCoding(const KesObject *other) const override { return isEqual(other); }
    void encodeWithCoder(KesCoder &coder) const override
    {
        // The keys must match those initWithCoder asks for. It looks values up by key, so the
        // order here may differ from the order there.
        coder.encodeObject(ns::String::string(m_layerName), QStringLiteral("layerName"));
        coder.encodeObject(ns::String::string(m_attributeName), QStringLiteral("attributeName"));
        coder.encodeObject(ns::String::string(m_name), QStringLiteral("name"));
    }
    static KesObjectPtr initWithCoder(KesDecoder &decoder)
    {
        // When the cast yields no string, the text becomes an empty QString, so decoding still
        // returns a parameter instead of failing.
        const auto text = [&](const char *key) {
            const auto s = kes_cast<ns::String>(decoder.decodeObjectForKey(QString::fromUtf8(key)));
            return s ? s->text() : QString();
        };
        return std::make_shared<const KesTestSceneParameter>(text("name"), text("layerName"), text("attributeName"));
    }
    QString className() const override { return QStringLiteral("KesTestSceneParameter"); }
    // Name "Title", layer "Label" and attribute "text" give "Title Label.text".
    QString description() const override { return m_name + QStringLiteral(" ") + m_layerName + QStringLiteral(".") + m_attributeName; }

private:
    // A further text added here must also go into isEqual, both coding methods, duplicate and the
    // replacing methods, or copies and stored forms lose it.
    QString m_name, m_layerName, m_attributeName;
};
