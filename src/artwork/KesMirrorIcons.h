#pragma once
// The device-mirroring popover's artwork: a phone and a tablet icon, each
// with an optional warning badge, a Wi-Fi mark in a connected and an idle
// colour, the connected icon (a phone receiving waves) and two pictures for
// when no device is found, in a base colour the caller gives. Fixed
// drawings at the origin of their design rectangle (y up), each also offered
// as an unflipped image of the design size; the two Wi-Fi images are made
// once, the others anew on each call.

#include "artwork/KesArtImage.h"
#include "artwork/KesArtPalette.h"

#define KES_MIRROR_ICONS_COLORS(X) X(connectedColor) X(hostOfflineColor)

class KesMirrorIcons {
public:
#define KES_ART_GETTER_COLOR(name) static const KesArtColorPtr &name();
    KES_MIRROR_ICONS_COLORS(KES_ART_GETTER_COLOR)
#undef KES_ART_GETTER_COLOR
    static const std::vector<KesArtPaletteEntry> &paletteEntries();

    // 23 × 39.
    static void drawIPhone6PlusIcon(KesArtContext &context, bool hasWarning);
    static KesArtImagePtr imageOfIPhone6PlusIcon(bool hasWarning);
    // 29 × 39.
    static void drawIPadAir2Icon(KesArtContext &context, bool hasWarning);
    static KesArtImagePtr imageOfIPadAir2Icon(bool hasWarning);
    // 37 × 39.
    static void drawWifiIconConnected(KesArtContext &context);
    static KesArtImagePtr imageOfWifiIconConnected();
    static void drawWifiIconDisconnected(KesArtContext &context);
    static KesArtImagePtr imageOfWifiIconDisconnected();
    // 32 × 32.
    static void drawConnectedIcon(KesArtContext &context, bool active);
    static KesArtImagePtr imageOfConnectedIcon(bool active);
    // 120 × 60 and 120 × 77. A missing base colour leaves the colour in force.
    static void drawNoDeviceAlert(KesArtContext &context, const KesArtColorPtr &deviceBaseColor);
    static KesArtImagePtr imageOfNoDeviceAlert(const KesArtColorPtr &deviceBaseColor);
    static void drawNoDeviceAlert2(KesArtContext &context, const KesArtColorPtr &deviceBaseColor);
    static KesArtImagePtr imageOfNoDeviceAlert2(const KesArtColorPtr &deviceBaseColor);

    KesMirrorIcons() = delete;
};
