/*
 * Puts an organisation's administration through the dispatcher as a client would, on both
 * backends: statuses, groups, locations, business hours, the marquee, settings and colours. Each
 * test builds a fresh fixture, sends statements as text, and reads the result back through the
 * client's own list calls, or straight from the tables where a list can't show it. Refusals are
 * proved twice, by a Success, key or kind that says so and by comparing a text of the administered
 * tables taken before and after. Removal is tested as retiring a row, so that names become free
 * while older references keep their keys. Steps within a test build on each other, so their order
 * matters.
 */
#include "OrganizationAdminTest.h"

// Follows one status through its life: added, renamed, refused over a name, deleted and added
// again under the same name. The key in lunch ties the steps together, and a step moved or left
// out changes what the later ones find.
void OrganizationAdminTest::statusDefinitionAddedRenamedRefusedDeleted()
{
    QV_FETCH_BACKEND(db);
    Admin a(db);

    // The client's example, byte for byte.
    rowset::Recordset added =
        a.Run(a.Fill(QStringLiteral("EXEC qv_InsertUpdateStatuses NULL, 'Lunch', 3, %ORG%, 1, "
                                    "NULL, '00FF00', NULL, NULL, 1, 5400, 1, 1, 1, 'FF0000', 0")));
    // StatusExists reports a name clash and Success whether the row was saved. They are checked
    // separately because a save can fail with StatusExists still 0.
    QCOMPARE(Value(added, QStringLiteral("StatusExists")), QStringLiteral("0"));
    QCOMPARE(Value(added, QStringLiteral("Success")), QStringLiteral("1"));
    const int lunch = Key(added, QStringLiteral("StatusSys"));
    QVERIFY(lunch > 0);
    const QStringList shown = {QStringLiteral("Status"),
                               QStringLiteral("StatusTypeSys"),
                               QStringLiteral("Paid"),
                               QStringLiteral("ColorCode"),
                               QStringLiteral("DefaultReturnTime"),
                               QStringLiteral("DefaultReturnTimeDuration"),
                               QStringLiteral("Counter"),
                               QStringLiteral("CounterColorCode"),
                               QStringLiteral("RequireComment")};
    // Asks the client's list again at each use, so it shows what is stored and not what the save
    // answered. The row is found by key, as the name changes on the way.
    const auto listed = [&] {
        return RowWhere(a.Run(a.Fill(QStringLiteral("EXEC qv_GetAvailableStatuses %ORG%"))),
                        QStringLiteral("StatusSys"), QString::number(lunch), shown);
    };
    // These fields follow from the values sent: 1 after the organisation is Paid, the pair 1, 5400
    // is the return time and its duration, the 1 two places after 5400 is Counter, and the final 0
    // is RequireComment.
    QCOMPARE(listed(), QStringLiteral("Status=Lunch StatusTypeSys=3 Paid=1 ColorCode=00FF00 "
                                      "DefaultReturnTime=1 DefaultReturnTimeDuration=5400 "
                                      "Counter=1 CounterColorCode=FF0000 RequireComment=0"));

    // Renamed with the quoted key, trimmed; a duration of 0 travels as NULL.
    rowset::Recordset renamed = a.Run(a.Fill(
        QStringLiteral("EXEC qv_InsertUpdateStatuses '%K%', '  Long Lunch ', 3, %ORG%, 0, NULL, "
                       "'000080', NULL, NULL, 0, NULL, 1, 0, 1, 'FFFFFF', 1"),
        {{QStringLiteral("K"), lunch}}));
    QCOMPARE(Value(renamed, QStringLiteral("Success")), QStringLiteral("1"));
    // The same key comes back: the row was updated and no second one added.
    QCOMPARE(Key(renamed, QStringLiteral("StatusSys")), lunch);
    // The blanks around the name are gone, and the duration sent as NULL is listed as 0.
    QCOMPARE(listed(), QStringLiteral("Status=Long Lunch StatusTypeSys=3 Paid=0 ColorCode=000080 "
                                      "DefaultReturnTime=0 DefaultReturnTimeDuration=0 "
                                      "Counter=0 CounterColorCode=FFFFFF RequireComment=1"));

    // The name of another live status, in another case and with blanks, saves nothing; its own
    // name in another case does.
    const QString before = a.Written();
    // One clash comes from a new status and one from an update. The second also crosses types,
    // since Lunch is of type 3 and Status 1 of type 1: a name has to be unique in the whole
    // organisation, not just within its type.
    for (const QString& statement :
         {QStringLiteral("EXEC qv_InsertUpdateStatuses NULL, ' status 2 ', 2, %ORG%, 0, NULL, "
                         "'FF0000', NULL, NULL, 0, NULL, 1, 0, 1, 'FFFFFF', 0"),
          QStringLiteral("EXEC qv_InsertUpdateStatuses '%K%', 'STATUS 1', 3, %ORG%, 0, NULL, "
                         "'FF0000', NULL, NULL, 0, NULL, 1, 0, 1, 'FFFFFF', 0")}) {
        rowset::Recordset refused = a.Run(a.Fill(statement, {{QStringLiteral("K"), lunch}}));
        // StatusExists 1 is what sets a taken name apart from the other refusals.
        QCOMPARE(Value(refused, QStringLiteral("StatusExists")), QStringLiteral("1"));
        QCOMPARE(Value(refused, QStringLiteral("Success")), QStringLiteral("0"));
    }
    QCOMPARE(a.Written(), before);
    // The row's own key is left out of the name check, or no status could be saved under its
    // present name. This save also leaves the name as LONG LUNCH, which the check after the delete
    // relies on.
    QCOMPARE(Value(a.Run(a.Fill(QStringLiteral("EXEC qv_InsertUpdateStatuses '%K%', 'LONG LUNCH', "
                                               "3, %ORG%, 0, NULL, '000080', NULL, NULL, 0, NULL, "
                                               "1, 0, 1, 'FFFFFF', 1"),
                                {{QStringLiteral("K"), lunch}})),
                   QStringLiteral("Success")),
             QStringLiteral("1"));
    // Another organisation may have the same name.
    QCOMPARE(Value(a.Run(QStringLiteral("EXEC qv_InsertUpdateStatuses NULL, 'Long Lunch', 3, %1, "
                                        "0, NULL, 'FF0000', NULL, NULL, 0, NULL, 1, 0, 1, "
                                        "'FFFFFF', 0")
                             .arg(a.otherOrg),
                         a.bobToken),
                   QStringLiteral("StatusExists")),
             QStringLiteral("0"));

    // Ann holds the status and has it in her history: the delete retires the definition only.
    a.Exec(QStringLiteral("INSERT INTO contact_statuses (contact_sys, organization_sys, "
                          "status_sys, date_updated) VALUES (%1, %ORG%, %2, '2024-05-01 12:00:00')")
               .arg(a.ann.contactSys)
               .arg(lunch));
    // The history row is the second kind of reference to the status, beside the one ann holds now.
    // A real delete of the definition would break or drop them.
    a.Exec(QStringLiteral("INSERT INTO status_history (contact_sys, organization_sys, status_sys, "
                          "time_stamp) VALUES (%1, %ORG%, %2, '2024-05-01 12:00:00')")
               .arg(a.ann.contactSys)
               .arg(lunch));
    // The ninth value is the delete flag: the key, seven NULLs and a 1. In a save that place holds
    // NULL, so the flag alone makes the difference.
    rowset::Recordset deleted = a.Run(
        QStringLiteral("EXEC qv_InsertUpdateStatuses '%1', NULL, NULL, NULL, NULL, NULL, NULL, "
                       "NULL, 1")
            .arg(lunch));
    QCOMPARE(Value(deleted, QStringLiteral("Success")), QStringLiteral("1"));
    // Gone from the client's list, while the next checks find it in the tables: still held by ann,
    // still in her history.
    QCOMPARE(listed(), QStringLiteral("<none>"));
    QCOMPARE(a.Scalar(QStringLiteral("SELECT status_sys FROM contact_statuses WHERE contact_sys "
                                     "= %1")
                          .arg(a.ann.contactSys))
                 .toInt(),
             lunch);
    QCOMPARE(
        a.Scalar(
             QStringLiteral("SELECT COUNT(*) FROM status_history WHERE status_sys = %1").arg(lunch))
            .toInt(),
        1);
    // The retired row keeps the name last saved, so the history can still be shown with it.
    QCOMPARE(
        a.Scalar(QStringLiteral("SELECT status FROM statuses WHERE status_sys = %1").arg(lunch))
            .toString(),
        QStringLiteral("LONG LUNCH"));
    // Deleted once: the second delete is refused; the name is free again, and the nine-value
    // form's defaults never reach a save.
    QCOMPARE(Value(a.Run(QStringLiteral("EXEC qv_InsertUpdateStatuses '%1', NULL, NULL, NULL, "
                                        "NULL, NULL, NULL, NULL, 1")
                             .arg(lunch)),
                   QStringLiteral("Success")),
             QStringLiteral("0"));
    rowset::Recordset again =
        a.Run(a.Fill(QStringLiteral("EXEC qv_InsertUpdateStatuses NULL, 'long lunch', 2, %ORG%, "
                                    "0, NULL, 'FF0000', NULL, NULL")));
    QCOMPARE(Value(again, QStringLiteral("Success")), QStringLiteral("1"));
    // A new key: adding the name again makes a new row and doesn't revive the retired one, whose
    // history would otherwise be mixed with the new status.
    QVERIFY(Key(again, QStringLiteral("StatusSys")) != lunch);
    // Only nine values were sent, so the rest comes from defaults: no return time, no counter, a
    // white counter colour FFFFFF and no comment required. Here the row is looked up by name,
    // which is safe as just one live status can bear it.
    QCOMPARE(RowWhere(a.Run(a.Fill(QStringLiteral("EXEC qv_GetAvailableStatuses %ORG%"))),
                      QStringLiteral("Status"), QStringLiteral("long lunch"), shown),
             QStringLiteral("Status=long lunch StatusTypeSys=2 Paid=0 ColorCode=FF0000 "
                            "DefaultReturnTime=0 DefaultReturnTimeDuration=0 Counter=0 "
                            "CounterColorCode=FFFFFF RequireComment=0"));
}

