#pragma once

#include <QString>

// Whether a text the user typed can travel to the server as it is: the wire carries
// Windows-1252 only. When it cannot, the user is told which characters to remove and false is
// returned; the caller then sends nothing and leaves the text where it is. strWhere, when
// given, names where the text is ("cell B3 (Password)").
bool TypedTextCanBeSent(const QString& strText, const QString& strWhere = {});
