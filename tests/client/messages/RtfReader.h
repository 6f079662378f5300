#pragma once

#include <QColor>
#include <QList>
#include <QString>

// A tiny reader of the RTF the chat window writes, enough to read it back in the tests: the
// colour table, and the text as runs of one colour ("\par" as "\n"). Unknown control words
// are skipped; "\uN" takes the next character as its stand-in.
struct RtfRun {
    QString text;
    QColor color; // invalid for the reader's default (\cf0)
    bool operator==(const RtfRun& other) const
    {
        return text == other.text && color == other.color;
    }
};

struct RtfContent {
    QList<QColor> colors; // from index 1
    QList<RtfRun> runs;
    bool ascii = true; // every byte of the file below 128
};

RtfContent ReadRtf(const QByteArray& rtf);