// Locks the In and the Out status and sends both the same kind of save, to show that the lock
// forbids a change of type and a delete, and that it protects more of an In status than of an Out
// status.
void OrganizationAdminTest::lockedStatusKeepsWhatItLocks()
{
    QV_FETCH_BACKEND(db);
    Admin a(db);
    const int in = SeededStatus(a, a.org, 1);
    const int out = SeededStatus(a, a.org, 2);
    // Set straight in the table, with values unlike those the saves send: 1, 600 and 1 against
    // zeros. A kept value and an overwritten one can then be told apart.
    a.Exec(QStringLiteral("UPDATE statuses SET column_locked = 1, default_return_time = 1, "
                          "default_return_time_duration = 600, counter = 1 "
                          "WHERE status_sys IN (%1, %2)")
               .arg(in)
               .arg(out));
    const QString save = QStringLiteral("EXEC qv_InsertUpdateStatuses '%K%', '%NAME%', %TYPE%, "
                                        "%ORG%, 0, NULL, '0000FF', NULL, NULL, 0, NULL, 0, 0, 0, "
                                        "'00FF00', 0");
    // The name is put in by hand because Fill takes whole numbers only. It works on a copy, so the
    // template serves every call.
    const auto send = [&](int key, const QString& name, int type) {
        QString statement = save;
        statement.replace(QStringLiteral("%NAME%"), name);
        return a.Run(
            a.Fill(statement, {{QStringLiteral("K"), key}, {QStringLiteral("TYPE"), type}}));
    };

    // Refused: a locked status's type changed, a locked status deleted.
    const QString before = a.Written();
    // Status out is of type 2, and the save asks for 3. The new name in the same call must not be
    // written either.
    QCOMPARE(Value(send(out, QStringLiteral("Away"), 3), QStringLiteral("Success")),
             QStringLiteral("0"));
    QCOMPARE(Value(a.Run(QStringLiteral("EXEC qv_InsertUpdateStatuses '%1', NULL, NULL, NULL, "
                                        "NULL, NULL, NULL, NULL, 1")
                             .arg(out)),
                   QStringLiteral("Success")),
             QStringLiteral("0"));
    QCOMPARE(a.Written(), before);

    // A locked Out status takes new return times and counter; a locked In status keeps its own,
    // and both take the new name and colours.
    QCOMPARE(Value(send(out, QStringLiteral("Away"), 2), QStringLiteral("Success")),
             QStringLiteral("1"));
    // Sends the type the status already has, 1, so the lock lets it pass. The zeros for return
    // time and counter are accepted but not stored, as the list shows below.
    QCOMPARE(Value(send(in, QStringLiteral("Here"), 1), QStringLiteral("Success")),
             QStringLiteral("1"));
    const rowset::Recordset list =
        a.Run(a.Fill(QStringLiteral("EXEC qv_GetAvailableStatuses %ORG%")));
    const QStringList shown = {QStringLiteral("Status"),
                               QStringLiteral("ColorCode"),
                               QStringLiteral("DefaultReturnTime"),
                               QStringLiteral("DefaultReturnTimeDuration"),
                               QStringLiteral("Counter"),
                               QStringLiteral("CounterColorCode"),
                               QStringLiteral("ColumnLocked")};
    // Out took everything: the zeros replaced 1, 600 and 1. ColumnLocked is still 1, so a save
    // doesn't lift the lock.
    QCOMPARE(RowWhere(list, QStringLiteral("StatusSys"), QString::number(out), shown),
             QStringLiteral("Status=Away ColorCode=0000FF DefaultReturnTime=0 "
                            "DefaultReturnTimeDuration=0 Counter=0 CounterColorCode=00FF00 "
                            "ColumnLocked=1"));
    // In took the name and both colours, yet still lists 1, 600 and 1 from the setup.
    QCOMPARE(RowWhere(list, QStringLiteral("StatusSys"), QString::number(in), shown),
             QStringLiteral("Status=Here ColorCode=0000FF DefaultReturnTime=1 "
                            "DefaultReturnTimeDuration=600 Counter=1 CounterColorCode=00FF00 "
                            "ColumnLocked=1"));
}

