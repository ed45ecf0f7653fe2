/*
 * Shows the list of keys as a frame centred over the window. The text is built once, in the
 * constructor, from KeyRows(); opening or resizing only fits and places it again. Toggle and a
 * click both close through Close, and the changed callback hears of each opening and closing.
 */
#include "CKeySheet.h"

#include "KeyList.h"

#include <QEvent>
#include <QLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Faces tried when the sheet is taller than the window.
constexpr qreal smallestPointSize = 6.0;

// A heading row is written only where the section differs from the row before, so rows of one
// section must stand together in KeyRows() or their heading repeats.
QString SheetText()
{
    QString html = QStringLiteral("<p><b>Keys and mouse</b></p><table cellspacing=\"0\" cellpadding=\"2\">");
    QString section;
    for (const KeyRow& row : KeyRows())
    {
        if (section != QString::fromUtf8(row.section))
        {
            section = QString::fromUtf8(row.section);
            html +=
                QStringLiteral("<tr><td colspan=\"2\"><br><i>%1</i></td></tr>").arg(section.toHtmlEscaped());
        }
        html += QStringLiteral("<tr><td><b>%1</b>&nbsp;&nbsp;</td><td>%2</td></tr>")
                    .arg(QString::fromUtf8(row.keys).toHtmlEscaped(),
                         QString::fromUtf8(row.what).toHtmlEscaped());
    }
    html += QStringLiteral("</table><p>F1, Escape or a click closes this list.</p>");
    return html;
}
} // namespace

CKeySheet::CKeySheet(QWidget& window, std::function<void(bool open)> changed)
    : QFrame(&window), window(window), text(new QLabel(this)), changed(std::move(changed))
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    text->setTextFormat(Qt::RichText);
    text->setText(SheetText());
    text->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    // Hidden explicitly, so that showing the window does not show the sheet with it.
    hide();
    window.installEventFilter(this);
}

void CKeySheet::Toggle()
{
    if (Close())
    {
        return;
    }
    Place();
    show();
    if (changed)
    {
        changed(true);
    }
}

// Returns whether the sheet was open; when it was not, the callback stays silent.
bool CKeySheet::Close()
{
    if (!isVisible())
    {
        return false;
    }
    hide();
    if (changed)
    {
        changed(false);
    }
    return true;
}

void CKeySheet::Place()
{
    const QSize room = window.size();
    // The window's font, or a smaller face where a small window would cut the list.
    QFont face = window.font();
    setFont(face);
    // Half a point at a time: 7 goes to 6.5, then 6, where it stops even if the list is still too
    // tall. A font set in pixels reports -1 and is left alone.
    while (sizeHint().height() > room.height() && face.pointSizeF() > smallestPointSize)
    {
        face.setPointSizeF(std::max(smallestPointSize, face.pointSizeF() - 0.5));
        setFont(face);
        layout()->invalidate();
    }
    const QSize wanted = sizeHint().boundedTo(room);
    setGeometry((room.width() - wanted.width()) / 2, (room.height() - wanted.height()) / 2, wanted.width(),
                wanted.height());
    raise();
}

bool CKeySheet::eventFilter(QObject* watched, QEvent* event)
{
    // The window arranges (and full screen raises) its views on a resize:
    // placed after that, the sheet stays above them.
    if (watched == &window && event->type() == QEvent::Resize && isVisible())
    {
        // With the sheet as context, the call is dropped if the sheet is destroyed first.
        QTimer::singleShot(0, this, [this] { Place(); });
    }
    return QFrame::eventFilter(watched, event);
}

void CKeySheet::mousePressEvent(QMouseEvent*)
{
    Close();
}
