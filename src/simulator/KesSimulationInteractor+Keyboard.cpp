// Keys and modifiers: key-down causes react to every key held after an
// event (repeats included) whose modifiers equal the held ones exactly;
// key-up causes to the keys released, whatever the modifiers. Causes with
// key 0 react to a combination of modifiers alone, going down when the last
// of them is pressed and up when the first of them is released.

#include "simulator/KesSimulationInteractor.h"

#include "editor/KesSystemEvent.h"
#include "interaction/KesCauseKeyboard.h"

namespace {

// The platform sends no key-up for a key pressed together with command.
constexpr std::uint64_t kKeyboardCommandModifier = 0x100000;

} // namespace

KesEffectArray KesSimulationInteractor::findEffectsToPerformForKeyboardSystemEvent(const KesSystemEvent &event)
{
    const char16_t key = event.keyPressed();
    switch (event.type()) {
    case KesSystemEventType_FlagsChanged:
        return effectsForNewModifiers(event.modifierKeysPressed());
    case KesSystemEventType_KeyDown: {
        if (key == 0) return {};
        QSet<char16_t> keys = m_pressedKeys;
        keys.insert(key);
        return effectsForNewKeys(&keys);
    }
    case KesSystemEventType_KeyUp: {
        if (key == 0) return {};
        QSet<char16_t> keys = m_pressedKeys;
        keys.remove(key);
        return effectsForNewKeys(&keys);
    }
    default:
        return {};
    }
}

KesEffectArray KesSimulationInteractor::effectsForNewKeys(const QSet<char16_t> *keys)
{
    const QSet<char16_t> held = keys ? *keys : QSet<char16_t>();
    const QSet<char16_t> pressed = held - m_pressedKeys;
    QSet<char16_t> released = m_pressedKeys - held;
    if (m_pressedModifiers & kKeyboardCommandModifier) released += pressed;
    KesEffectArray effects;
    if (!held.isEmpty())
        effects = effectsWithCause<KesCauseKeyboardDown>(
            [&](const KesCauseKeyboardDown &cause) { return held.contains(cause.key()) && cause.modifiers() == m_pressedModifiers; });
    if (!released.isEmpty()) {
        const KesEffectArray ups = effectsWithCause<KesCauseKeyboardUp>([&](const KesCauseKeyboardUp &cause) { return released.contains(cause.key()); });
        effects.insert(effects.end(), ups.begin(), ups.end());
    }
    m_pressedKeys = held - released;
    return effects;
}

KesEffectArray KesSimulationInteractor::effectsForNewModifiers(std::uint64_t modifiers)
{
    const std::uint64_t before = m_pressedModifiers;
    if (modifiers == before) return {};
    const auto heldIn = [](std::uint64_t flags, std::uint64_t combination) { return (flags & combination) == combination; };
    KesEffectArray effects = effectsWithCause<KesCauseKeyboardUp>([&](const KesCauseKeyboardUp &cause) {
        return cause.key() == 0 && heldIn(before, cause.modifiers()) && !heldIn(modifiers, cause.modifiers());
    });
    const KesEffectArray downs = effectsWithCause<KesCauseKeyboardDown>([&](const KesCauseKeyboardDown &cause) {
        return cause.key() == 0 && !heldIn(before, cause.modifiers()) && heldIn(modifiers, cause.modifiers());
    });
    effects.insert(effects.end(), downs.begin(), downs.end());
    m_pressedModifiers = modifiers;
    return effects;
}
