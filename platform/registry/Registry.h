#pragma once

#include <QString>

// A registry of text and number values in two hives, kept in INI files (see README.md).
namespace registry
{

enum class Hive { CurrentUser, LocalMachine };

// The folder that holds a hive's files: the setter's folder, else the environment override,
// else the platform default. An empty folder restores the default.
QString hiveRoot(Hive hive);
void setHiveRoot(Hive hive, const QString& folder);

enum class ValueType { Absent, Text, Number, Other };

struct Value {
    ValueType type = ValueType::Absent;
    QString text;       // the stored text, NUL characters included; empty unless type is Text
    quint32 number = 0; // the stored 4-byte number; 0 unless type is Number
};

bool keyExists(Hive hive, const QString& keyPath);
Value queryValue(Hive hive, const QString& keyPath, const QString& valueName);

// Creates the key and every missing key above it. False when the hive refuses; otherwise
// created (when given) tells whether the key was missing or already existed.
bool createKey(Hive hive, const QString& keyPath, bool* created = nullptr);
// Creates the key when missing and writes the text value. False when the hive refuses.
bool setTextValue(Hive hive, const QString& keyPath, const QString& valueName, const QString& data);
// Creates the key when missing and writes the 4-byte number value. False when the hive refuses.
bool setNumberValue(Hive hive, const QString& keyPath, const QString& valueName, quint32 data);
// Removes the key with its values. False when the key does not exist, holds keys of its own,
// or the hive refuses; the keys above it stay.
bool deleteKey(Hive hive, const QString& keyPath);
// False when the key or the value does not exist, or the hive refuses; never creates the key.
bool deleteValue(Hive hive, const QString& keyPath, const QString& valueName);

// Keeps the keys written while it lives open: their writes reach the files together when the
// last open batch ends (reads meanwhile see them), instead of one file write per value.
class WriteBatch
{
public:
    WriteBatch();
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
};

} // namespace registry
