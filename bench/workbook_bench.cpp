// Reading a 10,000-user workbook (50 groups, 10 locations) as the import reads it: open, the
// heading row, then every data row's twenty matched cells until five empty rows.
// The same workbook as an .xls file, read as the import reads it. And the sector-chain check of
// .xls files, on sound compound files of 16 and 128 MB.
#include "CpuControl.h"
#include "OleChains.h"
#include "Workbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <zip.h>

namespace
{

constexpr int kUsers = 10000;
const QStringList kHeadings{"UserName",    "Password", "FirstName", "LastName", "EMailAddress",
                            "PhoneNumber", "Fax",      "Extension", "Pager",    "Cell",
                            "Title",       "Address1", "Address2",  "City",     "State",
                            "Zip",         "Group",    "Location",  "UserID",   "UserPIN"};

QString Escaped(QString text)
{
    return text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"));
}

// Row r's value of column c: text everywhere but the extension and the PIN (numbers).
QString Value(int r, int c)
{
    switch (c) {
    case 0:
        return QStringLiteral("user%1").arg(r);
    case 1:
        return QStringLiteral("pw%1").arg(r * 7919 % 100000);
    case 2:
        return QStringLiteral("First%1").arg(r % 500);
    case 3:
        return QStringLiteral("Last%1").arg(r % 900);
    case 4:
        return QStringLiteral("user%1@example.com").arg(r);
    case 16:
        return QStringLiteral("Group %1").arg(r % 50);
    case 17:
        return QStringLiteral("Location %1").arg(r % 10);
    case 11:
        return QStringLiteral("%1 Main Street").arg(r % 1000);
    case 13:
        return QStringLiteral("Springfield");
    case 14:
        return QStringLiteral("IL");
    default:
        return QStringLiteral("555-%1").arg(r % 10000, 4, 10, QChar(u'0'));
    }
}

bool AddEntry(zip_t* archive, const char* name, const QByteArray& data)
{
    auto* copy = static_cast<char*>(malloc(size_t(data.size())));
    memcpy(copy, data.constData(), size_t(data.size()));
    zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(data.size()), 1);
    return source && zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) >= 0;
}

