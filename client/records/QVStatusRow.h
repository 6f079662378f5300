#pragma once

#include <QString>

// The user's own board row. First cut: the field an own status change sets.
class QVStatusRow
{
public:
    QString Comment;
};
