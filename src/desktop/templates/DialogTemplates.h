// The program's dialog templates: the main menu's and the About box's (each effect's through
// the effect dialog table), and the loader of the pictures they show.
#pragma once

#include "platform/DialogTemplate.h"

inline constexpr int kAboutBoxTemplate = 100;
inline constexpr int kMainMenuTemplate = 102;

const DialogTemplate& AboutBoxTemplate();
const DialogTemplate& MainMenuTemplate();

// Registers the banners and the icon as the image resources of static bitmap and icon controls.
void InstallResourceImages();
