// A change of an effect dialog's controls as a user makes it: the first slider moved, radio pair
// turned or chart drawn on, differently for each step.
#pragma once

class CEffectDlg;

// Changes the first control of the dialog's effect; each step gives other settings than the
// step before.
void ChangeFirstControl(CEffectDlg& dialog, int step);
