/*
 * Keeps the user's custom timing functions as an array of dictionaries in the defaults, under
 * keyForFunctions(). Nothing is cached here: each read parses the stored array again, and storing
 * or deleting reads the list, edits it and writes it back whole. Entries that fail to parse are
 * skipped on reading, so the next store or delete drops them from the defaults. Two functions
 * count as the same when both control points and the label match.
 */
#include "animation/KesCustomTimingFunctionStorage.h"

#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"

#include <cmath>

namespace {

// These keys are part of the stored format: entries written under other names would fail to parse
// and vanish from the list.
const QString LabelKey = QStringLiteral("label");
const QString ControlPoint1Key = QStringLiteral("cp1");
const QString ControlPoint2Key = QStringLiteral("cp2");

// Accepts exactly two numbers, each from 0 to 1 inclusive, and answers any other input with a NaN
// point that the caller tests for. So [0.25, 1] is read, while [0.25, 1.5] or a three-element
// array is refused.
KesPoint2D pointFromRawDefinition(const KesObjectPtr &object)
{
    const KesPoint2D bad{NAN, NAN};
    const auto array = kes_cast<ns::Array>(object);
    if (!array || array->count() != 2) return bad;
    double coordinates[2];
    for (std::size_t i = 0; i < 2; ++i) {
        const auto number = kes_cast<ns::Number>(array->objectAtIndex(i));
        // A boolean is also an ns::Number, so it has to be refused explicitly or true could pass
        // as a coordinate.
        if (!number || number->isBoolean()) return bad;
        const double v = number->doubleValue();
        if (!KesIsReal(v) || v < 0 || v > 1) return bad;
        coordinates[i] = v;
    }
    return {coordinates[0], coordinates[1]};
}

// A missing label and an empty one become the same text, so they compare alike and are stored
// alike.
QString storedLabel(const KesTimingFunction_Custom &f) { return f.label().value_or(QString()); }

ns::ArrayPtr rawPoint(KesPoint2D p)
{
    // Coordinates are stored to four decimals, so 0.33333 is written as 0.3333.
    return ns::Array::arrayWithObjects({ns::Number::numberWithDouble(KesRoundToMultiple(p.x, 1e-4)),
                                        ns::Number::numberWithDouble(KesRoundToMultiple(p.y, 1e-4))});
}

} // namespace

KesCustomTimingFunctionStorage &KesCustomTimingFunctionStorage::shared()
{
    static KesCustomTimingFunctionStorage storage;
    return storage;
}

bool KesCustomTimingFunctionStorage::isStoredAlike(const KesTimingFunction_Custom &a, const KesTimingFunction_Custom &b)
{
    return KesPoint2DEqual(a.controlPoint1(), b.controlPoint1()) && KesPoint2DEqual(a.controlPoint2(), b.controlPoint2())
           && storedLabel(a) == storedLabel(b);
}

KesTimingFunction_CustomPtr KesCustomTimingFunctionStorage::functionFromRawDefinition(const KesObject *definition)
{
    // The cast yields null for a null definition as well as for an object of another type.
    const auto *dictionary = dynamic_cast<const ns::Dictionary *>(definition);
    if (!dictionary) return nullptr;
    const auto label = kes_cast<ns::String>(dictionary->objectForKey(LabelKey));
    if (!label) return nullptr;
    const KesPoint2D p1 = pointFromRawDefinition(dictionary->objectForKey(ControlPoint1Key));
    const KesPoint2D p2 = pointFromRawDefinition(dictionary->objectForKey(ControlPoint2Key));
    if (KesPoint2DIsBad(p1) || KesPoint2DIsBad(p2)) return nullptr;
    const QString text = label->text();
    // Reverses storedLabel(): the empty text written for an unlabelled function comes back as no
    // label.
    return KesTimingFunction_Custom::timingFunctionWithControlPoint1(p1, p2, text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

KesObjectPtr KesCustomTimingFunctionStorage::rawDefinitionForFunction(const KesTimingFunction_Custom &function)
{
    return ns::Dictionary::dictionaryWithPairs({
        {ns::String::string(LabelKey), ns::String::string(storedLabel(function))},
        {ns::String::string(ControlPoint1Key), rawPoint(function.controlPoint1())},
        {ns::String::string(ControlPoint2Key), rawPoint(function.controlPoint2())},
    });
}

// Returns the parsed entries in stored order with duplicates still in, and an empty list when the
// key is absent or holds something other than an array.
std::vector<KesTimingFunction_CustomPtr> KesCustomTimingFunctionStorage::mutableFunctions() const
{
    std::vector<KesTimingFunction_CustomPtr> result;
    const auto array = kes_cast<ns::Array>(KesInstalled<KesDefaults>::current()->objectForKey(keyForFunctions()));
    if (!array) return result;
    for (std::size_t i = 0; i < array->count(); ++i) {
        if (auto f = functionFromRawDefinition(array->objectAtIndex(i).get())) result.push_back(std::move(f));
    }
    return result;
}

static bool containsAlike(const std::vector<KesTimingFunction_CustomPtr> &list, const KesTimingFunction_Custom &f)
{
    for (const auto &g : list) {
        if (KesCustomTimingFunctionStorage::isStoredAlike(*g, f)) return true;
    }
    return false;
}

std::vector<KesTimingFunction_CustomPtr> KesCustomTimingFunctionStorage::functions() const
{
    std::vector<KesTimingFunction_CustomPtr> unique;
    for (auto &f : mutableFunctions()) {
        // The first of several alike entries is kept, so the order of the survivors does not
        // change.
        if (!containsAlike(unique, *f)) unique.push_back(std::move(f));
    }
    return unique;
}

// Replaces the whole stored list, skipping null pointers. It does not remove duplicates; callers
// here pass a list that began as functions().
void KesCustomTimingFunctionStorage::setFunctions(const std::vector<KesTimingFunction_CustomPtr> &functions)
{
    ns::Array::Storage definitions;
    for (const auto &f : functions) {
        if (f) definitions.push_back(rawDefinitionForFunction(*f));
    }
    KesInstalled<KesDefaults>::current()->setObject(ns::Array::arrayWithObjects(std::move(definitions)), keyForFunctions());
}

long KesCustomTimingFunctionStorage::storeFunctions(const std::vector<KesTimingFunction_CustomPtr> &newFunctions)
{
    std::vector<KesTimingFunction_CustomPtr> list = functions();
    long added = 0;
    for (const auto &f : newFunctions) {
        // The list grows as the loop runs, so repeats within newFunctions are caught too: with A
        // stored, passing A, B, B adds one entry and returns 1.
        if (!f || containsAlike(list, *f)) continue;
        list.push_back(f);
        ++added;
    }
    setFunctions(list);
    return added;
}

bool KesCustomTimingFunctionStorage::deleteFunction(const KesTimingFunction_CustomPtr &function)
{
    std::vector<KesTimingFunction_CustomPtr> list = functions();
    bool removed = false;
    if (function) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (isStoredAlike(**it, *function)) {
                // erase() invalidates the iterator, so the loop must stop here.
                list.erase(it);
                removed = true;
                break;
            }
        }
    }
    // Written back even when nothing matched or the function is null, which still clears
    // duplicates and unreadable entries from the defaults.
    setFunctions(list);
    return removed;
}
