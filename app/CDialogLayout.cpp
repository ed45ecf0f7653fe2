#include "CDialogLayout.h"

#include "ComputerLevelNames.h"
#include "ControlIds.h"
#include "HZRMFC_UIWindow.h"

#include <QFontMetrics>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <cmath>

namespace
{
enum class Kind
{
    GroupBox,
    Edit,
    Label,
    PushButton,
    RadioButton,
    CheckBox,
    Slider,
    ComboBox
};

struct ControlEntry
{
    int id;
    Kind kind;
    const char* text;
    int x;
    int y;
    int width;
    int height;
};

// In creation order: a frame comes before what it frames, so it lies below.
const ControlEntry controlTable[] = {
    {IdEditorView, Kind::GroupBox, "Static", 3, 5, 330, 200},
    {IdStatus, Kind::Edit, "", 33, 210, 299, 14},
    {IdNone, Kind::Label, "Status", 7, 212, 22, 8},
    {IdWorldView, Kind::GroupBox, "5", 2, 227, 567, 172},
    {IdExit, Kind::PushButton, "Exit", 387, 205, 74, 16},
    {IdReplays, Kind::PushButton, "Replays", 337, 205, 47, 16},
    {IdModeGroup, Kind::GroupBox, "Game Mode", 342, 3, 154, 40},
    {IdModeTwoPlayers, Kind::RadioButton, "Player 1 vs Player 2", 347, 12, 79, 9},
    {IdModeSecond, Kind::RadioButton, "Player 1 vs Computer", 347, 22, 84, 9},
    {IdLevel, Kind::ComboBox, "Computer level", 450, 16, 44, 12},
    {IdModeNetwork, Kind::RadioButton, "Player 1 vs Player 2 over the network", 347, 34, 140, 8},
    {IdStartReset, Kind::PushButton, "Start", 500, 7, 50, 14},
    {IdPause, Kind::PushButton, "Pause", 500, 26, 50, 14},
    {IdNone, Kind::GroupBox, "Hero Status", 342, 46, 172, 65},
    {IdNone, Kind::GroupBox, "Health Points", 345, 61, 77, 43},
    {IdNone, Kind::Label, "Player 1", 348, 75, 27, 8},
    {IdHealthOne, Kind::Label, "Static", 378, 73, 41, 11},
    {IdNone, Kind::Label, "Player 2 ", 348, 87, 29, 8},
    {IdHealthTwo, Kind::Label, "Static", 378, 86, 42, 11},
    {IdNone, Kind::GroupBox, "Tamblewick", 426, 61, 79, 43},
    {IdNone, Kind::Label, "Player 1", 430, 75, 27, 8},
    {IdBananasOne, Kind::Label, "Static", 460, 74, 42, 11},
    {IdNone, Kind::Label, "Player 2 ", 430, 88, 29, 8},
    {IdBananasTwo, Kind::Label, "Static", 460, 86, 41, 11},
    {IdNone, Kind::Label, "Wind Velocity", 339, 177, 45, 11},
    {IdWind, Kind::Label, "5.00", 388, 176, 74, 11},
    {IdNone, Kind::GroupBox, "Controls", 342, 110, 172, 59},
    {IdNone, Kind::Label, "Left Arrow - Move Left", 351, 121, 74, 8},
    {IdNone, Kind::Label, "Right Arrow - Move Right", 351, 130, 82, 8},
    {IdNone, Kind::Label, "Down Arrow - Drop from platform", 351, 139, 108, 8},
    {IdNone, Kind::Label, "Up Arrow - Jump", 351, 148, 54, 8},
    {IdNone, Kind::Label, "Spacebar - Add bananas", 351, 157, 80, 8},
    {IdNone, Kind::GroupBox, "Sound", 468, 171, 101, 53},
    {IdNone, Kind::Label, "Music", 473, 184, 26, 8},
    {IdMusicVolume, Kind::Slider, "Music volume", 501, 183, 64, 11},
    {IdNone, Kind::Label, "Effects", 473, 196, 26, 8},
    {IdEffectsVolume, Kind::Slider, "Effects volume", 501, 195, 64, 11},
    {IdMute, Kind::CheckBox, "Mute (M)", 473, 208, 60, 10},
    {IdGuidance, Kind::CheckBox, "Guidance", 339, 190, 56, 10},
    {IdAimHelp, Kind::ComboBox, "Aim help", 405, 188, 58, 13},
    {IdChoiceGroup, Kind::GroupBox, "Level and Wind", 516, 46, 55, 80},
    {IdLevelChoice, Kind::ComboBox, "Level", 519, 57, 49, 13},
    {IdLevelCode, Kind::Edit, "", 519, 73, 49, 13},
    {IdWindChoice, Kind::ComboBox, "Wind", 519, 92, 49, 13},
    {IdSessionScore, Kind::Label, "", 519, 130, 50, 10},
};

constexpr int dialogWidthUnits = 573;
constexpr int dialogHeightUnits = 402;
// Faces tried when the desktop's font is too large for the screen.
constexpr qreal smallestPointSize = 6.0;
constexpr qreal pointSizeStep = 0.5;

// Regions of the table, in units: the panel of controls right of the close-up
// keeps its size; the close-up, the status row under it and the level view
// share the rest of the window.
constexpr int panelLeft = 336;
constexpr int panelBottom = 224;
constexpr int editorLeft = 3;
constexpr int editorTop = 5;
constexpr int editorWidth = 330;
constexpr int statusTop = 205;
constexpr int worldLeft = 2;
constexpr int worldTop = 227;
constexpr int worldWidth = 567;
constexpr int bottomMargin = dialogHeightUnits - 399;
constexpr int smallestEditorWidth = 120;
constexpr int smallestWorldHeight = 40;
// Full screen: how many pixels narrower than the largest the views may be
// drawn for a closer aspect.
constexpr int fullScreenWidthSearch = 16;

// Where a control sits in the table's own size, before any resizing.
constexpr const char* tableRectProperty = "tableRect";

// The largest rectangle of that aspect (width / height) inside the area, centred.
QRect Letterbox(const QRect& area, double aspect)
{
    if (area.width() <= 0 || area.height() <= 0 || !(aspect > 0.0))
    {
        return area;
    }
    int width = area.width();
    int height = static_cast<int>(std::lround(width / aspect));
    if (height > area.height())
    {
        height = area.height();
        width = std::min(area.width(), static_cast<int>(std::lround(height * aspect)));
    }
    return QRect(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width,
                 height);
}

QWidget* CreateControl(const ControlEntry& entry, QWidget* parent)
{
    const QString text = QString::fromLatin1(entry.text);
    switch (entry.kind)
    {
    case Kind::GroupBox:
    {
        auto* box = new QGroupBox(text, parent);
        // A frame only: clicks go through to the controls it frames.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        return box;
    }
    case Kind::Edit:
    {
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(true);
        return edit;
    }
    case Kind::Label:
    {
        auto* label = new QLabel(text, parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    }
    case Kind::PushButton:
    {
        auto* button = new QPushButton(text, parent);
        // No default button: Enter presses nothing.
        button->setAutoDefault(false);
        return button;
    }
    case Kind::RadioButton:
        return new QRadioButton(text, parent);
    case Kind::CheckBox:
        return new QCheckBox(text, parent);
    case Kind::Slider:
    {
        auto* slider = new QSlider(Qt::Horizontal, parent);
        slider->setAccessibleName(text);
        return slider;
    }
    case Kind::ComboBox:
    {
        auto* combo = new QComboBox(parent);
        for (const char* level : kComputerLevelNames)
        {
            combo->addItem(QString::fromLatin1(level));
        }
        combo->setAccessibleName(text);
        combo->setToolTip(text);
        return combo;
    }
    }
    return nullptr;
}

// Texts keep their whole width at any font: a caption or choice whose text
// is wider than its rectangle is widened; buttons and fields grow to their
// text's height.
QRect FitText(const ControlEntry& entry, QWidget* control, QRect rectangle)
{
    if (entry.kind == Kind::Label || entry.kind == Kind::RadioButton || entry.kind == Kind::CheckBox)
    {
        rectangle.setWidth(std::max(rectangle.width(), control->sizeHint().width()));
        rectangle.setHeight(std::max(rectangle.height(), control->fontMetrics().height()));
    }
    if (entry.kind == Kind::PushButton || entry.kind == Kind::Edit || entry.kind == Kind::Slider ||
        entry.kind == Kind::ComboBox)
    {
        rectangle.setHeight(std::max(rectangle.height(), control->minimumSizeHint().height()));
    }
    return rectangle;
}
// A value label follows its caption in the table. Its text goes on the
// caption's line and at least a character's width after the caption's text
// (trailing blanks aside, so values under each other stay in a column): the
// middles of the two rectangles differ by up to a unit, and a widened
// caption can run up to the value. The rectangle itself stays in place.
void PlaceAfterCaption(QWidget* value, const QLabel* caption, int gap)
{
    const QRect at = value->geometry();
    const int shift = caption->geometry().center().y() - at.center().y();
    const int captionEnd = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text().trimmed());
    const int indent = std::max(0, captionEnd + gap - at.x());
    value->setContentsMargins(indent, std::max(0, 2 * shift), 0, std::max(0, -2 * shift));
}
} // namespace

