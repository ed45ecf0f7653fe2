#include "AppIcon.h"

// The generated icon from assets/, built into the program so it shows
// whatever the working directory is.
QIcon CreateAppIcon()
{
    return QIcon(QStringLiteral(":/jaxo.png"));
}