// Takes a group and a location through the same life: added, found by name, renamed, used by ann,
// removed and added again. The steps share the keys sales, support and dock, so each depends on
// those before it.
void OrganizationAdminTest::groupsAndLocations()
{
    QV_FETCH_BACKEND(db);
    Admin a(db);

    // Added trimmed, answering the new key; the check finds it in any case, except by its own
    // key; the import's form sends the name as the description.
    rowset::Recordset group = a.Run(
        a.Fill(QStringLiteral("EXEC qv_OrganizationGroupAdd ' Sales Team ',NULL,%ORG%,%USER%")));
    QCOMPARE(Value(group, QStringLiteral("Success")), QStringLiteral("1"));
    const int sales = Key(group, QStringLiteral("GroupSys"));
    QVERIFY(sales > 0);
    // A second live group, needed later as the name a rename runs into and as the membership that
    // must survive the removal of the first.
    const int support = Key(a.Run(a.Fill(QStringLiteral("EXEC qv_OrganizationGroupAdd "
                                                        "'Support','Support',%ORG%,%USER%"))),
                            QStringLiteral("GroupSys"));
    QVERIFY(support > 0);
    rowset::Recordset found =
        a.Run(a.Fill(QStringLiteral("EXEC qv_OrganizationGroupCheckExists 'sales team',%ORG%")));
    QCOMPARE(Value(found, QStringLiteral("OrganizationGroupExists")), QStringLiteral("1"));
    QCOMPARE(Key(found, QStringLiteral("GroupSys")), sales);
    // Given its own key, the check passes over that row, so an editor can ask about a name it is
    // keeping. Nothing else matches, so the answer is 0 with GroupSys 0.
    rowset::Recordset own =
        a.Run(a.Fill(QStringLiteral("EXEC qv_OrganizationGroupCheckExists 'SALES TEAM',%ORG%,%G%"),
                     {{QStringLiteral("G"), sales}}));
    QCOMPARE(Value(own, QStringLiteral("OrganizationGroupExists")), QStringLiteral("0"));
    QCOMPARE(Value(own, QStringLiteral("GroupSys")), QStringLiteral("0"));

    rowset::Recordset location =
        a.Run(a.Fill(QStringLiteral("EXEC qv_OrganizationLocationAdd 'Dock 4',%ORG%,%USER%")));
    const int dock = Key(location, QStringLiteral("OrganizationLocationSys"));
    QVERIFY(dock > 0);
    // The procedure's name is written with a small l here, so the dispatcher has to take names in
    // any case. The blanks around the location's name are trimmed before the search.
    rowset::Recordset foundLocation =
        a.Run(a.Fill(QStringLiteral("EXEC qv_OrganizationlocationCheckExists ' dock 4 ',%ORG%")));
    QCOMPARE(Value(foundLocation, QStringLiteral("OrganizationLocationExists")),
             QStringLiteral("1"));
    QCOMPARE(Key(foundLocation, QStringLiteral("OrganizationLocationSys")), dock);

    // Renamed; a rename to another live name is refused.
    QCOMPARE(Value(a.Run(a.Fill(QStringLiteral("EXEC qv_OrganizationGroupModify "
                                               "%G%,'Sales',NULL,%ORG%,%USER%"),
                                {{QStringLiteral("G"), sales}})),
                   QStringLiteral("Success")),
             QStringLiteral("1"));
    // Differs from Support only by case, and that is enough for a refusal. The group keeps the
    // name Sales from the rename just before.
    QCOMPARE(Value(a.Run(a.Fill(QStringLiteral("EXEC qv_OrganizationGroupModify "
                                               "%G%,'support',NULL,%ORG%,%USER%"),
                                {{QStringLiteral("G"), sales}})),
                   QStringLiteral("Success")),
             QStringLiteral("0"));
    QCOMPARE(Value(a.Run(a.Fill(QStringLiteral("EXEC qv_OrganizationLocationModify "
                                               "%L%,'Dock Four',%ORG%,%USER%"),
                                {{QStringLiteral("L"), dock}})),
                   QStringLiteral("Success")),
             QStringLiteral("1"));
    // The lists confirm both outcomes: the accepted renames are stored, and the refused one left
    // Sales alone.
    QCOMPARE(ColumnValues(a.Run(a.Fill(QStringLiteral("EXEC qv_GetOrganizationGroups %ORG%"))),
                          QStringLiteral("Name")),
             (QStringList{QStringLiteral("Sales"), QStringLiteral("Support")}));
    QCOMPARE(ColumnValues(a.Run(a.Fill(QStringLiteral("EXEC qv_GetOrganizationLocations %ORG%"))),
                          QStringLiteral("LocationName")),
             QStringList{QStringLiteral("Dock Four")});

    // Ann belongs to both groups and works at the dock, and her history names the dock.
    for (int g : {sales, support})
        a.Exec(
            QStringLiteral("INSERT INTO group_members (group_sys, contact_sys, organization_sys) "
                           "VALUES (%1, %2, %ORG%)")
                .arg(g)
                .arg(a.ann.contactSys));
    a.Exec(
        QStringLiteral("UPDATE contacts SET organization_location_sys = %1 WHERE contact_sys = %2")
            .arg(dock)
            .arg(a.ann.contactSys));
    // The history names the dock too. Unlike the contact's present location it must outlast the
    // removal, so the two references are checked apart.
    a.Exec(QStringLiteral("INSERT INTO status_history (contact_sys, organization_sys, status_sys, "
                          "time_stamp, organization_location_sys) VALUES (%1, %ORG%, %2, "
                          "'2024-05-01 09:00:00', %3)")
               .arg(a.ann.contactSys)
               .arg(SeededStatus(a, a.org, 1))
               .arg(dock));

    // Removed: retired, memberships and contacts' locations dropped, the history keeps the key,
    // and the name is free again.
    QCOMPARE(Value(a.Run(a.Fill(QStringLiteral("EXEC qv_OrganizationGroupRemove %G%,%USER%"),
                                {{QStringLiteral("G"), sales}})),
                   QStringLiteral("Success")),
             QStringLiteral("1"));
    QCOMPARE(Value(a.Run(a.Fill(QStringLiteral("EXEC qv_OrganizationLocationRemove %L%,%USER%"),
                                {{QStringLiteral("L"), dock}})),
                   QStringLiteral("Success")),
             QStringLiteral("1"));
    QCOMPARE(ColumnValues(a.Run(a.Fill(QStringLiteral("EXEC qv_GetOrganizationGroups %ORG%"))),
                          QStringLiteral("Name")),
             QStringList{QStringLiteral("Support")});
    QCOMPARE(a.Run(a.Fill(QStringLiteral("EXEC qv_GetOrganizationLocations %ORG%"))).RecordCount(),
             0);
    // The membership of the removed group is gone, while the one in Support stands: only rows of
    // the group removed may be dropped.
    QCOMPARE(
        ColumnValues(a.Run(QStringLiteral("EXEC qv_GetContactGroups %1").arg(a.ann.contactSys)),
                     QStringLiteral("GroupSys")),
        QStringList{QString::number(support)});
    // Null and not 0: the contact has no location now, rather than one with a key that doesn't
    // exist.
    QVERIFY(a.Scalar(QStringLiteral("SELECT organization_location_sys FROM contacts "
                                    "WHERE contact_sys = %1")
                         .arg(a.ann.contactSys))
                .isNull());
    // The past keeps pointing at the retired row, which is why a removal can't delete it.
    QCOMPARE(a.Scalar(QStringLiteral("SELECT organization_location_sys FROM status_history "
                                     "WHERE contact_sys = %1")
                          .arg(a.ann.contactSys))
                 .toInt(),
             dock);
    QCOMPARE(
        Value(a.Run(a.Fill(QStringLiteral("EXEC qv_OrganizationGroupCheckExists 'Sales',%ORG%"))),
              QStringLiteral("OrganizationGroupExists")),
        QStringLiteral("0"));
    // The old name can be added again and gets a new key, so the two groups stay apart wherever
    // the old key is still stored.
    const int salesAgain =
        Key(a.Run(a.Fill(QStringLiteral("EXEC qv_OrganizationGroupAdd 'Sales',NULL,%ORG%,%USER%"))),
            QStringLiteral("GroupSys"));
    QVERIFY(salesAgain > 0 && salesAgain != sales);
    QVERIFY(Key(a.Run(a.Fill(
                    QStringLiteral("EXEC qv_OrganizationLocationAdd 'Dock Four',%ORG%,%USER%"))),
                QStringLiteral("OrganizationLocationSys")) > 0);

    // Retired ones are neither renamed nor removed again.
    for (const QString& statement :
         {QStringLiteral("EXEC qv_OrganizationGroupModify %G%,'Old Sales',NULL,%ORG%,%USER%"),
          QStringLiteral("EXEC qv_OrganizationGroupRemove %G%,%USER%"),
          QStringLiteral("EXEC qv_OrganizationLocationRemove %L%,%USER%")})
        QCOMPARE(Value(a.Run(a.Fill(statement,
                                    {{QStringLiteral("G"), sales}, {QStringLiteral("L"), dock}})),
                       QStringLiteral("Success")),
                 QStringLiteral("0"));
}

