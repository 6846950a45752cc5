// Where static bitmap and icon controls get their pictures: the program registers the loader
// of its numbered image resources once.
#pragma once

#include <QPixmap>

using ResourceImageLoader = QPixmap (*)(int resourceId);

void SetResourceImageLoader(ResourceImageLoader loader);
// The picture of resourceId, or a null pixmap when none is registered.
QPixmap LoadResourceImage(int resourceId);
