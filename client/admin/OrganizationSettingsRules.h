#pragma once

#include <QList>
#include <QString>

// The organisation-wide switches of the Company Settings tab: which rows the check-list
// shows, the partner rules a tick brings along, and the statement that writes the changes.
namespace admin
{

struct OrganizationSettingRow {
    // When the row is shown.
    enum Shown { Always, Intranet, IntranetWithColumn, WithColumn };

    const char* column;
    const char* caption;
    const char* description;
    Shown shown;
};

// The rows in the order the tab adds them (the list sorts them by caption afterwards).
const QList<OrganizationSettingRow>& OrganizationSettingRows();

// Whether a row is shown, given the installation and whether the server's answer holds its
// column.
bool SettingRowShown(const OrganizationSettingRow& row, bool intranet, bool columnInAnswer);

// A switch that a rule sets: the row whose cargo is the column takes the state.
struct SettingChange {
    QString column;
    qint16 state;
    bool operator==(const SettingChange& other) const
    {
        return column == other.column && state == other.state;
    }
};

// The further changes, in the order they apply, when the row of a column takes a state.
// Cargo texts are compared exactly.
QList<SettingChange> SettingsRuleChanges(const QString& column, qint16 state);

// One row of the check-list as the save reads it.
struct SettingState {
    QString column;
    qint32 loaded;
    qint16 state;
};

// The UPDATE of the rows whose state differs from the loaded value (rows without a column
// are never written) and of the support address when its trimmed text differs from the
// loaded one; the empty text when nothing changed. The address literal is supplied already
// quoted.
QString SettingsUpdateStatement(const QList<SettingState>& rows, bool addressChanged,
                                const QString& addressLiteral, qint32 organizationSys);

} // namespace admin
