// The image resources of the templates.
#include "templates/DialogTemplates.h"

#include "platform/ResourceImages.h"
#include "res/art/Artwork.h"

namespace {

// Turns a resource id into a pixmap, the application icon for one id and a banner for others, once
// InstallResourceImages has registered the lookup.
constexpr int kApplicationIcon = 128;
constexpr int kIconSize = 32;

QPixmap ArtworkImage(int resourceId) {
  if (resourceId == kApplicationIcon) return ApplicationIcon().pixmap(kIconSize, kIconSize);
  return BannerBitmap(resourceId);
}

}  // namespace

void InstallResourceImages() { SetResourceImageLoader(ArtworkImage); }
