// The rowset reader: a text the quick scanner reads must be read alike by QXmlStreamReader
// (made to read it by a trailing comment): both accept with the same values, or both refuse.
#include "FuzzCheck.h"
#include "Recordset.h"
#include "RowsetBuilder.h"
#include "RowsetDump.h"
#include "RowsetScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using rowset::Recordset;
    using rowset::ScanResult;

    const QString xml = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    rowset::RowsetBuilder builder;
    const ScanResult quick = rowset::ScanRowset(xml, builder, nullptr);
    if (quick == ScanResult::NotHandled) {
        Recordset::Open(xml); // left to the general reader alone
        return 0;
    }
    const auto general = Recordset::Open(xml + QStringLiteral("<!---->"));
    FuzzCheck((quick == ScanResult::Read) == bool(general), "both readers accept, or neither",
              builder.Error());
    if (general) {
        const auto read = Recordset::Open(xml);
        FuzzCheck(read && DumpRecordset(*read) == DumpRecordset(*general), "the same values");
    }
    return 0;
}
