#pragma once
// The button of a branch-switcher row: titled with the branch's name, as
// wide as its title in the label font plus 17 points, drawn with the history
// artwork's list branch button; a click focuses the switcher's branch.

#include "panels/core/KesBranchSwitcher.h"
#include "platform/ui/KesPlatformButton.h"

class KesBranchNavigationButton final : public KesPlatformButton {
public:
    explicit KesBranchNavigationButton(QWidget *parent = nullptr);

    // The width for a title of the measured width: rounded up after adding 17.
    static double widthForTitleWidth(double titleWidth);
    // The title's width in "AvenirNext-DemiBold" 11.
    static double measuredTitleWidth(const QString &title);
    // The base's title, then the width; x, y and height stay.
    void setTitle(const QString &title) override;

    const KesBranchSwitcherPtr &branchSwitcher() const { return m_branchSwitcher; }
    void setBranchSwitcher(const KesBranchSwitcherPtr &switcher) { m_branchSwitcher = switcher; }

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    KesBranchSwitcherPtr m_branchSwitcher;
};
