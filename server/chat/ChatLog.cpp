#include "ChatLog.h"

Q_LOGGING_CATEGORY(lcChat, "qv.chat")