// Writes straight to the tables, past the procedures and their name checks. What is tested is the
// schema's own rule, which still holds when two adds pass the check at the same moment.
void OrganizationAdminTest::liveNamesAreUniqueInTheSchema()
{
    QV_FETCH_BACKEND(db);
    Admin a(db);
    // What a racing add would write after its check: the schema refuses a second live name in
    // any case, and allows it once the first is retired.
    for (const auto& [table, column] :
         {std::pair{QStringLiteral("organization_groups"), QStringLiteral("name")},
          std::pair{QStringLiteral("organization_locations"), QStringLiteral("location_name")},
          std::pair{QStringLiteral("statuses"), QStringLiteral("status")}}) {
        // A status also needs a type, so its insert gets one more column and value; for the two
        // other tables both texts are empty and the statement closes up.
        const QString extra =
            table == u"statuses" ? QStringLiteral(", status_type_sys") : QString();
        const QString values = table == u"statuses" ? QStringLiteral(", 2") : QString();
        // The first call to arg fills the three lowest markers and leaves %4 and %5, which become
        // the name and the extra value in the later calls. %ORG% isn't a numbered marker and waits
        // for Fill.
        const QString insert =
            QStringLiteral("INSERT INTO %1 (organization_sys, %2%3) VALUES (%ORG%, '%4'%5)")
                .arg(table, column, extra);
        a.Exec(insert.arg(QStringLiteral("Harbour Side"), values));
        bool refused = false;
        // The refusal arrives as a StorageError, not as an answer, so it is caught and noted here
        // and checked after the block.
        try {
            a.Exec(insert.arg(QStringLiteral("HARBOUR SIDE"), values));
        } catch (const StorageError&) {
            refused = true;
        }
        QVERIFY2(refused, qPrintable(table));
        // The WHERE uses the first spelling, the only one stored, since the second insert was
        // refused. Setting current_value to 0 takes the row out of the rule.
        a.Exec(QStringLiteral("UPDATE %1 SET current_value = 0 WHERE %2 = 'Harbour Side'")
                   .arg(table, column));
        // The same insert that failed before now has to go through: outside a try block, an
        // exception here fails the test.
        a.Exec(insert.arg(QStringLiteral("HARBOUR SIDE"), values));
    }
}

