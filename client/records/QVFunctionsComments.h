#pragma once

#include <QString>

// QVFunctions members: status comment parts, counter text, required comments.
// A comment as the status dialog writes it: "[location] " + text + " {customer}".
class QVFunctionsComments
{
public:
    // The comment without its leading "[location]" part and the one character after it.
    QString RemoveLocation(const QString& strComment) const;
    // The leading "[location]" part alone, or "" when the comment has none.
    QString StripLocationFromComment(const QString& strComment) const;
    // The comment without every copy of its first "{customer}" part, trimmed.
    QString RemoveAccountName(const QString& strComment) const;
    // "SS", "M:SS" or "H:MM:SS" for a number of seconds, "- " in front when negative; more than
    // 99 hours gives "99:99:99" (with "- " when negative).
    QString CalculateCounterValue(qint32 lngCountdown) const;
    // True when the organisation's status lngStatusSys asks for a comment (RequireComment 1).
    bool RequireComment(qint32 lngStatusSys) const;
};
