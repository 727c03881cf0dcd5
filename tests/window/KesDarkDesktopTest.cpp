// The surfaces that paint a light ground of their own (the feedback form,
// the issue bubble, the font search field, the auxiliary table), built under
// a dark desktop palette (light text on dark grounds): the text each draws
// on that ground stays dark, so a dark desktop hides none of it.
#include "window/feedback/KesFeedbackViewController.h"

#include "controls/buttons/KesFontSearchField.h"
#include "controls/containers/VVArrowPanelView.h"
#include "controls/containers/VVAuxiliaryTableView.h"

#include "KesTestWidgetApplication.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A surface posed for its picture, and where in it the text lies on the light ground.
struct KesLightGroundSurface {
    std::shared_ptr<QWidget> widget;
    // Used directly as pixel coordinates in the grabbed picture, so it is relative to the widget
    // and relies on one picture pixel per widget unit.
    QRect text;
    // What else the surface needs while it shows.
    std::shared_ptr<void> owner;
};

struct KesLightGroundCase {
    const char *name;
    // A function and not a finished widget, so that the surface is constructed while the dark
    // palette is already in force.
    std::function<KesLightGroundSurface()> make;
};

// Sets a desktop palette of light text on dark grounds for the case's lifetime.
class KesDarkDesktopPalette {
public:
    KesDarkDesktopPalette() : m_previous(QApplication::palette())
    {
        QPalette dark;
        // The first entry spells out std::pair so that the list's element type can be deduced; the
        // bare braces after it convert to that type. Setting a role without naming a group covers
        // active, inactive and disabled widgets alike.
        for (const auto &[role, colour] : {std::pair{QPalette::Window, QColor(40, 40, 40)}, {QPalette::WindowText, QColor(235, 235, 235)},
                                           {QPalette::Base, QColor(30, 30, 30)}, {QPalette::Text, QColor(235, 235, 235)},
                                           {QPalette::Button, QColor(50, 50, 50)}, {QPalette::ButtonText, QColor(235, 235, 235)},
                                           {QPalette::PlaceholderText, QColor(160, 160, 160)}})
            dark.setColor(role, colour);
        QApplication::setPalette(dark);
    }
    // Restoring in the destructor also covers the early return of a failed ASSERT, so later tests
    // don't inherit the dark palette.
    ~KesDarkDesktopPalette() { QApplication::setPalette(m_previous); }

private:
    QPalette m_previous;
};

const std::vector<KesLightGroundCase> &kesLightGroundCases()
{
    static const std::vector<KesLightGroundCase> cases = {
        {"feedback form, address label",
         [] {
             const auto form = std::make_shared<KesFeedbackViewController>(nullptr, nullptr);
             QWidget *view = form->view();
             // One label is taken from the form, whichever the search returns, so adding a label
             // there may change which text is measured.
             const QWidget *label = form->formView()->findChild<QLabel *>();
             // The shared pointer has a deleter that does nothing, so letting go of the surface
             // doesn't delete the view through it. The form travels along as the owner and stays
             // alive while the view is shown.
             return KesLightGroundSurface{std::shared_ptr<QWidget>(view, [](QWidget *) {}), QRect(label->mapTo(view, QPoint()), label->size()), form};
         }},
        {"feedback form, address typed",
         [] {
             const auto form = std::make_shared<KesFeedbackViewController>(nullptr, nullptr);
             QWidget *view = form->view();
             QLineEdit *field = form->emailTextField();
             field->setText(QStringLiteral("designer@example.org"));
             // The box starts 6 in and 4 down and loses twice that in size, which keeps the
             // field's edges out of the measurement.
             return KesLightGroundSurface{std::shared_ptr<QWidget>(view, [](QWidget *) {}),
                                          QRect(field->mapTo(view, QPoint(6, 4)), field->size() - QSize(12, 8)), form};
         }},
        {"issue bubble",
         [] {
             auto bubble = std::make_unique<VVArrowPanelView>();
             bubble->setError(QStringLiteral("The new magic drag has no shape to move. Add one in both scenes."));
             const cg::Size size = bubble->errorSize();
             bubble->setFrame(cg::Rect(0, 0, size.width, size.height));
             // Cutting 20 from each side and 18 from top and bottom keeps the bubble's border out
             // of the box. It is worked out before the return, because moving the bubble leaves
             // the local pointer null.
             const QRect text = bubble->textView()->geometry().intersected(QRect(20, 18, int(size.width) - 40, int(size.height) - 36));
             return KesLightGroundSurface{std::move(bubble), text, nullptr};
         }},
        {"font search field, typed",
         [] {
             auto field = std::make_unique<KesFontSearchField>();
             field->resize(200, 24);
             field->setText(QStringLiteral("Serif Bold"));
             return KesLightGroundSurface{std::move(field), QRect(6, 4, 100, 16), nullptr};
         }},
        {"font search field, prompt",
         [] {
             auto field = std::make_unique<KesFontSearchField>();
             field->resize(200, 24);
             field->setPlaceholderText(QStringLiteral("Search"));
             return KesLightGroundSurface{std::move(field), QRect(6, 4, 60, 16), nullptr};
         }},
        {"auxiliary table's rows",
         [] {
             auto table = std::make_unique<VVAuxiliaryTableView>();
             // The table is the model's parent and deletes it; the model in turn owns the items
             // set on it.
             auto *model = new QStandardItemModel(3, 1, table.get());
             for (int row = 0; row < 3; ++row) model->setItem(row, 0, new QStandardItem(QStringLiteral("Device %1").arg(row + 1)));
             table->setModel(model);
             table->horizontalHeader()->hide();
             table->verticalHeader()->hide();
             // The single column fills the width, so the row's rectangle spans the table and not
             // just the text.
             table->horizontalHeader()->setStretchLastSection(true);
             table->resize(200, 80);
             // The second row is selected while the first is measured, so the selection's colour
             // stays out of the measurement.
             table->selectRow(1);
             // The rectangle is in the viewport's coordinates. With both headers hidden these
             // differ from the table's own by no more than its frame.
             const QRect firstRow = table->visualRect(model->index(0, 0));
             return KesLightGroundSurface{std::move(table), firstRow, nullptr};
         }},
    };
    return cases;
}

} // namespace