CDialogLayout::CDialogLayout(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseWidth = std::max(1, static_cast<int>(std::lround(alphabet / 52.0)));
    baseHeight = std::max(1, metrics.height());
}

QFont CDialogLayout::FittingFont(const QFont& font, const QSize& area, double worldAspect)
{
    const auto fits = [&area, worldAspect](const QFont& face)
    {
        const QSize smallest = CDialogLayout(face).MinimumSize(worldAspect);
        return smallest.width() <= area.width() && smallest.height() <= area.height();
    };
    // A font given in pixels is the desktop's own choice: kept.
    if (font.pointSizeF() <= 0.0 || fits(font))
    {
        return font;
    }
    QFont face(font);
    for (qreal size = font.pointSizeF() - pointSizeStep; size > smallestPointSize; size -= pointSizeStep)
    {
        face.setPointSizeF(size);
        if (fits(face))
        {
            return face;
        }
    }
    face.setPointSizeF(std::min(font.pointSizeF(), smallestPointSize));
    return face;
}

QRect CDialogLayout::ToPixels(int x, int y, int width, int height) const
{
    const auto horizontal = [this](int units)
    {
        return static_cast<int>(std::lround(units * baseWidth / 4.0));
    };
    const auto vertical = [this](int units)
    {
        return static_cast<int>(std::lround(units * baseHeight / 8.0));
    };
    return QRect(horizontal(x), vertical(y), horizontal(width), vertical(height));
}

