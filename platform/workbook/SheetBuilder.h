#pragma once

#include "Workbook.h"

// Fills a Sheet for a back end and holds the limits every back end keeps.
namespace workbook
{

inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxRows = 1048576;
// Row 1 holds the headings; the rows under it are the data rows.
inline constexpr int kMaxDataRows = 100000;
inline constexpr int kMaxCellChars = 32767;
inline constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;
// The characters that a sheet's numbers may come to, shown in their formats: each such text is
// made and held for its cell alone.
inline constexpr qint64 kMaxNumberChars = 64 * 1024 * 1024;

class SheetBuilder
{
public:
    explicit SheetBuilder(Sheet& sheet) : m_sheet(sheet) {}

    void setName(const QString& name) { m_sheet.m_name = name; }

    // Stores a cell's displayed text; an empty text stores nothing. Column and row must lie
    // in the grid. Gives the reason for refusing a cell past the data rows or too long.
    QString set(int column, int row, const QString& text);
    // Stores a number's text as its format shows it, as set does, holding no more than its
    // characters; refuses it once the sheet's numbers come to more than kMaxNumberChars.
    QString setNumber(int column, int row, QString text);

private:
    Sheet& m_sheet;
    qint64 m_numberChars = 0;
};

// The key of a cell in a sheet's table.
inline quint64 CellKey(int column, int row)
{
    return (quint64(row) << 16) | quint64(column);
}

} // namespace workbook
