#pragma once

#include <QString>

namespace sys
{

// The login name of the user the program runs as: the password database's entry of the real
// user id, or $USER where the id has no entry; "" when neither is known.
QString LoginName();

} // namespace sys
