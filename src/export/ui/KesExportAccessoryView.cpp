/*
 * Builds the export panel's settings controls in code and ties the watermark ones to the user's
 * preferences. Loading first creates the widgets, then wires them and sets their starting values;
 * the wiring needs the object to be owned by a shared pointer already. From then on the widgets
 * themselves hold the settings: the getters read a selected tag, a check state or a text, and the
 * setters write it. Clicks on the watermark box and typing in the author field are stored in the
 * preferences at once.
 */
#include "export/ui/KesExportAccessoryView.h"

#include "controls/buttons/KesCheckBox.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/buttons/KesPopUpButton.h"
#include "foundation/KesUserDefaults.h"
#include "platform/core/KesAssert.h"
#include "platform/ui/KesMenuItems.h"

#include <QtGui/QPalette>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

namespace {

QColor kesAccessoryColour(const KesArtColorPtr &colour)
{
    const cg::RGBA rgba = colour->rgba();
    return QColor::fromRgbF(float(rgba.r), float(rgba.g), float(rgba.b), float(rgba.a));
}

constexpr int kesAccessoryWidth = 420;
constexpr int kesLabelWidth = 110;
constexpr int kesControlX = 120;
constexpr int kesRowHeight = 26;

// The parent owns the label, so the returned pointer is good only while that widget lives.
QLabel *kesAccessoryLabel(QWidget *parent, const QString &text, int y)
{
    auto *label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kesAccessoryColour(KesInspectorArtSheet::sectionTextColor()));
    label->setPalette(palette);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(0, y, kesLabelWidth, kesRowHeight);
    return label;
}

// Each item's tag is the value that scale() or frameRate() later reads back, so a new item needs a
// positive tag in the setting's own unit. The title sync is switched on and the menu set before
// awakeFromNib runs.
KesPopUpButton *kesAccessoryPopUp(QWidget *parent, const char *name, const std::vector<std::pair<long, QString>> &items, int y)
{
    auto *button = new KesPopUpButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(kesControlX, y, 140, kesRowHeight);
    auto *menu = new QMenu(button);
    for (const auto &[tag, title] : items) KesMenuItemSetTag(*menu->addAction(title), tag);
    // The title shows the chosen item.
    button->setAllowsTitleAndSelectedItemSync(true);
    button->setMenu(menu);
    button->awakeFromNib();
    return button;
}

} // namespace

std::shared_ptr<KesExportAccessoryView> KesExportAccessoryView::loadFromXIB()
{
    // Setup can't move into the constructor: awakeFromNib calls shared_from_this, which throws
    // until a shared pointer owns the object.
    auto view = std::make_shared<KesExportAccessoryView>();
    view->build();
    KES_ASSERT(view->m_view != nullptr, "%@ failed to load from XIB", QStringLiteral("KesExportAccessoryView"));
    view->awakeFromNib();
    return view;
}

KesExportAccessoryView::KesExportAccessoryView() = default;

// m_view is a QPointer, so it reads null when a parent widget has already destroyed the view. A
// view that still has a parent is left for that parent to delete.
KesExportAccessoryView::~KesExportAccessoryView()
{
    // The panel hands the view back without a parent; nothing else owns it.
    if (m_view && !m_view->parent()) delete m_view.data();
}

void KesExportAccessoryView::build()
{
    auto *root = new QWidget();
    root->setObjectName(QStringLiteral("KesExportAccessoryView"));
    root->setFixedSize(kesAccessoryWidth, videoSettingsHeight);
    // The controls are the inspector's, drawn for its dark ground: the view
    // brings that ground into the panel.
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, kesAccessoryColour(KesInspectorArtSheet::p_one()));
    root->setPalette(palette);
    // A plain child widget doesn't paint its Window colour by itself; without this the panel's own
    // ground would show through.
    root->setAutoFillBackground(true);
    m_view = root;

    kesAccessoryLabel(root, QStringLiteral("Scale:"), 18);
    m_scalePopUpButton = kesAccessoryPopUp(root, "scalePopUpButton", {{1, QStringLiteral("1\u00D7")}, {2, QStringLiteral("2\u00D7")}, {3, QStringLiteral("3\u00D7")}}, 18);

    m_frameRateLabel = kesAccessoryLabel(root, QStringLiteral("Frame rate:"), 52);
    m_frameRatePopUpButton = kesAccessoryPopUp(
        root, "frameRatePopUpButton", {{24, QStringLiteral("24 fps")}, {30, QStringLiteral("30 fps")}, {60, QStringLiteral("60 fps")}}, 52);

    m_motionBlurCheckbox = new KesCheckBox(root);
    m_motionBlurCheckbox->setObjectName(QStringLiteral("motionBlurCheckbox"));
    m_motionBlurCheckbox->setTitle(QStringLiteral("Motion blur"));
    m_motionBlurCheckbox->setGeometry(kesControlX - 6, 84, 200, 30);
    m_motionBlurCheckbox->awakeFromNib();

    m_watermarkCheckbox = new KesCheckBox(root);
    m_watermarkCheckbox->setObjectName(QStringLiteral("watermarkCheckbox"));
    m_watermarkCheckbox->setTitle(QStringLiteral("Watermark by"));
    m_watermarkCheckbox->setGeometry(kesControlX - 6, 118, 140, 30);
    m_watermarkCheckbox->awakeFromNib();

    m_watermarkTextField = new QLineEdit(root);
    m_watermarkTextField->setObjectName(QStringLiteral("watermarkTextField"));
    m_watermarkTextField->setPlaceholderText(QStringLiteral("Author"));
    // The check box spans x 114 to 254, so the field starts at 260 and ends at 410, inside the
    // width of 420.
    m_watermarkTextField->setGeometry(kesControlX + 140, 120, 150, kesRowHeight);
}

