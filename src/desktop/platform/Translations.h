// The catalogues of the program's language for our texts and Qt's own.
#pragma once

// English: our English catalogue, English dates and numbers. Japanese: Qt's own Japanese
// texts for the standard dialogs, Japanese dates. Call after the QApplication exists; called
// again, it replaces the catalogue for the language of the run.
void InstallTranslations();
