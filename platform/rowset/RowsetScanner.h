#pragma once

#include <QStringView>

namespace rowset
{

class RowsetBuilder;

// A quick reader for the XML that rowset writers produce: a declaration, elements,
// attributes in either quotes with entity and character references, and white space between
// elements. It accepts only well-formed documents of that kind.
enum class ScanResult {
    Read,       // the whole document went to the builder, which accepted it
    Rejected,   // the builder refused an element; its Error() tells why
    NotHandled, // anything else (comments, text, a DTD, a fault): read with QXmlStreamReader
};

// offset: where the scan stopped, for the position of a rejection.
ScanResult ScanRowset(QStringView xml, RowsetBuilder& builder, qsizetype* offset);

} // namespace rowset