// Checks that an organisation has at most one row of hours for a day, however the row is sent, and
// that unusable times or days change nothing.
void OrganizationAdminTest::businessHoursOneRowPerDay()
{
    QV_FETCH_BACKEND(db);
    Admin a(db);
    // The first value picks the action: 1 adds, 2 changes, 3 deletes. Then come the row's key, 0
    // for an add, the organisation, the day and the two times. An add for Monday reads 1, 0, the
    // organisation, 1, '08:00', '17:00'.
    const QString send = QStringLiteral(
        "EXEC qv_InsertUpdateOrganizationOperationHours %1, %2, %ORG%, %3, '%4', '%5'");
    // Gives each row as day and span, such as "1 09:30-18:15", in the order answered, so a single
    // comparison covers the rows, their order and their number.
    const auto hours = [&] {
        const rowset::Recordset rows =
            a.Run(a.Fill(QStringLiteral("EXEC qv_GetOrganizationOperationHours %ORG%")));
        QStringList listed;
        for (int row = 0; row < rows.RecordCount(); ++row)
            listed << QStringLiteral("%1 %2-%3")
                          .arg(rows.FieldAt(row, rows.ColumnIndex(QStringLiteral("DaySys")))
                                   ->Value()
                                   .toString(),
                               rows.FieldAt(row, rows.ColumnIndex(QStringLiteral("startTime")))
                                   ->Value()
                                   .toString(),
                               rows.FieldAt(row, rows.ColumnIndex(QStringLiteral("endTime")))
                                   ->Value()
                                   .toString());
        return listed;
    };

    rowset::Recordset monday = a.Run(
        a.Fill(send.arg(1).arg(0).arg(1).arg(QStringLiteral("08:00"), QStringLiteral("17:00"))));
    const int key = Key(monday, QStringLiteral("OrganizationOperationHourSys"));
    QVERIFY(key > 0);
    // A second add for Monday updates its row.
    rowset::Recordset again = a.Run(
        a.Fill(send.arg(1).arg(0).arg(1).arg(QStringLiteral("9:30"), QStringLiteral("18:15"))));
    // The key is the one from the first add, although 0 was sent: the existing row of the day was
    // found and updated.
    QCOMPARE(Key(again, QStringLiteral("OrganizationOperationHourSys")), key);
    a.Run(a.Fill(send.arg(1).arg(0).arg(2).arg(QStringLiteral("07:00"), QStringLiteral("12:00"))));
    // The hour sent as 9:30 is listed as 09:30, so times are stored in a fixed form of two digits.
    // One row for Monday proves that the second add replaced the first.
    QCOMPARE(hours(),
             (QStringList{QStringLiteral("1 09:30-18:15"), QStringLiteral("2 07:00-12:00")}));

    // The change is sent with the key and the same day, 1, which must not count as a clash with
    // the row itself.
    QCOMPARE(Value(a.Run(a.Fill(send.arg(2).arg(key).arg(1).arg(QStringLiteral("10:00"),
                                                                QStringLiteral("16:00")))),
                   QStringLiteral("Success")),
             QStringLiteral("1"));
    // Refused: the end not after the start, a time that is none, a day that is none, another
    // day's row changed onto Monday.
    const QString before = a.Written();
    // An add for Tuesday with the hours it already has, made to learn the row's key. It is an
    // update with equal values, so the text taken just before still holds.
    const int tuesday = Key(a.Run(a.Fill(send.arg(1).arg(0).arg(2).arg(QStringLiteral("07:00"),
                                                                       QStringLiteral("12:00")))),
                            QStringLiteral("OrganizationOperationHourSys"));
    // Equal times fail as well as reversed ones. 24:00 and 8am aren't times, day 8 lies past the
    // week of 7, Tuesday's row would make a second Monday, and 4 is no action. Each is answered
    // with Success 0.
    for (const QString& refused :
         {send.arg(1).arg(0).arg(3).arg(QStringLiteral("12:00"), QStringLiteral("12:00")),
          send.arg(1).arg(0).arg(3).arg(QStringLiteral("17:00"), QStringLiteral("08:00")),
          send.arg(1).arg(0).arg(3).arg(QStringLiteral("24:00"), QStringLiteral("25:00")),
          send.arg(1).arg(0).arg(3).arg(QStringLiteral("8am"), QStringLiteral("5pm")),
          send.arg(1).arg(0).arg(8).arg(QStringLiteral("08:00"), QStringLiteral("17:00")),
          send.arg(2).arg(tuesday).arg(1).arg(QStringLiteral("08:00"), QStringLiteral("17:00")),
          send.arg(4).arg(key).arg(1).arg(QStringLiteral("08:00"), QStringLiteral("17:00"))})
        QCOMPARE(Value(a.Run(a.Fill(refused)), QStringLiteral("Success")), QStringLiteral("0"));
    QCOMPARE(a.Written(), before);

    // A delete sends what the editors show, empty times too.
    QCOMPARE(Value(a.Run(a.Fill(QStringLiteral("EXEC qv_InsertUpdateOrganizationOperationHours 3, "
                                               "%K%, %ORG%, 1, , ")
                                    .replace(QStringLiteral("%K%"), QString::number(key)))),
                   QStringLiteral("Success")),
             QStringLiteral("1"));
    // Only Tuesday is left, so the delete was carried out by key and its empty times didn't
    // matter.
    QCOMPARE(hours(), QStringList{QStringLiteral("2 07:00-12:00")});
}

// Saves the marquee several times and watches the stamp other clients poll. A stamp that stood
// still would leave them showing the old text, so each accepted save has to move it and a refused
// one must not.
void OrganizationAdminTest::marqueeMovesSettingsDateUpdated()
{
    QV_FETCH_BACKEND(db);
    Admin a(db);
    // Sent with named parameters. Only the text and the full-screen switch vary; the other values
    // are fixed so that they can be checked once at the end.
    const QString update = QStringLiteral(
        "EXEC qv_UpdateMarqueeSettings @OrganizationSys = %ORG%, @MarqueeText = '%1', "
        "@MarqueeFontSize = 14, @MarqueeFontColorCode = '00ff00', @MarqueeScrolling = 1, "
        "@MarqueeScrollRate = 7, @MarqueeFullScreenOnly = %2");
    // What another client's poll compares.
    const auto stamp = [&] {
        // Read with ann's session, not the administrator's: the change has to be visible to an
        // ordinary user of the organisation.
        return FirstValue(a.Run(a.Fill(QStringLiteral("EXEC qv_GetContactNotesUnread  %1, %2, 1, "
                                                      "%ORG%")
                                           .arg(a.ann.contactSys)
                                           .arg(a.ann.userSys)),
                                a.annToken),
                          QStringLiteral("SettingsDateUpdated"));
    };
    // The stamp before the first save, which serves as the lower bound for it.
    const QString never = stamp();

    QStringList seen{never};
    // The second save changes the text and the switch, the third nothing but the switch, so a
    // stamp that followed the text alone would fail there.
    for (const auto& [text, fullScreen] : {std::pair{QStringLiteral("Fire drill at 3"), 1},
                                           std::pair{QStringLiteral("Fire drill at 4"), 0},
                                           std::pair{QStringLiteral("Fire drill at 4"), 1}}) {
        QCOMPARE(Value(a.Run(a.Fill(update.arg(text).arg(fullScreen))), QStringLiteral("Success")),
                 QStringLiteral("1"));
        const QString now = stamp();
        // Saves within one second still move it on.
        QVERIFY2(now > seen.constLast(),
                 qPrintable(now + QStringLiteral(" after ") + seen.constLast()));
        seen << now;
        QCOMPARE(FirstValue(a.Run(a.Fill(QStringLiteral("EXEC qv_GetOrganizationSettings %ORG%"))),
                            QStringLiteral("MarqueeFullScreenOnly")),
                 QString::number(fullScreen));
    }
    const rowset::Recordset marquee =
        a.Run(a.Fill(QStringLiteral("EXEC qv_GetMarqueeSettings %ORG%")), a.annToken);
    QCOMPARE(Value(marquee, QStringLiteral("MarqueeText")), QStringLiteral("Fire drill at 4"));
    QCOMPARE(Value(marquee, QStringLiteral("MarqueeFontSize")), QStringLiteral("14"));
    // Sent as 00ff00 and answered as 00FF00: colours are stored in capitals.
    QCOMPARE(Value(marquee, QStringLiteral("MarqueeFontColorCode")), QStringLiteral("00FF00"));
    QCOMPARE(Value(marquee, QStringLiteral("MarqueeScrolling")), QStringLiteral("1"));
    QCOMPARE(Value(marquee, QStringLiteral("MarqueeScrollRate")), QStringLiteral("7"));
    QCOMPARE(Value(marquee, QStringLiteral("MarqueeFullScreenOnly")), QStringLiteral("1"));

    // Out of the window's ranges: refused, the stamp stands.
    for (const QString& bad : {QStringLiteral("@MarqueeFontSize = 14,@MarqueeFontSize = 7,"),
                               QStringLiteral("@MarqueeFontSize = 14,@MarqueeFontSize = 91,"),
                               QStringLiteral("@MarqueeScrollRate = 7,@MarqueeScrollRate = 0,"),
                               QStringLiteral("'00ff00','0F0',")}) {
        const QStringList parts = bad.split(u',');
        QString statement = a.Fill(update.arg(QStringLiteral("x")).arg(0));
        statement.replace(parts[0], parts[1]);
        QCOMPARE(Value(a.Run(statement), QStringLiteral("Success")), QStringLiteral("0"));
    }
    // Equal to the stamp of the last accepted save, so none of the refused calls moved it.
    QCOMPARE(stamp(), seen.constLast());
}

