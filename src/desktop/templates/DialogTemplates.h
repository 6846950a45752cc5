// The program's dialog templates: the main menu's and the About box's by name, every effect
// dialog's by its number, and the loader of the pictures they show.
#pragma once

#include "platform/DialogTemplate.h"

inline constexpr int kAboutBoxTemplate = 100;
inline constexpr int kMainMenuTemplate = 102;

const DialogTemplate& AboutBoxTemplate();
const DialogTemplate& MainMenuTemplate();

// The effect dialog template with this number, as an effect's descriptor names it; a number no
// template file registered is a programming error.
const DialogTemplate& DialogTemplateById(int id);

// An effect's template file makes its template known by number with one of these at namespace
// scope. The library is linked whole, so that no registration is dropped.
class TemplateRegistration {
 public:
  explicit TemplateRegistration(const DialogTemplate& (*dialogTemplate)());
};

// Registers the banners and the icon as the image resources of static bitmap and icon controls.
void InstallResourceImages();