TEST(KesDarkDesktopTest, TheTextOnEachLightGroundTheApplicationPaintsStaysDarkUnderADarkPalette)
{
    // Widgets and application palettes need the application object, so this comes before the first
    // case.
    KesTestWidgetApplication();
    for (const KesLightGroundCase &entry : kesLightGroundCases()) {
        SCOPED_TRACE(entry.name);
        // Declared before the surface and so destroyed after it: the widget lives its whole life
        // under the dark palette, and the next case starts from the previous one.
        const KesDarkDesktopPalette dark;
        KesLightGroundSurface surface = entry.make();
        surface.widget->show();
        QApplication::processEvents();
        const QImage picture = surface.widget->grab().toImage();
        // "issue bubble" is saved as dark-desktop-issue-bubble.png. Saving comes before the
        // checks, so a failing case leaves its picture too; whether the write succeeds isn't
        // checked.
        picture.save(QStringLiteral(KES_WINDOW_SCREENSHOTS "/dark-desktop-%1.png").arg(QString::fromLatin1(entry.name).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(',')).remove(QLatin1Char('\''))));
        // An empty box would leave nothing to measure. Failing here ends the test, and the
        // remaining cases don't run.
        ASSERT_FALSE(surface.text.isEmpty());
        // The ground is the lightest colour of the text's box; the letters are well darker than it.
        int ground = 0;
        for (int y = surface.text.top(); y <= surface.text.bottom(); ++y)
            for (int x = surface.text.left(); x <= surface.text.right(); ++x) ground = std::max(ground, picture.pixelColor(x, y).lightness());
        int ink = 0, light = 0;
        for (int y = surface.text.top(); y <= surface.text.bottom(); ++y)
            for (int x = surface.text.left(); x <= surface.text.right(); ++x) {
                const int lightness = picture.pixelColor(x, y).lightness();
                // On a ground of 250, pixels darker than 150 count as ink. The threshold follows
                // the ground, so a slightly tinted one is judged the same way.
                ink += lightness < ground - 100;
                light += lightness > 150;
            }
        // The ink count alone could be met by light text on a dark ground, where the letters would
        // pass as the ground and the dark surroundings as ink. Asking that more than half the box
        // be light rules this out: a box of 100 by 16 needs over 800 such pixels.
        EXPECT_GT(light, surface.text.width() * surface.text.height() / 2) << "the ground stays light";
        // Text that took the palette's light colour would leave hardly a dark pixel on the light
        // ground and stay under this count.
        EXPECT_GT(ink, 40) << "the letters are dark on it";
    }
}
