#include "platform/ui/KesKeyboardLayout.h"

#include <QtGui/QGuiApplication>
#include <mutex>

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

KesKeyboardLayout::~KesKeyboardLayout() = default;

namespace {

struct KesXkbDeleter {
    void operator()(xkb_context *c) const { xkb_context_unref(c); }
    void operator()(xkb_keymap *k) const { xkb_keymap_unref(k); }
    void operator()(xkb_state *s) const { xkb_state_unref(s); }
};
template <class T>
using KesXkbPtr = std::unique_ptr<T, KesXkbDeleter>;

// The character of a key in a group with no modifiers: a state of its own
// with nothing but the group set.
char32_t kesXkbCharacterInGroup(xkb_keymap *keymap, xkb_layout_index_t group, std::uint32_t keycode)
{
    if (keycode < xkb_keymap_min_keycode(keymap) || keycode > xkb_keymap_max_keycode(keymap)) return 0;
    const KesXkbPtr<xkb_state> plain(xkb_state_new(keymap));
    if (!plain) return 0;
    xkb_state_update_mask(plain.get(), 0, 0, 0, 0, 0, group);
    return xkb_state_key_get_utf32(plain.get(), keycode);
}

// A keymap compiled from names, with its own state (group 0, nothing locked).
class KesNamedKeyboardLayout final : public KesKeyboardLayout {
public:
    KesNamedKeyboardLayout(KesXkbPtr<xkb_context> context, KesXkbPtr<xkb_keymap> keymap)
        : m_context(std::move(context)), m_keymap(std::move(keymap))
    {
    }
    char32_t characterOfKey(std::uint32_t keycode) const override { return kesXkbCharacterInGroup(m_keymap.get(), 0, keycode); }
    bool isCapsLockOn() const override { return false; }

private:
    KesXkbPtr<xkb_context> m_context;
    KesXkbPtr<xkb_keymap> m_keymap;
};

// The X server's core keyboard. The keymap is read once; the group and the
// locked modifiers are read from the server on every question, so a switch
// of layout group or a caps-lock press is seen at once.
class KesX11KeyboardLayout final : public KesKeyboardLayout {
public:
    KesX11KeyboardLayout(xcb_connection_t *connection, std::int32_t device, KesXkbPtr<xkb_context> context, KesXkbPtr<xkb_keymap> keymap)
        : m_connection(connection), m_device(device), m_context(std::move(context)), m_keymap(std::move(keymap))
    {
    }
    char32_t characterOfKey(std::uint32_t keycode) const override
    {
        const KesXkbPtr<xkb_state> now(xkb_x11_state_new_from_device(m_keymap.get(), m_connection, m_device));
        const xkb_layout_index_t group = now ? xkb_state_serialize_layout(now.get(), XKB_STATE_LAYOUT_EFFECTIVE) : 0;
        return kesXkbCharacterInGroup(m_keymap.get(), group, keycode);
    }
    bool isCapsLockOn() const override
    {
        const KesXkbPtr<xkb_state> now(xkb_x11_state_new_from_device(m_keymap.get(), m_connection, m_device));
        return now && xkb_state_mod_name_is_active(now.get(), XKB_MOD_NAME_CAPS, XKB_STATE_MODS_LOCKED) > 0;
    }

private:
    xcb_connection_t *m_connection;
    std::int32_t m_device;
    KesXkbPtr<xkb_context> m_context;
    KesXkbPtr<xkb_keymap> m_keymap;
};

KesKeyboardLayoutPtr kesMakeX11KeyboardLayout()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app) return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return nullptr;
    xcb_connection_t *connection = x11->connection();
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0) return nullptr;
    KesXkbPtr<xkb_context> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) return nullptr;
    KesXkbPtr<xkb_keymap> keymap(xkb_x11_keymap_new_from_device(context.get(), connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return nullptr;
    return std::make_shared<KesX11KeyboardLayout>(connection, device, std::move(context), std::move(keymap));
}

} // namespace

KesKeyboardLayoutPtr KesKeyboardLayout::fromNames(const QString &layout, const QString &variant)
{
    KesXkbPtr<xkb_context> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) return nullptr;
    const QByteArray layoutName = layout.toUtf8(), variantName = variant.toUtf8();
    xkb_rule_names names{};
    names.layout = layoutName.constData();
    names.variant = variant.isEmpty() ? nullptr : variantName.constData();
    KesXkbPtr<xkb_keymap> keymap(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return nullptr;
    return std::make_shared<KesNamedKeyboardLayout>(std::move(context), std::move(keymap));
}

KesKeyboardLayoutPtr KesKeyboardLayout::builtIn()
{
    // Made once for the process's X connection (Qt keeps one for the
    // application's life), as soon as a GUI application exists.
    static std::mutex lock;
    static KesKeyboardLayoutPtr layout;
    static bool tried = false;
    std::lock_guard<std::mutex> guard(lock);
    if (!tried && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        tried = true;
        layout = kesMakeX11KeyboardLayout();
    }
    return layout;
}
