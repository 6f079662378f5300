#include "SharedStatement.h"

QString g_strSQL;
