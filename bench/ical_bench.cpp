// Listing a week of, and pushing one appointment into, a calendar of 10,000 events, and one of a
// few long weekday series. Target: the week listing under 300 ms, steadily.
#include "CpuControl.h"
#include "IcsCalendar.h"
#include "IcsLimits.h"
#include "LocalZone.h"
#include "MailCalendar.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>

namespace
{

const QDateTime kWeek(QDate(2026, 3, 2), QTime(0, 0));

// The calendar text as a file of dir; its path.
QString Written(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString file = dir.filePath(name);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        qFatal("%s could not be written", qPrintable(file));
    return file;
}

// 2,000 weekly series started a year before the week and 8,000 single events over two years.
QString MakeCalendar(const QTemporaryDir& dir)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
    for (int i = 0; i < 10000; ++i) {
        const bool series = i < 2000;
        const QDateTime start = series ? kWeek.addDays(-365 + i % 7).addSecs(3600 * (8 + i % 9))
                                       : kWeek.addDays(-365 + i % 730).addSecs(60 * (i % 600));
        const QByteArray stamp =
            start.toUTC().toString(QStringLiteral("yyyyMMddTHHmmssZ")).toUtf8();
        const QByteArray end =
            start.addSecs(3600).toUTC().toString(QStringLiteral("yyyyMMddTHHmmssZ")).toUtf8();
        text += "BEGIN:VEVENT\r\nUID:event-" + QByteArray::number(i) +
                "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + stamp + "\r\nDTEND:" + end +
                "\r\nSUMMARY:Event " + QByteArray::number(i) + "\r\n";
        if (series)
            text += "RRULE:FREQ=WEEKLY\r\n";
        text += "END:VEVENT\r\n";
    }
    text += "END:VCALENDAR\r\n";
    return Written(dir, QStringLiteral("big.ics"), text);
}

