#pragma once

#include <QString>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;
class ctTree;

// QVFunctions members: list rows, type-ahead and key filters.
// A list row is one text of fields joined by "|", kept as a row's or node's cargo
// (Qt::UserRole of the item, column 0 of a tree); a combo keeps its item data in Qt::UserRole.
// Key codes are the KeyAscii codes of QVKeyAscii.h; a result of 0 swallows the key.
class QVFunctionsLists
{
public:
    // Field intFieldNumber (from 1) of strString, trimmed, without double quotes. "" when the
    // text or delimiter is empty, the delimiter does not occur or the number is below 1; no value
    // (an invalid QVariant, reading as "" and 0) when the number exceeds the fields.
    QVariant ParseString(const QString& strString, const QString& strDelimiter,
                         qint16 intFieldNumber) const;
    // Type-ahead for an editable combo: selects the first item that begins with the text typed
    // so far and selects the rest of its text. Answers the key code the combo is still to handle.
    qint16 AutoFind(QComboBox* cboComboTemp, qint16 KeyAscii, bool LimitToList) const;
    // Selects the first item whose item data is lngItemData, or else the first item.
    void cboFindAndSelectItemData(QComboBox* cboComboBoxName, qint32 lngItemData) const;
    // Index (from 0) of the first row whose cargo equals strCargo, case included; -1 when none.
    qint32 FindIndexFromCargo(const QListWidget* ItemList, const QString& strCargo) const;
    qint32 FindIndexFromCargo(const QTreeWidget* ItemList, const QString& strCargo) const;
    // Ticks or unticks, in column 2, every node without children whose data text has
    // strContactSys in field intCargoPosition; unticking one also unticks its parent (its
    // group). Nothing for an empty strContactSys.
    void CheckAllContactOccurrences(ctTree* ctContactTree, const QString& strContactSys,
                                    qint16 intCargoPosition, bool blnCheck) const;
    // Focus (unless blnDoNotSetFocus) and the whole text selected.
    void SelectAllText(QLineEdit* txtTextBox, bool blnDoNotSetFocus = false) const;
    void SelectAllText(QPlainTextEdit* txtTextBox, bool blnDoNotSetFocus = false) const;
    // Key filters: control-C, -V, -X, -Y, -Z, backspace and digits pass, and "-", "." and ","
    // where allowed; the alphanumeric one also passes the letters A to Z in either case.
    qint16 CheckIsNumericKeyAscii(qint16 intKeyAscii, bool blnAllowNegative = false,
                                  bool blnAllowDecimal = false, bool blnAllowComma = false) const;
    qint16 CheckIsAlphaNumericKeyAscii(qint16 intKeyAscii, bool blnAllowNegative = false,
                                       bool blnAllowDecimal = false,
                                       bool blnAllowComma = false) const;
};
