/*
 * Gives volumes that do not override Draw a version that draws nothing.
 */
#include "HZR_BoundingVolume.h"

void HZR_BoundingVolume::Draw(HZR_DrawHelper*) const {}