void KesExportAccessoryView::awakeFromNib()
{
    // The name registered here must match the one given to the check box below, since the action
    // is looked up by it.
    addAction(QStringLiteral("toggleWatermark:"), [this](QObject *) { toggleWatermark(); });
    m_watermarkCheckbox->setTarget(shared_from_this());
    m_watermarkCheckbox->setAction(QStringLiteral("toggleWatermark:"));
    // textEdited fires for typing but not for setText, so filling the field from code stores
    // nothing. The weak pointer matters because the connection lasts as long as the view, which a
    // parent may keep alive after this object is gone.
    QObject::connect(m_watermarkTextField, &QLineEdit::textEdited, m_view, [weak = weak_from_this()](const QString &) {
        if (const auto me = weak.lock()) me->controlTextDidChange();
    });

    setScale(1);
    setFrameRate(60);
    setHasMotionBlur(false);
    setHasWatermark(KesUserDefaults::exportsWatermark());
    setWatermarkAuthor(KesUserDefaults::watermarkAuthor());
    // setHasWatermark doesn't touch the field itself, so its enabled state is matched to the box
    // here.
    updateWatermarkTextField();
    setShowsVideoSettings(false);
}

QWidget *KesExportAccessoryView::view() { return m_view; }
KesPopUpButton *KesExportAccessoryView::scalePopUpButton() const { return m_scalePopUpButton; }
QLabel *KesExportAccessoryView::frameRateLabel() const { return m_frameRateLabel; }
KesPopUpButton *KesExportAccessoryView::frameRatePopUpButton() const { return m_frameRatePopUpButton; }
KesCheckBox *KesExportAccessoryView::motionBlurCheckbox() const { return m_motionBlurCheckbox; }
KesCheckBox *KesExportAccessoryView::watermarkCheckbox() const { return m_watermarkCheckbox; }
QLineEdit *KesExportAccessoryView::watermarkTextField() const { return m_watermarkTextField; }

void KesExportAccessoryView::setShowsVideoSettings(bool shows)
{
    m_showsVideoSettings = shows;
    m_view->setFixedHeight(shows ? videoSettingsHeight : scaleOnlyHeight);
    // Lowering the height isn't enough: the frame rate row starts at y 52, within the reduced
    // height of 61, so its top would still show. The scale row, from 18 to 44, fits both heights
    // and stays visible.
    for (QWidget *control : std::initializer_list<QWidget *>{m_frameRateLabel, m_frameRatePopUpButton, m_motionBlurCheckbox, m_watermarkCheckbox,
                                                              m_watermarkTextField})
        control->setVisible(shows);
}

double KesExportAccessoryView::scale() const
{
    // The tag is the factor itself: with the 2× item chosen the result is 2.0.
    const long tag = m_scalePopUpButton->selectedTag();
    KES_ASSERT_TEXT(tag > 0, "selectedTag > 0");
    return double(tag);
}

// The cast drops the fraction: 2.75 selects tag 2, and 0.5 asks for tag 0, which no item has.
void KesExportAccessoryView::setScale(double scale) { m_scalePopUpButton->selectItemWithTag(long(scale)); }

qint64 KesExportAccessoryView::frameRate() const
{
    const long tag = m_frameRatePopUpButton->selectedTag();
    KES_ASSERT_TEXT(tag > 0, "selectedTag > 0");
    return tag;
}

void KesExportAccessoryView::setFrameRate(qint64 frameRate) { m_frameRatePopUpButton->selectItemWithTag(long(frameRate)); }

// State 1 alone counts as on; any other state reads as off.
bool KesExportAccessoryView::hasMotionBlur() const { return m_motionBlurCheckbox->state() == 1; }
void KesExportAccessoryView::setHasMotionBlur(bool hasMotionBlur) { m_motionBlurCheckbox->setState(hasMotionBlur ? 1 : 0); }
bool KesExportAccessoryView::hasWatermark() const { return m_watermarkCheckbox->state() == 1; }
void KesExportAccessoryView::setHasWatermark(bool hasWatermark) { m_watermarkCheckbox->setState(hasWatermark ? 1 : 0); }
QString KesExportAccessoryView::watermarkAuthor() const
{
    const QString text = m_watermarkTextField->text();
    // A null text is turned into an empty one, so isNull is false for whatever this returns.
    return text.isNull() ? QStringLiteral("") : text;
}
void KesExportAccessoryView::setWatermarkAuthor(const std::optional<QString> &author) { m_watermarkTextField->setText(author.value_or(QString())); }

// Reads the box's state instead of flipping it, so the box must already hold its new state when
// the action runs.
void KesExportAccessoryView::toggleWatermark()
{
    KesUserDefaults::setExportsWatermark(hasWatermark());
    updateWatermarkTextField();
}

void KesExportAccessoryView::updateWatermarkTextField()
{
    // Ending the editing first keeps what was typed (the preference has it already).
    if (!hasWatermark() && m_watermarkTextField->hasFocus()) m_watermarkTextField->clearFocus();
    m_watermarkTextField->setEnabled(hasWatermark());
}

// Goes through watermarkAuthor, so deleting the whole text stores an empty string and not a null
// one.
void KesExportAccessoryView::controlTextDidChange() { KesUserDefaults::setWatermarkAuthor(watermarkAuthor()); }
