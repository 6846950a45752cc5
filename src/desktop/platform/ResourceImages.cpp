// The registered image-resource loader.
#include "platform/ResourceImages.h"

namespace {
// Forwards picture requests to the one registered function; until one is set, they yield a null
// pixmap.
ResourceImageLoader g_loader = nullptr;
}  // namespace

void SetResourceImageLoader(ResourceImageLoader loader) { g_loader = loader; }

QPixmap LoadResourceImage(int resourceId) {
  return g_loader != nullptr ? g_loader(resourceId) : QPixmap();
}
