#!/usr/bin/env bash
# Writes the seed corpus of each fuzz target into DIR/<target>/, from inputs of the tests.
# Usage: tests/fuzz/make_corpus.sh DIR   (needs openssl, bzip2 and unzip)
set -euo pipefail
dir=${1:?usage: make_corpus.sh DIR}
tests=$(cd "$(dirname "$0")/.." && pwd)
phrase="fuzz pass phrase" # the targets' pass phrase
key=$(printf '%s' "$phrase" | md5sum | cut -d' ' -f1)

seed() { # target name, then the seed's bytes on stdin
    mkdir -p "$dir/$1"
    cat > "$dir/$1/$2"
}
encipher() { # text -> the Base64 cipher text of the payload cipher
    printf '%s' "$1" | openssl enc -aes-128-cbc -K "$key" -iv 00000000000000000000000000000000 -base64 -A
}
packed() { # text -> its compressed form: magic, 32-bit little-endian length, bzip2 stream
    local n=${#1}
    printf '\xe1\xa7\x94\xb3'
    printf "\\x$(printf %02x $((n & 255)))\\x$(printf %02x $((n >> 8 & 255)))\\x00\\x00"
    printf '%s' "$1" | bzip2 -3 -c
}

# Statements: accepted and refused ones.
n=0
for s in "EXEC qv_CheckNetwork" "qv_GetContactInformation 0" \
    "EXEC qv_SetStatus @ContactSys = 12, @StatusSys = 3, @ReturningDate = NULL, @Comment = 'At lunch'" \
    "EXECUTE LogAnomaly 'It''s gone',-2147467259,'frmQVView:ReloadGrid',0,'8q2P6tdW+/=*'" \
    "EXEC qv_X 1E+16, 1E-05, -5, 7.5, .5, TRUE, false, ''''" "EXECUTE qv_FutureStatusRemove , 12" \
    "SELECT * FROM Days ORDER BY DaySys" "SELECT * FROM Events WHERE EventSys = 318" \
    "SELECT AccountRepresentativeDescription FROM AccountRepresentativeTypes WHERE OrganizationSys = 12 AND AccountRepresentativeDescription = 'O''Brien'" \
    "UPDATE Contacts SET OrganizationLocationSys = NULL WHERE OrganizationSys = 12 AND ContactSys = 678" \
    "UPDATE OrganizationSettings SET chatdisabled = 1, EncryptChat = 0, SupportToEmail = 'a@b.c' WHERE OrganizationSys = 12" \
    "UPDATE Users SET Password = 'x''y' WHERE UserSys = 5" "EXEC qv_X 'a'; DELETE FROM users" \
    "EXEC qv_X @A = 1, 2" "EXEC dbo.qv_X"; do
    n=$((n + 1))
    printf '%s' "$s" | seed statement "$n"
done

# Rowsets: ADO's form with the types, aliases, pending changes and references.
head="<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
column() { echo "<s:AttributeType name='$1' rs:number='1' rs:nullable='true'><s:datatype dt:type='$2' dt:maxLength='8'/></s:AttributeType>"; }
tail="<s:extends type='rs:rowbase'/></s:ElementType></s:Schema>"
rowset() { printf '%s\n' "<?xml version='1.0' encoding='UTF-8'?>" "$head" "$1" "$tail" "<rs:data>$2</rs:data></xml>" | seed rowset "$3"; }
rowset "$(column a int)$(column b string)$(column c boolean)" \
    "<z:row a='1' b='x &amp; &#x263A;&#10;y' c='True'/><z:row b=\"q'uote\"/>" mixed
rowset "$(column t dateTime)$(column d float)$(column u ui8)" \
    "<z:row t='2026-04-24T19:01:00' d='1.0000000000000001E+16' u='18446744073709551615'/>" typed
rowset "<s:AttributeType name='c0' rs:name='Last Name' dt:type='i4'/><s:AttributeType name='c0'/>" \
    "<z:row c0='5'/><rs:insert><z:row c0='6'/></rs:insert><rs:update><rs:original><z:row c0='1'/></rs:original><z:row c0='2'/></rs:update>" aliases
rowset "$(column v i1)" "<z:row v='-9223372036854775808'/><z:row v='$(printf '\xe4\xb8\x80')90071992547409930'/>" integers
rowset "$(column v string)" "<z:row v='&#x100000041;&#x10FFFF;'/>" references
rowset "$(column v string)" "<!-- comment --><z:row v='a'>text<![CDATA[x]]></z:row>" general

# Chat frames, plain and enciphered.
line="MESSAGE|4/24/2026 7:01:00 PM|-120|clerk42|Ann Lee|7|boss1^clerk2|<=>back at 3"
frames=("<MSG_STRING>PING</MSG_STRING><MSG_STRING>SERVER|<=>Connection accepted.</MSG_STRING>"
    "xx</MSG_STRING>yy<MSG_STRING>$line</MSG_STRING><MSG_STRING>MESSAGE|b|<=>thr"
    "<MSG_STRING><ENCRYPTED>$(encipher "$line")</MSG_STRING><MSG_STRING></MSG_STRING>"
    "<MSG_STRING>a<MSG_STRING>b</MSG_STRING>")
for i in "${!frames[@]}"; do
    printf '%s' "${frames[$i]}" | seed chat_client "$i"
    printf '%s' "${frames[$i]}" | seed chat_server "$i"
done

# The decipher's three ways (see fuzz_decipher.cpp).
{ printf '\x00'; encipher "SELECT * FROM Days"; } | seed decipher cipher-text
{ printf '\x00'; encipher "$(packed "compressed text" | base64 -w0)"; } | seed decipher cipher-packed
{ printf '\x01'; packed "the compressed form of a text"; } | seed decipher packed
{ printf '\x02'; printf '%s' "$line"; } | seed decipher round-trip

# Calendar files: the tests' own, each pushed by both flavours, changed and deleted.
for f in "$tests"/platform/mailclient/calendar.ics "$tests"/platform/mailclient/data/*.ics; do
    name=$(basename "$f" .ics)
    { printf '\x06'; cat "$f"; } | seed calendar "$name-outlook"
    { printf '\x07'; cat "$f"; } | seed calendar "$name-groupwise"
done
nested() { # begin line, end line, levels
    printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\n'
    for _ in $(seq "$3"); do printf '%s\r\n' "$1"; done
    for _ in $(seq "$3"); do printf '%s\r\n' "$2"; done
    printf 'BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260302T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n'
}
{ printf '\x00'; nested 'BEGIN;X=1:VALARM' 'END;X=1:VALARM' 12; } | seed calendar nested-parameters
{ printf '\x01'; nested 'begin:valarm' 'End ;X=1:VALARM' 8; } | seed calendar nested-lower-case
{ printf '\x02'; printf 'BEGIN;X=1:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n'; } |
    seed calendar calendar-parameter

# Workbooks: the tests' files whole, as packages of their parts, and numbers under format codes.
for f in "$tests"/platform/workbook/fixtures/*.xls* "$tests"/platform/workbook/fixtures/*.txt \
    "$tests"/platform/workbook/fixtures/*.csv "$tests"/platform/workbook/fixtures/hostile/*.xls*; do
    [ "$(stat -c %s "$f")" -le 65536 ] || continue
    { printf '\x00'; cat "$f"; } | seed workbook "$(basename "$f")"
done
for f in staff number-formats scaling-comma-engineering; do
    xlsx="$tests/platform/workbook/fixtures/$f.xlsx"
    parts=$(unzip -Z1 "$xlsx")
    sheet=$(printf '%s\n' "$parts" | grep -m1 '^xl/worksheets/')
    {
        printf '\x01'
        unzip -p "$xlsx" "$sheet"
        printf '\0'
        if printf '%s\n' "$parts" | grep -qx xl/styles.xml; then unzip -p "$xlsx" xl/styles.xml; fi
        printf '\0'
        if printf '%s\n' "$parts" | grep -qx xl/sharedStrings.xml; then
            unzip -p "$xlsx" xl/sharedStrings.xml
        fi
    } | seed workbook "$f-parts"
done
number() { # seed name, the double's bytes (little-endian), format code
    { printf '\x02'; printf "$2"; printf '%s' "$3"; } | seed workbook "$1"
}
number grouped '\x00\x00\x00\x00\x00\x4a\x93\x40' '#,##0.00_);[Red](#,##0.00)'
number day-zero '\x33\x33\x33\x33\x33\x33\xd3\x3f' 'm/d/yyyy h:mm AM/PM'
number long-date '\x00\x00\x00\x00\x10\xf9\xe5\x40' 'dddd, mmmm d, yyyy [h]:mm:ss.00'
number engineering '\x58\x39\xb4\xc8\xd6\x1c\xc8\xc0' '[<0]"neg "##0.0E+0;0.0,,"M"'
number scaled '\x00\x00\x00\x00\x08\x45\x67\x41' '#,##0.0,;-0%;"zero"@'
number fraction '\x6e\x86\x1b\xf0\xf9\x21\x09\x40' '# ??/??;-?/?;0 ?/16'
number elapsed '\x9a\x99\x99\x99\x99\x99\x28\x40' '[h]:mm:ss.0;[mm]:ss;[ss]'
number phone '\x00\x00\xb0\xaa\x76\x01\xf7\x41' '[<=9999999]###-####;(###) ###-####'
