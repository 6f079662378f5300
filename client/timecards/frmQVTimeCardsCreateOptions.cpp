// The Create Time Cards window's rule options: their reactions and their registry values.

#include "ErrorFrame.h"
#include "ExportOptionsGroup.h"
#include "QVDatePicker.h"
#include "TimeCardOptions.h"
#include "frmQVTimeCardsCreate.h"

#include <QCheckBox>
#include <QLineEdit>

namespace
{

// The form of a check box's state: 0 clear, 1 ticked, 2 greyed.
Qt::CheckState CheckState(int state)
{
    // Every number other than 1 and 2 gives a clear box.
    return state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

// The reverse of CheckState. The reactions compare the result with 1, so a greyed box does not
// count as ticked there.
int StateOf(const QCheckBox* box)
{
    return box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
}

} // namespace

// Qt raises stateChanged only on a real change. Setting a box to the state it already has runs no
// reaction, which is harmless because each number box was last set to match its check box.
void frmQVTimeCardsCreate::SetRuleBox(QCheckBox* box, int state)
{
    box->setCheckState(CheckState(state));
}

// Daily and weekly rules exclude each other within a group. Ticking chkOTDaily while chkOTWeekly
// is ticked enables the daily hours and clears the weekly box; that runs chkOTWeekly_Click, which
// disables the weekly hours and goes no further, as its box is now clear. Both boxes may be clear
// at once.
void frmQVTimeCardsCreate::DailyWeeklyClicked(QCheckBox* box, QLineEdit* hours, QCheckBox* twin)
{
    const bool ticked = StateOf(box) == 1;
    hours->setEnabled(ticked);
    if (ticked && twin->isChecked())
        twin->setChecked(false);
}

// The same weekend day cannot be both overtime and doubletime, so the other group's box for that
// day is cleared.
void frmQVTimeCardsCreate::WeekendClicked(QCheckBox* twin)
{
    if (!twin->isChecked() || m_weekendHandling)
        return;
    // Clearing the twin runs its reaction at once, with the roles exchanged. If chkOTSaturday was
    // just ticked, the reaction of chkDTSaturday would find it ticked and clear it again; the flag
    // makes that inner call return first.
    m_weekendHandling = true;
    twin->setChecked(false);
    m_weekendHandling = false;
}

void frmQVTimeCardsCreate::chkRound_Click()
{
    txtRoundTime->setEnabled(StateOf(chkRound) == 1);
}

void frmQVTimeCardsCreate::chkOTDaily_Click()
{
    DailyWeeklyClicked(chkOTDaily, txtOTDailyHours, chkOTWeekly);
}

void frmQVTimeCardsCreate::chkOTWeekly_Click()
{
    DailyWeeklyClicked(chkOTWeekly, txtOTWeeklyHours, chkOTDaily);
}

void frmQVTimeCardsCreate::chkDTDaily_Click()
{
    DailyWeeklyClicked(chkDTDaily, txtDTDailyHours, chkDTWeekly);
}

void frmQVTimeCardsCreate::chkDTWeekly_Click()
{
    DailyWeeklyClicked(chkDTWeekly, txtDTWeeklyHours, chkDTDaily);
}

void frmQVTimeCardsCreate::chkOTSaturday_Click()
{
    WeekendClicked(chkDTSaturday);
}

void frmQVTimeCardsCreate::chkOTSunday_Click()
{
    WeekendClicked(chkDTSunday);
}

void frmQVTimeCardsCreate::chkDTSaturday_Click()
{
    WeekendClicked(chkOTSaturday);
}

void frmQVTimeCardsCreate::chkDTSunday_Click()
{
    WeekendClicked(chkOTSunday);
}

// Reads the stored options into the controls. A value that is not stored leaves its control as it
// was. Boxes are set through their reactions, so if contradictory values are stored, the one read
// later wins: with Sunday stored as ticked in both groups, the doubletime box stays ticked.
void frmQVTimeCardsCreate::LoadTCSettings()
{
    namespace o = timecardoptions;
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsCreate:LoadTCSettings"));
    const auto run = [&frame](const std::function<void()>& step) { return frame.Step(step); };

    for (const auto& [name, picker] :
         {std::pair{o::LastStartDate, datStart}, std::pair{o::LastEndDate, datEnd}}) {
        // The results of the two date steps are not tested. Without a usable date the picker keeps
        // the default from Form_Load, which compares the end date afterwards. The copies in the
        // capture are needed because C++17 lambdas cannot capture structured bindings.
        run([&, name = name, picker = picker] {
            if (const std::optional<QDate> date = o::DateValue(o::Stored(name)))
                picker->SetValue(QDateTime(*date, QTime(0, 0), Qt::UTC));
        });
    }
    const auto box = [&](const char* name, QCheckBox* target) {
        return run([&] {
            const QString text = o::Stored(name);
            if (text.isEmpty())
                return;
            const std::optional<int> state = o::CheckValue(text);
            // Text that is present but gives no state is an error, unlike empty text; the throw
            // fails this step and so ends the chain of reads.
            if (!state)
                throw QVError(6, QStringLiteral("Overflow"));
            SetRuleBox(target, *state);
        });
    };
    const auto text = [&](const char* name, QLineEdit* target) {
        return run([&] {
            const QString stored = o::Stored(name);
            if (!stored.isEmpty())
                target->setText(stored);
        });
    };
    // The steps are chained with || here and && below, so the first failure skips all later reads.
    if (!box(o::Round, chkRound) || !text(o::RoundTime, txtRoundTime))
        return;
    // The group runs its own reads through the same frame. It returns nothing that is used here,
    // so Ended() tells whether one of them failed.
    fmeExportOptions->LoadStored(run);
    if (frame.Ended())
        return;
    (void)(box(o::OTDaily, chkOTDaily) && text(o::OTDailyHours, txtOTDailyHours) &&
           box(o::OTWeekly, chkOTWeekly) && text(o::OTWeeklyHours, txtOTWeeklyHours) &&
           box(o::OTSunday, chkOTSunday) && box(o::OTSaturday, chkOTSaturday) &&
           box(o::DTDaily, chkDTDaily) && text(o::DTDailyHours, txtDTDailyHours) &&
           box(o::DTWeekly, chkDTWeekly) && text(o::DTWeeklyHours, txtDTWeeklyHours) &&
           box(o::DTSunday, chkDTSunday) && box(o::DTSaturday, chkDTSaturday));
}

// Writes the options that LoadTCSettings reads, so a new option must be added to both. The first
// failed write stops the rest, and values already written stay.
void frmQVTimeCardsCreate::SaveTCSettings()
{
    namespace o = timecardoptions;
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsCreate:SaveTCSettings"));
    const auto run = [&frame](const std::function<void()>& step) { return frame.Step(step); };
    const auto save = [&](const char* name, const QString& value) {
        return run([&] { o::Store(name, value); });
    };
    // The state goes through StateOf and not isChecked(), which would report a greyed box as
    // ticked.
    const auto check = [](const QCheckBox* box) { return o::CheckText(StateOf(box)); };
    // The text of a number box is saved even while its check box is clear, so the user's last
    // figure is there when the rule is ticked again.
    if (!(save(o::LastStartDate, o::DateText(datStart->date())) &&
          save(o::LastEndDate, o::DateText(datEnd->date())) && save(o::Round, check(chkRound)) &&
          save(o::RoundTime, txtRoundTime->text())))
        return;
    fmeExportOptions->SaveStored(run);
    if (frame.Ended())
        return;
    (void)(save(o::OTDaily, check(chkOTDaily)) && save(o::OTDailyHours, txtOTDailyHours->text()) &&
           save(o::OTWeekly, check(chkOTWeekly)) &&
           save(o::OTWeeklyHours, txtOTWeeklyHours->text()) &&
           save(o::OTSaturday, check(chkOTSaturday)) && save(o::OTSunday, check(chkOTSunday)) &&
           save(o::DTDaily, check(chkDTDaily)) && save(o::DTDailyHours, txtDTDailyHours->text()) &&
           save(o::DTWeekly, check(chkDTWeekly)) &&
           save(o::DTWeeklyHours, txtDTWeeklyHours->text()) &&
           save(o::DTSaturday, check(chkDTSaturday)) && save(o::DTSunday, check(chkDTSunday)));
}
