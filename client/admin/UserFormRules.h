#pragma once

#include "UserStatements.h"

#include <QString>

// Why the user edit panel cannot be saved: the message, its title and the box to correct.
struct UserFormRefusal {
    QString Message;
    QString Title;
    QString Box;
    bool Refused() const { return !Box.isEmpty(); }
};

// The checks of the panel before an add or an update, first refusal first. An update may
// leave both password boxes empty (the password is kept); while the list shows guests (Show
// Guests ticked) no e-mail address is needed, on an add too.
UserFormRefusal CheckUserForm(const UserFields& fields, const QString& strConfirmPassword,
                              bool blnNewUser, bool blnShowGuests);
