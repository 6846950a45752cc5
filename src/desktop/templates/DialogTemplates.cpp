// Template lookup by number and the image resources.
#include "templates/DialogTemplates.h"

#include <cstdlib>
#include <vector>

#include "platform/ResourceImages.h"
#include "res/art/Artwork.h"

namespace {

constexpr int kApplicationIcon = 128;
constexpr int kIconSize = 32;

QPixmap ArtworkImage(int resourceId) {
  if (resourceId == kApplicationIcon) return ApplicationIcon().pixmap(kIconSize, kIconSize);
  return BannerBitmap(resourceId);
}

// Filled while static objects are constructed, so it must exist before the first of them.
std::vector<const DialogTemplate& (*)()>& RegisteredTemplates() {
  static std::vector<const DialogTemplate& (*)()> templates;
  return templates;
}

}  // namespace

TemplateRegistration::TemplateRegistration(const DialogTemplate& (*dialogTemplate)()) {
  RegisteredTemplates().push_back(dialogTemplate);
}

const DialogTemplate& DialogTemplateById(int id) {
  for (const auto& dialogTemplate : RegisteredTemplates()) {
    if (dialogTemplate().id == id) return dialogTemplate();
  }
  std::abort();
}

void InstallResourceImages() { SetResourceImageLoader(ArtworkImage); }
