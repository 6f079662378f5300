#pragma once

#include <QString>

// Opens the program's help file (help/Quorvane.html in the program folder) at the anchor
// `topic` ("" for its contents); says "The Help has not been installed on this system." when
// the file is missing.
void ShowProgramHelp(const QString& topic);
