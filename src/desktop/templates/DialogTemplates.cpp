// Template lookup and the image resources.
#include "templates/DialogTemplates.h"

#include <cstdlib>

#include "platform/ResourceImages.h"
#include "res/art/Artwork.h"

namespace {

constexpr int kApplicationIcon = 128;
constexpr int kIconSize = 32;

QPixmap ArtworkImage(int resourceId) {
  if (resourceId == kApplicationIcon) return ApplicationIcon().pixmap(kIconSize, kIconSize);
  return BannerBitmap(resourceId);
}

}  // namespace

const DialogTemplate& DialogTemplateById(int id) {
  const DialogTemplate& (*const kTemplates[])() = {
      AboutBoxTemplate,  MainMenuTemplate,    WideSpaceTemplate,   PitchSplitTemplate,
      ImageMoveTemplate, ImageRotateTemplate, PowerStereoTemplate, SurroundTemplate,
      HallEchoTemplate,  StreetEchoTemplate,  PhaseInvertTemplate, ChorusTemplate};
  for (const auto& dialogTemplate : kTemplates) {
    if (dialogTemplate().id == id) return dialogTemplate();
  }
  std::abort();
}

void InstallResourceImages() { SetResourceImageLoader(ArtworkImage); }
