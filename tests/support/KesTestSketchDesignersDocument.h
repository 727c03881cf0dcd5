#pragma once
// A designer's Sketch document, zipped: the page "App" with the artboard
// "Home" (375 × 667, grey) holding a box of the shared layer style "Primary",
// a title of the shared text style "Heading", a layer pinned right (36), one
// with fixed margins (18) and two instances of "Button" (one overriding its
// title to "Buy", one swapping its "Icon/Star" for "Icon/Heart"); the page
// "Symbols" with the three masters. Beside it, what its "Home" must hold
// wherever it was imported.

#include "KesTestSketchConversion.h"

#include "geometry/KesAxisSizableLayout.h"
#include "styles/KesText.h"

#include <gtest/gtest.h>

// The artboard's grey, as sketchFillColor reads it.
constexpr std::uint32_t kSketchDesignersHomeColor = 0xccccccffu;

inline SketchJSON sketchDesignersBox(const std::string &id, SketchJSON frame, SketchJSON fill = sketchFill(0, 1, 0))
{
    SketchJSON shape = sketchShape("rectangle", id, id, std::move(frame));
    shape["style"] = sketchStyleWith({std::move(fill)});
    return shape;
}

inline QByteArray sketchDesignersDocument()
{
    // Masters: a button with a title and an icon, and two icons.
    SketchJSON title = sketchTextLayer("BT", "Button");
    const SketchJSON star = sketchSymbolMaster("STAR", "Icon/Star", {sketchDesignersBox("Star shape", sketchRect(0, 0, 16, 16))}, sketchRect(0, 0, 16, 16));
    const SketchJSON heart = sketchSymbolMaster("HEART", "Icon/Heart", {sketchDesignersBox("Heart shape", sketchRect(0, 0, 16, 16))}, sketchRect(0, 0, 16, 16));
    const SketchJSON button =
        sketchSymbolMaster("BUTTON", "Button", {title, sketchSymbolInstance("ICON", "STAR", sketchRect(80, 10, 16, 16))}, sketchRect(0, 0, 120, 40));
    // The artboard: shared styles, pinned layers, two instances.
    SketchJSON primary = sketchDesignersBox("Primary box", sketchRect(20, 20, 100, 50));
    // A layer of a shared style carries a copy of it, as Sketch writes it.
    primary["sharedStyleID"] = "PRIMARY";
    primary["style"] = sketchStyleWith({sketchFill(1, 0, 0)});
    SketchJSON pinnedRight = sketchDesignersBox("Pinned right", sketchRect(300, 100, 40, 40));
    pinnedRight["resizingConstraint"] = 36;
    SketchJSON margins = sketchDesignersBox("Margins", sketchRect(10, 200, 355, 40));
    margins["resizingConstraint"] = 18;
    SketchJSON heading = sketchTextLayer("H", "Welcome", sketchRect(20, 300, 200, 30));
    heading["sharedStyleID"] = "HEADING";
    SketchJSON headingStyle = sketchStyle();
    headingStyle["textStyle"] = sketchTextStyle(sketchEncodedAttributes("Inter-Bold", 24));
    heading["style"] = headingStyle;
    heading["attributedString"]["attributes"] = {sketchStringAttribute(0, 7, sketchEncodedAttributes("Inter-Bold", 24))};
    SketchJSON buy = sketchSymbolInstance("BUY", "BUTTON", sketchRect(20, 400, 120, 40), {sketchOverrideValue("BT_stringValue", "Buy")});
    buy["name"] = "Buy button";
    SketchJSON swapped = sketchSymbolInstance("LOVE", "BUTTON", sketchRect(20, 460, 120, 40), {sketchOverrideValue("ICON_symbolID", "HEART")});
    swapped["name"] = "Love button";
    const SketchJSON home = sketchArtboard("HOME", "Home", sketchRect(0, 0, 375, 667), {primary, pinnedRight, margins, heading, buy, swapped},
                                           sketchColor(0.8, 0.8, 0.8));
    const SketchJSON document = sketchDocument({sketchSharedStyle("PRIMARY", sketchStyleWith({sketchFill(1, 0, 0)}), "Primary")}, {},
                                               {sketchSharedStyle("HEADING", headingStyle, "Heading")});
    return sketchArchive(sketchMeta({"APP", "SYMBOLS"}), document, {{"APP", sketchPage("APP", {home})}, {"SYMBOLS", sketchPage("SYMBOLS", {button, star, heart})}});
}

inline const KesLayerPtr *sketchDesignersFindLayer(const KesLayerArray &layers, const QString &name)
{
    for (const auto &layer : layers) {
        if (layer->name() == name) return &layer;
        if (const KesLayerPtr *found = sketchDesignersFindLayer(layer->sublayers(), name)) return found;
    }
    return nullptr;
}

inline QString sketchDesignersTextOf(const KesLayerPtr &layer)
{
    if (layer->text()) return layer->text()->stringInContext(nullptr);
    for (const auto &sublayer : layer->sublayers())
        if (QString text = sketchDesignersTextOf(sublayer); !text.isEmpty()) return text;
    return {};
}

// "Primary"'s fill, "Heading"'s font, "Buy" and the heart in the instances,
// and the pinned layers' per-axis layouts, among the layers of "Home".
inline void sketchExpectDesignersHome(const KesLayerArray &layers)
{
    const KesLayerPtr *box = sketchDesignersFindLayer(layers, "Primary box");
    ASSERT_TRUE(box);
    EXPECT_EQ(sketchFillColor((*box)->fill()), 0xff0000ffu);
    const KesLayerPtr *welcome = sketchDesignersFindLayer(layers, "Welcome");
    ASSERT_TRUE(welcome);
    EXPECT_EQ((*welcome)->text()->fontNameInContext(nullptr), "Inter-Bold");
    const KesLayerPtr *buyLayer = sketchDesignersFindLayer(layers, "Buy button");
    ASSERT_TRUE(buyLayer);
    EXPECT_EQ(sketchDesignersTextOf(*buyLayer), "Buy");
    const KesLayerPtr *loveLayer = sketchDesignersFindLayer(layers, "Love button");
    ASSERT_TRUE(loveLayer);
    EXPECT_TRUE(sketchDesignersFindLayer((*loveLayer)->sublayers(), "Heart shape"));
    EXPECT_FALSE(sketchDesignersFindLayer((*loveLayer)->sublayers(), "Star shape"));
    EXPECT_EQ(sketchDesignersTextOf(*loveLayer), "Button");
    const KesLayerPtr *right = sketchDesignersFindLayer(layers, "Pinned right");
    ASSERT_TRUE(right);
    EXPECT_TRUE(std::dynamic_pointer_cast<const KesAxisSizableLayout_AnchoredTrailing>((*right)->geometry()->axisLayoutForAxis(KesAxis_X)));
    const KesLayerPtr *fixed = sketchDesignersFindLayer(layers, "Margins");
    ASSERT_TRUE(fixed);
    EXPECT_TRUE(std::dynamic_pointer_cast<const KesAxisSizableLayout_FixedMargins>((*fixed)->geometry()->axisLayoutForAxis(KesAxis_X)));
}
