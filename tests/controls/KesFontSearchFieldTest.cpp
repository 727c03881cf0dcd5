// The font search box: it takes the focus when its window shows, draws its
// rounded outline in the selection colour only while focused, and a
// container handed the focus passes it to the field on the next main-queue pass.
#include "controls/buttons/KesFontSearchField.h"
#include "controls/buttons/KesFontSearchFieldContainer.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtSheet.h"
#include "platform/runloop/KesRunLoop.h"

#include "KesControlsTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

class KesFontSearchFieldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { KesTestWidgetApplication(); }
    void SetUp() override
    {
        window.resize(240, 80);
        other = new QLineEdit(&window);
        other->setGeometry(10, 50, 100, 20);
    }
    static bool near(QColor a, QColor b) { return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 && std::abs(a.blue() - b.blue()) <= 24; }
    static QColor of(const KesArtColorPtr &color) { return QColor::fromRgbF(float(color->red()), float(color->green()), float(color->blue())); }
    QWidget window;
    QLineEdit *other = nullptr;
};

} // namespace

TEST_F(KesFontSearchFieldTest, TheFieldTakesTheFocusAndOutlinesItselfInTheSelectionColourWhileFocused)
{
    auto *field = new KesFontSearchField(&window);
    field->setGeometry(10, 10, 200, 24);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(KesFontSearchField::hasFocus(field));
    EXPECT_EQ(field->borderColor(), of(KesArtSheet::selectionColor()));
    // The outline is 2 points wide over the bounds inset by 1: at the left edge's middle.
    const QImage focused = kesPainted(*field);
    EXPECT_TRUE(near(focused.pixelColor(1, 12), of(KesArtSheet::selectionColor()))) << focused.pixelColor(1, 12).name().toStdString();
    // Inside the box: white 0.95.
    EXPECT_TRUE(near(focused.pixelColor(100, 3), QColor::fromRgbF(0.95f, 0.95f, 0.95f)));

    other->setFocus();
    EXPECT_FALSE(KesFontSearchField::hasFocus(field));
    const QImage unfocused = kesPainted(*field);
    EXPECT_TRUE(near(unfocused.pixelColor(1, 12), of(KesArtColor::grayColor()))) << unfocused.pixelColor(1, 12).name().toStdString();
    EXPECT_EQ(KesFontSearchField::titleRectForBounds(cg::Rect(0, 0, 200, 24)), cg::Rect(5, 0, 195, 24));
}

TEST_F(KesFontSearchFieldTest, AContainerHandsTheFocusToItsFieldOnTheNextPass)
{
    auto *container = new KesFontSearchFieldContainer(&window);
    container->setGeometry(0, 0, 220, 40);
    auto *field = new KesFontSearchField(container);
    field->setGeometry(10, 8, 200, 24);
    window.show();
    QApplication::setActiveWindow(&window);
    container->setFocus();
    EXPECT_TRUE(container->hasFocus());
    KesRunLoop::main().runUntilIdle();
    EXPECT_TRUE(field->hasFocus());
}
