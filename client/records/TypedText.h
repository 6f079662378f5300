#pragma once

#include <QString>

// Whether a text the user typed can travel to the server as it is: the wire carries
// Windows-1252 only. When it cannot, the user is told which characters to remove and false is
// returned; the caller then sends nothing and leaves the text where it is.
bool TypedTextCanBeSent(const QString& strText);
