#include "Dialogs.h"
#include "ImportStatements.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "frmQVImport.h"

#include <optional>

namespace
{

const QString kCR = QStringLiteral("\r");

RecordsetPtr Send(const QString& statement, qint32 lngEstimatedQueryTime = 0)
{
    g_strSQL = statement;
    return QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false);
}

bool HasRow(const RecordsetPtr& rs)
{
    if (!rs || rs->RecordCount() == 0)
        return false;
    rs->MoveFirst();
    return true;
}

qint32 Long(const RecordsetPtr& rs, const QString& column)
{
    return QVMain::DataAccess().DBOLong(rs->Fields(column));
}

// A membership or location set that the server carried out.
bool Succeeded(const RecordsetPtr& rs)
{
    return HasRow(rs) && Long(rs, QStringLiteral("Success")) == 1;
}

ImportRowResult Lost(const QString& why = QStringLiteral("no answer from the server"))
{
    return {ImportRowResult::State::Lost, why, true};
}

// The user is written, and a later request of the row got no answer.
ImportRowResult LostAfterInsert()
{
    return {ImportRowResult::State::WrittenPartly,
            QStringLiteral("its groups or location (no answer from the server)"), true};
}

void Refuse(const QString& title, const QString& prompt)
{
    dialogs::MsgBox(prompt, dialogs::vbCritical, title);
}

// The contact as it is sent: the imported address goes into the home address, the only
// address a contact has.
QVContact WithAddress(const QVContact& contact)
{
    QVContact sent = contact;
    QStringList lines;
    for (const QString& line : {contact.Address1, contact.Address2})
        if (!line.isEmpty())
            lines << line;
    sent.HomeAddress = lines.join(QStringLiteral(", "));
    sent.HomeCity = contact.City;
    sent.HomeState = contact.State;
    sent.HomeZip = contact.Zip;
    return sent;
}

// The key of the organisation's group or location of that name: from the check, else from the
// add (0 when the check or the add answers no row). Empty when the server gave no answer.
std::optional<qint32> KeyOf(const QString& check, const QString& existsColumn, const QString& add,
                            const QString& keyColumn)
{
    const RecordsetPtr found = Send(check);
    if (!found)
        return std::nullopt;
    if (!HasRow(found))
        return 0;
    qint32 key = 0;
    if (Long(found, existsColumn) == 0) {
        const RecordsetPtr added = Send(add);
        if (!added)
            return std::nullopt;
        if (HasRow(added))
            key = Long(added, keyColumn);
    } else {
        key = Long(found, keyColumn);
    }
    return key;
}

} // namespace

ImportRowResult frmQVImport::BuildUser(QVUser& user, QVContact& contact)
{
    if (lngOrganizationSys == 0)
        lngOrganizationSys = QVMain::ActiveOrganization().OrganizationSys;
    const qint32 actingUserSys = QVMain::ActiveUser().UserSys();

    if (user.UserName.isEmpty() || contact.FirstName.isEmpty() || contact.LastName.isEmpty() ||
        contact.EmailAddress.isEmpty() || user.Password.isEmpty()) {
        Refuse(QString(),
               QStringLiteral("Sorry, you are missing the follow item(s): User Name, First Name, "
                              "Last Name, Password, and/or Email Address  for ") +
                   kCR + kCR + QStringLiteral("First/Last Name: ") + contact.FirstName + u' ' +
                   contact.LastName + kCR + QStringLiteral("Email: ") + contact.EmailAddress + kCR +
                   QStringLiteral("UserName: ") + user.UserName + kCR +
                   QStringLiteral("Password: ") + QString(user.Password.size(), u'*'));
        return ImportRowResult::Refusal(QStringLiteral("a required value is missing"));
    }

    const RecordsetPtr check = Send(importstatements::CheckUser(lngOrganizationSys, user));
    if (!check)
        return Lost();
    if (!HasRow(check))
        return ImportRowResult::Refusal(QStringLiteral("the user check was not answered"));
    const QString who = contact.FullName() + QStringLiteral(" (") + user.UserName + u')';
    if (Long(check, QStringLiteral("UserExists")) == 1) {
        Refuse(QStringLiteral("Existing User"),
               QStringLiteral("Error Adding User.") + kCR +
                   QStringLiteral("The following user already exists and will not be imported:") +
                   kCR + who);
        return ImportRowResult::Refusal(QStringLiteral("the user already exists"));
    }
    if (Long(check, QStringLiteral("UserIDExists")) == 1) {
        Refuse(QStringLiteral("Existing UserID"),
               QStringLiteral("Error Adding User.") + kCR + QStringLiteral("The UserID \"") +
                   user.UserID +
                   QStringLiteral("\" already exists and will not be imported for the following "
                                  "user:") +
                   kCR + who);
        return ImportRowResult::Refusal(QStringLiteral("the UserID already exists"));
    }

    const RecordsetPtr inserted =
        Send(importstatements::InsertUser(lngOrganizationSys, user, WithAddress(contact)), 30);
    if (!inserted)
        return Lost(QStringLiteral("no answer from the server; the user may have been written"));
    const qint32 contactSys = HasRow(inserted) ? Long(inserted, QStringLiteral("ContactSys")) : 0;
    if (contactSys < 1) {
        Refuse(QStringLiteral("Error Adding User"),
               QStringLiteral("Error Adding User.") + kCR +
                   QStringLiteral("The server did not add the following user:") + kCR + who);
        return ImportRowResult::Refusal(QStringLiteral("the server did not add the user"));
    }

    QStringList missing;
    for (const QString& piece : contact.GroupName.trimmed().split(u',')) {
        const QString group = piece.trimmed();
        if (group.isEmpty())
            continue;
        const std::optional<qint32> groupSys =
            KeyOf(importstatements::GroupCheck(group, lngOrganizationSys),
                  QStringLiteral("OrganizationGroupExists"),
                  importstatements::GroupAdd(group, lngOrganizationSys, actingUserSys),
                  QStringLiteral("GroupSys"));
        if (!groupSys)
            return LostAfterInsert();
        if (*groupSys < 1) {
            missing << QStringLiteral("group ") + group;
            continue;
        }
        const RecordsetPtr joined = Send(
            importstatements::Membership(contactSys, *groupSys, actingUserSys, lngOrganizationSys));
        if (!joined)
            return LostAfterInsert();
        if (!Succeeded(joined))
            missing << QStringLiteral("group ") + group;
    }

    const QString location = contact.LocationName.trimmed();
    if (!location.isEmpty()) {
        const std::optional<qint32> locationSys =
            KeyOf(importstatements::LocationCheck(location, lngOrganizationSys),
                  QStringLiteral("OrganizationLocationExists"),
                  importstatements::LocationAdd(location, lngOrganizationSys, actingUserSys),
                  QStringLiteral("OrganizationLocationSys"));
        if (!locationSys)
            return LostAfterInsert();
        bool set = false;
        if (*locationSys > 0) {
            const RecordsetPtr answer =
                Send(importstatements::LocationSet(*locationSys, lngOrganizationSys, contactSys));
            if (!answer)
                return LostAfterInsert();
            set = Succeeded(answer);
        }
        if (!set)
            missing << QStringLiteral("location ") + location;
    }

    if (!missing.isEmpty())
        return {ImportRowResult::State::WrittenPartly, missing.join(QStringLiteral(", "))};
    return {ImportRowResult::State::Written, QString()};
}
