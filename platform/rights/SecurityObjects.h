#pragma once

#include <QtGlobal>

// The rights of this system, shared by the client and the server. A right is a security object
// number; a user holds the objects of the security groups it belongs to.
namespace rights
{

// Security objects, named after what they guard.
inline constexpr qint32 Administrator = 10000000;
inline constexpr qint32 OrganizationStatusAndCalendar = 10000016; // anyone's status, calendars
inline constexpr qint32 GroupStatusChanges = 10000017; // the status of contacts of one's groups
inline constexpr qint32 OthersTimeRecords = 10000018;
inline constexpr qint32 StatusHistoryAndTimeCards = 10000019; // editing history, all time cards
inline constexpr qint32 CustomerManagement = 10000020;
// Only in the vendor organisation or an intranet installation.
inline constexpr qint32 MasterAdministrator = 10000050;

// The security groups the base schema creates. Each grants the object of its own number; the
// master administrators grant Administrator and MasterAdministrator.
namespace groups
{
inline constexpr qint32 Administrators = 10000000;
inline constexpr qint32 MasterAdministrators = 10000006;
inline constexpr qint32 StatusAndCalendarManagers = 10000016;
inline constexpr qint32 GroupStatusManagers = 10000017;
inline constexpr qint32 TimeRecordViewers = 10000018;
inline constexpr qint32 StatusHistoryEditors = 10000019;
inline constexpr qint32 CustomerManagers = 10000020;
} // namespace groups

} // namespace rights