// Sends plain UPDATE statements, which the server answers like a procedure with Success. They
// touch the columns they name and no others, and a bad value refuses the whole statement.
void OrganizationAdminTest::organizationSettingsSwitches()
{
    QV_FETCH_BACKEND(db);
    Admin a(db);
    const auto setting = [&](const QString& column) {
        return FirstValue(a.Run(a.Fill(QStringLiteral("EXEC qv_GetOrganizationSettings %ORG%"))),
                          column);
    };
    // On from the start. This makes the 0 read after the update a proof of the write, not of a
    // default.
    QCOMPARE(setting(QStringLiteral("ShowGuestLogTab")), QStringLiteral("1"));

    // Only the switches named change; the address is one or nothing.
    QCOMPARE(Value(a.Run(a.Fill(QStringLiteral("UPDATE OrganizationSettings SET ChatDisabled = 1, "
                                               "ShowGuestLogTab = 0, SearchAllOrganizations = 1, "
                                               "SupportToEmail = 'help@harbour.example' "
                                               "WHERE OrganizationSys = %ORG%"))),
                   QStringLiteral("Success")),
             QStringLiteral("1"));
    QCOMPARE(setting(QStringLiteral("ChatDisabled")), QStringLiteral("1"));
    QCOMPARE(setting(QStringLiteral("ShowGuestLogTab")), QStringLiteral("0"));
    QCOMPARE(setting(QStringLiteral("SearchAllOrganizations")), QStringLiteral("1"));
    // Not named in the update, so it has to keep its 0 while its neighbours change.
    QCOMPARE(setting(QStringLiteral("EncryptChat")), QStringLiteral("0"));
    QCOMPARE(setting(QStringLiteral("SupportToEmail")), QStringLiteral("help@harbour.example"));
    QCOMPARE(
        Value(a.Run(a.Fill(QStringLiteral("UPDATE OrganizationSettings SET SupportToEmail = '' "
                                          "WHERE OrganizationSys = %ORG%"))),
              QStringLiteral("Success")),
        QStringLiteral("1"));
    // An empty address is allowed and clears the field.
    QCOMPARE(setting(QStringLiteral("SupportToEmail")), QString());

    // At this point ChatDisabled is 1, and each statement below would also set it to 0.
    const QString before = a.Written();
    // No domain, a domain without a dot, a blank before the at sign, and two addresses in one. The
    // switch in the same statement is valid, but it must not be written when the address is
    // refused.
    for (const QString& address : {QStringLiteral("help"), QStringLiteral("help@harbour"),
                                   QStringLiteral("a b@harbour.example"),
                                   QStringLiteral("help@harbour.example, x@y.example")})
        QCOMPARE(Value(a.Run(a.Fill(QStringLiteral("UPDATE OrganizationSettings SET "
                                                   "ChatDisabled = 0, SupportToEmail = '%1' "
                                                   "WHERE OrganizationSys = %ORG%")
                                        .arg(address))),
                       QStringLiteral("Success")),
                 QStringLiteral("0"));
    QCOMPARE(a.Written(), before);
}

// The fixture is built as hosted here, where organisations share a server with strangers. Settings
// accepted on an intranet in the test above are refused to the same administrator.
void OrganizationAdminTest::hostedRefusesWhatReachesOtherOrganisations()
{
    QV_FETCH_BACKEND(db);
    Admin a(db, true);
    const QString set =
        QStringLiteral("UPDATE OrganizationSettings SET %1 WHERE OrganizationSys = %ORG%");
    const QString before = a.Written();
    // The second entry puts a permitted switch in front of a forbidden one. Were the columns
    // written one by one, ChatDisabled would be changed before the refusal; the comparison below
    // would show it.
    for (const QString& refused :
         {QStringLiteral("SearchAllOrganizations = 1"),
          QStringLiteral("ChatDisabled = 1, HideOrganizationFromReports = 0"),
          QStringLiteral("HideOrganizationFromSearch = 1"),
          QStringLiteral("SupportToEmail = 'help@harbour.example'")})
        QCOMPARE(Value(a.Run(a.Fill(set.arg(refused))), QStringLiteral("Success")),
                 QStringLiteral("0"));
    QCOMPARE(a.Written(), before);
    // The same switch on its own passes, so it was the company it kept that got it refused above.
    // It comes after the comparison because it does write.
    QCOMPARE(Value(a.Run(a.Fill(set.arg(QStringLiteral("ChatDisabled = 1")))),
                   QStringLiteral("Success")),
             QStringLiteral("1"));
}

// An organisation gets its colours when its list is first read, not when it is made. The test
// reads twice, counts the rows in the table and then reads as another organisation.
void OrganizationAdminTest::paletteOfANewOrganisation()
{
    QV_FETCH_BACKEND(db);
    Admin a(db);
    const int fresh = SeedOrganization(db.Db(), QStringLiteral("Newcomer"));
    // The new organisation needs a user of its own, as the list is answered only to a session that
    // belongs to it.
    SeedUser(db.Db(), fresh, QStringLiteral("nina"), QStringLiteral("pw-nina"));
    const QString nina = a.server.SignIn(QStringLiteral("nina"), QStringLiteral("pw-nina"));
    const QString list = QStringLiteral("EXEC sp_GetColorList %1").arg(fresh);

    const rowset::Recordset first = a.Run(list, nina);
    QCOMPARE(first.RecordCount(), 20);
    QCOMPARE(
        ColumnValues(first, QStringLiteral("ColorCode")).mid(0, 5),
        (QStringList{QStringLiteral("FFFFFF"), QStringLiteral("C0C0C0"), QStringLiteral("808080"),
                     QStringLiteral("000000"), QStringLiteral("FF0000")}));
    const QStringList names = ColumnValues(first, QStringLiteral("ColorName"));
    // Names and codes are two columns of the same rows, so the position of Navy in one gives its
    // code in the other.
    QCOMPARE(ColumnValues(first, QStringLiteral("ColorCode")).at(names.indexOf(u"Navy")),
             QStringLiteral("000080"));
    // Read again: the same list, not a second copy.
    QCOMPARE(ColumnValues(a.Run(list, nina), QStringLiteral("ColorName")), names);
    // Counts the whole table, for all organisations. Three exist by now, but only the new one has
    // asked for its list, so there are 20 rows and not 60, nor 40 after the second read.
    QCOMPARE(a.Scalar(QStringLiteral("SELECT COUNT(*) FROM organization_colors")).toInt(), 20);
    // An organisation's list is its own: another's key is refused.
    QCOMPARE(a.Run(list, a.annToken).RecordCount(), 0);
    // Ann's own organisation gets its 20 on this first read, so the empty answer just before was
    // about the key and not about her session.
    QCOMPARE(a.Run(a.Fill(QStringLiteral("EXEC sp_GetColorList %ORG%")), a.annToken).RecordCount(),
             20);
}

