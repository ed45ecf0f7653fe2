#pragma once

#include <QIcon>

// The program's icon: a banana on a jungle-green disc.
QIcon CreateAppIcon();
