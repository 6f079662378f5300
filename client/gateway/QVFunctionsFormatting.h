#pragma once

#include <QString>

// QVFunctions members: text and number formatting.
class QVFunctionsFormatting
{
public:
    // Writes strData to strFileName, asking first when the file exists. True when written.
    bool WriteToFile(const QString& strFileName, const QString& strData) const;
    // Every strOldCharacter (one character, case counts) replaced by strNewCharacter.
    QString ReplaceCharacter(const QString& strData, const QString& strOldCharacter,
                             const QString& strNewCharacter) const;
    // Cut to intLength, or filled with whole copies of the fill (blank when empty) up to at least
    // intLength: on the left when blnLeftJustify, else on the right.
    QString FixedCharacters(const QString& strData, qint16 intLength,
                            const QString& strFillCharacter, bool blnLeftJustify) const;
    // Waits the number of seconds with the hourglass pointer, letting events run.
    void Delay(double dblSeconds) const;
    // "(AAA) BBB-CCCC" or "AAA-BBB-CCCC" for ten characters, "BBB-CCCC" for seven, empty for
    // nothing or zeros only, otherwise the first 20 characters of the raw text.
    QString FormatPhoneNumber(const QString& strRawNumber, bool blnParenthesis) const;
    // A nine-character postal code as "AAAAA-BBBB"; anything else unchanged.
    QString FormatZipCode(const QString& strRawZipCode) const;
    // The smallest whole number not below value (within the 32-bit range).
    double RoundCeiling(double value) const;
    // The largest whole number not above value (within the 32-bit range).
    double RoundFloor(double value) const;
};