QSize CDialogLayout::DialogSize() const
{
    return ToPixels(0, 0, dialogWidthUnits, dialogHeightUnits).size();
}

QSize CDialogLayout::MinimumSize(double worldAspect) const
{
    const int panel = ToPixels(panelLeft, 0, dialogWidthUnits - panelLeft, 0).width();
    const QRect editor = ToPixels(editorLeft, 0, smallestEditorWidth, 0);
    // As Arrange places the level view: from its row in the table down to the margin.
    const QRect worldBase = ToPixels(worldLeft, worldTop, worldWidth, dialogHeightUnits - bottomMargin - worldTop);
    const int margin = DialogSize().height() - worldBase.bottom() - 1;
    // Narrower than the panel, the level's heroes and platforms are specks.
    int worldHeight = ToPixels(0, 0, 0, smallestWorldHeight).height();
    if (worldAspect > 0.0)
    {
        worldHeight = std::max(worldHeight, static_cast<int>(std::ceil(panel / worldAspect)));
    }
    return QSize(editor.right() + 1 + panel, worldBase.top() + worldHeight + margin);
}

void CDialogLayout::Arrange(QWidget* parent, const QSize& size, double editorAspect, double worldAspect) const
{
    const QSize base = DialogSize();
    const int dx = size.width() - base.width();
    const QRect editorBase = ToPixels(editorLeft, editorTop, editorWidth, statusTop - editorTop);
    const QRect worldBase =
        ToPixels(worldLeft, worldTop, worldWidth, dialogHeightUnits - bottomMargin - worldTop);
    // Rows as differences of rounded places, so at the table's own size
    // every control is where the table puts it.
    const int statusRow = worldBase.top() - editorBase.bottom() - 1;
    const int margin = base.height() - worldBase.bottom() - 1;

    // The height both views can share goes to each in proportion to the
    // height it would like at its width.
    const int editorW = editorBase.width() + dx;
    const int worldW = worldBase.width() + dx;
    const double editorWants = editorW / editorAspect;
    const double worldWants = worldW / worldAspect;
    const int shared = size.height() - editorBase.top() - statusRow - margin;
    int editorH = static_cast<int>(std::lround(shared * editorWants / (editorWants + worldWants)));
    // The level view starts below the panel, whatever the close-up needs.
    const int worldY = std::max(editorBase.top() + editorH + statusRow, worldBase.top());
    editorH = worldY - statusRow - editorBase.top();
    const int dy = editorBase.top() + editorH - editorBase.bottom() - 1;
    const QRect editorArea(editorBase.left(), editorBase.top(), editorW, editorH);
    const QRect worldArea(worldBase.left(), worldY, worldW, size.height() - margin - worldY);
    const int panelX = ToPixels(panelLeft, 0, 0, 0).x();
    const int statusY = editorBase.bottom() + 1;

    for (QWidget* control : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        const int id = control->property(HZRMFC_UIWindow::controlIdProperty).toInt();
        if (id == IdEditorView || id == IdWorldView)
        {
            control->setGeometry(Letterbox(id == IdEditorView ? editorArea : worldArea,
                                           id == IdEditorView ? editorAspect : worldAspect));
            continue;
        }
        const QVariant stored = control->property(tableRectProperty);
        if (!stored.isValid())
        {
            continue;
        }
        QRect at = stored.toRect();
        if (at.x() >= panelX && at.y() < statusY + statusRow)
        {
            at.translate(dx, 0);
        }
        else if (at.y() >= statusY)
        {
            // The status line keeps to the close-up's bottom and width.
            at.translate(0, dy);
            if (id == IdStatus)
            {
                at.setWidth(at.width() + dx);
            }
        }
        control->setGeometry(at);
    }
}