// Each organisation has a generation number in the database object that has to rise with a write
// that others may need to see. One write of each kind is tried: a status, a setting, a group and
// the marquee.
void OrganizationAdminTest::writesMoveTheBoardsGeneration()
{
    QV_FETCH_BACKEND(db);
    Admin a(db);
    const int out = SeededStatus(a, a.org, 2);
    for (const QString& write :
         {QStringLiteral("EXEC qv_InsertUpdateStatuses '%K%', 'Gone Home', 2, %ORG%, 0, NULL, "
                         "'FF0000', NULL, NULL, 0, NULL, 1, 0, 1, 'FFFFFF', 0"),
          QStringLiteral("UPDATE OrganizationSettings SET ShowLocation = 1 "
                         "WHERE OrganizationSys = %ORG%"),
          QStringLiteral("EXEC qv_OrganizationGroupAdd 'Night Shift',NULL,%ORG%,%USER%"),
          QStringLiteral("EXEC qv_UpdateMarqueeSettings @OrganizationSys = %ORG%, "
                         "@MarqueeText = 'Hello', @MarqueeFontSize = 12, "
                         "@MarqueeFontColorCode = '000000', @MarqueeScrolling = 0, "
                         "@MarqueeScrollRate = 5, @MarqueeFullScreenOnly = 0")}) {
        // Read anew before each write, so that a rise caused by an earlier statement can't stand
        // in for this one.
        const quint64 before = db.database().Generation(a.org);
        // %K% occurs in the first statement only; for the others the key finds nothing to replace.
        // Success is checked first, as a refused write would explain a number that stood still.
        QCOMPARE(
            Value(a.Run(a.Fill(write, {{QStringLiteral("K"), out}})), QStringLiteral("Success")),
            QStringLiteral("1"));
        // Any rise will do. The step isn't fixed, so a write may move the number more than once.
        QVERIFY2(db.database().Generation(a.org) > before, qPrintable(write));
    }
}

// One row for each refusal on each backend. Three kinds are mixed: a caller without the right, a
// key from another organisation, and an administrator sending values that can't be accepted.
void OrganizationAdminTest::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("column");
    // %OUT% the first organisation's Out status, %OTHER% the second organisation, %OTHERSTATUS%,
    // %OTHERGROUP%, %OTHERLOCATION%, %OTHERHOURS% its records.
    struct Case {
        const char* name;
        // Either ann or the administrator; the test treats any text other than "ann" as the
        // administrator.
        const char* caller;
        const char* statement;
        // The column that must answer 0: Success, or the new key where an add has no other sign of
        // failure. Left empty, it means that the statement isn't recognised at all and no rowset
        // comes back.
        const char* column;
    };
    // Texts with markers, filled in by the test. The taken names work because the test adds a
    // group Sales and a location Office beforehand. The statements on %OUT% by the administrator
    // rely on it being the only status of type 2, so the seed must not gain another.
    const Case cases[] = {
        {"status by a non-administrator", "ann",
         "EXEC qv_InsertUpdateStatuses NULL, 'Lunch', 3, %ORG%, 1, NULL, '00FF00', NULL, NULL, 1, "
         "5400, 1, 1, 1, 'FF0000', 0",
         "Success"},
        {"status delete by a non-administrator", "ann",
         "EXEC qv_InsertUpdateStatuses '%OUT%', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1",
         "Success"},
        {"group by a non-administrator", "ann",
         "EXEC qv_OrganizationGroupAdd 'Sales',NULL,%ORG%,%ANNUSER%", "GroupSys"},
        {"location by a non-administrator", "ann",
         "EXEC qv_OrganizationLocationAdd 'Dock',%ORG%,%ANNUSER%", "OrganizationLocationSys"},
        {"hours by a non-administrator", "ann",
         "EXEC qv_InsertUpdateOrganizationOperationHours 1, 0, %ORG%, 1, '08:00', '17:00'",
         "Success"},
        {"marquee by a non-administrator", "ann",
         "EXEC qv_UpdateMarqueeSettings @OrganizationSys = %ORG%, @MarqueeText = 'x', "
         "@MarqueeFontSize = 12, @MarqueeFontColorCode = '000000', @MarqueeScrolling = 0, "
         "@MarqueeScrollRate = 5, @MarqueeFullScreenOnly = 0",
         "Success"},
        {"settings by a non-administrator", "ann",
         "UPDATE OrganizationSettings SET ChatDisabled = 1 WHERE OrganizationSys = %ORG%",
         "Success"},
        {"another organisation's status", "admin",
         "EXEC qv_InsertUpdateStatuses '%OTHERSTATUS%', 'Mine', 2, %ORG%, 0, NULL, 'FF0000', "
         "NULL, NULL, 0, NULL, 1, 0, 1, 'FFFFFF', 0",
         "Success"},
        {"another organisation's status deleted", "admin",
         "EXEC qv_InsertUpdateStatuses '%OTHERSTATUS%', NULL, NULL, NULL, NULL, NULL, NULL, "
         "NULL, 1",
         "Success"},
        {"a status in another organisation", "admin",
         "EXEC qv_InsertUpdateStatuses NULL, 'Lunch', 3, %OTHER%, 1, NULL, '00FF00', NULL, NULL, "
         "1, 5400, 1, 1, 1, 'FF0000', 0",
         "Success"},
        {"another organisation's group renamed", "admin",
         "EXEC qv_OrganizationGroupModify %OTHERGROUP%,'Mine',NULL,%ORG%,%USER%", "Success"},
        {"another organisation's group removed", "admin",
         "EXEC qv_OrganizationGroupRemove %OTHERGROUP%,%USER%", "Success"},
        {"another organisation's location removed", "admin",
         "EXEC qv_OrganizationLocationRemove %OTHERLOCATION%,%USER%", "Success"},
        {"a group in another organisation", "admin",
         "EXEC qv_OrganizationGroupAdd 'Sales',NULL,%OTHER%,%USER%", "GroupSys"},
        {"another organisation's hours changed", "admin",
         "EXEC qv_InsertUpdateOrganizationOperationHours 2, %OTHERHOURS%, %ORG%, 1, '08:00', "
         "'17:00'",
         "Success"},
        {"another organisation's hours deleted", "admin",
         "EXEC qv_InsertUpdateOrganizationOperationHours 3, %OTHERHOURS%, %ORG%, 1, '08:00', "
         "'17:00'",
         "Success"},
        {"another organisation's marquee", "admin",
         "EXEC qv_UpdateMarqueeSettings @OrganizationSys = %OTHER%, @MarqueeText = 'x', "
         "@MarqueeFontSize = 12, @MarqueeFontColorCode = '000000', @MarqueeScrolling = 0, "
         "@MarqueeScrollRate = 5, @MarqueeFullScreenOnly = 0",
         "Success"},
        {"another organisation's settings", "admin",
         "UPDATE OrganizationSettings SET ChatDisabled = 1 WHERE OrganizationSys = %OTHER%",
         "Success"},
        // Refused before any procedure runs: no column is answered.
        {"a setting not on the list", "admin",
         "UPDATE OrganizationSettings SET CurrentValue = 0 WHERE OrganizationSys = %ORG%", ""},
        {"blank status name", "admin",
         "EXEC qv_InsertUpdateStatuses NULL, '  ', 3, %ORG%, 1, NULL, '00FF00', NULL, NULL, 1, "
         "5400, 1, 1, 1, 'FF0000', 0",
         "Success"},
        {"blank group name", "admin", "EXEC qv_OrganizationGroupAdd ' ',NULL,%ORG%,%USER%",
         "GroupSys"},
        {"blank location name", "admin", "EXEC qv_OrganizationLocationAdd '',%ORG%,%USER%",
         "OrganizationLocationSys"},
        {"blank group rename", "admin",
         "EXEC qv_OrganizationGroupModify %GROUP%,' ',NULL,%ORG%,%USER%", "Success"},
        {"blank location rename", "admin",
         "EXEC qv_OrganizationLocationModify %LOCATION%,'',%ORG%,%USER%", "Success"},
        {"taken group name", "admin", "EXEC qv_OrganizationGroupAdd 'SALES',NULL,%ORG%,%USER%",
         "GroupSys"},
        {"taken location name", "admin", "EXEC qv_OrganizationLocationAdd ' office ',%ORG%,%USER%",
         "OrganizationLocationSys"},
        {"status colour that is none", "admin",
         "EXEC qv_InsertUpdateStatuses NULL, 'Lunch', 3, %ORG%, 1, NULL, 'GREEN', NULL, NULL, 1, "
         "5400, 1, 1, 1, 'FF0000', 0",
         "Success"},
        {"status of a type that is none", "admin",
         "EXEC qv_InsertUpdateStatuses NULL, 'Lunch', 99, %ORG%, 1, NULL, '00FF00', NULL, NULL, "
         "1, 5400, 1, 1, 1, 'FF0000', 0",
         "Success"},
        {"the last status of its type deleted", "admin",
         "EXEC qv_InsertUpdateStatuses '%OUT%', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1",
         "Success"},
        {"the last status of its type given another", "admin",
         "EXEC qv_InsertUpdateStatuses '%OUT%', 'Status 2', 3, %ORG%, 0, NULL, 'FF0000', NULL, "
         "NULL, 0, NULL, 1, 0, 1, 'FFFFFF', 0",
         "Success"},
        {"status delete without a key", "admin",
         "EXEC qv_InsertUpdateStatuses NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1",
         "Success"},
    };
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        for (const Case& c : cases)
            QTest::addRow("%s: %s", qPrintable(backend), c.name)
                << backend << QString::fromLatin1(c.caller) << QString::fromLatin1(c.statement)
                << QString::fromLatin1(c.column);
    }
}

