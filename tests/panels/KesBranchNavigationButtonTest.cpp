// The branch-switcher row's button is its title's width plus 17, rounded up;
// a switcher stands for its branch's first version.
#include "panels/KesBranchNavigationButton.h"

#include "KesRepositoryFixture.h"
#include "KesTestWidgetApplication.h"

#include <gtest/gtest.h>

TEST(KesBranchNavigationButtonTest, TakesItsTitlesWidth)
{
    // 40.2 + 17 = 57.2 rounds up to 58, while 40 + 17 = 57 is whole already and must not grow. An
    // empty title leaves the 17 of padding.
    const std::pair<double, double> cases[] = {{0, 17}, {40.2, 58}, {40, 57}};
    for (const auto &[title, width] : cases) EXPECT_EQ(KesBranchNavigationButton::widthForTitleWidth(title), width) << title;
    KesTestWidgetApplication();
    KesBranchNavigationButton button;
    button.setFrame(cg::Rect(5, 6, 100, 20));
    button.setTitle(QString());
    // Setting a title changes the width alone, here from 100 to 17; origin and height stay as the
    // frame set them.
    EXPECT_EQ(button.frame(), cg::Rect(5, 6, 17, 20));
    button.setTitle(QStringLiteral("Feature"));
    EXPECT_EQ(button.frame().size.width, KesBranchNavigationButton::widthForTitleWidth(KesBranchNavigationButton::measuredTitleWidth(QStringLiteral("Feature"))));
    // Guards the line above: if measuring returned 0, both sides there would agree on 17.
    EXPECT_GT(button.frame().size.width, 30);
}

class KesBranchSwitcherTest : public KesRepositoryTest {};

// The second edit moves the focus past the branch's first version. Without it the switcher's own
// version and the one it stands for could coincide, and the last check would prove nothing.
TEST_F(KesBranchSwitcherTest, StandsForItsBranchsFirstVersion)
{
    start();
    KesVersionPtr a = edit("a");
    repository->addBranchFromVersion(a, QStringLiteral("Idea"));
    const KesBranchPtr idea = repository->focusedBranch();
    edit("idea");
    const auto switcher = KesBranchSwitcher::branchSwitcherWithBranch(idea, repository->focusedVersion());
    EXPECT_EQ(switcher->historyItemDescription(), QStringLiteral("Idea"));
    EXPECT_EQ(switcher->historyItemVersion(), idea->version()->initialBranchVersion());
    EXPECT_NE(switcher->historyItemVersion(), switcher->version());
}
