#pragma once

#include <QIcon>

// The program's icon, drawn at the common sizes: a bunch of bananas on green.
QIcon CreateAppIcon();