// Every case runs against the same prepared records, and the outcome is judged by three things:
// its kind, the 0 in the named column, and the tables being unchanged.
void OrganizationAdminTest::refusalsWriteNothing()
{
    QV_FETCH_BACKEND(db);
    QFETCH(QString, caller);
    QFETCH(QString, statement);
    QFETCH(QString, column);
    Admin a(db);
    // Binds the organisation by name and returns the new key, so the statements below need a
    // marker :o and a RETURNING clause.
    const auto insert = [&](const QString& sql, int org) {
        return Sql(db.Db(), sql).Bind(QStringLiteral("o"), org).Scalar().toInt();
    };
    // All keys are made for each case, though a statement uses few of them. The inserts are more
    // than a supply of keys: the group Sales and the location Office are the names the taken-name
    // cases collide with.
    const QHash<QString, int> keys = {
        {QStringLiteral("OUT"), SeededStatus(a, a.org, 2)},
        {QStringLiteral("OTHER"), a.otherOrg},
        {QStringLiteral("OTHERSTATUS"), SeededStatus(a, a.otherOrg, 2)},
        {QStringLiteral("ANNUSER"), a.ann.userSys},
        {QStringLiteral("GROUP"),
         insert(QStringLiteral("INSERT INTO organization_groups (organization_sys, name) VALUES "
                               "(:o, 'Sales') RETURNING group_sys"),
                a.org)},
        {QStringLiteral("LOCATION"),
         insert(QStringLiteral("INSERT INTO organization_locations (organization_sys, "
                               "location_name) VALUES (:o, 'Office') "
                               "RETURNING organization_location_sys"),
                a.org)},
        {QStringLiteral("OTHERGROUP"),
         insert(QStringLiteral("INSERT INTO organization_groups (organization_sys, name) VALUES "
                               "(:o, 'Rivals') RETURNING group_sys"),
                a.otherOrg)},
        {QStringLiteral("OTHERLOCATION"),
         insert(QStringLiteral("INSERT INTO organization_locations (organization_sys, "
                               "location_name) VALUES (:o, 'Far') "
                               "RETURNING organization_location_sys"),
                a.otherOrg)},
        {QStringLiteral("OTHERHOURS"),
         insert(QStringLiteral("INSERT INTO organization_operation_hours (organization_sys, "
                               "day_sys, start_time, end_time) VALUES (:o, 1, '08:00', '17:00') "
                               "RETURNING organization_operation_hour_sys"),
                a.otherOrg)},
    };
    // Taken after the inserts above, or their rows would count as a change made by the refused
    // call.
    const QString before = a.Written();
    // Called directly and not through Run, because the kind of the outcome is needed, which Run
    // doesn't hand on, and an unrecognised statement is a wanted result here.
    const Outcome outcome =
        a.server.Call(a.Fill(statement, keys), caller == u"ann" ? a.annToken : a.adminToken);
    if (column.isEmpty()) {
        // The statement never became a call, so there are no columns to look at.
        QCOMPARE(outcome.kind, Outcome::Kind::Unparsable);
    } else {
        QCOMPARE(outcome.kind, Outcome::Kind::Rowset);
        QCOMPARE(FirstValue(outcome.rowset, column), QStringLiteral("0"));
    }
    // None of the status cases fails over a name that is taken, so StatusExists must stay 0. A 1
    // here would tell the client of a clash that isn't there.
    if (column == u"Success" && statement.contains(u"qv_InsertUpdateStatuses"))
        QCOMPARE(FirstValue(outcome.rowset, QStringLiteral("StatusExists")), QStringLiteral("0"));
    QCOMPARE(a.Written(), before);
}

// The class is declared in a header shared by several sources, but a program has one main
// function, so this line belongs in just one of them.
QTEST_GUILESS_MAIN(OrganizationAdminTest)