void WeekListing(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = MakeCalendar(dir);
    qsizetype count = 0;
    for (auto _ : state) {
        const mailclient::Listing listing =
            mailclient::ListEvents(file, kWeek, kWeek.addDays(7), true, QStringLiteral("me@x"));
        count = listing.events.size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["events"] = double(count);
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(WeekListing)->Unit(benchmark::kMillisecond);

// Target: under 200 ms for either client, near the 82-89 ms a push took while it wrote the file
// whole; a push reads the whole file, so it may grow with the file but no more than its reading.
void OnePush(benchmark::State& state)
{
    QTemporaryDir dir;
    mailclient::SetCalendarFile(MakeCalendar(dir));
    const mailclient::Client client =
        state.range(0) == 0 ? mailclient::Client::Outlook : mailclient::Client::GroupWise;
    QString id = QStringLiteral("event-5000");
    for (auto _ : state) {
        const mailclient::PushResult result = mailclient::Push(
            client, {kWeek.addSecs(36000), kWeek.addSecs(39600), QStringLiteral("Out"), {}, id},
            false);
        id = result.id;
    }
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(OnePush)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A small file of rules that never match, counting as many steps as a reading may take, beside a
// weekly series: its listing and a push naming an occurrence of the series, each of which
// works the rules out afresh. Target: within the week listing's and the push's targets.
QString MakeRuleBoundCalendar(const QTemporaryDir& dir)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n"
                      "BEGIN:VEVENT\r\nUID:weekly\r\nDTSTAMP:20260101T000000Z\r\n"
                      "DTSTART:20260105T090000Z\r\nDTEND:20260105T100000Z\r\n"
                      "RRULE:FREQ=WEEKLY\r\nEND:VEVENT\r\n";
    // Each rule steps day by day from its start to its count's end that never comes; together
    // just under the bound.
    const int rules = 5;
    const QDate start = kWeek.date().addDays(-(mailclient::ics::kMaxRuleSteps / rules - 10));
    for (int i = 0; i < rules; ++i)
        text += "BEGIN:VEVENT\r\nUID:never-" + QByteArray::number(i) +
                "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" +
                start.toString(QStringLiteral("yyyyMMdd")).toUtf8() +
                "T100000Z\r\nRRULE:FREQ=DAILY;COUNT=3;BYMONTH=2;BYMONTHDAY=30\r\nEND:VEVENT\r\n";
    text += "END:VCALENDAR\r\n";
    return Written(dir, QStringLiteral("bound.ics"), text);
}

void RuleBoundListing(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = MakeRuleBoundCalendar(dir);
    for (auto _ : state) {
        const mailclient::Listing listing =
            mailclient::ListEvents(file, kWeek, kWeek.addDays(7), true, QString());
        if (listing.outcome != mailclient::Listing::Complete)
            state.SkipWithError(qPrintable(listing.refusal));
        benchmark::DoNotOptimize(listing.events.size());
    }
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(RuleBoundListing)->Unit(benchmark::kMillisecond);

void RuleBoundPush(benchmark::State& state)
{
    QTemporaryDir dir;
    mailclient::SetCalendarFile(MakeRuleBoundCalendar(dir));
    QString id = mailclient::OccurrenceId(
        QStringLiteral("weekly"),
        QDateTime(kWeek.date(), QTime(9, 0), QTimeZone::utc()).toLocalTime());
    for (auto _ : state) {
        const mailclient::PushResult result = mailclient::Push(
            mailclient::Client::Outlook,
            {kWeek.addSecs(36000), kWeek.addSecs(39600), QStringLiteral("Out"), {}, id}, false);
        if (result.outcome != mailclient::PushResult::Stored)
            state.SkipWithError(qPrintable(result.refusal));
        id = result.id;
    }
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(RuleBoundPush)->Unit(benchmark::kMillisecond);

// Five series of 5,000 weekdays from January 2010 beside a single event, as a calendar program
// writes a few long weekday series: their listing, and a push naming an occurrence of one of
// them, each of which works the rules out afresh. Target: within the week listing's and the
// push's targets.
QString MakeWeekdayCalendar(const QTemporaryDir& dir)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n"
                      "BEGIN:VEVENT\r\nUID:one\r\nDTSTAMP:20260101T000000Z\r\n"
                      "DTSTART:20260304T100000\r\nDTEND:20260304T110000\r\nEND:VEVENT\r\n";
    for (int i = 0; i < 5; ++i) {
        const QByteArray hour = QByteArray::number(8 + i).rightJustified(2, '0');
        text += "BEGIN:VEVENT\r\nUID:wd" + QByteArray::number(i) +
                "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20100104T" + hour +
                "0000\r\nDTEND:20100104T" + hour +
                "3000\r\nRRULE:FREQ=WEEKLY;COUNT=5000;BYDAY=MO,TU,WE,TH,FR\r\nEND:VEVENT\r\n";
    }
    text += "END:VCALENDAR\r\n";
    return Written(dir, QStringLiteral("weekdays.ics"), text);
}

void WeekdayListing(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = MakeWeekdayCalendar(dir);
    qsizetype count = 0;
    for (auto _ : state) {
        const mailclient::Listing listing =
            mailclient::ListEvents(file, kWeek, kWeek.addDays(7), true, QString());
        if (listing.outcome != mailclient::Listing::Complete)
            state.SkipWithError(qPrintable(listing.refusal));
        count = listing.events.size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["events"] = double(count);
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(WeekdayListing)->Unit(benchmark::kMillisecond);

void WeekdayPush(benchmark::State& state)
{
    QTemporaryDir dir;
    mailclient::SetCalendarFile(MakeWeekdayCalendar(dir));
    QString id =
        mailclient::OccurrenceId(QStringLiteral("wd2"), QDateTime(kWeek.date(), QTime(10, 0)));
    for (auto _ : state) {
        const mailclient::PushResult result = mailclient::Push(
            mailclient::Client::Outlook,
            {kWeek.addSecs(43200), kWeek.addSecs(46800), QStringLiteral("Out"), {}, id}, false);
        if (result.outcome != mailclient::PushResult::Stored)
            state.SkipWithError(qPrintable(result.refusal));
        id = result.id;
    }
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(WeekdayPush)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // As the client starts.
    tz::NameLocalZone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
