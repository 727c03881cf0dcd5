/*
 * Feeds the palette's collection view from m_paletteColors and handles what its swatches ask for.
 * A click sends the swatch's colour to the delegate, while the two index methods replace a stored
 * colour and save the whole palette. Selection is worked out from the colours the swatches hold,
 * so it follows the picker's colour and not the last click.
 */
#include "editors/KesColorPickerController.h"

#include "platform/core/KesAssert.h"
#include "platform/defaults/KesDefaults.h"

KesColorPaletteColors KesColorPickerController::defaultPaletteColors() { return KesColorPaletteDefaultColors(); }

long KesColorPickerController::numberOfSectionsInCollectionView(KesPlatformCollectionView &) { return 1; }

long KesColorPickerController::collectionViewNumberOfItemsInSection(KesPlatformCollectionView &, long) { return long(m_paletteColors.size()); }

QWidget *KesColorPickerController::collectionViewItemForRepresentedObjectAtIndexPath(KesPlatformCollectionView &collectionView, long section, long item)
{
    auto *swatch = static_cast<KesPaletteSwatch *>(collectionView.makeItemWithIdentifier(swatchItemIdentifier, section, item));
    // The item starts unselected; selectSwatchMatchingColor sets the state once there is a colour
    // to compare.
    swatch->setState(0);
    swatch->setTarget(shared_from_this());
    swatch->setDelegate(shared_from_this());
    swatch->setAction(QStringLiteral("changeColorWithSwatch:"));
    swatch->setColor(m_paletteColors[std::size_t(item)]);
    // The tag carries the item's index in m_paletteColors.
    swatch->setTag(item);
    return swatch;
}

KesPaletteSwatch *KesColorPickerController::swatchAtIndex(long index)
{
    return static_cast<KesPaletteSwatch *>(paletteCollectionView()->itemAtIndexPath(0, index));
}

void KesColorPickerController::changeColorWithSwatch(KesPaletteSwatch *swatch)
{
    if (swatch) sendColor(KesColor::colorWithNSColor(swatch->color()));
}

void KesColorPickerController::selectSwatchMatchingColor(const KesColorPtr &color)
{
    // Leaving here before the view exists matters, because swatchAtIndex would load it.
    if (!m_paletteCollectionView || !color) return;
    const long count = m_paletteCollectionView->numberOfItemsInSection(0);
    // The whole palette is gone through without stopping at a match: old selections are cleared,
    // and two swatches of equal colour are both selected.
    for (long index = 0; index < count; ++index)
        if (KesPaletteSwatch *swatch = swatchAtIndex(index))
            swatch->setState(KesColor::colorWithNSColor(swatch->color())->isEqualForAnimationTo(color.get()) ? 1 : 0);
}

cg::Color KesColorPickerController::getCurrentColorForIndex(std::int64_t index)
{
    KES_ASSERT(m_originalColor != nullptr);
    KES_ASSERT(index >= 0 && std::size_t(index) < m_paletteColors.size());
    // Overwrites the swatch's entry with the picker's colour. Nothing is sent, since the
    // delegate's colour has not changed.
    m_paletteColors[std::size_t(index)] = m_originalColor->CGColor();
    savePaletteColors();
    return m_paletteColors[std::size_t(index)];
}

cg::Color KesColorPickerController::getDefaultColorForIndex(std::int64_t index)
{
    const KesColorPaletteColors defaults = defaultPaletteColors();
    // An index beyond either list changes nothing and yields the current colour, or an empty one
    // if none is set. With twelve entries in both, 11 is the last index accepted.
    if (index < 0 || std::size_t(index) >= defaults.size() || std::size_t(index) >= m_paletteColors.size())
        return m_originalColor ? m_originalColor->CGColor() : cg::Color();
    const cg::Color chosen = defaults[std::size_t(index)];
    // Unlike getCurrentColorForIndex, restoring a default also picks that colour.
    sendColor(KesColor::colorWithNSColor(chosen));
    m_paletteColors[std::size_t(index)] = chosen;
    savePaletteColors();
    return chosen;
}

void KesColorPickerController::savePaletteColors() { KesColorPaletteSave(*KesInstalled<KesDefaults>::current(), m_paletteColors); }
