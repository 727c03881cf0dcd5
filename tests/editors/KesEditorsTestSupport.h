#pragma once
// The editors' test doubles: a stand-in editor of any value type (the rows
// of the universal editor whose editors come later), with a tracking flag,
// a desired size and a stop selection the test sets; a recording owner of
// the value-editor popover; and the builders installed for a test's life.

#include "controls/containers/KesAnimatedContentView.h"
#include "editors/KesEditorLayouts.h"
#include "editors/KesValueEditorPopover.h"
#include "editors/KesValueProviderEditor.h"
#include "platform/defaults/KesDefaults.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"
#include "values/KesString.h"
#include "values/KesValue.h"

#include "KesTestWidgetApplication.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <vector>

class KesStandInEditor final : public KesValueProviderEditor {
public:
    explicit KesStandInEditor(long type, QString className) : type(type), className(std::move(className)) {}
    ~KesStandInEditor() override { delete root.data(); }

    long valueType() const override { return type; }
    void setValueProvider(const KesValueProviderPtr &provider, const KesContextPtr &context) override
    {
        m_provider = provider;
        m_context = context;
        ++valuesGiven;
        view()->setDesiredSize(nextSize);
    }
    KesContextPtr context() const override { return m_context; }
    KesValueProviderPtr valueProvider() const override { return m_provider; }
    bool isTracking() const override { return tracking; }
    std::shared_ptr<KesValueProviderEditorDelegate> delegate() const override { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesValueProviderEditorDelegate> &delegate) override { m_delegate = delegate; }
    KesAnimatedContentView *view() override
    {
        if (!root) root = new KesAnimatedContentView();
        return root;
    }
    QWidget *firstResponderView() override { return nullptr; }

    // A report of the value, as the designer's edit would make it.
    void report(const KesValueProviderPtr &provider)
    {
        if (auto receiver = delegate()) receiver->valueProviderEditorDidUpdateProvider(this, provider);
    }
    void selectStop(std::size_t index)
    {
        if (auto receiver = std::dynamic_pointer_cast<KesGradientEditorDelegate>(delegate())) receiver->didUpdateSelectedGradientStop(index);
    }

    long type;
    QString className;
    bool tracking = false;
    int valuesGiven = 0;
    cg::Size nextSize{120, 40};
    QPointer<KesAnimatedContentView> root;

private:
    KesValueProviderPtr m_provider;
    KesContextPtr m_context;
    std::weak_ptr<KesValueProviderEditorDelegate> m_delegate;
};

// The builders of the editors this library has, and stand-ins for the
// gradient, shadow and image layouts, for as long as it lives; and
// preferences of its own (the colour picker keeps its mode and palette there).
struct KesStandInLayouts {
    KesStandInLayouts()
    {
        KesTestWidgetApplication();
        installKesEditorLayouts();
        const std::vector<std::pair<long, QString>> standIns = {{4, QStringLiteral("KesGradientEditorController")},
                                                                 {5, QStringLiteral("KesShadowEditorController")},
                                                                 {6, QStringLiteral("KesImageEditorController")}};
        for (const auto &[type, name] : standIns) {
            const long t = type;
            KesEditorLayouts::installBuilder(name, [this, t](const QString &className) -> KesValueProviderEditorPtr {
                auto editor = std::make_shared<KesStandInEditor>(t, className);
                made.push_back(editor);
                return editor;
            });
        }
    }
    ~KesStandInLayouts()
    {
        for (const char *name : {"KesGradientEditorController", "KesShadowEditorController", "KesImageEditorController"})
            KesEditorLayouts::installBuilder(QString::fromUtf8(name), nullptr);
    }
    std::vector<std::weak_ptr<KesStandInEditor>> made;
    QTemporaryDir preferencesFolder;
    KesInstalled<KesDefaults>::Override preferences{std::make_shared<KesDefaults>(preferencesFolder.filePath(QStringLiteral("preferences.json")))};
};

// The popover's owner as the timeline views are: every report recorded.
struct KesRecordingPopoverOwner final : KesValueEditorPopoverDelegate {
    struct Report {
        KesValueProviderPtr provider;
        bool tracking;
    };
    void popoverDidChangeValueProvider(KesValueEditorPopover *, const KesValueProviderPtr &provider, bool tracking) override
    {
        reports.push_back({provider, tracking});
    }
    void popoverDidUpdateSelectedGradientStop(KesValueEditorPopover *, std::size_t index) override { stops.push_back(index); }
    void popoverWillClose(KesPlatformPopover *) override { ++willClose; }
    void popoverDidClose(KesPlatformPopover *) override { ++didClose; }
    std::vector<Report> reports;
    std::vector<std::size_t> stops;
    int willClose = 0, didClose = 0;
};

// A value of the type: a real number, string or colour for 1 … 3, else a
// plain value that only answers its type (the stand-in editors' values and
// the type no editor has).
class KesRetypedValue final : public KesValue {
public:
    explicit KesRetypedValue(long type) : m_type(type) {}
    static KesValueProviderPtr ofType(long type)
    {
        switch (type) {
        case KesTypeNumber: return KesNumber::numberWithValue(1);
        case KesTypeString: return KesString::stringWithValue(QStringLiteral("text"));
        case KesTypeColor: return KesColor::colorWithHue(0.5, 0.5, 0.5, 1);
        default: return std::make_shared<const KesRetypedValue>(type);
        }
    }
    KesType type() const override { return KesType(m_type); }
    KesValuePtr interpolateToValue(const KesValuePtr &, double) const override { return selfValue(); }
    KesValuePtr add(const KesValuePtr &) const override { return selfValue(); }
    KesValuePtr subtract(const KesValuePtr &) const override { return selfValue(); }
    KesValuePtr multiply(const KesValuePtr &) const override { return selfValue(); }
    KesValuePtr multiplyByConstant(double) const override { return selfValue(); }
    bool supportsArithmetics() const override { return false; }
    KesValuePtr zeroOfClass() const override { return selfValue(); }
    bool isEqualForAnimationTo(const KesObject *other) const override { return other == this; }
    KesHashValue hashForAnimation() const override { return KesHashValue(m_type); }
    KesObjectPtr duplicate() const override { return self(); }
    void encodeWithCoder(KesCoder &) const override {}

private:
    long m_type;
};