// Writes the workbook as a spreadsheet program would: shared strings, a style for numbers.
QString WriteWorkbook(const QTemporaryDir& dir)
{
    QHash<QString, int> index;
    QStringList strings;
    auto shared = [&](const QString& text) {
        auto found = index.constFind(text);
        if (found != index.cend())
            return *found;
        strings << text;
        return index[text] = int(strings.size() - 1);
    };
    QString sheet = QStringLiteral(
        "<worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    for (int r = 0; r <= kUsers; ++r) {
        sheet += QStringLiteral("<row r=\"%1\">").arg(r + 1);
        for (int c = 0; c < kHeadings.size(); ++c) {
            const QString ref = workbook::ColumnLetters(c + 1) + QString::number(r + 1);
            if (r > 0 && (c == 7 || c == 19))
                sheet += QStringLiteral("<c r=\"%1\" s=\"1\"><v>%2</v></c>").arg(ref).arg(1000 + r);
            else
                sheet += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>")
                             .arg(ref)
                             .arg(shared(r == 0 ? kHeadings[c] : Value(r, c)));
        }
        sheet += QStringLiteral("</row>");
    }
    sheet += QStringLiteral("</sheetData></worksheet>");
    QString sst =
        QStringLiteral("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    for (const QString& text : std::as_const(strings))
        sst += QStringLiteral("<si><t>%1</t></si>").arg(Escaped(text));
    sst += QStringLiteral("</sst>");

    const QString path = dir.filePath(QStringLiteral("users.xlsx"));
    int error = 0;
    zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    const QByteArray ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const bool ok =
        archive &&
        AddEntry(archive, "_rels/.rels",
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                 "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                     ns + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>") &&
        AddEntry(archive, "xl/workbook.xml",
                 "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                 "xmlns:r=\"" +
                     ns.chopped(1) +
                     "\"><sheets><sheet name=\"Users\" sheetId=\"1\" "
                     "r:id=\"rId1\"/></sheets></workbook>") &&
        AddEntry(archive, "xl/_rels/workbook.xml.rels",
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                 "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                     ns +
                     "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
                     "Type=\"" +
                     ns +
                     "sharedStrings\" Target=\"sharedStrings.xml\"/>"
                     "<Relationship Id=\"rId3\" Type=\"" +
                     ns + "styles\" Target=\"styles.xml\"/></Relationships>") &&
        AddEntry(archive, "xl/styles.xml",
                 "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                 "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"1\"/></cellXfs>"
                 "</styleSheet>") &&
        AddEntry(archive, "xl/sharedStrings.xml", sst.toUtf8()) &&
        AddEntry(archive, "xl/worksheets/sheet1.xml", sheet.toUtf8()) && zip_close(archive) == 0;
    return ok ? path : QString();
}

// The import's reading: the headings, then the twenty matched cells of every data row.
qsizetype ReadAsImport(const QString& path)
{
    workbook::Workbook book;
    if (!book.open(path))
        return -1;
    const workbook::Sheet& sheet = book.activeSheet();
    QStringList columns;
    for (int c = 1; c <= 52 && !sheet.text(workbook::ColumnLetters(c), 1).trimmed().isEmpty(); ++c)
        columns << workbook::ColumnLetters(c);
    qsizetype characters = 0;
    int empty = 0;
    for (int row = 2; empty < 5; ++row) {
        if (sheet.text(u"A", row).isEmpty()) {
            ++empty;
            continue;
        }
        empty = 0;
        for (const QString& column : std::as_const(columns))
            characters += sheet.text(column, row).trimmed().size();
    }
    return characters;
}

void BM_ReadTenThousandUsers(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteWorkbook(dir);
    if (path.isEmpty()) {
        state.SkipWithError("the workbook could not be written");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAsImport(path));
    state.SetItemsProcessed(state.iterations() * kUsers);
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_ReadTenThousandUsers)->Unit(benchmark::kMillisecond);

// Opening alone: the part of the reading that unpacks and parses the workbook.
void BM_OpenTenThousandUsers(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteWorkbook(dir);
    if (path.isEmpty()) {
        state.SkipWithError("the workbook could not be written");
        return;
    }
    for (auto _ : state) {
        workbook::Workbook book;
        benchmark::DoNotOptimize(book.open(path));
    }
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_OpenTenThousandUsers)->Unit(benchmark::kMillisecond);

// A compound file of 512-byte sectors holding one stream: the allocation table's sectors
// first, then the master table's for those past the header's 109, the directory and the
// stream's chain.
QByteArray CompoundFile(quint32 sectors)
{
    constexpr quint32 kEnd = 0xFFFFFFFE;
    constexpr quint32 kFree = 0xFFFFFFFF;
    const quint32 tables = (sectors + 127) / 128;
    const quint32 masters = tables > 109 ? (tables - 109 + 126) / 127 : 0;
    const quint32 directory = tables + masters;
    QByteArray file(qsizetype(sectors + 1) * 512, '\0');
    char* data = file.data();
    auto put = [&](qint64 at, quint32 value) { qToLittleEndian(value, data + at); };
    auto sector = [](quint32 n) { return qint64(n + 1) * 512; };
    memcpy(data, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    qToLittleEndian<quint16>(9, data + 0x1E);
    put(0x2C, tables);
    put(0x30, directory);
    put(0x38, 4096);
    put(0x3C, kEnd);
    put(0x44, masters ? tables : kEnd);
    put(0x48, masters);
    for (quint32 i = 0; i < 109; ++i)
        put(0x4C + 4 * i, i < tables ? i : kFree);
    for (quint32 m = 0; m < masters; ++m) {
        for (quint32 i = 0; i < 127; ++i) {
            const quint32 table = 109 + m * 127 + i;
            put(sector(tables + m) + 4 * i, table < tables ? table : kFree);
        }
        put(sector(tables + m) + 508, m + 1 < masters ? tables + m + 1 : kEnd);
    }
    for (quint32 n = 0; n < tables * 128; ++n) {
        const quint32 next = n < tables         ? 0xFFFFFFFD
                             : n < directory    ? 0xFFFFFFFC
                             : n == directory   ? kEnd
                             : n + 1 < sectors  ? n + 1
                             : n + 1 == sectors ? kEnd
                                                : kFree;
        put(sector(n / 128) + 4 * (n % 128), next);
    }
    char* entries = data + sector(directory);
    const char16_t* names[] = {u"Root Entry", u"Workbook"};
    for (int e = 0; e < 2; ++e) {
        char* entry = entries + 128 * e;
        const QStringView name(names[e]);
        for (qsizetype i = 0; i < name.size(); ++i)
            qToLittleEndian<quint16>(name[i].unicode(), entry + 2 * i);
        qToLittleEndian<quint16>(quint16((name.size() + 1) * 2), entry + 64);
        entry[66] = char(e == 0 ? 5 : 2);
        qToLittleEndian(e == 0 ? kEnd : directory + 1, entry + 116);
        qToLittleEndian(e == 0 ? 0u : (sectors - directory - 1) * 512, entry + 120);
    }
    return file;
}

// The workbook of WriteWorkbook as an .xls file: a BIFF8 Workbook stream of shared strings (each
// string whole in its record, CONTINUE records after the first) and the sheet's cells.
QString WriteXlsWorkbook(const QTemporaryDir& dir)
{
    QByteArray stream;
    auto record = [&](quint16 type, const QByteArray& data) {
        char head[4];
        qToLittleEndian(type, head);
        qToLittleEndian(quint16(data.size()), head + 2);
        stream += QByteArray(head, 4) + data;
    };
    auto le = [](auto value) {
        QByteArray bytes(sizeof value, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    auto bof = [&](quint16 kind) {
        record(0x0809, le(quint16(0x0600)) + le(kind) + QByteArray(12, '\0'));
    };

    QHash<QString, quint32> index;
    QList<QByteArray> strings;
    QByteArray cells;
    auto cell = [&](quint16 type, int r, int c, const QByteArray& value) {
        const QByteArray data = le(quint16(r)) + le(quint16(c)) + le(quint16(0)) + value;
        cells += le(type) + le(quint16(data.size())) + data;
    };
    for (int r = 0; r <= kUsers; ++r) {
        for (int c = 0; c < kHeadings.size(); ++c) {
            if (r > 0 && (c == 7 || c == 19)) {
                cell(0x0203, r, c, le(double(1000 + r)));
                continue;
            }
            const QString text = r == 0 ? kHeadings[c] : Value(r, c);
            auto found = index.constFind(text);
            if (found == index.cend()) {
                found = index.insert(text, quint32(strings.size()));
                strings << le(quint16(text.size())) + '\0' + text.toLatin1();
            }
            cell(0x00FD, r, c, le(*found));
        }
    }

    bof(0x0005);
    QByteArray part = le(quint32(strings.size())) + le(quint32(strings.size()));
    quint16 type = 0x00FC;
    for (const QByteArray& string : std::as_const(strings)) {
        if (part.size() + string.size() > 8224) {
            record(type, part);
            part.clear();
            type = 0x003C;
        }
        part += string;
    }
    record(type, part);
    const QByteArray name = "Users";
    const qint64 sheetAt = stream.size() + 4 + 8 + name.size() + 4;
    record(0x0085, le(quint32(sheetAt)) + QByteArray(2, '\0') + char(name.size()) + '\0' + name);
    record(0x000A, {});
    bof(0x0010);
    stream += cells;
    record(0x000A, {});

    // The stream fills whole sectors after the tables and the directory of CompoundFile.
    quint32 sectors = 0;
    for (quint32 need = 1; sectors != need;) {
        sectors = need;
        const quint32 tables = (sectors + 127) / 128;
        const quint32 masters = tables > 109 ? (tables - 109 + 126) / 127 : 0;
        need = tables + masters + 1 + quint32((stream.size() + 511) / 512);
    }
    QByteArray file = CompoundFile(sectors);
    const qint64 at = file.size() - (stream.size() + 511) / 512 * 512;
    memcpy(file.data() + at, stream.constData(), size_t(stream.size()));
    const QString path = dir.filePath(QStringLiteral("users.xls"));
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size() ? path : QString();
}

void BM_ReadTenThousandUsersXls(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteXlsWorkbook(dir);
    if (path.isEmpty() || ReadAsImport(path) <= 0) {
        state.SkipWithError("the workbook could not be written or read");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAsImport(path));
    state.SetItemsProcessed(state.iterations() * kUsers);
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_ReadTenThousandUsersXls)->Unit(benchmark::kMillisecond);

// The chain check of a sound compound file: linear in its size.
void BM_CheckOleChains(benchmark::State& state)
{
    const QByteArray file = CompoundFile(quint32(state.range(0)) << 11);
    if (!workbook::CheckOleChains(file).isEmpty()) {
        state.SkipWithError("the compound file was refused");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(workbook::CheckOleChains(file));
    state.SetBytesProcessed(state.iterations() * file.size());
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_CheckOleChains)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
