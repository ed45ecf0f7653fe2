/*
 * Swaps the titles of certain group boxes between their made and guided wording. The first Apply
 * finds the boxes by title and remembers both texts; later calls reuse that list, so a box added
 * afterwards is not picked up.
 */
#include "GuidedCaptions.h"

#include <QWidget>

namespace
{
const struct
{
    const char* made;
    const char* guided;
} captions[] = {
    {"Tamblewick", "Bananas"},
    {"Controls", "Controls (F1: every key)"},
};
} // namespace

void GuidedCaptions::Apply(QWidget& window, bool guidance)
{
    if (!found)
    {
        found = true;
        for (QGroupBox* box : window.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        {
            for (const auto& caption : captions)
            {
                if (box->title() == QLatin1String(caption.made))
                {
                    headings.push_back({box, box->title(), QString::fromUtf8(caption.guided)});
                }
            }
        }
    }
    for (const Heading& heading : headings)
    {
        // Null once the box has been destroyed.
        if (heading.box)
        {
            heading.box->setTitle(guidance ? heading.guided : heading.made);
        }
    }
}
