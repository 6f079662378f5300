#include "UserFormRules.h"

#include "VbText.h"

UserFormRefusal CheckUserForm(const UserFields& f, const QString& strConfirmPassword,
                              bool blnNewUser, bool blnShowGuests)
{
    const QString invalidPassword = QStringLiteral("Invalid Password");
    const QString invalidEmail = QStringLiteral("Invalid E-mail Address");
    if (vb::Trim(f.UserName).isEmpty())
        return {QStringLiteral("Sorry, User Name cannot be blank."),
                QStringLiteral("Invalid User Name"), QStringLiteral("txtUserName")};
    if (blnNewUser && vb::Trim(f.Password).isEmpty() && vb::Trim(strConfirmPassword).isEmpty())
        return {QStringLiteral("Sorry, you must enter a Password."), invalidPassword,
                QStringLiteral("txtPassword")};
    if (vb::Trim(f.FirstName).isEmpty() && vb::Trim(f.LastName).isEmpty())
        return {QStringLiteral("Sorry, you must enter either a First or Last Name."),
                QStringLiteral("Invalid Name"), QStringLiteral("txtFirstName")};
    if (!blnShowGuests && vb::Trim(f.EmailAddress).isEmpty())
        return {QStringLiteral("Sorry, the E-mail Address cannot be blank."), invalidEmail,
                QStringLiteral("txtEmailAddress")};
    if (!blnShowGuests &&
        (!f.EmailAddress.contains(QLatin1Char('@')) || !f.EmailAddress.contains(QLatin1Char('.'))))
        return {QStringLiteral("Please enter a valid E-mail address."), invalidEmail,
                QStringLiteral("txtEmailAddress")};
    if (f.Password.contains(QLatin1Char('\'')) || strConfirmPassword.contains(QLatin1Char('\'')))
        return {QStringLiteral("Sorry, the Password cannot contain a single quote (')."),
                invalidPassword, QStringLiteral("txtPassword")};
    if (f.UserName.contains(QLatin1Char('\'')))
        return {QStringLiteral("Sorry, the User Name cannot contain a single quote (')."),
                QStringLiteral("Invalid User Name"), QStringLiteral("txtUserName")};
    return {};
}
