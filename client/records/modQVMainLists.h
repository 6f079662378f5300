#pragma once

#include "QVCollection.h"
#include "QVDataAccess.h"

#include <QString>

class QComboBox;
class QVAccounts;
class QVDays;
class QVGroup;
class QVLocation;
class QVOrganizationOperationHours;
class QVResource;
class QVStatus;
class QVStatusType;

// The parts of the application module that the records use: the organisation's lists, their
// loaders and combos, and the field splitter. The rest of the module is in modQVMain.h of the
// shell.
namespace modQVMain
{

// The organisation's lists, filled after sign-in, each in the order the server returned it
// (the accounts sorted by name). Keys: statuses, status types, locations, accounts, days and
// business hours by their key in decimal; groups "KEY" + GroupSys; resources "T"/"R" + key.
QVCollection<QVStatus>& colAvailableStatuses();
QVCollection<QVStatusType>& colAvailableStatusTypes();
QVCollection<QVGroup>& colAvailableGroups();
QVCollection<QVLocation>& colAvailableLocations();
QVCollection<QVAccounts>& colAvailableAccounts();
QVCollection<QVResource>& colAvailableResources();
QVCollection<QVDays>& colDays();
QVCollection<QVOrganizationOperationHours>& colOrganizationOperationHours();

// The loaders: each empties its list and fills it from the server for the active organisation.
// Failures go to the error handler as "modQVMain:" + the loader's name.
void LoadAvailableStatuses();
void LoadAvailableStatusTypes();
void LoadAvailableGroups();
void LoadAvailableLocations();
void LoadAvailableAccounts();
void LoadDays();
void LoadOrganizationOperationHours();
void LoadAvailableResources();

// Keeps colAvailableAccounts in step with one account row: removes its key first when either
// flag is set, then (unless blnRemove) adds it when it has a name, sorted by name.
void ManageAvailableAccounts(const RecordsetPtr& rsData, bool blnReplace, bool blnRemove);

// "<All>" (-1) unless blnNoAll, "<None>" (0) with blnAddNone, then the locations; selects the
// location setting's entry, or the user's own location when the setting is 0.
void LoadLocationCombo(QComboBox* combo, bool blnNoAll, bool blnAddNone);
// "<None>" (-1) unless blnNoNone, then the accounts; nothing selected.
void LoadAccountsCombo(QComboBox* combo, bool blnNoNone);

// The item under the key, or nullptr when the key is absent.
template <class T>
typename QVCollection<T>::Pointer GetCollectionItem(const QVCollection<T>& collection,
                                                    const QString& key)
{
    return collection.Find(key);
}

// Field n (from 1) of strText split at strDelimiter, trimmed, double quotes removed.
QString GetDelimitedField(const QString& strText, const QString& strDelimiter, qint32 n);

} // namespace modQVMain
