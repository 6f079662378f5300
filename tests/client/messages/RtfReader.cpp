/*
 * Reads RTF in one pass over the bytes and turns it into a colour table and text runs. Run()
 * handles braces, escapes and plain characters and passes control words to ControlWord(), which
 * updates the state or emits text through Text(). Group depth ties the font and colour tables to
 * the group that opened them, so their contents stay out of the text.
 */
#include "RtfReader.h"

namespace
{

struct Reader {
    explicit Reader(const QByteArray& rtf) : in(rtf) {}

    const QByteArray& in;
    qsizetype at = 0;
    RtfContent out;
    QColor current;
    int groupDepth = 0;
    // Depth of the group that holds the table, or -1 outside of one; Run() sets it back when that
    // group closes.
    int colorTableDepth = -1;
    int fontTableDepth = -1;
    QColor pending{0, 0, 0};
    bool sawComponent = false;

    void Text(QChar ch)
    {
        // Font names are ordinary characters within the font table and would otherwise end up in
        // the text.
        if (fontTableDepth >= 0)
            return;
        // A new run starts only when the colour changes, so repeating the same \cf number does not
        // split the text.
        if (out.runs.isEmpty() || out.runs.last().color != current)
            out.runs.append({QString(), current});
        out.runs.last().text += ch;
    }

    void ControlWord()
    {
        qsizetype start = at;
        while (at < in.size() && std::isalpha(static_cast<unsigned char>(in[at])))
            ++at;
        const QByteArray word = in.mid(start, at - start);
        start = at;
        if (at < in.size() && (in[at] == '-' || std::isdigit(static_cast<unsigned char>(in[at]))))
            ++at;
        while (at < in.size() && std::isdigit(static_cast<unsigned char>(in[at])))
            ++at;
        const bool hasNumber = at > start;
        const int number = in.mid(start, at - start).toInt();
        // One blank after a control word belongs to the word and is not text; a second blank would
        // be.
        if (at < in.size() && in[at] == ' ')
            ++at;

        if (word == "colortbl")
            colorTableDepth = groupDepth;
        else if (word == "fonttbl")
            fontTableDepth = groupDepth;
        else if (word == "red" || word == "green" || word == "blue") {
            sawComponent = true;
            if (word == "red")
                pending.setRed(number);
            else if (word == "green")
                pending.setGreen(number);
            else
                pending.setBlue(number);
        } else if (word == "cf")
            current = number == 0 ? QColor() : out.colors.value(number - 1);
        else if (word == "par")
            Text(u'\n');
        else if (word == "tab")
            Text(u'\t');
        else if (word == "u" && hasNumber) {
            // RTF writes the number as signed 16-bit, so code units from 32768 up arrive negative:
            // -10179 + 65536 = 55357.
            Text(QChar(char16_t(number < 0 ? number + 65536 : number)));
            ++at; // the stand-in
        }
    }

    void Run()
    {
        for (const char byte : in)
            out.ascii = out.ascii && static_cast<unsigned char>(byte) < 0x80;
        while (at < in.size()) {
            const char ch = in[at++];
            if (ch == '{') {
                ++groupDepth;
            } else if (ch == '}') {
                // Compared before the depth goes down, because the table was recorded at the depth
                // inside its group.
                if (groupDepth == colorTableDepth)
                    colorTableDepth = -1;
                if (groupDepth == fontTableDepth)
                    fontTableDepth = -1;
                --groupDepth;
            } else if (ch == '\\') {
                const char next = at < in.size() ? in[at] : '\0';
                if (next == '\\' || next == '{' || next == '}') {
                    ++at;
                    Text(QChar(next));
                } else {
                    ControlWord();
                }
            } else if (ch == ';' && colorTableDepth >= 0) {
                // The entry before the first semicolon usually names no components and stands for
                // the default colour. Skipping it makes \cf1 the first element of the list.
                if (sawComponent)
                    out.colors.append(pending);
                pending = QColor(0, 0, 0);
                sawComponent = false;
            } else if (ch == '\n' || ch == '\r') {
                // Raw line breaks in RTF only wrap the source; real ones arrive as \par.
                continue;
            } else if (colorTableDepth < 0) {
                Text(QChar(ch));
            }
        }
    }
};

} // namespace

RtfContent ReadRtf(const QByteArray& rtf)
{
    Reader reader(rtf);
    reader.Run();
    return reader.out;
}
