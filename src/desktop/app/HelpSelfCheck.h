// A check that an installed or unpacked copy of the program is whole: with
// ORBELLE_SELF_CHECK=help in the environment the program opens its help as F1 does, prints
// the path of the document it shows and ends, instead of showing the main menu.
#pragma once

class CWinApp;

bool HelpSelfCheckRequested();

// 0 when the help opened (its path on standard output), 1 when it did not (the message that
// would have been shown, on standard error).
int RunHelpSelfCheck(CWinApp& application);
