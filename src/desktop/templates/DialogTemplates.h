// The program's dialog templates by number, and the loader of the pictures they show.
#pragma once

#include "platform/DialogTemplate.h"

inline constexpr int kAboutBoxTemplate = 100;
inline constexpr int kMainMenuTemplate = 102;

// Templates 100, 102 and 132 to 141; any other number is a programming error.
const DialogTemplate& DialogTemplateById(int id);

// Registers the banners and the icon as the image resources of static bitmap and icon controls.
void InstallResourceImages();

const DialogTemplate& AboutBoxTemplate();
const DialogTemplate& MainMenuTemplate();
const DialogTemplate& WideSpaceTemplate();
const DialogTemplate& PitchSplitTemplate();
const DialogTemplate& ImageMoveTemplate();
const DialogTemplate& ImageRotateTemplate();
const DialogTemplate& PowerStereoTemplate();
const DialogTemplate& SurroundTemplate();
const DialogTemplate& HallEchoTemplate();
const DialogTemplate& StreetEchoTemplate();
const DialogTemplate& PhaseInvertTemplate();
const DialogTemplate& ChorusTemplate();
