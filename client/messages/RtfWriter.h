#pragma once

#include <QByteArray>

class QTextDocument;

// The document as a rich text (RTF) file: its text with the colour, font and size of each run,
// paragraph by paragraph. The colours used go into the colour table (a run without a colour of
// its own takes the reader's default); "\", "{" and "}" are escaped, and every character
// beyond ASCII is written as "\uN?" (N the signed 16-bit code unit, "?" the stand-in for
// readers without Unicode), so the file itself is pure ASCII.
QByteArray WriteRtf(const QTextDocument& document);
