#pragma once

#include <QGroupBox>
#include <QPointer>

#include <vector>

class QWidget;

// Headings of the window that say more with guidance on ("Bananas" over the
// banana counters); with it off each reads as it was made.
class GuidedCaptions
{
public:
    void Apply(QWidget& window, bool guidance);

private:
    struct Heading
    {
        QPointer<QGroupBox> box;
        QString made;
        QString guided;
    };
    // Found by their made titles at the first Apply.
    std::vector<Heading> headings;
    bool found = false;
};