void CDialogLayout::FullScreenViews(const QSize& size, double editorAspect, double worldAspect, QRect& editor,
                                    QRect& world)
{
    if (size.isEmpty() || !(editorAspect > 0.0) || !(worldAspect > 0.0))
    {
        editor = world = QRect();
        return;
    }
    // One width w for both: w / editorAspect + w / worldAspect fills the height.
    const double widest = size.height() / (1.0 / editorAspect + 1.0 / worldAspect);
    const int most = std::min(size.width(), static_cast<int>(std::floor(widest)));
    // The largest width, or one a little below it, whose heights come out
    // near whole pixels keeps both aspects (on a scaled screen a half pixel
    // shows).
    const auto roundingError = [&](int w)
    {
        const double e = w / editorAspect;
        const double v = w / worldAspect;
        return std::abs(e - std::round(e)) + std::abs(v - std::round(v));
    };
    int width = most;
    for (int w = most; w > std::max(0, most - fullScreenWidthSearch) && roundingError(width) > 0.25; --w)
    {
        if (roundingError(w) < roundingError(width))
        {
            width = w;
        }
    }
    const int editorHeight = static_cast<int>(std::lround(width / editorAspect));
    const int worldHeight = static_cast<int>(std::lround(width / worldAspect));
    const int left = (size.width() - width) / 2;
    const int top = (size.height() - editorHeight - worldHeight) / 2;
    editor = QRect(left, top, width, editorHeight);
    world = QRect(left, top + editorHeight, width, worldHeight);
}

void CDialogLayout::ArrangeFullScreen(QWidget* parent, const QSize& size, double editorAspect,
                                      double worldAspect) const
{
    QRect editor;
    QRect world;
    FullScreenViews(size, editorAspect, worldAspect, editor, world);
    for (QWidget* control : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        const int id = control->property(HZRMFC_UIWindow::controlIdProperty).toInt();
        if (id == IdEditorView || id == IdWorldView)
        {
            control->setGeometry(id == IdEditorView ? editor : world);
        }
    }
}

void CDialogLayout::CreateControls(QWidget* parent, std::map<int, QPointer<QWidget>>& controls) const
{
    const QLabel* caption = nullptr;
    for (const ControlEntry& entry : controlTable)
    {
        QWidget* control = CreateControl(entry, parent);
        control->setProperty(HZRMFC_UIWindow::controlIdProperty, entry.id);
        control->setGeometry(FitText(entry, control, ToPixels(entry.x, entry.y, entry.width, entry.height)));
        if (entry.id == IdLevel && controls[IdModeSecond])
        {
            // Beside its choice and clear of that choice's text at any font.
            const QRect choice = controls[IdModeSecond]->geometry();
            QRect at = control->geometry();
            at.moveLeft(std::max(at.left(), choice.right() + 1 + baseWidth));
            control->setGeometry(at);
        }
        control->setProperty(tableRectProperty, control->geometry());
        if (entry.kind == Kind::Label && entry.id != IdNone && caption)
        {
            PlaceAfterCaption(control, caption, baseWidth);
        }
        caption = entry.kind == Kind::Label && entry.id == IdNone ? qobject_cast<QLabel*>(control) : nullptr;
        if (entry.id != IdNone)
        {
            controls[entry.id] = control;
        }
    }
}
