#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class QVContact;
class QVUser;

// The destinations of the user import, how source headings are matched to them, and where
// each value goes in the preview and in the records.
namespace importcolumns
{

// One destination: its key (the name without blanks, in lower case), its name as the matching
// grid shows it, its column and heading in the preview grid.
struct Destination {
    QString key;
    QString name;
    int previewColumn;
    QString heading;
};

// The 20 destinations in the order of the matching grid.
const QVector<Destination>& Destinations();
// The destination that a Destination text names (blanks and case ignored); nullptr for none.
const Destination* Named(const QString& destinationText);
// The preview columns that hold the five required values: user name, password, first name,
// last name, e-mail address.
constexpr int kRequiredPreviewColumns = 5;

// A heading or destination as the pre-matching compares them: blanks and "*" removed.
QString MatchText(const QString& text);
// The position of the entry pre-selected for a destination: the first entry whose match text
// equals the destination's, without regard to case; 0 when none does. Entry 0 is "[Ignore]".
int PreMatch(const QStringList& entries, const QString& destinationText);

// The letters of source column k, 1 to 52: "A" to "Z", then "AA" to "AZ"; empty beyond.
QString ColumnLetters(int k);
// The last source column that the header reading offers.
constexpr int kMaxSourceColumns = 52;

// Stores a value in the record field of the destination.
void Store(const Destination& destination, const QString& value, QVUser& user, QVContact& contact);

} // namespace importcolumns
